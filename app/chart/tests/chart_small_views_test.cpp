/*
 * Checks the chart's smaller views one at a time: the root view that takes the map in and out, the
 * container that sends a balloon away on a touch, the map pop-over, and a few drawn or labelled
 * views. The root view and pop-over tests need a whole chart, whereas the balloon container runs
 * in a bare view hierarchy under a virtual clock and the remaining views are built alone. Two
 * kinds of behaviour recur: work done as a side effect of adding, removing or hit-testing a view,
 * and animations whose steps are read at set times. Expected sizes are written out as plain
 * numbers.
 */
#include <gtest/gtest.h>

#include "app/chart/chart_main_view.h"
#include "app/chart/overlays/pop_over_overlay_item_view.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/animated_text_message.h"
#include "app/chart/views/distance_balloon_view.h"
#include "app/chart/views/target_view.h"
#include "app/chart/views/user_photo_overlay_item_view.h"
#include "app/shell/pop_over_balloon_container_view.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "host/render/host_compositor.h"
#include "host/ui/host_button.h"

namespace chart_small_views_test {

using brisel::ChartMainView;
using brisel::PopOverBalloonContainerView;
using brisel::PopOverOverlayItemView;
using chart_test::ChartTest;

// --- the chart screen's root view

class ChartMainViewTest : public ChartTest {
protected:
    // The cast is unchecked: it relies on the chart's root view being a ChartMainView. Asking for
    // view() also builds it if it is not loaded yet.
    ChartMainView& Main() { return *static_cast<ChartMainView*>(chart_->view().get()); }
    host::View& Map() { return *manager_->mapView(); }
};

TEST_F(ChartMainViewTest, MapTouchesAreAnsweredByTheMainViewOtherViewsKeepTheirs) {
    const host::Point onMap{200, 420};
    ASSERT_TRUE(Map().frame().contains(onMap));
    // The map lies under this point, yet the main view itself is the answer, so touches on the map
    // go to it and not to the map view.
    EXPECT_EQ(Main().hitTest(onMap, nullptr), &Main());
    auto button = std::make_shared<host::Button>(host::Rect(20, 300, 40, 40));
    Main().addSubview(button);
    // The point is the middle of the button, which spans 20 to 60 across and 300 to 340 down.
    EXPECT_EQ(Main().hitTest({40, 320}, nullptr), button.get());
    EXPECT_TRUE(Main().isMultipleTouchEnabled());
    // A view built from a frame alone shows the resizing mask its constructor sets.
    ChartMainView inCode(host::Rect(0, 0, 100, 100));
    EXPECT_EQ(inCode.autoresizingMask(),
              host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight |
                  host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleBottomMargin);
}

TEST_F(ChartMainViewTest, OnAPhoneTheChartAreaIsEmptyWhileTheMapIsElsewhere) {
    // This pointer keeps the map view alive while it has no superview, so that it can be added
    // again below.
    const auto map = manager_->mapView();
    map->removeFromSuperview();
    EXPECT_FALSE(Main().fakeMap());
    Main().addSubview(map);
    EXPECT_EQ(map->superview(), &Main());
}

class ChartMainViewPadTest : public ChartMainViewTest {
protected:
    void SetUp() override { SetUpChart(host::UserInterfaceIdiom::kPad); }
};

TEST_F(ChartMainViewPadTest, OnAPadAScreenshotStandsInUntilTheMapComesBack) {
    const auto map = manager_->mapView();
    // With a second subview present, finding the screenshot at the front of the list proves it was
    // put at the back; as the only child it would be first anyway.
    auto other = std::make_shared<host::View>(host::Rect(0, 0, 10, 10));
    Main().addSubview(other);
    map->removeFromSuperview();
    // Held until after the map's return, when fakeMap() is null and this pointer is the way to
    // check that the old image has left its superview.
    const auto fake = Main().fakeMap();
    ASSERT_TRUE(fake);
    ASSERT_TRUE(fake->image());
    EXPECT_EQ(Main().subviews().front(), fake) << "sent to the back";
    EXPECT_NEAR(fake->center().x, Main().bounds().midX(), 0.5);
    EXPECT_NEAR(fake->center().y, Main().bounds().midY(), 0.5);
    EXPECT_EQ(fake->autoresizingMask(),
              host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleRightMargin |
                  host::AutoresizingFlexibleTopMargin | host::AutoresizingFlexibleBottomMargin);
    // After a turn the chart screen centres it again.
    fake->setCenter({10, 10});
    Main().recenterFakeMap();
    EXPECT_NEAR(fake->center().x, Main().bounds().midX(), 0.5);
    // The map comes back: the stand-in goes, the map fills the view at the back.
    map->setFrame(host::Rect(5, 5, 50, 50));
    Main().addSubview(map);
    EXPECT_FALSE(Main().fakeMap());
    EXPECT_EQ(fake->superview(), nullptr);
    EXPECT_EQ(map->frame(), Main().frame());
    EXPECT_EQ(Main().subviews().front(), map);
    // Any other view is added normally, in front.
    auto late = std::make_shared<host::View>(host::Rect(0, 0, 10, 10));
    Main().addSubview(late);
    EXPECT_EQ(Main().subviews().back(), late);
}

// --- the container of pop-over balloons

class BalloonContainerTest : public ::testing::Test {
protected:
    // The container is only two points wide and high, and its balloon is centred at (1, -30), well
    // outside those bounds. In the window that is (101, 70). Ordinary hit-testing by bounds would
    // miss the balloon, so the container has to answer for it itself.
    void SetUp() override {
        window_ = std::make_shared<host::View>(host::Rect(0, 0, 390, 844));
        container_ = std::make_shared<PopOverBalloonContainerView>(host::Rect{100, 100, 2, 2});
        window_->addSubview(container_);
        balloon_ = AddBalloon();
    }
    std::shared_ptr<brisel::PopOverBalloon> AddBalloon() {
        auto balloon = brisel::PopOverBalloon::initWithContent(
            std::make_shared<host::View>(host::Rect{0, 0, 100, 40}), false);
        balloon->setCenter({1, -30});
        container_->addSubview(balloon);
        return balloon;
    }
    // A point on the balloon (the container's coordinates), above its own
    // two points.
    host::Point OnBalloon() const {
        const host::Rect f = balloon_->frame();
        return {f.midX(), f.midY()};
    }

    // Declared before the views, so it is created first and destroyed last: the virtual clock is
    // in place for as long as they exist.
    host::ScopedVirtualClock clock_;
    std::shared_ptr<host::View> window_;
    std::shared_ptr<PopOverBalloonContainerView> container_;
    std::shared_ptr<brisel::PopOverBalloon> balloon_;
};

TEST_F(BalloonContainerTest, ATouchOnTheBalloonStaysAndKeepsIt) {
    // The flags a new container starts with; the tests below change one at a time.
    EXPECT_TRUE(container_->ballonMustDisappear);
    EXPECT_FALSE(container_->containerMustRemove);
    EXPECT_FALSE(container_->balloonIsDismissedTappingOnIt);
    EXPECT_TRUE(container_->pointInsideBalloon(OnBalloon()));
    EXPECT_TRUE(container_->pointInside(OnBalloon(), nullptr));
    // hitTest takes the window's coordinates while OnBalloon gives the container's, hence the
    // conversion.
    EXPECT_EQ(window_->hitTest(container_->convertPointTo(OnBalloon(), window_.get()), nullptr),
              container_.get());
    // Longer than the 0.25 seconds in which a dismissed balloon is gone, so a dismissal started by
    // the hit test would show here.
    host::TouchDriver::wait(0.5);
    EXPECT_EQ(balloon_->superview(), container_.get());
}

TEST_F(BalloonContainerTest, ATouchElsewhereSendsTheBalloonAwayAndPassesThrough) {
    const host::Point elsewhere{250, 600};
    EXPECT_FALSE(
        container_->pointInsideBalloon(container_->convertPointFrom(elsewhere, window_.get())));
    // The hit test alone starts the dismissal, with no touch delivered: the balloon is already
    // shrinking on the next line. The window is the answer, so the touch is not swallowed.
    EXPECT_EQ(window_->hitTest(elsewhere, nullptr), window_.get());
    EXPECT_FALSE(balloon_->transform().isIdentity()) << "shrinking";
    // A second dismissal during the shrink changes nothing.
    container_->hideBalloon();
    host::TouchDriver::wait(0.25);
    EXPECT_EQ(balloon_->superview(), nullptr);
    EXPECT_EQ(container_->superview(), window_.get()) << "the container stays unless told";
}

TEST_F(BalloonContainerTest, WhenTappingDismissesATouchOnTheBalloonSendsItAwayToo) {
    container_->balloonIsDismissedTappingOnIt = true;
    // Asking is enough here too: false lets the touch through, and the balloon begins to go.
    EXPECT_FALSE(container_->pointInside(OnBalloon(), nullptr));
    host::TouchDriver::wait(0.25);
    EXPECT_EQ(balloon_->superview(), nullptr);
}

TEST_F(BalloonContainerTest, ABalloonThatMustStayIsNotSentAway) {
    container_->ballonMustDisappear = false;
    // The answer is still false, so the touch passes through as before; the flag only stops the
    // balloon from being sent away.
    EXPECT_FALSE(container_->pointInside({250, 600}, nullptr));
    host::TouchDriver::wait(0.25);
    EXPECT_EQ(balloon_->superview(), container_.get());
}

TEST_F(BalloonContainerTest, AContainerThatMustGoLeavesWithItsBalloon) {
    // The container leaves the window together with the balloon, once the shrink is over, and not
    // at the call.
    container_->containerMustRemove = true;
    container_->hideBalloon();
    host::TouchDriver::wait(0.25);
    EXPECT_EQ(balloon_->superview(), nullptr);
    EXPECT_EQ(container_->superview(), nullptr);
    // Nothing left to hide: nothing happens.
    container_->hideBalloon();
}

// --- the map pop-over

class PopOverTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        CenterAt({1000000, 5000000}, 16);
        balloons_ = chart_->balloonOverlayController();
    }
    // Brings the frame into the map view's coordinates, in which the visibility rectangle is
    // given. The pop-over must be on the map, since its superview is used without a check.
    host::Rect FrameInMap(const PopOverOverlayItemView& view) {
        return view.superview()->convertRectTo(view.frame(), manager_->mapView().get());
    }
    std::shared_ptr<brisel::BalloonOverlayController> balloons_;
};

TEST_F(PopOverTest, WithoutContentItIsAFortyTwoByFiftyFiveBalloonAroundAnEmptyView) {
    PopOverOverlayItemView view(nullptr, {1000000, 5000000});
    // The empty content is 30 by 30 with 6 points on each side, which makes a body of 42 by 42;
    // the pointer's 13 points below it give 55.
    EXPECT_EQ(view.bounds().size, host::Size(42, 55));
    ASSERT_TRUE(view.contentView());
    EXPECT_EQ(view.contentView()->frame(), host::Rect(6, 0, 30, 30));
    EXPECT_TRUE(view.contentView()->subviews().empty());
    EXPECT_EQ(view.layer().anchorPoint(), host::Point(0.5, 1.0));
    EXPECT_EQ(view.containerLayer()->frame(), host::Rect(0, 0, 42, 42));
    EXPECT_DOUBLE_EQ(view.containerLayer()->opacity(), 0.95);
    EXPECT_EQ(view.pointerLayer()->bounds().size, host::Size(24, 13));
    EXPECT_EQ(view.pointerLayer()->position(), host::Point(21, 54));
    EXPECT_FALSE(view.shouldSelect);
    EXPECT_FALSE(view.shouldScaleOnMpuChange());
}

TEST_F(PopOverTest, ContentKeepsItsHeightPlaceAndSitsSixPointsIn) {
    auto photo = std::make_shared<host::ImageView>(nullptr);
    // The x of 40 is there to be replaced by 6, while the y of 3 is kept. The size follows the
    // same sum as the empty one: 160 + 12 = 172 across, and 120 + 12 + 13 = 145 down. The y is not
    // added to it.
    photo->setFrame(host::Rect(40, 3, 160, 120));
    PopOverOverlayItemView view(photo, {1000000, 5000000});
    EXPECT_EQ(view.bounds().size, host::Size(172, 145));
    EXPECT_EQ(photo->frame(), host::Rect(6, 3, 160, 120));
    EXPECT_EQ(photo->superview(), &view);
    // The pointer's top row overlaps the body's bottom by one point.
    EXPECT_DOUBLE_EQ(view.pointerLayer()->frame().origin.y,
                     view.containerLayer()->frame().height() - 1);
}

TEST_F(PopOverTest, ItPopsUpOvershootingAndSettles) {
    balloons_->showPopOverBalloonForView(nullptr, host::Rect(0, 0, 390, 844), GeoAt({195, 422}));
    const auto view = balloons_->popOverOverlayView();
    ASSERT_TRUE(view);
    // Read with no wait at all. The transform gives the end value of the step in progress, so the
    // series is 1.2 at once, 0.9 after 0.25 seconds and identity after 0.4.
    EXPECT_DOUBLE_EQ(view->transform().a, 1.2) << "the first step's end";
    Wait(0.25);
    EXPECT_DOUBLE_EQ(view->transform().a, 0.9);
    Wait(0.15);
    EXPECT_TRUE(view->transform().isIdentity());
}

TEST_F(PopOverTest, APopOverOnePointBeyondItsRectangleClosesAtTheNextMapChange) {
    struct Case {
        double grow;  // the rectangle's growth around the pop-over's frame
        bool closes;
    };
    // Zero is the edge case: a pop-over that just touches its rectangle's side stays, and one
    // point beyond closes it.
    for (const Case c : {Case{1, false}, Case{0, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.grow);
        balloons_->showPopOverBalloonForView(
            std::make_shared<host::View>(host::Rect(0, 0, 160, 120)), host::Rect(),
            GeoAt({195, 422}));
        Wait(0.5);
        const auto view = balloons_->popOverOverlayView();
        ASSERT_TRUE(view);
        const host::Rect f = FrameInMap(*view);
        // Only the right side moves: the pop-over reaches c.grow past it.
        view->setVisibilityRect(
            host::Rect(f.origin.x - 5, f.origin.y - 5, f.width() + 5 + c.grow, f.height() + 10));
        // Setting the rectangle closes nothing by itself; the check is made when the map changes.
        // The identity transform below moves nothing, yet it counts as such a change.
        EXPECT_TRUE(balloons_->popOverOverlayView());
        view->mapIsGoingToTrasform(host::AffineTransform::identity());
        Wait(0.5);
        EXPECT_EQ(balloons_->popOverOverlayView() == nullptr, c.closes);
        EXPECT_EQ(view->superview() == nullptr, c.closes);
        // Clears the pop-over that stayed in the first two cases, so that each case begins without
        // one.
        balloons_->hideBalloonAnimated(false);
        Wait(0.5);
    }
}

TEST_F(PopOverTest, TappingAPopOverOpenedFromAnItemClosesItAndSaysWhichItem) {
    int tapped = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, brisel::kBalloonWasTappedNotification, nullptr,
        [&](const host::Notification&) { ++tapped; });
    const auto marker =
        std::make_shared<OrviOverlayItemView>(host::Rect(0, 0, 10, 10), GeoAt({195, 422}), nullptr);
    balloons_->showPopOverBalloonFromOverlayItemView(
        marker, std::make_shared<host::View>(host::Rect(0, 0, 160, 120)),
        host::Rect(0, 0, 390, 844));
    Wait(0.5);
    const auto view = balloons_->popOverOverlayView();
    ASSERT_TRUE(view);
    // The beginning of the touch is enough to close the pop-over; no end of touch is sent.
    balloons_->iconDidTouchBegan(*view);
    Wait(0.5);
    EXPECT_EQ(tapped, 1);
    EXPECT_FALSE(balloons_->popOverOverlayView());
    // The block refers to the local counter, so it must not outlive the test.
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- the other small views

TEST(TargetViewTest, DrawsAPaleDiscWithARingAndFourTicks) {
    brisel::TargetView target(host::Rect(0, 0, 100, 100));
    host::RenderOptions options;
    // Without a background the alpha of a pixel tells whether the view drew there.
    options.background = std::nullopt;
    const auto image = host::RenderView(target, options);
    ASSERT_TRUE(image);
    // Clear outside the circle (the ticks are clipped to it too); the top
    // tick dark inside it, against the lighter disc beside it.
    EXPECT_LT(image->pixelAt(2, 2).alpha, 0.01);
    EXPECT_LT(image->pixelAt(50, 3).alpha, 0.01);
    EXPECT_GT(image->pixelAt(50, 11).alpha, 0.5);
    EXPECT_LT(image->pixelAt(50, 11).red, 0.2);
    EXPECT_GT(image->pixelAt(40, 14).red, 0.3);
    // Inside: the blue-to-white gradient over the pale fill.
    const host::Color inside = image->pixelAt(35, 35);
    EXPECT_GT(inside.alpha, 0.3);
    EXPECT_GT(inside.blue, inside.red);
}

TEST(SmallViewsTest, APhotoAlongATrackIsASelectableCamera) {
    brisel::UserPhotoOverlayItemView photo({10, 20}, "asset-7", 3, 1700000000);
    EXPECT_EQ(photo.photoID, "asset-7");
    EXPECT_EQ(photo.photoIndex, 3);
    EXPECT_DOUBLE_EQ(photo.photoCreationDate, 1700000000);
    EXPECT_TRUE(photo.shouldSelect);
    EXPECT_FALSE(photo.shouldRotate);
    EXPECT_FALSE(photo.shouldScaleOnMpuChange());
    ASSERT_TRUE(photo.image());
    // The view takes its size from the camera image; none is passed to it.
    EXPECT_EQ(photo.bounds().size, photo.image()->size());
}

TEST(SmallViewsTest, TheDistanceReadOutHasItsThreeLabels) {
    const auto balloon = brisel::DistanceBalloonView::loadFromNib();
    for (const auto& label : {balloon->nameLabel(), balloon->valueLabel(), balloon->unitLabel()}) {
        ASSERT_TRUE(label);
        EXPECT_EQ(label->superview(), balloon.get());
        EXPECT_TRUE(balloon->bounds().contains(label->frame().origin));
    }
}

TEST(SmallViewsTest, TheMessagePlateFitsItsTextAndIsLaidOutOnlyForANewMessage) {
    brisel::AnimatedTextMessage plate;
    plate.setMessage("Route saved");
    const host::Rect frame = plate.frame();
    // The text sits 10 points in from each side, so a plate no wider than 20 would have no room
    // for it.
    ASSERT_GT(frame.width(), 20);
    ASSERT_GT(frame.height(), 20);
    ASSERT_FALSE(plate.subviews().empty());
    const host::Rect label = plate.subviews().front()->frame();
    EXPECT_EQ(label, host::Rect(10, 10, frame.width() - 20, frame.height() - 20));
    // The same text again leaves a moved plate where it is.
    plate.setFrame(host::Rect(50, 60, frame.width(), frame.height()));
    plate.setMessage("Route saved");
    EXPECT_EQ(plate.frame().origin, host::Point(50, 60));
    plate.setMessage("Route saved and shared");
    // A new text lays the plate out again: it returns to the origin and grows with the longer
    // message.
    EXPECT_EQ(plate.frame().origin, host::Point(0, 0));
    EXPECT_GT(plate.frame().width(), frame.width());
}

}  // namespace chart_small_views_test
