/*
 * Turns a rendered RGBA buffer into a pass or fail against a stored PNG, or rewrites that PNG. In
 * update mode the buffer is packed into an engine image and saved; otherwise the PNG is loaded,
 * unpacked to the same RGBA byte order and handed to CompareRgba. Both conversions take the image
 * as 32-bit pixels with no gap between rows.
 */
#include "tests/support/engine_reference_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/mapdb/daz/daz_png_reader.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "tests/support/fixture_files.h"
#include "tests/support/image_compare.h"
#include "tests/support/reference_files.h"

namespace testsupport {
namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

// The image must already have its size and pixel memory: its width and height decide how many
// bytes are read from rgba, four per pixel.
void RgbaToImage(const std::vector<std::uint8_t>& rgba, Image& image) {
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // Color takes alpha in the top byte, then red, green, blue: bytes 10 20 30 FF (hex) become
        // 0xFF102030.
        const Color c((std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                      (std::uint32_t{p[1]} << 8) | p[2]);
        const std::uint32_t pixel = c.Pixel(PixelFormat::Argb8888);
        std::memcpy(image.pixels + i * 4, &pixel, 4);
    }
}

std::vector<std::uint8_t> ImageToRgba(const Image& image) {
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t pixel;
        // Copied with memcpy because pixels is addressed by bytes, which promises no alignment for
        // a 32-bit read.
        std::memcpy(&pixel, image.pixels + i * 4, 4);
        const std::uint32_t argb = Color::FromPixel(pixel, PixelFormat::Argb8888).argb;
        rgba[i * 4] = static_cast<std::uint8_t>(argb >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(argb);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
    }
    return rgba;
}

}  // namespace

void ExpectRgbaMatchesReference(const std::vector<std::uint8_t>& rgba, int width, int height,
                                const std::string& sourceRelativePath, int channelTolerance,
                                std::size_t maxDifferingPixels) {
    // Checked first because both paths index the buffer by width and height; a 2 by 3 image needs
    // exactly 24 bytes.
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(width) * height * 4) << sourceRelativePath;
    const std::filesystem::path reference = SourcePath(sourceRelativePath);
    Image image(width, height, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    ASSERT_NE(image.pixels, nullptr);
    // This branch returns before any comparison, so in update mode only a failed save fails the
    // test.
    if (UpdatingReferences()) {
        RgbaToImage(rgba, image);
        std::filesystem::create_directories(reference.parent_path());
        Velmarsh::Daz::Writer::Internal::PngWriter writer(UNI::String(reference.string().c_str()));
        EXPECT_TRUE(writer.save(image));
        std::cout << "wrote the reference " << reference << ": check it by eye\n";
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(reference))
        << "no reference image " << reference << " (scripts/update-references writes one)";
    Velmarsh::Daz::Reader::Internal::PngReader reader(UNI::String(reference.string().c_str()));
    ASSERT_TRUE(reader.load(image)) << reference;
    // The size must match before comparing: expected is sized from the loaded image, while
    // CompareRgba is told the caller's width and height.
    ASSERT_EQ(image.width, width) << reference;
    ASSERT_EQ(image.height, height) << reference;
    const std::vector<std::uint8_t> expected = ImageToRgba(image);
    const ImageDiff diff =
        CompareRgba(rgba.data(), expected.data(), width, height, channelTolerance);
    EXPECT_TRUE(diff.Matches(maxDifferingPixels)) << reference << ": " << diff.Describe();
}

}  // namespace testsupport
