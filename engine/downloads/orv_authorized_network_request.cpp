#include "engine/downloads/orv_authorized_network_request.h"

#include <cctype>
#include <mutex>
#include <set>
#include <string>

#include "engine/net/orv_network_settings.h"
#include "engine/net/orv_network_utilities.h"

namespace {

// The token and its lock live as long as the process: requests may be built
// on any thread, up to the process's end.
struct TokenStore {
    std::mutex mutex;
    UNI::String sAuthorizationToken;
    std::set<UNI::String> configuredOrigins;
};

TokenStore& Store() {
    static TokenStore* store = new TokenStore();
    return *store;
}

constexpr Orvane::NetworkService kTokenServices[] = {
    Orvane::SERVICE_PROFILE,     Orvane::SERVICE_IMAGES,  Orvane::SERVICE_CONNECT,
    Orvane::SERVICE_KDS_GATEWAY, Orvane::SERVICE_DEVICES, Orvane::SERVICE_CONTENT_SHARING,
    Orvane::SERVICE_CHARTS,      Orvane::SERVICE_WEATHER, Orvane::SERVICE_SONAR_LOGS,
    Orvane::SERVICE_MAIN,
};

bool IsServiceOrigin(const UNI::String& origin) {
    if (origin.empty()) return false;
    {
        TokenStore& store = Store();
        std::lock_guard lock(store.mutex);
        if (store.configuredOrigins.count(origin) != 0) return true;
    }
    const Orvane::OrvNetworkSettings& settings = Orvane::OrvNetworkSettings::GetInstance();
    for (const Orvane::NetworkService service : kTokenServices) {
        UNI::String address;
        if (!settings.GetServiceURL(service, address)) continue;
        // A service address configured without a scheme is reached over
        // https, as every request of this class is.
        Orvane::OrvNetworkUtilities::ValidateNetworkProtocol(address, true);
        if (OrvAuthorizedNetworkRequest::OriginOf(address) == origin) return true;
    }
    return false;
}

}  // namespace

OrvAuthorizedNetworkRequest::OrvAuthorizedNetworkRequest(bool followRedirects)
    : OrvNetworkRequest(followRedirects), mToken(GetAuthorizationToken()) {}

OrvAuthorizedNetworkRequest::OrvAuthorizedNetworkRequest(std::int32_t identifier,
                                                         bool followRedirects)
    : OrvNetworkRequest(identifier, followRedirects), mToken(GetAuthorizationToken()) {}

bool OrvAuthorizedNetworkRequest::SetURL(const UNI::String& url) {
    UNI::String secure = url;
    Orvane::OrvNetworkUtilities::ValidateNetworkProtocol(secure, true);
    const bool toService = IsServiceOrigin(OriginOf(secure));
    if (mTokenSent && !toService) return false;
    if (!OrvNetworkRequest::SetURL(secure)) return false;
    if (toService && !mTokenSent && !mToken.empty()) {
        mTokenSent = SetConnectionHeaderField(UNI::String(kDeveloperTokenName), mToken);
    }
    return true;
}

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

void OrvAuthorizedNetworkRequest::AddServiceAddress(const UNI::String& address) {
    UNI::String secure = address;
    Orvane::OrvNetworkUtilities::ValidateNetworkProtocol(secure, true);
    const UNI::String origin = OriginOf(secure);
    if (origin.empty()) return;
    TokenStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.configuredOrigins.insert(origin);
}

UNI::String OrvAuthorizedNetworkRequest::OriginOf(const UNI::String& url) {
    const std::string text(url.cString());
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) return UNI::String();
    std::string scheme = text.substr(0, schemeEnd);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t start = schemeEnd + 3;
    std::size_t end = text.find_first_of("/?#", start);
    if (end == std::string::npos) end = text.size();
    std::string authority = text.substr(start, end - start);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    for (char& c : authority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The port follows the last ":" outside an IPv6 literal's brackets.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    const bool hasPort =
        colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
    std::string host = hasPort ? authority.substr(0, colon) : authority;
    std::string port = hasPort ? authority.substr(colon + 1) : std::string();
    if (host.empty()) return UNI::String();
    if (port.empty()) port = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
    for (const char c : port) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return UNI::String();
    }
    return UNI::String((scheme + "://" + host + ":" + port).c_str());
}
