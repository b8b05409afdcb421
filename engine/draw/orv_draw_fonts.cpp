/*
 * Turns callers' font descriptions into engine attributes and hands font, glyph and kerning
 * metrics back in output pixels. Font lookups, additions and removals go straight to mPltk, while
 * glyph and kerning queries go through its icon context to the 2D engine. The metrics arrive in
 * engine units, so the getters multiply lengths by the pixel ratio on the way out. No font state
 * is kept here: a font is known by its integer id alone.
 */
#include "engine/draw/orv_draw_fonts.h"

#include <cstring>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_draw.h"
#include "engine/portrayal/orv_pltk.h"

namespace Orvane {

namespace {

// Success has the top bit set, so a test against zero would misread it; compare with this value.
constexpr uint32_t kFontEngineOk = 0x80000000u;
constexpr uint32_t kFontKinds = 3;

}  // namespace

void ConvertFontParams(const SFontParams& params, Gr2D_FontAttrib& attrib) {
    attrib.width = static_cast<int32_t>(params.size);
    attrib.height = static_cast<int32_t>(params.size);
    // The field is unsigned, so one comparison bounds the cast: a caller's -1 arrives as
    // 4294967295 and is rejected.
    if (params.type < kFontKinds) attrib.type = static_cast<Gr2D_FontType>(params.type);
    if (params.style < kFontKinds) attrib.style = static_cast<Gr2D_FontStyle>(params.style);
    attrib.antialiasing = params.antialias;
}

void OrvDraw::GetFontIDs(int category, std::vector<int>& ids) const {
    ids.clear();
    int textType = 0;
    if (category == kPunctualAnnotation)
        textType = 0;
    else if (category == kPunctualSounding)
        textType = 1;
    else
        return;
    // The ids come out in this order, so a caller may rely on the position; an unknown category
    // has already returned with the list empty.
    const int sizes[4][2] = {{0, kToggleOff}, {1, kToggleOff}, {0, kToggleOn}, {1, kToggleOn}};
    for (const auto& s : sizes) ids.push_back(mPltk->GetFontIndex(textType, s[0], s[1], 3));
}

UNI::String OrvDraw::GetDefaultFontName() const { return mPltk->GetDefaultFontName(); }

void OrvDraw::GetFontNames(std::vector<UNI::String>& names) const { mPltk->GetFontNames(names); }

int OrvDraw::AddNamedFont(const UNI::String& name, const SFontParams& params) {
    Gr2D_FontAttrib attrib;
    ConvertFontParams(params, attrib);
    return mPltk->AddNamedFont(name, attrib);
}

int OrvDraw::AddFont(const SFontParams& params) {
    Gr2D_FontAttrib attrib;
    ConvertFontParams(params, attrib);
    return mPltk->AddFont(attrib);
}

bool OrvDraw::RemoveFont(int font) { return mPltk->RemoveFont(font); }

bool OrvDraw::GetFontInfo(int font, SFontInfo& info) const {
    SFontInfo raw;
    if (!mPltk->GetFontInfo(font, raw.maxWidth, raw.height, raw.firstChar, raw.lastChar,
                            raw.descent, raw.ascent)) {
        return false;
    }
    const int r = mPltk->GetPixelRatio();
    // Reading into raw first leaves the caller's info untouched on failure. Character codes are
    // copied unscaled; with a ratio of 2 a height of 14 becomes 28.
    info = raw;
    info.maxWidth *= r;
    info.height *= r;
    info.descent *= r;
    info.ascent *= r;
    return true;
}

bool OrvDraw::GetFontInfo(int font, int& maxWidth, int& height, int& firstChar,
                          int& lastChar) const {
    SFontInfo info;
    // The other overload has already applied the pixel ratio, so nothing may be scaled again here.
    if (!GetFontInfo(font, info)) return false;
    maxWidth = info.maxWidth;
    height = info.height;
    firstChar = info.firstChar;
    lastChar = info.lastChar;
    return true;
}

bool OrvDraw::GetFontInfo(int font, int& maxWidth, int& height, int& descent) const {
    SFontInfo info;
    if (!GetFontInfo(font, info)) return false;
    maxWidth = info.maxWidth;
    height = info.height;
    descent = info.descent;
    return true;
}

bool OrvDraw::GetGlyphInfos(int font, const char* text, std::vector<SGlyphInfo>& out) const {
    if (text == nullptr || *text == '\0') return false;
    // One entry a byte: the engine fills one a character, so a text with
    // multi-byte characters leaves zero entries at its end.
    std::vector<Gr2D_GlyphInfo> glyphs(std::strlen(text));
    // The call carries no buffer length; the byte count suffices because a character takes at
    // least one byte.
    if (mPltk->GetIconContext()->GetGlyphInfo(text, font, glyphs.data()) != kFontEngineOk)
        return false;
    const int r = mPltk->GetPixelRatio();
    // Entries are appended, so a caller who reuses the list has to clear it first.
    for (const Gr2D_GlyphInfo& g : glyphs)
        out.push_back({g.width * r, g.height * r, g.left * r, g.bottom * r, g.advance * r});
    return true;
}

bool OrvDraw::GetKernInfos(int font, const char* text, std::vector<SKernInfo>& out) const {
    if (text == nullptr || *text == '\0') return false;
    std::vector<Gr2D_KernInfo> kerns(std::strlen(text));
    if (mPltk->GetIconContext()->GetKernInfo(text, font, kerns.data()) != kFontEngineOk)
        return false;
    const int r = mPltk->GetPixelRatio();
    for (const Gr2D_KernInfo& k : kerns) out.push_back({k.x * r, k.y * r});
    return true;
}

}  // namespace Orvane
