// Punctual data on top of a drawn chart, the billboard images of single
// items, the numeric labels of dynamic tide and current icons, and the split
// of multi-line annotations.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_pltk.h"

namespace Orvane {

namespace {

// Draws point records onto a projected chart and renders single items into standalone images.
// Chart drawing converts each position to pixels, rotates it, then draws text, symbols or a
// sounding by category, leaving higher categories to another drawer. The image methods share one
// sequence on the icon engine: measure, multiply by the pixel ratio, fit the image, bind its
// pixels as the frame buffer, then draw. Both paths place their output through the text position
// held by the shared toolkit object, so it has to be set before each draw. The remaining methods
// answer label size, offset and colour queries, and split annotations into one item per line.
constexpr uint32_t kPunctualEngineOk = 0x80000000u;
// Marks an absent icon in both the table and the index field; a diamond item is drawn only when
// neither holds it.
constexpr int kNoIcon = -1;
constexpr int kDiamondKind = 0;
constexpr int kMultilineAnnotationKind = 220;
constexpr int kNoBitmapIndex = 255;
constexpr uint32_t kLabelEdgeColour = 0xFFFF0000u;
constexpr uint32_t kSymbolColour = 0xFF000000u;
// Object colours of the annotation texts and of soundings (day and night).
constexpr int kObjectColourText = 7;
constexpr int kObjectColourSoundingNight = 6;

// Label types of the renderer's numeric labels, by record category.
int LabelTypeOf(int category) {
    // The result selects the toolkit's label style. Soundings fall into the default 3, the same
    // value the sounding calls below pass literally, so the two have to stay in step.
    if (category == kPunctualCurrentStation) return 1;
    if (category == kPunctualTideStation) return 0;
    return 3;
}

// Text alignment of an annotation part by the class that gave it.
Gr2D_Alignment AlignmentOf(int kind, int aux) {
    // These values go straight to the engine's StringAlignment. Only multi-line annotations take
    // their alignment from the record, through aux; the other kinds are fixed here.
    if (kind == 75) return 10;
    if (kind == 126 || kind == 158) return 18;
    if (kind == kMultilineAnnotationKind) return aux;
    return kGr2D_AlignDefault;
}

// Reads the global setting on each call, and every mode other than Night counts as day.
bool IsNight() { return OrvGlobalSettings::GetInstance().GetDisplayMode() == DisplayMode::Night; }

}  // namespace

// ---- drawing into the chart image

bool OrvDraw::DrawPunctualData(SPunctualData* data, int count, Color& halo) {
    PltkProfiler& profiler = mPltk->GetProfiler();
    profiler.BeginPunctualDataProfiling();
    SetCurrentDisplayMode();
    Orv2DEngine* engine = mPltk->GetContext();
    const Color text = GetAnnotationColor();
    Color sounding(kSymbolColour);
    mPltk->GetObjectEntry(IsNight() ? kObjectColourSoundingNight : kObjectColourText, sounding);
    engine->ResetClipRect();
    if (data == nullptr) return true;

    // Symbol offsets are subtracted from the anchor, whereas annotation text adds its offsets.
    // With an anchor at 100 and dx 8, a symbol starts at 92 and a text at 108.
    const auto drawSymbol = [&](const SPunctualData& record, const SPunctualItem& item, int px,
                                int py) {
        mPltk->SetTextPosition(px - item.dx, py - item.dy);
        mPltk->DrawBitmap(engine, item.iconTable, item.icon, Color(kSymbolColour), false, 0, 0, 0);
        profiler.AddPunctualData(record.fileName, item.kind, 1);
    };
    // A stop request is honoured between records, so a record already begun is completed. The
    // method returns true in that case as well.
    for (int r = 0; r < count && !mPltk->IsStopRequested(); ++r) {
        SPunctualData& record = data[r];
        int sx = 0;
        int sy = 0;
        mChartView->ToPixels(OrvGeoPoint(record.x, record.y), sx, sy);
        int px = 0;
        int py = 0;
        // Projection comes first and rotation second; everything drawn here for this record is
        // placed relative to the rotated point.
        mPltk->RotatePoint(sx, sy, px, py);

        // This is an ordered comparison, so the enum order matters: any category numbered at or
        // above the port with icon goes to the other drawer and skips the code below.
        if (record.category >= kPunctualPortWithIcon) {
            mDrawBP->DrawItem(record, halo);
            profiler.AddPunctualData(record.fileName, record.category, 0);
            continue;
        }
        if (record.category == kPunctualAnnotation) {
            for (const SPunctualItem& item : record.items) {
                // Within an annotation, a diamond item is a bitmap and every other kind is text.
                // The diamond's branch skips the text drawing even when it has no icon.
                if (item.kind == kDiamondKind) {
                    if (item.iconTable != kNoIcon && item.icon != kNoIcon)
                        drawSymbol(record, item, px, py);
                    continue;
                }
                // Alignment is engine state, so it is set again for each text; otherwise a text
                // would inherit the alignment of the one before it.
                engine->StringAlignment(AlignmentOf(item.kind, record.aux));
                mPltk->SetTextPosition(px + item.dx, py + item.dy);
                // For text items the icon field carries the font, not a bitmap index.
                mPltk->DrawText(engine, item.text.cString(), item.icon, text, halo, false);
                profiler.AddPunctualData(record.fileName, item.kind, 1);
            }
            continue;
        }
        std::size_t first = 0;
        if (record.category == kPunctualSounding) {
            // The first item of a sounding holds its label text, so it is kept out of the symbol
            // loop. That text only serves to find the offset; the digits drawn come from
            // record.value.
            first = 1;
            if (!record.items.empty() && !record.items.front().text.empty()) {
                int dx = 0;
                int dy = 0;
                if (mPltk->GetNumericLabelOffset(record.items.front().text.cString(), 3, dx, dy,
                                                 false)) {
                    mPltk->SetTextPosition(px - dx, py - dy);
                    mPltk->DrawSpotSounding(engine, record.value, true, sounding, halo, false,
                                            false, 3);
                }
            }
        }
        // An aux of 1 limits the record to its first item. With three items, an ordinary record
        // then draws item 0 alone, and a sounding draws no symbols because its loop already starts
        // at 1.
        const std::size_t last =
            record.aux == 1 ? std::min<std::size_t>(1, record.items.size()) : record.items.size();
        for (std::size_t i = first; i < last; ++i) drawSymbol(record, record.items[i], px, py);
    }
    return true;
}

// ---- billboards

bool OrvDraw::DrawAnnotation(const char* text, unsigned font, const Color& colour,
                             const Color& halo, OrvImage* image, bool clear) {
    // The text is measured before the image is touched, so an empty measurement returns false and
    // leaves the image as it was.
    if (text == nullptr || image == nullptr) return false;
    Orv2DEngine* icon = mPltk->GetIconContext();
    const int ratio = mPltk->GetPixelRatio();
    Gr2D_Font info;
    icon->GetTextInfo(UNI::String(text), static_cast<int>(font), info);
    const int width = info.width * ratio;
    const int height = info.height * ratio;
    if (width <= 0 || height <= 0) return false;
    // The image must match the text exactly, so it is set up again on any difference in size. A 40
    // by 12 text at ratio 2 needs 80 by 24 pixels.
    if ((image->width != width || image->height != height) &&
        !image->Set(width, height, mPltk->GetImageFormat(), nullptr)) {
        return false;
    }
    // Binding has to follow the resize, because the engine is given the image's final dimensions
    // and pixel pointer.
    icon->SetFrameBuffer(image->width, image->height, image->pixels, ratio);
    icon->StringAlignment(kGr2D_AlignDefault);
    mPltk->SetTextPosition(0, 0);
    const bool drawn = mPltk->DrawText(icon, text, static_cast<int>(font), colour, halo, clear);
    SetImagePalette(icon, image);
    return drawn;
}

// Index 255 means there is no bitmap and fails at once. The size is asked for the whole set, not
// for the single index.
bool OrvDraw::DrawNavaid(int set, int index, const Color& colour, OrvImage* image) {
    if (image == nullptr || index == kNoBitmapIndex) return false;
    SetCurrentDisplayMode();
    Orv2DEngine* icon = mPltk->GetIconContext();
    const int ratio = mPltk->GetPixelRatio();
    Gr2D_RawImages info{};
    if (icon->GetBitmapInfo(set, info) != kPunctualEngineOk) return false;
    const int width = info.width * ratio;
    const int height = info.height * ratio;
    if (width <= 0 || height <= 0) return false;
    // Unlike the annotation image, this one only grows. A larger image is kept at its size, so
    // callers can't take its dimensions as those of the bitmap.
    if ((image->width < width || image->height < height) &&
        !image->Set(width, height, mPltk->GetImageFormat(), nullptr)) {
        return false;
    }
    icon->SetFrameBuffer(image->width, image->height, image->pixels, ratio);
    mPltk->SetTextPosition(0, 0);
    if (!mPltk->DrawBitmap(icon, set, index, colour, true, 0, 0, 0)) return false;
    SetImagePalette(icon, image);
    return true;
}

// Measuring and drawing must receive the same depth, showWhole flag and label type 3, or the
// digits would not fit the image sized for them.
bool OrvDraw::DrawSpotSounding(float depth, bool showWhole, const Color& colour, const Color& halo,
                               OrvImage* image) {
    if (image == nullptr) return false;
    Orv2DEngine* icon = mPltk->GetIconContext();
    const int ratio = mPltk->GetPixelRatio();
    const Gr2D_Font size = mPltk->SpotSoundingTextInfo(icon, depth, showWhole, false, 3);
    const int width = size.width * ratio;
    const int height = size.height * ratio;
    if (width <= 0 || height <= 0) return false;
    if ((image->width != width || image->height != height) &&
        !image->Set(width, height, mPltk->GetImageFormat(), nullptr)) {
        return false;
    }
    icon->SetFrameBuffer(image->width, image->height, image->pixels, ratio);
    mPltk->SetTextPosition(0, 0);
    if (!mPltk->DrawSpotSounding(icon, depth, showWhole, colour, halo, true, false, 3))
        return false;
    SetImagePalette(icon, image);
    return true;
}

// ---- numeric labels

bool OrvDraw::ShouldDrawNumericLabel() const { return mChartView->GetZoomLevel() < 2; }

// Renders a label into an image of exactly its size, filling it with the background, drawing the
// text and then a line along the right edge. Empty text or a failed measurement returns false
// before the image is changed.
bool OrvDraw::DrawNumericLabel(const Color& background, const UNI::String& text, bool showWhole,
                               int category, OrvImage* image, const Color& colour) {
    if (image == nullptr || text.empty()) return false;
    const int type = LabelTypeOf(category);
    const int ratio = mPltk->GetPixelRatio();
    int width = 0;
    int height = 0;
    int penX = 0;
    int penY = 0;
    int w = 0;
    int h = 0;
    if (mPltk->GetNumericLabelSize(text.cString(), w, h, showWhole, false, type)) {
        // Two extra points of width are added before scaling: a label 20 points wide at ratio 2
        // gives 44 pixels.
        width = (w + 2) * ratio;
        height = h * ratio;
        int dx = 0;
        int dy = 0;
        mPltk->GetNumericLabelOffset(text.cString(), type, dx, dy, false, showWhole);
        // The pen is the negated offset, the same subtraction the chart drawing applies to its
        // anchor, here with the anchor at the image origin.
        penX = -dx;
        penY = -dy;
    }
    if (width <= 0 || height <= 0) return false;
    // Set is needed when either dimension is too small; an image large enough in both is only cut
    // down. From 60 by 20, a 40 by 20 label takes Resize, while 40 by 30 takes Set.
    if (image->width < width || image->height < height) {
        if (!image->Set(width, height, mPltk->GetImageFormat(), nullptr)) return false;
    } else if (image->width != width || image->height != height) {
        image->Resize(width, height);
    }
    // A reused image keeps the pixels of its last label: fill it whatever
    // its history so nothing stale shows under this one.
    image->Fill(background);
    Orv2DEngine* icon = mPltk->GetIconContext();
    icon->SetFrameBuffer(image->width, image->height, image->pixels, ratio);
    mPltk->SetTextPosition(penX, penY);
    mPltk->DrawDynamicNumericLabel(icon, type, text.cString(), showWhole, colour, background, true);
    // The label's right edge, in the second engine's points.
    const int edge = width / ratio - 1;
    icon->SetColor(kLabelEdgeColour);
    icon->SetGMode(0);
    icon->ResetClipRect();
    icon->DrawSmartLine(true, edge, 0, edge, height / ratio);
    return true;
}

// Returns the size in pixels. The scaling runs whether or not the measurement succeeded, so width
// and height should hold defined values before the call.
bool OrvDraw::GetNumericLabelSize(const char* text, int& width, int& height, bool showWhole,
                                  bool forceDecimal, int category) const {
    const bool ok = mPltk->GetNumericLabelSize(text, width, height, showWhole, forceDecimal,
                                               LabelTypeOf(category));
    width *= mPltk->GetPixelRatio();
    height *= mPltk->GetPixelRatio();
    return ok;
}

// Gives the offset of the first item's text in pixels. Without such a text the lookup is skipped
// but dx and dy are still multiplied, so the caller has to initialise them.
bool OrvDraw::GetNumericLabelOffset(const SPunctualData& data, int& dx, int& dy,
                                    bool forceDecimal) const {
    bool ok = false;
    if (!data.items.empty() && !data.items.front().text.empty()) {
        ok = mPltk->GetNumericLabelOffset(data.items.front().text.cString(),
                                          LabelTypeOf(data.category), dx, dy, forceDecimal);
    }
    dx *= mPltk->GetPixelRatio();
    dy *= mPltk->GetPixelRatio();
    return ok;
}

// The same lookup without the pixel ratio, for callers that work in the toolkit's own units;
// without a text, dx and dy stay untouched.
bool OrvDraw::GetPltkNumericLabelOffset(const SPunctualData& data, int& dx, int& dy,
                                        bool forceDecimal) const {
    if (data.items.empty() || data.items.front().text.empty()) return false;
    return mPltk->GetNumericLabelOffset(data.items.front().text.cString(),
                                        LabelTypeOf(data.category), dx, dy, forceDecimal);
}

// Starts from palette entry 2 at night or 0 otherwise, lets the photo overlay adjust it for the
// depth, then searches the palette for the exact result. A colour that isn't in the palette, like
// any record other than a sounding, gives 0.
int OrvDraw::GetNumericLabelColorIndex(const SPunctualData& data) const {
    if (data.category != kPunctualSounding) return 0;
    const auto& colours = OrvPltk::kSpotSoundingColors;
    Color colour(colours[IsNight() ? 2 : 0]);
    mPltk->UpdateColorForPhotoOverlay(data.value, colour);
    const auto it = std::find(colours.begin(), colours.end(), colour.argb);
    return it == colours.end() ? 0 : static_cast<int>(it - colours.begin());
}

// Keeps the palette's order, so an index from GetNumericLabelColorIndex can be used directly on
// this list.
std::vector<OrvDraw::Color> OrvDraw::GetNumericLabelColors() {
    std::vector<Color> out;
    for (uint32_t c : OrvPltk::kSpotSoundingColors) out.emplace_back(c);
    return out;
}

// ---- multi-line annotations

bool OrvDraw::SplitMultilineAnnotation(const SPunctualData& in, SPunctualData& out) const {
    if (in.category != kPunctualAnnotation) return false;
    // Parts are collected locally first, so out is left unchanged when nothing qualifies and the
    // method returns false.
    std::vector<SPunctualItem> items;
    for (const SPunctualItem& item : in.items) {
        if (item.kind == kDiamondKind) {
            items.push_back(item);
            continue;
        }
        // Diamonds are copied as they are and multi-line texts are split; items of other kinds are
        // dropped from the result.
        if (item.kind != kMultilineAnnotationKind) continue;
        for (const OrvPltk::LineOffset& line :
             mPltk->GetLinesOffset(item.text, item.icon, in.aux)) {
            // Each part copies the whole item, so it keeps the kind and font, and only its text
            // and position differ. An item at (5, 10) with a line offset of (0, 12) gives a part
            // at (5, 22).
            SPunctualItem part = item;
            part.text = line.text;
            part.dx += line.dx;
            part.dy += line.dy;
            items.push_back(std::move(part));
        }
    }
    if (items.empty()) return false;
    out.category = in.category;
    out.x = in.x;
    out.y = in.y;
    out.mapId = in.mapId;
    out.fileName = in.fileName;
    out.layerOffset = in.layerOffset;
    // The drawing code reads aux as the alignment of multi-line parts, so it has to travel with
    // them.
    out.aux = in.aux;
    out.value = in.value;
    // The header fields above are overwritten, but the items are appended, so any that out already
    // held remain in front.
    out.items.insert(out.items.end(), std::make_move_iterator(items.begin()),
                     std::make_move_iterator(items.end()));
    return true;
}

}  // namespace Orvane
