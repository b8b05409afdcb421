#pragma once
// Route corridor polygons: the corridor of one route leg, the fan-shaped
// reference area ahead of and behind a point, and the segment crossing test
// that the hazard search uses on them. Polygons are in map metres and closed
// implicitly (the last point joins the first). Pure computation; no lock.

#include <cstdint>

#include "engine/chartlib/view/ch2_rect.h"

inline constexpr uint32_t AC_OK = 0x80000000u;
// A reference area length (in nautical miles) outside 0..21600.
inline constexpr uint32_t AC_ERR_AREA_LENGTH = 0x2004u;
inline constexpr uint32_t AC_ERR_EMPTY_POLYGON = 0x810Cu;

// Points in map metres; the caller owns the array.
struct ac_polygon_tag {
    CH2_Point* points;
    int32_t count;
};

struct ac_route_leg_tag {
    CH2_Point start;
    CH2_Point end;
    float widthM;  // distance of the sides from the leg and of the ends beyond it
};

struct ac_generic_area_tag {
    CH2_Point point;
    float headingDeg;  // clockwise from north
    float apertureDeg;
    float frontLengthM;
    float widthM;
    float backLengthM;
};

struct ac_segment_tag {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

// Four corners (end-left, end-right, start-right, start-left) of a rectangle
// width/1000 km converted to nautical miles to each side of the leg and beyond
// each end; corridor->points needs room for four. Errors of the navigation
// maths are returned as soon as they occur, the corners before them written.
uint32_t ac_GetRouteRefArea(const ac_route_leg_tag* leg, ac_polygon_tag* corridor);
// A four-corner area ahead of and behind the point, rotated to the heading;
// out->points needs room for four. AC_ERR_AREA_LENGTH (nothing written) for a
// length that is not a number or lies outside 0..21600 nautical miles.
uint32_t ac_GetGenericRefArea(const ac_generic_area_tag* area, ac_polygon_tag* out);
// 1 when the segments cross or touch (both line parameters within 0..1, in
// single precision); parallel segments give 0.
int ac_LineIntersectsLine(const ac_segment_tag* a, const ac_segment_tag* b);
