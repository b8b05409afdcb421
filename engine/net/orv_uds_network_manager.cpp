/*
 * Turns each sync call into a group of HTTP requests, follows it to its end and hands the answers
 * to the API object. The request methods build the group under mLock and QueueLocked records it in
 * mCalls; the request thread then reports answers through OnDone or OnFail and the end through
 * OnCallEnded or OnAbortedInQueue. Requests for objects carry a number as optional data, which
 * mObjects maps back to the UUID. Answers to details calls pass through DeliverLocked, which marks
 * their order and holds back the last. Methods ending in Locked expect mLock to be held.
 */
#include "engine/net/orv_uds_network_manager.h"

#include <cstring>
#include <utility>

#include "engine/foundation/formats/orv_url.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/net/vmh_ijwts_user_interface.h"

namespace Orvane {

namespace {

using UdsBuilder = Net::OrvHTTPSAuthorizedRequestBuilder;

// Stands in the data of a details entry until its answer comes; DeliverLocked compares the last
// entry with it. An empty answer differs from it and so counts as arrived.
constexpr const char* kUdsPendingData = "-1";

// A view, not a copy: the string it is made from must outlive any map key built with it.
std::string_view UuidKey(const UNI::String& uuid) { return {uuid.cString(), uuid.size()}; }

struct UdsMappedStatus {
    NETWORK_REQUEST_STATUS status;
    NETWORK_ERROR_CODE error;
};

// 200 is the one success. Another 2xx status such as 204 falls to the default and counts as failed
// with the unexpected error.
UdsMappedStatus UdsMapHttpStatus(int httpStatus) {
    switch (httpStatus) {
        case 200:
            return {NETWORK_REQUEST_COMPLETED, NETWORK_ERROR_NONE};
        case 401:
            return {NETWORK_REQUEST_FAILED, NETWORK_ERROR_UNAUTHORIZED};
        case 403:
            return {NETWORK_REQUEST_FAILED, NETWORK_ERROR_FORBIDDEN};
        case 412:
            return {NETWORK_REQUEST_FAILED, NETWORK_ERROR_PRECONDITION};
        default:
            return {NETWORK_REQUEST_FAILED, NETWORK_ERROR_UNEXPECTED};
    }
}

}  // namespace

OrvUDSNetworkManager::OrvUDSNetworkManager(OrvUDSNetworkAPI* api,
                                           std::shared_ptr<vmh::IJWTsUserInterface> jwtProvider)
    : mNetwork(std::make_unique<OrvNetworkManager>()),
      mApi(api),
      mJwtProvider(std::move(jwtProvider)) {
    mNetwork->SetName("OrvUDSNetworkManager");
}

// The network manager goes first, while the mutex and the maps that its callbacks use still exist.
OrvUDSNetworkManager::~OrvUDSNetworkManager() { mNetwork.reset(); }

// The callbacks are registered before the thread starts, so it cannot end a call unheard. The
// version is set under the lock because the request methods read it there; groups already built
// keep the old one.
void OrvUDSNetworkManager::Configure(const UNI::String& udsVersion) {
    mNetwork->RegisterRequestCompleteCb(this, &OnCallEnded);
    mNetwork->RegisterAbortedInQueueCb(this, &OnAbortedInQueue);
    {
        std::lock_guard lock(mLock);
        mVersion = udsVersion;
    }
    mNetwork->StartThread();
}

bool OrvUDSNetworkManager::IsSuspended() const { return mNetwork->IsSuspended(); }

OrvNetworkRequestsPool* OrvUDSNetworkManager::NewGroup() {
    auto* group = new OrvNetworkRequestsPool();
    group->SetDownloadInMemory();
    group->RegisterConnectionDoneCallback(this, &OnDone);
    group->RegisterConnectionFailCallback(this, &OnFail);
    return group;
}

// Takes over the group and the object numbers. When the call is refused, the numbers are given
// back and requestId becomes -1, so a caller has nothing to undo for them.
NETWORK_ERROR_CODE OrvUDSNetworkManager::QueueLocked(OrvNetworkRequestsPool* group,
                                                     UDS_REQUEST_TYPE type,
                                                     std::vector<std::int32_t> objects,
                                                     int& requestId) {
    if (mShutDown) {
        // The request thread has ended: nothing queued now would ever run or
        // end with a status.
        delete group;
        for (std::int32_t object : objects) TakeObjectLocked(object);
        requestId = -1;
        return NETWORK_ERROR_UNEXPECTED;
    }
    std::vector<OrvNetworkRequest*> requests;
    group->GetRequestsList(requests);
    for (OrvNetworkRequest* request : requests)
        request->RegisterProgressCallback(this, &OnProgress);
    // The call is recorded before the request thread can report on it: the
    // lock is held across the hand-over.
    const std::int32_t id = mNetwork->Execute(group, -1);
    if (id < 0) {
        for (std::int32_t object : objects) TakeObjectLocked(object);
        requestId = -1;
        return NETWORK_ERROR_UNEXPECTED;
    }
    UDSRequestInfo info;
    info.type = type;
    info.objects = std::move(objects);
    mCalls[id] = std::move(info);
    requestId = id;
    return NETWORK_ERROR_NONE;
}

NETWORK_ERROR_CODE OrvUDSNetworkManager::RequestListOfChanges(const UNI::String& lastSyncDate,
                                                              int& requestId) {
    std::lock_guard lock(mLock);
    OrvURL query;
    query.SetAttrib(UNI::String("lastsynchdate"), lastSyncDate);
    query.SetAttrib(UNI::String("udsversion"), mVersion);
    OrvNetworkRequestsPool* group = NewGroup();
    group->AddNetworkRequest(UdsBuilder()
                                 .SetHTTPMethod(UdsBuilder::GET)
                                 .SetContentType(OrvNetworkRequest::CONTENT_JSON)
                                 .SetEndpointURL(UNI::String("/uds/changes"))
                                 .SetQueryURL(query)
                                 .Build(-1));
    // A list call has no objects. Its request was built with -1 as optional data, for which
    // TakeObjectLocked is expected to find no UUID.
    return QueueLocked(group, OrvUDSNetworkAPI::UDS_LIST_OF_CHANGES, {}, requestId);
}

NETWORK_ERROR_CODE OrvUDSNetworkManager::RequestStats(int& requestId) {
    std::lock_guard lock(mLock);
    OrvURL query;
    query.SetAttrib(UNI::String("udsversion"), mVersion);
    OrvNetworkRequestsPool* group = NewGroup();
    group->AddNetworkRequest(UdsBuilder()
                                 .SetHTTPMethod(UdsBuilder::GET)
                                 .SetContentType(OrvNetworkRequest::CONTENT_JSON)
                                 .SetEndpointURL(UNI::String("/uds/stats"))
                                 .SetQueryURL(query)
                                 .Build(-1));
    return QueueLocked(group, OrvUDSNetworkAPI::UDS_STATS, {}, requestId);
}

NETWORK_ERROR_CODE OrvUDSNetworkManager::RequestObjectsDetails(
    const std::vector<UNI::String>& uuids, int& requestId) {
    std::lock_guard lock(mLock);
    // The waiting list is filled before the group is queued, so the order is known when the first
    // answer comes.
    BeginObjectDetailsLocked(uuids);
    OrvURL query;
    query.SetAttrib(UNI::String("udsversion"), mVersion);
    OrvNetworkRequestsPool* group = NewGroup();
    std::vector<std::int32_t> objects;
    objects.reserve(uuids.size());
    for (const UNI::String& uuid : uuids) {
        // The number travels with the request and comes back as caller.optionalData. A UUID listed
        // twice gets two numbers and two requests.
        const auto object = static_cast<std::int32_t>(mObjectIds.New());
        mObjects[object] = uuid;
        objects.push_back(object);
        group->AddNetworkRequest(UdsBuilder()
                                     .SetHTTPMethod(UdsBuilder::GET)
                                     .SetContentType(OrvNetworkRequest::CONTENT_JSON)
                                     .SetEndpointURL(UNI::String("/uds/") + uuid)
                                     .SetQueryURL(query)
                                     .Build(object));
    }
    return QueueLocked(group, OrvUDSNetworkAPI::UDS_OBJECT_DETAILS, std::move(objects), requestId);
}

NETWORK_ERROR_CODE OrvUDSNetworkManager::RequestSyncObjects(
    const std::vector<OrvUDSNetworkAPI::UDSObjectRequest>& objects, int& requestId) {
    std::lock_guard lock(mLock);
    OrvNetworkRequestsPool* group = NewGroup();
    std::vector<std::int32_t> held;
    held.reserve(objects.size());
    for (const auto& object : objects) {
        // A deletion has no document to send, so it goes out as a form post with a fixed text.
        // With operation 3 object.data is ignored; with another operation it is posted as XML.
        const bool deletion = object.operation == OrvUDSNetworkAPI::kDeletionOperation;
        OrvURL query;
        query.SetAttrib(UNI::String("moddate"), object.modificationDate);
        query.SetAttrib(UNI::String("op"), object.operation);
        query.SetAttrib(UNI::String("type"), object.type);
        query.SetAttrib(UNI::String("udsversion"), mVersion);
        query.SetAttrib(UNI::String("uuid"), object.uuid);
        // The answer does not have to name the object: OnDone gets the UUID back from this number.
        const auto id = static_cast<std::int32_t>(mObjectIds.New());
        mObjects[id] = object.uuid;
        held.push_back(id);
        group->AddNetworkRequest(
            UdsBuilder()
                .SetHTTPMethod(UdsBuilder::POST)
                .SetContentType(deletion ? OrvNetworkRequest::CONTENT_FORM_URLENCODED
                                         : OrvNetworkRequest::CONTENT_XML)
                .SetEndpointURL(UNI::String("/uds/synchobj"))
                .SetQueryURL(query)
                .SetBody(deletion ? UNI::String("DELETED OBJECT") : object.data)
                .Build(id));
    }
    return QueueLocked(group, OrvUDSNetworkAPI::UDS_SYNC_OBJECTS, std::move(held), requestId);
}

// Marks the calls but leaves them in mCalls; OnCallEnded or OnAbortedInQueue removes them and
// sends the final status. A running transfer sees the mark through OnProgress. With the waiting
// details cleared, a late details answer finds no entry and is dropped.
void OrvUDSNetworkManager::AbortAllRequests() {
    std::lock_guard lock(mLock);
    ClearDetailsLocked();
    for (auto& [id, call] : mCalls) {
        call.status = NETWORK_REQUEST_ABORTED;
        call.error = NETWORK_ERROR_NONE;
        mNetwork->Abort(id);
    }
}

void OrvUDSNetworkManager::Shutdown() {
    {
        std::lock_guard lock(mLock);
        // Set before the abort, so a call made in between is refused by QueueLocked instead of
        // missing the abort. The scope ends here because AbortAllRequests takes the lock itself.
        mShutDown = true;
    }
    AbortAllRequests();
    mNetwork->Shutdown();
}

void OrvUDSNetworkManager::Suspend() { mNetwork->Suspend(); }
void OrvUDSNetworkManager::Resume() { mNetwork->Resume(); }

// Locking form of BeginObjectDetailsLocked; code that already holds mLock must use the Locked one.
void OrvUDSNetworkManager::BeginObjectDetails(const std::vector<UNI::String>& uuids) {
    std::lock_guard lock(mLock);
    BeginObjectDetailsLocked(uuids);
}

void OrvUDSNetworkManager::DeliverObjectDetails(std::int32_t requestId, const UNI::String& uuid,
                                                const UNI::String& data, NETWORK_ERROR_CODE error) {
    std::lock_guard lock(mLock);
    DeliverLocked(requestId, uuid, data, error);
}

void OrvUDSNetworkManager::BeginObjectDetailsLocked(const std::vector<UNI::String>& uuids) {
    if (uuids.empty()) return;
    // Only one details call is followed: a new one takes over the last entry
    // and adds its objects behind any still waiting.
    mPendingByUuid.reserve(mPendingByUuid.size() + uuids.size());
    // Stops one short of the end, because the last object is kept apart in mLast. For A, B, C the
    // list gets A and B, and mLast gets C.
    for (std::size_t i = 0; i + 1 < uuids.size(); ++i) {
        const auto entry = mPending.insert(
            mPending.end(),
            {-1, uuids[i], UNI::String(kUdsPendingData), NETWORK_ERROR_NO_ANSWER_YET});
        // The key views the text in the stored entry, not in uuids, which belongs to the caller
        // and may be gone when the answer comes.
        mPendingByUuid[UuidKey(entry->uuid)].push_back(entry);
    }
    mOutstanding = static_cast<std::int64_t>(mPending.size());
    mLast = {-1, uuids.back(), UNI::String(kUdsPendingData), NETWORK_ERROR_NO_ANSWER_YET};
}

// Hands over an answer at once if its object is in the list, and keeps it back if it is the last
// object's. Asked for A, B, C and answered C, B, A: C is stored in mLast; B is handed over with
// inOrder false, since A is still at the front; A goes out with true; the list is then empty and C
// follows with true. A UUID that matches neither place causes no callback for itself.
void OrvUDSNetworkManager::DeliverLocked(std::int32_t requestId, const UNI::String& uuid,
                                         const UNI::String& data, NETWORK_ERROR_CODE error) {
    if (!mPending.empty()) {
        const auto found = mPendingByUuid.find(UuidKey(uuid));
        if (found != mPendingByUuid.end()) {
            // A UUID asked twice has its places oldest first.
            const PendingList::iterator entry = found->second.front();
            // The place leaves the index before the entry leaves the list, since the index holds
            // iterators into it and a key that views its text.
            found->second.erase(found->second.begin());
            if (found->second.empty()) {
                mPendingByUuid.erase(found);
            } else {
                // The key views the text of the entry about to go.
                auto places = std::move(found->second);
                mPendingByUuid.erase(found);
                mPendingByUuid.emplace(UuidKey(places.front()->uuid), std::move(places));
            }
            // Has to be worked out before the erase, which would change the front of the list.
            const bool inOrder = entry == mPending.begin();
            mApi->UDSObjectDetailsRequestDataCb(requestId, uuid, data, error, inOrder);
            mPending.erase(entry);
            mOutstanding = static_cast<std::int64_t>(mPending.size());
        }
    }
    if (!mLast.uuid.empty() && mLast.uuid == uuid) {
        mLast.requestId = requestId;
        mLast.data = data;
        mLast.error = error;
    }
    // Tested after each delivery, because either event can complete the condition: the last
    // object's own answer, or the one that empties the list.
    if (mPending.empty() && !mLast.uuid.empty() && mLast.data != kUdsPendingData) {
        // Moved out and reset before the callback, so this answer is handed over once and a later
        // one with the same UUID does not match mLast.
        const UDSServerResponse last = std::move(mLast);
        mLast = {0, UNI::String(), UNI::String(), NETWORK_ERROR_NONE};
        mApi->UDSObjectDetailsRequestDataCb(last.requestId, last.uuid, last.data, last.error, true);
    }
}

void OrvUDSNetworkManager::ClearDetailsLocked() {
    mPending.clear();
    // Cleared together with the list, as its iterators and key views point into the entries.
    mPendingByUuid.clear();
    mOutstanding = 0;
    mLast = {0, UNI::String(), UNI::String(), NETWORK_ERROR_NONE};
}

// Gives back the UUID and frees its number for reuse. An unknown number gives an empty text and
// frees nothing.
UNI::String OrvUDSNetworkManager::TakeObjectLocked(std::int32_t objectId) {
    const auto found = mObjects.find(objectId);
    if (found == mObjects.end()) return {};
    UNI::String uuid = std::move(found->second);
    mObjects.erase(found);
    mObjectIds.Free(static_cast<unsigned int>(objectId));
    return uuid;
}

// Runs for each request that got an HTTP answer, whatever the status. It settles the call's status
// under the lock and then passes the answer on with an error of its own.
bool OrvUDSNetworkManager::OnDone(OrvRequestCaller& caller, int httpStatus, const char*) {
    auto* self = static_cast<OrvUDSNetworkManager*>(caller.userPointer);
    const UdsMappedStatus mapped = UdsMapHttpStatus(httpStatus);
    UNI::String data;
    if (httpStatus == 200 && caller.data != nullptr) data = UNI::String(caller.data);
    // Freed before the early return below, so the buffer goes even when the call is unknown.
    delete[] caller.data;
    caller.data = nullptr;

    UNI::String uuid;
    UDS_REQUEST_TYPE type = OrvUDSNetworkAPI::UDS_LIST_OF_CHANGES;
    NETWORK_ERROR_CODE delivered = NETWORK_ERROR_NONE;
    bool aborted = false;
    {
        std::lock_guard lock(self->mLock);
        // Done before the call is looked up, so the number is freed even when the call has gone.
        uuid = self->TakeObjectLocked(caller.optionalData);
        const auto call = self->mCalls.find(caller.identifier);
        if (call == self->mCalls.end()) return false;
        UDSRequestInfo& info = call->second;
        // An aborted call keeps its status whatever the server said, and its answer is passed on
        // with error 0.
        if (info.status == NETWORK_REQUEST_ABORTED) {
            aborted = true;
            delivered = NETWORK_ERROR_NONE;
        } else {
            delivered = mapped.error;
            // The first failure is the call's outcome: a later answer, good
            // or bad, must not hide it.
            if (info.status != NETWORK_REQUEST_FAILED) {
                // With answers 200, 403, 412 the call goes from completed to failed with the
                // forbidden error and stays there, while each object's callback still gets its own
                // code.
                info.status = mapped.status;
                info.error = mapped.error;
            }
        }
        // Copied out because info may not be used once the lock is released.
        type = info.type;
    }
    // Signalled outside the lock, so the provider's code does not run while mLock is held. It
    // happens for each 401, also in an aborted call.
    if (httpStatus == 401 && self->mJwtProvider) {
        self->mJwtProvider->SignalNotAuthorized(vmh::eJWTClientId::kApp);
    }
    switch (type) {
        case OrvUDSNetworkAPI::UDS_LIST_OF_CHANGES:
            self->mApi->UDSListOfChangesRequestDataCb(caller.identifier, data, delivered);
            break;
        case OrvUDSNetworkAPI::UDS_STATS:
            self->mApi->UDSStatsRequestDataCb(caller.identifier, data, delivered);
            break;
        case OrvUDSNetworkAPI::UDS_SYNC_OBJECTS:
            self->mApi->UDSSyncObjectsRequestDataCb(caller.identifier, uuid, delivered);
            break;
        case OrvUDSNetworkAPI::UDS_OBJECT_DETAILS: {
            // Taken again for this case because DeliverLocked changes the waiting list; the
            // callbacks above run without it.
            std::lock_guard lock(self->mLock);
            self->DeliverLocked(caller.identifier, uuid, data, delivered);
            break;
        }
    }
    // An HTTP failure such as 403 still gives true, so the group's other requests go on; an abort
    // stops them.
    return !aborted;
}

bool OrvUDSNetworkManager::OnFail(OrvRequestCaller& caller, int, const char*) {
    auto* self = static_cast<OrvUDSNetworkManager*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    std::lock_guard lock(self->mLock);
    const UNI::String uuid = self->TakeObjectLocked(caller.optionalData);
    const auto call = self->mCalls.find(caller.identifier);
    if (call == self->mCalls.end()) return false;
    UDSRequestInfo& info = call->second;
    NETWORK_ERROR_CODE delivered = NETWORK_ERROR_NONE;
    // A transfer broken off by OnProgress also ends here. The abort mark is then kept, and error 0
    // is delivered instead of the transfer error.
    if (info.status != NETWORK_REQUEST_ABORTED) {
        delivered = NETWORK_ERROR_TRANSFER;
        if (info.status != NETWORK_REQUEST_FAILED) {
            info.status = NETWORK_REQUEST_FAILED;
            info.error = NETWORK_ERROR_TRANSFER;
        }
    }
    // A details answer is handed over with empty text so that its entry leaves the waiting list.
    // The other types get no data callback here and learn of the failure from the final status.
    if (info.type == OrvUDSNetworkAPI::UDS_OBJECT_DETAILS) {
        self->DeliverLocked(caller.identifier, uuid, UNI::String(), delivered);
    }
    // The rest of the call is not sent.
    return false;
}

// A result of 1 makes curl break off the transfer. A call that is not in mCalls is left to run.
int OrvUDSNetworkManager::OnProgress(OrvRequestCaller& caller, double, double, double, double) {
    auto* self = static_cast<OrvUDSNetworkManager*>(caller.userPointer);
    std::lock_guard lock(self->mLock);
    const auto call = self->mCalls.find(caller.identifier);
    return call != self->mCalls.end() && call->second.status == NETWORK_REQUEST_ABORTED ? 1 : 0;
}

// Sends the final status, if the call is known, and drops its record. The identifier is released
// last, when mCalls no longer holds it, so a new call given the same number cannot meet the old
// entry.
void OrvUDSNetworkManager::EndCallLocked(std::int32_t requestId, NETWORK_REQUEST_STATUS status,
                                         NETWORK_ERROR_CODE error) {
    const auto call = mCalls.find(requestId);
    if (call != mCalls.end()) {
        mApi->UDSNetworkRequestStatusCb(requestId, status, error);
        // Objects whose requests never ran (a stopped call) are let go here.
        for (std::int32_t object : call->second.objects) TakeObjectLocked(object);
        mCalls.erase(call);
    }
    mNetwork->ReleaseIdentifier(requestId);
}

void OrvUDSNetworkManager::OnCallEnded(void* user, std::int32_t requestId) {
    auto* self = static_cast<OrvUDSNetworkManager*>(user);
    std::lock_guard lock(self->mLock);
    const auto call = self->mCalls.find(requestId);
    if (call == self->mCalls.end()) {
        // Without a record there is no status to send, but the identifier still has to be given
        // back.
        self->mNetwork->ReleaseIdentifier(requestId);
        return;
    }
    // Status and error are passed by value, so they stay valid when the record is erased.
    self->EndCallLocked(requestId, call->second.status, call->second.error);
}

// A call dropped from the queue got no answers, so its status is given outright instead of being
// read from the record.
void OrvUDSNetworkManager::OnAbortedInQueue(void* user, std::int32_t requestId) {
    auto* self = static_cast<OrvUDSNetworkManager*>(user);
    std::lock_guard lock(self->mLock);
    self->EndCallLocked(requestId, NETWORK_REQUEST_ABORTED, NETWORK_ERROR_NONE);
}

}  // namespace Orvane
