#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The app's environment and a few stored values: which server kind the
// build talks to, identity texts from the bundle, the user's language, the
// date of the packaged base maps, and counters kept in the user defaults.
namespace host {
class Bundle;
class SettingsStore;
}  // namespace host

namespace brisel {

// The host names of the three server kinds; build configuration (the app's
// Info.strings names hosts under ".invalid").
struct ServerHosts {
    std::string store;
    std::string beta;
    std::string alpha;
};

enum class ServerKind { kOther, kStore, kBeta, kAlpha };

// The host of a URL text ("https://host:port/path" gives "host"); empty when
// the text has no "scheme://".
std::string UrlHost(std::string_view url);
ServerKind ServerKindOf(const std::optional<std::string>& serverUrl, const ServerHosts& hosts);

// The production (store) server: the server URL's host is the store host.
bool IsStoreServer(const std::optional<std::string>& serverUrl, const ServerHosts& hosts);

// The sign-on service's hosts by server kind; deployment configuration.
struct SignOnServiceHosts {
    std::string production = "sso.production.invalid";
    std::string test = "sso.test.invalid";
};

// The sign-on service's login page that signs the browser in and goes on to
// `service`: "https://<production host when store, else test host>/sso/login"
// with the query items "logintoken" and "service", in that order, encoded
// as query items (so "&", "=" and "#" in them stay data).
std::string LoginUrlForService(const std::string& service, const std::string& loginToken,
                               bool isStoreServer, const SignOnServiceHosts& hosts = {});
// Asks the application to open that page in the browser; no completion is awaited.
void OpenUrlForService(const std::string& service, const std::string& loginToken,
                       bool isStoreServer, const SignOnServiceHosts& hosts = {});

// "a.b.app" gives "a.b".
std::string BundleIdentifierPrefix(std::string_view bundleIdentifier);
// The credential access group: the identifier prefix followed by the bundle identifier.
std::string ApplicationAccessGroup(std::string_view appIdentifierPrefix,
                                   std::string_view bundleIdentifier);

// The first preferred localisation up to its first "_" ("en" when none).
std::string PreferredSystemLanguage(const std::vector<std::string>& preferredLocalizations);
// The first preferred language unchanged ("en-GB" when none).
std::string StandardPreferredSystemLanguage(const std::vector<std::string>& preferredLanguages);
// The servers' language number: IT 2, FR 3, DE 4, ES 7, else 1.
std::string ServerKeyLanguageID(std::string_view preferredSystemLanguage);

struct DateComponents {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const DateComponents&) const = default;
};

// The day after a "yyyyMMdd" date (the base maps count as current from
// then); 1970-01-01 for a text that is not such a date.
DateComponents DateComponentsFromString(std::string_view text);

// Each packaged base map (the ZIP files of the bundle folder "unpacked",
// named up to their first ".") with the date of the folder's "version.txt".
std::map<std::string, DateComponents> BasemapWithLastUpdate(const host::Bundle& bundle);

// Counters and flags in the user defaults; each setter saves the defaults.
std::int64_t PushNotificationSessionCounter(const host::SettingsStore& defaults);
void SetPushNotificationSessionCounter(host::SettingsStore& defaults, std::int64_t value);
void AddNumberOfTimePushNotificationPageWasShown(host::SettingsStore& defaults);
std::int64_t NumberOfTimePushPermissionPageWasShown(const host::SettingsStore& defaults);
bool ShouldShowTOS_PP(const host::SettingsStore& defaults);
// Forgets the acceptance of the terms and privacy policy (never answered).
void ResetTOS_PP(host::SettingsStore& defaults);

// Whether the user lets the app track: the tracking authorisation is
// "authorized" (the systems this app runs on all ask for it).
bool IsAdvertisingTrackEnabled();
// The advertising identifier (a UUID text) while tracking is enabled, else
// none. A secret of the user's: never logged.
std::optional<std::string> GetIDFA();

}  // namespace brisel
