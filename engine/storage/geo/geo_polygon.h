#pragma once
// A ring of semicircle points; the closing edge from the last point back to
// the first is implied. The polygon keeps the box of its points, and when
// that box crosses the 180th meridian every longitude comparison is made in
// the frame where the box's west edge is INT_MIN. A polygon of fewer than
// three points is outside everything.

#include <cstdint>

#include "engine/storage/geo/geo_bounding_box.h"
#include "engine/storage/geo/geo_point.h"

namespace Velmarsh::Razurarez::Semicircles {

class Polygon {
public:
    Polygon() = default;
    explicit Polygon(Points points);

    const Points& GetPoints() const { return points_; }

    // Even-odd test with a ray towards increasing longitude; a vertex at
    // the point's latitude counts as lying north of the ray.
    bool IsInside(const Point& p) const;

    // True for the inside, every vertex and every point of an edge.
    bool IsInsideOrOnBoundary(const Point& p) const;

    // True for a vertex or a point of an edge.
    bool IsOnBoundary(const Point& p) const;

    // 0 for a point inside (unless skipInsideTest), else the least
    // approximate distance to an edge; INT_MAX for an empty polygon.
    uint32_t GetMinimumDistance(const Point& p, bool skipInsideTest) const;

    // Same points in the same order (the boxes follow from them).
    bool operator==(const Polygon& other) const { return points_ == other.points_; }

    const BoundingBox& GetBoundingBox() const { return box_; }

    // True when an edge of the closed ring crosses the box's boundary.
    bool Intersects(const BoundingBox& box) const;

    // The crossings of the polygon's points with the box's boundary (see
    // BoundingBox::GetIntersections).
    bool GetIntersections(const BoundingBox& box, Points& out, bool ring) const;

private:
    // The longitude in the frame of the stored box.
    int64_t Shifted(int32_t longitude) const;

    Points points_;
    BoundingBox box_;
};

}  // namespace Velmarsh::Razurarez::Semicircles
