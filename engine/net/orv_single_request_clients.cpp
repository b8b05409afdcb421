/*
 * Runs one HTTP request at a time on an owned OrvNetworkManager and passes its outcome to a
 * subclass. A request method builds the request and gives it to Queue, which registers the
 * callbacks and records the identifier; the request thread then enters through OnDone, OnFail or
 * OnAbortedInQueue. Each of these picks a status, calls the virtual Report, which reads the answer
 * and calls the handler, and then calls Finish to free the client for the next request. The state
 * fields are shared by the calling threads and the request thread under mLock, which is released
 * before Report runs.
 */
#include "engine/net/orv_single_request_clients.h"

#include <json/json.h>

#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/middleware/base_json_text.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_utilities.h"

namespace Orvane {

namespace {

// libcurl's result for a transfer stopped by its progress callback, which is what a non-zero
// answer of OnProgress leads to.
constexpr int kSingleRequestCurlAborted = 42;

// The answer's JSON object, or false for a text that is none.
bool SingleRequestAnswerObject(const char* answer, Json::Value& root) {
    // An array such as [1] is valid JSON but still gives false, since both readers need named
    // members.
    return answer != nullptr && middleware_json::ParseJsonText(answer, root) && root.isObject();
}

// The error of a completed request with that HTTP status and answer.
NETWORK_ERROR_CODE SingleRequestCompletedError(int httpStatus, const char* answer) {
    // A 404 gives the transfer error even when text came with it, so Report does not parse an
    // error page.
    if (httpStatus != 200 || answer == nullptr) return NETWORK_ERROR_TRANSFER;
    return NETWORK_ERROR_NONE;
}

}  // namespace

namespace Detail {

OrvSingleRequestClient::OrvSingleRequestClient(const UNI::String& serviceAddress)
    : mServiceAddress(serviceAddress), mNetwork(std::make_unique<OrvNetworkManager>()) {
    OrvNetworkUtilities::ValidateServerAddress(mServiceAddress, true);
    mNetwork->SetName("OrvSingleRequestClient");
    mNetwork->RegisterAbortedInQueueCb(this, &OnAbortedInQueue);
    // The thread starts last, so the name and the queue callback are in place before it can take a
    // request.
    mNetwork->StartThread();
}

// Defined here, where OrvNetworkManager is a complete type: the header merely declares it, and the
// unique_ptr needs the full type to delete it.
OrvSingleRequestClient::~OrvSingleRequestClient() = default;

// The lock covers both the busy test and the hand-over, so two threads calling at once cannot both
// get through.
std::int32_t OrvSingleRequestClient::Queue(OrvNetworkRequest* request) {
    request->RegisterConnectionDoneCallback(this, &OnDone);
    request->RegisterConnectionFailCallback(this, &OnFail);
    request->RegisterProgressCallback(this, &OnProgress);
    std::lock_guard lock(mLock);
    // After the shut-down nothing would run the request or report on it.
    if (mBusy || mShutDown) {
        delete request;
        return REQ_DEFAULT_ID;
    }
    mBusy = true;
    mRequest = request;
    // Execute runs under the lock so that mRequestId is stored before the request thread can
    // finish the request. Otherwise Finish could clear the fields first and the old identifier
    // would then be written over them.
    mRequestId = mNetwork->Execute(request, -1);
    return mRequestId;
}

// Returns without waiting: the flag reaches a running transfer through OnProgress, and the outcome
// still arrives through Report.
void OrvSingleRequestClient::AbortInProgressRequest() {
    std::lock_guard lock(mLock);
    mAbortRequested = true;
    if (mRequestId >= 0) mNetwork->Abort(mRequestId);
}

void OrvSingleRequestClient::Suspend() { mNetwork->Suspend(); }
void OrvSingleRequestClient::Resume() { mNetwork->Resume(); }

// Refuses new requests first and aborts second, so none can slip in between the abort and the end
// of the thread. The first lock has a scope of its own because AbortInProgressRequest takes the
// same non-recursive mutex.
void OrvSingleRequestClient::Shutdown() {
    {
        std::lock_guard lock(mLock);
        mShutDown = true;
    }
    AbortInProgressRequest();
    mNetwork->Shutdown();
}

// Forgets the recorded request but does not stop it. The abort and shut-down flags keep their
// values, so a client that was shut down still refuses requests.
void OrvSingleRequestClient::ResetStatus() {
    std::lock_guard lock(mLock);
    mBusy = false;
    mRequestId = REQ_DEFAULT_ID;
    mRequest = nullptr;
}

bool OrvSingleRequestClient::OnDone(OrvRequestCaller& caller, int httpStatus, const char*) {
    auto* self = static_cast<OrvSingleRequestClient*>(caller.userPointer);
    // The buffer is now this function's to free, and clearing the caller's pointer leaves a single
    // owner. It must outlive Report, whose answer argument points into it.
    const std::unique_ptr<char[]> answer(caller.data);
    caller.data = nullptr;
    bool aborted = false;
    {
        std::lock_guard lock(self->mLock);
        aborted = self->mAbortRequested;
    }
    if (aborted) {
        // An abort wins over an answer that crosses with it: even a 200 is reported as aborted,
        // without its text.
        self->Report(caller.identifier, NETWORK_REQUEST_ABORTED, httpStatus, nullptr);
    } else {
        self->Report(caller.identifier, NETWORK_REQUEST_COMPLETED, httpStatus, answer.get());
    }
    // Finish comes after Report, so the client still counts as busy while the handler runs: a
    // request made from the handler is refused with -1 unless ResetStatus was called.
    self->Finish(caller.identifier);
    return false;
}

bool OrvSingleRequestClient::OnFail(OrvRequestCaller& caller, int curlError, const char*) {
    auto* self = static_cast<OrvSingleRequestClient*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    // Either sign is enough. The flag also covers a transfer that broke for another reason after
    // the abort was asked for.
    bool aborted = curlError == kSingleRequestCurlAborted;
    {
        std::lock_guard lock(self->mLock);
        aborted = aborted || self->mAbortRequested;
    }
    self->Report(caller.identifier, aborted ? NETWORK_REQUEST_ABORTED : NETWORK_REQUEST_FAILED, 0,
                 nullptr);
    self->Finish(caller.identifier);
    return false;
}

int OrvSingleRequestClient::OnProgress(OrvRequestCaller& caller, double, double, double, double) {
    auto* self = static_cast<OrvSingleRequestClient*>(caller.userPointer);
    std::lock_guard lock(self->mLock);
    return self->mAbortRequested ? 1 : 0;
}

// A request dropped while still queued has neither an answer nor a curl error, so its outcome is
// fixed here, with HTTP status 0.
void OrvSingleRequestClient::OnAbortedInQueue(void* user, std::int32_t requestId) {
    auto* self = static_cast<OrvSingleRequestClient*>(user);
    self->Report(requestId, NETWORK_REQUEST_ABORTED, 0, nullptr);
    self->Finish(requestId);
}

// Gives the identifier back before the client stops being busy. Clearing the abort flag keeps this
// request's abort from ending the next one.
void OrvSingleRequestClient::Finish(std::int32_t requestId) {
    mNetwork->ReleaseIdentifier(requestId);
    std::lock_guard lock(mLock);
    mBusy = false;
    mAbortRequested = false;
    mRequestId = REQ_DEFAULT_ID;
    mRequest = nullptr;
}

}  // namespace Detail

OrvRemoteConfigurationManager::OrvRemoteConfigurationManager(const UNI::String& serviceAddress,
                                                             const CLIENT_DETAILS& details)
    : OrvSingleRequestClient(serviceAddress), mLanguage(details.language) {}

std::int32_t OrvRemoteConfigurationManager::RequestConfiguration() {
    OrvURL query;
    query.SetAttrib(UNI::String("language"), mLanguage);
    return Queue(Net::OrvHTTPSAuthorizedRequestBuilder()
                     .SetHTTPMethod(Net::OrvHTTPSAuthorizedRequestBuilder::GET)
                     .SetEndpointURL(UNI::String("/mobile_app/config"))
                     .SetQueryURL(query)
                     .Build(-1));
}

NETWORK_ERROR_CODE OrvRemoteConfigurationManager::ReadSettings(const char* answer,
                                                               Settings& settings) {
    settings.clear();
    Json::Value root;
    if (!SingleRequestAnswerObject(answer, root)) return NETWORK_ERROR_NOT_JSON;
    const Json::Value* list = middleware_json::FindMember(root, "settings_list");
    // A missing or non-array list is no error: the caller gets an empty map and 0, just as for an
    // empty list.
    if (list == nullptr || !list->isArray()) return NETWORK_ERROR_NONE;
    for (const Json::Value& element : *list) {
        const Json::Value* key = middleware_json::FindMember(element, "key");
        const Json::Value* value = middleware_json::FindMember(element, "value");
        if (key == nullptr || value == nullptr || !key->isString() || !value->isString()) continue;
        // emplace keeps the first value of a key given twice.
        settings.emplace(UNI::String(key->asString()), UNI::String(value->asString()));
    }
    return NETWORK_ERROR_NONE;
}

// An abort leaves error 0 and an empty map. A completed request is judged by its HTTP status first
// and its text second: a 404 ends with the transfer error, a 200 carrying [] with the not-JSON
// error.
void OrvRemoteConfigurationManager::Report(std::int32_t requestId, NETWORK_REQUEST_STATUS status,
                                           int httpStatus, const char* answer) {
    Settings settings;
    NETWORK_ERROR_CODE error = NETWORK_ERROR_NONE;
    if (status == NETWORK_REQUEST_FAILED) {
        error = NETWORK_ERROR_TRANSFER;
    } else if (status == NETWORK_REQUEST_COMPLETED) {
        error = SingleRequestCompletedError(httpStatus, answer);
        if (error == NETWORK_ERROR_NONE) error = ReadSettings(answer, settings);
        if (error != NETWORK_ERROR_NONE) settings.clear();
    }
    HandleRemoteConfiguration(requestId, status, error, settings);
}

OrvLocalizedDescriptionsManager::OrvLocalizedDescriptionsManager(const UNI::String& serviceAddress,
                                                                 const UNI::String& accessToken)
    : OrvSingleRequestClient(serviceAddress), mAccessToken(accessToken) {}

std::int32_t OrvLocalizedDescriptionsManager::RequestDescriptions(
    const std::vector<UNI::String>& keys, ORVNET_LANGUAGE language) {
    Json::Value body(Json::objectValue);
    // A reference into body, so the keys are appended in place; with no keys the member is still
    // sent, as an empty array.
    Json::Value& list = body["description_keys"] = Json::Value(Json::arrayValue);
    for (const UNI::String& key : keys) list.append(Json::Value(key.cString()));
    // The token is the caller's text: encoded, it cannot add attributes or
    // end the query.
    OrvURL token;
    token.SetAttrib(UNI::String("token"), mAccessToken);
    // No separator is inserted before "descriptions", so the stored address has to end in one. The
    // language is a plain number and needs no encoding.
    const UNI::String url = ServiceAddress() + "descriptions?" + token.Serialize() +
                            "&language_id=" + UNI::String(std::to_string(language));
    auto* request = new OrvNetworkRequest(/*followRedirects=*/true);
    request->SetURL(url);
    request->SetPOSTMode(UNI::String(middleware_json::StyledJsonText(body)),
                         OrvNetworkRequest::CONTENT_JSON);
    request->SetDownloadInMemory();
    return Queue(request);
}

// Member names become the keys as they stand. {"a":"x","b":5} gives the one entry a, because the
// number is skipped, and the result is still 0.
NETWORK_ERROR_CODE OrvLocalizedDescriptionsManager::ReadDescriptions(const char* answer,
                                                                     Descriptions& descriptions) {
    descriptions.clear();
    Json::Value root;
    if (!SingleRequestAnswerObject(answer, root)) return NETWORK_ERROR_NOT_JSON;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it->isString()) descriptions.emplace(it.name(), UNI::String(it->asString()));
    }
    return NETWORK_ERROR_NONE;
}

// The map is local to this call, so a handler must copy whatever it wants to keep.
void OrvLocalizedDescriptionsManager::Report(std::int32_t requestId, NETWORK_REQUEST_STATUS status,
                                             int httpStatus, const char* answer) {
    Descriptions descriptions;
    NETWORK_ERROR_CODE error = NETWORK_ERROR_NONE;
    if (status == NETWORK_REQUEST_FAILED) {
        error = NETWORK_ERROR_TRANSFER;
    } else if (status == NETWORK_REQUEST_COMPLETED) {
        error = SingleRequestCompletedError(httpStatus, answer);
        if (error == NETWORK_ERROR_NONE) error = ReadDescriptions(answer, descriptions);
        if (error != NETWORK_ERROR_NONE) descriptions.clear();
    }
    HandleLocalizedDescriptions(requestId, status, error, descriptions);
}

}  // namespace Orvane
