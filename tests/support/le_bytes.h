#pragma once
// A little-endian byte builder for fixtures assembled by hand from a file
// layout, so that a test does not share its encoding with the writer under
// test.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

struct LeBytes {
    std::vector<uint8_t> b;

    void u8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // The characters of s, without a terminator.
    void text(const char* s) {
        for (; *s != 0; ++s) u8(static_cast<uint8_t>(*s));
    }
    // The characters of s and a terminating zero.
    void str(const char* s) {
        text(s);
        u8(0);
    }
    void put(const LeBytes& o) { b.insert(b.end(), o.b.begin(), o.b.end()); }
    // Zero bytes up to n in all (a layout's fixed offset).
    void fillTo(std::size_t n) { b.resize(n, 0); }
    uint32_t size() const { return static_cast<uint32_t>(b.size()); }
};

}  // namespace testsupport
