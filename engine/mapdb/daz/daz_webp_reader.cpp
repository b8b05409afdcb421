/*
 * Decodes WebP bytes into an image whose size the caller has set. decode takes one of two paths:
 * formats that ModeOf can name are written directly into the image's buffer, and the rest go
 * through a temporary Abgr8888 image of the same size that Convert then turns into the wanted
 * format. DecodeInto does the libwebp work for both.
 */
#include "engine/mapdb/daz/daz_webp_reader.h"

#include <webp/decode.h>

#include "engine/mapdb/image/image.h"

namespace Velmarsh::Daz::Reader::Internal {

namespace {

// The decoder's byte order for a pixel format's 32-bit value as it lies in
// memory (little-endian): Bgra8888 is A, R, G, B bytes; Abgr8888 R, G, B, A;
// Argb8888 B, G, R, A; all premultiplied.
bool ModeOf(Image::PixelFormat format, WEBP_CSP_MODE& mode) {
    switch (format) {
        case Image::PixelFormat::Rgb888:
            mode = MODE_RGB;
            return true;
        case Image::PixelFormat::Bgra8888:
            mode = MODE_Argb;
            return true;
        case Image::PixelFormat::Abgr8888:
            mode = MODE_rgbA;
            return true;
        case Image::PixelFormat::Argb8888:
            mode = MODE_bgrA;
            return true;
        default:
            return false;
    }
}

bool DecodeInto(Image::Image& image, WEBP_CSP_MODE mode, const std::vector<uint8_t>& bytes) {
    const int bytesPerPixel = mode == MODE_RGB ? 3 : 4;
    // The stride counts bytes for 3-byte pixels and pixels for other depths. A 4-byte format with
    // stride 104 has rows of 416 bytes, enough for a width of 100 (400 bytes).
    const size_t rowBytes =
        image.depth == 3 ? size_t{image.stride} : size_t{image.stride} * size_t(image.depth);
    if (rowBytes < size_t(image.width) * size_t(bytesPerPixel)) return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) return false;
    // The buffer fits the image's size, not the picture's, so any difference has to be scaled away
    // while decoding.
    if (config.input.width != image.width || config.input.height != image.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = image.width;
        config.options.scaled_height = image.height;
    }
    config.output.colorspace = mode;
    // External memory makes the decoder write into the image's own pixels, and WebPFreeDecBuffer
    // then leaves them alone. The size bounds what may be written.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.pixels;
    config.output.u.RGBA.stride = static_cast<int>(rowBytes);
    config.output.u.RGBA.size = image.size;
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    return status == VP8_STATUS_OK;
}

}  // namespace

WebPReader::WebPReader() = default;

WebPReader::WebPReader(const UNI::String& path) : IImageReader(path, 0) {}

bool WebPReader::getInfo(Info& info) {
    std::vector<uint8_t> bytes;
    if (!load(bytes)) return false;
    WebPBitstreamFeatures features;
    // Parses the stream's header without decoding any pixels.
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return false;
    info.width = features.width;
    info.height = features.height;
    info.pixelSize = features.has_alpha ? 4 : 3;
    return true;
}

bool WebPReader::decode(Image::Image& image, const std::vector<uint8_t>& bytes) {
    if (!image.pixels || image.width < 1 || image.height < 1 || bytes.empty()) return false;
    WEBP_CSP_MODE mode;
    if (ModeOf(image.format, mode)) return DecodeInto(image, mode, bytes);
    // Formats without a matching mode, such as Rgba8888, take this path at the cost of a second
    // buffer.
    Image::Image work(image.width, image.height, Image::PixelFormat::Abgr8888,
                      static_cast<const void*>(nullptr));
    return work.pixels && DecodeInto(work, MODE_rgbA, bytes) && image.Convert(work);
}

}  // namespace Velmarsh::Daz::Reader::Internal
