#pragma once

#include <vector>

#include "host/view/host_geometry.h"

// A drawing path: subpaths of lines and cubic curves. Arcs, ellipses and
// rounded rectangles are turned into cubic curves as they are added, so a
// path transforms and measures the same way whatever built it.

namespace host {

class Path {
public:
    enum class Kind { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        Kind kind;
        Point points[3];  // LineTo/MoveTo use [0]; CurveTo: control 1, control 2, end
    };

    Path() = default;
    static Path rect(const Rect& r) {
        Path p;
        p.addRect(r);
        return p;
    }
    static Path roundedRect(const Rect& r, double radius) {
        Path p;
        p.addRoundedRect(r, radius);
        return p;
    }
    static Path ellipse(const Rect& r) {
        Path p;
        p.addEllipse(r);
        return p;
    }

    void moveTo(Point p);
    // Lines and curves without a current point start a subpath there.
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    // An arc of the circle about `center` from `startRad` to `endRad`;
    // clockwise on screen is the direction of growing angles (y points down).
    // Joined to the current point by a line when there is one.
    void addArc(Point center, double radius, double startRad, double endRad, bool clockwise);
    // An arc of `radius` tangent to the line from the current point to
    // `tangent1End` and to the line from there to `tangent2End`, joined to
    // the current point by a line; the path then ends where the arc meets the
    // second line. Without a current point the subpath starts at
    // `tangent1End`; when the three points are on one line or the radius is
    // not positive, it is a line to `tangent1End`.
    void addArcToPoint(Point tangent1End, Point tangent2End, double radius);
    void closeSubpath();
    void addRect(const Rect& r);
    // Corners of `radius`, clamped to half the shorter side.
    void addRoundedRect(const Rect& r, double radius);
    void addEllipse(const Rect& r);
    void addLines(const std::vector<Point>& points);
    void addPath(const Path& other, const AffineTransform& transform = {});

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    bool hasCurrentPoint() const { return hasCurrent_; }
    Point currentPoint() const { return current_; }
    // The box of every point, control points included; null when empty.
    Rect boundingBox() const;
    Path transformed(const AffineTransform& transform) const;
    // The length along the path (curves flattened finely).
    double length() const;
    // The part from fraction `start` to `end` of the length (0..1), as used
    // to stroke a share of a path.
    Path trimmed(double start, double end) const;
    // Whether the filled path covers `p`.
    bool contains(Point p, bool evenOdd = false) const;
    // Every subpath as a polyline (curves flattened), closed ones repeating
    // their first point at the end.
    std::vector<std::vector<Point>> flattened(double tolerance = 0.1) const;

private:
    void ensureStart(Point p);

    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
    bool hasCurrent_ = false;
};

}  // namespace host
