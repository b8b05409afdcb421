#pragma once
// A 2-D convolution of 8-bit four-channel pixels (any channel order: each
// channel is convolved on its own), as the platform's image library offers
// it: an odd-sized kernel of signed 16-bit weights, a divisor, and edge
// extension (pixels beyond the edge repeat the nearest edge pixel). Each
// result is the weighted sum divided by the divisor, rounded toward zero and
// clamped to 0..255.

#include <cstddef>
#include <cstdint>

namespace host {

// False, with nothing written, when a size is not positive, the kernel's
// sides are not odd, the divisor is 0, a row holds fewer than 4 * width
// bytes, or a pointer is null. `source` and `destination` must not overlap.
bool Convolve8888(const std::uint8_t* source, std::uint8_t* destination, int width, int height,
                  std::size_t rowBytes, const std::int16_t* kernel, int kernelHeight,
                  int kernelWidth, std::int32_t divisor);

}  // namespace host
