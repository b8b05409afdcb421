/*
 * Turns latitude/longitude pairs into compact printable text and back. Encoding takes the
 * difference from the previous point, scales it to a signed integer, moves the sign into the
 * lowest bit and writes five-bit chunks; decoding reverses this and sums the differences. Each
 * value depends on those before it, so text must be read from the start, latitude first.
 */
#include "engine/foundation/polyline/polyline_encoder.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kScale = 100000.0;  // five decimal places
constexpr int kCharOffset = 63;
constexpr std::uint32_t kChunkMask = 0x1F;
constexpr std::uint32_t kMoreFlag = 0x20;
constexpr int kChunkBits = 5;
// Scaled values saturate at the int32 limits; the chunk loop runs on the code
// as unsigned, so every int32 value (up to seven chunks) reads back exactly.
constexpr std::int64_t kMaxScaled = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMinScaled = std::numeric_limits<std::int32_t>::min();

std::int32_t Scale(double value) {
    // NaN fails both limit comparisons below and would reach the integer cast, which is undefined
    // for it.
    if (std::isnan(value)) {
        return 0;
    }
    const double scaled = std::round(value * kScale);  // halves away from zero
    if (scaled > static_cast<double>(kMaxScaled)) {
        return static_cast<std::int32_t>(kMaxScaled);
    }
    if (scaled < static_cast<double>(kMinScaled)) {
        return static_cast<std::int32_t>(kMinScaled);
    }
    return static_cast<std::int32_t>(scaled);
}

void AppendValue(std::string& out, double value) {
    const std::int32_t scaled = Scale(value);
    // The sign comes from the rounded value: a tiny negative value is zero, and
    // inverting its code would write −1 and read back as −0.00016.
    std::uint32_t code = static_cast<std::uint32_t>(scaled) << 1;
    if (scaled < 0) {
        code = ~code;
    }
    // Lowest five bits go first, flagged while more follow. 0.001 scales to 100, code 200: its low
    // bits 8 plus the flag give 'g', the remaining 6 gives 'E'. Zero still writes one character,
    // '?'.
    while (code > 31) {
        out += static_cast<char>(((code & kChunkMask) | kMoreFlag) + kCharOffset);
        code >>= kChunkBits;
    }
    out += static_cast<char>((code & kChunkMask) + kCharOffset);
}

}  // namespace

void PolylineEncoder::addPoint(double lat, double lon) { m_points.emplace_back(lat, lon); }

std::string PolylineEncoder::encode() const { return encode(m_points); }

std::string PolylineEncoder::encode(const Points& points) {
    std::string out;
    Point previous{0.0, 0.0};
    // The first difference is taken from 0,0, so it carries the full position. Rounding errors can
    // add up: steps of 0.000004 each encode as zero.
    for (const Point& point : points) {
        // Raw deltas, rounded one by one; previous keeps the unrounded values.
        AppendValue(out, point.first - previous.first);
        AppendValue(out, point.second - previous.second);
        previous = point;
    }
    return out;
}

std::string PolylineEncoder::encode(double value) {
    std::string out;
    AppendValue(out, value);
    return out;
}

double PolylineEncoder::decode(const std::string& text, std::size_t& index) {
    std::uint32_t accumulated = 0;
    int shift = 0;
    std::size_t at = index;
    for (;;) {
        // Seven chunks bring shift to 35, so an eighth is refused. On this path index keeps its
        // old value, which lets the caller report where the bad value starts.
        if (at >= text.size() || shift >= 32) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        const int chunk =
            static_cast<std::int8_t>(static_cast<unsigned char>(text[at]) - kCharOffset);
        ++at;
        accumulated |= (static_cast<std::uint32_t>(chunk) & kChunkMask) << shift;
        shift += kChunkBits;
        if (chunk <= 31) {
            break;
        }
    }
    index = at;
    const std::uint32_t magnitude = accumulated >> 1;
    // An odd code marks a negative: code 1 has magnitude 0, inverted to -1, which returns
    // -0.00001.
    const std::int32_t value = (accumulated & 1) != 0 ? static_cast<std::int32_t>(~magnitude)
                                                      : static_cast<std::int32_t>(magnitude);
    return value / kScale;
}

PolylineEncoder::Points PolylineEncoder::decode(const std::string& text) {
    Points points;
    std::size_t index = 0;
    Point previous{0.0, 0.0};
    while (index < text.size()) {
        const double lat = decode(text, index);
        if (std::isnan(lat)) {
            throw std::out_of_range("encoded polyline: the latitude at byte " +
                                    std::to_string(index) + " is cut off or longer than 32 bits");
        }
        const double lon = decode(text, index);
        if (std::isnan(lon)) {
            throw std::out_of_range("encoded polyline: the longitude at byte " +
                                    std::to_string(index) +
                                    " is missing, cut off or longer than 32 bits");
        }
        previous = {previous.first + lat, previous.second + lon};
        points.push_back(previous);
    }
    return points;
}
