/*
 * Checks how a scaled item's box is derived and how two such boxes are tested for overlap. Tables
 * of cases drive it: an ItemInfo is turned into an SClutterInfo, whose scaled size and inset are
 * compared with exact integers, and pairs of these then go to CollisionDetector. The expected
 * numbers pin down truncation, saturation at the int32 limit and touching edges counting as a
 * collision.
 */
#include "engine/foundation/middleware/orv_clutter.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

using Orvane::ItemInfo;
using Orvane::SClutterInfo;

TEST(Clutter, DefaultItemHasUnitScale) {
    const ItemInfo item;
    EXPECT_EQ(0, item.x);
    EXPECT_EQ(0, item.width);
    EXPECT_EQ(1.0f, item.scale);
}

TEST(Clutter, ScaledSizeAndInset) {
    struct Case {
        int32_t width;
        float scale;
        int32_t scaled;
        int32_t inset;
    };
    // The inset is half of width minus scaled width, truncated toward zero, which keeps the box
    // centred: 7 at 0.3 scales to 2, and (7 - 2) / 2 gives 2.
    const Case kCases[] = {
        {3, 0.5f, 1, 1},     // 1.5 truncates to 1; (3 - 1) / 2
        {10, 2.0f, 20, -5},  // box reaches 5 units left of x
        {10, 1.0f, 10, 0},
        {7, 0.3f, 2, 2},
        {0, 4.0f, 0, 0},
        {2000000000, 4.0f, INT32_MAX, -73741823},  // saturates instead of overflowing
    };
    for (const Case& c : kCases) {
        const SClutterInfo info(ItemInfo(5, 6, c.width, c.width, c.scale));
        EXPECT_EQ(c.scaled, info.scaledWidth) << c.width << " x " << c.scale;
        EXPECT_EQ(c.scaled, info.scaledHeight);
        EXPECT_EQ(c.inset, info.insetX) << c.width << " x " << c.scale;
        EXPECT_EQ(c.inset, info.insetY);
        // The position stays as given; the shift lives in the inset alone.
        EXPECT_EQ(5, info.x);
        EXPECT_EQ(6, info.y);
    }
}

TEST(Clutter, CollisionTable) {
    struct Case {
        ItemInfo a;
        ItemInfo b;
        bool collide;
    };
    const Case kCases[] = {
        {{0, 0, 10, 10, 1}, {10, 0, 5, 5, 1}, true},     // share only an edge
        {{0, 0, 10, 10, 1}, {11, 0, 5, 5, 1}, false},    // one unit apart horizontally
        {{0, 0, 10, 10, 1}, {0, 11, 5, 5, 1}, false},    // one unit apart vertically
        {{0, 0, 10, 10, 1}, {3, 3, 2, 2, 1}, true},      // contained
        {{4, 4, 0, 0, 1}, {0, 0, 10, 10, 1}, true},      // size 0 inside a box
        {{0, 0, 10, 10, 2}, {13, 0, 4, 4, 1}, true},     // scale 2 grows the box to 15
        {{0, 0, 10, 10, 0.5f}, {8, 0, 4, 4, 1}, false},  // scale 0.5 shrinks it to 2..7
        {{INT32_MAX - 5, 0, 10, 10, 1}, {INT32_MIN, 0, 10, 10, 1}, false},  // no wrap-round
    };
    for (const Case& c : kCases) {
        SClutterInfo a(c.a), b(c.b);
        EXPECT_EQ(c.collide, Orvane::CollisionDetector(a, b))
            << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
        // Swapped arguments must give the same answer.
        EXPECT_EQ(c.collide, Orvane::CollisionDetector(b, a));
    }
}

}  // namespace
