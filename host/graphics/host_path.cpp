#include "host/graphics/host_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

Point Lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

double Distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

Point CubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

}  // namespace

void Path::ensureStart(Point p) {
    if (!hasCurrent_) moveTo(p);
}

void Path::moveTo(Point p) {
    elements_.push_back({Kind::MoveTo, {p, {}, {}}});
    current_ = subpathStart_ = p;
    hasCurrent_ = true;
}

void Path::lineTo(Point p) {
    if (!hasCurrent_) {
        moveTo(p);
        return;
    }
    elements_.push_back({Kind::LineTo, {p, {}, {}}});
    current_ = p;
}

void Path::quadCurveTo(Point control, Point end) {
    ensureStart(control);
    const Point c1 = Lerp(current_, control, 2.0 / 3.0);
    const Point c2 = Lerp(end, control, 2.0 / 3.0);
    curveTo(c1, c2, end);
}

void Path::curveTo(Point control1, Point control2, Point end) {
    ensureStart(control1);
    elements_.push_back({Kind::CurveTo, {control1, control2, end}});
    current_ = end;
}

void Path::addArcToPoint(Point tangent1End, Point tangent2End, double radius) {
    if (!hasCurrent_) moveTo(tangent1End);
    const Point p0 = current_;
    const double ax = p0.x - tangent1End.x, ay = p0.y - tangent1End.y;
    const double bx = tangent2End.x - tangent1End.x, by = tangent2End.y - tangent1End.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Both lines run from the corner: the cross product tells the turn, the
    // dot product the opening angle between them.
    const double cross = ax * by - ay * bx;
    if (!(radius > 0) || la == 0 || lb == 0 || std::fabs(cross) <= 1e-12 * la * lb) {
        lineTo(tangent1End);
        return;
    }
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    const double opening = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
    const double along = radius / std::tan(opening / 2);
    const double toCenter = radius / std::sin(opening / 2);
    double mx = ux + vx, my = uy + vy;
    const double ml = std::hypot(mx, my);
    mx /= ml;
    my /= ml;
    const Point center{tangent1End.x + mx * toCenter, tangent1End.y + my * toCenter};
    const Point start{tangent1End.x + ux * along, tangent1End.y + uy * along};
    const Point end{tangent1End.x + vx * along, tangent1End.y + vy * along};
    // Travelling towards the corner then away, a turn to the right on screen
    // (y down) is a clockwise arc.
    const bool clockwise = cross < 0;
    addArc(center, radius, std::atan2(start.y - center.y, start.x - center.x),
           std::atan2(end.y - center.y, end.x - center.x), clockwise);
}

void Path::addArc(Point center, double radius, double startRad, double endRad, bool clockwise) {
    double sweep = endRad - startRad;
    if (clockwise) {
        if (sweep < 0) sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
        sweep = std::min(sweep, kTwoPi);
    } else {
        if (sweep > 0) sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
        sweep = std::max(sweep, -kTwoPi);
    }
    const Point start{center.x + radius * std::cos(startRad),
                      center.y + radius * std::sin(startRad)};
    if (!hasCurrent_) {
        moveTo(start);
    } else if (current_ != start) {
        lineTo(start);
    }
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / segments;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = startRad;
    for (int i = 0; i < segments && sweep != 0; ++i) {
        const double a1 = a0 + step;
        const Point p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
        const Point p3{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
        const Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
        const Point c2{p3.x + k * radius * std::sin(a1), p3.y - k * radius * std::cos(a1)};
        curveTo(c1, c2, p3);
        a0 = a1;
    }
}

void Path::closeSubpath() {
    if (!hasCurrent_) return;
    elements_.push_back({Kind::Close, {}});
    current_ = subpathStart_;
}

void Path::addRect(const Rect& r) {
    const Rect s = r.standardized();
    moveTo({s.minX(), s.minY()});
    lineTo({s.maxX(), s.minY()});
    lineTo({s.maxX(), s.maxY()});
    lineTo({s.minX(), s.maxY()});
    closeSubpath();
}

void Path::addRoundedRect(const Rect& r, double radius) {
    const Rect s = r.standardized();
    const double rad = std::min({radius, s.width() / 2, s.height() / 2});
    if (rad <= 0) {
        addRect(s);
        return;
    }
    const double pi = std::numbers::pi;
    moveTo({s.minX() + rad, s.minY()});
    lineTo({s.maxX() - rad, s.minY()});
    addArc({s.maxX() - rad, s.minY() + rad}, rad, -pi / 2, 0, true);
    lineTo({s.maxX(), s.maxY() - rad});
    addArc({s.maxX() - rad, s.maxY() - rad}, rad, 0, pi / 2, true);
    lineTo({s.minX() + rad, s.maxY()});
    addArc({s.minX() + rad, s.maxY() - rad}, rad, pi / 2, pi, true);
    lineTo({s.minX(), s.minY() + rad});
    addArc({s.minX() + rad, s.minY() + rad}, rad, pi, 3 * pi / 2, true);
    closeSubpath();
}

void Path::addEllipse(const Rect& r) {
    const Rect s = r.standardized();
    const double rx = s.width() / 2, ry = s.height() / 2;
    const double cx = s.midX(), cy = s.midY();
    const double k = 4.0 / 3.0 * (std::sqrt(2.0) - 1);  // quarter-circle control distance
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    closeSubpath();
}

void Path::addLines(const std::vector<Point>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            moveTo(points[i]);
        } else {
            lineTo(points[i]);
        }
    }
}

void Path::addPath(const Path& other, const AffineTransform& t) {
    for (const Element& e : other.elements_) {
        switch (e.kind) {
            case Kind::MoveTo:
                moveTo(t.apply(e.points[0]));
                break;
            case Kind::LineTo:
                lineTo(t.apply(e.points[0]));
                break;
            case Kind::CurveTo:
                curveTo(t.apply(e.points[0]), t.apply(e.points[1]), t.apply(e.points[2]));
                break;
            case Kind::Close:
                closeSubpath();
                break;
        }
    }
}

Rect Path::boundingBox() const {
    Rect box = Rect::null();
    for (const Element& e : elements_) {
        const int count = e.kind == Kind::CurveTo ? 3 : e.kind == Kind::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) box = box.unionWith(Rect(e.points[i], Size{}));
    }
    return box;
}

Path Path::transformed(const AffineTransform& transform) const {
    Path out;
    out.addPath(*this, transform);
    return out;
}

std::vector<std::vector<Point>> Path::flattened(double tolerance) const {
    std::vector<std::vector<Point>> out;
    Point current, start;
    tolerance = std::max(tolerance, 1e-3);
    for (const Element& e : elements_) {
        switch (e.kind) {
            case Kind::MoveTo:
                out.push_back({e.points[0]});
                current = start = e.points[0];
                break;
            case Kind::LineTo:
                if (out.empty()) out.push_back({current});
                out.back().push_back(e.points[0]);
                current = e.points[0];
                break;
            case Kind::CurveTo: {
                if (out.empty()) out.push_back({current});
                const double hull = Distance(current, e.points[0]) +
                                    Distance(e.points[0], e.points[1]) +
                                    Distance(e.points[1], e.points[2]);
                const int steps =
                    std::clamp(static_cast<int>(std::ceil(std::sqrt(hull / tolerance))), 2, 512);
                for (int i = 1; i <= steps; ++i) {
                    out.back().push_back(CubicAt(current, e.points[0], e.points[1], e.points[2],
                                                 static_cast<double>(i) / steps));
                }
                current = e.points[2];
                break;
            }
            case Kind::Close:
                if (!out.empty()) {
                    out.back().push_back(start);
                    // Drawing after a close starts a new subpath at the start point.
                    out.push_back({start});
                }
                current = start;
                break;
        }
    }
    out.erase(
        std::remove_if(out.begin(), out.end(), [](const auto& poly) { return poly.size() < 2; }),
        out.end());
    return out;
}

double Path::length() const {
    double total = 0;
    for (const auto& poly : flattened()) {
        for (std::size_t i = 1; i < poly.size(); ++i) total += Distance(poly[i - 1], poly[i]);
    }
    return total;
}

Path Path::trimmed(double start, double end) const {
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    Path out;
    const double total = length();
    if (total <= 0 || end <= start) return out;
    const double from = start * total;
    const double to = end * total;
    double walked = 0;
    for (const auto& poly : flattened()) {
        bool drawing = false;
        for (std::size_t i = 1; i < poly.size(); ++i) {
            const double seg = Distance(poly[i - 1], poly[i]);
            const double segStart = walked;
            const double segEnd = walked + seg;
            walked = segEnd;
            if (segEnd <= from || segStart >= to || seg == 0) continue;
            const double t0 = std::max(0.0, (from - segStart) / seg);
            const double t1 = std::min(1.0, (to - segStart) / seg);
            const Point a = Lerp(poly[i - 1], poly[i], t0);
            if (!drawing) {
                out.moveTo(a);
                drawing = true;
            }
            out.lineTo(Lerp(poly[i - 1], poly[i], t1));
        }
    }
    return out;
}

bool Path::contains(Point p, bool evenOdd) const {
    int winding = 0;
    for (auto poly : flattened()) {
        if (poly.front() != poly.back()) poly.push_back(poly.front());  // fills close every subpath
        for (std::size_t i = 1; i < poly.size(); ++i) {
            const Point a = poly[i - 1], b = poly[i];
            if (a.y <= p.y) {
                if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0)
                    ++winding;
            } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
                --winding;
            }
        }
    }
    return evenOdd ? (winding % 2) != 0 : winding != 0;
}

}  // namespace host
