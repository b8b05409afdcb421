#pragma once

#include <cstdint>

// Error codes of the HTTP client, in the error domain kHttpErrorDomain. The
// numbers are the platform's URL-loading codes, which callers compare.

namespace host {

inline constexpr const char* kHttpErrorDomain = "host.http";

enum class HttpErrorCode : std::int64_t {
    kUnknown = -1,
    kCancelled = -999,
    kBadURL = -1000,
    kTimedOut = -1001,
    kUnsupportedURL = -1002,
    kCannotFindHost = -1003,
    kCannotConnectToHost = -1004,
    kNetworkConnectionLost = -1005,
    kHTTPTooManyRedirects = -1007,
    kSecureConnectionFailed = -1200,
    kServerCertificateUntrusted = -1202,
    kCannotCreateFile = -3000,
    kCannotWriteToFile = -3003,
};

}  // namespace host
