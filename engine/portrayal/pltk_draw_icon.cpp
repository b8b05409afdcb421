// The icon of one chart object from its legend, for the object-details
// screens and search results: point symbols centred with their pins set
// aside and drawn last, soundings and text objects as text, area styles as a
// filled and outlined square and line styles as a stroke, cropped to what
// was drawn.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_point.h"

namespace Orvane {

namespace {

// Success is this value and not zero, so engine results are compared with it and must not be
// tested as booleans.
constexpr uint32_t kIconEngineOk = 0x80000000u;
// The same colour as entry 7 of kDaySymbols, the transparency key of the day palette.
constexpr uint32_t kIconTransparentKey = 0xFFC0C0C0u;
constexpr int kSeabedTextClass = 126;
constexpr int kWeedTextClass = 158;
constexpr int kSoundingClass = 136;
constexpr int kPanoramicClass = 215;
constexpr int kHlcSet = 77;
constexpr int kPinSet = 76;
constexpr int kPinSetLarge = 95;
constexpr int kDiamondImage = 9;
constexpr int kLabelObjectColour = 7;
constexpr int kSoundingObjectColour = 6;
constexpr int kTextIconSidePt = 64;
constexpr int kMinimumHalfSidePt = 32;
constexpr int kStyleIconSidePt = 32;
constexpr int kPinCanvasPt = 40;
constexpr int kIconFont = 3;

bool IsPinSet(int set) { return set == kPinSet || set == kPinSetLarge; }

// A pin waits here until the icon is cropped, because the far corner that mark 1 refers to is
// known only then.
struct SetAsidePin {
    PltkGroupInfo symbol;
    int mark;  // 0: at its pivot; 1: beyond the icon's far corner
};

// Turns a 32-bit picture by `angle` degrees clockwise on screen about its
// centre into `target` (of the same size and format), nearest pixel; what
// no source pixel covers keeps the target's fill. The image library turns
// 8-, 16- and 24-bit pictures only, and current icons are turned through a
// 32-bit copy.
void TurnAboutCentre32(const OrvImage& source, int angle, OrvImage& target) {
    if (source.pixels == nullptr || target.pixels == nullptr || source.depth != 4 ||
        target.depth != 4 || source.width != target.width || source.height != target.height)
        return;
    const double radians = static_cast<double>(angle % 360) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double cx = source.width / 2.0;
    const double cy = source.height / 2.0;
    const auto* from = reinterpret_cast<const uint32_t*>(source.pixels);
    auto* to = reinterpret_cast<uint32_t*>(target.pixels);
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            // Works backwards from each target pixel to its source pixel, so the turned picture
            // has no holes. At 90 degrees in a 64 by 64 picture, target (40,32) has dx 8.5 and dy
            // 0.5 and reads source (32,23): what was above the centre moves to its right. The
            // floor matters at the edges, since a plain cast would turn -0.3 into column 0.
            const double u = std::floor(c * dx + s * dy + cx);
            const double v = std::floor(-s * dx + c * dy + cy);
            if (u < 0.0 || v < 0.0 || u >= source.width || v >= source.height) continue;
            // Both strides count pixels here, as the pointers step by 32 bits.
            to[static_cast<std::ptrdiff_t>(y) * target.stride + x] =
                from[static_cast<std::ptrdiff_t>(v) * source.stride + static_cast<int>(u)];
        }
    }
}

}  // namespace

// Draws straight into out when the wanted format is the renderer's own, so a failure there can
// leave out already resized. For another format it draws into a temporary picture first and
// touches out only after that drawing succeeded.
bool OrvPltk::DrawIcon(const PltkLegendInfo* legend, OrvImage& out,
                       Velmarsh::Daz::Image::PixelFormat format, bool detailed) {
    if (legend == nullptr) return false;
    // Follows the requested format, not the renderer's: transparent white where there is alpha,
    // otherwise opaque white.
    const Color background(Color::HasAlphaChannel(format) ? 0x00FFFFFFu : 0xFFFFFFFFu);
    if (format == mFormat) return DrawIconPrivate(legend, out, background, detailed);
    OrvImage drawn;
    if (!DrawIconPrivate(legend, drawn, background, detailed)) return false;
    // An empty drawing is a success without a picture, so it skips the conversion and only clears
    // out.
    if (drawn.width <= 0 || drawn.height <= 0) {
        out.Clear();
        return true;
    }
    if (!out.Set(drawn.width, drawn.height, format, nullptr)) return false;
    return out.Convert(drawn);
}

// Picks one of three ways to draw, by the legend's content, then crops and adds the pins. The
// engine is a member, so clip, palette and pattern settings made for one icon can still hold when
// the next one starts; each branch has to set what it depends on.
bool OrvPltk::DrawIconPrivate(const PltkLegendInfo* legend, OrvImage& image,
                              const Color& background, bool detailed) {
    const int r = mPixelRatio;
    Orv2DEngine* icon = mIconEngine.get();
    Color label(0xFF000000u);
    GetObjectEntry(kLabelObjectColour, label);
    // Sizes are in points and the picture in pixels: 32 points at ratio 2 give 64 by 64 pixels.
    // The engine draws into the picture's own memory, so whatever replaces or resizes the picture
    // later must be followed by another SetFrameBuffer before drawing goes on.
    const auto prepare = [&](int sidePt) {
        if (!image.Set(sidePt * r, sidePt * r, mFormat, nullptr)) return false;
        icon->SetFrameBuffer(image.width, image.height, image.pixels, r);
        return true;
    };
    std::vector<SetAsidePin> pins;

    // Points win over the kind: a legend that has any is drawn from them even if it is marked as
    // an area or line. A point legend without points is an error, unlike an unknown kind, which
    // gives an empty picture.
    if (legend->kind == kLegendPoint || !legend->points.empty()) {
        if (legend->points.empty()) return false;
        const PltkGroupInfo& first = legend->points.front();
        // The first point's class decides for the whole legend; in the two text cases the other
        // points are not drawn.
        if (first.objectCode == kSeabedTextClass || first.objectCode == kWeedTextClass) {
            if (!prepare(kTextIconSidePt)) return false;
            SetTextPosition(kTextIconSidePt / 2, kTextIconSidePt / 2);
            icon->StringAlignment(kGr2D_AlignDefault);
            DrawText(icon, first.text.cString(), mWindow.fonts[kIconFont], label, background, true);
        } else if (first.objectCode == kSoundingClass) {
            if (!prepare(kTextIconSidePt)) return false;
            Color sounding(0xFF000000u);
            GetObjectEntry(kSoundingObjectColour, sounding);
            SetTextPosition(kTextIconSidePt / 4, kTextIconSidePt / 2);
            DrawSpotSounding(icon, first.value, true, sounding, background, true, false, 3);
        } else {
            // Half the side: room for the largest set around the centre.
            int half = kMinimumHalfSidePt;
            // The half side takes a picture's full width or height, so a picture whose pivot lies
            // anywhere inside it still fits around the centre. A 71 by 71 picture gives a side of
            // 142, a 16 by 26 one keeps the minimum of 64. Sets without readable information do
            // not count.
            for (const PltkGroupInfo& s : legend->points) {
                Gr2D_RawImages info{};
                if (icon->GetBitmapInfo(s.icon.set, info) == kIconEngineOk)
                    half = std::max(
                        {half, static_cast<int>(info.width), static_cast<int>(info.height)});
            }
            if (!prepare(2 * half)) return false;
            ClearContext(icon, background);
            for (const PltkGroupInfo& s : legend->points) {
                // Pins take no part in the drawing, turning and cropping below. Image 4 goes to
                // its pivot and images 0 to 2 to the far corner; any other pin image is left out.
                if (IsPinSet(s.icon.set)) {
                    if (s.icon.index == 4) pins.push_back({s, 0});
                    if (s.icon.index >= 0 && s.icon.index <= 2) pins.push_back({s, 1});
                    continue;
                }
                PltkBitmapInfo bitmap = s.icon;
                Gr2D_Point pivot = s.pivot;
                // Image 9 is the last of the ten in either set and takes its pivot from the point
                // renderer instead of the legend.
                if ((bitmap.set == 97 || bitmap.set == 61) && bitmap.index == kDiamondImage)
                    pivot = OrvPltkPointRenderer::GetDiamondIconPivotPos(false);
                uint32_t transparent = kIconTransparentKey;
                // Set 77 goes this way even when no detailed icon was asked for, as its palette
                // has another transparent index than the day symbols.
                if (detailed || bitmap.set == kHlcSet)
                    transparent = OrvPltkUtil::GetDetailedIcon(icon, bitmap, pivot);
                Color entry;
                if (s.objectCode == kPanoramicClass && GetObjectEntry(9, entry))
                    icon->SetBitmapPaletteEntry(10, entry.argb);
                if (bitmap.index == 15 && GetObjectEntry(0, entry))
                    icon->SetBitmapPaletteEntry(11, entry.argb);
                // Places the pivot on the centre: with half 32, a pivot of (8,13) puts the corner
                // at (24,19).
                DrawBitmapPrivate(icon, bitmap.set, bitmap.index, half - pivot.x, half - pivot.y,
                                  kGr2D_BitmapLarge, transparent);
                // Sets the palette again after each symbol, because entries 10 and 11 may have
                // been recoloured for this one alone.
                SetBitmapPalette(icon);
            }
            int labelType = -1;
            if (IsDynamicCurrentIcon(first.icon.set)) {
                // The remainder is taken before the cast because a float outside the range of int
                // has no defined conversion. 725.5 becomes 5 and -90.5 becomes -90, which turns
                // the other way.
                labelType = 1;
                // The direction comes from a prediction; anything but a
                // finite number leaves the arrow as drawn.
                const int angle = std::isfinite(first.value)
                                      ? static_cast<int>(std::fmod(first.value, 360.0f))
                                      : 0;
                OrvImage turned;
                if (image.format == Velmarsh::Daz::Image::PixelFormat::Indexed8) {
                    turned.Set(image.width, image.height, image.format, nullptr);
                    image.Rotate(angle, turned);
                    image = turned;
                } else {
                    OrvImage wide;
                    wide.Set(image.width, image.height, Velmarsh::Daz::Image::PixelFormat::Argb8888,
                             nullptr);
                    wide.Convert(image);
                    turned.Set(image.width, image.height, wide.format, nullptr);
                    // Corners that the turned picture does not cover must hold the background
                    // colour, or the crop below would keep them.
                    turned.Fill(background);
                    TurnAboutCentre32(wide, angle, turned);
                    image.Convert(turned);
                }
                // The pixels may have moved with the assignment or conversion, so the engine is
                // bound again before the label is drawn.
                icon->SetFrameBuffer(image.width, image.height, image.pixels, r);
            } else if (IsDynamicTideIcon(first.icon.set)) {
                labelType = 0;
            }
            // Comes after the turn, so the label stays upright while the arrow beneath it points
            // along the current.
            if (labelType >= 0) {
                SetTextPosition(half, half);
                DrawDynamicNumericLabel(icon, labelType, first.text.cString(), true, label,
                                        background, mSettings.easyView != kToggleOff);
            }
        }
    } else if (legend->kind == kLegendArea) {
        if (!prepare(kStyleIconSidePt)) return false;
        ClearContext(icon, background);
        icon->SetClipRect(0, 0, kStyleIconSidePt, kStyleIconSidePt);
        const AreaLayerData& area = legend->area;
        if (area.flags & kAreaFill) {
            icon->SetPatternStatus(false);
            if (area.patternSet != -1) {
                // A negative count would become a huge unsigned one, hence the lower limit of 0.
                icon->SetBitmapPalette(area.palette.data(),
                                       static_cast<uint32_t>(std::max(area.paletteCount, 0)));
                icon->SetPattern(area.patternSet, area.patternIndex);
                icon->SetPatternStatus(true);
            }
            icon->SetColor(area.fillColour);
            icon->SetGMode(0);
            icon->SetClipRect(1, 1, 31, 31);
            if (icon->FillRectangle(1, 1, 30, 30) != kIconEngineOk) return false;
        }
        if (area.flags & kAreaStroke) {
            icon->SetGMode(area.border.mode);
            icon->SetStrokingTool(area.border.thickness != 1 ? Gr2D_Tool::Brush : Gr2D_Tool::Pen);
            icon->SetLineThickness(area.border.thickness);
            if (area.border.pattern != -1) icon->SetPattern(0, area.border.pattern);
            icon->SetColor(area.border.colour);
            icon->SetGMode(0);
            icon->SetStrokingTool(Gr2D_Tool::Pen);
            icon->ResetClipRect();
            // Each side starts where the one before ended, closing the square; one failed side
            // fails the whole icon.
            const int sides[4][4] = {
                {1, 1, 1, 31}, {1, 31, 31, 31}, {31, 31, 31, 1}, {31, 1, 1, 1}};
            for (const auto& s : sides)
                if (icon->DrawSmartLine(true, s[0], s[1], s[2], s[3]) != kIconEngineOk)
                    return false;
        }
    } else if (legend->kind == kLegendLine) {
        if (!prepare(kStyleIconSidePt)) return false;
        ClearContext(icon, background);
        icon->SetClipRect(0, 0, kStyleIconSidePt, kStyleIconSidePt);
        // All styles are stroked along the same path in list order, so a later one lies over those
        // before it.
        for (const LineData& line : legend->lines) {
            icon->SetGMode(line.mode);
            icon->SetStrokingTool(line.thickness != 1 ? Gr2D_Tool::Brush : Gr2D_Tool::Pen);
            icon->SetLineThickness(line.thickness);
            icon->SetColor(line.colour);
            // Both 0 and -1 stand for a solid line here. The other case must switch the pattern
            // off, since the line before may have left it on.
            if (line.pattern != 0 && line.pattern != -1) {
                icon->SetPattern(0, line.pattern);
                icon->SetPatternStatus(true);
            } else {
                icon->SetPatternStatus(false);
            }
            icon->DrawSmartLine(true, 2, 16, 30, 16);
        }
    } else {
        // Nothing to portray: no picture, and nothing went wrong.
        image.Clear();
        return true;
    }

    // Removes the margin by comparing with the same background the canvas was cleared to; the two
    // must stay equal. From here on the picture's size is no longer the prepared one.
    image.CropByColor(background);
    if (!pins.empty()) {
        const int side = kPinCanvasPt * r;
        // Only ever grows the picture: at ratio 2 the side is 80, so a 30 by 100 pixel icon
        // becomes 80 by 100.
        if (image.width < side || image.height < side)
            image.Enlarge(std::max(image.width, side), std::max(image.height, side), background);
        icon->SetFrameBuffer(image.width, image.height, image.pixels, r);
        for (const SetAsidePin& pin : pins) {
            const Gr2D_Point p = pin.symbol.pivot;
            // Pixels are divided by the ratio because the engine draws in points. The pivot is
            // added here, not subtracted as for the other symbols, so it acts as an offset: a
            // width of 80 at ratio 2 with p.x -10 gives x 30.
            const int x = pin.mark == 1 ? image.width / r + p.x : p.x;
            const int y = pin.mark == 1 ? image.height / r + p.y : p.y;
            DrawBitmapPrivate(icon, pin.symbol.icon.set, pin.symbol.icon.index, x, y,
                              kGr2D_BitmapLarge, kIconTransparentKey);
        }
    }
    return true;
}

}  // namespace Orvane
