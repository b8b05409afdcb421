/*
 * Checks the user counting of vmh_init and vmh_deinit with a power sequence that only counts its
 * runs. The fixture installs that sequence and clears the counters before each test, then puts the
 * platform's own back. The count of users inside vmh_initializer is not reset by this, so each
 * test must end with as many matched deinit calls as init calls or it disturbs the next one.
 */
#include "engine/platform/vmh/vmh_initializer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

namespace {

using vmh::vmh_initializer;

// A power sequence that counts its runs. The power-up takes a moment, so
// that callers arriving meanwhile really have to wait for it.
struct Recording {
    // Static because the sequence consists of plain function pointers, which carry no object.
    static inline std::atomic<int> ups{0};
    static inline std::atomic<int> ups_completed{0};
    static inline std::atomic<int> downs{0};
    static inline std::atomic<bool> slow{false};

    static void power_up() {
        ups.fetch_add(1);
        // The pause lies between the two counters, so a caller released too early would still read
        // 0 completed runs.
        if (slow.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ups_completed.fetch_add(1);
    }
    static void power_down() { downs.fetch_add(1); }
};

// SetPowerSequence keeps only the pointer, so this object has to outlive its use.
const vmh::PowerSequence kRecording{Recording::power_up, Recording::power_down};

class VmhInitializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recording::ups = 0;
        Recording::ups_completed = 0;
        Recording::downs = 0;
        Recording::slow = false;
        vmh::SetPowerSequence(&kRecording);
    }
    void TearDown() override { vmh::SetPowerSequence(nullptr); }
};

TEST_F(VmhInitializerTest, ConcurrentInit_RunsThePowerUpOnceAndEveryCallerReturnsAfterIt) {
    Recording::slow = true;
    constexpr int kCallers = 6;
    std::latch start(kCallers);
    // Each thread writes just its own element and the joins come before the reads, so no lock is
    // needed.
    std::vector<int> completed_at_return(kCallers, -1);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, i] {
            // Holds the threads until all six have arrived, so that their calls overlap.
            start.arrive_and_wait();
            vmh_initializer::vmh_init();
            completed_at_return[i] = Recording::ups_completed.load();
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(Recording::ups.load(), 1);
    for (int i = 0; i < kCallers; ++i) EXPECT_EQ(completed_at_return[i], 1) << "caller " << i;

    // A later call returns at once without powering up again.
    vmh_initializer::vmh_init();
    EXPECT_EQ(Recording::ups.load(), 1);
    // Seven calls in all: six from the threads and the later one. Only the seventh powers down.
    for (int i = 0; i < kCallers + 1; ++i) vmh_initializer::vmh_deinit();
    EXPECT_EQ(Recording::downs.load(), 1);
}

TEST_F(VmhInitializerTest, Deinit_PowersDownOnlyWhenTheLastUserLeaves) {
    vmh_initializer::vmh_init();
    vmh_initializer::vmh_init();
    vmh_initializer::vmh_deinit();
    EXPECT_EQ(Recording::downs.load(), 0);
    vmh_initializer::vmh_deinit();
    EXPECT_EQ(Recording::downs.load(), 1);
    EXPECT_EQ(Recording::ups.load(), 1);
}

TEST_F(VmhInitializerTest, InitAfterFullPowerDown_RunsTheSequenceAgain) {
    vmh_initializer::vmh_init();
    vmh_initializer::vmh_deinit();
    vmh_initializer::vmh_init();
    // The full power-down cleared the ready state, so this init ran the sequence itself instead of
    // returning at once.
    EXPECT_EQ(Recording::ups.load(), 2);
    vmh_initializer::vmh_deinit();
    EXPECT_EQ(Recording::downs.load(), 2);
}

TEST_F(VmhInitializerTest, UnmatchedDeinit_DoesNothingAndLaterInitStillPowersUp) {
    vmh_initializer::vmh_deinit();
    EXPECT_EQ(Recording::downs.load(), 0);
    vmh_initializer::vmh_init();  // would wait forever had the count gone below 0
    EXPECT_EQ(Recording::ups.load(), 1);
    vmh_initializer::vmh_deinit();
    EXPECT_EQ(Recording::downs.load(), 1);
}

}  // namespace
