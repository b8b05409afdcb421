// Mesh refinement through tiles that the terrain writer builds: exact heights
// at screen error 0, two triangles a tile from afar, sub-tiles on and off the
// diagonal, strips, texture coordinates, water depths and attributes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "engine/tiles/terrain/dam_refine.h"
#include "engine/tiles/terrain/dam_tile.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"

namespace {

using terrainwriter::BlockKind;
using terrainwriter::DatasetSpec;

// An output vertex mapped back to the tile's grid.
struct GridVertex {
    // Eighths rather than whole units let a vertex that misses the grid show itself: the tests
    // check that x8 and y8 divide by 8 before they turn them into an array index.
    int64_t x8 = 0;  // grid units in eighths
    int64_t y8 = 0;
    int32_t h = 0;  // eighths
};

// Undoes the placing of an output vertex: v[0] is x, v[2] is y with its sign turned, and v[1] is
// the height after exaggeration. With scale 2 and x0 1000, v[0] = 1006 gives 6 * 8 / 2 = 24
// eighths, which is grid column 3. The products are taken in 64 bits because eight times a
// coordinate can leave the 32-bit range.
GridVertex ToGrid(const DamTile& tile, const DamCamera& cam, const int32_t* v) {
    GridVertex g;
    g.x8 = (int64_t{v[0]} - tile.x0) * 8 / tile.scale;
    g.y8 = (-int64_t{v[2]} - tile.y0) * 8 / tile.scale;
    g.h = static_cast<int32_t>(int64_t{v[1]} * 8 / cam.exaggeration);
    return g;
}

// Twice the area of a triangle, in grid units squared.
int64_t Area2(const GridVertex& a, const GridVertex& b, const GridVertex& c) {
    // The cross product is in eighths squared, hence the division by 64: corners (0,0), (8,0) and
    // (0,8) give 64 / 64 = 1, twice the area of half a cell. The absolute value drops the winding,
    // so overlapping triangles add to a sum instead of cancelling out.
    return std::llabs((b.x8 - a.x8) * (c.y8 - a.y8) - (b.y8 - a.y8) * (c.x8 - a.x8)) / 64;
}

// One dataset layout for the parameterised tests. The name becomes the suffix of the test's name,
// so it has to be unique and made of letters and digits. Setting prune also turns the attributes
// off, see SpecOf.
struct MeshCase {
    const char* name;
    int32_t columns, rows, superColumns, superRows;
    BlockKind blocks;
    int32_t blockSize;
    int32_t levels;
    bool prune;
};

// The rows vary the block kind, the block size, the depth and the grouping into super-tiles while
// the expected mesh stays the same, so a failure in a single row points at the storage layout
// rather than at the refinement.
const MeshCase kMeshCases[] = {
    {"OneTileFixed", 1, 1, 0, 0, BlockKind::kFixed, 64, 3, false},
    {"OneTileVariable", 1, 1, 0, 0, BlockKind::kVariable, 48, 4, false},
    {"OneTileCompressed", 1, 1, 0, 0, BlockKind::kCompressed, 128, 4, false},
    {"TwoTilesBigBlocks", 2, 1, 0, 0, BlockKind::kFixed, 16384, 5, false},
    {"FourTilesSuperTiles", 2, 2, 2, 1, BlockKind::kCompressed, 96, 3, false},
    {"ThreeTilesOneSuperTile", 3, 1, 1, 1, BlockKind::kVariable, 64, 3, false},
    {"PrunedFlatSubtrees", 1, 1, 0, 0, BlockKind::kFixed, 40, 4, true},
};

// Carries no state of its own; the tests below run once for each row of kMeshCases and build a
// fresh dataset from it.
class RefineMesh : public ::testing::TestWithParam<MeshCase> {};

// Turns a table row into a writer spec. Water is on in every case, attributes only where nothing
// is pruned, and the mesh test skips its attribute check under the same condition.
DatasetSpec SpecOf(const MeshCase& c) {
    DatasetSpec spec;
    spec.columns = c.columns;
    spec.rows = c.rows;
    spec.superColumns = c.superColumns;
    spec.superRows = c.superRows;
    spec.levels = c.levels;
    spec.step = 2;
    spec.tile.blocks = c.blocks;
    spec.tile.blockSize = c.blockSize;
    spec.tile.pruneFlat = c.prune;
    spec.tile.attributes = !c.prune;
    spec.tile.water = true;
    spec.tile.seaLevel = 8;  // a multiple of 4 eighths: exact in both scales
    if (c.prune) {
        // A plane with one bump: most subtrees are flat.
        const int32_t side = (1 << c.levels) + 1;
        // The writer takes one height for each grid point, and a grid of 1 << levels cells has one
        // more point than cells on a side: 4 levels give 17 x 17 = 289 heights.
        spec.heights.width = spec.heights.height = side;
        spec.heights.eighths.assign(static_cast<size_t>(side) * side, 0);
        // Heights climb by 16 eighths a column and do not depend on y, so a midpoint between two
        // grid points lies exactly on the plane and leaving it out costs no error.
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                spec.heights.eighths[static_cast<size_t>(y) * side + x] = 16 * x;
        // Lifts the point at column 3, row 3 from 48 to 128 eighths. Without it the whole tile
        // would be flat, and the case would not show that pruning keeps the subtrees that matter.
        spec.heights.eighths[static_cast<size_t>(3) * side + 3] += 80;
    }
    return spec;
}

// Compares a fully refined tile with the writer's own record of it, point by point, and then uses
// area and vertex counts to show that nothing is missing or doubled.
TEST_P(RefineMesh, ScreenErrorZeroGivesEveryGridHeightAtItsVertex) {
    const MeshCase& c = GetParam();
    damtest::OpenDataset ds(SpecOf(c));
    ASSERT_TRUE(ds.opened) << ds.error;
    DamContext* ctx = ds.context.get();
    // With a screen error of 0 the refinement goes down to the grid's own points, which is what
    // makes an exact comparison of heights possible.
    ctx->camera->screenError = 0;
    for (const auto& info : ds.data.tiles) {
        // Loading comes first, since the next line fetches the tile from the manager by the same
        // index and the refinement reads through that pointer.
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ctx, info.index), 1) << info.name;
        DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), info.index);
        const int32_t g = info.gridSize - 1;
        // The capacity counts vertices, not integers. g * g cells of two triangles with three
        // vertices each make 6 * g * g, so 16 cells a side need 1536, and the 64 spare ones keep
        // the limit from shaping the result. The buffers follow from it: three integers a vertex
        // for positions, two for texture coordinates, one for water and one for attributes.
        const int32_t capacity = 6 * g * g + 64;
        std::vector<int32_t> vertices(static_cast<size_t>(capacity) * 3);
        std::vector<int32_t> water(static_cast<size_t>(capacity));
        std::vector<uint16_t> texture(static_cast<size_t>(capacity) * 2);
        std::vector<uint16_t> attributes(static_cast<size_t>(capacity));
        // The null rectangle asks for the whole tile rather than for a sub-tile. The return value
        // is the number of vertices written.
        const int32_t n =
            DamTile_RefineTileMesh_Fix(tile, ctx, nullptr, vertices.data(), water.data(),
                                       texture.data(), 0, capacity, attributes.data());
        // The mesh is a plain triangle list without indices, so a remainder would mean a torn
        // triangle and would spoil the grouping by i % 3 below.
        ASSERT_EQ(n % 3, 0);
        std::set<std::pair<int64_t, int64_t>> seen;
        int64_t area2 = 0;
        uint16_t maxU = 0;
        for (int32_t i = 0; i < n; ++i) {
            const GridVertex v = ToGrid(*tile, *ctx->camera, &vertices[3 * static_cast<size_t>(i)]);
            // These two checks must come before the index is formed: the division by 8 would
            // otherwise round an off-grid vertex to a neighbouring point and compare it with the
            // wrong height.
            ASSERT_EQ(v.x8 % 8, 0);
            ASSERT_EQ(v.y8 % 8, 0);
            const size_t at =
                static_cast<size_t>(v.y8 / 8) * info.gridSize + static_cast<size_t>(v.x8 / 8);
            ASSERT_EQ(v.h, info.decoded[at])
                << info.name << " vertex " << v.x8 / 8 << "," << v.y8 / 8;
            // Depth is the water surface above the ground and 0 where the ground is as high or
            // higher: water at 8 over ground at 3 gives 5, over ground at 20 it gives 0.
            const int32_t depth =
                info.water[at] > info.decoded[at] ? info.water[at] - info.decoded[at] : 0;
            EXPECT_EQ(water[static_cast<size_t>(i)], depth);
            if (!c.prune) {
                EXPECT_EQ(attributes[static_cast<size_t>(i)], info.attributes[at]);
            }
            // Neighbouring triangles repeat their common corners in the list, so the set is what
            // tells how many distinct grid points were reached.
            seen.insert({v.x8, v.y8});
            maxU = std::max(maxU, texture[2 * static_cast<size_t>(i)]);
            // The third vertex completes a triangle, whose other two corners are mapped back from
            // the positions just before it.
            if (i % 3 == 2)
                area2 += Area2(
                    ToGrid(*tile, *ctx->camera, &vertices[3 * static_cast<size_t>(i - 2)]),
                    ToGrid(*tile, *ctx->camera, &vertices[3 * static_cast<size_t>(i - 1)]), v);
        }
        // Each cell adds 2 to the doubled area, so 16 cells a side must sum to 512. A hole lowers
        // the sum and a triangle drawn twice raises it.
        EXPECT_EQ(area2, 2 * int64_t{g} * g) << "the mesh covers the tile once";
        // The coordinates are 16 bits wide, so 65536 would wrap to 0 and put the far edge's texels
        // at the near edge.
        EXPECT_EQ(maxU, 65535) << "the far edge is 65535, never 65536";
        if (!c.prune) {
            // Exact counts hold only for an unpruned tile; a pruned one may stop early in its flat
            // parts, where heights and area are still checked above.
            EXPECT_EQ(n, 6 * g * g);
            EXPECT_EQ(seen.size(), static_cast<size_t>(info.gridSize) * info.gridSize);
        }
    }
}

// The opposite extreme to a screen error of 0: seen from far enough, neither root triangle is
// split, whatever the block layout.
TEST_P(RefineMesh, FarCameraGivesTwoTrianglesPerTile) {
    damtest::OpenDataset ds(SpecOf(GetParam()));
    ASSERT_TRUE(ds.opened) << ds.error;
    DamContext* ctx = ds.context.get();
    // Close to the 32-bit limit of 2147483647, so the distance outweighs the error of a node while
    // the coordinate itself still fits.
    ctx->camera->pos[2] = 2000000000;
    for (const auto& info : ds.data.tiles) {
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ctx, info.index), 1);
        // Room for 64 vertices though 6 are expected, so that a wrong refinement appears as a
        // larger count instead of being cut to the right one. Water and texture outputs are
        // optional and passed as null.
        std::vector<int32_t> vertices(64 * 3);
        EXPECT_EQ(DamTile_RefineTileMesh_Fix(DatasetMgr_GetLoadedTile(ds.mgr(), info.index), ctx,
                                             nullptr, vertices.data(), nullptr, nullptr, 0, 64),
                  6);
    }
}

INSTANTIATE_TEST_SUITE_P(Datasets, RefineMesh, ::testing::ValuesIn(kMeshCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Holds one loaded tile with 4 levels for the tests that change the camera or the rectangle. The
// dataset is built anew for each test, so camera settings do not carry over from one to the next.
class RefineOneTile : public ::testing::Test {
protected:
    // A fatal failure in here keeps GoogleTest from running the test body, so the tests use tile_
    // without checking it for null.
    void SetUp() override {
        DatasetSpec spec;
        spec.levels = 4;
        spec.step = 1;
        spec.tile.blockSize = 64;
        ds_ = std::make_unique<damtest::OpenDataset>(spec);
        ASSERT_TRUE(ds_->opened) << ds_->error;
        ASSERT_EQ(DatasetMgr_LoadTile(ds_->mgr(), ctx(), 0), 1);
        tile_ = DatasetMgr_GetLoadedTile(ds_->mgr(), 0);
    }
    DamContext* ctx() { return ds_->context.get(); }

    // The sub-tile rectangle (eighths) of level l, column c, row r.
    std::vector<int32_t> SubRect(int32_t l, int32_t c, int32_t r) const {
        // The shift halves the tile's width once for each level. A width of 32 at level 2 gives a
        // side of 8, so column 3 spans x0 + 24 to x0 + 32. The result is in the order low x, low
        // y, high x, high y that the refinement takes.
        const int32_t side = (tile_->x1 - tile_->x0) >> l;
        return {tile_->x0 + c * side, tile_->y0 + r * side, tile_->x0 + (c + 1) * side,
                tile_->y0 + (r + 1) * side};
    }

    // A pointer because the dataset needs its spec at construction, which is known only in SetUp.
    // It has to outlive the use of tile_, which comes from its manager.
    std::unique_ptr<damtest::OpenDataset> ds_;
    DamTile* tile_ = nullptr;
};

// A square on the tile's diagonal takes triangles from both roots, any other lies inside one of
// them. Looping over all squares of levels 1 and 2 covers both situations, and the area sum shows
// that neither kind gains or loses a piece.
TEST_F(RefineOneTile, SubTilesCoverTheirSquareExactlyOnAndOffTheDiagonal) {
    const int32_t g = tile_->gridSize - 1;
    // The two values reach the square in different ways. At 0 the mesh is refined down to the
    // grid; at 24, seen from 2000000000 up, the roots stay whole and the square has to be cut out
    // of them.
    for (int32_t screenError : {0, 24}) {
        ctx()->camera->screenError = screenError;
        ctx()->camera->pos[2] = screenError == 0 ? 2000 : 2000000000;
        for (int32_t l = 1; l <= 2; ++l) {
            // Side of the sub-tile in grid cells, unlike SubRect, which works in world
            // coordinates: 16 cells at level 2 make a side of 4.
            const int32_t side = g >> l;
            for (int32_t r = 0; r < (1 << l); ++r) {
                for (int32_t c = 0; c < (1 << l); ++c) {
                    SCOPED_TRACE(::testing::Message() << "level " << l << " column " << c << " row "
                                                      << r << " error " << screenError);
                    const auto rect = SubRect(l, c, r);
                    // The starting values are no valid level, column or row, so an output that is
                    // not written fails the checks below.
                    int32_t level = -1, column = -1, row = -1;
                    ASSERT_EQ(DamTile_GetSubTileIndices(tile_, rect.data(), &level, &column, &row),
                              0);
                    ASSERT_EQ(level, l);
                    ASSERT_EQ(column, c);
                    ASSERT_EQ(row, r);
                    std::vector<int32_t> vertices(3 * 4096);
                    const int32_t n = DamTile_RefineTileMesh_Fix(
                        tile_, ctx(), rect.data(), vertices.data(), nullptr, nullptr, 0, 4096);
                    // Guards the loop that follows: with no vertices the bounds checks would never
                    // run.
                    ASSERT_GT(n, 0);
                    int64_t area2 = 0;
                    for (int32_t i = 0; i < n; i += 3) {
                        GridVertex v[3];
                        for (int k = 0; k < 3; ++k) {
                            v[k] = ToGrid(*tile_, *ctx()->camera,
                                          &vertices[3 * static_cast<size_t>(i + k)]);
                            // The bounds are inclusive on both sides, in eighths. With a side of
                            // 4, column 1 must stay between 32 and 64.
                            ASSERT_GE(v[k].x8, 8 * c * side);
                            ASSERT_LE(v[k].x8, 8 * (c + 1) * side);
                            ASSERT_GE(v[k].y8, 8 * r * side);
                            ASSERT_LE(v[k].y8, 8 * (r + 1) * side);
                        }
                        area2 += Area2(v[0], v[1], v[2]);
                    }
                    // Twice the square's area, 32 for a side of 4. Together with the bounds above,
                    // which keep triangles from reaching outside, this shows that the square is
                    // filled.
                    EXPECT_EQ(area2, 2 * int64_t{side} * side)
                        << "level " << l << " column " << c << " row " << r << " error "
                        << screenError;
                }
            }
        }
    }
}

// Attributes whose class (low 7 bits) and angle (the bits above) are linear
// across the grid, so that a vertex made inside a coarse triangle must carry
// the attribute of the grid point it lands on; the second turns its angle
// through 0 on the way.
uint16_t LinearAttribute(int32_t x, int32_t y) {
    // Over 17 x 17 points the class reaches at most 16 + 32 = 48, below 128, so it does not spill
    // into the angle, which reaches 80. Point (1,2) gives angle 8 and class 5, or 8 * 128 + 5 =
    // 1029.
    return static_cast<uint16_t>(((2 * x + 3 * y) << 7) | (x + 2 * y));
}
uint16_t AngleThroughNorth(int32_t x, int32_t y) {
    // The angle starts at 500 of 512 and passes 0 at column 6. Between column 0 with 500 and
    // column 16 with 532 - 512 = 20, the middle must be 4, going the short way round, and not the
    // plain average 260.
    return static_cast<uint16_t>((((500 + 2 * x) % 512) << 7) | (3 * y));
}

// Checks vertices that no stored node supplies: their attributes have to be worked out from the
// corners of the triangle they are cut from, in the mesh and in the strip alike.
TEST(RefineSubTileSquares, GeneratedVerticesInterpolateTheAttributes) {
    struct Case {
        const char* what;
        uint16_t (*attribute)(int32_t, int32_t);
    };
    const Case kCases[] = {{"linear", &LinearAttribute}, {"through north", &AngleThroughNorth}};
    for (const Case& c : kCases) {
        DatasetSpec spec;
        spec.levels = 4;
        spec.tile.blockSize = 64;
        spec.tile.attributes = true;
        spec.tile.attributeAt = c.attribute;
        damtest::OpenDataset ds(spec);
        ASSERT_TRUE(ds.opened) << ds.error;
        DamContext* ctx = ds.context.get();
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ctx, 0), 1);
        DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
        const auto& info = ds.data.tiles[0];
        // From afar the roots stay whole, so each sub-tile square is cut out
        // of a root's half and every one of its corners is made.
        ctx->camera->screenError = 24;
        ctx->camera->pos[2] = 2000000000;
        const int32_t l = 2;
        const int32_t side = (tile->x1 - tile->x0) >> l;
        // Counts the vertices that passed through the checks, so that a check which ends early or
        // a loop that does not run is noticed at the end.
        int32_t made = 0;
        for (int32_t r = 0; r < (1 << l); ++r) {
            for (int32_t col = 0; col < (1 << l); ++col) {
                SCOPED_TRACE(::testing::Message() << c.what << ": column " << col << " row " << r);
                const int32_t rect[4] = {tile->x0 + col * side, tile->y0 + r * side,
                                         tile->x0 + (col + 1) * side, tile->y0 + (r + 1) * side};
                std::vector<int32_t> vertices(3 * 64);
                // The filler 0xFFFF has class 127, which neither attribute function produces, so
                // an entry left unwritten cannot pass as a right answer.
                std::vector<uint16_t> attributes(64, 0xFFFF);
                const int32_t n = DamTile_RefineTileMesh_Fix(
                    tile, ctx, rect, vertices.data(), nullptr, nullptr, 0, 64, attributes.data());
                std::vector<uint32_t> indices(64);
                std::vector<int32_t> stripVertices(3 * 64);
                std::vector<uint16_t> stripAttributes(64, 0xFFFF);
                int32_t indexCount = 0;
                const int32_t m = DamTile_RefineTileStrip_Fix(
                    tile, ctx, rect, stripVertices.data(), nullptr, nullptr, 0, 64, indices.data(),
                    64, &indexCount, stripAttributes.data());
                // Both forms describe the same two triangles: the mesh repeats the two shared
                // corners and has 6 vertices, the strip keeps 4 vertices and refers to them with 6
                // indices.
                ASSERT_EQ(n, 6) << "the square as two triangles";
                ASSERT_EQ(indexCount, 6);
                ASSERT_EQ(m, 4) << "the square's four corners";
                // A failed ASSERT leaves just this lambda, before made is raised, and the loops
                // carry on; the final count then differs as well.
                auto expect = [&](const int32_t* v, uint16_t attribute) {
                    const GridVertex g = ToGrid(*tile, *ctx->camera, v);
                    ASSERT_EQ(g.x8 % 8, 0);
                    ASSERT_EQ(g.y8 % 8, 0);
                    const size_t at = static_cast<size_t>(g.y8 / 8) * info.gridSize +
                                      static_cast<size_t>(g.x8 / 8);
                    EXPECT_EQ(attribute, info.attributes[at])
                        << "at " << g.x8 / 8 << "," << g.y8 / 8;
                    ++made;
                };
                for (int32_t i = 0; i < n; ++i)
                    expect(&vertices[3 * static_cast<size_t>(i)],
                           attributes[static_cast<size_t>(i)]);
                for (int32_t i = 0; i < m; ++i)
                    expect(&stripVertices[3 * static_cast<size_t>(i)],
                           stripAttributes[static_cast<size_t>(i)]);
            }
        }
        // 16 squares at level 2, each with 6 mesh vertices and 4 strip vertices, give 160.
        EXPECT_EQ(made, 16 * 10);
    }
}

TEST_F(RefineOneTile, NodesOutsideTheViewAreWrittenWholeNotDropped) {
    // The camera stands beyond the tile's far y edge, level with its middle
    // height (exaggerated, as the camera sees it), and far enough for the
    // vertical field of view to take in the whole relief.
    DamCamera* cam = ctx()->camera;
    cam->pos[0] = tile_->centreX;
    cam->pos[1] = tile_->y1 + 20000;
    // Heights are stored in eighths before exaggeration, so they are scaled the way the output is:
    // a middle of 400 with an exaggeration of 16 puts the camera at 800.
    cam->pos[2] = (tile_->zmin + tile_->zmax) / 2 * cam->exaggeration / 8;
    cam->screenError = 24;
    std::vector<int32_t> vertices(4096 * 3);
    auto refine = [&] {
        return DamTile_RefineTileMesh_Fix(tile_, ctx(), nullptr, vertices.data(), nullptr, nullptr,
                                          0, 4096);
    };
    // The camera stands past the high y edge, so looking along -y faces the tile and +y turns away
    // from it. Position and screen error stay the same, which leaves the view direction as the one
    // thing that can change the count.
    DamCamera_SetViewDirection(cam, 0.0f, -1.0f, 0.0f);
    const int32_t towards = refine();
    EXPECT_GT(towards, 6) << "close enough to refine when in view";
    DamCamera_SetViewDirection(cam, 0.0f, 1.0f, 0.0f);
    // A count of 6 and not 0: being out of view ends the splitting but still writes the triangle,
    // so the mesh has no hole there.
    EXPECT_EQ(refine(), 6) << "behind the camera: both roots whole";
}

// Two rectangles with nothing to draw, one without width and one wholly past the tile's x edge.
// Both must end in a count of 0 rather than in flattened triangles.
TEST_F(RefineOneTile, ZeroWidthSubTileGivesNoVertices) {
    std::vector<int32_t> rect = {tile_->x0, tile_->y0, tile_->x0, tile_->y1};
    std::vector<int32_t> vertices(300);
    EXPECT_EQ(DamTile_RefineTileMesh_Fix(tile_, ctx(), rect.data(), vertices.data(), nullptr,
                                         nullptr, 0, 100),
              0);
    rect = {tile_->x1 + 800, tile_->y0, tile_->x1 + 900, tile_->y0 + 100};  // beyond the tile
    EXPECT_EQ(DamTile_RefineTileMesh_Fix(tile_, ctx(), rect.data(), vertices.data(), nullptr,
                                         nullptr, 0, 100),
              0);
}

// The strip and the mesh are two forms of one refinement, so following the strip's indices must
// give the mesh's vertices in the same order.
TEST_F(RefineOneTile, StripWritesTheMeshTrianglesWithSharedVertices) {
    ctx()->camera->screenError = 0;
    const int32_t g = tile_->gridSize - 1;
    const int32_t capacity = 6 * g * g + 64;
    std::vector<int32_t> mesh(static_cast<size_t>(capacity) * 3);
    const int32_t meshCount = DamTile_RefineTileMesh_Fix(tile_, ctx(), nullptr, mesh.data(),
                                                         nullptr, nullptr, 0, capacity);
    std::vector<int32_t> vertices(static_cast<size_t>(capacity) * 3);
    // Indices have a capacity of their own, passed apart from the vertex capacity, because shared
    // vertices make the index list the longer of the two.
    std::vector<uint32_t> indices(static_cast<size_t>(capacity) + 16);
    int32_t indexCount = 0;
    const int32_t n = DamTile_RefineTileStrip_Fix(
        tile_, ctx(), nullptr, vertices.data(), nullptr, nullptr, 0, capacity, indices.data(),
        static_cast<int32_t>(indices.size()), &indexCount);
    EXPECT_EQ(indexCount, meshCount);
    // On a tile of 16 cells a side the mesh has 1536 vertices for just 289 grid points, which
    // leaves much to share.
    EXPECT_LT(n, meshCount) << "vertices are shared between neighbouring triangles";
    for (int32_t i = 0; i < indexCount; ++i) {
        // Has to hold before the index is used: it keeps the reads below within the vertices that
        // were written.
        ASSERT_LT(indices[static_cast<size_t>(i)], static_cast<uint32_t>(n));
        const size_t m = 3 * static_cast<size_t>(i);
        const size_t s = 3 * static_cast<size_t>(indices[static_cast<size_t>(i)]);
        EXPECT_EQ(vertices[s], mesh[m]);
        EXPECT_EQ(vertices[s + 1], mesh[m + 1]);
        EXPECT_EQ(vertices[s + 2], mesh[m + 2]);
    }
}

// The sizes cover less than one triangle (1), exactly one (3), one vertex over two triangles (7),
// and larger remainders: 50 has room for 16 triangles or 48 vertices, 100 for 33 or 99.
TEST_F(RefineOneTile, CapacityRunsOutWithWholeTrianglesOnly) {
    ctx()->camera->screenError = 0;
    for (int32_t capacity : {1, 3, 7, 50, 100}) {
        // One extra vertex behind the stated capacity holds a pattern, and the check at the end
        // sees whether the writer ran into it.
        std::vector<int32_t> vertices(static_cast<size_t>(capacity) * 3 + 3, 0x5A5A5A5A);
        const int32_t n = DamTile_RefineTileMesh_Fix(tile_, ctx(), nullptr, vertices.data(),
                                                     nullptr, nullptr, 0, capacity);
        EXPECT_LE(n, capacity);
        EXPECT_EQ(n % 3, 0);
        EXPECT_EQ(vertices[static_cast<size_t>(capacity) * 3], 0x5A5A5A5A)
            << "nothing past the capacity";
    }
}

TEST_F(RefineOneTile, FloatMeshIsTheFixedMeshInUnits) {
    ctx()->camera->screenError = 0;
    // More than the 1536 vertices of a fully refined tile with 16 cells a side, so neither call is
    // cut short.
    const int32_t capacity = 2048;
    std::vector<int32_t> fixed(static_cast<size_t>(capacity) * 3);
    const int32_t n = DamTile_RefineTileMesh_Fix(tile_, ctx(), nullptr, fixed.data(), nullptr,
                                                 nullptr, 0, capacity);
    std::vector<float> floats(static_cast<size_t>(capacity) * 3);
    std::vector<float> texture(static_cast<size_t>(capacity) * 2);
    // The same count is required first, since the loops below compare the two outputs element by
    // element over n vertices.
    ASSERT_EQ(DamTile_RefineTileMesh(tile_, ctx(), nullptr, floats.data(), nullptr, texture.data(),
                                     0, capacity),
              n);
    for (size_t i = 0; i < static_cast<size_t>(n) * 3; ++i)
        EXPECT_FLOAT_EQ(floats[i], fixed[i] / 8.0f);
    // The float form scales texture coordinates to 0 to 1, where the fixed form uses 0 to 65535.
    for (size_t i = 0; i < static_cast<size_t>(n) * 2; ++i) {
        EXPECT_GE(texture[i], 0.0f);
        EXPECT_LE(texture[i], 1.0f);
    }
}

// Puts the largest 32-bit values in every input. The distance along x is 2^31 - 1 + 2^31 = 2^32 -
// 1, which no longer fits 32 bits, and its square is close to 2^64, past what a signed 64-bit
// integer holds.
TEST(DamNodeMustRefine, HugeDistancesAndErrorsNeitherOverflowNorRefine) {
    DamNode node;
    DamNode_DamNode(&node);
    node.scale = 1 << 20;
    node.newPos[0] = 0x7FFFFFFF;
    node.newPos[1] = -0x7FFFFFFF;
    node.newHeight = 0x7FFFFFFF;
    node.error = 0x7FFFFFFF;
    node.radius = 0x7FFFFFFF;
    const int32_t camera[3] = {INT32_MIN, INT32_MAX, INT32_MIN};
    // The weighed error (2^68 eighths) reaches anywhere; without it the
    // radius alone does not reach 2^51 away.
    EXPECT_EQ(DamNode_MustRefine(&node, camera, 24, int64_t{1} << 40), 1);
    node.error = 0;
    EXPECT_EQ(DamNode_MustRefine(&node, camera, 24, int64_t{1} << 40), 0);
    const int32_t near[3] = {0, 0, 0};
    node.newPos[0] = node.newPos[1] = 0;
    node.newHeight = 0;
    // The camera now stands on the node, inside its radius, so it must be refined even with an
    // error of 0.
    EXPECT_EQ(DamNode_MustRefine(&node, near, 24, 12800), 1);
    // Zero for both the screen error and the weight must still answer 1 and not fail on a zero
    // divisor or product.
    EXPECT_EQ(DamNode_MustRefine(&node, near, 0, 0), 1);
}

// Older packed node records, assembled byte by byte.
struct OldRecordCase {
    // One packed record and the node it must decode to. Where ok is false the return code alone is
    // checked, and the remaining values are fillers.
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t attributeFlag;
    bool ok;
    int32_t height, error, attribute;
    int32_t child0, child1;  // inline offsets, -1 none
    // Where a child lies in another block, as an offset within that block and the block's number;
    // both are -1 when it is inline or absent.
    int32_t ref0Offset, ref0Block, ref1Offset, ref1Block;
};

// Feeds each record straight to DamNode_InitNode without a tile or a dataset, so the layout is
// tested apart from the block reading.
TEST(DamNodeInitNode, DecodesOlderPackedRecords) {
    const OldRecordCase cases[] = {
        // Fine scale, both children inline behind 1-byte fields; child 0's
        // subtree is 7 bytes long.
        {"BothInline", {0x14, 100, 0, 9, 0, 7, 0}, 0, true, 50, 4, 0, 7, 14, -1, -1, -1, -1},
        // Coarse scale, child 0 in block 9 at offset 300 (2-byte field).
        {"CoarseChild0Away",
         {0x89, 0xFD, 0xFF, 5, 0, 0xC9, 0x12},
         0,
         true,
         -12,
         20,
         0,
         -1,
         -1,
         300,
         9,
         -1,
         -1},
        // Attribute, child 0 inline (1 byte), child 1 in block 3 at offset
        // 70000 (3-byte field).
        {"AttributeAndChild1Away",
         {0x36, 2, 0, 2, 0, 0x34, 0x12, 5, 0x03, 0x17, 0x11},
         1,
         true,
         1,
         1,
         0x1234,
         11,
         -1,
         -1,
         -1,
         70000,
         3},
        // Child 0 away, child 1 inline right after the fields.
        {"Child1AfterFields", {0x15, 0, 0, 0, 0, 0x21, 1}, 0, true, 0, 0, 0, -1, 7, 2, 1, -1, -1},
        {"TruncatedFields", {0x3C, 0, 0, 0, 0, 1, 0}, 0, false, 0, 0, 0, -1, -1, -1, -1, -1, -1},
        {"TruncatedHeader", {0x00, 0, 0, 0}, 0, false, 0, 0, 0, -1, -1, -1, -1, -1, -1},
    };
    for (const OldRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        DamNode node;
        DamNode_DamNode(&node);
        // Room after the record, so that inline children lie in the block;
        // the truncated cases end the block with the record.
        std::vector<uint8_t> block = c.bytes;
        block.resize(block.size() + 16, 0);
        // The buffer is padded in all cases, but a truncated one is announced with its unpadded
        // length. Decoding has to stop at that length and fail, although readable bytes follow.
        const int32_t length =
            c.ok ? static_cast<int32_t>(block.size()) : static_cast<int32_t>(c.bytes.size());
        ASSERT_EQ(DamNode_InitNode(&node, nullptr, 0, block.data(), length, 0, c.attributeFlag),
                  c.ok);
        // After a refused record the node's fields carry no promise, so they are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(node.newHeight, c.height);
        EXPECT_EQ(node.error, c.error);
        EXPECT_EQ(node.newAttr, c.attribute);
        // In these cases a child is given either by an inline offset or by a block reference, and
        // the unused pair stays at -1. Checking both shows that the decoder does not fill in two
        // places for one child.
        EXPECT_EQ(node.child0, c.child0);
        EXPECT_EQ(node.child1, c.child1);
        EXPECT_EQ(node.child0RefOffset, c.ref0Offset);
        EXPECT_EQ(node.child0RefBlock, c.ref0Block);
        EXPECT_EQ(node.child1RefOffset, c.ref1Offset);
        EXPECT_EQ(node.child1RefBlock, c.ref1Block);
    }
}

}  // namespace
