#pragma once
// The download library's request for plain file URLs: a network request
// that always talks https and carries the process's developer token as
// "X-Orvane-Developer-Token". The token is a credential: it goes only to a
// host of one of the service addresses the network settings hold or a
// downloader's configuration added (scheme, host and port alike), never to
// a host a caller or a server names, and it is never logged. It is the token held when the request
// was made; a token set later reaches only requests made after it.

#include <cstdint>

#include "engine/net/orv_network_request.h"
#include "engine/platform/uni/uni_string.h"

class OrvAuthorizedNetworkRequest : public Orvane::OrvNetworkRequest {
public:
    static constexpr const char* kDeveloperTokenName = "X-Orvane-Developer-Token";

    explicit OrvAuthorizedNetworkRequest(bool followRedirects);
    // The identifier comes back to the callbacks as the caller's
    // optionalData: the request's index in its pool.
    OrvAuthorizedNetworkRequest(std::int32_t identifier, bool followRedirects);

    // Forces the https prefix ("http://" replaced, "https://" put in front
    // when missing), then sets the URL. The token header is added the first
    // time the URL names a service host; once it is on, a URL of any other
    // host is refused (false, the URL unchanged), since a header cannot be
    // taken back.
    bool SetURL(const UNI::String& url) override;

    // Empty until the first developer token is set. Any thread; each call
    // copies under the token's own lock.
    static UNI::String GetAuthorizationToken();
    static void SetAuthorizationToken(const UNI::String& token);
    // A service address a downloader was configured with (its server), to
    // which the token may go from now on; kept for the process. An address
    // without an origin is ignored.
    static void AddServiceAddress(const UNI::String& address);

    // "scheme://host:port" of an absolute URL, lower case, the default port
    // of the scheme written out and user information dropped; empty when the
    // URL has no scheme or host.
    static UNI::String OriginOf(const UNI::String& url);

private:
    UNI::String mToken;  // taken at construction
    bool mTokenSent = false;
};
