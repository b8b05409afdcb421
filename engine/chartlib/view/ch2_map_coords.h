#pragma once
// Map coordinates of the current map of a map context: map metres, fine map
// units (origin at the map header's x1, y1), pixels of the current zoom, and
// the map-to-view transform that places coarse map units (fine >> 14) on the
// screen, in floating point and in a fixed-point form for integer drawing.
// The conversions read the current map header, map zoom and map view, so they
// are valid after map set-up for that map. They never fail on range: they
// saturate and report CQ_WARN_SATURATED, or report CQ_WARN_OUTSIDE_MAP while
// still writing the converted value.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_rect.h"

inline constexpr uint32_t CQ_ERR_BAD_ARGUMENT = 0x8104u;
inline constexpr uint32_t CQ_ERR_LATITUDE = 0x8105u;
inline constexpr uint32_t CQ_ERR_ZERO_DIVISOR = 0x810Bu;  // or a map without size
inline constexpr uint32_t CQ_ERR_EMPTY_LIST = 0x810Cu;
inline constexpr uint32_t CQ_ERR_UNUSABLE_VIEW = 0x8111u;
inline constexpr uint32_t CQ_WARN_OUTSIDE_MAP = 0x10008104u;
inline constexpr uint32_t CQ_WARN_OUTSIDE_VIEW = 0x1000810Au;
inline constexpr uint32_t CQ_WARN_SATURATED = 0x1000810Fu;

// The map-to-view transform of one map for one view: view pixel =
// offset + coarse map unit * scale. The offsets carry +0.5 so that
// truncation rounds. In fixed point, u maps to
// ((u * fixedScale[int]) << shiftB) + u * fixedScale[fraction], which carries
// shiftA + shiftB fraction bits, plus fixedOffset with shiftA of them.
struct MapToView_tag {
    double scaleX;  // view pixels per coarse map unit
    double scaleY;
    double offsetX;  // view pixel of the map's origin, + 0.5
    double offsetY;
    double invScaleX;
    double invScaleY;
    int32_t fixedScale[4];  // integer x, fraction x, integer y, fraction y
    int32_t fixedOffsetX;
    int32_t fixedOffsetY;
    int32_t shiftA;
    int32_t shiftB;
};

// The meridian rule: places the rectangle with west edge *x1 and east edge
// *x2 in the copy of the x axis where it meets the view (viewX1, viewX2) and
// returns the shift applied to its west edge (0, 40076600, -40076600 or, for
// a crossing rectangle moved wholly east, 80153200). A rectangle east of the
// view never moves west; only crossing rectangles do.
int ch2_MapToViewAroundConsistency(int viewX1, int viewX2, int* x1, int* x2);

// Fills the transform for the context's current map and the view.
// CQ_ERR_ZERO_DIVISOR when the view has no positive resolution or the map
// zoom has no positive unit size.
uint32_t ch2_MapToViewInit(MapToView_tag* transform, const MapContext2_tag* ctx,
                           const ViewExtents2_tag* view);
// Coarse map units to view pixels, in place, truncated toward zero.
uint32_t ch2_MapToViewTransform(const MapToView_tag* transform, CH2_Point* p);
uint32_t ch2_MapToViewTransformDouble(const MapToView_tag* transform, CH2_Point* p);
// View pixels to coarse map units, in place (the 0.5 of the offsets stays).
uint32_t ch2_MapToViewInvTransform(const MapToView_tag* transform, CH2_Point* p);

// Fine map units to map metres (x brought back into -20038300..20038300);
// CQ_WARN_OUTSIDE_MAP when the fine point lies outside 0..S1 by 0..S2.
uint32_t ch2_PixelToMeter(const MapContext2_tag* ctx, const CH2_Point* fine, CH2_Point* metres);
// Map metres to fine map units; CQ_ERR_LATITUDE beyond 83 degrees (fine =
// (0, 0)); CQ_WARN_SATURATED when a coordinate left the 32-bit range.
uint32_t ch2_MeterToPixel(const MapContext2_tag* ctx, const CH2_Point* metres, CH2_Point* fine);
// Map metres to fine map units with the map moved across the meridian to
// meet `view` first.
uint32_t ch2_LeftBottomMM2MapPixel(const MapContext2_tag* ctx, const CH2_Point* metres,
                                   const ViewCorners_tag* view, CH2_Point* fine);

// Pixels of the current zoom to fine map units and back.
uint32_t ch2_AbsolutePixels(const MapContext2_tag* ctx, const CH2_Point* pixel, CH2_Point* fine);
uint32_t ch2_RelativePixels(const MapContext2_tag* ctx, const CH2_Point* fine, CH2_Point* pixel);

// degrees[0] latitude, degrees[1] longitude.
uint32_t ch2_DegrToPixel(const MapContext2_tag* ctx, const double degrees[2], CH2_Point* fine);
uint32_t ch2_PixelToDegr(const MapContext2_tag* ctx, const CH2_Point* fine, double degrees[2]);
uint32_t ch2_GeographicToPixel(const MapContext2_tag* ctx, const QZ_SexaPoint* g, CH2_Point* fine);
uint32_t ch2_PixelToGeographic(const MapContext2_tag* ctx, QZ_SexaPoint* g, const CH2_Point* fine);

// Bounding box and its middle (qz_MiddleMMPosition) of n points;
// CQ_ERR_EMPTY_LIST for n < 1.
uint32_t ch2_CalcCorners(const CH2_Point* points, int n, CH2_Point* min, CH2_Point* max,
                         CH2_Point* middle);

// Number of significant bits of v: 0 for 0, 1 for 1, 2 for 2 and 3, ...
int ch2_ILog2(unsigned v);
