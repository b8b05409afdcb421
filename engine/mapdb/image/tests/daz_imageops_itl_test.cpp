// The image tools' copy between pixel buffers of 8, 16 and 24 bits.

#include <gtest/gtest.h>

#include <vector>

#include "engine/mapdb/image/itl_image_tools.h"

namespace {

// Owns the bytes and describes them to the tools through image, which holds the vector's address.
// A copied Buffer would therefore still describe the bytes of the first one.
struct Buffer {
    Buffer(int w, int h, int bytes, uint8_t value = 0) : data(size_t(w * h * bytes), value) {
        image = {data.data(), w, h, bytes, uint32_t(data.size())};
    }
    uint8_t* at(int x, int y) {
        // Rows follow each other without padding, so the width alone gives the row length.
        return data.data() + (size_t(y) * image.width + x) * image.bytesPerPixel;
    }
    uint16_t unit(int x, int y) { return uint16_t(at(x, y)[0] | at(x, y)[1] << 8); }
    std::vector<uint8_t> data;
    itlImage image;
};

// The source lands one pixel right and down: its red (1, 1) arrives at (2, 2) and its blue (0, 1)
// at (1, 2). Pixels outside the target rectangle keep the 0x11 bytes.
TEST(DazImageOpsItl, CopyImage_24To16PacksEqualSizes) {
    Buffer source(2, 2, 3);
    source.at(1, 1)[0] = 0xFF;  // red
    source.at(0, 1)[2] = 0xFF;  // blue
    Buffer destination(4, 4, 2, 0x11);
    ASSERT_TRUE(
        itlCopyImage(source.image, destination.image, {0, 0, 2, 2}, {1, 1, 2, 2}, kItlNearest));
    EXPECT_EQ(destination.unit(2, 2), 0xF800);
    EXPECT_EQ(destination.unit(1, 2), 0x001F);
    EXPECT_EQ(destination.unit(1, 1), 0x0000);
    EXPECT_EQ(destination.unit(0, 0), 0x1111);
}

TEST(DazImageOpsItl, CopyImage_ScalesNearestOrLinear) {
    Buffer source(2, 1, 3);
    source.at(1, 0)[0] = 200;
    Buffer nearest(4, 1, 3);
    ASSERT_TRUE(itlCopyImage(source.image, nearest.image, {0, 0, 2, 1}, {0, 0, 4, 1}, kItlNearest));
    EXPECT_EQ(nearest.at(1, 0)[0], 0);
    EXPECT_EQ(nearest.at(2, 0)[0], 200);
    Buffer linear(4, 1, 3);
    // Pixel centres are matched, so target x reads source position (x + 0.5) / 2 - 0.5. That is
    // 0.25 for x = 1 and 0.75 for x = 2, while both ends are held at the edge pixels.
    ASSERT_TRUE(itlCopyImage(source.image, linear.image, {0, 0, 2, 1}, {0, 0, 4, 1}, kItlLinear));
    EXPECT_EQ(linear.at(0, 0)[0], 0);
    EXPECT_EQ(linear.at(1, 0)[0], 50);  // a quarter of the way
    EXPECT_EQ(linear.at(2, 0)[0], 150);
    EXPECT_EQ(linear.at(3, 0)[0], 200);
}

// A blend of indices 0 and 9 would name an unrelated colour, so one-byte pixels are taken by
// nearest neighbour even when linear is asked for.
TEST(DazImageOpsItl, CopyImage_IndicesAreNeverBlended) {
    Buffer source(2, 1, 1);
    source.at(1, 0)[0] = 9;
    Buffer destination(4, 1, 1);
    ASSERT_TRUE(
        itlCopyImage(source.image, destination.image, {0, 0, 2, 1}, {0, 0, 4, 1}, kItlLinear));
    EXPECT_EQ(destination.data, (std::vector<uint8_t>{0, 0, 9, 9}));
}

TEST(DazImageOpsItl, CopyImage_RefusesOtherPairsAndOutsideRectangles) {
    Buffer b8(4, 4, 1), b16(4, 4, 2), b24(4, 4, 3), b32(4, 4, 4);
    EXPECT_FALSE(itlCopyImage(b8.image, b16.image, {0, 0, 2, 2}, {0, 0, 2, 2}, kItlNearest));
    EXPECT_FALSE(itlCopyImage(b32.image, b16.image, {0, 0, 2, 2}, {0, 0, 2, 2}, kItlNearest));
    // Columns 3 and 4 are asked of a picture whose last column is 3.
    EXPECT_FALSE(itlCopyImage(b24.image, b16.image, {3, 0, 2, 2}, {0, 0, 2, 2}, kItlNearest));
    EXPECT_FALSE(itlCopyImage(b24.image, b16.image, {0, 0, 2, 2}, {0, 0, 0, 2}, kItlNearest));
    // Shares the pixels of b16 but states 10 bytes, where 4 x 4 pixels of 2 bytes need 32.
    itlImage shortBuffer = b16.image;
    shortBuffer.bufferSize = 10;
    EXPECT_FALSE(itlCopyImage(b24.image, shortBuffer, {0, 0, 2, 2}, {0, 0, 2, 2}, kItlNearest));
}

}  // namespace
