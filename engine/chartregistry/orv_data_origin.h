#pragma once

#include <cstdint>

namespace Orvane {

// Where a chart data set comes from. Stored per data set and handed on with
// every chart; values from 0 to 4 are given by callers, 2 marks the data
// shipped with or installed by the application.
enum class DataOrigin : int32_t { Basemap = 0, Installed = 2 };

}  // namespace Orvane
