#pragma once
// The records and codes of the 2D raster engine's interface. Coordinates are
// logical pixels (the engine multiplies them by its scale factor), y counted
// upwards from the frame's bottom row; colours are 0xAARRGGBB, not
// premultiplied.

#include <cstdint>

namespace Orvane {

// Results of the engine's operations. Raster warnings (0x1000xxxx: drawing
// clipped away, and the like) are reported as success.
inline constexpr uint32_t kGr2D_Ok = 0x80000000u;
inline constexpr uint32_t kGr2D_ErrRaster = 1;    // the raster refused, or no colour could be set
inline constexpr uint32_t kGr2D_ErrArgument = 2;  // bad argument, no room, or nothing installed
inline constexpr uint32_t kGr2D_ErrFile = 3;      // an image file was missing or unreadable

// A bit set; only kGr2D_ConfigPolygonFill is examined. Callers pass 1 (plain)
// or 3 (with polygon filling).
using Gr2D_Config = uint32_t;
inline constexpr Gr2D_Config kGr2D_ConfigPlain = 1;
inline constexpr Gr2D_Config kGr2D_ConfigPolygonFill = 2;

// Text placement bits: 1 lines end at the pen, 2 lines centred on it, 0x10
// the block centred vertically on the pen, 0x20 the block hangs below it.
// Without them lines start at the pen and the last line sits on it.
using Gr2D_Alignment = int32_t;
inline constexpr Gr2D_Alignment kGr2D_AlignRight = 1;
inline constexpr Gr2D_Alignment kGr2D_AlignCenter = 2;
inline constexpr Gr2D_Alignment kGr2D_AlignDefault = 12;
inline constexpr Gr2D_Alignment kGr2D_AlignMiddle = 0x10;
inline constexpr Gr2D_Alignment kGr2D_AlignBelow = 0x20;

// Brush: thick strokes of the line thickness; anything else: the one-pixel pen.
enum class Gr2D_Tool : int32_t { Pen = 0, Brush = 1 };

// Style 2 asks for the large variant of a bitmap file; every other value for
// the normal one.
using Gr2D_BitmapStyle = int32_t;
inline constexpr Gr2D_BitmapStyle kGr2D_BitmapLarge = 2;

// A clip rectangle in device pixels, corners inclusive.
struct gl_boundingbox_tag {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

struct Gr2D_Point {
    int32_t x;
    int32_t y;
};

// The box a polygon is clipped to: left, bottom, right, top.
struct Gr2D_BoundingBox {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// Drawn from the pen to the tip. style 0: shaft and two barbs; 1: shaft and
// filled head; 2: filled head only. The first five are scaled.
struct Gr2D_Arrow {
    int32_t tipX;
    int32_t tipY;
    int32_t headLength;
    int32_t headWidth;
    int32_t headOverlap;
    int32_t style;
};

// A byte buffer of width x height pixels of bytesPerPixel bytes.
struct Gr2D_Buffer {
    uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
};

// A set of equally sized images stored back to back, first row first; image
// i starts at data + i x bytesPerImage. Also the answer of GetBitmapInfo.
struct Gr2D_RawImages {
    uint8_t id;
    uint8_t valid;
    const uint8_t* data;
    int32_t width;
    int32_t height;
    uint8_t bitsPerPixel;  // 1, 2, 4 or 8 for indexed images, else the frame's depth
    int32_t bytesPerImage;
    int32_t bytesPerRow;
};

// The file names of a bitmap set: name i is the file of image i ("" for an
// image without a file). The names are borrowed and must live for the
// process, as the callers' tables do.
struct Gr2D_FileImages {
    uint8_t id;
    uint8_t count;
    const char* const* names;
};

}  // namespace Orvane
