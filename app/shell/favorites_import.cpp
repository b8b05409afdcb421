/*
 * Reads an archived list of favourites back into FavoriteItem objects and adds the wanted ones to
 * a caller's list. ImportItemsFromDefaultsForFavorites fetches the bytes from the settings and
 * passes them to DecodeFavorites, which unarchives them against a private class registry filled on
 * first use. Decoding is all or nothing, and the filter on kind comes only afterwards.
 */
#include "app/shell/favorites_import.h"

#include <mutex>
#include <utility>

#include "app/ui/orvi_system_utilities.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

constexpr const char* kNameKey = "itemName";
constexpr FavoriteItem::Kind kKinds[] = {
    FavoriteItem::Kind::GeoStandard, FavoriteItem::Kind::GeoTideCurrent,
    FavoriteItem::Kind::MediaPhoto, FavoriteItem::Kind::AppMarker};

// A registry of its own: only these classes (and no other registered
// anywhere in the process) come out of a favourites archive.
const host::ArchiveClassRegistry& FavoriteClasses() {
    static host::ArchiveClassRegistry registry;
    static std::once_flag once;
    // Fills the registry a single time even if several threads decode at once; later callers only
    // read it.
    std::call_once(once, [] {
        host::ArchiveClassRegistry* r = &registry;
        for (const FavoriteItem::Kind kind : kKinds) {
            r->Register(FavoriteItem::ClassName(kind),
                        [kind](host::ArchiveDecoder& decoder) -> std::shared_ptr<host::Archivable> {
                            auto name = decoder.DecodeString(kNameKey);
                            // A failed name read gives no object at all, so an item with a
                            // half-read name never reaches the list.
                            if (decoder.error() != host::ArchiveError::None) return nullptr;
                            return std::make_shared<FavoriteItem>(kind, std::move(name));
                        });
        }
        // The names older releases archived their items under.
        const char* geo = FavoriteItem::ClassName(FavoriteItem::Kind::GeoStandard);
        const char* tide = FavoriteItem::ClassName(FavoriteItem::Kind::GeoTideCurrent);
        // Two old names lead to each of the two geo kinds, so items stored under either come out
        // with the same kind.
        r->SetClassForName("OrviItemSavedDetailedInfo", geo);
        r->SetClassForName("OrviItemTalvekDetailedInfo", geo);
        r->SetClassForName("OrviItemSavedTideCurrent", tide);
        r->SetClassForName("OrviItemTalvekTideCurrent", tide);
        r->SetClassForName("Photo", FavoriteItem::ClassName(FavoriteItem::Kind::MediaPhoto));
        r->SetClassForName("MarkerInfo", FavoriteItem::ClassName(FavoriteItem::Kind::AppMarker));
    });
    return registry;
}

}  // namespace

// These texts are part of the stored format: they are both written by ArchiveClassName and
// registered for decoding. Changing one makes archives that hold the previous text undecodable
// unless that text is also mapped in FavoriteClasses.
const char* FavoriteItem::ClassName(Kind kind) {
    switch (kind) {
        case Kind::GeoStandard:
            return "OrviItemGeoStandard";
        case Kind::GeoTideCurrent:
            return "OrviItemGeoTideCurrent";
        case Kind::MediaPhoto:
            return "OrviItemMediaPhoto";
        case Kind::AppMarker:
            return "OrviItemAppMarker";
    }
    return "OrviItemGeoStandard";
}

void FavoriteItem::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    // An item without a name leaves the key out, which keeps a missing name distinct from an empty
    // one.
    if (name_) encoder.EncodeString(kNameKey, *name_);
}

std::optional<FavoriteItems> DecodeFavorites(const std::vector<std::uint8_t>& bytes) {
    host::Unarchiver unarchiver(FavoriteClasses());
    if (unarchiver.Load(bytes) != host::ArchiveError::None) return std::nullopt;
    auto items = unarchiver.DecodeRootObjects<FavoriteItem>();
    // The error is checked again after decoding, since a list may come back although one of its
    // objects failed.
    if (!items || unarchiver.error() != host::ArchiveError::None) return std::nullopt;
    return items;
}

void ImportItemsFromDefaultsForFavorites(host::SettingsStore& defaults,
                                         const std::string& bundleVersion,
                                         FavoriteItems& favorites) {
    const std::optional<host::SettingValue::Bytes> data = defaults.Data("favoritesArray");
    std::optional<FavoriteItems> items;
    if (data) items = DecodeFavorites(std::vector<std::uint8_t>(data->begin(), data->end()));
    // Stands before the early return below, so the version is recorded even when there is no
    // archive or it does not decode.
    if (CompareVersionStrings(defaults.String("old_version_key"), bundleVersion) == -1) {
        defaults.SetString("versionNumber", bundleVersion);
    }
    if (!items) return;
    for (auto& item : *items) {
        // Entries are not compared with those already in the list, and the stored archive stays in
        // place, so a second call appends them again. An archive of a tide current, an app marker
        // and a photo adds two items.
        if (item != nullptr && item->kind() != FavoriteItem::Kind::AppMarker) {
            favorites.push_back(std::move(item));
        }
    }
}

}  // namespace brisel
