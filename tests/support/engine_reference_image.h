#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Checks 8-bit RGBA pixels (row after row, no padding) against a PNG reference
// kept under the source tree at `sourceRelativePath`, read and written with
// the engine's own PNG codec. A pixel differs when a channel is more than
// `channelTolerance` away; at most `maxDifferingPixels` may differ. A missing
// reference fails; while scripts/update-references runs, the reference is
// written from `rgba` instead (check it by eye).
void ExpectRgbaMatchesReference(const std::vector<std::uint8_t>& rgba, int width, int height,
                                const std::string& sourceRelativePath, int channelTolerance,
                                std::size_t maxDifferingPixels);

}  // namespace testsupport
