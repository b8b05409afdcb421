/*
 * Counts the pixels by which two RGBA images differ and words the outcome for a failed test.
 */
#include "tests/support/image_compare.h"

#include <cstdlib>

namespace testsupport {

std::string ImageDiff::Describe() const {
    if (!sizesMatch) {
        return "image sizes differ";
    }
    return std::to_string(differingPixels) + " pixels differ, largest channel delta " +
           std::to_string(largestChannelDelta);
}

ImageDiff CompareRgba(const std::uint8_t* actual, const std::uint8_t* expected, int width,
                      int height, int channelTolerance) {
    ImageDiff diff;
    // One null buffer counts as a size mismatch; two null buffers pass, which suits an image with
    // no pixels.
    if (width < 0 || height < 0 || (actual == nullptr) != (expected == nullptr)) {
        diff.sizesMatch = false;
        return diff;
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < pixels; ++i) {
        bool differs = false;
        for (int c = 0; c < 4; ++c) {
            const int delta = std::abs(int(actual[i * 4 + c]) - int(expected[i * 4 + c]));
            if (delta > diff.largestChannelDelta) {
                diff.largestChannelDelta = delta;
            }
            // A delta equal to the tolerance still passes: with tolerance 8, 100 against 108 is
            // fine and 109 makes the pixel differ.
            differs = differs || delta > channelTolerance;
        }
        diff.differingPixels += differs ? 1 : 0;
    }
    return diff;
}

}  // namespace testsupport
