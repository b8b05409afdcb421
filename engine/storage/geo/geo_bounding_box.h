#pragma once
// A box in semicircles that may cross the 180th meridian. It runs eastward
// from west to east, wrapping when east < west; its width is east - west
// as an unsigned 32-bit difference, so west = east is one unit wide and
// west = INT_MIN, east = INT_MAX (width 2^32 - 1) is the whole circle. Both
// edges are inclusive. A longitude x lies within the box when
// (x - west) <= (east - west) unsigned: the frame shifted so that the west
// edge sits at INT_MIN.
//
// The box is empty when its south or north is kInvalidLatitude; a new box
// is empty: {INT_MIN, 0, INT_MIN, 0} with the centre unset. The centre is a
// cache ({INT_MIN, 0} when not computed) that operations moving an edge
// reset.

#include <cstdint>
#include <vector>

#include "engine/storage/geo/geo_bbox_type.h"
#include "engine/storage/geo/geo_point.h"

namespace Velmarsh::Razurarez::Semicircles {

class BoundingBox {
public:
    // The empty box.
    BoundingBox();

    // The box of the points.
    explicit BoundingBox(const Points& points);

    // The box of the ellipse of points whose distances (semicircles of arc)
    // to a and b add up to at most sum, with a margin of 512 units.
    BoundingBox(const Point& a, const Point& b, uint32_t sum);

    // A box from its edges, taken in the order west, south, east, north.
    BoundingBox(int32_t west, int32_t south, int32_t east, int32_t north);

    // Grows the box to take the points; points with an invalid latitude
    // are ignored.
    void Add(const Points& points);
    void Add(const Point& point);

    // Grows the box to take the other box, across the meridian where that
    // is shorter.
    void Add(const BoundingBox& other);
    void Union(const BoundingBox& other);

    bool Overlaps(const BoundingBox& other) const;

    // The common box, or an empty box.
    BoundingBox GetOverlap(const BoundingBox& other) const;

    bool Contains(const BoundingBox& other) const;
    bool Contains(const Point& point) const;

    // True when the circle of the radius around the centre reaches the box.
    bool Intersects(const Point& centre, uint32_t radius) const;

    // True when some segment of the open polyline crosses the box's
    // boundary; a polyline wholly inside does not.
    bool Intersects(const Points& points) const;
    bool Intersects(const Point* points, uint32_t count) const;

    // True when a point lies in the box or the polyline crosses it.
    bool ContainsOrIntersects(const Points& points) const;

    // Collects the boundary crossings of a polyline (ring false) or of the
    // closed ring (ring true, across the meridian); out is cleared first.
    // False for an empty box or fewer than two points.
    bool GetIntersections(const Points& points, Points& out, bool ring) const;

    // The shift that puts the west edge of the wider box (this one on equal
    // widths) at INT_MIN.
    Type GetAntiMeridianAdjust(const BoundingBox& other) const;

    // A copy with west and east reduced by the shift; the centre is copied.
    BoundingBox GetAdjustedBoundingBox(const Type& shift) const;

    // Liang-Barsky clip of p1 -> p2 against box, in double precision, the
    // shift added to the output longitudes. Appends the exit point, then
    // the entry point, each only when the segment leaves or enters.
    static void LiangBarskyClipAdj(const BoundingBox& box, const Point& p1, const Point& p2,
                                   Points& out, const Type& shift);

    // The same clip in 16.16 fixed point, without shift.
    static void LiangBarskyClip(const BoundingBox& box, const Point& p1, const Point& p2,
                                Points& out);

    // Distance (semicircles of arc) from the point to the box, optionally
    // with the nearest point of the box.
    uint32_t GetMinimumDistance(const Point& point) const;
    uint32_t GetMinimumDistance(const Point& point, Point& nearest) const;

    // 0 when the boxes overlap, else the least distance from this box to
    // the other box's corners.
    uint32_t GetMinimumDistance(const BoundingBox& other) const;

    // Distance to the farthest corner; 0 for a point inside.
    uint32_t GetMaximumDistance(const Point& point) const;
    uint32_t GetMaximumDistance(const Point& point, Point& farthest) const;

    // Scales width and height about the centre, clamping at the poles.
    void Resize(float lonScale, float latScale);

    // Grows (or shrinks, for negative values) width and height about the
    // centre by the given amounts.
    void Resize(const Type& dLon, const Type& dLat);

    // Widens every edge by d (> 0); latitudes clamp at the poles and
    // longitudes saturate at INT_MIN and INT_MAX.
    void AddBorder(const Type& d);

    // The square of half-size radius around the centre, the longitude
    // half-size divided by cosLat (Q31) away from the poles. The centre
    // cache is left as it is.
    void Create(const Point& centre, uint32_t radius, int32_t cosLat);

    // out = in with the shift added to every longitude.
    static void AdjustPoints(const Points& in, const Type& shift, Points& out);

    // East-west extent in metres along the middle latitude.
    double GetWidthInMeters() const;

    bbox_type ToCType() const;

    // Splits this box into its overlap with other and up to four remainder
    // boxes appended to rest (below, above, west, east of the overlap; with
    // exclusive set they stop one unit short of it). Without an overlap
    // this box itself is appended, *overlap becomes empty and the result is
    // false.
    bool IntersectAndSubtract(const BoundingBox& other, std::vector<BoundingBox>& rest,
                              BoundingBox* overlap, bool exclusive) const;

    bool IsEmpty() const { return south == kInvalidLatitude || north == kInvalidLatitude; }

    // east - west as an unsigned difference.
    uint32_t GetWidth() const { return static_cast<uint32_t>(east) - static_cast<uint32_t>(west); }

    // True when the longitude lies within west .. east (across the meridian
    // as the box runs).
    bool ContainsLongitude(int32_t longitude) const {
        return static_cast<uint32_t>(longitude) - static_cast<uint32_t>(west) <= GetWidth();
    }

    int32_t south;
    int32_t west;
    int32_t north;
    int32_t east;
    Point centre;

private:
    void ResetCentre() { centre = Point{kInvalidLatitude, 0}; }
    void EnsureCentre();
    bool ClipsAny(const Point* points, uint32_t count) const;
};

}  // namespace Velmarsh::Razurarez::Semicircles
