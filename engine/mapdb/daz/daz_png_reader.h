#pragma once
// The PNG reader: 8-bit RGB, RGBA and palette pictures (a palette's
// transparency chunk gives its alpha), interlaced or not. Grey-scale and
// 16-bit pictures are refused.

#include "engine/mapdb/daz/daz_image_reader.h"

namespace Velmarsh::Daz::Reader::Internal {

class PngReader : public IImageReader {
public:
    // Decodes only the bytes it is given.
    PngReader();
    explicit PngReader(const UNI::String& path);

    // pixelSize: bits per pixel (bit depth x channels).
    bool getInfo(Info& info) override;
    // image must have the picture's size.
    bool decode(Image::Image& image, const std::vector<uint8_t>& bytes) override;
};

}  // namespace Velmarsh::Daz::Reader::Internal
