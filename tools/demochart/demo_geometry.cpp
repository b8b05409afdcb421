/*
 * Turns the text form of the chart geometry into areas, lines and soundings, and supplies a
 * point-in-area test and a line simplifier for plane points. Loading reads a whole file into
 * memory and passes it to the parser, which pulls records from one shared line reader; the points
 * and rings that follow a record are taken from that same reader, so their order in the text
 * matters. The first error stops the parse, and the caller's geometry is replaced only after the
 * whole text has passed.
 */
#include "tools/demochart/demo_geometry.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace demochart {

namespace {

// The parse helpers share one reader by reference, so a nested read moves the main loop forward
// too and errors name the line last read.
class LineReader {
public:
    explicit LineReader(const std::string& text) : in_(text) {}

    // The next line that is neither blank nor a comment; false at the end.
    bool Next(std::istringstream* fields) {
        std::string line;
        while (std::getline(in_, line)) {
            ++number_;
            if (line.empty() || line[0] == '#') {
                continue;
            }
            // str() alone leaves the end-of-file state of the previous line set, and the next
            // extraction would then fail at once.
            fields->clear();
            fields->str(line);
            return true;
        }
        return false;
    }
    int number() const { return number_; }

private:
    std::istringstream in_;
    // Counts skipped lines as well, so the number matches the one a text editor shows.
    int number_ = 0;
};

// Returns false in every case, so that a caller can report and leave in one statement. At the end
// of the text the number is that of the last line.
bool Fail(const LineReader& reader, const std::string& what, std::string* error) {
    *error = "line " + std::to_string(reader.number()) + ": " + what;
    return false;
}

// The fields must be used up: "1 2 x" is not a point.
bool AtEnd(std::istringstream& fields) {
    std::string rest;
    return !(fields >> rest);
}

bool ReadPoint(LineReader& reader, GeoPoint* p, std::string* error) {
    std::istringstream fields;
    if (!reader.Next(&fields)) {
        return Fail(reader, "a point is missing at the end", error);
    }
    // The isfinite tests are needed beside the range tests: a NaN compares false with any limit
    // and would pass those.
    if (!(fields >> p->lon >> p->lat) || !AtEnd(fields) || !std::isfinite(p->lon) ||
        !std::isfinite(p->lat) || std::fabs(p->lon) > 180 || std::fabs(p->lat) > 85) {
        return Fail(reader, "expected a point 'lon lat'", error);
    }
    return true;
}

// Counts beyond this are a broken file, not a bigger chart.
constexpr int kMaxCount = 1000000;

// Sizes the vector before reading, so n must already be checked as non-negative and no more than
// kMaxCount.
bool ReadPoints(LineReader& reader, int n, std::vector<GeoPoint>* out, std::string* error) {
    out->resize(static_cast<size_t>(n));
    for (GeoPoint& p : *out) {
        if (!ReadPoint(reader, &p, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParseDemoGeometry(const std::string& text, DemoGeometry* out, std::string* error) {
    DemoGeometry g;
    LineReader reader(text);
    bool haveExtent = false;
    std::istringstream fields;
    while (reader.Next(&fields)) {
        std::string record;
        fields >> record;
        if (record == "extent") {
            // The negated comparisons also refuse a NaN, and west < east rules out an extent
            // across the 180 degree meridian. A later extent record replaces an earlier one.
            if (!(fields >> g.west >> g.south >> g.east >> g.north) || !AtEnd(fields) ||
                !(g.west < g.east) || !(g.south < g.north)) {
                return Fail(reader, "expected 'extent west south east north'", error);
            }
            haveExtent = true;
        } else if (record == "area") {
            Area a;
            int rings = 0;
            if (!(fields >> a.kind >> a.low >> a.high >> rings) || !AtEnd(fields) || rings < 1 ||
                rings > kMaxCount || (a.kind != "land" && a.kind != "depth")) {
                return Fail(reader, "expected 'area land|depth low high rings'", error);
            }
            for (int r = 0; r < rings; ++r) {
                std::istringstream ringFields;
                std::string word;
                int n = 0;
                // Four points are the least for a closed ring: three corners and the first one
                // repeated.
                if (!reader.Next(&ringFields) || !(ringFields >> word >> n) || word != "ring" ||
                    !AtEnd(ringFields) || n < 4 || n > kMaxCount) {
                    return Fail(reader, "expected 'ring n' with n of 4 or more", error);
                }
                Ring ring;
                if (!ReadPoints(reader, n, &ring, error)) {
                    return false;
                }
                // The comparison is exact, so the last point must parse to the very same doubles
                // as the first.
                if (!(ring.front() == ring.back())) {
                    return Fail(reader, "the ring does not close", error);
                }
                a.rings.push_back(std::move(ring));
            }
            g.areas.push_back(std::move(a));
        } else if (record == "line") {
            Line l;
            int n = 0;
            if (!(fields >> l.kind >> l.value >> n) || !AtEnd(fields) || n < 2 || n > kMaxCount ||
                (l.kind != "coast" && l.kind != "contour")) {
                return Fail(reader, "expected 'line coast|contour value n' with n of 2 or more",
                            error);
            }
            if (!ReadPoints(reader, n, &l.points, error)) {
                return false;
            }
            g.lines.push_back(std::move(l));
        } else if (record == "sounding") {
            Sounding s;
            if (!(fields >> s.at.lon >> s.at.lat >> s.depthM) || !AtEnd(fields) ||
                !(s.depthM > 0) || s.depthM > 800) {
                return Fail(reader, "expected 'sounding lon lat depth' with a depth of 0 to 800 m",
                            error);
            }
            g.soundings.push_back(s);
        } else {
            return Fail(reader, "unknown record '" + record + "'", error);
        }
    }
    // Tested after the loop because the extent may stand anywhere among the records.
    if (!haveExtent) {
        *error = "no extent record";
        return false;
    }
    *out = std::move(g);
    return true;
}

bool LoadDemoGeometry(const std::string& path, DemoGeometry* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing and leaves the string empty, so the parse then fails with "no
    // extent record".
    text << in.rdbuf();
    if (!ParseDemoGeometry(text.str(), out, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// One flag is toggled across all the rings, so a point in a hole crosses the outer ring and the
// hole and ends up outside. Two overlapping areas of the same kind cancel out in the same way.
bool InsideAreas(const DemoGeometry& geometry, const std::string& kind, const GeoPoint& p) {
    bool inside = false;
    for (const Area& a : geometry.areas) {
        if (a.kind != kind) {
            continue;
        }
        for (const Ring& ring : a.rings) {
            for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                const GeoPoint& u = ring[i];
                const GeoPoint& v = ring[j];
                // Counts edges that cross the point's latitude to the east of it. With u (0,0), v
                // (4,2) and p (1,1) the crossing is at longitude 2, so the flag flips. Comparing
                // with > on both ends counts a shared vertex consistently and skips level edges,
                // which keeps the divisor from being zero.
                if ((u.lat > p.lat) != (v.lat > p.lat) &&
                    p.lon < (v.lon - u.lon) * (p.lat - u.lat) / (v.lat - u.lat) + u.lon) {
                    inside = !inside;
                }
            }
        }
    }
    return inside;
}

namespace {

// Clamping t measures to the nearer end when the foot of the perpendicular lies beyond the
// segment: for a (0,0), b (10,0) and p (13,4), t falls from 1.3 to 1 and the distance is 5. When
// both ends coincide, t stays 0 and the distance is to that point.
double DistanceToSegment(const std::pair<int, int>& p, const std::pair<int, int>& a,
                         const std::pair<int, int>& b) {
    const double dx = b.first - a.first;
    const double dy = b.second - a.second;
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0) {
        t = ((p.first - a.first) * dx + (p.second - a.second) * dy) / len2;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
    }
    return std::hypot(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

// Marks only points between first and last; the caller marks the two ends itself.
void SimplifyRange(const std::vector<std::pair<int, int>>& points, size_t first, size_t last,
                   double tolerance, std::vector<bool>* keep) {
    // An explicit stack: a coastline of thousands of points must not
    // recurse that deep.
    std::vector<std::pair<size_t, size_t>> work{{first, last}};
    while (!work.empty()) {
        // A copy, not a reference, since pop_back destroys the element.
        const auto [a, b] = work.back();
        work.pop_back();
        double worst = -1;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double d = DistanceToSegment(points[i], points[a], points[b]);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        // A point exactly at the tolerance is dropped: (5,3) between (0,0) and (10,0) stays at
        // tolerance 2 but goes at 3. The split point lies strictly inside the range, so both parts
        // are shorter and the loop ends.
        if (worst > tolerance) {
            (*keep)[at] = true;
            work.push_back({a, at});
            work.push_back({at, b});
        }
    }
}

}  // namespace

std::vector<std::pair<int, int>> Simplify(const std::vector<std::pair<int, int>>& points,
                                          double tolerance) {
    if (points.size() < 3) {
        return points;
    }
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    if (points.front() == points.back()) {
        // A closed ring: split it at its farthest point from the start so
        // that the first segment has two distinct ends.
        size_t far = 0;
        double best = -1;
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            const double d =
                std::hypot(points[i].first - points[0].first, points[i].second - points[0].second);
            if (d > best) {
                best = d;
                far = i;
            }
        }
        // Kept whatever the tolerance, so a small ring can shrink to start, far point, start:
        // three points that enclose nothing.
        keep[far] = true;
        SimplifyRange(points, 0, far, tolerance, &keep);
        SimplifyRange(points, far, points.size() - 1, tolerance, &keep);
    } else {
        SimplifyRange(points, 0, points.size() - 1, tolerance, &keep);
    }
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < points.size(); ++i) {
        // Neighbours kept with equal coordinates merge into one, so a ring whose points all
        // coincide comes out as a single point.
        if (keep[i] && (out.empty() || out.back() != points[i])) {
            out.push_back(points[i]);
        }
    }
    return out;
}

}  // namespace demochart
