#pragma once
// The font records that the chart drawer hands to callers who lay out
// punctual-data texts themselves, with the same fonts as the drawer. Lengths
// are in output pixels.

#include <cstdint>

#include "engine/draw/text/gr2d_text_types.h"

namespace Orvane {

// A caller's description of a font.
struct SFontParams {
    uint32_t size = 0;   // the engine's width and height
    uint32_t type = 0;   // 0-2: regular, bold, unstyled
    uint32_t style = 0;  // 0-2: plain, halo, shadow (a halo widens the metrics by 2)
    bool antialias = false;
};

struct SFontInfo {
    int32_t maxWidth = 0;
    int32_t height = 0;  // line height with the descent
    int32_t firstChar = 0;
    int32_t lastChar = 0;
    int32_t descent = 0;
    int32_t ascent = 0;
};

struct SGlyphInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t advance = 0;
};

struct SKernInfo {
    int32_t x = 0;
    int32_t y = 0;
};

// Size into width and height; type and style only when below 3 (otherwise
// left as they were); antialias as given.
void ConvertFontParams(const SFontParams& params, Gr2D_FontAttrib& attrib);

}  // namespace Orvane
