/*
 * Copies, scales and rotates raw pixel buffers, walking the destination and fetching a source
 * sample for each pixel, so enlarging leaves no holes. Every operation first turns both images
 * into bounds-checked views. The rotating functions then build an inverse map and visit the
 * destination pixels that land inside the source, while the rectangle copy steps through its two
 * rectangles directly. Samples are either taken whole from one pixel or blended from four weighted
 * neighbours, and 16-bit results are repacked on the way out. Nothing is kept between calls; the
 * caller owns both buffers.
 */
#include "engine/mapdb/image/itl_image_tools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// The tools' value of pi, in single precision like the rest of the mapping.
constexpr float kPi = 3.1415925f;

// A checked, non-owning window on a caller's buffer. Once MakeView has filled it, width and height
// are positive and rowBytes covers at least one full row of pixels.
struct View {
    uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
    size_t rowBytes;
};

// Refuses buffers too short for their own description, so no sample is read
// or written past an end.
bool MakeView(const itlImage& image, View& view) {
    if (!image.pixels || image.width <= 0 || image.height <= 0 || image.bytesPerPixel <= 0)
        return false;
    // The row pitch is derived from the buffer size, so padding at row ends is accepted only if it
    // is the same for each row. A buffer of 60 bytes with 4 rows has a pitch of 15; at width 4 and
    // 3 bytes per pixel a row needs 12, leaving 3 bytes of padding.
    const size_t rowBytes = image.bufferSize / static_cast<uint32_t>(image.height);
    if (rowBytes < size_t(image.width) * size_t(image.bytesPerPixel)) return false;
    view = {static_cast<uint8_t*>(image.pixels), image.width, image.height, image.bytesPerPixel,
            rowBytes};
    return true;
}

// Does no range check: x and y must already lie inside the view. The offset is computed in size_t
// so that large images do not overflow int.
uint8_t* At(const View& view, int x, int y) {
    return view.data + size_t(y) * view.rowBytes + size_t(x) * size_t(view.bytesPerPixel);
}

// Reads 1 or 4 bytes for those sizes and 2 bytes for any other value, so 3-byte pixels must go
// through ToRgb or BlendBytes instead. The memcpy allows unaligned addresses.
uint32_t Load(const uint8_t* p, int bytes) {
    if (bytes == 1) return *p;
    if (bytes == 4) {
        uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    uint16_t unit;
    std::memcpy(&unit, p, sizeof unit);
    return unit;
}

void Store16(uint8_t* p, uint32_t value) {
    const auto unit = static_cast<uint16_t>(value);
    std::memcpy(p, &unit, sizeof unit);
}

// Each input must be at most 255, or its bits would spill into the neighbouring field; the
// blending callers clamp for this reason. Low bits are dropped, not rounded: (255, 128, 8) gives
// fields 31, 32 and 1, which is 0xFC01.
uint32_t Pack565(uint32_t r, uint32_t g, uint32_t b) {
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

// Destination pixel centre d maps to source point s = S^-1 R(-angle) (d - dc) + sc.
struct InverseMap {
    float m00, m01, m10, m11;
    float sourceX, sourceY, destinationX, destinationY;
};

// Neither scale may be zero, since both are divisors. The rotation is undone first and the scale
// second, so scaling acts along the source's own axes. At 90 degrees and scale 1 the matrix is
// about {0, 1, -1, 0}: a destination pixel 2 to the right of the centre reads the source 2 rows
// above its centre.
InverseMap MakeMap(int sourceX, int sourceY, int destinationX, int destinationY, float scaleX,
                   float scaleY, float angleDeg) {
    const float radians = angleDeg * kPi / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c / scaleX,
            s / scaleX,
            -s / scaleY,
            c / scaleY,
            static_cast<float>(sourceX),
            static_cast<float>(sourceY),
            static_cast<float>(destinationX),
            static_cast<float>(destinationY)};
}

// Calls sample(destination pixel, u, v) for every destination pixel whose
// centre maps inside the source; (u, v) is the continuous source position.
template <typename Sample>
void ForEachSample(const View& source, const View& destination, const InverseMap& m,
                   Sample&& sample) {
    const auto w = static_cast<float>(source.width);
    const auto h = static_cast<float>(source.height);
    for (int32_t y = 0; y < destination.height; ++y) {
        // The half moves from the pixel's corner to its centre. With no rotation and both centres
        // at 0, pixel 0 maps to 0.5 and truncates back to source pixel 0.
        const float py = static_cast<float>(y) + 0.5f - m.destinationY;
        for (int32_t x = 0; x < destination.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f - m.destinationX;
            const float u = m.m00 * px + m.m01 * py + m.sourceX;
            const float v = m.m10 * px + m.m11 * py + m.sourceY;
            // Written so that a NaN position is outside too.
            if (!(u >= 0.0f && u < w && v >= 0.0f && v < h)) continue;
            sample(At(destination, x, y), u, v);
        }
    }
}

// The four neighbours of a bilinear sample (top left, top right, bottom
// left, bottom right) with their weights; at the edges the outer neighbours
// repeat the edge pixel.
struct Neighbours {
    const uint8_t* p[4];
    float weight[4];
};

// Expects u and v inside the source, as only the outer neighbours are clamped. Pixel centres lie
// at halves, hence the shift by 0.5: u = 2.75 becomes 2.25, giving pixel 2 a weight of 0.75 and
// pixel 3 a weight of 0.25. The four weights add up to 1, apart from float rounding.
Neighbours Bilinear(const View& source, float u, float v) {
    const float fu = u - 0.5f;
    const float fv = v - 0.5f;
    // Near the left edge the shifted value is negative and must round down: u = 0.2 gives -0.3,
    // floor -1 and weight 0.7, and both columns then clamp to 0. A plain cast would give 0 and a
    // negative weight.
    const float x0 = std::floor(fu);
    const float y0 = std::floor(fv);
    const float wx = fu - x0;
    const float wy = fv - y0;
    const int xa = std::max(static_cast<int>(x0), 0);
    const int ya = std::max(static_cast<int>(y0), 0);
    const int xb = std::min(static_cast<int>(x0) + 1, source.width - 1);
    const int yb = std::min(static_cast<int>(y0) + 1, source.height - 1);
    return {{At(source, xa, ya), At(source, xb, ya), At(source, xa, yb), At(source, xb, yb)},
            {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy}};
}

// Bit fields of a 16-bit pixel, blended one by one.
struct Layout {
    int shift[4];
    int bits[4];
};

// Indexed by the layout number, so the order of the rows must match the kItlLayout constants. A
// field with 0 bits is skipped. The two nibble rows are equal because blending does not care which
// channel a field holds.
constexpr Layout kLayouts[] = {
    {{11, 5, 0, 0}, {5, 6, 5, 0}},   // 5-6-5
    {{12, 8, 4, 0}, {4, 4, 4, 4}},   // A, R, G, B nibbles
    {{12, 8, 4, 0}, {4, 4, 4, 4}},   // R, G, B, A nibbles
    {{15, 10, 5, 0}, {1, 5, 5, 5}},  // A 1, R, G, B 5
};

// Total must be above zero. Dividing by it restores full strength when some weights were zeroed:
// values 10 and 4 with weights 0.5 and 0.25 sum to 6, and 6 / 0.75 gives 8.
uint32_t BlendFields(const uint32_t value[4], const float weight[4], float total,
                     const Layout& layout) {
    uint32_t result = 0;
    for (int f = 0; f < 4; ++f) {
        if (layout.bits[f] == 0) continue;
        const uint32_t mask = (1u << layout.bits[f]) - 1;
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
            sum += weight[i] * static_cast<float>((value[i] >> layout.shift[f]) & mask);
        // Adding 0.5 rounds to nearest, and the clamp keeps float error from carrying into the
        // next field.
        const auto field = std::min(static_cast<uint32_t>(sum / total + 0.5f), mask);
        result |= field << layout.shift[f];
    }
    return result;
}

// Does not divide by a total, so it needs weights that sum to 1, as Bilinear returns them.
void BlendBytes(const Neighbours& n, uint32_t rgb[3]) {
    for (int c = 0; c < 3; ++c) {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i) sum += n.weight[i] * static_cast<float>(n.p[i][c]);
        rgb[c] = std::min(static_cast<uint32_t>(sum + 0.5f), 255u);
    }
}

// 2 -> 2, 3 -> 2 and 3 -> 3 bytes per pixel.
void Resample(const itlImage& source, itlImage& destination, const InverseMap& m, int sampling) {
    const int sb = source.bytesPerPixel;
    const int db = destination.bytesPerPixel;
    // Other size pairs, 2 to 3 included, leave the destination untouched without any report.
    if (!((sb == 2 && db == 2) || (sb == 3 && (db == 2 || db == 3)))) return;
    View src, dst;
    if (!MakeView(source, src) || !MakeView(destination, dst)) return;
    const bool linear = sampling != kItlNearest;

    ForEachSample(src, dst, m, [&](uint8_t* out, float u, float v) {
        if (!linear) {
            const uint8_t* in = At(src, static_cast<int>(u), static_cast<int>(v));
            if (sb == db)
                std::memcpy(out, in, size_t(db));
            else
                Store16(out, Pack565(in[0], in[1], in[2]));
            return;
        }
        const Neighbours n = Bilinear(src, u, v);
        if (sb == 2) {
            const uint32_t value[4] = {Load(n.p[0], 2), Load(n.p[1], 2), Load(n.p[2], 2),
                                       Load(n.p[3], 2)};
            // Blending treats every 16-bit pixel as 5-6-5 here, whereas nearest sampling copies
            // the unit whole and works for any 16-bit layout.
            Store16(out, BlendFields(value, n.weight, 1.0f, kLayouts[kItlLayout565]));
            return;
        }
        uint32_t rgb[3];
        BlendBytes(n, rgb);
        if (db == 3) {
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(rgb[c]);
        } else {
            Store16(out, Pack565(rgb[0], rgb[1], rgb[2]));
        }
    });
}

// The sums are widened to 64 bits so that a large x plus width cannot overflow and pass the test.
bool Contains(const View& view, const itlRect& r) {
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 &&
           int64_t{r.x} + r.width <= view.width && int64_t{r.y} + r.height <= view.height;
}

// A 16-bit pixel (5-6-5) or 24-bit one (R, G, B) as bytes R, G, B.
void ToRgb(const uint8_t* p, int bytes, uint32_t rgb[3]) {
    if (bytes == 3) {
        for (int c = 0; c < 3; ++c) rgb[c] = p[c];
        return;
    }
    const uint32_t v = Load(p, 2);
    // Fields are shifted up with zero low bits, so a full 31 becomes 248. Pack565 shifts the same
    // bits off again, which makes an unblended round trip exact.
    rgb[0] = ((v >> 11) & 0x1Fu) << 3;
    rgb[1] = ((v >> 5) & 0x3Fu) << 2;
    rgb[2] = (v & 0x1Fu) << 3;
}

void FromRgb(uint8_t* p, int bytes, const uint32_t rgb[3]) {
    if (bytes == 3) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(rgb[c]);
        return;
    }
    Store16(p, Pack565(rgb[0], rgb[1], rgb[2]));
}

}  // namespace

// Has nothing to prepare, as the tables here are constants.
void itlInit() {}

// Returns false before writing anything if the formats, buffers or rectangles do not fit. One-byte
// pixels copy only to one-byte pixels; 2 and 3 bytes convert both ways. Rectangles must lie wholly
// inside their images, as they are not clipped.
bool itlCopyImage(const itlImage& source, itlImage& destination, const itlRect& sourceRect,
                  const itlRect& destinationRect, int sampling) {
    const int sb = source.bytesPerPixel;
    const int db = destination.bytesPerPixel;
    const bool indexed = sb == 1 && db == 1;
    if (!indexed && !((sb == 2 || sb == 3) && (db == 2 || db == 3))) return false;
    View src, dst;
    if (!MakeView(source, src) || !MakeView(destination, dst)) return false;
    if (!Contains(src, sourceRect) || !Contains(dst, destinationRect)) return false;
    const bool sameSize =
        sourceRect.width == destinationRect.width && sourceRect.height == destinationRect.height;
    // Equal sizes map pixel to pixel, so blending is skipped whatever sampling asks for, and
    // indices are never blended.
    const bool linear = !sameSize && !indexed && sampling != kItlNearest;
    const float stepX =
        static_cast<float>(sourceRect.width) / static_cast<float>(destinationRect.width);
    const float stepY =
        static_cast<float>(sourceRect.height) / static_cast<float>(destinationRect.height);

    for (int32_t j = 0; j < destinationRect.height; ++j) {
        for (int32_t k = 0; k < destinationRect.width; ++k) {
            uint8_t* out = At(dst, destinationRect.x + k, destinationRect.y + j);
            if (linear) {
                // The destination pixel's centre in source coordinates.
                const float u =
                    static_cast<float>(sourceRect.x) + (static_cast<float>(k) + 0.5f) * stepX;
                const float v =
                    static_cast<float>(sourceRect.y) + (static_cast<float>(j) + 0.5f) * stepY;
                const Neighbours n = Bilinear(src, u, v);
                uint32_t rgb[3];
                float sum[3] = {0.0f, 0.0f, 0.0f};
                for (int i = 0; i < 4; ++i) {
                    uint32_t c[3];
                    ToRgb(n.p[i], sb, c);
                    for (int ch = 0; ch < 3; ++ch)
                        sum[ch] += n.weight[i] * static_cast<float>(c[ch]);
                }
                for (int ch = 0; ch < 3; ++ch)
                    rgb[ch] = std::min(static_cast<uint32_t>(sum[ch] + 0.5f), 255u);
                FromRgb(out, db, rgb);
                continue;
            }
            // Integer scaling rounds down, so the result stays below the source width: 4 pixels
            // into 2 read columns 0 and 2. The 64-bit product avoids overflow.
            const int sx = sameSize ? k
                                    : static_cast<int>(static_cast<int64_t>(k) * sourceRect.width /
                                                       destinationRect.width);
            const int sy = sameSize ? j
                                    : static_cast<int>(static_cast<int64_t>(j) * sourceRect.height /
                                                       destinationRect.height);
            const uint8_t* in = At(src, sourceRect.x + sx, sourceRect.y + sy);
            if (sb == db) {
                std::memcpy(out, in, size_t(db));
            } else {
                uint32_t rgb[3];
                ToRgb(in, sb, rgb);
                FromRgb(out, db, rgb);
            }
        }
    }
    return true;
}

void itlRotateImage(const itlImage& source, itlImage& destination, int sourceCentreX,
                    int sourceCentreY, int destinationCentreX, int destinationCentreY, int sampling,
                    float angleDeg) {
    Resample(source, destination,
             MakeMap(sourceCentreX, sourceCentreY, destinationCentreX, destinationCentreY, 1.0f,
                     1.0f, angleDeg),
             sampling);
}

// Draws the rotated source over the destination, leaving pixels that match the transparent value
// as they were. Both images must have the same pixel size of 1, 2 or 4 bytes; the layout matters,
// and is checked, only when blending.
void itlRotateImageWithTransparency(const itlImage& source, itlImage& destination,
                                    int sourceCentreX, int sourceCentreY, int destinationCentreX,
                                    int destinationCentreY, int sampling, uint32_t transparent,
                                    float angleDeg, int layout) {
    const int bytes = source.bytesPerPixel;
    if (destination.bytesPerPixel != bytes || (bytes != 1 && bytes != 2 && bytes != 4)) return;
    // Indices do not blend, and 32-bit pixels are copied whole: both are
    // always sampled nearest.
    const bool linear = sampling != kItlNearest && bytes == 2;
    if (linear && (layout < 0 || layout >= static_cast<int>(std::size(kLayouts)))) return;
    View src, dst;
    if (!MakeView(source, src) || !MakeView(destination, dst)) return;
    // The key is cut to the pixel's width, since Load returns no higher bits: for 2-byte pixels
    // 0xFFFFF81F is compared as 0xF81F.
    const uint32_t key = bytes == 4 ? transparent : transparent & (bytes == 1 ? 0xFFu : 0xFFFFu);
    const InverseMap m = MakeMap(sourceCentreX, sourceCentreY, destinationCentreX,
                                 destinationCentreY, 1.0f, 1.0f, angleDeg);

    ForEachSample(src, dst, m, [&](uint8_t* out, float u, float v) {
        if (!linear) {
            const uint8_t* in = At(src, static_cast<int>(u), static_cast<int>(v));
            if (Load(in, bytes) != key) std::memcpy(out, in, size_t(bytes));
            return;
        }
        // Transparent neighbours take no part; the others share their weight.
        Neighbours n = Bilinear(src, u, v);
        uint32_t value[4];
        float total = 0.0f;
        for (int i = 0; i < 4; ++i) {
            value[i] = Load(n.p[i], 2);
            if (value[i] == key) n.weight[i] = 0.0f;
            total += n.weight[i];
        }
        // All contributing neighbours were transparent, so the destination pixel stays, and
        // BlendFields is spared a division by zero.
        if (total <= 0.0f) return;
        Store16(out, BlendFields(value, n.weight, total, kLayouts[layout]));
    });
}

void itlScaleRotateImage(const itlImage& source, itlImage& destination, int sourceCentreX,
                         int sourceCentreY, int destinationCentreX, int destinationCentreY,
                         int sampling, float scaleX, float scaleY, float angleDeg) {
    // MakeMap divides by the scales, so zero is refused. Negative scales pass and mirror the image
    // about its centre on that axis.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0.0f || scaleY == 0.0f)
        return;
    Resample(source, destination,
             MakeMap(sourceCentreX, sourceCentreY, destinationCentreX, destinationCentreY, scaleX,
                     scaleY, angleDeg),
             sampling);
}
