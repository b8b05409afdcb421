/*
 * Shows and hides the chart's info balloon and pop-over and checks the outcome: where the pointer
 * stands, whose content is shown and when the balloon leaves. The fixture centres the map, turns
 * window points into map points for the items, and gathers the controller's two notifications in
 * onView_ and didHide_. Changes play out over time, so tests call Wait before reading a result,
 * and the lengths of those waits are part of what is tested. The size and shape tests read
 * geometry without showing a balloon.
 */
#include <gtest/gtest.h>

#include "app/chart/tests/chart_test_env.h"
#include "app/ui/orvi_units_converter.h"

namespace {

using brisel::BalloonOverlayController;
using brisel::BalloonOverlayItemView;
using chart_test::ChartTest;

class BalloonTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        CenterAt({1000000, 5000000}, 16);
        balloon_ = chart_->balloonOverlayController();
        // A controller posts false when it is made, so the observers are added after the chart's
        // controller is fetched; otherwise onView_ would not start empty, and the first test
        // expects exactly one true.
        host::NotificationCenter::defaultCenter().addObserver(
            this, brisel::kBalloonIsOnViewValueChangedNotification, nullptr,
            [this](const host::Notification& n) {
                // A notice without the key is recorded as false, the same as a real false.
                onView_.push_back(n.userInfo.getBool(brisel::kBalloonIsOnViewKey).value_or(false));
            });
        host::NotificationCenter::defaultCenter().addObserver(
            this, brisel::kBalloonDidHideNotification, nullptr,
            [this](const host::Notification&) { ++didHide_; });
    }
    void TearDown() override {
        // The lambdas hold this, so both are removed, by the one token they were added under,
        // before the chart goes.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        ChartTest::TearDown();
    }
    // An item at a window point.
    std::shared_ptr<OrviItem> ItemAt(host::Point p, std::string name = "Harbour light") {
        // GeoAt depends on where the map stands, so an item has to be made after the map is
        // centred and does not follow later moves.
        auto item = std::make_shared<OrviItem>();
        item->itemType = kOrviItemChartFeature;
        item->itemName = std::move(name);
        item->geoPoint = GeoAt(p);
        item->moreDetail = true;
        item->hasDetails = true;
        return item;
    }
    // Dereferences without a check. The size tests call it before any show, so the view must exist
    // from the start.
    BalloonOverlayItemView& View() { return *balloon_->balloonOverlayView(); }

    std::shared_ptr<BalloonOverlayController> balloon_;
    std::vector<bool> onView_;
    int didHide_ = 0;
};

TEST_F(BalloonTest, ShowsOverItsPointWithThePointerCentred) {
    balloon_->showBalloonForItem(ItemAt({195, 500}));
    Wait(0.5);
    EXPECT_TRUE(balloon_->balloonIsOnView());
    EXPECT_EQ(onView_, std::vector<bool>{true});
    EXPECT_TRUE(View().upFlipped());
    EXPECT_FALSE(View().isOutOfVisibilityRect());
    EXPECT_DOUBLE_EQ(View().anchor().x, 0.5);
    // The view's centre lies at its anchor, so converted to the window it gives the pointer's tip,
    // which must fall on the item's point.
    const host::Point tip = View().superview()->convertPointTo(View().center(), window_.get());
    EXPECT_NEAR(tip.x, 195, 1);
    EXPECT_NEAR(tip.y, 500, 1);
    EXPECT_EQ(View().description(), "sono il balloon");
}

TEST_F(BalloonTest, NearTheSidesThePointerStandsFifteenPointsFromTheBalloonsEdge) {
    const double W = View().defaultFrame().width();
    struct Case {
        double x;
        double anchor;
    };
    // The window is 390 points wide. At x = 40 the balloon rests against the left side and the
    // pointer stands 40 points along it, giving 40 / W; x = 350 mirrors this from the right. At x
    // = 5 the pointer would stand 5 points from the edge, so it is held at 15 and the anchor is 15
    // / W.
    for (const Case& c : {Case{5, 15 / W}, Case{385, (W - 15) / W}, Case{40, (40.0) / W},
                          Case{350, (W - 40) / W}}) {
        // With the previous balloon gone at once, each case starts as a first show and not as a
        // change of item on a visible balloon.
        balloon_->hideBalloonAnimated(false);
        balloon_->showBalloonForItem(ItemAt({c.x, 500}));
        Wait(0.5);
        EXPECT_NEAR(View().anchor().x, c.anchor, 0.01) << c.x;
    }
}

TEST_F(BalloonTest, InTheTopBandTheBalloonFlipsBelowItsPoint) {
    balloon_->showBalloonForItem(ItemAt({195, 40}));
    Wait(0.6);
    EXPECT_FALSE(View().upFlipped());
    // Anchor y 0 puts the view's top edge on the point; the body then starts one pointer height
    // lower, which leaves room for the pointer above it.
    EXPECT_DOUBLE_EQ(View().anchor().y, 0.0);
    EXPECT_DOUBLE_EQ(View().balloonLayer()->frame().minY(), BalloonOverlayItemView::kPointerHeight);
    balloon_->hideBalloonAnimated(false);
    balloon_->showBalloonForItem(ItemAt({195, 300}));
    Wait(0.6);
    EXPECT_TRUE(View().upFlipped());
}

TEST_F(BalloonTest, ASecondItemCollapsesTheSameViewAndRegrowsItWithTheNewContent) {
    const auto first = ItemAt({195, 500}, "First");
    const auto second = ItemAt({100, 400}, "Second");
    balloon_->showBalloonForItem(first);
    Wait(0.5);
    const auto view = balloon_->balloonOverlayView();
    balloon_->showBalloonForItem(second);
    // Right after the call the old item is still current and the new one is parked in
    // shoulSetItem. The swap comes once the collapse is over, within 0.25 s, and empties the
    // parking place.
    EXPECT_EQ(balloon_->item(), first);
    EXPECT_EQ(balloon_->shoulSetItem(), second);
    Wait(0.25);
    EXPECT_EQ(balloon_->item(), second);
    EXPECT_EQ(balloon_->shoulSetItem(), nullptr);
    EXPECT_EQ(balloon_->balloonOverlayView(), view);
    EXPECT_EQ(View().contentView().balloonInfoLabel().text(), "Second");
    Wait(0.3);
    // The transform's a is the horizontal scale, so 1 means the view has grown back to full size.
    EXPECT_NEAR(View().transform().a, 1.0, 1e-6);
}

TEST_F(BalloonTest, ATapOnTheChartHidesItAfterFourTenthsUnlessASecondTapComes) {
    balloon_->showBalloonForItem(ItemAt({195, 500}));
    Wait(0.5);
    driver_->tap({100, 300});
    Wait(0.2);
    EXPECT_TRUE(balloon_->balloonIsOnView());
    Wait(0.3);
    EXPECT_FALSE(balloon_->balloonIsOnView());
    EXPECT_EQ(didHide_, 1);

    balloon_->showBalloonForItem(ItemAt({195, 500}));
    Wait(0.5);
    // The second finger comes down 0.15 s after the first, inside the four tenths. The last check
    // is 0.6 s after the second lift, long enough to show that the hide was cancelled and not
    // merely put off.
    driver_->down(0, {100, 300});
    Wait(0.05);
    driver_->up(0);
    Wait(0.1);
    driver_->down(0, {100, 300});  // the second tap of a double tap
    Wait(0.05);
    driver_->up(0);
    Wait(0.6);
    EXPECT_TRUE(balloon_->balloonIsOnView());
}

TEST_F(BalloonTest, TheOnViewNoticeIsPostedOnEveryWriteAndHidingWithoutAnimationPostsTheHide) {
    onView_.clear();
    // Nothing is shown yet, but the hide notice is still posted. No on-view value is written,
    // which is why the list below holds just the two trues of the two shows.
    balloon_->hideBalloonAnimated(false);
    EXPECT_EQ(didHide_, 1);
    balloon_->showBalloonForItem(ItemAt({195, 500}));
    balloon_->showBalloonForItem(ItemAt({195, 520}));
    Wait(0.6);
    EXPECT_EQ(onView_, (std::vector<bool>{true, true}));
    balloon_->hideBalloonWithType(0);
    // Type 0 hides with an animation: the count has not moved when the call returns, and the
    // balloon is off view within 0.3 s.
    EXPECT_EQ(didHide_, 1);
    Wait(0.3);
    EXPECT_FALSE(balloon_->balloonIsOnView());
    // A fresh controller posts NO once at its making.
    onView_.clear();
    // The observers were added with no particular sender, so this second controller's notice
    // reaches them too.
    BalloonOverlayController fresh;
    EXPECT_EQ(onView_, std::vector<bool>{false});
}

TEST_F(BalloonTest, ContentsBoundsOutsideTheLimitsAreRefused) {
    struct Case {
        host::Size size;
        bool taken;
    };
    // Both limits are inclusive: width 210 to 300, height 67 to 300. One side out of range refuses
    // the whole size without clamping it, so 250 by 301 leaves the balloon at 210 by 67.
    for (const Case& c :
         {Case{{210, 67}, true}, Case{{300, 300}, true}, Case{{209, 80}, false},
          Case{{250, 301}, false}, Case{{301, 100}, false}, Case{{250, 66}, false}}) {
        // Without the reset a refused size would leave the previous case's size in place, and the
        // comparison with 210 by 67 would fail.
        View().resetContentsBounds();
        View().setContentsBounds(c.size);
        const host::Size expected = c.taken ? c.size : host::Size{210, 67};
        EXPECT_EQ(View().balloonLayer()->frame().size, expected)
            << c.size.width << "x" << c.size.height;
        EXPECT_DOUBLE_EQ(View().defaultFrame().height(), expected.height + 13);
    }
}

TEST_F(BalloonTest, AFingerOnTheButtonOpensTheDetailsOnceTheBalloonIsSelected) {
    auto details = std::make_shared<host::ViewController>();
    fakes_->screens->details = details;
    const auto item = ItemAt({195, 500});
    balloon_->showBalloonForItem(item);
    Wait(0.5);
    // The finger goes down on the button and stays; the map hands it to the
    // balloon under it (map items take no touches of their own), which is
    // selected a fifth of a second later and opens the details a fifth of a
    // second after that.
    touch_->press(touch_->centerOf(View().contentView().disclosureButton()));
    // At 0.3 s the balloon is selected but the details are not yet due; at 0.5 s they have opened,
    // with the finger still down.
    Wait(0.3);
    EXPECT_TRUE(fakes_->screens->log.calls().empty());
    Wait(0.2);
    EXPECT_EQ(fakes_->screens->log.calls(), std::vector<std::string>{"objectInfo"});
    touch_->lift();
}

TEST(BalloonShapes, TheBodyAndPointerAreBuiltFromTangentArcs) {
    // With 1.5 as the last argument the body is inset by 2.25 on each side, so 210 by 67 gives a
    // box reaching 207.75 across and 64.75 down.
    const host::Rect outline = BalloonOverlayItemView::BodyOutline(210, 67, 1.5).boundingBox();
    EXPECT_NEAR(outline.minX(), 2.25, 1e-6);
    EXPECT_NEAR(outline.minY(), 2.25, 1e-6);
    EXPECT_NEAR(outline.maxX(), 210 - 2.25, 1e-6);
    EXPECT_NEAR(outline.maxY(), 67 - 2.25, 1e-6);
    // The highlight spans the top of the body down to its wide arc.
    const host::Rect highlight = BalloonOverlayItemView::BodyHighlight(210, 67, 1.5).boundingBox();
    EXPECT_NEAR(highlight.minX(), 2.25, 0.01);
    EXPECT_NEAR(highlight.minY(), 2.25, 0.01);
    EXPECT_GT(highlight.maxX(), 200);
    EXPECT_LE(highlight.maxY(), 2.25 + 40 + 0.01);
    const host::Rect pointer = BalloonOverlayItemView::PointerShape().boundingBox();
    EXPECT_NEAR(pointer.midX(), 10, 0.01);
    EXPECT_NEAR(pointer.maxY(), 15, 0.01);
}

TEST_F(BalloonTest, DuringPlaybackATapTellsTheTracksTopSpeedInTheUsersUnit) {
    struct Case {
        std::int64_t lengthUnit;
        const char* name;
    };
    chart_->maxSpeedBalloon = true;
    chart_->maxSpeedPlayBackValue = 10;  // m/s
    // 10 m/s times 3.6 is 36.0 km/h, and times 2.237 is 22.4 mph.
    for (const Case& c : {Case{1, "Max Speed \n 36.0 km/h "}, Case{3, "Max Speed \n 22.4 mph "}}) {
        brisel::UnitChoiceSources units;
        units.parameter = [&c](std::string_view key) -> std::int64_t {
            return key == "lengthUnit" ? c.lengthUnit : 0;
        };
        brisel::UnitsConverter::SetChoiceSources(units);
        fakes_->quickInfo->log.clear();
        const ::OrviMercatorPoint at = GeoAt({195, 422});
        chart_->doQuickInfoAtGeoPoint(std::make_shared<NMercatorPoint>(at.x, at.y));
        Wait(1);
        const auto item = chart_->balloonOverlayController()->item();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->itemName, c.name);
        EXPECT_EQ(item->geoPoint.x, at.x);
        EXPECT_EQ(item->geoPoint.y, at.y);
        // No quick info is asked.
        EXPECT_TRUE(fakes_->quickInfo->log.calls().empty());
    }
    // The sources are set on the class and outlast the test, and the last one refers to a loop
    // variable that is gone by now.
    brisel::UnitsConverter::ResetChoiceSourcesForTests();
}

TEST_F(BalloonTest, APopOverStandsAtItsPointAndGoesWhenHidden) {
    auto& balloons = *chart_->balloonOverlayController();
    const auto content = std::make_shared<host::View>(host::Rect(0, 0, 120, 40));
    const ::OrviMercatorPoint at = GeoAt({195, 422});
    balloons.showPopOverBalloonForView(content, host::Rect(0, 0, 390, 700), at);
    // Holding the first pop-over keeps it alive after it is replaced, so its cleared delegate and
    // missing superview can be checked.
    const auto first = balloons.popOverOverlayView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->contentView(), content);
    EXPECT_EQ(first->geoPosition().x, at.x);
    EXPECT_EQ(first->visibilityRect(), host::Rect(0, 0, 390, 700));
    EXPECT_TRUE(balloons.balloonIsOnView());
    EXPECT_NE(first->superview(), nullptr);
    // A second pop-over drops the first.
    const auto marker =
        std::make_shared<OrviOverlayItemView>(host::Rect(0, 0, 10, 10), GeoAt({100, 300}), nullptr);
    balloons.showPopOverBalloonFromOverlayItemView(marker, content, host::Rect(0, 0, 390, 700));
    EXPECT_EQ(first->popOverDelegate, nullptr);
    EXPECT_EQ(first->superview(), nullptr);
    ASSERT_TRUE(balloons.popOverOverlayView());
    EXPECT_EQ(balloons.popOverOverlayView()->geoPosition().x, marker->geoPosition().x);
    EXPECT_EQ(balloons.overlayItemViewSource, marker);
    // Hiding the info balloon leaves the pop-over; type 1 takes it away.
    balloons.hideBalloonWithType(0);
    EXPECT_TRUE(balloons.popOverOverlayView());
    // No wait is needed here: the pop-over is gone and the on-view state is false as soon as the
    // call returns.
    balloons.hideBalloonWithType(1);
    EXPECT_FALSE(balloons.popOverOverlayView());
    EXPECT_FALSE(balloons.balloonIsOnView());
}

}  // namespace
