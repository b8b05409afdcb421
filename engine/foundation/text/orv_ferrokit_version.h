#pragma once
// Version of the engine kit, shown by the drawing version and profiling reports.

namespace Orvane::Ferrokit {

// The constant text "01.05.14".
const char* GetVersion();

}  // namespace Orvane::Ferrokit
