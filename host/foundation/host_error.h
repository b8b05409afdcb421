#pragma once

#include "host/foundation/host_user_info.h"

#include <cstdint>
#include <optional>
#include <string>

// An error value as the programming interface hands it back: a domain, a
// code within it, a readable message and further user information.

namespace host {

// User-information keys the callers share.
inline constexpr const char* kErrorFailureReasonKey = "FailureReason";
inline constexpr const char* kErrorUnderlyingErrorKey = "UnderlyingError";

struct Error {
    std::string domain;
    std::int64_t code = 0;
    std::string message;
    UserInfo userInfo;

    Error() = default;
    Error(std::string domain, std::int64_t code, std::string message = {}, UserInfo userInfo = {});

    // The message, else the failure reason, else "<domain> error <code>".
    std::string description() const;
    std::optional<std::string> failureReason() const;
    bool operator==(const Error&) const = default;
};

}  // namespace host
