/*
 * Checks that the semaphore neither loses nor duplicates units, whether they are posted before a
 * wait, during it or from several threads at once. Blocking calls run on other threads and are
 * watched through futures with a time limit. Most tests close with TryWait(0), which shows that no
 * unit is left over.
 */
#include "engine/platform/thread/orv_semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "engine/platform/thread/tests/thread_test_support.h"
#include "tests/support/eventually.h"
#include "tests/support/thread_state.h"

namespace {

using thread_test::kGenerous;

TEST(OrvSemaphore, Wait_TakesPostedUnitsWithoutBlockingThenBlocksUntilNextPost) {
    Orvane::OrvSemaphore semaphore;
    for (int i = 0; i < 3; ++i) {
        semaphore.Post();
    }
    for (int i = 0; i < 3; ++i) {
        semaphore.Wait();
    }
    // The future's destructor waits for the task, so the Post below is also what lets this test
    // end.
    auto fourth = std::async(std::launch::async, [&] { semaphore.Wait(); });
    // A short look: the fourth unit does not exist yet.
    EXPECT_EQ(fourth.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    semaphore.Post();
    EXPECT_EQ(fourth.wait_for(kGenerous), std::future_status::ready);
    EXPECT_FALSE(semaphore.TryWait(0));
}

TEST(OrvSemaphore, TryWait_TakesAUnitPostedWhileItWaits) {
    Orvane::OrvSemaphore semaphore;
    // Zero means that the taker has not begun; its sleep state can be looked up only after it has
    // stored its id.
    std::atomic<pid_t> tid{0};
    std::atomic<bool> returned{false};
    auto taker = std::async(std::launch::async, [&] {
        tid = testsupport::CurrentThreadId();
        const bool taken = semaphore.TryWait(120000);
        // Ends the polling below if TryWait came back early, in place of watching for a sleep that
        // will never come.
        returned = true;
        return taken;
    });
    // The unit is posted only once the taker sleeps in its wait (or has
    // already given up, which fails below).
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return returned || (tid != 0 && testsupport::ThreadIsAsleep(tid)); }));
    semaphore.Post();
    ASSERT_EQ(taker.wait_for(kGenerous), std::future_status::ready);
    EXPECT_TRUE(taker.get());
    EXPECT_FALSE(semaphore.TryWait(0)) << "the unit was taken once";
}

// Covers both refusals: 0 returns before a deadline is even computed, while 5 goes through the
// timed wait. The unit posted afterwards shows that a timed-out wait leaves the count intact.
TEST(OrvSemaphore, TryWait_GivesUpWhenNothingIsPostedInTime) {
    Orvane::OrvSemaphore semaphore;
    EXPECT_FALSE(semaphore.TryWait(0));
    EXPECT_FALSE(semaphore.TryWait(5));
    semaphore.Post();
    EXPECT_TRUE(semaphore.TryWait(5));
    EXPECT_FALSE(semaphore.TryWait(0));
}

TEST(OrvSemaphore, TryWait_DrainsExactlyThePostedUnits) {
    Orvane::OrvSemaphore semaphore;
    for (int i = 0; i < 5; ++i) {
        semaphore.Post();
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(semaphore.TryWait(0)) << i;
    }
    EXPECT_FALSE(semaphore.TryWait(0));
}

// Two posters give 4 * 2000 / 2 = 4000 units each, matching the 8000 that the four waiters take.
TEST(OrvSemaphore, PostAndWait_HandEveryUnitToExactlyOneWaiter) {
    Orvane::OrvSemaphore semaphore;
    constexpr int kWaiters = 4;
    constexpr int kUnitsEach = 2000;
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWaiters; ++w) {
        threads.emplace_back([&] {
            for (int i = 0; i < kUnitsEach; ++i) {
                semaphore.Wait();
                ++taken;
            }
        });
    }
    for (int p = 0; p < 2; ++p) {
        threads.emplace_back([&] {
            for (int i = 0; i < kWaiters * kUnitsEach / 2; ++i) {
                semaphore.Post();
            }
        });
    }
    for (std::thread& thread : threads) {
        // A lost unit would leave a waiter blocked and this join would not return; a unit taken
        // twice would leave one over for the TryWait below.
        thread.join();
    }
    EXPECT_EQ(taken.load(), kWaiters * kUnitsEach);
    EXPECT_FALSE(semaphore.TryWait(0));
}

}  // namespace
