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
#include <functional>
#include <vector>

#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/pixel_format.h"

namespace Velmarsh::Daz::Image {

struct Rect;

class Image {
public:
    enum class InterpolationMode : int32_t { Linear = 0, Nearest = 1 };
    enum class BlendingMode : int32_t { KeyColor = 0, Multiply = 1 };

    // (column, row, source colour, destination colour) -> the colour to store.
    using OverwriteFunction = std::function<Color(int, int, const Color&, const Color&)>;
    // Changes a colour in place.
    using ColorFunction = std::function<void(Color&)>;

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

    // Operations. Each reports an unsupported format pair, a size mismatch
    // or an empty image with false and leaves both images unchanged.

    // Keeps the part of the picture inside rect, moved to the start of the
    // same buffer with packed rows; capacity stays the old size. 24-bit
    // images are not cropped.
    bool Crop(const Rect& rect);
    // Crops to width x height about the centre; false, doing nothing, when
    // the picture is less than 2 pixels larger in both directions.
    bool CropFromCenter(int32_t width, int32_t height);
    // Crops an owned 16- or 32-bit picture to the box of the pixels that
    // differ from key, into a new buffer; a picture of key alone stays.
    bool CropByColor(const Color& key);
    bool CropByColorARGB(uint32_t key);
    bool CropByColorRGB16(uint16_t key);

    // Centres the picture on a new owned canvas of width x height filled with
    // fill. An Indexed8 image loses its palette. False for the current size
    // or a smaller one in either direction.
    bool Enlarge(int32_t width, int32_t height, const Color& fill);

    void Fill(Color color);

    // Lays other (same size) over this image: with KeyColor the pixels of
    // other that differ from *key replace this image's; with Multiply a
    // 32-bit image is multiplied channel by channel by other's colours.
    bool Blend(const Image& other, BlendingMode mode, const Color* key);

    // Stores function(x, y, other's colour, this colour) into every pixel.
    // Pairs by bits per pixel: 32, 24 or 16 with 32, 24 or 16, except 24 with 24.
    bool Overwrite(const Image& other, const OverwriteFunction& function);

    // Every pixel of key takes other's colour at its place, passed through
    // function when it is not empty. Same format and size only.
    bool OverwriteByColor(Image& other, Color key, const ColorFunction& function);

    // Converts source into this image, set up beforehand in its target format
    // with the source's size.
    bool Convert(const Image& source);

    // The whole picture centred in destination, moved dx right and dy up.
    bool Copy(Image& destination, int dx, int dy, InterpolationMode mode) const;
    // sourceRect scaled to the whole of destination.
    bool Copy(const Rect& sourceRect, Image& destination, InterpolationMode mode) const;
    // sourceRect scaled into destinationRect; both are clipped to their
    // images first, the other one shrinking in the same proportion.
    bool Copy(const Rect& sourceRect, Image& destination, const Rect& destinationRect,
              InterpolationMode mode) const;

    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format{};
    int32_t depth = 0;    // bytes per pixel
    uint32_t stride = 0;  // row length: bytes (depth 1, 3), 16-bit units, 32-bit units
    uint8_t* pixels = nullptr;
    bool ownsPixels = false;
    uint32_t size = 0;           // bytes in use
    uint32_t capacity = 0;       // bytes usable without reallocating
    std::vector<Color> palette;  // Indexed8 only

private:
    void ReleasePixels();
    void Empty();
    void DeriveStride();
    void CopyFrom(const Image& other);

    // Workers of the operations, parameterised by storage units (uint8_t,
    // uint16_t, uint32_t, or a 3-byte pixel); defined where they are used.
    template <typename T>
    bool EnlargeTo(int32_t width, int32_t height, const Color& fill);
    template <typename S, typename D>
    void Replace(const Image& other, const Color& key);
    template <typename S, typename D>
    void Replace(const Image& other, const OverwriteFunction& function);
    template <typename D>
    void ReplaceFrom24(const Image& other, const OverwriteFunction& function);
    template <typename S>
    void ReplaceTo24(const Image& other, const OverwriteFunction& function);
    template <typename D>
    void ConvertTo(const Image& source);
    template <typename S, typename D>
    void ConvertTo(const Image& source);
    template <typename S>
    void ConvertTo24(const Image& source);
    template <typename D>
    void ConvertFrom24(const Image& source);
    void Convert24(const Image& source);
};

}  // namespace Velmarsh::Daz::Image
