#pragma once
// The image writers of the tiled-image library: each one encodes an Image
// into bytes and writes them to its file (without a path, only encode is of
// use, as for the tiles of a DAZ file). Codec errors never leave a writer:
// every operation reports by its bool result.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::Daz::Writer {

class IImageWriter {
public:
    // One piece of a mosaic: a picture and the rectangle of the canvas it goes to.
    using Piece = std::pair<Image::Image, Image::Rect>;

    IImageWriter() = default;
    explicit IImageWriter(const UNI::String& path);
    virtual ~IImageWriter();

    IImageWriter(const IImageWriter&) = delete;
    IImageWriter& operator=(const IImageWriter&) = delete;

    // The encoded picture replaces bytes; false, with bytes unspecified, when
    // the image cannot be encoded.
    [[nodiscard]] virtual bool encode(const Image::Image& image, std::vector<uint8_t>& bytes) = 0;

    // Encodes and replaces the file whole, through a temporary file beside it
    // that is renamed over it once completely written; true when it was. On
    // false a file already at the path is left as it was.
    [[nodiscard]] bool save(const Image::Image& image);
    [[nodiscard]] bool save(const std::vector<uint8_t>& bytes);

    // A canvas of canvas.width x canvas.height in the first piece's format,
    // transparent black, with every piece scaled into its rectangle, then
    // encoded. The canvas must start at (0, 0) and pieces must not be empty.
    [[nodiscard]] bool save(const std::vector<Piece>& pieces, const Image::Rect& canvas);
    [[nodiscard]] bool encode(const std::vector<Piece>& pieces, const Image::Rect& canvas,
                              std::vector<uint8_t>& bytes);

    const UNI::String& path() const noexcept { return mPath; }

protected:
    UNI::String mPath;
};

}  // namespace Velmarsh::Daz::Writer
