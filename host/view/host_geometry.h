#pragma once

#include <array>
#include <cmath>

// Plane geometry of views and layers, in points (double precision). The y
// axis points down, as on screen: a rectangle's origin is its top-left corner
// and a positive rotation turns clockwise on screen.

namespace host {

// Constructors rather than aggregates, so that Point(x, y) and Size(w, h)
// read alike with every compiler (parenthesised aggregate initialisation is
// not in clang 14).
struct Point {
    double x = 0;
    double y = 0;
    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    friend bool operator==(const Rect&, const Rect&) = default;

    // The null rectangle (the result of intersecting disjoint rectangles).
    static Rect null();
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

    // A rectangle whose width and height are not negative, with the same area.
    Rect standardized() const;
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return std::fabs(size.width); }
    double height() const { return std::fabs(size.height); }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // Half-open: the minimum edges are in, the maximum edges are out.
    bool contains(Point p) const;
    bool contains(const Rect& other) const;
    bool intersects(const Rect& other) const;
    // Null when the rectangles do not overlap.
    Rect intersection(const Rect& other) const;
    // The smallest rectangle holding both; a null operand is ignored.
    Rect unionWith(const Rect& other) const;
    Rect offsetBy(double dx, double dy) const;
    // Positive values shrink the rectangle on both sides.
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    // The smallest rectangle with integral edges holding this one.
    Rect integral() const;
};

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // `other` applied after this one.
    AffineTransform concat(const AffineTransform& other) const;
    // This transform preceded by a translation / scale / rotation.
    AffineTransform translated(double dx, double dy) const {
        return translation(dx, dy).concat(*this);
    }
    AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }
    double determinant() const { return a * d - b * c; }
    bool isInvertible() const { return determinant() != 0; }
    // The transform itself when it cannot be inverted.
    AffineTransform inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
};

// A 4x4 homogeneous transform for layers, row-vector convention like the
// affine one ([x y z 1] * M). Only its 2D part takes part in hit testing and
// drawing; z scale and translation are kept and reported.
struct Transform3D {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    friend bool operator==(const Transform3D&, const Transform3D&) = default;

    static Transform3D identity() { return {}; }
    static Transform3D translation(double tx, double ty, double tz);
    static Transform3D scale(double sx, double sy, double sz);
    // About the z axis, the rotation of the plane.
    static Transform3D rotationZ(double radians);
    static Transform3D fromAffine(const AffineTransform& t);

    bool isIdentity() const { return *this == Transform3D{}; }
    bool isAffine() const;
    // `other` applied after this one.
    Transform3D concat(const Transform3D& other) const;
    AffineTransform affine() const { return {m[0], m[1], m[4], m[5], m[12], m[13]}; }
    double at(int row, int column) const { return m[static_cast<std::size_t>(row * 4 + column)]; }
};

}  // namespace host
