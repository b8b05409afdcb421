/*
 * Exercises the small services around the map database: date and time conversion, opening a map by
 * tile number, and calls that give a fixed answer. Activation runs from the tile number through
 * the installed tile manager to a tile, and from the tile's path to a database registered under
 * that path. Manager and databases are installed through free functions and outlast a test, so the
 * test that sets them also takes them away.
 */
#include "engine/mapdb/mdb/mdb_services.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/mapdb/mdb/mdb_geometry.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/tests/support/mdb_map_database_for_tests.h"
#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/products/tests/support/tm_tile_manager_for_tests.h"
#include "engine/products/tm_tile_manager.h"

namespace {

using Velmarsh::TileManager::Internal::Tile;

// Stands in for the tile manager with a single tile under number 7. The tile member owns it and
// callers get a weak pointer, so resetting the member makes number 7 look unloaded.
class OneTileManager : public Velmarsh::TileManager::ITileManager {
public:
    bool IsMapIdLoaded(uint32_t) const override { return false; }
    std::weak_ptr<Tile> GetTile(uint32_t tileId) const override {
        return tileId == 7 ? std::weak_ptr<Tile>(tile) : std::weak_ptr<Tile>();
    }
    std::shared_ptr<Tile> tile;
};

TEST(MdbServicesTest, Dates_RoundTripThroughPlatformConversion) {
    date_type date{};
    ASSERT_TRUE(mdb_cnvt_date_from_internal(0, &date));
    // Starts at a value other than 0, so the zero expected below proves that the call wrote its
    // result.
    uint32_t days = 99;
    ASSERT_TRUE(mdb_cnvt_date_to_internal(&date, &days));
    EXPECT_EQ(days, 0u);
    EXPECT_EQ(date.year, 1989);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 31);
    // The 500 seconds past midnight are lost in a date, so the way back gives the start of day
    // 10,000. The result is in seconds, not days.
    ASSERT_TRUE(mdb_cnvt_date_from_internal(86400u * 10000u + 500u, &date));
    ASSERT_TRUE(mdb_cnvt_date_to_internal(&date, &days));
    EXPECT_EQ(days, 86400u * 10000u);
    time_type time{};
    // 18,061 seconds are 5 hours (18,000), 1 minute (60) and 1 second.
    ASSERT_TRUE(mdb_cnvt_time_from_internal(3600 * 5 + 61, &time));
    EXPECT_EQ(time.hours, 5);
    EXPECT_EQ(time.minutes, 1);
    EXPECT_EQ(time.seconds, 1);
    EXPECT_FALSE(mdb_cnvt_date_from_internal(0, nullptr));
}

TEST(MdbServicesTest, ActivateMap_OpensInstalledTileOrGivesNull) {
    auto db = std::make_shared<Velmarsh::Mdb::InMemoryMapForTests>();
    Velmarsh::Mdb::InstallMapDatabaseForTests("/maps/T", db);
    EXPECT_EQ(CA_activate_map(7), nullptr);  // no tile manager
    auto manager = std::make_shared<OneTileManager>();
    Velmarsh::Mdb::TileInfo record;
    // Must equal the path the database was installed under above, as the path links the tile to
    // its database.
    record.path = "/maps/T";
    record.map_id = 0x400000;
    manager->tile = std::make_shared<Tile>(record, nullptr, false, false, std::set<int32_t>(), 0);
    Velmarsh::TileManager::ITileManager_SetForTests(manager);
    const auto area = CA_activate_map(7);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->map_id, 0x400000u);
    EXPECT_EQ(CA_activate_map(8), nullptr);
    manager->tile.reset();  // the tile is gone
    EXPECT_EQ(CA_activate_map(7), nullptr);
    // Undo the installation, or later tests in the same process would still find this manager and
    // the /maps/T database.
    Velmarsh::TileManager::ITileManager_SetForTests(nullptr);
    Velmarsh::Mdb::RemoveMapDatabasesForTests();
}

// Pins the constants callers see: some services answer 0 and others 1, so neither value can be
// read as success throughout. Null arguments are passed on purpose, since the answer must not
// depend on them.
TEST(MdbServicesTest, EmptyServices_GiveTheirFixedAnswers) {
    EXPECT_EQ(MDB_process_img_directory(), 0);
    EXPECT_EQ(mdb_dem_read_header(nullptr, 0), 0);
    EXPECT_EQ(mdb_set_naut_smbl_size(), 1);
    EXPECT_EQ(mdb_hmi_load_vol_lbl_info(), 1);
    // Checked as well as the global function of the same name above, because both can be called.
    EXPECT_EQ(Velmarsh::Mdb::mdb_hmi_load_vol_lbl_info(), 1);
    EXPECT_EQ(Velmarsh::Mdb::mdb_hmi_load_map_product_line_vintage(), 1);
    EXPECT_EQ(Velmarsh::Mdb::mdb_hmi_load_map_product(), 1);
    char buffer[8] = {};
    EXPECT_EQ(Velmarsh::Mdb::MDB_get_lbl_id(nullptr, 7, 5, buffer, sizeof buffer), 1);
    EXPECT_EQ(mdb_get_weath_zone_record_count(nullptr), 0);
    EXPECT_EQ(mdb_get_weath_zone_record_size(nullptr), 0);
    EXPECT_EQ(mdb_get_photo_record_count(nullptr), 0);
    EXPECT_TRUE(CA_is_lake_feature_available());
    EXPECT_EQ(mdb_check_for_dynamic_lake_level(nullptr), 0);
    EXPECT_EQ(DBG_console_printf("%d", 5), 0);
    EXPECT_EQ(SCM_locale_get(), 0);
    EXPECT_EQ(MDB_find_wpt(nullptr, 3, nullptr), 1);
    EXPECT_EQ(MDB_get_wpt(nullptr, 9, nullptr), 1);
    EXPECT_EQ(mdb_sg_get_common(nullptr), 1);
}

}  // namespace
