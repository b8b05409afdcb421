// The chart drawer's map selection: the chart view set to the corners, the
// maps of the five chart file types chosen by the chart library, the
// published community-depth tiles, and the base charts cut to the
// community-depth coverage while that layer is visible.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/draw/orv_draw_selection.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {

namespace {

using DrawInternal::kBaseCharts;
using DrawInternal::kCommunityDepth;
// The community-depth layer filters only down to this zoom level.
constexpr int kFathomweaveMaxZoomLevel = 5;

}  // namespace

// Selects the maps and returns the largest overzoom among the chosen base charts, or -1 when the
// selection fails. Values of 0, 2 and 1 give 2. With no base chart chosen the answer is 0, so 0
// does not prove that a chart was found. Coordinates are cut toward zero: -100.9 becomes -100.
int OrvDraw::SelectMaps(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                        bool adjustRange) {
    if (!SelectMaps(static_cast<int>(lowerLeft.x), static_cast<int>(lowerLeft.y),
                    static_cast<int>(upperRight.x), static_cast<int>(upperRight.y), adjustRange))
        return -1;
    int offset = 0;
    for (int i = 0; i < mSelection->counts[kBaseCharts]; ++i)
        offset = std::max(offset, static_cast<int>(mSelection->records[kBaseCharts][i].overZoom));
    return offset;
}

// Sets the chart view to the corners, widened for the canvas margin, then refreshes all that
// depends on it: published tiles, map selection and punctual data. If the view refuses the
// corners, the earlier tiles, selection and data list stay as they were.
bool OrvDraw::SelectMaps(int x0, int y0, int x1, int y1, bool adjustRange) {
    QZ_MeterPoint lowerLeft{x0, y0};
    QZ_MeterPoint upperRight{x1, y1};
    int width = mContext.GetWidth();
    int height = mContext.GetHeight();
    OrvChartView::Enlarge(lowerLeft, upperRight, width, height, DrawingMarginX());
    mChartView->AdjustRange(adjustRange);
    if (!mChartView->SetView(lowerLeft, upperRight)) return false;
    // This must follow SetView, whose zoom level it tests, and precede SelectMapsPrivate, whose
    // last step cuts the base charts by the tiles gathered here.
    SelectPublishedUgdTiles(OrvGeoPoint(lowerLeft.x, lowerLeft.y),
                            OrvGeoPoint(upperRight.x, upperRight.y));
    // The result is held back so that the data list is cleared after a failed selection too; the
    // view has changed either way.
    const bool selected = SelectMapsPrivate();
    // The next punctual-data retrieval reads the new view.
    mDrawBP->ClearDataList();
    return selected;
}

void OrvDraw::SelectPublishedUgdTiles(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight) {
    // Cleared before the mode test, so that switching the layer off or zooming past level 5 leaves
    // no tiles from an earlier view.
    mPublishedTiles.clear();
    mPublishedCoverage = 0;
    if (mFathomweaveMode != 1 || !mFathomweaveActive ||
        mChartView->GetZoomLevel() > kFathomweaveMaxZoomLevel)
        return;
    const UNI::String grid("T08");
    std::vector<UNI::String> listed;
    std::vector<UNI::String> installed;
    OrvTile::Select(grid, lowerLeft, upperRight, listed);
    OrvTile::Check(grid, lowerLeft, upperRight, false, 1, installed);
    for (const UNI::String& name : listed) {
        bool published = false;
        // A tile reported as published counts if its coverage was found; one not reported as
        // published counts if it is among the installed tiles. A published tile without found
        // coverage is left out even when installed.
        const bool found =
            OrvTile::CheckPublishedCoverage(name, published, UNI::String("ugd"), UNI::String());
        // The last tile's answer stands for the whole view.
        mPublishedCoverage = found ? 1 : 0;
        if (published) {
            if (found) mPublishedTiles.insert(name);
        } else if (std::find(installed.begin(), installed.end(), name) != installed.end()) {
            mPublishedTiles.insert(name);
        }
    }
}

// Fills the selection of each file type through the seam and then cuts the base charts. False
// means no view, no base charts or an internal error.
bool OrvDraw::SelectMapsPrivate() {
    try {
        const ViewExtents2_tag* view = mChartView->GetViewExtents();
        if (view == nullptr) return false;
        const int zoomLevel = mChartView->GetZoomLevel();
        for (int type = 0; type < kFileTypeCount; ++type) {
            // The count goes in as the capacity and comes back as the number chosen, so it has to
            // be set again for each type.
            int count = kSelectionCapacity;
            // Zeroed before the call, so a type whose selection fails reads as empty although its
            // old records are still in the array.
            mSelection->counts[type] = 0;
            if (!DrawInternal::Seam().selectMaps(mContext, type, *view, zoomLevel,
                                                 mSelection->records[type].data(), &count)) {
                // Without base charts nothing is drawn; the other types keep
                // what they held.
                if (type == kBaseCharts) return false;
                continue;
            }
            // Later loops index the records up to this count, so it must stay within 0 and the
            // capacity.
            mSelection->counts[type] = std::clamp(count, 0, kSelectionCapacity);
        }
        // Runs after the whole loop because in mode 2 the base charts, type 0, are cut by the
        // rectangles of type 3, which is selected later.
        FilterMapsForNoUgdCoverage();
        return true;
    } catch (const OrvGenericException<eInternalErrorType>&) {
        std::fputs("OrvDraw::SelectMaps for IO_ERROR\n", stderr);
        return false;
    }
}

// The pointer leads into the drawer's own selection, so the next SelectMaps overwrites what it
// shows. Entries from count on may be left over from earlier views. An unknown file type gives
// null and a count of 0.
const MapSelect_tag* OrvDraw::GetSelection(int fileType, int& count) const {
    if (fileType < 0 || fileType >= kFileTypeCount) {
        count = 0;
        return nullptr;
    }
    count = mSelection->counts[fileType];
    return mSelection->records[fileType].data();
}

// The canvas may be larger than the visible area, and half the surplus lies on each side: a canvas
// of 1200 over a width of 1000 gives 100.
int OrvDraw::DrawingMarginX() const {
    return (mContext.GetDrawingWidth() - mContext.GetWidth()) / 2;
}

int OrvDraw::DrawingMarginY() const {
    return (mContext.GetDrawingHeight() - mContext.GetHeight()) / 2;
}

// View pixels of a map point as the renderer draws them: scaled by the pixel
// ratio, rotated, and moved by half the canvas margin.
void OrvDraw::ScreenPoint(const OrvGeoPoint& metres, int& x, int& y) const {
    int px = 0;
    int py = 0;
    mChartView->ToPixels(OrvGeoPoint(static_cast<int>(metres.x), static_cast<int>(metres.y)), px,
                         py);
    // The ratio is applied before the rotation and the margin taken off after it. At ratio 2 a
    // pixel at 150 enters the rotation as 300; if it stays there, a margin of 100 makes it 200.
    const int ratio = mPltk->GetPixelRatio();
    mPltk->RotatePoint(px * ratio, py * ratio, x, y);
    x -= DrawingMarginX();
    y -= DrawingMarginY();
}

// Writes the lower-left corner to rect[0] and rect[1] and the upper-right to rect[2] and rect[3].
// When the name yields no extent, rect is left unset and must not be read.
bool OrvDraw::ScreenRectOfTile(const UNI::String& name, int rect[4]) const {
    OrvGeoPoint lowerLeft;
    OrvGeoPoint upperRight;
    if (!OrvTile::ExtentsByFileName(name, lowerLeft, upperRight, UNI::String("qz2"))) return false;
    ScreenPoint(lowerLeft, rect[0], rect[1]);
    ScreenPoint(upperRight, rect[2], rect[3]);
    return true;
}

namespace {

// Keeps of each record the parts of its rectangles inside the cover
// rectangles (at most 100) and drops records left with none.
void CutToCover(MapSelect_tag* records, int& count, const std::vector<ViewCorners_tag>& cover) {
    // The records are compacted in place: kept never runs ahead of i, so no record is overwritten
    // before it is read. With an empty cover no parts arise and count ends at 0.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        MapSelect_tag& record = records[i];
        if (record.rectCount < 1) continue;
        std::vector<ViewCorners_tag> parts;
        const int rects = std::min(record.rectCount, kCqMaxSelectRects);
        // Each rectangle is paired with each cover rectangle, so 2 rectangles against 3 covers can
        // give 6 parts. Both loops stop once the record's array would be full.
        for (int r = 0; r < rects && parts.size() < kCqMaxSelectRects; ++r) {
            for (const ViewCorners_tag& c : cover) {
                if (parts.size() >= kCqMaxSelectRects) break;
                // Works on a copy, since the intersection is written into its second argument and
                // the full rectangle is needed for the next cover.
                ViewCorners_tag part = record.rects[r];
                if (ch2_SectRects(&c, &part) != 0) parts.push_back(part);
            }
        }
        if (parts.empty()) continue;
        if (kept != i) records[kept] = record;
        // The parts go in after the record has moved, because the assignment above would bring the
        // uncut rectangles back.
        std::copy(parts.begin(), parts.end(), records[kept].rects);
        records[kept].rectCount = static_cast<int32_t>(parts.size());
        ++kept;
    }
    count = kept;
}

}  // namespace

// Cuts the base charts to the area the community-depth layer covers. Mode 1 takes that area from
// the published tiles, mode 2 from the type 3 selection; other modes, an inactive layer or a zoom
// level above 5 leave the base charts whole.
void OrvDraw::FilterMapsForNoUgdCoverage() {
    if (mFathomweaveMode == 0 || !mFathomweaveActive ||
        mChartView->GetZoomLevel() > kFathomweaveMaxZoomLevel)
        return;
    std::vector<ViewCorners_tag> cover;
    if (mFathomweaveMode == 1) {
        if (mPublishedCoverage == 0) return;
        for (const UNI::String& name : mPublishedTiles) {
            int r[4];
            // Tile corners are turned into view pixels because the record rectangles they are
            // intersected with are pixels as well.
            if (ScreenRectOfTile(name, r)) cover.push_back({r[0], r[1], r[2], r[3]});
        }
    } else if (mFathomweaveMode == 2) {
        const auto& depth = mSelection->records[kCommunityDepth];
        for (int i = 0; i < mSelection->counts[kCommunityDepth]; ++i) {
            const int rects = std::min(depth[i].rectCount, kCqMaxSelectRects);
            // The count is limited at both ends: by the array size above, and by 0 here, as a
            // negative count would put the end of the range before its start.
            cover.insert(cover.end(), depth[i].rects, depth[i].rects + std::max(rects, 0));
        }
    } else {
        return;
    }
    CutToCover(mSelection->records[kBaseCharts].data(), mSelection->counts[kBaseCharts], cover);
}

}  // namespace Orvane
