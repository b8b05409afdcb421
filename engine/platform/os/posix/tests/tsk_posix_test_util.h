#pragma once
// Helpers of the task service's tests: a trap handler that records reports,
// a virtual monotonic clock and waiting for a condition with a generous
// time-out.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/os/posix/tsk_posix_test_hooks.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/rtl/rtl_trap.h"
#include "tests/support/eventually.h"
#include "tests/support/trap_capture.h"

namespace tsktest {

using testsupport::CapturedTrap;
using testsupport::TrapCapture;

// A monotonic clock that only moves when the test moves it.
class VirtualClock {
public:
    static constexpr int64_t kStartNs = 1000LL * 1000000000LL;

    VirtualClock() {
        now_ns().store(kStartNs);
        tsk_posix_set_clock(&VirtualClock::read);
        const struct timespec base = {kStartNs / 1000000000LL, 0};
        tsk_posix_set_timer_base(&base);
    }
    ~VirtualClock() {
        tsk_posix_set_clock(nullptr);
        tsk_posix_set_timer_base(nullptr);
    }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void advance_ms(int64_t ms) { now_ns().fetch_add(ms * 1000000LL); }
    // Puts the millisecond timer at `ms` since the base (64 bits wide).
    void set_since_base_ms(int64_t ms) { now_ns().store(kStartNs + ms * 1000000LL); }
    int64_t now() const { return now_ns().load(); }

private:
    static std::atomic<int64_t>& now_ns() {
        static std::atomic<int64_t> v{kStartNs};
        return v;
    }
    static void read(struct timespec* ts) {
        const int64_t ns = now_ns().load();
        ts->tv_sec = static_cast<time_t>(ns / 1000000000LL);
        ts->tv_nsec = static_cast<long>(ns % 1000000000LL);
    }
};

// The shared bounded wait, under the name these tests use.
inline constexpr auto& eventually = testsupport::Eventually;

inline int32_t state_of(TSK_id task) {
    TSK_status_type status;
    TSK_get_status(task, &status);
    return status.state;
}

inline uint64_t word(const void* p) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace tsktest
