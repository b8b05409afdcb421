#include "host/graphics/host_convolution.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace host {

namespace {

// The edge extension is worked out once per row and per column instead of
// for every tap: `columns[x + i]` is the byte offset of the pixel the tap at
// kernel column i reads for output column x, `rows[y + j]` the row that kernel
// row j reads for output row y.
struct Taps {
    std::vector<std::size_t> columns;
    std::vector<const std::uint8_t*> rows;
};

Taps MakeTaps(const std::uint8_t* source, int width, int height, std::size_t rowBytes,
              int kernelHeight, int kernelWidth) {
    Taps taps;
    const int halfW = kernelWidth / 2;
    const int halfH = kernelHeight / 2;
    taps.columns.resize(static_cast<std::size_t>(width) + kernelWidth - 1);
    for (std::size_t k = 0; k < taps.columns.size(); ++k) {
        const int x = std::clamp(static_cast<int>(k) - halfW, 0, width - 1);
        taps.columns[k] = static_cast<std::size_t>(x) * 4;
    }
    taps.rows.resize(static_cast<std::size_t>(height) + kernelHeight - 1);
    for (std::size_t k = 0; k < taps.rows.size(); ++k) {
        const int y = std::clamp(static_cast<int>(k) - halfH, 0, height - 1);
        taps.rows[k] = source + static_cast<std::size_t>(y) * rowBytes;
    }
    return taps;
}

std::uint8_t Clamped(std::int64_t value) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
}

// `Sum` is wide enough for every weighted sum the kernel can make, so the
// result is the same whatever the type: the sum is exact, divided once.
template <typename Sum>
void Convolve(const Taps& taps, std::uint8_t* destination, int width, int height,
              std::size_t rowBytes, const std::int16_t* kernel, int kernelHeight, int kernelWidth,
              std::int32_t divisor) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = destination + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x, out += 4) {
            Sum s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            const std::size_t* columns = taps.columns.data() + x;
            for (int j = 0; j < kernelHeight; ++j) {
                const std::uint8_t* row = taps.rows[static_cast<std::size_t>(y + j)];
                const std::int16_t* weights = kernel + static_cast<std::size_t>(j) * kernelWidth;
                for (int i = 0; i < kernelWidth; ++i) {
                    const Sum w = weights[i];
                    const std::uint8_t* p = row + columns[i];
                    s0 += w * p[0];
                    s1 += w * p[1];
                    s2 += w * p[2];
                    s3 += w * p[3];
                }
            }
            out[0] = Clamped(s0 / divisor);
            out[1] = Clamped(s1 / divisor);
            out[2] = Clamped(s2 / divisor);
            out[3] = Clamped(s3 / divisor);
        }
    }
}

}  // namespace

bool Convolve8888(const std::uint8_t* source, std::uint8_t* destination, int width, int height,
                  std::size_t rowBytes, const std::int16_t* kernel, int kernelHeight,
                  int kernelWidth, std::int32_t divisor) {
    if (source == nullptr || destination == nullptr || kernel == nullptr) return false;
    if (width <= 0 || height <= 0 || kernelWidth <= 0 || kernelHeight <= 0) return false;
    if (kernelWidth % 2 == 0 || kernelHeight % 2 == 0 || divisor == 0) return false;
    if (rowBytes < static_cast<std::size_t>(width) * 4) return false;
    const Taps taps = MakeTaps(source, width, height, rowBytes, kernelHeight, kernelWidth);
    // The largest sum in magnitude is every weight's magnitude times 255.
    std::int64_t reach = 0;
    const std::size_t count = static_cast<std::size_t>(kernelWidth) * kernelHeight;
    for (std::size_t k = 0; k < count; ++k) reach += std::abs(static_cast<std::int64_t>(kernel[k]));
    if (reach * 255 <= std::numeric_limits<std::int32_t>::max()) {
        Convolve<std::int32_t>(taps, destination, width, height, rowBytes, kernel, kernelHeight,
                               kernelWidth, divisor);
    } else {
        Convolve<std::int64_t>(taps, destination, width, height, rowBytes, kernel, kernelHeight,
                               kernelWidth, divisor);
    }
    return true;
}

}  // namespace host
