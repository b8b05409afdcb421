#pragma once
// Shared by the layer tests of this folder: a tile data set with one
// installed T08 chart tile (written by the chart-file writer), a view of 256
// pixels inside it at a zoom level that loads T08 tiles, and a painter put
// in front of the chart library's layer walk, since the feature renderers
// only record what they are asked to draw: the first walk of a drawing fills
// a rectangle of the view in a colour the test chooses, as a chart feature
// would. Header-only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/tests/region_kml.h"
#include "engine/tiles/tests/tile_fixture.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace layerfixture {

constexpr int kSidePx = 256;

// Installs the data set on construction and removes it, with every chart and
// region still loaded, on destruction.
class ChartTileDataSet {
public:
    ChartTileDataSet() : mFolder(mSet.path().string()) {
        mReady = Orvane::OrvTile::AddDataSet(mFolder, Orvane::DataOrigin::Installed) &&
                 Orvane::OrvTile::InstallCoverageDB(mFolder);
        const std::string tile = tilefixture::WriteTile(mScratch.path(), mCell).string();
        mReady = mReady &&
                 Orvane::OrvTile::SingleInstall(UNI::String(tile), 7, nullptr, mFolder) == 0 &&
                 Orvane::OrvTile::FlushCoverageDB(UNI::String(), mFolder);
    }
    ~ChartTileDataSet() {
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        Orvane::OrvTile::RemoveDataSet(mFolder);
        Orvane::OrvChart::GetInstance().ClearForTests();
    }
    ChartTileDataSet(const ChartTileDataSet&) = delete;
    ChartTileDataSet& operator=(const ChartTileDataSet&) = delete;

    bool Ready() const { return mReady; }
    // A region over the whole cell in the subset: the layers mask by region,
    // dimming what lies outside the regions of their subset.
    bool AddRegionOverCell(Orvane::OrvRegionsDataSet::OrvRegionsSubset subset) const {
        double south = 0, west = 0, north = 0, east = 0;
        if (!mCell.lowerLeft.ToLatLon(south, west) || !mCell.upperRight.ToLatLon(north, east))
            return false;
        regionkml::KmlSpec spec;
        spec.code = "CELL";
        spec.rings = {regionkml::Square(west - 0.1, south - 0.1, east + 0.1, north + 0.1)};
        const std::string path = (mScratch.path() / "CELL.erpd").string();
        testsupport::WriteFileText(path, regionkml::Kml(spec));
        UNI::String code;
        return Orvane::OrvRegionsDataSet::LoadRegion(UNI::String(path), code) &&
               Orvane::OrvRegionsDataSet::AddRegionToSet(code, subset);
    }
    const tilefixture::Cell& Cell() const { return mCell; }
    // A square inside the cell, `side` metres wide, at its centre.
    Orvane::OrvGeoRect ViewInside(double side) const {
        const double x = (mCell.lowerLeft.x + mCell.upperRight.x) / 2;
        const double y = (mCell.lowerLeft.y + mCell.upperRight.y) / 2;
        return Orvane::OrvGeoRect(x - side / 2, y - side / 2, x + side / 2, y + side / 2);
    }

private:
    testsupport::TempDir mSet;
    testsupport::TempDir mScratch;
    UNI::String mFolder;
    tilefixture::Cell mCell = tilefixture::CellAt(37.8, -122.4, 0);
    bool mReady = false;
};

// The zoom level of a square view of kSidePx pixels over `rect`; 20 when
// it sets no view.
inline int ZoomLevelOf(const Orvane::OrvGeoRect& rect) {
    Orvane::OrvChartView view(kSidePx, kSidePx, 1);
    if (!view.SetView(rect.lowerLeft, rect.upperRight)) return 20;
    return view.GetZoomLevel();
}

// A rectangle of the renderer's frame (view pixels: y from the bottom) and
// its colour.
struct Fill {
    int x1, y1, x2, y2;
    uint32_t colour;
};

// While alive, every layer walk of a drawing starts by filling the given
// rectangles of the renderer's frame (the same pixels each time), then goes
// on to the real walk. Counts the walks.
class FeaturePainter {
public:
    explicit FeaturePainter(std::vector<Fill> fills) : mSaved(Orvane::DrawInternal::Seam()) {
        auto real = mSaved.drawLayer;
        Orvane::DrawInternal::Seam().drawLayer = [this, real, fills = std::move(fills)](
                                                     Orvane::OrvPltk& renderer,
                                                     MapContext2_tag* map,
                                                     ResourceContext2_tag* resources, bool first,
                                                     Orvane::PL_DRAW_FLAGS* flags, bool dredged) {
            if (first && !dredged) {
                for (const Fill& f : fills)
                    renderer.FillRectangle(renderer.GetContext(), f.x1, f.y1, f.x2, f.y2, f.colour);
                ++mWalks;
            }
            return real(renderer, map, resources, first, flags, dredged);
        };
    }
    ~FeaturePainter() { Orvane::DrawInternal::Seam() = mSaved; }
    FeaturePainter(const FeaturePainter&) = delete;
    FeaturePainter& operator=(const FeaturePainter&) = delete;

    int Walks() const { return mWalks; }

private:
    Orvane::DrawInternal::DrawSeam mSaved;
    int mWalks = 0;
};

}  // namespace layerfixture
