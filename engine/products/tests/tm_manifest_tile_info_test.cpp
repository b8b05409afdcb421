#include "engine/products/tm_manifest_tile_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/products/tests/support/tm_tile_key_name.h"
#include "engine/storage/geo/geo_osm_tile.h"

namespace {

using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::OsmTile;
using Velmarsh::TileManager::ManifestTileInfo;

uint64_t Flags(unsigned top, unsigned count) { return top | (uint64_t{count} << 5); }

TEST(ManifestTileInfo, ResolutionsCountDownFromTheTop) {
    struct Case {
        uint64_t flags;
        std::vector<uint8_t> resolutions;
    };
    const Case kCases[] = {
        {Flags(20, 3), {20, 19, 18}},
        {Flags(20, 0), {}},
        {Flags(0, 1), {0}},
        {Flags(31, 15), {31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17}},
        {Flags(2, 3), {2, 1, 0}},
        // Past resolution 0 the flags are malformed: none at all.
        {Flags(2, 4), {}},
        {Flags(0, 15), {}},
        // Bits above 8 take no part.
        {Flags(20, 2) | 0xFFFFFFFFFFFFFE00ULL, {20, 19}},
    };
    for (const Case& c : kCases) {
        ManifestTileInfo info;
        info.fileFlags = c.flags;
        EXPECT_EQ(info.GetResolutions(), c.resolutions) << std::hex << c.flags;
    }
}

TEST(ManifestTileInfo, TheBoxIsTheWebMapTileOfTheNamesKey) {
    struct Case {
        uint32_t x;
        uint32_t y;
        unsigned zoom;
    };
    const Case kCases[] = {{1, 0, 1}, {0, 1, 1}, {5, 9, 4}, {1234, 3011, 12}, {0, 0, 16}};
    for (const Case& c : kCases) {
        ManifestTileInfo info;
        info.fileName = tmtest::TileKeyName('S', c.x, c.y, c.zoom, ".DAZ");
        const BoundingBox box = info.GetBoundingBox();
        EXPECT_EQ(box.south, OsmTile::TileYToLatitude(c.y + 1, c.zoom)) << info.fileName.cString();
        EXPECT_EQ(box.west, OsmTile::TileXToLongitude(c.x, c.zoom));
        EXPECT_EQ(box.north, OsmTile::TileYToLatitude(c.y, c.zoom));
        EXPECT_EQ(box.east, OsmTile::TileXToLongitude(c.x + 1, c.zoom));
        EXPECT_EQ(box.centre.latitude, INT_MIN);
        EXPECT_EQ(box.centre.longitude, 0);
        EXPECT_GT(box.north, box.south);
    }
    // S5 is zoom 1, column 1, row 0: the north-east quarter.
    ManifestTileInfo quarter;
    quarter.fileName = "S5.DAZ";
    EXPECT_EQ(quarter.GetBoundingBox().west, 0);
    EXPECT_EQ(quarter.GetBoundingBox().south, 0);
}

TEST(ManifestTileInfo, ANameWithoutKeyGivesTheEmptyBox) {
    for (const char* name : {"", "S", "S.DAZ", "S2A.DAZ", "S8A.DAZ", "manifest.db"}) {
        ManifestTileInfo info;
        info.fileName = name;
        const BoundingBox box = info.GetBoundingBox();
        EXPECT_TRUE(box.IsEmpty()) << name;
        EXPECT_EQ(box.south, INT_MIN) << name;
        EXPECT_EQ(box.west, 0) << name;
        EXPECT_EQ(box.north, INT_MIN) << name;
        EXPECT_EQ(box.east, 0) << name;
    }
}

TEST(ManifestTileInfo, TheFilePathJoinsFolderSubPathAndName) {
    ManifestTileInfo info;
    info.fileName = "S5.DAZ";
    EXPECT_EQ(info.GetFilePath(UNI::String("/Keldra/Charts")), "/Keldra/Charts/S5.DAZ");
    info.downloadFilePath = "Sat\\Area\\";
    EXPECT_EQ(info.GetFilePath(UNI::String("/Keldra/Charts")), "/Keldra/Charts/Sat/Area/S5.DAZ");
}

}  // namespace
