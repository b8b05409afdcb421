#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// PNG (libpng) and JPEG (libjpeg) coding of 8-bit RGBA pixels with straight
// alpha, rows top to bottom. Decoding refuses images beyond
// kMaxDecodedPixels, so a crafted header cannot demand gigabytes. Decoded
// samples are taken as stored: 16-bit PNG samples keep their high byte, and
// no gamma or colour-space correction is applied.

namespace host {

struct DecodedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

constexpr std::size_t kMaxDecodedPixels = std::size_t{1} << 26;  // 64 Mpx, 256 MB of RGBA

bool LooksLikePNG(const std::uint8_t* data, std::size_t size);
bool LooksLikeJPEG(const std::uint8_t* data, std::size_t size);

std::optional<DecodedPixels> DecodePNG(const std::uint8_t* data, std::size_t size);
std::optional<DecodedPixels> DecodeJPEG(const std::uint8_t* data, std::size_t size);
// Empty on failure. JPEG drops alpha (pixels are taken as they are stored);
// quality runs from 0 to 1. A fast PNG spends less time compressing and
// takes more bytes; the pixels read back the same.
std::vector<std::uint8_t> EncodePNG(const std::uint8_t* rgba, int width, int height,
                                    bool fast = false);
std::vector<std::uint8_t> EncodeJPEG(const std::uint8_t* rgba, int width, int height,
                                     double quality);

}  // namespace host
