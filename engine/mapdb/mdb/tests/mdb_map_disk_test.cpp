/*
 * Checks how tiles and whole disks are turned into map records, along with the volume labels and
 * node id widths they carry. A disk factory builds one tile after another, and each tile gets its
 * label index from a label manager. A tile with separate sub-files is read by opening all files; a
 * combined one goes through the MET parser, and falls back to all files when its routing data
 * cannot be read. The fixtures install an in-memory map and a parser callback, and the differing
 * map ids show which route supplied the result.
 */
#include "engine/mapdb/mdb/mdb_map_disk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_img_directory.h"
#include "engine/mapdb/mdb/mdb_mar.h"
#include "engine/mapdb/mdb/mdb_met.h"
#include "engine/mapdb/mdb/mdb_sort.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/mapdb/mdb/tests/mdb_test_bytes.h"
#include "engine/mapdb/tests/support/mdb_map_database_for_tests.h"
#include "engine/storage/fil/tests/fil_test_support.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"

namespace {

using Velmarsh::Mdb::FileInfo;
using Velmarsh::Mdb::InMemoryMapForTests;
using Velmarsh::Mdb::MapDiskFactory;
using Velmarsh::Mdb::MapTileFactory;
using Velmarsh::Mdb::VolumeLabelInfo;
using Velmarsh::Mdb::VolumeLabelManager;

// Leaves the index alone, since the manager assigns it on registration.
VolumeLabelInfo Label(const char* text, uint8_t major, uint8_t minor) {
    VolumeLabelInfo label;
    label.label = text;
    label.version_major = major;
    label.version_minor = minor;
    return label;
}

TEST(MdbMapDiskTest, VolumeLabels_SameLabelSharesIndexInOrderOfRegistration) {
    VolumeLabelManager manager;
    VolumeLabelInfo b = Label("B", 1, 0);
    VolumeLabelInfo a = Label("A", 1, 0);
    VolumeLabelInfo b2 = Label("B", 1, 0);
    VolumeLabelInfo bNewer = Label("B", 1, 5);
    // The manager writes the index back into the argument. B 1.0 takes 0, A takes 1, the second B
    // 1.0 finds the existing entry and gets 0, and B 1.5 counts as a new label and gets 2. Indexes
    // therefore follow arrival, even though A sorts before B.
    manager.AddVolumeLabelInfo(b);
    manager.AddVolumeLabelInfo(a);
    manager.AddVolumeLabelInfo(b2);
    manager.AddVolumeLabelInfo(bNewer);
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(b2.index, 0);
    EXPECT_EQ(bNewer.index, 2);
    EXPECT_EQ(manager.GetVolumeLabelList().size(), 3u);
    // The label text is compared before the version, so A 9.9 still precedes B 0.0; the version
    // only decides between equal labels.
    EXPECT_TRUE(Label("A", 9, 9) < Label("B", 0, 0));
    EXPECT_TRUE(Label("B", 1, 0) < Label("B", 1, 5));
    manager.ClearVolumeLabelList();
    EXPECT_TRUE(manager.GetVolumeLabelList().empty());
}

using mdb_test::Put32;

TEST(MdbMapDiskTest, MaxNodeIdBits_IsBitLengthOfLargestNodeCount) {
    const uint32_t counts[] = {1, 5, 300};
    // The layer headers start at 16 and take 92 bytes each, which makes the file 292 bytes long.
    std::vector<uint8_t> bytes(16 + 3 * 92, 0);
    for (int k = 0; k < 3; ++k) {
        const std::size_t layer = 16 + 92 * static_cast<std::size_t>(k);
        Put32(bytes, layer + 8, 1000);            // node table position
        Put32(bytes, layer + 12, 4);              // record size
        // The node count is not stored but follows from length divided by record size, for example
        // 1200 / 4 = 300.
        Put32(bytes, layer + 16, 4 * counts[k]);  // length
    }
    MarWorkArea mar;
    mar.file = mdb_test::MemoryHandle(bytes);
    mar.layer_table_position = 16;
    mar.layer_record_size = 92;
    mar.layer_table_length = 3 * 92;
    mar.layer_count = 3;
    // The largest count decides: 300 lies between 256 and 511 and so needs 9 bits.
    EXPECT_EQ(Velmarsh::Mdb::mdb_mar_max_node_id_bits(&mar), 9u);
    // A layer header past the file is skipped; none readable gives 0.
    mar.layer_count = 4;
    EXPECT_EQ(Velmarsh::Mdb::mdb_mar_max_node_id_bits(&mar), 9u);
    mar.file = mdb_test::MemoryHandle({});
    EXPECT_EQ(Velmarsh::Mdb::mdb_mar_max_node_id_bits(&mar), 0u);
}

class MdbMapDiskFactoryTest : public fil_test::FilFixture {
protected:
    void SetUp() override {
        FilFixture::SetUp();
        db = std::make_shared<InMemoryMapForTests>();
        // Differs from the id that the MET parser callback reports, so a test can tell where a
        // tile's data came from.
        db->info.map_id = 0x600001;
        db->info.bbox = {10, 20, 0, 0};
        db->fmi_bits = 0x5;
        db->tide_section_len = 10;
        Velmarsh::Mdb::InstallMapDatabaseForTests("0:MAP1", db);
    }
    void TearDown() override {
        Velmarsh::Mdb::RemoveMapDatabasesForTests();
        // The parser is global and may capture the fixture or a test's locals, so it must not
        // remain installed after the test.
        Velmarsh::Mdb::Internal::MetFileParser::SetParser({});
        // Files the block cache still holds go before the file system does.
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("/");
        // Cached files can be keyed by a plain path or by a disk number path such as 0:MAP1, so
        // both prefixes have to be dropped.
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("0:");
        FilFixture::TearDown();
    }

    FileInfo Tile(const char* path) {
        FileInfo file;
        file.path = path;
        // Sub-files 1 and 2 being listed separately is what makes this a tile of separate files
        // rather than a combined one.
        file.subfiles = {{0, 1}, {1, 2}, {2, 3}};
        return file;
    }

    std::shared_ptr<InMemoryMapForTests> db;
    int progress = 0;
    // Passed to the factories as the progress callback; it counts the tiles that got past the path
    // check.
    std::function<void()> count = [this] { ++progress; };
};

TEST_F(MdbMapDiskFactoryTest, Tile_EmptyPathFailsBeforeCallbackAndEmptyCallbackThrows) {
    VolumeLabelManager labels;
    MapTileFactory factory(count, labels);
    // The path is checked before the callback runs, hence no progress. With a usable path the
    // callback is invoked without testing whether it is empty, so std::function throws.
    EXPECT_FALSE(factory.ProcessTile(FileInfo{}, nullptr, 0));
    EXPECT_EQ(progress, 0);
    MapTileFactory silent(std::function<void()>{}, labels);
    EXPECT_THROW(silent.ProcessTile(Tile("0:MAP1"), nullptr, 0), std::bad_function_call);
}

TEST_F(MdbMapDiskFactoryTest, Tile_SeparateSubfilesReadThroughAllFilesRoute) {
    bool parserAsked = false;
    Velmarsh::Mdb::Internal::MetFileParser::SetParser(
        [&](auto, auto, auto, auto, auto, auto) { return parserAsked = true; });
    VolumeLabelManager labels;
    MapTileFactory factory(count, labels);
    ASSERT_TRUE(factory.ProcessTile(Tile("0:MAP1"), nullptr, 77));
    EXPECT_FALSE(parserAsked);  // not a combined file: no MET route
    EXPECT_EQ(progress, 1);
    const Velmarsh::Mdb::TileInfo& tile = factory.GetTileInfo();
    EXPECT_EQ(tile.map_id, 0x600001u);
    EXPECT_EQ(tile.bbox.north, 10);
    EXPECT_EQ(tile.path, "0:MAP1");
    EXPECT_EQ(tile.subfiles.size(), 3u);
    EXPECT_EQ(tile.find_menu_bits, 0x5u);
    // Only the tide bit is compared, as other content flags are not the subject here. It results
    // from the tide section length set by the fixture.
    EXPECT_EQ(tile.flags & kMdbFlagTidePresent, kMdbFlagTidePresent);
    EXPECT_EQ(tile.volume_label_index, 0);  // the (unreadable) disk's empty label
    EXPECT_EQ(labels.GetVolumeLabelList().size(), 1u);
    EXPECT_TRUE(factory.GetCopyrights().empty());  // no label reader here
}

TEST_F(MdbMapDiskFactoryTest, Tile_MapThatDoesNotOpenOrReadFails) {
    VolumeLabelManager labels;
    MapTileFactory factory(count, labels);
    // No map is installed under this path, so opening fails. Below, the map does open but its info
    // read reports an error; a new factory is used for that case.
    EXPECT_FALSE(factory.ProcessTile(Tile("0:NONE"), nullptr, 0));
    db->info_status = 1;
    MapTileFactory other(count, labels);
    EXPECT_FALSE(other.ProcessTile(Tile("0:MAP1"), nullptr, 0));
}

TEST_F(MdbMapDiskFactoryTest, Disk_WithoutTilesFails) {
    MapDiskFactory factory(count);
    MDB_img_directory_type directory;
    directory.disk_value = 99;
    EXPECT_FALSE(factory.ProcessDisk(3, directory));
    // The image record is filled in even though the call fails, so a caller may find the disk
    // number and value there after false.
    EXPECT_EQ(factory.GetImgInfo().disk, 3);
    EXPECT_EQ(factory.GetImgInfo().disk_value, 99u);
}

TEST_F(MdbMapDiskFactoryTest, Disk_BuildsTilesAndStopsAtFailingOne) {
    MapDiskFactory factory(count);
    MDB_img_directory_type directory;
    // The third tile has the empty path. The two before it are kept, the fourth is not attempted,
    // and progress stays at 2 because the failing tile never reaches the callback.
    directory.tiles = {Tile("0:MAP1"), Tile("0:MAP1"), Tile(""), Tile("0:MAP1")};
    EXPECT_FALSE(factory.ProcessDisk(0, directory));
    EXPECT_EQ(factory.GetTiles().size(), 2u);  // built before the empty path
    EXPECT_EQ(progress, 2);
    EXPECT_EQ(factory.GetImgInfo().first_tile_code, 0xFFFFFFFFu);

    MapDiskFactory good(count);
    // Cuts the list down to the two valid tiles.
    directory.tiles.resize(2);
    ASSERT_TRUE(good.ProcessDisk(0, directory));
    EXPECT_EQ(good.GetTiles().size(), 2u);
    // Both tiles come from the same disk, so the second reuses the first label entry instead of
    // adding one.
    EXPECT_EQ(good.GetTiles()[1].volume_label_index, 0);
    EXPECT_EQ(good.GetVolumeLabels().GetVolumeLabelList().size(), 1u);
}

// Builds the smallest MET header the route accepts here: the little-endian length 371 (0x73,
// 0x01), then the signature at offset 2. The parser callback supplies the content, so the rest can
// stay zero.
std::vector<uint8_t> MetSubfile() {
    std::vector<uint8_t> b(371, 0);
    b[0] = 371 & 0xFF;
    b[1] = 371 >> 8;
    std::memcpy(&b[2], "KELDRA MET", 10);
    b[12] = 3;
    return b;
}

// Builds a MAR sub-file with one layer: table length and record size are both 92. The layer header
// at 40 points to a node table at 200 with 4-byte records, from which a reader derives the node
// count.
std::vector<uint8_t> MarSubfile(uint32_t nodes) {
    std::vector<uint8_t> b(200, 0);
    b[0] = 37;
    std::memcpy(&b[2], "KELDRA MAR", 10);
    b[12] = 1;
    Put32(b, 21, 40);  // layer table
    Put32(b, 25, 92);
    Put32(b, 29, 92);
    Put32(b, 40 + 8, 200);  // node table
    Put32(b, 40 + 12, 4);
    Put32(b, 40 + 16, 4 * nodes);
    // The node table must really exist within the file; 300 nodes give 1400 bytes.
    b.resize(200 + 4 * nodes, 0);
    return b;
}

class MdbMetRouteTest : public MdbMapDiskFactoryTest {
protected:
    void SetUp() override {
        MdbMapDiskFactoryTest::SetUp();
        db->db_files[".MET"] = {MetSubfile(), 0};
        Velmarsh::Mdb::Internal::MetFileParser::SetParser(
            [this](MDB_work_area_type*, MetWorkArea*, const MDB_srt_file_collection_type*,
                   Velmarsh::Mdb::TileInfo* tile, std::set<UNI::String>* copyrights,
                   VolumeLabelInfo* label) {
                ++parsed;
                tile->map_id = 0x700007;
                tile->flags2 = routing ? kMdbRoutingGraphPresent : 0;
                copyrights->insert("(c) Met");
                label->label = "From MET";
                return true;
            });
    }
    FileInfo Combined() {
        FileInfo file;
        file.path = "0:MAP1";
        // Neither sub-file 1 nor 2 is listed, which makes the map count as combined.
        file.subfiles = {{0, 1}};
        return file;
    }
    int parsed = 0;
    bool routing = false;
};

TEST_F(MdbMetRouteTest, CombinedMapReadFromMetFile) {
    VolumeLabelManager labels;
    MapTileFactory factory(count, labels);
    ASSERT_TRUE(factory.ProcessTile(Combined(), nullptr, 0));
    EXPECT_EQ(parsed, 1);
    EXPECT_EQ(db->last_open_flags, 2);  // tree and labels only
    EXPECT_EQ(factory.GetTileInfo().map_id, 0x700007u);
    // The parser only supplies the label text; the index is assigned when the label is registered
    // with the manager.
    EXPECT_EQ(factory.GetTileInfo().volume_label_index, 0);
    EXPECT_EQ(labels.GetVolumeLabelList().begin()->label, "From MET");
    EXPECT_EQ(factory.GetCopyrights().count("(c) Met"), 1u);
}

TEST_F(MdbMetRouteTest, RoutingGraphGivesNodeIdWidth) {
    routing = true;
    // The routing flag makes the factory look for this sub-file. Its 300 nodes need 9 bits, and
    // the open flags stay at 2 because no fallback is required.
    db->db_files[".MAR"] = {MarSubfile(300), 0};
    VolumeLabelManager labels;
    MapTileFactory factory(count, labels);
    ASSERT_TRUE(factory.ProcessTile(Combined(), nullptr, 0));
    EXPECT_EQ(db->last_open_flags, 2);
    EXPECT_EQ(factory.GetTileInfo().max_node_id_bits, 9u);
}

TEST_F(MdbMetRouteTest, UnreadableRoutingGraphFallsBackToAllFiles) {
    routing = true;  // and no MAR sub-file
    VolumeLabelManager labels;
    MapTileFactory factory(count, labels);
    ASSERT_TRUE(factory.ProcessTile(Combined(), nullptr, 0));
    // The MET parser did run and succeed, but its result is given up: the map is reopened with all
    // files and the id becomes the one from the map's own info. The width stays 0, as no node
    // table could be read.
    EXPECT_EQ(parsed, 1);
    EXPECT_EQ(db->last_open_flags, kMdbOpenAllFiles);
    EXPECT_EQ(factory.GetTileInfo().map_id, 0x600001u);
    EXPECT_EQ(factory.GetTileInfo().max_node_id_bits, 0u);
}

TEST_F(MdbMapDiskFactoryTest, VolumeLabel_OfMountedDiskTakesDescriptionAndVersion) {
    fil_test::ImageSpec spec =
        one_volume({fil_test::FileSpec("MAP", "GMP", std::string(64, '\0'))});
    spec.version_major = 3;
    spec.version_minor = 5;
    spec.volumes[0].label = "Coast";
    const uint16_t disk = map_image("/maps/v.img", fil_test::build_image(spec).bytes);
    ASSERT_NE(disk, FIL_NO_DISK);
    const VolumeLabelInfo label(disk);
    EXPECT_EQ(label.label, "Coast");
    EXPECT_EQ(label.version_major, 3);
    EXPECT_EQ(label.version_minor, 5);
    // A label read from a disk is not registered yet; -1 marks that until a manager assigns an
    // index.
    EXPECT_EQ(label.index, -1);
    // No disk 120 is mounted, and construction must then leave an empty label and version 0
    // instead of failing.
    const VolumeLabelInfo none(120);
    EXPECT_TRUE(none.label.empty());
    EXPECT_EQ(none.version_major, 0);
}

}  // namespace
