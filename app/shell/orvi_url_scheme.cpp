/*
 * Turns a companion app's scheme names into URLs and asks the host application which can be
 * opened. canOpenApp and getOpeningUrlWithApp both go through getURLForScheme, which drops
 * malformed names before the host sees them.
 */
#include "app/shell/orvi_url_scheme.h"

#include <algorithm>
#include <cctype>

#include "host/device/host_application.h"

namespace brisel {

namespace {

bool IsSchemeName(const std::string& scheme) {
    // The cast matters because isalpha and isalnum are undefined for negative char values, which
    // bytes above 127 can be. An empty name stops here, before scheme[0] is read.
    if (scheme.empty() || std::isalpha(static_cast<unsigned char>(scheme[0])) == 0) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

std::optional<std::string> OrviURLScheme::getURLForScheme(const std::string& scheme,
                                                          const std::string& query) {
    if (!IsSchemeName(scheme)) return std::nullopt;
    return scheme + "." + kCompanionSchemeSuffix + "://?" + query;
}

bool OrviURLScheme::canOpenApp(const OrvaneApplicationParameters& app) {
    for (const std::string& scheme : app.urlSchemes) {
        const auto url = getURLForScheme(scheme, "");
        if (url && host::Application::Shared().CanOpenURL(*url)) return true;
    }
    return false;
}

std::optional<std::string> OrviURLScheme::getOpeningUrlWithApp(
    const OrvaneApplicationParameters& app, const std::string& query) {
    for (const std::string& scheme : app.urlSchemes) {
        auto url = getURLForScheme(scheme, query);
        // A rejected scheme is skipped and the search goes on, so one bad entry doesn't hide later
        // ones.
        if (url && host::Application::Shared().CanOpenURL(*url)) return url;
    }
    return std::nullopt;
}

std::map<std::string, std::string> OrviURLScheme::SKStoreProductParametersWithApp(
    const OrvaneApplicationParameters& app) {
    return SKStoreProductParametersForAppID(app.appID);
}

std::map<std::string, std::string> OrviURLScheme::SKStoreProductParametersForAppID(
    const std::string& appID) {
    return {{kSKStoreProductParameterITunesItemIdentifier, appID}};
}

}  // namespace brisel
