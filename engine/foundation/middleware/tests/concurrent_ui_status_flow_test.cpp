/*
 * Checks which transitions ConcurrentUiStatusFlowHandler accepts from a status, where they lead,
 * and how a TC flow asked for too early is kept as a flag and entered when the running step ends.
 * Driven brings a new handler to a starting status by playing a path of accepted transitions; the
 * test then applies more and compares the answer and the status. TransitStatus fills its second
 * argument with the status after the call even when it refuses, which the checks after a refusal
 * rely on.
 */
#include "engine/foundation/middleware/concurrent_ui_status_flow_handler.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using H = Orvane::ConcurrentUiStatusFlowHandler;

// Drives a fresh handler through the given transitions and returns it.
struct Driven {
    H handler;
    explicit Driven(const std::vector<H::Transition_t>& path) {
        H::Status_t s;
        for (H::Transition_t t : path)
            EXPECT_TRUE(handler.TransitStatus(t, s)) << "setting up with " << t;
    }
};

TEST(UiStatusFlow, NewHandlerStartsIdle) {
    H h;
    EXPECT_EQ(0, h.GetStatus());
    EXPECT_FALSE(h.CanTransitStatus(H::PlotterDiscoveryStart));
    H::Status_t s;
    EXPECT_TRUE(h.TransitStatus(H::SonarDiscoveryStart, s));
    EXPECT_EQ(1, s);
    // Repeating the transition that led into a status is accepted and changes nothing.
    EXPECT_TRUE(h.TransitStatus(H::SonarDiscoveryStart, s));
    EXPECT_EQ(1, s);
}

// Every transition from every status, with and without a pending TC flow.
TEST(UiStatusFlow, TransitionTable) {
    // Paths that reach each status with the flag clear.
    const std::vector<std::vector<H::Transition_t>> kReach = {
        {},
        {H::SonarDiscoveryStart},
        {H::SonarDiscoveryStart, H::PlotterDiscoveryStart},
        {H::SonarDiscoveryStart, H::PlotterDiscoveryStart, H::PlotterDiscoveryDone},
        {H::SonarDiscoveryStart, H::PlotterDiscoveryStart, H::PlotterDiscoveryDone, H::BeginPS},
    };
    struct Row {
        int from;
        H::Transition_t t;
        bool allowed;
        int to;
    };
    const Row kRows[] = {
        {0, H::SonarDiscoveryStart, true, 1},
        {0, H::PlotterDiscoveryStart, false, 0},
        {0, H::PlotterDiscoveryDone, false, 0},
        {0, H::BeginPS, false, 0},
        {0, H::EndPS, false, 0},
        {0, H::BeginTCFlow, false, 0},
        {0, H::EndTCFlow, false, 0},
        {1, H::SonarDiscoveryStart, true, 1},
        {1, H::PlotterDiscoveryStart, true, 2},
        {1, H::PlotterDiscoveryDone, false, 1},
        {1, H::BeginPS, false, 1},
        {2, H::PlotterDiscoveryStart, true, 2},
        {2, H::PlotterDiscoveryDone, true, 3},
        {2, H::SonarDiscoveryStart, false, 2},
        {2, H::BeginTCFlow, false, 2},
        {3, H::PlotterDiscoveryDone, true, 3},
        {3, H::BeginPS, true, 4},
        {3, H::EndPS, true, 3},
        {3, H::BeginTCFlow, true, 5},
        {3, H::EndTCFlow, true, 3},
        {3, H::SonarDiscoveryStart, false, 3},
        {4, H::BeginPS, true, 4},
        {4, H::EndPS, true, 3},
        {4, H::BeginTCFlow, false, 4},
        {4, H::EndTCFlow, false, 4},
        {4, H::PlotterDiscoveryDone, false, 4},
    };
    for (const Row& r : kRows) {
        // kReach is indexed by the status it reaches, so its paths must stay in that order: from 2
        // plays two transitions. A new handler per row is needed because a refused BeginTCFlow can
        // leave the flag set.
        Driven d(kReach[r.from]);
        ASSERT_EQ(r.from, d.handler.GetStatus());
        EXPECT_EQ(r.allowed, d.handler.CanTransitStatus(r.t)) << "from " << r.from << " by " << r.t;
        // Starts at idle, so a refusal from status 2 shows that the status was written all the
        // same.
        H::Status_t s = H::kIdle;
        EXPECT_EQ(r.allowed, d.handler.TransitStatus(r.t, s)) << "from " << r.from << " by " << r.t;
        EXPECT_EQ(r.to, s) << "from " << r.from << " by " << r.t;
        EXPECT_EQ(r.to, d.handler.GetStatus());
    }
}

TEST(UiStatusFlow, TcFlowAskedDuringPsFollowsIt) {
    Driven d(
        {H::SonarDiscoveryStart, H::PlotterDiscoveryStart, H::PlotterDiscoveryDone, H::BeginPS});
    H::Status_t s;
    // Refused, but remembered: EndPS then leads to 5 instead of 3.
    EXPECT_FALSE(d.handler.TransitStatus(H::BeginTCFlow, s));
    EXPECT_EQ(4, s);
    EXPECT_TRUE(d.handler.TransitStatus(H::EndPS, s));
    EXPECT_EQ(5, s);
    // From the TC flow the discovery may end again and PS may end, both staying in it.
    EXPECT_TRUE(d.handler.TransitStatus(H::EndTCFlow, s));
    EXPECT_EQ(3, s);
}

TEST(UiStatusFlow, CancelledTcRequestIsForgotten) {
    Driven d(
        {H::SonarDiscoveryStart, H::PlotterDiscoveryStart, H::PlotterDiscoveryDone, H::BeginPS});
    H::Status_t s;
    EXPECT_FALSE(d.handler.TransitStatus(H::BeginTCFlow, s));
    // Refused from status 4 as well, yet it clears the flag, and EndPS ends in 3.
    EXPECT_FALSE(d.handler.TransitStatus(H::EndTCFlow, s));
    EXPECT_TRUE(d.handler.TransitStatus(H::EndPS, s));
    EXPECT_EQ(3, s);
}

TEST(UiStatusFlow, TcAskedDuringDiscoveryFollowsIt) {
    Driven d({H::SonarDiscoveryStart, H::PlotterDiscoveryStart});
    H::Status_t s;
    EXPECT_FALSE(d.handler.TransitStatus(H::BeginTCFlow, s));
    // The flag works for the discovery too, which here ends in 5 instead of 3.
    EXPECT_TRUE(d.handler.TransitStatus(H::PlotterDiscoveryDone, s));
    EXPECT_EQ(5, s);
}

TEST(UiStatusFlow, CanTransitNeverTouchesTheFlag) {
    Driven d(
        {H::SonarDiscoveryStart, H::PlotterDiscoveryStart, H::PlotterDiscoveryDone, H::BeginPS});
    // Had the question set the flag, EndPS would lead to 5.
    EXPECT_FALSE(d.handler.CanTransitStatus(H::BeginTCFlow));
    H::Status_t s;
    EXPECT_TRUE(d.handler.TransitStatus(H::EndPS, s));
    EXPECT_EQ(3, s);
}

TEST(UiStatusFlow, ResetGoesToOneExceptFromIdle) {
    H idle;
    // A value other than idle, so the 0 below proves that ResetStatus wrote it.
    H::Status_t s = H::kTCFlow;
    idle.ResetStatus(s);
    EXPECT_EQ(0, s);

    Driven d({H::SonarDiscoveryStart, H::PlotterDiscoveryStart, H::PlotterDiscoveryDone,
              H::BeginTCFlow});
    ASSERT_EQ(5, d.handler.GetStatus());
    d.handler.ResetStatus(s);
    EXPECT_EQ(1, s);
    // The flag went with the reset: the next discovery ends in status 3.
    EXPECT_TRUE(d.handler.TransitStatus(H::PlotterDiscoveryStart, s));
    EXPECT_TRUE(d.handler.TransitStatus(H::PlotterDiscoveryDone, s));
    EXPECT_EQ(3, s);
}

TEST(UiStatusFlow, UnknownTransitionChangesNothing) {
    Driven d(
        {H::SonarDiscoveryStart, H::PlotterDiscoveryStart, H::PlotterDiscoveryDone, H::BeginPS});
    H::Status_t s;
    EXPECT_FALSE(d.handler.TransitStatus(H::BeginTCFlow, s));  // flag set
    // One past the values 0 to 6 that the thread test runs through.
    const auto unknown = static_cast<H::Transition_t>(7);
    EXPECT_FALSE(d.handler.CanTransitStatus(unknown));
    EXPECT_FALSE(d.handler.TransitStatus(unknown, s));
    EXPECT_EQ(4, s);
    EXPECT_TRUE(d.handler.TransitStatus(H::EndPS, s));
    EXPECT_EQ(5, s);  // the flag survived the unknown value
}

TEST(UiStatusFlow, ConcurrentScreensSeeOnlyTableStatuses) {
    H h;
    std::vector<std::thread> screens;
    for (int i = 0; i < 4; ++i) {
        screens.emplace_back([&h, i] {
            H::Status_t s;
            for (int n = 0; n < 2000; ++n) {
                // The offset i keeps the threads out of step: the first starts with value 0, the
                // fourth with 3. Which calls succeed depends on the interleaving, so the answer is
                // ignored and only the range of the status is checked.
                h.TransitStatus(static_cast<H::Transition_t>((n + i) % 7), s);
                EXPECT_GE(s, 0);
                EXPECT_LE(s, 5);
            }
        });
    }
    for (auto& t : screens) t.join();
    EXPECT_LE(h.GetStatus(), 5);
}

}  // namespace
