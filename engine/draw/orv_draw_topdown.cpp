// The aerial-photo quilting of the chart drawer: the photos of the best zoom
// level over a rectangle, neighbouring levels for the parts left empty, and
// the parts no photo covers.

#include "engine/draw/orv_draw_topdown.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/chartlib/aerial/ap_photo_index.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_daz_layer_drawer.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_image_ex.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/mapdb/image/rect.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace Orvane {

namespace TopDown {

namespace {

using Velmarsh::Daz::Image::Rect;

// The width is exactly twice 20038300, so a shift by it moves a photo one whole world. The edges
// differ by one because Step tests the east with >= and the west with <: for whole numbers both
// then mean beyond 20038300.
constexpr double kWorldWidth = 40076600.0;
constexpr double kEastEdge = 20038301.0;
constexpr double kWestEdge = -20038300.0;

// Lists the photo contexts that meet the corners at a level and works out each one's imagery
// folder from the path of its chart file.
std::vector<Slot> ContextSlots(OrvContext& context, const ViewCorners_tag& corners, int level,
                               int zoomType) {
    std::vector<OrvContext::ApContextSlotT> found;
    context.GetApContextList(&corners, level, zoomType, found);
    std::vector<Slot> out;
    OrvChart& registry = OrvChart::GetInstance();
    for (const OrvContext::ApContextSlotT& slot : found) {
        Slot s;
        s.chartId = slot.chartId;
        const std::string path = registry.GetFileName(slot.chartId).toUtf8();
        // The folder keeps its closing slash: "/a/b/c.x" gives "/a/b/". A path without a slash
        // gives an empty folder.
        const std::size_t cut = path.find_last_of('/');
        const UNI::String folder(cut == std::string::npos ? std::string()
                                                          : path.substr(0, cut + 1));
        s.imageryFolder = registry.GetImageryFolder(context, folder);
        out.push_back(s);
    }
    return out;
}

// Reads the photo index of one slot page by page and appends the entries to out. On false, out may
// already hold photos from earlier pages, so the caller must not take it as complete.
bool IndexPhotos(const Slot& slot, const ViewCorners_tag& corners, float resolution,
                 std::vector<Photo>& out) {
    ap_chartconfig_tag config{slot.chartId};
    unsigned resume = 0;
    // first is 1 on the opening call and 0 on the following ones; resume carries the position from
    // page to page and so lives outside the loop.
    for (int first = 1;; first = 0) {
        APPhotoItems_tag items{};
        const uint32_t status = ap_GetTopdownPhotosInfoInView(
            &config, first, QZ_MeterPoint{corners.x1, corners.y1},
            QZ_MeterPoint{corners.x2, corners.y2}, &resume, &items, 0, resolution);
        // A status whose top four bits are clear is a read error.
        if ((status & 0xF0000000u) == 0) return false;
        for (int i = 0; i < items.count && i < kAPPhotosPerCall; ++i) {
            const APPhotoItem_tag& item = items.items[i];
            Photo photo;
            // The name field may be filled to its end without a terminator, so the length is
            // bounded by the field size.
            photo.name.assign(item.imageName, strnlen(item.imageName, sizeof item.imageName));
            photo.extent = ViewCorners_tag{item.x1, item.y1, item.x2, item.y2};
            // Values B and C of the record: the photo's width and height.
            photo.width = static_cast<int>(item.valueB);
            photo.height = static_cast<int>(item.valueC);
            out.push_back(photo);
        }
        // An empty page ends the loop even if more photos are announced; otherwise a status that
        // kept saying so would loop for ever.
        if (status != AP_MORE_PHOTOS || items.count == 0) return true;
    }
}

// Holds the source set by InstallSource. It starts empty, which Draw takes as a request for
// DefaultSource.
PhotoSource& Installed() {
    static PhotoSource source;
    return source;
}

// The base view: the photo image's pixels over its geographic rectangle.
struct Frame {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    int width = 0;
    int height = 0;
    // Image pixels per map unit: 1000 pixels over 4000 units give 0.25. Both scales need a
    // rectangle of positive size, which Draw checks before any use.
    double sx() const { return width / (x2 - x1); }
    double sy() const { return height / (y2 - y1); }

    // Image pixels of a geographic rectangle, rows from the top.
    Rect ToImage(double gx1, double gy1, double gx2, double gy2) const {
        // The edges are rounded, not the sizes, so two rectangles that share a border in map units
        // share it in pixels too, without gap or overlap. Rows count down from y2: with y2 4000, a
        // scale of 0.25 and gy2 3000, top is 250.
        const int left = static_cast<int>(std::lround((gx1 - x1) * sx()));
        const int right = static_cast<int>(std::lround((gx2 - x1) * sx()));
        const int top = static_cast<int>(std::lround((y2 - gy2) * sy()));
        const int bottom = static_cast<int>(std::lround((y2 - gy1) * sy()));
        return Rect(left, top, right - left, bottom - top);
    }
    // The way back from ToImage, rounded to whole map units, with the bottom row giving the lower
    // y. At x1 0 and a scale of 0.25, a rectangle at x 100 with width 50 spans 400 to 600. Step
    // uses it to hand leftover pixels to the next level.
    ViewCorners_tag ToGeo(const Rect& r) const {
        return ViewCorners_tag{static_cast<int32_t>(std::lround(x1 + r.x / sx())),
                               static_cast<int32_t>(std::lround(y2 - (r.y + r.height) / sy())),
                               static_cast<int32_t>(std::lround(x1 + (r.x + r.width) / sx())),
                               static_cast<int32_t>(std::lround(y2 - r.y / sy()))};
    }
};

// The state shared by all levels of one Draw call. Most members are references to the caller's
// objects, so a Quilt must not outlive that call.
struct Quilt {
    OrvContext& context;
    OrvImage& image;
    const Frame& base;
    const std::vector<int>& levels;
    std::vector<OrvDraw::Rect>& unfilled;
    const PhotoSource& source;
    int zoomType;

    int Step(const ViewCorners_tag& sub, std::size_t index, int slotZoomType);
    bool DrawPhoto(const Photo& photo, const UNI::String& path, const ViewCorners_tag& sub,
                   double shift, OrvImageEx& file, std::vector<Rect>& uncovered,
                   std::vector<Rect>& holes);
};

// Folds names to upper case for the duplicate test in Step, so names differing in case alone count
// as one photo. The unsigned char matters: toupper is undefined for negative values.
std::string Upper(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Draws the part of one photo that lies in sub, with the photo moved by shift map units. On
// success the destination leaves uncovered, and parts the file could not supply join holes. On
// false both lists are unchanged.
bool DrawOne(const Frame& base, const Photo& photo, double shift, const ViewCorners_tag& sub,
             OrvImageEx& file, std::vector<Rect>& uncovered, std::vector<Rect>& holes) {
    const double px1 = photo.extent.x1 + shift;
    const double px2 = photo.extent.x2 + shift;
    const double py1 = photo.extent.y1;
    const double py2 = photo.extent.y2;
    const double ix1 = std::max<double>(px1, sub.x1);
    const double ix2 = std::min<double>(px2, sub.x2);
    const double iy1 = std::max<double>(py1, sub.y1);
    const double iy2 = std::min<double>(py2, sub.y2);
    // Besides photos that miss the area, this turns away those with an empty extent, which would
    // make the scales below divide by zero.
    if (ix1 >= ix2 || iy1 >= iy2 || px2 <= px1 || py2 <= py1) return false;
    // The overlap in the photo's own pixels and in the image's.
    const double psx = photo.width / (px2 - px1);
    const double psy = photo.height / (py2 - py1);
    // Source pixels are measured from the photo's own shifted edge. A photo 10000 pixels wide over
    // 2500 units has 4 pixels per unit, so an overlap starting 500 units in begins at column 2000.
    const int sLeft = static_cast<int>(std::lround((ix1 - px1) * psx));
    const int sRight = static_cast<int>(std::lround((ix2 - px1) * psx));
    const int sTop = static_cast<int>(std::lround((py2 - iy2) * psy));
    const int sBottom = static_cast<int>(std::lround((py2 - iy1) * psy));
    // A sliver that rounds to no source pixels still reads one, while a destination without pixels
    // is refused below, as there is nothing to fill.
    const Rect source(sLeft, sTop, std::max(1, sRight - sLeft), std::max(1, sBottom - sTop));
    const Rect destination = base.ToImage(ix1, iy1, ix2, iy2);
    if (destination.width <= 0 || destination.height <= 0) return false;
    std::vector<Rect> missing;
    if (!file.Load(source, destination, missing)) return false;
    // Done after the load has succeeded, so a failed photo leaves its area open for others. The
    // whole destination counts as reached, which is why the missing parts are recorded separately.
    uncovered = OrvDrawer::addRectOutOfIntersection(uncovered, destination);
    holes.insert(holes.end(), missing.begin(), missing.end());
    return true;
}

// Fills sub with photos of levels[index] and passes what stays empty to the next level. Returns 1
// when the area is complete, 2 when it is partly filled and 3 when nothing was drawn. A photo
// index that cannot be read throws, which ends the whole quilt in Draw.
int Quilt::Step(const ViewCorners_tag& sub, std::size_t index, int slotZoomType) {
    const int level = levels[index];
    // The resolution doubles with each level: level 3 gives 1, level 5 gives 4 and level 2 gives
    // 0.5.
    const float resolution = static_cast<float>(std::ldexp(1.0, level - 3));
    const Rect r0 = base.ToImage(sub.x1, sub.y1, sub.x2, sub.y2);
    std::vector<Rect> toFill{r0};
    // Shared by the slots of this step, so a photo listed in several of them is drawn once.
    std::set<std::string> drawn;
    bool nothingDrawn = true;
    std::vector<Rect> lastUncovered;
    for (const Slot& slot : source.slots(context, sub, level, slotZoomType)) {
        std::vector<Rect> uncovered{r0};
        std::vector<Rect> holes;
        std::vector<Photo> photos;
        if (!source.photos(slot, sub, resolution, photos)) {
            throw OrvGenericException<eInternalErrorType>("orv_draw_topdown", __LINE__,
                                                          eInternalIoError);
        }
        for (const Photo& photo : photos) {
            // Names come from downloaded indexes: nothing outside the folder.
            if (!IsPlainPhotoName(photo.name)) continue;
            UNI::String path = slot.imageryFolder + UNI::String(photo.name);
            // Tested before the name is entered in drawn, so a photo absent from this folder can
            // still be drawn from another slot's folder.
            if (!Velmarsh::FileSystem::FileUtil::FileExists(path)) continue;
            if (!drawn.insert(Upper(photo.name)).second) continue;
            // Strict comparisons: a photo that merely touches the area along an edge does not meet
            // it.
            const bool meets = photo.extent.x1 < sub.x2 && sub.x1 < photo.extent.x2 &&
                               photo.extent.y1 < sub.y2 && sub.y1 < photo.extent.y2;
            // Tested on the whole view, not on sub. East wins over west, so a photo is repeated on
            // one side at most. Near either edge, photos that do not meet the area are kept, since
            // their shifted copy may.
            const bool east = base.x2 >= kEastEdge;
            const bool west = !east && base.x1 < kWestEdge;
            if (!meets && !east && !west) continue;
            OrvImageEx file(path);
            OrvImageEx::Info info;
            // The source rectangle is computed from the index's photo size, so a file of another
            // size would be sampled in the wrong place and is skipped. If the file gives no
            // information, it is still tried.
            if (file.GetDAZInfo(0, info) &&
                (info.width != photo.width || info.height != photo.height)) {
                continue;
            }
            // Decoded straight into the quilt's rows.
            if (!file.Set(image.width, image.height, image.format, image.pixels, image.size,
                          false)) {
                continue;
            }
            file.palette = image.palette;
            if (meets && DrawOne(base, photo, 0.0, sub, file, uncovered, holes)) {
                nothingDrawn = false;
            }
            // Across the 180th meridian the same photo again, one world over.
            const double shift = east ? kWorldWidth : (west ? -kWorldWidth : 0.0);
            // With base.x2 at 20040000 the view reaches past the east edge; a photo starting at
            // -20038000 moves to 20038600 and so falls inside it.
            if (shift != 0.0 && DrawOne(base, photo, shift, sub, file, uncovered, holes)) {
                nothingDrawn = false;
            }
        }
        // The holes now hold both the gaps inside drawn photos and the areas no photo of this slot
        // reached.
        holes.insert(holes.end(), uncovered.begin(), uncovered.end());
        std::vector<Rect> next;
        // An area stays open just where every slot so far left it open. If the first slot leaves
        // the right half and the second the top half, the upper right quarter remains. A slot
        // without photos leaves toFill as it was.
        for (const Rect& a : toFill) {
            for (const Rect& b : holes) {
                Rect overlap;
                if (a.intersect(b, overlap)) next.push_back(overlap);
            }
        }
        toFill = next;
        lastUncovered = uncovered;
    }
    int result = 2;
    // Both lists are tested because without any slot lastUncovered is empty too, while toFill
    // still holds the whole area.
    if (lastUncovered.empty() && toFill.empty()) {
        result = 1;
    } else if (toFill.size() == 1 && toFill.front() == r0 && nothingDrawn) {
        result = 3;
    }
    // The last level has nowhere to pass its leftovers, so they are reported to the caller in
    // image pixels.
    if (index + 1 >= levels.size()) {
        for (const Rect& r : toFill) unfilled.push_back({r.x, r.y, r.width, r.height});
        return result;
    }
    if (toFill.empty()) return result;
    int complete = 0;
    bool anyPart = false;
    for (const Rect& r : toFill) {
        // Each leftover becomes an area of its own at the next level, and zoom type 0 replaces the
        // one given to the first step. The depth is bounded by the number of levels.
        const int sub2 = Step(base.ToGeo(r), index + 1, 0);
        complete += sub2 == 1 ? 1 : 0;
        anyPart = anyPart || sub2 == 2;
    }
    // All leftovers complete make this area complete, and any partly filled one makes it partial.
    // Otherwise this level's own result stands. A result of 3 has the whole area as its single
    // leftover, so the next level's answer then decides.
    if (complete == static_cast<int>(toFill.size())) return 1;
    return anyPart ? 2 : result;
}

}  // namespace

PhotoSource DefaultSource() { return PhotoSource{ContextSlots, IndexPhotos}; }

// Replaces the source for later Draw calls. A source with empty slots brings the default back; one
// with slots must supply photos as well, since Draw tests the slots alone.
void InstallSource(PhotoSource source) { Installed() = std::move(source); }

// Gives the order in which Step tries the levels: the view's own first, then its neighbours. Level
// 4 gives 4, 3, 5, 6, while level 6 gives just 6 and leaves its gaps open.
std::vector<int> ZoomLevelList(int zoomLevel) {
    if (zoomLevel <= 5) return {zoomLevel, zoomLevel - 1, zoomLevel + 1, zoomLevel + 2};
    return {zoomLevel};
}

// Accepts a bare file name that cannot lead out of the folder it is appended to. The test for two
// dots is strict, so "a..b" is refused along with "../b".
bool IsPlainPhotoName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// Quilts the photos over rect into image and lists the empty parts in unfilled, in image pixels.
// The level comes from a temporary view of the image's size, not from the drawer's own view.
int Draw(const OrvGeoRect& rect, OrvImage& image, std::vector<OrvDraw::Rect>& unfilled,
         OrvContext& context, int zoomType) {
    // Cleared first, so an early return does not hand back rectangles from an earlier call.
    unfilled.clear();
    try {
        OrvChartView view(image.width, image.height, zoomType);
        const OrvGeoPoint lowerLeft(std::round(rect.lowerLeft.x), std::round(rect.lowerLeft.y));
        const OrvGeoPoint upperRight(std::round(rect.upperRight.x), std::round(rect.upperRight.y));
        OrvGeoRect extents;
        if (image.width <= 0 || image.height <= 0 || !view.SetView(lowerLeft, upperRight) ||
            !view.GetExtents(extents, false)) {
            return OrvDraw::kCoverageNone;
        }
        Frame base{extents.lowerLeft.x,  extents.lowerLeft.y, extents.upperRight.x,
                   extents.upperRight.y, image.width,         image.height};
        if (base.x2 <= base.x1 || base.y2 <= base.y1) return OrvDraw::kCoverageNone;
        const std::vector<int> levels = ZoomLevelList(view.GetZoomLevel());
        const PhotoSource& installed = Installed();
        const PhotoSource source = installed.slots ? installed : DefaultSource();
        Quilt quilt{context, image, base, levels, unfilled, source, zoomType};
        const ViewCorners_tag whole{
            static_cast<int32_t>(std::lround(base.x1)), static_cast<int32_t>(std::lround(base.y1)),
            static_cast<int32_t>(std::lround(base.x2)), static_cast<int32_t>(std::lround(base.y2))};
        const int result = quilt.Step(whole, 0, zoomType);
        // Whether the picture is complete is settled by the leftovers of the last level rather
        // than by the step's own 1 or 2; a result of 3 passes through.
        if (result == 1 || result == 2) return unfilled.empty() ? 1 : 2;
        return result;
    } catch (const OrvGenericException<eInternalErrorType>&) {
        // Photos decoded before the error stay in the image, as they are written straight into its
        // rows.
        std::fputs("OrvDraw::DrawTopDwon for IO_ERROR\n", stderr);
        return OrvDraw::kCoverageNone;
    }
}

}  // namespace TopDown

int OrvDraw::DrawTopDown(const OrvGeoRect& rect, OrvImage& image) {
    std::vector<Rect> unfilled;
    return DrawTopDown(rect, image, unfilled, mContext, mZoomType);
}

// Copies the photo into result, limited to the premium regions and to the parts that photos cover.
// Returns 1 on success and 0 when the rectangle lies outside the regions, no photo covers it or an
// image step fails.
int OrvDraw::DrawTopDown(const OrvGeoRect& rect, OrvImage& photo, OrvImage& result) {
    OrvRegionsDataSet regions;
    regions.SetRegionSubSet(OrvRegionsDataSet::kPremium);
    OrvRegionPolygonList polygons;
    const int answer = regions.GetPolygonsListForRect(rect, kOrvGeoCrossing, polygons);
    if (answer == kOrvGeoDisjoint) return 0;
    std::vector<Rect> unfilled;
    if (DrawTopDown(rect, photo, unfilled, mContext, mZoomType) == kCoverageNone) return 0;

    const bool partly = answer == kOrvGeoCrossing;
    Color inside(kRegionMaskColor);
    // A mask is needed when the rectangle crosses a region border. It is drawn on the drawer's own
    // canvas, so whatever that showed is lost.
    if (partly) {
        // The regions drawn in the mask colour over colour 0, in the
        // result's format.
        mPltk->ClearContext(mPltk->GetContext(), Color(0u));
        std::vector<std::vector<OrvGeoPoint>> rings(polygons.begin(), polygons.end());
        DrawRegionMask(rings, inside);
        OrvImage* drawn = GetImage(nullptr);
        if (drawn == nullptr || !result.Convert(*drawn)) return 0;
        // The mask colour takes the same two format conversions as the mask pixels did. A format
        // with fewer bits per channel can alter the colour, and comparing with the unconverted
        // value could then fail inside the regions.
        inside = Color::FromPixel(Color(kRegionMaskColor).Pixel(drawn->format), drawn->format);
        inside = Color::FromPixel(inside.Pixel(result.format), result.format);
    }
    // Decides each pixel from the photo and the mask already in result. Unfilled parts and pixels
    // outside the regions become colour 0; the rest take the photo's pixel. Without a mask the old
    // content of result is ignored.
    const auto rule = [&](int x, int y, const Color& photoPixel, const Color& resultPixel) {
        for (const Rect& r : unfilled) {
            if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) {
                return Color(0u);
            }
        }
        if (partly && resultPixel.argb != inside.argb) return Color(0u);
        return photoPixel;
    };
    return result.Overwrite(photo, rule) ? 1 : 0;
}

// The palette is set again after the clear, whether or not that worked; the return value speaks
// for the clear alone.
bool OrvDraw::ClearImage(Color color) {
    const bool cleared = mPltk->ClearContext(mPltk->GetContext(), color);
    SetImagePalette(mPltk->GetContext(), mPltk->GetImage());
    return cleared;
}

// Marks a tile's extent with a frame and its name. When filled, the colour goes to the area and
// the frame and text turn black; otherwise the frame and text take the colour. A name without an
// extent draws nothing.
bool OrvDraw::DrawDAZExtent(const UNI::String& tileName, Color color, bool fill) {
    const OrvGeoRect extent = vmh::TopDownTile::Extent(tileName);
    if (extent.IsNull()) return false;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    OrvGeoRect view;
    // The extents are not used further; the call stops the drawing when the view has none to give.
    if (!mChartView->GetExtents(view, false)) return false;
    // Corners beyond the view convert as well (ToPixels then says so).
    mChartView->ToPixels(extent.lowerLeft, x1, y1);
    mChartView->ToPixels(extent.upperRight, x2, y2);
    Orv2DEngine* engine = mPltk->GetContext();
    const Color outline = fill ? Color(0xFF000000u) : color;
    // The fill comes before the frame, which it would otherwise cover.
    if (fill) mPltk->FillRectangle(engine, x1, y1, x2, y2, color.argb);
    mPltk->DrawRectangle(engine, x1, y1, x2, y2, outline.argb);
    mPltk->SetTextPosition(x1 + 2, y1 + 2);
    const int font = mChartView->GetZoomLevel() < 9 ? 3 : 2;
    return mPltk->DrawText(engine, tileName.toUtf8().c_str(), font, outline, Color(0xFFD8D8D8u),
                           false);
}

// Frames the rectangles of the current selection: type 4 in red first, then type 0 in green, so
// green shows where both coincide. SelectMaps must have run, and base charts appear as cut by its
// filter.
void OrvDraw::DrawQuiltingRectangles() {
    Orv2DEngine* engine = mPltk->GetContext();
    const struct {
        int fileType;
        uint32_t colour;
    } kPasses[] = {{4, 0xFFFF0000u}, {0, 0xFF00FF00u}};
    for (const auto& pass : kPasses) {
        int count = 0;
        const MapSelect_tag* selection = GetSelection(pass.fileType, count);
        for (int i = 0; selection != nullptr && i < count; ++i) {
            const MapSelect_tag& map = selection[i];
            // Limited to the size of the record's array, so a count outside it cannot lead the
            // loop past the end.
            const int rects = std::clamp(map.rectCount, 0, kCqMaxSelectRects);
            for (int r = 0; r < rects; ++r) {
                const ViewCorners_tag& q = map.rects[r];
                mPltk->DrawRectangle(engine, q.x1, q.y1, q.x2, q.y2, pass.colour);
            }
        }
    }
}

}  // namespace Orvane
