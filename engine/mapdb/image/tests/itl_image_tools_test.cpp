/*
 * Runs the rotate, scale and colour-key copy functions on tiny buffers whose results can be worked
 * out by hand. Buffer16 and Buffer8 own the pixels, and Describe lends them to a call as an
 * itlImage. Where a test is about pixels that must stay unwritten, the destination is prefilled
 * with a value that the source does not hold. Each call names a centre in the source and then the
 * point of the destination it lands on. The expected values count those centres from pixel edges,
 * so pixel x has its middle at x + 0.5.
 */
#include "engine/mapdb/image/itl_image_tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A buffer of 16-bit pixels in rows of exactly width pixels.
struct Buffer16 {
    Buffer16(int w, int h, uint16_t fill) : width(w), height(h), data(size_t(w) * h, fill) {}
    uint16_t& at(int x, int y) { return data[size_t(y) * width + x]; }
    // The descriptor points into data and owns nothing, so the buffer must outlive it. Assign to
    // data before calling this, as a new assignment may move the storage.
    itlImage Describe() {
        return {data.data(), width, height, 2, static_cast<uint32_t>(data.size() * 2)};
    }
    int width, height;
    std::vector<uint16_t> data;
};

// A buffer of 1- or 3-byte pixels.
struct Buffer8 {
    // The byte count is not restricted here: the depth-pair and colour-key tests also build
    // buffers of 2 and 4 bytes per pixel.
    Buffer8(int w, int h, int bytes, uint8_t fill)
        : width(w), height(h), bytesPerPixel(bytes), data(size_t(w) * h * bytes, fill) {}
    // Points at the first byte of the pixel, so callers index the channel themselves. In a
    // 2-pixel-wide, 3-byte image, (0, 1) starts at byte 6.
    uint8_t* at(int x, int y) { return &data[(size_t(y) * width + x) * bytesPerPixel]; }
    itlImage Describe() {
        return {data.data(), width, height, bytesPerPixel, static_cast<uint32_t>(data.size())};
    }
    int width, height, bytesPerPixel;
    std::vector<uint8_t> data;
};

Buffer16 Numbered4x4() {
    Buffer16 image(4, 4, 0);
    // Gives the values 0x100 to 0x10F, all different and none zero, so a misplaced pixel or one
    // left at the destination's 0 shows up.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.at(x, y) = static_cast<uint16_t>(0x100 + y * 4 + x);
    return image;
}

TEST(ItlImageTools, Rotate90TurnsClockwiseAboutTheCentre) {
    // Both samplings must agree exactly here. The centre (2, 2) is a corner shared by four pixels,
    // so a quarter turn takes pixel middles to pixel middles and linear sampling has nothing to
    // blend. For example, destination (3, 0) reads source (0, 0).
    for (int sampling : {kItlNearest, kItlLinear}) {
        SCOPED_TRACE(sampling);
        Buffer16 source = Numbered4x4();
        Buffer16 destination(4, 4, 0);
        itlImage d = destination.Describe();
        itlRotateImage(source.Describe(), d, 2, 2, 2, 2, sampling, 90.0f);
        // The top row of the source becomes the right column.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(destination.at(x, y), source.at(y, 3 - x)) << x << "," << y;
    }
}

TEST(ItlImageTools, Rotate180Of24BitPixels) {
    Buffer8 source(2, 2, 3, 0);
    // Twelve different byte values make a swapped channel fail as surely as a swapped pixel.
    for (int i = 0; i < 12; ++i) source.data[i] = static_cast<uint8_t>(i + 1);
    Buffer8 destination(2, 2, 3, 0);
    itlImage d = destination.Describe();
    itlRotateImage(source.Describe(), d, 1, 1, 1, 1, kItlNearest, 180.0f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(destination.at(0, 0)[c], source.at(1, 1)[c]);
        EXPECT_EQ(destination.at(1, 0)[c], source.at(0, 1)[c]);
    }
}

TEST(ItlImageTools, Rotate24To16PacksRgb565) {
    Buffer8 source(1, 1, 3, 0);
    source.at(0, 0)[0] = 0xFF;
    source.at(0, 0)[1] = 0x80;
    source.at(0, 0)[2] = 0x10;
    Buffer16 destination(1, 1, 0);
    itlImage d = destination.Describe();
    itlRotateImage(source.Describe(), d, 0, 0, 0, 0, kItlNearest, 0.0f);
    // Byte 0 lands in the top field: 0xFF >> 3 is 0x1F, 0x80 >> 2 is 0x20 and 0x10 >> 3 is 0x02,
    // which together make 0xFC02.
    EXPECT_EQ(destination.at(0, 0), (0x1F << 11) | (0x20 << 5) | 0x02);
}

TEST(ItlImageTools, PixelsOutsideTheTurnedSourceKeepTheirValue) {
    Buffer16 source(4, 4, 0x1111);
    Buffer16 destination(4, 4, 0xBEEF);
    itlImage d = destination.Describe();
    itlRotateImage(source.Describe(), d, 2, 2, 2, 2, kItlNearest, 45.0f);
    // The middle of pixel (0, 0) lies 1.5 from the centre on both axes, a distance of about 2.12.
    // Turned by 45 degrees this falls along one axis, beyond the source's half width of 2. Pixel
    // (1, 1) is only about 0.71 away and stays inside.
    EXPECT_EQ(destination.at(0, 0), 0xBEEF);  // a corner maps outside
    EXPECT_EQ(destination.at(1, 1), 0x1111);
}

struct PairCase {
    int sourceBytes, destinationBytes;
};

TEST(ItlImageTools, UnlistedDepthPairsDoNothing) {
    // With no turn and equal centres every destination pixel has a source pixel under it, so only
    // the refused depth pair can explain an unchanged destination.
    const PairCase rotatePairs[] = {{2, 3}, {4, 4}, {1, 1}, {2, 1}, {3, 4}};
    for (const PairCase& c : rotatePairs) {
        SCOPED_TRACE(testing::Message() << c.sourceBytes << "->" << c.destinationBytes);
        Buffer8 source(2, 2, c.sourceBytes, 0x11);
        Buffer8 destination(2, 2, c.destinationBytes, 0xAA);
        itlImage d = destination.Describe();
        itlRotateImage(source.Describe(), d, 1, 1, 1, 1, kItlNearest, 0.0f);
        itlScaleRotateImage(source.Describe(), d, 1, 1, 1, 1, kItlNearest, 1.0f, 1.0f, 0.0f);
        for (uint8_t b : destination.data) EXPECT_EQ(b, 0xAA);
    }
    // The accepted pairs differ between the functions: 3 to 3 is refused here though the plain
    // rotation takes it, while 4 to 4 and 1 to 1 are refused above but work with a key.
    const PairCase transparentPairs[] = {{3, 3}, {2, 1}, {1, 2}, {4, 2}};
    for (const PairCase& c : transparentPairs) {
        SCOPED_TRACE(testing::Message()
                     << "transparent " << c.sourceBytes << "->" << c.destinationBytes);
        Buffer8 source(2, 2, c.sourceBytes, 0x11);
        Buffer8 destination(2, 2, c.destinationBytes, 0xAA);
        itlImage d = destination.Describe();
        // The key is 0 while the source bytes are all 0x11, so no pixel is left out merely for
        // matching the key.
        itlRotateImageWithTransparency(source.Describe(), d, 1, 1, 1, 1, kItlNearest, 0, 0.0f, 0);
        for (uint8_t b : destination.data) EXPECT_EQ(b, 0xAA);
    }
}

TEST(ItlImageTools, TransparentRotationCopies32BitPixelsWholeAndSkipsTheKey) {
    Buffer8 source(2, 1, 4, 0);
    Buffer8 destination(2, 1, 4, 0xAA);
    const uint32_t pixels[2] = {0x80402010u, 0xFF00FF00u};
    // Copying whole words in and out makes the comparison independent of the machine's byte order.
    std::memcpy(source.data.data(), pixels, sizeof pixels);
    itlImage d = destination.Describe();
    // Linear sampling asked for: 32-bit pixels are still copied whole.
    itlRotateImageWithTransparency(source.Describe(), d, 0, 0, 0, 0, kItlLinear, 0xFF00FF00u, 0.0f,
                                   0);
    uint32_t out[2];
    std::memcpy(out, destination.data.data(), sizeof out);
    EXPECT_EQ(out[0], 0x80402010u);
    EXPECT_EQ(out[1], 0xAAAAAAAAu) << "the key pixel is not copied";
}

TEST(ItlImageTools, BuffersShorterThanDescribedAreLeftAlone) {
    Buffer16 source(4, 4, 0x1111);
    Buffer16 destination(4, 4, 0xBEEF);
    itlImage d = destination.Describe();
    // Only the copied descriptor claims fewer bytes; the vector behind it stays complete. The
    // refusal therefore has to come from comparing the stated size with the dimensions.
    itlImage shortSource = source.Describe();
    shortSource.bufferSize = 4 * 4 * 2 - 8;  // rows of 7 bytes for 4 pixels
    itlRotateImage(shortSource, d, 2, 2, 2, 2, kItlNearest, 0.0f);
    for (uint16_t p : destination.data) EXPECT_EQ(p, 0xBEEF);
}

TEST(ItlImageTools, TransparentPixelsAreNotCopied) {
    Buffer8 indexed(2, 1, 1, 0);
    indexed.data = {7, 3};
    Buffer8 indexedOut(2, 1, 1, 9);
    // The key passed next is 0x103, of which only the low byte 3 counts for 8-bit pixels. Index 3
    // is skipped and its place keeps the 9, while index 7 is copied.
    itlImage d8 = indexedOut.Describe();
    // Linear sampling of indices still takes the nearest pixel.
    itlRotateImageWithTransparency(indexed.Describe(), d8, 1, 0, 1, 0, kItlLinear, 0x103, 0.0f, 0);
    EXPECT_EQ(indexedOut.data, (std::vector<uint8_t>{7, 9}));

    Buffer16 source(2, 1, 0);
    source.data = {0x1234, 0xF81F};
    Buffer16 destination(2, 1, 0xAAAA);
    itlImage d = destination.Describe();
    itlRotateImageWithTransparency(source.Describe(), d, 1, 0, 1, 0, kItlNearest, 0xF81F, 0.0f, 0);
    EXPECT_EQ(destination.data, (std::vector<uint16_t>{0x1234, 0xAAAA}));
}

TEST(ItlImageTools, LinearWithTransparencyBlendsOnlyTheOpaqueNeighbours) {
    // Three pixels of one colour and the key. Turned by 30 degrees every
    // sample falls between pixels; blending the key in, or not sharing its
    // weight among the others, would give another value than the colour.
    Buffer16 source(2, 2, 0x0010);
    source.at(1, 1) = 0xFFFF;
    Buffer16 destination(2, 2, 0xAAAA);
    itlImage d = destination.Describe();
    itlRotateImageWithTransparency(source.Describe(), d, 1, 1, 1, 1, kItlLinear, 0xFFFF, 30.0f,
                                   kItlLayout565);
    int written = 0;
    for (uint16_t p : destination.data) {
        EXPECT_TRUE(p == 0x0010 || p == 0xAAAA) << std::hex << p;
        written += p == 0x0010;
    }
    // Without this check the loop above would also pass if nothing had been written.
    EXPECT_GT(written, 0);

    Buffer16 untouched(2, 2, 0xAAAA);
    itlImage u = untouched.Describe();
    itlRotateImageWithTransparency(source.Describe(), u, 1, 1, 1, 1, kItlLinear, 0xFFFF, 30.0f, 7);
    for (uint16_t p : untouched.data) EXPECT_EQ(p, 0xAAAA);  // unknown layout
}

TEST(ItlImageTools, Linear16BitBlendsThe565FieldsSeparately) {
    Buffer16 source(2, 1, 0);
    source.data = {0x0000, 0xF81F};  // black, then red 31 and blue 31
    Buffer16 destination(4, 1, 0);
    itlImage d = destination.Describe();
    // Destination pixel 1 has its middle at 1.5, which maps to (1.5 - 2) / 2 + 1 = 0.75, a quarter
    // of the way from the first pixel's middle to the second's. Blending the whole words instead
    // would give 0x3E08, where part of the red has spilled into green.
    itlScaleRotateImage(source.Describe(), d, 1, 0, 2, 0, kItlLinear, 2.0f, 1.0f, 0.0f);
    // Weights 0.25 and 0.75 of the second pixel: fields 7.75 -> 8, 23.25 -> 23.
    EXPECT_EQ(destination.data,
              (std::vector<uint16_t>{0x0000, (8 << 11) | 8, (23 << 11) | 23, 0xF81F}));
}

TEST(ItlImageTools, ScaleTwiceRepeatsEachPixelOrBlends) {
    Buffer16 source(2, 2, 0);
    source.data = {1, 2, 3, 4};
    Buffer16 destination(4, 4, 0);
    itlImage d = destination.Describe();
    // Destination columns 0 to 3 map to source positions 0.25, 0.75, 1.25 and 1.75, so nearest
    // sampling picks columns 0, 0, 1, 1. Rows behave the same way.
    itlScaleRotateImage(source.Describe(), d, 1, 1, 2, 2, kItlNearest, 2.0f, 2.0f, 0.0f);
    const std::vector<uint16_t> expected = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    EXPECT_EQ(destination.data, expected);

    Buffer8 row(2, 1, 3, 0);
    row.at(1, 0)[0] = 200;
    Buffer8 wide(4, 1, 3, 0);
    itlImage w = wide.Describe();
    // The inner pixels take 0.25 and 0.75 of 200. The outer ones sample beyond the last pixel
    // middle but still inside the image, and take the edge pixel unblended.
    itlScaleRotateImage(row.Describe(), w, 1, 0, 2, 0, kItlLinear, 2.0f, 1.0f, 0.0f);
    EXPECT_EQ(wide.at(0, 0)[0], 0);
    EXPECT_EQ(wide.at(1, 0)[0], 50);
    EXPECT_EQ(wide.at(2, 0)[0], 150);
    EXPECT_EQ(wide.at(3, 0)[0], 200);
}

TEST(ItlImageTools, ZeroOrNonFiniteScaleDoesNothing) {
    Buffer16 source(2, 2, 1);
    Buffer16 destination(2, 2, 0xAAAA);
    itlImage d = destination.Describe();
    itlScaleRotateImage(source.Describe(), d, 1, 1, 1, 1, kItlNearest, 0.0f, 1.0f, 0.0f);
    // 1.0f / 0.0f is infinity. The three calls share one destination, so a write by any of them
    // fails the loop below.
    itlScaleRotateImage(source.Describe(), d, 1, 1, 1, 1, kItlNearest, 1.0f, 1.0f / 0.0f, 0.0f);
    itlRotateImage(source.Describe(), d, 1, 1, 1, 1, kItlNearest, 0.0f / 0.0f);  // NaN angle
    for (uint16_t p : destination.data) EXPECT_EQ(p, 0xAAAA);
}

}  // namespace
