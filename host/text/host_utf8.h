#pragma once
// The one UTF-8 encoder of the system. The engine's Unicode module writes
// through it too, so every layer agrees on the bytes of a code point.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Writes the UTF-8 form of cp into out (room for 4 bytes) and returns its
// length, 1 to 4; 0 (nothing written) for a value beyond U+10FFFF, which has
// no UTF-8 form. Surrogate values are encoded as they are: callers that need
// well-formed text refuse or replace them first.
inline std::size_t EncodeUtf8(std::uint32_t cp, char* out) noexcept {
    auto* o = reinterpret_cast<unsigned char*>(out);
    if (cp < 0x80) {
        o[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        o[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        o[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        o[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        o[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp > 0x10FFFF) return 0;
    o[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    o[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    o[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

// Appends the UTF-8 form of a code point; false (nothing appended) for
// surrogates and values beyond U+10FFFF.
inline bool AppendUtf8(std::string& out, std::uint64_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    char bytes[4];
    out.append(bytes, EncodeUtf8(static_cast<std::uint32_t>(cp), bytes));
    return true;
}

}  // namespace host
