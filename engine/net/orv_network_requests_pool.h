#pragma once
// A set of HTTP requests run as one job: at most five transfers at a time
// through libcurl's multi interface, the next started as soon as one ends,
// with one pair of done and fail callbacks for all of them (the requests' own
// pair is not called; their progress callbacks are). A callback that returns
// false stops the group: nothing further starts and the running transfers
// are put back to ready. A transfer that fails while receiving (libcurl's
// error 56) is run once more at once, from an empty answer target.
//
// Performed on the calling thread (usually a network manager's worker),
// where every callback runs. Operations refused while the group runs return
// false and change nothing.

#include <cstdint>
#include <vector>

#include "engine/net/orv_network_request.h"
#include "engine/platform/thread/utl_pimpl.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

namespace Detail {
class OrvNetworkRequestsPoolImpl;
}

class OrvNetworkRequestsPool : public Velmarsh::UTL::Pimpl<Detail::OrvNetworkRequestsPoolImpl> {
public:
    static constexpr std::size_t kMaxParallelTransfers = 5;

    OrvNetworkRequestsPool();
    // Deletes every request still in the group.
    ~OrvNetworkRequestsPool() override;

    // Also the identifier of every request in the group.
    bool SetID(std::int32_t id);
    std::int32_t GetID() const;

    // Takes ownership; refused for a request without URL or running.
    bool AddNetworkRequest(OrvNetworkRequest* request);
    std::size_t Size() const;
    bool IsEmpty() const;
    void GetRequestsList(std::vector<OrvNetworkRequest*>& requests) const;
    void Clear();
    // Deletes the requests that completed (status 3).
    void RemoveCompletedRequests();

    bool RegisterConnectionDoneCallback(void* userPointer, OrvConnectionCallback callback);
    bool RegisterConnectionFailCallback(void* userPointer, OrvConnectionCallback callback);
    // Every request's answer into the folder / into memory (one clears the
    // other).
    bool SetDestPath(const UNI::String& folder);
    bool SetDownloadInMemory();

    // False when refused (running, empty), when a request cannot be prepared
    // or the multi interface fails; true when every transfer ended or the
    // group was stopped.
    bool Perform();
};

}  // namespace Orvane
