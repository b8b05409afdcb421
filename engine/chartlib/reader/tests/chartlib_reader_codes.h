#pragma once
// Object-class and attribute codes that several reader tests write.

#include <cstdint>

namespace reader_codes {

inline constexpr uint8_t kLIGHTS = 71;  // light
inline constexpr int kOBJNAM = 109;     // object name: an unsigned 16-bit text resource id

}  // namespace reader_codes
