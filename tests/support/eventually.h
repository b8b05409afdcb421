#pragma once

#include <functional>

namespace testsupport {

// Polls `condition` (about once a millisecond) until it holds; false when it
// still does not after kGenerousWait. For states another thread reaches with
// nothing to wait on; a test never asserts on how quickly that happens.
bool Eventually(const std::function<bool()>& condition);

}  // namespace testsupport
