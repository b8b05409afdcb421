#pragma once
// Test support: writing the little-endian numbers and least-significant-bit
// first bit streams the map sub-files hold.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mdb_test {

// Writes the low width bytes of value at offset at, growing bytes as needed.
inline void PutLe(std::vector<uint8_t>& bytes, size_t at, uint32_t value, unsigned width) {
    if (bytes.size() < at + width) bytes.resize(at + width);
    for (unsigned i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    PutLe(bytes, at, value, 4);
}

// A bit stream as the readers take it: bytes in order, each from its low bit
// up. Negative values are written in two's complement.
class BitWriter {
public:
    void Put(int64_t value, unsigned bits) {
        for (unsigned i = 0; i < bits; ++i, ++used_) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((static_cast<uint64_t>(value) >> i) & 1u)
                bytes_.back() |= static_cast<uint8_t>(1u << (used_ % 8));
        }
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    unsigned used_ = 0;
};

}  // namespace mdb_test
