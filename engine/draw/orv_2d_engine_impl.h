#pragma once
// The implementation behind the Orv2DEngine facade: the raster context over
// the frame, the polygon-fill and rotation contexts, the clip list, the
// palettes and the text adaptor. Only the engine's own sources and its test
// support include this.

#include <memory>
#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/chartlib/raster/gr_polygon.h"
#include "engine/chartlib/raster/gr_rotation.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_2d_engine_palette.h"
#include "engine/foundation/utl_impl_base.h"

namespace Orvane {

class OrvTextRenderer;

namespace Detail {

class Orv2DEngineImpl : public Velmarsh::UTL::ImplBase {
public:
    using PixelFormat = Velmarsh::Daz::Image::PixelFormat;

    Orv2DEngineImpl();
    ~Orv2DEngineImpl() override;

    void Initialize(int width, int height, void* frame, PixelFormat format, Gr2D_Config config,
                    int scale);

    // Colour to device value: the palette index on an indexed frame
    // (found or appended), else the packed pixel. False when the palette is
    // empty (code 1) or full (code 2): *code says which.
    bool DeviceValue(uint32_t colour, uint32_t* value, uint32_t* code);
    bool PaletteMode() const { return bitsPerPixel <= 15; }
    bool HasFrame() const { return ctx.buffer != nullptr && ctx.width > 0 && ctx.height > 0; }

    // Frees an owned frame and takes frame (or allocates one) for width x
    // height; false when the size cannot be allocated.
    bool TakeFrame(int width, int height, void* frame);
    // Creates the polygon-fill context when the configuration asks for one,
    // or re-initialises it over the current raster context.
    void PreparePolygonFill();
    void RestoreBitmapPalette();
    void SetRasterClipToFrame();
    // The raster clip area of one clip-list rectangle.
    void ClipToRect(const gl_boundingbox_tag& rect);
    // Bitmap-palette entry index (below 256) and its device value; the
    // raster count grows to cover it. kGr2D_ErrArgument when refused.
    uint32_t SetBitmapPaletteEntry(uint32_t index, uint32_t colour);

    // Draws an image stored first row first at the pen: the raster library
    // prints rows upwards from the pen, so the descriptor starts at the
    // last row with a negative row stride.
    uint32_t PrintTopDownImage(const uint8_t* data, int width, int height, int bytesPerRow,
                               int bitsPerPixel);
    uint32_t PrintInstalled(int id, int index);
    // 0x80000000 or kGr2D_ErrFile.
    uint32_t PrintBitmapFromFile(const UNI::String& path);
    // Tries the double-density file of path (at bitmap zoom 1 x 1).
    uint32_t PrintDoubleDensity(const UNI::String& path);

    bool externalFrame = true;
    PixelFormat pixelFormat{};
    int bitsPerPixel = 0;
    Gr2D_Config config = kGr2D_ConfigPlain;
    GR_CONTEXT ctx{};
    int requestedWidth = 0;
    int requestedHeight = 0;
    std::unique_ptr<uint8_t[]> ownedFrame;
    std::unique_ptr<GR_POLY_CONTEXT> poly;
    GR_ROT_CONTEXT rotation{};
    std::vector<gl_boundingbox_tag> clipList;
    int scale = 1;
    std::unique_ptr<OrvTextRenderer> text;
    uint32_t bitmapColours[256] = {};
    uint32_t bitmapDeviceValues[256] = {};
    std::unique_ptr<Orv2DEnginePalette> palette;
};

}  // namespace Detail
}  // namespace Orvane
