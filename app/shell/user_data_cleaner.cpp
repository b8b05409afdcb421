/*
 * Puts per-user settings back to their starting state and hooks that work into the authentication
 * manager. Registration stores a closure in the manager; when the manager runs it, the map
 * settings are reset first, then the favourites, then the single entries of the defaults store.
 * The store is synchronized last, so one save covers the entries changed before it.
 */
#include "app/shell/user_data_cleaner.h"

#include <memory>
#include <vector>

#include "app/settings/application_configurator.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/ui/orvi_common_utilities.h"
#include "host/archive/host_archiver.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

constexpr const char* kWaterLevelCorrectionKey = "waterLevelCorrectionStatus";

}  // namespace

void UserDataCleaner::clearAllData() {
    clearAllData(host::SettingsStore::Standard(), ApplicationConfigurator::defaultInstance());
}

void UserDataCleaner::clearAllData(host::SettingsStore& defaults,
                                   ApplicationConfigurator& configurator) {
    configurator.resetMapSettings();
    host::main_queue::postSync([] { ChartViewControllerWrapper::clearFavoriteList(); });
    defaults.SetBool("defaultSettingsChanged", false);
    const std::vector<std::shared_ptr<host::Archivable>> none;
    // Archiving an empty list still gives bytes when it succeeds, so the old history is
    // overwritten by a list of no entries.
    const std::vector<std::uint8_t> history = host::Archiver().ArchiveObjects(none);
    // An archive that could not be made leaves the old history in place.
    if (!history.empty())
        defaults.SetData("historyArray", host::SettingValue::Bytes(history.begin(), history.end()));
    // Absent, that is never answered: the next user is asked again.
    defaults.Remove("key_ShareTrackWithUs");
    defaults.Remove("key_ShareSonarLogs");
    ResetTOS_PP(defaults);
    // The switch returns to its registered value: registered false gives false, while a missing
    // entry or one that does not read as a boolean gives true.
    const host::SettingValue::Dictionary registered = configurator.getDefaultValues();
    const auto waterCorrection = registered.find(kWaterLevelCorrectionKey);
    // Registered as on; the configurator always holds the entry.
    defaults.SetBool(kWaterLevelCorrectionKey, waterCorrection == registered.end() ||
                                                   waterCorrection->second.ToBool().value_or(true));
    (void)defaults.Synchronize();
}

void RegisterUserDataCleaner() {
    AuthenticationManager& manager = AuthenticationManager::defaultAuthenticationManager();
    // The cleaner is set before observing starts, so a change reported straight away already finds
    // it.
    manager.setUserDataCleaner([] { UserDataCleaner::clearAllData(); });
    manager.observeAuthenticationStatus();
}

void RegisterUserDataCleaner(host::SettingsStore& defaults, ApplicationConfigurator& configurator) {
    AuthenticationManager& manager = AuthenticationManager::defaultAuthenticationManager();
    manager.setUserDataCleaner(
        [&defaults, &configurator] { UserDataCleaner::clearAllData(defaults, configurator); });
    manager.observeAuthenticationStatus();
}

}  // namespace brisel
