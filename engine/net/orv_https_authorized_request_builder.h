#pragma once
// Builds requests to the maker's main mobile API (the main server of the
// network settings followed by "api/v4"): the endpoint path and query, the
// method, body or file, and the identification and authorisation headers
// every call of that API carries, in a fixed order. A value object used on
// one thread and thrown away after Build; every setter returns the builder.

#include <cstdint>

#include "engine/foundation/formats/orv_url.h"
#include "engine/net/orv_network_request.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane::Net {

class OrvHTTPSAuthorizedRequestBuilder {
public:
    // Any larger value is taken as GET.
    enum HTTP_Method : std::int32_t { HEAD = 0, GET = 1, POST = 2, PUT = 3, DELETE = 4 };
    // 0 the user's JWT as a bearer token; 1 the partner-account token;
    // 2 and any other value no authorisation header.
    enum TokenType : std::int32_t { TOKEN_JWT = 0, TOKEN_THIRD_PARTY = 1, TOKEN_NONE = 2 };

    OrvHTTPSAuthorizedRequestBuilder() = default;

    // Rebuilt as "/" + piece for every "/"-separated piece: a leading "/"
    // gives two ("/uds/changes" is sent as "//uds/changes"), a trailing one
    // goes. The services receive exactly this.
    OrvHTTPSAuthorizedRequestBuilder& SetEndpointURL(const UNI::String& path);
    OrvHTTPSAuthorizedRequestBuilder& SetQueryURL(const OrvURL& query);
    OrvHTTPSAuthorizedRequestBuilder& SetHTTPMethod(HTTP_Method method);
    OrvHTTPSAuthorizedRequestBuilder& SetBody(const UNI::String& body);
    // Setting one of the two file modes clears the other.
    OrvHTTPSAuthorizedRequestBuilder& SetDownloadToFile(const UNI::String& path);
    OrvHTTPSAuthorizedRequestBuilder& SetUploadFromFile(const UNI::String& path);
    OrvHTTPSAuthorizedRequestBuilder& SetContentType(OrvNetworkRequest::OrvContentType type);
    OrvHTTPSAuthorizedRequestBuilder& SetTokenType(TokenType type);

    // A new request the caller owns (usually handed on to a network manager
    // or a request group). Always a request: a refused setting shows when it
    // is performed.
    OrvNetworkRequest* Build(std::int32_t optionalData) const;
    // Adds the authorisation header of the token kind, when its token is set.
    void SetHeaderToken(OrvNetworkRequest* request) const;

private:
    static constexpr std::uint16_t kDownloadFlag = 1;
    static constexpr std::uint16_t kUploadFlag = 2;

    std::uint16_t mFileFlags = 0;  // the two flags, set together
    TokenType mTokenType = TOKEN_JWT;
    HTTP_Method mMethod = GET;
    UNI::String mEndpoint;
    UNI::String mQuery;
    UNI::String mBody;
    UNI::String mFilePath;
    OrvNetworkRequest::OrvContentType mContentType = OrvNetworkRequest::CONTENT_FORM_URLENCODED;
};

}  // namespace Orvane::Net
