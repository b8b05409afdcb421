#include "host/graphics/host_convolution.h"

#include <algorithm>

namespace host {

bool Convolve8888(const std::uint8_t* source, std::uint8_t* destination, int width, int height,
                  std::size_t rowBytes, const std::int16_t* kernel, int kernelHeight,
                  int kernelWidth, std::int32_t divisor) {
    if (source == nullptr || destination == nullptr || kernel == nullptr) return false;
    if (width <= 0 || height <= 0 || kernelWidth <= 0 || kernelHeight <= 0) return false;
    if (kernelWidth % 2 == 0 || kernelHeight % 2 == 0 || divisor == 0) return false;
    if (rowBytes < static_cast<std::size_t>(width) * 4) return false;
    const int halfW = kernelWidth / 2;
    const int halfH = kernelHeight / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::int64_t sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < kernelHeight; ++j) {
                const int sy = std::clamp(y + j - halfH, 0, height - 1);
                const std::uint8_t* row = source + static_cast<std::size_t>(sy) * rowBytes;
                for (int i = 0; i < kernelWidth; ++i) {
                    const int sx = std::clamp(x + i - halfW, 0, width - 1);
                    const std::int64_t w = kernel[j * kernelWidth + i];
                    const std::uint8_t* p = row + static_cast<std::size_t>(sx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
                }
            }
            std::uint8_t* out = destination + static_cast<std::size_t>(y) * rowBytes +
                                static_cast<std::size_t>(x) * 4;
            for (int c = 0; c < 4; ++c) {
                out[c] =
                    static_cast<std::uint8_t>(std::clamp<std::int64_t>(sum[c] / divisor, 0, 255));
            }
        }
    }
    return true;
}

}  // namespace host
