/*
 * Checks how an RpdCollection chooses among descriptions (RpdData) and what it answers from them.
 * InsertItems files a description under the folder and name of its tile without the extension;
 * GetRpdInfo looks up by that path, while GetRpdData takes the bare name and gives the description
 * in use. SetIsTileRpdPartial compares the families and tile keys of the descriptions with a tile
 * and writes the verdict into the tile, so its result outlives the call. CheckReplacementMaps can
 * unload an update together with its tile in the TileMap.
 */
#include "engine/products/tm_rpd_collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_geo_ref_map.h"
#include "engine/products/tm_image_map.h"
#include "engine/products/tm_manifest_tile_info.h"
#include "engine/products/tm_tile.h"
#include "engine/products/tm_tile_map.h"

namespace {

namespace Tm = Velmarsh::TileManager;
using Tm::Internal::BuiltInRegion;
using Tm::Internal::GeoRefMap;
using Tm::Internal::ImageMap;
using Tm::Internal::Tile;
using Tm::Internal::TileTestAccess;
using Tm::Internal::ProductList::RpdCollection;
using Tm::Internal::ProductList::TileMap;
using Velmarsh::Mdb::DataReader::RpdBound;
using Velmarsh::Mdb::DataReader::RpdData;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Point;
using Velmarsh::Razurarez::Semicircles::Points;
using Velmarsh::Razurarez::Semicircles::Polygon;

// Semicircles of a whole degree.
constexpr int32_t Deg(int degrees) {
    // The product needs 64 bits: 50 * 2^31 is past any 32-bit range. Division truncates, so Deg(1)
    // is 11930464. Arguments must stay below 180, since 180 gives 2^31, one more than int32_t
    // holds.
    return static_cast<int32_t>(static_cast<int64_t>(degrees) * (int64_t{1} << 31) / 180);
}

// A square of coverage: latitudes south..north, longitudes west..east.
RpdBound Square(int south, int west, int north, int east) {
    RpdBound bound;
    // Point takes latitude before longitude, while BoundingBox takes west, south, east, north.
    // Polygon and box must describe the same square.
    bound.polygon = Polygon(Points{Point{Deg(south), Deg(west)}, Point{Deg(north), Deg(west)},
                                   Point{Deg(north), Deg(east)}, Point{Deg(south), Deg(east)}});
    bound.box = BoundingBox(Deg(west), Deg(south), Deg(east), Deg(north));
    return bound;
}

std::shared_ptr<RpdData> Rpd(uint32_t mapId, uint16_t family,
                             std::unordered_set<std::string> partial = {}, uint32_t timestamp = 0) {
    auto rpd = std::make_shared<RpdData>();
    rpd->mapId = mapId;
    rpd->family.familyId = family;
    rpd->partialTiles = std::move(partial);
    rpd->timestamp = timestamp;
    return rpd;
}

// The tile of a description file in the folder.
std::shared_ptr<Tile> RpdTile(const char* name, uint32_t mapId, const char* folder = "/data/x") {
    Tm::ManifestTileInfo info;
    info.mapId = mapId;
    info.fileName = name;
    return std::make_shared<Tile>(info, UNI::String(folder), false);
}

// A downloaded tile of the quad-key name, of the families.
std::shared_ptr<Tile> TiledTile(const char* name, std::vector<uint16_t> families) {
    // The key 1F in a name such as T1F.DAZ is what the partial lists are compared with. Map id 500
    // matches none of the descriptions, so a verdict cannot come from the id.
    Tm::ManifestTileInfo info;
    info.mapId = 500;
    info.fileName = name;
    auto tile = std::make_shared<Tile>(info, UNI::String("/data/t"), false);
    std::vector<Velmarsh::Mdb::DataReader::FamilyRecord> records;
    for (uint16_t family : families) records.push_back({family, 0, 0, 0});
    tile->SetFamilies(records);
    return tile;
}

// Each case holds whatever order the collection walks its descriptions in.
class Partial : public ::testing::Test {
protected:
    static void Add(RpdCollection& into, const char* name, std::shared_ptr<RpdData> rpd) {
        uint32_t removed = 0;
        bool removedLocal = false;
        ASSERT_TRUE(into.InsertItems(*RpdTile(name, rpd->mapId), rpd, removed, removedLocal));
    }
    void Add(const char* name, std::shared_ptr<RpdData> rpd) { Add(collection, name, rpd); }
    size_t ListSize(const Tile& tile) const { return tile.GetPartialTileRpds().size(); }

    RpdCollection collection;
};

TEST_F(Partial, TwoDescriptionsOfTheFamilyListingTheTileMakeItPartial) {
    Add("D1.SRPD", Rpd(11, 7, {"1F"}));
    // The tile 1F lies under key 1, so a listing of the ancestor counts as listing the tile. Both
    // descriptions end up in the tile's list.
    Add("D2.SRPD", Rpd(12, 7, {"1"}));  // an ancestor key
    const auto tile = TiledTile("T1F.DAZ", {7});
    collection.SetIsTileRpdPartial(*tile);
    EXPECT_EQ(tile->GetRpdPartialState(), Tile::kRpdPartial);
    EXPECT_EQ(ListSize(*tile), 2u);
}

TEST_F(Partial, ADescriptionOfTheFamilyLeavingTheTileOutMakesItNotPartial) {
    Add("D1.SRPD", Rpd(11, 7, {"1F"}));
    Add("D2.SRPD", Rpd(12, 7, {"1F"}));
    // Being of family 7 without listing 1F, this one outweighs the two that do: the state turns to
    // not partial and the list ends empty.
    Add("D3.SRPD", Rpd(13, 7, {"10"}));  // a sibling: not this tile
    const auto tile = TiledTile("T1F.DAZ", {7});
    collection.SetIsTileRpdPartial(*tile);
    // Before or after the first listing one, it settles the tile as whole.
    EXPECT_EQ(tile->GetRpdPartialState(), Tile::kRpdNotPartial);
    EXPECT_EQ(ListSize(*tile), 0u);
    // Settled: nothing changes it any more.
    RpdCollection other;
    Add(other, "E1.SRPD", Rpd(21, 7, {"1F"}));
    other.SetIsTileRpdPartial(*tile);
    EXPECT_EQ(tile->GetRpdPartialState(), Tile::kRpdNotPartial);
}

TEST_F(Partial, OtherFamiliesAreIgnoredUnlessTheyListTheTileFirst) {
    // Of family 7 this would settle the tile as whole. Family 9 is not one of the tile's, so it
    // has no say and the list holds D2 alone.
    Add("D1.SRPD", Rpd(11, 9, {"10"}));  // another family, not listing
    Add("D2.SRPD", Rpd(12, 7, {"1F"}));
    const auto tile = TiledTile("T1F.DAZ", {7});
    collection.SetIsTileRpdPartial(*tile);
    EXPECT_EQ(tile->GetRpdPartialState(), Tile::kRpdPartial);
    EXPECT_EQ(ListSize(*tile), 1u);

    RpdCollection foreignFirst;
    // Family 9 is foreign to the tile, but as the sole description it lists 1F, and that is enough
    // for partial. The pointer is kept to compare with the weak entry in the list.
    const auto foreign = Rpd(31, 9, {"1F"});
    Add(foreignFirst, "F1.SRPD", foreign);
    const auto second = TiledTile("T1F.DAZ", {7});
    foreignFirst.SetIsTileRpdPartial(*second);
    EXPECT_EQ(second->GetRpdPartialState(), Tile::kRpdPartial);
    ASSERT_EQ(ListSize(*second), 1u);
    EXPECT_EQ(second->GetPartialTileRpds()[0].lock(), foreign);
}

TEST_F(Partial, NoListingLeavesTheTileUndecided) {
    // A description that leaves the tile out decides nothing while no other lists it. The state
    // stays unknown rather than not partial.
    Add("D1.SRPD", Rpd(11, 7, {"10"}));
    const auto tile = TiledTile("T1F.DAZ", {7});
    collection.SetIsTileRpdPartial(*tile);
    EXPECT_EQ(tile->GetRpdPartialState(), Tile::kRpdPartialUnknown);
    EXPECT_EQ(ListSize(*tile), 0u);
}

TEST(RpdCollection, ANewerDescriptionOfANameReplacesTheOlder) {
    RpdCollection collection;
    uint32_t removed = 0;
    bool local = true;
    ASSERT_TRUE(collection.InsertItems(*RpdTile("N.SRPD", 1), Rpd(1, 7, {}, 100), removed, local));
    // Older or equal, another map id: refused, the older stays in use.
    EXPECT_FALSE(collection.InsertItems(*RpdTile("N.SRPD", 2, "/data/y"), Rpd(2, 7, {}, 100),
                                        removed, local));
    EXPECT_EQ(collection.GetRpdData(UNI::String("N"))->mapId, 1u);
    EXPECT_FALSE(collection.GetRpdInfo(UNI::String("/data/y/N"))->IsActive());
    // Newer: in use, the older one's map id reported.
    EXPECT_TRUE(collection.InsertItems(*RpdTile("N.SRPD", 3, "/data/z"), Rpd(3, 7, {}, 200),
                                       removed, local));
    EXPECT_EQ(removed, 1u);
    EXPECT_FALSE(local);
    EXPECT_EQ(collection.GetRpdData(UNI::String("N"))->mapId, 3u);
    EXPECT_FALSE(collection.GetRpdInfo(UNI::String("/data/x/N"))->IsActive());
    // The same map id from the local built-in folder takes its place.
    removed = 0;
    // Time 50 is older than 200, yet the built-in copy wins because the map id is 3 in both. No
    // map is lost, so no id is reported.
    EXPECT_TRUE(collection.InsertItems(*RpdTile("N.SRPD", 3, "/maps/Charts"), Rpd(3, 7, {}, 50),
                                       removed, local));
    EXPECT_EQ(removed, 0u);
    EXPECT_TRUE(collection.GetRpdInfo(UNI::String("/maps/Charts/N"))->IsLocalBuiltIn());
    // Four inserts shared the name N and one info comes back, although refused and replaced ones
    // were found by path above.
    EXPECT_EQ(collection.GetRpdInfos().size(), 1u);
}

TEST(RpdCollection, AKnownPathKeepsItsEntryForTheSameMapId) {
    RpdCollection collection;
    uint32_t removed = 0;
    bool local = false;
    const auto first = Rpd(1, 7, {}, 1);
    collection.InsertItems(*RpdTile("P.SRPD", 1), first, removed, local);
    // Same path and map id: the first object stays, even though the time rises from 1 to 2. With
    // map id 4 below, the entry is exchanged. The comparisons are by pointer, so an equal copy
    // would not pass.
    collection.InsertItems(*RpdTile("P.SRPD", 1), Rpd(1, 7, {}, 2), removed, local);
    EXPECT_EQ(collection.GetRpdInfo(UNI::String("/data/x/P"))->GetRpdData(), first);
    const auto other = Rpd(4, 7, {}, 3);
    collection.InsertItems(*RpdTile("P.SRPD", 4), other, removed, local);
    EXPECT_EQ(collection.GetRpdInfo(UNI::String("/data/x/P"))->GetRpdData(), other);
}

TEST(RpdCollection, FamiliesAndAreas) {
    RpdCollection collection;
    uint32_t removed = 0;
    bool local = false;
    auto rpd = Rpd(1, 7);
    rpd->bounds.push_back(Square(50, 0, 52, 2));
    collection.InsertItems(*RpdTile("A.SRPD", 1), rpd, removed, local);
    EXPECT_FALSE(collection.IsFamilyLoaded({}));
    EXPECT_TRUE(collection.IsFamilyLoaded({3, 7}));
    EXPECT_FALSE(collection.IsFamilyLoaded({3}));
    struct Case {
        const char* what;
        BoundingBox box;
        bool meets;
    };
    // The square spans 0 to 2 degrees east and 50 to 52 north. In the first two cases no edges
    // cross, since one shape lies wholly inside the other, so a test of edge crossings alone would
    // miss them.
    const Case kCases[] = {
        {"inside", BoundingBox(Deg(1) - 10, Deg(51) - 10, Deg(1) + 10, Deg(51) + 10), true},
        {"over the whole", BoundingBox(Deg(-5), Deg(45), Deg(5), Deg(55)), true},
        {"across an edge", BoundingBox(Deg(1), Deg(51), Deg(5), Deg(51) + 10), true},
        {"beside", BoundingBox(Deg(3), Deg(50), Deg(4), Deg(52)), false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(collection.GetIntersectingRpds(c.box).size(), c.meets ? 1u : 0u) << c.what;
    }
    // The region of the coverage.
    EXPECT_EQ(collection.GetRpdInfo(UNI::String("/data/x/A"))->GetBuiltInRegion(),
              BuiltInRegion::NorthWestEurope);
    collection.Clear();
    EXPECT_TRUE(collection.GetRpdInfos().empty());
    EXPECT_EQ(collection.GetRpdInfo(UNI::String("/data/x/A")), nullptr);
}

TEST(RpdCollection, AnUpdateWithoutItsBuiltInMapIsUnloadedWithItsTile) {
    const auto update = [] {
        auto rpd = Rpd(40, 7);
        rpd->builtInUpdate = true;
        rpd->bounds.push_back(Square(50, 0, 52, 2));
        return rpd;
    };
    ImageMap images;
    GeoRefMap general, routing, g1;
    {
        RpdCollection collection;
        TileMap tiles;
        uint32_t removed = 0;
        bool local = false;
        const auto tile = RpdTile("U.SRPD", 40);
        tiles.AddTile(tile);
        collection.InsertItems(*tile, update(), removed, local);
        // Nothing built-in of family 7 is loaded, so the update goes: its tile leaves the TileMap
        // and the name no longer resolves. The entry under the path remains, and the true result
        // tells that something was unloaded.
        EXPECT_TRUE(collection.CheckReplacementMaps(images, tiles, general, routing, g1));
        EXPECT_FALSE(tiles.IsMapIdLoaded(40));
        EXPECT_EQ(collection.GetRpdData(UNI::String("U")), nullptr);
        EXPECT_NE(collection.GetRpdInfo(UNI::String("/data/x/U")), nullptr);
    }
    {
        RpdCollection collection;
        TileMap tiles;
        uint32_t removed = 0;
        bool local = false;
        const auto tile = RpdTile("U.SRPD", 40);
        tiles.AddTile(tile);
        collection.InsertItems(*tile, update(), removed, local);
        auto builtIn = Rpd(41, 7);
        // Same family, but its square at 55 to 56 north does not touch the update's 50 to 52. The
        // requirement is therefore met without overlapping coverage.
        builtIn->bounds.push_back(Square(55, 0, 56, 1));
        collection.InsertItems(*RpdTile("B.SRPD", 41, "/maps/Charts"), builtIn, removed, local);
        EXPECT_FALSE(collection.CheckReplacementMaps(images, tiles, general, routing, g1));
        EXPECT_TRUE(tiles.IsMapIdLoaded(40));
        EXPECT_TRUE(collection.DoesUpdateRpdHaveRequiredBuiltIn(
            *collection.GetRpdInfo(UNI::String("/data/x/U")), images));
    }
}

}  // namespace
