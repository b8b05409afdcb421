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

namespace tsktest {

struct CapturedTrap {
    uint32_t code;
    std::string text;
    uint32_t word_count;
    uint64_t frame_address;
    uint64_t caller_address;
    uint64_t program_counter;
    uint64_t words[RTL_TRAP_MAX_WORDS];

    // For formatted traps (file, line, format, values) after the task id.
    std::string format() const { return reinterpret_cast<const char*>(words[3]); }
};

// Records every trap while it lives; traps then return to the reporter.
class TrapCapture {
public:
    TrapCapture() {
        std::lock_guard<std::mutex> guard(mutex());
        traps().clear();
        RTL_set_rt_trap_cb(&TrapCapture::handler);
    }
    ~TrapCapture() { RTL_set_rt_trap_cb(nullptr); }
    TrapCapture(const TrapCapture&) = delete;
    TrapCapture& operator=(const TrapCapture&) = delete;

    std::vector<CapturedTrap> all() const {
        std::lock_guard<std::mutex> guard(mutex());
        return traps();
    }
    size_t count() const { return all().size(); }
    CapturedTrap last() const {
        auto v = all();
        EXPECT_FALSE(v.empty());
        return v.empty() ? CapturedTrap{} : v.back();
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mutex());
        traps().clear();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<CapturedTrap>& traps() {
        static std::vector<CapturedTrap> v;
        return v;
    }
    static void handler(const RTL_trap_report_type* report, const uint64_t* words) {
        CapturedTrap t{};
        t.code = report->code;
        t.text = report->text;
        t.word_count = report->word_count;
        t.frame_address = report->frame_address;
        t.caller_address = report->caller_address;
        t.program_counter = report->program_counter;
        for (uint32_t i = 0; i < RTL_TRAP_MAX_WORDS; ++i) {
            t.words[i] = words[i];
        }
        std::lock_guard<std::mutex> guard(mutex());
        traps().push_back(t);
    }
};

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

// Polls `condition` until it holds or 10 s of real time have passed.
inline bool eventually(const std::function<bool()>& condition) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline int32_t state_of(TSK_id task) {
    TSK_status_type status;
    TSK_get_status(task, &status);
    return status.state;
}

inline uint64_t word(const void* p) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace tsktest
