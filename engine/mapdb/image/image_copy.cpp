#include "engine/mapdb/image/image_copy.h"

// The row loops pass 32-byte vectors by value to helpers (and to the
// packings of pixel_codec.h) that are always inlined into them. The compilers
// warn that such a call is made differently with and without AVX; no such
// call is left once the helpers are inlined.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_pixels.h"
#include "engine/mapdb/image/pixel_codec.h"
#include "engine/mapdb/image/rect.h"

// std::fmaf is one instruction where the processor fuses multiply and add,
// and a library call for every channel where the build may not assume it;
// x86-64 has it only from 2013 on, so the row loops are built both ways and
// the loader picks one. The newer build also takes eight 32-bit lanes at a
// time (AVX2) instead of four. Either way the results are the same, each
// product or fused sum rounded once.
// Not under ThreadSanitizer, nor under clang's AddressSanitizer: the
// compilers instrument the clones' resolver, which the loader calls while
// relocating libQuenmar, before the sanitizer's runtime is up (and, linked
// by lld, before the library's own addresses are relocated), and every
// program linking the engine then dies before main.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || (defined(__clang__) && __has_feature(address_sanitizer))
#define QUENMAR_INSTRUMENTED_RESOLVERS
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(QUENMAR_INSTRUMENTED_RESOLVERS)
#define QUENMAR_VECTOR_CLONES
#elif defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUENMAR_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#elif defined(__x86_64__) && defined(__clang__)
#define QUENMAR_VECTOR_CLONES __attribute__((target_clones("fma", "default")))
#else
#define QUENMAR_VECTOR_CLONES
#endif
// The same for function templates, which only GCC builds several ways, and
// for the loops that pass vectors to their inlined helpers: clang refuses
// such a call from a build for another processor even where it inlines it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUENMAR_VECTOR_TEMPLATE_CLONES QUENMAR_VECTOR_CLONES
#else
#define QUENMAR_VECTOR_TEMPLATE_CLONES
#endif

namespace Velmarsh::Daz::Image {

namespace {

uint64_t RowBytes(const Image& image) {
    return image.depth == 3 ? uint64_t{image.stride}
                            : uint64_t{image.stride} * uint64_t(image.depth);
}

// The rectangle lies inside the picture, and the picture inside the buffer.
bool Inside(const Image& image, const Rect& r) {
    if (!image.pixels || image.depth <= 0 || r.width < 1 || r.height < 1 || r.x < 0 || r.y < 0)
        return false;
    if (int64_t{r.x} + r.width > image.width || int64_t{r.y} + r.height > image.height)
        return false;
    return RowBytes(image) >= uint64_t(image.width) * uint64_t(image.depth) &&
           RowBytes(image) * uint64_t(image.height) <= image.size;
}

// Readers and writers as types, so the loops of the dispatch call them
// directly (and may inline them); the exported loops take plain function
// pointers.
template <typename T>
struct UnitReader {
    void operator()(const Image& image, int x, int y, Color& color) const {
        GetPixel<T>(image, x, y, color);
    }
};

template <typename T>
struct UnitWriter {
    void operator()(Image& image, int x, int y, Color color) const {
        PutPixel<T>(image, x, y, color);
    }
};

struct BytesReader {
    void operator()(const Image& image, int x, int y, Color& color) const {
        GetPixel24(image, x, y, color);
    }
};

struct BytesWriter {
    void operator()(Image& image, int x, int y, Color color) const {
        PutPixel24(image, static_cast<unsigned>(x), static_cast<unsigned>(y), color);
    }
};

template <typename Reader, typename Writer>
void CopyLoop(const Image& source, const Rect& sr, Image& destination, const Rect& dr, Reader read,
              Writer write) {
    Color c;
    for (int j = 0; j < sr.height; ++j)
        for (int k = 0; k < sr.width; ++k) {
            read(source, sr.x + k, sr.y + j, c);
            write(destination, dr.x + k, dr.y + j, c);
        }
}

template <typename Reader, typename Writer>
void NearestLoop(const Image& source, const Rect& sr, Image& destination, const Rect& dr,
                 Reader read, Writer write) {
    if (dr.width < 1 || dr.height < 1) return;
    // Steps in 2^18 fixed point, held in 64 bits: in 32 bits a source
    // side of 8192 pixels or more overflows them.
    const int64_t rx = (int64_t{sr.width} << 18) / dr.width;
    const int64_t ry = (int64_t{sr.height} << 18) / dr.height;
    Color c;
    for (int j = 0; j < dr.height; ++j) {
        const int sy = sr.y + static_cast<int>((j * ry) >> 18);
        for (int k = 0; k < dr.width; ++k) {
            read(source, sr.x + static_cast<int>((k * rx) >> 18), sy, c);
            write(destination, dr.x + k, dr.y + j, c);
        }
    }
}

float Channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFFu); }

template <typename Reader, typename Writer>
void BilinearLoop(const Image& source, const Rect& sr, Image& destination, const Rect& dr,
                  Reader read, Writer write) {
    if (dr.width < 1 || dr.height < 1) return;
    const float sy = static_cast<float>(sr.height) / static_cast<float>(dr.height);
    const float sx = static_cast<float>(sr.width) / static_cast<float>(dr.width);
    const float maxY = static_cast<float>(sr.height - 1);
    const float maxX = static_cast<float>(sr.width - 1);
    const int lastColumn = source.width - 1;
    const int lastRow = source.height - 1;
    Color c00, c10, c01, c11;
    for (int j = 0; j < dr.height; ++j) {
        float fy = std::fmin(static_cast<float>(j) * sy - 0.5f, maxY);
        const float ty = std::trunc(fy);
        const float wy = std::fabs(fy - ty);
        const int y0 = sr.y + static_cast<int>(ty);
        const int y1 = y0 + 1 > lastRow ? lastRow : y0 + 1;
        for (int k = 0; k < dr.width; ++k) {
            const float fx = std::fmin(static_cast<float>(k) * sx - 0.5f, maxX);
            const float tx = std::trunc(fx);
            const float wx = std::fabs(fx - tx);
            const int x0 = sr.x + static_cast<int>(tx);
            const int x1 = x0 + 1 > lastColumn ? lastColumn : x0 + 1;
            read(source, x0, y0, c00);
            read(source, x1, y0, c10);
            read(source, x0, y1, c01);
            read(source, x1, y1, c11);
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const float a = Channel(c00.argb, shift);
                const float b = Channel(c10.argb, shift);
                const float top = std::fmaf(b - a, wx, a);
                const float c = Channel(c01.argb, shift);
                const float d = Channel(c11.argb, shift);
                const float bottom = std::fmaf(d - c, wx, c);
                const float value = std::fmaf(bottom - top, wy, top);
                out |= (static_cast<uint32_t>(value) & 0xFFu) << shift;
            }
            write(destination, dr.x + k, dr.y + j, Color(out));
        }
    }
}

// The row pipeline of the converting and scaled copies: a row decoder
// unpacks pixels of its format into colours, a row encoder packs colours
// into its format, each with the format fixed at compile time; the copies
// choose them once. They give what GetPixel and PutPixel give pixel by
// pixel, through the same Codec functions.

// Decodes n pixels of a row: pixel i at column columns[i], or first + i
// without a column table.
using RowDecoder = void (*)(const uint8_t* row, int32_t first, const int32_t* columns, int32_t n,
                            uint32_t* out);
using RowEncoder = void (*)(const uint32_t* colors, int32_t n, uint8_t* out);

// Pixels a row pipeline step handles at a time, on the stack.
constexpr int32_t kChunk = 256;

template <PixelFormat F>
uint32_t LoadPixel(const uint8_t* p) {
    if constexpr (Codec::kDepth<F> == 2) {
        uint16_t unit;
        std::memcpy(&unit, p, sizeof unit);
        return unit;
    } else if constexpr (Codec::kDepth<F> == 4) {
        uint32_t unit;
        std::memcpy(&unit, p, sizeof unit);
        return unit;
    } else {
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
}

template <PixelFormat F>
void StorePixel(uint8_t* p, uint32_t value) {
    if constexpr (Codec::kDepth<F> == 2) {
        const auto unit = static_cast<uint16_t>(value);
        std::memcpy(p, &unit, sizeof unit);
    } else if constexpr (Codec::kDepth<F> == 4) {
        std::memcpy(p, &value, sizeof value);
    } else {
        p[0] = static_cast<uint8_t>(value >> 16);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value);
    }
}

// The 32-bit formats unpremultiply and premultiply eight pixels at a time
// instead of through the table and Codec::Premultiplied: 255.0f / a and the
// products are single-precision operations lane by lane, rounded as the
// table's entries were, and the integer premultiplication is the same
// formula in every lane. The shifts are those of the layout (Format8888),
// taken at run time so that the loader can choose among builds of one
// function. The last pixels go one at a time.
using Lanes = uint32_t __attribute__((vector_size(32)));
using SignedLanes = int32_t __attribute__((vector_size(32)));
using FloatLanes = float __attribute__((vector_size(32)));
using HalfLanes = uint16_t __attribute__((vector_size(16)));
using Units = uint16_t __attribute__((vector_size(32)));
constexpr int32_t kLanes = 8;
// The 16-bit element of Units holding the low half of a 32-bit lane.
constexpr int kLow = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 1;

struct Layout8888 {
    int a, r, g, b;
};

template <PixelFormat F>
constexpr Layout8888 kLayout{Codec::Format<F>::kA, Codec::Format<F>::kR, Codec::Format<F>::kG,
                             Codec::Format<F>::kB};

template <PixelFormat F>
constexpr bool kIs8888 = std::is_base_of_v<Codec::Format8888Tag, Codec::Format<F>>;

uint32_t Load32(const uint8_t* p) {
    uint32_t unit;
    std::memcpy(&unit, p, sizeof unit);
    return unit;
}

// Whether every lane is 0.
[[gnu::always_inline]] inline bool AllZero(Lanes v) {
    // Folded in halves within the vector, then one word taken out.
    using Quads = uint64_t __attribute__((vector_size(32)));
    auto q = reinterpret_cast<Quads>(v);
    q |= __builtin_shufflevector(q, q, 2, 3, 0, 1);
    q |= __builtin_shufflevector(q, q, 1, 0, 3, 2);
    return q[0] == 0;
}

// Whether all eight alphas are 0 or 255, the alphas that keep their
// channels: (a + 1) & 0xFE is 0 for them alone.
[[gnu::always_inline]] inline bool AllKept(Lanes a) { return AllZero((a + 1u) & 0xFEu); }

// The eight 32-bit pixels of a row at the columns.
[[gnu::always_inline]] inline Lanes Gather(const uint8_t* row, const int32_t* columns) {
    return Lanes{Load32(row + size_t(columns[0]) * 4), Load32(row + size_t(columns[1]) * 4),
                 Load32(row + size_t(columns[2]) * 4), Load32(row + size_t(columns[3]) * 4),
                 Load32(row + size_t(columns[4]) * 4), Load32(row + size_t(columns[5]) * 4),
                 Load32(row + size_t(columns[6]) * 4), Load32(row + size_t(columns[7]) * 4)};
}

// The colours of eight pixels of the layout: Codec::Unpremultiplied lane by
// lane.
[[gnu::always_inline]] inline Lanes AlphaLanes(Lanes p, Layout8888 layout) {
    return p >> layout.a & 0xFFu;
}

// The colours of eight pixels whose alphas are all 0 or 255: their channels
// as they are.
[[gnu::always_inline]] inline Lanes KeptLanes(Lanes p, Layout8888 layout) {
    // Argb8888 pixels are their colours (a layout known when the caller is
    // built drops the test).
    if (layout.a == 24 && layout.r == 16 && layout.g == 8 && layout.b == 0) return p;
    return (AlphaLanes(p, layout) << 24) | ((p >> layout.r & 0xFFu) << 16) |
           ((p >> layout.g & 0xFFu) << 8) | (p >> layout.b & 0xFFu);
}

// The colours of eight pixels of the layout through the products, whatever
// their alphas.
[[gnu::always_inline]] inline Lanes UnpremultipliedProducts(Lanes p, Layout8888 layout) {
    const Lanes a = AlphaLanes(p, layout);
    // The factor is 255 / 255, exactly 1, for alpha 255 and (divided by 255
    // instead of 0) for alpha 0, so those lanes keep their channels through
    // the same products as the others.
    const Lanes divisor = a | (reinterpret_cast<Lanes>(a == 0u) & 0xFFu);
    const FloatLanes factor =
        255.0f / __builtin_convertvector(reinterpret_cast<SignedLanes>(divisor), FloatLanes);
    Lanes channels[3] = {p >> layout.r & 0xFFu, p >> layout.g & 0xFFu, p >> layout.b & 0xFFu};
    for (Lanes& c : channels)
        c = reinterpret_cast<Lanes>(__builtin_convertvector(
                __builtin_convertvector(reinterpret_cast<SignedLanes>(c), FloatLanes) * factor,
                SignedLanes)) &
            0xFFu;
    return (a << 24) | (channels[0] << 16) | (channels[1] << 8) | channels[2];
}

[[gnu::always_inline]] inline Lanes UnpremultipliedLanes(Lanes p, Layout8888 layout) {
    // Most pictures are opaque almost everywhere, so eight pixels that keep
    // their channels only move them.
    if (AllKept(AlphaLanes(p, layout))) return KeptLanes(p, layout);
    return UnpremultipliedProducts(p, layout);
}

uint32_t UnpremultipliedPixel(uint32_t p, Layout8888 layout) {
    return Codec::Unpremultiplied(p >> layout.a & 0xFFu, p >> layout.r & 0xFFu,
                                  p >> layout.g & 0xFFu, p >> layout.b & 0xFFu);
}

// Eight colours as pixels of the layout through the products, whatever
// their alphas.
[[gnu::always_inline]] inline Lanes PremultipliedProducts(Lanes c, Layout8888 layout) {
    const Lanes a = c >> 24;
    return (a << layout.a) | (Codec::Premultiplied(c >> 16 & 0xFFu, a) << layout.r) |
           (Codec::Premultiplied(c >> 8 & 0xFFu, a) << layout.g) |
           (Codec::Premultiplied(c & 0xFFu, a) << layout.b);
}

// Eight colours as pixels of the layout: Codec::Premultiplied lane by lane.
[[gnu::always_inline]] inline Lanes PremultipliedLanes(Lanes c, Layout8888 layout) {
    const Lanes a = c >> 24;
    if (AllKept(a)) {
        // Alpha 255 leaves the channels as they are and alpha 0 makes them 0.
        const Lanes kept = c & reinterpret_cast<Lanes>(a != 0u);
        if (layout.a == 24 && layout.r == 16 && layout.g == 8 && layout.b == 0) return kept;
        return (a << layout.a) | ((kept >> 16 & 0xFFu) << layout.r) |
               ((kept >> 8 & 0xFFu) << layout.g) | ((kept & 0xFFu) << layout.b);
    }
    return PremultipliedProducts(c, layout);
}

// n pixels of F at from (any alignment) into colours at out; from may be
// out. Sixteen at a time where all sixteen keep their channels.
template <PixelFormat F>
QUENMAR_VECTOR_TEMPLATE_CLONES void Unpremultiply8888(const uint8_t* from, int32_t n,
                                                      uint32_t* out) {
    constexpr Layout8888 layout = kLayout<F>;
    int32_t i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Lanes p0, p1;
        std::memcpy(&p0, from + size_t(i) * 4, sizeof p0);
        std::memcpy(&p1, from + size_t(i + kLanes) * 4, sizeof p1);
        Lanes colors[2];
        if (AllZero(((AlphaLanes(p0, layout) + 1u) | (AlphaLanes(p1, layout) + 1u)) & 0xFEu)) {
            colors[0] = KeptLanes(p0, layout);
            colors[1] = KeptLanes(p1, layout);
        } else {
            // The products leave kept lanes as they are, so a half that
            // keeps all its channels needs no test of its own.
            colors[0] = UnpremultipliedProducts(p0, layout);
            colors[1] = UnpremultipliedProducts(p1, layout);
        }
        std::memcpy(out + i, &colors[0], sizeof colors[0]);
        std::memcpy(out + i + kLanes, &colors[1], sizeof colors[1]);
    }
    for (; i + kLanes <= n; i += kLanes) {
        Lanes p;
        std::memcpy(&p, from + size_t(i) * 4, sizeof p);
        const Lanes colors = UnpremultipliedLanes(p, layout);
        std::memcpy(out + i, &colors, sizeof colors);
    }
    for (; i < n; ++i) out[i] = UnpremultipliedPixel(Load32(from + size_t(i) * 4), layout);
}

// Colours into pixels of the layout, at out (4 n bytes, any alignment).
QUENMAR_VECTOR_TEMPLATE_CLONES
void Premultiply8888(const uint32_t* colors, int32_t n, uint8_t* out, Layout8888 layout) {
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        Lanes c;
        std::memcpy(&c, colors + i, sizeof c);
        const Lanes p = PremultipliedLanes(c, layout);
        std::memcpy(out + size_t(i) * 4, &p, sizeof p);
    }
    for (; i < n; ++i) {
        const uint32_t c = colors[i];
        const uint32_t a = c >> 24;
        const uint32_t p = (a << layout.a) |
                           (Codec::Premultiplied(c >> 16 & 0xFFu, a) << layout.r) |
                           (Codec::Premultiplied(c >> 8 & 0xFFu, a) << layout.g) |
                           (Codec::Premultiplied(c & 0xFFu, a) << layout.b);
        std::memcpy(out + size_t(i) * 4, &p, sizeof p);
    }
}

// From a 32-bit format straight into a format of depth 2 or 4: each pixel
// decoded and encoded in one pass, eight at a time, the colours never
// stored. Pixel i is at from + 4 i, or at from + 4 columns[i] with a column
// table.
using RowConverter = void (*)(const uint8_t* from, const int32_t* columns, int32_t n, uint8_t* out);

// Eight colours as pixels of To at out (any alignment); with tested, eight
// colours that are all opaque or clear skip the premultiplication.
template <PixelFormat To, bool tested = true>
[[gnu::always_inline]] inline void EncodeLanes(Lanes colors, uint8_t* out) {
    static_assert(Codec::kDepth<To> == 2 || kIs8888<To>);
    if constexpr (Codec::kDepth<To> == 2) {
        const auto units = __builtin_convertvector(Codec::Format<To>::Pack(colors), HalfLanes);
        std::memcpy(out, &units, sizeof units);
    } else {
        const Lanes pixels = tested ? PremultipliedLanes(colors, kLayout<To>)
                                    : PremultipliedProducts(colors, kLayout<To>);
        std::memcpy(out, &pixels, sizeof pixels);
    }
}

// Eight pixels of From as pixels of To at out. Into the same format, a
// pixel with alpha 255 comes back as it was and one with alpha 0 as 0: eight
// such pixels skip both conversions.
template <PixelFormat From, PixelFormat To>
[[gnu::always_inline]] inline void ConvertKeptLanes(Lanes p, uint8_t* out) {
    constexpr Layout8888 layout = kLayout<From>;
    if constexpr (From == To) {
        const Lanes kept = p & reinterpret_cast<Lanes>(AlphaLanes(p, layout) != 0u);
        std::memcpy(out, &kept, sizeof kept);
    } else {
        EncodeLanes<To>(KeptLanes(p, layout), out);
    }
}

// One test of the alphas: eight pixels that all keep their channels skip
// the products, the others go through them without further tests (the
// products leave kept lanes as they are).
template <PixelFormat From, PixelFormat To>
[[gnu::always_inline]] inline void ConvertLanes(Lanes p, uint8_t* out) {
    constexpr Layout8888 layout = kLayout<From>;
    if (AllKept(AlphaLanes(p, layout))) {
        ConvertKeptLanes<From, To>(p, out);
        return;
    }
    EncodeLanes<To, false>(UnpremultipliedProducts(p, layout), out);
}

template <PixelFormat From, PixelFormat To>
QUENMAR_VECTOR_TEMPLATE_CLONES void Convert8888Row(const uint8_t* from, const int32_t* columns,
                                                   int32_t n, uint8_t* out) {
    constexpr Layout8888 layout = kLayout<From>;
    constexpr size_t depth = Codec::kDepth<To>;
    int32_t i = 0;
    if (columns == nullptr) {
        // Sixteen at a time where all sixteen keep their channels: one test
        // for both halves.
        for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
            Lanes p0, p1;
            std::memcpy(&p0, from + size_t(i) * 4, sizeof p0);
            std::memcpy(&p1, from + size_t(i + kLanes) * 4, sizeof p1);
            uint8_t* to = out + size_t(i) * depth;
            if (AllZero(((AlphaLanes(p0, layout) + 1u) | (AlphaLanes(p1, layout) + 1u)) & 0xFEu)) {
                if constexpr (depth == 2) {
                    // The 16-bit halves of both, in one pack and one store.
                    const Units units = __builtin_shufflevector(
                        reinterpret_cast<Units>(Codec::Format<To>::Pack(KeptLanes(p0, layout))),
                        reinterpret_cast<Units>(Codec::Format<To>::Pack(KeptLanes(p1, layout))),
                        kLow, kLow + 2, kLow + 4, kLow + 6, kLow + 8, kLow + 10, kLow + 12,
                        kLow + 14, kLow + 16, kLow + 18, kLow + 20, kLow + 22, kLow + 24, kLow + 26,
                        kLow + 28, kLow + 30);
                    std::memcpy(to, &units, sizeof units);
                } else {
                    ConvertKeptLanes<From, To>(p0, to);
                    ConvertKeptLanes<From, To>(p1, to + kLanes * depth);
                }
            } else {
                // Through the products without further tests: they leave
                // kept lanes as they are.
                EncodeLanes<To, false>(UnpremultipliedProducts(p0, layout), to);
                EncodeLanes<To, false>(UnpremultipliedProducts(p1, layout), to + kLanes * depth);
            }
        }
        for (; i + kLanes <= n; i += kLanes) {
            Lanes p;
            std::memcpy(&p, from + size_t(i) * 4, sizeof p);
            ConvertLanes<From, To>(p, out + size_t(i) * depth);
        }
    } else {
        for (; i + kLanes <= n; i += kLanes)
            ConvertLanes<From, To>(Gather(from, columns + i), out + size_t(i) * depth);
    }
    for (; i < n; ++i) {
        const uint32_t p = Load32(from + size_t(columns == nullptr ? i : columns[i]) * 4);
        StorePixel<To>(out + size_t(i) * depth,
                       Codec::Format<To>::Pack(UnpremultipliedPixel(p, layout)));
    }
}

template <PixelFormat F>
void DecodeRow(const uint8_t* row, int32_t first, const int32_t* columns, int32_t n,
               uint32_t* out) {
    constexpr size_t depth = Codec::kDepth<F>;
    if constexpr (kIs8888<F>) {
        if (columns == nullptr) {
            Unpremultiply8888<F>(row + size_t(first) * depth, n, out);
            return;
        }
        for (int32_t i = 0; i < n; ++i) out[i] = LoadPixel<F>(row + size_t(columns[i]) * depth);
        Unpremultiply8888<F>(reinterpret_cast<const uint8_t*>(out), n, out);
        return;
    }
    if (columns != nullptr) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = Codec::Format<F>::Unpack(LoadPixel<F>(row + size_t(columns[i]) * depth));
        return;
    }
    const uint8_t* p = row + size_t(first) * depth;
    for (int32_t i = 0; i < n; ++i)
        out[i] = Codec::Format<F>::Unpack(LoadPixel<F>(p + size_t(i) * depth));
}

template <PixelFormat F>
QUENMAR_VECTOR_TEMPLATE_CLONES void EncodeRow(const uint32_t* colors, int32_t n, uint8_t* out) {
    constexpr size_t depth = Codec::kDepth<F>;
    if constexpr (kIs8888<F>) {
        Premultiply8888(colors, n, out, kLayout<F>);
    } else if constexpr (depth == 2) {
        // Packed into an aligned array first: a loop the compiler takes
        // several pixels at a time, then one copy into the row.
        uint16_t units[kChunk];
        for (int32_t k = 0; k < n; k += kChunk) {
            const int32_t m = std::min(kChunk, n - k);
            for (int32_t i = 0; i < m; ++i)
                units[i] = static_cast<uint16_t>(Codec::Format<F>::Pack(colors[k + i]));
            std::memcpy(out + size_t(k) * depth, units, size_t(m) * depth);
        }
    } else {
        for (int32_t i = 0; i < n; ++i)
            StorePixel<F>(out + size_t(i) * depth, Codec::Format<F>::Pack(colors[i]));
    }
}

// Null when the image's depth is not its format's (the generic loops then
// read it as they always have) or the format has no pixel colours.
RowDecoder DecoderFor(const Image& image) {
    RowDecoder decoder = nullptr;
    Codec::WithFormat(image.format, [&](auto tag) {
        if (Codec::kDepth<decltype(tag)::value> == image.depth)
            decoder = &DecodeRow<decltype(tag)::value>;
    });
    return decoder;
}

RowEncoder EncoderFor(const Image& image) {
    RowEncoder encoder = nullptr;
    Codec::WithFormat(image.format, [&](auto tag) {
        if (Codec::kDepth<decltype(tag)::value> == image.depth)
            encoder = &EncodeRow<decltype(tag)::value>;
    });
    return encoder;
}

// The one-pass converter from a 32-bit source; null for other sources and
// for 24-bit destinations (those take the decoder and encoder), and where
// DecoderFor or EncoderFor would give null.
RowConverter ConverterFor(const Image& source, const Image& destination) {
    RowConverter converter = nullptr;
    Codec::WithFormat(source.format, [&](auto from) {
        constexpr PixelFormat From = decltype(from)::value;
        if constexpr (kIs8888<From>) {
            if (source.depth != 4) return;
            Codec::WithFormat(destination.format, [&](auto to) {
                constexpr PixelFormat To = decltype(to)::value;
                if constexpr (Codec::kDepth<To> != 3)
                    if (Codec::kDepth<To> == destination.depth)
                        converter = &Convert8888Row<From, To>;
            });
        }
    });
    return converter;
}

const uint8_t* RowOf(const Image& image, int64_t y) {
    return image.pixels + uint64_t(y) * RowBytes(image);
}

uint8_t* RowOf(Image& image, int64_t y) { return image.pixels + uint64_t(y) * RowBytes(image); }

// Copying within one buffer reads pixels the copy has already written; the
// order of the generic loops decides what it gives, so they do it.
bool SameBuffer(const Image& a, const Image& b) {
    return a.pixels < b.pixels + b.size && b.pixels < a.pixels + a.size;
}

bool ConvertRows(const Image& source, const Rect& sr, Image& destination, const Rect& dr) {
    const RowDecoder decode = DecoderFor(source);
    const RowEncoder encode = EncoderFor(destination);
    if (decode == nullptr || encode == nullptr || SameBuffer(source, destination)) return false;
    if (const RowConverter convert = ConverterFor(source, destination)) {
        for (int32_t j = 0; j < sr.height; ++j)
            convert(
                RowOf(source, int64_t{sr.y} + j) + size_t(sr.x) * 4, nullptr, sr.width,
                RowOf(destination, int64_t{dr.y} + j) + size_t(dr.x) * size_t(destination.depth));
        return true;
    }
    uint32_t colors[kChunk];
    for (int32_t j = 0; j < sr.height; ++j) {
        const uint8_t* from = RowOf(source, int64_t{sr.y} + j);
        uint8_t* to =
            RowOf(destination, int64_t{dr.y} + j) + size_t(dr.x) * size_t(destination.depth);
        for (int32_t k = 0; k < sr.width; k += kChunk) {
            const int32_t n = std::min(kChunk, sr.width - k);
            decode(from, sr.x + k, nullptr, n, colors);
            encode(colors, n, to + size_t(k) * size_t(destination.depth));
        }
    }
    return true;
}

bool NearestRows(const Image& source, const Rect& sr, Image& destination, const Rect& dr) {
    const RowDecoder decode = DecoderFor(source);
    const RowEncoder encode = EncoderFor(destination);
    if (decode == nullptr || encode == nullptr || SameBuffer(source, destination)) return false;
    // The positions of NearestLoop.
    const int64_t rx = (int64_t{sr.width} << 18) / dr.width;
    const int64_t ry = (int64_t{sr.height} << 18) / dr.height;
    const size_t depth = size_t(destination.depth);
    // The columns are the same for every row.
    std::unique_ptr<int32_t[]> columns(new (std::nothrow) int32_t[size_t(dr.width)]);
    if (!columns) return false;
    for (int32_t k = 0; k < dr.width; ++k)
        columns[size_t(k)] = sr.x + static_cast<int32_t>((k * rx) >> 18);
    const RowConverter convert = ConverterFor(source, destination);
    uint32_t colors[kChunk];
    int64_t previousY = -1;
    for (int32_t j = 0; j < dr.height; ++j) {
        const int64_t y = sr.y + ((j * ry) >> 18);
        uint8_t* to = RowOf(destination, int64_t{dr.y} + j) + size_t(dr.x) * depth;
        if (y == previousY) {
            // Enlarged: the row above came from the same source row.
            std::memcpy(to, to - RowBytes(destination), size_t(dr.width) * depth);
            continue;
        }
        previousY = y;
        const uint8_t* from = RowOf(source, y);
        if (convert != nullptr) {
            convert(from, columns.get(), dr.width, to);
            continue;
        }
        for (int32_t k = 0; k < dr.width; k += kChunk) {
            const int32_t n = std::min(kChunk, dr.width - k);
            decode(from, 0, columns.get() + k, n, colors);
            encode(colors, n, to + size_t(k) * depth);
        }
    }
    return true;
}

// BilinearLoop blends each channel across, top = fmaf(b - a, wx, a) in the
// row above and bottom likewise in the row below, then down, fmaf(bottom -
// top, wy, top). The blend across depends on the source row and the column
// only, so it is done once a source row (BlendAcross) and shared by the
// destination rows that use that row (BlendDown). Both run over the channels
// as one array, the bytes of pixel k's colour at 4 k .. 4 k + 3, which the
// compiler can take several at a time; the values and their rounding are
// BilinearLoop's. All four channels of a pixel have the same weights, so the
// order of the bytes within a colour does not matter: colours go in and come
// out as whole words.

QUENMAR_VECTOR_CLONES
void BlendAcross(const uint8_t* left, const uint8_t* right, const float* weight, int32_t count,
                 float* out) {
    for (int32_t i = 0; i < count; ++i) {
        const float a = static_cast<float>(static_cast<int32_t>(left[i]));
        const float b = static_cast<float>(static_cast<int32_t>(right[i]));
        out[i] = std::fmaf(b - a, weight[i], a);
    }
}

QUENMAR_VECTOR_CLONES
void BlendDown(const float* top, const float* bottom, float wy, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        // Between 0 and 255, so the conversion through int32_t is the same.
        const float blended = std::fmaf(bottom[i] - top[i], wy, top[i]);
        out[i] = static_cast<uint8_t>(static_cast<int32_t>(blended) & 0xFF);
    }
}

// The same blends for a 32-bit source, eight destination pixels at a time
// with the colours in registers: the colours at the left and right columns
// are gathered from the decoded row, and the blends are kept a channel at a
// time (channel c of pixel k at c n + k) instead of a pixel at a time, so
// that the blend down puts each colour together again in registers and
// encodes it. The products and sums are the same fused multiply-adds on the
// same values.

[[gnu::always_inline]] inline FloatLanes FusedMultiplyAdd(FloatLanes a, FloatLanes b,
                                                          FloatLanes c) {
    // One instruction a vector where the build has it; std::fmaf is exact
    // either way.
    FloatLanes sum;
    for (int32_t l = 0; l < kLanes; ++l) sum[l] = std::fmaf(a[l], b[l], c[l]);
    return sum;
}

[[gnu::always_inline]] inline FloatLanes ChannelLanes(Lanes colors, int shift) {
    return __builtin_convertvector(reinterpret_cast<SignedLanes>(colors >> shift & 0xFFu),
                                   FloatLanes);
}

[[gnu::always_inline]] inline Lanes GatherColors(const uint32_t* colors, const int32_t* at) {
    return Lanes{colors[at[0]], colors[at[1]], colors[at[2]], colors[at[3]],
                 colors[at[4]], colors[at[5]], colors[at[6]], colors[at[7]]};
}

// The blends across of one decoded row for n destination pixels: columns
// left and right within it, weights wx a pixel; 4 n floats at out.
QUENMAR_VECTOR_TEMPLATE_CLONES
void BlendAcrossChannels(const uint32_t* colors, const int32_t* left, const int32_t* right,
                         const float* wx, int32_t n, float* out) {
    int32_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        const Lanes l = GatherColors(colors, left + k);
        const Lanes r = GatherColors(colors, right + k);
        FloatLanes w;
        std::memcpy(&w, wx + k, sizeof w);
        for (int c = 0; c < 4; ++c) {
            const FloatLanes a = ChannelLanes(l, 8 * c);
            const FloatLanes across = FusedMultiplyAdd(ChannelLanes(r, 8 * c) - a, w, a);
            std::memcpy(out + size_t(c) * size_t(n) + size_t(k), &across, sizeof across);
        }
    }
    for (; k < n; ++k)
        for (int c = 0; c < 4; ++c) {
            const float a = Channel(colors[left[k]], 8 * c);
            out[size_t(c) * size_t(n) + size_t(k)] =
                std::fmaf(Channel(colors[right[k]], 8 * c) - a, wx[k], a);
        }
}

// The blends down between two rows of blends across, each colour packed
// into To at out.
template <PixelFormat To>
QUENMAR_VECTOR_TEMPLATE_CLONES void BlendDownInto(const float* top, const float* bottom, float wy,
                                                  int32_t n, uint8_t* out) {
    constexpr size_t depth = Codec::kDepth<To>;
    const FloatLanes weight = FloatLanes{} + wy;
    int32_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        Lanes color{};
        for (int c = 0; c < 4; ++c) {
            FloatLanes t, b;
            std::memcpy(&t, top + size_t(c) * size_t(n) + size_t(k), sizeof t);
            std::memcpy(&b, bottom + size_t(c) * size_t(n) + size_t(k), sizeof b);
            // Between 0 and 255, so the conversion through int32_t is the same.
            const FloatLanes blended = FusedMultiplyAdd(b - t, weight, t);
            color |=
                (reinterpret_cast<Lanes>(__builtin_convertvector(blended, SignedLanes)) & 0xFFu)
                << (8 * c);
        }
        EncodeLanes<To>(color, out + size_t(k) * depth);
    }
    for (; k < n; ++k) {
        uint32_t color = 0;
        for (int c = 0; c < 4; ++c) {
            const size_t at = size_t(c) * size_t(n) + size_t(k);
            const float blended = std::fmaf(bottom[at] - top[at], wy, top[at]);
            color |= (static_cast<uint32_t>(static_cast<int32_t>(blended)) & 0xFFu) << (8 * c);
        }
        StorePixel<To>(out + size_t(k) * depth, Codec::Format<To>::Pack(color));
    }
}

using BlendDownEncoder = void (*)(const float* top, const float* bottom, float wy, int32_t n,
                                  uint8_t* out);

// The blend down for a destination of depth 2 or 4 of its format; null
// otherwise.
BlendDownEncoder BlendDownFor(const Image& destination) {
    BlendDownEncoder encoder = nullptr;
    Codec::WithFormat(destination.format, [&](auto to) {
        constexpr PixelFormat To = decltype(to)::value;
        if constexpr (Codec::kDepth<To> != 3)
            if (Codec::kDepth<To> == destination.depth) encoder = &BlendDownInto<To>;
    });
    return encoder;
}

bool BilinearRows(const Image& source, const Rect& sr, Image& destination, const Rect& dr) {
    const RowDecoder decode = DecoderFor(source);
    const RowEncoder encode = EncoderFor(destination);
    if (decode == nullptr || encode == nullptr || SameBuffer(source, destination)) return false;
    // The positions and weights of BilinearLoop, the columns worked out once.
    const float sy = static_cast<float>(sr.height) / static_cast<float>(dr.height);
    const float sx = static_cast<float>(sr.width) / static_cast<float>(dr.width);
    const float maxY = static_cast<float>(sr.height - 1);
    const float maxX = static_cast<float>(sr.width - 1);
    const int lastColumn = source.width - 1;
    const int lastRow = source.height - 1;
    const size_t n = size_t(dr.width);
    const size_t channels = 4 * n;
    std::unique_ptr<int32_t[]> columns(new (std::nothrow) int32_t[2 * n]);
    std::unique_ptr<float[]> floats(new (std::nothrow) float[3 * channels + n]);
    std::unique_ptr<uint32_t[]> words(new (std::nothrow) uint32_t[3 * n]);
    if (!columns || !floats || !words) return false;
    int32_t* left = columns.get();
    int32_t* right = left + n;
    float* weight = floats.get();  // wx of pixel k at 4 k .. 4 k + 3
    float* across[2] = {weight + channels, weight + 2 * channels};
    float* pixelWeight = weight + 3 * channels;  // wx of pixel k at k
    const BlendDownEncoder blendDown = BlendDownFor(destination);
    uint32_t* leftColors = words.get();
    uint32_t* rightColors = leftColors + n;
    uint32_t* blended = rightColors + n;
    const auto channelsOf = [](uint32_t* colors) { return reinterpret_cast<uint8_t*>(colors); };
    int32_t lastRead = sr.x;
    for (int k = 0; k < dr.width; ++k) {
        const float fx = std::fmin(static_cast<float>(k) * sx - 0.5f, maxX);
        const float tx = std::trunc(fx);
        const float wx = std::fabs(fx - tx);
        const int x0 = sr.x + static_cast<int>(tx);
        const int x1 = x0 + 1 > lastColumn ? lastColumn : x0 + 1;
        left[k] = x0 - sr.x;
        right[k] = x1 - sr.x;
        std::fill(weight + 4 * k, weight + 4 * k + 4, wx);
        pixelWeight[k] = wx;
        lastRead = std::max(lastRead, x1);
    }
    const size_t span = size_t(lastRead - sr.x + 1);
    std::unique_ptr<uint32_t[]> colors(new (std::nothrow) uint32_t[std::max(span, n)]);
    if (!colors) return false;

    // The blends across of two source rows, kept while the rows below still
    // use them.
    int64_t acrossRow[2] = {-1, -1};
    const auto fetch = [&](int64_t y, int64_t keep) -> const float* {
        for (int slot = 0; slot < 2; ++slot)
            if (acrossRow[slot] == y) return across[slot];
        const int slot = acrossRow[0] == keep ? 1 : 0;
        acrossRow[slot] = y;
        decode(RowOf(source, y), sr.x, nullptr, static_cast<int32_t>(span), colors.get());
        if (blendDown != nullptr) {
            BlendAcrossChannels(colors.get(), left, right, pixelWeight, dr.width, across[slot]);
            return across[slot];
        }
        for (size_t k = 0; k < n; ++k) {
            leftColors[k] = colors[size_t(left[k])];
            rightColors[k] = colors[size_t(right[k])];
        }
        BlendAcross(channelsOf(leftColors), channelsOf(rightColors), weight,
                    static_cast<int32_t>(channels), across[slot]);
        return across[slot];
    };
    for (int j = 0; j < dr.height; ++j) {
        const float fy = std::fmin(static_cast<float>(j) * sy - 0.5f, maxY);
        const float ty = std::trunc(fy);
        const float wy = std::fabs(fy - ty);
        const int y0 = sr.y + static_cast<int>(ty);
        const int y1 = y0 + 1 > lastRow ? lastRow : y0 + 1;
        const float* top = fetch(y0, y1);
        const float* bottom = fetch(y1, y0);
        if (blendDown != nullptr) {
            blendDown(
                top, bottom, wy, dr.width,
                RowOf(destination, int64_t{dr.y} + j) + size_t(dr.x) * size_t(destination.depth));
            continue;
        }
        BlendDown(top, bottom, wy, static_cast<int32_t>(channels), channelsOf(blended));
        encode(blended, dr.width,
               RowOf(destination, int64_t{dr.y} + j) + size_t(dr.x) * size_t(destination.depth));
    }
    return true;
}

// Runs Loop with the reader of the source depth and the writer of the
// destination depth; false for a depth outside 2..4.
template <template <typename, typename> class Loop>
bool Dispatch(const Image& source, const Rect& sr, Image& destination, const Rect& dr) {
    auto withWriter = [&](auto read) {
        using Reader = decltype(read);
        switch (destination.depth) {
            case 2:
                Loop<Reader, UnitWriter<uint16_t>>::Run(source, sr, destination, dr, read, {});
                return true;
            case 3:
                Loop<Reader, BytesWriter>::Run(source, sr, destination, dr, read, {});
                return true;
            case 4:
                Loop<Reader, UnitWriter<uint32_t>>::Run(source, sr, destination, dr, read, {});
                return true;
            default:
                return false;
        }
    };
    switch (source.depth) {
        case 2:
            return withWriter(UnitReader<uint16_t>{});
        case 3:
            return withWriter(BytesReader{});
        case 4:
            return withWriter(UnitReader<uint32_t>{});
        default:
            return false;
    }
}

template <typename Reader, typename Writer>
struct CopyRun {
    static void Run(const Image& s, const Rect& sr, Image& d, const Rect& dr, Reader r, Writer w) {
        CopyLoop(s, sr, d, dr, r, w);
    }
};
template <typename Reader, typename Writer>
struct NearestRun {
    static void Run(const Image& s, const Rect& sr, Image& d, const Rect& dr, Reader r, Writer w) {
        NearestLoop(s, sr, d, dr, r, w);
    }
};
template <typename Reader, typename Writer>
struct BilinearRun {
    static void Run(const Image& s, const Rect& sr, Image& d, const Rect& dr, Reader r, Writer w) {
        BilinearLoop(s, sr, d, dr, r, w);
    }
};

}  // namespace

bool ImageCopy(const Image& source, const Rect& sourceRect, Image& destination,
               const Rect& destinationRect) {
    if (!Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    if (sourceRect.width != destinationRect.width || sourceRect.height != destinationRect.height)
        return false;
    if (source.format == destination.format) {
        const uint64_t sourceRow = RowBytes(source);
        const uint64_t destinationRow = RowBytes(destination);
        const size_t depth = static_cast<size_t>(source.depth);
        const size_t n = depth * static_cast<size_t>(sourceRect.width);
        for (int j = 0; j < sourceRect.height; ++j)
            std::memmove(destination.pixels + (uint64_t(destinationRect.y) + j) * destinationRow +
                             size_t(destinationRect.x) * depth,
                         source.pixels + (uint64_t(sourceRect.y) + j) * sourceRow +
                             size_t(sourceRect.x) * depth,
                         n);
        return true;
    }
    return ConvertRows(source, sourceRect, destination, destinationRect) ||
           Dispatch<CopyRun>(source, sourceRect, destination, destinationRect);
}

bool ImageConvertRows(const Image& source, const Rect& sourceRect, Image& destination,
                      const Rect& destinationRect) {
    if (!Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    if (sourceRect.width != destinationRect.width || sourceRect.height != destinationRect.height)
        return false;
    return ConvertRows(source, sourceRect, destination, destinationRect);
}

bool ImageCopyNearest(const Image& source, const Rect& sourceRect, Image& destination,
                      const Rect& destinationRect) {
    if (!Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    return NearestRows(source, sourceRect, destination, destinationRect) ||
           Dispatch<NearestRun>(source, sourceRect, destination, destinationRect);
}

bool ImageCopyLinear(const Image& source, const Rect& sourceRect, Image& destination,
                     const Rect& destinationRect) {
    if (!Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    return BilinearRows(source, sourceRect, destination, destinationRect) ||
           Dispatch<BilinearRun>(source, sourceRect, destination, destinationRect);
}

bool Copy(const Image& source, const Rect& sourceRect, Image& destination,
          const Rect& destinationRect, PixelReader reader, PixelWriter writer) {
    const Rect written(destinationRect.x, destinationRect.y, sourceRect.width, sourceRect.height);
    if (!reader || !writer || !Inside(source, sourceRect) || !Inside(destination, written))
        return false;
    CopyLoop(source, sourceRect, destination, destinationRect, reader, writer);
    return true;
}

bool NearestCopy(const Image& source, const Rect& sourceRect, Image& destination,
                 const Rect& destinationRect, PixelReader reader, PixelWriter writer) {
    if (!reader || !writer || !Inside(source, sourceRect) || !Inside(destination, destinationRect))
        return false;
    NearestLoop(source, sourceRect, destination, destinationRect, reader, writer);
    return true;
}

bool BilinearCopy(const Image& source, const Rect& sourceRect, Image& destination,
                  const Rect& destinationRect, PixelReader reader, PixelWriter writer) {
    if (!reader || !writer || !Inside(source, sourceRect) || !Inside(destination, destinationRect))
        return false;
    BilinearLoop(source, sourceRect, destination, destinationRect, reader, writer);
    return true;
}

}  // namespace Velmarsh::Daz::Image
