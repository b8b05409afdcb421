#pragma once
// The download library's authorised request. So far only its process-wide
// authorisation token is here: the network settings store the developer token
// in it whenever one is set. The request class itself (a network request that
// sends the token as "X-Orvane-Developer-Token" and forces https) is built
// with the download library. The token is a credential: it is never logged.

#include "engine/platform/uni/uni_string.h"

class OrvAuthorizedNetworkRequest {
public:
    // Empty until the first developer token is set. Any thread; each call
    // copies under the token's own lock.
    static UNI::String GetAuthorizationToken();
    static void SetAuthorizationToken(const UNI::String& token);
};
