/*
 * Reads a thread's state letter from its stat file under /proc, using the kernel id that the
 * thread itself reports.
 */
#include "tests/support/thread_state.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

pid_t CurrentThreadId() { return gettid(); }

bool ThreadIsAsleep(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    // "tid (name) state ...": the name may hold anything, parentheses too.
    const auto end = text.rfind(')');
    // A thread that has ended has no stat file, so the text is empty and the answer is false.
    if (end == std::string::npos || end + 2 >= text.size()) return false;
    const char state = text[end + 2];
    return state == 'S' || state == 'D';
}

}  // namespace testsupport
