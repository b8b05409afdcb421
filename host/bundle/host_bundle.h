#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/bundle/host_string_table.h"

// A bundle of read-only resources: one folder holding the resources, the
// information table "Info.strings" (a string table of keys such as
// "CFBundleIdentifier") and one "<language>.lproj" folder per localisation
// with that language's string tables ("<table>.strings") and localised
// resources.

namespace host {

class Bundle {
public:
    explicit Bundle(std::string path);

    // The app's own bundle: the folder set with SetMainPath, else the
    // environment variable QUENMAR_BUNDLE, else the folder of the running
    // executable. Fixed on first use.
    static Bundle& Main();
    // Chooses the main bundle's folder; only before the first Main(). False
    // (and nothing changed) once the main bundle is in use.
    static bool SetMainPath(std::string path);
    // Makes a bundle findable by its identifier (the main bundle always is).
    static void Register(std::shared_ptr<Bundle> bundle);
    // Makes a registered bundle unfindable again (as a framework unloaded).
    static void Unregister(const Bundle* bundle);
    // The registered bundle or main bundle with that identifier; null if none.
    static std::shared_ptr<Bundle> ForIdentifier(std::string_view identifier);

    // The bundle's folder, which is also where its resources lie.
    const std::string& path() const { return path_; }
    // False when "Info.strings" exists but does not parse; the bundle then
    // has no information values.
    bool infoReadable() const { return infoReadable_; }

    std::optional<std::string> InfoValue(std::string_view key) const;
    // "CFBundleIdentifier", "CFBundleShortVersionString", "CFBundleVersion";
    // empty texts when absent.
    std::string Identifier() const;
    std::string ShortVersion() const;
    std::string BuildVersion() const;

    // The languages of the "*.lproj" folders, sorted ("Base" left out).
    std::vector<std::string> Localizations() const;
    // The user's preferred languages, most preferred first ("en-GB", "de").
    void SetPreferredLanguages(std::vector<std::string> languages);
    // The bundle's localisations that serve the preferred languages, in the
    // order of preference (an exact match, else the same language without
    // region), then "CFBundleDevelopmentRegion" ("en" when the information
    // has none), each once.
    std::vector<std::string> PreferredLocalizations() const;

    // The path of "<name>.<type>" ("<name>" when type is empty) in subfolder,
    // looked for in the folder itself, then in the lproj folders of the
    // preferred localisations, then in "Base.lproj". Names and subfolders
    // are refused when absolute or holding a ".." component, so a lookup never
    // leaves the bundle.
    std::optional<std::string> PathForResource(std::string_view name, std::string_view type,
                                               std::string_view subfolder = {}) const;
    // The paths of every file of that type ("*.<type>") in subfolder (not
    // localised), sorted by name.
    std::vector<std::string> PathsForResources(std::string_view type,
                                               std::string_view subfolder = {}) const;

    // The translation of key in table ("Localizable" when empty) of the most
    // preferred localisation that has the key. When none has it: value when it
    // is not empty, else the key itself. Tables are read once and kept; a
    // table that does not parse counts as absent.
    std::string LocalizedString(std::string_view key, std::string_view value = {},
                                std::string_view table = {}) const;

private:
    const StringTable* Table(const std::string& localization, const std::string& table) const;

    std::string path_;
    StringTable info_;
    bool infoReadable_ = true;

    // Guards the preferred languages and the table cache.
    mutable std::mutex mutex_;
    std::vector<std::string> preferredLanguages_;
    mutable std::map<std::string, std::optional<StringTable>> tables_;
};

}  // namespace host
