/*
 * Plays gestures on a virtual clock through a driver and a dispatcher, then compares two records:
 * the phases the target view was sent and the states a recogniser reported through its action.
 * Comparing both shows who ended up with the touch, since a recogniser that takes it leaves the
 * view with "cancelled" where it would otherwise get "ended". The target sits at (50, 100) in the
 * root, so a window point less that offset is the point in the view. Tests that loop over cases
 * remove their recognisers at the end of each pass, because the log they write to dies there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_view.h"

namespace host {
namespace {

// A view that writes down the touch phases it is sent.
class RecordingView : public View {
public:
    using View::View;
    std::vector<std::string> log;
    Point lastLocation;
    void touchesBegan(const TouchList& t, const Event*) override { note("began", t); }
    void touchesMoved(const TouchList& t, const Event*) override { note("moved", t); }
    void touchesEnded(const TouchList& t, const Event*) override { note("ended", t); }
    void touchesCancelled(const TouchList& t, const Event*) override { note("cancelled", t); }

private:
    // A run of equal phases is stored once, so a drag reads began, moved, ended however many steps
    // it has. The location is still updated on every call, from the first touch of the list, which
    // must therefore not be empty.
    void note(const char* what, const TouchList& t) {
        if (log.empty() || log.back() != what) {
            log.push_back(what);
        }
        lastLocation = t.front()->locationInView(this);
    }
};

// Records every state a recogniser reports through its action.
struct StateLog {
    std::vector<GestureState> states;
    // The action holds a pointer to this log, so the log must stay in place and alive for as long
    // as the recogniser can report.
    GestureRecognizer::Action action() {
        return [this](GestureRecognizer& r) { states.push_back(r.state()); };
    }
};

// Answers from plain flags, so a test can change its mind between two gestures without setting a
// new delegate. The defaults let a gesture begin and receive touches, but not run beside another.
class Delegate : public GestureRecognizerDelegate {
public:
    bool begin = true;
    bool receive = true;
    bool simultaneous = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override {
        return receive;
    }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&,
                                                        GestureRecognizer&) override {
        return simultaneous;
    }
};

class GestureTest : public ::testing::Test {
protected:
    // The order of these members matters: the clock is set up before anything that may read the
    // time and goes last, the dispatcher borrows the root, and the driver holds a reference to the
    // dispatcher.
    ScopedVirtualClock clock;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 400, 800});
    std::shared_ptr<RecordingView> target =
        std::make_shared<RecordingView>(Rect{50, 100, 300, 400});
    TouchDispatcher dispatcher{*root};
    TouchDriver driver{dispatcher};

    void SetUp() override { root->addSubview(target); }
    // Runs what the test left on the main queue while the views and the virtual clock still exist.
    void TearDown() override { main_queue::runUntilIdle(); }

    // Puts a recogniser of the given type on the target, reporting to the log. Settings are made
    // on the returned pointer before the fingers go down.
    template <typename R>
    std::shared_ptr<R> attach(StateLog& log) {
        auto r = std::make_shared<R>(log.action());
        target->addGestureRecognizer(r);
        return r;
    }
};

using S = GestureState;

TEST_F(GestureTest, Touches_ReachTheHitViewInItsOwnCoordinates) {
    driver.tap({60, 130});
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));
    // Window (60, 130) less the target's origin (50, 100) is (10, 30).
    EXPECT_DOUBLE_EQ(target->lastLocation.x, 10);
    EXPECT_DOUBLE_EQ(target->lastLocation.y, 30);
}

TEST_F(GestureTest, Touches_FollowATransformedView) {
    // Twice the size about its centre (200, 300): window (250, 300) is 50
    // points right of the centre, so 25 points in the view's own space.
    target->setTransform(AffineTransform::scale(2, 2));
    driver.tap({250, 300});
    ASSERT_FALSE(target->log.empty());
    // The view is 300 by 400, so its centre is (150, 200) in its own space; the touch is level
    // with it, and only x shifts.
    EXPECT_NEAR(target->lastLocation.x, 150 + 25.0, 1e-9);
    EXPECT_NEAR(target->lastLocation.y, 200, 1e-9);
}

// A tap reports Ended alone, with no Began before it. The view has already been sent "began" by
// then, so its touch has to be cancelled, not just withheld.
TEST_F(GestureTest, Tap_RecognisesOnceOnLiftAndCancelsTheViewsTouch) {
    StateLog log;
    attach<TapGestureRecognizer>(log);
    driver.tap({100, 200});
    EXPECT_EQ(log.states, std::vector<S>{S::Ended});
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(target->gestureRecognizers()[0]->view(), target.get());
    // The location can still be read after the finger has gone: window x 100 is 50 in the target.
    EXPECT_DOUBLE_EQ(target->gestureRecognizers()[0]->locationInView(target.get()).x, 50);
}

TEST_F(GestureTest, Tap_WithoutCancellingLetsTheViewEndItsTouch) {
    StateLog log;
    auto tap = attach<TapGestureRecognizer>(log);
    tap->setCancelsTouchesInView(false);
    driver.tap({100, 200});
    EXPECT_EQ(log.states, std::vector<S>{S::Ended});
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GestureTest, Tap_DoubleNeedsTheSecondTapInTime) {
    struct Case {
        double pauseS;
        bool recognised;
    };
    // The pauses fall either side of the dispatcher's multi-tap interval of 0.35 s. The second tap
    // is a point or two off the first, well within the distance allowed.
    for (const Case c : {Case{0.1, true}, Case{0.6, false}}) {
        StateLog log;
        auto tap = attach<TapGestureRecognizer>(log);
        tap->setNumberOfTapsRequired(2);
        driver.tap({100, 200});
        TouchDriver::wait(c.pauseS);
        driver.tap({102, 201});
        EXPECT_EQ(log.states.size(), c.recognised ? 1u : 0u) << "pause " << c.pauseS;
        target->removeGestureRecognizer(tap.get());
        // Longer than the multi-tap interval, so that the first tap of the next pass is not
        // counted as a further tap of this one.
        TouchDriver::wait(1);
    }
}

TEST_F(GestureTest, Tap_FailsWhenTheFingerWanders) {
    StateLog log;
    auto tap = attach<TapGestureRecognizer>(log);
    // The finger ends 40 points from where it went down. A recogniser that fails takes nothing
    // from the view, which sees its touch through to "ended".
    driver.drag({100, 200}, {140, 200}, 4, 0.1);
    EXPECT_TRUE(log.states.empty());
    EXPECT_EQ(target->log.back(), "ended");
}

TEST_F(GestureTest, LongPress_BeginsAfterTheHoldThenFollowsAndEnds) {
    StateLog log;
    auto press = attach<LongPressGestureRecognizer>(log);
    driver.down(1, {100, 200});
    // The two waits of 0.3 s put the required hold between them. No touch event arrives in the
    // second one, so it is passing time alone that makes the press begin.
    TouchDriver::wait(0.3);
    EXPECT_EQ(press->state(), S::Possible);
    TouchDriver::wait(0.3);
    EXPECT_EQ(press->state(), S::Began);
    EXPECT_EQ(target->log.back(), "cancelled");  // the recogniser took the touch
    driver.move(1, {150, 260});
    driver.up(1);
    EXPECT_EQ(log.states, (std::vector<S>{S::Began, S::Changed, S::Ended}));
    // The log has no entry for this return to Possible: the reset at the end of the sequence is
    // not reported through the action.
    EXPECT_EQ(press->state(), S::Possible);  // reset for the next sequence
}

TEST_F(GestureTest, LongPress_FailsWhenLiftedEarlyOrMovedAway) {
    StateLog log;
    auto press = attach<LongPressGestureRecognizer>(log);
    driver.tap({100, 200});
    // The tap lifts after 0.05 s; the long wait then shows that no press begins once the finger
    // has gone.
    TouchDriver::wait(1);
    driver.down(1, {100, 200});
    // Moving 30 points rules the press out, although the finger then stays down for a full second.
    driver.move(1, {130, 200});
    TouchDriver::wait(1);
    driver.up(1);
    EXPECT_TRUE(log.states.empty());
}

TEST_F(GestureTest, Pan_BeginsPastTheHysteresisAndReportsTranslationAndVelocity) {
    StateLog log;
    auto pan = attach<PanGestureRecognizer>(log);
    Point translation;
    Point velocity;
    // This target is called as well as the action given at construction, so the log still fills.
    // Capturing by reference keeps the recogniser from owning itself through its own callback.
    pan->addTarget(this, [&](GestureRecognizer&) {
        translation = pan->translationInView(nullptr);
        velocity = pan->velocityInView(nullptr);
    });
    driver.down(1, {100, 200});
    // Five points are too few to begin, but they are not lost: the translation reported at Began
    // is the whole 25 points from the touch down.
    driver.move(1, {105, 200});
    EXPECT_EQ(pan->state(), S::Possible);
    TouchDriver::wait(0.1);
    driver.move(1, {125, 200});
    EXPECT_EQ(pan->state(), S::Began);
    EXPECT_DOUBLE_EQ(translation.x, 25);
    EXPECT_NEAR(velocity.x, 200, 1e-6);  // 20 points in 0.1 s
    // Lifting without another move goes from Began straight to Ended, with no Changed between.
    driver.up(1);
    EXPECT_EQ(log.states, (std::vector<S>{S::Began, S::Ended}));
}

TEST_F(GestureTest, Pan_TranslationCanBeResetInMidGesture) {
    StateLog log;
    auto pan = attach<PanGestureRecognizer>(log);
    driver.drag({100, 200}, {160, 200}, 6, 0.1, false);
    // Zeroing the translation makes the finger's present place, (160, 200), the new origin, so the
    // move to (170, 210) reads as (10, 10).
    pan->setTranslation({0, 0}, nullptr);
    driver.move(1, {170, 210});
    EXPECT_DOUBLE_EQ(pan->translationInView(nullptr).x, 10);
    EXPECT_DOUBLE_EQ(pan->translationInView(nullptr).y, 10);
    driver.up(1);
}

TEST_F(GestureTest, Swipe_RecognisesOnlyFastMovesInItsDirections) {
    struct Case {
        std::uint32_t directions;
        Point to;
        double durationS;
        bool recognised;
    };
    // Directions are bits and may be combined. The sideways drag covers 100 points, at 1000 points
    // a second in 0.1 s but only 50 in 2 s. The steep one goes 80 across and 100 down, so it is
    // not mainly to the right.
    const Case cases[] = {
        {SwipeGestureRecognizer::Right, {250, 200}, 0.1, true},
        {SwipeGestureRecognizer::Left, {250, 200}, 0.1, false},
        {SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Right, {250, 200}, 0.1, true},
        {SwipeGestureRecognizer::Down, {150, 320}, 0.1, true},
        {SwipeGestureRecognizer::Right, {250, 200}, 2.0, false},  // too slow
        {SwipeGestureRecognizer::Right, {230, 300}, 0.1, false},  // too steep
    };
    for (const Case& c : cases) {
        StateLog log;
        auto swipe = attach<SwipeGestureRecognizer>(log);
        swipe->setDirection(c.directions);
        driver.drag({150, 200}, c.to, 10, c.durationS);
        EXPECT_EQ(!log.states.empty(), c.recognised)
            << c.to.x << "," << c.to.y << " in " << c.durationS;
        // Left in place, this recogniser would also see the next case's drag, with the wrong
        // directions and a log that no longer exists.
        target->removeGestureRecognizer(swipe.get());
    }
}

TEST_F(GestureTest, Rotation_ReportsTheAngleTurned) {
    StateLog log;
    auto rotation = attach<RotationGestureRecognizer>(log);
    double last = 0;
    // Each report overwrites the value, so the check below is on the angle at the last one, Ended:
    // the turn is still readable after the lift.
    rotation->addTarget(this, [&](GestureRecognizer&) { last = rotation->rotation(); });
    driver.rotate({200, 300}, 50, std::numbers::pi / 4);
    EXPECT_NEAR(last, std::numbers::pi / 4, 1e-9);
    EXPECT_EQ(log.states.front(), S::Began);
    EXPECT_EQ(log.states.back(), S::Ended);
}

TEST_F(GestureTest, Rotation_ASingleFingerNeverBegins) {
    StateLog log;
    attach<RotationGestureRecognizer>(log);
    // The finger travels 100 points each way, so it is the missing second finger that keeps the
    // rotation from beginning, not too short a move.
    driver.drag({100, 200}, {200, 300});
    EXPECT_TRUE(log.states.empty());
}

TEST_F(GestureTest, Delegate_CanStopBeginningOrReceiving) {
    StateLog log;
    auto tap = attach<TapGestureRecognizer>(log);
    auto delegate = std::make_shared<Delegate>();
    tap->setDelegate(delegate);
    delegate->begin = false;
    driver.tap({100, 200});
    EXPECT_TRUE(log.states.empty());
    // A refused tap does not cancel the view's touch, even though cancelling is on.
    EXPECT_EQ(target->log.back(), "ended");

    // Turned back on before the other flag goes off, so that each refusal is shown to work alone.
    delegate->begin = true;
    delegate->receive = false;
    driver.tap({100, 200});
    EXPECT_TRUE(log.states.empty());

    delegate->receive = true;
    driver.tap({100, 200});
    // The log is not emptied between the taps, so a count of one means that only the third was
    // recognised.
    EXPECT_EQ(log.states.size(), 1u);
}

TEST_F(GestureTest, Recognisers_ExcludeEachOtherUnlessTheDelegateAllowsBoth) {
    for (bool together : {false, true}) {
        StateLog panLog;
        StateLog pressLog;
        auto pan = attach<PanGestureRecognizer>(panLog);
        auto press = std::make_shared<LongPressGestureRecognizer>(pressLog.action());
        // The press is on the root and the pan on its subview: recognisers compete for a touch
        // across the whole chain of ancestors, not just within one view.
        root->addGestureRecognizer(press);
        auto delegate = std::make_shared<Delegate>();
        delegate->simultaneous = together;
        // Only the pan has a delegate, so a yes from one side is enough for both to run.
        pan->setDelegate(delegate);
        driver.down(1, {100, 200});
        TouchDriver::wait(0.6);  // the press begins first
        // A move of 60 points is more than the pan needs, so an empty log means that the press
        // held it back.
        driver.move(1, {160, 200});
        driver.up(1);
        EXPECT_EQ(pressLog.states.front(), S::Began);
        EXPECT_EQ(!panLog.states.empty(), together);
        target->removeGestureRecognizer(pan.get());
        root->removeGestureRecognizer(press.get());
    }
}

// Recognisers that answer the two "prevent" questions as told.
template <typename Base>
class Answering : public Base {
public:
    using Base::Base;
    // Both start as yes, the pair of answers under which a prevention goes ahead; a test turns off
    // the side it is about.
    bool canPrevent = true;
    bool canBePrevented = true;
    bool canPreventGestureRecognizer(const GestureRecognizer&) const override { return canPrevent; }
    bool canBePreventedByGestureRecognizer(const GestureRecognizer&) const override {
        return canBePrevented;
    }
};

TEST_F(GestureTest, Recognisers_APreventionNeedsBothToAgree) {
    struct Case {
        bool pressCanPrevent;
        bool panCanBePrevented;
        bool panRecognises;
    };
    // The press is asked whether it can prevent and the pan whether it can be prevented. Only two
    // yeses keep the pan from recognising; in the other three cases it runs beside the press with
    // no delegate involved.
    for (const Case c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true},
                         Case{false, false, true}}) {
        StateLog panLog;
        StateLog pressLog;
        auto pan = std::make_shared<Answering<PanGestureRecognizer>>(panLog.action());
        pan->canBePrevented = c.panCanBePrevented;
        target->addGestureRecognizer(pan);
        auto press = std::make_shared<Answering<LongPressGestureRecognizer>>(pressLog.action());
        press->canPrevent = c.pressCanPrevent;
        root->addGestureRecognizer(press);
        driver.down(1, {100, 200});
        TouchDriver::wait(0.6);  // the press begins first
        driver.move(1, {160, 200});
        driver.up(1);
        ASSERT_FALSE(pressLog.states.empty());
        EXPECT_EQ(pressLog.states.front(), S::Began);
        EXPECT_EQ(!panLog.states.empty(), c.panRecognises)
            << c.pressCanPrevent << " " << c.panCanBePrevented;
        target->removeGestureRecognizer(pan.get());
        root->removeGestureRecognizer(press.get());
    }
}

TEST_F(GestureTest, Disabling_InMidGestureCancels) {
    StateLog log;
    auto pan = attach<PanGestureRecognizer>(log);
    driver.drag({100, 200}, {160, 200}, 6, 0.1, false);
    // The pan is past Began with its finger still down. Disabling it reports Cancelled, and the
    // lift that follows adds no further state.
    pan->setEnabled(false);
    driver.up(1);
    EXPECT_EQ(log.states.back(), S::Cancelled);
}

TEST_F(GestureTest, CancelAll_CancelsViewsAndRecognisers) {
    StateLog log;
    auto pan = attach<PanGestureRecognizer>(log);
    // With cancelling on, the pan itself would have sent the view "cancelled" when it began, and
    // the check below would prove nothing about cancelAllTouches.
    pan->setCancelsTouchesInView(false);
    driver.drag({100, 200}, {160, 200}, 6, 0.1, false);
    driver.cancel();
    EXPECT_EQ(log.states.back(), S::Cancelled);
    EXPECT_EQ(target->log.back(), "cancelled");
    // The cancel ends the sequence by itself: finger 1 was never lifted, yet it is no longer
    // tracked.
    EXPECT_FALSE(dispatcher.isTracking());
}

TEST_F(GestureTest, TapCount_CountsQuickTapsAtOnePlace) {
    std::vector<int> counts;
    struct Counter : View {
        using View::View;
        std::vector<int>* out = nullptr;
        void touchesBegan(const TouchList& t, const Event*) override {
            out->push_back(t.front()->tapCount());
        }
        void touchesEnded(const TouchList&, const Event*) override {}
    };
    auto v = std::make_shared<Counter>(Rect{0, 0, 400, 800});
    v->out = &counts;
    // Added after the target and covering the whole root, this view lies on top and gets the
    // touches.
    root->addSubview(v);
    driver.tap({100, 100}, 2);
    TouchDriver::wait(1);
    driver.tap({100, 100});
    driver.tap({300, 600});
    // The pair is 0.1 s apart and counts 1, 2. A second's wait starts again at 1, and the last
    // tap, though it follows at once, is some 538 points away and so is a first tap too.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

}  // namespace
}  // namespace host
