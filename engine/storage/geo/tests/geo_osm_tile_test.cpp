/*
 * Checks the conversions between semicircle positions and map tile numbers in both directions. At
 * zoom z the grid has n = 2^z rows and columns; columns count eastward from -180 degrees and rows
 * count southward from the northern limit. The edge functions give the north or west edge of a
 * tile, and the key functions must put that edge back into the same tile. Positions beyond the
 * latitude limits and tile numbers beyond the grid have fixed answers, which are pinned here too.
 */
#include "engine/storage/geo/geo_osm_tile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/storage/geo/tests/geo_test_degrees.h"

namespace {

using geo_test::Sc;
using Velmarsh::Razurarez::Semicircles::OsmTile;

// Zoom 255 stands apart from the modulo 32 rule tested below, by which it would count as zoom 31.
// Keys then give 0, latitudes INT32_MIN and longitudes INT32_MAX.
TEST(OsmTile, NoZoomAnswers) {
    EXPECT_EQ(OsmTile::LatitudeToTileYKey(Sc(10), 255), 0u);
    EXPECT_EQ(OsmTile::LongitudeToTileXKey(Sc(10), 255), 0u);
    EXPECT_EQ(OsmTile::TileYToLatitude(3, 255), INT32_MIN);
    EXPECT_EQ(OsmTile::TileXToLongitude(3, 255), INT32_MAX);
}

TEST(OsmTile, EdgesOfTheGrid) {
    EXPECT_NEAR(OsmTile::TileYToLatitude(0, 1), Sc(85.0842160), 2);   // the northern limit
    EXPECT_EQ(OsmTile::TileYToLatitude(1, 1), 0);                     // the equator
    EXPECT_NEAR(OsmTile::TileYToLatitude(2, 1), -Sc(85.0842160), 2);  // row n: the southern limit
    // Rows past n are held at the southern limit, so row 7 of a 2-row grid gives the same edge as
    // row 2.
    EXPECT_EQ(OsmTile::TileYToLatitude(7, 1), OsmTile::TileYToLatitude(2, 1));
    EXPECT_EQ(OsmTile::TileXToLongitude(0, 3), INT32_MIN);
    EXPECT_EQ(OsmTile::TileXToLongitude(4, 3), 0);
    EXPECT_EQ(OsmTile::TileXToLongitude(8, 3), INT32_MIN);  // column n is not 180 degrees
    EXPECT_EQ(OsmTile::TileXToLongitude(2, 2), 0);
    EXPECT_EQ(OsmTile::TileYToLatitude(0, 0), OsmTile::TileYToLatitude(0, 1));
}

TEST(OsmTile, EdgesAreRoundedToSevenDecimalDegrees) {
    // Column 1 of 8 starts at 1 / 8 * 360 - 180 = -135 degrees.
    EXPECT_EQ(OsmTile::TileXToLongitude(1, 3), -Sc(135));
    // At zoom 20 the exact edges have more decimals than are kept.
    for (uint32_t column = 1; column < 200; column += 7) {
        // Column 1 starts at -179.99965667... degrees, kept as -179.9996567. One semicircle unit
        // is about 0.84e-7 degrees, finer than the seventh decimal, so the rounding can show in
        // the result.
        const double degrees = column / 1048576.0 * 360.0 - 180.0;
        EXPECT_EQ(OsmTile::TileXToLongitude(column, 20), Sc(std::round(degrees * 1e7) / 1e7))
            << column;
    }
}

TEST(OsmTile, KeysOnEdgesBelongToTheRowBelowAndTheColumnToTheEast) {
    for (uint8_t zoom :
         {uint8_t{1}, uint8_t{2}, uint8_t{5}, uint8_t{10}, uint8_t{17}, uint8_t{24}}) {
        const uint32_t n = 1u << zoom;
        // Samples both ends, the middle and a row off the powers of two; at low zooms some values
        // repeat.
        for (uint32_t k : {0u, 1u, n / 3, n / 2, n - 2, n - 1}) {
            if (k >= n) {
                continue;
            }
            const int32_t north = OsmTile::TileYToLatitude(k, zoom);
            // The unary plus makes the message print the zoom as a number, since a uint8_t would
            // be streamed as a character.
            EXPECT_EQ(OsmTile::LatitudeToTileYKey(north, zoom), k) << +zoom << " row " << k;
            EXPECT_EQ(OsmTile::LatitudeToTileYKey(north - 1, zoom), k) << +zoom << " row " << k;
            // Latitude falls as rows rise, so one unit north of the edge is row k - 1. Row 0 has
            // no row above it.
            if (k > 0) {
                EXPECT_EQ(OsmTile::LatitudeToTileYKey(north + 1, zoom), k - 1)
                    << +zoom << " row " << k;
            }
            const int32_t west = OsmTile::TileXToLongitude(k, zoom);
            EXPECT_EQ(OsmTile::LongitudeToTileXKey(west, zoom), k) << +zoom << " column " << k;
            EXPECT_EQ(OsmTile::LongitudeToTileXKey(west + 1, zoom), k) << +zoom << " column " << k;
            // Column 0 starts at INT32_MIN, where west - 1 would overflow.
            if (k > 0) {
                EXPECT_EQ(OsmTile::LongitudeToTileXKey(west - 1, zoom), k - 1)
                    << +zoom << " column " << k;
            }
        }
    }
}

TEST(OsmTile, PolesAndTheMeridianFallInTheOuterTiles) {
    for (uint8_t zoom : {uint8_t{0}, uint8_t{1}, uint8_t{8}, uint8_t{20}, uint8_t{31}}) {
        // At zoom 0 this is 0: the single tile takes every position.
        const uint32_t last = static_cast<uint32_t>((uint64_t{1} << zoom) - 1);
        EXPECT_EQ(OsmTile::LatitudeToTileYKey(1 << 30, zoom), 0u) << +zoom;
        // 86 degrees lies beyond the limit of about 85.08, so it is held in the outer row.
        EXPECT_EQ(OsmTile::LatitudeToTileYKey(Sc(86), zoom), 0u) << +zoom;
        EXPECT_EQ(OsmTile::LatitudeToTileYKey(-(1 << 30), zoom), last) << +zoom;
        EXPECT_EQ(OsmTile::LatitudeToTileYKey(Sc(-86), zoom), last) << +zoom;
        EXPECT_EQ(OsmTile::LongitudeToTileXKey(INT32_MIN, zoom), 0u) << +zoom;
        // INT32_MAX is one unit short of 180 degrees and so in the last column, while 180 itself
        // wraps to INT32_MIN and column 0.
        EXPECT_EQ(OsmTile::LongitudeToTileXKey(INT32_MAX, zoom), last) << +zoom;
    }
}

TEST(OsmTile, ZoomLevelsCountModuloThirtyTwo) {
    EXPECT_EQ(OsmTile::TileXToLongitude(1, 33), OsmTile::TileXToLongitude(1, 1));
    EXPECT_EQ(OsmTile::LongitudeToTileXKey(Sc(10), 33), OsmTile::LongitudeToTileXKey(Sc(10), 1));
    EXPECT_EQ(OsmTile::LatitudeToTileYKey(Sc(10), 34), OsmTile::LatitudeToTileYKey(Sc(10), 2));
}

TEST(OsmTile, KeysOfOrdinaryPositions) {
    // Zoom 2: columns of 90 degrees; rows split at the equator and near
    // 66.6 degrees on this grid.
    EXPECT_EQ(OsmTile::LongitudeToTileXKey(Sc(-100), 2), 0u);
    EXPECT_EQ(OsmTile::LongitudeToTileXKey(Sc(-10), 2), 1u);
    EXPECT_EQ(OsmTile::LongitudeToTileXKey(Sc(10), 2), 2u);
    EXPECT_EQ(OsmTile::LongitudeToTileXKey(Sc(100), 2), 3u);
    EXPECT_EQ(OsmTile::LatitudeToTileYKey(Sc(70), 2), 0u);
    EXPECT_EQ(OsmTile::LatitudeToTileYKey(Sc(10), 2), 1u);
    EXPECT_EQ(OsmTile::LatitudeToTileYKey(Sc(-10), 2), 2u);
    EXPECT_EQ(OsmTile::LatitudeToTileYKey(Sc(-70), 2), 3u);
    // The northern edge of row 1 is the split between the keys of 70 and 10 degrees checked above.
    const int32_t row1 = OsmTile::TileYToLatitude(1, 2);
    EXPECT_GT(row1, Sc(66));
    EXPECT_LT(row1, Sc(67));
}

}  // namespace
