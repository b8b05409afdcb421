/*
 * Tests the chart registry and its drawing contexts with chart files written into a temporary
 * folder. A typical test writes a chart, adds it to one or more contexts for a slot handle, asks
 * the registry for the read-cache chart id of one of the slot's files, and uses that id to reach
 * map directories or texts through the context. Several tests then release the slots to see what
 * the registry keeps, shares or reads again. The registry is one shared instance, so the fixture
 * empties it around the tests that load charts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartregistry/orv_bp_context.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_context.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/attribute_writer.h"
#include "tools/chartwriter/chart_writer.h"

using Orvane::DataOrigin;
using Orvane::OrvChart;
using Orvane::OrvContext;

namespace {

// The lower left corner, then the upper right: (x1, y1) comes back as the south-west point of the
// chart's extents and (x2, y2) as the north-east.
struct Area {
    int32_t x1, y1, x2, y2;
};

// One map over `area`, with the given upper level bound.
chartwriter::ChartSpec ChartOver(Area area, uint16_t product = 0, uint32_t upper = 3) {
    chartwriter::ChartSpec spec;
    spec.info.extents = {area.x1, area.y1, area.x2, area.y2};
    spec.info.prodSpec = product;
    spec.info.editionDate = "20230704";
    chartwriter::MapSpec map;
    map.number = 1;
    map.x1 = area.x1;
    map.y1 = area.y1;
    map.x2 = area.x2;
    map.y2 = area.y2;
    map.s1 = 4096;
    map.s2 = 4096;
    map.upper = upper;
    map.level = 5;
    spec.maps.push_back(map);
    // A second entry differs from the first in its number alone. Tests that mark one map invalid
    // need the other to show that the mark hit a single entry.
    map.number = 2;
    spec.maps.push_back(map);
    return spec;
}

// The two areas share no point, so the corners of a chart tell which one it was written with, and
// a rectangle inside one misses a chart over the other.
constexpr Area kHome{-100000, -100000, 100000, 100000};
constexpr Area kFar{5000000, 5000000, 5100000, 5100000};

// Contexts are locals of the test bodies, so they release their slots before TearDown empties the
// registry, and the temporary folder, a member, still exists at that point.
class ChartFilesTest : public ::testing::Test {
protected:
    void SetUp() override { registry.ClearForTests(); }
    void TearDown() override { registry.ClearForTests(); }

    UNI::String Chart(const std::string& name, const chartwriter::ChartSpec& spec) {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; a failed write is reported and the test goes on.
        EXPECT_TRUE(
            chartwriter::WriteChartFile((dir / name).string(), chartwriter::WriteChart(spec)));
        return PathOf(name);
    }
    UNI::String Bytes(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((dir / name).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the path is handed to the registry.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return PathOf(name);
    }
    UNI::String PathOf(const std::string& name) const { return UNI::String((dir / name).string()); }

    // Asks the read cache itself instead of the registry, so tests can check that the two agree.
    // The lock is held for the lookup; -1 means that the cache knows no chart of that path.
    static int CacheIdOf(const UNI::String& path) {
        ChartCacheLock lock(ch2_ChartCache());
        return get_chart_id(ch2_ChartCache(), path.cString());
    }

    testsupport::TempDir dir;
    OrvChart& registry = OrvChart::GetInstance();
};

// Follows one file through two contexts. Each gets its own slot, but both slots lead to the same
// chart id, and the file stays open until the second slot goes.
TEST_F(ChartFilesTest, AddChart_HoldsTheTileOpenUntilItsLastSlotGoes) {
    const UNI::String path = Chart("home.qz2", ChartOver(kHome));
    OrvContext first, second;
    const int a = registry.AddChart(first, path, 1, DataOrigin::Installed, false);
    const int b = registry.AddChart(second, path, 1, DataOrigin::Installed, true);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);

    const int chartId = registry.GetChartHandle(first, a, Orvane::kFileTypeChart);
    ASSERT_GE(chartId, 0);
    EXPECT_EQ(registry.GetChartHandle(second, b, Orvane::kFileTypeChart),
              chartId);  // one file, shared
    EXPECT_EQ(CacheIdOf(path), chartId);
    EXPECT_EQ(registry.GetChartId(chartId), chartId);
    EXPECT_EQ(registry.GetFileName(chartId), path);
    EXPECT_TRUE(registry.IsLockedFile(path));
    // The bare file name is recognised as well, without its folder.
    EXPECT_TRUE(registry.IsLockedFile(UNI::String("home.qz2")));

    Orvane::OrvGeoPoint southWest, northEast;
    ASSERT_TRUE(registry.ChartExtents(first, a, southWest, northEast));
    EXPECT_EQ(southWest, Orvane::OrvGeoPoint(kHome.x1, kHome.y1));
    EXPECT_EQ(northEast, Orvane::OrvGeoPoint(kHome.x2, kHome.y2));

    registry.ReleaseChart(first, a);
    EXPECT_EQ(CacheIdOf(path), chartId);  // the other context still reads it
    registry.ReleaseChart(second, b);
    // With the last slot gone, the old id no longer leads to a chart or a file name.
    EXPECT_EQ(registry.GetChartId(chartId), -1);
    EXPECT_TRUE(registry.GetFileName(chartId).empty());
    EXPECT_FALSE(registry.IsLockedFile(path));
    // Releasing closes the file but does not take the path out of the data set.
    EXPECT_TRUE(registry.IsInDataSetForTests(path));

    // Loading it again uses the file again.
    const int again = registry.AddChart(first, path, 1, DataOrigin::Installed, false);
    ASSERT_GE(again, 0);
    EXPECT_GE(CacheIdOf(path), 0);
    EXPECT_EQ(registry.GetFileName(registry.GetChartHandle(first, again, 0)), path);
    EXPECT_TRUE(registry.IsLockedFile(path));
    EXPECT_NE(first.GetMapDirectory(registry.GetChartHandle(first, again, 0), 0), nullptr);
}

// What was read of a released chart is kept only while its files and their
// folder are as they were read: each way of changing them is seen by the
// next add.
TEST_F(ChartFilesTest, AddChart_ReadsAReleasedChartAgainOnceItsFilesChanged) {
    struct Change {
        const char* what;
        void (*apply)(const std::filesystem::path& dir);
        Area after;     // the chart's corners after the change
        bool portFile;  // whether the port-services file beside it is there after
    };
    // The first two changes put other content under the same path and show in the corners, kFar in
    // place of kHome. The third leaves the chart as it is and changes only its folder, so it shows
    // in the port file's handle alone.
    const Change kChanges[] = {
        {"replaced by a rename",
         [](const std::filesystem::path& dir) {
             // A failed ASSERT in this lambda leaves the lambda, not the test, which goes on with
             // the add below.
             ASSERT_TRUE(chartwriter::WriteChartFile((dir / "next.qz2").string(),
                                                     chartwriter::WriteChart(ChartOver(kFar))));
             std::filesystem::rename(dir / "next.qz2", dir / "home.qz2");
         },
         kFar, false},
        {"rewritten in place",
         [](const std::filesystem::path& dir) {
             ASSERT_TRUE(chartwriter::WriteChartFile((dir / "home.qz2").string(),
                                                     chartwriter::WriteChart(ChartOver(kFar))));
         },
         kFar, false},
        {"a file added beside it",
         [](const std::filesystem::path& dir) {
             // The test asks only whether the file gets a handle, so zero bytes will do as
             // content.
             std::ofstream(dir / "home.bp2", std::ios::binary) << std::string(64, '\0');
         },
         kHome, true},
    };
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        // Makes the rounds independent of their order: a chart kept from another round or a ".bp2"
        // left in the folder would spoil the starting state. Removing a file that is not there is
        // no error.
        registry.ClearForTests();
        std::filesystem::remove(dir / "home.bp2");
        const UNI::String path = Chart("home.qz2", ChartOver(kHome));
        OrvContext context;
        const int first = registry.AddChart(context, path, 0xFF, DataOrigin::Installed, true);
        ASSERT_GE(first, 0);
        // Load set 0xFF asks for the port file too, so -1 here means that there is none yet.
        // Without this check the third change would prove nothing.
        EXPECT_EQ(registry.GetChartHandle(context, first, Orvane::kFileTypePortFile), -1);
        // The slot goes before the files change, so the next add meets a chart that no slot holds.
        registry.ReleaseChart(context, first);

        change.apply(dir.path());
        // The arguments are those of the first add, so a different result can come only from the
        // files.
        const int again = registry.AddChart(context, path, 0xFF, DataOrigin::Installed, true);
        ASSERT_GE(again, 0);
        Orvane::OrvGeoPoint southWest, northEast;
        ASSERT_TRUE(registry.ChartExtents(context, again, southWest, northEast));
        EXPECT_EQ(southWest, Orvane::OrvGeoPoint(change.after.x1, change.after.y1));
        EXPECT_EQ(northEast, Orvane::OrvGeoPoint(change.after.x2, change.after.y2));
        EXPECT_EQ(registry.GetChartHandle(context, again, Orvane::kFileTypePortFile) >= 0,
                  change.portFile);
        registry.ReleaseChart(context, again);
    }
}

// The counterpart of the test above: with files and folder untouched, the chart comes back under
// the id it had before the release.
TEST_F(ChartFilesTest, AddChart_KeepsAReleasedChartThatIsUnchanged) {
    const UNI::String path = Chart("home.qz2", ChartOver(kHome));
    OrvContext context;
    const int first = registry.AddChart(context, path, 0xFF, DataOrigin::Installed, true);
    ASSERT_GE(first, 0);
    const int chartId = registry.GetChartHandle(context, first, Orvane::kFileTypeChart);
    registry.ReleaseChart(context, first);

    const int again = registry.AddChart(context, path, 0xFF, DataOrigin::Installed, true);
    ASSERT_GE(again, 0);
    EXPECT_EQ(registry.GetChartHandle(context, again, Orvane::kFileTypeChart), chartId);
    Orvane::OrvGeoPoint southWest, northEast;
    ASSERT_TRUE(registry.ChartExtents(context, again, southWest, northEast));
    EXPECT_EQ(southWest, Orvane::OrvGeoPoint(kHome.x1, kHome.y1));
    // Uses the id from before the release, which must still lead to the directory of the new slot.
    EXPECT_NE(context.GetMapDirectory(chartId, 0), nullptr);
    registry.ReleaseChart(context, again);

    // Gone while released: nothing to load.
    std::filesystem::remove(dir / "home.qz2");
    // What was kept does not stand in for a missing file: the add fails, and the read cache no
    // longer knows the path.
    EXPECT_EQ(registry.AddChart(context, path, 0xFF, DataOrigin::Installed, true), -1);
    EXPECT_EQ(CacheIdOf(path), -1);
}

// A map marked invalid stays marked only as long as a slot holds the chart. This test releases the
// sole slot between the mark and the next add; the test of cloned slots below keeps one and sees
// the mark survive.
TEST_F(ChartFilesTest, AddChart_ReadsAReleasedChartAgainAfterAReadErrorInvalidatedItsMap) {
    const UNI::String path = Chart("flaky.qz2", ChartOver(kHome));
    OrvContext context;
    const int first = registry.AddChart(context, path, 1, DataOrigin::Installed, false);
    ASSERT_GE(first, 0);
    const int chartId = registry.GetChartHandle(context, first, 0);
    registry.InvalidateMap(context, chartId, 0, 1);
    ASSERT_EQ(context.GetMapDirectory(chartId, 0)->entries[1].mapIndex, 0xFFFF);
    registry.ReleaseChart(context, first);

    // Its files unchanged, but the map is read again once nothing holds it.
    const int again = registry.AddChart(context, path, 1, DataOrigin::Installed, false);
    ASSERT_GE(again, 0);
    // The id is asked for anew, since the chart may have been read again under another one.
    const int id = registry.GetChartHandle(context, again, 0);
    ASSERT_NE(context.GetMapDirectory(id, 0), nullptr);
    EXPECT_NE(context.GetMapDirectory(id, 0)->entries[1].mapIndex, 0xFFFF);
    registry.ReleaseChart(context, again);
}

// Covers three ways of being no chart: 200 bytes that are no chart, a file of two bytes, and no
// file at all. A refused path must leave nothing behind, neither in the data set nor in the read
// cache.
TEST_F(ChartFilesTest, AddChart_RefusesTilesThatAreNoCharts) {
    const UNI::String garbage = Bytes("garbage.qz2", std::string(200, 'x'));
    const UNI::String tiny = Bytes("tiny.qz3", "ab");
    OrvContext context;
    for (const UNI::String& path : {garbage, tiny, PathOf("missing.qz4")}) {
        SCOPED_TRACE(path.cString());
        EXPECT_EQ(registry.AddChart(context, path, 0xFF, DataOrigin::Installed, false), -1);
        EXPECT_FALSE(registry.IsInDataSetForTests(path));
        EXPECT_EQ(CacheIdOf(path), -1);
    }
}

TEST_F(ChartFilesTest, AddChart_OpensTheFilesOfTheLoadSetBesideTheChart) {
    const UNI::String tile = Chart("port.qz3", ChartOver(kHome));
    // Written as a chart rather than as plain bytes, because the test expects a map directory from
    // it below.
    Chart("port.psg", ChartOver(kHome));
    const UNI::String portFile = Bytes("port.bp2", std::string(64, '\0'));
    OrvContext context;

    const int plain = registry.AddChart(context, tile, 0x01, DataOrigin::Installed, false);
    // The same tile in the same context, with only the load set changed, gives a second slot; the
    // differences checked below come from that set.
    const int every = registry.AddChart(context, tile, 0xFF, DataOrigin::Installed, false);
    ASSERT_GE(plain, 0);
    ASSERT_GE(every, 0);
    const int tileId = registry.GetChartHandle(context, every, Orvane::kFileTypeChart);
    EXPECT_EQ(registry.GetChartHandle(context, plain, Orvane::kFileTypePortFile),
              -1);  // not asked for
    // The port section is part of the tile, so it has the tile's chart id, while the ".bp2" is a
    // file of its own with its own id.
    EXPECT_EQ(registry.GetChartHandle(context, every, Orvane::kFileTypePortSection), tileId);
    const int portId = registry.GetChartHandle(context, every, Orvane::kFileTypePortFile);
    ASSERT_GE(portId, 0);
    EXPECT_EQ(registry.GetFileName(portId), portFile);
    EXPECT_EQ(registry.GetChartHandle(context, every, Orvane::kFileTypePanoramic),
              -1);  // no ".pp" file
    const int objectsId = registry.GetChartHandle(context, every, Orvane::kFileTypePortObjects);
    ASSERT_GE(objectsId, 0);
    EXPECT_NE(context.GetMapDirectory(objectsId, Orvane::kFileTypePortObjects), nullptr);
    // A slot handle that the context does not hold gives -1.
    EXPECT_EQ(registry.GetChartHandle(context, 42, Orvane::kFileTypeChart), -1);

    std::vector<OrvContext::BpContextSlotT> ports;
    context.GetBpContextList(nullptr, 0, ports);
    ASSERT_EQ(ports.size(), 1u);  // only the slot that asked for port services
    EXPECT_EQ(ports[0].slot, every);
    ASSERT_NE(ports[0].tileContext, nullptr);
    ASSERT_NE(ports[0].fileContext, nullptr);
    EXPECT_EQ(ports[0].fileContext->GetChartId(), portId);
    const ViewCorners_tag far{kFar.x1, kFar.y1, kFar.x2, kFar.y2};
    // The same vector is passed again and still has one element, so the call replaces its content
    // instead of adding to it. A slot whose contexts both miss the corners keeps its place in the
    // list, with null pointers and slot -1.
    context.GetBpContextList(&far, 0, ports);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].tileContext, nullptr);
    EXPECT_EQ(ports[0].slot, -1);

    // A ".bp2" added on its own opens the tile of its name for the section.
    OrvContext other;
    const int alone = registry.AddChart(other, portFile, 0x16, DataOrigin::Installed, false);
    ASSERT_GE(alone, 0);
    // The first context still holds this file, so the second one gets the same id.
    EXPECT_EQ(registry.GetChartHandle(other, alone, Orvane::kFileTypePortFile), portId);
    EXPECT_EQ(registry.GetChartHandle(other, alone, Orvane::kFileTypeChart),
              -1);  // 0x01 not asked for
}

// Each context has its own copy of the map directory. A mark set through the registry is carried
// into later loads, while one set through a context stays in that context's copy.
TEST_F(ChartFilesTest, ClonedSlots_KeepMapsMarkedInvalidAndTheirOwnDataOrigin) {
    const UNI::String path = Chart("shared.qz2", ChartOver(kHome));
    OrvContext a, b, c;
    const int slotA = registry.AddChart(a, path, 1, DataOrigin::Installed, false);
    ASSERT_GE(slotA, 0);
    const int chartId = registry.GetChartHandle(a, slotA, 0);
    MapDirectory2_tag* inA = a.GetMapDirectory(chartId, 0);
    ASSERT_NE(inA, nullptr);
    ASSERT_EQ(inA->count, 2);

    // A read error in one context's drawing: the registry marks the map for
    // every later load too.
    registry.InvalidateMap(a, chartId, 0, 1);
    EXPECT_EQ(inA->entries[1].mapIndex, 0xFFFF);
    EXPECT_NE(inA->entries[0].mapIndex, 0xFFFF);

    // Slot a is still held here, and that keeps the mark: once no slot holds the chart, an add
    // reads its maps again.
    ASSERT_GE(registry.AddChart(b, path, 1, DataOrigin::Origin4, true), 0);
    MapDirectory2_tag* inB = b.GetMapDirectory(chartId, 0);
    ASSERT_NE(inB, nullptr);
    EXPECT_NE(inB, inA);
    EXPECT_EQ(inB->entries[1].mapIndex, 0xFFFF);

    // A context's own mark stays in that context.
    b.InvalidateMap(chartId, 0, 0);
    EXPECT_EQ(inB->entries[0].mapIndex, 0xFFFF);
    EXPECT_NE(inA->entries[0].mapIndex, 0xFFFF);
    // Loaded after b's own mark on entry 0, so c shows that this mark did not reach the registry.
    ASSERT_GE(registry.AddChart(c, path, 1, DataOrigin::Basemap, false), 0);
    EXPECT_NE(c.GetMapDirectory(chartId, 0)->entries[0].mapIndex, 0xFFFF);
    // Unknown charts and indexes outside the directory change nothing.
    b.InvalidateMap(chartId + 100, 0, 1);
    // The directory has two entries, so index 7 lies outside it.
    registry.InvalidateMap(b, chartId, 0, 7);

    // Each slot's key carries its own data origin.
    MapDirectory2_tag* list = nullptr;
    int count = 0;
    ASSERT_TRUE(a.GetMapDirectoryList(0, nullptr, 0, 0, &list, &count, false));
    ASSERT_EQ(count, 1);
    // The data origin sits in bits 4 to 7 and the product, 0 here, in bits 0 to 3: Installed is 2,
    // so the key is 2 * 16 = 0x20. For b, Origin4 gives 4 * 16 = 0x40, although both slots load
    // the same file.
    EXPECT_EQ(list[0].key, 0x20);
    ASSERT_TRUE(b.GetMapDirectoryList(0, nullptr, 0, 0, &list, &count, false));
    EXPECT_EQ(list[0].key, 0x40);
    EXPECT_EQ(list[0].chartId, chartId);
}

TEST_F(ChartFilesTest, GetMapDirectoryList_OrdersByKeyAndKeepsSlotOrderForEqualKeys) {
    OrvContext context;
    struct Load {
        const char* name;
        Area area;
        uint16_t product;
        uint32_t upper;
        DataOrigin origin;
    };
    // A key is the origin times 16 plus the product: b gives 2 * 16 + 2 = 0x22 and d gives 4 * 16
    // + 5 = 0x45. The chart type adds 0x100 for c, which puts it ahead of d despite its origin and
    // product of 0. The loads are not in key order, so the list must really be sorted.
    const Load kLoads[] = {
        {"a.qz2", kHome, 1, 3, DataOrigin::Basemap},    // key 0x001
        {"b.qz2", kHome, 2, 3, DataOrigin::Installed},  // key 0x022
        {"c.qz3", kHome, 0, 6, DataOrigin::Basemap},    // fishing chart: key 0x100
        {"d.qz2", kFar, 5, 3, DataOrigin::Origin4},     // key 0x045, elsewhere
        {"e.qz2", kHome, 1, 3, DataOrigin::Basemap},    // key 0x001, after a
    };
    std::vector<int> ids;
    for (const Load& load : kLoads) {
        const int slot = registry.AddChart(
            context, Chart(load.name, ChartOver(load.area, load.product, load.upper)), 1,
            load.origin, false);
        ASSERT_GE(slot, 0) << load.name;
        ids.push_back(registry.GetChartHandle(context, slot, 0));
    }
    // Returns copies of ids and keys, because the context owns the list and may overwrite it when
    // the same file type is asked for again. On the way it checks that the three results agree:
    // true comes with a list and a positive count, false with null.
    auto listed = [&](const ViewCorners_tag* corners, int level) {
        MapDirectory2_tag* list = nullptr;
        int count = -1;
        std::vector<std::pair<int, int>> got;  // chart id, key
        const bool found = context.GetMapDirectoryList(0, corners, level, 0, &list, &count, false);
        EXPECT_EQ(found, count > 0);
        EXPECT_EQ(found, list != nullptr);
        for (int i = 0; i < count; ++i) got.emplace_back(list[i].chartId, list[i].key);
        return got;
    };
    using Got = std::vector<std::pair<int, int>>;
    // a and e share key 0x01, so only the order of their slots puts ids[0] before ids[4].
    EXPECT_EQ(
        listed(nullptr, 0),
        (Got{{ids[2], 0x100}, {ids[3], 0x45}, {ids[1], 0x22}, {ids[0], 0x01}, {ids[4], 0x01}}));
    // Lies inside kHome and far from kFar, so d alone drops out.
    const ViewCorners_tag home{-5000, -5000, 5000, 5000};
    EXPECT_EQ(listed(&home, 0),
              (Got{{ids[2], 0x100}, {ids[1], 0x22}, {ids[0], 0x01}, {ids[4], 0x01}}));
    // Only c's maps reach level 5.
    EXPECT_EQ(listed(&home, 5), (Got{{ids[2], 0x100}}));
    // Level 7 is above c's upper bound of 6 too, so nothing is left.
    EXPECT_TRUE(listed(&home, 7).empty());
    // No chart of another file type.
    MapDirectory2_tag* list = reinterpret_cast<MapDirectory2_tag*>(&context);
    int count = 9;
    EXPECT_FALSE(
        context.GetMapDirectoryList(Orvane::kFileTypeS57, nullptr, 0, 0, &list, &count, false));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(context.GetMapDirectoryList(12, nullptr, 0, 0, &list, &count, false));
}

// The header is read straight from the file, without adding the chart to a context.
TEST_F(ChartFilesTest, ReadChartHeader_GivesCornersProductAndEditionOfChartsOnly) {
    // The product has bits set above its low byte; the header must give 0x02, so these are not
    // part of the product code.
    const UNI::String path = Chart("header.qz2", ChartOver(kHome, 0x8102));
    OrvChart::ChartHeader header;
    ASSERT_TRUE(OrvChart::ReadChartHeader(path, header));
    EXPECT_EQ(header.lowerLeft, Orvane::OrvGeoPoint(kHome.x1, kHome.y1));
    EXPECT_EQ(header.upperRight, Orvane::OrvGeoPoint(kHome.x2, kHome.y2));
    EXPECT_EQ(header.product, 0x02);
    EXPECT_EQ(header.editionDate, UNI::String("20230704"));

    EXPECT_FALSE(OrvChart::ReadChartHeader(Bytes("plain.qz2", std::string(300, 'z')), header));
    EXPECT_FALSE(OrvChart::ReadChartHeader(PathOf("none.qz2"), header));
}

// Names are resource texts of the chart: a context reads them while it holds
// a slot of the chart, also from inside a walk that holds the read cache's
// lock, and forgets them with its last slot of it.
TEST_F(ChartFilesTest, GetResourceText_ReadsTheTextsOfAChartTheContextHolds) {
    chartwriter::TextLanguage english{"EN", false, {}, {}};
    // Id 16 is the one text written, so 17 and -1 below are ids without a text.
    english.records.push_back({{chartwriter::NarrowText(16, "Golden Gate 1")}, {}, {}});
    ASSERT_TRUE(
        chartwriter::WriteChartFile((dir / "names.qz2").string(),
                                    chartwriter::WriteChartWithTexts(ChartOver(kHome), {english})));
    // The first context is released in the end, the second reads under the cache lock and outlives
    // that release, and the third is given no slot.
    OrvContext context, walking, stranger;
    const int slot =
        registry.AddChart(context, PathOf("names.qz2"), 1, DataOrigin::Installed, false);
    ASSERT_GE(slot, 0);
    const int chartId = registry.GetChartHandle(context, slot, Orvane::kFileTypeChart);
    ASSERT_GE(chartId, 0);
    EXPECT_EQ(context.GetResourceText(chartId, 16).toUtf8(), "Golden Gate 1");
    EXPECT_TRUE(context.GetResourceText(chartId, 17).empty());
    EXPECT_TRUE(context.GetResourceText(chartId, -1).empty());
    // Loaded once and kept; English when no language is named.
    ResourceContext2_tag* resources = context.GetResourceContext(chartId, "EN");
    ASSERT_NE(resources, nullptr);
    // A null language and "EN" must lead to the same loaded object, not to two copies.
    EXPECT_EQ(context.GetResourceContext(chartId, nullptr), resources);

    // A walk of the drawer reads names inside the lock it holds.
    const int walkingSlot =
        registry.AddChart(walking, PathOf("names.qz2"), 1, DataOrigin::Installed, false);
    ASSERT_GE(walkingSlot, 0);
    {
        ChartCacheLock lock(ch2_ChartCache());
        // This is the first text asked of this context, so its resources have to be loaded, not
        // just looked up, while this thread already holds the lock. It would hang if the lock
        // could not be taken again by the thread that holds it.
        EXPECT_EQ(walking.GetResourceText(chartId, 16).toUtf8(), "Golden Gate 1");
    }

    // No slot of the chart, no texts.
    EXPECT_EQ(stranger.GetResourceContext(chartId, "EN"), nullptr);
    EXPECT_TRUE(stranger.GetResourceText(chartId, 16).empty());
    // Releasing the slot drops the context's resources, so the pointer taken above must not be
    // used from here on. The other context has its own and still answers at the end.
    registry.ReleaseChart(context, slot);
    EXPECT_EQ(context.GetResourceContext(chartId, "EN"), nullptr);
    EXPECT_TRUE(context.GetResourceText(chartId, 16).empty());
    EXPECT_EQ(walking.GetResourceText(chartId, 16).toUtf8(), "Golden Gate 1");
}

TEST(ChartRegistryNames, FileTypeFromFileName_ByExtension) {
    struct Case {
        const char* name;
        int type;
    };
    // Letter case does not matter, and the last extension decides, so "a.qz2.bak" has no type. A
    // bare "qz2" is a name without an extension. Of the numbered photo indexes tried, ".ap2" and
    // ".AP5" are type 7, while ".ap1" and ".ap6" are not.
    const Case kCases[] = {
        {"/c/a.qz2", 0}, {"a.qz3", 0},  {"A.QZ4", 0},  {"a.pp", 1},       {"a.psg", 2},
        {"a.ugd", 3},    {"a.s57", 4},  {"a.bp2", 6},  {"x/a.ap", 7},     {"a.img", -1},
        {"a", -1},       {"qz2", -1},   {"", -1},      {"a.qz2.bak", -1}, {"a.ap2", 7},
        {"A.AP5", 7},    {"a.ap1", -1}, {"a.ap6", -1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(OrvChart::FileTypeFromFileName(UNI::String(c.name)), c.type) << c.name;
    }
}

TEST(ChartRegistryContext, GetMapContext_IsMadeOnceForTheViewSize) {
    OrvContext context(300, 200);
    MapContext2_tag* map = context.GetMapContext();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->screenWidth, 300);
    EXPECT_EQ(map->screenHeight, 200);
    EXPECT_EQ(context.GetMapContext(), map);
    // The drawing size starts out as the view size and can then be changed on its own.
    EXPECT_EQ(context.GetDrawingWidth(), 300);
    context.SetDrawingSize(64, 32);
    EXPECT_EQ(context.GetDrawingHeight(), 32);
    // Without arguments the view takes kDefaultSidePx.
    EXPECT_EQ(OrvContext().GetWidth(), 512);
}

}  // namespace
