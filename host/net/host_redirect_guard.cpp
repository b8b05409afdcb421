#include "host/net/host_redirect_guard.h"

#include <curl/curl.h>
#include <strings.h>

namespace host {
namespace {

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
};

bool ReadPart(CURLU* url, CURLUPart part, unsigned flags, std::string& out) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return false;
    out = text;
    curl_free(text);
    return true;
}

// `reference` resolved against `base` (when given); false when either is not
// a URL with a scheme and a host.
bool OriginOf(const char* base, const std::string& reference, Origin& origin) {
    CURLU* url = curl_url();
    if (url == nullptr) return false;
    const bool ok = (base == nullptr || curl_url_set(url, CURLUPART_URL, base, 0) == CURLUE_OK) &&
                    curl_url_set(url, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK &&
                    ReadPart(url, CURLUPART_SCHEME, 0, origin.scheme) &&
                    ReadPart(url, CURLUPART_HOST, 0, origin.host) &&
                    ReadPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT, origin.port);
    curl_url_cleanup(url);
    return ok;
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The codes libcurl follows; any other 3xx with a location is a plain answer.
bool IsFollowedRedirect(std::string_view statusLine) {
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos) return false;
    const std::string_view code = statusLine.substr(space + 1, 3);
    return code == "301" || code == "302" || code == "303" || code == "307" || code == "308";
}

}  // namespace

void RedirectOriginGuard::Arm(const std::string& url) {
    Origin origin;
    armed_ = true;
    redirecting_ = false;
    refused_ = false;
    // A URL libcurl cannot read never reaches a server; an empty origin then
    // matches no redirect target.
    if (OriginOf(nullptr, url, origin)) {
        scheme_ = std::move(origin.scheme);
        host_ = std::move(origin.host);
        port_ = std::move(origin.port);
    } else {
        scheme_.clear();
        host_.clear();
        port_.clear();
    }
}

bool RedirectOriginGuard::Allows(std::string_view line, const char* currentUrl) {
    if (!armed_ || refused_) return !refused_;
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
        // Every response of the chain, interim ones too, starts anew.
        redirecting_ = IsFollowedRedirect(line);
        return true;
    }
    constexpr std::string_view kLocation = "location:";
    if (!redirecting_ || line.size() < kLocation.size() ||
        ::strncasecmp(line.data(), kLocation.data(), kLocation.size()) != 0) {
        return true;
    }
    const std::string target(Trimmed(line.substr(kLocation.size())));
    Origin origin;
    const bool same = !host_.empty() && OriginOf(currentUrl, target, origin) &&
                      ::strcasecmp(origin.scheme.c_str(), scheme_.c_str()) == 0 &&
                      ::strcasecmp(origin.host.c_str(), host_.c_str()) == 0 && origin.port == port_;
    refused_ = !same;
    return same;
}

}  // namespace host
