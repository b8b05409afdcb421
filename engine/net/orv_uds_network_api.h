#pragma once
// The client side of the user-data sync service of the main mobile API: the
// list of changes since a date, the sync statistics, the details of given
// objects and the sending of local object changes (each an XML document
// with an operation code). Every call carries the user's token, runs as one
// request group on a request thread of its own, and ends with exactly one
// UDSNetworkRequestStatusCb; the answers are handed on as text, unparsed.
//
// The engine's sync module derives from it and receives the answers through
// the five callbacks, all on the request thread. UDSObjectDetailsRequestDataCb
// and UDSNetworkRequestStatusCb run with the client's lock held: they must
// not call back into the API (the engine's module only posts them on).
//
// Object details are handed over in the order requested, whatever the order
// of the answers: an answer whose object is not the oldest still waiting is
// handed over at once with the in-order flag false; the last object's answer
// always comes last, once every other object has been handed over.
//
// A call's status is its first failure: a later answer, successful or not,
// does not overwrite it. UUIDs go into request paths and queries, so a text
// that is not a UUID (36 characters, 8-4-4-4-12 hexadecimal digits) is
// refused with code 4.
//
// The subclass calls Shutdown before it is destroyed.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/orv_network_result.h"
#include "engine/platform/uni/uni_string.h"

namespace vmh {
class IJWTsUserInterface;
}

namespace Orvane {

class OrvUDSNetworkManager;

class OrvUDSNetworkAPI {
public:
    enum UDS_REQUEST_TYPE : std::int32_t {
        UDS_LIST_OF_CHANGES = 1,
        UDS_STATS = 2,
        UDS_SYNC_OBJECTS = 3,
        UDS_OBJECT_DETAILS = 4,
    };

    static constexpr std::int32_t kDeletionOperation = 3;

    // One local change to send.
    struct UDSObjectRequest {
        std::int32_t type = 0;
        UNI::String uuid;
        UNI::String data;  // the object's XML document
        std::int32_t operation = 0;
        UNI::String modificationDate;
    };

    explicit OrvUDSNetworkAPI(std::shared_ptr<vmh::IJWTsUserInterface> jwtProvider);
    virtual ~OrvUDSNetworkAPI();
    OrvUDSNetworkAPI(const OrvUDSNetworkAPI&) = delete;
    OrvUDSNetworkAPI& operator=(const OrvUDSNetworkAPI&) = delete;

    // Stores the version sent with every call and starts the request thread;
    // may be called again. 4 for an empty version.
    NETWORK_ERROR_CODE Configure(const UNI::String& udsVersion);
    // Each checks, in order: configured (else 1), not suspended (else 2), the
    // arguments (else 4); then queues the call, writes its identifier and
    // answers 0 (6 when it could not be queued). No callback follows a
    // refusal.
    NETWORK_ERROR_CODE RequestListOfChanges(const UNI::String& lastSyncDate, int& requestId);
    // Writes -1 as the identifier before anything else.
    NETWORK_ERROR_CODE RequestStats(int& requestId);
    NETWORK_ERROR_CODE RequestObjectsDetails(const std::vector<UNI::String>& uuids, int& requestId);
    NETWORK_ERROR_CODE RequestSyncObjects(const std::vector<UDSObjectRequest>& objects,
                                          int& requestId);
    // After Shutdown every call is refused with 6.
    // Each 1 when not configured, else 0. Abort marks every call aborted: a
    // queued one ends at once (status 4, error 0, no data), a running one
    // stops its transfers and ends with status 4.
    NETWORK_ERROR_CODE AbortAllRequests();
    NETWORK_ERROR_CODE Shutdown();
    NETWORK_ERROR_CODE Resume();
    NETWORK_ERROR_CODE Suspend();

    // Whether the text is a UUID the service's paths may carry.
    static bool IsUUIDText(const UNI::String& text);

protected:
    virtual void UDSListOfChangesRequestDataCb(int requestId, UNI::String& data,
                                               NETWORK_ERROR_CODE error) = 0;
    virtual void UDSStatsRequestDataCb(int requestId, UNI::String& data,
                                       NETWORK_ERROR_CODE error) = 0;
    virtual void UDSObjectDetailsRequestDataCb(int requestId, const UNI::String& uuid,
                                               const UNI::String& data, NETWORK_ERROR_CODE error,
                                               bool inOrder) = 0;
    virtual void UDSSyncObjectsRequestDataCb(int requestId, const UNI::String& uuid,
                                             NETWORK_ERROR_CODE error) = 0;
    virtual void UDSNetworkRequestStatusCb(int requestId, NETWORK_REQUEST_STATUS status,
                                           NETWORK_ERROR_CODE error) = 0;

private:
    friend class OrvUDSNetworkManager;

    bool mConfigured = false;
    std::unique_ptr<OrvUDSNetworkManager> mManager;
};

}  // namespace Orvane
