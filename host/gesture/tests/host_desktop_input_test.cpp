// A desktop's mouse, wheel, fingers and keys as the window's touches and
// typing, on the virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/gesture/host_desktop_input.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/ui/host_text_field.h"
#include "host/window/host_window.h"

namespace host {
namespace {

// Notes each touch phase with the number of fingers and their window points.
class FingerLog : public View {
public:
    using View::View;
    struct Entry {
        std::string phase;
        std::vector<Point> points;  // every finger down, in the event's order
        std::vector<int> taps;      // their tap counts
    };
    std::vector<Entry> log;
    void touchesBegan(const TouchList&, const Event* e) override { note("began", e); }
    void touchesMoved(const TouchList&, const Event* e) override { note("moved", e); }
    void touchesEnded(const TouchList&, const Event* e) override { note("ended", e); }
    void touchesCancelled(const TouchList&, const Event* e) override { note("cancelled", e); }

private:
    void note(const char* phase, const Event* e) {
        Entry entry{phase, {}, {}};
        if (e != nullptr) {
            for (const Touch* t : e->allTouches()) {
                entry.points.push_back(t->locationInWindow());
                entry.taps.push_back(t->tapCount());
            }
        }
        log.push_back(entry);
    }
};

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_shared<Window>(Rect(0, 0, 400, 400));
        view_ = std::make_shared<FingerLog>(Rect(0, 0, 400, 400));
        window_->addSubview(view_);
        window_->makeKeyAndVisible();
        input_ = std::make_unique<DesktopInput>([this] { return window_; });
    }
    void TearDown() override {
        input_.reset();
        RunLoop::main().discardPending();
    }
    std::vector<std::string> Phases() const {
        std::vector<std::string> out;
        for (const auto& e : view_->log) out.push_back(e.phase);
        return out;
    }

    ScopedVirtualClock clock_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<FingerLog> view_;
    std::unique_ptr<DesktopInput> input_;
};

TEST_F(DesktopInputTest, AMouseDragIsOneFinger) {
    input_->mouseDown({100, 100});
    input_->mouseDragged({120, 110});
    input_->mouseUp({130, 115});
    EXPECT_EQ(Phases(), (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    ASSERT_EQ(view_->log[2].points.size(), 1u);
    EXPECT_EQ(view_->log[2].points[0], (Point{130, 115}));
    EXPECT_FALSE(input_->touching());
    // A move without the button down, or a second release, touches nothing.
    input_->mouseDragged({10, 10});
    input_->mouseUp({10, 10});
    EXPECT_EQ(view_->log.size(), 4u);
}

TEST_F(DesktopInputTest, EachWheelNotchIsAPinchAboutThePointerThatLiftsAtOnce) {
    // One notch, then a turn of two in one event: two pinches, each lifted
    // as soon as its fingers have spread, as a released pinch is.
    input_->wheel({200, 150}, 1);
    EXPECT_FALSE(input_->touching());
    input_->wheel({200, 150}, 2);
    EXPECT_FALSE(input_->touching());
    EXPECT_EQ(Phases(),
              (std::vector<std::string>{"began", "moved", "ended", "began", "moved", "ended"}));
    for (const std::size_t began : {0u, 3u}) {
        ASSERT_EQ(view_->log[began].points.size(), 2u);
        EXPECT_EQ(view_->log[began].points[0], (Point{200 - DesktopInput::kWheelHalfSpanPt, 150}));
        EXPECT_EQ(view_->log[began].points[1], (Point{200 + DesktopInput::kWheelHalfSpanPt, 150}));
    }
    // Each pinch spread by 1.1 a notch about the pointer.
    const double halves[] = {
        DesktopInput::kWheelHalfSpanPt * DesktopInput::kWheelStep,
        DesktopInput::kWheelHalfSpanPt * std::pow(DesktopInput::kWheelStep, 2)};
    for (int pinch = 0; pinch < 2; ++pinch) {
        const auto& lifted = view_->log[static_cast<std::size_t>(pinch * 3 + 2)].points;
        ASSERT_EQ(lifted.size(), 2u);
        EXPECT_NEAR(lifted[0].x, 200 - halves[pinch], 1e-9);
        EXPECT_NEAR(lifted[1].x, 200 + halves[pinch], 1e-9);
        EXPECT_EQ(lifted[0].y, 150);
    }
    // Nothing is left to lift later.
    clock_.advance(seconds(DesktopInput::kWheelQuietS * 2));
    EXPECT_EQ(view_->log.size(), 6u);
}

TEST_F(DesktopInputTest, ATouchpadsScrollInPartsOfANotchIsOnePinchThatLiftsWhenQuiet) {
    input_->wheel({200, 150}, 0.5);
    input_->wheel({200, 150}, 0.25);
    input_->wheel({200, 150}, 0.25);
    EXPECT_TRUE(input_->touching());
    EXPECT_EQ(Phases(), (std::vector<std::string>{"began", "moved", "moved", "moved"}));
    // A whole notch in all.
    const auto& last = view_->log.back().points;
    ASSERT_EQ(last.size(), 2u);
    const double half = DesktopInput::kWheelHalfSpanPt * DesktopInput::kWheelStep;
    EXPECT_NEAR(last[0].x, 200 - half, 1e-9);
    EXPECT_NEAR(last[1].x, 200 + half, 1e-9);
    // Not yet quiet long enough.
    clock_.advance(seconds(DesktopInput::kWheelQuietS * 0.9));
    EXPECT_TRUE(input_->touching());
    clock_.advance(seconds(DesktopInput::kWheelQuietS));
    EXPECT_FALSE(input_->touching());
    EXPECT_EQ(view_->log.back().phase, "ended");
}

TEST_F(DesktopInputTest, TheWheelTowardsTheUserClosesTheFingers) {
    input_->wheel({200, 200}, -2);
    const auto& last = view_->log.back().points;
    ASSERT_EQ(last.size(), 2u);
    EXPECT_NEAR(last[1].x - last[0].x,
                2 * DesktopInput::kWheelHalfSpanPt / std::pow(DesktopInput::kWheelStep, 2), 1e-9);
}

TEST_F(DesktopInputTest, AClickEndsTheWheelPinchFirstAndTheNextPinchIsNoDoubleTap) {
    input_->wheel({200, 200}, 0.5);
    input_->mouseDown({50, 50});
    EXPECT_EQ(Phases(), (std::vector<std::string>{"began", "moved", "ended", "began"}));
    input_->mouseUp({50, 50});
    // Notches in quick succession: each pinch begins right after the last
    // one's lift, and the map takes two fingers that both count a second
    // tap for a zoom out, which these are not.
    for (const double notches : {1.0, 1.0, -1.0, 1.0}) {
        const std::size_t before = view_->log.size();
        input_->wheel({200, 200}, notches);
        ASSERT_GT(view_->log.size(), before);
        const auto& began = view_->log[before];
        ASSERT_EQ(began.phase, "began");
        ASSERT_EQ(began.taps.size(), 2u);
        EXPECT_TRUE(began.taps[0] == 1 || began.taps[1] == 1) << notches;
    }
}

TEST_F(DesktopInputTest, DeviceFingersAreFingersAndLosingTheWindowCancelsThem) {
    input_->fingerDown(7, 1, {100, 100});
    input_->fingerDown(7, 2, {200, 100});
    input_->fingerMoved(7, 2, {220, 100});
    ASSERT_EQ(view_->log.back().points.size(), 2u);
    EXPECT_EQ(view_->log.back().points[1], (Point{220, 100}));
    // The wheel waits while other fingers are down.
    input_->wheel({10, 10}, 1);
    EXPECT_EQ(view_->log.back().points.size(), 2u);
    input_->cancelTouches();
    EXPECT_EQ(view_->log.back().phase, "cancelled");
    EXPECT_FALSE(input_->touching());
    // Fingers the window no longer tracks are ignored.
    input_->fingerUp(7, 1, {100, 100});
    EXPECT_EQ(view_->log.back().phase, "cancelled");
}

TEST_F(DesktopInputTest, KeysReachTheFocusedTextField) {
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 30));
    view_->addSubview(field);
    EXPECT_FALSE(input_->typeText("x"));  // nothing edits yet
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(DesktopInput::FocusedTextInput(*window_), field.get());
    EXPECT_TRUE(input_->typeText("Sausa"));
    EXPECT_TRUE(input_->typeText("lito"));
    EXPECT_TRUE(input_->deleteBackward());
    EXPECT_EQ(field->text(), "Sausalit");
    EXPECT_TRUE(input_->pressReturn());
}

TEST_F(DesktopInputTest, WithoutAWindowInputIsDropped) {
    DesktopInput none([] { return std::shared_ptr<Window>(); });
    none.mouseDown({1, 1});
    none.wheel({1, 1}, 1);
    EXPECT_FALSE(none.touching());
    EXPECT_FALSE(none.typeText("a"));
}

}  // namespace
}  // namespace host
