// The main loop's waits through an outside event queue (a window system's):
// each wait goes to the waiter with the loop's next deadline, and every post,
// from any thread, wakes it, also one made before the wait began.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/runloop/tests/host_runloop_test_util.h"

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// Sleeps until woken or the deadline, and notes each wait and wake.
class RecordingWaiter final : public host::RunLoopWaiter {
public:
    void wait(std::optional<SteadyTime> until) override {
        std::unique_lock lock(mutex_);
        waits.push_back(until);
        const auto woken = [this] { return pending_; };
        if (until) {
            cv_.wait_until(lock, *until, woken);
        } else {
            cv_.wait(lock, woken);
        }
        pending_ = false;
    }
    void wake() override {
        {
            std::lock_guard lock(mutex_);
            ++wakes;
            pending_ = true;
        }
        cv_.notify_all();
    }
    std::vector<std::optional<SteadyTime>> waits;
    int wakes = 0;

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool pending_ = false;
};

class RunLoopWaiterTest : public ::testing::Test {
protected:
    void SetUp() override { host::RunLoop::main().setWaiter(&waiter_); }
    void TearDown() override {
        host::RunLoop::main().setWaiter(nullptr);
        host::RunLoop::main().discardPending();
    }
    RecordingWaiter waiter_;
};

TEST_F(RunLoopWaiterTest, AWaitGoesToTheWaiterWithTheNextDeadline) {
    bool ran = false;
    const auto before = std::chrono::steady_clock::now();
    (void)host::main_queue::postAfter(std::chrono::milliseconds(30), [&] { ran = true; });
    ASSERT_TRUE(host::main_queue::runUntil([&] { return ran; }, host_runloop_test::kRealTimeout));
    ASSERT_FALSE(waiter_.waits.empty());
    // The first wait was bounded by the delayed post's instant, at most
    // the condition poll's few milliseconds earlier.
    ASSERT_TRUE(waiter_.waits.front().has_value());
    EXPECT_GE(*waiter_.waits.front(), before);
}

TEST_F(RunLoopWaiterTest, APostFromAnotherThreadWakesTheWaiter) {
    bool ran = false;
    std::thread poster([&] {
        host::main_queue::post([&] {
            ran = true;
            host::RunLoop::main().stop();
        });
    });
    // run() has no deadline of its own: a wait it began has none, and only
    // the post's wake ends it.
    host::RunLoop::main().run();
    poster.join();
    EXPECT_TRUE(ran);
    EXPECT_GE(waiter_.wakes, 1);
    for (const auto& until : waiter_.waits) EXPECT_FALSE(until.has_value());
}

TEST_F(RunLoopWaiterTest, AWakeBeforeTheWaitIsKept) {
    // The post wakes the waiter before the loop waits; the loop runs it
    // without sleeping for ever.
    bool ran = false;
    host::main_queue::post([&] {
        ran = true;
        host::RunLoop::main().stop();
    });
    waiter_.wake();
    host::RunLoop::main().run();
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopWaiterTest, WithoutTheWaiterTheLoopWaitsOnItsOwn) {
    host::RunLoop::main().setWaiter(nullptr);
    bool ran = false;
    (void)host::main_queue::postAfter(std::chrono::milliseconds(5), [&] { ran = true; });
    ASSERT_TRUE(host::main_queue::runUntil([&] { return ran; }, host_runloop_test::kRealTimeout));
    EXPECT_TRUE(waiter_.waits.empty());
}

}  // namespace
