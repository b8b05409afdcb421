#pragma once
// The raster image of the engine: chart drawing renders into one, the tiled
// image readers decode into one, the writers encode from one. Rows follow
// each other top to bottom from `pixels`; `stride` is derived from the buffer
// size, so an adopted buffer with rows longer than the packed layout keeps
// its own row length.
//
// Packed row layout of an allocated image: rows of 8- and 16-bit images are
// padded to a multiple of 4 bytes, 24-bit rows are exactly 3 x width bytes,
// 32-bit rows 4 x width bytes.

#include <cstdint>
#include <vector>

#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/pixel_format.h"

namespace Velmarsh::Daz::Image {

class Image {
public:
    // Empty: sizes 0, no pixels.
    Image() noexcept = default;
    // As the allocating Set; an image that could not be set up stays empty.
    Image(int32_t width, int32_t height, PixelFormat format, const void* source);
    // As the adopting Set.
    Image(int32_t width, int32_t height, PixelFormat format, void* buffer, uint32_t bufferSize,
          bool takeOwnership);
    // Deep copies: palette and pixels. The copy gets the packed row layout
    // whatever the row length of the original.
    Image(const Image& other);
    Image& operator=(const Image& other);
    virtual ~Image();

    // Allocates an owned buffer of the packed layout and copies `size` bytes
    // from source when it is not null (otherwise the pixels are left
    // uninitialised, with 4 spare bytes after them). False, leaving an empty
    // image, for a zero or negative size, an unknown format, or a picture
    // whose byte count does not fit 32 bits.
    bool Set(int32_t width, int32_t height, PixelFormat format, const void* source);
    // Adopts buffer as the pixels, bufferSize bytes long (rows x row bytes;
    // the row length follows from it). With takeOwnership the image releases
    // it with delete[] (it must come from new uint8_t[]). A null buffer
    // allocates as above. False, leaving an empty image, for a negative size
    // or a buffer too short to hold width x height pixels.
    bool Set(int32_t width, int32_t height, PixelFormat format, void* buffer, uint32_t bufferSize,
             bool takeOwnership);

    // Releases an owned buffer and zeroes the sizes and format. The palette is
    // kept, and so is the pointer to an adopted buffer.
    void Clear();

    // Reads the existing buffer with a new size; no pixel moves. False with no
    // change when the format is unset, the size is the current one, or the
    // packed picture would not fit the buffer's capacity.
    bool Resize(int32_t width, int32_t height);

    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format{};
    int32_t depth = 0;        // bytes per pixel
    uint32_t stride = 0;      // row length: bytes (depth 1, 3), 16-bit units, 32-bit units
    uint8_t* pixels = nullptr;
    bool ownsPixels = false;
    uint32_t size = 0;        // bytes in use
    uint32_t capacity = 0;    // bytes usable without reallocating
    std::vector<Color> palette;  // Indexed8 only

private:
    void ReleasePixels();
    void Empty();
    void DeriveStride();
    void CopyFrom(const Image& other);
};

}  // namespace Velmarsh::Daz::Image
