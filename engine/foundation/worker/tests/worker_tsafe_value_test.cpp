/*
 * Checks that a thread blocked in WaitVal leaves with true once its number is set and with false
 * when the value is destroyed, while other numbers leave it parked. Waiters run through
 * std::async, and their futures are polled with a time limit: a long one where release is
 * expected, a brief one where the thread must stay blocked. Tests that need a parked waiter first
 * poll the waiter count, because a set made earlier would only exercise the path where the value
 * is already held.
 */
#include "engine/foundation/worker/c_tsafe_value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <thread>

#include "engine/foundation/worker/tests/worker_test_util.h"

namespace Orvane {

// Reads how many threads are parked on a value, so a test can release them
// only once they really wait.
class CTSafeValueTestPeer {
public:
    static std::size_t Waiting(CTSafeValue& value) {
        value.m_mutex.Lock();
        // Waiters join and leave this container from their own threads, so its size is read under
        // the value's own mutex.
        const std::size_t n = value.m_waiting.size();
        value.m_mutex.Unlock();
        return n;
    }
};

namespace {

using worker_test::kBrief;
using worker_test::kGenerous;

// Polls until exactly n threads are parked and gives false once kGenerous has passed; a count
// above n keeps it polling too.
bool WaitForWaiters(CTSafeValue& value, std::size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (CTSafeValueTestPeer::Waiting(value) != n) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

TEST(CTSafeValue, WaitVal_ReturnsAtOnceWhenValueAlreadyHeld) {
    CTSafeValue value(1);
    EXPECT_TRUE(value.WaitVal(1));
    EXPECT_EQ(CTSafeValueTestPeer::Waiting(value), 0u);
}

TEST(CTSafeValue, SetVal_ReleasesOnlyWaitersOfThatValue) {
    auto value = std::make_unique<CTSafeValue>(0);
    auto first = std::async(std::launch::async, [&] { return value->WaitVal(1); });
    auto second = std::async(std::launch::async, [&] { return value->WaitVal(1); });
    auto third = std::async(std::launch::async, [&] { return value->WaitVal(2); });
    ASSERT_TRUE(WaitForWaiters(*value, 3));

    value->SetVal(3);  // nobody waits for 3
    EXPECT_EQ(first.wait_for(kBrief), std::future_status::timeout);

    value->SetVal(1);
    ASSERT_EQ(first.wait_for(kGenerous), std::future_status::ready);
    ASSERT_EQ(second.wait_for(kGenerous), std::future_status::ready);
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(third.wait_for(kBrief), std::future_status::timeout);
    // Both released waiters must be gone from the container by now, which takes the count from 3
    // to 1.
    EXPECT_EQ(CTSafeValueTestPeer::Waiting(*value), 1u);

    // The third thread is already inside WaitVal here, so it no longer reads the pointer that
    // reset clears.
    value.reset();  // the third never sees 2
    ASSERT_EQ(third.wait_for(kGenerous), std::future_status::ready);
    EXPECT_FALSE(third.get());
}

TEST(CTSafeValue, WaiterOfSetValueIsReleasedEvenWhenValueChangesAgainAtOnce) {
    CTSafeValue value(0);
    auto waiter = std::async(std::launch::async, [&] { return value.WaitVal(1); });
    ASSERT_TRUE(WaitForWaiters(value, 1));
    value.SetVal(1);
    // The waiter may first run when the value is 0 again, so its result must come from the release
    // itself, not from a fresh comparison.
    value.SetVal(0);
    ASSERT_EQ(waiter.wait_for(kGenerous), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
}

TEST(CTSafeValue, ManyRoundsBetweenTwoThreadsNeverHang) {
    // A ping-pong over one value: each side waits for its own number, so a
    // lost wake-up would hang here (caught by the time-out).
    CTSafeValue value(0);
    constexpr int kRounds = 2000;
    auto other = std::async(std::launch::async, [&] {
        for (int i = 0; i < kRounds; ++i) {
            if (!value.WaitVal(1)) {
                return false;
            }
            value.SetVal(2);
        }
        return true;
    });
    // The value runs 0, 1, 2, 1, 2 and so on; equal round counts on both sides let the loops end
    // together at 2.
    for (int i = 0; i < kRounds; ++i) {
        value.SetVal(1);
        ASSERT_TRUE(value.WaitVal(2));
    }
    ASSERT_EQ(other.wait_for(kGenerous), std::future_status::ready);
    EXPECT_TRUE(other.get());
}

}  // namespace
}  // namespace Orvane
