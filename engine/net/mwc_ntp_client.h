#pragma once
// The trusted-time client: a worker thread that asks a time server for UTC
// and publishes it on the event bus. So far only the thread and its time
// server setting exist: with no server set (the default) the thread ends at
// once without any network use, and no query is made to any host until the
// networking subsystem supplies one.

#include <mutex>
#include <string>

#include "engine/platform/thread/orv_thread.h"

namespace orv_bus::Detail {
class OrvEventBus;
}

namespace mwc {

class NTPClient : public Orvane::OrvThread {
public:
    // The bus must outlive the client.
    explicit NTPClient(orv_bus::Detail::OrvEventBus* bus);
    ~NTPClient() override;

    void SetTimeServer(const std::string& host);
    std::string GetTimeServer() const;
    // How many runs found a time server set (tests).
    int QueriesAttempted() const;

protected:
    int Run() override;

private:
    orv_bus::Detail::OrvEventBus* mBus;
    mutable std::mutex mMutex;
    std::string mTimeServer;
    int mQueriesAttempted = 0;
};

}  // namespace mwc
