// Tiles, blocks and stages: damaged tile headers and records give the error
// codes, never a crash; the block cache's full, discard and refinement-marker
// paths; validity maps.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "engine/tiles/terrain/dam_refine.h"
#include "engine/tiles/terrain/dam_tile.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"
#include "tests/support/fixture_files.h"
#include "tests/support/le_bytes.h"

namespace {

using terrainwriter::BlockKind;
using terrainwriter::DatasetSpec;

// Four levels give a grid of (1 << 4) + 1 = 17 points a side, small enough for the tests to check
// each point. The tests rely on tile 0 of this dataset; those that need several blocks or a
// certain cache size change the block size or the cache arguments.
DatasetSpec SmallSpec(BlockKind kind = BlockKind::kFixed) {
    DatasetSpec spec;
    spec.levels = 4;
    spec.tile.blocks = kind;
    spec.tile.blockSize = 64;
    return spec;
}

// Loads tile 0 straight through DamTile_LoadDamData, as the manager would.
int32_t LoadTile0(damtest::OpenDataset& ds, DamTile* tile) {
    char path[kDamPathBytes];
    uint32_t offset = 0;
    if (DatasetMgr_GetTileFileInfo(ds.mgr(), 0, path, &offset) < 0) return -100;
    // Fills tileFix[0], which the load below takes as an argument; it has to come before the load.
    DatasetMgr_InitTileInfoFix(ds.mgr(), 0);
    DamTile_DamTile(tile, 0);
    const int32_t rc =
        DamTile_LoadDamData(tile, ds.context.get(), path, offset, 1, &ds.mgr()->tileFix[0]);
    // Runs on failure too, so a load that stopped halfway leaves nothing behind for the caller to
    // release.
    DamTile_Destructor(tile, ds.context.get());
    return rc;
}

// Each header is loaded twice: once directly for the exact code, then through the manager, which
// must answer 0 and leave its count of loaded tiles at 0 when the header is refused.
TEST(DamTileHeader, DamagedHeadersGiveTheirCodesAndTheTileIsNotKept) {
    struct Case {
        const char* what;
        void (*damage)(terrainwriter::Damage&);
        BlockKind kind;
        int32_t code;
    };
    // The depths 24 and 23 stand on either side of the accepted limit. In the block case neither
    // count is too large alone; the sum 1000 + 24 = 1,024 is what gets refused. The block size of
    // 20,000 is measured against cache slots of 1,024 bytes.
    const Case kCases[] = {
        {"depth 24", [](terrainwriter::Damage& d) { d.depth = 24; }, BlockKind::kFixed,
         kDamErrBadData},
        {"depth past the radius table", [](terrainwriter::Damage& d) { d.depth = 23; },
         BlockKind::kFixed, kDamOk},
        {"1,024 blocks", [](terrainwriter::Damage& d) { d.blockCount0 = 1000, d.blockCount1 = 24; },
         BlockKind::kFixed, kDamErrBadData},
        {"no tree-1 blocks", [](terrainwriter::Damage& d) { d.blockCount1 = 0; }, BlockKind::kFixed,
         kDamErrBadData},
        {"block size above the slot", [](terrainwriter::Damage& d) { d.blockSize = 20000; },
         BlockKind::kFixed, kDamErrBadData},
        {"17 stages", [](terrainwriter::Damage& d) { d.stageCount = 17; }, BlockKind::kFixed,
         kDamErrBadData},
        {"cut after the header", [](terrainwriter::Damage& d) { d.truncateTileAfterHeader = true; },
         BlockKind::kVariable, kDamErrRead},
    };
    for (const Case& c : kCases) {
        DatasetSpec spec = SmallSpec(c.kind);
        c.damage(spec.damage);
        // A cache of 64 slots with 1,024 bytes each; the slot size is the bound that the block
        // size case must break.
        damtest::OpenDataset ds(spec, 64, 1024);
        ASSERT_TRUE(ds.opened) << c.what;
        DamTile tile;
        const int32_t rc = LoadTile0(ds, &tile);
        // A depth of 23 with level offset 1 stays within the 27 radii.
        EXPECT_EQ(rc, c.code) << c.what;
        EXPECT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), c.code == kDamOk ? 1 : 0)
            << c.what;
        EXPECT_EQ(ds.mgr()->loadedCount, c.code == kDamOk ? 1 : 0) << c.what;
        // Loading a tile reads its header and tables but takes no cache slot, whether the load
        // succeeds or not. Slots are filled by DamTile_LoadBlock.
        EXPECT_EQ(ds.context->blockCache.usedCount, 0) << c.what;
    }
}

TEST(DamTileHeader, MissingFileGivesNoFileAndLevelOffsetPastTheRadiiIsRefused) {
    damtest::OpenDataset ds(SmallSpec());
    ASSERT_TRUE(ds.opened);
    DamTile tile;
    DamTile_DamTile(&tile, 0);
    // A path that cannot be opened has its own code, distinct from the read error that a bad
    // offset in an existing file gives further down.
    EXPECT_EQ(DamTile_LoadDamData(&tile, ds.context.get(), "/nonexistent/x.dam", 0, 1,
                                  &ds.mgr()->tileFix[0]),
              kDamErrNoFile);
    char path[kDamPathBytes];
    DatasetMgr_GetTileFileInfo(ds.mgr(), 0, path, nullptr);
    DatasetMgr_InitTileInfoFix(ds.mgr(), 0);
    // The tile's depth is 8, so a level offset of 20 asks for 8 + 20 = 28, past the 27 radii. The
    // depth of 23 with offset 1 in the test above comes to 24 and passes.
    EXPECT_EQ(DamTile_LoadDamData(&tile, ds.context.get(), path, 0, 20, &ds.mgr()->tileFix[0]),
              kDamErrBadData);
    // The file exists but 1 << 30 lies far past its end, so opening succeeds and the header read
    // fails.
    EXPECT_EQ(
        DamTile_LoadDamData(&tile, ds.context.get(), path, 1u << 30, 1, &ds.mgr()->tileFix[0]),
        kDamErrRead);
    DamTile_Destructor(&tile, ds.context.get());
    uint8_t header[192];
    EXPECT_EQ(DamTile_ReadTileHeader(path, 0, header), kDamOk);
    // Byte 106 holds the depth. Four grid levels make a depth of 8 because a bintree needs two
    // bisections to halve the leg of a triangle.
    EXPECT_EQ(header[106], 8);
}

// Compares each root corner with the water grid the writer produced, then reads the same levels a
// second time from the file without the manager.
TEST(DamTileHeader, CornerWaterLevelsReachTheRootTriangles) {
    // Water on the x = 0 side only, so that the corners differ.
    DatasetSpec spec = SmallSpec(BlockKind::kVariable);
    const int32_t side = (1 << spec.levels) + 1;
    spec.heights.width = spec.heights.height = side;
    // The height depends on x alone: -100 at x = 0 up to 16 * 16 - 100 = 156 at x = 16. With the
    // sea level at 40, the corners on the low side get water 40 and those on the high side 0.
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) spec.heights.eighths.push_back(16 * x - 100);
    spec.tile.water = true;
    spec.tile.seaLevel = 40;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened);
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    const DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    const terrainwriter::TileInfo& info = ds.data.tiles[0];
    std::set<int32_t> seen;
    for (const DamTree& tree : tile->trees) {
        for (int i = 0; i < 3; ++i) {
            // The water grid is stored row by row, with rootPos holding x first and y second. On
            // the 17-point grid the corner (16, 0) is entry 16 and the corner (0, 16) is entry 16
            // * 17 = 272.
            const size_t at = static_cast<size_t>(tree.rootPos[i][1]) * info.gridSize +
                              static_cast<size_t>(tree.rootPos[i][0]);
            EXPECT_EQ(tree.rootWater[i], info.water[at])
                << "tree " << tree.treeId << " corner " << i;
            seen.insert(tree.rootWater[i]);
        }
    }
    // Both values must turn up. Without this check a grid with the same level at each corner would
    // pass the comparison above and show nothing about which corner is which.
    EXPECT_EQ(seen, (std::set<int32_t>{0, 40}));

    // The same levels read straight from the file, once more in sixteenths.
    char path[kDamPathBytes];
    uint32_t offset = 0;
    ASSERT_GE(DatasetMgr_GetTileFileInfo(ds.mgr(), 0, path, &offset), 0);
    uint8_t header[192];
    ASSERT_EQ(DamTile_ReadTileHeader(path, offset, header), kDamOk);
    // Little-endian value from bytes 132 to 135. The top byte is widened to unsigned first, since
    // a value of 0x80 or more shifted by 24 would not fit a signed int.
    const uint32_t directory = header[132] | header[133] << 8 | header[134] << 16 |
                               static_cast<uint32_t>(header[135]) << 24;
    // This tile is constructed but not loaded, which shows that the auxiliary data alone fills the
    // root water levels.
    DamTile copy;
    DamTile_DamTile(&copy, 0);
    std::FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DamTile_LoadAuxiliaryData(&copy, f, offset, directory), kDamOk);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(copy.trees[t].rootWater[i], tile->trees[t].rootWater[i]);
    // Both readers get a position far past the end of the file and must report it as a read error,
    // while the file handle stays the caller's to close.
    EXPECT_EQ(DamTile_LoadCornerWaterLevel(&copy, f, offset, 1u << 30), kDamErrRead);
    EXPECT_EQ(DamTile_LoadAuxiliaryData(&copy, f, offset, 1u << 30), kDamErrRead);
    std::fclose(f);
    DamTile_Destructor(&copy, ds.context.get());
}

// Refines tile 0 fully; the vertices written, and their coordinates when
// `out` is given.
int32_t RefineAll(damtest::OpenDataset& ds, std::vector<int32_t>* out = nullptr,
                  int32_t capacity = 4096) {
    std::vector<int32_t> vertices(static_cast<size_t>(capacity) * 3);
    DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    const int32_t n = DamTile_RefineTileMesh_Fix(tile, ds.context.get(), nullptr, vertices.data(),
                                                 nullptr, nullptr, 0, capacity);
    if (out != nullptr) *out = std::move(vertices);
    return n;
}

// Checks the mesh of tile 0: every vertex is a grid point at its decoded
// height, and each sample point of the tree(s) expected (tree 0 holds the
// points with x + y below the grid side) lies in exactly one triangle, those
// of a missing tree in none. The samples lie off every edge a bintree can
// have, four to a grid cell.
void ExpectMeshCoversTile0(damtest::OpenDataset& ds, const std::vector<int32_t>& vertices,
                           int32_t n, bool withTree0, const char* what) {
    SCOPED_TRACE(what);
    const DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    const DamCamera& cam = *ds.context->camera;
    const auto& info = ds.data.tiles[0];
    const int32_t g = info.gridSize - 1;
    std::vector<std::array<int64_t, 2>> corners;  // grid units x 10
    for (int32_t i = 0; i < n; ++i) {
        const int32_t* v = &vertices[3 * static_cast<size_t>(i)];
        // Undoes the tile's origin and scale and keeps the result in eighths of a grid step, so
        // that a vertex between two grid points shows up as a remainder. The mesh stores the
        // grid's y axis as negative z, hence the minus sign below.
        const int64_t x8 = (int64_t{v[0]} - tile->x0) * 8 / tile->scale;
        const int64_t y8 = (-int64_t{v[2]} - tile->y0) * 8 / tile->scale;
        ASSERT_EQ(x8 % 8, 0);
        ASSERT_EQ(y8 % 8, 0);
        ASSERT_TRUE(x8 >= 0 && x8 <= 8 * g && y8 >= 0 && y8 <= 8 * g);
        const size_t at = static_cast<size_t>(y8 / 8) * info.gridSize + static_cast<size_t>(x8 / 8);
        // Removes the vertical exaggeration before comparing, because the mesh carries scaled
        // heights and the writer's list does not.
        EXPECT_EQ(int64_t{v[1]} * 8 / cam.exaggeration, info.decoded[at])
            << "vertex " << x8 / 8 << "," << y8 / 8;
        // Grid units times 10 let the sample points stay whole numbers, which keeps the side tests
        // exact.
        corners.push_back({x8 / 8 * 10, y8 / 8 * 10});
    }
    // Twice the signed area of a, b and the point; the sign tells on which side of the edge the
    // point lies. For a = (0, 0), b = (10, 0) and the point (5, 2) it is 10 * 2 - 0 * 5 = 20, so
    // positive.
    auto side = [](const std::array<int64_t, 2>& a, const std::array<int64_t, 2>& b, int64_t px,
                   int64_t py) {
        return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
    };
    // One point in each of the four triangles that the two diagonals cut from a cell. The sums of
    // the coordinates are 7 or 13 and the differences 3 or -3, so no point falls on a grid line or
    // a diagonal. New offsets must keep this, or a point on a shared edge would count for neither
    // triangle.
    const int32_t offsets[4][2] = {{5, 2}, {8, 5}, {5, 8}, {2, 5}};
    int32_t wrong = 0;
    for (int32_t y = 0; y < g; ++y) {
        for (int32_t x = 0; x < g; ++x) {
            for (const auto& o : offsets) {
                const int64_t px = 10 * x + o[0];
                const int64_t py = 10 * y + o[1];
                int32_t covered = 0;
                for (size_t t = 0; t + 2 < corners.size(); t += 3) {
                    const int64_t d0 = side(corners[t], corners[t + 1], px, py);
                    const int64_t d1 = side(corners[t + 1], corners[t + 2], px, py);
                    const int64_t d2 = side(corners[t + 2], corners[t], px, py);
                    // Accepts either winding, but the three signs must agree strictly, so a
                    // triangle of zero area covers nothing.
                    if ((d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0)) ++covered;
                }
                // With 16 cells the limit is 160. Cell (3, 4) with offset (5, 2) gives the point
                // (35, 42), whose sum 77 puts it in tree 0. The sum cannot equal the limit, as its
                // last digit is 3 or 7.
                const bool inTree0 = px + py < 10 * g;
                const int32_t expected = inTree0 && !withTree0 ? 0 : 1;
                // Each mismatch is counted, but only the first five are printed, which keeps a
                // lost subtree from flooding the log. The total is checked after the loops.
                if (covered != expected && ++wrong <= 5)
                    ADD_FAILURE() << "point " << px / 10 << "." << px % 10 << ", " << py / 10 << "."
                                  << py % 10 << " covered " << covered << " times";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(DamTileBlocks, DamagedBlocksAndReferencesLeaveTheirSubtreeAbsent) {
    struct Case {
        const char* what;
        BlockKind kind;
        void (*damage)(terrainwriter::Damage&);
        int32_t blockCode;  // of the damaged block
        int32_t block;
    };
    // The first two cases damage a reference inside a block that itself loads, so their block code
    // is kDamOk. The others damage the length of block 0: 20,000 exceeds the 16,384 limit, 2,000
    // exceeds the 1,024-byte slot, and 5 leaves the compressed data incomplete.
    const Case kCases[] = {
        {"reference to block 1000", BlockKind::kFixed,
         [](terrainwriter::Damage& d) { d.badReference = true; }, kDamOk, 0},
        {"reference past its block", BlockKind::kVariable,
         [](terrainwriter::Damage& d) { d.badReferenceOffset = true; }, kDamOk, 0},
        {"variable block above 16384", BlockKind::kCompressed,
         [](terrainwriter::Damage& d) { d.block0Length = 20000; }, kDamErrBadData, 0},
        {"stored block longer than its slot", BlockKind::kVariable,
         [](terrainwriter::Damage& d) { d.block0Length = 2000; }, kDamErrBadData, 0},
        {"compressed block cut short", BlockKind::kCompressed,
         [](terrainwriter::Damage& d) { d.block0Length = 5; }, -5, 0},
    };
    for (const Case& c : kCases) {
        DatasetSpec spec = SmallSpec(c.kind);
        c.damage(spec.damage);
        damtest::OpenDataset ds(spec, 256, 1024);
        ASSERT_TRUE(ds.opened) << c.what;
        // The tile loads in spite of the damage, because block contents are examined only when a
        // block is fetched.
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1) << c.what;
        DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
        const int32_t rc = DamTile_LoadBlock(tile, ds.context.get(), c.block);
        // -5 in the table stands for any negative result here: which code zlib gives for cut data
        // is left open.
        if (c.blockCode == -5) {
            EXPECT_LT(rc, 0) << c.what << ": zlib's own code";
        } else {
            EXPECT_EQ(rc, c.blockCode) << c.what;
        }
        // With an allowed error of 0 the refinement goes to full depth, so it gets to the damaged
        // places instead of stopping above them.
        ds.context->camera->screenError = 0;
        std::vector<int32_t> vertices;
        const int32_t n = RefineAll(ds, &vertices);
        ASSERT_EQ(n % 3, 0) << c.what;
        if (c.blockCode == kDamOk) {
            // The two root triangles alone make 6 vertices; more than that proves the walk went on
            // below the roots despite the lost reference.
            EXPECT_GT(n, 6) << c.what;
        }
        // A damaged root block takes its whole tree; a lost reference only the
        // subtree below it, whose node is written whole in its place.
        ExpectMeshCoversTile0(ds, vertices, n, c.blockCode == kDamOk, c.what);
    }
}

TEST(DamTileBlocks, BlockThatInflatesBeyondTheBlockSizeFailsWithZlibsCode) {
    DatasetSpec spec = SmallSpec(BlockKind::kCompressed);
    spec.tile.blockSize = 256;
    damtest::OpenDataset ds(spec, 64, 16384);
    ASSERT_TRUE(ds.opened);
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    // Changed after the load so that the header check does not see it. The slots hold 16,384
    // bytes, so the limit the inflated data hits is these 4 bytes and not the slot.
    tile->blockSize = 4;  // the header's largest block, as a damaged header would say
    EXPECT_EQ(DamTile_LoadBlock(tile, ds.context.get(), 0), -5);  // Z_BUF_ERROR
    // A failed block must not count as loaded, or the tile's count would disagree with the cache.
    EXPECT_EQ(tile->loadedBlocks, 0);
    // Valid indices run from 0 to totalBlocks - 1, so these two calls try the first index past
    // each end.
    EXPECT_EQ(DamTile_LoadBlock(tile, ds.context.get(), tile->totalBlocks), kDamErrBadIndex);
    EXPECT_EQ(DamTile_LoadBlock(tile, ds.context.get(), -1), kDamErrBadIndex);
}

TEST(DamTileBlocks, FullCacheGivesNoSlotAndOverwritesNothing) {
    DatasetSpec spec = SmallSpec();
    spec.tile.blockSize = 32;
    // Two slots of 64 bytes. Blocks of 32 bytes split the tile into more than three, which leaves
    // blocks 2 and 3 to ask for once 0 and 1 have filled the cache.
    damtest::OpenDataset ds(spec, 2, 64);
    ASSERT_TRUE(ds.opened);
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    ASSERT_GT(tile->totalBlocks, 3);
    EXPECT_EQ(DamTile_LoadBlock(tile, ds.context.get(), 0), kDamOk);
    EXPECT_EQ(DamTile_LoadBlock(tile, ds.context.get(), 1), kDamOk);
    // A copy of all 2 * 64 = 128 cache bytes, compared after the refused loads to show that
    // neither wrote into a slot in use.
    std::vector<uint8_t> before(ds.context->blockCache.memory,
                                ds.context->blockCache.memory + 2 * 64);
    EXPECT_EQ(DamTile_LoadBlock(tile, ds.context.get(), 2), kDamErrNoSlot);
    EXPECT_EQ(DoLoadBlockContext(ds.context.get(), 0, 3), kDamErrNoSlot);
    EXPECT_EQ(
        std::vector<uint8_t>(ds.context->blockCache.memory, ds.context->blockCache.memory + 2 * 64),
        before);
    // -1 means the block has no slot; a refused load must leave it so, as any other value would
    // point at another block's data.
    EXPECT_EQ(tile->blockSlots[2], -1);
    EXPECT_EQ(DoLoadBlockContext(ds.context.get(), 5, 0), kDamErrTileNotLoaded);
    // The refinement goes on without the blocks it cannot hold.
    ds.context->camera->screenError = 0;
    EXPECT_GT(RefineAll(ds), 0);
}

TEST(DamTileBlocks, UnusedBlocksAreThoseUntouchedSinceTheRefinementBegan) {
    damtest::OpenDataset ds(SmallSpec(), 256, 1024);
    ASSERT_TRUE(ds.opened);
    DamContext* ctx = ds.context.get();
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ctx, 0), 1);
    // Until Dam_BeginNewRefinement has set a marker, nothing can be told to be old, so nothing is
    // released even with a limit of 100.
    EXPECT_EQ(DamTile_ReleaseUnusedBlocks(ctx, 100), 0) << "no marker yet";
    ctx->camera->screenError = 0;
    ASSERT_GT(RefineAll(ds), 0);
    const int32_t loaded = ctx->blockCache.usedCount;
    // The full refinement must have brought in the whole tile; the release counts below are worked
    // out from this number.
    ASSERT_EQ(loaded, DatasetMgr_GetTileBlocks(ds.mgr(), 0));
    Dam_BeginNewRefinement(ctx);
    ASSERT_GT(RefineAll(ds), 0);
    EXPECT_EQ(DamTile_ReleaseUnusedBlocks(ctx, 100), 0) << "every block was touched again";
    // A new marker with no refinement after it makes each cached block older than the marker. The
    // second argument caps the number released, so the first call frees 2 and the next one the
    // remaining loaded - 2.
    Dam_BeginNewRefinement(ctx);
    EXPECT_EQ(DamTile_ReleaseUnusedBlocks(ctx, 2), 2);
    EXPECT_EQ(ctx->blockCache.usedCount, loaded - 2);
    EXPECT_EQ(DamTile_ReleaseUnusedBlocks(ctx, 1000), loaded - 2);
    EXPECT_EQ(ctx->blockCache.usedCount, 0);
    // The tile's own count has to fall with the cache's, or later refinements would take released
    // blocks for present ones.
    EXPECT_EQ(DatasetMgr_GetTileLoadedBlocks(ds.mgr(), 0), 0);
    ASSERT_GT(RefineAll(ds), 0) << "the blocks load again";
    DatasetMgr_DiscardAllTileBlocks(ds.mgr(), ctx, 0);
    EXPECT_EQ(ctx->blockCache.usedCount, 0);
}

// The first part checks an intact map through both access functions, the second the error codes of
// damaged ones, and the last a tile with no map.
TEST(DamTileValidity, MapLoadsExpandsAndIsCheckedAgainstItsLimits) {
    DatasetSpec spec = SmallSpec();
    spec.tile.validityMap = true;
    {
        damtest::OpenDataset ds(spec);
        ASSERT_TRUE(ds.opened);
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
        DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
        const auto& info = ds.data.tiles[0];
        const int32_t side = info.gridSize - 1;
        // The map has one entry per grid cell, 16 a side here, stored row by row. An x of 16 is
        // therefore already outside and counts as not valid.
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                EXPECT_EQ(DamTile_IsValidPoint(tile, ds.context.get(), x, y),
                          info.validity[static_cast<size_t>(y) * side + x]);
        EXPECT_EQ(DamTile_IsValidPoint(tile, ds.context.get(), side, 0), 0);
        std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 3);
        DamTexture image{0, side, side, pixels.data(), 3};
        ASSERT_EQ(DamTile_GetValidityMap(tile, ds.context.get(), &image), 1);
        // The image has three bytes per pixel; the third one carries the validity as 0xFF or 0.
        for (size_t i = 0; i < info.validity.size(); ++i)
            EXPECT_EQ(pixels[3 * i + 2], info.validity[i] ? 0xFF : 0);
        // The image must have the map's own size. The pixel buffer is still the smaller one, so
        // the call has to refuse before it writes.
        image.width = side + 1;
        EXPECT_EQ(DamTile_GetValidityMap(tile, ds.context.get(), &image), 0);
    }
    struct Case {
        const char* what;
        int64_t length;
        int32_t loadBytes;
        int32_t code;
    };
    // Each row isolates one check. 40,000 would fit the 65,536-byte buffer, so the fixed limit
    // refuses it; 2,000 is under that limit but over the 1,024-byte buffer; 3 passes both, so its
    // error comes from the data itself.
    const Case kCases[] = {{"above 32768", 40000, 65536, kDamErrTooLong},
                           {"no load buffer", -1, 0, kDamErrNoLoadBuffer},
                           {"longer than the load buffer", 2000, 1024, kDamErrNoLoadBuffer},
                           {"cut short", 3, 65536, kDamErrBadData}};
    for (const Case& c : kCases) {
        DatasetSpec damaged = spec;
        damaged.damage.validityLength = c.length;
        damtest::OpenDataset ds(damaged, 256, 16384, c.loadBytes);
        ASSERT_TRUE(ds.opened) << c.what;
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1) << c.what;
        DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
        EXPECT_EQ(DamTile_LoadValidityMap(tile, ds.context.get()), c.code) << c.what;
        // When a map exists but cannot be loaded, the point is reported as not valid. The tile
        // without a map at the end of the test gives 1 instead, so the two situations must stay
        // distinct.
        EXPECT_EQ(DamTile_IsValidPoint(tile, ds.context.get(), 5, 5), 0) << c.what;
    }
    damtest::OpenDataset plain(SmallSpec());
    ASSERT_EQ(DatasetMgr_LoadTile(plain.mgr(), plain.context.get(), 0), 1);
    EXPECT_EQ(
        DamTile_IsValidPoint(DatasetMgr_GetLoadedTile(plain.mgr(), 0), plain.context.get(), 3, 3),
        1);
}

// Stage 0 has a record whose first block, 5,000, does not exist in the tile, while 9 and -1 are
// bad as stage numbers. The context function gives the code and the manager's version turns it
// into 0.
TEST(DamTileStages, BadStageRecordsGiveBadIndex) {
    DatasetSpec spec = SmallSpec();
    spec.damage.stageFirstBlock = 5000;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened);
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    EXPECT_EQ(DoLoadStageContext(ds.context.get(), 0, 0), kDamErrBadIndex);
    EXPECT_EQ(DoLoadStageContext(ds.context.get(), 0, 9), kDamErrBadIndex);
    EXPECT_EQ(DoLoadStageContext(ds.context.get(), 0, -1), kDamErrBadIndex);
    // The block loader must be the normal one again even after failed stage loads, since later
    // block requests go through this pointer.
    EXPECT_EQ(ds.context->blockLoader, &DoLoadBlockContext) << "the loader is restored";
    EXPECT_EQ(DatasetMgr_LoadTileStage(ds.mgr(), ds.context.get(), 0, 0), 0);
}

TEST(DamTileHeightMap, RangeIsReportedOnlyForAHeightMapOfTwoHeights) {
    DatasetSpec spec = SmallSpec();
    spec.tile.heightMapSize = 32;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened);
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    float lo = 0, hi = 0;
    ASSERT_EQ(DatasetMgr_GetHMapMinMax(ds.mgr(), 0, &lo, &hi), 1);
    // Strictly less, so a call that returned 1 without writing the two zeros above would fail
    // here.
    EXPECT_LT(lo, hi);
    EXPECT_EQ(DatasetMgr_GetHMapMinMax(ds.mgr(), 1, &lo, &hi), 0);
    EXPECT_EQ(DatasetMgr_GetHMapMinMax(ds.mgr(), -1, &lo, &hi), 0);
}

}  // namespace

namespace {

// A tile assembled from the layout: depth 23, and in each tree's only block
// one record whose two children both refer back to it, which makes a tree of
// 2^23 nodes out of one record.
std::vector<uint8_t> SelfReferringTile() {
    testsupport::LeBytes b;
    b.fillTo(104);
    b.u16(9);  // grid size
    b.u8(23);  // depth
    b.fillTo(116);
    b.u16(1);    // tree-0 blocks
    b.u16(1);    // tree-1 blocks
    b.u32(192);  // block directory
    b.u16(32);   // block size
    b.u8(1);     // fixed-size blocks
    b.fillTo(192);
    b.u32(196);  // block 0
    for (uint32_t block = 0; block < 2; ++block) {
        const size_t start = b.size();
        b.u8(0x1F);  // short delta, 2-byte error, both children referenced
        b.u8(0);
        b.u16(0);
        for (int child = 0; child < 2; ++child) {
            b.u8(0);                                       // offset 0
            // The two low bits of the block number go into the top of this byte: 0x00 for block 0
            // and 0x40 for block 1. Each record thus refers to offset 0 of its own block, which is
            // itself.
            b.u8(static_cast<uint8_t>((block & 3) << 6));  // block, low bits
            b.u8(0);
        }
        b.fillTo(start + 32);
    }
    return b.b;
}

TEST(DamTileRefine, WalkEndsWhenTheCapacityIsFull) {
    DatasetSpec spec = SmallSpec();
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened);
    const auto bytes = SelfReferringTile();
    // Replaces the tile's file after the dataset is opened but before the tile is loaded, so the
    // manager reads these bytes in place of the written tile.
    testsupport::WriteFileBytes(ds.dir.path() / ds.data.tiles[0].file, bytes.data(), bytes.size());
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    ds.context->camera->screenError = 0;
    // 294 vertices are 98 whole triangles, within the room for 100. The bound on lookups matters
    // as much: a walk that merely stopped writing would still visit the 8,388,608 nodes of this
    // tree.
    EXPECT_EQ(RefineAll(ds, nullptr, 300), 294);
    EXPECT_LT(ds.context->blockCache.lookups, 5000u) << "the walk stops with the output";
}

}  // namespace

namespace {

// The third argument permits shrinking. A smaller request keeps the buffer without it, and also
// with it while the saving is small: from 200,000 to 150,000 is 50,000 bytes, under 65,536. Going
// down to 1,000 saves 199,000 and replaces the buffer.
TEST(DamTreeData, ReserveKeepsALargeEnoughBufferUnlessShrinkingFar) {
    DamTile tile;
    DamTile_DamTile(&tile, 0);
    DamTree* tree = &tile.trees[0];
    ASSERT_TRUE(DamTree_ReserveTreeData(tree, 200000, 0));
    uint8_t* first = tree->treeData;
    ASSERT_TRUE(DamTree_ReserveStageData(tree, 3, 100));
    EXPECT_TRUE(DamTree_ReserveTreeData(tree, 1000, 0));
    EXPECT_EQ(tree->treeData, first) << "no shrinking asked";
    EXPECT_TRUE(DamTree_ReserveTreeData(tree, 150000, 1));
    EXPECT_EQ(tree->treeData, first) << "within 64 KiB";
    EXPECT_NE(tree->stageData[3], nullptr);
    ASSERT_TRUE(DamTree_ReserveTreeData(tree, 1000, 1));
    // Checks the size and not the pointer, because an allocator may hand out the same address
    // again.
    EXPECT_EQ(tree->treeDataSize, 1000u);
    EXPECT_EQ(tree->stageData[3], nullptr) << "a new buffer drops the stage buffers";
    ASSERT_TRUE(DamTree_ReserveTreeData(tree, 5000, 0));
    EXPECT_EQ(tree->treeDataSize, 5000u);
    // The stage buffers are numbered 0 to 15, so 16 is the first number refused.
    EXPECT_FALSE(DamTree_ReserveStageData(tree, 16, 10)) << "16 stage buffers";
    DamTile_Destructor(&tile, nullptr);
}

}  // namespace
