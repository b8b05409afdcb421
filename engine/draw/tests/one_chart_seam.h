#pragma once
// For the chart drawer's tests that stand the seam in for the charts: one
// chart covering the whole frame, and the empty installed "T08" tile that
// makes its grid cell count as covered.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/tiles/orv_tile.h"

namespace drawtest {

// The key of the "T08" tile of the cell.
inline unsigned long T08Key(unsigned row, unsigned column) {
    return (static_cast<unsigned long>(row) * Orvane::OrvTile::kColumnsPerRow + column) * 16;
}

// An empty "T08" tile of the cell, with the file extension of its kind, in
// the data set's folder.
inline void AddEmptyT08Tile(const std::filesystem::path& dataSet, unsigned row, unsigned column,
                            const std::string& extension) {
    const std::filesystem::path rowFolder = dataSet / "T08" / std::to_string(row);
    std::filesystem::create_directories(rowFolder);
    std::ofstream(rowFolder /
                  (Orvane::OrvTile::NameOfKey("T08", T08Key(row, column)).cString() + extension))
        .close();
}

// The seam selects one chart over the whole square frame of the side,
// always sets it up, and filters no pass; the test's drawLayer paints it.
inline void SelectOneChart(Orvane::DrawInternal::DrawSeam& seam, int side) {
    seam.selectMaps = [side](Orvane::OrvContext&, int type, const ViewExtents2_tag&, int,
                             MapSelect_tag* out, int* count) {
        *count = 0;
        if (type != 0) return true;
        out[0] = MapSelect_tag{};
        out[0].chartId = 1;
        out[0].rectCount = 1;
        out[0].rects[0] = {0, 0, side, side};
        *count = 1;
        return true;
    };
    seam.setupMap = [](Orvane::OrvContext&, int, const MapSelect_tag&, const ViewExtents2_tag&,
                       MapToView_tag&) { return 1; };
    seam.filter = [](Orvane::OrvChartDetailMgr&, Orvane::DrawInternal::PassFilter) {};
}

}  // namespace drawtest
