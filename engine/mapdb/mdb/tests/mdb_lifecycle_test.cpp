/*
 * Checks how the map database module starts up, follows system notifications and works out a map's
 * content flags. The lifecycle tests write straight into the state behind mdb_state(), call an
 * entry point and read the same state back, so each begins from a reset. The content flag tests
 * take two paths to the same flag bits: one activates a work area on an in-memory map, the other
 * hands over a MET work area whose point counts come from an installed callback.
 */
#include "engine/mapdb/mdb/mdb_lifecycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/mapdb/mdb/mdb_lifecycle_internal.h"
#include "engine/mapdb/mdb/mdb_map_disk.h"
#include "engine/mapdb/mdb/mdb_met.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb_power.h"
#include "engine/mapdb/tests/support/mdb_lifecycle_for_tests.h"
#include "engine/mapdb/tests/support/mdb_map_database_for_tests.h"

namespace {

class MdbLifecycleTest : public ::testing::Test {
protected:
    // The state outlives a single test, so a language or unit set by one test would otherwise leak
    // into the next.
    void SetUp() override { mdb_state_reset_for_tests(); }
};

TEST_F(MdbLifecycleTest, Init_SetsLanguageUnitAndReadiness) {
    // Every field is first given a value that initialisation must change, so a step that was left
    // out shows up as a leftover 9, 5 or 1.
    MDB_set_language(9);
    mdb_state().elev_in_meters = 1;
    mdb_state().int_cache_idx = 5;
    mdb_state().city_cache[50].valid = 1;
    MDB_pwrp();
    EXPECT_EQ(mdb_ready_get(), 0);
    MDB_init();
    EXPECT_EQ(mdb_ready_get(), 1);
    EXPECT_EQ(MDB_get_language(), 1);          // locale 0
    EXPECT_EQ(mdb_state().elev_in_meters, 0);  // altitude unit 8
    EXPECT_EQ(mdb_state().int_cache_idx, 0);
    EXPECT_EQ(mdb_state().city_cache[50].valid, 0);
    // A cleared cache entry is not all zero: its key is set to all ones while valid drops to 0.
    EXPECT_EQ(mdb_state().city_cache[50].key[1], 0xFFFFFFFFu);
    // The card change path has to restore readiness without a second MDB_init.
    mdb_pwrp();
    EXPECT_EQ(mdb_ready_get(), 0);
    MDB_init_crd_chg();
    EXPECT_EQ(mdb_ready_get(), 1);
}

TEST_F(MdbLifecycleTest, LanguageTable_KeepsFirstPairOfEachKey) {
    EXPECT_EQ(mdb_convert_txt_lang(0), 1);
    EXPECT_EQ(mdb_convert_txt_lang(0xFF), 0);
    EXPECT_EQ(mdb_convert_txt_lang(5), 0);
}

TEST_F(MdbLifecycleTest, Notifications_LocaleAndUnitsFollowed) {
    MDB_set_language(7);
    SCM_notification_info locale{5, 0};
    handle_scm_notification(&locale, nullptr);
    EXPECT_EQ(MDB_get_language(), 1);
    MDB_set_elev_units_mtr(true);
    // Metres are switched on first, so an ignored notification leaves 1 and an accepted one is
    // seen as a change to 0. Sub-kind 3 is refused, 2 is taken.
    SCM_notification_info units{8, 3};  // sub-kind too large: ignored
    handle_scm_notification(&units, nullptr);
    EXPECT_EQ(mdb_state().elev_in_meters, 1);
    units.sub_kind = 2;
    handle_scm_notification(&units, nullptr);
    EXPECT_EQ(mdb_state().elev_in_meters, 0);
    // There is nothing to compare here; the call only has to return when given no notification.
    handle_scm_notification(nullptr, nullptr);
}

TEST_F(MdbLifecycleTest, DataType85_ReportsBit30) {
    // Type 85 sits at index 1, so the count argument decides whether it is seen: 2 finds it, 1 and
    // 0 do not. When found, the result is true even if the bit is clear, and the bit itself goes
    // to out. When not found, out keeps its old value, which the 9 makes visible.
    const unsigned short types[] = {12, 85};
    unsigned char out = 9;
    EXPECT_TRUE(MDB_chk_map_data_type_present(0x40000000u, types, 2, nullptr, &out));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(MDB_chk_map_data_type_present(0, types, 2, nullptr, &out));
    EXPECT_EQ(out, 0);
    out = 9;
    EXPECT_FALSE(MDB_chk_map_data_type_present(0x40000000u, types, 0, nullptr, &out));
    EXPECT_FALSE(MDB_chk_map_data_type_present(0x40000000u, types, 1, nullptr, &out));
    EXPECT_EQ(out, 9);
}

class MdbContentFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_shared<InMemoryMapForTestsAlias>();
        // The work area finds the map by path, so this string must equal file.path. The database
        // is shared, not handed over, which lets a test change db afterwards and have the next
        // Flags call see it.
        Velmarsh::Mdb::InstallMapDatabaseForTests("/maps/F", db);
        file.path = "/maps/F";
        file.map_id = 0x200000;
    }
    // Installed maps are kept outside the fixture and would stay registered for later tests.
    void TearDown() override { Velmarsh::Mdb::RemoveMapDatabasesForTests(); }

    // Activates a fresh work area for each call and returns the flags after the update. The start
    // value lets a test see which bits are kept or cleared as well as which are added.
    uint32_t Flags(uint32_t start) {
        MDB_work_area_type area;
        EXPECT_TRUE(area.Activate(file));
        MDB_map_info_type info;
        info.flags = start;
        mdb_set_usr_dfnd_bits(&area, &info);
        return info.flags;
    }

    using InMemoryMapForTestsAlias = Velmarsh::Mdb::InMemoryMapForTests;
    std::shared_ptr<InMemoryMapForTestsAlias> db;
    Velmarsh::Mdb::FileInfo file;
};

TEST_F(MdbContentFlagsTest, NoSectionsNoFlags) {
    // The point types are present, but no section has a position or count, so they must not
    // produce flags.
    db->point_types = {18, 100, 258};
    EXPECT_EQ(Flags(0), 0u);
}

TEST_F(MdbContentFlagsTest, PointSectionsAndTideSetFlags) {
    db->pnt_overview_pos = 10;
    db->pnt_overview_count = 3;
    db->pnt_types2_pos = 20;
    db->pnt_types2_count = 1;
    db->tide_section_len = 64;
    // One type for each point flag: 18, 101 for the type 100 group and 263 for the second group.
    // The tide flag comes from the section length alone.
    db->point_types = {18, 101, 263};
    EXPECT_EQ(Flags(0), kMdbFlagType18Points | kMdbFlagType100Points | kMdbFlagSecondPointTypes |
                            kMdbFlagTidePresent);
}

TEST_F(MdbContentFlagsTest, ServicePointsFlagClearedWhenNoneFound) {
    db->pnt_overview_pos = 10;
    db->pnt_overview_count = 3;
    db->point_types = {100};
    // The service flag passed in is a claim to be verified: with only type 100 in the map it is
    // removed, while type 270 confirms it.
    EXPECT_EQ(Flags(kMdbFlagServicePoints), kMdbFlagType100Points);
    db->point_types = {100, 270};
    EXPECT_EQ(Flags(kMdbFlagServicePoints), kMdbFlagType100Points | kMdbFlagServicePoints);
    // With the marine bit set the service types are not tried.
    db->point_types = {100};
    EXPECT_EQ(Flags(kMdbFlagServicePoints | kMdbFlagMarinePoints),
              kMdbFlagType100Points | kMdbFlagServicePoints | kMdbFlagMarinePoints);
}

// From a MET sub-file: the point flags from the MET parser's point counts
// (none without a parser), the tide and weather flags from its header bytes;
// flags already set stay.
TEST(MdbContentFlagsFromMetTest, PointCountsAndHeaderBytesSetFlags) {
    MetWorkArea met;
    struct Case {
        std::vector<uint16_t> types_with_points;
        uint8_t tide_byte;
        uint8_t weather_byte;
        uint32_t flags;
    };
    // The fifth entry after the empty one probes the gaps: 19, 99, 103 and 259 lie beside types
    // that count, yet set nothing. The last entry shows that header bytes other than 1 also count
    // as present.
    const Case kCases[] = {
        {{}, 0, 0, 0},
        {{18}, 0, 0, kMdbFlagType18Points},
        {{260}, 0, 0, kMdbFlagSecondPointTypes},
        {{257, 263}, 0, 0, kMdbFlagSecondPointTypes},
        {{102}, 0, 0, kMdbFlagType100Points},
        {{19, 99, 103, 259}, 0, 0, 0},
        {{}, 1, 0, kMdbFlagTidePresent},
        {{}, 0, 4, kMdbFlagWeatherZones},
        {{18, 258, 100},
         2,
         2,
         kMdbFlagType18Points | kMdbFlagSecondPointTypes | kMdbFlagType100Points |
             kMdbFlagTidePresent | kMdbFlagWeatherZones},
    };
    for (const Case& c : kCases) {
        // The callback holds references to met and to the current case, so it is replaced on each
        // pass and removed after the loop, before the next call could reach a case that is gone.
        Velmarsh::Mdb::Internal::MetFileParser::SetPointCounter([&](MetWorkArea* asked,
                                                                    uint16_t type) -> uint32_t {
            EXPECT_EQ(asked, &met);
            // Multiplying by 7 gives counts other than 1, so the flags must depend on a count
            // being nonzero, not on its exact value.
            return std::count(c.types_with_points.begin(), c.types_with_points.end(), type) * 7u;
        });
        met.tide_section_byte = c.tide_byte;
        met.weather_zone_byte = c.weather_byte;
        MDB_map_info_type info{};
        // Starts with a bit that none of the cases produce, to prove that the update adds to the
        // flags and does not overwrite them.
        info.flags = kMdbFlagMarinePoints;
        mdb_set_usr_dfnd_bits_metadata(&met, &info);
        EXPECT_EQ(info.flags, c.flags | kMdbFlagMarinePoints) << c.types_with_points.size();
    }
    Velmarsh::Mdb::Internal::MetFileParser::SetPointCounter({});
    MDB_map_info_type info{};
    met.tide_section_byte = 0;
    met.weather_zone_byte = 0;
    mdb_set_usr_dfnd_bits_metadata(&met, &info);
    EXPECT_EQ(info.flags, 0u);
    // Either pointer may be null; both calls must simply return.
    mdb_set_usr_dfnd_bits_metadata(nullptr, &info);
    mdb_set_usr_dfnd_bits_metadata(&met, nullptr);
}

}  // namespace
