/*
 * Exercises the test helpers themselves: temporary folders, fixture files, pixel comparison, the
 * gate, polling and the thread sleep check. Where a second thread takes part, a gate, an atomic or
 * a mutex orders the two threads instead of a fixed delay, and the thread is joined before the
 * test ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "tests/support/eventually.h"
#include "tests/support/fixture_files.h"
#include "tests/support/gate.h"
#include "tests/support/image_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"

namespace {

TEST(TempDir, RemovesItsFolderWithContents) {
    // Declared outside the inner scope so the path can still be checked once the directory object
    // is gone.
    std::filesystem::path kept;
    {
        testsupport::TempDir dir;
        kept = dir.path();
        std::filesystem::create_directories(dir / "a/b");
        testsupport::WriteFileText(dir / "a/b/file.txt", "chart");
        EXPECT_EQ(testsupport::ReadFileText(dir / "a/b/file.txt"), "chart");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(FixtureFiles, ReadOfMissingFileThrows) {
    testsupport::TempDir dir;
    EXPECT_THROW(testsupport::ReadFileBytes(dir / "missing"), std::runtime_error);
}

TEST(ImageCompare, CountsPixelsBeyondTolerance) {
    const std::uint8_t expected[8] = {10, 20, 30, 255, 0, 0, 0, 255};
    const std::uint8_t actual[8] = {12, 20, 30, 255, 0, 9, 0, 255};
    // The first pixel differs by 2 in red, the second by 9 in green. A difference equal to the
    // tolerance still matches, so 9 accepts both pixels and 2 rejects only the second.
    const auto loose = testsupport::CompareRgba(actual, expected, 2, 1, 9);
    EXPECT_TRUE(loose.Matches(0));
    const auto strict = testsupport::CompareRgba(actual, expected, 2, 1, 2);
    EXPECT_EQ(strict.differingPixels, 1u);
    EXPECT_EQ(strict.largestChannelDelta, 9);
    EXPECT_FALSE(strict.Matches(0));
}

TEST(Gate, WaitReturnsOnceAnotherThreadOpensItAndCloseShutsItAgain) {
    testsupport::Gate gate;
    EXPECT_FALSE(gate.IsOpen());
    std::thread opener([&] { gate.Open(); });
    EXPECT_TRUE(gate.Wait());
    opener.join();
    EXPECT_TRUE(gate.IsOpen());
    gate.Close();
    EXPECT_FALSE(gate.IsOpen());
}

TEST(Eventually, HoldsOnceAnotherThreadMakesTheConditionTrue) {
    std::atomic<int> polls{0};
    std::atomic<bool> done{false};
    // Holds the flag back until the third poll has begun, so the first two polls see false and the
    // helper has to retry.
    std::thread setter([&] {
        while (polls.load() < 3) std::this_thread::yield();
        done = true;
    });
    EXPECT_TRUE(testsupport::Eventually([&] {
        ++polls;
        return done.load();
    }));
    setter.join();
    EXPECT_GE(polls.load(), 3);
}

TEST(ThreadState, AThreadHeldAtALockIsAsleepAndARunningOneIsNot) {
    EXPECT_FALSE(testsupport::ThreadIsAsleep(testsupport::CurrentThreadId()))
        << "the thread asking runs";
    std::mutex lock;
    std::unique_lock held(lock);
    std::atomic<pid_t> tid{0};
    std::thread waiter([&] {
        tid = testsupport::CurrentThreadId();
        std::lock_guard wait(lock);
    });
    EXPECT_TRUE(testsupport::Eventually(
        [&] { return tid.load() != 0 && testsupport::ThreadIsAsleep(tid.load()); }));
    // Must come before the join: the waiter cannot end until it gets the lock.
    held.unlock();
    waiter.join();
    EXPECT_FALSE(testsupport::ThreadIsAsleep(tid.load())) << "a thread that ended";
}

}  // namespace
