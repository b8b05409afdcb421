/*
 * Keeps the corners, screen size, resolution and range of a caller's view in step with each other.
 * From two corners, the width divided by the screen width gives the resolution, and cq_CalcRange
 * turns that into a power-of-two range. cq_ViewExtentsByRange goes the other way, from a range to
 * a resolution and then to new corners around the old centre. The pixel conversions only read the
 * view, so its corners and resolution must be set first. No state lives outside the struct passed
 * in.
 */
#include "engine/chartlib/view/cq_view_extents.h"

#include <algorithm>
#include <cmath>

#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_view_math.h"

using cq_view_math::kCircumferenceM;
using cq_view_math::kHalfCircumferenceM;
using cq_view_math::Log2;
using cq_view_math::Mid;
using cq_view_math::Sat;
using cq_view_math::Sat64;

namespace {

// Metres per pixel of level 0 (range 4096) is 42327.265625; t below is the
// inverse resolution in those units.
constexpr float kLevel0ResolutionM = 42327.265625f;
// Natural logarithm of kLevel0ResolutionM. cq_ViewExtentsByRange works from this value and
// cq_CalcRange from the plain one, so the two must change together.
constexpr double kLnLevel0ResolutionM = 10.653186734806736;
// Levels beyond this give ranges below the smallest float.
constexpr int kMaxLevel = 161;

// Keeps the west corner of a view within one circumference of the origin,
// moving the east corner with it.
void NormaliseMeridian(ViewCorners_tag& c) {
    // -20038300 and 20038300 are the same meridian; the lower limit leaves out the negative form
    // so that each meridian has one value. At most one shift is made.
    if (c.x1 < -(kHalfCircumferenceM - 1)) {
        c.x1 = Sat64(static_cast<int64_t>(c.x1) + kCircumferenceM);
        c.x2 = Sat64(static_cast<int64_t>(c.x2) + kCircumferenceM);
    } else if (c.x1 > kHalfCircumferenceM) {
        c.x1 = Sat64(static_cast<int64_t>(c.x1) - kCircumferenceM);
        c.x2 = Sat64(static_cast<int64_t>(c.x2) - kCircumferenceM);
    }
}

// Round half away from zero in single precision, then saturate.
int32_t RoundAwayF(float v) { return Sat(v < 0.0f ? v - 0.5f : v + 0.5f); }

uint32_t InsideCorners(const ViewExtents2_tag* view, const CH2_Point& metres) {
    return ch2_PointInsideRect(&view->corners, &metres) ? CH2_OK : CQ_WARN_OUTSIDE_VIEW;
}

}  // namespace

uint32_t cq_InitViewExtents(ViewExtents2_tag* view, const CH2_Point* corner1,
                            const CH2_Point* corner2, const CQ_ScreenSize* screen) {
    ViewCorners_tag& c = view->corners;
    c = ViewCorners_tag{corner1->x, corner1->y, corner2->x, corner2->y};

    const int64_t dx = static_cast<int64_t>(c.x2) - c.x1;
    // Returning before the move leaves refused corners exactly as they were given.
    if (dx < 1 || dx > kCqMaxViewWidthM) return CQ_ERR_UNUSABLE_VIEW;
    NormaliseMeridian(c);

    // A screen without pixels has no resolution: 0/0 would slip through the
    // ratio tests as NaN.
    if (screen->width <= 0 || screen->height <= 0) return CQ_ERR_UNUSABLE_VIEW;
    const float dy = static_cast<float>(static_cast<int64_t>(c.y2) - c.y1);
    const float rx = static_cast<float>(dx) / static_cast<float>(screen->width);
    const float ry = dy / static_cast<float>(screen->height);
    // A flat view has ry = 0 and an infinite ratio, an upside-down one a negative ratio, so both
    // fail the test below.
    const float ratio = rx / ry;
    if (ratio > 1.1f || ratio < 0.9f || rx < 0.01f) return CQ_ERR_UNUSABLE_VIEW;

    // Only the horizontal resolution is kept; the conversions use it for y as well, which the
    // ratio test above limits to a 10 % mismatch.
    view->resolution = rx;
    view->screenWidth = screen->width;
    view->screenHeight = screen->height;
    return cq_CalcRange(view);
}

uint32_t cq_CalcRange(ViewExtents2_tag* view) {
    // A resolution of 0 (a view never set up) would give an infinite level.
    if (!(view->resolution > 0.0f) || !std::isfinite(view->resolution)) return CQ_ERR_UNUSABLE_VIEW;
    // At 1 m per pixel t is 42327, its log2 is 15.4, so L = 15 and the range is 2^-3 = 0.125.
    float t = kLevel0ResolutionM / view->resolution;
    if (t > 9.0f && view->latitudeCorrection == 1) {
        const QZ_MeterPoint middle{0, Mid(view->corners.y1, view->corners.y2)};
        QZ_GeoPoint degrees{};
        float factor = 1.0f;
        if (qz_MeterToDegr(&middle, &degrees) == QZ_OK) {
            // A separate variable keeps the factor at 1 when the call fails, whatever it wrote.
            float f = 1.0f;
            if (qz_DistCorrection(&f, degrees.latitude) == QZ_OK) factor = f;
        }
        t = kLevel0ResolutionM / factor / view->resolution;
    }
    // Positive steps make the range coarser: 2 steps turn level 15 into 13 and the range 0.125
    // into 0.5.
    const double level = std::floor(Log2(t)) - view->overZoomSteps;
    const int L =
        level <= 0.0 ? 0 : static_cast<int>(std::min(level, static_cast<double>(kMaxLevel)));
    view->range = static_cast<float>(std::ldexp(1.0, 12 - L));
    return CH2_OK;
}

uint32_t cq_ViewExtentsByRange(ViewExtents2_tag* view, float range) {
    if (view->range == range) return CH2_OK;
    if (!(range > 0.0f)) return CQ_ERR_BAD_ARGUMENT;
    // Truncation toward zero lets ranges between 4096 and 8192 count as level 0: 5000 gives -0.29,
    // hence 0, while 8192 gives -1 and is refused.
    const double level =
        std::trunc(std::log(static_cast<double>(range)) / -cq_view_math::kLn2Approx + 12.0);
    if (level < 0.0) return CQ_ERR_BAD_ARGUMENT;
    const int L = static_cast<int>(std::min(level, static_cast<double>(kMaxLevel)));
    // This is 42327.27 / 2^L. Over-zoom steps and latitude correction play no part here; a later
    // cq_CalcRange applies them and may give a different range.
    const float resolution =
        static_cast<float>(std::exp(kLnLevel0ResolutionM - cq_view_math::kLn2Approx * L));

    const int32_t hw = Sat(static_cast<float>(view->screenWidth) * resolution * 0.5f);
    const int32_t hh = Sat(static_cast<float>(view->screenHeight) * resolution * 0.5f);
    ViewCorners_tag& c = view->corners;
    // The centre is held in 64 bits so that adding a saturated half width cannot overflow before
    // Sat64 narrows the result.
    const int64_t cx = Mid(c.x1, c.x2);
    const int64_t cy = Mid(c.y1, c.y2);
    c = ViewCorners_tag{Sat64(cx - hw), Sat64(cy - hh), Sat64(cx + hw), Sat64(cy + hh)};
    NormaliseMeridian(c);

    // Resolution and range are written after the last refusal, so a failed call changes nothing.
    view->resolution = resolution;
    view->range = range;
    return CH2_OK;
}

uint32_t cq_SetOverZoomSteps(ViewExtents2_tag* view, int steps) {
    if (steps < -4 || steps > 4) return CQ_ERR_BAD_ARGUMENT;
    // The range keeps its old value until cq_CalcRange runs again.
    view->overZoomSteps = steps;
    return CH2_OK;
}

float cq_ContinuousZoomCriteria(float range) {
    // NaN needs its own test because it compares false with everything.
    if (std::isnan(range) || range < kCqMinContinuousRange) return kCqMinContinuousRange;
    return range;
}

uint32_t cq_Meter2ViewPixel(const ViewExtents2_tag* view, const CH2_Point* metres,
                            CH2_Point* pixel) {
    float x = 0.0f;
    float y = 0.0f;
    const uint32_t status = cq_Meter2ViewFloatPixel(view, metres, &x, &y);
    pixel->x = RoundAwayF(x);
    pixel->y = RoundAwayF(y);
    return status;
}

uint32_t cq_Meter2ViewFloatPixel(const ViewExtents2_tag* view, const CH2_Point* metres, float* x,
                                 float* y) {
    // The difference is taken in integers first; a coordinate above 2^24 turned into a float on
    // its own could lose single metres.
    const CH2_Point m = *metres;
    *x = static_cast<float>(static_cast<int64_t>(m.x) - view->corners.x1) / view->resolution;
    *y = static_cast<float>(static_cast<int64_t>(m.y) - view->corners.y1) / view->resolution;
    return InsideCorners(view, m);
}

uint32_t cq_ViewPixel2Meter(const ViewExtents2_tag* view, const CH2_Point* pixel,
                            CH2_Point* metres) {
    const CH2_Point p = *pixel;
    metres->x = RoundAwayF(static_cast<float>(view->corners.x1) +
                           static_cast<float>(p.x) * view->resolution);
    metres->y = RoundAwayF(static_cast<float>(view->corners.y1) +
                           static_cast<float>(p.y) * view->resolution);
    // The rounded metre point is tested, not the pixel: with x1 = 0 and 0.01 m per pixel, pixel -1
    // gives -0.01, rounds to 0 and counts as inside.
    return InsideCorners(view, *metres);
}

float cq_IntersectArea(const MapHeader2_tag* map, CH2_Point corner1, CH2_Point corner2) {
    const ViewCorners_tag area{corner1.x, corner1.y, corner2.x, corner2.y};
    ViewCorners_tag common{map->x1, map->y1, map->x2, map->y2};
    // ch2_SectRects replaces the map's rectangle in `common` with the overlap, which is then
    // measured.
    if (!ch2_SectRects(&area, &common)) return 0.0f;
    return ch2_RectArea(&common);
}
