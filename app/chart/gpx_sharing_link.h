#pragma once

#include <string>

// Which links carry a GPX file shared through the sharing service: those
// whose host is the service's host (the user default "SharingServiceHost")
// or one of its subdomains, letters compared without case. Any other host
// is not trusted to hand the app a file, whatever its name contains.
namespace brisel {

inline constexpr const char* kSharingServiceHostKey = "SharingServiceHost";
inline constexpr const char* kDefaultSharingServiceHost = "social-sharing.brisel.app";

// Reads the setting from the app's standard user defaults.
bool isGpxSharingLink(const std::string& url);

}  // namespace brisel
