/*
 * Gathers independent helpers that sort servers by host, build the sign-on address, derive
 * identifiers and language codes, date the bundled basemaps and keep a few persistent settings.
 * Most work only on their arguments; opening a URL and the tracking queries go to shared platform
 * objects instead. The functions that change settings write the value and then synchronise the
 * store. Input that can't be parsed yields an empty or default result, not an error.
 */
#include "app/ui/orvi_common_utilities.h"

#include <cctype>
#include <cstdint>

#include "app/ui/orvi_alert_controller.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_application.h"
#include "host/net/host_url.h"
#include "host/services/host_app_tracking.h"
#include "host/store/host_atomic_file.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

// These keys name values already stored on devices; renaming one loses its counter or acceptance.
constexpr const char* kPushSessionCounterKey = "pushNotificationSessionCounter";
constexpr const char* kPushPageShownKey = "pushNotificationPageNumberOfTimeWasShown";
constexpr const char* kTosKey = "userAcceptedTOS_PP_Key";

// By the century rule 2000 is a leap year and 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly.
int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

// Returns the bare host, or an empty string when there is no "://". After the scheme, "Host:80/a"
// becomes "host".
std::string UrlHost(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    // The path, query and fragment go first, so that an "@" or ":" inside them can't be mistaken
    // for the end of the user part or the start of a port.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = rest.rfind('@');
    if (at != std::string_view::npos) rest = rest.substr(at + 1);
    // A bracketed IPv6 address contains colons itself, so it returns before the port is cut off.
    // The brackets are dropped, and a missing closing one gives an empty host.
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        return close == std::string_view::npos ? std::string()
                                               : std::string(rest.substr(1, close - 1));
    }
    std::string host(rest.substr(0, rest.find(':')));
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 can be.
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

// The comparison is exact and UrlHost returns names in lower case, so the configured hosts must be
// in lower case too.
ServerKind ServerKindOf(const std::optional<std::string>& serverUrl, const ServerHosts& hosts) {
    if (!serverUrl) return ServerKind::kOther;
    const std::string host = UrlHost(*serverUrl);
    // Without this, a URL with no host would match a configured host that is empty.
    if (host.empty()) return ServerKind::kOther;
    // Tested in the product's order: alpha, beta, then the store server.
    if (host == hosts.alpha) return ServerKind::kAlpha;
    if (host == hosts.beta) return ServerKind::kBeta;
    if (host == hosts.store) return ServerKind::kStore;
    return ServerKind::kOther;
}

bool IsStoreServer(const std::optional<std::string>& serverUrl, const ServerHosts& hosts) {
    return ServerKindOf(serverUrl, hosts) == ServerKind::kStore;
}

std::string LoginUrlForService(const std::string& service, const std::string& loginToken,
                               bool isStoreServer, const SignOnServiceHosts& hosts) {
    host::UrlComponents url;
    (void)url.setScheme("https");
    // Everything but the store server, alpha and beta included, belongs with the test host when
    // the flag comes from IsStoreServer.
    url.setHost(isStoreServer ? hosts.production : hosts.test);
    url.setPath("/sso/login");
    url.setQueryItems(
        std::vector<host::UrlQueryItem>{{"logintoken", loginToken}, {"service", service}});
    return url.string();
}

void OpenUrlForService(const std::string& service, const std::string& loginToken,
                       bool isStoreServer, const SignOnServiceHosts& hosts) {
    host::Application::Shared().OpenURL(
        LoginUrlForService(service, loginToken, isStoreServer, hosts));
}

// Gives "a.b" for "a.b.c"; an identifier without a dot comes back whole.
std::string BundleIdentifierPrefix(std::string_view bundleIdentifier) {
    const std::size_t dot = bundleIdentifier.rfind('.');
    if (dot == std::string_view::npos) return std::string(bundleIdentifier);
    // Every occurrence of "." + the last component goes, as the product
    // removes it by text replacement.
    const std::string suffix(bundleIdentifier.substr(dot));
    std::string prefix(bundleIdentifier);
    // The suffix holds at least the dot, so each round shortens the text and the loop ends. For
    // "a.x.b.x" both ".x" go, leaving "a.b".
    for (std::size_t at = prefix.find(suffix); at != std::string::npos;
         at = prefix.find(suffix, at)) {
        prefix.erase(at, suffix.size());
    }
    return prefix;
}

// Nothing is put between the two parts, so the prefix must bring its own final dot.
std::string ApplicationAccessGroup(std::string_view appIdentifierPrefix,
                                   std::string_view bundleIdentifier) {
    return std::string(appIdentifierPrefix) + std::string(bundleIdentifier);
}

std::string PreferredSystemLanguage(const std::vector<std::string>& preferredLocalizations) {
    if (preferredLocalizations.empty()) return "en";
    const std::string& first = preferredLocalizations.front();
    // Cuts at an underscore only: "en_GB" gives "en", while "pt-BR" stays whole. A name that
    // starts with an underscore leaves nothing and falls back to "en".
    const std::string language = first.substr(0, first.find('_'));
    return language.empty() ? "en" : language;
}

std::string StandardPreferredSystemLanguage(const std::vector<std::string>& preferredLanguages) {
    return preferredLanguages.empty() ? "en-GB" : preferredLanguages.front();
}

// Case doesn't matter, but the whole text must match: "it" gives "2", whereas "it-IT" gets the
// default "1".
std::string ServerKeyLanguageID(std::string_view preferredSystemLanguage) {
    std::string upper(preferredSystemLanguage);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "IT") return "2";
    if (upper == "FR") return "3";
    if (upper == "DE") return "4";
    if (upper == "ES") return "7";
    return "1";
}

// Reads year, month and day from eight digits and returns the following day: "20231231" gives 1
// January 2024 and "20240228" gives 29 February 2024. Malformed text or an impossible date returns
// empty components.
DateComponents DateComponentsFromString(std::string_view text) {
    if (text.size() != 8) return {};
    // The number helper below subtracts '0' without checking, so non-digits must be ruled out
    // here.
    for (const char c : text) {
        if (c < '0' || c > '9') return {};
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    DateComponents date{number(0, 4), number(4, 2), number(6, 2)};
    // The month is tested first, because DaysInMonth must not be called with one out of range.
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month)) {
        return {};
    }
    if (++date.day > DaysInMonth(date.year, date.month)) {
        date.day = 1;
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

// All the archives share the one date from the version file. If that file is missing or
// unreadable, they are still listed, with empty components as their date.
std::map<std::string, DateComponents> BasemapWithLastUpdate(const host::Bundle& bundle) {
    std::map<std::string, DateComponents> basemaps;
    std::string version;
    if (const auto path = bundle.PathForResource("version", "txt", "unpacked")) {
        if (!host::ReadWholeFile(*path, version)) version.clear();
    }
    // The date parser accepts exactly eight characters, so a trailing line break would make it
    // reject the text.
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r'))
        version.pop_back();
    const DateComponents date = DateComponentsFromString(version);
    for (const std::string& path : bundle.PathsForResources("zip", "unpacked")) {
        const std::size_t slash = path.rfind('/');
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        // Cut at the first dot, so "x.1.zip" is filed under "x"; files that share a name this way
        // become one entry.
        const std::string name = file.substr(0, file.find('.'));
        if (!name.empty()) basemaps[name] = date;
    }
    return basemaps;
}

std::int64_t PushNotificationSessionCounter(const host::SettingsStore& defaults) {
    return defaults.Integer(kPushSessionCounterKey);
}

void SetPushNotificationSessionCounter(host::SettingsStore& defaults, std::int64_t value) {
    defaults.SetInteger(kPushSessionCounterKey, value);
    (void)defaults.Synchronize();
}

void AddNumberOfTimePushNotificationPageWasShown(host::SettingsStore& defaults) {
    defaults.SetInteger(kPushPageShownKey, defaults.Integer(kPushPageShownKey) + 1);
    (void)defaults.Synchronize();
}

std::int64_t NumberOfTimePushPermissionPageWasShown(const host::SettingsStore& defaults) {
    return defaults.Integer(kPushPageShownKey);
}

// The key's presence is what counts, not its value: even a stored false would mean accepted. That
// is why ResetTOS_PP removes the key.
bool ShouldShowTOS_PP(const host::SettingsStore& defaults) { return !defaults.Contains(kTosKey); }

void ResetTOS_PP(host::SettingsStore& defaults) {
    defaults.Remove(kTosKey);
    (void)defaults.Synchronize();
}

// Reads the status without prompting; a user who hasn't been asked yet counts as not enabled.
bool IsAdvertisingTrackEnabled() {
    return host::AppTracking::Shared().AuthorizationStatus() ==
           host::TrackingAuthorization::kAuthorized;
}

std::optional<std::string> GetIDFA() {
    // The status is read afresh on each call, so withdrawn permission takes effect at the next
    // one.
    if (!IsAdvertisingTrackEnabled()) return std::nullopt;
    return host::AppTracking::Shared().AdvertisingIdentifier();
}

}  // namespace brisel
