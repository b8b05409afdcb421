/*
 * Turns locale identifiers into Locale values and holds two process-wide overrides, one for the
 * locale and one for the language list. Both getters look at their override first and otherwise
 * read the environment again at each call, so a later change of a variable shows at once. The
 * overrides are independent: setting the locale leaves the preferred languages alone. gMutex
 * covers just the two overrides and is released before the environment is read or a notification
 * posted.
 */
#include "host/device/host_locale.h"

#include "host/foundation/host_notification_center.h"

#include <cstdlib>
#include <mutex>

namespace host {
namespace {

std::mutex gMutex;
std::optional<Locale> gLocale;                       // under gMutex
std::optional<std::vector<std::string>> gLanguages;  // under gMutex

// An empty variable counts as unset, so LC_ALL="" falls through to the next name. The result
// points into the environment itself and has to be copied before a variable is changed.
const char* FirstSetVariable(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return nullptr;
}

// "fr_FR.UTF-8@euro" -> {"fr", "FR"}
std::pair<std::string, std::string> SplitIdentifier(std::string_view id) {
    id = id.substr(0, id.find_first_of(".@"));
    const std::size_t sep = id.find_first_of("_-");
    std::string language(id.substr(0, sep));
    std::string region(sep == std::string_view::npos ? std::string_view() : id.substr(sep + 1));
    // Case is folded by hand for ASCII letters, so the C library's locale has no say in it:
    // "IT-it" gives {"it", "IT"}.
    for (char& c : language) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (char& c : region) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return {language, region};
}

bool In(std::string_view value, std::initializer_list<std::string_view> set) {
    for (std::string_view s : set) {
        if (value == s) return true;
    }
    return false;
}

}  // namespace

Locale Locale::Posix() {
    Locale posix;
    posix.identifier = "en_US_POSIX";
    return posix;
}

Locale Locale::FromIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier == "C" || identifier.substr(0, 2) == "C." ||
        identifier == "POSIX") {
        return Posix();
    }
    auto [language, region] = SplitIdentifier(identifier);
    Locale locale;
    locale.languageCode = language;
    locale.regionCode = region;
    locale.identifier = region.empty() ? language : language + "_" + region;
    if (In(language, {"de", "it", "es", "nl", "pt", "da", "tr", "id", "el"})) {
        locale.decimalSeparator = ",";
        locale.groupingSeparator = ".";
    } else if (In(language, {"fr", "ru", "sv", "nb", "fi", "cs", "pl", "uk", "hr", "sk"})) {
        locale.decimalSeparator = ",";
        locale.groupingSeparator = "\u00A0";
    }
    // Has to follow the language table: "de_CH" first gets the German separators there and has
    // both replaced here.
    if (language == "de" && In(region, {"CH", "LI"})) {
        locale.decimalSeparator = ".";
        locale.groupingSeparator = "\u2019";
    }
    locale.usesMetricSystem = !In(region, {"US", "LR", "MM"});
    // With no region the test above would call every language metric, so the language decides
    // instead: "en" is not metric, "de" is.
    if (region.empty()) locale.usesMetricSystem = language != "en";
    return locale;
}

Locale CurrentLocale() {
    {
        std::lock_guard lock(gMutex);
        if (gLocale) return *gLocale;
    }
    const char* env = FirstSetVariable({"LC_ALL", "LC_NUMERIC", "LANG"});
    return Locale::FromIdentifier(env != nullptr ? env : "en_US");
}

void SetCurrentLocale(const std::optional<Locale>& locale) {
    // Read before the lock is taken, because CurrentLocale locks gMutex itself and the mutex is
    // not recursive.
    const Locale before = CurrentLocale();
    {
        std::lock_guard lock(gMutex);
        gLocale = locale;
    }
    // Compares the locales in effect, not the overrides: an override equal to the environment's
    // locale posts nothing. The lock is already released, so an observer can call CurrentLocale.
    if (CurrentLocale() != before) {
        NotificationCenter::defaultCenter().post(kCurrentLocaleDidChangeNotification);
    }
}

std::vector<std::string> PreferredLanguages() {
    {
        std::lock_guard lock(gMutex);
        // An override holding an empty list counts as none, which keeps the result from being
        // empty.
        if (gLanguages && !gLanguages->empty()) return *gLanguages;
    }
    std::vector<std::string> tags;
    auto add = [&](std::string_view id) {
        if (id.empty() || id == "C" || id == "POSIX" || id.substr(0, 2) == "C.") return;
        auto [language, region] = SplitIdentifier(id);
        if (language.empty()) return;
        std::string tag = region.empty() ? language : language + "-" + region;
        // The first mention keeps its rank. LANGUAGE="it:en" with LANG="it_IT.UTF-8" gives "it",
        // "en", "it-IT".
        for (const std::string& t : tags) {
            if (t == tag) return;
        }
        tags.push_back(tag);
    };
    // LANGUAGE is a colon-separated priority list; it only counts with a locale set.
    if (const char* list = std::getenv("LANGUAGE");
        list != nullptr && FirstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"})) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (const char* env = FirstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"})) add(env);
    if (tags.empty()) tags.push_back("en");
    return tags;
}

void SetPreferredLanguages(const std::optional<std::vector<std::string>>& languages) {
    std::lock_guard lock(gMutex);
    gLanguages = languages;
}

}  // namespace host
