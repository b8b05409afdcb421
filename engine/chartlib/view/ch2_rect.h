#pragma once
// Integer rectangles of the chart library: view corners and map rectangles in
// map metres, coverage rectangles in view pixels, clip windows in map units.
// A rectangle has the ViewCorners_tag layout x1, y1, x2, y2; edges belong to
// it in every test. In map metres x1 > x2 marks a rectangle that crosses the
// 180-degree meridian. Operations on two rectangles a and b first move b (or
// its copy) into a's stretch of x with ch2_MapToViewAroundConsistency, so a
// map on the other side of the date line is compared where the view is.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/util/qz_nav_math.h"

// A point of two signed 32-bit values: map metres, fine map units or view
// pixels depending on the function.
using CH2_Point = QZ_MeterPoint;

// Outcode bits of a point against a rectangle (Cohen-Sutherland).
inline constexpr int CH2_OUT_ABOVE = 1;  // y > y2
inline constexpr int CH2_OUT_BELOW = 2;  // y < y1
inline constexpr int CH2_OUT_RIGHT = 4;  // x > x2
inline constexpr int CH2_OUT_LEFT = 8;   // x < x1

void ch2_SetRect(ViewCorners_tag* r, int x1, int y1, int x2, int y2);
// 1 when the point lies in the rectangle, edges included.
int ch2_PointInsideRect(const ViewCorners_tag* r, const CH2_Point* p);
// Width times height in single precision.
float ch2_RectArea(const ViewCorners_tag* r);

// Outcode of p; "above" and "right" win over "below" and "left". Inline: the
// feature walk tests two corners of every box with it.
inline int ch2_CheckPointAgainstRect(CH2_Point p, int x1, int y1, int x2, int y2) {
    int code = 0;
    if (p.y > y2)
        code = CH2_OUT_ABOVE;
    else if (p.y < y1)
        code = CH2_OUT_BELOW;
    if (p.x > x2)
        code |= CH2_OUT_RIGHT;
    else if (p.x < x1)
        code |= CH2_OUT_LEFT;
    return code;
}
// Outcode against a rectangle in map metres; when corner1.x > corner2.x the
// three x values are wrapped onto 0..40076600 first.
int ch2_CheckPointAgainstRectInMeter(CH2_Point p, CH2_Point corner1, CH2_Point corner2);

// b moved into a's stretch of x (in place; *shift receives the move), then:
// 2 when b lies inside a, 1 when it may overlap a, 0 when it lies wholly
// beyond one side of a.
int ch2_IntersectRectsInMeters(const ViewCorners_tag* a, ViewCorners_tag* b, int* shift);
// 1 when the rectangles touch or overlap; b is moved in place.
int ch2_IntersectRects(const ViewCorners_tag* a, ViewCorners_tag* b);
// 1 when they overlap with a positive area (or b is a single point inside a);
// b becomes the intersection, (0, 0, 0, 0) when there is none.
int ch2_SectRects(const ViewCorners_tag* a, ViewCorners_tag* b);
// The overlap of b with a, and a minus b as up to four pieces (below, above,
// left, right; the side pieces span only the overlap's height, so no two
// pieces overlap). `pieces` must have room for four rectangles. Returns 1
// when they overlap; otherwise *n = 1, pieces[0] = a and the overlap is
// (0, 0, 0, 0).
int ch2_SectAndSubRects(const ViewCorners_tag* a, const ViewCorners_tag* b, ViewCorners_tag* pieces,
                        int* n, ViewCorners_tag* overlap);
