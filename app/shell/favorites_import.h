#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/archive/host_archiver.h"

// The favourites of old releases, kept as a keyed archive under the user
// default "favoritesArray", handed to the chart screen when it configures
// itself. Only the four map-item classes decode (old class names mapped onto
// them); an archive holding anything else, or a field of the wrong type,
// yields no items at all.
namespace host {
class SettingsStore;
}

namespace brisel {

// A favourite as the chart features' map items archive it: its class and
// name. (The chart features' own item classes take its place once they
// decode from archives.)
class FavoriteItem final : public host::Archivable {
public:
    enum class Kind { GeoStandard, GeoTideCurrent, MediaPhoto, AppMarker };

    FavoriteItem(Kind kind, std::optional<std::string> name)
        : kind_(kind), name_(std::move(name)) {}
    Kind kind() const { return kind_; }
    const std::optional<std::string>& itemName() const { return name_; }

    static const char* ClassName(Kind kind);
    std::string ArchiveClassName() const override { return ClassName(kind_); }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;

private:
    Kind kind_;
    std::optional<std::string> name_;
};

using FavoriteItems = std::vector<std::shared_ptr<FavoriteItem>>;

// The items of an archived favourites list; empty for anything else (old
// class names read as the current ones).
std::optional<FavoriteItems> DecodeFavorites(const std::vector<std::uint8_t>& bytes);

// Appends the archived favourites that are not app markers to `favorites`
// (left as it was when the archive does not decode), and records the bundle
// version as "versionNumber" after an upgrade.
void ImportItemsFromDefaultsForFavorites(host::SettingsStore& defaults,
                                         const std::string& bundleVersion,
                                         FavoriteItems& favorites);

}  // namespace brisel
