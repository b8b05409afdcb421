/*
 * Draws a reduced chart into an 8-bit indexed image and uses it as a stencil on other layer
 * images. GenerateMask sets up the drawing entry again, loads the context's tiles, draws, and
 * hands back the image together with the colour that marks its inside. EnhanceImage works on that
 * result alone: it checks the sizes, then picks a pixel loop by the layer's format. The mask's
 * inside colour and the palette given to the drawing entry both come from GetMaskColor, and the
 * pixel loops rely on the two being equal.
 */
#include "engine/draw/orv_drawer_mask.h"

#include <algorithm>
#include <vector>

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane::OrvDrawer {

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

constexpr std::size_t kMaxPaletteEntries = 256;

// The advanced details the mask draws: land objects and depth areas.
constexpr int32_t kLandObjectsOption = 29;
constexpr int32_t kDepthAreasOption = 38;
// Object kind that the reduced chart paints in the mask colour.
constexpr int32_t kMaskPaintObjectKind = 1;
constexpr int32_t kMaskPasses = 3;  // areas and lines
constexpr int32_t kMaskDepthAreas = 3;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The product is truncated before it is clamped: 101 at 0.5 gives 50, 200 at 1.5 gives 300 and so
// 255, and a negative factor gives 0.
int Scaled(uint32_t channel, float brightness) {
    const float product = static_cast<float>(channel) * brightness;
    return std::clamp(static_cast<int>(product), 0, 255);
}

Color Brightened(Color color, float brightness) {
    const uint32_t red = static_cast<uint32_t>(Scaled((color.argb >> 16) & 0xFF, brightness));
    const uint32_t green = static_cast<uint32_t>(Scaled((color.argb >> 8) & 0xFF, brightness));
    const uint32_t blue = static_cast<uint32_t>(Scaled(color.argb & 0xFF, brightness));
    return Color((color.argb & 0xFF000000u) | (red << 16) | (green << 8) | blue);
}

// Whether the mask keeps the pixel at (x, y): its colour is the inside colour.
bool Inside(const DrawerMask& mask, int32_t x, int32_t y) {
    const Velmarsh::Daz::Image::Image& m = mask.maskImage;
    const uint8_t index = m.pixels[static_cast<std::size_t>(y) * m.stride + x];
    return index < m.palette.size() && m.palette[index].argb == mask.insideColor;
}

// Inside for each index of the mask's palette, looked up once a call.
struct InsideIndices {
    // The `inside()` initialiser clears the whole array, so indices the palette does not reach
    // read as outside, the same answer Inside gives.
    explicit InsideIndices(const DrawerMask& mask) : inside() {
        const auto& palette = mask.maskImage.palette;
        for (std::size_t i = 0; i < palette.size() && i < kMaxPaletteEntries; ++i)
            inside[i] = palette[i].argb == mask.insideColor;
    }
    bool inside[kMaxPaletteEntries];
};

template <typename P>
void EnhanceDirect(const DrawerMask& mask, float brightness, OrvImage& image) {
    const P outside = static_cast<P>(mask.outsideColor.Pixel(image.format));
    const InsideIndices indices(mask);
    for (int32_t y = 0; y < image.height; ++y) {
        // The stride is applied after the cast, so it counts pixels of type P, not bytes.
        P* row = reinterpret_cast<P*>(image.pixels) + static_cast<std::size_t>(y) * image.stride;
        const uint8_t* m =
            mask.maskImage.pixels + static_cast<std::size_t>(y) * mask.maskImage.stride;
        for (int32_t x = 0; x < image.width; ++x) {
            if (!indices.inside[m[x]]) {
                row[x] = outside;
            } else if (brightness != 1.0f) {
                // Reached only for a brightness other than 1, so at 1 the stored bits are not
                // converted and converted back.
                const Color color = Color::FromPixel(row[x], image.format);
                row[x] = static_cast<P>(Brightened(color, brightness).Pixel(image.format));
            }
        }
    }
}

// The 32-bit formats with alpha at shift A hold premultiplied channels, which
// an opaque pixel holds as they are: its colour bytes are scaled through a
// table of Scaled, with no conversion. Other pixels go through the colours.
template <int A>
void Enhance8888(const DrawerMask& mask, float brightness, OrvImage& image) {
    if (brightness == 1.0f) {
        EnhanceDirect<uint32_t>(mask, brightness, image);
        return;
    }
    const auto outside = static_cast<uint32_t>(mask.outsideColor.Pixel(image.format));
    const InsideIndices indices(mask);
    uint8_t scaled[256];
    for (uint32_t c = 0; c < 256; ++c) scaled[c] = static_cast<uint8_t>(Scaled(c, brightness));
    constexpr uint32_t kAlpha = 0xFFu << A;
    for (int32_t y = 0; y < image.height; ++y) {
        uint32_t* row =
            reinterpret_cast<uint32_t*>(image.pixels) + static_cast<std::size_t>(y) * image.stride;
        const uint8_t* m =
            mask.maskImage.pixels + static_cast<std::size_t>(y) * mask.maskImage.stride;
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t p = row[x];
            if (!indices.inside[m[x]]) {
                row[x] = outside;
            } else if ((p & kAlpha) == kAlpha) {
                uint32_t out = kAlpha;
                // Each colour byte gets the same factor, so the order of red and blue does not
                // matter here. With A = 24 and brightness 0.5, 0xFF804020 becomes 0xFF402010.
                for (int shift = 0; shift < 32; shift += 8)
                    if (shift != A) out |= uint32_t{scaled[(p >> shift) & 0xFFu]} << shift;
                row[x] = out;
            } else {
                // Scaling the stored bytes of a translucent pixel could push a channel above its
                // alpha, which premultiplied data does not allow: 128 at alpha 128 times 1.5 would
                // give 192.
                row[x] =
                    Brightened(Color::FromPixel(p, image.format), brightness).Pixel(image.format);
            }
        }
    }
}

void EnhanceIndexed(const DrawerMask& mask, OrvImage& image) {
    // Finds the colour in the image's palette or appends it; -1 means the table is full. With 255
    // entries the new colour gets index 255, with 256 there is no index left that fits a byte.
    auto indexOf = [&image](Color color) -> int {
        const auto found = std::find(image.palette.begin(), image.palette.end(), color);
        if (found != image.palette.end()) return static_cast<int>(found - image.palette.begin());
        if (image.palette.size() >= kMaxPaletteEntries) return -1;
        image.palette.push_back(color);
        return static_cast<int>(image.palette.size() - 1);
    };
    for (int32_t y = 0; y < image.height; ++y) {
        uint8_t* row = image.pixels + static_cast<std::size_t>(y) * image.stride;
        for (int32_t x = 0; x < image.width; ++x) {
            if (Inside(mask, x, y)) continue;  // its own colour: the same entry
            // Looked up only at an outside pixel, so an image that lies wholly inside keeps its
            // palette unchanged. After the first append the search finds the same entry.
            const int index = indexOf(mask.outsideColor);
            if (index >= 0) row[x] = static_cast<uint8_t>(index);
        }
    }
}

}  // namespace

MaskGenerator::MaskGenerator(const std::shared_ptr<OrvContext>& context)
    : mContext(context),
      mDraw(
          std::make_shared<OrvDraw>(*context, false, true, true, PixelFormat::Indexed8, 1, false)) {
    ConfigureOrvDrawForMask();
}

MaskGenerator::~MaskGenerator() = default;

void MaskGenerator::ConfigureOrvDrawForMask() {
    std::vector<OrvChartDetail> details;
    OrvDraw::BuildChartDetailsAdvanced(details);
    // Each detail gets an explicit 1 or 0, so none keeps the value the builder gave it.
    for (OrvChartDetail& detail : details)
        detail.value = detail.id == kLandObjectsOption || detail.id == kDepthAreasOption ? 1 : 0;
    mDraw->BackgroundOpacity(1.0f);
    mDraw->SetChartDetails(details);
    Color inside(kOpaqueBlack);
    if (!GetMaskColor(inside)) inside = Color(kOpaqueBlack);
    // The display colour of kind 4 is painted as kind 1 here. EnhanceImage later looks for that
    // same colour in the mask's palette, so a change on one side needs the same change on the
    // other.
    mDraw->SetPltkPalette(kPltkPaletteObject, {PltkPaletteItem{1, kMaskPaintObjectKind, inside}});
    mDraw->SetSafetyDepth(0.0f);
    mDraw->SetDrawDepthAreas(kMaskDepthAreas);
}

std::shared_ptr<DrawerMask> MaskGenerator::GenerateMask(const OrvGeoRect& rect, int32_t easyView,
                                                        int zoomType, bool regionFilter) {
    // The display palette may have changed since the last mask.
    ConfigureOrvDrawForMask();
    auto mask = std::make_shared<DrawerMask>();
    mDraw->SetEasyViewMode(easyView);
    mDraw->SetZoomMode(static_cast<OrvDraw::TypeOfZoom>(zoomType));
    if (regionFilter) mDraw->SetRegionFilterSubSet(OrvRegionsDataSet::kPremium);
    OrvTile tiles(mContext->GetWidth(), mContext->GetHeight(), false);
    tiles.Load(mContext.get(), rect.lowerLeft, rect.upperRight, true, false);
    Color inside;
    // Without a mask colour the inside could not be told from the outside, so the drawing is
    // skipped and the image stays empty.
    if (GetMaskColor(inside)) {
        mask->insideColor = inside.argb;
        if (mDraw->SelectMaps(rect.lowerLeft, rect.upperRight, false) >= 0 &&
            mDraw->DrawMaps(kMaskPasses, false, true, regionFilter)) {
            if (const OrvImage* image = mDraw->GetImage(nullptr)) mask->maskImage = *image;
        }
    }
    // No return lies between Load and here, so the tiles are also unloaded when selecting or
    // drawing failed.
    tiles.UnLoad(mContext.get(), UNI::String());
    return mask;
}

bool MaskGenerator::GetMaskColor(Color& out) {
    const auto [found, palette] = OrvDraw::GetPalette();
    if (!found) return false;
    const auto entry = palette.objects.find(kMaskObjectKind);
    if (entry == palette.objects.end()) return false;
    out = entry->second;
    return true;
}

bool MaskGenerator::EnhanceImage(const DrawerMask& mask, bool enhance, float brightness,
                                 OrvImage& image) {
    if (!enhance) return false;
    const OrvImage& m = mask.maskImage;
    // The pixel loops read the mask at the image's own coordinates with no bounds check, so the
    // sizes have to match exactly here.
    if (m.format != PixelFormat::Indexed8 || m.pixels == nullptr || m.width != image.width ||
        m.height != image.height || image.pixels == nullptr)
        return false;
    switch (Color::FormatToBpp(image.format)) {
        case 32:
            // These two formats keep alpha in the lowest byte; the other 32-bit formats are
            // handled with alpha in the top byte.
            if (image.format == PixelFormat::Rgba8888 || image.format == PixelFormat::Bgra8888)
                Enhance8888<0>(mask, brightness, image);
            else
                Enhance8888<24>(mask, brightness, image);
            break;
        case 16:
            EnhanceDirect<uint16_t>(mask, brightness, image);
            break;
        case 8:
            if (image.format == PixelFormat::Indexed8) EnhanceIndexed(mask, image);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace Orvane::OrvDrawer
