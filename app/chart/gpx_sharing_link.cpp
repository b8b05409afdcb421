/*
 * Tells whether a link's host belongs to the sharing service, reading the setting at each call and
 * leaving the comparison to HostIsOrUnder.
 */
#include "app/chart/gpx_sharing_link.h"

#include <optional>

#include "app/chart/dynamic_link.h"
#include "host/net/host_url.h"
#include "host/store/host_settings_store.h"

namespace brisel {

bool isGpxSharingLink(const std::string& url) {
    const std::optional<host::UrlComponents> components = host::UrlComponents::Parse(url);
    // A link that does not parse or names no host is no sharing link.
    if (!components) return false;
    const std::optional<std::string> linkHost = components->host();
    if (!linkHost) return false;
    const std::string domain = host::SettingsStore::Standard()
                                   .String(kSharingServiceHostKey)
                                   .value_or(kDefaultSharingServiceHost);
    return HostIsOrUnder(*linkHost, domain);
}

}  // namespace brisel
