/*
 * Turns a terrain triangle list into contour lines: right triangles are filled into a raster of
 * 16-bit band numbers, then output pixels are set where neighbouring bands differ. DrawBands
 * splits diagonal triangles and ForEachCell walks the cells, handing each band to a callback that
 * stores it. The contour line methods then alternate drawing with DamTexture_Requantize, which
 * rewrites the same raster for the next interval, so the raster must be filled anew before another
 * run. The rest allocates and frees plain images and builds the context's height palette from a
 * list of levels.
 */
#include "engine/tiles/terrain/dam_contour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/tiles/terrain/dam_context.h"

namespace {

// v & (v - 1) clears the lowest set bit, so only a one-bit value leaves 0; zero would pass that
// test too and is refused by v > 0.
bool PowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Position of the highest set bit: 5 gives 2 and 1 gives 0. Zero and negative values give -1,
// which must not reach a shift.
int32_t Log2Floor(int64_t v) {
    int32_t s = -1;
    for (; v > 0; v >>= 1) ++s;
    return s;
}

using I128 = __int128;

// Vertex heights and leg lengths come from tiles read from files: the products
// are taken in 128 bits and the band keeps its low 16 bits, as a cell does.
int16_t Band(I128 z, int32_t factor) {
    // The right shift rounds down for negative heights too, so bands keep one width across zero.
    // With interval 1.0 the factor is 16384: z = 20 (2.5) gives band 2, z = -4 (-0.5) gives band
    // -1.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>((z * factor) >> 17)));
}

// The raster's cells: 2 bytes or more a cell, the width the row stride.
struct Cells {
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytes = 2;

    // An unusable texture gives an empty view with null data; callers test Valid() before touching
    // a cell.
    static Cells Of(const DamTexture* t) {
        Cells c;
        if (t == nullptr || t->data == nullptr || t->bytesPerPixel < 2 || t->width <= 0 ||
            t->height <= 0)
            return c;
        c.data = t->data;
        c.width = t->width;
        c.height = t->height;
        c.bytes = t->bytesPerPixel;
        return c;
    }
    bool Valid() const { return data != nullptr; }
    uint8_t* At(int64_t x, int64_t y) const {
        return data +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                   static_cast<size_t>(bytes);
    }
    // Copied bytewise because a cell may start at an odd address, as with 3 bytes a pixel.
    int16_t Get(int64_t x, int64_t y) const {
        int16_t v;
        std::memcpy(&v, At(x, y), 2);
        return v;
    }
    void Set(int64_t x, int64_t y, int16_t v) const { std::memcpy(At(x, y), &v, 2); }
};

// Clip bounds of the cells handed out; none for the unclipped forms, whose
// caller keeps the triangle inside.
struct Clip {
    bool on = false;
    int64_t width = 0;
    int64_t height = 0;
};

// The cells of one right triangle, handed to put(x, y, band) row by row.
// Legs along the axes; A is the right-angle vertex. With a clip, only rows
// and columns inside are visited, so a huge triangle costs no more than the
// raster.
template <typename Put>
void ForEachCell(const int32_t a[3], const int32_t b[3], const int32_t c[3], int32_t factor,
                 const Clip& clip, Put&& put) {
    auto inside = [&](int64_t x, int64_t y) {
        return !clip.on || (x >= 0 && y >= 0 && x < clip.width && y < clip.height);
    };
    // Whichever of b and c shares a's row ends the x leg; the other ends the y leg. Only the x leg
    // is measured, and its length serves for both, so the legs must be equally long.
    const int32_t* xEnd = b[1] == a[1] ? b : c;
    const int32_t* yEnd = xEnd == b ? c : b;
    const int64_t length = std::llabs(int64_t{xEnd[0]} - a[0]);
    // A leg of 0 has no logarithm (s would be -1), so these tiny triangles just write their three
    // vertices, each with its own height.
    if (length <= 1) {
        for (const int32_t* p : {a, b, c})
            if (inside(p[0], p[1])) put(p[0], p[1], Band(p[2], factor));
        return;
    }
    // Shifting by s replaces a division by the leg length and is exact only for a power of two.
    // With a leg of 4 and heights 0 to 8 along x, s is 2 and step 1 gets 8 >> 2 = 2.
    const int32_t s = Log2Floor(length);
    const I128 dzx = int64_t{xEnd[2]} - a[2];
    const I128 dzy = int64_t{yEnd[2]} - a[2];
    const int64_t stepY = yEnd[1] <= a[1] ? -1 : 1;
    const int64_t stepX = xEnd[0] <= a[0] ? -1 : 1;
    // Steps j (or i) from a coordinate range [0, limit) along one direction.
    auto range = [](int64_t origin, int64_t step, int64_t limit, int64_t* first, int64_t* last) {
        // Solves 0 <= origin + step * j < limit for j. Origin 10, step -1 and limit 8 give j from
        // 3 to 10, that is rows 7 down to 0. Nothing in range leaves first above last, and the
        // loop does not run.
        if (step > 0) {
            *first = std::max<int64_t>(*first, -origin);
            *last = std::min<int64_t>(*last, limit - 1 - origin);
        } else {
            *first = std::max<int64_t>(*first, origin - (limit - 1));
            *last = std::min<int64_t>(*last, origin);
        }
    };
    int64_t j0 = 0, j1 = length;
    if (clip.on) range(a[1], stepY, clip.height, &j0, &j1);
    for (int64_t j = j0; j <= j1; ++j) {
        const int64_t y = a[1] + stepY * j;
        // Rows shrink by one cell per step, both ends included, so the hypotenuse cells are
        // written too. A leg of 4 covers 5 + 4 + 3 + 2 + 1 = 15 cells; where triangles share an
        // edge, the later one wins.
        int64_t i0 = 0, i1 = length - j;
        if (clip.on) range(a[0], stepX, clip.width, &i0, &i1);
        for (int64_t i = i0; i <= i1; ++i)
            put(a[0] + stepX * i, y, Band(a[2] + ((j * dzy + i * dzx) >> s), factor));
    }
}

// Rows of a triangle list's cells, clipped or not; the midpoint rule of the
// split differs between the two (a shift or a division).
template <typename Raster>
void DrawBands(const int32_t* v, int32_t vertexCount, float interval, bool divide,
               Raster&& raster) {
    // Computed once for the whole list; a factor of 0 means the interval is unusable, and the
    // raster stays as it was.
    const int32_t factor = DamTexture_BandFactor(interval);
    if (v == nullptr || vertexCount < 3 || factor == 0) return;
    // The two roundings part only for odd negative sums: -3 gives -2 by the shift and -1 by the
    // division.
    auto mid = [divide](int32_t p, int32_t q) {
        const int64_t sum = int64_t{p} + q;
        return static_cast<int32_t>(divide ? sum / 2 : sum >> 1);
    };
    // One or two vertices left over at the end of the list are ignored.
    for (int32_t t = 0; t + 2 < vertexCount; t += 3) {
        const int32_t* a = v + 3 * t;
        const int32_t* b = a + 3;
        const int32_t* c = a + 6;
        // One leg along an axis is taken to mean that both are, the first vertex being the right
        // angle. Otherwise a = (4,0), b = (0,4), c = (8,4) has its hypotenuse on row 4: the
        // midpoint (4,4) splits it into two triangles with axis legs of 4.
        if (b[0] == a[0] || b[1] == a[1]) {
            raster(a, b, c, factor);
            continue;
        }
        // Diagonal legs: the hypotenuse lies along an axis, and its midpoint
        // is the right angle of both halves.
        const int32_t m[3] = {mid(b[0], c[0]), mid(b[1], c[1]),
                              static_cast<int32_t>((int64_t{b[2]} + c[2]) >> 1)};
        raster(m, a, b, factor);
        raster(m, c, a, factor);
    }
}

// Any size but 2 writes four bytes, so callers let only 2 and 4 through.
void PutPixel(uint8_t* p, uint32_t colour, int32_t bytes) {
    if (bytes == 2) {
        const uint16_t c = static_cast<uint16_t>(colour);
        std::memcpy(p, &c, 2);
    } else {
        std::memcpy(p, &colour, 4);
    }
}

// The output fits the raster: one more cell on the right and below.
bool Fits(const Cells& cells, const DamTexture* out) {
    return cells.Valid() && out != nullptr && out->data != nullptr && out->width > 0 &&
           out->height > 0 && cells.width >= out->width + 1 && cells.height >= out->height + 1;
}

}  // namespace

// The image is changed only after the allocation succeeds, so a failure leaves it as it was. An
// earlier buffer is not freed here: release the image before initialising it again.
int32_t InitDamTexture(DamTexture* image, int32_t width, int32_t height) {
    if (image == nullptr || !PowerOfTwo(width) || !PowerOfTwo(height)) return -4;
    // Widened before multiplying, so large sizes do not overflow 32 bits.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    auto* data = new (std::nothrow) uint8_t[bytes];
    if (data == nullptr) return -1;
    std::memset(data, 0xFF, bytes);
    image->reserved = 0;
    image->width = width;
    image->height = height;
    image->data = data;
    image->bytesPerPixel = 3;
    return 0;
}

// The data must come from new[], as InitDamTexture makes it. Clearing the pointer makes a second
// call do nothing; width and bytesPerPixel keep their old values.
void ReleaseDamTexture(DamTexture* image) {
    if (image == nullptr || image->data == nullptr) return;
    delete[] image->data;
    image->data = nullptr;
    image->height = 0;
    image->reserved = 0;
}

int32_t DamTexture_BandFactor(float interval) {
    // Written as a negation so that NaN is refused as well.
    if (!(interval > 0.0f)) return 0;
    // The shift by 17 in Band undoes 16384 (2^14) and the eighths (2^3). Interval 10 gives 1638.4
    // and so factor 1638; an interval above 32768 rounds to 0 and counts as unusable.
    const double f = 16384.0 / interval + 0.5;
    return f < 2147483647.0 ? static_cast<int32_t>(f) : 0;
}

void DamTexture_RasterizeTriangle(int16_t* cells, int32_t stride, const int32_t a[3],
                                  const int32_t b[3], const int32_t c[3], int32_t factor) {
    if (cells == nullptr) return;
    ForEachCell(a, b, c, factor, Clip{},
                [&](int64_t x, int64_t y, int16_t band) { cells[y * stride + x] = band; });
}

void DamTexture_RasterizeTriangleInside(DamTexture* raster, const int32_t a[3], const int32_t b[3],
                                        const int32_t c[3], int32_t factor) {
    const Cells cells = Cells::Of(raster);
    if (!cells.Valid()) return;
    ForEachCell(a, b, c, factor, Clip{true, cells.width, cells.height},
                [&](int64_t x, int64_t y, int16_t band) { cells.Set(x, y, band); });
}

void DamTexture_DrawContourBands(DamTexture* raster, const int32_t* vertices, int32_t vertexCount,
                                 float interval) {
    // An unusable raster is refused before any triangle is looked at, and the view is then shared
    // by the whole list.
    const Cells cells = Cells::Of(raster);
    if (!cells.Valid()) return;
    DrawBands(vertices, vertexCount, interval, false,
              [&](const int32_t* a, const int32_t* b, const int32_t* c, int32_t factor) {
                  // Cells outside the raster are left out here too: a
                  // triangle from a damaged tile would write past it, and
                  // for the triangles inside it changes nothing.
                  ForEachCell(a, b, c, factor, Clip{true, cells.width, cells.height},
                              [&](int64_t x, int64_t y, int16_t band) { cells.Set(x, y, band); });
              });
}

void DamTexture_DrawContourBandsRect(DamTexture* raster, const int32_t* vertices,
                                     int32_t vertexCount, float interval) {
    if (!Cells::Of(raster).Valid()) return;
    DrawBands(vertices, vertexCount, interval, true,
              [&](const int32_t* a, const int32_t* b, const int32_t* c, int32_t factor) {
                  // Passes through the public clipped form, which makes its own view of the raster
                  // for each triangle.
                  DamTexture_RasterizeTriangleInside(raster, a, b, c, factor);
              });
}

void DamTexture_Requantize(DamTexture* raster, int16_t* sentinel, float ratio) {
    const Cells cells = Cells::Of(raster);
    if (!cells.Valid() || sentinel == nullptr || !(ratio > 0.0f) || !std::isfinite(ratio)) return;
    // A factor past 2^47 would overflow its product with a cell (a damaged
    // tile's interval can be that small): such a ratio is refused like a
    // non-positive one.
    if (16384.0 / static_cast<double>(ratio) >= 140737488355328.0) return;
    const double whole = std::trunc(static_cast<double>(ratio));
    // -1 marks a ratio below 1 or from 2^30 up, which then goes through the rounded product.
    const int32_t h =
        whole >= 1.0 && whole < 1073741824.0 ? Log2Floor(static_cast<int64_t>(whole)) : -1;
    // Only a ratio equal to its own power of two may use the shift: 4.0 does, while 5.0 also has h
    // = 2 but differs from 4.
    const bool exact = h >= 0 && static_cast<double>(ratio) == std::ldexp(1.0, h);
    // The reciprocal in 14-bit fixed point. Ratio 3 gives 5461, and band 3 gives 16383; the added
    // 1 lifts it to 16384, so the band becomes 1 and not 0.
    const int64_t g = static_cast<int64_t>(16384.0 / ratio + 0.5);
    auto rescale = [&](int16_t v) {
        if (exact) return static_cast<int16_t>(v >> h);
        return static_cast<int16_t>(
            static_cast<uint16_t>(static_cast<uint64_t>((g * v + 1) >> 14)));
    };
    // The sentinel goes through the same conversion as the cells, so cells without data still
    // compare equal to it: a halving turns both from -32640 into -16320.
    for (int32_t y = 0; y < cells.height; ++y)
        for (int32_t x = 0; x < cells.width; ++x) cells.Set(x, y, rescale(cells.Get(x, y)));
    *sentinel = rescale(*sentinel);
}

void DamTexture_DrawBandBounds(const DamTexture* raster, DamTexture* out, int16_t sentinel,
                               uint32_t colour, int32_t bytesPerPixel, int32_t thick) {
    const Cells cells = Cells::Of(raster);
    if ((bytesPerPixel != 2 && bytesPerPixel != 4) || !Fits(cells, out) ||
        out->bytesPerPixel != bytesPerPixel)
        return;
    // Thick lines are dropped without notice for 2-byte output.
    const bool wide = thick != 0 && bytesPerPixel == 4;
    auto pixel = [&](int32_t x, int32_t y) {
        return out->data +
               (static_cast<size_t>(y) * static_cast<size_t>(out->width) + static_cast<size_t>(x)) *
                   static_cast<size_t>(bytesPerPixel);
    };
    for (int32_t y = 0; y < out->height; ++y) {
        for (int32_t x = 0; x < out->width; ++x) {
            // In a row of bands 3 3 4 the second cell is marked. Cells without data are skipped,
            // and the sentinel starts far below usual bands, so the mesh's outer edge draws no
            // line.
            const int16_t v = cells.Get(x, y);
            if (v == sentinel) continue;
            // Only the lower side of a boundary is marked: one pixel wide.
            bool lower = v < cells.Get(x + 1, y) || v < cells.Get(x, y + 1);
            // The right and lower neighbours exist thanks to the raster's extra cell; the left and
            // upper ones need a test at the border.
            if (!lower && x > 0) lower = v < cells.Get(x - 1, y);
            if (!lower && y > 0) lower = v < cells.Get(x, y - 1);
            if (!lower) continue;
            PutPixel(pixel(x, y), colour, bytesPerPixel);
            // The block grows to the left and upwards. In column 0 only the pixel itself is set,
            // and in row 0 only the left one is added.
            if (!wide || x == 0) continue;
            PutPixel(pixel(x - 1, y), colour, bytesPerPixel);
            if (y == 0) continue;
            PutPixel(pixel(x, y - 1), colour, bytesPerPixel);
            PutPixel(pixel(x - 1, y - 1), colour, bytesPerPixel);
        }
    }
}

void DamTexture_DrawContourLines(DamTexture* raster, DamTexture* out, int32_t levels,
                                 const float* intervals, const void* colours, int32_t thick) {
    if (out == nullptr || intervals == nullptr || colours == nullptr || levels <= 0) return;
    const int32_t bytes = out->bytesPerPixel;
    if (bytes != 2 && bytes != 4) return;
    auto colourOf = [&](int32_t i) {
        // Colours are packed at the output's pixel size, so the table must hold one entry per
        // level in that format.
        const auto* p = static_cast<const uint8_t*>(colours) + static_cast<size_t>(i) * bytes;
        if (bytes == 2) {
            uint16_t c;
            std::memcpy(&c, p, 2);
            return uint32_t{c};
        }
        uint32_t c;
        std::memcpy(&c, p, 4);
        return c;
    };
    int16_t sentinel = kDamNoBand;
    DamTexture_DrawBandBounds(raster, out, sentinel, colourOf(0), bytes, thick);
    for (int32_t i = 1; i < levels; ++i) {
        // Each ratio is relative to the level before, since the raster already holds that level's
        // bands: intervals 1, 5, 10 use ratios 5 and 2. Raster and sentinel move together.
        DamTexture_Requantize(raster, &sentinel, intervals[i] / intervals[i - 1]);
        DamTexture_DrawBandBounds(raster, out, sentinel, colourOf(i), bytes, thick);
    }
}

void DamTexture_DrawBandBoundsInvert(const DamTexture* raster, DamTexture* out, uint16_t colour) {
    const Cells cells = Cells::Of(raster);
    if (!Fits(cells, out) || out->bytesPerPixel != 2) return;
    for (int32_t y = 0; y < out->height; ++y) {
        // Raster row 0 lands in the last output row, turning the image upside down.
        uint8_t* row = out->data + static_cast<size_t>(out->height - 1 - y) *
                                       static_cast<size_t>(out->width) * 2;
        for (int32_t x = 0; x < out->width; ++x) {
            const int16_t v = cells.Get(x, y);
            // There is no sentinel test here, so the border between data and no data is marked as
            // well, whichever side is lower.
            if (v != cells.Get(x + 1, y) || v != cells.Get(x, y + 1))
                std::memcpy(row + static_cast<size_t>(x) * 2, &colour, 2);
        }
    }
}

void DamTexture_DrawContourLinesInvert(DamTexture* raster, DamTexture* out, int32_t levels,
                                       const float* intervals, const uint16_t* colours) {
    if (intervals == nullptr || colours == nullptr || levels <= 0) return;
    // Kept only because DamTexture_Requantize needs one; the drawing does not use it.
    int16_t sentinel = kDamNoBand;
    DamTexture_DrawBandBoundsInvert(raster, out, colours[0]);
    for (int32_t i = 1; i < levels; ++i) {
        DamTexture_Requantize(raster, &sentinel, intervals[i] / intervals[i - 1]);
        DamTexture_DrawBandBoundsInvert(raster, out, colours[i]);
    }
}

int32_t Dam_SetHeightMap(DamContext* context, int32_t n, const float* levels,
                         const uint8_t* colours) {
    if (context == nullptr || context->heightPalette == nullptr || levels == nullptr ||
        colours == nullptr || n < 1 || n > 256)
        return 0;
    // levels must hold n + 1 entries and colours n triples. Requiring the ends strictly on either
    // side of 0 also keeps both divisors below from being zero.
    const double first = levels[0];
    const double last = levels[n];
    if (!(first < 0.0) || !(last > 0.0)) return 0;
    // Height-map value at which each band starts. Levels -100, -50, 0, 50 give 0, 63.5, 128 and
    // 255, rounded to 0, 64, 128 and 255.
    uint8_t threshold[257];
    for (int32_t i = 0; i <= n; ++i) {
        const double level = levels[i];
        const double t = level < 0.0 ? (level - first) * 127.0 / std::fabs(first)
                                     : level * 127.0 / std::fabs(last) + 128.0;
        const double r = std::trunc(t + (t > 0.0 ? 1.0 : 0.0) - 0.5);
        // Low 8 bits; a level far outside the range (or not a number) wraps.
        const int64_t whole =
            std::isfinite(r) && std::fabs(r) < 9.0e18 ? static_cast<int64_t>(r) : 0;
        threshold[i] = static_cast<uint8_t>(static_cast<uint64_t>(whole));
    }
    uint8_t* palette = context->heightPalette;
    int32_t k = 0;
    // k only moves forward, so the levels should rise. With the thresholds above, values 0 to 63
    // take colour 0, 64 to 127 colour 1 and the rest colour 2, written from entry 255 down to
    // entry 1.
    for (int32_t j = 0; j <= 254; ++j) {
        while (k < n && j >= threshold[k + 1]) ++k;
        const int32_t colour = k < n ? k : n - 1;
        std::memcpy(palette + 3 * (255 - j), colours + 3 * colour, 3);
    }
    std::memcpy(palette, palette + 3, 3);  // level 255 keeps level 254's band
    return 1;
}
