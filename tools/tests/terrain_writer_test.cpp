// The terrain writer's height sources and its use of every child layout of
// the node records (the library's round trips are in
// engine/tiles/terrain/tests).

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"
#include "tools/terrainwriter/terrain_writer.h"

namespace {

using namespace terrainwriter;

TEST(TerrainWriterHeights, EsriGridRowsRunFromTheNorthAndNodataIsZero) {
    testsupport::TempDir dir;
    const std::string path = (dir / "g.asc").string();
    // The file lists the north row first, while row 0 of the grid is the south one, so "4.5 5 6"
    // must land at y = 0.
    testsupport::WriteFileText(
        path,
        "ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\ncellsize 5\nNODATA_value -9999\n"
        "1 2 -9999\n4.5 5 6\n");
    HeightGrid g;
    double cell = 0;
    std::string error;
    ASSERT_TRUE(ReadEsriAsciiGrid(path, &g, &cell, &error)) << error;
    EXPECT_EQ(g.width, 3);
    EXPECT_EQ(g.height, 2);
    EXPECT_EQ(cell, 5.0);
    EXPECT_EQ(g.At(0, 0), 36);  // 4.5 in eighths, south row first
    // The first value in the file, 1, is 8 eighths and sits in the upper row.
    EXPECT_EQ(g.At(0, 1), 8);
    // The nodata cell must not come through as -9999 scaled to eighths.
    EXPECT_EQ(g.At(2, 1), 0);
    // The header still promises 3 x 2 = 6 values, but only three follow.
    testsupport::WriteFileText(path, "ncols 3\nnrows 2\ncellsize 5\n1 2 3\n");
    EXPECT_FALSE(ReadEsriAsciiGrid(path, &g, &cell, &error));
    EXPECT_FALSE(ReadEsriAsciiGrid((dir / "none.asc").string(), &g, &cell, &error));
}

TEST(TerrainWriterHeights, RawFloatGridAndCropping) {
    testsupport::TempDir dir;
    const std::string path = (dir / "g.raw").string();
    std::vector<float> values(5 * 5);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) * 0.5f;
    testsupport::WriteFileBytes(path, values.data(), values.size() * 4);
    HeightGrid g;
    std::string error;
    ASSERT_TRUE(ReadRawFloatGrid(path, 5, &g, &error)) << error;
    // Raw rows are not flipped: (3, 1) is value 1 * 5 + 3 = 8, which is 4.0.
    EXPECT_EQ(g.At(3, 1), Eighths(values[8]));
    // A side of 6 needs 36 floats and the file holds 25.
    EXPECT_FALSE(ReadRawFloatGrid(path, 6, &g, &error)) << "fewer floats than asked";
    HeightGrid cropped;
    // The crop reads g after the refused read above, so it also relies on that failure leaving the
    // 5 x 5 grid usable.
    ASSERT_TRUE(CropForTiles(g, 1, 2, 2, &cropped));
    EXPECT_EQ(cropped.width, 5);
    EXPECT_FALSE(CropForTiles(g, 2, 2, 1, &cropped));
}

// The layouts of each dataset's first tile are pooled in one set, so no single dataset has to use
// them all.
TEST(TerrainWriterBlocks, EveryChildLayoutIsWrittenAndBlocksRespectTheirLimits) {
    std::set<int32_t> layouts;
    for (BlockKind kind : {BlockKind::kFixed, BlockKind::kVariable, BlockKind::kCompressed}) {
        for (int32_t bumpStep : {0, 37, 11, 5}) {
            const bool prune = bumpStep > 0;
            DatasetSpec spec;
            spec.levels = 5;
            spec.tile.blocks = kind;
            spec.tile.blockSize = 48;
            spec.tile.pruneFlat = prune;
            if (prune) {
                // 33 samples a side span 32 intervals, which halve five times, in step with the
                // five levels.
                const int32_t side = 33;
                spec.heights.width = spec.heights.height = side;
                spec.heights.eighths.assign(side * side, 0);
                for (int32_t i = 0; i < side * side; i += 37)
                    spec.heights.eighths[static_cast<size_t>(i)] = 24;
            }
            Dataset d;
            std::string error;
            // Stops the test on failure, because the first tile and file are read next.
            ASSERT_TRUE(BuildDataset(spec, &d, &error)) << error;
            const TileInfo& t = d.tiles[0];
            layouts.insert(t.layoutsUsed.begin(), t.layoutsUsed.end());
            // Both counts share one limit: 600 and 500 would fail, though each is below it.
            EXPECT_LE(t.blocks0 + t.blocks1, 1023);
            const auto& bytes = d.files[0].second;
            // The stored code does not follow the order of the loop's list: variable is 0, fixed 1
            // and compressed 2.
            EXPECT_EQ(bytes[126], kind == BlockKind::kFixed        ? 1
                                  : kind == BlockKind::kCompressed ? 2
                                                                   : 0);
            // Five levels give 2 * 5 = 10, whatever the block kind.
            EXPECT_EQ(bytes[106], 10) << "depth: two levels a grid halving";
        }
    }
    for (int32_t layout : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        EXPECT_TRUE(layouts.count(layout)) << "layout " << layout;
}

// One spec is reused, so each step puts the previous bad value right before it breaks another
// limit.
TEST(TerrainWriterBlocks, RefusesWhatTheFormatCannotHold) {
    DatasetSpec spec;
    Dataset d;
    std::string error;
    spec.levels = 12;
    EXPECT_FALSE(BuildDataset(spec, &d, &error));
    // Back to a small depth, so that the block size of 16 is what gets refused.
    spec.levels = 3;
    spec.tile.blockSize = 16;
    EXPECT_FALSE(BuildDataset(spec, &d, &error));
    spec.tile.blockSize = 32;
    spec.levels = 7;  // far more than 1,023 blocks of 32 bytes
    EXPECT_FALSE(BuildDataset(spec, &d, &error));
    // A refusal alone could have another cause, so the message must name the block limit, written
    // without a comma.
    EXPECT_NE(error.find("1023"), std::string::npos);
}

}  // namespace
