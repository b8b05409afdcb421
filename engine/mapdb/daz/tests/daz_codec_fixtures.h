#pragma once
// Fixture pictures for the codec tests, made with the codec libraries
// directly where our own writers cannot make them (grey and CMYK JPEGs,
// grey, 16-bit, palette and interlaced PNGs).

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/mapdb/image/image.h"

namespace dazcodec {

// A JPEG of components 1 (grey), 3 (RGB) or 4 (CMYK, or YCCK when ycck).
inline std::vector<uint8_t> MakeJpeg(int width, int height, int components, bool ycck = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    if (components == 4) jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(width) * size_t(components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * components; ++x)
            row[size_t(x)] = static_cast<uint8_t>((x * 5 + y * 3) & 0xFF);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

struct PngSpec {
    int width = 4;
    int height = 4;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;  // tRNS for a palette picture
};

inline void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

inline void NoFlush(png_structp) {}

// rows: height rows of packed samples as libpng wants them.
inline std::vector<uint8_t> MakePng(const PngSpec& spec,
                                    const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth,
                 spec.colourType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, const_cast<png_color*>(spec.palette.data()),
                     int(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, const_cast<png_byte*>(spec.paletteAlpha.data()),
                     int(spec.paletteAlpha.size()), nullptr);
    std::vector<png_bytep> pointers;
    for (const auto& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// An RGB test picture: every pixel different.
inline std::vector<std::vector<uint8_t>> RgbRows(int width, int height) {
    std::vector<std::vector<uint8_t>> rows(size_t(height), std::vector<uint8_t>(size_t(width) * 3));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rows[size_t(y)][size_t(x) * 3] = static_cast<uint8_t>(x * 16 + 1);
            rows[size_t(y)][size_t(x) * 3 + 1] = static_cast<uint8_t>(y * 16 + 2);
            rows[size_t(y)][size_t(x) * 3 + 2] = static_cast<uint8_t>(x * 7 + y * 11);
        }
    return rows;
}

// A picture of the size and format with uninitialised pixels, for a reader to fill.
inline Velmarsh::Daz::Image::Image Empty(int w, int h, Velmarsh::Daz::Image::PixelFormat f) {
    return Velmarsh::Daz::Image::Image(w, h, f, static_cast<const void*>(nullptr));
}

// A smooth opaque picture in the format, for lossy round trips.
inline Velmarsh::Daz::Image::Image Gradient(int width, int height,
                                            Velmarsh::Daz::Image::PixelFormat format) {
    // Block-scope declarations: an includer's own "using ...::Image" cannot
    // make these names ambiguous.
    using Velmarsh::Daz::Image::Image;
    using Velmarsh::Daz::Image::PixelFormat;
    Image image(width, height, format, static_cast<const void*>(nullptr));
    Image rgb(width, height, PixelFormat::Rgb888, static_cast<const void*>(nullptr));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rgb.pixels + size_t(y) * rgb.stride + size_t(x) * 3;
            p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            p[2] = 128;
        }
    if (format == PixelFormat::Rgb888) return rgb;
    image.Convert(rgb);
    return image;
}

// The largest channel difference between two pictures of the same size,
// read as colours.
inline int MaxDifference(const Velmarsh::Daz::Image::Image& a,
                         const Velmarsh::Daz::Image::Image& b) {
    using Velmarsh::Daz::Image::Image;
    using Velmarsh::Daz::Image::PixelFormat;
    if (a.width != b.width || a.height != b.height) return 1 << 30;
    Image ca(a.width, a.height, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    Image cb(b.width, b.height, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    if (!ca.Convert(a) || !cb.Convert(b)) return 1 << 30;
    int worst = 0;
    for (uint32_t i = 0; i < ca.size / 4; ++i) {
        uint32_t va, vb;
        std::memcpy(&va, ca.pixels + i * 4, 4);
        std::memcpy(&vb, cb.pixels + i * 4, 4);
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = int((va >> shift) & 0xFFu) - int((vb >> shift) & 0xFFu);
            worst = std::max(worst, d < 0 ? -d : d);
        }
    }
    return worst;
}

}  // namespace dazcodec
