/*
 * Fetches the user's profile keys with one GET at a time and turns each way a request can end into
 * a single report. RequestUserProfile builds the request and hands it to the network object, whose
 * callbacks come back through OnDone, OnFail or OnAbortedInQueue. All three call HandleUserProfile
 * first and Finish second, and Finish makes the manager ready for the next request. The state
 * fields are shared between callers and callbacks under mLock, which is released before the
 * subclass's handler runs.
 */
#include "engine/net/orv_user_profile_manager.h"

#include <json/json.h>

#include <string>

#include "engine/foundation/middleware/base_json_text.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"

namespace Orvane {

namespace {

// libcurl's CURLE_ABORTED_BY_CALLBACK, the error a transfer ends with after OnProgress has
// returned non-zero.
constexpr int kProfileCurlAbortedByCallback = 42;

}  // namespace

OrvUserProfileManager::OrvUserProfileManager() : mNetwork(std::make_unique<OrvNetworkManager>()) {
    mNetwork->SetName("OrvUserProfileManager");
    // Registered before the thread starts, so a request dropped from the queue has somewhere to
    // report from the very beginning.
    mNetwork->RegisterAbortedInQueueCb(this, &OnAbortedInQueue);
    mNetwork->StartThread();
}

OrvUserProfileManager::~OrvUserProfileManager() = default;

std::int32_t OrvUserProfileManager::RequestUserProfile(const UNI::String&, const UNI::String&) {
    {
        // An early refusal that spares building a request. The lock is released while the request
        // is built, so the same test has to be repeated before the hand-over.
        std::lock_guard lock(mLock);
        if (mInProgress || mShutDown) return -1;
    }
    OrvNetworkRequest* request = Net::OrvHTTPSAuthorizedRequestBuilder()
                                     .SetHTTPMethod(Net::OrvHTTPSAuthorizedRequestBuilder::GET)
                                     .SetTokenType(Net::OrvHTTPSAuthorizedRequestBuilder::TOKEN_JWT)
                                     .SetEndpointURL(UNI::String("/adv/info"))
                                     .Build(-1);
    request->RegisterConnectionDoneCallback(this, &OnDone);
    request->RegisterConnectionFailCallback(this, &OnFail);
    request->RegisterProgressCallback(this, &OnProgress);
    // Held across Execute on purpose: a request that ends at once makes Finish wait for this lock,
    // so Finish cannot clear the fields before the identifier is stored and leave a finished one
    // behind.
    std::lock_guard lock(mLock);
    // After the shut-down nothing would run the request or report on it.
    if (mInProgress || mShutDown) {
        // Not handed over yet, so it still belongs to this method.
        delete request;
        return -1;
    }
    mInProgress = true;
    mRequest = request;
    // Stored with the hand-over, so that an abort never sees a stale one.
    mRequestId = mNetwork->Execute(request, -1);
    return mRequestId;
}

// Works in two ways: the flag makes OnProgress break off a running transfer and makes OnDone
// report an answer that has already arrived as aborted, while Abort names the request to the
// network object. An identifier of -1 means there is none to name.
void OrvUserProfileManager::AbortInProgressRequest() {
    std::lock_guard lock(mLock);
    mAbortRequested = true;
    if (mRequestId >= 0) mNetwork->Abort(mRequestId);
}

void OrvUserProfileManager::Suspend() { mNetwork->Suspend(); }
void OrvUserProfileManager::Resume() { mNetwork->Resume(); }

void OrvUserProfileManager::Shutdown() {
    {
        // Set before the abort, so that no new request can slip in between the abort and the end
        // of the thread. The block ends first because AbortInProgressRequest locks the same
        // non-recursive mutex.
        std::lock_guard lock(mLock);
        mShutDown = true;
    }
    AbortInProgressRequest();
    // Called without mLock, because callbacks still running on the request thread need it to
    // finish.
    mNetwork->Shutdown();
}

void OrvUserProfileManager::ResetStatus() {
    std::lock_guard lock(mLock);
    mInProgress = false;
    mRequest = nullptr;
    mRequestId = -1;
}

NETWORK_ERROR_CODE OrvUserProfileManager::ReadAnswer(int httpStatus, const char* answer,
                                                     UserProfile& profile) {
    // Emptied first, so each error return below leaves no old profile behind. The status decides
    // before the body is looked at: a 401 gives error 10 even when it carries valid JSON.
    profile.profile.clear();
    switch (httpStatus) {
        case 200:
            break;
        case 400:
            return NETWORK_ERROR_INVALID_ARGUMENT;
        case 401:
            return NETWORK_ERROR_PROFILE_UNAUTHORIZED;
        case 404:
            return NETWORK_ERROR_NOT_FOUND;
        case 503:
            return NETWORK_ERROR_UNAVAILABLE;
        default:
            return NETWORK_ERROR_TRANSFER;
    }
    if (answer == nullptr || *answer == '\0') return NETWORK_ERROR_TRANSFER;
    Json::Value root;
    // A root that is no object has no "keys" to take.
    if (!middleware_json::ParseJsonText(answer, root) || !root.isObject()) {
        return NETWORK_ERROR_NOT_JSON;
    }
    const Json::Value* keys = middleware_json::FindMember(root, "keys");
    profile.profile = UNI::String(middleware_json::StyledJsonText(keys ? *keys : Json::Value()));
    return NETWORK_ERROR_NONE;
}

bool OrvUserProfileManager::OnDone(OrvRequestCaller& caller, int httpStatus, const char*) {
    auto* self = static_cast<OrvUserProfileManager*>(caller.userPointer);
    // Takes over the body, and the caller's pointer is cleared so that it has one owner only. The
    // array form matches the delete[] in OnFail.
    std::unique_ptr<char[]> answer(caller.data);
    caller.data = nullptr;
    bool aborted = false;
    {
        // The flag is read once and the lock dropped before the handler runs; an abort that comes
        // later no longer changes this report.
        std::lock_guard lock(self->mLock);
        aborted = self->mAbortRequested;
    }
    UserProfile profile;
    NETWORK_REQUEST_STATUS status = NETWORK_REQUEST_ABORTED;
    NETWORK_ERROR_CODE error = NETWORK_ERROR_NONE;
    if (!aborted) {
        status = NETWORK_REQUEST_COMPLETED;
        error = ReadAnswer(httpStatus, answer.get(), profile);
    }
    answer.reset();
    self->HandleUserProfile(caller.identifier, status, error, profile);
    // Comes after the handler, so a RequestUserProfile made from inside HandleUserProfile still
    // finds mInProgress set and gets -1.
    self->Finish(caller.identifier);
    return false;
}

bool OrvUserProfileManager::OnFail(OrvRequestCaller& caller, int curlError, const char*) {
    auto* self = static_cast<OrvUserProfileManager*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    // Either sign is enough: curl error 42 or the flag gives status 4 with error 0, while a
    // timeout (28) without the flag gives status 3 with error 7.
    bool aborted = curlError == kProfileCurlAbortedByCallback;
    {
        std::lock_guard lock(self->mLock);
        aborted = aborted || self->mAbortRequested;
    }
    self->HandleUserProfile(caller.identifier,
                            aborted ? NETWORK_REQUEST_ABORTED : NETWORK_REQUEST_FAILED,
                            aborted ? NETWORK_ERROR_NONE : NETWORK_ERROR_TRANSFER, UserProfile());
    self->Finish(caller.identifier);
    return false;
}

int OrvUserProfileManager::OnProgress(OrvRequestCaller& caller, double, double, double, double) {
    auto* self = static_cast<OrvUserProfileManager*>(caller.userPointer);
    std::lock_guard lock(self->mLock);
    // Any non-zero value tells libcurl to stop the transfer, which then ends in OnFail.
    return self->mAbortRequested ? 1 : 0;
}

// A request dropped while still queued has had no transfer, so its report and clean-up are done
// here.
void OrvUserProfileManager::OnAbortedInQueue(void* user, std::int32_t requestId) {
    auto* self = static_cast<OrvUserProfileManager*>(user);
    self->HandleUserProfile(requestId, NETWORK_REQUEST_ABORTED, NETWORK_ERROR_NONE, UserProfile());
    self->Finish(requestId);
}

void OrvUserProfileManager::Finish(std::int32_t requestId) {
    // The identifier is given back while mInProgress is still set, so no new request can start
    // before the old one is fully released. The abort flag is cleared below, or the next request
    // would be aborted too.
    mNetwork->ReleaseIdentifier(requestId);
    std::lock_guard lock(mLock);
    mInProgress = false;
    mAbortRequested = false;
    mRequest = nullptr;
    mRequestId = -1;
}

}  // namespace Orvane
