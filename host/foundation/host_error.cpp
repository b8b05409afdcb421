/*
 * Builds error values and picks their text, passing over an empty message or reason, so domain
 * "net" with code -5 and neither text reads "net error -5".
 */
#include "host/foundation/host_error.h"

namespace host {

Error::Error(std::string errorDomain, std::int64_t errorCode, std::string errorMessage,
             UserInfo info)
    : domain(std::move(errorDomain)),
      code(errorCode),
      message(std::move(errorMessage)),
      userInfo(std::move(info)) {}

std::optional<std::string> Error::failureReason() const {
    // A reason stored as anything but text reads as none.
    return userInfo.getString(kErrorFailureReasonKey);
}

std::string Error::description() const {
    if (!message.empty()) {
        return message;
    }
    if (auto reason = failureReason(); reason && !reason->empty()) {
        return *reason;
    }
    return domain + " error " + std::to_string(code);
}

}  // namespace host
