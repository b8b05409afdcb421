#pragma once
// The text types that cross between the 2D engine, its text adaptor and the
// text renderers: writing systems, font types and outline modes, the
// attributes a caller registers a font with, and the metrics, glyph and
// kerning records handed back. Plain records in pixels; no behaviour.

#include <cstdint>

namespace Orvane {

// The scripts that have a font of their own. Every renderer keeps one pair of
// font handlers (regular, bold) per value. Characters are routed to them by
// code point: Cyrillic U+0400-U+04FF, CJK U+3000-U+3400 and U+4E00-U+9FFF,
// Greek U+0370-U+03FF, Latin everything else; None is never chosen.
enum class Gr2D_FontWritingSystem : int32_t {
    None = 0,
    Cyrillic = 1,
    CJK = 2,
    Greek = 3,
    Latin = 4
};

inline constexpr int kGr2D_WritingSystemCount = 5;

// Asking for a handler of type Unstyled fills both slots of a writing system;
// when text is drawn, Bold selects the bold slot and every other value the
// regular one.
enum class Gr2D_FontType : int32_t { Regular = 0, Bold = 1, Unstyled = 2 };

// The outline mode. Any value other than Plain widens metrics and advances;
// only Outlined (halo on four sides) and Shadowed (two-sided shadow) draw
// extra copies.
enum class Gr2D_FontStyle : int32_t { Plain = 0, Outlined = 1, Shadowed = 2 };

// What a caller gives when it registers a font.
struct Gr2D_FontAttrib {
    // A second size value: producers set it equal to height. No renderer reads
    // it; it only takes part in telling registered fonts apart.
    int32_t width = 0;
    // Font size in logical pixels (the FreeType pixel size; the cell height
    // that selects a built-in bitmap font).
    int32_t height = 0;
    Gr2D_FontType type = Gr2D_FontType::Regular;
    Gr2D_FontStyle style = Gr2D_FontStyle::Plain;
    bool antialiasing = false;
};

// The metrics handed back to the engine's callers.
struct Gr2D_Font {
    int32_t width = 0;
    int32_t height = 0;
    // The character range the metrics hold for, first code in the low byte and
    // last in the high byte: always 0 to 127.
    uint16_t charRange = 0x7F00;
    int32_t descent = 0;
    int32_t ascent = 0;
};

// One record per code point of a measured text.
struct Gr2D_GlyphInfo {
    int32_t left = 0;    // left bearing
    int32_t bottom = 0;  // last bitmap row relative to the baseline, upwards
    int32_t width = 0;   // bitmap size
    int32_t height = 0;
    int32_t advance = 0;  // horizontal advance
};

// Kerning in whole pixels. The FreeType renderer ends its list with {0, 0}.
struct Gr2D_KernInfo {
    int32_t x = 0;
    int32_t y = 0;
};

}  // namespace Orvane
