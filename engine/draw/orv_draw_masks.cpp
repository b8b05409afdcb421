// The chart drawer's image operations around the layer walks: palettes
// between palette images and the 2D engine, polygons in the merge colour,
// dimming outside a colour, shading where no tile is installed, map and
// region boundaries, clearing, the merge of two drawings, and a message text
// tiled over a part of the view.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_coverage_drawers.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_selection.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {

namespace {

using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

constexpr uint32_t kMapBoundaryColor = 0xFF800000u;
constexpr uint32_t kDirectoryBoundaryColor = 0xFF0000FFu;
constexpr uint32_t kRegionBoundaryColor = 0xFF800000u;
constexpr uint32_t kTextBackground = 0xFFD8D8D8u;
constexpr int kMaxTextGapPx = 36;
constexpr int kMaxPaletteColors = 256;
constexpr int kChartBoundariesOption = 12;
// The text alignment the stamped messages are measured with.
constexpr Gr2D_Alignment kMessageAlignment = 10;
constexpr int kNoCoverageFont = 4;  // the fifth font of the window information

// Truncated metres to view pixels.
void ToViewPixels(const OrvChartView& view, const OrvGeoPoint& p, int& x, int& y) {
    view.ToPixels(OrvGeoPoint(static_cast<int>(p.x), static_cast<int>(p.y)), x, y);
}

// The packed value of a colour in a 16-bit format.
uint16_t Packed16(Velmarsh::Daz::Image::Color colour, PixelFormat format) {
    return static_cast<uint16_t>(colour.Pixel(format));
}

}  // namespace

// Copies the image's palette to the engine; SetImagePalette goes the other way. Having nothing to
// copy, such as a missing argument or an image without indexed pixels, counts as success.
bool OrvDraw::SetContextPalette(OrvImage* image, Orv2DEngine* engine) {
    if (image == nullptr || engine == nullptr || image->format != PixelFormat::Indexed8)
        return true;
    std::array<uint32_t, kMaxPaletteColors> colours{};
    // Entries beyond the 256 that an 8-bit index can address are dropped.
    const std::size_t count = std::min<std::size_t>(image->palette.size(), kMaxPaletteColors);
    for (std::size_t i = 0; i < count; ++i) colours[i] = image->palette[i].argb;
    engine->SetPalette(colours.data(), static_cast<uint32_t>(count));
    return true;
}

bool OrvDraw::SetImagePalette(Orv2DEngine* engine, OrvImage* image) {
    if (image == nullptr || engine == nullptr || image->format != PixelFormat::Indexed8)
        return true;
    std::array<uint32_t, kMaxPaletteColors> colours{};
    const uint32_t count = engine->GetPalette(colours.data(), kMaxPaletteColors);
    // The old entries go first, so the palette ends up exactly as long as the count the engine
    // reports.
    image->palette.clear();
    for (uint32_t i = 0; i < count; ++i) image->palette.emplace_back(colours[i]);
    return true;
}

bool OrvDraw::DrawRegionMask(const std::vector<std::vector<OrvGeoPoint>>& polygons, Color color) {
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) return false;
    Orv2DEngine* engine = mPltk->GetContext();
    engine->SetColor(color.argb);
    Gr2D_BoundingBox box{};
    mChartView->ToPixels(extents.lowerLeft, box.x0, box.y0);
    mChartView->ToPixels(extents.upperRight, box.x1, box.y1);
    std::vector<int> xy;
    for (const std::vector<OrvGeoPoint>& polygon : polygons) {
        // One buffer serves each polygon in turn and must be emptied, or the vertices of the last
        // one would join the next.
        xy.clear();
        for (const OrvGeoPoint& vertex : polygon) {
            int x = 0;
            int y = 0;
            ToViewPixels(*mChartView, vertex, x, y);
            xy.push_back(x);
            xy.push_back(y);
        }
        engine->ResetClipRect();
        engine->SetPolygonClippingBox(&box);
        // The buffer holds x and y in turn, but the count is in vertices: a square passes 8
        // integers and a count of 4.
        engine->PolyFillAddVertices(xy.data(), static_cast<int>(polygon.size()));
        engine->PolyFillDraw(false);
    }
    return true;
}

bool OrvDraw::DrawRegionsBoundaries(const std::vector<std::vector<OrvGeoPoint>>& polylines) {
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) return false;
    Orv2DEngine* engine = mPltk->GetContext();
    engine->SetColor(kRegionBoundaryColor);
    engine->ResetClipRect();
    for (const std::vector<OrvGeoPoint>& line : polylines) {
        // A line without a segment ends the walk with false; the lines before it are already
        // drawn.
        if (line.size() < 2) return false;
        for (std::size_t i = 1; i < line.size(); ++i) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ToViewPixels(*mChartView, line[i - 1], x1, y1);
            ToViewPixels(*mChartView, line[i], x2, y2);
            mPltk->DrawLine(x1, y1, x2, y2, Color(kRegionBoundaryColor));
        }
    }
    return true;
}

bool OrvDraw::DarkenImageExceptColor(OrvImage& image, Color color) {
    // Bit 0x40 of the boundary mode switches the dimming off. MaskOutsideRegions and
    // DrawTileCoverage test the same bit before they do their own work.
    if ((mMapBoundaryMode & 0x40) != 0) return false;
    if (!OrvTile::IsDatasetPresent()) return false;
    OrvCoverageDrawers::RegionCoverage(
        image, color,
        DrawInternal::IsNightMode() ? OrvCoverageDrawers::kBrighten : OrvCoverageDrawers::kDarken,
        OrvCoverageDrawers::kKeepThreeQuarters);
    return true;
}

// Dims what lies outside the chosen region subset. False means that the image was left alone: no
// filter, dimming switched off, no data set, no extents, or a view wholly inside the regions.
bool OrvDraw::MaskOutsideRegions() {
    if (mRegionSubset == kNoRegionFilter) return false;
    if ((mMapBoundaryMode & 0x40) != 0 || !OrvTile::IsDatasetPresent()) return false;
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) return false;
    OrvRegionsDataSet regions;
    // A subset the data set does not hold has no region: the whole view lies
    // outside (the data set would otherwise stay on every region).
    if (!regions.SetRegionSubSet(static_cast<OrvRegionsDataSet::OrvRegionsSubset>(mRegionSubset)))
        regions.SetRegionSubSet(OrvRegionsDataSet::kEmpty);
    OrvRegionPolygonList polygons;
    const int answer = regions.GetPolygonsListForRect(
        extents, static_cast<OrvGeoIntersectionType>(kOrvGeoCrossing | kOrvGeoInside), polygons);
    // With the view wholly inside there is nothing to dim, so the costly copy and repaint below
    // are spared.
    if (answer == kOrvGeoInside) return false;

    // The regions are painted in the merge colour over the drawing, all but
    // that colour is dimmed, and the painted pixels take the drawing back.
    Orv2DEngine* engine = mPltk->GetContext();
    OrvImage* image = mPltk->GetImage();
    // The engine's palette is read into the image before the copy, so that an indexed copy carries
    // the colours it was drawn with.
    SetImagePalette(engine, image);
    OrvImage drawn(*image);
    const Color inside(kMaskColor);
    // From here on the regions are recognised by colour alone, so the colour is reserved before
    // the polygons are painted. The copy above has to come earlier still, as it gives the region
    // pixels their drawing back.
    ReserveMergeColor(*image, inside);
    AddMergeColorToPalette(engine);
    const std::vector<std::vector<OrvGeoPoint>> rings(polygons.begin(), polygons.end());
    DrawRegionMask(rings, inside);
    // The engine's palette has gained the merge colour since the first read. An indexed image
    // needs that entry, because BlendImageInColor compares palette colours and would otherwise
    // find no region pixel.
    SetImagePalette(engine, image);
    DarkenImageExceptColor(*image, inside);
    BlendImageInColor(drawn, inside);
    // Gives the engine the palette as the image holds it after the dimming, so that later drawing
    // uses the same indices.
    SetContextPalette(image, engine);
    return true;
}

bool OrvDraw::DrawTileCoverage(OrvImage& image) {
    if ((mMapBoundaryMode & 0x40) != 0 || !OrvTile::IsDatasetPresent()) return false;
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) return false;
    const UNI::String kind(mContext.GetS57DataFlag() != 0 ? "S57T08" : "T08");
    // The coverage image is a member created on first use and drawn into again by later calls.
    if (!mCoverageImage) mCoverageImage = std::make_unique<OrvImage>();
    OrvImage& coverage = *mCoverageImage;
    OrvTile tiles(mContext.GetDrawingWidth(), mContext.GetDrawingHeight(), false);
    // A coverage image that cannot be drawn leaves the chart unshaded and is not reported as a
    // failure.
    if (!tiles.DrawCoverageImage(kind, extents, coverage, mPltk->GetPixelRatio())) return true;
    const auto mode =
        DrawInternal::IsNightMode() ? OrvCoverageDrawers::kBrighten : OrvCoverageDrawers::kDarken;
    const int angle = mPltk->GetRotationAngle();
    // Without rotation the coverage is used as it is, with 0 as its empty value; the 5-6-5 detour
    // below is for turned charts.
    if (angle == 0) {
        OrvCoverageDrawers::TileCoverage(image, coverage, 0, mode,
                                         OrvCoverageDrawers::kKeepThreeQuarters);
        return true;
    }
    // The coverage turns with the chart: as 5-6-5 pixels, rotated and cut
    // back to its size about the centre; the empty colour is the first of its
    // table in 5-6-5.
    const uint32_t first = coverage.palette.empty() ? 0u : coverage.palette.front().argb;
    // Keeps the top 5, 6 and 5 bits of red, green and blue. A first colour of 0xFFD8D8D8 gives 27,
    // 54 and 27, packed as 0xDEDB. The value must equal what the conversion makes of empty pixels,
    // or they would count as covered.
    const uint32_t empty =
        ((first >> 19) & 0x1Fu) << 11 | ((first >> 10) & 0x3Fu) << 5 | ((first >> 3) & 0x1Fu);
    OrvImage converted;
    converted.Set(coverage.width, coverage.height, PixelFormat::Rgb565, nullptr);
    converted.Convert(coverage);
    OrvImage rotated;
    rotated.Set(coverage.width, coverage.height, PixelFormat::Rgb565, nullptr);
    converted.Rotate(angle, rotated);
    rotated.CropFromCenter(coverage.width, coverage.height);
    OrvCoverageDrawers::TileCoverage(image, rotated, empty, mode,
                                     OrvCoverageDrawers::kKeepThreeQuarters);
    return true;
}

bool OrvDraw::ClearMap(Color& color) {
    // The caller's colour is changed too: it keeps red, green and blue and takes its alpha from
    // the background opacity. With an opacity of 128, 0xFF102030 becomes 0x80102030.
    color = Color((color.argb & 0x00FFFFFFu) |
                  (static_cast<uint32_t>(mBackgroundOpacity & 0xFF) << 24));
    return mPltk->ClearContext(mPltk->GetContext(), color);
}

// Lays equal stamps out in a centred grid. A view of 800 by 480 and a text of 200 by 40 give gaps
// of 36 and 40, steps of 236 and 80, 3 columns and 6 rows. The first stamp starts at 64 (92 / 2 +
// 18) and 20 (0 / 2 + 20), and the last column ends at 736, leaving 64 on the right as well.
OrvDraw::TextTiling OrvDraw::TileText(int viewW, int viewH, int textW, int textH) {
    TextTiling t;
    // The gap turns negative when the text is wider than the view. A text of 150 in a view of 100
    // gives gap -50, step 100, one column and a start of -25, so both ends are cut alike.
    const int gapX = std::min(viewW - textW, kMaxTextGapPx);
    const int gapY = std::min(viewH - textH, textH);
    t.stepX = textW + gapX;
    t.stepY = textH + gapY;
    // A step of 0 or less (an empty text image, or one that fills the view
    // exactly with no gap) stamps nothing rather than divide by zero.
    if (t.stepX <= 0 || t.stepY <= 0) return t;
    t.columns = viewW / t.stepX;
    t.rows = viewH / t.stepY;
    t.startX = (viewW % t.stepX) / 2 + gapX / 2;
    t.startY = (viewH % t.stepY) / 2 + gapY / 2;
    return t;
}

// Draws the text once into a small image through the icon context, then stamps that image over the
// area with the drawing engine. The caller's area is narrowed to its visible part; an area out of
// view gives false and stays unchanged.
bool OrvDraw::DrawTextOnMap(const UNI::String& text, OrvGeoRect& area, int font) {
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) return false;
    OrvGeoRect visible;
    if (!visible.Intersect(area, extents)) return false;
    area = visible;

    Orv2DEngine* icon = mPltk->GetIconContext();
    Orv2DEngine* engine = mPltk->GetContext();
    if (icon == nullptr || engine == nullptr) return false;
    Gr2D_Font info;
    icon->GetTextInfo(text, font, info);
    icon->StringAlignment(kMessageAlignment);
    const int ratio = mPltk->GetPixelRatio();
    const int textW = info.width * ratio;
    const int textH = info.height * ratio;
    if (textW <= 0 || textH <= 0) return false;
    OrvImage stamp;
    // The stamp uses the drawing's own pixel format, since its raw pixels are handed to the
    // drawing engine below.
    if (!stamp.Set(textW, textH, mPltk->GetImageFormat(), nullptr)) return false;

    SetCurrentDisplayMode();
    const Color textColour = GetAnnotationColor();
    icon->SetFrameBuffer(textW, textH, stamp.pixels, ratio);
    mPltk->SetTextPosition(textW / 2, 0);
    const std::string utf8 = text.toUtf8();
    mPltk->DrawText(icon, utf8.c_str(), font, textColour, Color(kTextBackground), true);
    // Read after the text is drawn, so that an indexed stamp has the colours its pixels refer to;
    // the loop below passes them on to the drawing engine.
    SetImagePalette(icon, &stamp);

    engine->SetGMode(0);
    engine->SetTransparencyFlag(true);
    // This must be the same colour that DrawText received as background: the engine leaves it out,
    // so the chart shows between the letters.
    engine->SetTransparencyColor(kTextBackground);
    engine->SetBitmapZoom(1, 1);
    for (std::size_t i = 0; i < stamp.palette.size() && i < kMaxPaletteColors; ++i)
        engine->SetBitmapPaletteEntry(static_cast<uint32_t>(i), stamp.palette[i].argb);

    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ScreenPoint(area.lowerLeft, x1, y1);
    ScreenPoint(area.upperRight, x2, y2);
    // The clip confines the stamps to the visible area, while the grid below is computed from the
    // whole drawing. Texts of equal size in neighbouring areas therefore fall on one common grid.
    engine->SetClipRect(x1, y1, x2 - x1, y2 - y1);

    const TextTiling tiling = TileText(mContext.GetWidth(), mContext.GetHeight(), textW, textH);
    // A depth of 0 is taken as one byte per pixel, so the bit count and stride below stay usable.
    const int bytesPerPixel = std::max<int>(stamp.depth, 1);
    Gr2D_RawImages raw{};
    raw.valid = 1;
    raw.data = stamp.pixels;
    raw.width = textW;
    raw.height = textH;
    raw.bitsPerPixel = static_cast<uint8_t>(bytesPerPixel * 8);
    // The stride counts bytes for 8- and 24-bit images, pixels otherwise.
    raw.bytesPerRow = static_cast<int32_t>(stamp.stride) *
                      (bytesPerPixel == 2 || bytesPerPixel == 4 ? bytesPerPixel : 1);
    // A 16-bit stamp with a stride of 200 pixels and 40 rows has 400 bytes a row and 16000 in
    // total.
    raw.bytesPerImage = raw.bytesPerRow * textH;
    for (int i = 0; i < tiling.columns; ++i) {
        for (int j = 0; j < tiling.rows; ++j) {
            engine->SetAbsPosition(tiling.startX + i * tiling.stepX,
                                   tiling.startY + j * tiling.stepY);
            engine->PrintBitmapWithData(raw);
        }
    }
    // The clip and the bitmap palette were changed for the stamps alone, so both are set again
    // before other drawing follows.
    engine->ResetClipRect();
    OrvPltk::SetBitmapPalette(engine);
    return true;
}

bool OrvDraw::DrawTextForNoCoverage(const UNI::String& text, const UNI::String& tileKind) {
    // Community depth tiles get their text in mode 2, or in mode 1 once published coverage is
    // there. In other cases there is nothing to write, which counts as success.
    const bool communityDepth = tileKind == UNI::String("ugd");
    if (communityDepth && !(mFathomweaveMode == 2 || (mFathomweaveMode == 1 && mPublishedCoverage)))
        return true;
    OrvGeoRect extents;
    if (!mChartView->GetExtents(extents, true)) return false;
    std::vector<UNI::String> names;
    if (!OrvTile::CheckInView(tileKind, extents, mChartView->GetZoomLevel(), true, names))
        return false;
    const int font = mPltk->GetWindowInfo().fonts[kNoCoverageFont];
    const bool chartTiles = tileKind == UNI::String("qz2");
    for (const UNI::String& name : names) {
        // In mode 1 the published tiles are left without a message; mode 2 marks them as well.
        if (communityDepth && mFathomweaveMode == 1 && mPublishedTiles.count(name) != 0) continue;
        UNI::String message = text;
        // Chart tiles replace the common text with one of their own, and a tile that has none is
        // skipped.
        if (chartTiles && !OrvTile::GetText(name, message)) continue;
        OrvGeoPoint lowerLeft;
        OrvGeoPoint upperRight;
        if (!OrvTile::ExtentsByFileName(name, lowerLeft, upperRight, UNI::String("qz2"))) continue;
        OrvGeoRect tileArea(lowerLeft, upperRight);
        // The result is ignored on purpose of the loop: a tile out of view gives false, and the
        // remaining tiles still need their text. The call narrows tileArea, which is local to this
        // turn.
        DrawTextOnMap(message, tileArea, font);
    }
    return true;
}

bool OrvDraw::DrawMapBoundaries(TypeOfDrawing drawing) {
    // The mode is a set of bits: 0x01 turns the outlines off, 0x02 keeps map levels 5 to 8, 0x04
    // keeps levels up to 4, and 0x20 adds the directory extents. With both 0x02 and 0x04 set, 0x02
    // wins.
    if ((mMapBoundaryMode & 0x01) != 0) return false;
    if ((drawing & kDrawLines) == 0 || mDetailMgr->GetChartOption(kChartBoundariesOption) != 1)
        return true;
    const ViewExtents2_tag* view = mChartView->GetViewExtents();
    if (view == nullptr) return false;
    MapDirectory2_tag* directories = nullptr;
    int count = 0;
    if (!mContext.GetMapDirectoryList(0, &view->corners, 0, 0, &directories, &count, false) ||
        directories == nullptr || count <= 0)
        return false;
    Orv2DEngine* engine = mPltk->GetContext();
    Color background = mPltk->GetBackGroundColor();
    // Must be paired with StopRasterRotation below, so the loops skip with continue and do not
    // return.
    mPltk->StartRasterRotation(engine, true, background);
    auto drawRect = [&](const ViewCorners_tag& r, uint32_t colour) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        mChartView->ToPixels(OrvGeoPoint(r.x1, r.y1), x1, y1);
        mChartView->ToPixels(OrvGeoPoint(r.x2, r.y2), x2, y2);
        mPltk->DrawRectangle(engine, x1, y1, x2, y2, colour);
    };
    for (int d = 0; d < count; ++d) {
        const MapDirectory2_tag& directory = directories[d];
        UNI::String relative;
        const UNI::String file = OrvChart::GetInstance().GetFileName(directory.chartId);
        std::string name = file.toUtf8();
        // The tile lookup is asked with the bare file name: "a/b/c" becomes "c", and a name
        // without a slash stays whole.
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
        // Tiles of a tile data set are not outlined.
        if (OrvTile::GetRelativePath(UNI::String(name.c_str()), relative)) continue;
        for (int m = 0; m < directory.count && directory.entries != nullptr; ++m) {
            const MapHeader2_tag& map = directory.entries[m];
            const int level = map.mapLevel;
            if ((mMapBoundaryMode & 0x02) != 0) {
                if (level < 5 || level > 8) continue;
            } else if ((mMapBoundaryMode & 0x04) != 0) {
                if (level > 4) continue;
            }
            ViewCorners_tag rect{map.x1, map.y1, map.x2, map.y2};
            if (ch2_IntersectRects(&view->corners, &rect) == 0) continue;
            drawRect(rect, kMapBoundaryColor);
        }
        if ((mMapBoundaryMode & 0x20) != 0) {
            // Works on a copy, because the intersection takes the rectangle by address and the
            // directory entry belongs to the list.
            ViewCorners_tag rect = directory.extent;
            if (ch2_IntersectRects(&view->corners, &rect) != 0)
                drawRect(rect, kDirectoryBoundaryColor);
        }
    }
    mPltk->StopRasterRotation(engine);
    return true;
}

// Replaces the pixels of the current image that have the given colour with those at the same place
// in other. Images of different format or size give false and nothing is changed.
bool OrvDraw::BlendImageInColor(OrvImage& other, Color color) {
    OrvImage* image = mPltk->GetImage();
    if (image->format != other.format || image->width != other.width ||
        image->height != other.height)
        return false;
    if (image->pixels == nullptr || other.pixels == nullptr) return true;
    switch (image->format) {
        case PixelFormat::Rgb565:
        case PixelFormat::Argb1555:
        case PixelFormat::Argb4444:
        case PixelFormat::Rgba4444: {
            // The key is packed in the image's own format, so that whole 16-bit pixels can be
            // compared.
            const uint16_t key = Packed16(color, image->format);
            for (int32_t y = 0; y < image->height; ++y) {
                // The stride is added to a 16-bit pointer and so counts pixels: with a stride of
                // 800, row 2 starts 1600 pixels or 3200 bytes in.
                uint16_t* row = reinterpret_cast<uint16_t*>(image->pixels) +
                                static_cast<std::size_t>(y) * image->stride;
                const uint16_t* from = reinterpret_cast<const uint16_t*>(other.pixels) +
                                       static_cast<std::size_t>(y) * other.stride;
                for (int32_t x = 0; x < image->width; ++x)
                    if (row[x] == key) row[x] = from[x];
            }
            return true;
        }
        case PixelFormat::Indexed8:
            for (int32_t y = 0; y < image->height; ++y) {
                uint8_t* row = image->pixels + static_cast<std::size_t>(y) * image->stride;
                const uint8_t* from = other.pixels + static_cast<std::size_t>(y) * other.stride;
                for (int32_t x = 0; x < image->width; ++x) {
                    const std::size_t index = row[x];
                    // The bounds test keeps an index beyond the palette from being looked up; such
                    // a pixel stays. What is copied is an index too, so other must have been drawn
                    // with matching palette entries.
                    if (index < image->palette.size() && image->palette[index] == color)
                        row[x] = from[x];
                }
            }
            return true;
        default:
            // Other formats are left as they are and still answer true, so the result does not
            // prove that pixels were replaced.
            return true;
    }
}

OrvDraw::Color OrvDraw::GetAnnotationColor() const {
    SetCurrentDisplayMode();
    // Opaque black is the answer that stands if the lookup writes no colour, as its result is not
    // checked.
    Color colour(0xFF000000u);
    mPltk->GetObjectEntry(7, colour);
    return colour;
}

}  // namespace Orvane
