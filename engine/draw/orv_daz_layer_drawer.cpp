/*
 * Paints tiled raster imagery into a map image, starting at the view's own zoom level and
 * recursing into coarser levels for the rectangles left open. One drawing sets up a zeroed scratch
 * image and a base view, looks up tiles by metres, decodes them into the scratch image and
 * collects the gaps as pixel rectangles. Every level converts between metres and pixels through
 * that one base view, so it must be initialised before the first tile is placed. Coverage clipping
 * and then the mask work on the scratch image, and only its nearly opaque pixels are merged into
 * the target.
 */
#include "engine/draw/orv_daz_layer_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_drawer_mask.h"
#include "engine/draw/orv_image_ex.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"

namespace Orvane::OrvDrawer {

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::Rect;

// Half the world's width in metres; an x beyond plus or minus this value is wrapped by kWorldM,
// which is exactly twice as large.
constexpr double kHalfWorldM = 20038300.0;
constexpr double kWorldM = 40076600.0;
// What a layer pixel becomes where it is cut away.
constexpr uint32_t kTransparent = 0x00000000u;
// Layer pixels at least this opaque replace the target's; the rest leave it.
constexpr uint32_t kOpaqueEnough = 0xFE000000u;

// Satellite shares the final return with any value outside the enumeration, so every input yields
// a content type.
TileManager::ContentType TileContentOf(DAZContentType content) {
    switch (content) {
        case DAZContentType::Rls:
            return TileManager::ContentType::Content1;
        case DAZContentType::Ssm:
            return TileManager::ContentType::Content3;
        case DAZContentType::Satellite:
            break;
    }
    return TileManager::ContentType::Content2;
}

// The levels tried for a view of zoom level z, finest first; coarser levels
// fill what the finer left open.
std::vector<int> LevelsToTry(int z) {
    // Level 4 gives {4, 5}, and a level outside -2 to 5 gives just itself. The list is never
    // empty, which DrawTopDown relies on when it reads its first entry.
    switch (z) {
        case -2:
            return {-2, -1, 3};
        case -1:
            return {-1, 1, 3};
        case 0:
            return {0, 1, 3};
        case 1:
        case 3:
        case 5:
            return {z, z + 2};
        case 2:
        case 4:
            return {z, z + 1};
        default:
            return {z};
    }
}

// The casts drop the fraction toward zero: 10.9 becomes 10 and -10.9 becomes -10.
ViewCorners_tag Truncated(const OrvGeoRect& rect) {
    return ViewCorners_tag{
        static_cast<int32_t>(rect.lowerLeft.x), static_cast<int32_t>(rect.lowerLeft.y),
        static_cast<int32_t>(rect.upperRight.x), static_cast<int32_t>(rect.upperRight.y)};
}

// The drawing of one DAZ layer into one image. Every level paints at the
// pixel positions of the view of the whole drawing (the base view).
class DAZLayerDrawerImpl {
public:
    // The manager is borrowed; DAZLayerDrawer's shared pointer keeps it alive during the drawing.
    // With a null manager GetTPGs returns no tiles.
    DAZLayerDrawerImpl(DAZContentType content, TileManager::OrvTileDataManager* manager)
        : mContent(content), mManager(manager) {}

    int DrawMaps(const OrvGeoRect& rect, OrvImage& image, const DrawerMask* mask, bool enhance,
                 float brightness, bool clipCoverage);

private:
    int DrawTopDown(const ViewCorners_tag& area, const std::vector<int>& levels, unsigned depth,
                    Image& image);
    int DrawTpgsAtCurrentZoomLevel(const ViewCorners_tag& area, int level, Image& image,
                                   std::vector<Rect>& gaps);
    std::vector<TileManager::Tile> GetTPGs(const OrvGeoPoint& lowerLeft,
                                           const OrvGeoPoint& upperRight, int resolution) const;
    Rect ViewMeter2ViewPixel(const ViewCorners_tag& metres) const;
    ViewCorners_tag ImageRectToMetres(const Rect& rect) const;
    static void ClipCoverage(const OrvGeoRect& rect, Image& image);

    DAZContentType mContent;
    TileManager::OrvTileDataManager* mManager;
    // Filled once per DrawMaps call and then read by both conversion methods, whose row flip
    // depends on its screen height.
    ViewExtents2_tag mBase{};
};

int DAZLayerDrawerImpl::DrawMaps(const OrvGeoRect& rect, OrvImage& image, const DrawerMask* mask,
                                 bool enhance, float brightness, bool clipCoverage) {
    if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) return kCoveredNothing;
    // The layer is drawn apart first: masks and coverage cut it before any
    // of it reaches the target.
    OrvImage scratch;
    if (!scratch.Set(image.width, image.height, image.format, nullptr)) return kCoveredNothing;
    // In a format with alpha, zero bytes are transparent, so pixels that no tile writes fail the
    // opacity test of the final merge.
    std::memset(scratch.pixels, 0, scratch.size);
    scratch.palette = image.palette;

    OrvChartView view(image.width, image.height, OrvChartView::kZoomCoarse);
    if (!view.SetView(rect.lowerLeft, rect.upperRight)) return kCoveredNothing;
    // The pixel positions of every level: the view's own record, corners
    // truncated to whole metres as the view takes them.
    const ViewCorners_tag corners = Truncated(rect);
    const CH2_Point lowerLeft{corners.x1, corners.y1};
    const CH2_Point upperRight{corners.x2, corners.y2};
    const CQ_ScreenSize screen{image.width, image.height};
    if (cq_InitViewExtents(&mBase, &lowerLeft, &upperRight, &screen) != CH2_OK)
        return kCoveredNothing;
    // The chart view supplies only the zoom level; pixel positions come from mBase.
    const std::vector<int> levels = LevelsToTry(view.GetZoomLevel());

    const int result = DrawTopDown(mBase.corners, levels, 0, scratch);
    const int bpp = Color::FormatToBpp(scratch.format);
    // ClipCoverage writes whole 16-bit or 32-bit pixels, so other formats are not clipped.
    if (clipCoverage && (bpp == 16 || bpp == 32)) ClipCoverage(rect, scratch);
    if (mask != nullptr) MaskGenerator::EnhanceImage(*mask, enhance, brightness, scratch);
    // Alpha is the top byte, so comparing the whole word is enough: 0xFE102030 replaces the
    // target, 0xFD102030 leaves it.
    image.Overwrite(scratch, [](int, int, const Color& layer, const Color& target) {
        return layer.argb >= kOpaqueEnough ? layer : target;
    });
    // This was determined before clipping and masking, so it describes the tiles drawn and not the
    // pixels that reached the target.
    return result;
}

int DAZLayerDrawerImpl::DrawTopDown(const ViewCorners_tag& area, const std::vector<int>& levels,
                                    unsigned depth, Image& image) {
    std::vector<Rect> gaps;
    const int result = DrawTpgsAtCurrentZoomLevel(area, levels[depth], image, gaps);
    // Recursion ends at the last level or as soon as nothing is open, so its depth is bounded by
    // the length of the level list.
    if (depth + 1 >= levels.size() || gaps.empty()) return result;
    bool allCovered = true;
    bool anyPart = false;
    for (const Rect& gap : gaps) {
        // Gaps are image pixels while tiles are looked up by metres, hence the conversion before
        // going one level coarser.
        const int sub = DrawTopDown(ImageRectToMetres(gap), levels, depth + 1, image);
        allCovered = allCovered && sub == kCoveredAll;
        anyPart = anyPart || sub == kCoveredPart;
    }
    if (allCovered) return kCoveredAll;
    // A level that returned kCoveredPart keeps that result even when the coarser levels add
    // nothing to its gaps.
    return anyPart ? kCoveredPart : result;
}

int DAZLayerDrawerImpl::DrawTpgsAtCurrentZoomLevel(const ViewCorners_tag& area, int level,
                                                   Image& image, std::vector<Rect>& gaps) {
    const Rect full = ViewMeter2ViewPixel(area);
    // Starts as the whole area; each tile that loads cuts its destination out, and what remains at
    // the end becomes gaps.
    std::vector<Rect> uncovered{full};
    const int resolution = GetKeldraRes(level);
    const OrvGeoPoint lowerLeft(area.x1, area.y1);
    const OrvGeoPoint upperRight(area.x2, area.y2);
    for (const TileManager::Tile& tile : GetTPGs(lowerLeft, upperRight, resolution)) {
        OrvImageEx file(UNI::String(tile.directory + tile.name));
        OrvImageEx::Info info;
        if (!file.GetDAZInfo(0, info) || info.width <= 0 || info.height <= 0) continue;
        const int width = info.width;
        const int height = info.height;
        // For x1 = 20038000 and x2 = -20038000 the shift below makes x2 20038600, an extent 600
        // metres wide.
        ViewCorners_tag extent = Truncated(tile.extent);
        // An extent across the date line runs on past the east edge.
        if (extent.x2 < extent.x1) extent.x2 += static_cast<int32_t>(kWorldM);
        const double extentW = static_cast<double>(extent.x2) - extent.x1;
        const double extentH = static_cast<double>(extent.y2) - extent.y1;
        if (extentW <= 0 || extentH <= 0) continue;
        // Begins as the tile's extent and is narrowed to its overlap with the area. Destination
        // and source are both derived from it, so they describe the same ground.
        ViewCorners_tag part = extent;
        if (ch2_SectRects(&area, &part) == 0) continue;
        const Rect destination = ViewMeter2ViewPixel(part);

        // The same part in the DAZ image's pixels (rows from the north),
        // taken in the central world copy where the extent lies.
        double x0 = part.x1;
        // Both ends are shifted together, decided by x0 alone, so the part keeps its width.
        double x1 = part.x2;
        if (x0 > kHalfWorldM) {
            x0 -= kWorldM;
            x1 -= kWorldM;
        } else if (x0 < -kHalfWorldM) {
            x0 += kWorldM;
            x1 += kWorldM;
        }
        // Proportional position inside the tile: 250 metres into an extent of 1000 metres is
        // column 125 of a 500 pixel wide image. The clamp keeps the result within the image.
        const auto column = [&](double x) {
            return std::clamp((x - extent.x1) * width / extentW, 0.0, static_cast<double>(width));
        };
        // Measured down from the north edge, so extent.y2 is row 0 and extent.y1 is row `height`.
        const auto row = [&](double y) {
            return std::clamp((extent.y2 - y) * height / extentH, 0.0, static_cast<double>(height));
        };
        // Floor at the start and ceil at the end take in partly touched pixels: columns 12.3 to
        // 40.1 become left 12 and width 29.
        const int left = static_cast<int>(std::floor(column(x0)));
        const int right = static_cast<int>(std::ceil(column(x1)));
        const int top = static_cast<int>(std::floor(row(part.y2)));
        const int bottom = static_cast<int>(std::ceil(row(part.y1)));
        // At least one pixel each way, so a part that collapses to zero width or height still has
        // a source.
        const Rect source(left, top, std::max(1, right - left), std::max(1, bottom - top));

        // Decoded straight into the layer image's rows.
        std::vector<Rect> holes;
        if (!file.Set(image.width, image.height, image.format, image.pixels, image.size, false) ||
            !file.Load(source, destination, holes)) {
            // Skipping before the cut below leaves this tile's rectangle in `uncovered`, so a
            // coarser level gets the chance to fill it.
            continue;
        }
        uncovered = addRectOutOfIntersection(uncovered, destination);
        // The destination has been cut out as a whole, so holes the decoder reports inside it must
        // be added as gaps of their own.
        gaps.insert(gaps.end(), holes.begin(), holes.end());
    }
    // Tested before the gaps are merged: a single rectangle still equal to the full area means no
    // tile cut anything away.
    const bool nothingDrawn = uncovered.size() == 1 && uncovered.front() == full;
    gaps.insert(gaps.end(), uncovered.begin(), uncovered.end());
    if (gaps.empty()) return kCoveredAll;
    return nothingDrawn ? kCoveredNothing : kCoveredPart;
}

std::vector<TileManager::Tile> DAZLayerDrawerImpl::GetTPGs(const OrvGeoPoint& lowerLeft,
                                                           const OrvGeoPoint& upperRight,
                                                           int resolution) const {
    // The resolution is compared as a byte; a number that does not fit finds no tiles instead of
    // wrapping round to a different resolution.
    if (mManager == nullptr || resolution < 0 || resolution > 255) return {};
    const uint8_t wanted = static_cast<uint8_t>(resolution);
    // Each corner is wrapped on its own, so for an area across the date line the left x can be
    // greater than the right x.
    std::vector<TileManager::Tile> tiles = mManager->GetTiles(
        InsideCMM(lowerLeft), InsideCMM(upperRight), TileContentOf(mContent), wanted);
    // The manager answers by box; a tile counts only where it holds that
    // resolution.
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                               [wanted](const TileManager::Tile& tile) {
                                   return std::find(tile.resolutions.begin(),
                                                    tile.resolutions.end(),
                                                    wanted) == tile.resolutions.end();
                               }),
                tiles.end());
    return tiles;
}

// View rows count from the bottom and image rows from the top: in a view 256 high, view rows 56 to
// 156 become y 100 and height 100. Edges are clamped to the screen, and width and height are at
// least 1 even when the clamped rectangle is empty.
Rect DAZLayerDrawerImpl::ViewMeter2ViewPixel(const ViewCorners_tag& metres) const {
    const CH2_Point lowerLeftM{metres.x1, metres.y1};
    const CH2_Point upperRightM{metres.x2, metres.y2};
    CH2_Point lowerLeft{};
    CH2_Point upperRight{};
    cq_Meter2ViewPixel(&mBase, &lowerLeftM, &lowerLeft);
    cq_Meter2ViewPixel(&mBase, &upperRightM, &upperRight);
    const int32_t widthPx = mBase.screenWidth;
    const int32_t heightPx = mBase.screenHeight;
    const int32_t x0 = std::max(lowerLeft.x, 0);
    const int32_t y0 = std::max(lowerLeft.y, 0);
    const int32_t x1 = std::min(upperRight.x, widthPx);
    const int32_t y1 = std::min(upperRight.y, heightPx);
    return Rect(x0, heightPx - y1, std::max(1, x1 - x0), std::max(1, y1 - y0));
}

// The reverse flip: y 100 and height 100 in a view 256 high give view rows 56 and 156, which are
// then converted to metres.
ViewCorners_tag DAZLayerDrawerImpl::ImageRectToMetres(const Rect& rect) const {
    const int32_t heightPx = mBase.screenHeight;
    const CH2_Point lowerLeftPx{rect.x, heightPx - rect.y - rect.height};
    const CH2_Point upperRightPx{rect.x + rect.width, heightPx - rect.y};
    CH2_Point lowerLeft{};
    CH2_Point upperRight{};
    cq_ViewPixel2Meter(&mBase, &lowerLeftPx, &lowerLeft);
    cq_ViewPixel2Meter(&mBase, &upperRightPx, &upperRight);
    return ViewCorners_tag{lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y};
}

void DAZLayerDrawerImpl::ClipCoverage(const OrvGeoRect& rect, Image& image) {
    OrvTile tile(image.width, image.height, false);
    Image coverage;
    // The coverage image is used only if it has the layer's size and one byte per pixel, because
    // the loops index it with the layer's own coordinates.
    const bool drawn = tile.DrawCoverageImage(UNI::String("T08"), rect, coverage, 1) &&
                       coverage.width == image.width && coverage.height == image.height &&
                       coverage.depth == 1;
    const uint32_t cleared = Color(kTransparent).Pixel(image.format);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* installed = drawn ? coverage.pixels + y * coverage.stride : nullptr;
        for (int x = 0; x < image.width; ++x) {
            // Without a coverage image nothing counts as installed.
            if (installed != nullptr && installed[x] != 0) continue;
            // The index is applied to a typed pointer, so image.stride is taken in pixels here,
            // not in bytes.
            if (image.depth == 4) {
                reinterpret_cast<uint32_t*>(image.pixels)[y * image.stride + x] = cleared;
            } else {
                reinterpret_cast<uint16_t*>(image.pixels)[y * image.stride + x] =
                    static_cast<uint16_t>(cleared);
            }
        }
    }
}

}  // namespace

// Finer levels have higher numbers: level -2 gives 29, level 5 gives 22.
int GetKeldraRes(int level) { return 27 - level; }

// An x of 20038400 becomes -20038200. Only one shift is made, so an x more than one and a half
// world widths from zero stays outside.
OrvGeoPoint InsideCMM(const OrvGeoPoint& point) {
    OrvGeoPoint inside = point;
    if (inside.x > kHalfWorldM) {
        inside.x -= kWorldM;
    } else if (inside.x < -kHalfWorldM) {
        inside.x += kWorldM;
    }
    return inside;
}

// Cutting (4, 4, 2, 2) out of (0, 0, 10, 10) leaves (0, 0, 10, 4) above, (0, 6, 10, 4) below, (0,
// 4, 4, 2) left and (6, 4, 4, 2) right.
std::vector<Rect> addRectOutOfIntersection(const std::vector<Rect>& rects, const Rect& cut) {
    std::vector<Rect> outside;
    for (const Rect& r : rects) {
        const int32_t left = std::max(r.x, cut.x);
        const int32_t top = std::max(r.y, cut.y);
        const int32_t right = std::min(r.x + r.width, cut.x + cut.width);
        const int32_t bottom = std::min(r.y + r.height, cut.y + cut.height);
        // Rectangles that merely share an edge do not overlap, so the original is kept whole.
        if (left >= right || top >= bottom) {
            outside.push_back(r);
            continue;
        }
        // Bands above and below span the whole width; the sides only the
        // overlap's rows, so no two pieces overlap.
        if (top > r.y) outside.emplace_back(r.x, r.y, r.width, top - r.y);
        if (bottom < r.y + r.height)
            outside.emplace_back(r.x, bottom, r.width, r.y + r.height - bottom);
        if (left > r.x) outside.emplace_back(r.x, top, left - r.x, bottom - top);
        if (right < r.x + r.width)
            outside.emplace_back(right, top, r.x + r.width - right, bottom - top);
    }
    return outside;
}

DAZLayerDrawer::DAZLayerDrawer(DAZContentType content,
                               std::shared_ptr<TileManager::OrvTileDataManager> manager)
    : mContent(content), mManager(std::move(manager)) {}

DAZLayerDrawer::DAZLayerDrawer(DAZContentType content,
                               std::shared_ptr<TileManager::OrvTileDataManager> manager,
                               std::string identifier)
    : ILayerDrawer(std::move(identifier)), mContent(content), mManager(std::move(manager)) {}

std::unique_ptr<ILayerDrawer> DAZLayerDrawer::Clone() const {
    // The copy constructor is private, out of reach of std::make_unique. The clone shares the tile
    // manager with its original.
    return std::unique_ptr<ILayerDrawer>(new DAZLayerDrawer(*this));
}

int DAZLayerDrawer::DrawMaps(const OrvGeoRect& rect, OrvImage& image,
                             std::shared_ptr<const DrawerMask> mask) {
    if (!IsVisible()) return kCoveredNothing;
    // A new object for each drawing keeps the base view from being shared between drawings.
    DAZLayerDrawerImpl impl(mContent, mManager.get());
    // The clippable flag arrives as `enhance`; like the brightness, it matters only when there is
    // a mask.
    return impl.DrawMaps(rect, image, mask.get(), IsClippable(), GetBrightness(), mClipCoverage);
}

}  // namespace Orvane::OrvDrawer
