#include "engine/mapdb/image/image_copy.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_pixels.h"
#include "engine/mapdb/image/rect.h"

namespace Velmarsh::Daz::Image {

namespace {

uint64_t RowBytes(const Image& image)
{
    return image.depth == 3 ? uint64_t{image.stride} : uint64_t{image.stride} * uint64_t(image.depth);
}

// The rectangle lies inside the picture, and the picture inside the buffer.
bool Inside(const Image& image, const Rect& r)
{
    if (!image.pixels || image.depth <= 0 || r.width < 1 || r.height < 1 || r.x < 0 || r.y < 0) return false;
    if (int64_t{r.x} + r.width > image.width || int64_t{r.y} + r.height > image.height) return false;
    return RowBytes(image) >= uint64_t(image.width) * uint64_t(image.depth) &&
           RowBytes(image) * uint64_t(image.height) <= image.size;
}

// Readers and writers as types, so the loops of the dispatch call them
// directly (and may inline them); the exported loops take plain function
// pointers.
template <typename T>
struct UnitReader {
    void operator()(const Image& image, int x, int y, Color& color) const { GetPixel<T>(image, x, y, color); }
};

template <typename T>
struct UnitWriter {
    void operator()(Image& image, int x, int y, Color color) const { PutPixel<T>(image, x, y, color); }
};

struct BytesReader {
    void operator()(const Image& image, int x, int y, Color& color) const { GetPixel24(image, x, y, color); }
};

struct BytesWriter {
    void operator()(Image& image, int x, int y, Color color) const
    {
        PutPixel24(image, static_cast<unsigned>(x), static_cast<unsigned>(y), color);
    }
};

template <typename Reader, typename Writer>
void CopyLoop(const Image& source, const Rect& sr, Image& destination, const Rect& dr, Reader read, Writer write)
{
    Color c;
    for (int j = 0; j < sr.height; ++j)
        for (int k = 0; k < sr.width; ++k) {
            read(source, sr.x + k, sr.y + j, c);
            write(destination, dr.x + k, dr.y + j, c);
        }
}

template <typename Reader, typename Writer>
void NearestLoop(const Image& source, const Rect& sr, Image& destination, const Rect& dr, Reader read, Writer write)
{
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

float Channel(uint32_t argb, int shift)
{
    return static_cast<float>((argb >> shift) & 0xFFu);
}

template <typename Reader, typename Writer>
void BilinearLoop(const Image& source, const Rect& sr, Image& destination, const Rect& dr, Reader read,
                  Writer write)
{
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

// Runs Loop with the reader of the source depth and the writer of the
// destination depth; false for a depth outside 2..4.
template <template <typename, typename> class Loop>
bool Dispatch(const Image& source, const Rect& sr, Image& destination, const Rect& dr)
{
    auto withWriter = [&](auto read) {
        using Reader = decltype(read);
        switch (destination.depth) {
        case 2: Loop<Reader, UnitWriter<uint16_t>>::Run(source, sr, destination, dr, read, {}); return true;
        case 3: Loop<Reader, BytesWriter>::Run(source, sr, destination, dr, read, {}); return true;
        case 4: Loop<Reader, UnitWriter<uint32_t>>::Run(source, sr, destination, dr, read, {}); return true;
        default: return false;
        }
    };
    switch (source.depth) {
    case 2: return withWriter(UnitReader<uint16_t>{});
    case 3: return withWriter(BytesReader{});
    case 4: return withWriter(UnitReader<uint32_t>{});
    default: return false;
    }
}

template <typename Reader, typename Writer>
struct CopyRun {
    static void Run(const Image& s, const Rect& sr, Image& d, const Rect& dr, Reader r, Writer w) { CopyLoop(s, sr, d, dr, r, w); }
};
template <typename Reader, typename Writer>
struct NearestRun {
    static void Run(const Image& s, const Rect& sr, Image& d, const Rect& dr, Reader r, Writer w) { NearestLoop(s, sr, d, dr, r, w); }
};
template <typename Reader, typename Writer>
struct BilinearRun {
    static void Run(const Image& s, const Rect& sr, Image& d, const Rect& dr, Reader r, Writer w) { BilinearLoop(s, sr, d, dr, r, w); }
};

}  // namespace

bool ImageCopy(const Image& source, const Rect& sourceRect, Image& destination, const Rect& destinationRect)
{
    if (!Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    if (sourceRect.width != destinationRect.width || sourceRect.height != destinationRect.height) return false;
    if (source.format == destination.format) {
        const uint64_t sourceRow = RowBytes(source);
        const uint64_t destinationRow = RowBytes(destination);
        const size_t depth = static_cast<size_t>(source.depth);
        const size_t n = depth * static_cast<size_t>(sourceRect.width);
        for (int j = 0; j < sourceRect.height; ++j)
            std::memmove(destination.pixels + (uint64_t(destinationRect.y) + j) * destinationRow +
                             size_t(destinationRect.x) * depth,
                         source.pixels + (uint64_t(sourceRect.y) + j) * sourceRow + size_t(sourceRect.x) * depth, n);
        return true;
    }
    return Dispatch<CopyRun>(source, sourceRect, destination, destinationRect);
}

bool ImageCopyNearest(const Image& source, const Rect& sourceRect, Image& destination, const Rect& destinationRect)
{
    if (!Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    return Dispatch<NearestRun>(source, sourceRect, destination, destinationRect);
}

bool ImageCopyLinear(const Image& source, const Rect& sourceRect, Image& destination, const Rect& destinationRect)
{
    if (!Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    return Dispatch<BilinearRun>(source, sourceRect, destination, destinationRect);
}

bool Copy(const Image& source, const Rect& sourceRect, Image& destination, const Rect& destinationRect,
          PixelReader reader, PixelWriter writer)
{
    const Rect written(destinationRect.x, destinationRect.y, sourceRect.width, sourceRect.height);
    if (!reader || !writer || !Inside(source, sourceRect) || !Inside(destination, written)) return false;
    CopyLoop(source, sourceRect, destination, destinationRect, reader, writer);
    return true;
}

bool NearestCopy(const Image& source, const Rect& sourceRect, Image& destination, const Rect& destinationRect,
                 PixelReader reader, PixelWriter writer)
{
    if (!reader || !writer || !Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    NearestLoop(source, sourceRect, destination, destinationRect, reader, writer);
    return true;
}

bool BilinearCopy(const Image& source, const Rect& sourceRect, Image& destination, const Rect& destinationRect,
                  PixelReader reader, PixelWriter writer)
{
    if (!reader || !writer || !Inside(source, sourceRect) || !Inside(destination, destinationRect)) return false;
    BilinearLoop(source, sourceRect, destination, destinationRect, reader, writer);
    return true;
}

}  // namespace Velmarsh::Daz::Image
