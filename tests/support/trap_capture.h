#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/rtl/rtl_trap.h"

namespace testsupport {

// One trap as the engine reported it.
struct CapturedTrap {
    uint32_t code = 0;
    std::string text;
    uint32_t word_count = 0;
    uint64_t frame_address = 0;
    uint64_t caller_address = 0;
    uint64_t program_counter = 0;
    uint64_t words[RTL_TRAP_MAX_WORDS] = {};

    // For formatted traps (file, line, format, values) after the task id.
    std::string format() const { return reinterpret_cast<const char*>(words[3]); }
};

// Registers a trap handler that records every trap and lets the reporter
// carry on; unregisters it again at the end of its scope. One at a time: the
// engine has a single trap handler.
class TrapCapture {
public:
    TrapCapture();
    ~TrapCapture();
    TrapCapture(const TrapCapture&) = delete;
    TrapCapture& operator=(const TrapCapture&) = delete;

    // The traps so far, oldest first.
    std::vector<CapturedTrap> all() const;
    size_t count() const;
    // The newest trap; a test failure when there is none.
    CapturedTrap last() const;
    void clear();
};

}  // namespace testsupport
