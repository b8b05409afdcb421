#pragma once

#include <chrono>

namespace testsupport {

// How long a test waits for another thread before calling it a fault: long
// enough that a passing test on a loaded machine (or under a sanitizer) never
// reaches it, short enough that a hang fails instead of blocking the run.
inline constexpr std::chrono::milliseconds kGenerousWait = std::chrono::minutes(1);

}  // namespace testsupport
