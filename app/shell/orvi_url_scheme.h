#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// Companion apps of the same maker, named by a message or banner with their
// store identifier and URL schemes: whether one is installed, the URL that
// opens it ("<scheme>.qztp://?<query>") and the parameters of its store
// page for when it is not. No state.
namespace brisel {

struct OrvaneApplicationParameters {
    std::string appID;
    std::vector<std::string> urlSchemes;  // tried in this order
};

// The store page's key for the item identifier.
inline constexpr const char* kSKStoreProductParameterITunesItemIdentifier = "id";
inline constexpr const char* kCompanionSchemeSuffix = "qztp";

class OrviURLScheme {
public:
    OrviURLScheme() = delete;

    // Whether one of the schemes can be opened; none: no.
    static bool canOpenApp(const OrvaneApplicationParameters& app);
    // The first openable scheme's URL with the query; none when none opens.
    static std::optional<std::string> getOpeningUrlWithApp(const OrvaneApplicationParameters& app,
                                                           const std::string& query);
    static std::map<std::string, std::string> SKStoreProductParametersWithApp(
        const OrvaneApplicationParameters& app);
    // None when the scheme is not a plain scheme name (a letter, then
    // letters, digits, "+", "-" or "."): a message's text never chooses
    // another kind of address.
    static std::optional<std::string> getURLForScheme(const std::string& scheme,
                                                      const std::string& query);
    static std::map<std::string, std::string> SKStoreProductParametersForAppID(
        const std::string& appID);
};

}  // namespace brisel
