#pragma once

#include <cstdint>
#include <limits>

namespace mdb_test {

// The ends of the coordinate range, where sums and differences overflow.
inline constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

}  // namespace mdb_test
