#pragma once
// The WebP writer: lossy, with alpha for 32-bit formats that have it.

#include "engine/mapdb/daz/daz_image_writer.h"

namespace Velmarsh::Daz::Writer::Internal {

class WebPWriter : public IImageWriter {
public:
    // quality 0..100.
    explicit WebPWriter(int32_t quality);
    WebPWriter(const UNI::String& path, int32_t quality);

    using IImageWriter::encode;
    [[nodiscard]] bool encode(const Image::Image& image, std::vector<uint8_t>& bytes) override;

private:
    int32_t mQuality;
};

}  // namespace Velmarsh::Daz::Writer::Internal
