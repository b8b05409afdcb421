/*
 * Checks the files of a routing tile (grid, limited-entry bitmap and points of view) and the
 * lookup table of the cache folder. Files are built byte by byte and loaded, or saved and compared
 * with expected bytes, so an error shared by reader and writer still shows. Damaged variants of a
 * good file must be refused without leaving partial data in the target. The tests write only below
 * a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/autorouting/grid/orv_ar_tile_grid.h"
#include "engine/autorouting/grid/persistent_cache.h"
#include "engine/autorouting/tests/support/ar_mask_painter.h"
#include "tests/support/le_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using artest::kLand;
using artest::kWater;
using Orvane::ARPolyline;
using Orvane::NodeIdentifier;
using Orvane::OrvARTileGrid;
using Orvane::PersistentCache;
using Orvane::TileType;
using testsupport::LeBytes;

// A file that cannot be opened gives an empty vector, so a missing file shows up as a size
// mismatch in the caller.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class TileFiles : public testing::Test {
protected:
    // Returns a string by value; the c_str() taken from it in the tests is valid until the end of
    // that full expression, which covers the call it is passed to.
    std::string Path(const char* name) const { return (dir / name).string(); }
    testsupport::TempDir dir;
};

// A grid file with sub-tiles 0 and 2 full, 5 mixed (one blocked cell at
// column 3, row 7 of the sub-tile) with occlusion 0x11, the rest free.
LeBytes HandMadeGridFile() {
    LeBytes f;
    // The header is the number of sub-tiles and the cells along a sub-tile's side. Each entry
    // after it is an occlusion byte and an int32 type, 5 bytes, and a mixed one adds 32 words of
    // cell bits.
    f.i32(1024);
    f.i32(32);
    for (int i = 0; i < 1024; ++i) {
        if (i == 0 || i == 2) {
            f.u8(0);
            f.i32(1);
        } else if (i == 5) {
            f.u8(0x11);
            f.i32(2);
            // The word index is the cell's column and the bit its row, with a set bit for a
            // blocked cell: word 3, bit 7.
            for (int w = 0; w < 32; ++w) f.u32(w == 3 ? 1u << 7 : 0u);
        } else {
            f.u8(0);
            f.i32(0);
        }
    }
    return f;
}

// A tile of one type keeps no file. Save succeeds without writing one, and Load succeeds even
// though the named file does not exist.
TEST_F(TileFiles, UniformTileWritesAndReadsNothing) {
    OrvARTileGrid free(TileType::Free, false);
    EXPECT_TRUE(free.Save(Path("0_0.grd").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir / "0_0.grd"));
    EXPECT_TRUE(free.Load(Path("missing.grd").c_str()));
}

TEST_F(TileFiles, GridWithoutMixedSubTilesIs5128Bytes) {
    artest::MaskPainter mask;
    // The rectangle covers exactly sub-tile 0, which becomes full, so no sub-tile is mixed and no
    // cell bits are written. The size is then 8 + 1024 * 5 = 5128.
    mask.Rect(0, 0, 31, 31, kLand);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    ASSERT_TRUE(tile.Save(Path("t.grd").c_str()));
    const std::vector<uint8_t> bytes = ReadAll(dir / "t.grd");
    ASSERT_EQ(bytes.size(), 5128u);
    LeBytes expected;
    expected.i32(1024);
    expected.i32(32);
    for (int i = 0; i < 1024; ++i) {
        expected.u8(0);
        expected.i32(i == 0 ? 1 : 0);
    }
    EXPECT_EQ(bytes, expected.b);
}

TEST_F(TileFiles, HandMadeGridFileLoads) {
    WriteAll(dir / "h.grd", HandMadeGridFile().b);
    OrvARTileGrid tile(4, 5, false, false);
    ASSERT_TRUE(tile.Load(Path("h.grd").c_str()));
    EXPECT_TRUE(tile.SubTilesCreated());
    EXPECT_EQ(tile.GetTileType(), TileType::Mixed);
    EXPECT_EQ(tile.SubTileType(0), TileType::Full);
    EXPECT_EQ(tile.SubTileType(5), TileType::Mixed);
    EXPECT_EQ(tile.Occlusion(5), 0x11);
    TileType sub = TileType::Free;
    // Sub-tiles are numbered up the first column, so x 3, y 167 falls in sub-tile 5 at row 7, the
    // one blocked cell. A blocked cell reads 0 and a free one 1; the lines below try the next row,
    // the full sub-tile 2 and the free sub-tile 1.
    EXPECT_EQ(tile.GetCellValue(3, 5 * 32 + 7, sub), 0);
    EXPECT_EQ(tile.GetCellValue(3, 5 * 32 + 8, sub), 1);
    EXPECT_EQ(tile.GetCellValue(10, 2 * 32 + 1, sub), 0);
    EXPECT_EQ(tile.GetCellValue(10, 32 + 1, sub), 1);
    // Loaded sub-tiles answer instead of any later image.
    Velmarsh::Daz::Image::Image empty;
    EXPECT_EQ(tile.CreateSubTiles(empty, kWater), TileType::Mixed);
}

TEST_F(TileFiles, GridRoundTripKeepsEveryCell) {
    artest::MaskPainter mask;
    mask.Chart(0.7, 11);
    OrvARTileGrid built(3, 4, false, false);
    ASSERT_EQ(built.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    ASSERT_TRUE(built.Save(Path("r.grd").c_str()));
    OrvARTileGrid loaded(3, 4, false, false);
    ASSERT_TRUE(loaded.Load(Path("r.grd").c_str()));
    // ASSERT stops at the first difference, and the streamed index names the sub-tile.
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(loaded.SubTileType(i), built.SubTileType(i)) << i;
        ASSERT_EQ(loaded.Occlusion(i), built.Occlusion(i)) << i;
        ASSERT_EQ(loaded.IsDangerous(i), built.IsDangerous(i)) << i;
    }
    // The cells are sampled in steps of 2 and 3 to keep the loop short. As 3 and 32 share no
    // factor, the columns tested shift from one sub-tile to the next.
    for (int y = 0; y < 1024; y += 2) {
        for (int x = 0; x < 1024; x += 3) {
            TileType a = TileType::Free;
            TileType b = TileType::Free;
            ASSERT_EQ(loaded.GetCellValue(x, y, a), built.GetCellValue(x, y, b)) << x << "," << y;
        }
    }
}

TEST_F(TileFiles, DamagedGridFilesAreRefusedAndLeaveTheTileUnbuilt) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> good = HandMadeGridFile().b;
    std::vector<uint8_t> badHeader = good;
    badHeader[1] = 0;  // 1024 becomes 0
    std::vector<uint8_t> badType = good;
    // The offset skips the 8 header bytes, the 5 bytes of sub-tile 0 and the occlusion byte of
    // sub-tile 1, which gives byte 14. Type 3 is one above the mixed type 2.
    badType[8 + 1 * 5 + 1] = 3;  // sub-tile 1's type
    std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
    std::vector<uint8_t> longFile = good;
    longFile.push_back(0);
    const Case kCases[] = {
        {"empty", {}},        {"header", badHeader},  {"type 3", badType},
        {"short", shortFile}, {"trailing", longFile},
    };
    // A fresh tile for each case keeps one failed load from hiding the effect of the next.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteAll(dir / "d.grd", c.bytes);
        OrvARTileGrid tile(0, 0, false, false);
        EXPECT_FALSE(tile.Load(Path("d.grd").c_str()));
        EXPECT_FALSE(tile.SubTilesCreated());
        EXPECT_FALSE(tile.HasSubTiles());
    }
    OrvARTileGrid tile(0, 0, false, false);
    EXPECT_FALSE(tile.Load(Path("missing.grd").c_str()));
    EXPECT_FALSE(tile.SubTilesCreated());
}

TEST_F(TileFiles, NrzFileHoldsTheLimitedEntryBitmap) {
    artest::MaskPainter nrz;
    nrz.Set(0, 1023, artest::kLimitedEntry);   // image byte 0
    nrz.Set(33, 1022, artest::kLimitedEntry);  // byte 1024 + 33
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_TRUE(tile.CreateNRZ(nrz.image, artest::kLimitedEntry, kLand));
    ASSERT_TRUE(tile.SaveNRZ(Path("t.nrz").c_str()));
    const std::vector<uint8_t> bytes = ReadAll(dir / "t.nrz");
    ASSERT_EQ(bytes.size(), 131072u);
    // The image starts with the top row, so y 1023 is its first row and x 0 there is bit 0. The
    // second pixel is number 1057, which is bit 1 of byte 132. A whole tile takes 1024 * 1024 / 8
    // = 131072 bytes.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[(1024 + 33) / 8], 1 << ((1024 + 33) % 8));
    // The total shows that no bit besides the two expected ones is set.
    size_t set = 0;
    for (uint8_t b : bytes) set += static_cast<size_t>(std::popcount(b));
    EXPECT_EQ(set, 2u);
}

TEST_F(TileFiles, PovRoundTripClampsBorderNodes) {
    OrvARTileGrid tile(2, 3, false, false);
    ARPolyline border;
    // The first two nodes lie one cell outside tile (2, 3), at tile-relative x -1 and 1024.
    // Loading has to bring them to 0 and 1023; the third is inside and only fills the list.
    border.nodes = {NodeIdentifier(2 * 1024 - 1, 3 * 1024 + 5, 1, 3),
                    NodeIdentifier(3 * 1024, 4 * 1024, 3, 1),
                    NodeIdentifier(2 * 1024 + 7, 3 * 1024 + 9, 0, 0)};
    border.count = 3;
    ARPolyline island;
    island.kind = Orvane::kPolylineIsland;
    island.count = 2;
    // Two contour nodes and four box nodes: the count stays 2 while the list holds 6.
    for (int i = 0; i < 6; ++i) island.nodes.emplace_back(2 * 1024 + 100 + i, 3 * 1024 + 200, 0, 0);
    tile.Polylines() = {border, island};
    ASSERT_TRUE(tile.SavePov(Path("t.pv").c_str()));
    // 4 bytes for the number of polylines, then 8 bytes for each kind and node number and 16 bytes
    // a node, 164 in total. The island is written with its six nodes, box included.
    EXPECT_EQ(ReadAll(dir / "t.pv").size(), 4u + 8u + 3u * 16u + 8u + 6u * 16u);

    OrvARTileGrid loaded(2, 3, false, false);
    ASSERT_TRUE(loaded.LoadPov(Path("t.pv").c_str()));
    ASSERT_EQ(loaded.Polylines().size(), 2u);
    const ARPolyline& b = loaded.Polylines()[0];
    EXPECT_EQ(b.count, 3u);
    EXPECT_EQ(b.nodes[0].x, 2 * 1024);  // -1 read back as 0
    EXPECT_EQ(b.nodes[1].x, 2 * 1024 + 1023);
    EXPECT_EQ(b.nodes[1].y, 3 * 1024 + 1023);
    EXPECT_EQ(b.nodes[1].cornerKind, 3u);
    EXPECT_EQ(b.nodes[0].flags, 3u);
    EXPECT_EQ(loaded.Polylines()[1].kind, Orvane::kPolylineIsland);
    // The file stores 6 nodes, so the loader must take the four box nodes off again to reach 2.
    EXPECT_EQ(loaded.Polylines()[1].count, 2u);
}

TEST_F(TileFiles, PovNodesTakeTheirSubTilesOcclusion) {
    WriteAll(dir / "h.grd", HandMadeGridFile().b);
    OrvARTileGrid tile(0, 0, false, false);
    // The grid has to be loaded first, since the points-of-view file holds no occlusion and the
    // nodes take it from the sub-tiles.
    ASSERT_TRUE(tile.Load(Path("h.grd").c_str()));
    LeBytes pv;
    pv.i32(1);
    pv.i32(Orvane::kPolylineBorderContour);
    pv.i32(2);
    // At x 4, y 161 lies in sub-tile 5 with occlusion 0x11, and y 40 lies in sub-tile 1 with
    // occlusion 0.
    for (int y : {5 * 32 + 1, 40}) {
        pv.i32(4);
        pv.i32(y);
        pv.u32(1);
        pv.u32(1);
    }
    WriteAll(dir / "h.pv", pv.b);
    ASSERT_TRUE(tile.LoadPov(Path("h.pv").c_str()));
    ASSERT_EQ(tile.Polylines().size(), 1u);
    EXPECT_EQ(tile.Polylines()[0].nodes[0].occlusion, 0x11);
    EXPECT_EQ(tile.Polylines()[0].nodes[1].occlusion, 0);
}

TEST_F(TileFiles, EmptyPovFileLoadsNoPolylines) {
    LeBytes pv;
    // Four zero bytes are a complete file. An empty list is a valid result and not a failed load.
    pv.i32(0);
    WriteAll(dir / "e.pv", pv.b);
    OrvARTileGrid tile(0, 0, false, false);
    EXPECT_TRUE(tile.LoadPov(Path("e.pv").c_str()));
    EXPECT_TRUE(tile.Polylines().empty());
}

TEST_F(TileFiles, DamagedPovFilesAreRefusedWhole) {
    // The numbers p and n are what the file claims, while nodes is what is really written, so a
    // case can make the two disagree. Two polylines are written whatever p says.
    auto file = [](int32_t p, int32_t kind, int32_t n, int nodes, int32_t x, uint32_t corner) {
        LeBytes f;
        f.i32(p);
        // A good first polyline, which must not survive a damaged second one.
        f.i32(Orvane::kPolylineBorderContour);
        f.i32(1);
        f.i32(1);
        f.i32(1);
        f.u32(0);
        f.u32(0);
        f.i32(kind);
        f.i32(n);
        for (int i = 0; i < nodes; ++i) {
            f.i32(x);
            f.i32(5);
            f.u32(corner);
            f.u32(0);
        }
        return f.b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {"polyline count past the end", file(1000000, 0, 1, 1, 5, 0)},
        {"negative polyline count", file(-2, 0, 1, 1, 5, 0)},
        {"node count past the end", file(2, 0, 100000, 1, 5, 0)},
        {"negative node count", file(2, 0, -1, 0, 5, 0)},
        {"island without its box", file(2, Orvane::kPolylineIsland, 3, 3, 5, 0)},
        {"hole without its box", file(2, Orvane::kPolylineHole, 0, 0, 5, 0)},
        {"unknown kind", file(2, 7, 1, 1, 5, 0)},
        {"x outside the tile", file(2, 0, 1, 1, 1024, 0)},
        {"negative x", file(2, 0, 1, 1, -1, 0)},
        {"corner kind 5", file(2, 0, 1, 1, 5, 5)},
        {"short",
         [&] {
             auto b = file(2, 0, 2, 2, 5, 0);
             // The claimed numbers are right here; only the last byte of the last node is gone.
             b.pop_back();
             return b;
         }()},
        {"trailing",
         [&] {
             auto b = file(2, 0, 1, 1, 5, 0);
             b.push_back(0);
             return b;
         }()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteAll(dir / "d.pv", c.bytes);
        OrvARTileGrid tile(0, 0, false, false);
        EXPECT_FALSE(tile.LoadPov(Path("d.pv").c_str()));
        // The first polyline is valid in these files, so an empty list shows that a late error
        // discards what was read before it.
        EXPECT_TRUE(tile.Polylines().empty());
    }
    OrvARTileGrid tile(0, 0, false, false);
    // The smallest hole that is accepted: its four nodes are all box corners, which leaves a
    // contour count of 0.
    WriteAll(dir / "ok.pv", file(2, Orvane::kPolylineHole, 4, 4, 5, 0));
    ASSERT_TRUE(tile.LoadPov(Path("ok.pv").c_str()));
    EXPECT_EQ(tile.Polylines()[1].count, 0u);
}

TEST_F(TileFiles, FilesDisabledRefusesEverything) {
    WriteAll(dir / "h.grd", HandMadeGridFile().b);
    LeBytes pv;
    pv.i32(0);
    WriteAll(dir / "e.pv", pv.b);
    artest::MaskPainter mask;
    mask.Set(3, 3, kLand);
    // The last argument turns file access off. The files loaded below are valid, so a refusal can
    // only come from that setting.
    OrvARTileGrid tile(0, 0, false, true);
    EXPECT_TRUE(tile.FilesDisabled());
    EXPECT_FALSE(tile.Load(Path("h.grd").c_str()));
    EXPECT_FALSE(tile.SubTilesCreated());
    EXPECT_FALSE(tile.LoadPov(Path("e.pv").c_str()));
    EXPECT_FALSE(tile.SaveNRZ(Path("t.nrz").c_str()));
    // Building from an image still works with files off. The Save that follows therefore has a
    // mixed tile to write and must fail because of the setting.
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    EXPECT_FALSE(tile.Save(Path("t.grd").c_str()));
    EXPECT_FALSE(tile.SavePov(Path("t.pv").c_str()));
    // A uniform tile normally reports success without touching a file; with files off it has to
    // report failure too.
    OrvARTileGrid uniform(TileType::Free, true);
    EXPECT_FALSE(uniform.Save(Path("u.grd").c_str()));
    EXPECT_FALSE(uniform.Load(Path("h.grd").c_str()));
    // Besides returning false, the refused saves must not leave even an empty file behind.
    for (const char* name : {"t.grd", "t.nrz", "t.pv", "u.grd"})
        EXPECT_FALSE(std::filesystem::exists(dir / name));
}

// Saving does not create folders. The tile is given real content first, so the missing folder is
// the reason for the failures.
TEST_F(TileFiles, WritesIntoAMissingFolderFail) {
    artest::MaskPainter mask;
    mask.Set(3, 3, kLand);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_TRUE(tile.CreateNRZ(mask.image, artest::kLimitedEntry, kLand));
    EXPECT_FALSE(tile.SaveNRZ(Path("no/such/t.nrz").c_str()));
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    EXPECT_FALSE(tile.Save(Path("no/such/t.grd").c_str()));
    EXPECT_FALSE(tile.SavePov(Path("no/such/t.pv").c_str()));
    EXPECT_FALSE(PersistentCache::SaveLookupTable(UNI::String(Path("no/such/Lookup.lkp")), {}));
}

// The count written and the number of records are separate, so a test can make them disagree. Rows
// go up from -5, which also covers negative values. The last flag is 0 in even records and 9 in
// odd ones, to show that any nonzero byte reads as true.
LeBytes LookupFile(const char* magic, int32_t count, int records, uint32_t state) {
    LeBytes f;
    f.text(magic);
    f.u32(0x40000000u);  // 2.0f
    f.u32(0x40400000u);  // 3.0f
    f.u32(0x3F800000u);  // 1.0f
    f.i32(count);
    for (int i = 0; i < records; ++i) {
        f.i32(-5 + i);
        f.i32(7);
        f.u32(state);
        f.u8(1);
        f.u8(i % 2 == 0 ? 0 : 9);
    }
    return f;
}

TEST_F(TileFiles, LookupTableReadsHandMadeBytes) {
    // State 2 is the highest value the loader accepts.
    WriteAll(dir / "Lookup.lkp", LookupFile("LTv1", 2, 2, 2).b);
    PersistentCache::LookupTable table;
    ASSERT_TRUE(PersistentCache::LoadLookupTable(UNI::String(Path("Lookup.lkp")), table));
    EXPECT_EQ(table.draught, 2.0f);
    EXPECT_EQ(table.verticalClearance, 3.0f);
    EXPECT_EQ(table.beam, 1.0f);
    ASSERT_EQ(table.tiles.size(), 2u);
    EXPECT_EQ(table.tiles[0].row, -5);
    EXPECT_EQ(table.tiles[0].column, 7);
    EXPECT_EQ(table.tiles[0].state, 2u);
    EXPECT_TRUE(table.tiles[0].gridFileValid);
    EXPECT_FALSE(table.tiles[0].povFileValid);
    EXPECT_TRUE(table.tiles[1].povFileValid);
}

TEST_F(TileFiles, LookupTableRoundTripsByteForByte) {
    PersistentCache::LookupTable table;
    table.draught = 2.0f;
    table.verticalClearance = 3.0f;
    table.beam = 1.0f;
    table.tiles = {{-5, 7, 2, true, false}, {-4, 7, 2, true, true}};
    ASSERT_TRUE(PersistentCache::SaveLookupTable(UNI::String(Path("Lookup.lkp")), table));
    LeBytes expected = LookupFile("LTv1", 2, 2, 2);
    // The hand-made second record ends in a 9, but saving writes 1. The offset is 20 header bytes,
    // one record of 14 and 13 more, byte 47, the last of the file.
    expected.b[20 + 14 + 13] = 1;  // written flags are 0 or 1
    EXPECT_EQ(ReadAll(dir / "Lookup.lkp"), expected.b);
}

TEST_F(TileFiles, LookupTableWithoutRecords) {
    WriteAll(dir / "Lookup.lkp", LookupFile("LTv1", 0, 0, 0).b);
    PersistentCache::LookupTable table;
    ASSERT_TRUE(PersistentCache::LoadLookupTable(UNI::String(Path("Lookup.lkp")), table));
    EXPECT_EQ(table.draught, 2.0f);
    // A file of the header alone is valid: the boat values are read and the list stays empty.
    EXPECT_TRUE(table.tiles.empty());
}

TEST_F(TileFiles, DamagedLookupTablesAreRefusedUntouched) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {"other magic", LookupFile("LTv2", 0, 0, 0).b},
        {"too short for the magic", {'L', 'T'}},
        {"count past the end", LookupFile("LTv1", 3, 2, 0).b},
        {"negative count", LookupFile("LTv1", -1, 0, 0).b},
        {"fewer records than bytes", LookupFile("LTv1", 1, 2, 0).b},
        {"state 3", LookupFile("LTv1", 1, 1, 3).b},
        {"no count",
         [] {
             auto b = LookupFile("LTv1", 0, 0, 0).b;
             // The header has 20 bytes, so cutting it at 18 leaves the count half present after
             // three complete floats.
             b.resize(18);
             return b;
         }()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteAll(dir / "Lookup.lkp", c.bytes);
        PersistentCache::LookupTable table;
        // The table is filled beforehand so that a partial write would show: the files with a full
        // header hold draught 2, and an appended record would make the size 2.
        table.draught = 9.0f;
        table.tiles.push_back({1, 1, 0, false, false});
        EXPECT_FALSE(PersistentCache::LoadLookupTable(UNI::String(Path("Lookup.lkp")), table));
        EXPECT_EQ(table.draught, 9.0f);
        EXPECT_EQ(table.tiles.size(), 1u);
    }
    PersistentCache::LookupTable table;
    EXPECT_FALSE(PersistentCache::LoadLookupTable(UNI::String(Path("missing.lkp")), table));
}

}  // namespace
