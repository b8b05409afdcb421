#pragma once

#include <cstdint>

namespace Orvane {

// Where a chart data set comes from. Stored per data set and handed on with
// every chart; callers give values from 0 to 4. 0 marks the basemaps, 2 the
// data shipped with or installed by the application (and community content);
// the subsystems that own 1, 3 and 4 give them their meaning (1 and 3 are
// read-only sources). The underlying type is fixed, so a value outside the
// named ones can still be carried and checked.
enum class DataOrigin : int32_t {
    Basemap = 0,
    Origin1 = 1,
    Installed = 2,
    Origin3 = 3,
    Origin4 = 4
};
using EDataOrigin = DataOrigin;

inline constexpr int32_t kFirstDataOrigin = 0;
inline constexpr int32_t kLastDataOrigin = 4;

}  // namespace Orvane
