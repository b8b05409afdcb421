// The dataset manager over datasets of the terrain writer and over dataset
// files assembled byte by byte: opening and its refusals, tiles by position
// and by rectangle with and without the fast table and super-tiles, edges,
// and the checks that keep downloaded values inside the fixed tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"
#include "tests/support/fixture_files.h"
#include "tests/support/le_bytes.h"

namespace {

using terrainwriter::DatasetSpec;
using testsupport::LeBytes;

// Each double goes out as its low 32-bit word followed by the high one, so the eight bytes are in
// little-endian order as long as u32 writes its own bytes that way. The memcpy takes the bit
// pattern without an aliasing cast.
void Doubles(LeBytes& b, std::initializer_list<double> values) {
    for (double v : values) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        b.u32(static_cast<uint32_t>(u));
        b.u32(static_cast<uint32_t>(u >> 32));
    }
}

// A dataset file laid out from the format table: count tiles of 16 units in
// a row from dataset x = -8 * count, no super-tiles.
std::vector<uint8_t> HandDataset(uint32_t count, const char* version, uint32_t tableTiles) {
    LeBytes b;
    b.fillTo(8);
    // The row is centred on dataset x = 0. For two tiles half is 16, and the tiles span -16 to 0
    // and 0 to 16.
    const double half = 8.0 * count;
    // Extents in world coordinates, centred on the origin (100, 200) written further down. Two
    // tiles give 84 to 116 in x and 192 to 208 in y.
    Doubles(b, {100 - half, 192, 100 + half, 208});
    b.text(version);
    // The version field is the eight bytes from 40 to 48. "DNV200a0" fills it completely and
    // leaves no room for a terminator, while shorter versions are padded.
    b.fillTo(48);
    Doubles(b, {100, 200});
    b.fillTo(80);
    Doubles(b, {2.0});
    b.u32(count);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    // The header ends at byte 112 and the tile table follows directly. The locator table comes
    // after the 80-byte tile records, so with three records it starts at 112 + 240 = 352.
    b.u32(112);
    b.u32(112 + 80 * tableTiles);
    b.u32(0);
    for (uint32_t i = 0; i < tableTiles; ++i) {
        const size_t at = b.size();
        char name[24] = {};
        // The whole 24-byte name field is written, including the zeros behind the text, so the
        // doubles that follow keep their fixed place in the record.
        std::snprintf(name, sizeof name, "h%u", i);
        for (char ch : name) b.u8(static_cast<uint8_t>(ch));
        Doubles(b, {-half + 16.0 * i, -8, -half + 16.0 * (i + 1), 8});
        // Name and bounds take 24 + 32 = 56 bytes. The rest of the 80-byte record is filler.
        b.fillTo(at + 80);
    }
    // One 8-byte locator entry for each tile record, with no values of its own.
    b.fillTo(b.size() + 8 * tableTiles);
    return b.b;
}

// Every test gets its own directory and context. Members are destroyed in reverse order of
// declaration, so the context goes before the directory that holds its dataset file.
class DatasetFile : public ::testing::Test {
protected:
    // Each call overwrites the same file and opens it again without closing first. Tests that call
    // it repeatedly therefore also require that an open copes with a dataset left over from the
    // previous call.
    bool Open(const std::vector<uint8_t>& bytes) {
        testsupport::WriteFileBytes(path(), bytes.data(), bytes.size());
        return DatasetMgr_OpenDataset(ctx_->datasetMgr, ctx_.get(), path().c_str()) == 1;
    }
    std::string path() const { return (dir_.path() / "hand.dds").string(); }

    testsupport::TempDir dir_;
    damtest::ContextPtr ctx_ = damtest::MakeContext(4, 1024, 0);
};

TEST_F(DatasetFile, VersionsFromDnv200a0UpAreAccepted) {
    struct Case {
        const char* version;
        bool accepted;
    };
    // The number is compared as text, not by value: DNV9 passes because '9' sorts after '2', while
    // DNV200 is a shorter prefix of DNV200a0 and sorts before it. XNV200a0 would sort later too,
    // but the letters DNV are required, in upper case.
    const Case kCases[] = {{"DNV200a0", true},  {"DNV200a1", true}, {"DNV300", true},
                           {"DNV9", true},      {"DNV200", false},  {"DNV1zzzz", false},
                           {"XNV200a0", false}, {"dnv200a0", false}};
    for (const Case& c : kCases) {
        EXPECT_EQ(Open(HandDataset(2, c.version, 2)), c.accepted) << c.version;
        uint8_t bounds[40];
        // The bounds reader gets just the path and no manager, yet must reach the same verdict as
        // the open. The file stays on disk after a refused open, so both look at the same bytes.
        EXPECT_EQ(DatasetMgr_ReadDatasetBounds(path().c_str(), bounds) == 1, c.accepted)
            << c.version;
    }
}

TEST_F(DatasetFile, TileCountLimitIs16383) {
    ASSERT_TRUE(Open(HandDataset(16383, "DNV200a0", 16383)));
    EXPECT_EQ(ctx_->datasetMgr->tileCount, 16383u);
    // half is 8 * 16383 = 131064, so these two points lie one unit inside the left edge of the
    // first tile and the right edge of the last, whose index is 16382.
    EXPECT_EQ(DatasetMgr_FindTileByPos(ctx_->datasetMgr, -8.0 * 16383 + 1, 0), 0);
    EXPECT_EQ(DatasetMgr_FindTileByPos(ctx_->datasetMgr, 8.0 * 16383 - 1, 0), 16382);
    // The header claims 16384 tiles but the file has one record. The expected message shows that
    // the count is refused as such, rather than as a table that ends early.
    const std::vector<uint8_t> tooMany = HandDataset(16384, "DNV200a0", 1);
    testing::internal::CaptureStdout();
    const bool opened = Open(tooMany);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(opened);
    // The previous open succeeded, so this shows that a refused open does not leave the earlier
    // dataset marked as open.
    EXPECT_EQ(ctx_->datasetMgr->open, 0);
    EXPECT_EQ(printed, "Error: dataset tile number=16384 exceeding MAX_TILENUM=16384\n");
}

TEST_F(DatasetFile, ShortTileOrLocatorTableFailsTheOpen) {
    std::vector<uint8_t> bytes = HandDataset(3, "DNV200a0", 3);
    ASSERT_TRUE(Open(bytes));
    // The full file is 112 + 240 + 24 = 376 bytes. Cut to 356, it keeps 4 of the 24 locator bytes
    // that start at 352.
    bytes.resize(bytes.size() - 8 * 3 + 4);  // the locator table ends early
    EXPECT_FALSE(Open(bytes));
    // 272 bytes hold two of the three tile records that the header still announces.
    bytes.resize(112 + 80 * 2);  // the tile table ends early
    EXPECT_FALSE(Open(bytes));
    bytes.resize(100);  // the header ends early
    EXPECT_FALSE(Open(bytes));
    EXPECT_FALSE(DatasetMgr_OpenDataset(ctx_->datasetMgr, ctx_.get(),
                                        (dir_.path() / "missing.dds").c_str()));
}

TEST_F(DatasetFile, FolderIsTheDatasetPathUpToItsLastBackslash) {
    // On a POSIX file system a backslash is an ordinary character, so a\b\set.dds is one file name
    // inside the temporary directory. The manager must still cut the path at the last backslash,
    // not at the slash before it.
    const std::string folder = (dir_.path() / "a\\b\\").string();
    const std::string file = folder + "set.dds";
    const auto bytes = HandDataset(1, "DNV200a0", 1);
    testsupport::WriteFileBytes(file, bytes.data(), bytes.size());
    ASSERT_EQ(DatasetMgr_OpenDataset(ctx_->datasetMgr, ctx_.get(), file.c_str()), 1);
    EXPECT_EQ(std::string(ctx_->datasetMgr->dataPath), folder);
    EXPECT_EQ(std::string(ctx_->datasetPath), file);
    char name[kDamPathBytes];
    // Starts at 7 so that the 0 expected below can come only from the call writing it.
    uint32_t offset = 7;
    EXPECT_GT(DatasetMgr_GetTileFileInfo(ctx_->datasetMgr, 0, name, &offset), 0);
    EXPECT_EQ(std::string(name), folder + "h0.dam");
    EXPECT_EQ(offset, 0u);
    // A folder of kDamPathBytes characters leaves no room for the terminator, and setting it is
    // refused with 0.
    EXPECT_EQ(DatasetMgr_SetDataPath(ctx_->datasetMgr, std::string(kDamPathBytes, 'x').c_str()), 0);
}

TEST(DatasetMgrPaths, TileNamesAreReadWithinTheirFieldAndMayNotLeaveTheFolder) {
    struct Case {
        std::string name;
        bool formed;
    };
    const Case kCases[] = {
        {"../escape", false}, {"..", false},
        {"a/b", false},       {"a\\b", false},
        {"plain", true},      {std::string(24, 'n'), true}};  // 24 characters, no terminator
    for (const Case& c : kCases) {
        DatasetSpec spec;
        spec.levels = 2;
        spec.damage.tile0Name = c.name;
        damtest::OpenDataset ds(spec);
        // The open succeeds even with a name that would leave the folder. The refusal comes later,
        // when a path is formed from the name.
        ASSERT_TRUE(ds.opened) << ds.error;
        char path[kDamPathBytes];
        const int32_t n = DatasetMgr_GetTileFileInfo(ds.mgr(), 0, path, nullptr);
        EXPECT_EQ(n > 0, c.formed) << c.name;
        if (c.formed) {
            // Compares the end of the path, the name plus the four characters of ".dam". For the
            // 24-character name, a read that ran past the field would put foreign bytes before the
            // extension and break the match.
            EXPECT_EQ(std::string(path).substr(std::string(path).size() - 4 - c.name.size()),
                      c.name + ".dam");
        }
        EXPECT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 0)
            << "no such file in any case";
    }
    DatasetSpec spec;
    spec.levels = 2;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened);
    // The folder itself fits: kDamPathBytes - 12 characters plus the slash. Adding the 12
    // characters of "t000x000.dam" makes kDamPathBytes + 1, so the folder is accepted and the tile
    // path is refused.
    const std::string deep(kDamPathBytes - 12, 'd');
    ASSERT_EQ(DatasetMgr_SetDataPath(ds.mgr(), (deep + "/").c_str()), 1);
    char path[kDamPathBytes];
    EXPECT_EQ(DatasetMgr_GetTileFileInfo(ds.mgr(), 0, path, nullptr), -1)
        << "a path beyond 260 bytes";
    EXPECT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 0);
}

// Zero super columns and rows mean a dataset without super-tiles. The name becomes part of the
// test's name, so it must keep to letters, digits and underscores.
struct LayoutCase {
    const char* name;
    int32_t columns, rows, superColumns, superRows;
};
// The last three cases group tiles differently: four tiles in one super-tile, four tiles in two,
// and two tiles under four super-tiles, where at least two groups must be empty.
const LayoutCase kLayouts[] = {
    {"OneTile", 1, 1, 0, 0},      {"FourTiles", 2, 2, 0, 0},       {"ThreeInARow", 3, 1, 0, 0},
    {"OneSuperTile", 2, 2, 1, 1}, {"SuperTilesOfTwo", 2, 2, 1, 2}, {"EmptySuperTile", 1, 2, 2, 2},
};

class DatasetLayouts : public ::testing::TestWithParam<LayoutCase> {
protected:
    static DatasetSpec Spec(const LayoutCase& c) {
        DatasetSpec spec;
        spec.columns = c.columns;
        spec.rows = c.rows;
        spec.superColumns = c.superColumns;
        spec.superRows = c.superRows;
        spec.levels = 2;
        spec.step = 4;  // tiles of 16 units
        return spec;
    }
};

TEST_P(DatasetLayouts, TilesAreFoundByPositionAndRectangleWithAndWithoutTheFastTable) {
    const LayoutCase& c = GetParam();
    damtest::OpenDataset ds(Spec(c));
    ASSERT_TRUE(ds.opened) << ds.error;
    DatasetMgr* mgr = ds.mgr();
    // Empty super-tiles count as well: the layout with two tiles and a 2 by 2 super-tile grid
    // reports 4.
    EXPECT_EQ(mgr->superTileCount, c.superColumns * c.superRows);
    ASSERT_NE(mgr->fastTable, nullptr);
    DamFastTable* fast = mgr->fastTable;
    // The first pass searches through the fast table. The second hides it, so the same queries
    // take the path without it and must give the same answers.
    for (int pass = 0; pass < 2; ++pass) {
        mgr->fastTable = pass == 0 ? fast : nullptr;
        for (const auto& t : ds.data.tiles) {
            // Inside; tile 0 also on its outer corner (edges included).
            EXPECT_EQ(DatasetMgr_FindTileByPos(mgr, t.x0 + 3, t.y0 + 5), t.index) << t.name;
            if (t.index == 0) {
                EXPECT_EQ(DatasetMgr_FindTileByPos(mgr, t.x0, t.y0), 0);
            }
            const double inside[4] = {t.x0 + 1, t.y0 + 1, t.x1 - 1, t.y1 - 1};
            int32_t out[16];
            // Starts at -1 so that the 0 expected below proves the flag was written and not merely
            // left alone.
            int32_t more = -1;
            ASSERT_EQ(DatasetMgr_GetTilesInRect(mgr, inside, 1, out, 16, &more), 1u) << t.name;
            EXPECT_EQ(out[0], t.index);
            EXPECT_EQ(more, 0);
            // Exactly the tile: its edges fall on cell boundaries and bring
            // in no neighbour.
            const double exact[4] = {t.x0, t.y0, t.x1, t.y1};
            ASSERT_EQ(DatasetMgr_GetTilesInRect(mgr, exact, 1, out, 16, nullptr), 1u) << t.name;
            EXPECT_EQ(out[0], t.index);
            // World coordinates: the origin is added.
            const double world[4] = {1000 + t.x0 + 1, 2000 + t.y0 + 1, 1000 + t.x1 - 1,
                                     2000 + t.y1 - 1};
            ASSERT_EQ(DatasetMgr_GetTilesInRect(mgr, world, 0, out, 16, nullptr), 1u);
            EXPECT_EQ(out[0], t.index);
        }
        const double all[4] = {-1000, -1000, 1000, 1000};
        int32_t out[16];
        int32_t more = 0;
        const uint32_t count = static_cast<uint32_t>(ds.data.tiles.size());
        EXPECT_EQ(DatasetMgr_GetTilesInRect(mgr, all, 1, out, 16, &more), count);
        EXPECT_EQ(more, 0);
        if (count > 1) {
            // With room for one index the call returns what it stored, not what it found, and sets
            // the flag to tell the caller that tiles were left out.
            EXPECT_EQ(DatasetMgr_GetTilesInRect(mgr, all, 1, out, 1, &more), 1u);
            EXPECT_EQ(more, 1);
        }
        // The coordinate mode is 1 for dataset and 0 for world coordinates. Any other error would
        // look like an empty result if it returned 0, so an unknown mode gives 0xFFFFFFFF instead.
        EXPECT_EQ(DatasetMgr_GetTilesInRect(mgr, all, 2, out, 16, &more), 0xFFFFFFFFu);
        const double outside[4] = {500, 500, 600, 600};
        EXPECT_EQ(DatasetMgr_GetTilesInRect(mgr, outside, 1, out, 16, &more), 0u);
        EXPECT_EQ(DatasetMgr_FindTileByPos(mgr, 500, 500), -1);
    }
    // The table belongs to the manager, so the pointer has to be back in place before the dataset
    // is torn down.
    mgr->fastTable = fast;
}

TEST_P(DatasetLayouts, RectangleTouchingATileAlongAnEdgeDoesNotSelectIt) {
    damtest::OpenDataset ds(Spec(GetParam()));
    ASSERT_TRUE(ds.opened) << ds.error;
    const auto& t = ds.data.tiles.back();
    // Starts exactly on the tile's right edge and stays one unit inside its top and bottom, so the
    // shared vertical edge is the sole contact.
    const double touching[4] = {t.x1, t.y0 + 1, t.x1 + 5, t.y1 - 1};
    int32_t out[4];
    DamFastTable* fast = ds.mgr()->fastTable;
    // The cast gives both list elements one type. A braced list of a pointer and a bare nullptr
    // has no common type to deduce, and the loop would not compile.
    for (DamFastTable* table : {fast, static_cast<DamFastTable*>(nullptr)}) {
        ds.mgr()->fastTable = table;
        const uint32_t n = DatasetMgr_GetTilesInRect(ds.mgr(), touching, 1, out, 4, nullptr);
        // Other tiles may be found to the right of the edge, so the test checks that this tile is
        // absent rather than that the result is empty.
        for (uint32_t i = 0; i < n; ++i) EXPECT_NE(out[i], t.index);
    }
    ds.mgr()->fastTable = fast;
}

TEST_P(DatasetLayouts, EveryTileLoadsFromItsFile) {
    damtest::OpenDataset ds(Spec(GetParam()));
    ASSERT_TRUE(ds.opened) << ds.error;
    for (const auto& t : ds.data.tiles) {
        char path[kDamPathBytes];
        uint32_t offset = 0;
        ASSERT_GT(DatasetMgr_GetTileFileInfo(ds.mgr(), t.index, path, &offset), 0);
        // With super-tiles a tile can start in the middle of a shared file, so the offset matters
        // as much as the path.
        EXPECT_EQ(offset, t.offset);
        EXPECT_EQ(std::string(path), ds.dir.path().string() + "/" + t.file);
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), t.index), 1) << t.name;
        EXPECT_EQ(DatasetMgr_GetTileBlocks(ds.mgr(), t.index), t.blocks0 + t.blocks1);
    }
    // The tiles stay loaded side by side until here, which makes the count equal to the number of
    // tiles. The releases must then bring it back to zero.
    EXPECT_EQ(ds.mgr()->loadedCount, static_cast<int32_t>(ds.data.tiles.size()));
    for (const auto& t : ds.data.tiles)
        EXPECT_EQ(DatasetMgr_ReleaseTile(ds.mgr(), ds.context.get(), t.index), 1);
    EXPECT_EQ(ds.mgr()->loadedCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DatasetLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DatasetMgrSuperTiles, StemOfEightCharactersIsReadWhole) {
    DatasetSpec spec;
    spec.levels = 2;
    spec.superColumns = spec.superRows = 1;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened) << ds.error;
    char name[25] = {};
    EXPECT_EQ(DatasetMgr_GetSuperTileFileNameByTileIndex(ds.mgr(), 0, name), 1);
    // The stem is exactly eight characters. A copy that saved its last byte for a terminator would
    // return sup0000.
    EXPECT_STREQ(name, "sup00000");
    EXPECT_EQ(DatasetMgr_GetTileSuperTileId(ds.mgr(), 0), 0u);
    const double all[4] = {-100, -100, 100, 100};
    int32_t out[2];
    EXPECT_EQ(DatasetMgr_GetSuperTilesInRect(ds.mgr(), all, 1, out, 2, nullptr), 1u);
}

TEST(DatasetMgrSuperTiles, ShortSuperTileTableFallsBackToTileFiles) {
    DatasetSpec spec;
    spec.levels = 2;
    spec.superColumns = spec.superRows = 1;
    spec.damage.shortSuperTileTable = true;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened) << ds.error;
    // A super-tile table that ends early does not fail the open, unlike a short tile or locator
    // table. The manager drops the super-tiles, and paths lead to the single tile files.
    EXPECT_EQ(ds.mgr()->superTileCount, 0);
    char path[kDamPathBytes];
    ASSERT_GT(DatasetMgr_GetTileFileInfo(ds.mgr(), 0, path, nullptr), 0);
    EXPECT_NE(std::string(path).find("t000x000.dam"), std::string::npos);
}

TEST(DatasetMgrSuperTiles, LocatorNamingAMissingSuperTileIsRefusedWhereverUsed) {
    DatasetSpec spec;
    spec.levels = 2;
    spec.superColumns = spec.superRows = 1;
    // One super-tile exists, with index 0, so 9 points outside the table. The open does not reject
    // it, and each lookup below has to refuse it by its own failure value.
    spec.damage.locatorSuperTile = 9;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened) << ds.error;
    char name[25] = {};
    EXPECT_EQ(DatasetMgr_GetSuperTileFileNameByTileIndex(ds.mgr(), 0, name), 0);
    EXPECT_EQ(name[0], '\0');
    EXPECT_EQ(DatasetMgr_GetTileSuperTileId(ds.mgr(), 0), 0xFFFFFFFFu);
    char path[kDamPathBytes];
    EXPECT_EQ(DatasetMgr_GetTileFileInfo(ds.mgr(), 0, path, nullptr), -1);
    EXPECT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 0);
}

TEST(DatasetMgrFastTable, BuiltOnlyForAPositiveCellAndCellsInsideTheTable) {
    struct Case {
        const char* what;
        bool zeroWidth;
        double shift;
        bool built;
    };
    // A tile 0 without width gives no usable cell size, so no table is built. Shifted extents
    // still give one, although the tiles then lie partly or wholly outside the area it covers.
    const Case kCases[] = {{"zero-width tile 0", true, 0.0, false},
                           {"extents far from the tiles", false, 1e6, true},
                           {"extents half a tile off", false, 8.0, true}};
    for (const Case& c : kCases) {
        DatasetSpec spec;
        spec.columns = 3;
        spec.rows = 2;
        spec.levels = 2;
        spec.step = 4;
        spec.damage.zeroWidthTile0 = c.zeroWidth;
        spec.damage.extentsShift = c.shift;
        damtest::OpenDataset ds(spec);
        ASSERT_TRUE(ds.opened) << c.what;
        EXPECT_EQ(ds.mgr()->fastTable != nullptr, c.built) << c.what;
        // Queries stay inside the table whatever the extents say.
        const double all[4] = {-1e7, -1e7, 1e7, 1e7};
        int32_t out[8];
        const uint32_t n = DatasetMgr_GetTilesInRect(ds.mgr(), all, 1, out, 8, nullptr);
        // How many tiles are found may depend on the shifted extents, so just the upper bound is
        // fixed: 3 * 2 = 6 tiles. The error value 0xFFFFFFFF would fail here too.
        EXPECT_LE(n, 6u) << c.what;
        for (uint32_t i = 0; i < n; ++i) EXPECT_LT(out[i], 6) << c.what;
    }
}

TEST(DatasetMgrStages, StagesLoadAndReportTheLastCompleteOne) {
    DatasetSpec spec;
    spec.levels = 4;
    spec.tile.blockSize = 48;
    spec.tile.stages = 3;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened) << ds.error;
    DamContext* ctx = ds.context.get();
    // -1 means no stage is loaded, which keeps it apart from 0, the index of the first stage.
    EXPECT_EQ(DatasetMgr_GetTileLoadedStages(ds.mgr(), 0), -1);
    ASSERT_EQ(DatasetMgr_LoadTileStage(ds.mgr(), ctx, 0, 0), 1);
    EXPECT_EQ(DatasetMgr_GetTileLoadedStages(ds.mgr(), 0), 0);
    ASSERT_EQ(DatasetMgr_LoadTileStage(ds.mgr(), ctx, 0, 2), 1);
    EXPECT_EQ(DatasetMgr_GetTileLoadedStages(ds.mgr(), 0), 0) << "stage 1 is still missing";
    ASSERT_EQ(DatasetMgr_LoadTileStage(ds.mgr(), ctx, 0, 1), 1);
    // Once stage 1 fills the gap, the stage 2 loaded earlier counts as well and the result jumps
    // from 0 to 2.
    EXPECT_EQ(DatasetMgr_GetTileLoadedStages(ds.mgr(), 0), 2);
    EXPECT_EQ(DatasetMgr_GetTileLoadedBlocks(ds.mgr(), 0), DatasetMgr_GetTileBlocks(ds.mgr(), 0));
    EXPECT_EQ(DatasetMgr_LoadTileStage(ds.mgr(), ctx, 0, 3), 0) << "no stage 3";
    EXPECT_EQ(DatasetMgr_ReleaseTileStage(ds.mgr(), 0, 1), 1);
    // Releasing the middle stage opens the gap again: stage 2 was not released, but the unbroken
    // run now ends at 0.
    EXPECT_EQ(DatasetMgr_GetTileLoadedStages(ds.mgr(), 0), 0);
    // A stage in use keeps its tile.
    DatasetMgr_GetLoadedTile(ds.mgr(), 0)->stageStates[0] = kDamStageInUse;
    EXPECT_EQ(DatasetMgr_ReleaseTile(ds.mgr(), ctx, 0), 0);
    DatasetMgr_ReleaseAllTileInfo(ds.mgr(), ctx);
    EXPECT_NE(DatasetMgr_GetLoadedTile(ds.mgr(), 0), nullptr);
    // Closing is stronger than the two releases above. It removes the tile even though its stage
    // is still marked in use.
    DatasetMgr_CloseDataset(ds.mgr(), ctx);
    EXPECT_EQ(ds.mgr()->loadedCount, 0);
    EXPECT_EQ(ctx->blockCache.usedCount, 0) << "closing returns every block";
}

}  // namespace
