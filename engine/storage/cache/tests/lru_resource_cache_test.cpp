/*
 * Exercises ResourceCache: eviction order, replacement, removal, zero capacity and the search for
 * an entry that may be evicted. The tests read the order through OldestFirst, which turns the
 * eviction search into a plain walk. Small cases with fixed contents come first; the last test
 * runs 5000 random calls against a vector model, comparing the size after each step and the order
 * at the end.
 */
#include "engine/storage/cache/lru_resource_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Velmarsh::Razurarez::LruCache::ResourceCache;

// Keys from least to most recently used, read through the eviction walk.
template <typename Key, typename T>
std::vector<Key> OldestFirst(ResourceCache<Key, T>& cache) {
    std::vector<Key> keys;
    // The predicate refuses each entry, so the search goes on to the end and picks nothing, while
    // the keys are collected in the order visited.
    cache.FindLeastRecentIf([&](const Key& key, const T&) {
        keys.push_back(key);
        return false;
    });
    return keys;
}

TEST(ResourceCacheTest, Add_WhenFullEvictsLeastRecentlyUsed) {
    ResourceCache<std::string, int> cache(2);
    cache.Add("A", 1);
    cache.Add("B", 2);
    // Reading A makes B the least recently used, so adding C to the full cache must push out B
    // although A was added first.
    ASSERT_NE(cache.Get("A"), nullptr);
    cache.Add("C", 3);

    EXPECT_EQ(cache.Get("B"), nullptr);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(OldestFirst(cache), (std::vector<std::string>{"A", "C"}));
}

TEST(ResourceCacheTest, Add_PresentKeyReplacesValueAndBecomesMostRecent) {
    ResourceCache<std::string, int> cache(3);
    cache.Add("A", 1);
    cache.Add("B", 2);
    cache.Add("A", 10);

    EXPECT_EQ(cache.Size(), 2u);
    ASSERT_NE(cache.Get("A"), nullptr);
    EXPECT_EQ(*cache.Get("A"), 10);
    EXPECT_EQ(OldestFirst(cache), (std::vector<std::string>{"B", "A"}));
}

TEST(ResourceCacheTest, Add_PresentKeyInFullCacheEvictsNothing) {
    ResourceCache<int, int> cache(2);
    cache.Add(1, 1);
    cache.Add(2, 2);
    cache.Add(1, 5);
    // No Get came before this, so the order 2, 1 shows that Add itself moved key 1 to the recent
    // end.
    EXPECT_EQ(OldestFirst(cache), (std::vector<int>{2, 1}));
}

TEST(ResourceCacheTest, Get_AbsentKeyReturnsNoneAndChangesNothing) {
    ResourceCache<int, int> cache(3);
    cache.Add(1, 1);
    cache.Add(2, 2);
    EXPECT_EQ(cache.Get(7), nullptr);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(OldestFirst(cache), (std::vector<int>{1, 2}));
}

TEST(ResourceCacheTest, Get_ReturnsTheStoredValueForChange) {
    ResourceCache<int, int> cache(1);
    cache.Add(1, 1);
    *cache.Get(1) = 42;
    EXPECT_EQ(*cache.Get(1), 42);
}

TEST(ResourceCacheTest, Remove_DropsPresentAndIgnoresAbsentKey) {
    ResourceCache<int, int> cache(2);
    cache.Add(1, 1);
    cache.Add(2, 2);
    cache.Remove(9);
    EXPECT_EQ(cache.Size(), 2u);

    cache.Remove(1);
    EXPECT_EQ(cache.Get(1), nullptr);
    EXPECT_EQ(cache.Size(), 1u);
    // The freed room is used before anything is evicted.
    cache.Add(3, 3);
    EXPECT_EQ(OldestFirst(cache), (std::vector<int>{2, 3}));
}

TEST(ResourceCacheTest, CapacityZero_KeepsNothing) {
    ResourceCache<int, int> cache(0);
    cache.Add(1, 1);
    EXPECT_EQ(cache.Get(1), nullptr);
    EXPECT_EQ(cache.Size(), 0u);
}

// Stands in for a cached page: the buffer is borrowed from the test, and pins decides whether the
// predicate accepts the entry.
struct Page {
    unsigned char* buffer;
    int pins;
};

TEST(ResourceCacheTest, FindLeastRecentIf_SkipsPinnedPages) {
    unsigned char memory[3] = {};
    ResourceCache<uint64_t, Page> cache(3);
    cache.Add(10, Page{&memory[0], 1});
    cache.Add(11, Page{&memory[1], 0});
    cache.Add(12, Page{&memory[2], 1});

    uint64_t key = 0;
    // Key 10 is older but pinned, so the search has to pass over it and stop at 11.
    Page* victim =
        cache.FindLeastRecentIf([](uint64_t, const Page& p) { return p.pins == 0; }, &key);
    ASSERT_NE(victim, nullptr);
    EXPECT_EQ(key, 11u);
    EXPECT_EQ(victim->buffer, &memory[1]);
    // The walk leaves the order alone.
    EXPECT_EQ(OldestFirst(cache), (std::vector<uint64_t>{10, 11, 12}));
    cache.Remove(key);
    EXPECT_EQ(OldestFirst(cache), (std::vector<uint64_t>{10, 12}));
}

TEST(ResourceCacheTest, FindLeastRecentIf_NoneWhenEveryEntryIsRefusedOrEmpty) {
    ResourceCache<uint64_t, Page> cache(2);
    // With no entries, even a predicate that accepts everything finds nothing.
    EXPECT_EQ(cache.FindLeastRecentIf([](uint64_t, const Page&) { return true; }), nullptr);
    cache.Add(1, Page{nullptr, 1});
    cache.Add(2, Page{nullptr, 2});
    // A marker value: a search without a match must leave the caller's key as it was.
    uint64_t key = 99;
    EXPECT_EQ(cache.FindLeastRecentIf([](uint64_t, const Page& p) { return p.pins == 0; }, &key),
              nullptr);
    EXPECT_EQ(key, 99u);
}

// Against a plain list model: the same sequence of random calls leaves the
// same entries in the same order.
TEST(ResourceCacheTest, RandomOperations_MatchAListModel) {
    constexpr unsigned long kCapacity = 8;
    ResourceCache<int, int> cache(kCapacity);
    std::vector<std::pair<int, int>> model;  // most recent first
    // The fixed seed gives the same calls in each run, so a failing step can be repeated.
    std::mt19937 rng(2182);
    for (int step = 0; step < 5000; ++step) {
        // Twenty possible keys for eight places bring about hits, misses and evictions.
        const int key = static_cast<int>(rng() % 20);
        // Looked up before the switch, while the model still shows the state before this step's
        // call.
        const auto at =
            std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
        switch (rng() % 3) {
            case 0: {
                int* got = cache.Get(key);
                ASSERT_EQ(got != nullptr, at != model.end());
                if (got != nullptr) {
                    ASSERT_EQ(*got, at->second);
                    // Moves the entry to the front and shifts the newer ones back by one: keys 4,
                    // 7, 9 with `at` on 9 become 9, 4, 7.
                    std::rotate(model.begin(), at, at + 1);
                }
                break;
            }
            case 1:
                cache.Add(key, step);
                if (at != model.end()) {
                    // The value is written before the rotation, after which `at` refers to the
                    // front position and may name another entry.
                    at->second = step;
                    std::rotate(model.begin(), at, at + 1);
                } else {
                    if (model.size() == kCapacity) {
                        model.pop_back();
                    }
                    model.insert(model.begin(), {key, step});
                }
                break;
            default:
                cache.Remove(key);
                if (at != model.end()) {
                    model.erase(at);
                }
                break;
        }
        ASSERT_EQ(cache.Size(), model.size());
    }
    std::vector<int> expected;
    // The model runs from newest to oldest, so it is read backwards to match OldestFirst.
    for (auto it = model.rbegin(); it != model.rend(); ++it) {
        expected.push_back(it->first);
    }
    EXPECT_EQ(OldestFirst(cache), expected);
}

}  // namespace
