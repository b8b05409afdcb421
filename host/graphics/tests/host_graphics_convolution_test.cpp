#include <gtest/gtest.h>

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

}  // namespace
