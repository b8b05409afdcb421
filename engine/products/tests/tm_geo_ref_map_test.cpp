#include "engine/products/tm_geo_ref_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/products/tests/support/tm_test_boxes.h"

#include "engine/products/tests/support/tm_geo_ref_map_test_access.h"

namespace {

using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Point;
using Velmarsh::TileManager::Internal::GeoRefMap;
using Velmarsh::TileManager::Internal::GeoRefMapTestAccess;

using tmtest::Box;
using tmtest::Sc;

std::vector<uint32_t> Found(const GeoRefMap& map, const BoundingBox& box, uint8_t level) {
    std::vector<uint32_t> ids;
    EXPECT_TRUE(map.GetMapsFromBbox(box, ids, level));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Thirty-three small boxes along the equator, one degree apart.
void FillRow(GeoRefMap& map, uint32_t count) {
    for (uint32_t id = 1; id <= count; ++id) {
        map.Insert(id, Box(0, id, 0.5, id + 0.5), 10);
    }
}

TEST(GeoRefMap, IdZeroAndRepeatedIdsAreNotStored) {
    GeoRefMap map;
    map.Insert(0, Box(0, 0, 1, 1), 3);
    map.Insert(7, Box(0, 0, 1, 1), 3);
    map.Insert(7, Box(10, 10, 11, 11), 3);
    EXPECT_EQ(map.Size(), 1U);
    EXPECT_EQ(Found(map, Box(-90, -180, 90, 179), 0), std::vector<uint32_t>{7});
    EXPECT_TRUE(Found(map, Box(10, 10, 11, 11), 0).empty());
}

TEST(GeoRefMap, ThirtyThirdInsertSplitsTheLeafUnderALevelOneRoot) {
    GeoRefMap map;
    FillRow(map, 32);
    const auto* root = GeoRefMapTestAccess::RootForTests(map);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->level, 0);
    EXPECT_EQ(root->count, 32);

    FillRow(map, 33);
    root = GeoRefMapTestAccess::RootForTests(map);
    ASSERT_EQ(root->level, 1);
    ASSERT_EQ(root->count, 2);
    // The old root keeps 17 entries and comes first; the new node has 16.
    EXPECT_EQ(root->children[0].node->count, 17);
    EXPECT_EQ(root->children[1].node->count, 16);
    EXPECT_EQ(root->entries[0].minLevel, 10);
    EXPECT_EQ(root->entries[0].maxLevel, 10);
    std::vector<uint32_t> all(33);
    for (uint32_t i = 0; i < 33; ++i) {
        all[i] = i + 1;
    }
    EXPECT_EQ(Found(map, Box(-1, 0, 1, 40), 0), all);
}

TEST(GeoRefMap, LevelZeroSearchesEveryLevelAndALevelSkipsFinerMaps) {
    GeoRefMap map;
    map.Insert(1, Box(0, 0, 1, 1), 5);
    map.Insert(2, Box(0, 0, 1, 1), 6);
    map.Insert(3, Box(0, 0, 1, 1), 32);
    map.Insert(4, Box(0, 0, 1, 1), 33);
    EXPECT_EQ(Found(map, Box(0, 0, 1, 1), 0), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Found(map, Box(0, 0, 1, 1), 5), std::vector<uint32_t>{1});
}

TEST(GeoRefMap, ASearchFromAnotherThreadDuringABuildFindsNothing) {
    GeoRefMap map;
    map.SetBuilding(true);
    map.Insert(1, Box(0, 0, 1, 1), 5);
    EXPECT_EQ(Found(map, Box(0, 0, 1, 1), 0), std::vector<uint32_t>{1});
    std::vector<uint32_t> fromOther;
    std::thread other([&] { map.GetMapsFromBbox(Box(0, 0, 1, 1), fromOther, 0); });
    other.join();
    EXPECT_TRUE(fromOther.empty());
    map.SetBuilding(false);
    std::thread after([&] { map.GetMapsFromBbox(Box(0, 0, 1, 1), fromOther, 0); });
    after.join();
    EXPECT_EQ(fromOther, std::vector<uint32_t>{1});
}

TEST(GeoRefMap, DeletingEveryMapEmptiesTheIndex) {
    GeoRefMap map;
    FillRow(map, 100);
    map.Delete(0);
    map.Delete(1000);
    EXPECT_EQ(map.Size(), 100U);
    for (uint32_t id = 1; id <= 100; ++id) {
        map.Delete(id);
        const auto found = Found(map, Box(-1, 0, 1, 120), 0);
        ASSERT_EQ(found.size(), 100 - id);
        EXPECT_FALSE(std::binary_search(found.begin(), found.end(), id));
    }
    EXPECT_EQ(GeoRefMapTestAccess::RootForTests(map), nullptr);
    EXPECT_EQ(map.Size(), 0U);
    map.Insert(5, Box(0, 0, 1, 1), 1);
    EXPECT_EQ(Found(map, Box(0, 0, 1, 1), 0), std::vector<uint32_t>{5});
}

TEST(GeoRefMap, APointOnASharedCornerReportsBothMaps) {
    GeoRefMap map;
    map.Insert(1, Box(0, 0, 1, 1), 1);
    map.Insert(2, Box(1, 1, 2, 2), 1);
    std::vector<uint32_t> ids;
    EXPECT_TRUE(map.GetMapsFromPnt(Point{Sc(1), Sc(1)}, ids, 0));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
}

TEST(GeoRefMap, BoxesAcrossTheAntimeridianAreFound) {
    GeoRefMap map;
    map.Insert(1, Box(10, 179, 11, -179), 1);
    map.Insert(2, Box(10, 0, 11, 1), 1);
    EXPECT_EQ(Found(map, Box(10, -179.5, 10.5, -179.2), 0), std::vector<uint32_t>{1});
    EXPECT_EQ(Found(map, Box(10, 170, 10.5, 179.5), 0), std::vector<uint32_t>{1});
}

TEST(GeoRefMap, ClearEmptiesTheIndex) {
    GeoRefMap map;
    FillRow(map, 40);
    EXPECT_TRUE(map.Clear());
    EXPECT_EQ(map.Size(), 0U);
    EXPECT_TRUE(Found(map, Box(-1, 0, 1, 50), 0).empty());
    map.Insert(3, Box(0, 3, 0.5, 3.5), 10);
    EXPECT_EQ(Found(map, Box(-1, 0, 1, 50), 0), std::vector<uint32_t>{3});
}

// A refused walk must leave the id set as the tree is: an insert refused may
// be retried, and a map whose delete was refused is still deleted later.
TEST(GeoRefMap, ATreeTooDeepForTheWalkLeavesTheIndexUnchanged) {
    GeoRefMap map;
    FillRow(map, 33);  // a root of level 1: walks of two nodes
    GeoRefMapTestAccess::SetPathLimitForTests(map, 1);
    EXPECT_THROW(map.Insert(34, Box(0, 34, 0.5, 34.5), 10), std::runtime_error);
    EXPECT_THROW(map.Delete(5), std::runtime_error);
    EXPECT_THROW(Found(map, Box(0, 0, 1, 1), 0), std::runtime_error);
    GeoRefMapTestAccess::SetPathLimitForTests(map, 31);

    EXPECT_EQ(map.Size(), 33U);
    map.Insert(34, Box(0, 34, 0.5, 34.5), 10);
    EXPECT_EQ(Found(map, Box(0, 34, 0.5, 34.5), 0), std::vector<uint32_t>{34});
    map.Delete(5);
    EXPECT_TRUE(Found(map, Box(0, 5, 0.5, 5.5), 0).empty());
    EXPECT_EQ(map.Size(), 33U);
}

struct Entry {
    uint32_t id;
    BoundingBox box;
    uint8_t level;
};

std::vector<uint32_t> BruteForce(const std::vector<Entry>& entries, const BoundingBox& query,
                                 uint8_t level) {
    const unsigned limit = level == 0 ? 32 : level;
    std::vector<uint32_t> ids;
    for (const Entry& e : entries) {
        if (e.level <= limit && query.Overlaps(e.box)) {
            ids.push_back(e.id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

BoundingBox RandomBox(std::mt19937& random) {
    std::uniform_real_distribution<double> lat(-80, 79);
    std::uniform_real_distribution<double> lon(-180, 179.9);
    std::uniform_real_distribution<double> size(0.001, 12);
    const double south = lat(random);
    const double west = lon(random);
    double east = west + size(random);
    if (east >= 180) {
        east -= 360;  // across the antimeridian
    }
    return Box(south, west, std::min(south + size(random), 85.0), east);
}

TEST(GeoRefMap, RandomInsertsDeletesAndSearchesAgreeWithBruteForce) {
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> levelOf(1, 34);
    GeoRefMap map;
    std::vector<Entry> entries;
    for (uint32_t id = 1; id <= 3000; ++id) {
        entries.push_back(Entry{id, RandomBox(random), static_cast<uint8_t>(levelOf(random))});
        map.Insert(id, entries.back().box, entries.back().level);
    }
    auto check = [&] {
        for (int q = 0; q < 300; ++q) {
            const BoundingBox query = RandomBox(random);
            const auto level = static_cast<uint8_t>(q % 3 == 0 ? 0 : levelOf(random));
            ASSERT_EQ(Found(map, query, level), BruteForce(entries, query, level));
        }
    };
    check();
    std::shuffle(entries.begin(), entries.end(), random);
    for (size_t i = 0; i < 1500; ++i) {
        map.Delete(entries.back().id);
        entries.pop_back();
    }
    EXPECT_EQ(map.Size(), entries.size());
    check();
    // Deleted ids come back with new boxes and levels, and more maps are
    // deleted between: a delete finds its map wherever the splits since
    // its insert have moved it.
    for (uint32_t id = 1; id <= 3000; id += 3) {
        const bool present = std::any_of(entries.begin(), entries.end(),
                                         [id](const Entry& e) { return e.id == id; });
        if (!present) {
            entries.push_back(Entry{id, RandomBox(random), static_cast<uint8_t>(levelOf(random))});
            map.Insert(id, entries.back().box, entries.back().level);
        }
        if (id % 2 == 0) {
            map.Delete(entries.front().id);
            entries.erase(entries.begin());
        }
    }
    EXPECT_EQ(map.Size(), entries.size());
    check();
}

// Boxes a search must not be misled by: across the antimeridian, the whole
// circle, a south north of its north, a point, an invalid latitude.
BoundingBox OddBox(std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> latitude(Sc(-89), Sc(89));
    const int32_t south = latitude(random);
    const int32_t west = any(random);
    switch (kind(random)) {
        case 0:
            return BoundingBox(INT32_MIN, south, INT32_MAX, south + Sc(3));
        case 1:
            return BoundingBox(west, south, west + Sc(2), south - Sc(1));
        case 2:
            return BoundingBox(west, south, west, south);
        case 3:
            return BoundingBox(west, Velmarsh::Razurarez::Semicircles::kInvalidLatitude,
                               west + Sc(1), south);
        case 4:
            return BoundingBox(west, south, west - Sc(1), south + Sc(1));  // nearly all round
        default:
            return RandomBox(random);
    }
}

// The search skips what its cells rule out; what it reports, and in which
// order, is what the plain walk of the same tree reports.
TEST(GeoRefMap, SearchesReportWhatThePlainWalkReportsInItsOrder) {
    std::mt19937 random(1228);
    std::uniform_int_distribution<int> levelOf(1, 34);
    GeoRefMap map;
    std::vector<uint32_t> ids;
    auto check = [&] {
        for (int q = 0; q < 400; ++q) {
            const BoundingBox query = q % 2 == 0 ? OddBox(random) : RandomBox(random);
            const auto level = static_cast<uint8_t>(q % 3 == 0 ? 0 : levelOf(random));
            std::vector<uint32_t> found;
            map.GetMapsFromBbox(query, found, level);
            ASSERT_EQ(found, GeoRefMapTestAccess::WalkForTests(map, query, level));
            const Point at{query.south, query.west};
            found.clear();
            map.GetMapsFromPnt(at, found, level);
            ASSERT_EQ(
                found,
                GeoRefMapTestAccess::WalkForTests(
                    map, BoundingBox(at.longitude, at.latitude, at.longitude, at.latitude), level));
        }
    };
    for (uint32_t id = 1; id <= 4000; ++id) {
        map.Insert(id, id % 5 == 0 ? OddBox(random) : RandomBox(random),
                   static_cast<uint8_t>(levelOf(random)));
        ids.push_back(id);
    }
    check();
    std::shuffle(ids.begin(), ids.end(), random);
    for (size_t i = 0; i < 2500; ++i) {
        map.Delete(ids[i]);
    }
    check();
    for (uint32_t id = 4001; id <= 6000; ++id) {
        map.Insert(id, id % 5 == 0 ? OddBox(random) : RandomBox(random),
                   static_cast<uint8_t>(levelOf(random)));
    }
    check();
}

}  // namespace
