/*
 * Checks which maps are chosen for a view and how the screen is shared out between them. Entries
 * are gathered into directories, cq_SelectMaps sets up the candidates and cuts their screen
 * rectangles against one another, and the tests read back the maps that remain with the rectangles
 * they paint. Selection also changes what it is given: count goes in as capacity and comes out as
 * result, and the entries and the map context are written to. The last fixture takes the longer
 * path through a chart file and the read cache, which has to be running before a chart can be
 * added.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartlib/view/tests/chartlib_view_test_util.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace {

// Fine units in one coarse unit, 2 to the power 14. The shifts by 14 in the chart file test undo
// the same factor.
constexpr int kCoarse = 16384;
using view_test::kC;

// A map entry whose coarse unit is 1000 m: at the test view's 1000 m per
// pixel one coarse unit is one view pixel, so map rectangles read directly as
// screen rectangles.
MapHeader2_tag Entry(int x1, int y1, int x2, int y2, int mapLevel, int upperLevel) {
    MapHeader2_tag e{};
    // A placeholder, replaced by the entry's position when a Directory takes it over.
    e.mapIndex = 0;
    e.level = 12;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    // x1 greater than x2 marks a map across the 180 degree line, whose east edge lies one
    // circumference further on. From 19988300 to -19988300 the width is -19988300 + 40076600 -
    // 19988300 = 100000.
    const int width = x1 <= x2 ? x2 - x1 : x2 + kC - x1;
    // Dividing first keeps the product within int: 200000 * 16384 would exceed INT_MAX, while 200
    // * 16384 = 3276800 fits. Sizes should be whole multiples of 1000 m, as a remainder is lost.
    e.s1 = width / 1000 * kCoarse;
    e.s2 = (y2 - y1) / 1000 * kCoarse;
    e.mapLevel = static_cast<uint16_t>(mapLevel);
    e.upperLevel = static_cast<uint16_t>(upperLevel);
    e.latSpan = 100000.0f;
    e.latSpanPerLevel = 25.0f;
    return e;
}

// One directory over its own array of entries.
struct Directory {
    // dir holds a bare pointer into entries, so this object has to outlive the calls that use dir,
    // and a copied Directory would still point at the first one's array. Tests pass d.dir by
    // value; that copy shares the same entries, which is why changes made by the selection show up
    // in d.entries.
    explicit Directory(std::vector<MapHeader2_tag> e, int chartId = 7, uint16_t key = 0)
        : entries(std::move(e)) {
        // An entry that is to have no valid index must be given 0xFFFF after construction, because
        // this loop overwrites whatever came in.
        for (size_t i = 0; i < entries.size(); ++i) entries[i].mapIndex = static_cast<uint16_t>(i);
        dir = MapDirectory2_tag{};
        dir.chartId = chartId;
        dir.count = static_cast<int32_t>(entries.size());
        dir.entries = entries.data();
        dir.key = key;
    }
    std::vector<MapHeader2_tag> entries;
    MapDirectory2_tag dir;
};

// 100 x 100 pixels over (0, 0)-(100000, 100000) at 1000 m per pixel; the range
// sets the range level z = log2(range) + 3 (range 128: z = 10).
ViewExtents2_tag TestView(float range = 128.0f, int x1 = 0) {
    ViewExtents2_tag v{};
    // x1 slides the view sideways at a constant width. The right edge may pass half the
    // circumference, and it is not wrapped back; the date line tests build their views this way.
    v.corners = ViewCorners_tag{x1, 0, x1 + 100000, 100000};
    v.resolution = 1000.0f;
    v.range = range;
    v.screenWidth = 100;
    v.screenHeight = 100;
    return v;
}

using view_test::ExpectRect;

// Adds plain areas, so pixels painted twice count twice. A total equal to the screen proves full
// coverage only together with a check for overlaps.
float PaintedArea(const MapSelect_tag& m) {
    float area = 0.0f;
    for (int i = 0; i < m.rectCount; ++i) area += ch2_RectArea(&m.rects[i]);
    return area;
}

class MapSelect : public ::testing::Test {
protected:
    void SetUp() override { ctk2r_InitMapContext(&ctx, 100, 100); }

    uint32_t Select(std::vector<MapDirectory2_tag> dirs, const ViewExtents2_tag& view,
                    int capacity = 100) {
        // The list is copied into a member so that it lives through the call. count has to be set
        // again before the call, because the previous one replaced the capacity with its result.
        dirList = std::move(dirs);
        count = capacity;
        return cq_SelectMaps(&ctx, dirList.data(), static_cast<int>(dirList.size()), &view,
                             selection.get(), &count);
    }

    MapContext2_tag ctx{};
    std::vector<MapDirectory2_tag> dirList;
    // One hundred slots, matching the default capacity in Select. An element carries its own array
    // of a hundred rectangles, which makes the block large for the stack.
    std::unique_ptr<MapSelect_tag[]> selection = std::make_unique<MapSelect_tag[]>(100);
    int count = 0;
};

TEST_F(MapSelect, OneMapCoveringTheViewPaintsTheWholeScreen) {
    // The map reaches 50 pixels past the view on all four sides, so the single rectangle also
    // shows the clipping to the screen. Level 8 is below the view's z = 10 and the upper level 12
    // above it, which makes the map a native candidate.
    Directory d({Entry(-50000, -50000, 150000, 150000, 8, 12)}, 7, 0x0123);
    ASSERT_EQ(Select({d.dir}, TestView()), CH2_OK);
    ASSERT_EQ(count, 1);
    const MapSelect_tag& m = selection[0];
    EXPECT_EQ(m.directoryIndex, 0);
    EXPECT_EQ(m.mapIndex, 0);
    EXPECT_EQ(m.chartId, 7);
    EXPECT_EQ(m.mapLevel, 8);
    EXPECT_EQ(m.upperLevel, 12);
    EXPECT_EQ(m.key, 0x0123);
    EXPECT_EQ(m.overZoom, 0);
    ASSERT_EQ(m.rectCount, 1);
    ExpectRect(m.rects[0], 0, 0, 100, 100);
    // Set-up wrote the directory's chart id into the entry and left the
    // context on that map.
    EXPECT_EQ(d.entries[0].chartId, 7);
    EXPECT_EQ(ctx.map.x1, -50000);
    EXPECT_EQ(ctx.record.pos.chartId, 7u);
}

TEST_F(MapSelect, WhoWins_DecidesWhichMapPaintsASharedArea) {
    // A map is native while its level is at most z and over-zoomed above that. Among native maps
    // the higher level wins, among over-zoomed maps the lower one, and a native map at level 4
    // beats an over-zoomed one at 11 although 11 is closer to z. Keys decide only between native
    // maps of equal level.
    struct Case {
        const char* name;
        int levelA, upperA, levelB, upperB;
        uint16_t keyA, keyB;
        bool aWins;
    };
    // z = 10 throughout.
    const Case kCases[] = {
        {"native, finer level wins", 3, 12, 5, 12, 0, 0, false},
        {"native, finer level wins (reversed)", 5, 12, 3, 12, 0, 0, true},
        {"native beats over-zoomed", 11, 15, 4, 12, 0, 0, false},
        {"native beats over-zoomed (reversed)", 4, 12, 11, 15, 0, 0, true},
        {"over-zoomed, coarser level wins", 12, 15, 13, 15, 0, 0, true},
        {"over-zoomed, coarser level wins (reversed)", 13, 15, 12, 15, 0, 0, false},
        {"native tie, higher key wins", 6, 12, 6, 12, 1, 2, false},
        {"native tie, higher key wins (reversed)", 6, 12, 6, 12, 2, 1, true},
        {"full tie keeps the first", 6, 12, 6, 12, 3, 3, true},
        {"over-zoomed tie keeps the first", 12, 15, 12, 15, 1, 2, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Directory a({Entry(0, 0, 100000, 100000, c.levelA, c.upperA)}, 1, c.keyA);
        Directory b({Entry(0, 0, 100000, 100000, c.levelB, c.upperB)}, 2, c.keyB);
        ASSERT_EQ(Select({a.dir, b.dir}, TestView()), CH2_OK);
        // Both maps have the same extent, so the loser is left without area and drops out of the
        // result. The chart id tells which one stayed.
        ASSERT_EQ(count, 1);
        EXPECT_EQ(selection[0].chartId, c.aWins ? 1 : 2);
        ASSERT_EQ(selection[0].rectCount, 1);
        ExpectRect(selection[0].rects[0], 0, 0, 100, 100);
    }
}

TEST_F(MapSelect, OverZoom_IsReportedForCoarseBoundsAndNonZeroLevels) {
    struct Case {
        const char* name;
        float range;
        int level, upper;
        int overZoom;
    };
    // The excess is the map level minus z: 12 - 10 = 2, 9 - 6 = 3 and 2 - (-2) = 4. It is reported
    // only if the upper level is at least 6 and the map level is not 0. The fourth row has level 8
    // at z = 5 and still gives 0, because its upper level is 5.
    const Case kCases[] = {
        {"native", 128.0f, 8, 12, 0},        {"two levels over", 128.0f, 12, 15, 2},
        {"bound at least 6", 8.0f, 9, 6, 3},  // z = 6
        {"bound below 6", 4.0f, 8, 5, 0},     // z = 5
        {"map level 0", 0.03125f, 0, 8, 0},   // z = -2
        {"negative z", 0.03125f, 2, 8, 4},    // z = -2
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Directory d({Entry(0, 0, 100000, 100000, c.level, c.upper)});
        ASSERT_EQ(Select({d.dir}, TestView(c.range)), CH2_OK);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(selection[0].overZoom, c.overZoom);
    }
}

TEST_F(MapSelect, AMapWhoseBoundIsBelowTheViewLevelIsNeverACandidate) {
    // The map covers the whole view and level 3 would be native, but the upper level 9 is less
    // than z = 10, and that alone rules it out.
    Directory d({Entry(-50000, -50000, 150000, 150000, 3, 9)});
    count = 5;
    EXPECT_EQ(Select({d.dir}, TestView()), CQ_NOTHING_SELECTED);
    EXPECT_EQ(count, 0);
}

TEST_F(MapSelect, NoDirectoryOrNoOverlapSelectsNothing) {
    count = 100;
    // With zero directories the null list and the null view must not be read, and count still has
    // to be set to 0.
    EXPECT_EQ(cq_SelectMaps(&ctx, nullptr, 0, nullptr, selection.get(), &count),
              CQ_NOTHING_SELECTED);
    EXPECT_EQ(count, 0);

    // The first map shares only the edge at x = 100000 with the view and the second only the
    // corner at the origin. Neither shares any area, so touching does not make a candidate.
    Directory touching(
        {Entry(100000, 0, 200000, 100000, 5, 12), Entry(-100000, -100000, 0, 0, 5, 12)});
    EXPECT_EQ(Select({touching.dir}, TestView()), CQ_NOTHING_SELECTED);
    EXPECT_EQ(count, 0);
}

TEST_F(MapSelect, AHalfMapTakesItsHalfAndTheLoserKeepsTheRest) {
    const MapHeader2_tag whole = Entry(0, 0, 100000, 100000, 3, 12);
    const MapHeader2_tag left = Entry(0, 0, 50000, 100000, 5, 12);
    // Both orders are run because the finer map has to win whichever is met first. Only the
    // positions in the result change, since the selected maps keep the order of their entries.
    for (bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left first" : "whole first");
        Directory d(leftFirst ? std::vector<MapHeader2_tag>{left, whole}
                              : std::vector<MapHeader2_tag>{whole, left});
        ASSERT_EQ(Select({d.dir}, TestView()), CH2_OK);
        ASSERT_EQ(count, 2);
        const MapSelect_tag& l = selection[leftFirst ? 0 : 1];
        const MapSelect_tag& w = selection[leftFirst ? 1 : 0];
        EXPECT_EQ(l.mapLevel, 5);
        ASSERT_EQ(l.rectCount, 1);
        ExpectRect(l.rects[0], 0, 0, 50, 100);
        // The loser is cut and not dropped: it keeps the half that the finer map leaves free.
        ASSERT_EQ(w.rectCount, 1);
        ExpectRect(w.rects[0], 50, 0, 100, 100);
    }
}

TEST_F(MapSelect, TheOnlyMapLeftWithSeveralRectanglesPaintsTheWholeScreen) {
    // The centre map takes the centre, the whole map takes the four strips
    // around it and then wins the centre too (level 7 beats 5): one map with
    // five rectangles remains.
    Directory d({Entry(25000, 25000, 75000, 75000, 5, 12), Entry(0, 0, 100000, 100000, 7, 12)});
    ASSERT_EQ(Select({d.dir}, TestView()), CH2_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(selection[0].mapLevel, 7);
    // The five pieces together cover the screen, and they come back as a single rectangle.
    ASSERT_EQ(selection[0].rectCount, 1);
    ExpectRect(selection[0].rects[0], 0, 0, 100, 100);
}

TEST_F(MapSelect, OverlappingMapsTileTheScreenWithoutOverlap) {
    // Three native maps of rising level laid over each other.
    Directory d({Entry(0, 0, 100000, 100000, 3, 12), Entry(20000, 10000, 80000, 60000, 5, 12),
                 Entry(50000, 40000, 100000, 100000, 7, 12)});
    ASSERT_EQ(Select({d.dir}, TestView()), CH2_OK);
    ASSERT_EQ(count, 3);
    // The finest map keeps 50 * 60 = 3000. The middle one has 60 * 50 less the 30 * 20 it shares
    // with the finest, which is 2400, and the coarsest is left with 4600.
    float total = 0.0f;
    for (int i = 0; i < count; ++i) total += PaintedArea(selection[i]);
    EXPECT_FLOAT_EQ(total, 100.0f * 100.0f);
    for (int i = 0; i < count; ++i) {
        // The sum alone could hide a gap balanced by an overlap, so the rectangles are also
        // compared pair by pair, including pairs within one map.
        for (int j = 0; j < count; ++j) {
            for (int a = 0; a < selection[i].rectCount; ++a) {
                for (int b = 0; b < selection[j].rectCount; ++b) {
                    if (i == j && a == b) continue;
                    // A copy is handed over, so the selection under test stays as it was whatever
                    // the call does with its second argument.
                    ViewCorners_tag other = selection[j].rects[b];
                    EXPECT_EQ(ch2_SectRects(&selection[i].rects[a], &other), 0)
                        << i << ":" << a << " " << j << ":" << b;
                }
            }
        }
    }
    // The finest map keeps all of its extent.
    EXPECT_FLOAT_EQ(PaintedArea(selection[2]), 50.0f * 60.0f);
}

TEST_F(MapSelect, EntriesWithoutMapIndexAreIgnored) {
    Directory d({Entry(0, 0, 100000, 100000, 5, 12), Entry(0, 0, 100000, 100000, 8, 12)});
    // Level 8 would win over level 5 here, so finding entry 0 in the result shows that 0xFFFF
    // really keeps an entry out.
    d.entries[1].mapIndex = 0xFFFF;
    ASSERT_EQ(Select({d.dir}, TestView()), CH2_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(selection[0].mapIndex, 0);
    EXPECT_EQ(d.entries[1].chartId, 0);  // never set up
}

TEST_F(MapSelect, CapacityOneConsidersOnlyTheFirstCandidate) {
    Directory a({Entry(0, 0, 100000, 100000, 3, 12)}, 1);
    Directory b({Entry(0, 0, 100000, 100000, 8, 12)}, 2);
    // The second map is finer and would win if there were room for two. The capacity limits the
    // candidates gathered and not just the maps returned, so a small value can change which map is
    // painted.
    ASSERT_EQ(Select({a.dir, b.dir}, TestView(), 1), CH2_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(selection[0].chartId, 1);

    // A capacity of zero or less leaves no room for a candidate and ends in the same way as an
    // empty directory list.
    ASSERT_EQ(Select({a.dir, b.dir}, TestView(), 0), CQ_NOTHING_SELECTED);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(Select({a.dir, b.dir}, TestView(), -3), CQ_NOTHING_SELECTED);
    EXPECT_EQ(count, 0);
}

TEST_F(MapSelect, CandidatesThatCannotBeSetUpEndWithoutRectangles) {
    MapHeader2_tag noSize = Entry(0, 0, 100000, 100000, 5, 12);
    // Without fine units along x there is no unit size to work out, as the width would be divided
    // by zero.
    noSize.s1 = 0;
    MapHeader2_tag noSpan = Entry(0, 0, 100000, 100000, 6, 12);
    noSpan.latSpanPerLevel = -14.0f;
    Directory d({noSize, noSpan});
    // CH2_OK means that candidates were found and not that one of them can be painted, so a caller
    // has to look at count as well.
    ASSERT_EQ(Select({d.dir}, TestView()), CH2_OK);  // candidates existed
    EXPECT_EQ(count, 0);

    // A failing candidate does not stop the others.
    Directory e({noSize, Entry(0, 0, 100000, 100000, 3, 12)});
    ASSERT_EQ(Select({e.dir}, TestView()), CH2_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(selection[0].mapIndex, 1);
}

TEST_F(MapSelect, AViewAcrossTheDateLineSelectsMapsOnBothSides) {
    // The view runs from 50 km west of 180 degrees to 50 km east of it.
    const ViewExtents2_tag view = TestView(128.0f, 20038300 - 50000);
    // 20038300 is half of C, the place of the 180 degree line. The second map begins at the same
    // meridian written as -20038300; adding C moves it to 20038300, which is 50 pixels into the
    // view.
    Directory d({Entry(20038300 - 50000, 0, 20038300, 100000, 5, 12),      // west of the line
                 Entry(-20038300, 0, -20038300 + 50000, 100000, 5, 12)});  // east of it
    ASSERT_EQ(Select({d.dir}, view), CH2_OK);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(selection[0].rectCount, 1);
    ExpectRect(selection[0].rects[0], 0, 0, 50, 100);
    ASSERT_EQ(selection[1].rectCount, 1);
    ExpectRect(selection[1].rects[0], 50, 0, 100, 100);
}

TEST_F(MapSelect, AMapAcrossTheDateLineCoversAViewOnEitherSide) {
    Directory d({Entry(20038300 - 50000, 0, -20038300 + 50000, 100000, 5, 12)});
    // Views exactly on the map, further west, and east of the line.
    for (int x1 : {20038300 - 50000, 20038300 - 100000, -20000000}) {
        SCOPED_TRACE(x1);
        // Laid out in one piece the map runs from 19988300 to 20088300. The first view matches it
        // and the second ends halfway through it. For the third the map moves back by C to
        // -20088300 to -19988300, which leaves about 12 pixels of it in view.
        ASSERT_EQ(Select({d.dir}, TestView(128.0f, x1)), CH2_OK);
        ASSERT_EQ(count, 1);
        ASSERT_EQ(selection[0].rectCount, 1);
    }
    // Seen from the eastern side, the map paints the western half of the view.
    ASSERT_EQ(Select({d.dir}, TestView(128.0f, -20038300)), CH2_OK);
    ASSERT_EQ(count, 1);
    // Moved back by C, the map runs from 50 pixels left of the view's edge to 50 pixels right of
    // it, and clipping keeps 0 to 50.
    ExpectRect(selection[0].rects[0], 0, 0, 50, 100);
}

TEST_F(MapSelect, AMapFarWestInPixelsIsNotMovedAcrossTheMeridianOntoTheScreen) {
    // At 0.01 m per pixel a map 401 km wide reaches 40 million pixels west of
    // the screen. Moving its pixel extent by a circumference of metres, as the
    // rule for map metres would, put it over the uncovered right third.
    ViewExtents2_tag view{};
    view.corners = ViewCorners_tag{0, 0, 3, 3};
    view.resolution = 0.01f;
    view.range = 0.0009765625f;  // z = -7: both maps over-zoomed
    view.screenWidth = 300;
    view.screenHeight = 300;
    // On the screen the maps end at 2 / 0.01 = 200 and 1 / 0.01 = 100 pixels. The coarser level 8
    // wins the part they share, so nothing is left for level 9. The strip from 200 to 300 belongs
    // to no map and stays unpainted.
    Directory d({Entry(-998, -50000, 2, 50000, 8, 12), Entry(-400999, -50000, 1, 50000, 9, 12)});
    ASSERT_EQ(Select({d.dir}, view), CH2_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(selection[0].mapLevel, 8);
    ASSERT_EQ(selection[0].rectCount, 1);
    ExpectRect(selection[0].rects[0], 0, 0, 200, 300);
}

TEST(ChartlibViewSubtract, SubtractMaps_RemovesWhatTheCoverPaints) {
    auto cover = std::make_unique<MapSelect_tag[]>(1);
    auto sel = std::make_unique<MapSelect_tag[]>(2);
    cover[0] = MapSelect_tag{};
    cover[0].rectCount = 1;
    cover[0].rects[0] = ViewCorners_tag{0, 0, 50, 100};
    sel[0] = MapSelect_tag{};
    sel[0].chartId = 1;
    sel[0].rectCount = 1;
    sel[0].rects[0] = ViewCorners_tag{0, 0, 50, 100};
    sel[1] = MapSelect_tag{};
    sel[1].chartId = 2;
    sel[1].rectCount = 1;
    sel[1].rects[0] = ViewCorners_tag{0, 0, 100, 100};
    int count = 2;
    // count is the number of maps in sel and shrinks when a map loses its last rectangle. The maps
    // behind it move up, so an index into sel does not stay valid across the call.
    ASSERT_EQ(cq_SubtractMaps(cover.get(), 1, sel.get(), &count), CH2_OK);
    ASSERT_EQ(count, 1);  // the first map was covered entirely
    EXPECT_EQ(sel[0].chartId, 2);
    ASSERT_EQ(sel[0].rectCount, 1);
    ExpectRect(sel[0].rects[0], 50, 0, 100, 100);
}

TEST(ChartlibViewSubtract, SubtractMaps_KeepsRectanglesTouchingTheCoverAndJoinsStrips) {
    auto cover = std::make_unique<MapSelect_tag[]>(1);
    auto sel = std::make_unique<MapSelect_tag[]>(1);
    cover[0] = MapSelect_tag{};
    cover[0].rectCount = 2;
    cover[0].rects[0] = ViewCorners_tag{40, 40, 60, 60};
    cover[0].rects[1] = ViewCorners_tag{100, 0, 120, 100};  // only touches
    sel[0] = MapSelect_tag{};
    sel[0].rectCount = 1;
    sel[0].rects[0] = ViewCorners_tag{0, 0, 100, 100};
    int count = 1;
    ASSERT_EQ(cq_SubtractMaps(cover.get(), 1, sel.get(), &count), CH2_OK);
    ASSERT_EQ(count, 1);
    // A hole in the middle leaves four pieces around it, with 100 * 100 - 20 * 20 = 9600 pixels
    // between them.
    ASSERT_EQ(sel[0].rectCount, 4);
    EXPECT_FLOAT_EQ(PaintedArea(sel[0]), 10000.0f - 400.0f);

    // Taking the centre column away splits the bottom and top strips; the
    // side pieces only touch the column and stay as they are.
    cover[0].rectCount = 1;
    cover[0].rects[0] = ViewCorners_tag{40, 0, 60, 100};
    ASSERT_EQ(cq_SubtractMaps(cover.get(), 1, sel.get(), &count), CH2_OK);
    // The 400 pixels in the middle are already gone, so this cut takes 1600 more: 9600 - 1600 =
    // 8000. The six pieces are the two side pieces and the four halves of the strips.
    EXPECT_FLOAT_EQ(PaintedArea(sel[0]), 10000.0f - 2000.0f);
    EXPECT_EQ(sel[0].rectCount, 6);
}

TEST(ChartlibViewSubtract, SubtractMaps_NeverHoldsMoreThanAHundredRectangles) {
    // 100 thin columns, each cut in the middle: every cut wants to replace a
    // column by two pieces.
    auto cover = std::make_unique<MapSelect_tag[]>(1);
    auto sel = std::make_unique<MapSelect_tag[]>(1);
    cover[0] = MapSelect_tag{};
    cover[0].rectCount = 1;
    cover[0].rects[0] = ViewCorners_tag{0, 40, 300, 60};
    sel[0] = MapSelect_tag{};
    sel[0].rectCount = 100;
    for (int i = 0; i < 100; ++i)
        sel[0].rects[i] = ViewCorners_tag{3 * i, 0, 3 * i + 2, 100};  // gaps keep them apart
    int count = 1;
    // The columns split into parts from 0 to 40 and from 60 to 100, 200 pieces in all, of which
    // 100 fit. Some free area therefore goes unpainted; what must not happen is that a piece under
    // the cover stays for want of room.
    ASSERT_EQ(cq_SubtractMaps(cover.get(), 1, sel.get(), &count), CH2_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(sel[0].rectCount, 100);
    // Nothing painted lies under the cover.
    for (int i = 0; i < sel[0].rectCount; ++i) {
        ViewCorners_tag r = sel[0].rects[i];
        EXPECT_EQ(ch2_SectRects(&cover[0].rects[0], &r), 0) << i;
    }

    // A corrupt rectangle count is read as at most 100.
    sel[0].rectCount = 5000;
    // Taken at face value, the count would lead the loop past the rectangles that exist.
    ASSERT_EQ(cq_SubtractMaps(cover.get(), 1, sel.get(), &count), CH2_OK);
    EXPECT_LE(sel[0].rectCount, 100);
}

// Map directories read from a chart file written by the chart writer and
// registered with the read cache.
class MapSelectFromChart : public ::testing::Test {
protected:
    // One cache serves all tests of this suite, started before the first and stopped after the
    // last. That is why each test has to take its own chart out again in TearDown.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    // This runs even if Load stopped half way, hence the check for an id of at least 0. It also
    // runs before the members are destroyed, so the chart leaves the cache while tmp still exists.
    void TearDown() override {
        ch2_FreeMapDirectory(&dir);
        ChartCacheLock lock(ch2_ChartCache());
        if (chartId >= 0) remove_chart_by_id(ch2_ChartCache(), chartId);
    }

    // Describes a map with its lower left corner at the origin and 100 pixels high in TestView. s1
    // counts one more than the coarse units, as s2 does: 101 for 100000 m and 51 for 50000 m. The
    // level doubles as the map number.
    static chartwriter::MapSpec Map(int x2, int s1, int level) {
        chartwriter::MapSpec m;
        m.number = static_cast<uint16_t>(level);
        m.x1 = 0;
        m.y1 = 0;
        m.x2 = x2;
        m.y2 = 100000;
        m.s1 = static_cast<uint32_t>(s1);
        m.s2 = 101;  // 100 coarse units of 1000 m
        // Above z = 10, so the map qualifies for TestView whatever its own level.
        m.upper = 15;
        m.level = static_cast<uint32_t>(level);
        chartwriter::Layer layer;
        layer.code = 3;
        // Two layers, the number that the set-up for drawing has to find again.
        m.layers = {layer, layer};
        return m;
    }

    // Writes the chart, registers the file and reads its directory back. The order is fixed:
    // adding needs the finished file, and loading needs the id that adding returns. A spec must
    // hold two maps, because the number loaded is checked against 2.
    void Load(const chartwriter::ChartSpec& spec) {
        const std::string path = (tmp / "maps.qz2").string();
        ASSERT_TRUE(chartwriter::WriteChartFile(path, chartwriter::WriteChart(spec)));
        {
            // The lock is held while the chart is added and let go at the closing brace, before
            // the directory is loaded.
            ChartCacheLock lock(ch2_ChartCache());
            chartId = add_chart(ch2_ChartCache(), path.c_str());
        }
        ASSERT_GE(chartId, 0);
        RecordContext2_tag chart{};
        chart.pos.chartId = static_cast<uint32_t>(chartId);
        ch2_ClearMapDirectory(&dir);
        int n = 0;
        ASSERT_EQ(ch2_LoadMapDirectory(&chart, &dir, &n), CH2_SUCCESS);
        ASSERT_EQ(n, 2);
    }

    testsupport::TempDir tmp;
    MapDirectory2_tag dir{};
    int chartId = -1;
};

TEST_F(MapSelectFromChart, SelectsLoadedMapsAndSetsUpTheWinnerForDrawing) {
    chartwriter::ChartSpec spec;
    // The first map fills the view and the second, at a finer level, its left half, so the second
    // should take that half and leave the right one to the first.
    spec.maps = {Map(100000, 101, 5), Map(50000, 51, 7)};
    Load(spec);

    MapContext2_tag ctx{};
    ctk2r_InitMapContext(&ctx, 100, 100);
    const ViewExtents2_tag view = TestView();
    auto selection = std::make_unique<MapSelect_tag[]>(100);
    int count = 100;
    ASSERT_EQ(cq_SelectMaps(&ctx, &dir, 1, &view, selection.get(), &count), CH2_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(selection[0].mapLevel, 5);
    ASSERT_EQ(selection[0].rectCount, 1);
    ExpectRect(selection[0].rects[0], 50, 0, 100, 100);
    EXPECT_EQ(selection[1].mapLevel, 7);
    ASSERT_EQ(selection[1].rectCount, 1);
    ExpectRect(selection[1].rects[0], 0, 0, 50, 100);

    // The drawing code's set-up for the second map counts its layers.
    ctk2r_InitMapContext(&ctx, 100, 100);
    // The set-up takes the map's index in the directory and not its position in the selection.
    ASSERT_EQ(cq_SetupView(&ctx, &dir, &view, selection[1].mapIndex), CH2_SUCCESS);
    EXPECT_EQ(ctx.layerCount, 2);
    EXPECT_EQ(ctx.map.mapLevel, 7);
    EXPECT_EQ(ctx.record.pos.chartId, static_cast<uint32_t>(chartId));

    MapToView_tag t{};
    ASSERT_EQ(ch2_MapToViewInit(&t, &ctx, &view), CH2_OK);
    // The size in fine units shifted right by 14 is the far corner in coarse units. 50000 m by
    // 100000 m at 1000 m per pixel put it at 50 and 100, and the half pixel in the offset is
    // truncated away.
    CH2_Point corner{ctx.map.s1 >> 14, ctx.map.s2 >> 14};
    ch2_MapToViewTransform(&t, &corner);
    EXPECT_EQ(corner.x, 50);
    EXPECT_EQ(corner.y, 100);
}

TEST_F(MapSelectFromChart, SetupViewRefusesAMapIndexOutsideTheDirectory) {
    chartwriter::ChartSpec spec;
    spec.maps = {Map(100000, 101, 5), Map(50000, 51, 7)};
    Load(spec);
    MapContext2_tag ctx{};
    ctk2r_InitMapContext(&ctx, 100, 100);
    const ViewExtents2_tag view = TestView();
    // The directory holds two maps, so 2 is the first index past the end.
    EXPECT_EQ(cq_SetupView(&ctx, &dir, &view, 2), CQ_ERR_BAD_ARGUMENT);
    EXPECT_EQ(cq_SetupView(&ctx, &dir, &view, -1), CQ_ERR_BAD_ARGUMENT);
    // The index is 0xFFFF while no map has been set on the context, so finding it here shows that
    // neither call got as far as storing a map.
    EXPECT_EQ(ctx.map.mapIndex, 0xFFFF);  // context untouched
}

TEST_F(MapSelectFromChart, SetupMapLeavesTheContextAloneWhenAMapHasNoSize) {
    chartwriter::ChartSpec spec;
    spec.maps = {Map(100000, 101, 5), Map(50000, 51, 7)};
    Load(spec);
    // The size is cleared after loading, so the chart file itself is valid and only the set-up
    // meets the entry without a size.
    dir.entries[0].s1 = 0;
    MapContext2_tag ctx{};
    ctk2r_InitMapContext(&ctx, 100, 100);
    // Kept for comparison: a failing set-up has to leave the earlier map, zoom exponent and screen
    // size in place, so nothing may be stored until the divisor has been checked.
    const MapContext2_tag before = ctx;
    const ViewExtents2_tag view = TestView();
    EXPECT_EQ(cq_SetupMap(&ctx, chartId, dir.entries, &view, 0), CQ_ERR_ZERO_DIVISOR);
    EXPECT_EQ(ctx.map.mapIndex, before.map.mapIndex);
    EXPECT_EQ(ctx.zoom.zoomExponent, before.zoom.zoomExponent);
    EXPECT_EQ(ctx.screenWidth, before.screenWidth);
}

}  // namespace
