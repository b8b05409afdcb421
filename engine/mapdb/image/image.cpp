#include "engine/mapdb/image/image.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace Velmarsh::Daz::Image {

namespace {

// Bytes of the packed layout: with perWord = 32 / bpp pixels to a 32-bit
// word (8 bpp: 4, 16 bpp: 2, 24 and 32 bpp: 1), a row is the width rounded
// up to whole words. Nothing for a negative size, an unknown format or more
// than 32 bits of bytes.
std::optional<uint32_t> PackedSize(int32_t width, int32_t height, PixelFormat format) {
    const int bpp = Color::FormatToBpp(format);
    if (bpp == 0 || width < 0 || height < 0) return std::nullopt;
    const uint64_t perWord = 32 / static_cast<uint64_t>(bpp);
    const uint64_t words = (static_cast<uint64_t>(width) + perWord - 1) / perWord;
    const uint64_t rowBytes = perWord * static_cast<uint64_t>(bpp / 8) * words;
    const uint64_t bytes = rowBytes * static_cast<uint64_t>(height);
    if (bytes > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(bytes);
}

// Row length in bytes of an image whose stride is set.
uint64_t RowBytes(const Image& image) {
    return image.depth == 3 ? uint64_t{image.stride} : uint64_t{image.stride} * image.depth;
}

}  // namespace

Image::Image(int32_t width_, int32_t height_, PixelFormat format_, const void* source) {
    Set(width_, height_, format_, source);
}

Image::Image(int32_t width_, int32_t height_, PixelFormat format_, void* buffer,
             uint32_t bufferSize, bool takeOwnership) {
    Set(width_, height_, format_, buffer, bufferSize, takeOwnership);
}

Image::Image(const Image& other) : palette(other.palette) { CopyFrom(other); }

Image& Image::operator=(const Image& other) {
    if (this == &other) return *this;
    palette = other.palette;
    CopyFrom(other);
    return *this;
}

Image::~Image() { ReleasePixels(); }

void Image::ReleasePixels() {
    if (ownsPixels) {
        delete[] pixels;
        pixels = nullptr;
        size = 0;
        capacity = 0;
        ownsPixels = false;
    }
}

void Image::Empty() {
    width = 0;
    height = 0;
    format = PixelFormat{};
    depth = 0;
    stride = 0;
}

void Image::DeriveStride() {
    const int64_t divisor = depth == 3 ? int64_t{height} : int64_t{height} * depth;
    stride = divisor > 0 ? static_cast<uint32_t>(size / divisor) : 0;
}

bool Image::Set(int32_t width_, int32_t height_, PixelFormat format_, const void* source) {
    const std::optional<uint32_t> bytes =
        width_ > 0 && height_ > 0 ? PackedSize(width_, height_, format_) : std::nullopt;
    if (!bytes) {
        ReleasePixels();
        pixels = nullptr;
        ownsPixels = false;
        size = 0;
        capacity = 0;
        Empty();
        return false;
    }
    // The new buffer is filled before the old one goes, so a source inside
    // the current pixels is still readable.
    auto* buffer = new uint8_t[size_t{*bytes} + (source ? 0 : 4)];
    if (source) std::memcpy(buffer, source, *bytes);
    ReleasePixels();
    pixels = buffer;
    ownsPixels = true;
    size = *bytes;
    capacity = *bytes;
    width = width_;
    height = height_;
    format = format_;
    depth = Color::FormatToDepth(format_);
    DeriveStride();
    return true;
}

bool Image::Set(int32_t width_, int32_t height_, PixelFormat format_, void* buffer,
                uint32_t bufferSize, bool takeOwnership) {
    if (!buffer) return Set(width_, height_, format_, static_cast<const void*>(nullptr));
    const uint64_t needed = width_ < 0 || height_ < 0 ? UINT64_MAX
                                                      : uint64_t(width_) * uint64_t(height_) *
                                                            Color::FormatToDepth(format_);
    if (needed > bufferSize) {
        // A shorter buffer would have the pixel accessors read past its end.
        ReleasePixels();
        pixels = nullptr;
        ownsPixels = false;
        size = 0;
        capacity = 0;
        Empty();
        return false;
    }
    if (buffer != pixels) ReleasePixels();
    pixels = static_cast<uint8_t*>(buffer);
    ownsPixels = takeOwnership;
    size = bufferSize;
    capacity = bufferSize;
    width = width_;
    height = height_;
    format = format_;
    depth = Color::FormatToDepth(format_);
    DeriveStride();
    return true;
}

void Image::CopyFrom(const Image& other) {
    const std::optional<uint32_t> packed = PackedSize(other.width, other.height, other.format);
    const bool samePackedLayout = packed && other.height > 0 && other.size >= *packed &&
                                  RowBytes(other) == *packed / uint64_t(other.height);
    if (samePackedLayout || !other.pixels) {
        Set(other.width, other.height, other.format, other.pixels);
        return;
    }
    // The original's rows have a length of their own (an adopted buffer):
    // copy row by row so the picture keeps its shape in the packed layout.
    if (!Set(other.width, other.height, other.format, static_cast<const void*>(nullptr))) return;
    const uint64_t ownRow = RowBytes(*this);
    const uint64_t otherRow = RowBytes(other);
    const size_t n = static_cast<size_t>(std::min(ownRow, otherRow));
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(pixels + row * ownRow, other.pixels + row * otherRow, n);
}

void Image::Clear() {
    ReleasePixels();
    Empty();
}

bool Image::Resize(int32_t width_, int32_t height_) {
    if (format == PixelFormat{} || (width_ == width && height_ == height)) return false;
    const std::optional<uint32_t> bytes = PackedSize(width_, height_, format);
    if (!bytes || *bytes > capacity) return false;
    size = *bytes;
    width = width_;
    height = height_;
    DeriveStride();
    return true;
}

}  // namespace Velmarsh::Daz::Image
