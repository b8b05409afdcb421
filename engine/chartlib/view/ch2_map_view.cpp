/*
 * Works out which window of the current map a screen shows and stores it in the shared context. A
 * wanted range becomes a power-of-two exponent, the exponent becomes the window size and the
 * metres per fine unit, and these place the window, either from a view's corners in metres or
 * around a centre point. The chart view is derived from both results, so a step run too early
 * works with stale values. The point, segment and line tests read the inner window that the map
 * view step leaves behind.
 */
#include "engine/chartlib/view/ch2_map_view.h"

#include <algorithm>
#include <cmath>

#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_view_math.h"

using cq_view_math::Diff;
using cq_view_math::Log2;
using cq_view_math::Mid;
using cq_view_math::Sat;
using cq_view_math::Sat64;

const double dglGridStepTable[20] = {0.1, 0.1, 0.2, 0.5, 1,   2,    2,    5,    10,   20,
                                     60,  60,  120, 300, 600, 1200, 1200, 2400, 2400, 2400};

namespace {

// Latitude span per level to the map scale value: 926.135 metres of span
// make one unit of scale at zoom factor 1.
constexpr double kSpanPerScaleM = 926.135;
constexpr int32_t kMaxProjectedY = 17779935;
constexpr double kMetresPerDegreeLat = 111136.2;
constexpr int kCoarseShift = 14;
// Steeper lines count as vertical (tan of 89.99 degrees).
constexpr double kVerticalSlope = 5729.577893;
constexpr int32_t kZeroSizeAsPixels = 128;

// Inverts the Mercator projection on a sphere with 2 * atan(exp(y / R)) - pi / 2, then scales the
// tangent of that angle by a fixed factor and converts radians to degrees.
double Latitude(int y) {
    return std::atan(std::tan(2.0 * std::atan(std::exp(y / 6378388.0)) - 1.570796327) *
                     1.0067642927) *
           57.29577951308;
}

// Reverses ch2_CalcScale: a span of 1852.27 at zoom factor 8 gives 2 * 8 = 16, and range 16 gives
// exponent 3 there.
double ScaleValue(const MapContext2_tag* ctx) {
    return ctx->map.latSpanPerLevel / kSpanPerScaleM * ctx->zoom.zoomFactor;
}

// The inner window inset by d, in 64 bits so that a margin cannot wrap it.
struct Window {
    int64_t x1, y1, x2, y2;
};

Window Inset(const MapContext2_tag* ctx, int margin) {
    const MapView2_tag& v = ctx->view;
    return Window{
        static_cast<int64_t>(v.innerX1) + margin, static_cast<int64_t>(v.innerY1) + margin,
        static_cast<int64_t>(v.innerX2) - margin, static_cast<int64_t>(v.innerY2) - margin};
}

}  // namespace

uint32_t ch2_CalcScale(MapContext2_tag* ctx, int* exponent, double range) {
    // The span stays at its default (-14.0) until the map header is read; a
    // logarithm of it would be NaN.
    const double span = ctx->map.latSpanPerLevel;
    // The negated comparison refuses a NaN span as well.
    if (!(span > 0.0)) return CQ_ERR_ZERO_DIVISOR;
    if (!(range > 0.0)) return CQ_ERR_BAD_ARGUMENT;
    *exponent = Sat(std::floor(Log2(range / (span / kSpanPerScaleM)) + 0.5));
    return CH2_OK;
}

uint32_t ch2_CalcMapZoom(MapContext2_tag* ctx, int exponent, int width, int height) {
    const MapHeader2_tag& map = ctx->map;
    // Checked before anything is written, because s1 and s2 divide the map's extent below.
    if (map.s1 < 1 || map.s2 < 1) return CQ_ERR_ZERO_DIVISOR;

    MapZoom2_tag& zoom = ctx->zoom;
    const int m = map.level;
    if (m <= exponent) {
        // The whole map fits: its own finest resolution is used.
        zoom.zoomExponent = m;
        zoom.zoomFactor = std::ldexp(1.0f, m);
        // The screen size plays no part here: level 10 gives 128 * 1024 = 131072 fine units.
        zoom.zoomedWidth = Sat(std::ldexp(128.0, m));
        zoom.zoomedHeight = zoom.zoomedWidth;
    } else {
        zoom.zoomExponent = exponent;
        zoom.zoomFactor = std::ldexp(1.0f, std::clamp(exponent, -1000, 1000));
        const int w = width == 0 ? kZeroSizeAsPixels : width;
        const int h = height == 0 ? kZeroSizeAsPixels : height;
        // 800 pixels at exponent 4 cover 800 * 16 = 12800 fine units.
        zoom.zoomedWidth = Sat(static_cast<float>(w) * zoom.zoomFactor);
        zoom.zoomedHeight = Sat(static_cast<float>(h) * zoom.zoomFactor);
    }

    int32_t x1 = map.x1;
    int32_t x2 = map.x2;
    // x1 > x2 marks a map across the 180-degree meridian. Edges 20000000 and -20000000 wrap to
    // 20000000 and 20076600, so the width is 76600 metres instead of a negative number.
    if (x1 > x2) {
        x1 = qz_AllAround(x1);
        x2 = qz_AllAround(x2);
    }
    zoom.unitWidth = static_cast<float>(Diff(x2, x1) / map.s1);
    zoom.unitHeight = static_cast<float>(Diff(map.y2, map.y1) / map.s2);
    return CH2_OK;
}

// Needs the unit sizes that ch2_CalcMapZoom set for the same map, since distances from the map's
// x1, y1 are divided by them. With units of 10 metres, a view starting 5000 metres east of the
// map's west edge gets originX 500. No margin is applied, so the inner window starts at the
// origin.
uint32_t ch2_CalcMapView2(MapContext2_tag* ctx, const ViewExtents2_tag* view) {
    const MapHeader2_tag& map = ctx->map;
    const MapZoom2_tag& zoom = ctx->zoom;
    MapView2_tag& mv = ctx->view;
    const ViewCorners_tag& c = view->corners;

    mv.originY = Sat(Diff(c.y1, map.y1) / zoom.unitHeight + 0.5);
    // Only local copies are moved across the meridian; the map header keeps its edges.
    int mapX1 = map.x1;
    int mapX2 = map.x2;
    ch2_MapToViewAroundConsistency(c.x1, c.x2, &mapX1, &mapX2);
    mv.originX = Sat(Diff(c.x1, mapX1) / zoom.unitWidth + 0.5);

    mv.innerX1 = mv.originX;
    mv.innerY1 = mv.originY;
    const float w = static_cast<float>(Diff(c.x2, c.x1)) / zoom.unitWidth + 0.5f;
    const float h = static_cast<float>(Diff(c.y2, c.y1)) / zoom.unitHeight + 0.5f;
    mv.innerX2 = Sat64(static_cast<int64_t>(mv.originX) + Sat(w));
    mv.innerY2 = Sat64(static_cast<int64_t>(mv.originY) + Sat(h));

    mv.centreX = Mid(mv.originX, mv.innerX2);
    mv.centreY = Mid(mv.originY, mv.innerY2);
    mv.scale = static_cast<float>(ScaleValue(ctx));
    mv.corners = c;
    return CH2_OK;
}

// Centres the window on the point, then pushes it back inside the map. With s1 = 1000, zoomed
// width 400 and centre x 900, the origin 700 exceeds the limit 600, so it becomes 600 and the
// stored centre is 800. The corners in metres come from the inset window, so the margin narrows
// them too.
uint32_t ch2_CalcMapView(MapContext2_tag* ctx, const CH2_Point* centre, int margin,
                         int* fullyInside) {
    const MapHeader2_tag& map = ctx->map;
    const MapZoom2_tag& zoom = ctx->zoom;
    MapView2_tag& mv = ctx->view;

    // A window larger than the map gets limit 0, which keeps the clamp bounds in order.
    const int64_t maxX = std::max<int64_t>(static_cast<int64_t>(map.s1) - zoom.zoomedWidth, 0);
    const int64_t maxY = std::max<int64_t>(static_cast<int64_t>(map.s2) - zoom.zoomedHeight, 0);
    int64_t ox = 0;
    int64_t oy = 0;
    // Stays true when the zoom equals the map's level: the window then starts at (0, 0) whatever
    // the centre, and fullyInside is 0.
    bool clamped = true;
    if (zoom.zoomExponent != map.level) {
        ox = static_cast<int64_t>(centre->x) - zoom.zoomedWidth / 2;
        oy = static_cast<int64_t>(centre->y) - zoom.zoomedHeight / 2;
        clamped = false;
        if (ox < 0 || ox > maxX) {
            ox = std::clamp<int64_t>(ox, 0, maxX);
            clamped = true;
        }
        if (oy < 0 || oy > maxY) {
            oy = std::clamp<int64_t>(oy, 0, maxY);
            clamped = true;
        }
    }
    *fullyInside = clamped ? 0 : 1;

    // Pixels to fine units: a margin of 10 at factor 16 insets each side by 160.
    const int64_t d = Sat(static_cast<float>(margin) * zoom.zoomFactor);
    mv.originX = static_cast<int32_t>(ox);
    mv.originY = static_cast<int32_t>(oy);
    mv.innerX1 = Sat64(ox + d);
    mv.innerY1 = Sat64(oy + d);
    mv.innerX2 = Sat64(zoom.zoomedWidth + ox - d);
    mv.innerY2 = Sat64(zoom.zoomedHeight + oy - d);
    mv.centreX = Sat64(ox + zoom.zoomedWidth / 2);
    mv.centreY = Sat64(oy + zoom.zoomedHeight / 2);
    mv.scale = static_cast<float>(ScaleValue(ctx));

    const CH2_Point inner1{mv.innerX1, mv.innerY1};
    const CH2_Point inner2{mv.innerX2, mv.innerY2};
    CH2_Point m1{};
    CH2_Point m2{};
    uint32_t status = ch2_PixelToMeter(ctx, &inner1, &m1);
    // On an error the window is already stored, but the corners keep their former values.
    if (ch2_IsError(status)) return status;
    status = ch2_PixelToMeter(ctx, &inner2, &m2);
    if (ch2_IsError(status)) return status;
    mv.corners = ViewCorners_tag{m1.x, m1.y, m2.x, m2.y};

    if (centre->x > map.s1 || centre->y > map.s2) return CQ_WARN_OUTSIDE_MAP;
    return CH2_OK;
}

uint32_t ch2_CalcChartView(MapContext2_tag* ctx) {
    ChartView2_tag& cv = ctx->chartView;
    // A cleared map view has scale 0; its level saturates instead of
    // converting an infinite logarithm.
    cv.chartLevel = Sat64(static_cast<int64_t>(Sat(std::floor(Log2(ctx->view.scale) + 0.5))) + 3);
    cv.zoomShift = Sat64(static_cast<int64_t>(ctx->zoom.zoomExponent) - gEnvLim[1]);
    // The shift rounds down, for negative origins too: 40000 becomes 2 and -1 stays -1.
    cv.originX = ctx->view.originX >> kCoarseShift;
    cv.originY = ctx->view.originY >> kCoarseShift;
    cv.zoomedWidth = ctx->zoom.zoomedWidth >> kCoarseShift;
    cv.zoomedHeight = ctx->zoom.zoomedHeight >> kCoarseShift;
    return CH2_OK;
}

uint32_t ch2_IsPointInsideView(MapContext2_tag* ctx, const CH2_Point* p, int margin, int* inside) {
    // The margin is in fine units here, not pixels. If it exceeds half the window, the bounds
    // cross and no point is inside: 0..100 with margin 60 becomes 60..40.
    const Window w = Inset(ctx, margin);
    *inside = (w.x1 <= p->x && p->x <= w.x2 && w.y1 <= p->y && p->y <= w.y2) ? 1 : 0;
    return CH2_OK;
}

uint32_t ch2_IsSegmentOutsideView(MapContext2_tag* ctx, const CH2_Point* p1, const CH2_Point* p2,
                                  int margin, int* outside) {
    const Window w = Inset(ctx, margin);
    const bool left = p1->x < w.x1 && p2->x < w.x1;
    const bool right = p1->x > w.x2 && p2->x > w.x2;
    const bool below = p1->y < w.y1 && p2->y < w.y1;
    const bool above = p1->y > w.y2 && p2->y > w.y2;
    *outside = (left || right || below || above) ? 1 : 0;
    return CH2_OK;
}

uint32_t ch2_ViewIntersection(MapContext2_tag* ctx, CH2_Point* first, CH2_Point* second,
                              double slope, double offset) {
    const MapView2_tag& v = ctx->view;
    int found = 0;
    auto put = [&](int32_t x, int32_t y) {
        *(found == 0 ? first : second) = CH2_Point{x, y};
        ++found;
    };
    // A NaN crossing (NaN offset) is no crossing at all.
    auto tryX = [&](int32_t x) {
        const double y = x * slope + offset;
        if (std::isnan(y)) return;
        const int32_t yi = Sat(y);
        if (v.innerY1 <= yi && yi <= v.innerY2) put(x, yi);
    };
    auto tryY = [&](int32_t y) {
        const double x = (y - offset) / slope;
        if (std::isnan(x)) return;
        const int32_t xi = Sat(x);
        if (v.innerX1 <= xi && xi <= v.innerX2) put(xi, y);
    };

    // In a window of 0..100 on both axes, slope 0.5 and offset 20 give (0, 20) and (100, 70) here,
    // and the horizontal edges are then not tried.
    if (std::fabs(slope) < kVerticalSlope) {
        tryX(v.innerX1);
        tryX(v.innerX2);
    }
    // Slope 0 would divide by zero in tryY. The count checks keep a third hit from overwriting
    // second.
    if (slope != 0.0 && !std::isnan(slope)) {
        if (found < 2) tryY(v.innerY1);
        if (found < 2) tryY(v.innerY2);
    }
    return CH2_OK;
}

uint32_t ch2_CalcField(int y1, int y2, int a, int b, float* span) {
    if (y1 > kMaxProjectedY || y1 < -kMaxProjectedY || y2 > kMaxProjectedY ||
        y2 < -kMaxProjectedY) {
        *span = 0.0f;
        return CQ_ERR_LATITUDE;
    }
    // Subtracted in 64 bits because a - b can overflow an int. Past 2000 either way a nonzero span
    // would leave the range of a double anyway.
    const int64_t exponent = std::clamp<int64_t>(static_cast<int64_t>(a) - b, -2000, 2000);
    const double degrees = std::fabs(Latitude(y2) - Latitude(y1));
    *span =
        static_cast<float>(std::ldexp(degrees * kMetresPerDegreeLat, static_cast<int>(-exponent)));
    return CH2_OK;
}

uint32_t ch2_CalcRatio(int divisor, float* ratio, double value) {
    if (divisor == 0) {
        *ratio = 0.0f;
        return CQ_ERR_ZERO_DIVISOR;
    }
    // |divisor| in double: the integer absolute value of INT_MIN overflows.
    *ratio = static_cast<float>(value / std::fabs(static_cast<double>(divisor)));
    return CH2_OK;
}

// The whole part of log2, plus 3, is the table index: 100 has log2 6.64, so index 9 and grid step
// 20.
float ch2_RoundGridStep(double step) {
    const double magnitude = std::fabs(step);
    // NaN has no magnitude; it takes the finest step like 0 does.
    if (std::isnan(step) || magnitude <= 0x1p-52) return static_cast<float>(dglGridStepTable[0]);
    // Truncation goes toward zero, so steps above 0.5 and below 2 share index 3. The clamp keeps
    // the index within 0..19.
    const double n = std::clamp(std::trunc(Log2(magnitude)), -3.0, 16.0);
    return static_cast<float>(dglGridStepTable[static_cast<int>(n) + 3]);
}
