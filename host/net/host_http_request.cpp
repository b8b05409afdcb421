/*
 * Looks up and replaces HTTP headers in an ordered list, matching names without ASCII case for
 * requests and responses alike. Lookups scan from the front and return a copy of the first match,
 * or nullopt when there is none.
 */
#include "host/net/host_http_request.h"

#include <algorithm>

namespace host {
namespace {

// Works on A to Z only, so the result does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<std::string> Find(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (HttpHeaderNameEquals(key, name)) return value;
    }
    return std::nullopt;
}

}  // namespace

bool HttpHeaderNameEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

void HttpRequest::SetHeader(std::string_view name, std::string value) {
    // Only the first match is replaced, in place and with its existing spelling; later duplicates
    // stay.
    for (auto& [key, old] : headers) {
        if (HttpHeaderNameEquals(key, name)) {
            old = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::move(value));
}

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
    return Find(headers, name);
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    return Find(headers, name);
}

}  // namespace host
