#pragma once
// The outcome values the engine's single-purpose service clients of the
// request-thread stack hand to their subclasses: how a call ended and why.

#include <cstdint>

namespace Orvane {

enum NETWORK_REQUEST_STATUS : std::int32_t {
    NETWORK_REQUEST_NOT_FINISHED = 0,
    NETWORK_REQUEST_COMPLETED = 2,
    NETWORK_REQUEST_FAILED = 3,
    NETWORK_REQUEST_ABORTED = 4,
};

enum NETWORK_ERROR_CODE : std::int32_t {
    NETWORK_ERROR_NONE = 0,
    NETWORK_ERROR_NOT_CONFIGURED = 1,
    NETWORK_ERROR_SUSPENDED = 2,
    // An empty text or list, a text that is not what it must be; for the
    // profile, also HTTP 400.
    NETWORK_ERROR_INVALID_ARGUMENT = 4,
    // Not queued; or an HTTP status the caller does not list.
    NETWORK_ERROR_UNEXPECTED = 6,
    // No usable answer, or the transfer failed.
    NETWORK_ERROR_TRANSFER = 7,
    NETWORK_ERROR_NOT_JSON = 9,
    // HTTP 401 as the profile reports it.
    NETWORK_ERROR_PROFILE_UNAUTHORIZED = 10,
    NETWORK_ERROR_FORBIDDEN = 12,     // HTTP 403
    NETWORK_ERROR_UNAUTHORIZED = 13,  // HTTP 401
    NETWORK_ERROR_NO_ANSWER_YET = 14,
    NETWORK_ERROR_PRECONDITION = 17,  // HTTP 412
    NETWORK_ERROR_NOT_FOUND = 18,     // HTTP 404
    NETWORK_ERROR_UNAVAILABLE = 19,   // HTTP 503
};

}  // namespace Orvane
