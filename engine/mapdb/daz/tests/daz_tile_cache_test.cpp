/*
 * Exercises a fixed pool of tile slots kept as a linked list in order of use, without the reader.
 * The front is the most recently used tile and the back the next to be reused: a miss takes the
 * back slot, names it and pushes it to the front, and a hit is moved to the front. A tile is
 * identified by name and position, and an empty name marks it free. Free tiles must stay behind
 * the named ones, because the search ends at the first free one.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/mapdb/daz/daz_tile_cache.h"

using Velmarsh::Daz::Internal::Tile;
using Velmarsh::Daz::Internal::TileCache;

namespace {

// The list from front to back.
std::vector<Tile*> Order(const TileCache& cache) {
    std::vector<Tile*> tiles;
    for (Tile* tile = cache.front(); tile; tile = tile->next) tiles.push_back(tile);
    return tiles;
}

// What the reader does on a miss that decoded: the back slot is named and
// moved to the front.
Tile* Miss(TileCache& cache, const char* name, int x, int y) {
    // While popped, the slot is outside the list, so a search cannot find it half filled. The pool
    // must still have a linked tile, as popBack returns null otherwise.
    Tile* slot = cache.popBack();
    slot->name = name;
    slot->x = x;
    slot->y = y;
    cache.pushFront(slot);
    return slot;
}

}  // namespace

TEST(DazTileCache, Init_AcceptsOneToThousandTiles) {
    struct Case {
        int edge, count;
        bool ok;
    };
    const Case kCases[] = {{256, 0, false},  {256, 1001, false}, {256, -1, false},
                           {32, 1000, true}, {256, 1, true},     {0, 4, false}};
    for (const Case& c : kCases) {
        TileCache cache;
        EXPECT_EQ(cache.init(c.edge, c.count), c.ok) << c.edge << " x " << c.count;
        if (!c.ok) {
            EXPECT_EQ(cache.front(), nullptr);
            continue;
        }
        EXPECT_EQ(cache.size(), c.count);
        const std::vector<Tile*> tiles = Order(cache);
        ASSERT_EQ(static_cast<int>(tiles.size()), c.count);
        for (Tile* tile : tiles) {
            EXPECT_TRUE(tile->name.empty());
            EXPECT_EQ(tile->image.width, c.edge);
            EXPECT_EQ(tile->image.format, Velmarsh::Daz::Image::PixelFormat::Rgba8888);
            EXPECT_NE(tile->image.pixels, nullptr);
        }
    }
}

TEST(DazTileCache, FourTiles_KeepTheLastFourOfFiveMisses) {
    TileCache cache;
    ASSERT_TRUE(cache.init(256, 4));
    // The fifth miss finds no free slot and takes the one of x = 0; front to back the list is then
    // 1024, 768, 512, 256.
    for (int i = 0; i < 5; ++i) Miss(cache, "a.daz", i * 256, 0);
    EXPECT_EQ(cache.find(UNI::String("a.daz"), 0, 0), nullptr);
    for (int i = 1; i < 5; ++i)
        EXPECT_NE(cache.find(UNI::String("a.daz"), i * 256, 0), nullptr) << i;
    // Names and positions must both match.
    EXPECT_EQ(cache.find(UNI::String("b.daz"), 256, 0), nullptr);
    EXPECT_EQ(cache.find(UNI::String("a.daz"), 256, 1), nullptr);

    // A hit moved to the front is the last to go.
    Tile* oldest = cache.find(UNI::String("a.daz"), 256, 0);
    cache.update(oldest);
    EXPECT_EQ(cache.front(), oldest);
    // After the update x = 512 is at the back, so this miss recycles it and not 256.
    Miss(cache, "a.daz", 9999, 0);
    EXPECT_NE(cache.find(UNI::String("a.daz"), 256, 0), nullptr);
    EXPECT_EQ(cache.find(UNI::String("a.daz"), 512, 0), nullptr);
}

TEST(DazTileCache, Find_StopsAtTheFirstFreeTile) {
    TileCache cache;
    ASSERT_TRUE(cache.init(32, 3));
    Tile* named = Miss(cache, "f", 0, 0);
    // A named tile behind a free one is not reached: free tiles are behind
    // all named ones by contract.
    cache.remove(named);
    cache.pushBack(named);
    EXPECT_EQ(cache.find(UNI::String("f"), 0, 0), nullptr);
}

TEST(DazTileCache, ListOperations_KeepLinksConsistent) {
    TileCache cache;
    ASSERT_TRUE(cache.init(32, 3));
    std::vector<Tile*> tiles = Order(cache);
    Tile* middle = tiles[1];
    EXPECT_TRUE(cache.remove(middle));
    EXPECT_FALSE(cache.remove(middle));  // no longer linked
    EXPECT_EQ(Order(cache), (std::vector<Tile*>{tiles[0], tiles[2]}));
    EXPECT_EQ(cache.pushFront(middle), 3);
    EXPECT_EQ(Order(cache), (std::vector<Tile*>{middle, tiles[0], tiles[2]}));

    EXPECT_EQ(cache.popBack(), tiles[2]);
    EXPECT_EQ(cache.popBack(), tiles[0]);
    EXPECT_EQ(cache.popBack(), middle);
    EXPECT_EQ(cache.popBack(), nullptr);
    EXPECT_FALSE(cache.remove(middle));
    // The result is the pool's size, 3, and not the length of the list, which holds just this
    // tile.
    EXPECT_EQ(cache.pushBack(middle), 3);
    EXPECT_EQ(cache.front(), middle);
    EXPECT_EQ(cache.back(), middle);
    // A lone tile has no neighbours, and neither has a popped one, so links to neighbours alone
    // cannot tell whether a tile is in the list.
    EXPECT_TRUE(cache.remove(middle));  // the only tile is linked too
}

TEST(DazTileCache, Empty_ForgetsEveryName) {
    TileCache cache;
    ASSERT_TRUE(cache.init(64, 4));
    Miss(cache, "f", 0, 0);
    Miss(cache, "f", 64, 0);
    cache.empty();
    for (Tile* tile : Order(cache)) EXPECT_TRUE(tile->name.empty());
    EXPECT_EQ(cache.find(UNI::String("f"), 0, 0), nullptr);
}

TEST(DazTileCache, Resize_RebuildsThePoolAtItsEdge) {
    TileCache cache;
    ASSERT_TRUE(cache.init(64, 4));
    Miss(cache, "f", 0, 0);
    // A refused size must leave the old pool and its names intact; an accepted one drops the names
    // but keeps the edge of 64.
    EXPECT_FALSE(cache.resize(0));
    EXPECT_EQ(cache.size(), 4);
    EXPECT_NE(cache.find(UNI::String("f"), 0, 0), nullptr);
    EXPECT_TRUE(cache.resize(6));
    EXPECT_EQ(cache.size(), 6);
    EXPECT_EQ(Order(cache).size(), 6u);
    EXPECT_EQ(cache.front()->image.width, 64);
    EXPECT_EQ(cache.find(UNI::String("f"), 0, 0), nullptr);
    cache.release();
    EXPECT_EQ(cache.front(), nullptr);
    EXPECT_EQ(cache.popBack(), nullptr);
}
