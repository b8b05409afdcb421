/*
 * Checks how sites of a ports table are found by area, name, distance, service and main port, and
 * how their flags turn into site kinds. Queries write a list whose first element is the number of
 * codes that follow. Long results come in pages: the caller passes a start flag and then continues
 * with the same range or scan state, or lets the table carry the position. The table's filter
 * decides which kinds are listed; after loading it admits ports only, and GENERIC_SITE opens it to
 * the other kinds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/tests/chartlib_ports_fixture.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"

using chartwriter::BPTableSpec;

namespace {

// Codes of a result list.
std::vector<int32_t> Codes(const int32_t* list) {
    // A count of 0 gives an empty vector, so a query without results compares equal to {}.
    return std::vector<int32_t>(list + 1, list + 1 + list[0]);
}

using V = std::vector<int32_t>;

}  // namespace

// Sample sites: 1 Alpha Marina (1000, 2000), 2 beta harbour (500, 2500; main
// port 1), 3 Gamma (3000, -100), all ports; 4 Delta Town (2000, 2000), a
// town; 5 Alpine Hut (1500, 1000), a hut.
class PortsQueryTest : public PortsTest {
protected:
    void SetUp() override { ASSERT_EQ(Load(SampleTable(), &t_), BP_OK); }
    tag_BPTable t_;
    // Room for the count and 15 codes; the largest capacity the tests pass is 10.
    int32_t list_[16] = {};
};

// Four sites lie in the area, but 4 and 5 are no ports. Port 2 (x = 500) comes before port 1 (x =
// 1000), so the order is that of x and not of the codes.
TEST_F(PortsQueryTest, Area_ListsPortsOfFilterInXOrderAndPages) {
    const ViewCorners_tag area{0, 0, 2500, 3000};
    BPAddrRange_tag range{};
    ASSERT_EQ(bp_GetPortCodesByArea(&t_, &area, 1, &range, list_, 10), BP_OK);
    EXPECT_EQ(Codes(list_), (V{2, 1}));

    // With room for one code, a full page ends with BP_MORE even when no further port follows. The
    // call after port 1 finds nothing and reports BP_NO_Y_IN_RANGE, so a caller has to accept that
    // status as the end of a walk.
    ASSERT_EQ(bp_GetPortCodesByArea(&t_, &area, 1, &range, list_, 1), BP_MORE);
    EXPECT_EQ(Codes(list_), (V{2}));
    ASSERT_EQ(bp_GetPortCodesByArea(&t_, &area, 0, &range, list_, 1), BP_MORE);
    EXPECT_EQ(Codes(list_), (V{1}));
    EXPECT_EQ(bp_GetPortCodesByArea(&t_, &area, 0, &range, list_, 1), BP_NO_Y_IN_RANGE);
}

TEST_F(PortsQueryTest, Area_OutcomesOfEmptyAndShiftedAreas) {
    struct Case {
        const char* what;
        ViewCorners_tag area;
        uint32_t status;
        V codes;
        int32_t xOffset;
    };
    // The cases share t_ and depend on their order, because a query may leave the table shifted.
    // The first one looks for x = 1000 + 40076600 and shifts the table by one world width; the
    // second matches on no shift and leaves the offset as it was; the third matches x unshifted
    // and brings it back to 0. The last area holds only the hut and the town, and filtered sites
    // give the same status as a miss in y.
    const Case cases[] = {
        {"a world east of the table, found on the shifted table",
         {900 + 40076600, 0, 1100 + 40076600, 3000},
         BP_OK,
         {1},
         40076600},
        {"no x in range", {5000, 0, 6000, 3000}, BP_NO_X_IN_RANGE, {}, 40076600},
        {"no y in range", {0, 5000, 4000, 6000}, BP_NO_Y_IN_RANGE, {}, 0},
        {"only filtered sites", {1400, 0, 2100, 3000}, BP_NO_Y_IN_RANGE, {}, 0},
    };
    for (const Case& c : cases) {
        BPAddrRange_tag range{};
        // Cleared so that codes of the case before cannot pass for a result of this one.
        list_[0] = 0;
        EXPECT_EQ(bp_GetPortCodesByArea(&t_, &c.area, 1, &range, list_, 10), c.status) << c.what;
        EXPECT_EQ(Codes(list_), c.codes) << c.what;
        EXPECT_EQ(t_.xOffset, c.xOffset) << c.what;
    }
}

// Port 2 at x = -20000000 is also at -20000000 + 40076600 = 20076600, which lies inside the area
// together with port 1 at 20000000. It is listed first, although it is the more easterly of the
// two within this area.
TEST_F(PortsQueryTest, Area_DateLineTableFindsPortsOnBothSides) {
    BPTableSpec spec = SampleTable();
    spec.ports[0].x = 20000000;
    spec.ports[1].x = -20000000;
    tag_BPTable t;
    ASSERT_EQ(Load(spec, &t), BP_OK);
    ViewCorners_tag extents{1, 0, 0, 0};
    ASSERT_EQ(bp_GetExtents(&t, &extents), BP_OK);
    ASSERT_EQ(t.dateLine, 1);
    const ViewCorners_tag area{19990000, 0, 20100000, 3000};
    BPAddrRange_tag range{};
    ASSERT_EQ(bp_GetPortCodesByArea(&t, &area, 1, &range, list_, 10), BP_OK);
    EXPECT_EQ(Codes(list_), (V{2, 1}));
}

TEST_F(PortsQueryTest, Name_PrefixMatchesAnyCaseInNameOrderAndPages) {
    BPTableSpec spec = SampleTable();
    chartwriter::BPPort glow;
    glow.name = "ALPENGLOW";
    glow.x = 4000;
    // The sixth site, so its code is 6. Its capitals must not affect the order: ALPENGLOW sorts
    // before Alpha Marina and Alpine Hut.
    spec.ports.push_back(glow);
    tag_BPTable t;
    ASSERT_EQ(Load(spec, &t), BP_OK);
    // Needed for Alpine Hut, which the filter set by loading would leave out.
    ASSERT_EQ(bp_SetFilterQualifier(&t, GENERIC_SITE), BP_OK);
    BPAddrRange_tag range{};
    ASSERT_EQ(bp_GetPortCodesByName(&t, "alp", 0, &range, 1, list_, 2), BP_MORE);
    EXPECT_EQ(Codes(list_), (V{6, 1}));
    ASSERT_EQ(bp_GetPortCodesByName(&t, "alp", 0, &range, 0, list_, 2), BP_OK);
    EXPECT_EQ(Codes(list_), (V{5}));
}

TEST_F(PortsQueryTest, Name_OutcomesByName) {
    ASSERT_EQ(bp_SetFilterQualifier(&t_, GENERIC_SITE), BP_OK);
    struct Case {
        std::string name;
        int32_t mode;
        uint32_t status;
        V codes;
    };
    // An empty name matches every site, in name order regardless of case, so beta harbour stands
    // between Alpine Hut and Delta Town. In mode 1 "alp" gives site 1 alone, where mode 0 would
    // also give site 5. A name of 51 characters counts as not found and is no argument error.
    const Case cases[] = {
        {"", 0, BP_OK, {1, 5, 2, 4, 3}},
        {"BETA", 0, BP_OK, {2}},
        {"alp", 1, BP_OK, {1}},
        {"zulu", 0, BP_NAME_NOT_FOUND, {}},
        {std::string(51, 'a'), 0, BP_NAME_NOT_FOUND, {}},
    };
    for (const Case& c : cases) {
        BPAddrRange_tag range{};
        EXPECT_EQ(bp_GetPortCodesByName(&t_, c.name.c_str(), c.mode, &range, 1, list_, 10),
                  c.status)
            << c.name;
        // The list is not cleared between the cases, so an empty result after a filled one shows
        // that a failed search sets the count to 0.
        EXPECT_EQ(Codes(list_), c.codes) << c.name;
    }
}

// Delta Town has the prefix but is no port. The status tells this apart from a name that matches
// nothing.
TEST_F(PortsQueryTest, Name_MatchesOnlyFilteredKindsGiveFilterStatus) {
    BPAddrRange_tag range{};
    EXPECT_EQ(bp_GetPortCodesByName(&t_, "delta", 0, &range, 1, list_, 10), BP_FILTERED);
}

// No range is passed, so the scan goes on from where the call before left it. Mode 0 starts at the
// first name and 2 continues.
TEST_F(PortsQueryTest, NameIdx_PagesForwardAndFromTheEnd) {
    ASSERT_EQ(bp_SetFilterQualifier(&t_, GENERIC_SITE), BP_OK);
    EXPECT_EQ(bp_GetSiteCodesByNameIdx(&t_, 0, list_, 2), BP_MORE);
    EXPECT_EQ(Codes(list_), (V{1, 5}));
    EXPECT_EQ(bp_GetSiteCodesByNameIdx(&t_, 2, list_, 2), BP_MORE);
    EXPECT_EQ(Codes(list_), (V{2, 4}));
    EXPECT_EQ(bp_GetSiteCodesByNameIdx(&t_, 2, list_, 2), BP_OK);
    EXPECT_EQ(Codes(list_), (V{3}));
    // Mode 1 takes the last page, still in ascending name order: Delta Town, then Gamma.
    EXPECT_EQ(bp_GetSiteCodesByNameIdx(&t_, 1, list_, 2), BP_MORE);
    EXPECT_EQ(Codes(list_), (V{4, 3}));
    // An unknown mode is no error; it gives BP_OK and an empty list.
    EXPECT_EQ(bp_GetSiteCodesByNameIdx(&t_, 7, list_, 2), BP_OK);
    EXPECT_EQ(list_[0], 0);
}

// The same pages as with the name index, but the position is in the caller's state, which is
// handed to bp_SetSiteFilters before the first search. Here too 0 starts and 2 continues.
TEST_F(PortsQueryTest, SiteCodesByName_PagesWithCallerState) {
    BPNameScan_tag state{};
    ASSERT_EQ(bp_SetSiteFilters(&t_, GENERIC_SITE, 3, &state), BP_OK);
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(bp_GetSiteCodesByName(&t_, "", 0, &state, 0, list_, 2), BP_MORE);
    EXPECT_EQ(Codes(list_), (V{1, 5}));
    EXPECT_EQ(bp_GetSiteCodesByName(&t_, "", 0, &state, 2, list_, 2), BP_MORE);
    EXPECT_EQ(Codes(list_), (V{2, 4}));
    EXPECT_EQ(bp_GetSiteCodesByName(&t_, "", 0, &state, 2, list_, 2), BP_OK);
    EXPECT_EQ(Codes(list_), (V{3}));
}

TEST_F(PortsQueryTest, Selection_MainOrSecondaryPortsOnly) {
    const ViewCorners_tag area{0, -1000, 4000, 3000};
    struct Case {
        int32_t selection;
        V codes;
    };
    // Selection 1 leaves out port 2, the one site with a main port; 2 keeps it alone; 3 keeps both
    // sorts. The codes follow x: 500, 1000, 1500, 2000, 3000. Gamma needs the area's lower edge of
    // -1000, as its y is -100.
    const Case cases[] = {{1, {1, 5, 4, 3}}, {2, {2}}, {3, {2, 1, 5, 4, 3}}};
    for (const Case& c : cases) {
        // A copy for each case, so the filters of one selection do not reach the next.
        tag_BPTable t = t_;
        // The filters are set once without the cache lock and once with it held, and both calls
        // have to work. The second setting is the one the codes come from. The lock ends with the
        // inner block, before the area query.
        ASSERT_EQ(bp_SetSiteFilters(&t, VOID_QUALIFIER, 3, nullptr), BP_OK);
        {
            ChartCacheLock lock(ch2_ChartCache());
            ASSERT_EQ(bp_SetSiteFilters(&t, GENERIC_SITE, c.selection, nullptr), BP_OK);
        }
        BPAddrRange_tag range{};
        ASSERT_EQ(bp_GetPortCodesByArea(&t, &area, 1, &range, list_, 10), BP_OK) << c.selection;
        EXPECT_EQ(Codes(list_), c.codes) << c.selection;
    }
}

// From (1000, 2000) port 1 is at distance 0, port 2 at about 707 and port 3 at 2900. The town at
// 1000 and the hut at about 1118 are nearer than port 3, but the filter drops them. A list cut
// short by its capacity still gives BP_OK, while a capacity of 0 gives BP_NO_PORT.
TEST_F(PortsQueryTest, Nearest_ListsAscendingDistanceOfFilterKind) {
    const BPPoint_tag point{1000, 2000};
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(bp_GetClosestPortCodes(&t_, &point, list_, 2), BP_OK);
    EXPECT_EQ(Codes(list_), (V{1, 2}));
    EXPECT_EQ(bp_SmartGetClosestPortCodes(&t_, &point, list_, 5), BP_OK);
    EXPECT_EQ(Codes(list_), (V{1, 2, 3}));
    EXPECT_EQ(bp_GetClosestPortCodes(&t_, &point, list_, 0), BP_NO_PORT);
}

// Ports 1 and 2 are both 1000 from the origin, on opposite sides, so distance cannot order them.
TEST_F(PortsQueryTest, Nearest_EqualDistancesKeepWalkOrder) {
    BPTableSpec spec = SampleTable();
    spec.ports[0].x = 1000;
    spec.ports[0].y = 0;
    spec.ports[1].x = -1000;
    spec.ports[1].y = 0;
    spec.ports[2].x = 5000;
    tag_BPTable t;
    ASSERT_EQ(Load(spec, &t), BP_OK);
    const BPPoint_tag origin{0, 0};
    ChartCacheLock lock(ch2_ChartCache());
    ASSERT_EQ(bp_SmartGetClosestPortCodes(&t, &origin, list_, 3), BP_OK);
    EXPECT_EQ(Codes(list_), (V{2, 1, 3}));  // port 2 comes first in x order
}

TEST_F(PortsQueryTest, PlanarDistance_IsTakenAcrossDateLine) {
    const BPPoint_tag east{20000000, 10};
    const BPPoint_tag west{-20000000, 10};
    // The direct difference in x is 40000000; the way round is 40076600 - 40000000 = 76600, and
    // the shorter one counts. Both directions have to agree.
    EXPECT_DOUBLE_EQ(bp_PlanarSquaredDistance(&east, &west), 76600.0 * 76600.0);
    EXPECT_DOUBLE_EQ(bp_PlanarSquaredDistance(&west, &east), 76600.0 * 76600.0);
    // Starts at -1 to show that the result is set to 0 even when an argument is refused.
    double nm = -1;
    EXPECT_EQ(bp_LinearDistance(nullptr, &east, &nm), BP_ERR_ARGUMENT);
    EXPECT_EQ(nm, 0.0);
}

// The argument before the identifier chooses its meaning: 1 for an item, 0 for a group. An item
// that no port offers gives BP_NO_PORT in the search as well as in the plain check.
TEST_F(PortsQueryTest, Service_NearestOfferingPortsByItemOrGroup) {
    const BPPoint_tag point{0, 0};
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(bp_GetPortCodesByService(&t_, &point, 1, 1, list_, 5), BP_OK);
    EXPECT_EQ(Codes(list_), (V{1}));
    EXPECT_EQ(bp_SmartGetPortCodesByService(&t_, &point, 0, 3, list_, 5), BP_OK);  // group Engine
    EXPECT_EQ(Codes(list_), (V{2}));
    EXPECT_EQ(bp_GetPortCodesByService(&t_, &point, 1, 99, list_, 5), BP_NO_PORT);
    EXPECT_EQ(bp_CheckSitesForService(&t_, 1, 4), BP_OK);
    EXPECT_EQ(bp_CheckSitesForService(&t_, 1, 99), BP_NO_PORT);
}

TEST_F(PortsQueryTest, Service_AllPortsByServiceInNameOrder) {
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(bp_GetAllPortCodesByService(&t_, 0, 0, 1, list_, 5), BP_OK);  // group Fuel
    EXPECT_EQ(Codes(list_), (V{1}));
    // This search reports a missing service as BP_NAME_NOT_FOUND, unlike the nearest-port
    // searches, which give BP_NO_PORT.
    EXPECT_EQ(bp_GetAllPortCodesByService(&t_, 0, 1, 99, list_, 5), BP_NAME_NOT_FOUND);
}

// Port 2 is secondary to port 1. A port at the top has no main port, which has its own status, and
// the port count of 3 leaves out the town and the hut.
TEST_F(PortsQueryTest, MainAndSecondaryPorts) {
    int32_t main = 0;
    EXPECT_EQ(bp_GetMainPort(&t_, 2, &main), BP_OK);
    EXPECT_EQ(main, 1);
    EXPECT_EQ(bp_GetMainPort(&t_, 1, &main), BP_NO_MAIN_PORT);
    BPAddrRange_tag range{};
    EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(&t_, 1, &range, 1, list_, 5), BP_OK);
    EXPECT_EQ(Codes(list_), (V{2}));
    EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(&t_, 3, &range, 1, list_, 5), BP_NO_PORT);
    int32_t count = 0;
    EXPECT_EQ(bp_GetPortsNumber(&t_, &count), BP_OK);
    EXPECT_EQ(count, 3);
}

TEST_F(PortsQueryTest, Flags_ConvertToSiteKindsAndFilter) {
    struct Case {
        uint32_t flags;
        int32_t kind;
        uint32_t status;
    };
    // 0x040 means a town, and 0x020 a point of interest that bits 8 to 10 divide further: 0x420 is
    // a hut. The low four bits do not matter, as 0x72F shows. Both bits together, 0x060, are
    // refused, and the kind is then VOID_QUALIFIER.
    const Case cases[] = {
        {0x000, PORT, BP_OK},
        {0x020, POINT_OF_INTEREST, BP_OK},
        {0x040, TOWN, BP_OK},
        {0x120, LAKE_POND, BP_OK},
        {0x220, TIDE, BP_OK},
        {0x320, CURRENT, BP_OK},
        {0x420, HUT, BP_OK},
        {0x520, STARTING_POINT, BP_OK},
        {0x620, RESORT, BP_OK},
        {0x72F, PARK, BP_OK},
        {0x060, VOID_QUALIFIER, BP_ERR_SITE_KIND},
    };
    for (const Case& c : cases) {
        int32_t kind = -1;
        EXPECT_EQ(bp_ConvertSiteQualifier(c.flags, &kind), c.status) << c.flags;
        EXPECT_EQ(kind, c.kind) << c.flags;
    }
    uint32_t flags = 0;
    // BP_FILTERED is not a failure here: the flags of the town are delivered all the same. The 20
    // is decimal, so the whole value is 0x054.
    EXPECT_EQ(bp_GetPortFlag(&t_, 4, &flags), BP_FILTERED);
    EXPECT_EQ(flags, 0x040u | 20u);
    EXPECT_EQ(bp_GetPortFlag(&t_, 1, &flags), BP_OK);
    int32_t kind = 0;
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(bp_GetSiteQualifier(&t_, 5, &kind), BP_FILTERED);
    EXPECT_EQ(kind, HUT);
    // The table has five sites, so code 9 is out of range and not merely filtered.
    EXPECT_EQ(bp_GetSiteQualifier(&t_, 9, &kind), BP_ERR_OFFSET);
}
