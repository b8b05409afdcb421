#pragma once

#include <chrono>

namespace worker_test {

// How long a test waits for something that must happen: long enough never to
// be reached on a loaded machine, so reaching it means a hang.
inline constexpr auto kGenerous = std::chrono::seconds(10);
// How long a test waits for something that must not happen before it looks.
inline constexpr auto kBrief = std::chrono::milliseconds(50);

}  // namespace worker_test
