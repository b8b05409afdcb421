/*
 * Answers the geometry questions of one drawing by keeping a single view record and passing it to
 * the chart library's cq_ functions. SetView fills the record from a rectangle and the fixed
 * screen size and sets mHasView; the getters and conversions read the record only while that flag
 * is set. Over-zoom steps and latitude correction must be in place before the SetView that should
 * use them. Range and zoom level are tied by range = 2^(level - 3), used one way to narrow a view
 * and the other way to report its level.
 */
#include "engine/draw/orv_chart_view.h"

#include <cmath>
#include <cstdlib>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/mth/mth_saturate.h"

namespace Orvane {

namespace {

// The chart library takes every log2 as ln x / 0.69314718; the zoom level
// must round exactly as its ranges were made.
constexpr double kLn2Approx = 0.69314718;
// The nautical mile of the navigation maths, metres.
constexpr double kNauticalMileM = 1852.2700031999998;
// By range = 2^(level - 3), the two bounds stand for ranges 1/32 and 4096.
constexpr int kMinZoomLevel = -2;
constexpr int kMaxZoomLevel = 15;

int StepsOfZoomType(int zoomType) {
    switch (zoomType) {
        case OrvChartView::kZoomDetailed:
            return -1;
        case OrvChartView::kZoomCoarse:
            return 1;
        default:
            return 0;
    }
}

// Saturates because a plain cast of a double outside the int32 range is undefined.
int32_t ToMetre(double v) { return mth_saturate_i32(v); }

}  // namespace

OrvChartView::OrvChartView(int widthPx, int heightPx, int zoomType)
    : mWidthPx(widthPx), mHeightPx(heightPx), mView(std::make_unique<ViewExtents2_tag>()) {
    mView->latitudeCorrection = 0;
    mZoomSteps = StepsOfZoomType(zoomType);
    // Member and record start with the same count: SetZoomSteps adds its delta to the member and
    // hands the record the absolute sum.
    mView->overZoomSteps = mZoomSteps;
}

// Defined here because unique_ptr needs the complete record type to delete it, and the header only
// declares that type.
OrvChartView::~OrvChartView() = default;

bool OrvChartView::InitZoomMode(int zoomType) {
    mZoomSteps = StepsOfZoomType(zoomType);
    return cq_SetOverZoomSteps(mView.get(), mZoomSteps) == CH2_OK;
}

bool OrvChartView::SetZoomSteps(int delta) {
    // The record is asked first, so a refusal keeps the last accepted count: at 3 steps, a delta
    // of 2 asks for 5 and the member stays 3.
    if (cq_SetOverZoomSteps(mView.get(), mZoomSteps + delta) != CH2_OK) return false;
    mZoomSteps += delta;
    return true;
}

void OrvChartView::AdjustRange(bool on) { mView->latitudeCorrection = on ? 1 : 0; }

bool OrvChartView::SetView(const QZ_MeterPoint& lowerLeft, const QZ_MeterPoint& upperRight) {
    mHasView = true;
    const CQ_ScreenSize screen{mWidthPx, mHeightPx};
    if (cq_InitViewExtents(mView.get(), &lowerLeft, &upperRight, &screen) != CH2_OK) {
        // This also drops an earlier view, so the getters give their no-view answers instead of
        // reading what the failed call left in the record.
        mHasView = false;
    }
    return mHasView;
}

bool OrvChartView::SetView(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight) {
    const CH2_Point a{ToMetre(lowerLeft.x), ToMetre(lowerLeft.y)};
    const CH2_Point b{ToMetre(upperRight.x), ToMetre(upperRight.y)};
    return SetView(a, b);
}

bool OrvChartView::SetView(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                           int zoomLevel) {
    // Tested before the record is touched; after the SetView below, the previous view is already
    // gone.
    if (zoomLevel < kMinZoomLevel || zoomLevel > kMaxZoomLevel) return false;
    if (!SetView(lowerLeft, upperRight)) return false;
    const float range = std::ldexp(1.0f, zoomLevel - 3);
    // Narrows only. For level 10 the range is 2^7 = 128: a view of range 512 is brought down to
    // 128, one of range 64 stays as it is.
    if (mView->range <= range) return true;
    return cq_ViewExtentsByRange(mView.get(), range) == CH2_OK;
}

float OrvChartView::GetOrvaneRange() const { return mHasView ? mView->range : kNoViewRange; }

float OrvChartView::GetScale() const { return mHasView ? mView->resolution : kNoViewRange; }

float OrvChartView::GetRange() const {
    if (!mHasView) return kNoViewRange;
    // At about 7.24 metres per pixel, 256 pixels span one nautical mile and the result is about 1.
    const float across = mView->resolution * 256.0f;
    return static_cast<float>(static_cast<double>(across) / kNauticalMileM);
}

int OrvChartView::GetZoomLevel() const {
    return mHasView ? GetZoomLvlFromOrvaneRange(mView->range) : kNoViewZoomLevel;
}

int OrvChartView::GetZoomLvlFromOrvaneRange(double range) {
    // Written as a negated comparison so that NaN ends here too. Otherwise the nearest power of
    // two decides: 3000 has log2 11.55, rounds to 12 and gives level 15; 2800 has 11.45 and gives
    // 14.
    if (!(range > 0.0)) return 0;
    // std::round rounds half away from zero.
    return static_cast<int>(std::round(std::log(range) / kLn2Approx)) + 3;
}

int OrvChartView::CalculateZoomLevelFromScale(float metresPerPixel, const OrvGeoPoint& position,
                                              bool extraStep) {
    ViewExtents2_tag view{};
    const int32_t x = ToMetre(position.x);
    const int32_t y = ToMetre(position.y);
    // The rectangle has no extent and only carries the position, so the resolution is set directly
    // instead of following from corners and screen size.
    view.corners = ViewCorners_tag{x, y, x, y};
    view.resolution = metresPerPixel;
    view.latitudeCorrection = 0;
    view.overZoomSteps = extraStep ? 1 : 0;
    if (cq_CalcRange(&view) != CH2_OK) return -1;
    return GetZoomLvlFromOrvaneRange(view.range);
}

bool OrvChartView::ToPixels(const OrvGeoPoint& metres, int& x, int& y) const {
    if (!mHasView) {
        x = 0;
        y = 0;
        return false;
    }
    const CH2_Point m{ToMetre(metres.x), ToMetre(metres.y)};
    // Zeroed so that x and y receive defined values even if the call returns without writing the
    // point.
    CH2_Point p{};
    const bool inside = cq_Meter2ViewPixel(mView.get(), &m, &p) == CH2_OK;
    x = p.x;
    y = p.y;
    return inside;
}

bool OrvChartView::ToPixels(const QZ_MeterPoint& metres, QZ_MeterPoint& pixels) const {
    if (!mHasView) return false;
    // False can mean no view or a point outside it; HasView tells the two apart.
    return cq_Meter2ViewPixel(mView.get(), &metres, &pixels) == CH2_OK;
}

bool OrvChartView::ToPixels(const QZ_MeterPoint& metres, float& x, float& y) const {
    if (!mHasView) return false;
    return cq_Meter2ViewFloatPixel(mView.get(), &metres, &x, &y) == CH2_OK;
}

bool OrvChartView::ToMeters(const QZ_MeterPoint& pixels, QZ_MeterPoint& metres) const {
    if (!mHasView) return false;
    return cq_ViewPixel2Meter(mView.get(), &pixels, &metres) == CH2_OK;
}

bool OrvChartView::GetExtents(QZ_MeterPoint& lowerLeft, QZ_MeterPoint& upperRight) const {
    if (!mHasView) return false;
    lowerLeft = CH2_Point{mView->corners.x1, mView->corners.y1};
    upperRight = CH2_Point{mView->corners.x2, mView->corners.y2};
    return true;
}

bool OrvChartView::GetExtents(OrvGeoRect& rect, bool clamp) const {
    if (!mHasView) return false;
    const ViewCorners_tag& c = mView->corners;
    rect.lowerLeft = OrvGeoPoint(c.x1, c.y1);
    rect.upperRight = OrvGeoPoint(c.x2, c.y2);
    // Only y in the caller's copy is limited; the record keeps its full corners, so pixel
    // conversions are unaffected.
    if (clamp) {
        if (rect.lowerLeft.y < -kMaxExtentYM) rect.lowerLeft.y = -kMaxExtentYM;
        if (rect.upperRight.y > kMaxExtentYM) rect.upperRight.y = kMaxExtentYM;
    }
    return true;
}

bool OrvChartView::GetScreenSize(int& widthPx, int& heightPx) const {
    if (!mHasView) return false;
    // Taken from the record and therefore tied to a view, unlike GetViewSize, which multiplies the
    // members.
    widthPx = mView->screenWidth;
    heightPx = mView->screenHeight;
    return true;
}

void OrvChartView::Enlarge(QZ_MeterPoint& lowerLeft, QZ_MeterPoint& upperRight, int& widthPx,
                           int& heightPx, int marginPx) {
    // The size checks also keep the division in grow away from zero.
    if (marginPx == 0 || widthPx <= 0 || heightPx <= 0) return;
    // A negative margin widens nothing: the growth saturates at 0.
    const auto grow = [marginPx](int64_t span, int sizePx) -> int32_t {
        const float g =
            static_cast<float>(span) / static_cast<float>(sizePx) * static_cast<float>(marginPx);
        if (!(g > 0.0f)) return 0;
        return mth_saturate_i32(g);
    };
    // The 64-bit difference cannot overflow for int32 corners. Both growths are computed before
    // any corner or size changes, as they need the old resolution: 10000 m over 500 pixels with
    // margin 10 grows 200 m per side, and 10400 m over 520 pixels is still 20 m per pixel.
    const int32_t gx = grow(std::llabs(static_cast<int64_t>(upperRight.x) - lowerLeft.x), widthPx);
    const int32_t gy = grow(std::llabs(static_cast<int64_t>(upperRight.y) - lowerLeft.y), heightPx);
    // The sum is formed in double, which holds it exactly, so a corner near the int32 limit stops
    // there instead of wrapping.
    lowerLeft.x = mth_saturate_i32(static_cast<double>(lowerLeft.x) - gx);
    upperRight.x = mth_saturate_i32(static_cast<double>(upperRight.x) + gx);
    lowerLeft.y = mth_saturate_i32(static_cast<double>(lowerLeft.y) - gy);
    upperRight.y = mth_saturate_i32(static_cast<double>(upperRight.y) + gy);
    widthPx += 2 * marginPx;
    heightPx += 2 * marginPx;
}

}  // namespace Orvane
