/*
 * Exercises the dimmed layer over the key window, the wheel with a title, the count-down ring and
 * the waiting boxes in their numbered styles. Time moves on a virtual clock through
 * TouchDriver::wait, so the ring's steps fall at exact moments and the tests take no real seconds.
 * The box tests build their own superview, because a box lays itself out inside it and switches
 * off its touches. Font metrics and the device profile are shared by the whole process, so a test
 * that changes them sets them back at its end.
 */
#include "app/ui/orvi_activity_indicators.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/ui/orvi_main_window.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_driver.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

using host::TouchDriver;

// Looks at the window's direct subviews only. The pointers are borrowed from the window, so a
// result must not be used after the layer has been hidden.
std::vector<host::View*> LayersWithTag(host::View& window) {
    std::vector<host::View*> found;
    for (const auto& view : window.subviews()) {
        if (view->tag() == ActivityIndicatorViewStandAlone::kLayerTag) found.push_back(view.get());
    }
    return found;
}

// Gives each test a key window to cover. The clock is declared before the window, so it is made
// first and destroyed last.
class StandAloneLoader : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // The current layer is reached through static functions, so one left up by a failed
        // assertion would carry over into the next test. Hiding with nothing up does no harm.
        ActivityIndicatorViewStandAlone::hideLoaderStandAlone();
        // The test without a window asserts that there is no key window, so this one must not stay
        // visible.
        window_->setVisible(false);
        host::main_queue::runUntilIdle();
    }
    host::ScopedVirtualClock clock_;
    std::shared_ptr<host::Window> window_;
};

TEST_F(StandAloneLoader, CoversTheKeyWindowWithADimmedLayerAndASpinningWheel) {
    ActivityIndicatorViewStandAlone::showLoaderStandAlone();
    const auto layers = LayersWithTag(*window_);
    ASSERT_EQ(layers.size(), 1u);
    host::View& layer = *layers.front();
    EXPECT_EQ(layer.frame(), window_->bounds());
    EXPECT_EQ(layer.backgroundColor(), host::Color::blackColor().withAlpha(0.1));
    ASSERT_EQ(layer.subviews().size(), 1u);
    auto* wheel = dynamic_cast<host::ActivityIndicatorView*>(layer.subviews()[0].get());
    // The cast gives null when the layer's only child is some other view, and the lines below
    // would then read through it.
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->isAnimating());
    EXPECT_EQ(wheel->style(), host::ActivityIndicatorView::Style::Large);
    EXPECT_EQ(wheel->color, host::Color::blackColor());
    // The wheel's centre is in the layer's own coordinates, hence the comparison with the layer's
    // bounds: 195, 422 for a window of 390 by 844.
    EXPECT_EQ(wheel->center(), layer.bounds().center());
    EXPECT_EQ(ActivityIndicatorViewStandAlone::currentLoaderStandAlone().get(), &layer);

    ActivityIndicatorViewStandAlone::hideLoaderStandAlone();
    EXPECT_TRUE(LayersWithTag(*window_).empty());
    EXPECT_EQ(ActivityIndicatorViewStandAlone::currentLoaderStandAlone(), nullptr);
}

TEST_F(StandAloneLoader, ASecondLayerReplacesTheFirstSoOneHideClearsTheWindow) {
    // Shown twice and hidden once, no layer may be left to swallow the
    // window's touches for good.
    ActivityIndicatorViewStandAlone::showLoaderStandAlone();
    ActivityIndicatorViewStandAlone::showLoaderStandAlone();
    EXPECT_EQ(LayersWithTag(*window_).size(), 1u);
    ActivityIndicatorViewStandAlone::hideLoaderStandAlone();
    EXPECT_TRUE(LayersWithTag(*window_).empty());
    // A hide with nothing up changes nothing.
    ActivityIndicatorViewStandAlone::hideLoaderStandAlone();
    EXPECT_TRUE(LayersWithTag(*window_).empty());
}

TEST(StandAloneLoaderWithoutWindow, ShowsNothing) {
    host::ScopedVirtualClock clock;
    // An empty provider takes the main window away too, so no window is left to put a layer on.
    SetMainWindowProvider({});
    ASSERT_EQ(host::Window::keyWindow(), nullptr);
    ActivityIndicatorViewStandAlone::showLoaderStandAlone();
    EXPECT_EQ(ActivityIndicatorViewStandAlone::currentLoaderStandAlone(), nullptr);
}

TEST(TitledLoader, ATitleLowerThanTheWheelIsCentredOnTheWheelsHeight) {
    // Fixed metrics make the size of the text predictable. The mode belongs to the font class, not
    // to this label, and is switched off again at the end.
    host::Font::setFixedMetricMode(true);
    ActivityIndicatorViewStandAlone loader("Wait");
    const host::Rect wheel = loader.wheel().frame();
    const host::Rect title = loader.titleLabel().frame();
    // The positions below hold only while the wheel is the taller part, so that is asserted before
    // them.
    ASSERT_LT(title.height(), wheel.height());
    EXPECT_EQ(wheel.origin, (host::Point{0, 0}));
    // The parts run from left to right: the wheel at zero, a gap of 5, then the title. The loader
    // is as wide as that sum and as high as the wheel.
    EXPECT_DOUBLE_EQ(title.origin.x, wheel.width() + 5);
    EXPECT_DOUBLE_EQ(loader.frame().height(), wheel.height());
    EXPECT_DOUBLE_EQ(loader.frame().width(), title.width() + wheel.width() + 5);
    EXPECT_DOUBLE_EQ(loader.titleLabel().center().y, loader.wheel().center().y);
    EXPECT_EQ(loader.titleLabel().text(), "Wait");
    EXPECT_TRUE(loader.wheel().isAnimating());
    EXPECT_EQ(loader.wheel().color, host::Color::grayColor());

    auto parent = std::make_shared<host::View>(host::Rect{0, 0, 100, 100});
    // Made with a shared pointer, unlike the loader above, because the parent shares ownership of
    // its subviews.
    auto shown = std::make_shared<ActivityIndicatorViewStandAlone>("Wait");
    parent->addSubview(shown);
    shown->hideLoader();
    EXPECT_TRUE(parent->subviews().empty());
    host::Font::setFixedMetricMode(false);
}

// Counts the reports instead of setting a flag, so that a second report for one run would show.
class RecordingRingDelegate : public CircularProgressBarDelegate {
public:
    void progressDidEnd() override { ++ends; }
    int ends = 0;
};

// The fixture keeps its own reference to the delegate, so the count can still be read after a test
// has let the ring go.
class CountDownRing : public ::testing::Test {
protected:
    void SetUp() override {
        ring_ = std::make_shared<TimedCircularProgressBarView>(host::Rect{0, 0, 60, 60});
        ring_->setDelegate(delegate_);
    }
    std::string Shown() const { return ring_->countDownLabel().text(); }

    host::ScopedVirtualClock clock_;
    std::shared_ptr<RecordingRingDelegate> delegate_ = std::make_shared<RecordingRingDelegate>();
    std::shared_ptr<TimedCircularProgressBarView> ring_;
};

TEST_F(CountDownRing, IsSetUpAsAHiddenBlackRingAroundItsCount) {
    EXPECT_TRUE(ring_->isHidden());
    EXPECT_DOUBLE_EQ(ring_->duration(), 0.5);
    // A label of 30 in a ring of 60 leaves 15 on each side.
    EXPECT_EQ(ring_->countDownLabel().frame(), (host::Rect{15, 15, 30, 30}));
    const host::ShapeLayer& shape = ring_->progressCircularShapeLayer();
    EXPECT_EQ(shape.bounds(), (host::Rect{0, 0, 60, 60}));
    EXPECT_EQ(shape.position(), (host::Point{30, 30}));
    EXPECT_DOUBLE_EQ(shape.lineWidth(), 3);
    EXPECT_FALSE(shape.fillColor().has_value());
    EXPECT_EQ(shape.strokeColor(), ring_->countDownLabel().textColor());
    // A full turn of radius 21 about the middle, starting at the top.
    ASSERT_NE(shape.path(), nullptr);
    // The length is about 131.95; the margin of 0.5 leaves room for a circle built from
    // approximating curves.
    EXPECT_NEAR(shape.path()->length(), 2 * 3.14159265 * 21, 0.5);
    // The left edge of the circle is the middle less the radius, 30 - 21 = 9.
    EXPECT_NEAR(shape.path()->boundingBox().origin.x, 9, 0.01);

    // One colour call has to reach both the stroke and the number, or the two would differ from
    // then on.
    ring_->setCircleColor(host::Color::redColor());
    EXPECT_EQ(ring_->countDownLabel().textColor(), host::Color::redColor());
    EXPECT_EQ(shape.strokeColor(), host::Color::redColor());
}

TEST_F(CountDownRing, CountsDownEverySecondAndEmptiesInItsDuration) {
    ring_->setDuration(3.7);
    ring_->startProgress();
    EXPECT_FALSE(ring_->isHidden());
    // The count starts from the whole seconds: 3.7 shows 3, not the 4 that rounding would give.
    EXPECT_EQ(Shown(), "3");
    ASSERT_NE(ring_->progressCircularShapeLayer().animationForKey(
                  TimedCircularProgressBarView::kAnimationKey),
              nullptr);
    TouchDriver::wait(1.0);
    EXPECT_EQ(Shown(), "2");
    TouchDriver::wait(1.0);
    EXPECT_EQ(Shown(), "1");
    TouchDriver::wait(1.0);
    EXPECT_EQ(Shown(), "0");
    // This brings the time to 3.6 seconds, just short of the duration: the count has been at 0
    // since 3.0, but the ring is still up. The next wait goes to 3.8 and so passes the end at 3.7.
    TouchDriver::wait(0.6);
    EXPECT_FALSE(ring_->isHidden());
    EXPECT_EQ(delegate_->ends, 0);
    TouchDriver::wait(0.2);
    EXPECT_TRUE(ring_->isHidden());
    EXPECT_EQ(delegate_->ends, 1);
    // As the tide pages rely on: the count goes on until it is stopped.
    TouchDriver::wait(0.3);
    // At 4.1 seconds the step due at 4.0 has run, although the ring is already hidden. Whoever
    // uses the ring has to call stopProgress even after the end has been reported.
    EXPECT_EQ(Shown(), "-1");
    ring_->stopProgress();
    TouchDriver::wait(3.0);
    EXPECT_EQ(Shown(), "-1");
    // Stopping a ring that has already ended does not report the end again.
    EXPECT_EQ(delegate_->ends, 1);
}

TEST_F(CountDownRing, StopHidesTheRingWithoutTellingTheDelegate) {
    ring_->setDuration(3.7);
    ring_->startProgress();
    TouchDriver::wait(1.5);
    ring_->stopProgress();
    // The ring is looked at a moment later, so the test does not demand that it hides within the
    // stop call itself.
    TouchDriver::wait(0.01);
    EXPECT_TRUE(ring_->isHidden());
    EXPECT_FALSE(ring_->progressCircularShapeLayer().isAnimating());
    TouchDriver::wait(5.0);
    // The count was 2 at 1.5 seconds and stays there, which shows that the pending step was
    // dropped as well as the animation.
    EXPECT_EQ(Shown(), "2");
    EXPECT_EQ(delegate_->ends, 0);
}

TEST_F(CountDownRing, ARestartCountsFromTheTopWithOneCount) {
    ring_->setDuration(3.0);
    ring_->startProgress();
    TouchDriver::wait(1.5);
    ring_->startProgress();
    EXPECT_EQ(Shown(), "3");
    TouchDriver::wait(0.01);
    // The first ring's stop said nothing of the second.
    EXPECT_FALSE(ring_->isHidden());
    // This is 1.01 seconds after the restart, so one step has run. Had the first count gone on,
    // its step due half a second after the restart would have taken the number down to 1.
    TouchDriver::wait(1.0);
    EXPECT_EQ(Shown(), "2");
    // Now 3.11 seconds have passed since the restart and the second run is over. The one report is
    // its own; the first run, cut short, added none.
    TouchDriver::wait(2.1);
    EXPECT_EQ(delegate_->ends, 1);
}

TEST_F(CountDownRing, ARingThatGoesAwayTakesItsPendingStepWithIt) {
    ring_->setDuration(3.7);
    ring_->startProgress();
    // The address serves only as the key under which delayed calls are filed; it is not read
    // through after the reset.
    const void* gone = ring_.get();
    ring_.reset();
    // The result is the number of requests cancelled, so zero means that the ring's destruction
    // had already removed its own.
    EXPECT_EQ(host::cancelPreviousPerformRequests(gone), 0u);
    TouchDriver::wait(5.0);
    EXPECT_EQ(delegate_->ends, 0);
}

// The box of each style in its superview.
TEST(WaitingBox, EachStyleTakesItsFrameAndBlocksTheScreenUnderIt) {
    host::ScopedVirtualClock clock;
    struct Case {
        int style;
        host::Size superview;
        host::Rect frame;
    };
    // Style 0 is centred: (768 - 320) / 2 = 224 and (1024 - 100) / 2 = 462. The others are centred
    // only across. Style 1 sits 20 below the middle, at 230 instead of 210, and style 2 ends 60
    // above the bottom, at 490 + 250 = 740 of 800.
    const Case kCases[] = {
        {0, {768, 1024}, {224, 462, 320, 100}},
        {1, {400, 600}, {110, 230, 180, 180}},
        {2, {400, 800}, {75, 490, 250, 250}},
    };
    for (const Case& c : kCases) {
        auto screen = std::make_shared<host::View>(host::Rect{{0, 0}, c.superview});
        auto box =
            ActivityIndicatorView::initWithWaitedApplicationWhitTitle("Title", "Loading", c.style);
        screen->addSubview(box);
        // Layout is called by hand, since this screen is in no window. The frame comes from the
        // superview's size, so the box has to be added first.
        box->layoutSubviews();
        EXPECT_EQ(box->frame(), c.frame) << c.style;
        EXPECT_DOUBLE_EQ(box->layer().cornerRadius(), 20) << c.style;
        EXPECT_EQ(box->backgroundColor(), host::Color::blackColor().withAlpha(0.7)) << c.style;
        EXPECT_FALSE(screen->isUserInteractionEnabled()) << c.style;
        box->removeFromSuperview();
        // Removing the box gives the touches back. A box that is only hidden from sight is not
        // covered by this check.
        EXPECT_TRUE(screen->isUserInteractionEnabled()) << c.style;
    }
}

TEST(WaitingBox, StyleZeroPlacesTheWheelAndTheMessageBesideIt) {
    host::ScopedVirtualClock clock;
    auto screen = std::make_shared<host::View>(host::Rect{0, 0, 768, 1024});
    auto box = ActivityIndicatorView::initWithWaitedApplication("Loading", 0);
    screen->addSubview(box);
    box->layoutSubviews();
    EXPECT_EQ(box->wheel().frame(), (host::Rect{50, 33, 35, 35}));
    // The message starts at 120, to the right of the wheel, which ends at 85, and reaches 320, the
    // width of a box of this style.
    EXPECT_EQ(box->mylabel().frame(), (host::Rect{120, 30, 200, 40}));
    // The box adds the three dots itself, so callers pass the message without them.
    EXPECT_EQ(box->mylabel().text(), "Loading...");
    EXPECT_EQ(box->mylabel().numberOfLines(), 0);
    EXPECT_EQ(box->mylabel().textAlignment(), host::TextAlignment::Left);
    // Without a title there is no label at all, so the pointer must be checked before use.
    EXPECT_EQ(box->titleLabel(), nullptr);

    box->setTransparentLayout();
    EXPECT_EQ(box->backgroundColor(), host::Color::clearColor());
}

TEST(WaitingBox, CustomFramesKeepTheirFrameAndCentreTheirParts) {
    host::ScopedVirtualClock clock;
    auto screen = std::make_shared<host::View>(host::Rect{0, 0, 400, 800});
    auto titled = ActivityIndicatorView::initWithCustomFrameAndWaitedApplicationWhitTitle(
        host::Rect{10, 20, 120, 90}, "Title", "Message");
    screen->addSubview(titled);
    titled->layoutSubviews();
    EXPECT_EQ(titled->style(), 3);
    EXPECT_EQ(titled->frame(), (host::Rect{10, 20, 120, 90}));
    EXPECT_DOUBLE_EQ(titled->layer().cornerRadius(), 10);
    // The parts are placed in the box's own coordinates, so its origin of 10, 20 plays no part.
    // Across, 60 is half of 120; down, the wheel is 10 above the middle, 45 - 10 = 35, and the
    // message sits at three quarters, 90 * 0.75 = 67.5.
    EXPECT_EQ(titled->wheel().center(), (host::Point{60, 35}));
    ASSERT_NE(titled->titleLabel(), nullptr);
    EXPECT_EQ(titled->titleLabel()->center(), (host::Point{60, 18}));
    EXPECT_EQ(titled->mylabel().frame().size, (host::Size{118, 30}));
    EXPECT_EQ(titled->mylabel().center(), (host::Point{60, 67.5}));
    EXPECT_EQ(titled->mylabel().numberOfLines(), 3);
    EXPECT_EQ(titled->mylabel().lineBreakMode(), host::LineBreakMode::TruncateTail);
    // Wheel and labels in front.
    EXPECT_EQ(titled->subviews().back().get(), &titled->mylabel());

    auto plain = ActivityIndicatorView::initWithCustomFrameAndWaitedApplication(
        host::Rect{0, 0, 150, 60}, "Saving");
    screen->addSubview(plain);
    plain->layoutSubviews();
    EXPECT_EQ(plain->style(), 4);
    EXPECT_EQ(plain->wheel().center(), (host::Point{75, 20}));
    // Here the message is as wide as the box, while the titled style leaves 2 points free.
    EXPECT_EQ(plain->mylabel().frame().size, (host::Size{150, 20}));
    EXPECT_EQ(plain->mylabel().center(), (host::Point{75, 45}));
    EXPECT_EQ(plain->mylabel().text(), "Saving...");
    EXPECT_EQ(plain->mylabel().numberOfLines(), 2);
}

TEST(WaitingBox, TheWheelIsSmallUpTo70PointsOfHeight) {
    struct Case {
        double height;
        host::ActivityIndicatorView::Style style;
    };
    // The limit itself still gets the smaller wheel; anything above it gets the large one.
    const Case kCases[] = {{70, host::ActivityIndicatorView::Style::Medium},
                           {70.5, host::ActivityIndicatorView::Style::Large}};
    for (const Case& c : kCases) {
        auto box = ActivityIndicatorView::initWithCustomFrameAndWaitedApplication(
            host::Rect{0, 0, 100, c.height}, "x");
        EXPECT_EQ(box->wheel().style(), c.style) << c.height;
        EXPECT_EQ(box->wheel().color, host::Color::whiteColor()) << c.height;
    }
}

TEST(WaitingBox, TheStyleArgumentsOfTheLastTwoInitialisersAreNotUsed) {
    // A style other than 0 is passed in both calls, since a 0 in the result would otherwise prove
    // nothing.
    auto box = ActivityIndicatorView::initWithCustomFrameAndWaitedApplicationAndStyle(
        host::Rect{0, 0, 100, 100}, "x", 3);
    EXPECT_EQ(box->style(), 0);
    auto titled = ActivityIndicatorView::initWithCustomFrameAndWaitedApplicationWhitTitleAndStyle(
        host::Rect{0, 0, 100, 100}, "t", "x", 2);
    EXPECT_EQ(titled->style(), 0);
    ASSERT_NE(titled->titleLabel(), nullptr);
}

TEST(WaitingBox, StyleZeroBecomesAStripAcrossTheMiddleWhenTheDeviceTurns) {
    host::ScopedVirtualClock clock;
    const host::DeviceProfile saved = host::Device::Current().Profile();
    auto screen = std::make_shared<host::View>(host::Rect{0, 0, 1024, 768});
    auto box = ActivityIndicatorView::initWithWaitedApplication("Loading", 0);
    screen->addSubview(box);
    box->layoutSubviews();
    host::Device::Current().SetOrientation(host::DeviceOrientation::kLandscapeLeft);
    // The orientation is set first because the box reads it when the notification arrives.
    host::NotificationCenter::defaultCenter().post(
        ActivityIndicatorView::kOrientationChangedNotification);
    // The strip keeps its height of 100 and is centred down the screen: (768 - 100) / 2 = 334.
    EXPECT_EQ(box->frame(), (host::Rect{0, 334, 768, 100}));
    // Face up is neither upright nor sideways, so it must leave the strip where it is. This time
    // the handler is called directly.
    host::Device::Current().SetOrientation(host::DeviceOrientation::kFaceUp);
    box->orientationChangedNotification();
    EXPECT_EQ(box->frame(), (host::Rect{0, 334, 768, 100}));
    host::Device::Current().SetProfile(saved);
}

TEST(IndicatorImages, AClearImageAtTheScreensScaleAndNoImageForAMissingResource) {
    const host::ImageRef clear = ClearImageWithSize(host::Size{10, 4});
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->size(), (host::Size{10, 4}));
    EXPECT_DOUBLE_EQ(clear->scale(), host::Screen::main().scale());
    EXPECT_EQ(clear->pixelAt(1, 1).alpha8(), 0);
    // A size with no area gives null instead of an empty image, so callers have to check the
    // result.
    EXPECT_EQ(ClearImageWithSize(host::Size{0, 4}), nullptr);
    EXPECT_EQ(ImageForResourcePath("no-such-picture", "png", host::Bundle::Main()), nullptr);
}

}  // namespace
}  // namespace brisel
