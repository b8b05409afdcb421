/*
 * Checks the lookups that turn the chart objects listed for a port into points of loaded charts,
 * one by one or as a batch. The fixture builds a chart of twelve points and a chart of two, and
 * loads their directories into one query. Each test then writes a ports table whose port 1 lists
 * the blocks under test. An entry holds a file number and an identifier; the file number leads to
 * a file name, which has to belong to a chart of the query. A walk starts with a flag of 1 and
 * goes on with 0, passing the same query and list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/chartlib/ports/psg3tk_port_objects.h"
#include "engine/chartlib/ports/tests/chartlib_ports_fixture.h"
#include "engine/chartlib/search/tests/chartlib_search_fixture.h"
#include "tools/chartwriter/port_writer.h"

using namespace searchfixture;
using chartwriter::BPObjectBlock;
using chartwriter::BPObjectEntry;
using chartwriter::BPRecordOffset;
using chartwriter::ChartSpec;

namespace {

constexpr int kUNIQID = 191;
constexpr uint8_t kLIGHTS = 71;

// A chart of lights whose unique identifiers are the given ones, along
// y = 200 px.
ChartSpec ObjectChart(const std::vector<int>& ids, std::vector<Spec>* points) {
    // The position follows from the index, so a test can tell which identifier was found from x
    // alone: the third one lies at 100 + 10 * 2 = 120 px.
    for (size_t i = 0; i < ids.size(); ++i) {
        points->push_back(
            {Point(kLIGHTS, Metres(100 + 10 * static_cast<int>(i), 200)), {Num(kUNIQID, ids[i])}});
    }
    return ChartSpec{};
}

// Consecutive identifiers in one external file: Ids(1, 1001, 3) gives 1001, 1002 and 1003 in file
// 1. File numbers count from 1 in the table's externalFiles.
std::vector<BPObjectEntry> Ids(uint16_t file, uint32_t first, int n) {
    std::vector<BPObjectEntry> e;
    for (int i = 0; i < n; ++i) {
        e.push_back({file, first + static_cast<uint32_t>(i)});
    }
    return e;
}

}  // namespace

class PortObjectsTest : public ChartReaderTest {
protected:
    void SetUp() override {
        std::vector<int> poiIds;
        for (int i = 1; i <= 12; ++i) {
            poiIds.push_back(1000 + i);
        }
        query_ = std::make_unique<PortObjectQuery_tag>();
        // The zeroes also give a class filter of 0, which admits both object classes, and the
        // terminator that the later strncpy relies on.
        std::memset(query_.get(), 0, sizeof(PortObjectQuery_tag));
        // The table spells this name in lower case, so each successful lookup also shows that file
        // names match in any case.
        Chart(poiIds, &query_->poi, "POI.QZ2");
        Chart({2001, 2002}, &query_->panoramic, "pano.qz2");
    }
    void TearDown() override {
        // The directories belong to the query and are freed here, before the base class tears
        // down.
        ch2_FreeMapDirectory(&query_->poi.directory);
        ch2_FreeMapDirectory(&query_->panoramic.directory);
        ChartReaderTest::TearDown();
    }

    void Chart(const std::vector<int>& ids, PortObjectChart_tag* chart, const char* name) {
        std::vector<Spec> points;
        ChartSpec spec = ObjectChart(ids, &points);
        chartwriter::MapSpec map = SearchMap();
        map.layers = {MakeLayer(88, points)};
        spec.maps = {map};
        chart->chartId = static_cast<int32_t>(Register(spec));
        // The directory is cleared first, then filled for the chart id that Register returned.
        ch2_ClearMapDirectory(&chart->directory);
        ChartRef2_tag ref{};
        ref.pos.chartId = static_cast<uint32_t>(chart->chartId);
        int count = 0;
        ASSERT_EQ(ch2_LoadMapDirectory(&ref, &chart->directory, &count), CH2_OK);
        std::strncpy(chart->fileName, name, sizeof(chart->fileName) - 1);
    }

    // Port 1 lists `blocks`; external files 1 "poi.qz2", 2 "pano.qz2",
    // 3 "other.qz2".
    void LoadTable(const std::vector<BPObjectBlock>& blocks) {
        chartwriter::BPTableSpec spec;
        spec.languages[0].texts = {"Fuel"};
        spec.groups = {{0, 1, 0}};
        spec.items = {{0, 1, 1}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        chartwriter::BPPort port;
        port.name = "Harbour";
        // The port's service points at object list 0, which is `blocks`, and the service map ties
        // type 15 to the same item.
        port.services = {{kObjectsItem, BPRecordOffset(0, 4)}};
        spec.ports = {port};
        spec.serviceMap = {{15, kObjectsItem}};
        spec.externalFiles = {"poi.qz2", "pano.qz2", "other.qz2"};
        spec.writeObjectLists = true;
        spec.objectLists = {blocks};
        const uint32_t id = Register(chartwriter::WriteBP2File(spec));
        // Reset, status and read run in this order on every call, so a test can load several
        // tables in turn into the same table_.
        bp_ResetBPTable(&table_);
        bp_SetBluePagesStatus(&table_, 3, 0);
        ASSERT_EQ(bp_ReadBPTableAddr(&table_, static_cast<int32_t>(id)), BP_OK);
        query_->portCode = 1;
    }

    tag_BPTable table_;
    std::unique_ptr<PortObjectQuery_tag> query_;
    BPChartObjectList_tag list_{};
    PortObject_tag result_{};
};

// The last object comes with BP_OK, not BP_MORE, so no extra call is needed to learn that the walk
// is over. Only x is compared, so the y given to Metres does not matter.
TEST_F(PortObjectsTest, OneByOne_ThreePointsOfInterest) {
    LoadTable({{214, Ids(1, 1001, 3)}});
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(psg3tk_GetXF2ObjectsByPort(&table_, query_.get(), 1, &list_, &result_), BP_MORE);
    EXPECT_EQ(result_.feature.cls, 214);
    EXPECT_EQ(result_.feature.x, Metres(100, 0).x);
    EXPECT_EQ(psg3tk_GetXF2ObjectsByPort(&table_, query_.get(), 0, &list_, &result_), BP_MORE);
    EXPECT_EQ(result_.feature.x, Metres(110, 0).x);
    EXPECT_EQ(psg3tk_GetXF2ObjectsByPort(&table_, query_.get(), 0, &list_, &result_), BP_OK);
    EXPECT_EQ(result_.feature.x, Metres(120, 0).x);
}

// Object lists are read ten entries at a time, so call 11 has to fetch a second page without
// repeating or losing an object: it expects x = 200 px, and call 12 expects 210 px.
TEST_F(PortObjectsTest, OneByOne_TwelveObjectsOverTwoPages) {
    LoadTable({{214, Ids(1, 1001, 12)}});
    ChartCacheLock lock(ch2_ChartCache());
    for (int call = 1; call <= 12; ++call) {
        const uint32_t status =
            psg3tk_GetXF2ObjectsByPort(&table_, query_.get(), call == 1, &list_, &result_);
        EXPECT_EQ(status, call == 12 ? BP_OK : BP_MORE) << call;
        EXPECT_EQ(result_.feature.x, Metres(100 + 10 * (call - 1), 0).x) << call;
    }
}

// A refused entry does not end the walk. The second entry names file 3, which is no chart of the
// query; the next call still moves on to the block of class 99, whose identifier 1003 does exist
// in the first chart.
TEST_F(PortObjectsTest, OneByOne_EntryOfAnotherChartOrClass) {
    LoadTable({{214, {{1, 1001}, {3, 1002}}}, {99, {{1, 1003}}}});
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(psg3tk_GetXF2ObjectsByPort(&table_, query_.get(), 1, &list_, &result_), BP_MORE);
    EXPECT_EQ(psg3tk_GetXF2ObjectsByPort(&table_, query_.get(), 0, &list_, &result_),
              PSG_OTHER_CHART);
    EXPECT_EQ(psg3tk_GetXF2ObjectsByPort(&table_, query_.get(), 0, &list_, &result_),
              PSG_FOREIGN_CLASS);
}

// The object lies at (100, 200) px, inside the first view and left of the second. Both calls pass
// 1, so the second starts the walk again.
TEST_F(PortObjectsTest, OneByOne_InViewMissesObjectsOutside) {
    LoadTable({{214, Ids(1, 1001, 1)}});
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(psg3tk_GetXF2ObjectsByPortInView(&table_, Metres(90, 150), Metres(110, 250),
                                               query_.get(), 1, &list_, &result_),
              BP_OK);
    EXPECT_EQ(psg3tk_GetXF2ObjectsByPortInView(&table_, Metres(300, 150), Metres(310, 250),
                                               query_.get(), 1, &list_, &result_),
              PSG_NOTHING_FOUND);
}

// A port without a block of class 214 is no failure when the filter is 0: the two photos alone
// give BP_OK.
TEST_F(PortObjectsTest, Multiple_OnlyPanoramicPhotosListed) {
    LoadTable({{215, Ids(2, 2001, 2)}});
    auto matches = std::make_unique<PointMatches_tag>();
    EXPECT_EQ(psg3tk_GetMultipleXF2ObjectsByPortInView(&table_, Metres(0, 0), Metres(4000, 4000),
                                                       query_.get(), 1, &list_, matches.get()),
              BP_OK);
    EXPECT_EQ(matches->count, 2);
}

TEST_F(PortObjectsTest, Multiple_OutcomesByFilter) {
    struct Case {
        const char* what;
        std::vector<BPObjectBlock> blocks;
        int32_t filter;
        uint32_t status;
        int32_t count;
    };
    // The status tells why a batch is short, while the count still holds what was found. With 1001
    // and 4242 listed, one match is counted and the status is PSG_FEWER_FOUND; photos of another
    // chart leave the one point of interest counted. Ten matches have a status of their own, even
    // though the list holds no more than ten.
    const Case cases[] = {
        {"both classes found", {{214, Ids(1, 1001, 2)}, {215, Ids(2, 2001, 1)}}, 0, BP_OK, 3},
        {"one id unknown", {{214, {{1, 1001}, {1, 4242}}}}, 214, PSG_FEWER_FOUND, 1},
        {"points of interest of another chart",
         {{214, Ids(3, 1001, 2)}},
         214,
         PSG_NO_POI_IN_CHART,
         0},
        {"photos of another chart",
         {{214, Ids(1, 1001, 1)}, {215, Ids(3, 2001, 1)}},
         0,
         PSG_NO_PHOTO_IN_CHART,
         1},
        {"ten found", {{214, Ids(1, 1001, 10)}}, 214, PSG_TEN_FOUND, 10},
        {"nothing found", {{214, {{1, 5000}}}}, 0, PSG_NOTHING_FOUND, 0},
    };
    for (const Case& c : cases) {
        LoadTable(c.blocks);
        // The query is shared by the cases, so the filter is set anew for each of them.
        query_->classFilter = c.filter;
        auto matches = std::make_unique<PointMatches_tag>();
        EXPECT_EQ(
            psg3tk_GetMultipleXF2ObjectsByPortInView(&table_, Metres(0, 0), Metres(4000, 4000),
                                                     query_.get(), 1, &list_, matches.get()),
            c.status)
            << c.what;
        EXPECT_EQ(matches->count, c.count) << c.what;
    }
}
