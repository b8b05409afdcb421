#pragma once
// Fitting a map context's current map to a view: the map zoom (which power of
// two of the map's own resolution is used), the map view (the window of the
// map, in fine map units, that the screen shows) and the chart view (the same
// window in coarse units); tests against the map view's inner window; and the
// small measuring functions of the view family.
//
// Order for one map: ch2_CalcScale, ch2_CalcMapZoom, ch2_CalcMapView2 (or
// ch2_CalcMapView), ch2_CalcChartView. Nothing here locks or reads a file.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_rect.h"

// Grid steps by binary order of magnitude, index 0..19.
extern const double dglGridStepTable[20];

// exponent = log2(range * 926.135 / s) rounded half up, s being the map's
// latitude span per level. CQ_ERR_ZERO_DIVISOR when that span is not positive
// (not computed yet) and CQ_ERR_BAD_ARGUMENT when the range is not; the
// exponent is then left alone.
uint32_t ch2_CalcScale(MapContext2_tag* ctx, int* exponent, double range);
// Map zoom for exponent e on a screen of width x height pixels (0 counts as
// 128); CQ_ERR_ZERO_DIVISOR (context unchanged) for a map without size.
uint32_t ch2_CalcMapZoom(MapContext2_tag* ctx, int exponent, int width, int height);
// Map view from a view; coordinates beyond the 32-bit range saturate.
uint32_t ch2_CalcMapView2(MapContext2_tag* ctx, const ViewExtents2_tag* view);
// Map view around a centre in fine map units, kept inside the map; margin in
// pixels. *fullyInside = 1 when no axis had to be clamped. CQ_WARN_OUTSIDE_MAP
// when the centre lies beyond the map (the view is computed all the same).
uint32_t ch2_CalcMapView(MapContext2_tag* ctx, const CH2_Point* centre, int margin,
                         int* fullyInside);
// Chart view from the map zoom and the map view.
uint32_t ch2_CalcChartView(MapContext2_tag* ctx);

// Tests against the inner window in fine map units, inset by `margin`.
uint32_t ch2_IsPointInsideView(MapContext2_tag* ctx, const CH2_Point* p, int margin, int* inside);
// Outside only when both ends lie beyond the same side; any other segment is
// reported as not outside, even one that misses the window.
uint32_t ch2_IsSegmentOutsideView(MapContext2_tag* ctx, const CH2_Point* p1, const CH2_Point* p2,
                                  int margin, int* outside);
// Up to two points where y = slope * x + offset crosses the inner window's
// edges: the first found into `first`, the next into `second`. An output
// that receives no point is left unchanged; preset them to count.
uint32_t ch2_ViewIntersection(MapContext2_tag* ctx, CH2_Point* first, CH2_Point* second,
                              double slope, double offset);

// Latitude span in metres between y1 and y2, divided by 2^(a - b);
// CQ_ERR_LATITUDE (span 0) beyond 83 degrees.
uint32_t ch2_CalcField(int y1, int y2, int a, int b, float* span);
// value / |divisor|; CQ_ERR_ZERO_DIVISOR (ratio 0) for divisor 0.
uint32_t ch2_CalcRatio(int divisor, float* ratio, double value);
// Grid step for a raw step, from dglGridStepTable by binary magnitude.
float ch2_RoundGridStep(double step);
