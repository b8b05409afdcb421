/*
 * Finds a bundle's colour by name and answers with the shade for the light or dark appearance.
 * ColorNamed builds the catalogue's path and hands it to Lookup, which stats the file on every
 * call and answers from the process-wide gCatalogs while size and modification time still match.
 * Otherwise Read parses the file through ParseStringTable and ParseEntry, and the result replaces
 * the cached catalogue under gCatalogMutex.
 */
#include "host/bundle/host_color_catalog.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

#include "host/bundle/host_bundle.h"
#include "host/bundle/host_string_table.h"
#include "host/store/host_atomic_file.h"

namespace host {
namespace {

constexpr off_t kMaxCatalogBytes = 1 << 20;

struct NamedColor {
    Color light;
    std::optional<Color> dark;
};

struct Catalog {
    struct timespec modified {};
    off_t size = -1;
    std::map<std::string, NamedColor, std::less<>> colors;
};

// "#light" or "#light #dark" (one space or more between).
std::optional<NamedColor> ParseEntry(std::string_view value) {
    const auto space = value.find(' ');
    if (space == std::string_view::npos) {
        const std::optional<Color> light = Color::fromHex(value);
        if (!light) return std::nullopt;
        return NamedColor{*light, std::nullopt};
    }
    const std::optional<Color> light = Color::fromHex(value.substr(0, space));
    std::string_view rest = value.substr(space);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // fromHex gets all that remains, so a third colour or a trailing space makes the whole entry
    // absent instead of being ignored.
    const std::optional<Color> dark = Color::fromHex(rest);
    if (!light || !dark) return std::nullopt;
    return NamedColor{*light, *dark};
}

Catalog Read(const std::string& path, const struct stat& info) {
    Catalog catalog;
    // The stamp comes from the stat made before reading: if the file is replaced in between, the
    // next lookup sees a different stamp and reads again.
    catalog.modified = info.st_mtim;
    catalog.size = info.st_size;
    std::string bytes;
    StringTable table;
    // The size is tested first, so an oversized file is not loaded. The empty catalogue returned
    // here still carries its stamp, so a bad file is cached too and not parsed again until it
    // changes.
    if (info.st_size > kMaxCatalogBytes || !ReadWholeFile(path, bytes) ||
        !ParseStringTable(bytes, table)) {
        return catalog;
    }
    for (const auto& [name, value] : table) {
        if (std::optional<NamedColor> color = ParseEntry(value)) catalog.colors[name] = *color;
    }
    return catalog;
}

// Catalogues by path. Guards only the map; a catalogue is read outside the
// lock and put in under it (two first readers may both read).
std::mutex gCatalogMutex;
std::map<std::string, Catalog, std::less<>> gCatalogs;

std::optional<NamedColor> Lookup(const std::string& path, std::string_view name) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(gCatalogMutex);
        auto it = gCatalogs.find(path);
        if (it != gCatalogs.end() && it->second.size == info.st_size &&
            it->second.modified.tv_sec == info.st_mtim.tv_sec &&
            it->second.modified.tv_nsec == info.st_mtim.tv_nsec) {
            auto found = it->second.colors.find(name);
            if (found == it->second.colors.end()) return std::nullopt;
            return found->second;
        }
    }
    Catalog read = Read(path, info);
    std::optional<NamedColor> result;
    // The colour is copied out before read is moved into the cache.
    if (auto found = read.colors.find(name); found != read.colors.end()) result = found->second;
    std::lock_guard<std::mutex> lock(gCatalogMutex);
    gCatalogs[path] = std::move(read);
    return result;
}

}  // namespace

std::optional<Color> ColorNamed(std::string_view name, const Bundle* bundle,
                                const TraitCollection* traits) {
    const Bundle& from = bundle != nullptr ? *bundle : Bundle::Main();
    const std::optional<NamedColor> color = Lookup(from.path() + "/" + kColorCatalogFile, name);
    if (!color) return std::nullopt;
    const UserInterfaceStyle style = traits != nullptr
                                         ? traits->userInterfaceStyle
                                         : TraitCollection::current().userInterfaceStyle;
    if (style == UserInterfaceStyle::Dark && color->dark) return *color->dark;
    return color->light;
}

}  // namespace host
