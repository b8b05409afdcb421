#include "engine/net/orv_https_authorized_request_builder.h"

#include <string>
#include <vector>

#include "engine/net/orv_network_settings.h"

namespace Orvane::Net {
namespace {

const char* const kClientIdHeader = "X-Orvane-Client-Id";
const char* const kUserAgentHeader = "User-Agent";
const char* const kDeveloperTokenHeader = "X-Orvane-Developer-Token";
const char* const kConfigurationTokenHeader = "X-Orvane-Configuration-Token";
const char* const kAppTokenHeader = "X-Orvane-Mobile-App-Token";
const char* const kAuthorizationHeader = "Authorization";
const char* const kCustomerIdHeader = "X-Orvane-Developer-Customer-Id";
const char* const kBearerPrefix = "Bearer ";
const char* const kApiPrefix = "api/v4";

}  // namespace

OrvHTTPSAuthorizedRequestBuilder& OrvHTTPSAuthorizedRequestBuilder::SetEndpointURL(
    const UNI::String& path) {
    const std::string text(path.cString(), path.size());
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t slash = text.find('/', start);
        if (slash == std::string::npos) {
            // An empty last piece (after a trailing "/", or of an empty path)
            // is not kept.
            if (start < text.size()) pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    std::string endpoint;
    for (const std::string& piece : pieces) endpoint += "/" + piece;
    mEndpoint = UNI::String(endpoint);
    return *this;
}

OrvHTTPSAuthorizedRequestBuilder& OrvHTTPSAuthorizedRequestBuilder::SetQueryURL(
    const OrvURL& query) {
    const UNI::String text = query.Serialize();
    mQuery = text.empty() ? UNI::String() : UNI::String("?") + text;
    return *this;
}

OrvHTTPSAuthorizedRequestBuilder& OrvHTTPSAuthorizedRequestBuilder::SetHTTPMethod(
    HTTP_Method method) {
    mMethod = method;
    return *this;
}

OrvHTTPSAuthorizedRequestBuilder& OrvHTTPSAuthorizedRequestBuilder::SetBody(
    const UNI::String& body) {
    mBody = body;
    return *this;
}

OrvHTTPSAuthorizedRequestBuilder& OrvHTTPSAuthorizedRequestBuilder::SetDownloadToFile(
    const UNI::String& path) {
    mFileFlags = kDownloadFlag;
    mFilePath = path;
    return *this;
}

OrvHTTPSAuthorizedRequestBuilder& OrvHTTPSAuthorizedRequestBuilder::SetUploadFromFile(
    const UNI::String& path) {
    mFileFlags = kUploadFlag;
    mFilePath = path;
    return *this;
}

OrvHTTPSAuthorizedRequestBuilder& OrvHTTPSAuthorizedRequestBuilder::SetContentType(
    OrvNetworkRequest::OrvContentType type) {
    mContentType = type;
    return *this;
}

OrvHTTPSAuthorizedRequestBuilder& OrvHTTPSAuthorizedRequestBuilder::SetTokenType(TokenType type) {
    mTokenType = type;
    return *this;
}

void OrvHTTPSAuthorizedRequestBuilder::SetHeaderToken(OrvNetworkRequest* request) const {
    const OrvNetworkSettings& settings = OrvNetworkSettings::GetInstance();
    UNI::String token;
    if (mTokenType == TOKEN_JWT && settings.GetJWTToken(token)) {
        request->SetConnectionHeaderField(UNI::String(kAuthorizationHeader),
                                          UNI::String(kBearerPrefix) + token);
    } else if (mTokenType == TOKEN_THIRD_PARTY && settings.GetThirdPartyToken(token)) {
        request->SetConnectionHeaderField(UNI::String(kCustomerIdHeader), token);
    }
}

OrvNetworkRequest* OrvHTTPSAuthorizedRequestBuilder::Build(std::int32_t optionalData) const {
    const OrvNetworkSettings& settings = OrvNetworkSettings::GetInstance();
    auto* request = new OrvNetworkRequest(optionalData, true);
    UNI::String server;
    settings.GetServiceURL(SERVICE_MAIN, server);
    request->SetURL(server + kApiPrefix + mEndpoint + mQuery);

    auto addHeader = [request](const char* name, bool set, const UNI::String& value) {
        if (set && !value.empty()) request->SetConnectionHeaderField(UNI::String(name), value);
    };
    UNI::String value;
    addHeader(kClientIdHeader, settings.GetClientID(value), value);
    addHeader(kUserAgentHeader, settings.GetUserAgent(value), value);
    addHeader(kDeveloperTokenHeader, settings.GetDeveloperToken(value), value);
    addHeader(kConfigurationTokenHeader, settings.GetConfigurationToken(value), value);
    addHeader(kAppTokenHeader, settings.GetAppToken(value), value);
    SetHeaderToken(request);

    if (mFileFlags == kDownloadFlag) {
        request->SetDownloadToFile(mFilePath);
    } else if (mFileFlags == kUploadFlag) {
        request->SetUploadFromFile(mFilePath, mContentType);
    } else {
        switch (mMethod) {
            case HEAD:
                request->SetHeadMethod();
                break;
            case POST:
                request->SetPOSTMode(mBody, mContentType);
                request->SetDownloadInMemory();
                break;
            case PUT:
                request->SetPUTMode(mBody, mContentType);
                request->SetDownloadInMemory();
                break;
            case DELETE:
                request->SetDeleteMethod();
                break;
            default:
                request->SetDownloadInMemory();
                break;
        }
    }
    return request;
}

}  // namespace Orvane::Net
