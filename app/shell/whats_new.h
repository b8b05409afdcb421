#pragma once

#include <string>

// Whether the What's New pages are due: they are for a version newer than
// the last one whose pages were seen (kept in the user defaults).
namespace host {
class SettingsStore;
}

namespace brisel {

// The user-defaults key of the last version whose pages were seen.
inline constexpr const char* kWhatsNewVersionSeenKey = "whatsNewVersionSeen";

class WhatsNew {
public:
    // True when the bundle's version is newer than the last one seen.
    static bool shouldShow(const host::SettingsStore& defaults, const std::string& bundleVersion);
    // Records the bundle's version as seen and saves the defaults.
    static void currentVersionSaw(host::SettingsStore& defaults, const std::string& bundleVersion);
};

}  // namespace brisel
