// Fuzzes encoded-polyline decoding on arbitrary bytes. Decoding must never
// read past the text, and throws nothing but std::out_of_range, exactly for a
// text that does not read as whole (latitude, longitude) pairs; decoded
// points, encoded again and decoded once more, must give the same points
// within the rounding of five decimals.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/foundation/polyline/polyline_encoder.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PolylineEncoder::Points points;
    bool malformed = false;
    bool whole = false;
    try {
        try {
            points = PolylineEncoder::decode(text);
        } catch (const std::out_of_range&) {
            malformed = true;  // the one error a malformed text may give
        }
        std::size_t index = 0;
        std::size_t values = 0;
        bool cut = false;
        while (index < text.size()) {
            const std::size_t before = index;
            const double value = PolylineEncoder::decode(text, index);
            if (std::isnan(value)) {
                CHECK(index == before);
                cut = true;
                break;
            }
            CHECK(index > before && index <= text.size());
            ++values;
        }
        whole = !cut && values % 2 == 0;
    } catch (...) {
        __builtin_trap();
    }
    // A text is malformed exactly when reading it value by value fails, or
    // leaves a latitude without its longitude.
    CHECK(malformed == !whole);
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
