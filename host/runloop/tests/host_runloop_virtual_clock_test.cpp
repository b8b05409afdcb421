/*
 * Checks that moving virtual time and running work on several threads stay in step. Each test
 * schedules work on the main loop, a worker's loop or the global queue, moves time with advance or
 * runFor, and compares a shared log. Since every entry carries the virtual time at which it was
 * written, the log shows both the order and the instant of each step.
 */
#include "host/runloop/host_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_thread.h"
#include "host/runloop/host_timer.h"

// Moving the virtual clock waits for the work it released on other threads,
// and running the main loop for a span moves the clock itself: nothing here
// waits for machine time or polls for another thread's result.

namespace {

// The clock is declared before the worker, so it is installed first and removed last. TearDown
// stops the worker before it empties the main loop, so the worker cannot post anything more
// afterwards.
class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { worker_.start(); }
    void TearDown() override {
        worker_.stop();
        host::RunLoop::main().discardPending();
    }

    // Appends under a lock: the entries come from several threads.
    void Note(const std::string& entry) {
        std::lock_guard lock(mutex_);
        // The clock counts microseconds, and the division drops any remainder: 500,000 becomes
        // "500 ms".
        log_.push_back(entry + " at " + std::to_string(host::now().count() / 1000) + " ms");
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

    host::ScopedVirtualClock clock_;
    host::Thread worker_{"worker"};
    std::mutex mutex_;
    std::vector<std::string> log_;
};

// The timer repeats every 0.5 s, so an advance of 1.2 s covers 500 and 1000 ms. The further 0.3 s
// reaches 1500 ms exactly and gives the third tick.
TEST_F(VirtualClockTest, Advance_ReturnsOnceAnotherThreadsLoopHasRunWhatFellDue) {
    std::shared_ptr<host::Timer> timer;
    worker_.perform(
        [&] {
            timer = host::Timer::schedule(host::seconds(0.5), true,
                                          [&](host::Timer&) { Note("tick"); });
        },
        true);
    clock_.advance(host::seconds(1.2));
    EXPECT_EQ(Log(), (std::vector<std::string>{"tick at 500 ms", "tick at 1000 ms"}));
    clock_.advance(host::seconds(0.3));
    EXPECT_EQ(Log().size(), 3u);
    // Invalidated on the worker, where its callback runs, and waited for, so no tick can reach the
    // test's locals after they are gone.
    worker_.perform([&] { timer->invalidate(); }, true);
}

// Time must stand still at 1 s until the main loop has run the block handed back. If it jumped to
// 3 s, or moved on to 2 s first, that entry would carry a later time.
TEST_F(VirtualClockTest, Advance_RunsWhatAWorkerHandsBackInTimeOrderWithTheCallersOwnWork) {
    worker_.runLoop().postAfter(host::seconds(1), [&] {
        Note("worker");
        host::main_queue::post([&] { Note("handed back"); });
    });
    host::main_queue::postAfter(host::seconds(2), [&] { Note("main"); });
    clock_.advance(host::seconds(3));
    EXPECT_EQ(Log(), (std::vector<std::string>{"worker at 1000 ms", "handed back at 1000 ms",
                                               "main at 2000 ms"}));
}

// The worker is blocked in postSync until main runs its block. An advance that merely slept until
// the worker was done would deadlock.
TEST_F(VirtualClockTest, Advance_KeepsRunningTheCallersLoopForAWorkerThatWaitsOnIt) {
    worker_.runLoop().postAfter(host::seconds(1), [&] {
        host::main_queue::postSync([&] { Note("on main"); });
        Note("worker after");
    });
    clock_.advance(host::seconds(1));
    EXPECT_EQ(Log(), (std::vector<std::string>{"on main at 1000 ms", "worker after at 1000 ms"}));
}

TEST_F(VirtualClockTest, Advance_WaitsForDelayedGlobalQueueWork) {
    host::global_queue::asyncAfter(host::QueuePriority::Background, host::seconds(2), [&] {
        Note("background");
        host::main_queue::post([&] { Note("main"); });
    });
    clock_.advance(host::seconds(1.5));
    EXPECT_TRUE(Log().empty());
    clock_.advance(host::seconds(0.5));
    EXPECT_EQ(Log(), (std::vector<std::string>{"background at 2000 ms", "main at 2000 ms"}));
}

TEST_F(VirtualClockTest, RunFor_MovesTheClockItselfThroughEveryDeadline) {
    host::main_queue::postAfter(host::seconds(3), [&] { Note("3 s"); });
    host::main_queue::postAfter(host::seconds(1), [&] { Note("1 s"); });
    worker_.runLoop().postAfter(host::seconds(2), [&] { Note("worker"); });
    host::main_queue::runFor(host::seconds(4));
    // The clock ends at the full 4 s, although the last deadline is at 3 s.
    EXPECT_EQ(clock_.now().count(), 4'000'000);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"1 s at 1000 ms", "worker at 2000 ms", "3 s at 3000 ms"}));
}

// Stopping leaves the clock at the 1 s instant of the stop. The work due at 2 s stays queued, and
// TearDown discards it.
TEST_F(VirtualClockTest, RunFor_EndsAtTheStopEvenWithTimeLeft) {
    host::main_queue::postAfter(host::seconds(1), [&] {
        Note("stop");
        host::RunLoop::main().stop();
    });
    host::main_queue::postAfter(host::seconds(2), [&] { Note("later"); });
    host::main_queue::runFor(host::seconds(5));
    EXPECT_EQ(clock_.now().count(), 1'000'000);
    EXPECT_EQ(Log(), (std::vector<std::string>{"stop at 1000 ms"}));
}

}  // namespace
