/*
 * Checks a call's state and arguments and then passes it to OrvUDSNetworkManager, which does the
 * network work and reports through this object's virtual callbacks. Configure has to succeed
 * first, because the requests and the control calls test mConfigured. Requests are also refused
 * while the manager is suspended, and those that take UUIDs check the whole list before anything
 * is queued.
 */
#include "engine/net/orv_uds_network_api.h"

#include <cctype>

#include "engine/net/orv_uds_network_manager.h"
#include "engine/platform/time/orv_uuid.h"

namespace Orvane {

// The manager receives this before the subclass is constructed. That works because it just stores
// the pointer, and callbacks need the thread that Configure starts.
OrvUDSNetworkAPI::OrvUDSNetworkAPI(std::shared_ptr<vmh::IJWTsUserInterface> jwtProvider)
    : mManager(std::make_unique<OrvUDSNetworkManager>(this, std::move(jwtProvider))) {}

OrvUDSNetworkAPI::~OrvUDSNetworkAPI() = default;

NETWORK_ERROR_CODE OrvUDSNetworkAPI::Configure(const UNI::String& udsVersion) {
    // Refused before anything changes, so an earlier configuration stays in force.
    if (udsVersion.empty()) return NETWORK_ERROR_INVALID_ARGUMENT;
    mManager->Configure(udsVersion);
    mConfigured = true;
    return NETWORK_ERROR_NONE;
}

NETWORK_ERROR_CODE OrvUDSNetworkAPI::RequestListOfChanges(const UNI::String& lastSyncDate,
                                                          int& requestId) {
    // The refusals in this method leave requestId as it was; the manager writes it.
    if (!mConfigured) return NETWORK_ERROR_NOT_CONFIGURED;
    if (mManager->IsSuspended()) return NETWORK_ERROR_SUSPENDED;
    if (lastSyncDate.empty()) return NETWORK_ERROR_INVALID_ARGUMENT;
    return mManager->RequestListOfChanges(lastSyncDate, requestId);
}

NETWORK_ERROR_CODE OrvUDSNetworkAPI::RequestStats(int& requestId) {
    requestId = -1;
    if (!mConfigured) return NETWORK_ERROR_NOT_CONFIGURED;
    if (mManager->IsSuspended()) return NETWORK_ERROR_SUSPENDED;
    return mManager->RequestStats(requestId);
}

NETWORK_ERROR_CODE OrvUDSNetworkAPI::RequestObjectsDetails(const std::vector<UNI::String>& uuids,
                                                           int& requestId) {
    if (!mConfigured) return NETWORK_ERROR_NOT_CONFIGURED;
    if (mManager->IsSuspended()) return NETWORK_ERROR_SUSPENDED;
    if (uuids.empty()) return NETWORK_ERROR_INVALID_ARGUMENT;
    // One bad UUID refuses the whole call, so no part of the list is sent.
    for (const UNI::String& uuid : uuids) {
        if (!IsUUIDText(uuid)) return NETWORK_ERROR_INVALID_ARGUMENT;
    }
    return mManager->RequestObjectsDetails(uuids, requestId);
}

NETWORK_ERROR_CODE OrvUDSNetworkAPI::RequestSyncObjects(
    const std::vector<UDSObjectRequest>& objects, int& requestId) {
    if (!mConfigured) return NETWORK_ERROR_NOT_CONFIGURED;
    if (mManager->IsSuspended()) return NETWORK_ERROR_SUSPENDED;
    if (objects.empty()) return NETWORK_ERROR_INVALID_ARGUMENT;
    for (const UDSObjectRequest& object : objects) {
        // The UUID alone is checked; type, operation, date and data go on as given.
        if (!IsUUIDText(object.uuid)) return NETWORK_ERROR_INVALID_ARGUMENT;
    }
    return mManager->RequestSyncObjects(objects, requestId);
}

NETWORK_ERROR_CODE OrvUDSNetworkAPI::AbortAllRequests() {
    if (!mConfigured) return NETWORK_ERROR_NOT_CONFIGURED;
    mManager->AbortAllRequests();
    return NETWORK_ERROR_NONE;
}

// mConfigured stays true, so later requests pass that test and get their refusal from the manager.
NETWORK_ERROR_CODE OrvUDSNetworkAPI::Shutdown() {
    if (!mConfigured) return NETWORK_ERROR_NOT_CONFIGURED;
    mManager->Shutdown();
    return NETWORK_ERROR_NONE;
}

NETWORK_ERROR_CODE OrvUDSNetworkAPI::Resume() {
    if (!mConfigured) return NETWORK_ERROR_NOT_CONFIGURED;
    mManager->Resume();
    return NETWORK_ERROR_NONE;
}

NETWORK_ERROR_CODE OrvUDSNetworkAPI::Suspend() {
    if (!mConfigured) return NETWORK_ERROR_NOT_CONFIGURED;
    mManager->Suspend();
    return NETWORK_ERROR_NONE;
}

bool OrvUDSNetworkAPI::IsUUIDText(const UNI::String& text) {
    // The UUID reader looks at the first 36 characters only: a longer text
    // with a valid head would pass it and carry the rest into the path.
    if (text.size() != static_cast<std::uint64_t>(OrvUUID::kTextLength)) return false;
    return !OrvUUID(text).IsInvalid();
}

}  // namespace Orvane
