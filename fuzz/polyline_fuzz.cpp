// Fuzzes encoded-polyline decoding on arbitrary bytes. Decoding must never
// throw or read past the text; decoded points, encoded again and decoded once
// more, must give the same points within the rounding of five decimals.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/foundation/polyline/polyline_encoder.h"

namespace {

#define CHECK(cond)                    \
    do {                               \
        if (!(cond)) __builtin_trap(); \
    } while (0)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PolylineEncoder::Points points;
    try {
        points = PolylineEncoder::decode(text);
        std::size_t index = 0;
        while (index < text.size()) {
            const std::size_t before = index;
            const double value = PolylineEncoder::decode(text, index);
            if (std::isnan(value)) {
                CHECK(index == before);
                break;
            }
            CHECK(index > before && index <= text.size());
        }
    } catch (...) {
        __builtin_trap();
    }
    if (points.empty()) {
        return 0;
    }
    // Deltas beyond the int32 range of the code saturate when written again.
    for (const PolylineEncoder::Point& point : points) {
        if (std::fabs(point.first) > 10000.0 || std::fabs(point.second) > 10000.0) {
            return 0;
        }
    }
    const PolylineEncoder::Points again = PolylineEncoder::decode(PolylineEncoder::encode(points));
    CHECK(again.size() == points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Deltas are rounded one by one, so the error may grow along the line.
        const double tolerance = 0.000005 * static_cast<double>(i + 1) + 1e-9;
        CHECK(std::fabs(again[i].first - points[i].first) <= tolerance);
        CHECK(std::fabs(again[i].second - points[i].second) <= tolerance);
    }
    return 0;
}
