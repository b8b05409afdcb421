#pragma once
// The styles that the area and line renderers give a chart feature, and the
// colour words their rules name: palette entries of the renderer's 59-colour
// chart palette, object colours and fixed-object colours of the display mode.
// Rules never write colour literals except the transparency key.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/portrayal/pltk_types.h"

namespace Orvane {

// Pattern and bitmap pixels of this colour leave the frame unchanged.
inline constexpr uint32_t kPltkTransparentKey = 0xFFC0C0C0u;

// Line patterns of the 2D engine that the rules name. 0 and -1 draw solid.
inline constexpr int32_t kLinePatternSolid = 0;
inline constexpr int32_t kLinePatternNone = -1;
inline constexpr int32_t kLinePatternOriented = 249;
inline constexpr int32_t kLinePatternNotDrawn = 8;  // in the line style table only

// One stroke style.
struct LineData {
    uint32_t colour = 0;
    int32_t pattern = 0;
    int32_t thickness = 1;
    uint8_t mode = 0;
    bool operator==(const LineData&) const = default;
};
using LineLayerData = std::vector<LineData>;

// The outline replacement of an area: kind 0 none, 1 zigzag (a step, b amplitude).
struct GeometryTransform {
    uint32_t kind = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    bool operator==(const GeometryTransform&) const = default;
};

inline constexpr int32_t kAreaStroke = 1;
inline constexpr int32_t kAreaFill = 2;

// The style of one area feature.
struct AreaLayerData {
    int32_t flags = 0;  // kAreaStroke | kAreaFill; 0: not drawn
    LineData border;
    uint32_t fillColour = 0;
    int32_t patternSet = -1;  // -1: plain fill
    int32_t patternIndex = -1;
    GeometryTransform transform;
    std::array<uint32_t, 16> palette{};
    int32_t paletteCount = 0;  // 0, 4 or 16
    bool operator==(const AreaLayerData&) const = default;
};

// True exactly for the pattern whose marks lie on one side of the line.
constexpr bool IsOrientedLinePattern(const LineData& line) {
    return line.pattern == kLinePatternOriented;
}

// Colour words of the current settings (out-of-range indices give the
// transparency key, so a bad table row can never read past a table).
uint32_t PltkPaletteColour(const PltkConstDatabase& settings, int entry);

// Moves the first `numbers` values of a chunk (x, y pairs in map units) to
// view pixels in place, dropping a point that repeats the one kept before
// it; returns the number of points kept.
int PltkChunkToView(const MapToView_tag& transform, int32_t* xy, int numbers);
// Object colours 0-11 as the renderer's mode colours hold them (the
// background, object colour 4, already follows the inverted shading).
uint32_t PltkObjectColour(const PltkConstDatabase& settings, int n);
// Fixed-object colours 0-3 of the display mode.
uint32_t PltkFixedObjectColour(const PltkConstDatabase& settings, int n);

// The depth-unit code that the sounding functions take for the renderer's
// depth-unit setting: 4 fathoms, 3 feet, 2 metres.
int PltkSoundingUnitCode(DepthUnit unit);

}  // namespace Orvane
