// The renderer's text and symbol services: fonts, soundings, the numeric
// labels of dynamic tide and current icons, and stored bitmaps with their
// colour substitutions.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_text_renderer.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_artwork.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_sounding.h"

namespace Orvane {

namespace {

constexpr uint32_t kIconStatusOk = 0x80000000u;
constexpr int kSetHlcMarkers = 77;
constexpr int kSetPins = 76;
constexpr int kSetPinsLarge = 95;
constexpr int kNoBitmap = 255;
constexpr int kBitmapStylePlain = 1;
// Turned bitmaps are drawn on a square of this side (in points) first; the
// icon sets reach 71 points (easy-view current arrows).
constexpr int kScratchSidePt = 64;
// The palette entry a current arrow is painted with, and its alternative for
// an image whose top byte says so.
constexpr int kCurrentArrowEntry = 9;
constexpr int kCurrentArrowAltEntry = 12;
constexpr uint32_t kCurrentArrowAltMarker = 3;
constexpr int kPinDarkEntry = 6;
constexpr int kPinLightEntry = 8;
constexpr int kNightPaletteEntryDeep = 36;
// Labels over dynamic icons carry a halo.
constexpr Gr2D_FontStyle kHaloStyle = Gr2D_FontStyle::Outlined;

struct SoundingFonts {
    int whole;
    int decimal;
};

}  // namespace

// ---- fonts

bool OrvPltk::GetFontInfo(int font, int& width, int& height, int& first, int& last, int& descent,
                          int& ascent) const {
    Gr2D_Font info;
    // On failure the output arguments keep whatever the caller had in them.
    if (mEngine->GetFontInfo(font, info) != kIconStatusOk) return false;
    width = info.width;
    height = info.height;
    // The character range is packed into one word, with the first code in the low byte and the
    // last in the next. A range of 0x7E20 gives 0x20 and 0x7E.
    first = info.charRange & 0xFF;
    last = (info.charRange >> 8) & 0xFF;
    descent = info.descent;
    ascent = info.ascent;
    return true;
}

int OrvPltk::AddFont(const Gr2D_FontAttrib& attrib) { return mEngine->AddFontAttrib(attrib); }

int OrvPltk::AddNamedFont(const UNI::String& name, const Gr2D_FontAttrib& attrib) {
    return mEngine->AddNamedFontAttrib(name.cString(), attrib);
}

// Our engine answers its success word for a removed font.
bool OrvPltk::RemoveFont(int font) { return mEngine->RemoveFontAttrib(font) == 0; }

UNI::String OrvPltk::GetDefaultFontName() const {
    const char* name = mEngine->GetDefaultFontName();
    return UNI::String(name != nullptr ? name : "");
}

void OrvPltk::GetFontNames(std::vector<UNI::String>& names) const {
    // The first call, with null, only asks for the count, which sizes the array for the second
    // call.
    const int count = mEngine->GetFontNames(nullptr);
    if (count <= 0) return;
    std::vector<const char*> raw(static_cast<std::size_t>(count), nullptr);
    // The smaller count bounds the loop, so a second answer larger than the first cannot run past
    // the array. Names are appended, so entries already in the vector stay.
    const int filled = std::min(mEngine->GetFontNames(raw.data()), count);
    for (int i = 0; i < filled; ++i) {
        names.emplace_back(
            raw[static_cast<std::size_t>(i)] != nullptr ? raw[static_cast<std::size_t>(i)] : "");
    }
}

// ---- numeric labels

namespace {

// Whole digits and decimals of a sounding or numeric label.
SoundingFonts PickSoundingFonts(const PltkWindowInfo& window, PL_TOGGLE easyView, int labelType) {
    const bool easy = easyView != kToggleOff;
    const auto font = [&](int i) { return window.fonts[static_cast<std::size_t>(i)]; };
    // Easy view is tested first and overrides the label type, so all types share one font pair
    // there. In both other cases the decimals use the slot just below that of the whole digits.
    if (easy) return {font(5), font(4)};
    if (labelType == 2) return {font(2), font(1)};
    return {font(1), font(0)};
}

}  // namespace

bool OrvPltk::GetNumericLabelSize(const char* text, int& width, int& height, bool forceDecimal,
                                  int numericLabelType) const {
    return GetNumericLabelSize(text, width, height, true, forceDecimal, numericLabelType);
}

bool OrvPltk::GetNumericLabelSize(const char* text, int& width, int& height, bool showWhole,
                                  bool forceDecimal, int numericLabelType) const {
    if (text == nullptr) return false;
    std::string whole;
    std::string decimal;
    const bool nonZero = GetSpotSoundingComponents(std::string(text), whole, decimal);
    // A leading minus is dropped before measuring, so the width covers digits only.
    if (!whole.empty() && whole.front() == '-') whole.erase(0, 1);
    const SoundingFonts fonts = PickSoundingFonts(mWindow, mSettings.easyView, numericLabelType);
    // Labels over tide and current icons are measured with the halo they are
    // drawn with.
    const bool halo = numericLabelType == 0 || numericLabelType == 1;
    // These live outside the if block so that the halo styles are still in place during the
    // GetTextInfo calls below; they end when the method returns.
    std::optional<OrvTextRenderer::ThreadFontStyle> wholeHalo;
    std::optional<OrvTextRenderer::ThreadFontStyle> decimalHalo;
    if (halo) {
        wholeHalo.emplace(static_cast<uint32_t>(fonts.whole), kHaloStyle);
        decimalHalo.emplace(static_cast<uint32_t>(fonts.decimal), kHaloStyle);
    }
    bool ok = false;
    Gr2D_Font info;
    if (mEngine->GetTextInfo(UNI::String(whole), fonts.whole, info) == kIconStatusOk) {
        // Height comes from the whole part's font even when that part is hidden, while its width
        // is then left out. With a whole part 12 wide and decimals 5 wide, the width is 17, or 5
        // without the whole part.
        height = info.height + info.descent;
        width = showWhole ? info.width : 0;
        ok = true;
        if (nonZero || forceDecimal) {
            Gr2D_Font dec;
            // If the decimals cannot be measured the method returns false, although width and
            // height have already been written. Callers must go by the result.
            ok = mEngine->GetTextInfo(UNI::String(decimal), fonts.decimal, dec) == kIconStatusOk;
            if (ok) width += dec.width;
        }
    }
    return ok;
}

bool OrvPltk::GetNumericLabelOffset(const char* text, int numericLabelType, int& dx, int& dy,
                                    bool forceDecimal) const {
    return GetNumericLabelOffset(text, numericLabelType, dx, dy, forceDecimal, true);
}

bool OrvPltk::GetNumericLabelOffset(const char* text, int numericLabelType, int& dx, int& dy,
                                    bool forceDecimal, bool showWhole) const {
    int width = 0;
    int height = 0;
    if (!GetNumericLabelSize(text, width, height, showWhole, forceDecimal, numericLabelType)) {
        return false;
    }
    switch (numericLabelType) {
        case 0:
            // Types 0 and 1 shift the label back by half its size to centre it, with a small fixed
            // vertical correction. For type 0, a 21 by 15 label gives dx -10 and dy 3 - 7 = -4.
            // Other types get positive halves.
            dx = -static_cast<int>(std::trunc(width * 0.5));
            dy = 3 - static_cast<int>(std::trunc(height * 0.5));
            break;
        case 1:
            dx = -static_cast<int>(std::trunc(width * 0.5));
            dy = 2 - static_cast<int>(std::trunc(height * 0.5));
            break;
        default:
            dx = width / 2;
            dy = height / 2;
            break;
    }
    return true;
}

bool OrvPltk::DrawDynamicNumericLabel(Orv2DEngine* engine, int numericLabelType, const char* text,
                                      bool showWhole, const Color& colour, const Color& background,
                                      bool big) {
    // This test comes before the settings are touched, so nothing has to be restored on this
    // return.
    if (engine == nullptr || text == nullptr || *text == '\0') return false;
    const PL_TOGGLE savedEasyView = mSettings.easyView;
    // The measuring and font choice below read easyView from the settings, so big is passed to
    // them by overriding it for the duration of the call. Each later return must put the saved
    // value back.
    mSettings.easyView = big ? kToggleOn : kToggleOff;
    int width = 0;
    int height = 0;
    if (!GetNumericLabelSize(text, width, height, showWhole, false, numericLabelType)) {
        mSettings.easyView = savedEasyView;
        return false;
    }
    int dx = 0;
    int dy = 0;
    GetNumericLabelOffset(text, numericLabelType, dx, dy, false);
    SetTextPosition(mTextX + dx, mTextY + dy);

    const DepthAreaDrawingMode savedMode = mSettings.depthAreaDrawingMode;
    mSettings.depthAreaDrawingMode = 1;
    // The fonts are picked while easyView is still overridden, so they match the ones the label
    // was measured with.
    const SoundingFonts fonts = PickSoundingFonts(mWindow, mSettings.easyView, numericLabelType);
    {
        // The inner block confines the halo styles to this one draw, ending them before the
        // settings are restored.
        std::optional<OrvTextRenderer::ThreadFontStyle> wholeHalo;
        std::optional<OrvTextRenderer::ThreadFontStyle> decimalHalo;
        if (big) {
            wholeHalo.emplace(static_cast<uint32_t>(fonts.whole), kHaloStyle);
            decimalHalo.emplace(static_cast<uint32_t>(fonts.decimal), kHaloStyle);
        }
        DrawSpotSounding(engine, std::strtof(text, nullptr), showWhole, colour, background,
                         !showWhole, false, numericLabelType);
    }
    mSettings.depthAreaDrawingMode = savedMode;
    mSettings.easyView = savedEasyView;
    return true;
}

// ---- stored bitmaps

bool OrvPltk::IsDynamicTideIcon(int set) {
    // The second range repeats the first 19 sets higher; the current icons and the two pin sets
    // are spaced the same way.
    return (set >= 66 && set <= 68) || (set >= 85 && set <= 87);
}

bool OrvPltk::IsDynamicCurrentIcon(int set) {
    return (set >= 69 && set <= 74) || (set >= 88 && set <= 93);
}

bool OrvPltk::DrawBitmapPrivate(Orv2DEngine* engine, int set, int image, int x, int y,
                                Gr2D_BitmapStyle style, uint32_t transparent) {
    // The value 255 stands for no bitmap in either argument, so nothing is drawn and the caller
    // gets false.
    if (engine == nullptr || set == kNoBitmap || image == kNoBitmap) return false;
    const auto symbols = GetSymbolPalette();
    PltkBitmapInfo bitmap{set, image, 1, 1};
    const Gr2D_Point at{x, y};
    if (IsDynamicCurrentIcon(set)) {
        const uint32_t raw = static_cast<uint32_t>(image);
        // For these sets the image word carries a marker in its top byte and the index in the
        // lower 24 bits. 0x03000005 draws image 5 in the colour of entry 12; a plain 5 uses entry
        // 9.
        bitmap.index = static_cast<int>(raw & 0xFFFFFFu);
        const int entry =
            (raw >> 24) == kCurrentArrowAltMarker ? kCurrentArrowAltEntry : kCurrentArrowEntry;
        engine->SetBitmapPaletteEntry(kCurrentArrowEntry, symbols[static_cast<std::size_t>(entry)]);
        OrvPltkUtil::DrawIcon(engine, at, nullptr, bitmap, style, transparent);
        // The engine's palette outlasts this call, so entry 9 gets its symbol colour back or later
        // bitmaps would inherit the arrow's.
        engine->SetBitmapPaletteEntry(kCurrentArrowEntry, symbols[kCurrentArrowEntry]);
        return true;
    }
    if (set == kSetPins || set == kSetPinsLarge) {
        // Dark and light colour of the pin: red, blue, else green.
        const std::size_t pair = image == 2 ? 4 : image == 1 ? 2 : 0;
        // The pin colours sit in pairs: image 2 takes items 4 and 5, image 1 takes 2 and 3, and
        // other images take 0 and 1.
        engine->SetBitmapPaletteEntry(kPinDarkEntry, kPinBitmapPalette[pair]);
        engine->SetBitmapPaletteEntry(kPinLightEntry, kPinBitmapPalette[pair + 1]);
        OrvPltkUtil::DrawIcon(engine, at, nullptr, bitmap, style, transparent);
        engine->SetBitmapPaletteEntry(kPinDarkEntry, symbols[kPinDarkEntry]);
        engine->SetBitmapPaletteEntry(kPinLightEntry, symbols[kPinLightEntry]);
        return true;
    }
    if (set == kSetHlcMarkers) {
        // These markers bring a full palette for each image. Its entry 8 replaces the transparency
        // colour the caller passed, so the table must hold kSymbolPaletteCount colours.
        const uint32_t* colours = PltkArtwork::BitmapColours(kSetHlcMarkers, image);
        engine->SetBitmapPalette(colours, kSymbolPaletteCount);
        transparent = colours[8];
    }
    OrvPltkUtil::DrawIcon(engine, at, nullptr, bitmap, style, transparent);
    return true;
}

bool OrvPltk::DrawBitmap(Orv2DEngine* engine, int set, int image, Color background, bool clear,
                         int angle, int dx, int dy) {
    if (engine == nullptr) return false;
    // Clearing happens before the bitmap is checked, so the context may be wiped even when the
    // result is false.
    if (clear) ClearContext(engine, background);
    if (angle == 0) {
        return DrawBitmapPrivate(engine, set, image, mTextX, mTextY, kBitmapStylePlain,
                                 kPltkTransparentKey);
    }
    // Turning uses the icon engine as scratch space and redirects its frame buffer, so it cannot
    // also be the target.
    if (engine == mIconEngine.get()) return false;
    const int r = mPixelRatio;
    // The scratch square must hold the whole bitmap, or a turned icon larger
    // than the default side would lose its edges.
    int side = kScratchSidePt;
    // If the size cannot be read, the default side stands. The side is in points and is scaled
    // below: a bitmap 71 wide at pixel ratio 2 gets a square of 142 pixels.
    Gr2D_RawImages info{};
    if (mIconEngine->GetBitmapInfo(set, info) == kIconStatusOk) {
        side = std::max({side, static_cast<int>(info.width), static_cast<int>(info.height)});
    }
    if (!mScratch.Set(side * r, side * r, mFormat, nullptr)) return false;
    mIconEngine->SetFrameBuffer(mScratch.width, mScratch.height, mScratch.pixels, r);
    // The scratch image must start out filled with colour 0, the same colour that is handed to
    // Rotate below.
    ClearContext(mIconEngine.get(), Color(0u));
    if (!DrawBitmapPrivate(mIconEngine.get(), set, image, 0, 0, kBitmapStylePlain,
                           kPltkTransparentKey)) {
        return false;
    }
    // The point dx, dy inside the bitmap is paired with its place in the target, all in pixels.
    // With text at 100, 50, an offset of 8, 4 and ratio 2, that is 16, 8 in the scratch and 216,
    // 108 in the image. The result goes to mImage, not through the engine argument.
    mScratch.Rotate(angle, dx * r, dy * r, (mTextX + dx) * r, (mTextY + dy) * r, mImage, Color(0u));
    return true;
}

}  // namespace Orvane
