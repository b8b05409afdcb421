// Heights under points and profiles, on datasets that the terrain writer
// builds: grid heights at the vertices, the diagonal, points outside, and
// profiles that cross trees and tiles.

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/tiles/terrain/dam_heights.h"
#include "engine/tiles/terrain/dam_tile.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"

namespace {

using terrainwriter::BlockKind;
using terrainwriter::DatasetSpec;

DatasetSpec Spec(int32_t columns, int32_t rows, int32_t superColumns, BlockKind kind) {
    DatasetSpec spec;
    spec.columns = columns;
    spec.rows = rows;
    spec.superColumns = superColumns;
    spec.superRows = superColumns > 0 ? 1 : 0;
    spec.levels = 4;
    spec.step = 2;
    spec.tile.blocks = kind;
    spec.tile.blockSize = 96;
    spec.tile.water = true;
    spec.tile.seaLevel = 8;
    return spec;
}

TEST(DamHeights, BitLength) {
    const uint32_t in[] = {0, 1, 2, 3, 4, 7, 8, 65535, 65536, 0xFFFFFFFFu};
    const int32_t out[] = {0, 1, 2, 2, 3, 3, 4, 16, 17, 32};
    for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(ILog2(in[i]), out[i]) << in[i];
}

TEST(DamHeights, EveryGridVertexGivesItsHeightAndWaterDepth) {
    for (BlockKind kind : {BlockKind::kFixed, BlockKind::kCompressed}) {
        damtest::OpenDataset ds(Spec(2, 1, 0, kind));
        ASSERT_TRUE(ds.opened) << ds.error;
        for (const auto& info : ds.data.tiles) {
            ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), info.index), 1);
            DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), info.index);
            const int32_t g = info.gridSize;
            for (int32_t y = 0; y < g; ++y) {
                for (int32_t x = 0; x < g; ++x) {
                    const size_t at = static_cast<size_t>(y) * g + x;
                    int32_t h = -1, depth = -1;
                    ASSERT_EQ(DamTile_GetMeshValue(tile, ds.context.get(), x * 8, y * 8, 3, &h,
                                                   &depth, nullptr),
                              1)
                        << x << "," << y;
                    EXPECT_EQ(h, info.decoded[at]) << x << "," << y;
                    const int32_t w = info.water[at];
                    EXPECT_EQ(depth, w > h ? w - h : 0) << x << "," << y;
                }
            }
            // The same point in dataset eighths and in eighths from the corner.
            int32_t a = 0, b = 0;
            ASSERT_EQ(DamTile_GetMeshValue(tile, ds.context.get(), tile->x0 + 3 * tile->scale,
                                           tile->y0 + 5 * tile->scale, 1, &a, nullptr, nullptr),
                      1);
            ASSERT_EQ(DamTile_GetMeshValue(tile, ds.context.get(), 3 * tile->scale, 5 * tile->scale,
                                           2, &b, nullptr, nullptr),
                      1);
            EXPECT_EQ(a, info.decoded[static_cast<size_t>(5) * g + 3]);
            EXPECT_EQ(b, a);
            EXPECT_EQ(DamTile_GetMeshValue(tile, ds.context.get(), 0, 0, 4, &a, nullptr, nullptr),
                      0);
            EXPECT_EQ(DamTile_GetMeshValue(tile, ds.context.get(), -8, 0, 3, &a, nullptr, nullptr),
                      0)
                << "off the tile";
        }
    }
}

TEST(DamHeights, PointOnTheDiagonalIsInBothRootsAndFaceIsReported) {
    damtest::OpenDataset ds(Spec(1, 1, 0, BlockKind::kVariable));
    ASSERT_TRUE(ds.opened) << ds.error;
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    // The diagonal joins C1 and C2, the ends of both roots' hypotenuse.
    const DamTree& t0 = tile->trees[0];
    const int32_t mx = (t0.rootPos[1][0] + t0.rootPos[2][0]) * 4;
    const int32_t my = (t0.rootPos[1][1] + t0.rootPos[2][1]) * 4;
    int32_t h0 = 0, h1 = 0;
    EXPECT_EQ(
        DamTree_GetMeshValue(&tile->trees[0], ds.context.get(), mx, my, &h0, nullptr, nullptr), 1);
    EXPECT_EQ(
        DamTree_GetMeshValue(&tile->trees[1], ds.context.get(), mx, my, &h1, nullptr, nullptr), 1);
    EXPECT_EQ(h0, h1);
    float face[16];
    ASSERT_EQ(DamTile_GetFace2D(tile, ds.context.get(), mx + 3, my + 1, face), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(face[6 + 2 * i], face[2 * ((i + 1) % 3)] - face[2 * i]);
        EXPECT_LE(face[12], face[2 * i]);
        EXPECT_GE(face[14], face[2 * i]);
    }
    // A leaf face spans one grid step on its legs.
    EXPECT_FLOAT_EQ(face[14] - face[12], 1.0f);
    EXPECT_EQ(DamTile_GetFace2D(tile, ds.context.get(), -80, 0, face), 0);
}

TEST(DamHeights, FaceValuesOnPlanesAndWater) {
    DamFace f;
    const int32_t v[3][3] = {{0, 0, 80}, {64, 0, 160}, {0, 64, 80}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) f.v[i][k] = v[i][k];
    for (int32_t& w : f.water) w = 120;
    int32_t depth = -1;
    EXPECT_EQ(DamNode_GetFaceValue(&f, 32, 16, &depth), 120);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(DamNode_GetFaceValue(&f, 0, 32, &depth), 80);
    EXPECT_EQ(depth, 40);
    // A sloping water plane, evaluated the same way.
    f.water[1] = 200;
    EXPECT_EQ(DamNode_GetFaceValue(&f, 32, 0, &depth), 120);
    EXPECT_EQ(depth, 160 - 120);
    // No area: 0.
    f.v[2][0] = 128, f.v[2][1] = 0;
    EXPECT_EQ(DamNode_GetFaceValue(&f, 32, 0, &depth), 0);
}

TEST(DamProfile, PointsOutsideTheDatasetLoadNothing) {
    damtest::OpenDataset ds(Spec(2, 2, 0, BlockKind::kFixed));
    ASSERT_TRUE(ds.opened) << ds.error;
    const double xs[3] = {-1000.0, 5000.0, 0.0};
    const double ys[3] = {0.0, 0.0, -9000.0};
    int32_t heights[3] = {1, 2, 3};
    EXPECT_EQ(DatasetMgr_GetZProfile(ds.mgr(), ds.context.get(), xs, ys, 3, heights), 0);
    for (int32_t h : heights) EXPECT_EQ(h, kDamNoHeight);
    EXPECT_EQ(ds.mgr()->loadedCount, 0);
}

TEST(DamProfile, LinesAcrossTreesAndTilesGiveTheGridHeights) {
    for (int32_t superColumns : {0, 2}) {
        damtest::OpenDataset ds(Spec(2, 2, superColumns, BlockKind::kCompressed));
        ASSERT_TRUE(ds.opened) << ds.error;
        // A walk over grid vertices of every tile, back and forth across
        // the diagonals, with one point outside in the middle.
        std::vector<double> xs, ys;
        std::vector<int32_t> expected;
        for (const auto& info : ds.data.tiles) {
            const int32_t g = info.gridSize;
            const double step = (info.x1 - info.x0) / (g - 1);
            const int32_t path[][2] = {{1, 1}, {g - 2, 1}, {1, g - 2}, {g - 2, g - 2}, {2, g - 3}};
            for (const auto& p : path) {
                xs.push_back(info.x0 + p[0] * step);
                ys.push_back(info.y0 + p[1] * step);
                expected.push_back(info.decoded[static_cast<size_t>(p[1]) * g + p[0]]);
            }
            if (info.index == 1) {
                xs.push_back(-1e6);
                ys.push_back(-1e6);
                expected.push_back(kDamNoHeight);
            }
        }
        std::vector<int32_t> heights(xs.size(), -1);
        EXPECT_EQ(DatasetMgr_GetZProfile(ds.mgr(), ds.context.get(), xs.data(), ys.data(),
                                         static_cast<int32_t>(xs.size()), heights.data()),
                  0);
        EXPECT_EQ(heights, expected) << "super-tiles " << superColumns;
        EXPECT_EQ(ds.mgr()->loadedCount, 0) << "the profile's tiles are released";

        // Within one loaded tile: the position ends at the first point off
        // it, and the tile stays loaded.
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
        int32_t position = 0;
        DamTile_GetZProfile(DatasetMgr_GetLoadedTile(ds.mgr(), 0), ds.context.get(), xs.data(),
                            ys.data(), static_cast<int32_t>(xs.size()), heights.data(), &position);
        EXPECT_EQ(position, 5);
        EXPECT_EQ(ds.mgr()->loadedCount, 1);
    }
}

TEST(DamProfile, TileThatFailsToLoadEndsTheProfile) {
    DatasetSpec spec = Spec(2, 1, 0, BlockKind::kFixed);
    spec.damage.depth = 24;  // tile 0 cannot load
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened) << ds.error;
    const auto& t0 = ds.data.tiles[0];
    const double xs[2] = {t0.x0 + 1.0, -1e6};
    const double ys[2] = {t0.y0 + 1.0, -1e6};
    int32_t heights[2] = {7, 7};
    EXPECT_EQ(DatasetMgr_GetZProfile(ds.mgr(), ds.context.get(), xs, ys, 2, heights), -1);
    EXPECT_EQ(heights[0], 7);
    EXPECT_EQ(heights[1], 7) << "the rest untouched";
}

}  // namespace
