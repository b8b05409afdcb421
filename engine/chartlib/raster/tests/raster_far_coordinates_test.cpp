// Lines and polygons whose coordinates lie far off the buffer, near and
// beyond ±2^30 (a chart zoomed in far): what reaches the buffer must be the
// very pixels of the same lines and edges given by nearby coordinates.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_polygon.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"

using raster_test::Canvas;
using raster_test::RowSpan;

namespace {

constexpr int32_t kSide = 32;
// Ends this far on both sides of the buffer are 2^31 apart, so even their difference no longer
// fits 32 bits.
constexpr int64_t kFar30 = int64_t{1} << 30;
// As far as a public y may go while its buffer row still fits 32 bits.
constexpr int64_t kFar31 = (int64_t{1} << 31) - 64;

// Held in 64 bits so that the far points can be computed without overflow before I32 checks them.
struct Point {
    int64_t x, y;
};

// The point reached from p after `steps` steps of (dx, dy).
Point Along(Point p, int64_t dx, int64_t dy, int64_t steps) {
    return {p.x + dx * steps, p.y + dy * steps};
}

int32_t I32(int64_t v) {
    // A case whose coordinates do not fit is reported as a failure instead of wrapping silently;
    // the EXPECT macros record it and let the conversion go on.
    EXPECT_GE(v, INT32_MIN);
    EXPECT_LE(v, INT32_MAX);
    return static_cast<int32_t>(v);
}

// A line through `through` with direction (dx, dy), from `back` steps
// behind it to `ahead` steps beyond it, drawn by the pen in public
// coordinates.
struct LineCase {
    const char* name;
    Point through;
    // Ends are whole multiples of this step away from the point, so the near and the far version
    // lie on exactly the same line and may be compared pixel by pixel.
    int64_t dx, dy;
    int64_t nearBack, nearAhead;  // both ends off the canvas, or the point itself (0)
    int64_t farBack, farAhead;
};

Canvas DrawLine(const LineCase& k, int64_t back, int64_t ahead, uint32_t* code) {
    // The context refers to the canvas's own word buffer. Returning the local by name builds it in
    // place or moves it, and a moved vector keeps its storage, so the context stays valid; a
    // copied Canvas would still draw into the original's buffer.
    Canvas c(kSide, kSide);
    const Point from = Along(k.through, k.dx, k.dy, -back);
    const Point to = Along(k.through, k.dx, k.dy, ahead);
    gr_SetAbsPenPos(&c.ctx, I32(from.x), I32(from.y));
    *code = gr_DrawAbsLine(&c.ctx, I32(to.x), I32(to.y));
    return c;
}

TEST(RasterFarCoordinates, Lines_LightThePixelsOfTheSameLineGivenNearby) {
    // Step counts are divided by about the larger part of the direction to keep the ends near
    // 2^30: the shallow line takes 2^29 steps of 2. An end that is inside for the near line (0
    // steps) is the same point for the far one, so the return codes can be compared too.
    const LineCase kCases[] = {
        {"diagonal across the buffer", {0, 0}, 1, 1, 10, 40, kFar30, kFar30},
        {"falling diagonal", {5, 20}, 1, -1, 30, 30, kFar30, kFar30},
        {"shallow", {3, 9}, 2, 1, 20, 20, kFar30 / 2, kFar30 / 2},
        {"steep backwards", {17, 12}, -1, 4, 10, 10, kFar30 / 4, kFar30 / 4},
        {"slope one and a half", {11, 6}, 2, 3, 15, 15, kFar30 / 3, kFar30 / 3},
        {"to the 32-bit limits", {16, 16}, 1, 1, 40, 40, kFar31, kFar31 - 16},
        {"horizontal", {0, 7}, 1, 0, 10, 40, kFar31, kFar31},
        {"vertical", {9, 0}, 0, 1, 10, 40, kFar31, kFar31},
        {"starting inside", {12, 5}, 1, 2, 0, 20, 0, kFar30 / 2},
        {"ending inside", {20, 25}, -4, -1, 30, 0, kFar30 / 4, 0},
    };
    for (const LineCase& k : kCases) {
        uint32_t nearCode = 0;
        uint32_t farCode = 0;
        const Canvas nearby = DrawLine(k, k.nearBack, k.nearAhead, &nearCode);
        const Canvas far = DrawLine(k, k.farBack, k.farAhead, &farCode);
        // Without this, two lines that both missed the canvas would compare equal and prove
        // nothing.
        ASSERT_FALSE(nearby.Lit().empty()) << k.name;
        EXPECT_EQ(farCode, nearCode) << k.name;
        EXPECT_EQ(far.Lit(), nearby.Lit()) << k.name << "\nnearby:\n"
                                           << nearby.Dump() << "far:\n"
                                           << far.Dump();
        EXPECT_TRUE(far.GuardsIntact()) << k.name;
    }
}

// The ends are 2^32 - 2 apart in both directions, beyond even an unsigned 31-bit span, so the
// crossings need wider arithmetic. The line has x equal to row throughout and must therefore be
// cut at exactly (0, 0) and (31, 31).
TEST(RasterFarCoordinates, ClipLine_KeepsExactCrossingsOfEnds32BitsApart) {
    Canvas c(kSide, kSide);
    int32_t x0 = INT32_MIN + 1;
    int32_t r0 = INT32_MIN + 1;
    int32_t x1 = INT32_MAX;
    int32_t r1 = INT32_MAX;
    int32_t clipped = 0;
    int32_t startMoved = 0;
    ASSERT_EQ(gf_ClipLine(&c.ctx, &x0, &r0, &x1, &r1, &clipped, &startMoved), GR_OK);
    EXPECT_EQ(clipped, 1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(x1, kSide - 1);
    EXPECT_EQ(r1, kSide - 1);

    // Beyond one edge the whole way: nothing, however long.
    x0 = INT32_MIN;
    // Both ends lie one row above the buffer, so no part can enter although the columns span the
    // full 32-bit range.
    r0 = -1;
    x1 = INT32_MAX;
    r1 = -1;
    EXPECT_EQ(gf_DrawSolidLine(&c.ctx, x0, r0, x1, r1, 1), GR_OUTSIDE);
    EXPECT_EQ(gf_DrawSolidLine(&c.ctx, INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN, 1),
              GR_OUTSIDE);
    EXPECT_TRUE(c.Lit().empty());
}

TEST(RasterFarCoordinates, PenAtTheLowestY_DrawsTheWholeColumn) {
    // The buffer row of y = -2^31 does not fit 32 bits; the pen keeps the
    // largest row, still below the buffer.
    Canvas c(kSide, kSide);
    EXPECT_EQ(gr_SetAbsPenPos(&c.ctx, 5, INT32_MIN), GR_OUTSIDE);
    // The end at y 2^31 - 1 becomes row 31 - (2^31 - 1), which does fit. Both ends are off the
    // canvas, but the line crosses it and the answer is GR_OK.
    EXPECT_EQ(gr_DrawAbsLine(&c.ctx, 5, INT32_MAX), GR_OK);
    std::set<raster_test::Pixel> column;
    for (int32_t r = 0; r < kSide; ++r) column.insert({5, r});
    EXPECT_EQ(c.Lit(), column);
    int32_t pen[2];
    gr_GetLogicPosition(&c.ctx, pen);
    // The pen takes the requested end, not the point where the line was clipped.
    EXPECT_EQ(pen[1], INT32_MAX);

    Canvas r(kSide, kSide);
    gr_SetAbsPenPos(&r.ctx, 0, 3);
    EXPECT_EQ(gf_DrawRelLine(&r.ctx, INT32_MAX, 0, 1), GR_OK);
    // The pen already stands at INT32_MAX, so the sum is held there instead of wrapping to a
    // negative column. The second line stays right of the buffer, and row 28 shows only the first.
    EXPECT_EQ(gf_DrawRelLine(&r.ctx, INT32_MAX, 0, 1), GR_OUTSIDE);
    EXPECT_EQ(r.ctx.penX, INT32_MAX);
    EXPECT_EQ(r.Lit(), RowSpan(kSide - 1 - 3, 0, kSide - 1));
}

TEST(RasterFarCoordinates, BrushLines_StampThePixelsOfTheSameLineGivenNearby) {
    struct Case {
        Point through;
        int64_t dx, dy, nearSteps, farSteps;
    };
    // The near ends lie at least six pixels off the canvas, further than a brush of size 5
    // reaches, so no end stamp shows up in one version and not in the other.
    const Case kCases[] = {
        {{16, 16}, 1, 1, 40, kFar30},
        {{4, 20}, 3, -1, 20, kFar30 / 3},
        {{10, 0}, 1, 5, 10, kFar30 / 5},
        {{-3, 14}, 1, 0, 40, kFar31 - 16},
    };
    for (const Case& k : kCases) {
        std::set<raster_test::Pixel> lit[2];
        const int64_t steps[2] = {k.nearSteps, k.farSteps};
        for (int i = 0; i < 2; ++i) {
            Canvas c(kSide, kSide);
            gr_SetDrawingTool(&c.ctx, GR_TOOL_BRUSH);
            gr_SetPixelSize(&c.ctx, 5);
            const Point from = Along(k.through, k.dx, k.dy, -steps[i]);
            const Point to = Along(k.through, k.dx, k.dy, steps[i]);
            gr_SetAbsPenPos(&c.ctx, I32(from.x), I32(from.y));
            EXPECT_EQ(gr_DrawAbsLine(&c.ctx, I32(to.x), I32(to.y)), GR_OK);
            EXPECT_TRUE(c.GuardsIntact());
            lit[i] = c.Lit();
        }
        EXPECT_FALSE(lit[0].empty());
        EXPECT_EQ(lit[1], lit[0]) << k.dx << "," << k.dy;
    }
}

// A polygon given as its vertices, nearby and far.
struct PolygonCase {
    const char* name;
    std::vector<Point> nearby;
    std::vector<Point> far;
};

// Fills one polygon on a fresh canvas and returns the lit pixels. The calls build on each other:
// the polygon context is tied to the canvas, the fill is started, the vertices are added, and only
// then does the draw call fill within the given rectangle.
std::set<raster_test::Pixel> Fill(const std::vector<Point>& vertices, const int32_t rect[4]) {
    Canvas c(kSide, kSide);
    auto poly = std::make_unique<GR_POLY_CONTEXT>();
    gr_PolyFillInit(poly.get(), &c.ctx);
    gr_PolyFillStart(poly.get(), nullptr, 1);
    std::vector<int32_t> xy;
    for (const Point& p : vertices) {
        xy.push_back(I32(p.x));
        xy.push_back(I32(p.y));
    }
    // Repeats the first vertex to close the outline; the count passed below includes it.
    xy.push_back(xy[0]);
    xy.push_back(xy[1]);
    EXPECT_EQ(gr_PolyFillAddVertices(poly.get(), xy.data(), static_cast<int32_t>(xy.size() / 2)),
              GR_OK);
    const int32_t rects[1][4] = {{rect[0], rect[1], rect[2], rect[3]}};
    gr_PolyFillDraw(poly.get(), rects, 1);
    EXPECT_TRUE(c.GuardsIntact());
    return c.Lit();
}

TEST(RasterFarCoordinates, Polygons_FillThePixelsOfTheSameEdgesGivenNearby) {
    const int64_t m = kFar30 / 2;
    // Far vertices lie on the extended near edges with the slope kept exact. The wedge of a third
    // uses kFar30 / 3 * 3 for its height because 2^30 is not divisible by 3, and using it directly
    // would bend the edge slightly. The diamonds instead both enclose the canvas: its farthest
    // corner is 16 + 16 = 32 from the centre, less than the near radius of 40.
    const PolygonCase kCases[] = {
        {"wedge opening upwards from inside",
         {{16, 4}, {16 + 20, 4 + 40}, {16 - 20, 4 + 40}},
         {{16, 4}, {16 + m, 4 + 2 * m}, {16 - m, 4 + 2 * m}}},
        {"wedge coming up from far below",
         {{16, 40}, {16 - 30, 40 - 60}, {16 + 30, 40 - 60}},
         {{16, 40}, {16 - m, 40 - 2 * m}, {16 + m, 40 - 2 * m}}},
        {"steep wedge of a third from far below",
         {{16, 40}, {16 - 20, 40 - 60}, {16 + 20, 40 - 60}},
         {{16, 40},
          {16 - kFar30 / 3, 40 - kFar30 / 3 * 3},
          {16 + kFar30 / 3, 40 - kFar30 / 3 * 3}}},
        {"diamond round the buffer",
         {{16 - 40, 16}, {16, 16 - 40}, {16 + 40, 16}, {16, 16 + 40}},
         {{16 - kFar31, 16}, {16, 16 - kFar31}, {16 + kFar31, 16}, {16, 16 + kFar31}}},
        {"band between two far-off slanted edges",
         {{-40, -30}, {60, 20}, {60, 40}, {-40, -10}},
         {{-40 - 2 * m, -30 - m},
          {60 + 2 * m, 20 + m},
          {60 + 2 * m, 40 + m},
          {-40 - 2 * m, -10 - m}}},
    };
    const int32_t whole[4] = {0, 0, kSide - 1, kSide - 1};
    for (const PolygonCase& k : kCases) {
        const auto nearby = Fill(k.nearby, whole);
        ASSERT_FALSE(nearby.empty()) << k.name;
        EXPECT_EQ(Fill(k.far, whole), nearby) << k.name;
    }
}

TEST(RasterFarCoordinates, PolygonClipRectangle_MayReachThe32BitLimits) {
    const std::vector<Point> diamond = {{16 - 20, 16}, {16, 16 - 20}, {16 + 20, 16}, {16, 16 + 20}};
    const int32_t whole[4] = {0, 0, kSide - 1, kSide - 1};
    const int32_t everything[4] = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // The y limits are given high to low here, and the fill must accept them in that order. Column
    // 15 is included, so this is the canvas's left half.
    const int32_t leftHalf[4] = {INT32_MIN, INT32_MAX, kSide / 2 - 1, INT32_MIN};
    const auto all = Fill(diamond, whole);
    EXPECT_EQ(Fill(diamond, everything), all);
    // The expected half is cut out of the full fill: a clip rectangle may hide pixels but must not
    // shift the edges.
    std::set<raster_test::Pixel> left;
    for (const auto& p : all)
        if (p.first < kSide / 2) left.insert(p);
    EXPECT_EQ(Fill(diamond, leftHalf), left);
}

}  // namespace
