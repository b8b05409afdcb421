// The operations of Image: cropping, enlarging, filling, blending,
// overwriting, converting and the clipped copies into another image. Rows are
// walked through `stride`; pixel values move in the storage unit of their
// depth.

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_copy.h"
#include "engine/mapdb/image/image_pixels.h"
#include "engine/mapdb/image/pixel_codec.h"
#include "engine/mapdb/image/rect.h"

namespace Velmarsh::Daz::Image {

namespace {

// The storage unit of a 24-bit pixel: the bytes R, G, B.
struct Rgb24 {
    // Three single bytes give size 3 and alignment 1, so offsets of x * sizeof(Rgb24) land on
    // packed pixels. The type also serves as a tag: ColorAt and StoreColor pick the 24-bit reader
    // and writer when they see it.
    uint8_t bytes[3];
};

// The stride counts bytes at depth 3 but storage units at the other depths. A 16-bit row of 5
// pixels padded to 6 units has stride 6 and takes 6 * 2 = 12 bytes. Code that steps from row to
// row must go through here and not use the stride directly.
size_t RowBytes(const Image& image) {
    return image.depth == 3 ? size_t{image.stride} : size_t{image.stride} * size_t(image.depth);
}

// The pointer is writable even for a const image, and y is not checked, so callers keep y below
// the height and write only through rows of the image they own the change to.
uint8_t* RowAt(const Image& image, int y) { return image.pixels + size_t(y) * RowBytes(image); }

template <typename T>
uint32_t LoadUnit(const uint8_t* p) {
    // Going through memcpy lets p have any alignment and avoids reading bytes through a pointer of
    // another type. The unit is widened to 32 bits with zeros above, which is why keys compared
    // with it must be narrowed to T first.
    T unit;
    std::memcpy(&unit, p, sizeof unit);
    return unit;
}

template <typename T>
void StoreUnit(uint8_t* p, uint32_t value) {
    // Only the low bits that fit T are kept, so a packed 16-bit pixel may be passed in a 32-bit
    // value.
    const T unit = static_cast<T>(value);
    std::memcpy(p, &unit, sizeof unit);
}

template <typename T>
Color ColorAt(const Image& image, int x, int y) {
    Color c;
    if constexpr (std::is_same_v<T, Rgb24>)
        GetPixel24(image, x, y, c);
    else
        GetPixel<T>(image, x, y, c);
    return c;
}

template <typename T>
void StoreColor(Image& image, int x, int y, Color c) {
    if constexpr (std::is_same_v<T, Rgb24>)
        PutPixel24(image, static_cast<unsigned>(x), static_cast<unsigned>(y), c);
    else
        PutPixel<T>(image, x, y, c);
}

// Crops an owned image of units T to the box of the pixels that are not key.
template <typename T>
bool CropToKeyBox(Image& image, T key) {
    // Every false return leaves the image as it was; the fields change only after the new buffer
    // is filled.
    if (!image.pixels || image.width < 1 || image.height < 1) return false;
    // The box starts inside out, so the first row holding a non-key pixel sets all four sides, and
    // right stays -1 if there is no such row.
    int left = image.width, right = -1, top = image.height, bottom = -1;
    // Icons are drawn on canvases much larger than themselves: whole rows
    // of key are told by one comparison with a row of key, and in the
    // others only the runs of key at both ends are walked.
    const size_t rowBytes = size_t(image.width) * sizeof(T);
    // The comparison row covers the width only and leaves out row padding, whose content must not
    // decide whether a row counts as key.
    std::vector<uint8_t> keyRow(rowBytes);
    for (int x = 0; x < image.width; ++x)
        std::memcpy(&keyRow[size_t(x) * sizeof(T)], &key, sizeof(T));
    const auto isKey = [&](const uint8_t* row, int x) {
        return LoadUnit<T>(row + size_t(x) * sizeof(T)) == key;
    };
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = RowAt(image, y);
        // Skipping pure key rows also keeps the two scans below inside the row: whatever reaches
        // them has at least one non-key pixel to stop at.
        if (std::memcmp(row, keyRow.data(), rowBytes) == 0) continue;
        int first = 0;
        while (isKey(row, first)) ++first;
        int last = image.width - 1;
        while (isKey(row, last)) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // No row held anything but key, so there is no box to crop to.
    if (right < 0) return false;
    // Both ends are inclusive: left 3 and right 7 keep 5 pixels. With 16-bit pixels those 5 are
    // padded to (5 + 1) & ~1 = 6 units, a row of 12 bytes.
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    // 16-bit rows are padded to whole 32-bit words.
    const size_t units = sizeof(T) == 2 ? size_t((w + 1) & ~1) : size_t(w);
    const size_t newRow = units * sizeof(T);
    auto* buffer = new uint8_t[newRow * size_t(h)];
    for (int y = 0; y < h; ++y)
        std::memcpy(buffer + size_t(y) * newRow, RowAt(image, top + y) + size_t(left) * sizeof(T),
                    size_t(w) * sizeof(T));
    // The old buffer may go only now, since the copy above read from it through the old stride.
    // Pixels that belong to someone else are left alone, and from here on the image owns its
    // buffer.
    if (image.ownsPixels) delete[] image.pixels;
    image.pixels = buffer;
    image.ownsPixels = true;
    image.size = static_cast<uint32_t>(newRow * size_t(h));
    image.capacity = image.size;
    image.width = w;
    image.height = h;
    // The stride is given in units, not bytes, as RowBytes expects at depths 2 and 4.
    image.stride = static_cast<uint32_t>(units);
    return true;
}

bool SameSize(const Image& a, const Image& b) { return a.width == b.width && a.height == b.height; }

// The other image's palette packed in this image's format, and the
// transparent index: the last entry equal to the key (0x80000000 without a
// key), else 0.
template <typename D>
void PaletteKeyCopy(Image& self, const Image& other, const Color* key) {
    // The table runs parallel to the other palette, so each colour is packed once and a pixel
    // costs one look-up.
    std::vector<uint32_t> table;
    table.reserve(other.palette.size());
    for (const Color& c : other.palette) table.push_back(c.Pixel(self.format));
    const uint32_t keyValue = key ? key->argb : 0x80000000u;
    // As 0 is also the starting value, index 0 is skipped when no entry equals the key.
    size_t transparent = 0;
    for (size_t i = 0; i < other.palette.size(); ++i)
        if (other.palette[i].argb == keyValue) transparent = i;
    for (int y = 0; y < self.height; ++y) {
        const uint8_t* from = RowAt(other, y);
        uint8_t* to = RowAt(self, y);
        for (int x = 0; x < self.width; ++x) {
            const size_t index = from[x];
            // Transparent pixels and indexes without a palette entry leave the pixel underneath
            // unchanged.
            if (index == transparent || index >= table.size()) continue;
            StoreUnit<D>(to + size_t(x) * sizeof(D), table[index]);
        }
    }
}

// Channels of a 32-bit value at bits 23..16, 15..8, 7..0 scaled by factors;
// bits 31..24 stay.
uint32_t MultiplyChannels(uint32_t v, float red, float green, float blue) {
    // The product is cut, not rounded: channel 200 with factor 128 / 255 gives about 100.4 and is
    // stored as 100. The mask keeps a result from spilling into the neighbouring channel.
    const auto scale = [](uint32_t channel, float factor) {
        return static_cast<uint32_t>(factor * static_cast<float>(channel)) & 0xFFu;
    };
    return (v & 0xFF000000u) | (scale((v >> 16) & 0xFFu, red) << 16) |
           (scale((v >> 8) & 0xFFu, green) << 8) | scale(v & 0xFFu, blue);
}

// Each palette colour becomes three factors from 0 to 1, so white leaves a pixel as it is and
// black clears its colour channels. The alpha of the palette colour plays no part. Self must hold
// 32-bit pixels and the other image byte indexes, which Blend sees to.
void PaletteMultiply(Image& self, const Image& other) {
    std::vector<float> red, green, blue;
    for (const Color& c : other.palette) {
        red.push_back(static_cast<float>((c.argb >> 16) & 0xFFu) / 255.0f);
        green.push_back(static_cast<float>((c.argb >> 8) & 0xFFu) / 255.0f);
        blue.push_back(static_cast<float>(c.argb & 0xFFu) / 255.0f);
    }
    for (int y = 0; y < self.height; ++y) {
        const uint8_t* from = RowAt(other, y);
        uint8_t* to = RowAt(self, y);
        for (int x = 0; x < self.width; ++x) {
            const size_t index = from[x];
            // The three factor lists have equal length, so testing one of them covers all.
            if (index >= red.size()) continue;
            uint8_t* p = to + size_t(x) * 4;
            StoreUnit<uint32_t>(
                p, MultiplyChannels(LoadUnit<uint32_t>(p), red[index], green[index], blue[index]));
        }
    }
}

// The 16-bit counterpart of PaletteMultiply: the other image's pixel is unpacked to a colour, and
// each of its channel bytes looks up its factor in Color::sLT.first. The alpha byte of self is
// kept.
void PixelMultiply(Image& self, const Image& other) {
    for (int y = 0; y < self.height; ++y) {
        uint8_t* to = RowAt(self, y);
        for (int x = 0; x < self.width; ++x) {
            const uint32_t c = ColorAt<uint16_t>(other, x, y).argb;
            uint8_t* p = to + size_t(x) * 4;
            StoreUnit<uint32_t>(
                p,
                MultiplyChannels(LoadUnit<uint32_t>(p), Color::sLT.first[(c >> 16) & 0xFFu],
                                 Color::sLT.first[(c >> 8) & 0xFFu], Color::sLT.first[c & 0xFFu]));
        }
    }
}

// The key is sought in self, not in the other image: it marks the places to be filled, and pixels
// of self with another value are kept. This is the reverse of Image::Replace with a key, where key
// pixels of the source are left out.
template <typename T>
void KeyedReplace(Image& self, const Image& other, T key, const Image::ColorFunction& function) {
    for (int y = 0; y < self.height; ++y) {
        uint8_t* row = RowAt(self, y);
        for (int x = 0; x < self.width; ++x) {
            if (LoadUnit<T>(row + size_t(x) * sizeof(T)) != key) continue;
            Color c = ColorAt<T>(other, x, y);
            // An empty function is allowed; the colour then goes over as it was read.
            if (function) function(c);
            StoreColor<T>(self, x, y, c);
        }
    }
}

// The same filling for byte indexes. Keys are matched by palette colour and not by index, so
// several indexes holding the key colour all count. Colours taken over may be added to self's
// palette, while existing entries keep their places.
void KeyedReplaceIndexed(Image& self, const Image& other, Color key,
                         const Image::ColorFunction& function) {
    for (int y = 0; y < self.height; ++y) {
        uint8_t* row = RowAt(self, y);
        const uint8_t* from = RowAt(other, y);
        for (int x = 0; x < self.width; ++x) {
            // An index past the end of the palette has no colour to compare, so the pixel stays.
            if (row[x] >= self.palette.size() || self.palette[row[x]] != key) continue;
            if (from[x] >= other.palette.size()) continue;
            Color c = other.palette[from[x]];
            if (function) function(c);
            const auto found = std::find(self.palette.begin(), self.palette.end(), c);
            // Worked out before the palette grows, because push_back can invalidate the iterator.
            // For a colour not found this equals the old size, which is just the place the new
            // entry gets: with 10 entries, index 10.
            size_t index = static_cast<size_t>(found - self.palette.begin());
            if (found == self.palette.end()) {
                // An index is one byte: a full palette takes no new colour.
                if (self.palette.size() >= 256) continue;
                self.palette.push_back(c);
            }
            row[x] = static_cast<uint8_t>(index);
        }
    }
}

}  // namespace

// Crops in place, without a new buffer: the rectangle is first cut to the image, then its rows are
// moved together at the start of the pixels. 24-bit images are refused.
bool Image::Crop(const Rect& rect) {
    Rect area;
    if (!rect.intersect(Rect(0, 0, width, height), area)) return false;
    if (depth == 3 || !pixels) return false;
    size_t newRow = 0;
    switch (depth) {
        case 4:
            newRow = size_t(area.width) * 4;
            break;
        case 2:
            // Rows of 16-bit pixels are padded to an even count: a width of 5 takes 6 * 2 = 12
            // bytes.
            newRow = size_t((area.width + 1) & ~1) * 2;
            break;
        case 1:
            // Byte rows are padded to a multiple of four: width 5 gives (4 & ~3) + 4 = 8, and
            // width 4 gives (3 & ~3) + 4 = 4.
            newRow = size_t((area.width - 1) & ~3) + 4;
            break;
        default:
            return false;
    }
    // Taken while the stride still describes the old rows.
    const size_t oldRow = RowBytes(*this);
    // Only the pixels are moved, not the padding. A row's old and new places may overlap when the
    // shift is small, which memmove allows and memcpy would not.
    const size_t n = size_t(area.width) * size_t(depth);
    // Every row moves towards the start of the buffer, so top to bottom
    // never overwrites a row still to be read.
    for (int r = 0; r < area.height; ++r)
        std::memmove(pixels + size_t(r) * newRow,
                     pixels + size_t(area.y + r) * oldRow + size_t(area.x) * depth, n);
    // The capacity takes the size from before the crop, so this must come before size is
    // overwritten.
    capacity = size;
    size = static_cast<uint32_t>(newRow * size_t(area.height));
    width = area.width;
    height = area.height;
    // Comes after the new width is set, so that the stride follows the cropped rows.
    DeriveStride();
    return true;
}

bool Image::CropFromCenter(int32_t w, int32_t h) {
    // The differences are taken in 64 bits so that extreme arguments cannot overflow.
    const int64_t spareX = int64_t{width} - w;
    const int64_t spareY = int64_t{height} - h;
    // With less than two pixels to spare both ways, half of it is zero and there is nothing to cut
    // evenly. From a width of 100 to 60 the spare is 40 and the crop starts at x = 20; an odd
    // spare of 5 starts at 2 and leaves the larger part on the far side. If one size asked for
    // exceeds the image, the start turns negative and Crop cuts the rectangle back.
    if (spareX < 2 && spareY < 2) return false;
    return Crop(Rect(static_cast<int32_t>(spareX / 2), static_cast<int32_t>(spareY / 2), w, h));
}

// The key is packed in the image's own format, so the comparison is made on stored values. The
// result says that the depth is one handled here; it does not tell whether the size changed.
bool Image::CropByColor(const Color& key) {
    if (!ownsPixels || !pixels) return false;
    const uint32_t packed = key.Pixel(format);
    switch (depth) {
        case 2:
            CropByColorRGB16(static_cast<uint16_t>(packed));
            return true;
        case 4:
            CropByColorARGB(packed);
            return true;
        default:
            return false;
    }
}

// The depth is tested first because CropToKeyBox would misread rows of another unit size.
bool Image::CropByColorARGB(uint32_t key) {
    return depth == 4 && CropToKeyBox<uint32_t>(*this, key);
}

bool Image::CropByColorRGB16(uint16_t key) {
    return depth == 2 && CropToKeyBox<uint16_t>(*this, key);
}

bool Image::Enlarge(int32_t w, int32_t h, const Color& fill) {
    if (w == width && h == height) return false;
    // A smaller canvas would cut the picture off: refused.
    if (!pixels || w < width || h < height) return false;
    switch (depth) {
        case 1:
            return EnlargeTo<uint8_t>(w, h, fill);
        case 2:
            return EnlargeTo<uint16_t>(w, h, fill);
        case 3:
            return EnlargeTo<Rgb24>(w, h, fill);
        case 4:
            return EnlargeTo<uint32_t>(w, h, fill);
        default:
            return false;
    }
}

// Builds a canvas of the new size in the same format, fills it, lays the old picture in its middle
// and then sets this image from the canvas. T must match the depth, which Enlarge's switch
// ensures.
template <typename T>
bool Image::EnlargeTo(int32_t w, int32_t h, const Color& fill) {
    Image canvas(w, h, format, static_cast<const void*>(nullptr));
    if (!canvas.pixels) return false;
    canvas.Fill(fill);
    // An odd spare pixel falls to the right and the bottom: going from width 5 to 8 leaves 1
    // column on the left and 2 on the right. Enlarge has refused smaller sizes, so neither
    // difference is negative.
    const size_t left = size_t((w - width) / 2);
    const int top = (h - height) / 2;
    const size_t n = size_t(width) * sizeof(T);
    for (int r = 0; r < height; ++r)
        std::memcpy(RowAt(canvas, top + r) + left * sizeof(T), RowAt(*this, r), n);
    // The old rows have been copied by now; releasing them any earlier would take away the source
    // of the loop above.
    ReleasePixels();
    palette.clear();
    return Set(w, h, canvas.format, static_cast<const void*>(canvas.pixels));
}

// At depths 2 to 4 only the first row is written pixel by pixel, and the others are copied from
// it. Depth 1 needs no first row, as one memset covers the whole buffer including padding.
void Image::Fill(Color color) {
    if (!pixels || width < 1 || height < 1) return;
    const uint32_t packed = color.Pixel(format);
    const size_t rowBytes = RowBytes(*this);
    switch (depth) {
        case 1:
            std::memset(pixels, static_cast<int>(packed & 0xFFu), rowBytes * size_t(height));
            return;
        case 2:
            for (int x = 0; x < width; ++x) StoreUnit<uint16_t>(pixels + size_t(x) * 2, packed);
            break;
        case 3:
            for (int x = 0; x < width; ++x) PutPixel24(*this, static_cast<unsigned>(x), 0, color);
            break;
        case 4:
            for (int x = 0; x < width; ++x) StoreUnit<uint32_t>(pixels + size_t(x) * 4, packed);
            break;
        default:
            return;
    }
    // Starts at row 1, since row 0 is the source. Whole rows are copied, padding included.
    for (int r = 1; r < height; ++r) std::memcpy(RowAt(*this, r), pixels, rowBytes);
}

namespace {

// The keyed copy between two images of one 32-bit format, alpha at shift A:
// a pixel's conversion into the same format is the colour's unpremultiplied
// channels premultiplied again, which every colour byte goes through alike,
// so the bytes stay where they are. Opaque pixels come out as they are; the
// others are computed here as Codec's conversions compute them (the
// unpremultiplying factor 255 / a in single precision, the channel times it
// truncated to its low byte, alpha 0 leaving the channel as it is). `to` is
// the pixel under it, kept where the pixel is the key.
template <int A>
uint32_t KeyPixel8888(uint32_t v, uint32_t to, uint32_t key) {
    // The key is compared as the whole stored value, alpha included, and before the opacity test,
    // so an opaque key is still left out.
    if (v == key) return to;
    const uint32_t a = (v >> A) & 0xFFu;
    if (a == 0xFFu) return v;
    // The shifts of the three colour bytes.
    constexpr int kFirst = A == 0 ? 8 : 0;
    // Alpha 0 is replaced by 1 only to avoid dividing by zero; the factor's result is not used in
    // that case.
    const float factor = 255.0f / static_cast<float>(static_cast<int32_t>(a == 0 ? 1u : a));
    // With alpha 128 the factor is 1.9921875: a byte of 64 becomes 127.5, cut to 127, and is then
    // premultiplied by 128 again. A byte of 255, larger than its alpha, gives 508, whose low byte
    // 252 is what goes on.
    const auto channel = [&](int shift) {
        const uint32_t c = (v >> shift) & 0xFFu;
        const auto scaled = static_cast<uint32_t>(
            static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(c)) * factor));
        const uint32_t u = a == 0 ? c : scaled & 0xFFu;
        return Codec::Premultiplied(u, a) << shift;
    };
    return (a << A) | channel(kFirst) | channel(kFirst + 8) | channel(kFirst + 16);
}

// Four pixels a step, in the SSE2 registers every x86-64 has: a drawing laid
// over a key-cleared background is opaque or the key almost everywhere, and
// four such pixels are one select between the two rows; four others go
// through KeyPixel8888 one by one.
using Quad = uint32_t __attribute__((vector_size(16)));
using QuadMask = int32_t __attribute__((vector_size(16)));

template <int A>
void KeyCopy8888(const uint8_t* fromRow, uint8_t* toRow, int width, uint32_t key) {
    auto* to = reinterpret_cast<uint32_t*>(toRow);
    const auto* from = reinterpret_cast<const uint32_t*>(fromRow);
    // Adding a scalar to a zero vector spreads the key over all four lanes.
    const Quad keys = Quad{} + key;
    int x = 0;
    // The bound keeps each load and store within the row: at width 10 the steps start at 0 and 4,
    // and pixels 8 and 9 are left to the last loop.
    for (; x + 4 <= width; x += 4) {
        Quad v, under;
        std::memcpy(&v, from + x, sizeof v);
        std::memcpy(&under, to + x, sizeof under);
        // A vector comparison yields all ones in a lane that matches and zero in one that does
        // not, so the results serve directly as bit masks.
        const auto isKey = reinterpret_cast<Quad>(static_cast<QuadMask>(v == keys));
        const auto opaque =
            reinterpret_cast<Quad>(static_cast<QuadMask>(((v >> A) & 0xFFu) == 0xFFu));
        const Quad plain = isKey | opaque;
        // The four lanes joined by AND are all ones only if each pixel is the key or opaque. One
        // translucent pixel sends the whole group to the scalar loop.
        if ((plain[0] & plain[1] & plain[2] & plain[3]) == 0xFFFFFFFFu) {
            // Key lanes take the pixel underneath and the others the new one. A lane both opaque
            // and key counts as key, in agreement with KeyPixel8888.
            const Quad out = (under & isKey) | (v & ~isKey);
            std::memcpy(to + x, &out, sizeof out);
            continue;
        }
        for (int k = x; k < x + 4; ++k) to[k] = KeyPixel8888<A>(from[k], to[k], key);
    }
    for (; x < width; ++x) to[x] = KeyPixel8888<A>(from[x], to[x], key);
}

}  // namespace

template <typename S, typename D>
void Image::Replace(const Image& other, const Color& key) {
    // The key is packed in the source's format and cut to its unit, so that it can equal the
    // zero-extended values LoadUnit returns.
    const uint32_t packedKey = static_cast<S>(key.Pixel(other.format));
    if constexpr (std::is_same_v<S, uint32_t> && std::is_same_v<D, uint32_t>) {
        if (format == other.format) {
            // These two formats keep alpha in the lowest byte; the remaining 32-bit ones are
            // handled with alpha at bit 24.
            const bool alphaLow =
                format == PixelFormat::Rgba8888 || format == PixelFormat::Bgra8888;
            for (int y = 0; y < height; ++y) {
                if (alphaLow)
                    KeyCopy8888<0>(RowAt(other, y), RowAt(*this, y), width, packedKey);
                else
                    KeyCopy8888<24>(RowAt(other, y), RowAt(*this, y), width, packedKey);
            }
            return;
        }
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = RowAt(other, y);
        uint8_t* to = RowAt(*this, y);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = LoadUnit<S>(from + size_t(x) * sizeof(S));
            if (v == packedKey) continue;
            // Goes through Color, so the two formats may differ in channel order as well as in
            // depth.
            StoreUnit<D>(to + size_t(x) * sizeof(D),
                         Color::FromPixel(v, other.format).Pixel(format));
        }
    }
}

// Both images must have the same size; nothing is scaled or clipped here. The mode and the two
// depths choose the loop, and a false return means that no pixel was touched.
bool Image::Blend(const Image& other, BlendingMode mode, const Color* key) {
    if (!pixels || !other.pixels || !SameSize(*this, other)) return false;
    const int thisBpp = Color::FormatToBpp(format);
    const int otherBpp = Color::FormatToBpp(other.format);
    if (thisBpp == 16) {
        if (mode != BlendingMode::KeyColor) return false;
        switch (otherBpp) {
            case 8:
                PaletteKeyCopy<uint16_t>(*this, other, key);
                return true;
            case 16:
                // Without a key nothing is copied, yet the combination counts as handled. An 8-bit
                // source differs: it is drawn even without a key, by its transparent index.
                if (key) Replace<uint16_t, uint16_t>(other, *key);
                return true;
            case 32:
                if (key) Replace<uint32_t, uint16_t>(other, *key);
                return true;
            default:
                return false;
        }
    }
    if (thisBpp == 32) {
        switch (otherBpp) {
            case 8:
                if (mode == BlendingMode::KeyColor)
                    PaletteKeyCopy<uint32_t>(*this, other, key);
                else if (mode == BlendingMode::Multiply)
                    PaletteMultiply(*this, other);
                else
                    return false;
                return true;
            case 16:
                if (mode == BlendingMode::KeyColor) {
                    if (key) Replace<uint16_t, uint32_t>(other, *key);
                } else if (mode == BlendingMode::Multiply) {
                    PixelMultiply(*this, other);
                } else {
                    return false;
                }
                return true;
            case 32:
                // Two 32-bit images always take the keyed copy.
                if (key) Replace<uint32_t, uint32_t>(other, *key);
                return true;
            default:
                return false;
        }
    }
    return false;
}

// The function receives the position, the source colour and the colour now in this image, and what
// it returns is stored. Each pixel is read just before it is written, so the function sees the old
// value at that position.
template <typename S, typename D>
void Image::Replace(const Image& other, const OverwriteFunction& function) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            StoreColor<D>(*this, x, y,
                          function(x, y, ColorAt<S>(other, x, y), ColorAt<D>(*this, x, y)));
}

// Rgb24 is local to this source file, so this form and ReplaceTo24 take only the other side's unit
// as a parameter and fill in the 24-bit side here.
template <typename D>
void Image::ReplaceFrom24(const Image& other, const OverwriteFunction& function) {
    Replace<Rgb24, D>(other, function);
}

template <typename S>
void Image::ReplaceTo24(const Image& other, const OverwriteFunction& function) {
    Replace<S, Rgb24>(other, function);
}

bool Image::Overwrite(const Image& other, const OverwriteFunction& function) {
    if (!pixels || !other.pixels || !SameSize(*this, other)) return false;
    const int thisBpp = Color::FormatToBpp(format);
    const int otherBpp = Color::FormatToBpp(other.format);
    // The two depths in bits make one decimal case value, this image first: a 32-bit image
    // overwritten from a 16-bit one gives 3216. Indexed images, and 24-bit onto 24-bit, have no
    // case and return false.
    switch (thisBpp * 100 + otherBpp) {
        case 3232:
            Replace<uint32_t, uint32_t>(other, function);
            return true;
        case 3224:
            ReplaceFrom24<uint32_t>(other, function);
            return true;
        case 3216:
            Replace<uint16_t, uint32_t>(other, function);
            return true;
        case 2432:
            ReplaceTo24<uint32_t>(other, function);
            return true;
        case 2416:
            ReplaceTo24<uint16_t>(other, function);
            return true;
        case 1632:
            Replace<uint32_t, uint16_t>(other, function);
            return true;
        case 1624:
            ReplaceFrom24<uint16_t>(other, function);
            return true;
        case 1616:
            Replace<uint16_t, uint16_t>(other, function);
            return true;
        default:
            return false;
    }
}

bool Image::OverwriteByColor(Image& other, Color key, const ColorFunction& function) {
    // Equal formats let one packed key and one unit type serve both images. This is tested before
    // the pixels, so a mismatch is false even for empty images, while a matching pair without
    // pixels counts as done.
    if (format != other.format || !SameSize(*this, other)) return false;
    if (!pixels || !other.pixels) return true;
    switch (depth) {
        case 1:
            KeyedReplaceIndexed(*this, other, key, function);
            break;
        case 2:
            KeyedReplace<uint16_t>(*this, other, static_cast<uint16_t>(key.Pixel(format)),
                                   function);
            break;
        case 4:
            KeyedReplace<uint32_t>(*this, other, key.Pixel(format), function);
            break;
        default:
            break;  // 24-bit images stay as they are
    }
    return true;
}

// Turns palette indexes into packed pixels of unit D by way of a table already in this image's
// format.
template <typename D>
void Image::ConvertTo(const Image& source) {
    std::vector<uint32_t> table;
    table.reserve(source.palette.size());
    for (const Color& c : source.palette) table.push_back(c.Pixel(format));
    // The loops read only locals: their byte stores may alias any memory,
    // the table's and this image's fields included, which would otherwise be
    // read again for every pixel.
    const uint32_t* lookUp = table.data();
    const std::size_t entries = table.size();
    const int w = width;
    const int h = height;
    // An index is a byte, at most 255, so with 256 entries the bound test can be left out of the
    // loop.
    if (entries >= 256) {
        // Every index has its entry: a plain look-up per pixel.
        for (int y = 0; y < h; ++y) {
            const uint8_t* from = RowAt(source, y);
            uint8_t* to = RowAt(*this, y);
            for (int x = 0; x < w; ++x) StoreUnit<D>(to + size_t(x) * sizeof(D), lookUp[from[x]]);
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = RowAt(source, y);
        uint8_t* to = RowAt(*this, y);
        // Indexes past the palette leave the destination pixel as it was. With an empty palette
        // the table pointer is never read.
        for (int x = 0; x < w; ++x)
            if (from[x] < entries) StoreUnit<D>(to + size_t(x) * sizeof(D), lookUp[from[x]]);
    }
}

template <typename S, typename D>
void Image::ConvertTo(const Image& source) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) StoreColor<D>(*this, x, y, ColorAt<S>(source, x, y));
}

template <typename S>
void Image::ConvertTo24(const Image& source) {
    ConvertTo<S, Rgb24>(source);
}

template <typename D>
void Image::ConvertFrom24(const Image& source) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color c;
            GetPixel24(source, x, y, c);
            StoreUnit<D>(RowAt(*this, y) + size_t(x) * sizeof(D), c.Pixel(format));
        }
}

// Copies three bytes a pixel without decoding. The rows are taken one at a time because the two
// strides may differ.
void Image::Convert24(const Image& source) {
    for (int y = 0; y < height; ++y)
        std::memcpy(RowAt(*this, y), RowAt(source, y), size_t(width) * 3);
}

// Fills this image's existing buffer; size and format must be set beforehand, and nothing is
// allocated for the pixels. Where ImageConvertRows declines, the switch below chooses a pixel
// loop.
bool Image::Convert(const Image& source) {
    if (!pixels || !source.pixels || format == PixelFormat{} || !SameSize(*this, source))
        return false;
    // Between depths 2, 3 and 4 (but 24-bit to 24-bit, which copies bytes)
    // row by row where both images hold their pictures; the pixel loops
    // below give the same and take the rest.
    const Rect whole(0, 0, width, height);
    if (source.depth >= 2 && depth >= 2 && !(source.depth == 3 && depth == 3) &&
        ImageConvertRows(source, whole, *this, whole))
        return true;
    // The source depth is the tens digit and this depth the units: 16-bit to 32-bit is 2 * 10 + 4
    // = 24. Only an indexed source can fill an indexed image, and an indexed source has no case
    // for a 24-bit one.
    switch (source.depth * 10 + depth) {
        case 11:
            // An index keeps its value: only the palette goes with it.
            palette = source.palette;
            for (int y = 0; y < height; ++y)
                std::memcpy(RowAt(*this, y), RowAt(source, y), size_t(width));
            return true;
        case 12:
            ConvertTo<uint16_t>(source);
            return true;
        case 14:
            ConvertTo<uint32_t>(source);
            return true;
        case 22:
            ConvertTo<uint16_t, uint16_t>(source);
            return true;
        case 24:
            ConvertTo<uint16_t, uint32_t>(source);
            return true;
        case 42:
            ConvertTo<uint32_t, uint16_t>(source);
            return true;
        case 44:
            ConvertTo<uint32_t, uint32_t>(source);
            return true;
        case 23:
            ConvertTo24<uint16_t>(source);
            return true;
        case 43:
            ConvertTo24<uint32_t>(source);
            return true;
        case 32:
            ConvertFrom24<uint16_t>(source);
            return true;
        case 34:
            ConvertFrom24<uint32_t>(source);
            return true;
        case 33:
            Convert24(source);
            return true;
        default:
            return false;
    }
}

// Centres this image in the destination and then shifts it. A width of 10 in 30 with dx = 5 starts
// at 5 + 10 = 15. As dy is subtracted, a positive one moves the picture towards row 0: height 10
// in 30 with dy = 4 starts at 10 - 4 = 6.
bool Image::Copy(Image& destination, int dx, int dy, InterpolationMode mode) const {
    const Rect target(dx + (destination.width - width) / 2, (destination.height - height) / 2 - dy,
                      width, height);
    return Copy(Rect(0, 0, width, height), destination, target, mode);
}

// Takes the whole destination as the target, so the source rectangle is stretched or shrunk to
// fill it.
bool Image::Copy(const Rect& sourceRect, Image& destination, InterpolationMode mode) const {
    return Copy(sourceRect, destination, Rect(0, 0, destination.width, destination.height), mode);
}

bool Image::Copy(const Rect& sourceRect, Image& destination, const Rect& destinationRect,
                 InterpolationMode mode) const {
    // Working copies, because each adjust call below is handed both rectangles: first the source
    // is fitted to this image, then the target to the destination.
    Rect from = sourceRect;
    Rect to = destinationRect;
    if (!from.adjust(to, width, height)) return false;
    if (!to.adjust(from, destination.width, destination.height)) return false;
    // Compared after clipping, since that is what the loops will see. Equal sizes need no
    // interpolation, so the mode is not looked at here, and an unlisted mode fails only when the
    // copy is scaled.
    if (from.width == to.width && from.height == to.height)
        return ImageCopy(*this, from, destination, to);
    switch (mode) {
        case InterpolationMode::Linear:
            return ImageCopyLinear(*this, from, destination, to);
        case InterpolationMode::Nearest:
            return ImageCopyNearest(*this, from, destination, to);
        default:
            return false;
    }
}

}  // namespace Velmarsh::Daz::Image
