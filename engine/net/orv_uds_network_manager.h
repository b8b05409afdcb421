#pragma once
// The work behind OrvUDSNetworkAPI: builds each call's request group, keeps
// the state of every call, maps the answers and restores the request order
// of object details. Owned by the API, which it calls back.
//
// Lock order: this manager's lock, then the request thread's own short
// locks (Execute, Abort, ReleaseIdentifier); the token source is told about
// a 401 without the lock.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/foundation/text/orv_identifier.h"
#include "engine/net/orv_network_result.h"
#include "engine/net/orv_uds_network_api.h"
#include "engine/platform/uni/uni_string.h"

namespace vmh {
class IJWTsUserInterface;
}

namespace Orvane {

class OrvNetworkManager;
class OrvNetworkRequestsPool;
struct OrvRequestCaller;

class OrvUDSNetworkManager {
public:
    using UDS_REQUEST_TYPE = OrvUDSNetworkAPI::UDS_REQUEST_TYPE;

    OrvUDSNetworkManager(OrvUDSNetworkAPI* api,
                         std::shared_ptr<vmh::IJWTsUserInterface> jwtProvider);
    // Ends the request thread; the API's callbacks must still be callable.
    ~OrvUDSNetworkManager();
    OrvUDSNetworkManager(const OrvUDSNetworkManager&) = delete;
    OrvUDSNetworkManager& operator=(const OrvUDSNetworkManager&) = delete;

    void Configure(const UNI::String& udsVersion);
    bool IsSuspended() const;

    // Queue a call: 0 and the identifier, or 6 with -1.
    NETWORK_ERROR_CODE RequestListOfChanges(const UNI::String& lastSyncDate, int& requestId);
    NETWORK_ERROR_CODE RequestStats(int& requestId);
    NETWORK_ERROR_CODE RequestObjectsDetails(const std::vector<UNI::String>& uuids, int& requestId);
    NETWORK_ERROR_CODE RequestSyncObjects(
        const std::vector<OrvUDSNetworkAPI::UDSObjectRequest>& objects, int& requestId);

    void AbortAllRequests();
    void Shutdown();
    void Suspend();
    void Resume();

    // The ordered delivery on its own, as a details call's answers drive it
    // (its benchmark and tests run it without transfers): the start of a
    // details call for the UUIDs, then one answer.
    void BeginObjectDetails(const std::vector<UNI::String>& uuids);
    void DeliverObjectDetails(std::int32_t requestId, const UNI::String& uuid,
                              const UNI::String& data, NETWORK_ERROR_CODE error);

private:
    struct UDSRequestInfo {
        UDS_REQUEST_TYPE type = OrvUDSNetworkAPI::UDS_LIST_OF_CHANGES;
        NETWORK_REQUEST_STATUS status = NETWORK_REQUEST_NOT_FINISHED;
        NETWORK_ERROR_CODE error = NETWORK_ERROR_NONE;
        std::vector<std::int32_t> objects;  // object identifiers still held
    };
    struct UDSServerResponse {
        std::int32_t requestId = -1;
        UNI::String uuid;
        UNI::String data;
        NETWORK_ERROR_CODE error = NETWORK_ERROR_NONE;
    };
    using PendingList = std::list<UDSServerResponse>;

    static bool OnDone(OrvRequestCaller& caller, int httpStatus, const char* url);
    static bool OnFail(OrvRequestCaller& caller, int curlError, const char* url);
    static int OnProgress(OrvRequestCaller& caller, double, double, double, double);
    static void OnCallEnded(void* user, std::int32_t requestId);
    static void OnAbortedInQueue(void* user, std::int32_t requestId);

    // Under the lock.
    void BeginObjectDetailsLocked(const std::vector<UNI::String>& uuids);
    void DeliverLocked(std::int32_t requestId, const UNI::String& uuid, const UNI::String& data,
                       NETWORK_ERROR_CODE error);
    void ClearDetailsLocked();
    UNI::String TakeObjectLocked(std::int32_t objectId);
    void EndCallLocked(std::int32_t requestId, NETWORK_REQUEST_STATUS status,
                       NETWORK_ERROR_CODE error);
    // Hands the group to the request thread and records the call; the lock
    // is held by the caller.
    NETWORK_ERROR_CODE QueueLocked(OrvNetworkRequestsPool* group, UDS_REQUEST_TYPE type,
                                   std::vector<std::int32_t> objects, int& requestId);
    OrvNetworkRequestsPool* NewGroup();

    std::unique_ptr<OrvNetworkManager> mNetwork;
    OrvUDSNetworkAPI* const mApi;
    const std::shared_ptr<vmh::IJWTsUserInterface> mJwtProvider;

    mutable std::mutex mLock;  // guards everything below
    bool mShutDown = false;    // no call is queued any more
    UNI::String mVersion;
    std::map<std::int32_t, UDSRequestInfo> mCalls;
    // Every object of the last details call but the last, oldest first, and
    // where each UUID's entries are (oldest first), so that an answer finds
    // its entry without a walk of the list. The keys view the UUID texts of
    // the first entries of theirs, which stay put while those entries live.
    PendingList mPending;
    std::unordered_map<std::string_view, std::vector<PendingList::iterator>> mPendingByUuid;
    std::int64_t mOutstanding = 0;
    UDSServerResponse mLast;
    OrvIdentifier mObjectIds;
    std::map<std::int32_t, UNI::String> mObjects;
};

}  // namespace Orvane
