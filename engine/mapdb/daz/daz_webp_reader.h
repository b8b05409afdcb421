#pragma once
// The WebP reader: decodes straight into the image's buffer, scaling to the
// image's size when the picture has another one.

#include "engine/mapdb/daz/daz_image_reader.h"

namespace Velmarsh::Daz::Reader::Internal {

class WebPReader : public IImageReader {
public:
    // Decodes only the bytes it is given.
    WebPReader();
    explicit WebPReader(const UNI::String& path);

    // pixelSize: 4 with alpha, else 3.
    bool getInfo(Info& info) override;
    bool decode(Image::Image& image, const std::vector<uint8_t>& bytes) override;
};

}  // namespace Velmarsh::Daz::Reader::Internal
