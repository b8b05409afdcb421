#include "engine/mapdb/daz/daz_png_reader.h"

#include <png.h>

#include <cstring>

#include "engine/mapdb/image/image.h"

namespace Velmarsh::Daz::Reader::Internal {

namespace {

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// A read past the end of the data fails the operation.
void ReadInput(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > in->size - in->position) png_error(png, "Read past the end of the data");
    std::memcpy(out, in->data + in->position, count);
    in->position += count;
}

// Every libpng error returns to the operation through its jump buffer; no
// message is printed.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

struct Decoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryInput input{};

    Decoder(const std::vector<uint8_t>& bytes) {
        input = {bytes.data(), bytes.size(), 0};
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
        if (info) png_set_read_fn(png, &input, ReadInput);
    }
    ~Decoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    bool ready() const { return info != nullptr; }
};

// No object with a destructor is made in this frame after the jump is armed.
bool ReadHeader(Decoder& d, IImageReader::Info& info) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_read_info(d.png, d.info);
    info.width = static_cast<int32_t>(png_get_image_width(d.png, d.info));
    info.height = static_cast<int32_t>(png_get_image_height(d.png, d.info));
    info.pixelSize = png_get_bit_depth(d.png, d.info) * png_get_channels(d.png, d.info);
    return true;
}

enum class Layout { Refused, Rgb, Rgba };

// Reads the header and sets the transformations; the picture must have the
// image's size.
Layout Prepare(Decoder& d, const Image::Image& image) {
    png_read_info(d.png, d.info);
    if (png_get_image_width(d.png, d.info) != png_uint_32(image.width) ||
        png_get_image_height(d.png, d.info) != png_uint_32(image.height))
        return Layout::Refused;
    const int colourType = png_get_color_type(d.png, d.info);
    const int bitDepth = png_get_bit_depth(d.png, d.info);
    Layout layout = Layout::Refused;
    if (colourType == PNG_COLOR_TYPE_RGB && bitDepth == 8) {
        layout = Layout::Rgb;
    } else if (colourType == PNG_COLOR_TYPE_RGB_ALPHA && bitDepth == 8) {
        layout = Layout::Rgba;
    } else if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(d.png);
        if (png_get_valid(d.png, d.info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(d.png);
        else
            png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
        layout = Layout::Rgba;
    }
    if (layout == Layout::Refused) return layout;
    // Interlaced pictures are read whole, every pass into the same rows.
    png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    const size_t rowBytes = png_get_rowbytes(d.png, d.info);
    if (rowBytes != size_t(image.width) * (layout == Layout::Rgb ? 3 : 4)) return Layout::Refused;
    return layout;
}

// rows must point at height rows of the layout's width; the caller made them
// before arming the jump.
bool ReadPixels(Decoder& d, const Image::Image& image, Image::Image& rgb,
                std::vector<uint8_t>& rgba, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    const Layout layout = Prepare(d, image);
    if (layout == Layout::Refused) return false;
    // Everything the rows need is allocated before libpng may jump again.
    if (layout == Layout::Rgb) {
        if (!rgb.pixels) return false;
        for (int y = 0; y < image.height; ++y)
            rows[size_t(y)] = rgb.pixels + size_t(y) * rgb.stride;
    } else {
        rgba.resize(size_t(image.width) * 4 * size_t(image.height));
        for (int y = 0; y < image.height; ++y)
            rows[size_t(y)] = rgba.data() + size_t(y) * size_t(image.width) * 4;
    }
    png_read_image(d.png, rows.data());
    png_read_end(d.png, nullptr);
    return true;
}

}  // namespace

PngReader::PngReader() = default;

PngReader::PngReader(const UNI::String& path) : IImageReader(path, 0) {}

bool PngReader::getInfo(Info& info) {
    std::vector<uint8_t> bytes;
    if (!load(bytes)) return false;
    Decoder d(bytes);
    return d.ready() && ReadHeader(d, info);
}

bool PngReader::decode(Image::Image& image, const std::vector<uint8_t>& bytes) {
    if (!image.pixels || image.width < 1 || image.height < 1) return false;
    Decoder d(bytes);
    if (!d.ready()) return false;
    // An Rgb888 target takes the rows straight; any other format gets them
    // through a work image.
    const bool direct =
        image.format == Image::PixelFormat::Rgb888 && image.stride >= uint32_t(image.width) * 3;
    Image::Image work;
    Image::Image& rgb = direct ? image : work;
    if (!direct && image.format != Image::PixelFormat::Rgb888 &&
        !work.Set(image.width, image.height, Image::PixelFormat::Rgb888,
                  static_cast<const void*>(nullptr)))
        return false;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows(size_t(image.height));
    if (!ReadPixels(d, image, rgb, rgba, rows)) return false;
    if (rgba.empty()) return direct || image.Convert(work);

    // RGBA bytes become premultiplied Rgba8888 pixels.
    Image::Image packed;
    Image::Image* target = &image;
    if (image.format != Image::PixelFormat::Rgba8888 || image.stride < uint32_t(image.width)) {
        if (!packed.Set(image.width, image.height, Image::PixelFormat::Rgba8888,
                        static_cast<const void*>(nullptr)))
            return false;
        target = &packed;
    }
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = rgba.data() + size_t(y) * size_t(image.width) * 4;
        uint8_t* row = target->pixels + size_t(y) * target->stride * 4;
        for (int x = 0; x < image.width; ++x, p += 4) {
            const Image::Color c((uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) |
                                 (uint32_t{p[1]} << 8) | p[2]);
            const uint32_t pixel = c.Pixel(Image::PixelFormat::Rgba8888);
            std::memcpy(row + size_t(x) * 4, &pixel, 4);
        }
    }
    return target == &image || image.Convert(packed);
}

}  // namespace Velmarsh::Daz::Reader::Internal
