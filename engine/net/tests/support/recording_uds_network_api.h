#pragma once
// The user-data sync client as the engine's sync module derives it, keeping
// every callback as a line of text in arrival order:
//   "changes <id> <error> <data>", "stats <id> <error> <data>",
//   "details <uuid> <error> <in order 0/1> <data>", "sync <uuid> <error>",
//   "status <id> <status> <error>".

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/orv_uds_network_api.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/eventually.h"

namespace nettest {

class RecordingUDSNetworkAPI : public Orvane::OrvUDSNetworkAPI {
public:
    using OrvUDSNetworkAPI::OrvUDSNetworkAPI;
    ~RecordingUDSNetworkAPI() override { Shutdown(); }

    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The lines that start with `prefix`.
    std::vector<std::string> Events(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& e : Events()) {
            if (e.rfind(prefix, 0) == 0) found.push_back(e);
        }
        return found;
    }
    // Waits for the call's closing status line and answers it.
    std::string WaitForEnd(int requestId) const {
        const std::string prefix = "status " + std::to_string(requestId) + " ";
        std::string line;
        testsupport::Eventually([&] {
            const auto found = Events(prefix);
            if (found.empty()) return false;
            line = found.front();
            return true;
        });
        return line;
    }

protected:
    void UDSListOfChangesRequestDataCb(int id, UNI::String& data,
                                       Orvane::NETWORK_ERROR_CODE error) override {
        Add("changes " + std::to_string(id) + " " + std::to_string(error) + " " + Text(data));
    }
    void UDSStatsRequestDataCb(int id, UNI::String& data,
                               Orvane::NETWORK_ERROR_CODE error) override {
        Add("stats " + std::to_string(id) + " " + std::to_string(error) + " " + Text(data));
    }
    void UDSObjectDetailsRequestDataCb(int, const UNI::String& uuid, const UNI::String& data,
                                       Orvane::NETWORK_ERROR_CODE error, bool inOrder) override {
        Add("details " + Text(uuid) + " " + std::to_string(error) + " " + (inOrder ? "1" : "0") +
            " " + Text(data));
    }
    void UDSSyncObjectsRequestDataCb(int, const UNI::String& uuid,
                                     Orvane::NETWORK_ERROR_CODE error) override {
        Add("sync " + Text(uuid) + " " + std::to_string(error));
    }
    void UDSNetworkRequestStatusCb(int id, Orvane::NETWORK_REQUEST_STATUS status,
                                   Orvane::NETWORK_ERROR_CODE error) override {
        Add("status " + std::to_string(id) + " " + std::to_string(status) + " " +
            std::to_string(error));
    }

private:
    static std::string Text(const UNI::String& s) { return std::string(s.cString(), s.size()); }
    void Add(std::string line) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(line));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

}  // namespace nettest
