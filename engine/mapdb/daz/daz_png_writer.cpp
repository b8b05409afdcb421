/*
 * Turns an in-memory picture into an 8-bit PNG stream in a byte vector, using libpng. encode
 * checks the picture, builds the libpng structures and a row buffer, and hands them to Write,
 * which packs and writes one row at a time. libpng returns its output through WriteOutput, which
 * appends to the caller's vector. Errors travel by longjmp from OnError to the setjmp in Write, so
 * whatever needs a destructor lives in encode's frame, outside the jump.
 */
#include "engine/mapdb/daz/daz_png_writer.h"

#include <png.h>

#include <cstring>
#include <new>

namespace Velmarsh::Daz::Writer::Internal {

namespace {

// At four channels a row of this width takes 536,870,908 bytes, which still fits a signed 32-bit
// integer.
constexpr int32_t kMaxSidePx = (1 << 27) - 1;

// The output grows with the stream: stored (level 0) rows carry a filter
// byte each and never fit the raw picture size.
void WriteOutput(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        // An exception must not travel through libpng's C frames, so a failed growth is caught
        // here and becomes a libpng error once the handler has ended.
        out->insert(out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    // The jump must not leave from inside a C++ handler.
    if (!grown) png_error(png, "Out of memory for the output");
}

void FlushOutput(png_structp) {}

// libpng requires that an error handler does not return. The value 1 makes the setjmp in Write
// come back non-zero; the message text is dropped.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

struct Encoder {
    png_structp png = nullptr;
    png_infop info = nullptr;

    Encoder() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
    }
    // Also has to cope with a constructor that got only halfway: libpng accepts a null png here,
    // and info is passed only if it was made.
    ~Encoder() { png_destroy_write_struct(&png, info ? &info : nullptr); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// The image's row y as bytes R, G, B (and A) into row.
void PackRow(const Image::Image& image, int y, int channels, uint8_t* row) {
    // The real row step, padding included: 1216 bytes over 4 rows give 304, even if the pixels
    // fill only 300.
    const size_t rowBytes = image.size / uint32_t(image.height);
    const uint8_t* from = image.pixels + size_t(y) * rowBytes;
    for (int x = 0; x < image.width; ++x) {
        Image::Color c;
        switch (image.depth) {
            case 1:
                // An index past the palette's end gives colour 0 instead of a read outside the
                // palette.
                c = from[x] < image.palette.size() ? image.palette[from[x]] : Image::Color(0);
                break;
            case 2: {
                uint16_t unit;
                std::memcpy(&unit, from + size_t(x) * 2, 2);
                c = Image::Color::FromPixel(unit, image.format);
                break;
            }
            case 3:
                // Bytes 0x10, 0x20, 0x30 become 0xFF102030: red comes first and alpha is forced to
                // opaque.
                c = Image::Color(0xFF000000u | (uint32_t{from[x * 3]} << 16) |
                                 (uint32_t{from[x * 3 + 1]} << 8) | from[x * 3 + 2]);
                break;
            default: {
                uint32_t unit;
                std::memcpy(&unit, from + size_t(x) * 4, 4);
                c = Image::Color::FromPixel(unit, image.format);
                break;
            }
        }
        uint8_t* p = row + size_t(x) * size_t(channels);
        p[0] = static_cast<uint8_t>(c.argb >> 16);
        p[1] = static_cast<uint8_t>(c.argb >> 8);
        p[2] = static_cast<uint8_t>(c.argb);
        if (channels == 4) p[3] = static_cast<uint8_t>(c.argb >> 24);
    }
}

struct Settings {
    int level;
    int filter;
    bool transparency;
    uint32_t transparent;
};

// No object with a destructor is made in this frame after the jump is armed.
bool Write(Encoder& e, const Image::Image& image, int channels, const Settings& s,
           std::vector<uint8_t>& row, std::vector<uint8_t>& bytes) {
    // An error in the calls below returns here with a non-zero value, so the target must be set
    // before the first of them.
    if (setjmp(png_jmpbuf(e.png))) return false;
    png_set_write_fn(e.png, &bytes, WriteOutput, FlushOutput);
    png_set_compression_level(e.png, s.level);
    png_set_filter(e.png, PNG_FILTER_TYPE_BASE, s.filter);
    png_set_IHDR(e.png, e.info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // png_write_info puts this colour out, so it has to be set before that call. 0xFF102030 gives
    // 16, 32 and 48; its alpha is not used.
    if (s.transparency) {
        png_color_16 colour{};
        colour.red = static_cast<png_uint_16>((s.transparent >> 16) & 0xFFu);
        colour.green = static_cast<png_uint_16>((s.transparent >> 8) & 0xFFu);
        colour.blue = static_cast<png_uint_16>(s.transparent & 0xFFu);
        png_set_tRNS(e.png, e.info, nullptr, 0, &colour);
    }
    png_write_info(e.png, e.info);
    for (int y = 0; y < image.height; ++y) {
        PackRow(image, y, channels, row.data());
        png_write_row(e.png, row.data());
    }
    png_write_end(e.png, e.info);
    return true;
}

}  // namespace

PngWriter::PngWriter(int32_t compression, int32_t filter)
    : mCompression(compression), mFilter(filter) {}

PngWriter::PngWriter(const UNI::String& path, int32_t compression, int32_t filter)
    : IImageWriter(path), mCompression(compression), mFilter(filter) {}

void PngWriter::setTransparency(const Image::Color& colour) {
    mTransparency = true;
    mTransparent = colour;
}

bool PngWriter::encode(const Image::Image& image, std::vector<uint8_t>& bytes) {
    if (!image.pixels || image.width < 1 || image.height < 1 || image.depth < 1 || image.depth > 4)
        return false;
    if (image.width > kMaxSidePx || image.height > kMaxSidePx) return false;
    // Rows shorter than the picture would be read past their end.
    if (image.size / uint32_t(image.height) < uint64_t(image.width) * uint64_t(image.depth))
        return false;
    const int channels = Image::Color::HasAlphaChannel(image.format) ? 4 : 3;
    const Settings settings{mCompression == 0   ? 0
                            : mCompression == 1 ? 1
                                                : 9,
                            mFilter, mTransparency, mTransparent.argb};
    Encoder e;
    if (!e.info) return false;
    std::vector<uint8_t> row(size_t(image.width) * size_t(channels));
    // From here on a failure leaves bytes empty; the refusals above leave it untouched.
    bytes.clear();
    if (Write(e, image, channels, settings, row, bytes)) return true;
    bytes.clear();
    return false;
}

}  // namespace Velmarsh::Daz::Writer::Internal
