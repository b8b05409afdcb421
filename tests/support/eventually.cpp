/*
 * Repeats a caller's check until it holds or a steady-clock deadline passes, so changes to the
 * wall clock cannot shorten or stretch the wait.
 */
#include "tests/support/eventually.h"

#include <chrono>
#include <thread>

#include "tests/support/generous_wait.h"

namespace testsupport {

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (!condition()) {
        // Looked at only after a failed check, so the condition is tried at least once.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
