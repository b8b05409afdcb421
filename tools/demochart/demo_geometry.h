#pragma once
// The committed geometry of the demo chart set (tools/data/demo_coast.txt,
// written by tools/extract_demo_coast.py) and the few plane helpers that the
// chart writer and its test share.
//
// Grammar, one record a line ('#' lines and blank lines are skipped):
//   extent <west> <south> <east> <north>
//   area <kind> <low> <high> <rings>     then per ring: ring <n>, n points
//   line <kind> <value> <n>              then n points
//   sounding <lon> <lat> <depth m>
//   point line: <lon> <lat>
// Kinds: areas "land", "depth"; lines "coast", "contour". A ring is closed
// (its last point repeats the first). Anything else is an error that names
// its line; nothing is returned then.

#include <string>
#include <utility>
#include <vector>

namespace demochart {

struct GeoPoint {
    double lon = 0;
    double lat = 0;
    bool operator==(const GeoPoint&) const = default;
};
using Ring = std::vector<GeoPoint>;

struct Area {
    std::string kind;
    double low = 0;
    double high = 0;
    std::vector<Ring> rings;  // the outer ring first, then its holes
};

struct Line {
    std::string kind;
    double value = 0;
    std::vector<GeoPoint> points;
};

struct Sounding {
    GeoPoint at;
    double depthM = 0;
};

struct DemoGeometry {
    double west = 0, south = 0, east = 0, north = 0;
    std::vector<Area> areas;
    std::vector<Line> lines;
    std::vector<Sounding> soundings;
};

// False with *error ("line N: what") when the text breaks the grammar.
bool ParseDemoGeometry(const std::string& text, DemoGeometry* out, std::string* error);
bool LoadDemoGeometry(const std::string& path, DemoGeometry* out, std::string* error);

// Even-odd rule over every ring of every area of that kind: true inside.
bool InsideAreas(const DemoGeometry& geometry, const std::string& kind, const GeoPoint& p);

// Douglas-Peucker on points already in a plane; keeps first and last.
std::vector<std::pair<int, int>> Simplify(const std::vector<std::pair<int, int>>& points,
                                          double tolerance);

}  // namespace demochart
