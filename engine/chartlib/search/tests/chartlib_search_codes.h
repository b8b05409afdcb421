#pragma once
// Object-class and attribute codes of the charts the search tests write.

#include <cstdint>

namespace search_codes {

inline constexpr uint8_t kDEPARE = 41;  // depth area
inline constexpr int kUNIQID = 191;     // unique identifier

}  // namespace search_codes
