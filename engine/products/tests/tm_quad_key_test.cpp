#include "engine/products/tm_quad_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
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

TEST(QuadKeyTest, NamesAssembledByHandGiveTheirCell) {
    struct Case {
        const char* name;
        QuadKey expected;
    };
    const Case cases[] = {
        {"R1.qz3", Key(0, 0, 0)},
        {"R4.qz3", Key(0, 0, 1)},
        {"R5-12", Key(1, 0, 1)},   // 1 01: row 0, column 1
        {"R6.qz3", Key(0, 1, 1)},  // 1 10: row 1, column 0
        {"r1b.x", Key(1, 3, 2)},   // 1 10 11
        {"R01B.x", Key(1, 3, 2)},  // a leading zero changes nothing
        {"R4000000000000000.qz3", Key(0, 0, 31)},
        {"R7FFFFFFFFFFFFFFF.qz3", Key(0x7FFFFFFF, 0x7FFFFFFF, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuadKey::GetQuadKey(UNI::String(c.name)), c.expected);
    }
}

TEST(QuadKeyTest, NamesWithoutAValidKeyHaveNoLevel) {
    const char* names[] = {
        "",
        "R",
        "R.qz3",
        "R0.qz3",
        "R2.qz3",  // no marker, odd bits
        "R3.qz3",
        "R8.qz3",
        "R1g.qz3",
        "R1",
        "R1B",                     // not hex, no end
        "R10000000000000000.qz3",  // 65 bits
        "R 1.qz3",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QuadKey::GetQuadKey(UNI::String(name)).level, QuadKey::kNoLevel);
    }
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
