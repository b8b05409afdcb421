#pragma once
// The JPEG writer: baseline JFIF (YCbCr) with optimised Huffman tables from
// the image's red, green and blue; alpha is dropped.

#include "engine/mapdb/daz/daz_image_writer.h"

namespace Velmarsh::Daz::Writer::Internal {

class JpgWriter : public IImageWriter {
public:
    // quality 0..100; the image-file layer saves JPEG files at 99.
    explicit JpgWriter(int32_t quality);
    JpgWriter(const UNI::String& path, int32_t quality);

    using IImageWriter::encode;
    [[nodiscard]] bool encode(const Image::Image& image, std::vector<uint8_t>& bytes) override;

private:
    int32_t mQuality;
};

}  // namespace Velmarsh::Daz::Writer::Internal
