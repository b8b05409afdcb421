/*
 * Checks the reading of two directories inside a chart: the one giving the addresses of
 * port-services tables, and the one leading from categories to point-of-interest entries. Charts
 * are built in memory, registered with the read cache and opened through a load call, and later
 * queries work on the directory structure which that call fills. The address and paged queries
 * take a flag where 1 starts over and 0 continues after the previous call, so those calls depend
 * on their order. Searches by master or slave identifier run across categories and are made here
 * with the cache lock held.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/chartlib/ports/ch2_blue_pages_dir.h"
#include "engine/chartlib/ports/tests/chartlib_ports_fixture.h"
#include "engine/chartlib/reader/ch2_status.h"

using chartwriter::ChartLayout;
using chartwriter::ChartSpec;
using chartwriter::PutU16;
using chartwriter::PutU32;

namespace {

// One entry takes 2 + 4 * 4 = 18 bytes in the record. y comes before x, both here and in the
// chart, which matters for the brace lists below. An entry whose master equals its own identifier
// is a master.
struct Entry {
    uint16_t kind;
    int32_t y, x;
    uint32_t master, own;
};

// The byte is the category number stored in the directory; the entries go into a record of their
// own.
struct Category {
    uint8_t byte;
    std::vector<Entry> entries;
};

// A chart with a point-of-interest directory and one entry record per
// category; `badOffset` makes the first category point at the directory
// itself.
std::vector<uint8_t> PoiChart(const std::vector<Category>& categories, bool badOffset = false) {
    // The directory needs the offsets of records written after it, so the chart is written twice:
    // once to learn the layout and once with the real directory.
    ChartSpec chart;
    ChartSpec::Raw directory;
    directory.type = 9;
    // Each category takes five bytes, one for its number and four for the offset. The placeholder
    // must have the final size, or the offsets learned from the first pass would be wrong in the
    // second.
    directory.body.assign(5 * categories.size(), 0);
    chart.before.push_back(directory);
    for (const Category& c : categories) {
        ChartSpec::Raw r;
        r.type = 20;
        r.rec.width = 4;
        for (const Entry& e : c.entries) {
            PutU16(r.body, e.kind);
            PutU32(r.body, static_cast<uint32_t>(e.y));
            PutU32(r.body, static_cast<uint32_t>(e.x));
            PutU32(r.body, e.master);
            PutU32(r.body, e.own);
        }
        chart.before.push_back(r);
    }
    ChartLayout layout;
    chartwriter::WriteChart(chart, &layout);
    std::vector<uint8_t> body;
    for (size_t i = 0; i < categories.size(); ++i) {
        body.push_back(categories[i].byte);
        // Element 0 of the layout is the directory, so the record of category i is element 1 + i.
        PutU32(body, badOffset && i == 0 ? layout.before[0] : layout.before[1 + i]);
    }
    chart.before[0].body = body;
    return chartwriter::WriteChart(chart);
}

// Makes n entries at the origin with one master and consecutive identifiers: Slaves(75, 5, 100)
// gives 100 to 174. The range must not contain the master's identifier, or that entry would be a
// master itself.
std::vector<Entry> Slaves(int n, uint32_t master, uint32_t firstOwn) {
    std::vector<Entry> e;
    for (int i = 0; i < n; ++i) {
        e.push_back({1, 0, 0, master, firstOwn + static_cast<uint32_t>(i)});
    }
    return e;
}

}  // namespace

class PortsDirectoryTest : public PortsTest {};

TEST_F(PortsDirectoryTest, BluePages_AddressesThenEnd) {
    uint32_t address = 0;
    // The chart's own table address comes first in the directory, followed by the extra addresses
    // 100 and 200.
    const int id = Register(chartwriter::WriteChartWithBPTable(SampleTable(), ChartSpec{}, &address,
                                                               nullptr, {100, 200}),
                            ".qz2");
    BluePagesDirectory_tag dir{};
    ASSERT_EQ(ch2_LoadBluePagesDirectory(id, &dir), CH2_SUCCESS);
    // Three addresses of four bytes each.
    EXPECT_EQ(dir.bodyEnd - dir.bodyStart, 12);
    int a = 0;
    ASSERT_EQ(ch2_GetBluePagesAddress(&dir, &a, 1), CH2_SUCCESS);
    EXPECT_EQ(a, static_cast<int>(address));
    ASSERT_EQ(ch2_GetBluePagesAddress(&dir, &a, 0), CH2_SUCCESS);
    EXPECT_EQ(a, 100);
    ASSERT_EQ(ch2_GetBluePagesAddress(&dir, &a, 0), CH2_SUCCESS);
    EXPECT_EQ(a, 200);
    // Running off the end sets the address to -1 but does not spoil the directory: the next call
    // with 1 begins again at the first address.
    EXPECT_EQ(ch2_GetBluePagesAddress(&dir, &a, 0), CH2_NO_MORE_ADDRESS);
    EXPECT_EQ(a, -1);
    ASSERT_EQ(ch2_GetBluePagesAddress(&dir, &a, 1), CH2_SUCCESS);
    EXPECT_EQ(a, static_cast<int>(address));
}

TEST_F(PortsDirectoryTest, BluePages_MissingDirectoryOrNotAChart) {
    BluePagesDirectory_tag dir{};
    EXPECT_EQ(
        ch2_LoadBluePagesDirectory(Register(chartwriter::WriteChart(ChartSpec{}), ".qz2"), &dir),
        CH2_NO_BP_DIRECTORY);
    // After a failed load the structure is marked with -1, and a query on it answers with a status
    // instead of reading a chart.
    EXPECT_EQ(dir.chartId, -1);
    int a = 0;
    EXPECT_EQ(ch2_GetBluePagesAddress(&dir, &a, 1), CH2_NO_BP_DIRECTORY);
    EXPECT_EQ(ch2_LoadBluePagesDirectory(Register(std::vector<uint8_t>(64, 0), ".qz2"), &dir),
              CH2_NOT_A_CHART);
}

TEST_F(PortsDirectoryTest, Categories_ListedInDirectoryOrder) {
    // The numbers are deliberately unsorted, so a list sorted by category would fail.
    const int id = Register(
        PoiChart({{7, Slaves(1, 1, 2)}, {3, Slaves(1, 1, 3)}, {9, Slaves(1, 1, 4)}}), ".qz2");
    PSGIIDirectory_tag dir{};
    ASSERT_EQ(ch2_LoadPSGIIDirectory(id, &dir), CH2_SUCCESS);
    EXPECT_EQ(dir.categories, 3);
    EXPECT_EQ(dir.entrySize, 5);
    PSGIICategories_tag list{};
    ASSERT_EQ(ch2_GetAllCategories(&dir, &list), CH2_SUCCESS);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.categories[0], 7);
    EXPECT_EQ(list.categories[2], 9);

    PSGIIDirectory_tag none{};
    EXPECT_EQ(ch2_LoadPSGIIDirectory(Register(chartwriter::WriteChart(ChartSpec{}), ".qz2"), &none),
              CH2_NO_PSGII_DIRECTORY);
    // This directory marks a failed load with -2, whereas the port-services directory uses -1.
    EXPECT_EQ(none.chartId, -2);
    EXPECT_EQ(ch2_GetAllCategories(&none, &list), CH2_PSGII_EMPTY_DIRECTORY);
}

TEST_F(PortsDirectoryTest, ByCategory_PagesSeventyAtATime) {
    std::vector<Entry> entries = Slaves(75, 5, 100);
    // Its own identifier equals its master, so the query reports master 0, while the slave after
    // it keeps 5. The differing y and x would reveal a swap of the two.
    entries[0] = {2, 10, 20, 100, 100};  // a master: stored with master id 0
    const int id = Register(PoiChart({{1, entries}}), ".qz2");
    PSGIIDirectory_tag dir{};
    ASSERT_EQ(ch2_LoadPSGIIDirectory(id, &dir), CH2_SUCCESS);
    PSGIIPage_tag page{};
    ASSERT_EQ(ch2_GetPSGIIByCategory(&dir, 1, 1, &page), CH2_MORE_DATA);
    EXPECT_EQ(page.count, 70);
    EXPECT_EQ(page.items[0].masterId, 0u);
    EXPECT_EQ(page.items[0].x, 20);
    EXPECT_EQ(page.items[1].masterId, 5u);
    // The second call goes on where the first stopped: 75 - 70 = 5 entries are left, and the last
    // has identifier 100 + 74 = 174.
    ASSERT_EQ(ch2_GetPSGIIByCategory(&dir, 1, 0, &page), CH2_SUCCESS);
    EXPECT_EQ(page.count, 5);
    EXPECT_EQ(page.items[4].ownId, 174u);
}

TEST_F(PortsDirectoryTest, ByCategory_Failures) {
    struct Case {
        const char* what;
        std::vector<Category> categories;
        bool badOffset;
        int category;
        uint32_t status;
    };
    // Loading succeeds in all three cases; the fault appears only when the category is looked up.
    // In the last one the offset leads to the directory record, whose type is not that of an entry
    // record.
    const Case cases[] = {
        {"unknown category", {{1, Slaves(1, 1, 2)}}, false, 2, CH2_PSGII_NO_CATEGORY},
        {"empty entry record", {{1, {}}}, false, 1, CH2_PSGII_EMPTY_CATEGORY},
        {"offset to another record", {{1, Slaves(1, 1, 2)}}, true, 1, CH2_ERR_PSGII_ENTRY_RECORD},
    };
    for (const Case& c : cases) {
        PSGIIDirectory_tag dir{};
        ASSERT_EQ(
            ch2_LoadPSGIIDirectory(Register(PoiChart(c.categories, c.badOffset), ".qz2"), &dir),
            CH2_SUCCESS);
        PSGIIPage_tag page{};
        EXPECT_EQ(ch2_GetPSGIIByCategory(&dir, c.category, 1, &page), c.status) << c.what;
    }
}

TEST_F(PortsDirectoryTest, Nearest_KeepsWantedEntriesInDistanceOrder) {
    const int nm = 1853;  // metres of one nautical mile near the equator, roughly
    // Each kind equals the distance in nautical miles, so the kinds in the result show the order.
    // The farthest entry comes first and must give way once three nearer ones are found.
    std::vector<Entry> entries = {
        {5, 5 * nm, 0, 1, 1}, {1, 1 * nm, 0, 2, 2}, {4, 4 * nm, 0, 3, 3}, {2, 2 * nm, 0, 4, 4}};
    PSGIIDirectory_tag dir{};
    ASSERT_EQ(ch2_LoadPSGIIDirectory(Register(PoiChart({{1, entries}}), ".qz2"), &dir),
              CH2_SUCCESS);
    const QZ_MeterPoint origin{0, 0};
    PSGIINearest_tag list[3] = {};
    int found = 0;
    ASSERT_EQ(ch2_FindNearestPSGIIByCategory(&dir, &origin, 1, 3, &found, list), CH2_SUCCESS);
    ASSERT_EQ(found, 3);
    EXPECT_EQ(list[0].kind, 1);
    EXPECT_EQ(list[1].kind, 2);
    EXPECT_EQ(list[2].kind, 4);
    // Distances are returned in nautical miles although positions are in metres; the tolerance
    // absorbs the rounded length of the mile.
    EXPECT_NEAR(list[0].distance, 1.0f, 0.01f);
}

TEST_F(PortsDirectoryTest, MasterAndSlaves) {
    // Master 10 has slaves 11 and 12 in its own category and 13 in the next, so both lookups must
    // cross categories. Master 20 stands alone.
    std::vector<Entry> first = {{1, 0, 0, 10, 10}, {1, 0, 0, 10, 11}, {1, 0, 0, 10, 12}};
    std::vector<Entry> second = {{1, 0, 0, 10, 13}, {1, 0, 0, 20, 20}};
    PSGIIDirectory_tag dir{};
    ASSERT_EQ(ch2_LoadPSGIIDirectory(Register(PoiChart({{1, first}, {2, second}}), ".qz2"), &dir),
              CH2_SUCCESS);
    ChartCacheLock lock(ch2_ChartCache());
    PSGIIPage_tag page{};
    ASSERT_EQ(ch2_GetPSGIIByMasterID(&dir, 10, 1, &page), CH2_SUCCESS);
    // The master itself is not among its slaves, which leaves three of the four entries carrying
    // master 10.
    ASSERT_EQ(page.count, 3);
    EXPECT_EQ(page.items[0].ownId, 11u);
    EXPECT_EQ(page.items[2].ownId, 13u);
    EXPECT_EQ(page.items[2].masterId, 10u);
    // An existing master without slaves has a status of its own, distinct from the one for
    // identifier 0, which is refused as an argument.
    EXPECT_EQ(ch2_GetPSGIIByMasterID(&dir, 20, 1, &page), CH2_PSGII_NO_SLAVE);
    EXPECT_EQ(ch2_GetPSGIIByMasterID(&dir, 0, 1, &page), CH2_PSGII_BAD_ID);

    PSGIIItem_tag item{};
    ASSERT_EQ(ch2_GetMasterPSGIIForSlaveID(&dir, 13, &item), CH2_SUCCESS);
    EXPECT_EQ(item.masterId, 10u);
    // A master is refused here just like 0, while 99, which no entry has, is reported as not
    // found.
    EXPECT_EQ(ch2_GetMasterPSGIIForSlaveID(&dir, 10, &item), CH2_PSGII_BAD_ID);
    EXPECT_EQ(ch2_GetMasterPSGIIForSlaveID(&dir, 0, &item), CH2_PSGII_BAD_ID);
    EXPECT_EQ(ch2_GetMasterPSGIIForSlaveID(&dir, 99, &item), CH2_PSGII_ID_NOT_FOUND);
}

// The page limit applies to the whole search, not to each category. The first page takes all 40
// slaves of category 1 and 30 of category 2, ending at 200 + 29 = 229. The next call must resume
// in the middle of category 2, at 230, and returns the remaining five.
TEST_F(PortsDirectoryTest, SlavesOfMaster_PagedAcrossCategories) {
    PSGIIDirectory_tag dir{};
    ASSERT_EQ(
        ch2_LoadPSGIIDirectory(
            Register(PoiChart({{1, Slaves(40, 7, 100)}, {2, Slaves(35, 7, 200)}}), ".qz2"), &dir),
        CH2_SUCCESS);
    ChartCacheLock lock(ch2_ChartCache());
    PSGIIPage_tag page{};
    ASSERT_EQ(ch2_GetPSGIIByMasterID(&dir, 7, 1, &page), CH2_MORE_DATA);
    EXPECT_EQ(page.count, 70);
    EXPECT_EQ(page.items[69].ownId, 229u);
    ASSERT_EQ(ch2_GetPSGIIByMasterID(&dir, 7, 0, &page), CH2_SUCCESS);
    ASSERT_EQ(page.count, 5);
    EXPECT_EQ(page.items[0].ownId, 230u);
}
