/*
 * Drives a QuadTreeCollection with tiles made in memory and checks which tile wins a cell, what a
 * lookup by name returns, and when a box counts as covered by routing-graph tiles. The first
 * letter of a name picks the tree and the rest gives the cell; TileKeyName builds such names from
 * letter, column, row and zoom. The collection holds its tiles weakly, so a test must keep its own
 * shared pointer to a tile for as long as the tile should count.
 */
#include "engine/products/tm_quad_tree_collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/products/tests/support/tm_tile_key_name.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/storage/geo/geo_osm_tile.h"

namespace {

namespace Tm = Velmarsh::TileManager;
using Tm::Internal::Tile;
using Tm::Internal::TileTestAccess;
using Tm::Internal::ProductList::QuadTreeCollection;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::OsmTile;

// A tile with this content bit counts for CheckCoverageExists. A tree of kPlain tiles neither
// gives coverage nor is asked for it.
constexpr uint32_t kRoutingGraph = 1U << 13;
constexpr uint32_t kPlain = 1U << 2;

std::shared_ptr<Tile> MakeTile(uint32_t mapId, uint32_t created, uint32_t content = kRoutingGraph,
                               uint32_t flags = 0) {
    TileTestAccess::Fields fields;
    fields.mapId = mapId;
    fields.creationTime = created;
    fields.contentWord = content;
    fields.flags = flags;
    return TileTestAccess::MakeTileForTests(fields);
}

// The box of a cell, shrunk a little inside its edges.
BoundingBox CellBox(uint32_t x, uint32_t y, unsigned zoom) {
    const int32_t west = OsmTile::TileXToLongitude(x, zoom);
    const int32_t north = OsmTile::TileYToLatitude(y, zoom);
    const int32_t south = OsmTile::TileYToLatitude(y + 1, zoom);
    // The east edge of the last column is 180 degrees, which is 2^31 semicircles and one more than
    // int32_t holds. For x = 7 at zoom 3, x + 1 equals the 8 columns, so INT32_MAX is used.
    const int32_t east = x + 1 == (1U << zoom) ? INT32_MAX : OsmTile::TileXToLongitude(x + 1, zoom);
    // Keeps the box clear of the neighbouring cells, so that coverage depends on this cell alone.
    // At zoom 6 a cell is 2^26 semicircles wide, so 4096 on a side is tiny.
    const int32_t inset = 1 << 12;
    return BoundingBox(west + inset, south + inset, east - inset, north - inset);
}

struct Placed {
    bool placed;
    uint32_t replaced;
    bool replacedBuiltIn;
};

Placed Add(QuadTreeCollection& trees, const std::string& name, const std::shared_ptr<Tile>& tile) {
    // Starts with values AddTile should not leave behind, so a test that expects 0 and false also
    // proves that AddTile wrote both outputs.
    Placed result{false, 77, true};
    result.placed = trees.AddTile(UNI::String(name), tile, result.replaced, result.replacedBuiltIn);
    return result;
}

TEST(QuadTreeCollection, TheNewestTileOfACellWins) {
    QuadTreeCollection trees;
    const std::string name = tmtest::TileKeyName('N', 5, 9, 6, ".NGS");
    const auto first = MakeTile(1, 100, kRoutingGraph, 1U << Tile::kLocalBuiltIn);
    const auto newer = MakeTile(2, 200);
    const auto older = MakeTile(3, 150);
    const auto sameTime = MakeTile(4, 200);

    Placed p = Add(trees, name, first);
    EXPECT_TRUE(p.placed);
    EXPECT_EQ(p.replaced, 0U);
    EXPECT_FALSE(p.replacedBuiltIn);
    p = Add(trees, name, newer);
    EXPECT_TRUE(p.placed);
    EXPECT_EQ(p.replaced, 1U);
    EXPECT_TRUE(p.replacedBuiltIn);
    // Time 150 is older than the stored 200, and an equal 200 is refused as well: a different map
    // must be strictly newer to take the cell.
    EXPECT_FALSE(Add(trees, name, older).placed);
    EXPECT_FALSE(Add(trees, name, sameTime).placed);
    EXPECT_EQ(trees.GetTile(UNI::String(name)).lock(), newer);
    // The letter's case does not choose another tree.
    std::string lower = name;
    lower[0] = 'n';
    EXPECT_EQ(trees.GetTile(UNI::String(lower)).lock(), newer);
}

TEST(QuadTreeCollection, ABuiltInCopyOfTheSameMapTakesTheCellSilently) {
    QuadTreeCollection trees;
    const std::string name = tmtest::TileKeyName('N', 1, 1, 2, ".NGS");
    const auto downloaded = MakeTile(8, 300);
    const auto builtIn = MakeTile(8, 300, kRoutingGraph, 1U << Tile::kLocalBuiltIn);
    ASSERT_TRUE(Add(trees, name, downloaded).placed);
    // Map id and time are equal, so the built-in flag alone decides. Map 8 stays available, hence
    // 0 as the replaced id.
    const Placed p = Add(trees, name, builtIn);
    EXPECT_TRUE(p.placed);
    EXPECT_EQ(p.replaced, 0U);
    EXPECT_EQ(trees.GetTile(UNI::String(name)).lock(), builtIn);
    // Once stored, a downloaded copy of the same time does not come back.
    EXPECT_FALSE(Add(trees, name, MakeTile(8, 300)).placed);
}

TEST(QuadTreeCollection, AReleasedTileIsReplacedWithoutAReport) {
    QuadTreeCollection trees;
    const std::string name = tmtest::TileKeyName('N', 3, 0, 2, ".NGS");
    auto gone = MakeTile(1, 500);
    ASSERT_TRUE(Add(trees, name, gone).placed);
    gone.reset();
    EXPECT_TRUE(trees.GetTile(UNI::String(name)).expired());
    // Time 10 is far older than 500, but the reset above dropped the last owner, so the cell
    // counts as empty.
    const auto next = MakeTile(2, 10);
    const Placed p = Add(trees, name, next);
    EXPECT_TRUE(p.placed);
    EXPECT_EQ(p.replaced, 0U);
    std::shared_ptr<Tile> released = MakeTile(3, 900);
    const std::weak_ptr<Tile> weak = released;
    released.reset();
    uint32_t replaced = 1;
    bool builtIn = true;
    EXPECT_FALSE(trees.AddTile(UNI::String(name), weak, replaced, builtIn));
}

TEST(QuadTreeCollection, ANameWithoutAKeyIsNotPlaced) {
    QuadTreeCollection trees;
    const auto tile = MakeTile(1, 1);
    for (const char* name : {"Nxyz.NGS", "N", "N2345", "N01234", "N2.NGS", ""}) {
        const Placed p = Add(trees, name, tile);
        EXPECT_FALSE(p.placed) << name;
        EXPECT_EQ(p.replaced, 0U) << name;
        EXPECT_TRUE(trees.GetTile(UNI::String(name)).expired()) << name;
    }
    // No tree was made for them: nothing counts as routing-graph coverage.
    EXPECT_FALSE(trees.CheckCoverageExists(CellBox(0, 0, 1)));
}

TEST(QuadTreeCollection, GetTileOfALetterWithoutATreeIsEmpty) {
    QuadTreeCollection trees;
    const auto tile = MakeTile(1, 1);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('N', 0, 0, 1, ".NGS"), tile).placed);
    EXPECT_TRUE(trees.GetTile(UNI::String(tmtest::TileKeyName('M', 0, 0, 1, ".NGS"))).expired());
    EXPECT_TRUE(trees.GetTile(UNI::String(tmtest::TileKeyName('N', 1, 0, 1, ".NGS"))).expired());
    // This cell lies inside the stored one at zoom 1. GetTile wants the exact cell and does not
    // climb to a coarser tile, unlike the coverage check.
    EXPECT_TRUE(trees.GetTile(UNI::String(tmtest::TileKeyName('N', 0, 0, 3, ".NGS"))).expired());
}

TEST(QuadTreeCollection, ACoarseLiveTileCoversEveryFinerRangeInsideIt) {
    QuadTreeCollection trees;
    const auto tile = MakeTile(1, 1);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('N', 2, 1, 3, ".NGS"), tile).placed);
    const BoundingBox cell = CellBox(2, 1, 3);
    EXPECT_TRUE(trees.CheckCoverageExists(cell));
    EXPECT_TRUE(trees.CheckCoverageExists(CellBox(17, 9, 6)));  // a grandchild inside it
    EXPECT_FALSE(trees.CheckCoverageExists(CellBox(3, 1, 3)));  // the neighbour
    BoundingBox across = cell;
    across.east = CellBox(3, 1, 3).east;
    EXPECT_FALSE(trees.CheckCoverageExists(across));
}

TEST(QuadTreeCollection, FourChildrenCoverTheirParentAndAMissingOneBreaksIt) {
    QuadTreeCollection trees;
    const auto a = MakeTile(1, 1);
    const auto b = MakeTile(2, 1);
    const auto c = MakeTile(3, 1);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('N', 0, 0, 2, ".NGS"), a).placed);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('N', 1, 0, 2, ".NGS"), b).placed);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('N', 0, 1, 2, ".NGS"), c).placed);
    const BoundingBox parent = CellBox(0, 0, 1);
    EXPECT_FALSE(trees.CheckCoverageExists(parent));
    // Row 0 at zoom 2 holds a and b, so the upper half is covered while the cell at (1, 1) is
    // still free.
    BoundingBox topHalf = parent;
    topHalf.south = CellBox(0, 0, 2).south;
    EXPECT_TRUE(trees.CheckCoverageExists(topHalf));
    const auto d = MakeTile(4, 1);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('N', 1, 1, 2, ".NGS"), d).placed);
    EXPECT_TRUE(trees.CheckCoverageExists(parent));
}

TEST(QuadTreeCollection, EveryRoutingGraphTreeMustCoverTheBox) {
    QuadTreeCollection trees;
    const BoundingBox box = CellBox(1, 0, 1);
    EXPECT_FALSE(trees.CheckCoverageExists(box));  // no routing-graph tree at all
    const auto plain = MakeTile(1, 1, kPlain);
    ASSERT_TRUE(Add(trees, "P1.IMG", plain).placed);
    EXPECT_FALSE(trees.CheckCoverageExists(box));
    const auto n = MakeTile(2, 1);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('N', 1, 0, 1, ".NGS"), n).placed);
    EXPECT_TRUE(trees.CheckCoverageExists(box));
    const auto r = MakeTile(3, 1);
    // Puts a tile west of the box, so tree R exists but has nothing under it. Tree N still covers
    // the box, yet one routing-graph tree with a gap is enough to fail.
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('R', 0, 0, 1, ".NGS"), r).placed);
    EXPECT_FALSE(trees.CheckCoverageExists(box));
    const auto r2 = MakeTile(4, 1);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('R', 1, 0, 1, ".NGS"), r2).placed);
    EXPECT_TRUE(trees.CheckCoverageExists(box));
    trees.ClearAll();
    EXPECT_FALSE(trees.CheckCoverageExists(box));
}

TEST(QuadTreeCollection, ABoxAcrossTheAntimeridianNeedsBothHalves) {
    QuadTreeCollection trees;
    const auto east = MakeTile(1, 1);
    ASSERT_TRUE(
        Add(trees, tmtest::TileKeyName('N', 7, 3, 3, ".NGS"), east).placed);  // westmost of 180° E
    BoundingBox across = CellBox(7, 3, 3);
    // East becomes smaller than west: about -135 degrees against +135. The box must be read as
    // wrapping over 180 degrees, from column 7 into column 0.
    across.east = CellBox(0, 3, 3).east;  // into the first column west of 180° W
    EXPECT_FALSE(trees.CheckCoverageExists(across));
    const auto west = MakeTile(2, 1);
    ASSERT_TRUE(Add(trees, tmtest::TileKeyName('N', 0, 3, 3, ".NGS"), west).placed);
    EXPECT_TRUE(trees.CheckCoverageExists(across));
}

}  // namespace
