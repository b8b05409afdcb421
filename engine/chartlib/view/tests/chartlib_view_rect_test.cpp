/*
 * Checks the integer rectangle helpers: point tests and outcodes, area, overlap tests, and cutting
 * one rectangle out of another. Edges count as inside for points, but ch2_SectRects wants a
 * positive area unless its second rectangle is a single point. Some helpers rewrite the rectangle
 * passed to them, so the tests hand over a copy and then check what it became. In the metre cases
 * x repeats every 40076600, and x1 > x2 marks a rectangle that crosses the 180 degree line.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartlib/view/tests/chartlib_view_test_util.h"

namespace {

// Makes a rectangle as a value, so that tables can list them briefly. It does not sort the
// corners, which the crossing cases with x1 > x2 rely on.
ViewCorners_tag R(int x1, int y1, int x2, int y2) { return ViewCorners_tag{x1, y1, x2, y2}; }

using view_test::ExpectRect;

TEST(ChartlibViewRect, SetRect_StoresTheFourValuesInOrder) {
    ViewCorners_tag r{};
    ch2_SetRect(&r, 1, 2, 3, 4);
    ExpectRect(r, 1, 2, 3, 4);
}

TEST(ChartlibViewRect, PointInsideRect_IncludesEdgesAndCorners) {
    const ViewCorners_tag r = R(0, 0, 10, 20);
    struct Case {
        int x, y, inside;
    };
    const Case kCases[] = {
        {0, 0, 1},  {10, 20, 1}, {0, 20, 1}, {10, 0, 1}, {5, 0, 1},  {5, 20, 1}, {0, 7, 1},
        {10, 7, 1}, {-1, 7, 0},  {11, 7, 0}, {5, -1, 0}, {5, 21, 0}, {5, 5, 1},
    };
    for (const Case& c : kCases) {
        const CH2_Point p{c.x, c.y};
        EXPECT_EQ(ch2_PointInsideRect(&r, &p), c.inside) << c.x << "," << c.y;
    }
}

TEST(ChartlibViewRect, RectArea_DoesNotOverflowAcrossTheWholeIntRange) {
    const ViewCorners_tag small = R(0, 0, 100, 30);
    EXPECT_FLOAT_EQ(ch2_RectArea(&small), 3000.0f);
    // The width INT_MAX - INT_MIN is 4294967295 and does not fit in an int, so the subtraction
    // must be done in a wider type.
    const ViewCorners_tag huge = R(INT_MIN, 0, INT_MAX, 1);
    EXPECT_FLOAT_EQ(ch2_RectArea(&huge), 4294967295.0f);
}

TEST(ChartlibViewRect, CheckPointAgainstRect_GivesTheOutcode) {
    struct Case {
        int x, y, code;
    };
    // The code combines at most one vertical and one horizontal bit. Points on an edge, such as
    // (10, 10), give 0.
    const Case kCases[] = {
        {5, 20, CH2_OUT_ABOVE},
        {15, 20, CH2_OUT_ABOVE | CH2_OUT_RIGHT},
        {-5, -5, CH2_OUT_BELOW | CH2_OUT_LEFT},
        {5, 5, 0},
        {10, 10, 0},
        {5, -1, CH2_OUT_BELOW},
        {11, 5, CH2_OUT_RIGHT},
        {-1, 5, CH2_OUT_LEFT},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ch2_CheckPointAgainstRect(CH2_Point{c.x, c.y}, 0, 0, 10, 10), c.code)
            << c.x << "," << c.y;
}

TEST(ChartlibViewRect, CheckPointAgainstRect_AboveAndRightWinOnAReversedRect) {
    // x1 > x2 and y1 > y2: a point between them is both "above" and "below";
    // the first test decides.
    EXPECT_EQ(ch2_CheckPointAgainstRect(CH2_Point{5, 5}, 10, 10, 0, 0),
              CH2_OUT_ABOVE | CH2_OUT_RIGHT);
}

TEST(ChartlibViewRect, CheckPointAgainstRectInMeter_WrapsARectangleAcrossTheMeridian) {
    // A map from 170 E to 170 W: a point at 179 W lies inside, one at 0 E west
    // of it (left) after wrapping onto 0..40076600.
    const CH2_Point west{18922000, 0};
    const CH2_Point east{-18922000, 100};
    // Negative x values gain 40076600: the east edge becomes 21154600 and the point 20149600,
    // which lies between 18922000 and 21154600. The point at 0 is not negative, stays at 0 and so
    // falls to the left.
    EXPECT_EQ(ch2_CheckPointAgainstRectInMeter(CH2_Point{-19927000, 50}, west, east), 0);
    EXPECT_EQ(ch2_CheckPointAgainstRectInMeter(CH2_Point{19927000, 50}, west, east), 0);
    EXPECT_EQ(ch2_CheckPointAgainstRectInMeter(CH2_Point{0, 50}, west, east), CH2_OUT_LEFT);
    // An ordinary rectangle is not wrapped.
    EXPECT_EQ(
        ch2_CheckPointAgainstRectInMeter(CH2_Point{-5, 50}, CH2_Point{0, 0}, CH2_Point{10, 100}),
        CH2_OUT_LEFT);
}

TEST(ChartlibViewRect, IntersectRectsInMeters_TellsInsideMayOverlapAndBeyond) {
    struct Case {
        ViewCorners_tag b;
        int result;
    };
    // 2 means b lies within a, shared edges included; 1 means the two may overlap, also when b
    // encloses a; 0 means b is beyond an edge.
    const Case kCases[] = {
        {R(2, 2, 8, 8), 2},  {R(0, 0, 10, 10), 2},  {R(-5, -5, 20, 20), 1},
        {R(5, 5, 20, 8), 1}, {R(20, 0, 30, 10), 0}, {R(0, 11, 10, 20), 0},
    };
    const ViewCorners_tag a = R(0, 0, 10, 10);
    for (const Case& c : kCases) {
        ViewCorners_tag b = c.b;
        // Starts at -1 so that the check for 0 shows the shift is written even when nothing moves.
        int shift = -1;
        EXPECT_EQ(ch2_IntersectRectsInMeters(&a, &b, &shift), c.result) << c.b.x1 << "," << c.b.y1;
        EXPECT_EQ(shift, 0);
    }
}

TEST(ChartlibViewRect, IntersectRectsInMeters_ReportsTheMeridianShift) {
    const ViewCorners_tag a = R(20000000, 0, 20060000, 10);
    ViewCorners_tag b = R(-20030000, 2, -20020000, 8);
    int shift = 0;
    EXPECT_EQ(ch2_IntersectRectsInMeters(&a, &b, &shift), 2);
    // The shift is the amount added to b's x values, and b itself is rewritten: -20030000 +
    // 40076600 = 20046600. A caller can use it to move other data of the same map.
    EXPECT_EQ(shift, 40076600);
    ExpectRect(b, 20046600, 2, 20056600, 8);
}

TEST(ChartlibViewRect, IntersectRects_CountsTouchingAsMeeting) {
    struct Case {
        ViewCorners_tag b;
        int result;
    };
    // Sharing only the corner (10, 10) is enough here, unlike in ch2_SectRects; starting at 11
    // leaves a gap.
    const Case kCases[] = {
        {R(10, 10, 20, 20), 1},  {R(11, 10, 20, 20), 0}, {R(5, 5, 6, 6), 1},
        {R(-10, -10, -1, 5), 0}, {R(-10, -10, 0, 0), 1},
    };
    const ViewCorners_tag a = R(0, 0, 10, 10);
    for (const Case& c : kCases) {
        ViewCorners_tag b = c.b;
        EXPECT_EQ(ch2_IntersectRects(&a, &b), c.result) << c.b.x1 << "," << c.b.y1;
        // b is passed by non-const pointer but must come back unchanged when no shift across the
        // date line is needed.
        ExpectRect(b, c.b.x1, c.b.y1, c.b.x2, c.b.y2);
    }
}

TEST(ChartlibViewRect, SectRects_NeedsAPositiveArea) {
    const ViewCorners_tag a = R(0, 0, 10, 10);

    // The second argument is both input and output: it becomes the overlap, or four zeros when
    // there is none. A zero-width line fails even though it runs through a.
    ViewCorners_tag touching = R(10, 10, 20, 20);
    EXPECT_EQ(ch2_SectRects(&a, &touching), 0);
    ExpectRect(touching, 0, 0, 0, 0);

    ViewCorners_tag overlapping = R(5, -5, 15, 5);
    EXPECT_EQ(ch2_SectRects(&a, &overlapping), 1);
    ExpectRect(overlapping, 5, 0, 10, 5);

    ViewCorners_tag line = R(5, 0, 5, 10);
    EXPECT_EQ(ch2_SectRects(&a, &line), 0);
    ExpectRect(line, 0, 0, 0, 0);
}

TEST(ChartlibViewRect, SectRects_ASinglePointCountsWhenInside) {
    const ViewCorners_tag a = R(0, 0, 10, 10);
    ViewCorners_tag inside = R(5, 5, 5, 5);
    EXPECT_EQ(ch2_SectRects(&a, &inside), 1);
    ExpectRect(inside, 5, 5, 5, 5);
    ViewCorners_tag onEdge = R(10, 0, 10, 0);
    EXPECT_EQ(ch2_SectRects(&a, &onEdge), 1);
    // A single point outside is refused but keeps its coordinates, whereas a refused rectangle
    // with an extent is set to zeros.
    ViewCorners_tag outside = R(11, 5, 11, 5);
    EXPECT_EQ(ch2_SectRects(&a, &outside), 0);
    ExpectRect(outside, 11, 5, 11, 5);
}

TEST(ChartlibViewRect, SectRects_MovesAMapAcrossTheDateLineIntoTheView) {
    // A view reaching past 180 E and a map just east of 180 W.
    const ViewCorners_tag view = R(20000000, 0, 20060000, 10);
    ViewCorners_tag map = R(-20030000, 0, -20020000, 10);
    EXPECT_EQ(ch2_SectRects(&view, &map), 1);
    ExpectRect(map, 20046600, 0, 20056600, 10);
}

TEST(ChartlibViewRect, SectRects_ACrossingMapMeetsAViewOnEitherSide) {
    // Map from 170 E over 180 to 170 W (x1 > x2).
    const ViewCorners_tag crossing = R(18922000, 0, -18922000, 100);
    // The call overwrites b, so the crossing map is copied afresh before each view.
    ViewCorners_tag b = crossing;
    const ViewCorners_tag westOfLine = R(19000000, 0, 19100000, 100);
    EXPECT_EQ(ch2_SectRects(&westOfLine, &b), 1);
    // The overlap is given in the view's own x range. For this view the map's east edge moves up
    // to 21154600; for the view east of the line its west edge moves down to -21154600 instead.
    ExpectRect(b, 19000000, 0, 19100000, 100);

    b = crossing;
    const ViewCorners_tag eastOfLine = R(-19500000, 0, -19400000, 100);
    EXPECT_EQ(ch2_SectRects(&eastOfLine, &b), 1);
    ExpectRect(b, -19500000, 0, -19400000, 100);

    b = crossing;
    const ViewCorners_tag farAway = R(0, 0, 1000, 100);
    EXPECT_EQ(ch2_SectRects(&farAway, &b), 0);
}

TEST(ChartlibViewRect, SectRects_EdgesNearTheIntLimitsDoNotWrap) {
    // b lies just west of a near the top of the range: b.x1 + one
    // circumference is beyond 32 bits and must not wrap round to a negative
    // value that passes the move test.
    const ViewCorners_tag a = R(INT_MAX - 10, 0, INT_MAX, 10);
    ViewCorners_tag b = R(INT_MAX - 1000, 0, INT_MAX - 500, 10);
    EXPECT_EQ(ch2_SectRects(&a, &b), 0);

    // A crossing rectangle whose west edge moves below INT_MIN saturates.
    const ViewCorners_tag low = R(INT_MIN, 0, INT_MIN + 10, 10);
    // x1 > x2 marks it as crossing. Its west edge less one circumference would be below INT_MIN,
    // so it is held at INT_MIN and still meets the low rectangle.
    ViewCorners_tag crossing = R(INT_MIN + 20, 0, INT_MIN + 5, 10);
    EXPECT_EQ(ch2_SectRects(&low, &crossing), 1);
    EXPECT_EQ(crossing.x1, INT_MIN);
}

// One case of cutting b out of a. Only the first n pieces are compared; the rest of the array is
// zero filler.
struct SubCase {
    const char* name;
    ViewCorners_tag b;
    int result;
    ViewCorners_tag overlap;
    int n;
    ViewCorners_tag pieces[4];
};

TEST(ChartlibViewRect, SectAndSubRects_SplitsAIntoPiecesAroundTheOverlap) {
    const ViewCorners_tag a = R(0, 0, 100, 100);
    // Pieces come in a fixed order: the strip below the overlap, the one above, then left and
    // right. The first two span the full width of a and the last two only the height of the
    // overlap, so no area is counted twice. Empty strips are skipped, and with no overlap the
    // single piece is a itself. Around a single point the left and right pieces have no height but
    // are still listed.
    const SubCase kCases[] = {
        {"middle",
         R(20, 30, 60, 70),
         1,
         R(20, 30, 60, 70),
         4,
         {R(0, 0, 100, 30), R(0, 70, 100, 100), R(0, 30, 20, 70), R(60, 30, 100, 70)}},
        {"bottom half", R(0, 0, 100, 50), 1, R(0, 0, 100, 50), 1, {R(0, 50, 100, 100)}},
        {"all of a", R(-10, -10, 110, 110), 1, R(0, 0, 100, 100), 0, {}},
        {"right strip", R(80, -5, 120, 105), 1, R(80, 0, 100, 100), 1, {R(0, 0, 80, 100)}},
        {"disjoint", R(200, 200, 300, 300), 0, R(0, 0, 0, 0), 1, {R(0, 0, 100, 100)}},
        {"touching edge", R(100, 0, 200, 100), 0, R(0, 0, 0, 0), 1, {R(0, 0, 100, 100)}},
        {"single point",
         R(40, 40, 40, 40),
         1,
         R(40, 40, 40, 40),
         4,
         {R(0, 0, 100, 40), R(0, 40, 100, 100), R(0, 40, 40, 40), R(40, 40, 100, 40)}},
    };
    for (const SubCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ViewCorners_tag pieces[4]{};
        ViewCorners_tag overlap{-1, -1, -1, -1};
        int n = -1;
        EXPECT_EQ(ch2_SectAndSubRects(&a, &c.b, pieces, &n, &overlap), c.result);
        ExpectRect(overlap, c.overlap.x1, c.overlap.y1, c.overlap.x2, c.overlap.y2);
        // Stops the test if the count is wrong, since the loop below uses n to index both piece
        // arrays.
        ASSERT_EQ(n, c.n);
        for (int i = 0; i < n; ++i)
            ExpectRect(pieces[i], c.pieces[i].x1, c.pieces[i].y1, c.pieces[i].x2, c.pieces[i].y2);
    }
}

TEST(ChartlibViewRect, SectAndSubRects_PiecesAndOverlapTileA) {
    // Whatever the overlap, the pieces and the overlap cover a exactly once.
    const ViewCorners_tag a = R(0, 0, 50, 40);
    const ViewCorners_tag bs[] = {R(10, 10, 20, 20), R(-5, 10, 20, 50), R(30, -10, 60, 15),
                                  R(0, 0, 50, 40), R(49, 39, 80, 80)};
    for (const ViewCorners_tag& b : bs) {
        ViewCorners_tag pieces[4];
        ViewCorners_tag overlap;
        int n = 0;
        ASSERT_EQ(ch2_SectAndSubRects(&a, &b, pieces, &n, &overlap), 1);
        // For the first b the strips are 500 + 1000 + 100 + 300 and the overlap is 100, together
        // the 2000 of a. Shared edges add nothing, because the area is width times height without
        // counting the edges.
        float area = ch2_RectArea(&overlap);
        for (int i = 0; i < n; ++i) area += ch2_RectArea(&pieces[i]);
        EXPECT_FLOAT_EQ(area, ch2_RectArea(&a));
    }
}

}  // namespace
