// The chart-detail manager: the standard and advanced detail lists, their
// application to the portrayal's layer-group toggles and through them to the
// layers of a drawing context, the billboard toggles, and the layer-set
// operations that narrow a drawing pass. The main-road case walks a chart
// written by the chart-file writer and checks which layers the walk draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/portrayal/orv_pltk.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

using Orvane::OrvChartDetail;
using Orvane::OrvChartDetailMgr;
using Orvane::OrvContext;
using Orvane::OrvPltk;
using Orvane::PL_TOGGLE;

namespace chart_detail_test {

// The codes the layer-set operations know, as the chart library numbers them.
const std::vector<int> kPointSet = {12,  16,  20,  28,  32,  48,  60,  64,  68,  80,  84,  92,  96,
                                    100, 104, 112, 124, 128, 132, 136, 144, 148, 152, 160, 164, 168,
                                    172, 176, 188, 184, 192, 196, 116, 120, 56,  88,  140};
// The three tables share no code: the 37 entries of kPointSet are multiples of four, the 33 here
// leave a remainder of one and the 36 of kAreaSet a remainder of two. The layer-set tests rely on
// this, since a code repeated between tables would shrink their union.
const std::vector<int> kLineSet = {9,   13,  25,  33,  37,  41,  45,  49,  61,  65,  69,
                                   85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 137,
                                   145, 149, 157, 161, 165, 169, 173, 181, 185, 197, 201};
const std::vector<int> kAreaSet = {6,   10,  14,  22,  26,  34,  38,  42,  46,  50,  58,  62,
                                   66,  70,  78,  82,  86,  90,  94,  98,  102, 106, 118, 130,
                                   138, 146, 150, 158, 162, 166, 170, 174, 178, 182, 186, 190};

// The union comes to 37 + 33 + 36 codes plus 183, which makes the 107 that the layer-set test
// asserts. 183 is added by hand because it stands in none of the tables, although the pass for
// areas keeps it on.
std::set<int> Listed() {
    std::set<int> all(kPointSet.begin(), kPointSet.end());
    all.insert(kLineSet.begin(), kLineSet.end());
    all.insert(kAreaSet.begin(), kAreaSet.end());
    all.insert(183);
    return all;
}

// Works on its own copy of the set, so the caller's stays whole. A code of b that the set lacks
// removes nothing and raises no failure.
std::set<int> Minus(std::set<int> a, const std::vector<int>& b) {
    for (int c : b) a.erase(c);
    return a;
}

// Reads the layer state back from the map context itself, so a test sees what really reached the
// layers and not what the manager believes. An answer other than 1 counts as off.
std::set<int> OnCodes(MapContext2_tag* map) {
    std::set<int> on;
    for (int code = 0; code < 256; ++code)
        if (ch2_IsLayerOn(map, code) == 1) on.insert(code);
    return on;
}

std::set<int> AllCodes() {
    std::set<int> all;
    for (int code = 0; code < 256; ++code) all.insert(code);
    return all;
}

// Asks the portrayal each time, so the expectations built on this follow a change of the standard
// settings. The first test of the fixture pins the actual values.
std::vector<PL_TOGGLE> Standard() {
    std::vector<PL_TOGGLE> t;
    OrvPltk::GetStandardChartSettings(t);
    return t;
}

// A layer table in which layer code 100 + t is controlled by group t alone,
// so the context's layers show the applied toggles.
std::vector<OrvPltk::LayerGroups> OneLayerPerGroup() {
    // Groups 0 to 57 become codes 100 to 157. The other codes belong to no group, and applying
    // toggles switches such a code off, as the check of code 5 further down shows.
    std::vector<OrvPltk::LayerGroups> table;
    for (int t = 0; t < 58; ++t) table.push_back({100 + t, {t}});
    return table;
}

// The layer table is set by a static call and does not belong to portrayal_, so TearDown has to
// put the empty table back or the one-layer-per-group table would reach later tests. The manager
// works on the fixture's context and portrayal, which lets a test compare three views of one
// change: the manager's toggles, the portrayal's toggles and the context's layers.
class ChartDetailMgr : public ::testing::Test {
protected:
    void SetUp() override { OrvPltk::SetLayerTableForTests(OneLayerPerGroup()); }
    void TearDown() override { OrvPltk::SetLayerTableForTests({}); }

    MapContext2_tag* Map() { return context_.GetMapContext(); }
    // The toggles as the context's layers show them: 1 off, anything else on.
    std::vector<bool> AppliedGroups() {
        std::vector<bool> on;
        // A layer has two states while a toggle has three values, so 2 and 3 look alike here.
        // Tests that care about the difference compare GetCurrentToggles as well.
        for (int t = 0; t < 58; ++t) on.push_back(ch2_IsLayerOn(Map(), 100 + t) == 1);
        return on;
    }
    static std::vector<bool> GroupsOn(const std::vector<PL_TOGGLE>& toggles) {
        std::vector<bool> on;
        for (PL_TOGGLE t : toggles) on.push_back(t != Orvane::kToggleOff);
        return on;
    }

    // The manager is built from the context and from a pointer to the portrayal, so it must stay
    // declared after both: members are constructed in this order and destroyed in reverse.
    OrvContext context_{256, 256};
    OrvPltk portrayal_;
    OrvChartDetailMgr mgr_{context_, &portrayal_};
};

TEST_F(ChartDetailMgr, StandardToggles_AreTheFiftyEightGroupsWithEighteenOn) {
    const std::vector<PL_TOGGLE> t = Standard();
    ASSERT_EQ(t.size(), 58u);
    const std::set<int> on = {2, 4, 6, 7, 8, 10, 15, 16, 17, 27, 28, 30, 31, 33, 34, 39, 40, 51};
    // A toggle of 2 is on and 1 is off. The manager starts out holding these values before
    // anything is applied to the layers.
    for (int i = 0; i < 58; ++i) EXPECT_EQ(t[i], on.count(i) ? 2 : 1) << "group " << i;
    EXPECT_EQ(mgr_.GetCurrentToggles(), t);
    // Constructing the manager applies nothing: every layer is still on.
    EXPECT_EQ(OnCodes(Map()), AllCodes());
}

TEST_F(ChartDetailMgr, StandardList_HasTheDetailsScreenEntriesValuedFromTheStandardToggles) {
    struct Entry {
        int id, mode, label, value;
        std::vector<int32_t> toggles;
        const char* text;
    };
    // An entry's value is its toggle less one: group 2 stands at 2, so entry 1 has value 1, and
    // group 1 stands at 1, so entry 0 has value 0. The last entry gathers 24 groups that are off
    // in the standard toggles. Some groups that are on, such as 27 and 40, have no entry in this
    // list.
    const Entry kExpected[] = {
        {0, 1, 20, 0, {1}, "Spot Soundings"},
        {1, 0, 19, 1, {2}, "Isolated dangers (<=50m)"},
        {2, 1, 18, 0, {3, 41}, "Navigable canals"},
        {3, 0, 17, 1, {4}, "Boundaries"},
        {4, 1, 16, 0, {5}, "Drying Line"},
        {5, 0, 15, 1, {6}, "Coast Line"},
        {6, 0, 14, 1, {7}, "Bridges,overhead hazard"},
        {7, 0, 13, 1, {8}, "Navaids "},
        {8, 1, 12, 0, {9}, "Light Sectors"},
        {9, 0, 11, 1, {10}, "Routing systems"},
        {10, 1, 10, 0, {11}, "Recom, routes"},
        {11, 1, 9, 0, {12}, "Conspicuous feat."},
        {12, 1, 8, 0, {13}, "Chart Boundaries"},
        {13, 1, 7, 0, {14}, "Anchorage areas"},
        {14, 0, 6, 1, {15}, "Anchorage prohib.areas"},
        {15, 1, 5, 1, {16, 51}, "Restricted area"},
        {16, 0, 3, 1, {17}, "Military practice"},
        {17, 1, 1, 0, {18}, "Intern. Boundaries"},
        {18, 1, 2, 0, {19}, "Nature of seabed"},
        {46, 1, 44, 0, {47}, "Additional Wrecks"},
        {55,
         1,
         0,
         0,
         {32, 52, 53, 54, 55, 56, 35, 38, 22, 23, 24, 25,
          20, 21, 26, 42, 43, 44, 45, 46, 48, 49, 50, 57},
         "Other elements"},
    };
    std::vector<OrvChartDetail> list(3);  // filled lists are emptied first
    mgr_.GetStandardSettings(list);
    ASSERT_EQ(list.size(), std::size(kExpected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(kExpected[i].text);
        EXPECT_EQ(list[i].id, kExpected[i].id);
        EXPECT_EQ(list[i].mode, kExpected[i].mode);
        EXPECT_EQ(list[i].label, kExpected[i].label);
        EXPECT_EQ(list[i].value, kExpected[i].value);
        EXPECT_EQ(list[i].toggles, kExpected[i].toggles);
        EXPECT_EQ(OrvChartDetailMgr::GetUserInterfaceString(list, i).toUtf8(), kExpected[i].text);
    }
    // An index equal to the size is one past the last entry, and the answer is an empty string.
    EXPECT_TRUE(OrvChartDetailMgr::GetUserInterfaceString(list, list.size()).empty());
}

TEST_F(ChartDetailMgr, AdvancedList_ReportsValuesAndModesOfTheStandardToggles) {
    // Per option 0..55: value, mode, label.
    const int kValue[56] = {0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0,
                            1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Options 28, 35 and 36 have mode 0 and value 0 together, which makes them the ones that
    // cannot be switched on. The other options of mode 0 are on in the standard toggles.
    const int kMode[56] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1,
                           1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1,
                           1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const int kLabel[56] = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,
                            6,  5,  3,  1,  2,  88, 27, 22, 23, 85, 24, 31, 48, 49,
                            34, 50, 51, 35, 52, 53, 36, 55, 56, 37, 86, 87, 38, 39,
                            40, 41, 42, 43, 44, 45, 46, 47, 91, 92, 93, 94, 95, 0};
    std::vector<OrvChartDetail> list;
    mgr_.GetAdvancedChartSettings(list);
    ASSERT_EQ(list.size(), 56u);
    for (int o = 0; o < 56; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(list[o].id, o);
        EXPECT_EQ(list[o].value, kValue[o]);
        EXPECT_EQ(list[o].mode, kMode[o]);
        EXPECT_EQ(list[o].label, kLabel[o]);
    }
    // These five pin the places where the numbering could slip: the first option, the one with two
    // groups, the last before the gap at group 51, the first after it and the end.
    EXPECT_EQ(list[0].toggles, std::vector<int32_t>{1});
    EXPECT_EQ(list[15].toggles, (std::vector<int32_t>{16, 51}));
    EXPECT_EQ(list[49].toggles, std::vector<int32_t>{50});
    EXPECT_EQ(list[50].toggles, std::vector<int32_t>{52});
    EXPECT_EQ(list[55].toggles, std::vector<int32_t>{57});
    EXPECT_EQ(OrvChartDetailMgr::GetUserInterfaceString(list, 47).toUtf8(), "Panoramic Photos");

    // The static builder has no manager to take toggles from, so its entries all carry value 0 and
    // mode 1. The values and modes checked above are filled in by the member function.
    std::vector<OrvChartDetail> built;
    OrvChartDetailMgr::BuildAdvancedChartSettings(built);
    ASSERT_EQ(built.size(), 56u);
    for (const OrvChartDetail& d : built) {
        EXPECT_EQ(d.value, 0);
        EXPECT_EQ(d.mode, 1);
    }
}

// A list that is read and handed straight back must be neutral. The standard list leaves out
// groups such as 27 and 40, so this also checks that groups without an entry keep their standard
// value, and that entries of mode 0 which are on by default are not refused.
TEST_F(ChartDetailMgr, SetChartSettings_ReportedListsReproduceTheStandardToggles) {
    for (bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "standard");
        std::vector<OrvChartDetail> list;
        if (advanced) {
            mgr_.GetAdvancedChartSettings(list);
        } else {
            mgr_.GetStandardSettings(list);
        }
        ASSERT_TRUE(mgr_.SetChartSettings(list));
        EXPECT_EQ(mgr_.GetCurrentToggles(), Standard());
        EXPECT_EQ(portrayal_.GetLayerToggles(), Standard());
        EXPECT_EQ(AppliedGroups(), GroupsOn(Standard()));
    }
}

// Mode 0 lets an entry be switched off but not on when its group is off by default. With a value
// of 1 everywhere, the groups of options 28, 35 and 36 therefore stay off.
TEST_F(ChartDetailMgr, SetChartSettings_EverythingOnKeepsStandardOffGroupsOfModeZeroOff) {
    std::vector<OrvChartDetail> list;
    mgr_.GetAdvancedChartSettings(list);
    for (OrvChartDetail& d : list) d.value = 1;
    ASSERT_TRUE(mgr_.SetChartSettings(list));
    const std::vector<PL_TOGGLE>& t = mgr_.GetCurrentToggles();
    // Groups 29, 36 and 37: "Elev.Contours", "Route Marker", "Valley Bottom".
    const std::set<int> keptOff = {0, 29, 36, 37};
    for (int i = 0; i < 58; ++i) EXPECT_EQ(t[i], keptOff.count(i) ? 1 : 2) << "group " << i;
    for (const OrvChartDetail& d : list) {
        // The call writes a refusal back into the caller's list, so after it the list shows what
        // was accepted and not what was asked for.
        const bool refused = d.id == 28 || d.id == 35 || d.id == 36;
        EXPECT_EQ(d.value, refused ? 0 : 1) << "option " << d.id;
    }
}

TEST_F(ChartDetailMgr, SetChartSettings_EmptyListChangesNothing) {
    // Switching one layer off first gives the context a state that is neither the default nor the
    // result of any toggles, so a stray apply or reset would show.
    ch2_SetLayerOff(Map(), 7);
    std::vector<OrvChartDetail> empty;
    EXPECT_FALSE(mgr_.SetChartSettings(empty));
    EXPECT_EQ(OnCodes(Map()), Minus(AllCodes(), {7}));
    // The portrayal holds no toggles until a set has been applied through it, so an empty answer
    // proves that the refused list never got that far.
    EXPECT_TRUE(portrayal_.GetLayerToggles().empty());
}

TEST_F(ChartDetailMgr, SetChartSettings_BadValuesAreOffAndBadTogglesIgnored) {
    struct Case {
        int32_t value;
        PL_TOGGLE expected;
    };
    // Values 0, 1 and 2 map to toggles 1, 2 and 3. Anything outside that range, negative or too
    // large, gives 1, which is off.
    const Case kCases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {-1, 1}, {1000, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        std::vector<OrvChartDetail> list(1);
        list[0].mode = 1;
        list[0].value = c.value;
        // Of these four, 9 is the only group number between 0 and 57. 58 is the first one past the
        // end, and none of the bad numbers may disturb the good one or make the call fail.
        list[0].toggles = {-5, 9, 58, 1000};
        ASSERT_TRUE(mgr_.SetChartSettings(list));
        std::vector<PL_TOGGLE> expected = Standard();
        expected[9] = c.expected;
        EXPECT_EQ(mgr_.GetCurrentToggles(), expected);
    }
}

TEST_F(ChartDetailMgr, SetChartSettings_LaterEntryOverwritesAndModeZeroOnlySwitchesOff) {
    std::vector<OrvChartDetail> list(3);
    // The members are initialised in the order value, mode, id, toggles, label, which differs from
    // the order of the Entry struct in the standard-list test. Swapping the first two would still
    // compile.
    list[0] = {1, 1, 8, {9}, 12};  // light sectors on
    list[1] = {0, 1, 8, {9}, 12};  // ... then off again
    list[2] = {0, 0, 5, {6}, 15};  // coast line off is allowed in mode 0
    ASSERT_TRUE(mgr_.SetChartSettings(list));
    EXPECT_EQ(mgr_.GetCurrentToggles()[9], 1);
    EXPECT_EQ(mgr_.GetCurrentToggles()[6], 1);
    EXPECT_EQ(mgr_.GetChartOption(OrvChartDetail::kCoastLine), 0);
}

TEST_F(ChartDetailMgr, GetChartOption_TheHigherGroupOfAnOptionDecides) {
    std::vector<OrvChartDetail> list(2);
    // Option 15 is split over two entries so that its groups can disagree. Here group 16 becomes 2
    // and group 51 becomes 1, and the option reads 0 because 51 decides.
    list[0] = {1, 1, 15, {16}, 5};
    list[1] = {0, 1, 15, {51}, 5};
    ASSERT_TRUE(mgr_.SetChartSettings(list));
    EXPECT_EQ(mgr_.GetChartOption(15), 0);
    list[0].value = 0;
    // Now the other way round: group 16 is off and group 51 gets 3, so the option reads 2, again
    // the toggle less one.
    list[1].value = 2;
    ASSERT_TRUE(mgr_.SetChartSettings(list));
    EXPECT_EQ(mgr_.GetChartOption(15), 2);
    EXPECT_EQ(mgr_.GetChartOption(OrvChartDetail::kAnnotations), 1);
    EXPECT_EQ(mgr_.GetChartOption(OrvChartDetail::kSpotSoundings), 0);
    // An id without an option reads as 0, the same answer as for an option that is off.
    EXPECT_EQ(mgr_.GetChartOption(99), 0);
}

// Listing the details must not touch the applied toggles: every drawing pass
// re-applies them, so a reload would reset the map to the standard details.
TEST_F(ChartDetailMgr, ListingDetails_LeavesTheAppliedTogglesAlone) {
    std::vector<OrvChartDetail> list;
    mgr_.GetAdvancedChartSettings(list);
    // One detail that is off by default goes on and one that is on goes off, so a fall back to the
    // standard toggles would show in both directions.
    list[OrvChartDetail::kSpotSoundings].value = 1;
    list[OrvChartDetail::kDepthContours].value = 0;
    ASSERT_TRUE(mgr_.SetChartSettings(list));
    const std::vector<PL_TOGGLE> applied = mgr_.GetCurrentToggles();
    // Guards the test itself: were the applied toggles equal to the standard ones, the comparisons
    // below would pass even after a reload.
    ASSERT_NE(applied, Standard());

    std::vector<OrvChartDetail> standard, advanced;
    mgr_.GetStandardSettings(standard);
    mgr_.GetAdvancedChartSettings(advanced);
    // The lists show the standard details ...
    EXPECT_EQ(standard[0].value, 0);
    EXPECT_EQ(advanced[OrvChartDetail::kDepthContours].value, 1);
    // ... and the manager keeps what was applied, through the next pass.
    EXPECT_EQ(mgr_.GetCurrentToggles(), applied);
    EXPECT_EQ(mgr_.GetChartOption(OrvChartDetail::kSpotSoundings), 1);
    EXPECT_EQ(mgr_.RestoreLayersForBillboards(), CH2_SUCCESS);
    EXPECT_EQ(AppliedGroups(), GroupsOn(applied));
}

TEST_F(ChartDetailMgr, Billboards_ChangeTheTogglesAndRestoreTheExactPreviousOnes) {
    std::vector<OrvChartDetail> list;
    mgr_.GetAdvancedChartSettings(list);
    // Group 1 goes to 2 and group 9 to 3. Restoring must therefore bring back a non-standard set,
    // including a 3 that a plain on or off would lose.
    list[OrvChartDetail::kSpotSoundings].value = 1;
    list[OrvChartDetail::kLightSectors].value = 2;
    ASSERT_TRUE(mgr_.SetChartSettings(list));
    const std::vector<PL_TOGGLE> before = mgr_.GetCurrentToggles();

    struct Case {
        OrvChartDetailMgr::EnableLayersMode mode;
        std::function<std::vector<PL_TOGGLE>(std::vector<PL_TOGGLE>)> expect;
    };
    // Groups 1, 8 and 27 are the ones treated specially. The first mode switches the rest off,
    // keeps 1 and 27 as they were and sets 8 to 3. The second also sets 8 to 3 but switches 1 and
    // 27 off and leaves the rest, and the third switches off all three.
    const Case kCases[] = {
        {OrvChartDetailMgr::kBillboardsOnly,
         [](std::vector<PL_TOGGLE> t) {
             std::vector<PL_TOGGLE> out(58, 1);
             out[1] = t[1];
             out[27] = t[27];
             out[8] = 3;
             return out;
         }},
        {OrvChartDetailMgr::kBillboardsNavaids,
         [](std::vector<PL_TOGGLE> t) {
             t[8] = 3;
             t[27] = t[1] = 1;
             return t;
         }},
        {OrvChartDetailMgr::kBillboardsNoNavaids,
         [](std::vector<PL_TOGGLE> t) {
             t[8] = t[27] = t[1] = 1;
             return t;
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(mgr_.EnableLayersForBillboards(c.mode), CH2_SUCCESS);
        // Each mode is measured against the same starting toggles, which holds because the case
        // before it ended with a restore. Without that the changes would pile up.
        EXPECT_EQ(mgr_.GetCurrentToggles(), c.expect(before));
        EXPECT_EQ(AppliedGroups(), GroupsOn(c.expect(before)));
        EXPECT_EQ(mgr_.RestoreLayersForBillboards(), CH2_SUCCESS);
        EXPECT_EQ(mgr_.GetCurrentToggles(), before);
        EXPECT_EQ(AppliedGroups(), GroupsOn(before));
    }
}

TEST_F(ChartDetailMgr, RestoreBillboardsWithoutEnable_ReappliesTheCurrentToggles) {
    // Puts the layers out of step with the toggles, which still have their standard values. A
    // restore that did nothing because no enable came before it would leave all the layers on.
    ch2_SetAllLayersOn(Map());
    EXPECT_EQ(mgr_.RestoreLayersForBillboards(), CH2_SUCCESS);
    EXPECT_EQ(mgr_.GetCurrentToggles(), Standard());
    EXPECT_EQ(AppliedGroups(), GroupsOn(Standard()));
    EXPECT_EQ(ch2_IsLayerOn(Map(), 5), 0);  // in no group of the table
}

TEST(ChartDetailMgrNoPortrayal, ApplyAnswersNoPortrayalAndLeavesTheLayers) {
    OrvContext context(64, 64);
    OrvChartDetailMgr mgr(context, nullptr);
    std::vector<OrvChartDetail> list;
    mgr.GetStandardSettings(list);
    // True here means that the list was taken, not that it reached any layer. The missing
    // portrayal is reported by the restore below, whose status comes from applying the toggles.
    EXPECT_TRUE(mgr.SetChartSettings(list));
    EXPECT_EQ(mgr.RestoreLayersForBillboards(), OrvChartDetailMgr::kStatusNoPortrayal);
    EXPECT_EQ(OnCodes(context.GetMapContext()), AllCodes());
}

TEST(PltkLayerOnOff, RefusesANullContextOrAWrongToggleCount) {
    OrvPltk portrayal;
    MapContext2_tag map{};
    ch2_SetAllLayersOn(&map);
    // One toggle short of the 58 groups. The standard set is of the right length, so the second
    // refusal can come from the null context alone.
    std::vector<PL_TOGGLE> shortList(57, 2);
    std::vector<PL_TOGGLE> standard = Standard();
    EXPECT_EQ(portrayal.SetLayerOnOff(&map, shortList), OrvPltk::kLayerStatusBadArgs);
    EXPECT_EQ(portrayal.SetLayerOnOff(nullptr, standard), OrvPltk::kLayerStatusBadArgs);
    EXPECT_EQ(OnCodes(&map), AllCodes());
    // A refused call must not store its toggles either, or the portrayal would report a set that
    // no layer follows.
    EXPECT_TRUE(portrayal.GetLayerToggles().empty());
}

// Layer-set operations on a context whose layers are all on, and what each
// leaves on among the 107 listed codes; every other code stays on.
TEST_F(ChartDetailMgr, LayerSetOperations_SwitchOffTheListedCodesAndRestore) {
    const std::set<int> listed = Listed();
    ASSERT_EQ(listed.size(), 107u);
    const std::vector<int> pointTable(kPointSet.begin(), kPointSet.begin() + 35);
    struct Case {
        const char* name;
        std::function<void(OrvChartDetailMgr&)> op;
        std::set<int> keptOn;
    };
    // Six line codes followed by three area codes. The cases for lines and areas leave out exactly
    // these, besides 37, 38 and 62, which have passes of their own.
    const std::vector<int> lastSpatial = {25, 33, 61, 109, 121, 137, 34, 106, 138};
    const Case kCases[] = {
        {"points",
         [](OrvChartDetailMgr& m) { m.DrawOnlyActivePointLayers(false); },
         {kPointSet.begin(), kPointSet.end()}},
        {"points without soundings",
         [](OrvChartDetailMgr& m) { m.DrawOnlyActivePointLayers(true); },
         Minus({kPointSet.begin(), kPointSet.end()}, {140})},
        {"normal points", [](OrvChartDetailMgr& m) { m.DrawOnlyActiveNormalPointLayers(false); },
         Minus({kPointSet.begin(), kPointSet.end()}, {88})},
        {"normal points without soundings",
         [](OrvChartDetailMgr& m) { m.DrawOnlyActiveNormalPointLayers(true); },
         Minus({kPointSet.begin(), kPointSet.end()}, {88, 140})},
        {"aux points", [](OrvChartDetailMgr& m) { m.DrawOnlyActiveAuxPointLayers(); }, {88}},
        {"spot soundings", [](OrvChartDetailMgr& m) { m.DrawOnlySpotSoundingsLayers(); }, {140}},
        {"land areas", [](OrvChartDetailMgr& m) { m.DrawOnlyLandAreaLayers(); }, {62}},
        {"depth areas", [](OrvChartDetailMgr& m) { m.DrawOnlyDepthAreaLayers(); }, {38}},
        {"land lines", [](OrvChartDetailMgr& m) { m.DrawOnlyLandLineLayers(); }, {}},
        {"depth lines", [](OrvChartDetailMgr& m) { m.DrawOnlyDepthLineLayers(); }, {37}},
        {"last spatial",
         [](OrvChartDetailMgr& m) { m.DrawOnlyLastSpatialLayers(); },
         {lastSpatial.begin(), lastSpatial.end()}},
        {"outdoor lines",
         [](OrvChartDetailMgr& m) { m.DrawOnlyActiveOutdoorLineLayers(); },
         {25, 121}},
        {"lines", [](OrvChartDetailMgr& m) { m.DrawOnlyLineLayers(); },
         Minus({kLineSet.begin(), kLineSet.end()}, {25, 33, 37, 61, 109, 121, 137})},
        {"areas", [](OrvChartDetailMgr& m) { m.DrawOnlyAreaLayers(); },
         [] {
             std::set<int> s = Minus({kAreaSet.begin(), kAreaSet.end()}, {34, 38, 62, 106, 138});
             s.insert(183);
             return s;
         }()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The operations can only switch layers off, so each case needs the full set to start
        // from.
        ch2_SetAllLayersOn(Map());
        c.op(mgr_);
        // keptOn names listed codes alone. The 149 codes outside the list are added here because
        // the operations must leave them as they were.
        std::set<int> expected = c.keptOn;
        for (int code = 0; code < 256; ++code)
            if (!listed.count(code)) expected.insert(code);
        EXPECT_EQ(OnCodes(Map()), expected);
        mgr_.RestoreDrawActiveLayers();
        EXPECT_EQ(OnCodes(Map()), AllCodes());
    }
}

// There is one saved state, not a stack. The second narrowing saves what the first left on, so the
// restore returns to that and the state before the first is gone.
TEST_F(ChartDetailMgr, LayerSetOperations_OnlyNarrowAndDoNotNest) {
    ch2_SetAllLayersOn(Map());
    ch2_SetLayerOff(Map(), 62);
    mgr_.DrawOnlyLandAreaLayers();
    EXPECT_EQ(ch2_IsLayerOn(Map(), 62), 0);  // already off stays off
    const std::set<int> afterFirst = OnCodes(Map());
    mgr_.DrawOnlyLandLineLayers();
    mgr_.RestoreDrawActiveLayers();
    EXPECT_EQ(OnCodes(Map()), afterFirst);
}

TEST_F(ChartDetailMgr, ActivateLayersAndQuickInfo_SwitchTheGivenCodes) {
    ch2_SetAllLayersOff(Map());
    // 300 and -1 lie outside the layer codes. Were they cut down to eight bits, layers 44 and 255
    // would come on and the next check would fail.
    const int codes[] = {3, 200, 300, -1};
    mgr_.ActivateLayers(true, codes, 4);
    EXPECT_EQ(OnCodes(Map()), (std::set<int>{3, 200}));
    // With a count of 1 just the first code is used: 3 goes off and 200 stays on.
    mgr_.ActivateLayers(false, codes, 1);
    EXPECT_EQ(OnCodes(Map()), (std::set<int>{200}));
    mgr_.ActivateLayers(true, nullptr, 4);
    EXPECT_EQ(OnCodes(Map()), (std::set<int>{200}));

    ch2_SetAllLayersOn(Map());
    Orvane::OrvFeatureFilter filter;
    filter.SetLayerActive(62, false);
    // 250 is not among the 107 listed codes, so this shows that the quick-info filter works over
    // the wider range of codes and not over the tables of the drawing passes.
    filter.SetLayerActive(250, false);
    mgr_.FilterLayersForQuickInfo(filter);
    EXPECT_EQ(OnCodes(Map()), Minus(AllCodes(), {62, 250}));
    // The same restore serves the filter and the drawing passes.
    mgr_.RestoreDrawActiveLayers();
    EXPECT_EQ(OnCodes(Map()), AllCodes());
}

// ---- main road: a written chart walked the way the chart drawer walks it ----

using namespace chartwriter;

constexpr int kSide = 64;  // map units, one kilometre each
constexpr uint8_t kSoundings = 140;
constexpr uint8_t kLandArea = 62;
constexpr uint8_t kContours = 37;
constexpr uint8_t kLightSectors = 9;

// Builds a layer with a single feature. A point value takes class 3 and lies at 20000, inside the
// map's 64000; the area and line types take class 5 and refer to segment 0, so the chart that
// holds them must supply a coordinate stream.
Layer LayerOf(uint8_t code, uint8_t type) {
    Layer l;
    l.code = code;
    l.classes = {{3, 0x80000000u, 0}, {5, 0x40000000u, 0}};
    Feature f;
    f.type = type;
    if (type == kPointValue) {
        f.cls = 3;
        f.x = 20000;
        f.y = 20000;
        f.value = 50;
    } else {
        f.cls = 5;
        f.box = {0, 0, 40, 40};
        f.seg1 = {Seg(0)};
    }
    l.features = {f};
    return l;
}

ChartSpec DetailChart() {
    ChartSpec spec;
    // The stream runs from 0,0 over 40,0 and 40,40 and 0,40 back to its start, a closed square
    // that matches the box given to the area and line features.
    spec.coords = {CoordStream(0, 0).Delta(40, 0).Delta(0, 40).Delta(-40, 0).Delta(0, -40)};
    MapSpec m;
    m.number = 1;
    m.x2 = kSide * 1000;
    m.y2 = kSide * 1000;
    m.s1 = kSide + 1;
    m.s2 = kSide + 1;
    m.upper = 15;
    m.level = 3;
    // The walk returns the layers in the order written here, and the expected lists of the walk
    // test depend on it.
    m.layers = {LayerOf(kLandArea, kArea), LayerOf(kContours, kLine), LayerOf(kLightSectors, kLine),
                LayerOf(kSoundings, kPointValue)};
    spec.maps = {m};
    return spec;
}

// Ties the toggles to a real walk: a written chart is registered in the chart cache, its map
// directory is loaded, and the walk then meets the layer states that the manager set. The cache is
// started once for the suite and must be running before SetUp adds a chart.
class ChartDetailWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        // The portrayal's groups: soundings 1, coast line 6, light sectors 9,
        // depth contours 40.
        OrvPltk::SetLayerTableForTests(
            {{kSoundings, {1}}, {kLandArea, {6}}, {kLightSectors, {9}}, {kContours, {40}}});
        const std::string path = (tmp_.path() / "details.qz2").string();
        ASSERT_TRUE(WriteChartFile(path, WriteChart(DetailChart(), nullptr)));
        id_ = AddChartFileForTests(path.c_str());
        ASSERT_GE(id_, 0);
        RecordContext2_tag chart{};
        chart.pos.chartId = static_cast<uint32_t>(id_);
        ch2_ClearMapDirectory(&dir_);
        int n = 0;
        ASSERT_EQ(ch2_LoadMapDirectory(&chart, &dir_, &n), CH2_SUCCESS);
        ASSERT_EQ(n, 1);
    }
    // Googletest also runs this after a fatal failure in SetUp, when id_ may still be -1 and the
    // directory zeroed. The directory goes before the chart it was loaded from, and the file
    // itself outlives both because tmp_ is destroyed later.
    void TearDown() override {
        OrvPltk::SetLayerTableForTests({});
        ch2_FreeMapDirectory(&dir_);
        RemoveChartForTests(id_);
    }

    // The layers the walk of the context's map context draws: every layer
    // of the map, those switched off passed over.
    std::vector<int> Drawn() {
        MapContext2_tag* ctx = context_.GetMapContext();
        ViewExtents2_tag view{};
        // The view takes in the whole map: 64000 over 64 pixels gives the resolution of 1000, so
        // no layer is lost for lying outside the view.
        view.corners = ViewCorners_tag{0, 0, kSide * 1000, kSide * 1000};
        view.resolution = 1000.0f;
        view.range = 32.0f;
        view.screenWidth = kSide;
        view.screenHeight = kSide;
        // The view is set up anew for each walk. EXPECT is used because a googletest ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_EQ(cq_SetupView(ctx, &dir_, &view, 0), CH2_SUCCESS);
        std::vector<int> drawn;
        layercontext2_tag layer{};
        // The first step starts the walk and the later ones continue it. With four layers in the
        // chart the walk normally ends when ch2_GetLayer has no more to give; the limit of ten
        // counts drawn layers.
        for (int first = 1; drawn.size() < 10; first = 0) {
            // The cache is locked for a single step and released before the next one.
            ChartCacheLock lock(ch2_ChartCache());
            if (ch2_GetLayer(ctx, &layer, first) != CH2_SUCCESS) break;
            if (ch2_IsLayerOn(ctx, layer.layerCode) == 1) drawn.push_back(layer.layerCode);
        }
        return drawn;
    }

    testsupport::TempDir tmp_;
    MapDirectory2_tag dir_{};
    int id_ = -1;
    OrvContext context_{kSide, kSide};
    OrvPltk portrayal_;
    OrvChartDetailMgr mgr_{context_, &portrayal_};
};

TEST_F(ChartDetailWalk, SetChartSettings_TheWalkDrawsOnlyTheLayersOfTheAppliedDetails) {
    // Before any detail is applied the context shows every layer.
    EXPECT_EQ(Drawn(), (std::vector<int>{kLandArea, kContours, kLightSectors, kSoundings}));

    std::vector<OrvChartDetail> list;
    mgr_.GetAdvancedChartSettings(list);
    ASSERT_TRUE(mgr_.SetChartSettings(list));
    // Groups 6 and 40 are on in the standard toggles while 1 and 9 are off, so the soundings and
    // the light sectors drop out.
    EXPECT_EQ(Drawn(), (std::vector<int>{kLandArea, kContours}));

    list[OrvChartDetail::kSpotSoundings].value = 1;
    list[OrvChartDetail::kDepthContours].value = 0;
    ASSERT_TRUE(mgr_.SetChartSettings(list));
    EXPECT_EQ(Drawn(), (std::vector<int>{kLandArea, kSoundings}));

    // A pass narrowed to the soundings, then put back.
    mgr_.DrawOnlySpotSoundingsLayers();
    EXPECT_EQ(Drawn(), std::vector<int>{kSoundings});
    mgr_.RestoreDrawActiveLayers();
    // The contours stay away: the restore brings back the layers as they were before the
    // narrowing, not the full set.
    EXPECT_EQ(Drawn(), (std::vector<int>{kLandArea, kSoundings}));

    // Listing the details, then the next pass re-applying: the map keeps
    // what the user chose.
    std::vector<OrvChartDetail> shown;
    mgr_.GetStandardSettings(shown);
    mgr_.GetAdvancedChartSettings(shown);
    mgr_.RestoreLayersForBillboards();
    EXPECT_EQ(Drawn(), (std::vector<int>{kLandArea, kSoundings}));

    // Icons only: soundings kept, everything else off.
    mgr_.EnableLayersForBillboards(OrvChartDetailMgr::kBillboardsOnly);
    // The soundings remain because this mode keeps group 1 as the user set it. With the standard
    // details, where that group is off, the walk would draw nothing here.
    EXPECT_EQ(Drawn(), std::vector<int>{kSoundings});
    mgr_.RestoreLayersForBillboards();
    EXPECT_EQ(Drawn(), (std::vector<int>{kLandArea, kSoundings}));
}

}  // namespace chart_detail_test
