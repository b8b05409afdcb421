/*
 * Checks work posted to the main queue, with the test thread acting as the main thread. Posted
 * work stays queued until the test drives the loop through a clock advance or one of the run
 * calls, so each test posts first, then drives, then compares what ran. The fixture's tests use a
 * virtual clock, where delays pass only when it is moved; the two tests at the end use the machine
 * clock. Where other threads post, results are gathered inside main-queue work, which keeps plain
 * vectors and counters on one thread.
 */
#include "host/runloop/host_main_queue.h"

#include "host/runloop/host_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/runloop/tests/host_runloop_test_util.h"

namespace {

using host_runloop_test::kRealTimeout;

class MainQueueTest : public ::testing::Test {
protected:
    // The main loop outlives each test, so work left in it would later run with references to
    // locals that are gone. This runs before clock_ is destroyed, while the virtual clock is still
    // in place.
    void TearDown() override { host::RunLoop::main().discardPending(); }
    host::ScopedVirtualClock clock_;
};

TEST_F(MainQueueTest, Post_RunsInPostingOrderOnlyWhenTheLoopIsDriven) {
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        host::main_queue::post([&order, i] { order.push_back(i); });
    }
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(host::main_queue::runUntilIdle(), 5u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// While the first block runs, "b" is already queued, so "c" goes in behind it: a, b, c. Work
// posted by work still belongs to the same runUntilIdle call.
TEST_F(MainQueueTest, Post_WorkPostedByWorkRunsAfterWhatWasAlreadyQueued) {
    std::vector<std::string> order;
    host::main_queue::post([&] {
        order.push_back("a");
        host::main_queue::post([&] { order.push_back("c"); });
    });
    host::main_queue::post([&] { order.push_back("b"); });
    host::main_queue::runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

// The calling thread is the one that drains the queue, so queueing the block and waiting for it
// here would never end.
TEST_F(MainQueueTest, PostSync_RunsInlineOnTheMainThread) {
    ASSERT_TRUE(host::main_queue::isMainThread());
    std::vector<int> order;
    host::main_queue::post([&] { order.push_back(1); });
    host::main_queue::postSync([&] { order.push_back(0); });
    // Ran at once, ahead of the queued post.
    EXPECT_EQ(order, std::vector<int>{0});
    host::main_queue::runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST_F(MainQueueTest, PostSync_FromAnotherThreadRunsOnMainAndWaits) {
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_FALSE(host::main_queue::isMainThread());
        host::main_queue::postSync([&] { ranOnMain = host::main_queue::isMainThread(); });
        // postSync returns only after the work ran.
        EXPECT_TRUE(ranOnMain.load());
        returned = true;
    });
    // The main thread has to drive the loop before it joins: the worker is blocked in postSync
    // until its block runs here, so joining first would deadlock.
    EXPECT_TRUE(host::main_queue::runUntil([&] { return returned.load(); }, kRealTimeout));
    worker.join();
    EXPECT_TRUE(ranOnMain.load());
}

// The clock counts microseconds from zero. 0.2 s plus 49,999 gives 249,999, one short of the
// 250,000 at which the first post is due, and the single extra microsecond releases it. The 20 s
// advance then ends at 20,250,000, past the other two.
TEST_F(MainQueueTest, PostAfter_RunsInTimeOrderAsTheClockAdvances) {
    std::vector<std::pair<std::string, std::int64_t>> fired;
    auto record = [&](std::string what) {
        // The label is copied into the closure because it runs long after record has returned;
        // fired can be a reference since it outlives the advances.
        return [&fired, what] { fired.emplace_back(what, host::now().count()); };
    };
    host::main_queue::postAfter(host::seconds(10), record("10s"));
    host::main_queue::postAfter(host::seconds(0.25), record("0.25s"));
    host::main_queue::postAfter(host::seconds(2.5), record("2.5s"));

    clock_.advance(host::seconds(0.2));
    EXPECT_TRUE(fired.empty());
    clock_.advance(host::Duration(49'999));
    EXPECT_TRUE(fired.empty());
    clock_.advance(host::Duration(1));
    ASSERT_EQ(fired.size(), 1u);

    clock_.advance(host::seconds(20));
    // Each ran at its own instant, not at the end of the advance.
    const std::vector<std::pair<std::string, std::int64_t>> expected{
        {"0.25s", 250'000}, {"2.5s", 2'500'000}, {"10s", 10'000'000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock_.now().count(), 20'250'000);
}

// The nested delay counts from the instant its parent ran, not from the end of the advance: 1 s +
// 1 s = 2 s, which still lies within the 5 s being advanced.
TEST_F(MainQueueTest, PostAfter_WorkScheduledWhileAdvancingRunsInTheSameAdvance) {
    std::vector<std::int64_t> times;
    host::main_queue::postAfter(host::seconds(1), [&] {
        times.push_back(host::now().count());
        host::main_queue::postAfter(host::seconds(1),
                                    [&] { times.push_back(host::now().count()); });
    });
    clock_.advance(host::seconds(5));
    EXPECT_EQ(times, (std::vector<std::int64_t>{1'000'000, 2'000'000}));
}

// cancel reports whether this call stopped the work: true the first time, false when repeated, and
// false once the work has run. Both posts fall due at the same instant, so one run shows that
// cancelling one leaves the other alone.
TEST_F(MainQueueTest, PostAfter_TokenCancelsOnlyBeforeTheWorkStarts) {
    int runs = 0;
    host::PerformToken cancelled = host::main_queue::postAfter(host::seconds(1), [&] { ++runs; });
    host::PerformToken kept = host::main_queue::postAfter(host::seconds(1), [&] { ++runs; });
    EXPECT_TRUE(cancelled.cancel());
    EXPECT_FALSE(cancelled.cancel());
    clock_.advance(host::seconds(1));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(kept.cancel());
    EXPECT_FALSE(kept.isPending());
}

TEST_F(MainQueueTest, RunFor_RunsWhatFallsDueWhileAnotherThreadMovesTheClock) {
    std::vector<int> order;
    host::main_queue::postAfter(host::seconds(3), [&] { order.push_back(3); });
    host::main_queue::postAfter(host::seconds(1), [&] { order.push_back(1); });
    std::thread mover;
    // Started from inside runFor, which has taken its end time by then; the
    // loop moves the clock itself whenever the other thread is not moving it.
    host::main_queue::post([&] {
        mover = std::thread([&] {
            for (int i = 0; i < 4; ++i) {
                clock_.advance(host::seconds(1));
            }
        });
    });
    host::main_queue::runFor(host::seconds(4));
    // mover is assigned by work that runs inside runFor, so it can be joined only afterwards. The
    // order is the same whichever thread moved the clock past 1 s and 3 s.
    mover.join();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(MainQueueTest, RunUntil_ReturnsFalseAfterTheRealTimeOutWhenTheConditionNeverHolds) {
    // Nobody moves the virtual clock here, so the call can return only because its timeout is
    // measured in real time.
    EXPECT_FALSE(host::main_queue::runUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(MainQueueRealClockTest, PostAfter_FallsDueOnTheMachineClock) {
    // A plain bool is enough: the posted work and the condition are both evaluated on the main
    // thread.
    bool ran = false;
    host::main_queue::postAfter(std::chrono::milliseconds(5), [&] { ran = true; });
    EXPECT_TRUE(host::main_queue::runUntil([&] { return ran; }, kRealTimeout));
}

TEST(MainQueueRealClockTest, ManyThreadsPosting_KeepEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The vectors are touched only on the main thread.
                host::main_queue::post([&, t, i] {
                    seen[t].push_back(i);
                    ++total;
                });
            }
        });
    }
    // total reaches 4 * 200 = 800 only when every post has run, so the checks below see complete
    // vectors.
    EXPECT_TRUE(
        host::main_queue::runUntil([&] { return total == kThreads * kPerThread; }, kRealTimeout));
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& sequence : seen) {
        ASSERT_EQ(sequence.size(), static_cast<std::size_t>(kPerThread));
        // Each thread posts rising numbers, so a sorted sequence of full length means its order
        // was kept. How the threads interleave is left open.
        EXPECT_TRUE(std::is_sorted(sequence.begin(), sequence.end()));
    }
}

}  // namespace
