/*
 * Compares and cuts rectangles after bringing the second one into the first one's stretch of x.
 * The functions that take b as a writable pointer leave it moved, so a caller that still needs the
 * old position must keep a copy. Classification uses the outcodes of two opposite corners, while
 * clipping and subtraction go through one shared overlap routine.
 */
#include "engine/chartlib/view/ch2_rect.h"

#include <algorithm>

#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_view_math.h"

namespace {

// b moved into a's stretch of x; returns the shift of b's west edge.
int MoveAcrossMeridian(const ViewCorners_tag& a, ViewCorners_tag& b) {
    return ch2_MapToViewAroundConsistency(a.x1, a.x2, &b.x1, &b.x2);
}

bool IsSinglePoint(const ViewCorners_tag& r) { return r.x1 == r.x2 && r.y1 == r.y2; }

// Overlap of the moved b with a: the single-point rule, then the common part
// with a positive area. On no overlap `o` becomes (0, 0, 0, 0).
bool Overlap(const ViewCorners_tag& a, ViewCorners_tag& o) {
    // A point has no area and would fail the test below, so it is handled first and stays
    // unchanged when it lies in a.
    if (IsSinglePoint(o)) {
        const CH2_Point p{o.x1, o.y1};
        return ch2_PointInsideRect(&a, &p) != 0;
    }
    o.x1 = std::max(a.x1, o.x1);
    o.y1 = std::max(a.y1, o.y1);
    o.x2 = std::min(a.x2, o.x2);
    o.y2 = std::min(a.y2, o.y2);
    // Strict comparisons: 0..10 and 10..20 share only an edge, which is no overlap here, though
    // ch2_IntersectRects counts it as a meeting.
    if (o.x1 < o.x2 && o.y1 < o.y2) return true;
    o = ViewCorners_tag{0, 0, 0, 0};
    return false;
}

}  // namespace

void ch2_SetRect(ViewCorners_tag* r, int x1, int y1, int x2, int y2) {
    r->x1 = x1;
    r->y1 = y1;
    r->x2 = x2;
    r->y2 = y2;
}

int ch2_PointInsideRect(const ViewCorners_tag* r, const CH2_Point* p) {
    return (r->x1 <= p->x && p->x <= r->x2 && r->y1 <= p->y && p->y <= r->y2) ? 1 : 0;
}

float ch2_RectArea(const ViewCorners_tag* r) {
    // Differences taken in 64 bits: a rectangle spanning most of the 32-bit
    // range would otherwise overflow before it reaches the float.
    const float w = static_cast<float>(static_cast<int64_t>(r->x2) - r->x1);
    const float h = static_cast<float>(static_cast<int64_t>(r->y2) - r->y1);
    return w * h;
}

int ch2_CheckPointAgainstRectInMeter(CH2_Point p, CH2_Point corner1, CH2_Point corner2) {
    // With corners at x 20000000 and -20000000, a point at -20030000 wraps to 20046600 and lies
    // between 20000000 and 20076600. The arguments are copies, so the caller's points do not
    // change.
    if (corner1.x > corner2.x) {
        p.x = qz_AllAround(p.x);
        corner1.x = qz_AllAround(corner1.x);
        corner2.x = qz_AllAround(corner2.x);
    }
    return ch2_CheckPointAgainstRect(p, corner1.x, corner1.y, corner2.x, corner2.y);
}

int ch2_IntersectRectsInMeters(const ViewCorners_tag* a, ViewCorners_tag* b, int* shift) {
    *shift = MoveAcrossMeridian(*a, *b);
    const int c1 = ch2_CheckPointAgainstRect(CH2_Point{b->x2, b->y2}, a->x1, a->y1, a->x2, a->y2);
    const int c2 = ch2_CheckPointAgainstRect(CH2_Point{b->x1, b->y1}, a->x1, a->y1, a->x2, a->y2);
    if (c1 == 0 && c2 == 0) return 2;
    // A common bit means both corners lie beyond the same side. A b that covers a on all sides has
    // codes 5 and 10, which share no bit, so the result is 1.
    return (c1 & c2) == 0 ? 1 : 0;
}

int ch2_IntersectRects(const ViewCorners_tag* a, ViewCorners_tag* b) {
    MoveAcrossMeridian(*a, *b);
    const bool xMeet = std::max(a->x1, b->x1) <= std::min(a->x2, b->x2);
    const bool yMeet = std::max(a->y1, b->y1) <= std::min(a->y2, b->y2);
    return (xMeet && yMeet) ? 1 : 0;
}

int ch2_SectRects(const ViewCorners_tag* a, ViewCorners_tag* b) {
    MoveAcrossMeridian(*a, *b);
    return Overlap(*a, *b) ? 1 : 0;
}

int ch2_SectAndSubRects(const ViewCorners_tag* a, const ViewCorners_tag* b, ViewCorners_tag* pieces,
                        int* n, ViewCorners_tag* overlap) {
    // Works on a copy, so b stays put; the overlap is reported in a's stretch of x.
    ViewCorners_tag moved = *b;
    MoveAcrossMeridian(*a, moved);
    return cq_view_math::SectAndSubInPlane(a, &moved, pieces, n, overlap);
}

int cq_view_math::SectAndSubInPlane(const ViewCorners_tag* a, const ViewCorners_tag* b,
                                    ViewCorners_tag* pieces, int* n, ViewCorners_tag* overlap) {
    ViewCorners_tag o = *b;
    if (!Overlap(*a, o)) {
        *overlap = o;
        *n = 1;
        pieces[0] = *a;
        return 0;
    }
    *overlap = o;
    int count = 0;
    // Each piece is added only where a extends past the overlap, so a b covering a leaves none.
    // For a = (0, 0, 10, 10) and overlap (4, 4, 6, 6) the pieces have areas 40, 40, 8 and 8, which
    // with the overlap's 4 make 100.
    if (o.y1 != a->y1) pieces[count++] = ViewCorners_tag{a->x1, a->y1, a->x2, o.y1};
    if (o.y2 != a->y2) pieces[count++] = ViewCorners_tag{a->x1, o.y2, a->x2, a->y2};
    if (o.x1 != a->x1) pieces[count++] = ViewCorners_tag{a->x1, o.y1, o.x1, o.y2};
    if (o.x2 != a->x2) pieces[count++] = ViewCorners_tag{o.x2, o.y1, a->x2, o.y2};
    *n = count;
    return 1;
}
