// Heights under points and profiles, on datasets that the terrain writer
// builds: grid heights at the vertices, the diagonal, points outside, and
// profiles that cross trees and tiles.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/tiles/terrain/dam_heights.h"
#include "engine/tiles/terrain/dam_tile.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"

namespace {

using terrainwriter::BlockKind;
using terrainwriter::DatasetSpec;

// Water is switched on in each dataset, so depths can be tested along with heights. Super-tiles,
// if asked for, form a single row that spans the rows of tiles.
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
    // Despite its name the function gives the number of significant bits, not the rounded-down
    // logarithm: 8 gives 4, 65535 gives 16 and 65536 gives 17. Zero has no bits and gives 0.
    const int32_t out[] = {0, 1, 2, 2, 3, 3, 4, 16, 17, 32};
    for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(ILog2(in[i]), out[i]) << in[i];
}

TEST(DamHeights, EveryGridVertexGivesItsHeightAndWaterDepth) {
    for (BlockKind kind : {BlockKind::kFixed, BlockKind::kCompressed}) {
        damtest::OpenDataset ds(Spec(2, 1, 0, kind));
        ASSERT_TRUE(ds.opened) << ds.error;
        for (const auto& info : ds.data.tiles) {
            // The height queries work on a loaded tile, so the load has to come first. The tile
            // pointer is then fetched from the manager by index.
            ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), info.index), 1);
            DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), info.index);
            const int32_t g = info.gridSize;
            for (int32_t y = 0; y < g; ++y) {
                for (int32_t x = 0; x < g; ++x) {
                    const size_t at = static_cast<size_t>(y) * g + x;
                    int32_t h = -1, depth = -1;
                    // Mode 3 takes eighths of a grid step, so vertex (x, y) is asked for as (8x,
                    // 8y) and no interpolation between vertices should show in the result.
                    ASSERT_EQ(DamTile_GetMeshValue(tile, ds.context.get(), x * 8, y * 8, 3, &h,
                                                   &depth, nullptr),
                              1)
                        << x << "," << y;
                    // Compared with the heights that the writer expects after decoding, which lets
                    // the same check serve fixed and compressed blocks.
                    EXPECT_EQ(h, info.decoded[at]) << x << "," << y;
                    const int32_t w = info.water[at];
                    // Depth is the water level above the ground and is cut off at zero. Water at
                    // 64 over ground at 40 gives 24, while ground at 80 is dry and gives 0.
                    EXPECT_EQ(depth, w > h ? w - h : 0) << x << "," << y;
                }
            }
            // The same point in dataset eighths and in eighths from the corner.
            int32_t a = 0, b = 0;
            // tile->scale turns a grid step into dataset eighths. Mode 1 measures from the
            // dataset's zero and mode 2 from the tile's corner, so both calls name vertex (3, 5),
            // stored at index 5 * g + 3.
            ASSERT_EQ(DamTile_GetMeshValue(tile, ds.context.get(), tile->x0 + 3 * tile->scale,
                                           tile->y0 + 5 * tile->scale, 1, &a, nullptr, nullptr),
                      1);
            ASSERT_EQ(DamTile_GetMeshValue(tile, ds.context.get(), 3 * tile->scale, 5 * tile->scale,
                                           2, &b, nullptr, nullptr),
                      1);
            EXPECT_EQ(a, info.decoded[static_cast<size_t>(5) * g + 3]);
            EXPECT_EQ(b, a);
            // There is no mode 4, and the call returns 0.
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
    // The midpoint is half the sum of the two corners in grid steps, and times 8 for eighths,
    // hence the factor 4. Corners at x = 16 and x = 0 would give 64, which is grid step 8.
    const int32_t mx = (t0.rootPos[1][0] + t0.rootPos[2][0]) * 4;
    const int32_t my = (t0.rootPos[1][1] + t0.rootPos[2][1]) * 4;
    int32_t h0 = 0, h1 = 0;
    // Both trees are asked directly, without the tile choosing between them. Each must claim the
    // shared edge and interpolate the same height, or a seam would show along the diagonal.
    EXPECT_EQ(
        DamTree_GetMeshValue(&tile->trees[0], ds.context.get(), mx, my, &h0, nullptr, nullptr), 1);
    EXPECT_EQ(
        DamTree_GetMeshValue(&tile->trees[1], ds.context.get(), mx, my, &h1, nullptr, nullptr), 1);
    EXPECT_EQ(h0, h1);
    float face[16];
    // The small shift of (3, 1) eighths moves the point off the vertex, the grid lines and both
    // diagonals, so it lies inside one face and the answer is unambiguous.
    ASSERT_EQ(DamTile_GetFace2D(tile, ds.context.get(), mx + 3, my + 1, face), 1);
    for (int i = 0; i < 3; ++i) {
        // The floats hold three x, y corners, then three edge vectors, then the bounds. Edge i
        // runs from corner i to the next one, and the modulo closes the triangle from corner 2
        // back to corner 0.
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
    // Each row is x, y and height. The plane rises from 80 to 160 over 64 units in x and is level
    // in y.
    const int32_t v[3][3] = {{0, 0, 80}, {64, 0, 160}, {0, 64, 80}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) f.v[i][k] = v[i][k];
    for (int32_t& w : f.water) w = 120;
    int32_t depth = -1;
    // Halfway along x the ground is 80 + 80 * 32 / 64 = 120, just at the water level, so the depth
    // is 0.
    EXPECT_EQ(DamNode_GetFaceValue(&f, 32, 16, &depth), 120);
    EXPECT_EQ(depth, 0);
    // At x = 0 the ground is 80, which leaves 120 - 80 = 40 of water.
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
    // The starting values differ from kDamNoHeight so that the loop below shows each entry was
    // written.
    int32_t heights[3] = {1, 2, 3};
    // Points off the dataset are an ordinary result and not a failure, so the call still returns
    // 0.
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
            // The five vertices lie on both sides of the diagonal, and consecutive points often
            // change sides, which makes the profile switch between the two trees of the tile. They
            // keep clear of the border, where a neighbouring tile could answer too.
            const int32_t path[][2] = {{1, 1}, {g - 2, 1}, {1, g - 2}, {g - 2, g - 2}, {2, g - 3}};
            for (const auto& p : path) {
                xs.push_back(info.x0 + p[0] * step);
                ys.push_back(info.y0 + p[1] * step);
                expected.push_back(info.decoded[static_cast<size_t>(p[1]) * g + p[0]]);
            }
            // The outside point comes after the points of tile 1, with two more tiles to follow.
            // The profile has to record no height for it and then find its way back onto the
            // dataset.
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
        // The position is both input and output: it says where in the point list to start and
        // returns where the tile ran out of points.
        int32_t position = 0;
        DamTile_GetZProfile(DatasetMgr_GetLoadedTile(ds.mgr(), 0), ds.context.get(), xs.data(),
                            ys.data(), static_cast<int32_t>(xs.size()), heights.data(), &position);
        // The first five points belong to tile 0. Entry 5 is the first one on tile 1, so the
        // profile of this single tile stops there.
        EXPECT_EQ(position, 5);
        // Unlike the dataset profile, which releases what it loaded, the tile profile works on a
        // tile that the caller loaded and leaves it in place.
        EXPECT_EQ(ds.mgr()->loadedCount, 1);
    }
}

TEST(DamProfile, TileThatFailsToLoadEndsTheProfile) {
    DatasetSpec spec = Spec(2, 1, 0, BlockKind::kFixed);
    spec.damage.depth = 24;  // tile 0 cannot load
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened) << ds.error;
    const auto& t0 = ds.data.tiles[0];
    // The first point needs the damaged tile 0. The second is far outside and would get
    // kDamNoHeight if the profile went on after the failed load.
    const double xs[2] = {t0.x0 + 1.0, -1e6};
    const double ys[2] = {t0.y0 + 1.0, -1e6};
    int32_t heights[2] = {7, 7};
    EXPECT_EQ(DatasetMgr_GetZProfile(ds.mgr(), ds.context.get(), xs, ys, 2, heights), -1);
    // Still 7, so a failed load leaves the caller's value in place instead of marking it as having
    // no height.
    EXPECT_EQ(heights[0], 7);
    EXPECT_EQ(heights[1], 7) << "the rest untouched";
}

}  // namespace

namespace {

TEST(DamTileMesh, ToleranceZeroGivesEveryGridTriangleWithItsHeights) {
    damtest::OpenDataset ds(Spec(1, 1, 0, BlockKind::kVariable));
    ASSERT_TRUE(ds.opened) << ds.error;
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    const auto& info = ds.data.tiles[0];
    const int32_t g = info.gridSize;
    // Room for 4096 vertices of three integers each. The capacity passed and the count returned
    // are in vertices, not in integers or triangles.
    std::vector<int32_t> vertices(3 * 4096);
    int32_t count = -1;
    const int32_t whole[4] = {tile->x0, tile->y0, tile->x1, tile->y1};
    ASSERT_EQ(
        DamTile_GetTileMesh_Fix(tile, ds.context.get(), whole, 0, vertices.data(), 4096, &count),
        0);
    // Nodes without error are written whole: the triangles cover the tile
    // once, at most one a grid triangle.
    EXPECT_LE(count, 3 * 2 * (g - 1) * (g - 1));
    EXPECT_EQ(count % 3, 0);
    int64_t area2 = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* v = &vertices[static_cast<size_t>(3 * i)];
        ASSERT_TRUE(v[0] >= 0 && v[0] < g && v[1] >= 0 && v[1] < g) << i;
        // The mesh gives x and y in whole grid steps, so they index the writer's heights directly.
        EXPECT_EQ(v[2], info.decoded[static_cast<size_t>(v[1]) * g + v[0]]) << i;
        // At the first vertex of a triangle, v reaches all nine of its numbers. The cross product
        // of two edges is twice the area, which keeps the sum in whole numbers, and the absolute
        // value makes the winding irrelevant.
        if (i % 3 == 0)
            area2 += std::llabs(int64_t{v[3] - v[0]} * (v[7] - v[1]) -
                                int64_t{v[4] - v[1]} * (v[6] - v[0]));
    }
    // The tile's area is (g - 1) squared, doubled to match the sum. Together with the bound on the
    // count this catches gaps, which make the sum too small, and overlaps, which make it too
    // large.
    EXPECT_EQ(area2, 2 * int64_t{g - 1} * (g - 1));
    // A quarter of the tile gives fewer triangles, all touching it.
    const int32_t w = (tile->x1 - tile->x0) / 4;
    const int32_t corner[4] = {tile->x0, tile->y0, tile->x0 + w, tile->y0 + w};
    int32_t part = 0;
    ASSERT_EQ(
        DamTile_GetTileMesh_Fix(tile, ds.context.get(), corner, 0, vertices.data(), 4096, &part),
        0);
    EXPECT_GT(part, 0);
    EXPECT_LT(part, count / 4);
    // A coarse tolerance, no room, and a rectangle off the tile.
    int32_t coarse = 0;
    ASSERT_EQ(DamTile_GetTileMesh_Fix(tile, ds.context.get(), whole, 1 << 30, vertices.data(), 4096,
                                      &coarse),
              0);
    // With so large a tolerance nothing is split, which leaves the two root triangles of three
    // vertices each.
    EXPECT_EQ(coarse, 6);
    // Called without a rectangle and with a capacity of zero vertices: the lack of room is
    // reported as -28 instead of writing past the buffer.
    EXPECT_EQ(DamTree_GetTreeMesh(&tile->trees[0], ds.context.get(), nullptr, 0, vertices.data(), 0,
                                  &part),
              -28);
    const int32_t away[4] = {tile->x1 + 8, tile->y0, tile->x1 + 80, tile->y1};
    ASSERT_EQ(
        DamTile_GetTileMesh_Fix(tile, ds.context.get(), away, 0, vertices.data(), 4096, &part), 0);
    // A rectangle beside the tile is no error. The count is set to 0, replacing the value left
    // from the earlier calls.
    EXPECT_EQ(part, 0);
}

// A 4-byte output image and its raster of one more cell each way.
struct ContourImages {
    std::vector<uint32_t> pixels;
    std::vector<int16_t> cells;
    DamTexture out, raster;

    // The textures borrow the vectors' memory, so the vectors must not be resized while the
    // textures are in use, and a copy would still point into the original. Sizing the vectors here
    // also zeroes them, and the tests take a pixel of 0 as not drawn.
    ContourImages(int32_t w, int32_t h)
        : pixels(static_cast<size_t>(w) * h), cells(static_cast<size_t>(w + 1) * (h + 1)) {
        out.width = w, out.height = h, out.bytesPerPixel = 4;
        out.data = reinterpret_cast<uint8_t*>(pixels.data());
        raster.width = w + 1, raster.height = h + 1, raster.bytesPerPixel = 2;
        raster.data = reinterpret_cast<uint8_t*>(cells.data());
    }
};

TEST(DamContourRaster, GridHeightsBecomeBandsAndLinesAreDrawn) {
    damtest::OpenDataset ds(Spec(2, 1, 0, BlockKind::kFixed));
    ASSERT_TRUE(ds.opened) << ds.error;
    const auto& t0 = ds.data.tiles[0];
    const auto& t1 = ds.data.tiles[1];
    const double rect[4] = {t0.x0, t0.y0, t1.x1, t1.y1};
    // Two pixels a grid step: cells of half a step.
    const int32_t w = 2 * 2 * (t0.gridSize - 1), h = 2 * (t0.gridSize - 1);
    ContourImages img(w, h);
    std::vector<int32_t> vertices(3 * 8192);
    const float intervals[2] = {1.0f, 5.0f};
    const uint32_t colours[2] = {0xFF0000FFu, 0xFFFF0000u};
    ASSERT_EQ(DatasetMgr_GetContourLines(ds.mgr(), ds.context.get(), rect, &img.out, 1, 1,
                                         intervals, colours, vertices.data(), 8192, &img.raster, 0),
              0);
    EXPECT_EQ(ds.mgr()->loadedCount, 0) << "tiles loaded for the call are released";
    // Grid vertex (x, y) of tile t lies at raster column 2x + offset and
    // row h - 2y, in the band of its height (interval 1: eighths / 8).
    for (const auto* info : {&t0, &t1}) {
        // Tile 1 starts at the raster column where tile 0 ends. Both tiles are checked on that
        // shared column, so their heights must fall in the same band along the seam.
        const int32_t offset = info == &t0 ? 0 : 2 * (t0.gridSize - 1);
        for (int32_t y = 0; y < info->gridSize; ++y) {
            for (int32_t x = 0; x < info->gridSize; ++x) {
                // Image rows run downwards while y runs upwards, so y = 0 falls on row h. That row
                // exists because the raster has one more row than the image.
                const int32_t cell = img.cells[static_cast<size_t>(h - 2 * y) * (w + 1) +
                                               static_cast<size_t>(2 * x + offset)];
                // Shifting by three turns eighths into whole units, rounding down: a height of 43
                // eighths lies in band 5.
                EXPECT_EQ(cell, info->decoded[static_cast<size_t>(y) * info->gridSize + x] >> 3)
                    << x << "," << y;
            }
        }
    }
    int32_t marked = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (img.pixels[static_cast<size_t>(y) * w + x] == 0) continue;
            ++marked;
            const int16_t v = img.cells[static_cast<size_t>(y) * (w + 1) + x];
            const int16_t right = img.cells[static_cast<size_t>(y) * (w + 1) + x + 1];
            const int16_t below = img.cells[static_cast<size_t>(y + 1) * (w + 1) + x];
            // The cells to the right and below always exist, thanks to the raster's extra column
            // and row. Those to the left and above do not on the first column and row, hence the
            // tests for x and y.
            const bool leftHigher =
                x > 0 && img.cells[static_cast<size_t>(y) * (w + 1) + x - 1] > v;
            const bool aboveHigher =
                y > 0 && img.cells[static_cast<size_t>(y - 1) * (w + 1) + x] > v;
            // A line pixel must be the lower side of a step between bands. The check runs one way:
            // it shows that drawn pixels lie on a step, not that each step was drawn.
            EXPECT_TRUE(v < right || v < below || leftHigher || aboveHigher) << x << "," << y;
        }
    }
    EXPECT_GT(marked, 0);

    // Two levels: the major lines are drawn over the minor ones.
    ContourImages two(w, h);
    ASSERT_EQ(DatasetMgr_GetContourLines(ds.mgr(), ds.context.get(), rect, &two.out, 1, 2,
                                         intervals, colours, vertices.data(), 8192, &two.raster, 0),
              0);
    int32_t minor = 0, major = 0;
    // Each comparison adds 0 or 1. A pixel has just one colour, so where the lines coincide it
    // counts as major.
    for (uint32_t p : two.pixels) minor += p == colours[0], major += p == colours[1];
    EXPECT_GT(minor, 0);
    EXPECT_GT(major, 0);
    // Multiples of 5 are fewer than multiples of 1, so the major lines cover fewer pixels even
    // though they replace minor ones.
    EXPECT_LT(major, minor);
}

TEST(DamContourRaster, ShapesModesAndTooManyTiles) {
    damtest::OpenDataset ds(Spec(2, 1, 0, BlockKind::kFixed));
    ASSERT_TRUE(ds.opened) << ds.error;
    const auto& t0 = ds.data.tiles[0];
    const auto& t1 = ds.data.tiles[1];
    std::vector<int32_t> vertices(3 * 8192);
    const float intervals[1] = {1.0f};
    const uint32_t colours[1] = {1u};
    // A rectangle twice as wide as high into a square image.
    const double wide[4] = {t0.x0, t0.y0, t1.x1, t1.y1};
    ContourImages square(32, 32);
    EXPECT_EQ(
        DatasetMgr_GetContourLines(ds.mgr(), ds.context.get(), wide, &square.out, 1, 1, intervals,
                                   colours, vertices.data(), 8192, &square.raster, 0),
        -24);
    // 64 by 32 matches the rectangle's shape, so the two calls below get past the shape check and
    // fail on the mode.
    ContourImages img(64, 32);
    EXPECT_EQ(DatasetMgr_GetContourLines(ds.mgr(), ds.context.get(), wide, &img.out, 0, 1,
                                         intervals, colours, vertices.data(), 8192, &img.raster, 0),
              -25)
        << "mode 0 needs 2-byte pixels";
    EXPECT_EQ(DatasetMgr_GetContourLines(ds.mgr(), ds.context.get(), wide, &img.out, 2, 1,
                                         intervals, colours, vertices.data(), 8192, &img.raster, 0),
              -25);
    ContourImages odd(64, 32);
    // An image 64 wide needs a raster 65 wide. Just the stated width is changed and the memory
    // behind it keeps its full size.
    odd.raster.width = 64;
    EXPECT_EQ(DatasetMgr_GetContourLines(ds.mgr(), ds.context.get(), wide, &odd.out, 1, 1,
                                         intervals, colours, vertices.data(), 8192, &odd.raster, 0),
              -24)
        << "a raster of the wrong size";
    // Nothing under the rectangle: nothing drawn.
    const double away[4] = {t1.x1 + 100, t0.y0, t1.x1 + 164, t0.y0 + 32};
    EXPECT_EQ(DatasetMgr_GetContourLines(ds.mgr(), ds.context.get(), away, &img.out, 1, 1,
                                         intervals, colours, vertices.data(), 8192, &img.raster, 0),
              0);

    DatasetSpec many;
    many.columns = 17;
    many.rows = 16;  // 272 tiles
    many.levels = 1;
    damtest::OpenDataset big(many);
    ASSERT_TRUE(big.opened) << big.error;
    // The square rectangle over a square image passes the shape check, which leaves the number of
    // selected tiles as the reason for -27.
    const double all[4] = {-1e6, -1e6, 1e6, 1e6};
    ContourImages any(64, 64);
    EXPECT_EQ(DatasetMgr_GetContourLines(big.mgr(), big.context.get(), all, &any.out, 1, 1,
                                         intervals, colours, vertices.data(), 8192, &any.raster, 0),
              -27);
}

}  // namespace
