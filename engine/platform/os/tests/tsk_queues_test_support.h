#pragma once
// Helpers of the task-queue tests: a capturing trap handler, a virtual
// monotonic clock for the task service, and waiting for a condition with a
// generous time-out.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/platform/os/posix/tsk_posix_test_hooks.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/rtl/rtl_trap.h"
#include "tests/support/eventually.h"
#include "tests/support/trap_capture.h"

namespace tsk_queues_test {

using testsupport::CapturedTrap;
using testsupport::TrapCapture;

// The task service's monotonic clock under the test's control while it
// exists. The millisecond timer starts at kStartMs, far enough from 0 that
// points in the past need no wrap-around of the timer's base.
class VirtualClock {
public:
    static constexpr uint32_t kStartMs = 200000000;

    VirtualClock() {
        TSK_pwrp();
        tsk_posix_get_timer_base(&mSavedBase);
        nowNs().store(int64_t{1000000} * 1000000000, std::memory_order_relaxed);
        tsk_posix_set_clock(&VirtualClock::read);
        struct timespec base;
        read(&base);
        base.tv_sec -= kStartMs / 1000;
        tsk_posix_set_timer_base(&base);
    }
    ~VirtualClock() {
        tsk_posix_set_clock(nullptr);
        tsk_posix_set_timer_base(&mSavedBase);
    }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void advanceMs(int64_t ms) { nowNs().fetch_add(ms * 1000000, std::memory_order_relaxed); }

private:
    static std::atomic<int64_t>& nowNs() {
        static std::atomic<int64_t> ns{0};
        return ns;
    }
    static void read(struct timespec* now) {
        const int64_t ns = nowNs().load(std::memory_order_relaxed);
        now->tv_sec = static_cast<time_t>(ns / 1000000000);
        now->tv_nsec = static_cast<long>(ns % 1000000000);
    }
    struct timespec mSavedBase;
};

// The shared bounded wait, under the name these tests use.
inline constexpr auto& waitFor = testsupport::Eventually;

}  // namespace tsk_queues_test
