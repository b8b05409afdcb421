#pragma once
// The demo chart set: one vector chart tile of the San Francisco Bay entrance
// made from the committed geometry (demo_geometry.h), laid out as a tile data
// set folder expects installed charts:
//   T32/<row>/<tile>.qz2   the chart: three maps (harbour, approach, overview)
//                          whose zoom ranges follow one another, so zooming
//                          out thins the content; text resources with the
//                          names; the port-services table with one port and
//                          the San Francisco tide station
//   T32/<row>/<tile>.txt   the tile's description text
//   T32/coverage.xml       the coverage that lists the tile's cell
// The same geometry gives the same bytes: nothing depends on the clock or
// the machine.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demochart/demo_geometry.h"

namespace demochart {

// Maps of the chart, finest first, with the range levels they draw at
// (native from mapLevel to upperLevel, see cq_map_select.h).
struct DemoMapLevels {
    uint16_t number;
    uint32_t mapLevel;
    uint32_t upperLevel;
    int32_t unitM;  // metres per map pixel
};
inline constexpr DemoMapLevels kDemoMaps[] = {
    {1, 0, 4, 1},    // harbour: every feature, the geometry as committed
    {2, 5, 7, 4},    // approach
    {3, 8, 11, 16},  // overview
};

// Marks placed by hand at real places of the area; their kinds and
// characteristics are made up for the demo.
struct DemoMark {
    enum Kind {
        kLateralPort,
        kLateralStarboard,
        kCardinalNorth,
        kCardinalEast,
        kCardinalSouth,
        kCardinalWest,
        kLight
    };
    Kind kind;
    const char* name;
    GeoPoint at;
};
const std::vector<DemoMark>& DemoMarks();

// The name of the "T08" (grid 0) or "T32" (grid 1) tile whose cell holds the
// position, with its row and column; empty for another grid or a latitude
// outside -60..82.5.
std::string TileName(int grid, double lat, double lon, int* row, int* column);

struct DemoFile {
    std::string relativePath;
    std::vector<uint8_t> bytes;
};

// False with *error when the geometry does not fit one tile or a map.
bool BuildDemoChartSet(const DemoGeometry& geometry, std::vector<DemoFile>* files,
                       std::string* error);
// Writes the files into a fresh folder beside `folder` and then renames it
// into place (the old set is moved aside first and removed after), so a
// reader never sees a half-written set; between the two renames it sees no
// set at all. False with *error, the old set back in place, on failure.
bool WriteDemoChartSet(const std::vector<DemoFile>& files, const std::string& folder,
                       std::string* error);

}  // namespace demochart
