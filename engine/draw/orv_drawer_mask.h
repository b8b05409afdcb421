#pragma once
// The land/water mask of a composed map tile and the clipping it asks of the
// clippable raster layers: a reduced chart of the tile (land objects and
// depth areas) in an 8-bit image, whose pixels of the inside colour are where
// a clipped layer keeps its own pixels. Everywhere else the layer becomes the
// outside colour (transparent).
//
// The drawing of the mask itself (the mask generator's reduced chart) needs
// the drawing entry; what is here is the mask record, the inside colour of
// the display palette, and the clipping of a layer image by a mask.

#include <cstdint>

#include "engine/foundation/formats/orv_image.h"
#include "engine/mapdb/image/color.h"

namespace Orvane::OrvDrawer {

struct DrawerMask {
    OrvImage maskImage;  // 8-bit indexed with its colour table; empty clips nothing
    Velmarsh::Daz::Image::Color outsideColor{0x00FFFFFFu};
    uint32_t insideColor = 0xFFFFFFFFu;
};

class MaskGenerator {
public:
    // The object kind whose display colour marks the inside of the mask.
    static constexpr uint32_t kMaskObjectKind = 4;

    virtual ~MaskGenerator() = default;

    // The display palette's colour of object kind 4; false when the palette
    // or the entry is missing.
    static bool GetMaskColor(Velmarsh::Daz::Image::Color& out);

    // Clips a layer image by the mask: pixels whose mask colour is not the
    // inside colour become the outside colour; kept pixels of 32- and 16-bit
    // images have their red, green and blue multiplied by `brightness`
    // (truncated, and held to 0..255, so a factor above 1 saturates instead
    // of wrapping); brightness 1 keeps them bit for bit. 8-bit images get the
    // same choice per pixel through their colour table, without brightness;
    // a pixel whose colour the table has no room for stays as it was.
    // False, the image untouched, when `enhance` is false or the mask is not
    // an 8-bit image of exactly the image's size; other image formats are
    // left as they are (true).
    static bool EnhanceImage(const DrawerMask& mask, bool enhance, float brightness,
                             OrvImage& image);
};

}  // namespace Orvane::OrvDrawer
