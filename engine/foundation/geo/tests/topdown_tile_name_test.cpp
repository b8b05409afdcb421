/*
 * Checks the eight-character tile names: reading zoom, zone, origin and extent from a name, naming
 * the tile of a point, and listing the tiles for a box. A name holds one zone digit, three
 * hexadecimal digits each for x and y in steps of 4096 m, and a zoom character. The sign of the
 * origin comes from the zone, not from the digits. Encode and Decode are checked apart and then
 * against each other, and Select is checked through the names it returns. CheckZone has its own
 * table of band limits.
 */
#include "engine/foundation/geo/topdown_tile_name.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"

namespace vmh {
namespace {

// One past the limit in both coordinates, the point Decode returns for a name it cannot use.
const Orvane::OrvGeoPoint kNoTile(40076601.0, 17779937.0);

// Characters 1 to 5 give levels 0 to 4, while 6 and 7 give -2 and -1. The failure value is
// therefore -3, the first number below the real levels. The length is taken after the folder and
// extension are removed.
TEST(TopDownTile, ZoomLevel_FromEighthCharacterOfBaseName) {
    struct Case {
        const char* path;
        int expected;
    };
    const Case cases[] = {
        {"8001C001", 0},
        {"/photos/8001C001.jpg", 0},
        {"C:\\photos\\8001C005.JPG", 4},
        {"8001C006", -2},
        {"8001C007", -1},
        {"8001C0012", -3},  // nine characters
        {"8001C00", -3},
        {"8001C008", -3},
        {"8001C000", -3},
        {"", -3},
        {"/tiles/", -3},
    };
    for (const Case& c : cases) EXPECT_EQ(TopDownTile::ZoomLevel(c.path), c.expected) << c.path;
}

// A wrong length gives -1, but a first character that is not hexadecimal gives 0, the same answer
// as for a real zone 0.
TEST(TopDownTile, Zone_FromFirstCharacter) {
    struct Case {
        const char* path;
        int expected;
    };
    const Case cases[] = {
        {"8001C001", 8}, {"F0010011.png", 15}, {"c0010011", 12}, {"00010011", 0},
        {"G0010011", 0}, {"-0010011", 0},      {"9001001", -1},  {"900100111", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(TopDownTile::Zone(c.path), c.expected) << c.path;
}

TEST(TopDownTile, Decode_GivesOriginWithZoneSignsAndSizeFactor) {
    struct Case {
        const char* path;
        double x, y;
        float size;
    };
    // In 90010021, zone 9 is east and north, x is 1 × 4096, y is 2 × 4096 and the last 1 means
    // size factor 1. Zones 5, a and 7 flip the sign of x, y and both.
    const Case cases[] = {
        {"90010021", 4096, 8192, 1.0f},
        {"50010021", -4096, 8192, 1.0f},
        {"a0010025", 4096, -8192, 16.0f},  // lower case is accepted
        {"70010023", -4096, -8192, 4.0f},
        {"/data/B0020036.jpg", 8192, -12288, 1.0f},
        {"C31C0001", 4892.0 * 4096, 0, 1.0f},  // far band: X up to 0x31C wraps past 4095
        {"C31D0001", 797.0 * 4096, 0, 1.0f},
        {"0000000"
         "1",
         -4096.0 * 4096, 0, 1.0f},
        {"9FFFFFF1", 4095.0 * 4096, 4095.0 * 4096, 1.0f},
    };
    for (const Case& c : cases) {
        // The starting value -1 is no valid factor, so a size that Decode failed to write would
        // show up.
        float size = -1.0f;
        const Orvane::OrvGeoPoint p = TopDownTile::Decode(c.path, size);
        EXPECT_EQ(p.x, c.x) << c.path;
        EXPECT_EQ(p.y, c.y) << c.path;
        EXPECT_EQ(size, c.size) << c.path;
    }
}

TEST(TopDownTile, Decode_RejectsUnusableNamesWithNoTilePoint) {
    const char* const bad[] = {"",         "9001002",  "900100211", "90010028",
                               "90010020", "G0010021", "-0010021",  "/x/.jpg"};
    for (const char* name : bad) {
        float size = -1.0f;
        EXPECT_EQ(TopDownTile::Decode(name, size), kNoTile) << name;
        // Decode stores the size before it looks at the zone character, so names with a bad zone
        // may change it; the other bad names must not.
        if (name[0] != 'G' && name[0] != '-') {
            EXPECT_EQ(size, -1.0f) << name;
        }
    }
}

TEST(TopDownTile, Decode_FieldWithNonHexBytesReadsAsZero) {
    // strtol would read "0X1" as 1 and "-01" as -1; the fields are digits only.
    struct Case {
        const char* path;
        double x, y;
    };
    const Case cases[] = {
        {"90X10011", 0, 4096}, {"9-010011", 0, 4096}, {"9 010011", 0, 4096},
        {"900100G1", 4096, 0}, {"9001+011", 4096, 0},
    };
    for (const Case& c : cases) {
        float size = 0.0f;
        const Orvane::OrvGeoPoint p = TopDownTile::Decode(c.path, size);
        EXPECT_EQ(p.x, c.x) << c.path;
        EXPECT_EQ(p.y, c.y) << c.path;
    }
}

TEST(TopDownTile, Extent_SpansTileEdgeOrIsZeroBox) {
    const Orvane::OrvGeoRect tile = TopDownTile::Extent("90010022");
    EXPECT_EQ(tile.lowerLeft, Orvane::OrvGeoPoint(4096, 8192));
    // The zoom character 2 doubles the 4096 m edge to 8192 m.
    EXPECT_EQ(tile.upperRight, Orvane::OrvGeoPoint(4096 + 8192, 8192 + 8192));
    // The point for an unusable name has a y beyond the limit, so building the box from it gives
    // the zero box.
    EXPECT_EQ(TopDownTile::Extent("bogus"), Orvane::OrvGeoRect());
}

TEST(TopDownTile, Encode_NamesTileOfPoint) {
    struct Case {
        double x, y;
        int zoom;
        const char* expected;
    };
    // For (5000, 5000) at index 4 the edge is 32768 m, which cuts both coordinates to 0; the
    // offsets then give x = 4 and y = 6. At index 1 the edge is 4096 m and both give 1.
    const Case cases[] = {
        {5000, 5000, 1, "90010011"},
        {5000, 5000, 4, "90040064"},
        {5000, 5000, 5, "90040065"},  // h = 16: offsets 4 and 6 as well
        {-5000, 5000, 1, "50010011"},
        {-5000, -5000, 4, "60040024"},  // west/south offsets h - 4 and h - 6
        {4096, 8192, 1, "90010021"},
        {20037632, 0, 1, "D31C0001"},  // the 180th meridian, held modulo 4096
        {5000, 5000, 6, "90010016"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TopDownTile::Encode(Orvane::OrvGeoPoint(c.x, c.y), c.zoom), c.expected)
            << c.x << "," << c.y << " @" << c.zoom;
    }
}

TEST(TopDownTile, Encode_EmptyOutsideZonesOrForBadZoomIndex) {
    EXPECT_EQ(TopDownTile::Encode(Orvane::OrvGeoPoint(0, 17779936.0), 1), "");
    EXPECT_EQ(TopDownTile::Encode(Orvane::OrvGeoPoint(0, -2.0e7), 1), "");
    // Finite, yet far too large to convert to int, so it has to be refused before the cast.
    EXPECT_EQ(TopDownTile::Encode(Orvane::OrvGeoPoint(1.0e300, 0), 1), "");
    EXPECT_EQ(TopDownTile::Encode(Orvane::OrvGeoPoint(5000, 5000), 0), "");
    EXPECT_EQ(TopDownTile::Encode(Orvane::OrvGeoPoint(5000, 5000), 8), "");
    EXPECT_EQ(TopDownTile::Encode(Orvane::OrvGeoPoint(5000, 5000), -1), "");
}

// These points are multiples of 4096 m and index 1 has that same edge, so nothing is cut off and
// the exact point must return. The four points cover all sign pairs.
TEST(TopDownTile, EncodeAtGridPoint_DecodesToSameOrigin) {
    const Orvane::OrvGeoPoint points[] = {
        {8192, 12288}, {-8192, 12288}, {8192, -12288}, {-4096, -4096}};
    for (const Orvane::OrvGeoPoint& p : points) {
        float size = 0.0f;
        EXPECT_EQ(TopDownTile::Decode(TopDownTile::Encode(p, 1), size), p) << p.x << "," << p.y;
    }
}

TEST(TopDownTile, Select_ChoosesZoomFromBoxSize) {
    // 7000 × 3000 m: 7001 / 8192 ≈ 0.85, the 8192 m tiles.
    const std::set<UNI::String> mid =
        TopDownTile::Select(Orvane::OrvGeoRect(5000, 5000, 12000, 8000));
    ASSERT_FALSE(mid.empty());
    for (const UNI::String& name : mid)
        EXPECT_EQ(TopDownTile::ZoomLevel(name), 1) << name.cString();

    // 6000 m: 6001 / 4096 ≈ 1.47, the 4096 m tiles.
    const std::set<UNI::String> fine =
        TopDownTile::Select(Orvane::OrvGeoRect(5000, 5000, 11000, 6000));
    // The tiles start at x = 4096 and 8192; the next one, at 12288, is past 11000. In y the tile
    // from 4096 to 8192 covers 5000..6000.
    const std::set<UNI::String> expected = {"90010011", "90020011"};
    EXPECT_EQ(fine, expected);

    // 1000001 / 65536 is about 15.3, over the limit of 15 largest tiles, so the list is empty.
    EXPECT_TRUE(TopDownTile::Select(Orvane::OrvGeoRect(0, 0, 1000000, 1000)).empty());
}

TEST(TopDownTile, Select_CoversBoxWestOfZeroMeridian) {
    const std::set<UNI::String> names =
        TopDownTile::Select(Orvane::OrvGeoRect(-6000, 5000, -1000, 6000));
    // -6000 is cut towards zero to -4096, so the walk must start one tile further west, at -8192.
    const std::set<UNI::String> expected = {"50010011", "50020011"};
    EXPECT_EQ(names, expected);
    // Together the tiles span -8192 .. 0, covering -6000 .. -1000.
    for (const UNI::String& name : names) {
        const Orvane::OrvGeoRect tile = TopDownTile::Extent(name);
        EXPECT_TRUE(tile.lowerLeft.x == -8192.0 || tile.lowerLeft.x == -4096.0) << name.cString();
    }
}

// 101 / 4096 is far below one half, so no size fits well and the 4096 m tiles are used.
TEST(TopDownTile, Select_SmallBoxUsesFinestTiles) {
    const std::set<UNI::String> names = TopDownTile::Select(Orvane::OrvGeoRect(100, 100, 200, 200));
    const std::set<UNI::String> expected = {"90000001"};
    EXPECT_EQ(names, expected);
}

TEST(CheckZone, BandsOfLatitudeAndLongitude) {
    struct Case {
        double lat, lon;
        int expected;
    };
    // The zone is 4 × longitude band + latitude band: (50, 100) gives 4 × 3 + 0 = 12. The pairs
    // around 45, 0 and -45 show which band owns each limit.
    const Case cases[] = {
        {50, 100, 12}, {-50, -100, 3},  {91, 0, 16},  {0, 181, 16},  {0, -180, 1},
        {0, 180, 13},  {45, 0, 9},      {45.1, 0, 8}, {0, 0, 9},     {-0.1, 0, 10},
        {-45, 90, 10}, {-45.1, -90, 7}, {90, -90, 4}, {-90, 90, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckZone(c.lat, c.lon), c.expected) << c.lat << "," << c.lon;
    // NaN fails every range comparison and so ends as no zone.
    EXPECT_EQ(CheckZone(std::nan(""), 0), 16);
}

}  // namespace
}  // namespace vmh
