#include "engine/products/tm_quad_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>

namespace quad_key_test {

using Velmarsh::TileManager::QuadKey;

// The name of a tile file as the service writes it, built here bit by bit
// from the layout (marker, then row and column bits per level from the
// coarsest), independently of the reader.
std::string TileName(char letter, std::uint32_t x, std::uint32_t y, int level,
                     const char* tail = ".qz3") {
    std::uint64_t value = 1;
    for (int k = level - 1; k >= 0; --k) {
        value = (value << 1) | ((y >> k) & 1u);
        value = (value << 1) | ((x >> k) & 1u);
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(value));
    return std::string(1, letter) + hex + tail;
}

QuadKey Key(std::uint32_t x, std::uint32_t y, int level) {
    QuadKey key;
    key.x = x;
    key.y = y;
    key.level = static_cast<std::uint8_t>(level);
    return key;
}

// The names of tile files, read as the tiles' place: (x, y, level); level
// 255 is an invalid key (x 0, y 0).
TEST(QuadKeyTest, NamesGiveTheirTileOrAnInvalidKey) {
    struct Case {
        const char* name;
        std::uint32_t x;
        std::uint32_t y;
        int level;
    };
    const Case cases[] = {
        {"T1", 0, 0, 0},
        {"T5", 1, 0, 1},  // 1 01: row 0, column 1
        {"T6", 0, 1, 1},  // 1 10: row 1, column 0
        {"T1A", 0, 3, 2},
        {"T1F", 3, 3, 2},
        {"T1.DAZ", 0, 0, 0},
        {"T1-2.DAZ", 0, 0, 0},  // the key ends at the "-"
        {"T1F-2.x.y", 3, 3, 2},
        {"T2A.DAZ", 0, 0, 255},  // first digit 2
        {"T8A.DAZ", 0, 0, 255},  // first digit above 7
        {"r1b.x", 1, 3, 2},
        {"R4.qz3", 0, 0, 1},
        {"T1B", 1, 3, 2},  // no extension: the key runs to the end
        {"T7FFFFFFFFFFFFFFF.DAZ", 0x7FFFFFFF, 0x7FFFFFFF, 31},  // 16 digits
        {"T4000000000000000", 0, 0, 31},
        {"T1000000000000000", 0, 0, 30},
        {"T10000000000000000.DAZ", 0, 0, 255},  // 17 digits
        {"T40000000000000000", 0, 0, 255},      // 17 digits, odd level
        {"T01B.x", 0, 0, 255},                  // a leading zero is no first digit
        {"", 0, 0, 255},
        {"T", 0, 0, 255},
        {"T.DAZ", 0, 0, 255},
        {"T-1.DAZ", 0, 0, 255},
        {"T0.DAZ", 0, 0, 255},
        {"T3.DAZ", 0, 0, 255},
        {"T1g.DAZ", 0, 0, 255},
        {"T 1.DAZ", 0, 0, 255},
        {"T1.A-2", 0, 0, 255},  // the "-" ends the key, so "." is inside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuadKey key = QuadKey::GetQuadKey(UNI::String(c.name));
        EXPECT_EQ(key.x, c.x);
        EXPECT_EQ(key.y, c.y);
        EXPECT_EQ(key.level, c.level);
        EXPECT_EQ(key.IsValid(), c.level != 255);
    }
}

TEST(QuadKeyTest, ValidityNeedsALevelAndACellInsideIt) {
    EXPECT_FALSE(QuadKey{}.IsValid());
    EXPECT_TRUE(Key(0, 0, 0).IsValid());
    EXPECT_FALSE(Key(1, 0, 0).IsValid());
    EXPECT_TRUE(Key(3, 3, 2).IsValid());
    EXPECT_FALSE(Key(4, 0, 2).IsValid());
    EXPECT_FALSE(Key(0, 4, 2).IsValid());
    EXPECT_TRUE(Key(0xFFFFFFFF >> 1, 0, 31).IsValid());
    EXPECT_FALSE(Key(0, 0, 32).IsValid());
}

TEST(QuadKeyTest, SubTilesLieInsideCoarserKeysOnly) {
    const QuadKey t1f = Key(3, 3, 2);
    EXPECT_TRUE(t1f.IsSubTileOf(Key(1, 1, 1)));
    EXPECT_TRUE(t1f.IsSubTileOf(Key(0, 0, 0)));
    EXPECT_FALSE(t1f.IsSubTileOf(Key(0, 1, 1)));
    EXPECT_FALSE(t1f.IsSubTileOf(t1f));  // equal levels
    EXPECT_FALSE(Key(1, 1, 1).IsSubTileOf(t1f));
    EXPECT_FALSE(t1f.IsSubTileOf(QuadKey{}));
    EXPECT_FALSE(QuadKey{}.IsSubTileOf(Key(0, 0, 0)));
}

TEST(QuadKeyTest, AListMatchesEqualAncestorAndDescendantKeys) {
    const QuadKey t1f = Key(3, 3, 2);
    struct Case {
        std::set<std::string> list;
        bool expected;
    };
    const Case cases[] = {
        {{"1"}, true},             // the root holds every key
        {{"1F"}, true},            // the same key
        {{"7"}, true},             // its parent
        {{"1FF"}, true},           // a child
        {{"5", "6"}, false},       // other quadrants
        {{"1A", "2", ""}, false},  // neighbours and texts that are no keys
        {{"1A", "1FC"}, true},
        {{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t1f.IsQuadKeyInList(c.list), c.expected);
    }
    for (const char* name : {"T5", "T6", "T1A", "T7FFFFFFFFFFFFFFF"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QuadKey::GetQuadKey(UNI::String(name)).IsQuadKeyInList({"1"}));
    }
    EXPECT_FALSE(QuadKey{}.IsQuadKeyInList({"1"}));
}

TEST(QuadKeyTest, T1FLiesInTheSouthEastQuarter) {
    const QuadKey key = QuadKey::GetQuadKey(UNI::String("T1F.DAZ"));
    std::uint32_t xHigh = 0;
    std::uint32_t yHigh = 0;
    key.GetSubQuadrant(xHigh, yHigh);
    EXPECT_EQ(xHigh, 1u);
    EXPECT_EQ(yHigh, 1u);
    EXPECT_EQ(key.GetSubXKey(), 1u);
}

TEST(QuadKeyTest, EveryCellRoundTripsThroughItsName) {
    std::mt19937 random(7);
    for (int level = 0; level <= QuadKey::kMaxLevel; ++level) {
        for (int i = 0; i < 50; ++i) {
            const std::uint32_t mask = level == 0 ? 0 : (std::uint32_t{1} << level) - 1;
            const std::uint32_t x = static_cast<std::uint32_t>(random()) & mask;
            const std::uint32_t y = static_cast<std::uint32_t>(random()) & mask;
            const std::string name = TileName('T', x, y, level, i % 2 ? ".qz3" : "-2.qz4");
            SCOPED_TRACE(name);
            EXPECT_EQ(QuadKey::GetQuadKey(UNI::String(name)), Key(x, y, level));
        }
    }
}

TEST(QuadKeyTest, SubKeysDescendOneLevel) {
    const QuadKey key = QuadKey::GetQuadKey(UNI::String(TileName('R', 5, 2, 3)));
    ASSERT_EQ(key, Key(5, 2, 3));
    std::uint32_t xBit = 9;
    std::uint32_t yBit = 9;
    key.GetSubQuadrant(xBit, yBit);
    EXPECT_EQ(xBit, 1u);
    EXPECT_EQ(yBit, 0u);
    EXPECT_EQ(key.GetSubXKey(), 1u);
    EXPECT_EQ(key.GetSubYKey(), 2u);
    EXPECT_EQ(Key(1, 1, 1).GetSubXKey(), 0u);
    EXPECT_EQ(Key(1, 1, 1).GetSubYKey(), 0u);
}

}  // namespace quad_key_test
