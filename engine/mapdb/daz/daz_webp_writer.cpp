/*
 * Encodes an image as lossy WebP through libwebp. A 4-byte format with alpha is unpacked to a
 * tight RGBA buffer first, and everything else is converted to Rgb888; both paths then share the
 * check and the copy into bytes, which is replaced on success alone.
 */
#include "engine/mapdb/daz/daz_webp_writer.h"

#include <webp/encode.h>

#include <cstring>

namespace Velmarsh::Daz::Writer::Internal {

WebPWriter::WebPWriter(int32_t quality) : mQuality(quality) {}

WebPWriter::WebPWriter(const UNI::String& path, int32_t quality)
    : IImageWriter(path), mQuality(quality) {}

bool WebPWriter::encode(const Image::Image& image, std::vector<uint8_t>& bytes) {
    if (!image.pixels || image.width < 1 || image.height < 1) return false;
    const auto quality = static_cast<float>(mQuality);
    uint8_t* out = nullptr;
    size_t length = 0;
    if (image.depth == 4 && Image::Color::HasAlphaChannel(image.format)) {
        // Premultiplied pixels are unpacked to straight R, G, B, A bytes.
        std::vector<uint8_t> rgba(size_t(image.width) * 4 * size_t(image.height));
        for (int y = 0; y < image.height; ++y) {
            // The stride is in pixels, hence the factor 4. The target rows have no padding, so
            // their step is the width.
            const uint8_t* from = image.pixels + size_t(y) * image.stride * 4;
            uint8_t* to = rgba.data() + size_t(y) * size_t(image.width) * 4;
            for (int x = 0; x < image.width; ++x) {
                uint32_t unit;
                std::memcpy(&unit, from + size_t(x) * 4, 4);
                const uint32_t c = Image::Color::FromPixel(unit, image.format).argb;
                // argb keeps alpha in the top byte: 0x80FF0000 is written as FF, 00, 00, 80.
                to[x * 4] = static_cast<uint8_t>(c >> 16);
                to[x * 4 + 1] = static_cast<uint8_t>(c >> 8);
                to[x * 4 + 2] = static_cast<uint8_t>(c);
                to[x * 4 + 3] = static_cast<uint8_t>(c >> 24);
            }
        }
        length =
            WebPEncodeRGBA(rgba.data(), image.width, image.height, image.width * 4, quality, &out);
    } else {
        // For 3-byte pixels the stride is already in bytes, so it goes to the encoder as it is.
        Image::Image rgb(image.width, image.height, Image::PixelFormat::Rgb888,
                         static_cast<const void*>(nullptr));
        if (!rgb.pixels || !rgb.Convert(image)) return false;
        length = WebPEncodeRGB(rgb.pixels, rgb.width, rgb.height, static_cast<int>(rgb.stride),
                               quality, &out);
    }
    // The encoder reports failure as length 0. Its buffer belongs to libwebp and must go back
    // through WebPFree on both paths; null is accepted.
    if (length == 0 || !out) {
        WebPFree(out);
        return false;
    }
    bytes.assign(out, out + length);
    WebPFree(out);
    return true;
}

}  // namespace Velmarsh::Daz::Writer::Internal
