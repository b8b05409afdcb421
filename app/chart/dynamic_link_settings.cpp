/*
 * Builds the pair of hosts that links are classified against, each falling back to its default
 * when the settings hold no value.
 */
#include "app/chart/dynamic_link.h"
#include "app/chart/gpx_sharing_link.h"
#include "host/store/host_settings_store.h"

namespace brisel {

DynamicLinkHosts DynamicLinkHostsFromSettings() {
    const host::SettingsStore& defaults = host::SettingsStore::Standard();
    return {defaults.String(kSharingServiceHostKey).value_or(kDefaultSharingServiceHost),
            defaults.String(kWebChartViewerHostKey).value_or(kDefaultWebChartViewerHost)};
}

}  // namespace brisel
