#include "app/shell/whats_new.h"

#include "app/ui/orvi_system_utilities.h"
#include "host/store/host_settings_store.h"

namespace brisel {

bool WhatsNew::shouldShow(const host::SettingsStore& defaults, const std::string& bundleVersion) {
    return CompareVersionStrings(defaults.String(kWhatsNewVersionSeenKey), bundleVersion) == -1;
}

void WhatsNew::currentVersionSaw(host::SettingsStore& defaults, const std::string& bundleVersion) {
    defaults.SetString(kWhatsNewVersionSeenKey, bundleVersion);
    (void)defaults.Synchronize();
}

}  // namespace brisel
