// The terrain library's interface on datasets that the terrain writer
// builds: contexts, index checks, heights and profiles in world
// coordinates, camera settings, and drawing with buffers made for the call.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/tiles/terrain/dam_api.h"
#include "engine/tiles/terrain/dam_contour.h"
#include "engine/tiles/terrain/dam_heights.h"
#include "tests/support/temp_dir.h"
#include "tools/terrainwriter/terrain_writer.h"

namespace {

// A unique_ptr skips its deleter when it holds null, so a context that could not be made needs no
// special handling in the tests.
struct ApiContextDeleter {
    void operator()(DamContext* c) const { Dam_DestroyDamLibContext(c); }
};
using ApiContext = std::unique_ptr<DamContext, ApiContextDeleter>;

// A dataset of 2 x 1 tiles with 2 super-tiles, written to a fresh folder.
struct ApiDataset {
    // Tests declare the dataset before the context, so the context is destroyed first and the
    // files it was opened on outlast it.
    testsupport::TempDir dir;
    terrainwriter::Dataset data;
    terrainwriter::DatasetSpec spec;

    // Problems are reported with EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor. A dataset that could not be written therefore still reaches
    // the test body.
    ApiDataset() {
        spec.columns = 2;
        // Four levels at a step of 2 give tiles 2^4 x 2 = 32 units wide, so both tiles together
        // cover 64 x 32 units. The image sizes in the drawing tests depend on this.
        spec.levels = 4;
        spec.step = 2;
        spec.superColumns = 2;
        spec.superRows = 1;
        spec.tile.heightMapSize = 32;
        std::string error;
        EXPECT_TRUE(terrainwriter::BuildDataset(spec, &data, &error)) << error;
        EXPECT_TRUE(terrainwriter::WriteDataset(data, dir.path().string(), "set", &error)) << error;
    }
    std::string path() const { return (dir.path() / "set.dds").string(); }
    // The trailing slash is part of the stored path: ContextsAndIndexChecks expects
    // Dam_GetDataPath to return exactly this string.
    std::string folder() const { return dir.path().string() + "/"; }
};

// Opens the dataset and sets its folder but loads no tile; tests that need one call Dam_LoadTile
// themselves. With blocks at 0 the load buffer is dropped too. The result is null when the context
// could not be made, so callers assert on it before use.
ApiContext Open(const ApiDataset& ds, int32_t blocks = 256) {
    ApiContext c(Dam_InitDamLibContext(blocks > 0 ? 65536 : 0, nullptr, blocks, 16384, nullptr));
    if (c == nullptr) return c;
    EXPECT_EQ(Dam_OpenDataset(c.get(), ds.path().c_str()), 1);
    EXPECT_EQ(Dam_SetDataPath(c.get(), ds.folder().c_str()), 1);
    return c;
}

TEST(DamApi, ContextsAndIndexChecks) {
    // The two calls fix the limit on cache slots: 32766 is accepted and 32767 refused. A tile
    // keeps its slot numbers in the int16_t array blockSlots, so the count has to stay within that
    // type.
    EXPECT_EQ(Dam_InitDamLibContext(0, nullptr, 32767, 64, nullptr), nullptr);
    ApiContext big(Dam_InitDamLibContext(0, nullptr, 32766, 16, nullptr));
    EXPECT_NE(big, nullptr);
    EXPECT_EQ(Dam_OpenDataset(nullptr, "x.dds"), 0);
    Dam_DestroyDamLibContext(nullptr);

    ApiDataset ds;
    // No slots and no load buffer: queries work, blocks and images do not.
    ApiContext bare = Open(ds, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Dam_DatasetIsOpen(bare.get()), 1);
    EXPECT_EQ(Dam_GetTileNum(bare.get()), 2);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    EXPECT_EQ(Dam_GetTileExtents(bare.get(), 1, &x0, &y0, &x1, &y1), 1);
    EXPECT_DOUBLE_EQ(x0, ds.data.tiles[1].x0);
    // Zeroed so that a call which wrote nothing leaves an empty string, which the length check
    // below then catches.
    char stem[25] = {};
    EXPECT_EQ(Dam_GetSuperTileFileNameByTileIndex(bare.get(), 1, stem), 1);
    EXPECT_GT(std::strlen(stem), 0u);
    EXPECT_EQ(Dam_GetSuperTileExtents(bare.get(), 1, &x0, &y0, &x1, &y1), 1);
    EXPECT_EQ(Dam_GetSuperTileExtents(bare.get(), 2, &x0, &y0, &x1, &y1), 0)
        << "checked against the super-tile count";
    // Loading a tile succeeds without any slot because node blocks are fetched only when a query
    // first needs them. The height query below is the first to need one, and it returns 0.
    EXPECT_EQ(Dam_LoadTile(bare.get(), 0), 1);
    float z = 0;
    EXPECT_EQ(Dam_GetZValue(bare.get(), 1, &z, nullptr, nullptr, ds.data.tiles[0].x0 + 3,
                            ds.data.tiles[0].y0 + 3),
              0)
        << "no block can be loaded";

    char name[24];
    EXPECT_EQ(Dam_GetTileName(bare.get(), 1, name), 1);
    EXPECT_EQ(std::string(name), ds.data.tiles[1].name);
    EXPECT_EQ(Dam_GetTileName(bare.get(), 2, name), 0);
    // A bad index is reported in two ways: calls that return a status or a count answer -1, while
    // calls that return a success flag, such as Dam_GetTileExtents, answer 0.
    EXPECT_EQ(Dam_GetTileStatus(bare.get(), -1), -1);
    EXPECT_EQ(Dam_GetTileExtents(bare.get(), -1, &x0, &y0, &x1, &y1), 0);
    EXPECT_EQ(Dam_GetTileStageNum(bare.get(), 2), -1);
    EXPECT_EQ(Dam_GetTileBlocks(bare.get(), 2), -1);
    EXPECT_EQ(Dam_DiscardAllTileBlocks(bare.get(), -1), -1);
    EXPECT_EQ(Dam_GetTileStatus(bare.get(), 0), 1);
    // Filled with -1 so that the 0 expected in the first entry must have been written by the call.
    // Tile 1 was queried above but never loaded, hence a count of one.
    int32_t loaded[4] = {-1, -1, -1, -1};
    EXPECT_EQ(Dam_GetLoadedTiles(bare.get(), loaded, 4), 1);
    EXPECT_EQ(loaded[0], 0);

    // A refused path must leave the earlier one in place, so the folder set by Open is still
    // returned below.
    const std::string longFolder(260, 'a');
    EXPECT_EQ(Dam_SetDataPath(bare.get(), longFolder.c_str()), 0);
    // Dam_GetDataPath is given no buffer size, so the caller has to provide the full
    // kDamPathBytes.
    char path[kDamPathBytes];
    Dam_GetDataPath(bare.get(), path);
    EXPECT_EQ(std::string(path), ds.folder());
}

TEST(DamApi, HeightsAndProfilesInWorldCoordinates) {
    ApiDataset ds;
    ApiContext c = Open(ds);
    ASSERT_NE(c, nullptr);
    double ox = 0, oy = 0;
    Dam_GetDatasetOrigin(c.get(), &ox, &oy);
    EXPECT_DOUBLE_EQ(ox, ds.spec.originX);
    const auto& t0 = ds.data.tiles[0];
    // A side of gridSize samples has gridSize - 1 intervals. The point built from this step lies
    // exactly on column 3 of row 5, so the expected height is one stored sample, with no
    // interpolation.
    const double step = (t0.x1 - t0.x0) / (t0.gridSize - 1);
    const double wx = ox + t0.x0 + 3 * step, wy = oy + t0.y0 + 5 * step;
    float z = 0, depth = -1;
    int32_t index = -1;
    // Even without a height the call fills its outputs: z becomes FLT_MAX and index still names
    // the tile that contains the point.
    EXPECT_EQ(Dam_GetZValue(c.get(), 0, &z, &depth, &index, wx, wy), 0) << "not loaded";
    EXPECT_EQ(z, FLT_MAX);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(Dam_LoadTile(c.get(), 0), 1);
    EXPECT_EQ(Dam_GetZValue(c.get(), 0, &z, &depth, &index, wx, wy), 1);
    // Decoded heights are in eighths of a unit, stored row by row: a stored 80 is a height of
    // 10.0.
    EXPECT_FLOAT_EQ(z, t0.decoded[static_cast<size_t>(5) * t0.gridSize + 3] / 8.0f);
    // -1 differs from the 0 of a tile that is not loaded. The first call asks for a point far
    // outside the data; the second repeats the good point with 2 as its second argument.
    EXPECT_EQ(Dam_GetZValue(c.get(), 0, &z, nullptr, nullptr, -1e9, 0), -1);
    EXPECT_EQ(Dam_GetZValue(c.get(), 2, &z, nullptr, nullptr, wx, wy), -1);

    // Two samples are exactly the end points; the mark per mode.
    const double xs[3] = {wx, wx + step, -1e9};
    const double ys[3] = {wy, wy, -1e9};
    double sx[2], sy[2];
    int32_t eighths[2];
    // The middle point of the polyline is skipped, as two samples leave room only for the ends.
    // The last point lies far outside the data, so its sample must carry the mark for a missing
    // height.
    ASSERT_EQ(Dam_GetZProfile(c.get(), xs, ys, 3, 2, 1, eighths, sx, sy), 0);
    EXPECT_DOUBLE_EQ(sx[0], xs[0]);
    EXPECT_DOUBLE_EQ(sx[1], xs[2]);
    EXPECT_EQ(eighths[0], t0.decoded[static_cast<size_t>(5) * t0.gridSize + 3]);
    EXPECT_EQ(eighths[1], kDamNoHeight);
    int32_t fixed[2];
    ASSERT_EQ(Dam_GetZProfile(c.get(), xs, ys, 3, 2, 2, fixed, nullptr, nullptr), 0);
    // Mode 2 gives 16.16 fixed point: 80 eighths << 13 = 655360 = 10 x 65536. The shift is done
    // unsigned because shifting a negative value left is undefined before C++20. The
    // missing-height mark is not shifted.
    EXPECT_EQ(fixed[0], static_cast<int32_t>(static_cast<uint32_t>(eighths[0]) << 13));
    EXPECT_EQ(fixed[1], kDamNoHeight);
    float floats[2];
    ASSERT_EQ(Dam_GetZProfile(c.get(), xs, ys, 3, 2, 0, floats, nullptr, nullptr), 0);
    EXPECT_FLOAT_EQ(floats[0], eighths[0] / 8.0f);
    EXPECT_FLOAT_EQ(floats[1], -99999.0f);
    // Evenly spaced samples along a bent line.
    const double bent[3][2] = {{0, 0}, {3, 0}, {3, 3}};
    // The line is 3 + 3 = 6 units long, so seven samples fall one unit apart and sample 3 lands on
    // the corner.
    double bx[3] = {bent[0][0], bent[1][0], bent[2][0]},
           by[3] = {bent[0][1], bent[1][1], bent[2][1]};
    double ox7[7], oy7[7];
    ASSERT_EQ(InterpPolyLine(bx, by, 3, ox7, oy7, 7), 0);
    for (int32_t j = 0; j < 7; ++j) {
        EXPECT_NEAR(ox7[j], j <= 3 ? j : 3.0, 1e-6) << j;
        EXPECT_NEAR(oy7[j], j <= 3 ? 0.0 : j - 3.0, 1e-6) << j;
    }
}

TEST(DamApi, CameraSettings) {
    // Camera settings need neither slots nor an open dataset; the context brings its own camera.
    ApiContext c(Dam_InitDamLibContext(0, nullptr, 0, 0, nullptr));
    ASSERT_NE(c, nullptr);
    Dam_SetScreenError(c.get(), 3.0f);
    EXPECT_EQ(Dam_GetScreenError(c.get()), 3.0f);
    // A negative exaggeration is clamped to 0 instead of being refused.
    Dam_SetVerticalExageration(c.get(), -1.0f);
    EXPECT_EQ(Dam_GetVerticalExageration(c.get()), 0.0f);
    Dam_SetVerticalExageration(c.get(), 2.5f);
    EXPECT_EQ(Dam_GetVerticalExageration(c.get()), 2.5f);
    // The fixed-point getter returns eighths: 10 x 8 = 80, -2.5 x 8 = -20 and 100 x 8 = 800.
    Dam_SetCameraPos(c.get(), 10.0f, -2.5f, 100.0f);
    int32_t x = 0, y = 0, zz = 0;
    Dam_GetCameraPos_Fix(c.get(), &x, &y, &zz);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, -20);
    EXPECT_EQ(zz, 800);
    // Kept to show that a refused field of view, which returns 0, leaves the whole camera
    // unchanged and not just the angles.
    const DamCamera before = *c->camera;
    EXPECT_EQ(Dam_SetFieldOfViewParams(c.get(), 600.0f, 170.0f, 40.0f), 0.0f);
    EXPECT_EQ(Dam_SetFieldOfViewParams(c.get(), 600.0f, 60.0f, 0.0f), 0.0f);
    EXPECT_EQ(std::memcmp(&before, c->camera, sizeof before), 0);
    EXPECT_GT(Dam_SetFieldOfViewParams(c.get(), 600.0f, 60.0f, 30.0f), 0.0f);
    EXPECT_EQ(c->camera->halfFovH, 43);  // 30 degrees x 1.4222223, rounded
    // Angles are stored as table steps, 512 to a full turn. Half of the 30 degrees passed is 15,
    // and 15 x 512 / 360 = 21.33 rounds to 21.
    EXPECT_EQ(c->camera->halfFovV, 21);
    // The projection is a whole number of eighths, so it can only match 600 / tan(30 degrees) =
    // 1039.23 to within a fraction of a unit; hence the tolerance of 0.2.
    EXPECT_NEAR(c->camera->projection / 8.0, 600.0 / std::tan(0.5235988), 0.2);
    Dam_SetCameraViewDirection(c.get(), 0.0f, 0.0f, -1.0f);
    float dx = 1, dy = 1, dz = 0;
    Dam_GetCameraViewDirection(c.get(), &dx, &dy, &dz);
    EXPECT_EQ(dz, -1.0f);
}

TEST(DamApi, DrawingWithBuffersMadeForTheCall) {
    ApiDataset ds;
    ApiContext c = Open(ds);
    ASSERT_NE(c, nullptr);
    double ox = 0, oy = 0;
    Dam_GetDatasetOrigin(c.get(), &ox, &oy);
    const auto& t0 = ds.data.tiles[0];
    const auto& t1 = ds.data.tiles[1];
    const double rect[4] = {ox + t0.x0, oy + t0.y0, ox + t1.x1, oy + t1.y1};
    std::vector<uint32_t> pixels(64 * 32, 0);
    // The texture only points into the pixel vector. It is not passed to ReleaseDamTexture, and
    // the vector must not be resized while the texture is in use.
    DamTexture out;
    out.width = 64, out.height = 32, out.bytesPerPixel = 4;
    out.data = reinterpret_cast<uint8_t*>(pixels.data());
    const float intervals[2] = {1.0f, 5.0f};
    const uint32_t colours[2] = {1u, 2u};
    // No raster is passed, so the call makes its own. No tile was loaded beforehand either, so the
    // lines found below show that drawing brings in the tiles it needs.
    EXPECT_EQ(
        Dam_DrawContourLines(c.get(), rect, &out, 1, 2, intervals, colours, nullptr, 0, nullptr, 0),
        0);
    size_t marked = 0;
    for (uint32_t p : pixels) marked += p != 0;
    EXPECT_GT(marked, 0u);
    // A raster of the wrong size, and one of one byte a cell (which wins).
    std::vector<uint8_t> cells(65 * 33 * 2);
    DamTexture raster;
    raster.width = 64, raster.height = 33, raster.bytesPerPixel = 2;
    raster.data = cells.data();
    EXPECT_EQ(
        Dam_DrawContourLines(c.get(), rect, &out, 1, 1, intervals, colours, nullptr, 0, &raster, 0),
        -24);
    raster.bytesPerPixel = 1;
    EXPECT_EQ(
        Dam_DrawContourLines(c.get(), rect, &out, 1, 1, intervals, colours, nullptr, 0, &raster, 0),
        -25);

    // Three levels bound two bands, and each band takes three colour bytes.
    const float levels[3] = {-50.0f, 0.0f, 50.0f};
    const uint8_t rgb[6] = {0, 0, 255, 0, 255, 0};
    ASSERT_EQ(Dam_SetHeightMap(c.get(), 2, levels, rgb), 1);
    std::fill(pixels.begin(), pixels.end(), 0u);
    EXPECT_EQ(Dam_DrawHeightmapTexture(c.get(), rect, &out, 1, 0, nullptr, 0), 0);
    size_t painted = 0;
    // Painted pixels are opaque, with 0xFF in the top byte. The rectangle lies wholly on the two
    // tiles, so all 64 x 32 must be painted.
    for (uint32_t p : pixels) painted += (p >> 24) == 0xFF;
    EXPECT_EQ(painted, 64u * 32u);
    // Only a null pointer asks for a buffer made for the call; a texture that has a size but no
    // data is refused.
    DamTexture noPixels;
    noPixels.width = 128, noPixels.height = 64;
    EXPECT_EQ(Dam_DrawHeightmapTexture(c.get(), rect, &out, 1, 0, &noPixels, 0), -1);
    EXPECT_EQ(Dam_SetHeightMapBits(c.get(), nullptr), 0);
}

TEST(DamApi, ContoursAtTwoIntervalsLeaveTheNoDataCellsUnmarked) {
    // The rectangle runs a dataset's width past its eastern edge: the raster
    // cells there hold no band, and no line is drawn into them.
    ApiDataset ds;
    ApiContext c = Open(ds);
    ASSERT_NE(c, nullptr);
    double ox = 0, oy = 0;
    Dam_GetDatasetOrigin(c.get(), &ox, &oy);
    const auto& t0 = ds.data.tiles[0];
    const auto& t1 = ds.data.tiles[1];
    const double width = t1.x1 - t0.x0;
    const double rect[4] = {ox + t0.x0, oy + t0.y0, ox + t0.x0 + 2 * width, oy + t1.y1};
    constexpr int32_t w = 128, h = 32;  // one pixel a unit, as the rectangle
    std::vector<uint32_t> pixels(w * h, 0);
    DamTexture out;
    out.width = w, out.height = h, out.bytesPerPixel = 4;
    out.data = reinterpret_cast<uint8_t*>(pixels.data());
    // The test supplies the raster so that it can inspect the bands afterwards. Cells start at 0,
    // not at the no-data value, so the marks found later were written by the call.
    std::vector<int16_t> cells((w + 1) * (h + 1), 0);
    DamTexture raster;
    raster.width = w + 1, raster.height = h + 1, raster.bytesPerPixel = 2;
    raster.data = reinterpret_cast<uint8_t*>(cells.data());
    const float intervals[2] = {1.0f, 5.0f};
    const uint32_t colours[2] = {0xFF0000FFu, 0xFFFF0000u};
    ASSERT_EQ(
        Dam_DrawContourLines(c.get(), rect, &out, 1, 2, intervals, colours, nullptr, 0, &raster, 0),
        0);
    const int32_t dataColumns = static_cast<int32_t>(w * width / (2 * width));  // 64
    // The cells past the data hold one value (the requantised no-data mark),
    // lower than every band of the relief.
    const int16_t mark = cells[static_cast<size_t>(h / 2) * (w + 1) + w];
    int16_t lowest = INT16_MAX;
    for (int32_t y = 0; y <= h; ++y)
        for (int32_t x = 0; x <= w; ++x) {
            const int16_t v = cells[static_cast<size_t>(y) * (w + 1) + x];
            // Columns 63 to 65 are left unchecked, since the data ends at 64. The first and last
            // rows are also kept out of the search for the lowest band.
            if (x > dataColumns + 1) {
                ASSERT_EQ(v, mark) << x << "," << y;
            } else if (x < dataColumns - 1 && y > 0 && y < h) {
                lowest = std::min(lowest, v);
            }
        }
    // If the mark overlapped the bands of the relief, a real band could not be told from missing
    // data.
    EXPECT_LT(mark, lowest);
    int32_t minor = 0, major = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
            if (x > dataColumns + 1) {
                ASSERT_EQ(p, 0u) << "marked past the data at " << x << "," << y;
            }
            // The coarser interval is drawn over the finer one, so a pixel on both lines holds
            // only the second colour and is counted once.
            minor += p == colours[0], major += p == colours[1];
        }
    EXPECT_GT(minor, 0);
    EXPECT_GT(major, 0);
    EXPECT_LT(major, minor) << "the coarser interval draws fewer lines";
}

TEST(DamApi, MeshesTextureHandlesAndIntegerResampling) {
    ApiDataset ds;
    ApiContext c = Open(ds);
    ASSERT_NE(c, nullptr);
    std::vector<float> vertices(3 * 64);
    EXPECT_EQ(Dam_RefineTileMesh(c.get(), 0, vertices.data(), nullptr, nullptr, 0, 64), 0)
        << "not loaded";
    EXPECT_EQ(Dam_GetTileTexture(c.get(), 0), nullptr);
    int handle = 0;
    // A handle can be attached only to a loaded tile; the same call succeeds after Dam_LoadTile.
    // The library hands back the pointer it was given, so the address of a local int will do.
    EXPECT_EQ(Dam_SetTileTexture(c.get(), 0, &handle), 0);
    ASSERT_EQ(Dam_LoadTile(c.get(), 0), 1);
    EXPECT_EQ(Dam_SetTileTexture(c.get(), 0, &handle), 1);
    EXPECT_EQ(Dam_GetTileTexture(c.get(), 0), &handle);
    EXPECT_EQ(Dam_SetTileTexture(c.get(), 5, &handle), 0);
    // From afar: the two roots, in the float and the fixed-point forms.
    Dam_SetCameraPos(c.get(), 0.0f, 0.0f, 1e8f);
    EXPECT_EQ(Dam_RefineTileMesh(c.get(), 0, vertices.data(), nullptr, nullptr, 0, 64), 6);
    std::vector<int32_t> fixed(3 * 64);
    EXPECT_EQ(Dam_RefineTileMesh_Fix(c.get(), 0, fixed.data(), nullptr, nullptr, 0, 64), 6);
    // Two triangles of three vertices with three coordinates each make 18 values; the fixed-point
    // form holds them in eighths.
    for (int i = 0; i < 18; ++i) EXPECT_FLOAT_EQ(vertices[i], fixed[i] / 8.0f) << i;
    std::vector<uint32_t> indices(64);
    int32_t indexCount = 0;
    // The two root triangles share two corners, which leaves four distinct vertices, while the
    // index list still needs three entries for each triangle, six in all.
    EXPECT_EQ(Dam_RefineTileStrip_Fix(c.get(), 0, fixed.data(), nullptr, nullptr, 0, 64,
                                      indices.data(), 64, &indexCount),
              4)
        << "the shared diagonal written once";
    EXPECT_EQ(indexCount, 6);
    // Tile 1 was never loaded, so it yields no vertices.
    EXPECT_EQ(Dam_RefineTileStrip(c.get(), 1, vertices.data(), nullptr, nullptr, 0, 64,
                                  indices.data(), 64, &indexCount),
              0);

    // The legs are 300 and 400 long, so eight samples over 700 fall 100 apart: sample 3 is the
    // corner (300, 0) and sample 4 is (300, 100).
    const int32_t xs[3] = {0, 300, 300};
    const int32_t ys[3] = {0, 0, 400};
    int32_t ox[8], oy[8];
    ASSERT_EQ(InterpPolyLine_Fix(xs, ys, 3, ox, oy, 8), 0);
    for (int32_t j = 0; j < 8; ++j) {
        const int32_t t = 700 * j / 7;
        EXPECT_EQ(ox[j], t <= 300 ? t : 300) << j;
        EXPECT_EQ(oy[j], t <= 300 ? 0 : t - 300) << j;
    }
    // The ends are 4,000,000,000 apart, more than an int32_t can hold, so a 32-bit difference
    // would overflow and move the middle sample away from 0.
    const int32_t far[2] = {-2000000000, 2000000000};
    const int32_t zero[2] = {0, 0};
    ASSERT_EQ(InterpPolyLine_Fix(far, zero, 2, ox, oy, 3), 0);
    EXPECT_EQ(ox[1], 0) << "lengths beyond 32 bits";
}

}  // namespace
