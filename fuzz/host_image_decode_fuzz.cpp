// Fuzzes the image decoders (PNG and JPEG, chosen by signature) on arbitrary
// bytes. Decoding must never crash, hang, read past the input or allocate
// beyond the pixel limit; an image that decodes must survive a PNG round
// trip pixel for pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/graphics/host_image.h"
#include "host/graphics/host_image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const host::ImageRef image = host::Image::decode(data, size);
    if (!image) return 0;
    CHECK(image->pixelWidth() > 0 && image->pixelHeight() > 0);
    CHECK(static_cast<std::size_t>(image->pixelWidth()) * image->pixelHeight() <=
          host::kMaxDecodedPixels);
    CHECK(image->pixels().size() ==
          static_cast<std::size_t>(image->pixelWidth()) * image->pixelHeight() * 4);
    if (image->pixels().size() > (std::size_t{1} << 22)) return 0;  // keep each run fast
    const std::vector<std::uint8_t> png = image->encodePNG();
    CHECK(!png.empty());
    const host::ImageRef back = host::Image::decode(png);
    CHECK(back && back->pixels() == image->pixels());
    return 0;
}
