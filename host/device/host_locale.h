#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's locale and preferred languages. By default they are read from
// the process environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), the way a
// Linux desktop states them; tests set them. Separators and the measurement
// system come from a small table of the languages and regions the app
// ships for; others fall back to the English forms.

namespace host {

struct Locale {
    std::string identifier = "en_US";  // language "_" region, as the platform writes it
    std::string languageCode = "en";
    std::string regionCode = "US";  // may be empty
    std::string decimalSeparator = ".";
    std::string groupingSeparator = ",";
    bool usesMetricSystem = false;

    // From "it_IT", "it-IT", "de", "fr_FR.UTF-8@euro"; "C" and "POSIX" give
    // the fixed en_US_POSIX locale.
    static Locale FromIdentifier(std::string_view identifier);
    // The fixed locale for machine-readable dates and numbers.
    static Locale Posix();
    bool operator==(const Locale&) const = default;
};

Locale CurrentLocale();
// Null restores the environment's locale. When that changes the current
// locale, kCurrentLocaleDidChangeNotification is posted on the default
// notification centre (on the calling thread, after the change).
void SetCurrentLocale(const std::optional<Locale>& locale);
inline constexpr const char* kCurrentLocaleDidChangeNotification = "CurrentLocaleDidChange";

// Language tags in order of preference ("it-IT", "en"); never empty ("en").
std::vector<std::string> PreferredLanguages();
void SetPreferredLanguages(const std::optional<std::vector<std::string>>& languages);

}  // namespace host
