#pragma once
// The view: a rectangle of the world in map metres shown on a screen of a
// given size in pixels (ViewExtents2_tag), set up from two corners or from a
// range, and the conversions between its metres and its pixels.
//
// Range is 2^(12 - L) for a level L >= 0 (4096 at L = 0); the range level of
// a view is z = trunc(log2 range) + 3 = 15 - L. Over-zoom steps (-4..4) shift
// the level that the resolution alone gives. A view is valid after
// cq_InitViewExtents succeeded; cq_ViewExtentsByRange and cq_CalcRange keep it
// valid. A view belongs to one thread at a time.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_rect.h"

struct CQ_ScreenSize {
    int32_t width;  // pixels
    int32_t height;
};

// Width of the widest view: one circumference, metres.
inline constexpr int32_t kCqMaxViewWidthM = 40076600;
// Smallest range that continuous zooming uses.
inline constexpr float kCqMinContinuousRange = 0.03125f;

// Stores the corners (even when a check fails), then requires a width of
// 1..40076600 m, a positive screen, square pixels within 10 % and at least
// 0.01 m per pixel (CQ_ERR_UNUSABLE_VIEW otherwise). A west corner at or
// beyond a half circumference is moved by one circumference with its east
// corner, so that x1 lies within -20038299..20038300.
uint32_t cq_InitViewExtents(ViewExtents2_tag* view, const CH2_Point* corner1,
                            const CH2_Point* corner2, const CQ_ScreenSize* screen);
// Range from resolution, latitude correction and over-zoom steps.
// CQ_ERR_UNUSABLE_VIEW (view unchanged) when the resolution is not positive.
uint32_t cq_CalcRange(ViewExtents2_tag* view);
// Corners and resolution around the current centre for a new range;
// CQ_ERR_BAD_ARGUMENT (view unchanged) for a range of 8192 or more or one that
// is not positive.
uint32_t cq_ViewExtentsByRange(ViewExtents2_tag* view, float range);
// CQ_ERR_BAD_ARGUMENT (no change) beyond -4..4.
uint32_t cq_SetOverZoomSteps(ViewExtents2_tag* view, int steps);
// The range, raised to at least 0.03125 (a NaN gives 0.03125).
float cq_ContinuousZoomCriteria(float range);

// Metres to view pixels (rounded half away from zero) and back. Each writes
// its output and returns CQ_WARN_OUTSIDE_VIEW when the metre point lies
// outside the view's corners.
uint32_t cq_Meter2ViewPixel(const ViewExtents2_tag* view, const CH2_Point* metres,
                            CH2_Point* pixel);
uint32_t cq_Meter2ViewFloatPixel(const ViewExtents2_tag* view, const CH2_Point* metres, float* x,
                                 float* y);
uint32_t cq_ViewPixel2Meter(const ViewExtents2_tag* view, const CH2_Point* pixel,
                            CH2_Point* metres);

// Area in square metres that the rectangle (corner1, corner2) shares with the
// map's rectangle (moved across the meridian when needed); 0 without a
// positive overlap.
float cq_IntersectArea(const MapHeader2_tag* map, CH2_Point corner1, CH2_Point corner2);
