#include "engine/downloads/orv_authorized_network_request.h"

#include <mutex>

namespace {

// The token and its lock live as long as the process: requests may be built
// on any thread, up to the process's end.
struct TokenStore {
    std::mutex mutex;
    UNI::String sAuthorizationToken;
};

TokenStore& Store() {
    static TokenStore* store = new TokenStore();
    return *store;
}

}  // namespace

UNI::String OrvAuthorizedNetworkRequest::GetAuthorizationToken() {
    TokenStore& store = Store();
    std::lock_guard lock(store.mutex);
    return store.sAuthorizationToken;
}

void OrvAuthorizedNetworkRequest::SetAuthorizationToken(const UNI::String& token) {
    TokenStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.sAuthorizationToken = token;
}
