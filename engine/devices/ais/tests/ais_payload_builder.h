/*
 * Each report function lays out one message type field by field in a PayloadBuilder and returns
 * its armoured text, ready for the decoder. Field order and widths are the wire format, so a
 * changed width shifts every later field. The totals are 168 bits for the position report, 272 for
 * the aid to navigation and 424 for the static report.
 */
#pragma once
// Builds armoured AIS payloads for tests: fields are appended most
// significant bit first and the bits are cut into six-bit characters.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ais_test {

class PayloadBuilder {
public:
    PayloadBuilder& put(uint64_t value, unsigned width) {
        // Keeps only the low width bits; higher bits of the value are dropped silently. The width
        // may be at most 64, the size of the shifted value.
        for (unsigned i = width; i-- > 0;) bits_.push_back(((value >> i) & 1u) != 0);
        return *this;
    }
    PayloadBuilder& put_signed(int64_t value, unsigned width) {
        // The cast gives two's complement, so the low bits are already the signed field: -1 in 27
        // bits becomes 27 ones.
        return put(static_cast<uint64_t>(value), width);
    }
    // Six-bit text: "@" to "_" are 0-31, " " to "?" 32-63; padded with "@".
    PayloadBuilder& put_text(const std::string& text, unsigned chars) {
        for (unsigned i = 0; i < chars; ++i) {
            const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : '@';
            // "B" (66) becomes 2, while "5" (53) stays 53. Text longer than the field is cut off.
            put(c >= 64 ? c - 64u : c, 6);
        }
        return *this;
    }
    std::string armour() const {
        std::string out;
        for (size_t i = 0; i < bits_.size(); i += 6) {
            unsigned v = 0;
            // A last group of fewer than six bits is filled with zeros: 272 bits give 45 full
            // characters and a 46th holding two bits and four zeros.
            for (size_t b = i; b < i + 6; ++b)
                v = (v << 1) | (b < bits_.size() && bits_[b] ? 1u : 0u);
            // The armour alphabet has a gap after "W": 39 becomes 87 ("W") and 40 becomes 96
            // ("`").
            out.push_back(static_cast<char>(v < 40 ? v + 48 : v + 56));
        }
        return out;
    }

private:
    std::vector<bool> bits_;
};

constexpr int64_t kLonNotAvailable = 108600000;  // 181 degrees
constexpr int64_t kLatNotAvailable = 54600000;   // 91 degrees

// Degrees to 1/10000 minute, the unit of the position fields: 10 degrees give 6000000. Rounding
// keeps a product just below a whole number from losing a unit.
inline int64_t minutes_e4(double degrees) { return std::llround(degrees * 600000.0); }

// Message 1: position report of a class A vessel.
inline std::string position_report(uint32_t mmsi, uint8_t nav_status, int64_t lat_e4,
                                   int64_t lon_e4, unsigned sog_tenths = 100,
                                   unsigned cog_tenths = 900, unsigned heading = 90) {
    PayloadBuilder b;
    b.put(1, 6).put(0, 2).put(mmsi, 30).put(nav_status, 4).put(0, 8).put(sog_tenths, 10).put(1, 1);
    b.put_signed(lon_e4, 28).put_signed(lat_e4, 27).put(cog_tenths, 12).put(heading, 9).put(30, 6);
    b.put(0, 2).put(0, 3).put(0, 1).put(0, 19);  // manoeuvre, spare, RAIM, radio status
    return b.armour();
}

// Message 21: aid to navigation.
inline std::string aton_report(uint32_t mmsi, uint8_t type, const std::string& name, int64_t lat_e4,
                               int64_t lon_e4) {
    PayloadBuilder b;
    b.put(21, 6).put(0, 2).put(mmsi, 30).put(type, 5).put_text(name, 20).put(1, 1);
    b.put_signed(lon_e4, 28).put_signed(lat_e4, 27).put(5, 9).put(5, 9).put(2, 6).put(2, 6);
    b.put(1, 4).put(40, 6).put(0, 1).put(0, 8).put(0, 1).put(1, 1).put(0, 1).put(0, 1);
    return b.armour();
}

// Message 5: static and voyage data.
inline std::string static_report(uint32_t mmsi, const std::string& call_sign,
                                 const std::string& name) {
    PayloadBuilder b;
    b.put(5, 6)
        .put(0, 2)
        .put(mmsi, 30)
        .put(0, 2)
        .put(9876543, 30)
        .put_text(call_sign, 7)
        .put_text(name, 20);
    b.put(70, 8).put(100, 9).put(20, 9).put(5, 6).put(6, 6).put(1, 4).put(0, 20).put(55, 8);
    b.put_text("BREST", 20).put(0, 1).put(0, 1);
    return b.armour();
}

}  // namespace ais_test
