#pragma once

#include <chrono>

namespace thread_test {

// Long enough that a passing test never reaches it, short enough that a hung
// one fails instead of blocking the run.
inline constexpr auto kGenerous = std::chrono::minutes(2);

}  // namespace thread_test
