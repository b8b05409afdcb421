/*
 * Drives the status gate through sequences of numbered transitions and checks three things:
 * whether each is accepted, which status follows, and which changes are announced through the
 * notification centre. The fixture listens to its own gate and collects the announced statuses in
 * order. A transition 5 refused in status 1 or 4 is remembered and changes where transition 2
 * later leads, so the outcome depends on the history and not just on the current status.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/api/map/orvi_concurrent_ui_status_flow_handler.h"
#include "host/foundation/host_notification_center.h"

namespace {

// Records the statuses the handler announces.
class FlowGateTest : public testing::Test {
protected:
    // Passing the gate as the object limits the observer to this gate's notifications. A
    // notification without the status key is recorded as -1, which no expected list contains, so
    // it fails the comparison.
    void SetUp() override {
        host::NotificationCenter::defaultCenter().addObserver(
            this, OrviConcurrentUIStatusDidChange, &gate, [this](const host::Notification& n) {
                announced.push_back(
                    static_cast<int>(n.userInfo.getInt(kUIFlowHandlerStatusKey).value_or(-1)));
            });
    }
    // The notification centre is shared by all tests and the observer holds a pointer to this
    // fixture, so it has to be removed before the fixture goes.
    void TearDown() override { host::NotificationCenter::defaultCenter().removeObserver(this); }

    OrviConcurrentUIStatusFlowHandler gate;
    std::vector<int> announced;
};

struct Step {
    int transition;
    bool accepted;
    // The status expected after the step; for a refused step this is the status before it.
    int status;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> announced;
};

// The announced lists hold real changes only. In the second sequence transition 4 is accepted in
// status 5 but leaves it at 5, so eight steps give seven announcements. In the third, the refused
// 5 makes the later transition 2 end in 5 instead of 3.
const SequenceCase kSequences[] = {
    {"RefusedFromIdleThenSonar", {{1, false, 0}, {0, true, 1}, {0, true, 1}}, {1}},
    {"DiscoveryThenTideFlowAndSession",
     {{0, true, 1},
      {1, true, 2},
      {2, true, 3},
      {5, true, 5},
      {4, true, 5},
      {6, true, 3},
      {3, true, 4},
      {4, true, 3}},
     {1, 2, 3, 5, 3, 4, 3}},
    {"RefusedTideRequestIsRememberedUntilDiscoveryEnds",
     {{0, true, 1}, {5, false, 1}, {0, true, 1}, {1, true, 2}, {2, true, 5}},
     {1, 2, 5}},
    {"EndingTideFlowDropsTheRequestEvenWhenRefused",
     {{0, true, 1}, {5, false, 1}, {6, false, 1}, {1, true, 2}, {2, true, 3}},
     {1, 2, 3}},
    {"SessionCannotStartDuringDiscovery", {{0, true, 1}, {1, true, 2}, {3, false, 2}}, {1, 2}},
};

class FlowGateSequenceTest : public FlowGateTest,
                             public testing::WithParamInterface<SequenceCase> {};

TEST_P(FlowGateSequenceTest, FollowsTheTransitionTable) {
    const SequenceCase& c = GetParam();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        EXPECT_EQ(gate.performTransitionStatusTo(step.transition), step.accepted) << "step " << i;
        EXPECT_EQ(gate.getUIFlowHandlerStatus(), step.status) << "step " << i;
    }
    // Compared without waiting, so the gate has to announce a change before
    // performTransitionStatusTo returns.
    EXPECT_EQ(announced, c.announced);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, FlowGateSequenceTest, testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowGateTest, Notification_CarriesTheHandlerAsObject) {
    const void* sender = nullptr;
    // Registered for any sender, so that the object in the notification is what identifies the
    // gate. The address of the local variable serves as the observer's key, and the observer is
    // removed before that variable goes.
    host::NotificationCenter::defaultCenter().addObserver(
        &sender, OrviConcurrentUIStatusDidChange, nullptr,
        [&sender](const host::Notification& n) { sender = n.object; });
    ASSERT_TRUE(gate.performTransitionStatusTo(0));
    host::NotificationCenter::defaultCenter().removeObserver(&sender);
    EXPECT_EQ(sender, &gate);
}

// Status 3 is used for the second half because transition 5 would be accepted there, so a 12
// mistaken for it would show as a change to 5.
TEST_F(FlowGateTest, TransitionOutsideTheTableIsRefusedAndChangesNothing) {
    for (int bad : {9, 7, -1}) {
        EXPECT_FALSE(gate.canChangeStatus(bad)) << bad;
        EXPECT_FALSE(gate.performTransitionStatusTo(bad)) << bad;
    }
    EXPECT_EQ(gate.getUIFlowHandlerStatus(), 0);
    EXPECT_TRUE(announced.empty());
    // Nor does it act as a tide-flow request or its end from status 3.
    ASSERT_TRUE(gate.performTransitionStatusTo(0));
    ASSERT_TRUE(gate.performTransitionStatusTo(1));
    ASSERT_TRUE(gate.performTransitionStatusTo(2));
    EXPECT_FALSE(gate.performTransitionStatusTo(12));
    EXPECT_EQ(gate.getUIFlowHandlerStatus(), 3);
}

// A reset from status 4 goes to 1, not to 0, and announces nothing. Transition 2 then ends in 3;
// had the remembered request survived, it would end in 5.
TEST_F(FlowGateTest, ResetFromSessionLandsOnSonarDiscoveryAndDropsTheRequest) {
    for (int t : {0, 1, 2, 3}) ASSERT_TRUE(gate.performTransitionStatusTo(t));
    ASSERT_FALSE(gate.performTransitionStatusTo(5));  // remembered while in the session
    announced.clear();
    gate.resetStatus();
    EXPECT_EQ(gate.getUIFlowHandlerStatus(), 1);
    EXPECT_TRUE(announced.empty());
    ASSERT_TRUE(gate.performTransitionStatusTo(1));
    ASSERT_TRUE(gate.performTransitionStatusTo(2));
    EXPECT_EQ(gate.getUIFlowHandlerStatus(), 3);  // the request went with the reset
}

TEST_F(FlowGateTest, ResetFromIdleStaysIdle) {
    gate.resetStatus();
    EXPECT_EQ(gate.getUIFlowHandlerStatus(), 0);
}

// canChangeStatus only answers. Asking about 5 in status 1 leaves no request behind, whereas
// performing it there would send the later transition 2 to 5.
TEST_F(FlowGateTest, AskingNeverRecordsATideRequest) {
    ASSERT_TRUE(gate.performTransitionStatusTo(0));
    EXPECT_FALSE(gate.canChangeStatus(5));
    ASSERT_TRUE(gate.performTransitionStatusTo(1));
    ASSERT_TRUE(gate.performTransitionStatusTo(2));
    EXPECT_EQ(gate.getUIFlowHandlerStatus(), 3);
    EXPECT_TRUE(gate.canChangeStatus(5));
    EXPECT_EQ(gate.getUIFlowHandlerStatus(), 3);
}

struct TranslationCase {
    int in;
    int transition;
    int status;
};

// Unknown transitions fall back to 0 and unknown statuses to 3. The value 6 separates the two
// ranges: it is a valid transition but not a valid status. Both directions give the same numbers.
TEST(FlowGateTranslation, KeepsTheEngineFallbacks) {
    const TranslationCase kCases[] = {
        {0, 0, 0}, {1, 1, 1}, {5, 5, 5}, {6, 6, 3}, {9, 0, 3}, {-2, 0, 3},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(OrviConcurrentUIStatusFlowHandler::translateOrviToOrvTransitionStatus(c.in),
                  c.transition)
            << c.in;
        EXPECT_EQ(OrviConcurrentUIStatusFlowHandler::translateOrvToOrviTransitionStatus(c.in),
                  c.transition)
            << c.in;
        EXPECT_EQ(OrviConcurrentUIStatusFlowHandler::translateOrviToOrvStatus(c.in), c.status)
            << c.in;
        EXPECT_EQ(OrviConcurrentUIStatusFlowHandler::translateOrvToOrviStatus(c.in), c.status)
            << c.in;
    }
}

}  // namespace
