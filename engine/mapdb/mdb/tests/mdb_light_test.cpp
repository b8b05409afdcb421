// Light sectors, light phases, the sector bearing test and point classes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_light.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"

namespace {

class LightTest : public ::testing::Test {
protected:
    // The feature sub-file: 8 filler bytes, then bytes at offset 8.
    void Install(const std::vector<uint8_t>& bytes) {
        // The filler keeps real data away from offset 0, because an offset of 0 in the aux record
        // means that the list is absent.
        std::vector<uint8_t> file(8, 0xEE);
        file.insert(file.end(), bytes.begin(), bytes.end());
        area_.feature_file = mdb_test::MemoryHandle(file);
    }
    // Value initialisation leaves the sector and colour offsets at 0, so a test must set them to
    // get anything but the light's own colour and range.
    MDB_aux_info_type Light() {
        MDB_aux_info_type light{};
        light.kind = kMdbAuxLight;
        light.lt_colour = 3;
        light.lt_range = 9;
        return light;
    }
    // Walks the sectors the way a caller does: the first call sets up the state and the next calls
    // advance it while the status is 0. Status 3 is the normal end and 1 a read error. The limit
    // of 20 stops an iteration that would not end, in which case the reported status is still 0.
    std::vector<MDB_light_sector_type> Sectors(const MDB_aux_info_type& light,
                                               int* last_status = nullptr) {
        std::vector<MDB_light_sector_type> out;
        MDB_light_sctr_state_type state;
        MDB_light_sector_type sector{};
        int status = MDB_get_1st_light_sctr(&area_, &light, &state, &sector);
        while (status == 0 && out.size() < 20) {
            out.push_back(sector);
            status = MDB_get_nxt_light_sctr(&area_, &state, &sector);
        }
        if (last_status != nullptr) *last_status = status;
        return out;
    }

    MDB_work_area_type area_;
};

TEST_F(LightTest, WithoutASectorListOneWholeSector) {
    Install({});
    int status = -1;
    const auto sectors = Sectors(Light(), &status);
    ASSERT_EQ(sectors.size(), 1u);
    EXPECT_EQ(sectors[0].start, 0);
    // Bearings are in tenths of a degree, so 0 to 3600 is the full circle.
    EXPECT_EQ(sectors[0].end, 3600);
    EXPECT_EQ(sectors[0].colour, 3);
    EXPECT_EQ(sectors[0].range, 9);
    EXPECT_EQ(status, 3);
}

TEST_F(LightTest, SectorListClosesBackToTheFirstBearing) {
    // Each entry is a little-endian 16-bit word and a range byte. The first word is 0x1064: the
    // low 12 bits give 100 and the top nibble colour 1. The second is 0xA708: 1800, and a top
    // nibble of 0xA, which is colour 2 plus the high bit that ends the list. A sector ends where
    // the next one starts, and the last one ends at the first bearing.
    Install({0x64, 0x10, 5, 0x08, 0xA7, 7});
    auto light = Light();
    light.lt_sectors_at = 8;
    int status = -1;
    const auto sectors = Sectors(light, &status);
    ASSERT_EQ(sectors.size(), 2u);
    EXPECT_EQ(sectors[0].start, 100);
    EXPECT_EQ(sectors[0].end, 1800);
    EXPECT_EQ(sectors[0].colour, 1);
    EXPECT_EQ(sectors[0].range, 5);
    EXPECT_EQ(sectors[1].start, 1800);
    EXPECT_EQ(sectors[1].end, 100);
    EXPECT_EQ(sectors[1].colour, 2);
    EXPECT_EQ(sectors[1].range, 7);
    EXPECT_EQ(status, 3);

    // Colour nibbles replace the stored codes: low nibble first.
    Install({0x64, 0x10, 5, 0x08, 0xA7, 7, 0x5C});
    // The six sector bytes start at offset 8, so the colour byte 0x5C lies at 14.
    light.lt_colours_at = 14;
    const auto tinted = Sectors(light);
    ASSERT_EQ(tinted.size(), 2u);
    EXPECT_EQ(tinted[0].colour, 0xC);
    EXPECT_EQ(tinted[1].colour, 0x5);
}

TEST_F(LightTest, WrongKindsAndReadErrors) {
    // A single byte cannot hold a three-byte entry, so reading the list at offset 8 must fail
    // instead of yielding a sector.
    Install({0x64});
    MDB_aux_info_type buoy{};
    buoy.kind = kMdbAuxBuoy;
    MDB_light_sctr_state_type state;
    MDB_light_sector_type sector;
    EXPECT_EQ(MDB_get_1st_light_sctr(&area_, &buoy, &state, &sector), 3);
    auto light = Light();
    light.lt_sectors_at = 8;  // a truncated entry
    EXPECT_EQ(MDB_get_1st_light_sctr(&area_, &light, &state, &sector), 1);
}

TEST_F(LightTest, PhasesRepeatAndExtend) {
    // Three pairs: first list 0x85 (5, twice repeated); second list 0x3F
    // 0x82 (65), 2, 3.
    Install({0x85, 0x3F, 0x82, 0x02, 0x03});
    MDB_aux_info_type buoy{};
    buoy.kind = kMdbAuxBuoy;
    // The count gives the number of pairs, not bytes. One stored value serves the whole first
    // list, so the second list starts right after it, at offset 9.
    buoy.by_phase_count = 3;
    buoy.by_phases_at = 8;
    MDB_light_flash_state_type state;
    uint16_t a = 0, b = 0;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    int status = MDB_get_1st_light_flash(&area_, &buoy, &state, &a, &b);
    while (status == 0) {
        pairs.emplace_back(a, b);
        status = MDB_get_nxt_light_flash(&area_, &state, &a, &b);
    }
    EXPECT_EQ(status, 3);
    const std::vector<std::pair<uint16_t, uint16_t>> expected{{5, 65}, {5, 2}, {5, 3}};
    EXPECT_EQ(pairs, expected);

    // With offset 0 the count of 3 is disregarded and the walk ends at once.
    buoy.by_phases_at = 0;
    EXPECT_EQ(MDB_get_1st_light_flash(&area_, &buoy, &state, &a, &b), 3);
}

TEST(LightBearings, SectorVisibility) {
    // Both edges are excluded, as 10 and 50 show. A start above the end wraps through north, so 5
    // is inside 350 to 20. The bearing is normalised, -330 becoming 30, but a start of -1 or an
    // end of 361 makes the answer false even though 30 lies between the limits.
    const struct {
        float start, end, bearing;
        bool visible;
    } cases[] = {
        {10, 50, 30, true},   {10, 50, 10, false},  {10, 50, 50, false}, {350, 20, 5, true},
        {0, 270, 200, false}, {10, 50, -330, true}, {-1, 50, 30, false}, {10, 361, 30, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MDB_is_light_sector_visible(c.start, c.end, c.bearing), c.visible)
            << c.start << " " << c.end << " " << c.bearing;
    }
}

TEST(LightClasses, PointTypes) {
    // Classes do not follow the numeric order of the types: 339 and 340 are neighbours but give 20
    // and 32, and 276 shares class 5 with 1 and 13.
    const struct {
        unsigned type, cls;
    } cases[] = {{1, 5},    {13, 5},   {276, 5}, {18, 20},  {45, 20},
                 {270, 20}, {339, 20}, {29, 32}, {340, 32}, {100, 18}};
    for (const auto& c : cases) EXPECT_EQ(MDB_pnt_typ_to_obj_class(c.type), c.cls) << c.type;
}

}  // namespace
