#pragma once
// The land/water mask of a composed map tile and the clipping it asks of the
// clippable raster layers: a reduced chart of the tile (land objects and
// depth areas) in an 8-bit image, whose pixels of the inside colour are where
// a clipped layer keeps its own pixels. Everywhere else the layer becomes the
// outside colour (transparent).
//
// A mask generator belongs to one drawing context and draws its masks with a
// drawing entry of its own over that context; it takes no lock, and must not
// run while another drawing uses the context (it loads and unloads the
// context's chart tiles).

#include <cstdint>
#include <memory>

#include "engine/foundation/formats/orv_image.h"
#include "engine/mapdb/image/color.h"

namespace Orvane {
class OrvContext;
class OrvDraw;
class OrvGeoRect;
}  // namespace Orvane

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

    // Keeps the context and makes the drawing entry of the masks: an 8-bit
    // indexed chart image, configured for the reduced chart.
    explicit MaskGenerator(const std::shared_ptr<OrvContext>& context);
    virtual ~MaskGenerator();
    MaskGenerator(const MaskGenerator&) = delete;
    MaskGenerator& operator=(const MaskGenerator&) = delete;

    // The reduced chart: only the land objects and the depth areas of the
    // advanced details, an opaque background, object colour kind 1 as the
    // mask colour (opaque black without one), safety depth 0 and depth-area
    // mode 3.
    void ConfigureOrvDrawForMask();
    // A new mask of the rectangle: the reduced chart of the context's chart
    // tiles there (of the "PREMIUM" regions only, with `regionFilter`), with
    // `easyView` (a DetailOption) and `zoomType` (an OrvDraw::TypeOfZoom).
    // Its image stays empty, so it clips nothing, when the display palette
    // has no mask colour or the chart could not be selected or drawn.
    std::shared_ptr<DrawerMask> GenerateMask(const OrvGeoRect& rect, int32_t easyView, int zoomType,
                                             bool regionFilter);
    // The drawing entry of the masks.
    const std::shared_ptr<OrvDraw>& GetDraw() const { return mDraw; }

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

private:
    std::shared_ptr<OrvContext> mContext;
    std::shared_ptr<OrvDraw> mDraw;
};

}  // namespace Orvane::OrvDrawer
