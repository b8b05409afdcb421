/*
 * Checks the millisecond timer, event waits, timers that deliver event bits, the event descriptor,
 * suspending and detached events. The tests move a virtual clock by hand, so they can look at the
 * last millisecond before a deadline and at the deadline itself. Timers and pending bits belong to
 * a task, so work for another task runs in a Worker, whose wait state is watched before the clock
 * moves or a bit is sent. Initial values such as 1 or -1 stand for "no answer yet" and differ from
 * the result expected.
 */
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/platform/os/posix/tests/tsk_posix_test_util.h"
#include "engine/platform/os/posix/tsk_posix_test_hooks.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

using tsktest::eventually;
using tsktest::state_of;
using tsktest::TrapCapture;
using tsktest::VirtualClock;
using tsktest::word;

constexpr int64_t kNsPerMs = 1000000;

// Every test runs on the virtual clock and starts with no events pending.
class TskTimr : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        // Takes whatever bits an earlier test left pending on this thread, as the tests compare
        // the full set of bits they get.
        TSK_get_evnts();
    }
    VirtualClock clock_;
};

// Runs `body` on an adopted thread; the test thread can watch its state.
class Worker {
public:
    // The body runs at once on the new thread. After it the thread lingers until finish(), so its
    // task still exists while the test asks for its state. The constructor waits for the id, so
    // task() is not null afterwards.
    template <typename F>
    explicit Worker(F body)
        : thread_([this, body] {
              task_ = TSK_get_id();
              body();
              done_ = true;
              while (!leave_) std::this_thread::yield();
          }) {
        EXPECT_TRUE(eventually([this] { return task_.load() != nullptr; }));
    }
    ~Worker() { finish(); }
    TSK_id task() const { return task_; }
    bool done() const { return done_; }
    // Stops waiting when the body ends early and then answers false, so a body that did not block
    // fails the test quickly instead of using up the whole time-out.
    bool wait_state(int32_t state) const {
        return eventually([&] { return done_ || state_of(task_) == state; }) && !done_;
    }
    // Waits for the body to end, then lets the thread leave and joins it. It can be called again,
    // as the destructor does. After it the task is gone, and whatever the end of a task cleans up
    // has been done.
    void finish() {
        EXPECT_TRUE(eventually([this] { return done_.load(); }));
        leave_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<TSK_id> task_{nullptr};
    std::atomic<bool> done_{false};
    std::atomic<bool> leave_{false};
    // Declared last so that the atomics its body uses are initialised before it starts.
    std::thread thread_;
};

TEST_F(TskTimr, Timer_CountsMillisecondsSinceTheBaseAndWraps) {
    EXPECT_EQ(TSK_get_timer(), 0u);
    clock_.advance_ms(1234);
    EXPECT_EQ(TSK_get_timer(), 1234u);
    // 2^32 - 10 ms shows as 0xFFFFFFF6. Another 20 ms take the 32-bit value past its end: 10 up to
    // the wrap and 10 beyond it.
    clock_.set_since_base_ms((1LL << 32) - 10);
    EXPECT_EQ(TSK_get_timer(), 0xFFFFFFF6u);
    clock_.advance_ms(20);
    EXPECT_EQ(TSK_get_timer(), 10u);
}

TEST_F(TskTimr, Base_CanBeReadBack) {
    struct timespec base;
    tsk_posix_get_timer_base(&base);
    EXPECT_EQ(base.tv_sec * 1000000000LL + base.tv_nsec, VirtualClock::kStartNs);
}

TEST_F(TskTimr, AllModeWait_TimesOutLeavingPartialBitsThenMatchesBoth) {
    std::atomic<uint32_t> first{1}, peeked{0}, second{0};
    std::atomic<bool> go_on{false};
    Worker worker([&] {
        // Sends one of the two bits in the mask 0x30, so the wait for both must run into its
        // time-out. It returns 0 and leaves 0x10 pending for the second wait.
        TSK_send_evnt(TSK_get_id(), 0x10);
        first = TSK_wait_evnt_wto(0x30, TSK_EVNT_MODE_ALL, 100);
        peeked = TSK_peek_evnts();
        while (!go_on) std::this_thread::yield();
        second = TSK_wait_evnt_wto(0x30, TSK_EVNT_MODE_ALL, 100);
        // Puts what is pending after the second wait into the upper half, beside the 0x10 from the
        // first look. The test expects that half to be 0: a wait that matches takes its bits.
        peeked = peeked | (TSK_peek_evnts() << 16);
    });
    ASSERT_TRUE(worker.wait_state(TSK_STATE_ALL_MSK_EVNT));
    clock_.advance_ms(99);
    EXPECT_EQ(first.load(), 1u) << "still waiting before the deadline";
    clock_.advance_ms(1);
    ASSERT_TRUE(eventually([&] { return first.load() != 1; }));
    EXPECT_EQ(first.load(), 0u);
    ASSERT_TRUE(eventually([&] { return peeked.load() != 0; }));
    EXPECT_EQ(peeked.load(), 0x10u);
    // Sent before go_on, so the second wait finds 0x10 and 0x20 together and returns 0x30 with no
    // move of the clock.
    TSK_send_evnt(worker.task(), 0x20);
    go_on = true;
    worker.finish();
    EXPECT_EQ(second.load(), 0x30u);
    EXPECT_EQ(peeked.load() >> 16, 0u);
}

TEST_F(TskTimr, AnyModeWait_WakesOnASendFromAnotherThread) {
    std::atomic<uint32_t> got{0};
    Worker worker([&] { got = TSK_wait_evnt_wto(0x300, TSK_EVNT_MODE_ANY, -1); });
    ASSERT_TRUE(worker.wait_state(TSK_STATE_ANY_MSK_EVNT));
    // Must not end the wait: if it did, the result would not be the 0x200 that the next send
    // brings.
    TSK_send_evnt(worker.task(), 0x1);  // outside the mask
    TSK_send_evnt(worker.task(), 0x200);
    worker.finish();
    EXPECT_EQ(got.load(), 0x200u);
}

TEST_F(TskTimr, ReservedBit_EndsTheWaitButIsNeverReported) {
    TSK_send_evnt(TSK_get_id(), TSK_EVNT_RESERVED);
    EXPECT_EQ(TSK_peek_evnts(), 0u);
    EXPECT_EQ(TSK_wait_evnt_wto(TSK_EVNT_RESERVED, TSK_EVNT_MODE_ANY, 0), 0u);
    EXPECT_EQ(TSK_wait_evnt_wto(TSK_EVNT_RESERVED, TSK_EVNT_MODE_ANY, 0), 0u);
    TSK_send_evnt(TSK_get_id(), 0x100);
    EXPECT_EQ(TSK_get_evnts(), 0x100u) << "0x8 was cleared by the first wait";
}

TEST_F(TskTimr, MessageBit_StaysPendingForATaskWithAQueue) {
    // Static because the entry below is a lambda turned into a plain function pointer, which
    // cannot capture locals.
    static std::atomic<uint32_t> got{0}, after{0};
    static int queue = 0;
    TSK_tdb_type tdb{};
    tdb.msg_queue = &queue;
    tdb.msg_count = 4;
    tdb.msg_size = 8;
    tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    tdb.name = "with queue";
    tdb.entry_arg = [](void*) -> int32_t {
        got = TSK_wait_evnt_wto(TSK_EVNT_MSG, TSK_EVNT_MODE_ANY, -1);
        after = TSK_peek_evnts();
        return 0;
    };
    TSK_id task = TSK_create(&tdb);
    TSK_send_evnt(task, TSK_EVNT_START | TSK_EVNT_MSG);
    TSK_join(task);
    EXPECT_EQ(got.load(), TSK_EVNT_MSG);
    // The wait reported the message bit and still left it pending, next to the start bit. The same
    // wait on the test thread, which has no queue, takes the bit away.
    EXPECT_EQ(after.load(), TSK_EVNT_START | TSK_EVNT_MSG);

    // Without a queue the bit is consumed like any other.
    TSK_send_evnt(TSK_get_id(), TSK_EVNT_MSG);
    EXPECT_EQ(TSK_wait_evnt_wto(TSK_EVNT_MSG, TSK_EVNT_MODE_ANY, 0), TSK_EVNT_MSG);
    EXPECT_EQ(TSK_peek_evnts(), 0u);
}

TEST_F(TskTimr, OneShot_DeliversOnceAndDisarmsItself) {
    TSK_timer_hndl_type handle;
    TSK_init_te(&handle);
    EXPECT_EQ(handle, nullptr);
    TSK_start_te_rel(0x100, 50, &handle);
    EXPECT_NE(handle, nullptr);
    // One millisecond before expiry nothing may arrive; at 50 ms the bit is there and the handle
    // has been set back to null. The timer code writes through the handle's address, so the
    // variable must outlive the armed timer. Stopping a null handle answers 0.
    clock_.advance_ms(49);
    EXPECT_EQ(TSK_get_evnts(), 0u);
    clock_.advance_ms(1);
    EXPECT_EQ(TSK_get_evnts(), 0x100u);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(TSK_stop_te(&handle), 0);
    clock_.advance_ms(1000);
    EXPECT_EQ(TSK_get_evnts(), 0u);
}

TEST_F(TskTimr, OneShot_WakesAWaitingOwner) {
    std::atomic<uint32_t> got{0};
    Worker worker([&] {
        TSK_timer_hndl_type handle = nullptr;
        TSK_start_te_rel(0x100, 50, &handle);
        got = TSK_wait_evnt_wto(0x100, TSK_EVNT_MODE_ANY, -1);
    });
    ASSERT_TRUE(worker.wait_state(TSK_STATE_ANY_MSK_EVNT));
    clock_.advance_ms(50);
    worker.finish();
    EXPECT_EQ(got.load(), 0x100u);
}

TEST_F(TskTimr, NegativeDelay_FiresAtTheNextWait) {
    TSK_timer_hndl_type handle = nullptr;
    // A delay of -20 ms is already due, so the bit arrives without any move of the clock.
    TSK_start_te_rel(0x400, -20, &handle);
    EXPECT_EQ(TSK_get_evnts(), 0x400u);
}

TEST_F(TskTimr, Periodic_CatchesUpInOnePassAndStaysArmed) {
    TSK_timer_hndl_type handle = nullptr;
    TSK_start_pe(0x200, 100, &handle);
    // The expiries at 100, 200 and 300 ms have passed and give a single 0x200. The next one stays
    // on the original grid at 400 ms, not at 350 + 100, and the two steps below, to 399 and to 400
    // ms, confirm that.
    clock_.advance_ms(350);
    EXPECT_EQ(TSK_get_evnts(), 0x200u);
    EXPECT_EQ(TSK_get_evnts(), 0u) << "three missed periods coalesce";
    EXPECT_NE(handle, nullptr);
    struct timespec next;
    TSK_posix_get_evnt_fd(&next);
    EXPECT_EQ(next.tv_sec * 1000000000LL + next.tv_nsec, VirtualClock::kStartNs + 400 * kNsPerMs);
    clock_.advance_ms(49);
    EXPECT_EQ(TSK_peek_evnts(), 0u);
    clock_.advance_ms(1);
    EXPECT_EQ(TSK_get_evnts(), 0x200u);
    EXPECT_EQ(TSK_stop_pe(&handle), 1);
    EXPECT_EQ(handle, nullptr);
    clock_.advance_ms(1000);
    EXPECT_EQ(TSK_get_evnts(), 0u);
}

TEST_F(TskTimr, TimerOutsideTheMask_OnlyWakesTheLoop) {
    std::atomic<uint32_t> got{1};
    std::atomic<uint32_t> pending{0};
    Worker worker([&] {
        TSK_timer_hndl_type handle = nullptr;
        TSK_start_te_rel(0x100, 50, &handle);
        got = TSK_wait_evnt_wto(0x1, TSK_EVNT_MODE_ANY, 200);
        pending = TSK_peek_evnts();
    });
    ASSERT_TRUE(worker.wait_state(TSK_STATE_ANY_MSK_EVNT));
    // At 60 ms the timer has fired, but its bit is not in the mask 0x1 and the wait goes on. It
    // still holds at 60 + 139 = 199 ms and ends at 200 with 0; the timer's bit stays pending.
    clock_.advance_ms(60);
    EXPECT_EQ(got.load(), 1u);
    clock_.advance_ms(139);
    EXPECT_EQ(got.load(), 1u);
    clock_.advance_ms(1);
    worker.finish();
    EXPECT_EQ(got.load(), 0u);
    EXPECT_EQ(pending.load(), 0x100u);
}

TEST_F(TskTimr, AbsolutePoints_InTheRecentPastAreDueAndOlderOnesLieAhead) {
    // Starts an hour after the base, so that a point 20 minutes back still lies after it.
    clock_.set_since_base_ms(3600 * 1000);
    TSK_timer_hndl_type recent = nullptr;
    TSK_start_te_abs(0x100, TSK_get_timer() - 5000, &recent);
    EXPECT_EQ(TSK_get_evnts(), 0x100u);

    TSK_timer_hndl_type old = nullptr;
    // A 32-bit point does not say which round of the timer it belongs to. Five seconds back is
    // taken as past, 20 minutes back as the next round: 2^32 - 1200000 = 4293767296 ms ahead.
    TSK_start_te_abs(0x200, TSK_get_timer() - 20 * 60 * 1000, &old);
    struct timespec next;
    TSK_posix_get_evnt_fd(&next);
    const int64_t ahead_ms = (next.tv_sec * 1000000000LL + next.tv_nsec - clock_.now()) / kNsPerMs;
    EXPECT_EQ(ahead_ms, (1LL << 32) - 20 * 60 * 1000);  // about 49.7 days
    clock_.advance_ms(24LL * 3600 * 1000);
    EXPECT_EQ(TSK_get_evnts(), 0u);
    EXPECT_EQ(TSK_stop_te(&old), 1);
}

TEST_F(TskTimr, AbsolutePoint_AcrossTheWrapFiresOnTime) {
    clock_.set_since_base_ms((1LL << 32) - 50);
    TSK_timer_hndl_type handle = nullptr;
    const uint32_t point = TSK_get_timer() + 100;  // wraps to 50
    EXPECT_EQ(point, 50u);
    TSK_start_te_abs(0x100, point, &handle);
    clock_.advance_ms(99);
    EXPECT_EQ(TSK_get_evnts(), 0u);
    clock_.advance_ms(1);
    EXPECT_EQ(TSK_get_timer(), 50u);
    EXPECT_EQ(TSK_get_evnts(), 0x100u);

    // Just after the wrap, a point just before it is in the past.
    TSK_start_te_abs(0x200, 0xFFFFFFF0u, &handle);
    EXPECT_EQ(TSK_get_evnts(), 0x200u);
}

TEST_F(TskTimr, AbsolutePoint_BeforeTheFirstEpochIsTheBase) {
    clock_.set_since_base_ms(1000);
    TSK_timer_hndl_type handle = nullptr;
    // At 1000 ms this point would lie 1256 ms back, which is 256 ms before the base. The timer
    // must still fire at once.
    TSK_start_te_abs(0x100, 0xFFFFFF00u, &handle);  // "due", but before the base
    EXPECT_EQ(TSK_get_evnts(), 0x100u);
}

TEST_F(TskTimr, Restart_ReplacesTheArmedTimer) {
    TSK_timer_hndl_type handle = nullptr;
    TSK_start_te_rel(0x100, 50, &handle);
    // The same handle is started again, which drops the first timer. By 100 ms both delays have
    // passed, yet only 0x200 arrives.
    TSK_start_te_rel(0x200, 80, &handle);
    clock_.advance_ms(100);
    EXPECT_EQ(TSK_get_evnts(), 0x200u);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(TskTimr, Timers_WithEqualExpiryFireTogether) {
    TSK_timer_hndl_type a = nullptr, b = nullptr, c = nullptr;
    TSK_start_te_rel(0x100, 30, &a);
    TSK_start_te_rel(0x200, 30, &b);
    TSK_start_te_rel(0x400, 60, &c);
    clock_.advance_ms(30);
    EXPECT_EQ(TSK_get_evnts(), 0x300u);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(TSK_stop_te(&c), 1);
    EXPECT_EQ(TSK_stop_te(&c), 0);
}

TEST_F(TskTimr, PeriodZero_IsReportedAndStartedAnyway) {
    TrapCapture traps;
    TSK_timer_hndl_type handle = nullptr;
    TSK_start_pe(0x100, 0, &handle);
    const auto t = traps.last();
    EXPECT_EQ(t.code, RTL_TRAP_TIMER_PERIOD);
    EXPECT_EQ(t.words[1], word(&handle));
    EXPECT_EQ(t.words[2], 0u);
    // A period of 0 is reported but the timer runs all the same and is due without any move of the
    // clock.
    EXPECT_EQ(TSK_get_evnts(), 0x100u);

    // One above the longest period, which is 2^32 - 600000 ms. This start adds a second report;
    // the next, exactly at the limit, adds none.
    TSK_start_pe(0x100, 4294367297u, &handle);
    EXPECT_EQ(traps.count(), 2u);
    TSK_start_pe(0x100, 4294367296u, &handle);
    EXPECT_EQ(traps.count(), 2u) << "the longest period is allowed";
    TSK_delete_pe(&handle);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(TskTimr, RestartFromAnotherThread_IsReported) {
    TrapCapture traps;
    TSK_timer_hndl_type handle = nullptr;
    TSK_start_te_rel(0x100, 50, &handle);
    // The restart makes the timer the worker's own, so the bit would go to the worker. When the
    // worker ends the timer goes too, and the test thread gets nothing even after both delays have
    // passed.
    Worker worker([&] { TSK_start_te_rel(0x100, 50, &handle); });
    worker.finish();
    const auto t = traps.last();
    EXPECT_EQ(t.format(), "Starting a timer from a new thread without a stop 0x%lx");
    EXPECT_EQ(t.words[4], word(&handle));
    // The worker's end took its timer with it.
    EXPECT_EQ(handle, nullptr);
    clock_.advance_ms(100);
    EXPECT_EQ(TSK_get_evnts(), 0u);
}

TEST_F(TskTimr, StopOfACorruptHandle_IsReported) {
    TrapCapture traps;
    struct {
        uint64_t words[8] = {};
    } garbage;
    auto handle = reinterpret_cast<TSK_timer_hndl_type>(&garbage);
    EXPECT_EQ(TSK_stop_te(&handle), 0);
    // The handle is cleared even though the data behind it was refused, so the bad pointer is not
    // kept.
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(traps.last().format(), "Invalid timer data 0x%lx: signature 0x%lx");
    EXPECT_EQ(traps.last().words[4], word(&garbage));
}

TEST_F(TskTimr, StopFromAnotherThread_DisarmsTheOwnersTimer) {
    TSK_timer_hndl_type handle = nullptr;
    TSK_start_te_rel(0x100, 50, &handle);
    std::atomic<int> stopped{-1};
    Worker worker([&] { stopped = TSK_stop_te(&handle); });
    worker.finish();
    // 1 means that an armed timer was stopped, even though the caller is not the task that started
    // it.
    EXPECT_EQ(stopped.load(), 1);
    clock_.advance_ms(100);
    EXPECT_EQ(TSK_get_evnts(), 0u);
}

TEST_F(TskTimr, TaskEnd_RemovesItsTimers) {
    // Static because the entry cannot capture, and because the handles must outlive the task: its
    // end writes null into both.
    static TSK_timer_hndl_type one_shot = nullptr;
    static TSK_timer_hndl_type periodic = nullptr;
    TSK_tdb_type tdb{};
    tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    tdb.name = "timers";
    tdb.entry_arg = [](void*) -> int32_t {
        TSK_start_te_rel(0x100, 1000, &one_shot);
        TSK_start_pe(0x200, 1000, &periodic);
        return 0;
    };
    TSK_id task = TSK_create(&tdb);
    TSK_send_evnt(task, TSK_EVNT_START);
    TSK_join(task);
    EXPECT_EQ(one_shot, nullptr);
    EXPECT_EQ(periodic, nullptr);
}

TEST_F(TskTimr, EventDescriptor_BecomesReadableOnSends) {
    std::atomic<int> fd{-2};
    std::atomic<bool> ready_before{true};
    std::atomic<bool> ready_after{false};
    std::atomic<uint32_t> got{0};
    std::atomic<bool> sent{false};
    Worker worker([&] {
        TSK_send_evnt(TSK_get_id(), 0x100);  // pending before the descriptor exists
        struct timespec next;
        fd = TSK_posix_get_evnt_fd(&next);
        // With no timer armed there is no next expiry, which is shown as -1 seconds.
        EXPECT_EQ(next.tv_sec, -1);
        EXPECT_EQ(next.tv_nsec, 0);
        EXPECT_EQ(TSK_posix_get_evnt_fd(nullptr), fd.load()) << "made once";
        struct pollfd p = {fd, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 0), 1) << "a token for what was pending";
        EXPECT_EQ(TSK_get_evnts(), 0x100u);
        // Taking the events must also have emptied the descriptor, otherwise the poll below would
        // succeed without a new send.
        ready_before = poll(&p, 1, 0) == 1;
        while (!sent) std::this_thread::yield();
        ready_after = poll(&p, 1, 10000) == 1;
        got = TSK_get_evnts();
    });
    // Sending must wait until the worker has seen the descriptor empty; an earlier send would make
    // it readable again and spoil that check.
    ASSERT_TRUE(eventually([&] { return !ready_before.load(); }));
    TSK_send_evnt(worker.task(), 0x200);
    sent = true;
    worker.finish();
    EXPECT_GE(fd.load(), 0);
    EXPECT_TRUE(ready_after.load());
    EXPECT_EQ(got.load(), 0x200u);
}

TEST_F(TskTimr, EventDescriptor_WaitsStillEndOnTimersAndSends) {
    std::atomic<uint32_t> by_timer{0}, by_send{0};
    std::atomic<bool> next_stage{false};
    Worker worker([&] {
        // Makes the descriptor before the waits, so that both run on a task that has one.
        TSK_posix_get_evnt_fd(nullptr);
        TSK_timer_hndl_type handle = nullptr;
        TSK_start_te_rel(0x100, 50, &handle);
        by_timer = TSK_wait_evnt_wto(0x100, TSK_EVNT_MODE_ANY, -1);
        next_stage = true;
        by_send = TSK_wait_evnt_wto(0x200, TSK_EVNT_MODE_ANY, -1);
    });
    ASSERT_TRUE(worker.wait_state(TSK_STATE_ANY_MSK_EVNT));
    clock_.advance_ms(50);
    // Both waits show the same state. Without this step the state check below could be met by the
    // first wait, before the worker has reached the second.
    ASSERT_TRUE(eventually([&] { return next_stage.load(); }));
    EXPECT_EQ(by_timer.load(), 0x100u);
    ASSERT_TRUE(worker.wait_state(TSK_STATE_ANY_MSK_EVNT));
    TSK_send_evnt(worker.task(), 0x200);
    worker.finish();
    EXPECT_EQ(by_send.load(), 0x200u);
}

TEST_F(TskTimr, Suspend_SleepsOnTheTimerShowingSuspended) {
    std::atomic<bool> back{false};
    Worker worker([&] {
        // A negative time must not block. The state seen by the test therefore belongs to the
        // second call, which ends at 100 ms and not at 99.
        TSK_suspend(-5);  // returns at once
        TSK_suspend(100);
        back = true;
    });
    ASSERT_TRUE(worker.wait_state(TSK_STATE_SUSPENDED));
    clock_.advance_ms(99);
    EXPECT_FALSE(back.load());
    clock_.advance_ms(1);
    worker.finish();
    EXPECT_TRUE(back.load());
}

// --- detached events

class TskDetachedEvent : public TskTimr {
protected:
    // Called by the tests rather than from SetUp, because the kind of event depends on the flags.
    // initialised_ tells TearDown whether there is an event to delete.
    void init(uint32_t flags) {
        ASSERT_EQ(TSK_init_detached_event(&event_, flags), 0);
        event_.name = "&test_event";
        initialised_ = true;
    }
    void TearDown() override {
        if (initialised_) TSK_delete_detached_event(&event_);
    }
    TSK_detached_event_type event_;
    bool initialised_ = false;
};

TEST_F(TskDetachedEvent, Broadcast_LetsEveryWaiterThroughUntilCleared) {
    init(0);
    EXPECT_EQ(TSK_wait_detached_event(&event_, 0), 2);
    // Workers are held by pointer: they contain atomics and their thread keeps the address of its
    // Worker, so they must not move when the vector grows.
    std::vector<std::unique_ptr<Worker>> waiters;
    std::atomic<int> through{0};
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(std::make_unique<Worker>([&] {
            if (TSK_wait_detached_event(&event_, -1) == 0) ++through;
        }));
        ASSERT_TRUE(waiters.back()->wait_state(TSK_STATE_DEVNT_WAIT));
    }
    TSK_status_type status;
    TSK_get_status(waiters[0]->task(), &status);
    EXPECT_EQ(status.waited_object, &event_);
    EXPECT_STREQ(status.waited_name, "&test_event");

    // One signal lets all three through, as each was already waiting. The event then stays set, so
    // even a wait without a limit returns at once until it is cleared.
    TSK_signal_detached_event(&event_);
    for (auto& w : waiters) w->finish();
    EXPECT_EQ(through.load(), 3);
    EXPECT_EQ(TSK_wait_detached_event(&event_, 0), 0) << "stays set";
    EXPECT_EQ(TSK_wait_detached_event(&event_, -1), 0);
    TSK_unsignal_detached_event(&event_);
    EXPECT_EQ(TSK_wait_detached_event(&event_, 0), 2);
}

TEST_F(TskDetachedEvent, Single_LetsOneWaiterThroughPerSignal) {
    init(TSK_DEVNT_FLAG_SINGLE);
    std::atomic<int> through{0};
    Worker a([&] {
        if (TSK_wait_detached_event(&event_, -1) == 0) ++through;
    });
    Worker b([&] {
        if (TSK_wait_detached_event(&event_, -1) == 0) ++through;
    });
    ASSERT_TRUE(a.wait_state(TSK_STATE_DEVNT_WAIT));
    ASSERT_TRUE(b.wait_state(TSK_STATE_DEVNT_WAIT));
    // Both workers are waiting by now, so the signal has two candidates and may let only one go.
    // The second signal frees the other, and a try afterwards finds nothing left.
    TSK_signal_detached_event(&event_);
    ASSERT_TRUE(eventually([&] { return through.load() == 1; }));
    EXPECT_TRUE(a.done() != b.done()) << "exactly one got through";
    TSK_signal_detached_event(&event_);
    a.finish();
    b.finish();
    EXPECT_EQ(through.load(), 2);
    EXPECT_EQ(TSK_wait_detached_event(&event_, 0), 2) << "both signals consumed";
}

TEST_F(TskDetachedEvent, TimedWait_EndsOnTheTimer) {
    for (uint32_t flags : {0u, TSK_DEVNT_FLAG_SINGLE}) {
        SCOPED_TRACE(flags);
        init(flags);
        std::atomic<int> result{-1};
        Worker worker([&] { result = TSK_wait_detached_event(&event_, 100); });
        ASSERT_TRUE(worker.wait_state(TSK_STATE_DEVNT_WAIT));
        clock_.advance_ms(99);
        EXPECT_EQ(result.load(), -1);
        // 99 + 2 = 101 ms, just past the time-out of 100, for the broadcast and the single kind
        // alike.
        clock_.advance_ms(2);
        worker.finish();
        EXPECT_EQ(result.load(), 2);
        TSK_delete_detached_event(&event_);
        // The event was deleted at the end of the round; clearing this keeps TearDown from
        // deleting it a second time.
        initialised_ = false;
    }
}

}  // namespace
