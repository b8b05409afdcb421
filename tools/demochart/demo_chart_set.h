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
//   MBM/WorldOverview.qz2  the world overview around it (kWorldResolutions)
// The same geometry gives the same bytes: nothing depends on the clock or
// the machine.

#include <cstdint>
#include <iterator>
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

// The world overview: one chart of the whole world between 80 S and 80 N,
// land and coastline only, from GSHHG's low resolution for the nearer and
// its crude resolution for the farthest zoom levels. Its maps start above the
// demo chart's coarsest level, so wherever the demo chart is loaded it is
// drawn over the overview (a native map beats an over-zoomed one), and the
// overview fills the rest of the world at every zoom. It is installed as a
// basemap, which the app hands to the engine from Library/Charts/MBM.
// The chart library takes no map wider than about 33,000 km, so each
// resolution is two maps, west and east of the prime meridian (numbers
// 2 i + 1 and 2 i + 2 for resolution i, in this order).
inline constexpr DemoMapLevels kWorldResolutions[] = {
    {1, 12, 13, 1024},  // GSHHG low
    {2, 14, 15, 4096},  // GSHHG crude
};
inline constexpr int kWorldMapCount = 2 * static_cast<int>(std::size(kWorldResolutions));
inline constexpr char kWorldOverviewFile[] = "MBM/WorldOverview.qz2";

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
// The world overview chart from the two resolutions' geometry (land areas
// only; the coastline is their edge less the runs along the extent's frame).
// False with *error when the two differ in extent or a map cannot hold them.
bool BuildWorldOverview(const DemoGeometry& low, const DemoGeometry& crude, DemoFile* file,
                        std::string* error);

// Writes the files into a fresh folder beside `folder` and then renames it
// into place (the old set is moved aside first and removed after), so a
// reader never sees a half-written set; between the two renames it sees no
// set at all. False with *error, the old set back in place, on failure.
bool WriteDemoChartSet(const std::vector<DemoFile>& files, const std::string& folder,
                       std::string* error);

}  // namespace demochart
