#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A request and a response of the HTTP client (the URL session's stand-in).

namespace host {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The platform's numbering, which callers pass around as numbers.
// libcurl keeps no cache of its own, so the client cannot answer from a
// local cache: kUseProtocolCachePolicy sends the request as the caller made
// it (every request reaches the network), kReloadIgnoringLocalCacheData also
// asks intermediaries to revalidate ("Cache-Control: no-cache" and
// "Pragma: no-cache", unless the caller set those headers itself).
enum class HttpCachePolicy : int {
    kUseProtocolCachePolicy = 0,
    kReloadIgnoringLocalCacheData = 1,
};

constexpr double kHttpDefaultTimeoutSeconds = 60.0;

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers;
    std::string body;
    // Longest wait for the connection or between two pieces of data, as the
    // platform's request time-out works (not a limit on the whole transfer).
    double timeoutSeconds = kHttpDefaultTimeoutSeconds;
    HttpCachePolicy cachePolicy = HttpCachePolicy::kUseProtocolCachePolicy;
    // When false, a redirect answer (3xx with "Location") completes the task
    // as the response, for a caller that decides on every hop itself.
    bool followRedirects = true;

    HttpRequest() = default;
    explicit HttpRequest(std::string address) : url(std::move(address)) {}

    // Replaces a header of the same name (names compare without case).
    void SetHeader(std::string_view name, std::string value);
    std::optional<std::string> Header(std::string_view name) const;
};

struct HttpResponse {
    long statusCode = 0;
    std::string url;                          // after redirects
    HttpHeaders headers;                      // of the final response, in arrival order
    std::int64_t expectedContentLength = -1;  // -1 when unknown

    std::optional<std::string> Header(std::string_view name) const;
};

// Header names compare without regard to ASCII case.
bool HttpHeaderNameEquals(std::string_view a, std::string_view b);

}  // namespace host
