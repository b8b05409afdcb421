// Where tiles are installed, answered from the data sets' coverage files:
// the coverage rectangles of a view, the coverage image, whether a coverage
// is empty, and the area status of a rectangle against a region subset.

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/mapdb/image/image.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_internal.h"

namespace Orvane {

namespace {

using TilesInternal::DataMutex;
using TilesInternal::DataPaths;
using TilesInternal::RowFolder;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

constexpr uint32_t kNoCoverageColour = 0xFFFFFFFFu;
constexpr uint32_t kCoveredColour = 0xFF000000u;
constexpr double kWorldWidthM = 40076600.0;
constexpr double kHalfWorldWidthM = 20038300.0;
// Rows and columns of the selection grow by half a cell so that a run
// reaching into the view from outside is found.
constexpr double kCoverageMargin = 0.5;

struct QueryKind {
    const char* name;
    OrvTile::TileType grid;
    std::vector<const char*> extensions;
};

const QueryKind kQueryKinds[] = {
    {"T08", OrvTile::kGridT08, {"qz2", "qz4"}}, {"T32", OrvTile::kGridT32, {"qz2"}},
    {"S57T08", OrvTile::kGridT08, {"s57"}},     {"S57T32", OrvTile::kGridT32, {"s57"}},
    {"UGD08", OrvTile::kGridT08, {"ugd"}},
};

const QueryKind* QueryKindOf(const UNI::String& name) {
    for (const QueryKind& kind : kQueryKinds) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}

const char* GridNameOf(OrvTile::TileType grid) { return grid == OrvTile::kGridT08 ? "T08" : "T32"; }

double CellSizeOfGrid(OrvTile::TileType grid) {
    return grid == OrvTile::kGridT08 ? OrvTile::kCellSizeT08 : OrvTile::kCellSizeT32;
}

unsigned long CellKey(unsigned row, unsigned column) {
    return ((static_cast<unsigned long>(row) * OrvTile::kColumnsPerRow + column) * 16) & 0x3FFFFF0;
}

// The selected boundary columns grouped by row, rows ascending.
std::map<unsigned, std::vector<unsigned>> ColumnsByRow(const OrvTile::KeyMap& selection) {
    std::map<unsigned, std::vector<unsigned>> rows;
    for (const auto& [key, unused] : selection) {
        rows[TilesInternal::RowOfKey(key)].push_back(TilesInternal::ColumnOfKey(key));
    }
    for (auto& [row, columns] : rows) std::sort(columns.begin(), columns.end());
    return rows;
}

// A corner of the tile file of a cell, from its chart header, else from the
// grid.
bool TileCorner(const UNI::String& folder, const QueryKind& kind, unsigned row, unsigned column,
                const char* extension, bool lowerLeft, OrvGeoPoint& corner) {
    const UNI::String name =
        OrvTile::NameOfKey(UNI::String(GridNameOf(kind.grid)), CellKey(row, column));
    const UNI::String file =
        RowFolder(folder, GridNameOf(kind.grid), row) + "/" + name + "." + extension;
    OrvChart::ChartHeader header;
    if (OrvChart::ReadChartHeader(file, header)) {
        corner = lowerLeft ? header.lowerLeft : header.upperRight;
        return true;
    }
    OrvGeoPoint ll, ur;
    if (!OrvTile::ExtentsByTileID(kind.grid, CellKey(row, column), ll, ur)) return false;
    corner = lowerLeft ? ll : ur;
    return true;
}

// The extension of a cell's file: the first that exists, else the last.
const char* ExistingExtension(const UNI::String& folder, const QueryKind& kind, unsigned row,
                              unsigned column) {
    const UNI::String name =
        OrvTile::NameOfKey(UNI::String(GridNameOf(kind.grid)), CellKey(row, column));
    const UNI::String base = RowFolder(folder, GridNameOf(kind.grid), row) + "/" + name + ".";
    for (const char* extension : kind.extensions) {
        if (TilesInternal::IsRegularFile(base + extension)) return extension;
    }
    return kind.extensions.back();
}

OrvCoverage* CoverageOf(TileDataPathInfo& info, const UNI::String& name) {
    if (name == "T08") return &info.t08;
    if (name == "T32") return &info.t32;
    if (name == "S57T08") return &info.s57t08;
    if (name == "S57T32") return &info.s57t32;
    if (name == "UGD08") return &info.ugd08;
    return nullptr;
}

int MaskBitsOfRegionTest(int regionTest) {
    switch (regionTest) {
        case kOrvGeoDisjoint:
            return OrvTile::kAreaMissingOutsideRegions;
        case kOrvGeoCrossing:
            return OrvTile::kAreaMissingInsideRegions | OrvTile::kAreaMissingOutsideRegions;
        case kOrvGeoInside:
            return OrvTile::kAreaMissingInsideRegions;
        default:
            return 0;
    }
}

}  // namespace

bool OrvTile::Coverage(const UNI::String& kindName, const OrvGeoPoint& lowerLeft,
                       const OrvGeoPoint& upperRight) {
    std::lock_guard<std::mutex> guard(DataMutex());
    if (DataPaths().empty()) return false;
    const QueryKind* kind = QueryKindOf(kindName);
    if (kind == nullptr) return false;
    mView->SetView(lowerLeft, upperRight);
    const int zoom = mView->GetZoomLevel();
    OrvGeoPoint sw = lowerLeft;
    OrvGeoPoint ne = upperRight;
    for (OrvGeoPoint* corner : {&sw, &ne}) {
        if (corner->y < kMinTileLatMM) corner->y = kMinTileLatMM + 1;
        if (corner->y > kMaxTileLatMM) corner->y = kMaxTileLatMM - 1;
    }
    double south = 0.0, west = 0.0, north = 0.0, east = 0.0;
    if (!sw.ToLatLon(south, west) || !ne.ToLatLon(north, east)) return false;
    if (south > kNorthLimitDeg || north < kSouthLimitDeg) return false;
    KeyMap selection;
    if (!SelectByArea(sw, ne, CellSizeOfGrid(kind->grid), selection, kCoverageMargin, true)) {
        return false;
    }
    mCoverageRects.clear();
    mCoverageCursor = 0;
    const auto rows = ColumnsByRow(selection);
    bool any = false;
    for (const auto& [folder, info] : DataPaths()) {
        if (!SyncronizeCoverage(UNI::String(kind->name), folder)) continue;
        any = true;
        OrvCoverage* coverage = CoverageOf(*info, kindName);
        if (coverage == nullptr) continue;
        for (const auto& [row, columns] : rows) {
            // Each longitude range gives its west and east column: pairs.
            for (size_t i = 0; i < columns.size(); i += 2) {
                const unsigned westColumn = columns[i];
                const unsigned eastColumn = columns[std::min(i + 1, columns.size() - 1)];
                std::vector<OrvCoverage::Interval> runs;
                if (!coverage->Enumerate(row, westColumn, eastColumn, runs)) continue;
                for (const auto& [first, last] : runs) {
                    const auto m = static_cast<unsigned>(std::max<uint64_t>(first, westColumn));
                    const auto n = static_cast<unsigned>(std::min<uint64_t>(last, eastColumn));
                    if (m > n) continue;
                    OrvGeoRect rect;
                    OrvGeoPoint unused;
                    if (zoom > 5) {
                        ExtentsByTileID(kind->grid, CellKey(row, m), rect.lowerLeft, unused);
                        ExtentsByTileID(kind->grid, CellKey(row, n), unused, rect.upperRight);
                    } else {
                        const char* extension = ExistingExtension(folder, *kind, row, m);
                        TileCorner(folder, *kind, row, m, extension, true, rect.lowerLeft);
                        TileCorner(folder, *kind, row, n == m ? m : n, extension, false,
                                   rect.upperRight);
                    }
                    mCoverageRects.push_back(rect);
                }
            }
        }
    }
    return any;
}

bool OrvTile::Extents(const UNI::String&, bool first, OrvGeoPoint& lowerLeft,
                      OrvGeoPoint& upperRight) {
    if (first) {
        mCoverageCursor = 0;
    } else if (mCoverageCursor < mCoverageRects.size()) {
        ++mCoverageCursor;
    }
    if (mCoverageCursor >= mCoverageRects.size()) return false;
    lowerLeft = mCoverageRects[mCoverageCursor].lowerLeft;
    upperRight = mCoverageRects[mCoverageCursor].upperRight;
    return true;
}

bool OrvTile::GetCoverageRectsList(const UNI::String& kind, const OrvGeoPoint& lowerLeft,
                                   const OrvGeoPoint& upperRight, std::vector<OrvGeoRect>& rects) {
    if (kind.empty() || !Coverage(kind, lowerLeft, upperRight)) return false;
    rects = mCoverageRects;
    return true;
}

bool OrvTile::GetCoveragePolygonsList(const UNI::String& kind, const OrvGeoPoint& lowerLeft,
                                      const OrvGeoPoint& upperRight,
                                      std::vector<std::vector<OrvGeoPoint>>& polygons) {
    std::vector<OrvGeoRect> rects;
    if (!GetCoverageRectsList(kind, lowerLeft, upperRight, rects)) return false;
    for (const OrvGeoRect& r : rects) {
        const OrvGeoPoint nw(r.lowerLeft.x, r.upperRight.y);
        const OrvGeoPoint se(r.upperRight.x, r.lowerLeft.y);
        polygons.push_back({nw, r.upperRight, se, r.lowerLeft, nw});
    }
    return true;
}

bool OrvTile::DrawCoverageImage(const UNI::String& kind, const OrvGeoRect& view, Image& image,
                                int pixelRatio) {
    if (kind.empty() || pixelRatio < 1) return false;
    int widthPx = 0, heightPx = 0;
    if (!mView->SetView(view.lowerLeft, view.upperRight) ||
        !mView->GetScreenSize(widthPx, heightPx)) {
        return false;
    }
    // An image of this size and format is drawn into again: its memory is
    // already the process's, where a new one would be faulted in afresh.
    const int width = widthPx * pixelRatio;
    const int height = heightPx * pixelRatio;
    const bool reusable = image.pixels != nullptr && image.ownsPixels && image.width == width &&
                          image.height == height && image.format == PixelFormat::Indexed8;
    if (!reusable && !image.Set(width, height, PixelFormat::Indexed8, nullptr)) {
        return false;
    }
    image.palette = {Color(kNoCoverageColour), Color(kCoveredColour)};
    std::fill(image.pixels, image.pixels + static_cast<size_t>(image.stride) * image.height, 0);
    OrvGeoRect extents;
    mView->GetExtents(extents, false);
    std::vector<OrvGeoRect> rects;
    const bool covered = Coverage(kind, view.lowerLeft, view.upperRight);
    if (covered) rects = mCoverageRects;
    // Coverage set the view to the same rectangle: the pixels follow it.
    Orv2DEngine engine(static_cast<int>(image.stride), image.height, image.pixels,
                       PixelFormat::Indexed8, kGr2D_ConfigPlain, pixelRatio);
    const uint32_t palette[2] = {kNoCoverageColour, kCoveredColour};
    engine.SetPalette(palette, 2);
    engine.SetGMode(0);
    engine.SetColor(kNoCoverageColour);
    engine.FillRectangle(0, 0, static_cast<int>(image.stride) / pixelRatio, heightPx);
    engine.SetColor(kCoveredColour);
    for (const OrvGeoRect& rect : rects) {
        OrvGeoRect visible;
        if (!visible.Intersect(rect, extents)) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        mView->ToPixels(
            OrvGeoPoint(std::trunc(visible.lowerLeft.x), std::trunc(visible.lowerLeft.y)), x0, y0);
        mView->ToPixels(
            OrvGeoPoint(std::trunc(visible.upperRight.x), std::trunc(visible.upperRight.y)), x1,
            y1);
        engine.FillRectangle(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    return true;
}

bool OrvTile::IsCoverageEmpty(const UNI::String& name) {
    std::lock_guard<std::mutex> guard(DataMutex());
    for (const auto& [folder, info] : DataPaths()) {
        SyncronizeCoverage(name, folder);
        OrvCoverage* coverage = name == "PUBL_UGD08" ? &info->publUgd08 : CoverageOf(*info, name);
        if (name == "S57T08" || name == "S57T32") coverage = nullptr;  // never examined
        if (coverage != nullptr && !coverage->IsEmpty()) return false;
    }
    return true;
}

bool OrvTile::Check(int type, const UNI::String& grid, const OrvGeoRect& area, int& mask,
                    int regionSubset) {
    TileType gridType = kGridT08;
    if (grid == "T08") {
        gridType = kGridT08;
    } else if (grid == "T32") {
        gridType = kGridT32;
    } else {
        return false;
    }
    std::lock_guard<std::mutex> guard(DataMutex());
    if (DataPaths().size() != 1) return false;
    const UNI::String folder = DataPaths().begin()->first;
    TileDataPathInfo& info = *DataPaths().begin()->second;
    OrvCoverage* coverage = nullptr;
    UNI::String name;
    if (type == kTileChartData) {
        name = grid;
        coverage = gridType == kGridT08 ? &info.t08 : &info.t32;
    } else if (type == kTileS57) {
        name = UNI::String("S57") + grid;
        coverage = gridType == kGridT08 ? &info.s57t08 : &info.s57t32;
    } else {
        return false;
    }
    KeyMap selection;
    if (!SelectByArea(area.lowerLeft, area.upperRight, CellSizeOfGrid(gridType), selection, 0.0,
                      true) ||
        selection.empty()) {
        return false;
    }
    if (!SyncronizeCoverage(name, folder)) return false;

    const auto unwrapped = [](double x) {
        return std::fmod(std::trunc(x) + kWorldWidthM, kWorldWidthM);
    };
    const bool crossing = unwrapped(area.lowerLeft.x) < kHalfWorldWidthM &&
                          unwrapped(area.upperRight.x) > kHalfWorldWidthM;
    constexpr int kAll =
        kAreaSomeInstalled | kAreaMissingInsideRegions | kAreaMissingOutsideRegions;
    int result = 0;
    for (const auto& [row, c] : ColumnsByRow(selection)) {
        std::vector<std::pair<unsigned, unsigned>> stretches;
        switch (c.size()) {
            case 1:
                stretches = {{c[0], c[0]}};
                break;
            case 2:
                if (crossing) {
                    stretches = {{c[0], c[0]}, {c[1], c[1]}};
                } else {
                    stretches = {{c[0], c[1]}};
                }
                break;
            case 3:
                if (c[1] - c[0] > c[2] - c[1]) {
                    stretches = {{c[0], c[0]}, {c[1], c[2]}};
                } else {
                    stretches = {{c[0], c[1]}, {c[2], c[2]}};
                }
                break;
            default:
                stretches = {{c[0], c[1]}, {c[2], c[3]}};
                break;
        }
        for (const auto& [from, to] : stretches) {
            std::vector<OrvCoverage::Interval> runs;
            std::vector<std::pair<unsigned, unsigned>> missing;
            if (!coverage->Enumerate(row, from, to, runs) || runs.empty()) {
                missing.push_back({from, to});
            } else {
                result |= kAreaSomeInstalled;
                std::sort(runs.begin(), runs.end());
                // The gaps between the sorted runs; each gap keeps the
                // installed cell at either end, as the test of a gap covers
                // its neighbours.
                uint64_t cursor = from;
                for (const auto& [first, last] : runs) {
                    if (first > cursor)
                        missing.push_back(
                            {static_cast<unsigned>(cursor), static_cast<unsigned>(first)});
                    cursor = std::max<uint64_t>(cursor, last);
                }
                if (cursor < to) missing.push_back({static_cast<unsigned>(cursor), to});
            }
            for (const auto& [a, b] : missing) {
                if ((result & kAll) == kAll) break;
                result |= CheckMissingExtent(gridType, regionSubset, row, a, b);
            }
            if ((result & kAll) == kAll) break;
        }
        if ((result & kAll) == kAll) break;
    }
    mask = result;
    return true;
}

int OrvTile::CheckMissingExtent(TileType grid, int regionSubset, unsigned row, unsigned first,
                                unsigned last) {
    OrvGeoRect rect;
    OrvGeoPoint unused;
    if (!ExtentsByTileID(grid, CellKey(row, first), rect.lowerLeft, unused) ||
        !ExtentsByTileID(grid, CellKey(row, last), unused, rect.upperRight)) {
        return 0;
    }
    OrvRegionsDataSet regions;
    regions.SetRegionSubSet(static_cast<OrvRegionsDataSet::OrvRegionsSubset>(regionSubset));
    return MaskBitsOfRegionTest(regions.CheckRect(rect, UNI::String()));
}

}  // namespace Orvane
