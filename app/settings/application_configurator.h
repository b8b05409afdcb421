#pragma once

#include <string>

#include "host/store/host_setting_value.h"

// The user-defaults fallback values the app registers before anything else
// runs.
namespace host {
class SettingsStore;
}

namespace brisel {

class ApplicationConfigurator {
public:
    // Over the app's home folder and user defaults.
    ApplicationConfigurator(std::string homeRoot, host::SettingsStore& defaults,
                            bool usesMetricSystem, bool isPad);
    // The app's own: the shared home, the standard defaults and this device.
    static ApplicationConfigurator& defaultInstance();

    // A new dictionary of fallbacks. Building it also makes the folder
    // "Documents/xml" and stores YES under "TutorialUserDefaultKeyTilesDownload".
    host::SettingValue::Dictionary getDefaultValues() const;
    // The map display entries of the user defaults back to their registered
    // defaults (depth contours and limits, the depth strip, the community
    // and high-resolution layers, the chart line), saved.
    void resetMapSettings();

private:
    std::string homeRoot_;
    host::SettingsStore& defaults_;
    bool metric_;
    bool pad_;
};

}  // namespace brisel
