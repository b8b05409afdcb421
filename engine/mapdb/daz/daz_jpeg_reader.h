#pragma once
// The JPEG reader: decodes colour and grey-scale JPEG pictures into RGB, at
// full size or reduced by a scale denominator (2: half size). CMYK and YCCK
// pictures are refused.

#include "engine/mapdb/daz/daz_image_reader.h"

namespace Velmarsh::Daz::Reader::Internal {

class JpgReader : public IImageReader {
public:
    // Decodes only the bytes it is given.
    explicit JpgReader(int32_t scaleDenominator = 1);
    JpgReader(const UNI::String& path, int32_t scaleDenominator);

    // pixelSize: colour components.
    bool getInfo(Info& info) override;
    // image must have the picture's size divided by the scale denominator
    // (as the decoder rounds it).
    bool decode(Image::Image& image, const std::vector<uint8_t>& bytes) override;

private:
    int32_t mScaleDenominator;
};

}  // namespace Velmarsh::Daz::Reader::Internal
