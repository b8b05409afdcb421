// Pixel buffers handed back by images for the next image of their size.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "host/graphics/host_image.h"

namespace {

using host::Image;
using host::ImagePixelPool;
using host::ImageRef;

constexpr std::size_t kTileBytes = 4 * 4 * 4;  // a 4 x 4 image

std::vector<std::uint8_t> Filled(ImagePixelPool& pool, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = pool.take(kTileBytes);
    std::fill(bytes.begin(), bytes.end(), value);
    return bytes;
}

TEST(HostImagePixelPoolTest, TheLastImageOfABufferHandsItToTheNextTake) {
    auto pool = ImagePixelPool::create(1 << 20);
    ImageRef image = Image::fromPremultipliedARGB32(4, 4, Filled(*pool, 0x7F), *pool);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelLayout(), host::ImagePixelLayout::PremultipliedARGB32);
    EXPECT_EQ(image->pixels(), std::vector<std::uint8_t>(kTileBytes, 0x7F));
    const std::uint8_t* memory = image->pixels().data();
    // A copy with other attributes shares the pixels: they stay out.
    ImageRef scaled = image->withScale(2.0);
    image.reset();
    EXPECT_EQ(pool->idleCount(), 0u);
    scaled.reset();
    EXPECT_EQ(pool->idleCount(), 1u);
    const std::vector<std::uint8_t> again = pool->take(kTileBytes);
    EXPECT_EQ(again.data(), memory) << "the buffer was not reused";
    EXPECT_EQ(pool->idleCount(), 0u);
}

TEST(HostImagePixelPoolTest, ATakeOfAnotherSizeGetsANewZeroedBuffer) {
    auto pool = ImagePixelPool::create(1 << 20);
    (void)Image::fromPremultipliedARGB32(4, 4, Filled(*pool, 0x7F), *pool);
    ASSERT_EQ(pool->idleCount(), 1u);
    const std::vector<std::uint8_t> other = pool->take(2 * 2 * 4);
    EXPECT_EQ(other, std::vector<std::uint8_t>(2 * 2 * 4, 0));
    EXPECT_EQ(pool->idleCount(), 1u);
}

TEST(HostImagePixelPoolTest, IdleBuffersBeyondTheLimitGoOldestFirst) {
    // Room for two idle buffers of the size.
    auto pool = ImagePixelPool::create(2 * kTileBytes);
    std::vector<ImageRef> images;
    for (std::uint8_t v : {1, 2, 3}) {
        images.push_back(Image::fromPremultipliedARGB32(4, 4, Filled(*pool, v), *pool));
    }
    images.clear();  // given back in order 1, 2, 3
    EXPECT_EQ(pool->idleCount(), 2u);
    // The newest comes first, and the first one given back is gone.
    EXPECT_EQ(pool->take(kTileBytes).front(), 3);
    EXPECT_EQ(pool->take(kTileBytes).front(), 2);
    EXPECT_EQ(pool->idleCount(), 0u);
}

TEST(HostImagePixelPoolTest, AnImageMayOutliveItsPool) {
    auto pool = ImagePixelPool::create(1 << 20);
    ImageRef image = Image::fromPremultipliedARGB32(4, 4, Filled(*pool, 9), *pool);
    pool.reset();
    EXPECT_EQ(image->pixelAt(0, 0).alpha8(), 9);
    image.reset();  // freed, not handed to a pool that is gone (ASan checks)
}

TEST(HostImagePixelPoolTest, RefusesBytesThatDoNotFitTheSize) {
    auto pool = ImagePixelPool::create(1 << 20);
    EXPECT_EQ(Image::fromPremultipliedARGB32(4, 5, pool->take(kTileBytes), *pool), nullptr);
    EXPECT_EQ(Image::fromPremultipliedARGB32(0, 4, {}, *pool), nullptr);
}

TEST(HostImagePixelPoolTest, ImagesGoingOnOtherThreadsReturnTheirBuffers) {
    auto pool = ImagePixelPool::create(64 * kTileBytes);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool] {
            for (int i = 0; i < 50; ++i) {
                ImageRef image = Image::fromPremultipliedARGB32(4, 4, Filled(*pool, 1), *pool);
                ASSERT_NE(image, nullptr);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_GE(pool->idleCount(), 1u);
    EXPECT_LE(pool->idleCount(), 4u);
}

}  // namespace
