#include "host/graphics/host_image_codec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace host {
namespace {

bool SizeAcceptable(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
           width * height <= kMaxDecodedPixels;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}
void JpegSilenceOutput(j_common_ptr) {}

void InstallJpegErrors(JpegError& error) {
    jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegSilence;
    error.manager.output_message = JpegSilenceOutput;
}

}  // namespace

bool LooksLikePNG(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return data != nullptr && size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool LooksLikeJPEG(const std::uint8_t* data, std::size_t size) {
    return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

namespace {

// The PNG input being read, and how far.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void PngErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngSilence(png_structp, png_const_charp) {}

// The libpng calls, in a frame of their own for the same reason as the JPEG
// ones below: an error jumps back to the setjmp here, and everything the jump
// may leave half-changed lives in the caller's frame.
//
// Samples are taken as they are stored, as Cairo and the JPEG path take them:
// 16-bit samples keep their high byte, and no gamma or colour-space chunk is
// applied (the simplified interface treats 16-bit data as linear light and
// would brighten it). Every colour type ends as 8-bit RGBA with straight
// alpha; interlaced images are put together by libpng's pass handling.
bool RunPngDecode(png_structp png, png_infop info, PngSource& source, DecodedPixels& out,
                  std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_read_fn(png, &source, PngRead);
    png_set_user_limits(png, 65535, 65535);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (!SizeAcceptable(width, height)) return false;

    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Opaque unless the image or its transparency chunk says otherwise.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes || png_get_bit_depth(png, info) != 8 ||
        png_get_channels(png, info) != 4) {
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(rowBytes * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.rgba.data() + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<DecodedPixels> DecodePNG(const std::uint8_t* data, std::size_t size) {
    if (!LooksLikePNG(data, size)) return std::nullopt;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngSilence);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    PngSource source{data, size, 0};
    DecodedPixels out;
    std::vector<png_bytep> rows;
    const bool ok = RunPngDecode(png, info, source, out, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return std::nullopt;
    return out;
}

namespace {

void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngFlushNothing(png_structp) {}

// The libpng calls of an encoding, in a frame of their own as the decoding's
// are. The settings are those of libpng's simplified writer (an sRGB chunk;
// with `fast` no filter and compression level 3, as its fast flag sets), so
// the file is the one that writer makes, byte for byte; the rows go straight
// from the caller's pixels, where the simplified writer handled each row
// again and needed room for the worst case, zeroed, before it started.
bool RunPngEncode(png_structp png, png_infop info, const std::uint8_t* rgba, int width, int height,
                  bool fast, std::vector<std::uint8_t>& out) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, &out, PngAppend, PngFlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    // After the header, as the simplified writer sets them.
    if (fast) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
        png_set_compression_level(png, 3);
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // libpng reads the row and never writes it.
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * stride));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePNG(const std::uint8_t* rgba, int width, int height, bool fast) {
    if (rgba == nullptr || width <= 0 || height <= 0) return {};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngSilence);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<std::uint8_t> out;
    // A chart or a screen compresses to a fraction of its pixels' bytes.
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const bool ok = RunPngEncode(png, info, rgba, width, height, fast, out);
    png_destroy_write_struct(&png, &info);
    if (!ok) return {};
    return out;
}

namespace {

// The libjpeg calls, in frames of their own: an error jumps back to the
// setjmp here, and every object the jump may leave half-changed lives in the
// caller's frame (reached through references), so nothing is lost to
// registers restored by the jump.
bool RunJpegDecode(jpeg_decompress_struct& info, JpegError& error, const std::uint8_t* data,
                   std::size_t size, DecodedPixels& out, std::vector<std::uint8_t>& row) {
    if (setjmp(error.jump) != 0) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (!SizeAcceptable(info.image_width, info.image_height)) return false;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4,
                    255);
    row.resize(static_cast<std::size_t>(out.width) * 3);
    while (info.output_scanline < info.output_height) {
        const std::size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        std::uint8_t* dst = out.rgba.data() + y * static_cast<std::size_t>(out.width) * 4;
        for (int x = 0; x < out.width; ++x) std::memcpy(dst + 4 * x, row.data() + 3 * x, 3);
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool RunJpegEncode(jpeg_compress_struct& info, JpegError& error, const std::uint8_t* rgba,
                   int width, int height, double quality, unsigned char*& buffer,
                   unsigned long& bytes, std::vector<std::uint8_t>& row) {
    if (setjmp(error.jump) != 0) return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &bytes);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100.0 + 0.5), TRUE);
    jpeg_start_compress(&info, TRUE);
    row.resize(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* src = rgba + static_cast<std::size_t>(info.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) std::memcpy(row.data() + 3 * x, src + 4 * x, 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

}  // namespace

std::optional<DecodedPixels> DecodeJPEG(const std::uint8_t* data, std::size_t size) {
    if (!LooksLikeJPEG(data, size)) return std::nullopt;
    // Zeroed, so that destroying it is harmless even when creating it failed.
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegError error;
    InstallJpegErrors(error);
    info.err = &error.manager;
    DecodedPixels out;
    std::vector<std::uint8_t> row;
    const bool ok = RunJpegDecode(info, error, data, size, out, row);
    jpeg_destroy_decompress(&info);
    if (!ok) return std::nullopt;
    return out;
}

std::vector<std::uint8_t> EncodeJPEG(const std::uint8_t* rgba, int width, int height,
                                     double quality) {
    if (rgba == nullptr || width <= 0 || height <= 0) return {};
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegError error;
    InstallJpegErrors(error);
    info.err = &error.manager;
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    std::vector<std::uint8_t> row;
    const bool ok = RunJpegEncode(info, error, rgba, width, height, quality, buffer, bytes, row);
    // The buffer jpeg_mem_dest made is ours to free, whatever happened.
    std::vector<std::uint8_t> out;
    if (ok && buffer != nullptr) out.assign(buffer, buffer + bytes);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace host
