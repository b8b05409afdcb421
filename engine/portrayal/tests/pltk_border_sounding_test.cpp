// Border rings and their orientation, and spot-sounding conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/portrayal/pltk_border.h"
#include "engine/portrayal/pltk_sounding.h"

using namespace Orvane;

namespace {

// Stores pieces of (x, y) points in a border buffer.
void Store(PL_POLYGONLINEDATA& b, const std::vector<std::vector<std::pair<int, int>>>& pieces) {
    b.pieceCount = 0;
    b.starts[0] = 0;
    for (const auto& piece : pieces) {
        int at = b.starts[b.pieceCount];
        for (const auto& [x, y] : piece) {
            b.coordinates[at++] = x;
            b.coordinates[at++] = y;
        }
        b.keepDirection[b.pieceCount] = 7;  // neither verdict
        b.starts[++b.pieceCount] = at;
    }
}

std::vector<int> Flags(const PL_POLYGONLINEDATA& b) {
    return {b.keepDirection, b.keepDirection + b.pieceCount};
}

const std::pair<int, int> P0{0, 0}, P1{10, 0}, P2{10, 10}, P3{0, 10};

TEST(BorderOrientation, PiecesOfOneRingRunTheRingsWay) {
    auto border = std::make_unique<PL_POLYGONLINEDATA>();
    // A: P0 P1 P2, B: P2 P3 P0. The ring P0 P1 P2 P3 P0 has a negative sum
    // (counter-clockwise with y up), so ring 0 is reversed: both pieces backward.
    Store(*border, {{P0, P1, P2}, {P2, P3, P0}});
    pl_BorderSetOrientation(*border);
    EXPECT_EQ(Flags(*border), (std::vector<int>{0, 0}));
    // The same ring walked the other way keeps both pieces forward.
    Store(*border, {{P0, P3, P2}, {P2, P1, P0}});
    pl_BorderSetOrientation(*border);
    EXPECT_EQ(Flags(*border), (std::vector<int>{1, 1}));
    // B stored backward joins A at A's first point and runs against A.
    Store(*border, {{P0, P3, P2}, {P0, P1, P2}});
    pl_BorderSetOrientation(*border);
    EXPECT_EQ(Flags(*border), (std::vector<int>{1, 0}));
}

TEST(BorderOrientation, FourPiecesWithAHoleAndATwoPointPiece) {
    auto border = std::make_unique<PL_POLYGONLINEDATA>();
    // Outer ring of two pieces (the second of two points), then a hole of two
    // pieces that must turn the opposite way.
    Store(*border, {{{0, 0}, {0, 100}, {100, 100}},
                    {{100, 100}, {0, 0}},
                    {{20, 20}, {80, 20}, {80, 80}},
                    {{80, 80}, {20, 80}, {20, 20}}});
    pl_BorderSetOrientation(*border);
    // Outer ring 0 (0,0)(0,100)(100,100)(0,0): sum > 0, kept. Hole: sum of
    // (20,20)(80,20)(80,80)(20,80) is < 0, kept as a hole.
    EXPECT_EQ(Flags(*border), (std::vector<int>{1, 1, 1, 1}));
    // The hole stored the other way round is turned.
    Store(*border, {{{0, 0}, {0, 100}, {100, 100}},
                    {{100, 100}, {0, 0}},
                    {{20, 20}, {20, 80}, {80, 80}},
                    {{80, 80}, {80, 20}, {20, 20}}});
    pl_BorderSetOrientation(*border);
    EXPECT_EQ(Flags(*border), (std::vector<int>{1, 1, 0, 0}));
}

TEST(BorderOrientation, ClosedPiecesStayRingsOfTheirOwn) {
    OrvPolygonMaker<BorderVertex> maker;
    maker.AddVertices({{0, 0, 0, 0}, {5, 0, 0, 1}, {5, 5, 0, 2}, {0, 0, 0, 3}});
    maker.AddVertices({{0, 0, 1, 0}, {-5, 0, 1, 1}});
    ASSERT_EQ(maker.Rings().size(), 2u);
    EXPECT_EQ(maker.Rings()[0].size(), 4u);
    // A chain that links two open rings merges them.
    maker.AddVertices({{9, 9, 2, 0}, {7, 7, 2, 1}});
    maker.AddVertices({{-5, 0, 3, 0}, {9, 9, 3, 1}});
    ASSERT_EQ(maker.Rings().size(), 2u);
    EXPECT_EQ(maker.Rings()[1].size(), 4u);
}

TEST(BorderOrientation, WindingSignHoldsForPointsFarOffScreen) {
    EXPECT_FALSE(IsClockwise({}));
    EXPECT_FALSE(IsClockwise({{3, 3, 0, 0}}));
    // Coordinates near the 32-bit limit: products of 32-bit terms would wrap
    // and give the wrong sign.
    const int big = 2000000000;
    const std::vector<BorderVertex> ring = {
        {-big, -big, 0, 0}, {-big, big, 0, 1}, {big, big, 0, 2}, {big, -big, 0, 3}};
    EXPECT_TRUE(IsClockwise(ring));
    const std::vector<BorderVertex> reversed(ring.rbegin(), ring.rend());
    EXPECT_FALSE(IsClockwise(reversed));
}

TEST(SpotSoundings, ConversionAndRounding) {
    struct Case {
        float depth;
        int from, to;
        float offset;
        uint64_t integer, decimal;
        uint8_t flags;
        float shown;
    };
    const Case cases[] = {
        {12.34f, 2, 2, 0, 12, 3, 0, 12.3f},
        {12.96f, 2, 2, 0, 13, 0, kSoundingWholeOnly, 13.0f},
        {30.0f, 2, 2, 0, 30, 0, kSoundingWholeOnly, 30.0f},
        {30.04f, 2, 2, 0, 30, 5, kSoundingWholeOnly, 30.0f},  // the tenths are not shown
        {45.7f, 2, 2, 0, 46, 2, kSoundingWholeOnly, 46.0f},
        {5.5f, 4, 4, 0, 5, 3, 0, 5.3f},
        {-1.2f, 2, 2, 0, 1, 2, kSoundingNegative, -1.2f},
        {10.0f, 3, 2, 0, 3, 0, kSoundingWholeOnly, 3.0f},
        {1.0f, 2, 3, 0, 3, 3, 0, 3.3f},
        {4.0f, 2, 2, -5.0f, 1, 0, kSoundingWholeOnly | kSoundingNegative, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        SpotSoundingParts parts;
        EXPECT_FLOAT_EQ(ConvertSpotSoundings(c.depth, c.from, c.offset, c.to, parts), c.shown);
        EXPECT_EQ(parts.integer, c.integer);
        EXPECT_EQ(parts.decimal, c.decimal);
        EXPECT_EQ(parts.flags, c.flags);
    }
    EXPECT_FLOAT_EQ(ConvertDepthValueToUserDepthUnit(12.34f, 0, 2, 2), 12.3f);
    EXPECT_FLOAT_EQ(ConvertDepthValueToUserDepthUnit(45.7f, 0, 2, 2), 46.0f);
    EXPECT_FLOAT_EQ(ConvertDepthValueToUserDepthUnit(-1.2f, 0, 2, 2), -1.2f);
}

TEST(SpotSoundings, DepthsThatAreNotNumbersGiveNoSounding) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f, -1e20f};
    for (float depth : bad) {
        SCOPED_TRACE(depth);
        SpotSoundingParts parts{7, 7, 7};
        EXPECT_TRUE(std::isnan(ConvertSpotSoundings(depth, 2, 0, 2, parts)));
        EXPECT_EQ(parts.integer, 0u);
        EXPECT_EQ(parts.decimal, 0u);
        EXPECT_EQ(parts.flags, 0);
        EXPECT_TRUE(std::isnan(ConvertDepthValueToUserDepthUnit(depth, 0, 3, 2)));
    }
    // A finite depth made too large by the conversion is refused as well.
    SpotSoundingParts parts;
    EXPECT_TRUE(std::isnan(ConvertSpotSoundings(1e12f, 2, 0, 3, parts)));
}

TEST(SpotSoundings, Components) {
    std::string i, d;
    EXPECT_FALSE(GetSpotSoundingComponents(4.0f, i, d));
    EXPECT_EQ(i + "|" + d, "4|0");
    EXPECT_TRUE(GetSpotSoundingComponents(4.3f, i, d));
    EXPECT_EQ(i + "|" + d, "4|3");
    EXPECT_FALSE(GetSpotSoundingComponents(std::string("7"), i, d));
    EXPECT_EQ(i + "|" + d, "7|0");
    EXPECT_TRUE(GetSpotSoundingComponents(std::string("12.5.9"), i, d));
    EXPECT_EQ(i + "|" + d, "12|5");
    EXPECT_FALSE(GetSpotSoundingComponents(std::string("."), i, d));
    EXPECT_EQ(i + "|" + d, "0|0");
}

}  // namespace
