#pragma once
// Screens and views rendered through the host compositor, checked against
// reference PNGs kept under the source tree. Header only: every program that
// renders already links the host layer, through whichever library it uses.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/graphics/host_image.h"
#include "tests/support/fixture_files.h"
#include "tests/support/image_compare.h"
#include "tests/support/reference_files.h"

namespace testsupport {

// A pixel differs when a channel is more than `channelTolerance` away; at most
// `maxDifferingPixels` may differ (by default one in 200, room for anti-aliased
// text from another FreeType). A missing reference fails; while
// scripts/update-references runs, the reference is written instead (check it
// by eye). QUENMAR_RENDER_OUT=<folder> also writes the image there.
inline void ExpectImageMatchesReference(const host::ImageRef& image,
                                        const std::string& sourceRelativePath,
                                        int channelTolerance = 8,
                                        std::ptrdiff_t maxDifferingPixels = -1) {
    ASSERT_NE(image, nullptr) << sourceRelativePath;
    const std::filesystem::path reference = SourcePath(sourceRelativePath);
    if (const char* out = std::getenv("QUENMAR_RENDER_OUT")) {
        image->writePNG((std::filesystem::path(out) / reference.filename()).string());
    }
    if (UpdatingReferences()) {
        std::filesystem::create_directories(reference.parent_path());
        EXPECT_TRUE(image->writePNG(reference.string()));
        std::cout << "wrote the reference " << reference << ": check it by eye\n";
        return;
    }
    const host::ImageRef expected = host::Image::fromFile(reference.string());
    ASSERT_NE(expected, nullptr) << "no reference image " << reference
                                 << " (scripts/update-references writes one)";
    ASSERT_EQ(expected->pixelWidth(), image->pixelWidth()) << reference;
    ASSERT_EQ(expected->pixelHeight(), image->pixelHeight()) << reference;
    const std::size_t pixels = static_cast<std::size_t>(image->pixelWidth()) * image->pixelHeight();
    const std::size_t allowed =
        maxDifferingPixels < 0 ? pixels / 200 : static_cast<std::size_t>(maxDifferingPixels);
    // Straight RGBA on both sides, whatever layout each image is kept in.
    const ImageDiff diff =
        CompareRgba(image->rgba()->pixels().data(), expected->rgba()->pixels().data(),
                    image->pixelWidth(), image->pixelHeight(), channelTolerance);
    EXPECT_TRUE(diff.Matches(allowed)) << reference << ": " << diff.Describe();
}

}  // namespace testsupport
