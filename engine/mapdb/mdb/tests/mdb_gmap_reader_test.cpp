// The engine's map opener on maps of separate sub-files inside mounted map
// disks: the disk directory, the tile factories, activation, the area walk
// with labels, the nearest and containing area searches, every feature of
// every level against what the map writer wrote, headers assembled byte by
// byte, and maps that must not open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/mapdb/mdb/map_feature.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_gmap_reader.h"
#include "engine/mapdb/mdb/mdb_img_directory.h"
#include "engine/mapdb/mdb/mdb_map_disk.h"
#include "engine/mapdb/mdb/mdb_nearest_area.h"
#include "engine/mapdb/mdb/mdb_services.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/storage/fil/tests/fil_test_support.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "tools/mapwriter/map_writer.h"

namespace {

using mapwriter::Feature;
using mapwriter::FeatureKind;
using mapwriter::LabelEncoding;
using mapwriter::MapPoint;
using mapwriter::MapSpec;
using Velmarsh::Mdb::FileInfo;
using Velmarsh::Mdb::GmapFeature;
using Velmarsh::Mdb::GmapFeatureKind;
using Velmarsh::Mdb::PackedArea;

// One degree in map units.
constexpr int32_t kDegree = (1 << 24) / 360;

// Corners run from the south-west one eastwards and round; the first is not repeated at the end,
// so an area read back has 4 points.
std::vector<MapPoint> Square(int32_t lat, int32_t lon, int32_t edge) {
    return {{lat, lon}, {lat, lon + edge}, {lat + edge, lon + edge}, {lat + edge, lon}};
}

// Leaves max_level at the Feature default, with which the areas of Coast appear on all three
// detailed levels; a caller that wants fewer sets it afterwards, as Coast does for the pond.
Feature Area(uint8_t type, std::string label, std::vector<MapPoint> points, bool extended = false,
             uint8_t subtype = 0) {
    Feature f;
    f.kind = FeatureKind::kPolygon;
    f.type = type;
    f.subtype = subtype;
    f.extended = extended;
    f.label = std::move(label);
    f.points = std::move(points);
    return f;
}

// A coastal map: two harbour areas side by side, an extended water area,
// a lake only on the detailed levels, a classic and an extended line and
// points of both kinds, over three levels.
MapSpec Coast(uint32_t map_id, LabelEncoding encoding, const std::string& prefix = "") {
    // The tests below depend on this data down to the single offset: box edges, type counts, label
    // order and the chosen search points all follow from it, so a changed feature means changed
    // expectations there.
    MapSpec map;
    map.map_id = map_id;
    map.encoding = encoding;
    map.copyrights = {"COPYRIGHT " + prefix + "ONE", "COPYRIGHT TWO"};
    const int32_t lat = 37 * kDegree;
    const int32_t lon = -122 * kDegree;
    map.features.push_back(Area(0x4B, prefix + "NORTH HARBOUR", Square(lat, lon, 2000)));
    map.features.push_back(Area(0x3C, prefix + "SOUTH BAY", Square(lat - 3000, lon, 2500)));
    map.features.push_back(
        Area(0x86, prefix + "OPEN WATER", Square(lat - 9000, lon + 6000, 5000), true, 20));
    Feature lake = Area(0x41, prefix + "POND", Square(lat + 5001, lon + 5003, 777));
    // Present on levels 0 and 1 and gone on level 2, which gives the walks a level with one area
    // fewer.
    lake.max_level = 1;
    map.features.push_back(lake);
    Feature line;
    line.kind = FeatureKind::kLine;
    line.type = 0x1F;
    line.label = prefix + "RIVER";
    line.points = {{lat + 10, lon - 100}, {lat + 1234, lon + 40000}, {lat - 20000, lon + 41000}};
    map.features.push_back(line);
    // Copied from the river to keep its line kind; every other field that differs is overwritten.
    // Its far end at lon - 9000 is the westernmost point of the map and sets the west edge of the
    // box.
    Feature contour = line;
    contour.extended = true;
    contour.type = 0x03;
    contour.subtype = 2;
    contour.label = "";
    contour.points = {{lat - 50, lon - 70}, {lat - 51, lon - 9000}};
    map.features.push_back(contour);
    // No kind is set here or for the light and the shield: they rely on a new Feature being a
    // point.
    Feature kiosk;
    kiosk.type = 0x2F;
    kiosk.subtype = 0x05;
    kiosk.label = prefix + "KIOSK [NORD]";
    kiosk.points = {{lat + 700, lon + 900}};
    map.features.push_back(kiosk);
    Feature light;
    light.type = 0x01;
    light.extended = true;
    light.subtype = 3;
    light.label = prefix + "LIGHT";
    light.points = {{lat - 8000, lon + 30000}};
    map.features.push_back(light);
    Feature shield;
    shield.type = 0x06;
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the digits of "101" would become part of the escape.
    shield.label =
        "\x01"
        "101";
    shield.points = {{lat + 33, lon + 44}};
    shield.max_level = 0;
    map.features.push_back(shield);
    return map;
}

// Mounts written maps as disks and keeps one work area open at a time. A test usually goes from
// Mount to Tile to Open and then reads through the returned reference, with Label and AreaLabels
// turning what it finds into text that can be compared.
class GmapReaderTest : public fil_test::FilFixture {
protected:
    void TearDown() override {
        // The work area reads through the block cache and the disk layer, so it is destroyed
        // before either is cleared.
        area_.reset();
        // Files the block cache still holds go before the file system does.
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("");
        FilFixture::TearDown();
    }

    // The block cache keeps the pages of a disk file under the image's path
    // for the life of the process: every image of a test run gets a path of
    // its own.
    static std::string Unique(const char* path) {
        // Static, so it counts on across all tests of the process, just as the cache does: the
        // first call for "/maps/two" could give "/maps/two.1.img" and no later call gives it
        // again.
        static int images = 0;
        return std::string(path) + "." + std::to_string(++images) + ".img";
    }

    uint16_t Mount(const char* path, const std::vector<MapSpec>& maps) {
        return map_image(Unique(path).c_str(), mapwriter::WriteMapDisk(maps));
    }

    // The FileInfo of the directory's map k of the disk.
    static FileInfo Tile(uint16_t disk, size_t k) {
        MDB_img_directory_type directory;
        EXPECT_EQ(mdb_read_img_directory(disk, &directory), 0);
        // A failed EXPECT does not end the function, so the lookup uses at(), which throws on a
        // bad index where operator[] would read outside the vector.
        EXPECT_LT(k, directory.tiles.size());
        FileInfo file = directory.tiles.at(k);
        file.map_id = 1;  // callers that activate name the map
        return file;
    }

    // The new area replaces the one held before, which is destroyed then: a reference from an
    // earlier Open must not be used after the next one.
    MDB_work_area_type& Open(const FileInfo& file) {
        area_ = Velmarsh::Mdb::WorkArea::Activate(file);
        EXPECT_NE(area_, nullptr);
        // A null area has already failed the test; an empty one stands in so that the returned
        // reference is valid and the test can run on.
        if (area_ == nullptr) area_ = std::make_unique<MDB_work_area_type>();
        return *area_;
    }

    static std::string Label(MDB_work_area_type& area, uint32_t label) {
        // Labels are compared as UTF-8 whatever the map's own encoding, so one expectation serves
        // maps in all of them.
        return Velmarsh::Mdb::Internal::MapFeature::FetchLabel(area, label)->toUtf8();
    }

    // Every area the walk hands out, by label.
    static std::vector<std::string> AreaLabels(MDB_work_area_type& area) {
        std::vector<std::string> labels;
        PackedArea out;
        // The first call sets the walk's position, kept in the work area, and the later ones go on
        // from there. Fetching a label in between does not disturb it; another search on the same
        // area could.
        int status = MDB_get_1st_area_filtered(&area, out, 0, nullptr, nullptr);
        while (status == 0) {
            labels.push_back(Label(area, out.label));
            status = MDB_get_nxt_area_filtered(&area, out, 0, nullptr, nullptr);
        }
        // The loop ends on any status but 0; this check tells the regular end of the walk from a
        // read that failed halfway.
        EXPECT_EQ(status, kMdbNotFound);
        return labels;
    }

    // Sole owner of the open area; the references handed out by Open point into it.
    std::unique_ptr<MDB_work_area_type> area_;
};

TEST_F(GmapReaderTest, DiskDirectory_ListsEachMapWithItsSubfiles) {
    const uint16_t disk = Mount(
        "/maps/two", {Coast(1001, LabelEncoding::kCodePage), Coast(2002, LabelEncoding::kUtf8)});
    ASSERT_NE(disk, FIL_NO_DISK);
    MDB_img_directory_type directory;
    ASSERT_EQ(mdb_read_img_directory(disk, &directory), 0);
    ASSERT_EQ(directory.tiles.size(), 2u);
    // A tile's path is the disk number, a colon and the map's name: identifier 1001 in decimal,
    // filled with zeros to eight digits. It has no extension because it stands for all sub-files
    // of the map.
    EXPECT_EQ(directory.tiles[0].path, UNI::String(std::to_string(disk) + ":00001001"));
    EXPECT_EQ(directory.tiles[1].path, UNI::String(std::to_string(disk) + ":00002002"));
    for (const FileInfo& tile : directory.tiles) {
        EXPECT_EQ(tile.subfiles.size(), 3u);
        EXPECT_EQ(tile.location, 0u);
        // 0, 1 and 2 are the indices that mdb_file_test.cpp expects for the extensions TRE, LBL
        // and RGN.
        for (unsigned type : {0u, 1u, 2u}) EXPECT_EQ(tile.subfiles.count(type), 1u) << type;
    }
    EXPECT_TRUE(directory.srt_files.empty());
    EXPECT_EQ(directory.mps_index, -1);
    EXPECT_EQ(directory.name, "MAPS");
    // The directory is still full from the call above, so this also shows that a failed read
    // empties it.
    EXPECT_EQ(mdb_read_img_directory(static_cast<uint16_t>(disk + 1), &directory), 1);
    EXPECT_TRUE(directory.tiles.empty());
}

TEST_F(GmapReaderTest, ProcessDisk_BuildsATileOfEveryMap) {
    const uint16_t disk = Mount("/maps/two", {Coast(1001, LabelEncoding::kCodePage),
                                              Coast(2002, LabelEncoding::kSixBit, "B ")});
    MDB_img_directory_type directory;
    ASSERT_EQ(mdb_read_img_directory(disk, &directory), 0);
    int progress = 0;
    Velmarsh::Mdb::MapDiskFactory factory([&] { ++progress; });
    ASSERT_TRUE(factory.ProcessDisk(disk, directory));
    ASSERT_EQ(factory.GetTiles().size(), 2u);
    // The callback ran once for each map on the disk.
    EXPECT_EQ(progress, 2);
    EXPECT_EQ(factory.GetTiles()[0].map_id, 1001u);
    EXPECT_EQ(factory.GetTiles()[1].map_id, 2002u);
    const bbox_type& box = factory.GetTiles()[0].bbox;
    // The box is given in 32-bit units, map units shifted left by 8. Its north edge is the top of
    // the pond, 5001 + 777 above the base latitude; its west edge is the far end of the contour.
    EXPECT_EQ(box.north, (37 * kDegree + 5001 + 777) << 8);
    EXPECT_EQ(box.west, (-122 * kDegree - 9000) << 8);
    EXPECT_EQ(factory.GetTiles()[1].path, UNI::String(std::to_string(disk) + ":00002002"));
    // Copyright texts of both maps, each once.
    const std::set<UNI::String> copyrights = factory.GetCopyrights();
    EXPECT_EQ(copyrights.size(), 3u);
    EXPECT_EQ(copyrights.count("COPYRIGHT ONE"), 1u);
    EXPECT_EQ(copyrights.count("COPYRIGHT B ONE"), 1u);
    EXPECT_EQ(copyrights.count("COPYRIGHT TWO"), 1u);
    EXPECT_EQ(factory.GetImgInfo().disk, disk);
}

TEST_F(GmapReaderTest, Activate_OpensTheMapAndItsLevels) {
    const uint16_t disk = Mount("/maps/one", {Coast(0x123456, LabelEncoding::kCodePage)});
    MDB_work_area_type& area = Open(Tile(disk, 0));
    EXPECT_TRUE(MDB_open_chk(&area));
    // Tile put 1 into the FileInfo, so this number can only have come from the map itself.
    EXPECT_EQ(area.map_id, 0x123456u);
    EXPECT_EQ(area.map_type, 0);
    EXPECT_EQ(area.label_encoding, 9);
    EXPECT_EQ(area.label_codepage, 1252);
    // The multiplier is a shift: a label number counts steps of 1 << 1 = 2 bytes in the label
    // data.
    EXPECT_EQ(area.label_multiplier, 1);
    EXPECT_EQ(area.open_subfiles, kMdbOpenRegionFile | kMdbOpenLabelFile);
    // One unit of a level with b bits is 2^(24 - b) map units: 1, 8, 64 and 128 for the four
    // levels.
    EXPECT_EQ(area.level_bits[0], 24);
    EXPECT_EQ(area.level_bits[1], 21);
    EXPECT_EQ(area.level_bits[2], 18);
    EXPECT_EQ(area.level_bits[3], 17);
    // The empty top level is not one to search.
    EXPECT_EQ(area.levels_present, 0x7);
    // The empty level still counts as the last one, though levels_present has no bit for it.
    EXPECT_EQ(area.last_level, 3);
    EXPECT_NE(area.pnt_overview_pos, 0);
    EXPECT_EQ(area.pnt_overview_count, 2u);  // kiosk and shield
    EXPECT_EQ(area.pnt_types2_count, 1u);    // the light
    // The classic types 0x4B, 0x3C and 0x41; the extended 0x86 is not counted here.
    EXPECT_EQ(area.polygon_types.size(), 3u);
    EXPECT_TRUE(Velmarsh::Mdb::WorkArea::ContainsWaterCoverage(&area));
}

TEST_F(GmapReaderTest, AreaWalk_ReturnsEachAreaWithItsLabelInEveryEncoding) {
    const LabelEncoding kEncodings[] = {LabelEncoding::kSixBit, LabelEncoding::kCodePage,
                                        LabelEncoding::kUtf8, LabelEncoding::kHuffman};
    for (LabelEncoding encoding : kEncodings) {
        const uint16_t disk = Mount("/maps/encoding", {Coast(7, encoding)});
        MDB_work_area_type& area = Open(Tile(disk, 0));
        // Classic areas come before extended ones, so POND precedes OPEN WATER although Coast adds
        // it later.
        EXPECT_EQ(AreaLabels(area),
                  (std::vector<std::string>{"NORTH HARBOUR", "SOUTH BAY", "POND", "OPEN WATER"}))
            << static_cast<int>(encoding);
        // The coarsest level has lost the lake.
        area.current_level = 2;
        EXPECT_EQ(AreaLabels(area),
                  (std::vector<std::string>{"NORTH HARBOUR", "SOUTH BAY", "OPEN WATER"}));
    }
}

TEST_F(GmapReaderTest, Labels_SixBitSymbolsAndShieldsComeThroughIntact) {
    const uint16_t disk = Mount("/maps/six", {Coast(7, LabelEncoding::kSixBit)});
    MDB_work_area_type& area = Open(Tile(disk, 0));
    // Brackets and the control byte before "101" lie outside plain letters and digits, which makes
    // them the hard part of a six-bit encoding.
    std::vector<std::string> points;
    ASSERT_EQ(Velmarsh::Mdb::mdb_gmap_walk_level(&area, 0,
                                                 [&](const GmapFeature& f) {
                                                     if (f.kind == GmapFeatureKind::kPoint) {
                                                         points.push_back(Label(area, f.label));
                                                     }
                                                     // Returning true asks the walk to go on to the next
                                                     // feature.
                                                     return true;
                                                 }),
              0);
    // The shield comes before the light, although Coast adds it last, because extended points
    // follow the classic ones.
    EXPECT_EQ(points, (std::vector<std::string>{"KIOSK [NORD]",
                                                "\x01"
                                                "101",
                                                "LIGHT"}));
}

TEST_F(GmapReaderTest, AreaWalk_KeepsToTheSearchBoxAndTheFilter) {
    const uint16_t disk = Mount("/maps/one", {Coast(7, LabelEncoding::kUtf8)});
    MDB_work_area_type& area = Open(Tile(disk, 0));
    const int32_t lat = (37 * kDegree + 1000) << 8;
    const int32_t lon = (-122 * kDegree + 1000) << 8;
    // A box of a single point, 1000 units north and east of the corner of the 2000-unit NORTH
    // HARBOUR; the other areas start farther off.
    area.search_box = {lat, lon, lat, lon};
    EXPECT_EQ(AreaLabels(area), (std::vector<std::string>{"NORTH HARBOUR"}));
    // Back to the whole world, so that from here on the filter alone decides: 1 << 30 is 90
    // degrees, and the longitudes span the full range.
    area.search_box = {1 << 30, INT32_MAX, -(1 << 30), INT32_MIN};
    const uint16_t types[] = {0x3C, 0x86};
    // SOUTH BAY's type passes with all 32 subtypes; 0x86 passes with subtype 20, the one Coast
    // gives OPEN WATER.
    const uint32_t masks[] = {0xFFFFFFFFu, 1u << 20};
    MDB_vts_init(&area.filter_set, types, masks, 2);
    EXPECT_EQ(AreaLabels(area), (std::vector<std::string>{"SOUTH BAY", "OPEN WATER"}));
    PackedArea current;
    ASSERT_EQ(MDB_get_1st_area_filtered(&area, current, 0, nullptr, nullptr), 0);
    PackedArea again;
    // MDB_get_area reads the area the walk stands on once more without moving on, so it needs a
    // successful first or next call before it.
    ASSERT_EQ(MDB_get_area(&area, again, 0, nullptr), 0);
    EXPECT_EQ(again.label, current.label);
    EXPECT_EQ(again.points.size(), 4u);
}

TEST_F(GmapReaderTest, NearestAndContainingAreas_AnswerAtChosenPoints) {
    const uint16_t disk = Mount("/maps/one", {Coast(7, LabelEncoding::kCodePage)});
    MDB_work_area_type& area = Open(Tile(disk, 0));
    // Turns offsets from the base corner of Coast, in map units, into a position in 32-bit units.
    const auto at = [](int32_t dlat, int32_t dlon) {
        return scposn_type_{(37 * kDegree + dlat) << 8, (-122 * kDegree + dlon) << 8};
    };
    struct Case {
        scposn_type_ point;
        uint16_t types;
        const char* first;
    };
    // The types value 0 accepts containing areas only, and 0x8000 asks for the nearest. (2100,
    // 1000) lies 100 units north of NORTH HARBOUR, which ends at 2000, while the pond starts at
    // 5001. (-4000, 5500) is 500 units west of OPEN WATER, but SOUTH BAY ends 1000 units to the
    // north and 3000 to the west.
    const Case kCases[] = {
        {at(1000, 1000), 0, "NORTH HARBOUR"},       // containing
        {at(-1000, 1000), 0, "SOUTH BAY"},          // containing
        {at(-6000, 8000), 0, "OPEN WATER"},         // containing
        {at(2100, 1000), 0x8000, "NORTH HARBOUR"},  // nearest, just north of it
        {at(-4000, 5500), 0x8000, "OPEN WATER"},    // nearest, between the two
    };
    for (const Case& c : kCases) {
        PackedArea scratch;
        uint32_t ids[2] = {};
        // There is room for two results, and the best match must be in the first slot; a second
        // one may or may not be found, so it is not checked.
        ASSERT_EQ(MDB_get_nrst_areas(&area, c.point, scratch, c.types, ids, nullptr, 2), 0)
            << c.first;
        EXPECT_EQ(Label(area, ids[0]), c.first);
    }
    PackedArea scratch;
    uint32_t ids[1] = {};
    // The same point as in the fourth case, now without 0x8000: no area contains it, and the
    // search answers 3 instead of falling back to the nearest.
    EXPECT_EQ(MDB_get_nrst_areas(&area, at(2100, 1000), scratch, 0, ids, nullptr, 1), 3);
}

TEST_F(GmapReaderTest, MapInTheFileSystem_OpensFromItsThreeFiles) {
    const mapwriter::MapFiles files = mapwriter::WriteMapFiles(Coast(5, LabelEncoding::kUtf8));
    ASSERT_EQ(UFS_mkpath("/maps/fs"), 0);
    ASSERT_EQ(write_file("/maps/fs/00000005.TRE", files.tre), 0);
    ASSERT_EQ(write_file("/maps/fs/00000005.RGN", files.rgn), 0);
    ASSERT_EQ(write_file("/maps/fs/00000005.LBL", files.lbl), 0);
    FileInfo file;
    // Location 1 means plain files, where tiles from a disk carry 0. The path stops before the
    // extension because the opener needs three files that differ in nothing else.
    file.location = 1;
    file.map_id = 5;
    file.path = "/maps/fs/00000005";
    MDB_work_area_type& area = Open(file);
    EXPECT_EQ(area.map_id, 5u);
    EXPECT_EQ(AreaLabels(area),
              (std::vector<std::string>{"NORTH HARBOUR", "SOUTH BAY", "POND", "OPEN WATER"}));
    file.path = "/maps/fs/00000006";
    // No files have that name. The result is not stored, so the area opened above stays the
    // fixture's.
    EXPECT_EQ(Velmarsh::Mdb::WorkArea::Activate(file), nullptr);
}

// A search that stopped at its first find leaves the walk in that area's
// subdivision; the next search still starts at the level's first one.
TEST_F(GmapReaderTest, ContainingSearch_AfterAnEarlyStopFindsAreasOfEarlierSubdivisions) {
    MapSpec map;
    map.map_id = 31;
    // The squares start 0x10000 units apart, far enough to land in different subdivisions, with
    // WEST in the earlier one.
    map.features.push_back(Area(0x3C, "WEST", Square(0, 0, 1000)));
    map.features.push_back(Area(0x3C, "EAST", Square(0, 0x10000, 1000)));
    const uint16_t disk = Mount("/maps/cells", {map});
    MDB_work_area_type& area = Open(Tile(disk, 0));
    // The order matters: finding EAST leaves the walk in the later subdivision, and WEST is then
    // found only if the search starts over. The last round checks the way forward again.
    for (const auto& [lon, label] : {std::pair<int32_t, const char*>{0x10000 + 500, "EAST"},
                                     {500, "WEST"},
                                     {0x10000 + 500, "EAST"}}) {
        PackedArea scratch;
        uint32_t id = 0;
        // With room for one result the search can stop at its first find, the situation under
        // test.
        ASSERT_EQ(MDB_get_nrst_areas(&area, {500 << 8, lon << 8}, scratch, 0, &id, nullptr, 1), 0)
            << label;
        EXPECT_EQ(Label(area, id), label);
    }
}

// Every feature of every level against the writer's input: at level 0
// exactly, at a level of b bits within half a level unit (2^(23 - b) map
// units), in record order.
TEST_F(GmapReaderTest, LevelWalk_DecodesEveryFeatureWithinHalfALevelUnit) {
    const MapSpec map = Coast(7, LabelEncoding::kUtf8);
    const uint16_t disk = Mount("/maps/one", {map});
    MDB_work_area_type& area = Open(Tile(disk, 0));
    for (uint8_t level = 0; level < 3; ++level) {
        const int32_t bits = area.level_bits[level];
        // Integer division makes this 0 for 24 bits, so level 0 must match exactly; 21 bits give 8
        // / 2 = 4 and 18 bits give 64 / 2 = 32 map units.
        const int64_t half = (int64_t{1} << (24 - bits)) / 2;
        std::vector<GmapFeature> read;
        ASSERT_EQ(Velmarsh::Mdb::mdb_gmap_walk_level(&area, level,
                                                     [&](const GmapFeature& f) {
                                                         read.push_back(f);
                                                         return true;
                                                     }),
                  0);
        size_t matched = 0;
        for (const Feature& source : map.features) {
            if (source.max_level < level) continue;
            // A feature is recognised by its first point and by being extended or not. Type,
            // subtype and label are left out of the search so that the checks below can report a
            // wrong one.
            const auto it = std::find_if(read.begin(), read.end(), [&](const GmapFeature& f) {
                return !f.points.empty() &&
                       std::llabs((int64_t{f.points[0].lat} >> 8) - source.points[0].lat) <= half &&
                       std::llabs((int64_t{f.points[0].lon} >> 8) - source.points[0].lon) <= half &&
                       f.extended == source.extended;
            });
            ASSERT_NE(it, read.end()) << "level " << int{level} << " " << source.label;
            ++matched;
            // Extended points are reported with 0x100 added, so the light of type 0x01 reads as
            // 0x101; extended lines and areas keep their number.
            EXPECT_EQ(it->type, source.extended && source.kind == FeatureKind::kPoint
                                    ? 0x100 + source.type
                                    : source.type);
            EXPECT_EQ(it->subtype, source.subtype);
            EXPECT_EQ(it->level, level);
            EXPECT_EQ(Label(area, it->label), source.label);
            // Points that round to one at a coarse level are written once.
            ASSERT_LE(it->points.size(), source.points.size()) << source.label;
            // At level 0 a unit is one map unit, so no two different points can merge and none may
            // be missing.
            if (level == 0) {
                ASSERT_EQ(it->points.size(), source.points.size()) << source.label;
            }
            for (size_t k = 0; k < it->points.size(); ++k) {
                const auto near = [&](const MapPoint& p) {
                    return std::llabs((int64_t{it->points[k].lat} >> 8) - p.lat) <= half &&
                           std::llabs((int64_t{it->points[k].lon} >> 8) - p.lon) <= half;
                };
                // On a coarse level merged points shift the indices, so a point read may match any
                // source point; at level 0 it must match the one with the same index.
                EXPECT_TRUE(std::any_of(source.points.begin(), source.points.end(), near))
                    << source.label << " point " << k << " level " << int{level};
                if (level == 0) {
                    EXPECT_TRUE(near(source.points[k])) << source.label;
                }
            }
        }
        // Every source feature was found above; equal counts show that the walk delivered nothing
        // beyond them.
        EXPECT_EQ(matched, read.size()) << "level " << int{level};
    }
    // Level 3 is the empty top level; there is no level 4.
    int count = 0;
    // An empty level is a success without callbacks, while a level the map does not have is a bad
    // argument.
    EXPECT_EQ(Velmarsh::Mdb::mdb_gmap_walk_level(&area, 3,
                                                 [&](const GmapFeature&) {
                                                     ++count;
                                                     return true;
                                                 }),
              0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Velmarsh::Mdb::mdb_gmap_walk_level(&area, 4, [](const GmapFeature&) { return true; }),
              kMdbBadArgument);
}

TEST_F(GmapReaderTest, LevelWalk_LongStreamsRoundTrip) {
    MapSpec map;
    map.map_id = 77;
    // A single detailed level, where units equal map units and the points must come back
    // unchanged.
    map.level_bits = {24};
    Feature line;
    line.kind = FeatureKind::kLine;
    line.type = 1;
    // 400 points: a stream longer than 256 bytes, whose length takes the
    // record's 16-bit field.
    for (int k = 0; k < 400; ++k) line.points.push_back({k * 3, (k % 7) * 11});
    // Latitude rises by 3 each step while longitude rises by 11 six times and then drops by 66, so
    // the longitude deltas need both signs.
    map.features.push_back(line);
    const uint16_t disk = Mount("/maps/long", {map});
    MDB_work_area_type& area = Open(Tile(disk, 0));
    std::vector<GmapFeature> read;
    ASSERT_EQ(Velmarsh::Mdb::mdb_gmap_walk_level(&area, 0,
                                                 [&](const GmapFeature& f) {
                                                     read.push_back(f);
                                                     return true;
                                                 }),
              0);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].points.size(), line.points.size());
    for (size_t k = 0; k < line.points.size(); ++k) {
        EXPECT_EQ(read[0].points[k].lat >> 8, line.points[k].lat) << k;
        EXPECT_EQ(read[0].points[k].lon >> 8, line.points[k].lon) << k;
    }
}

// Two disks whose maps share a map identifier: each map reads its own
// sub-files, not the other's pages from the block cache.
TEST_F(GmapReaderTest, TwoDisksWithOneMapIdReadTheirOwnPages) {
    // The prefixes differ in length as well as in text, so pages mixed up between the two disks
    // would show in the labels.
    const uint16_t first = Mount("/maps/a", {Coast(4242, LabelEncoding::kCodePage, "A ")});
    const uint16_t second = Mount("/maps/b", {Coast(4242, LabelEncoding::kCodePage, "BB ")});
    ASSERT_NE(first, FIL_NO_DISK);
    ASSERT_NE(second, FIL_NO_DISK);
    // In the second round pages of both disks may already be in the cache, the moment when a key
    // without the disk would return the wrong ones.
    for (int round = 0; round < 2; ++round) {
        for (uint16_t disk : {first, second}) {
            FileInfo file = Tile(disk, 0);
            // Replaces the 1 from Tile with the shared identifier, so that the two FileInfos agree
            // in it and differ by their disk.
            file.map_id = 4242;
            MDB_work_area_type& area = Open(file);
            const std::string prefix = disk == first ? "A " : "BB ";
            EXPECT_EQ(AreaLabels(area)[0], prefix + "NORTH HARBOUR") << round;
        }
    }
}

// Sub-files assembled byte by byte from the layout tables, not by the
// writer: one level of 24 bits, one subdivision holding one point and one
// two-point line, labels in code page 1252 with multiplier 0.
TEST_F(GmapReaderTest, HandAssembledMap_ReadsAsLaidOut) {
    using fil_test::put16;
    using fil_test::put32;
    using fil_test::put8;
    // Writes the start that all three headers share: the length, a signature of 10 characters
    // filled with spaces, and a 1 at 0x0C. Zeroing the whole header first means that a field not
    // set later reads as 0.
    auto common = [](std::string& s, uint16_t length, const char* kind) {
        s.assign(length, '\0');
        put16(s, 0, length);
        fil_test::put_text(s, 2, std::string("KELDRA ") + kind, 10, ' ');
        put8(s, 0x0C, 1);
    };
    std::string tre;
    common(tre, 188, "TRE");
    // Box: north 0x000200, east 0x000300, south 0x000100, west 0x000100.
    put32(tre, 0x15, 0x000200);
    // These fields are three bytes wide, low byte first, so they are written one byte at a time:
    // 00 03 00 is 0x000300.
    tre[0x18] = 0x00, tre[0x19] = 0x03, tre[0x1A] = 0x00;
    tre[0x1B] = 0x00, tre[0x1C] = 0x01, tre[0x1D] = 0x00;
    tre[0x1E] = 0x00, tre[0x1F] = 0x01, tre[0x20] = 0x00;
    // The tables follow each other without a gap: the header ends at 188, the level record takes 4
    // bytes to 192, and the subdivisions take 14 + 4 = 18 bytes to 210.
    put32(tre, 0x21, 188);  // levels: one record
    put32(tre, 0x25, 4);
    put32(tre, 0x29, 192);  // subdivisions: one 14-byte record and the end
    put32(tre, 0x2D, 18);
    put32(tre, 0x74, 0x00ABCDEF);
    // The buffer has to grow to its full 210 bytes before the records behind the header are filled
    // in.
    tre.resize(210, '\0');
    put8(tre, 188, 0x00);  // level 0
    put8(tre, 189, 24);
    // The level holds one subdivision.
    put16(tre, 190, 1);
    put8(tre, 192 + 3, 0x10 | 0x40);  // points and lines, data from 0
    // Centre latitude 0x180 and longitude 0x200.
    put8(tre, 192 + 4, 0x00), put8(tre, 192 + 5, 0x02), put8(tre, 192 + 6, 0x00);
    // Longitude is stored before latitude in this record, the other way round from the point type
    // used in the checks.
    put8(tre, 192 + 7, 0x80), put8(tre, 192 + 8, 0x01), put8(tre, 192 + 9, 0x00);
    // Half the width and half the height: 0x200 ± 0x100 gives longitudes 0x100..0x300 and 0x180 ±
    // 0x80 gives latitudes 0x100..0x200, exactly the box in the header.
    put16(tre, 192 + 10, 0x8000 | 0x100);
    put16(tre, 192 + 12, 0x80);
    put32(tre, 192 + 14, 21);  // the feature data's length

    std::string rgn;
    common(rgn, 125, "RGN");
    put32(rgn, 0x15, 125);
    // 2 bytes of pointer, 8 for the point and 11 for the line make 21. The same number ends the
    // subdivision table, so the three have to change together.
    put32(rgn, 0x19, 21);
    // One pointer (the lines at 10), the point, then the line.
    const uint8_t data[] = {
        10,
        0,  // lines start at 10
        0x2F,
        0x01,
        0x00,
        0x00,  // point type 0x2F, label 1
        0x05,
        0x00,
        0xFD,
        0xFF,  // dlon +5, dlat -3
        0x11,
        0x07,
        0x00,
        0x00,  // line type 0x11, label 7
        0x00,
        0x00,
        0x00,
        0x00,                            // first point at the centre
        0x01,                            // two stream bytes
        0x00,                            // widths 2 and 2 (3-bit signed deltas)
        0x00 | (0x3 << 2) | (0x7 << 5),  // sign bits 0 0, dlon +3, dlat -1
    };
    // The size is passed because the data is full of zero bytes. The last byte is read from its
    // low end: two sign bits, then 011 = +3 for longitude and 111 = -1 for latitude, each a 3-bit
    // signed number.
    rgn.append(reinterpret_cast<const char*>(data), sizeof data);

    std::string lbl;
    common(lbl, 196, "LBL");
    // The explicit length keeps the zero bytes inside the literal. Offset 0 is the empty label,
    // BUOY starts at 1 and TOWER at 1 + 5 + 1 = 7, the numbers used in the feature data.
    const std::string labels = std::string("\0BUOY\xE9\0TOWER\0", 13);
    put32(lbl, 0x15, 196);
    put32(lbl, 0x19, static_cast<uint32_t>(labels.size()));
    // Encoding 9 and code page 1252, the pair that the activation test sees on a map written with
    // kCodePage.
    put8(lbl, 0x1E, 9);
    put16(lbl, 0xAA, 1252);
    lbl += labels;

    fil_test::ImageSpec spec = one_volume({fil_test::FileSpec("00000042", "TRE", tre),
                                           fil_test::FileSpec("00000042", "RGN", rgn),
                                           fil_test::FileSpec("00000042", "LBL", lbl)});
    const uint16_t disk =
        map_image(Unique("/maps/hand").c_str(), fil_test::build_image(spec).bytes);
    MDB_work_area_type& area = Open(Tile(disk, 0));
    EXPECT_EQ(area.map_id, 0x00ABCDEFu);
    std::vector<GmapFeature> read;
    ASSERT_EQ(Velmarsh::Mdb::mdb_gmap_walk_level(&area, 0,
                                                 [&](const GmapFeature& f) {
                                                     read.push_back(f);
                                                     return true;
                                                 }),
              0);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].kind, GmapFeatureKind::kPoint);
    EXPECT_EQ(read[0].type, 0x2F);
    // Byte 0xE9 is é in code page 1252, which UTF-8 writes as C3 A9.
    EXPECT_EQ(Label(area, read[0].label), "BUOY\xC3\xA9");
    ASSERT_EQ(read[0].points.size(), 1u);
    // At 24 bits a delta counts single map units, so the point's -3 and +5 are added to the centre
    // as they are.
    EXPECT_EQ(read[0].points[0].lat, (0x180 - 3) << 8);
    EXPECT_EQ(read[0].points[0].lon, (0x200 + 5) << 8);
    EXPECT_EQ(read[1].kind, GmapFeatureKind::kLine);
    EXPECT_EQ(read[1].type, 0x11);
    EXPECT_EQ(Label(area, read[1].label), "TOWER");
    ASSERT_EQ(read[1].points.size(), 2u);
    // The line's first point has offset 0 and lies at the centre; the second adds the deltas +3
    // and -1 from the bit stream.
    EXPECT_EQ(read[1].points[0].lat, 0x180 << 8);
    EXPECT_EQ(read[1].points[1].lat, (0x180 - 1) << 8);
    EXPECT_EQ(read[1].points[1].lon, (0x200 + 3) << 8);
}

// A map disk cut short inside the label sub-file: the labels before the cut
// read as on the whole disk, those in the missing tail (erased storage to the
// disk layer, bytes 0xFF) fail, and once one has, the others fail without a
// read (each read up to the sub-file's end before).
TEST_F(GmapReaderTest, LabelsInTheMissingTailOfACutDisk_FailAtOnce) {
    MapSpec map = Coast(9, LabelEncoding::kCodePage);
    // The 2000 labels make the label sub-file long enough for a cut in its middle to leave plenty
    // on both sides.
    for (int i = 0; i < 2000; ++i) {
        Feature buoy;
        buoy.type = 0x2F;
        buoy.label = "BUOY NUMBER " + std::to_string(i);
        buoy.points = {{37 * kDegree + i, -122 * kDegree + 3 * i}};
        map.features.push_back(buoy);
    }
    const std::string whole = mapwriter::WriteMapDisk({map});
    const size_t lbl = mapwriter::WriteMapFiles(map).lbl.size();
    // The label sub-file (its header names it from byte 2) is the disk's
    // last: the cut leaves half of it.
    const size_t lblAt = whole.find("KELDRA LBL");
    // The cut position is counted back from the end of the disk; these checks make sure that it
    // falls behind the start of the label sub-file's header.
    ASSERT_NE(lblAt, std::string::npos);
    const size_t cutAt = whole.size() - lbl / 2;
    ASSERT_GT(cutAt, lblAt);
    const uint16_t intactDisk = map_image(Unique("/maps/whole").c_str(), whole);
    const uint16_t cutDisk = map_image(Unique("/maps/cut").c_str(), whole.substr(0, cutAt));
    // Held outside the fixture because both areas must stay open together, and Open keeps only
    // one.
    auto intact = Velmarsh::Mdb::WorkArea::Activate(Tile(intactDisk, 0));
    ASSERT_NE(intact, nullptr);
    MDB_work_area_type& cut = Open(Tile(cutDisk, 0));
    // Every page the block cache hands out, from its memory or the file.
    const auto cache = Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache();
    auto reads = [&] {
        Velmarsh::Razurarez::IOCache::CacheStats stats;
        cache->GetStatus(stats);
        // Hits and misses together count all page requests, so an unchanged sum means that a label
        // failed without asking the cache at all.
        return stats.hits + stats.misses;
    };
    // The data length in label steps. The loop tries every number, including those that point into
    // the middle of a text; both disks must then give the same remainder.
    const uint32_t labels = intact->label_data_len >> intact->label_multiplier;
    int same = 0, failed = 0, failedWithoutReading = 0;
    for (uint32_t label = 1; label < labels; ++label) {
        const std::string expected = Label(*intact, label);
        if (expected.empty()) continue;  // a terminator: nothing to tell apart
        // Taken after the intact disk's label was fetched, since both areas share the cache and
        // that fetch would be counted too.
        const uint32_t before = reads();
        const std::string got = Label(cut, label);
        if (got == expected) {
            // The labels are read in rising order, so after the first failure the rest lie in the
            // missing tail and none may succeed.
            ASSERT_EQ(failed, 0) << "label " << label << " read after the tail went missing";
            ++same;
            continue;
        }
        ASSERT_TRUE(got.empty()) << "label " << label << " read as " << got.substr(0, 20);
        // The first failure has to read to discover the missing tail and is not counted; that is
        // why failed - 1 is expected below.
        if (failed++ > 0 && reads() == before) ++failedWithoutReading;
    }
    // Without a fair number of labels on both sides of the cut the test could pass without showing
    // anything.
    EXPECT_GT(same, 100);
    EXPECT_GT(failed, 100);
    EXPECT_EQ(failedWithoutReading, failed - 1) << "the missing tail is read again";
}

// Headers that point outside their files, or levels and subdivisions that
// cannot be, leave the work area closed.
TEST_F(GmapReaderTest, BrokenHeaders_DoNotOpen) {
    const mapwriter::MapFiles good = mapwriter::WriteMapFiles(Coast(9, LabelEncoding::kCodePage));
    struct Case {
        const char* what;
        char file;  // 'T', 'R' or 'L'
        size_t at;
        std::string bytes;  // written at `at`; empty: cut the file at `at`
    };
    // The zeros for "no levels" are built by count because a literal of zero bytes would make an
    // empty string, which means a cut here. Level records are 4 bytes, so 188 + 5 is the bit count
    // of the second one, and 0x19 = 25 is above the 24 bits of a map unit.
    const Case kCases[] = {
        {"tree cut inside its header", 'T', 100, ""},
        {"no levels", 'T', 0x25, std::string(4, '\0')},
        {"level bits 25", 'T', 188 + 5, "\x19"},
        {"subdivisions past the end", 'T', 0x29, "\xFF\xFF\x00\x00"},
        {"wrong signature", 'T', 2, "KELDRA RGN"},
        {"feature data past the end", 'R', 0x19, "\xFF\xFF\xFF\x00"},
        {"label data past the end", 'L', 0x19, "\xFF\xFF\xFF\x7F"},
        {"label header longer than the file", 'L', 0, "\xFF\x7F"},
    };
    for (const Case& c : kCases) {
        // A fresh copy for each case, so that one case's damage does not reach the next.
        mapwriter::MapFiles files = good;
        std::string& target = c.file == 'T' ? files.tre : c.file == 'R' ? files.rgn : files.lbl;
        if (c.bytes.empty()) {
            target.resize(c.at);
        } else {
            // As many bytes go in as come out, so the file keeps its length and nothing behind the
            // field moves.
            target.replace(c.at, c.bytes.size(), c.bytes);
        }
        fil_test::ImageSpec spec = one_volume({fil_test::FileSpec("00000009", "TRE", files.tre),
                                               fil_test::FileSpec("00000009", "RGN", files.rgn),
                                               fil_test::FileSpec("00000009", "LBL", files.lbl)});
        const uint16_t disk =
            map_image(Unique("/maps/bad").c_str(), fil_test::build_image(spec).bytes);
        MDB_work_area_type area;
        // Called directly and not through Activate, so that the work area is still there after the
        // failure and can be shown to be closed.
        EXPECT_NE(Velmarsh::Mdb::mdb_gmap_open_ext(&area, Tile(disk, 0), kMdbOpenAllFiles), 0)
            << c.what;
        EXPECT_FALSE(MDB_open_chk(&area)) << c.what;
    }
}

TEST_F(GmapReaderTest, PointListsAndFindMenuBits_ComeFromTheOverviews) {
    const uint16_t disk = Mount("/maps/one", {Coast(7, LabelEncoding::kCodePage)});
    MDB_work_area_type& area = Open(Tile(disk, 0));
    struct Case {
        uint16_t type;
        uint16_t count;
        int status;
    };
    // The light is listed as 0x101; plain 0x01 is a different type, which the map lacks, and gives
    // status 3 like the absent 0x30.
    const Case kCases[] = {{0x2F, 1, 0}, {0x101, 1, 0}, {0x06, 1, 0}, {0x30, 0, 3}, {0x01, 0, 3}};
    for (const Case& c : kCases) {
        MDB_vts_init(&area.filter_set, &c.type, nullptr, 1);
        uint16_t index = 0;
        // Starts at 99 so that a count of 0 has to be written by the call.
        uint16_t count = 99;
        EXPECT_EQ(mdb_gmap_get_pnt_flist(&area, &index, 1, &count), c.status) << c.type;
        EXPECT_EQ(count, c.count) << c.type;
    }
    MDB_vts_type set;
    const uint16_t polygon = 0x3C;
    MDB_vts_init(&set, &polygon, nullptr, 1);
    // SOUTH BAY has type 0x3C, so the set meets the map's polygon types; no feature of Coast has
    // 0x3D, and the answer is 0.
    EXPECT_NE(mdb_filter_in_flist(&area, &set), 0);
    const uint16_t absent = 0x3D;
    MDB_vts_init(&set, &absent, nullptr, 1);
    EXPECT_EQ(mdb_filter_in_flist(&area, &set), 0);
}

}  // namespace
