#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// Compares two images of 8-bit RGBA pixels, row after row with no padding.
// A pixel differs when any channel differs by more than `channelTolerance`;
// the images match when at most `maxDifferingPixels` differ.
struct ImageDiff {
    bool sizesMatch = true;
    std::size_t differingPixels = 0;
    int largestChannelDelta = 0;
    bool Matches(std::size_t maxDifferingPixels) const {
        return sizesMatch && differingPixels <= maxDifferingPixels;
    }
    std::string Describe() const;
};

ImageDiff CompareRgba(const std::uint8_t* actual, const std::uint8_t* expected, int width,
                      int height, int channelTolerance);

}  // namespace testsupport
