/*
 * Tests the import of favourites that older releases left as an archive in the settings store.
 * Each test writes an archive under the favourites key, runs the import on a list that already
 * holds one item, and checks what was appended. Old class names are mapped to present item kinds
 * and markers are passed over, while an archive with unexpected content adds nothing at all. The
 * same import call also updates the stored version number, depending on the old version it finds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/favorites_import.h"
#include "host/archive/host_archiver.h"
#include "host/store/host_settings_store.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// An item as an old release archived it: any class name, a name field.
class OldItem final : public host::Archivable {
public:
    OldItem(std::string className, host::ArchiveValue name)
        : className_(std::move(className)), name_(std::move(name)) {}
    // The name is chosen at run time, so an archive can carry class names that no class of the
    // program has today.
    std::string ArchiveClassName() const override { return className_; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override {
        // The value is stored with the type it was given, which lets a test write a number where a
        // text is expected.
        encoder.EncodeValue("itemName", name_);
    }

private:
    std::string className_;
    host::ArchiveValue name_;
};

std::vector<std::uint8_t> Archive(
    const std::vector<std::pair<std::string, host::ArchiveValue>>& items) {
    std::vector<std::shared_ptr<OldItem>> objects;
    for (const auto& [className, name] : items) {
        objects.push_back(std::make_shared<OldItem>(className, name));
    }
    return host::Archiver().ArchiveObjects(objects);
}

class FavoritesImportTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    host::SettingsStore defaults{(dir / "defaults").string()};
    // One item is there from the start, so the tests can see that the import appends and leaves
    // existing entries alone.
    FavoriteItems favorites{
        std::make_shared<FavoriteItem>(FavoriteItem::Kind::GeoStandard, std::string("Kept"))};
};

TEST_F(FavoritesImportTest, OldClassNamesReadAsTheCurrentOnesAndMarkersAreSkipped) {
    defaults.SetData("favoritesArray",
                     Archive({{"OrviItemSavedDetailedInfo", host::ArchiveValue::String("Buoy")},
                              {"MarkerInfo", host::ArchiveValue::String("My mark")},
                              {"OrviItemTalvekTideCurrent", host::ArchiveValue::String("Tide")},
                              {"Photo", host::ArchiveValue::String("Sunset")},
                              {"OrviItemAppMarker", host::ArchiveValue::String("Mark 2")}}));
    ImportItemsFromDefaultsForFavorites(defaults, "17.0", favorites);
    // Five archived items less two markers, plus the one kept, make four. This has to be an
    // ASSERT, because the loop below indexes expected by the size of favorites.
    ASSERT_EQ(favorites.size(), 4u);
    struct Expected {
        FavoriteItem::Kind kind;
        const char* name;
    };
    const Expected expected[] = {{FavoriteItem::Kind::GeoStandard, "Kept"},
                                 {FavoriteItem::Kind::GeoStandard, "Buoy"},
                                 {FavoriteItem::Kind::GeoTideCurrent, "Tide"},
                                 {FavoriteItem::Kind::MediaPhoto, "Sunset"}};
    for (std::size_t i = 0; i < favorites.size(); ++i) {
        EXPECT_EQ(favorites[i]->kind(), expected[i].kind) << i;
        EXPECT_EQ(favorites[i]->itemName(), expected[i].name) << i;
    }
}

TEST_F(FavoritesImportTest, AnythingButTheNamedClassesYieldsNoItems) {
    // The first archive also holds a valid Buoy, yet nothing is imported from it: one unexpected
    // class rejects the whole archive, not just its own item.
    const std::vector<std::vector<std::uint8_t>> archives = {
        // A class of the process that is not a map item.
        Archive({{"OrviItemGeoStandard", host::ArchiveValue::String("Buoy")},
                 {"OrviUUID", host::ArchiveValue::String("x")}}),
        // A name of the wrong type.
        Archive({{"OrviItemGeoStandard", host::ArchiveValue::Integer(5)}}),
        // Not an archive, and no array at the root.
        {'n', 'o', 't'},
        host::Archiver().ArchiveRootValue(host::ArchiveValue::String("a text")),
    };
    for (std::size_t i = 0; i < archives.size(); ++i) {
        defaults.SetData("favoritesArray", archives[i]);
        // The same list goes through all the rounds, so an item slipped in by one archive would
        // also fail the later ones.
        ImportItemsFromDefaultsForFavorites(defaults, "17.0", favorites);
        EXPECT_EQ(favorites.size(), 1u) << i;  // the caller's list as it was
    }
    // A missing key is treated like an unreadable archive: the list stays as it was.
    defaults.Remove("favoritesArray");
    ImportItemsFromDefaultsForFavorites(defaults, "17.0", favorites);
    EXPECT_EQ(favorites.size(), 1u);
}

TEST_F(FavoritesImportTest, AnUpgradeRecordsTheBundleVersion) {
    struct Case {
        std::optional<std::string> old;
        std::optional<std::string> expected;
    };
    // The bundle version is written when the old version is lower or absent. For 16.5 against 17.0
    // the result is 17.0; for the equal 17.0 and the newer 17.2 the earlier 9.9 stays.
    const Case cases[] = {
        {"16.5", "17.0"}, {"17.0", "9.9"}, {"17.2", "9.9"}, {std::nullopt, "17.0"}};
    for (const Case& c : cases) {
        // Set afresh in each round, so that 9.9 afterwards means the import did not write. No
        // favourites are stored here, so the version is handled even with nothing to import.
        defaults.SetString("versionNumber", "9.9");
        if (c.old) {
            defaults.SetString("old_version_key", *c.old);
        } else {
            defaults.Remove("old_version_key");
        }
        ImportItemsFromDefaultsForFavorites(defaults, "17.0", favorites);
        EXPECT_EQ(defaults.String("versionNumber"), c.expected) << c.old.value_or("none");
    }
}

}  // namespace
}  // namespace brisel
