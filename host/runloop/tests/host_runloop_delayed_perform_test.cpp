/*
 * Exercises delayed performs and timers under a virtual clock, so a test moves time with advance()
 * and checks which callbacks ran, in what order and at which microsecond. Performs made through
 * the fixture's schedule() leave a label in fired_, while tests that check times record
 * host::now() instead. The work goes to the process's main loop, which outlasts a test, except in
 * the last test, which drives a loop of its own.
 */
#include "host/runloop/host_delayed_perform.h"

#include "host/runloop/host_clock.h"
#include "host/runloop/host_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DelayedPerformTest : public ::testing::Test {
protected:
    // Tasks left on the main loop hold `this`, so they are dropped before the fixture and its
    // fired_ go away.
    void TearDown() override { host::RunLoop::main().discardPending(); }

    void schedule(const void* target, const std::string& name, host::PerformArgument argument,
                  double delaySeconds, const std::string& label) {
        host::performAfterDelay(target, name, std::move(argument), host::seconds(delaySeconds),
                                [this, label] { fired_.push_back(label); });
    }

    host::ScopedVirtualClock clock_;
    std::vector<std::string> fired_;
    // Only the addresses matter: both hold 0, yet as separate members they are two different
    // targets.
    const int controller_ = 0;
    const int otherController_ = 0;
};

TEST_F(DelayedPerformTest, CancelByTarget_DropsEveryPerformOfThatTargetOnly) {
    schedule(&controller_, "hideBalloon", {}, 0.2, "hide");
    schedule(&controller_, "settle", std::int64_t{1}, 0.4, "settle");
    schedule(&otherController_, "hideBalloon", {}, 0.2, "other");

    EXPECT_EQ(host::cancelPreviousPerformRequests(&controller_), 2u);
    // The first call already removed both requests, so a repeat finds none.
    EXPECT_EQ(host::cancelPreviousPerformRequests(&controller_), 0u);
    clock_.advance(host::seconds(1));
    EXPECT_EQ(fired_, std::vector<std::string>{"other"});
}

TEST_F(DelayedPerformTest, CancelByNameAndArgument_MatchesAllThreeByValue) {
    const int balloon = 0;
    struct Case {
        const char* name;
        host::PerformArgument argument;
        std::size_t cancelled;
    };
    // A match needs the same variant alternative as well as the same value, and pointers match by
    // address, so `this` does not match &balloon.
    const Case kCases[] = {
        {"hide", std::string("route"), 1},
        {"hide", std::string("marker"), 0},
        {"show", std::string("route"), 0},
        {"hide", host::PerformArgument{}, 0},
        {"move", std::int64_t{3}, 1},
        {"move", 3.0, 0},  // a double is not the integer 3
        {"move", std::int64_t{4}, 0},
        {"tap", static_cast<const void*>(&balloon), 1},
        {"tap", static_cast<const void*>(this), 0},
        {"reset", host::PerformArgument{}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        host::RunLoop::main().discardPending();
        fired_.clear();
        schedule(&controller_, "hide", std::string("route"), 0.25, "hide");
        schedule(&controller_, "move", std::int64_t{3}, 0.25, "move");
        schedule(&controller_, "tap", static_cast<const void*>(&balloon), 0.25, "tap");
        schedule(&controller_, "reset", {}, 0.25, "reset");
        EXPECT_EQ(host::cancelPreviousPerformRequests(&controller_, c.name, c.argument),
                  c.cancelled);
        clock_.advance(host::seconds(0.25));
        // Each case starts with four pending performs and cancels at most one: "hide" with "route"
        // leaves 3 to fire, "hide" with "marker" leaves all 4.
        EXPECT_EQ(fired_.size(), 4 - c.cancelled);
    }
}

TEST_F(DelayedPerformTest, Rescheduling_LastRequestWinsAfterCancelAndRepost) {
    // A view that settles 0.2 s after the last scroll step: each step cancels
    // the pending report and asks again.
    for (int step = 0; step < 5; ++step) {
        // The first step finds nothing to cancel, which is harmless; {} equals the {} given to
        // schedule(), so later steps do match.
        host::cancelPreviousPerformRequests(&controller_, "settle", {});
        schedule(&controller_, "settle", {}, 0.2, "settled at " + std::to_string(step));
        clock_.advance(host::seconds(0.1));
    }
    // The last request was made at 0.4 s and falls due at 0.6 s; the clock now stands at 0.5 s.
    EXPECT_TRUE(fired_.empty());
    clock_.advance(host::seconds(0.1));
    EXPECT_EQ(fired_, std::vector<std::string>{"settled at 4"});
}

TEST_F(DelayedPerformTest, StartupDelays_FireAtTheirSecondsInMicroseconds) {
    std::vector<std::int64_t> at;
    const auto record = [&] { at.push_back(host::now().count()); };
    host::performAfterDelay(&controller_, "showLoading", {}, host::seconds(3), record);
    host::performAfterDelay(&controller_, "continueProcedure", {}, host::seconds(10), record);
    host::performAfterDelay(&controller_, "hint", {}, host::seconds(0.25), record);
    host::performAfterDelay(&controller_, "countdown", {}, host::seconds(2.5), record);
    // One microsecond short of 10 s: the other three have run, in order of due time and not of
    // request, and the next single microsecond releases the last.
    clock_.advance(host::Duration(9'999'999));
    EXPECT_EQ(at, (std::vector<std::int64_t>{250'000, 2'500'000, 3'000'000}));
    clock_.advance(host::Duration(1));
    EXPECT_EQ(at.back(), 10'000'000);
}

TEST_F(DelayedPerformTest, CancelFromInsideAPerform_StopsTheLaterOnes) {
    host::performAfterDelay(&controller_, "first", {}, host::seconds(1), [&] {
        fired_.push_back("first");
        // The running perform has already left the queue, so this removes only "second", due at 2
        // s and otherwise reached by the advance to 3 s.
        host::cancelPreviousPerformRequests(&controller_);
    });
    schedule(&controller_, "second", {}, 2, "second");
    clock_.advance(host::seconds(3));
    EXPECT_EQ(fired_, std::vector<std::string>{"first"});
}

TEST_F(DelayedPerformTest, RepeatingTimer_FiresEveryIntervalUntilInvalidated) {
    std::vector<std::int64_t> ticks;
    auto timer = host::Timer::schedule(host::seconds(0.25), true, [&](host::Timer& t) {
        ticks.push_back(host::now().count());
        // The fourth tick comes at 1 s, so the later advance of 10 s adds only the ticks at 0.75 s
        // and 1 s.
        if (ticks.size() == 4) {
            t.invalidate();
        }
    });
    clock_.advance(host::seconds(0.6));
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{250'000, 500'000}));
    EXPECT_TRUE(timer->isValid());
    clock_.advance(host::seconds(10));
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{250'000, 500'000, 750'000, 1'000'000}));
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(host::RunLoop::main().pendingCount(), 0u);
}

TEST_F(DelayedPerformTest, OneShotTimer_FiresOnceAndInvalidateBeforeDueStopsIt) {
    int fired = 0;
    auto once = host::Timer::schedule(host::seconds(30), false, [&](host::Timer&) { ++fired; });
    auto stopped =
        host::Timer::schedule(host::seconds(30), false, [&](host::Timer&) { fired += 10; });
    stopped->invalidate();
    clock_.advance(host::seconds(60));
    // The stopped timer would have added 10, so 1 shows that just the other one fired, and once.
    EXPECT_EQ(fired, 1);
    // A one-shot timer invalidates itself in fireFromLoop(), just before its callback is called.
    EXPECT_FALSE(once->isValid());
}

TEST_F(DelayedPerformTest, RepeatingTimer_LateLoopSkipsMissedFiringsAndKeepsPhase) {
    // A loop nobody drives: the clock moves past several firings before it runs.
    host::RunLoop idle;
    int ticks = 0;
    auto timer = host::Timer::schedule(
        host::seconds(1), true, [&](host::Timer&) { ++ticks; }, &idle);
    clock_.advance(host::seconds(3.5));
    EXPECT_EQ(ticks, 0);
    idle.runUntilIdle();
    EXPECT_EQ(ticks, 1);
    // The firing due at 1 s runs late at 3.5 s and those of 2 s and 3 s are skipped; the next is
    // at 4 s, a whole multiple of the interval, not 4.5 s.
    EXPECT_EQ(idle.nextDeadlineAfter(clock_.now()), host::Clock::TimePoint(4'000'000));
    timer->invalidate();
}

}  // namespace
