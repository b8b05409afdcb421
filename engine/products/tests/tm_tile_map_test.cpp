/*
 * Drives the tile map with small hand-made tiles and checks what its id lookup and content-type
 * indexes answer afterwards. Tiles go in through AddTile, which takes in a new id, merges a
 * repeated one or swaps in a built-in record. Lookups hand back weak pointers, so a test locks
 * them to see which record won. Tiles hold their images weakly too, so a test's own pointer
 * decides how long an image counts as loaded.
 */
#include "engine/products/tm_tile_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_geo_ref_map.h"
#include "engine/products/tm_image_map.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_product_collections.h"

namespace {

namespace Tm = Velmarsh::TileManager;
using Tm::Filter;
using Tm::Internal::GeoRefMap;
using Tm::Internal::Image;
using Tm::Internal::Tile;
using Tm::Internal::TileTestAccess;
using Tm::Internal::ProductList::TileMap;
using Velmarsh::Razurarez::Semicircles::BoundingBox;

// Bit n of contentWord stands for content type n, so 0x8 | 0x2 makes a tile of types 3 and 1.
// kLocalBuiltIn is a bit position, not a mask, and has to be shifted.
std::shared_ptr<Tile> MapEntry(uint32_t mapId, uint32_t contentWord, bool localBuiltIn = false,
                               BoundingBox box = BoundingBox(0, 0, 10, 10)) {
    TileTestAccess::Fields fields;
    fields.mapId = mapId;
    fields.contentWord = contentWord;
    fields.flags = localBuiltIn ? 1U << Tile::kLocalBuiltIn : 0;
    fields.box = box;
    return TileTestAccess::MakeTileForTests(fields);
}

// The caller must hold the result for as long as the image should count as loaded.
std::shared_ptr<Image> HoldingImage(int64_t key) {
    Image::Record record;
    record.imageKey = key;
    return std::make_shared<Image>(record, false);
}

// Expired entries are skipped, so a short list can mean dead tiles as well as missing ones. The
// input order is kept, which lets tests check it.
std::vector<uint32_t> Ids(const std::vector<std::weak_ptr<Tm::ITile>>& tiles) {
    std::vector<uint32_t> ids;
    for (const auto& weak : tiles) {
        if (const auto tile = weak.lock()) ids.push_back(tile->GetMapId());
    }
    return ids;
}

std::vector<uint32_t> Sorted(std::vector<uint32_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(TileMap, RefusesNothingAndIdZero) {
    TileMap map;
    EXPECT_FALSE(map.AddTile(nullptr));
    EXPECT_FALSE(map.AddTile(MapEntry(0, 0x8)));
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_TRUE(map.FindTile(0).expired());
    // The filter has all 32 bits set, so the empty answer comes from the missing id and not from a
    // content mismatch.
    EXPECT_TRUE(map.GetTileCheckFilter(0, Filter(0xFFFFFFFFU)).expired());
}

TEST(TileMap, ASecondRecordOfAnIdGivesItsImagesToTheFirst) {
    TileMap map;
    const auto k1 = HoldingImage(1);
    const auto k2 = HoldingImage(2);
    const auto first = MapEntry(7, 0x1);
    TileTestAccess::AddImage(*first, k1);
    const auto second = MapEntry(7, 0x1);
    TileTestAccess::AddImage(*second, k2);
    TileTestAccess::SetNoImage(*second, true);
    EXPECT_TRUE(map.AddTile(first));
    // False means that no new id was added, not that the call did nothing: k2 is appended behind
    // k1 and the no-image mark is carried over to the first tile.
    EXPECT_FALSE(map.AddTile(second));
    EXPECT_EQ(map.FindTile(7).lock(), first);
    ASSERT_EQ(first->GetImages().size(), 2u);
    EXPECT_EQ(first->GetImages()[1].lock(), k2);
    EXPECT_TRUE(first->HasNoImage());
    EXPECT_EQ(Ids(map.GetTiles(Filter(0x1))), (std::vector<uint32_t>{7}));
}

TEST(TileMap, ALocalBuiltInRecordTakesThePlaceOfAnotherOne) {
    TileMap map;
    const auto k1 = HoldingImage(1);
    const auto k2 = HoldingImage(2);
    const auto elsewhere = MapEntry(7, 0x8 | 0x1);
    TileTestAccess::AddImage(*elsewhere, k1);
    TileTestAccess::SetNoImage(*elsewhere, true);
    const auto builtIn = MapEntry(7, 0x8, true);
    TileTestAccess::AddImage(*builtIn, k2);
    ASSERT_TRUE(map.AddTile(elsewhere));
    // The result is false here too, although the map now holds the new record, since id 7 was
    // already present.
    EXPECT_FALSE(map.AddTile(builtIn));
    EXPECT_EQ(map.FindTile(7).lock(), builtIn);
    const auto images = builtIn->GetImages();
    // The built-in tile keeps its own image first and puts those of the replaced record behind it,
    // giving k2, k1.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].lock(), k2);
    EXPECT_EQ(images[1].lock(), k1);
    EXPECT_TRUE(builtIn->HasNoImage());
    // The content-3 index follows; the content-0 entry of the replaced
    // record stays as it was.
    EXPECT_EQ(map.GetTiles(Filter(0x8))[0].lock().get(), builtIn.get());
    EXPECT_EQ(map.GetTiles(Filter(0x1))[0].lock().get(), elsewhere.get());
    // A further record that is not built in leaves the built-in one.
    EXPECT_FALSE(map.AddTile(MapEntry(7, 0x8)));
    EXPECT_EQ(map.FindTile(7).lock(), builtIn);
}

TEST(TileMap, FiltersOfIndexedTypesAnswerFromTheirIndexes) {
    TileMap map;
    // The map is handed temporaries, so its own references are what keeps the weak pointers below
    // lockable.
    map.AddTile(MapEntry(1, 0x8));            // 3
    map.AddTile(MapEntry(2, 0x8 | 0x2));      // 3 and 1
    map.AddTile(MapEntry(3, 0x20));           // 5
    map.AddTile(MapEntry(4, 0x1));            // 0
    map.AddTile(MapEntry(5, 0x20 | 0x8000));  // 5, 15
    EXPECT_EQ(Sorted(Ids(map.GetTiles(Filter(0x8)))), (std::vector<uint32_t>{1, 2}));
    // A tile asked for by two types comes twice.
    EXPECT_EQ(Sorted(Ids(map.GetTiles(Filter(0x8 | 0x2)))), (std::vector<uint32_t>{1, 2, 2}));
    // {3, 5} walks the map in id order.
    EXPECT_EQ(Ids(map.GetTiles(Filter(0x8 | 0x20))), (std::vector<uint32_t>{1, 2, 3, 5}));
    // An empty filter matches nothing; it does not mean "no restriction".
    EXPECT_TRUE(map.GetTiles(Filter()).empty());
    std::vector<uint32_t> all;
    for (const auto& weak : map.GetAllTiles(Filter(0x8))) all.push_back(weak.lock()->GetMapId());
    EXPECT_EQ(all, (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(map.GetTileCheckFilter(3, Filter(0x8)).lock());
    EXPECT_TRUE(map.GetTileCheckFilter(3, Filter(0x20)).lock());
}

TEST(TileMap, CardBorderTilesAreTheContent3TilesOverTheBox) {
    TileMap map;
    map.AddTile(MapEntry(1, 0x8, false, BoundingBox(0, 0, 10, 10)));
    map.AddTile(MapEntry(2, 0x8, false, BoundingBox(100, 100, 110, 110)));
    map.AddTile(MapEntry(3, 0x20, false, BoundingBox(0, 0, 10, 10)));
    // A partial overlap is enough: tile 1 shares 5 to 10 in both directions. Tile 2 lies clear of
    // the box, and tile 3 overlaps it but has type 5.
    EXPECT_EQ(Ids(map.GetCardBorderTiles(BoundingBox(5, 5, 20, 20))), (std::vector<uint32_t>{1}));
}

TEST(TileMap, WalksByMapId) {
    TileMap map;
    EXPECT_EQ(map.GetNextMapId(0), 0u);
    EXPECT_EQ(map.GetPreviousMapId(0), 0u);
    for (uint32_t id : {12U, 5U, 9U}) map.AddTile(MapEntry(id, 0x20));
    struct Case {
        uint32_t from, next, previous;
    };
    // The starting id need not be loaded: from 7 the neighbours are 9 and 5. Starting at 0 gives
    // the lowest id going forward and the highest going back, and a result of 0 means there is no
    // neighbour.
    const Case kCases[] = {{0, 5, 12}, {5, 9, 0}, {7, 9, 5}, {9, 12, 5}, {12, 0, 9}, {20, 0, 12}};
    for (const Case& c : kCases) {
        EXPECT_EQ(map.GetNextMapId(c.from), c.next) << c.from;
        EXPECT_EQ(map.GetPreviousMapId(c.from), c.previous) << c.from;
    }
}

TEST(TileMap, RemovingForgetsTheIdEverywhere) {
    TileMap map;
    GeoRefMap general, routing, g1;
    map.AddTile(MapEntry(4, 0x8 | 0x2 | 0x1));
    // AddTile is given no area map, so the test enters the box itself for RemoveTile to take out.
    general.Insert(4, BoundingBox(0, 0, 10, 10), 0);
    EXPECT_FALSE(map.RemoveTile(0, general, routing, g1));
    EXPECT_TRUE(map.RemoveTile(4, general, routing, g1));
    EXPECT_FALSE(map.RemoveTile(4, general, routing, g1));
    EXPECT_FALSE(map.IsMapIdLoaded(4));
    EXPECT_TRUE(map.FindTile(4).expired());
    EXPECT_TRUE(map.GetTiles(Filter(0x8 | 0x2 | 0x1)).empty());
    std::vector<uint32_t> ids;
    general.GetMapsFromBbox(BoundingBox(0, 0, 10, 10), ids, 0);
    EXPECT_TRUE(ids.empty());
}

TEST(TileMap, ClearLetsTheTilesLiveOnWithTheirHolders) {
    TileMap map;
    const auto held = MapEntry(3, 0x8);
    map.AddTile(held);
    map.AddTile(MapEntry(4, 0x1));
    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    // Tile 3 is still alive through held, so an index entry left behind would show up here.
    EXPECT_TRUE(map.GetTiles(Filter(0x8)).empty());
    EXPECT_EQ(held->GetMapId(), 3u);
}

TEST(TileMap, MergingImagesWhileTheTileIsAskedWhetherItNeedsUnloading) {
    // The manager asks a shared tile on one thread while the builder adds
    // further records of its map id on another (run under ThreadSanitizer).
    TileMap map;
    const auto image = HoldingImage(1);
    const auto tile = MapEntry(9, 0x20);
    TileTestAccess::AddImage(*tile, image);
    ASSERT_TRUE(map.AddTile(tile));
    std::thread builder([&] {
        for (int i = 0; i < 200; ++i) {
            const auto again = MapEntry(9, 0x20);
            TileTestAccess::AddImage(*again, image);
            map.AddTile(again);
        }
    });
    int needed = 0;
    for (int i = 0; i < 200; ++i) needed += tile->DoesTileNeedUnloading() ? 1 : 0;
    // The join has to come before the images are counted, and before the map that the thread uses
    // goes out of scope.
    builder.join();
    EXPECT_EQ(needed, 0);
    // One image of its own plus one from each of the 200 merged records; repeats of the same image
    // are not folded together.
    EXPECT_EQ(tile->GetImages().size(), 201u);
}

TEST(TileManagerUnloading, RemovesOnlyATileWhoseImagesAreGone) {
    Tm::Internal::TileManager manager;
    auto image = HoldingImage(1);
    const auto tile = MapEntry(6, 0x20);
    TileTestAccess::AddImage(*tile, image);
    manager.GetTileMap().AddTile(tile);
    manager.RemoveTileIfImageUnloaded(6);
    EXPECT_TRUE(manager.IsMapIdLoaded(6));
    // This was the last strong pointer, so the same call that kept the tile before now removes it.
    image.reset();
    manager.RemoveTileIfImageUnloaded(6);
    EXPECT_FALSE(manager.IsMapIdLoaded(6));
}

TEST(TileMap, SavesThroughTheStorage) {
    TileMap map;
    map.AddTile(MapEntry(3, 0x8));
    // The storage is never opened, so saving the one tile has to report failure through its
    // result.
    Tm::Internal::ProductList::Storage closed(UNI::String("/never-opened.db"));
    EXPECT_FALSE(map.SaveTileMap(closed));
}

}  // namespace
