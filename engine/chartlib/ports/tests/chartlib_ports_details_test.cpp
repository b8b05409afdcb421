/*
 * Checks what can be asked about one port and about the service catalogue: names, positions,
 * service trees, texts, icons and ranges. A test starts from the sample table loaded in SetUp, and
 * those that need other data load a changed copy of the description or change the table context.
 * Service queries fill an int32_t list that PairsOf turns into pairs for comparison, while a
 * port's own services first go into an array of nodes whose element 0 is the root for later
 * queries. Some calls are made under a ChartCacheLock taken by the test and others without one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/chartlib/ports/bp_port_details.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/tests/chartlib_ports_fixture.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"

using chartwriter::BPTableSpec;

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Element 0 of the list is the pair count and the pairs follow: {2, 1, 2, 1, 1} becomes {1, 2},
// {1, 1}. The first number of a pair is the kind, 0 for a group and 1 for an item, and the second
// is its number within that kind.
Pairs PairsOf(const int32_t* list) {
    Pairs p;
    for (int32_t i = 0; i < list[0]; ++i) {
        p.emplace_back(list[1 + 2 * i], list[2 + 2 * i]);
    }
    return p;
}

}  // namespace

// Catalogue of the sample: groups Fuel(1), Repairs(2) > Engine(3); items
// Diesel(1), Petrol(2) under Fuel, Mechanic(3) under Engine, Water(4)
// principal. Port 1 offers Diesel and Petrol, port 2 Mechanic, port 3 Water.
class PortsDetailsTest : public PortsTest {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a loaded
    // table with language 1 and graphic mode 1 chosen.
    void SetUp() override { ASSERT_EQ(Load(SampleTable(), &t_), BP_OK); }
    tag_BPTable t_;
    // A capacity counts pairs, not integers: the capacity of 10 used below needs 1 + 2 * 10 = 21
    // elements.
    int32_t list_[32] = {};
    BPServiceNode_tag nodes_[16] = {};
};

TEST_F(PortsDetailsTest, PortName_CopiedCutAndFiltered) {
    char name[32];
    EXPECT_EQ(bp_GetPortName(&t_, 2, name, sizeof(name)), BP_OK);
    EXPECT_STREQ(name, "beta harbour");
    // Five bytes leave room for four characters and the terminator, and the cut name still counts
    // as BP_OK.
    char shortName[5];
    EXPECT_EQ(bp_GetPortName(&t_, 1, shortName, sizeof(shortName)), BP_OK);
    EXPECT_STREQ(shortName, "Alph");
    // A filtered port still gets its name written; only the status tells the caller that the
    // filter excludes it. Number 6 lies past the five sites and is an error instead.
    EXPECT_EQ(bp_GetPortName(&t_, 4, name, sizeof(name)), BP_FILTERED);
    EXPECT_STREQ(name, "Delta Town");
    EXPECT_EQ(bp_GetPortName(&t_, 6, name, sizeof(name)), BP_ERR_OFFSET);
}

TEST_F(PortsDetailsTest, Coordinates_WithIconOffsetAndDateLine) {
    BPTableSpec spec = SampleTable();
    spec.ports[0].iconDx = -30;
    spec.ports[0].iconDy = 40;
    spec.ports[1].x = -100;
    tag_BPTable t;
    ASSERT_EQ(Load(spec, &t), BP_OK);
    BPPoint_tag p{};
    ASSERT_EQ(bp_GetPortCoord(&t, 1, &p), BP_OK);
    EXPECT_EQ(p.x, 1000);
    EXPECT_EQ(p.y, 2000);
    ASSERT_EQ(bp_GetPortIconCoord(&t, 1, &p), BP_OK);
    EXPECT_EQ(p.x, 970);
    EXPECT_EQ(p.y, 2040);
    // Either the date line flag or a non-zero offset moves a negative x one turn east: -100 +
    // 40076600 = 40076500.
    t.dateLine = 1;
    t.xOffset = 0;
    ASSERT_EQ(bp_GetPortCoord(&t, 2, &p), BP_OK);
    EXPECT_EQ(p.x, 40076500);
    t.dateLine = 0;
    t.xOffset = 40076600;
    ASSERT_EQ(bp_GetPortCoord(&t, 2, &p), BP_OK);
    EXPECT_EQ(p.x, 40076500);
}

// Port 1 offers items 1 and 2, both under group 1, so the root shows the group once. The item
// attached last comes first in the group's list.
TEST_F(PortsDetailsTest, ServiceTree_SharedGroupHoldsLaterItemFirst) {
    ASSERT_EQ(bp_GetPortBPServices(&t_, 1, nodes_, 16), BP_OK);
    ASSERT_EQ(bp_GetPortPrincipalServices(&nodes_[0], list_, 10), BP_OK);
    EXPECT_EQ(PairsOf(list_), (Pairs{{0, 1}}));
    ASSERT_EQ(bp_GetPortSubServices(&nodes_[0], 0, 1, list_, 10), BP_OK);
    EXPECT_EQ(PairsOf(list_), (Pairs{{1, 2}, {1, 1}}));
    // Kind 1 names item 2, which has nothing below it.
    EXPECT_EQ(bp_GetPortSubServices(&nodes_[0], 1, 2, list_, 10), BP_NO_SERVICE_SECTIONS);
    // With room for one pair the call reports the overflow but keeps the pair that fitted.
    EXPECT_EQ(bp_GetPortSubServices(&nodes_[0], 0, 1, list_, 1), BP_LIST_FULL);
    EXPECT_EQ(PairsOf(list_), (Pairs{{1, 2}}));
}

// Mechanic is item 3 under group 3, which is under group 2, so the whole chain of groups must be
// built for one service. Group 3 and item 3 share a number and differ only in kind. Water has no
// group and therefore hangs directly from the root.
TEST_F(PortsDetailsTest, ServiceTree_ChainsReachTheRoot) {
    ASSERT_EQ(bp_GetPortBPServices(&t_, 2, nodes_, 16), BP_OK);
    ASSERT_EQ(bp_GetPortPrincipalServices(&nodes_[0], list_, 10), BP_OK);
    EXPECT_EQ(PairsOf(list_), (Pairs{{0, 2}}));
    ASSERT_EQ(bp_GetPortSubServices(&nodes_[0], 0, 2, list_, 10), BP_OK);
    EXPECT_EQ(PairsOf(list_), (Pairs{{0, 3}}));
    ASSERT_EQ(bp_GetPortSubServices(&nodes_[0], 0, 3, list_, 10), BP_OK);
    EXPECT_EQ(PairsOf(list_), (Pairs{{1, 3}}));

    ASSERT_EQ(bp_GetPortBPServices(&t_, 3, nodes_, 16), BP_OK);
    ASSERT_EQ(bp_GetPortPrincipalServices(&nodes_[0], list_, 10), BP_OK);
    EXPECT_EQ(PairsOf(list_), (Pairs{{1, 4}}));
}

TEST_F(PortsDetailsTest, ServiceTree_TooSmallReportsThatServicesDidNotFit) {
    for (int32_t capacity : {1, 2}) {
        EXPECT_EQ(bp_GetPortBPServices(&t_, 1, nodes_, capacity), BP_LIST_FULL) << capacity;
        EXPECT_EQ(nodes_[0].child, nullptr) << capacity;
    }
    // Three nodes hold the group and one item; the other item is missing.
    EXPECT_EQ(bp_GetPortBPServices(&t_, 1, nodes_, 4), BP_LIST_FULL);
    // The tree that did not fit completely can still be read: it holds Diesel, the port's first
    // service.
    ASSERT_EQ(bp_GetPortSubServices(&nodes_[0], 0, 1, list_, 10), BP_OK);
    EXPECT_EQ(PairsOf(list_), (Pairs{{1, 1}}));
}

// Port 4 is excluded by the filter of the loaded table, so a copy with another filter is needed to
// get as far as the missing services. The root node can still be queried afterwards and simply has
// no sections.
TEST_F(PortsDetailsTest, ServiceTree_PortWithoutServices) {
    tag_BPTable t = t_;
    t.filter = GENERIC_SITE;
    EXPECT_EQ(bp_GetPortBPServices(&t, 4, nodes_, 16), BP_NO_SERVICES);
    EXPECT_EQ(bp_GetPortPrincipalServices(&nodes_[0], list_, 10), BP_NO_SERVICE_SECTIONS);
}

TEST_F(PortsDetailsTest, Catalogue_PrincipalAndSubServices) {
    ASSERT_EQ(bp_GetAllPrincipalServices(&t_, list_, 10), BP_OK);
    EXPECT_EQ(PairsOf(list_), (Pairs{{0, 1}, {0, 2}, {1, 4}}));
    ChartCacheLock lock(ch2_ChartCache());
    struct Case {
        int32_t kind;
        int32_t group;
        uint32_t status;
        Pairs pairs;
    };
    // Unlike a port's tree, the catalogue lists items in table order, 1 before 2. The last two
    // cases also show that a failed call leaves an empty list and not the pairs of the case
    // before.
    const Case cases[] = {
        {0, 1, BP_OK, {{1, 1}, {1, 2}}}, {0, 2, BP_OK, {{0, 3}}},         {0, 3, BP_OK, {{1, 3}}},
        {0, 9, BP_NO_SUB_SERVICES, {}},  {1, 1, BP_ITEM_HAS_NO_SUBS, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bp_GetAllSubServices(&t_, c.kind, c.group, list_, 10), c.status) << c.group;
        EXPECT_EQ(PairsOf(list_), c.pairs) << c.group;
    }
}

// Two groups have no parent. Capacity 2 holds both, yet the status is BP_LIST_FULL, so that status
// does not prove that something was left out; a caller needs one spare place to get BP_OK. The
// count is zeroed first so that no call starts with earlier pairs.
TEST_F(PortsDetailsTest, Catalogue_ExactlyFilledListReportsFull) {
    ChartCacheLock lock(ch2_ChartCache());
    list_[0] = 0;
    EXPECT_EQ(bp_GetPrincipalGroups(&t_, list_, 2), BP_LIST_FULL);
    EXPECT_EQ(PairsOf(list_), (Pairs{{0, 1}, {0, 2}}));
    list_[0] = 0;
    EXPECT_EQ(bp_GetPrincipalGroups(&t_, list_, 3), BP_OK);
}

TEST_F(PortsDetailsTest, ServiceSupport_ByItemOrDirectParentGroup) {
    ChartCacheLock lock(ch2_ChartCache());
    uint32_t entry = 0;
    ASSERT_EQ(bp_GetPortHeaderPos(&t_, 2, &entry), BP_OK);
    int32_t found = 0;
    EXPECT_EQ(bp_PortSupportItem(&t_, entry, 3, &found), BP_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(bp_PortSupportGroup(&t_, entry, 3, &found), BP_OK);
    EXPECT_EQ(found, 1);
    // Only the direct parent of an offered item counts. The status stays BP_OK, and found, still 1
    // from the call before, must be reset to 0.
    EXPECT_EQ(bp_PortSupportGroup(&t_, entry, 2, &found), BP_OK);  // grand-parent
    EXPECT_EQ(found, 0);
}

TEST_F(PortsDetailsTest, Texts_OfGroupsAndItems) {
    char text[32];
    EXPECT_EQ(bp_GetToken(&t_, 1, 3, text, sizeof(text)), BP_OK);
    EXPECT_STREQ(text, "Mechanic");
    EXPECT_EQ(bp_GetToken(&t_, 0, 2, text, sizeof(text)), BP_OK);
    EXPECT_STREQ(text, "Repairs");
    ChartCacheLock lock(ch2_ChartCache());
    int32_t id = 0;
    // Indexes start at 1: the four items accept 1 to 4 and the three groups 1 to 3.
    for (int32_t index : {0, 5}) {
        EXPECT_EQ(bp_GetTokenCode(&t_, 1, index, &id), BP_INDEX_RANGE) << index;
    }
    EXPECT_EQ(bp_GetTokenCode(&t_, 0, 4, &id), BP_INDEX_RANGE);
}

TEST_F(PortsDetailsTest, Icons_CopiedWithinCapacityAndIndexChecked) {
    uint8_t data[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    BPIcon_tag icon{0, 0, data, 8};
    ChartCacheLock lock(ch2_ChartCache());
    // Group 2 refers to icon 2 of the chosen graphic mode, which has code 101 and the bytes 5 to
    // 8.
    ASSERT_EQ(bp_GetIcon(&t_, 0, 2, &icon), BP_OK);
    EXPECT_EQ(icon.code, 101u);
    EXPECT_EQ(icon.length, 4u);
    EXPECT_EQ(data[0], 5);
    EXPECT_EQ(data[3], 8);

    // With room for two of the four bytes, the length still reports the full size and the third
    // byte keeps its marker, so nothing is written past the capacity.
    BPIcon_tag small{0, 0, data, 2};
    data[2] = 0xEE;
    EXPECT_EQ(bp_GetIcon(&t_, 1, 1, &small), BP_MORE);
    EXPECT_EQ(small.length, 4u);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[2], 0xEE);

    // The lookup here is by icon code, not by position in the table.
    ASSERT_EQ(bp_GetStandardIcon(&t_, 102, &icon), BP_OK);
    EXPECT_EQ(data[0], 9);
    EXPECT_EQ(bp_GetStandardIcon(&t_, 999, &icon), BP_NO_STANDARD_ICON);
}

TEST_F(PortsDetailsTest, Icons_IndexBeyondIconTableIsRefused) {
    BPTableSpec spec = SampleTable();
    // The graphic mode has three icons, so 9 points past them; the table still loads and the fault
    // shows only when the icon is fetched.
    spec.groups[0].icon = 9;
    tag_BPTable t;
    ASSERT_EQ(Load(spec, &t), BP_OK);
    uint8_t data[8];
    BPIcon_tag icon{0, 0, data, 8};
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(bp_GetIcon(&t, 0, 1, &icon), BP_INDEX_RANGE);
}

// Port 4 has the highest range class set in the sample, 20, but the loaded filter excludes it. The
// first call therefore gives 4096, and the second, whose last argument takes in all sites, gives
// 65536.
TEST_F(PortsDetailsTest, MaxRange_OfFilteredOrAllSites) {
    ChartCacheLock lock(ch2_ChartCache());
    double range = 0;
    EXPECT_EQ(bp_GetMaxIconsRange(&t_, &range), BP_OK);
    EXPECT_DOUBLE_EQ(range, 4096.0);
    EXPECT_EQ(bp_GetMaxSiteRange(&t_, &range, 1), BP_OK);
    EXPECT_DOUBLE_EQ(range, 65536.0);
    int32_t n = 0;
    EXPECT_EQ(bp_GetPortNumItems(&t_, 1, &n), BP_OK);
    EXPECT_EQ(n, 2);
}
