#pragma once
// The PNG writer: 8-bit RGB, or RGBA when the image's format has alpha, not
// interlaced. Palette images are written through their palette as RGBA.

#include "engine/mapdb/daz/daz_image_writer.h"
#include "engine/mapdb/image/color.h"

namespace Velmarsh::Daz::Writer::Internal {

class PngWriter : public IImageWriter {
public:
    // compression: 0 -> zlib level 0, 1 -> level 1, anything else level 9.
    // filter: libpng's filter selection (0: no filtering).
    explicit PngWriter(int32_t compression = 2, int32_t filter = 0);
    explicit PngWriter(const UNI::String& path, int32_t compression = 2, int32_t filter = 0);

    // Marks colour (its red, green and blue) as transparent in RGB output.
    void setTransparency(const Image::Color& colour);

    using IImageWriter::encode;
    [[nodiscard]] bool encode(const Image::Image& image, std::vector<uint8_t>& bytes) override;

private:
    bool mTransparency = false;
    Image::Color mTransparent{0xFF000000u};
    int32_t mCompression;
    int32_t mFilter;
};

}  // namespace Velmarsh::Daz::Writer::Internal
