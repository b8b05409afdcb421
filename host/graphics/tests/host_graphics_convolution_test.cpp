#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "host/graphics/host_convolution.h"

namespace {

TEST(HostConvolutionTest, IdentityKernelCopies) {
    const std::vector<std::uint8_t> source = {1, 2,  3,  4,  50,  60,  70,  80,
                                              9, 10, 11, 12, 200, 201, 202, 203};
    std::vector<std::uint8_t> out(source.size());
    const std::int16_t kernel[9] = {0, 0, 0, 0, 100, 0, 0, 0, 0};
    ASSERT_TRUE(host::Convolve8888(source.data(), out.data(), 2, 2, 8, kernel, 3, 3, 100));
    EXPECT_EQ(out, source);
}

TEST(HostConvolutionTest, BoxKernelExtendsTheEdges) {
    // One row of three pixels: 0, 90, 180 in every channel.
    std::vector<std::uint8_t> source;
    for (std::uint8_t v : {0, 90, 180}) source.insert(source.end(), {v, v, v, v});
    std::vector<std::uint8_t> out(source.size());
    const std::int16_t kernel[3] = {1, 1, 1};
    ASSERT_TRUE(host::Convolve8888(source.data(), out.data(), 3, 1, 12, kernel, 1, 3, 3));
    // Left: (0 + 0 + 90) / 3, middle (0 + 90 + 180) / 3, right (90 + 180 + 180) / 3.
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[4], 90);
    EXPECT_EQ(out[8], 150);
}

TEST(HostConvolutionTest, BadArgumentsWriteNothing) {
    std::vector<std::uint8_t> source(16, 7);
    std::vector<std::uint8_t> out(16, 0);
    const std::int16_t kernel[4] = {1, 1, 1, 1};
    EXPECT_FALSE(host::Convolve8888(source.data(), out.data(), 2, 2, 8, kernel, 2, 2, 4));
    EXPECT_FALSE(host::Convolve8888(source.data(), out.data(), 2, 2, 8, kernel, 1, 1, 0));
    EXPECT_FALSE(host::Convolve8888(source.data(), out.data(), 2, 2, 7, kernel, 1, 1, 1));
    EXPECT_FALSE(host::Convolve8888(source.data(), out.data(), 0, 2, 8, kernel, 1, 1, 1));
    EXPECT_EQ(out, std::vector<std::uint8_t>(16, 0));
}

// Straight from the definition: every tap clamps its own coordinates and
// sums in 64 bits.
std::vector<std::uint8_t> ByDefinition(const std::vector<std::uint8_t>& source, int width,
                                       int height, std::size_t rowBytes,
                                       const std::vector<std::int16_t>& kernel, int kh, int kw,
                                       std::int32_t divisor) {
    std::vector<std::uint8_t> out(source.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                std::int64_t sum = 0;
                for (int j = 0; j < kh; ++j) {
                    for (int i = 0; i < kw; ++i) {
                        const int sx = std::clamp(x + i - kw / 2, 0, width - 1);
                        const int sy = std::clamp(y + j - kh / 2, 0, height - 1);
                        sum += std::int64_t{kernel[static_cast<std::size_t>(j * kw + i)]} *
                               source[static_cast<std::size_t>(sy) * rowBytes +
                                      static_cast<std::size_t>(sx) * 4 + c];
                    }
                }
                out[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 4 + c] =
                    static_cast<std::uint8_t>(std::clamp<std::int64_t>(sum / divisor, 0, 255));
            }
        }
    }
    return out;
}

TEST(HostConvolutionTest, EveryKernelShapeGivesTheDefinitionsBytes) {
    struct Case {
        int width, height, padding, kh, kw;
        std::int16_t lowest, highest;  // weights drawn from this range
        std::int32_t divisor;
        int darkest = 0;  // pixel bytes drawn from darkest..255
    };
    const Case kCases[] = {
        {17, 9, 0, 5, 5, 0, 100, 1000},                   // a blur's shape
        {6, 11, 12, 3, 7, -50, 80, 97},                   // padded rows, negative weights
        {3, 2, 4, 9, 11, -200, 200, -300},                // a kernel larger than the image
        {1, 1, 0, 1, 1, 1, 1, 1},                         // a single pixel
        {8, 5, 0, 17, 17, 30000, 32767, 1 << 20, 240},    // sums past 32 bits
        {7, 7, 8, 17, 17, -32768, -30000, 1 << 18, 240},  // and below
    };
    std::mt19937 random(7);
    for (const Case& c : kCases) {
        const std::size_t rowBytes = static_cast<std::size_t>(c.width) * 4 + c.padding;
        std::vector<std::uint8_t> source(rowBytes * c.height);
        std::uniform_int_distribution<int> byte(c.darkest, 255);
        for (auto& b : source) b = static_cast<std::uint8_t>(byte(random));
        std::vector<std::int16_t> kernel(static_cast<std::size_t>(c.kh) * c.kw);
        std::uniform_int_distribution<int> weight(c.lowest, c.highest);
        for (auto& w : kernel) w = static_cast<std::int16_t>(weight(random));
        std::vector<std::uint8_t> out(source.size(), 0);
        ASSERT_TRUE(host::Convolve8888(source.data(), out.data(), c.width, c.height, rowBytes,
                                       kernel.data(), c.kh, c.kw, c.divisor));
        EXPECT_EQ(out,
                  ByDefinition(source, c.width, c.height, rowBytes, kernel, c.kh, c.kw, c.divisor))
            << c.width << "x" << c.height << " kernel " << c.kh << "x" << c.kw;
    }
}

}  // namespace
