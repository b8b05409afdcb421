#pragma once
// Tile data-set folders for the tile tests: real chart files written by the
// chart writer at the extents of their grid cells, in the folders the grid
// names. Header-only, shared by the test files of this folder.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/tiles/orv_tile.h"
#include "tools/chartwriter/chart_writer.h"

namespace tilefixture {

struct Cell {
    std::string name;  // e.g. "T08ABCDE"
    unsigned row = 0;
    unsigned column = 0;
    unsigned long key = 0;
    Orvane::OrvGeoPoint lowerLeft;
    Orvane::OrvGeoPoint upperRight;
};

// The cell of the grid (0 T08, 1 T32) that holds the position.
inline Cell CellAt(double lat, double lon, int grid) {
    Cell cell;
    Orvane::OrvGeoPoint p;
    p.FromLatLon(lat, lon);
    UNI::String name;
    Orvane::OrvTile::FileNameByBottomLeft(p, grid, cell.key, name);
    cell.name = name.cString();
    Orvane::OrvTile::GetIndexes(name, cell.row, cell.column);
    Orvane::OrvTile::ExtentsByTileID(grid, cell.key, cell.lowerLeft, cell.upperRight);
    return cell;
}

// A chart of one map over the rectangle, with the point features given.
inline chartwriter::ChartSpec ChartOver(const Orvane::OrvGeoPoint& lowerLeft,
                                        const Orvane::OrvGeoPoint& upperRight,
                                        std::vector<chartwriter::Feature> points = {},
                                        uint32_t level = 0) {
    chartwriter::ChartSpec spec;
    const auto x1 = static_cast<int32_t>(lowerLeft.x);
    const auto y1 = static_cast<int32_t>(lowerLeft.y);
    const auto x2 = static_cast<int32_t>(upperRight.x);
    const auto y2 = static_cast<int32_t>(upperRight.y);
    spec.info.extents = {x1, y1, x2, y2};
    spec.info.editionDate = "20240115";
    chartwriter::MapSpec map;
    map.number = 1;
    map.x1 = x1;
    map.y1 = y1;
    map.x2 = x2;
    map.y2 = y2;
    map.s1 = static_cast<uint32_t>((x2 - x1) / 1000 + 1);
    map.s2 = static_cast<uint32_t>((y2 - y1) / 1000 + 1);
    map.upper = 15;
    map.level = level;
    if (!points.empty()) {
        chartwriter::Layer layer;
        layer.code = 0x04;  // layer id 1, points
        layer.classes = {{3, 0x80000000u, 0}};
        layer.features = std::move(points);
        map.layers.push_back(layer);
    }
    spec.maps.push_back(map);
    return spec;
}

// A point feature of class 3 at the position (map metres).
inline chartwriter::Feature PointAt(int32_t x, int32_t y) {
    chartwriter::Feature f;
    f.type = chartwriter::kPoint;
    f.cls = 3;
    f.x = x;
    f.y = y;
    f.value = 0x4123;
    f.attributes = {0x11, 0x22};
    return f;
}

// Writes the cell's chart file into the data set; `extension` with its dot.
inline std::filesystem::path WriteTile(const std::filesystem::path& dataSet, const Cell& cell,
                                       const std::string& extension = ".qz2",
                                       std::vector<chartwriter::Feature> points = {},
                                       uint32_t level = 0) {
    const std::filesystem::path folder =
        dataSet / cell.name.substr(0, 3) / std::to_string(cell.row);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (cell.name + extension);
    chartwriter::WriteChartFile(
        file.string(), chartwriter::WriteChart(
                           ChartOver(cell.lowerLeft, cell.upperRight, std::move(points), level)));
    return file;
}

}  // namespace tilefixture
