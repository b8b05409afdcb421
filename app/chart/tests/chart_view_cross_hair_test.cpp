/*
 * Drives the cross hair of a started chart screen by taps, direct calls and a recording delegate,
 * and checks its bubble, icons and pictures. The fixture centres the map, shows the cross hair and
 * keeps a borrowed pointer to its view. Bubble items come from one helper that gives them all an
 * icon image, so a missing icon in a check is the view's own choice by type and feature. Effects
 * are read from the view, from the chart or from the call logs of the fakes, with waits where the
 * outcome comes later.
 */
#include <gtest/gtest.h>

#include "app/chart/chart_images.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/chart_view_cross_hair.h"
#include "app/ui/orvi_small_views.h"
#include "app/weather/weather_locations_screen.h"

namespace {

using brisel::ChartViewCrossHair;
using chart_test::ChartTest;

std::shared_ptr<OrviItem> Item(std::int32_t type, std::string title,
                               std::optional<std::int32_t> feature = std::nullopt) {
    auto item = std::make_shared<OrviItem>();
    item->itemType = type;
    item->itemName = std::move(title);
    item->featureId = feature;
    item->iconImage = host::Image::filled(20, 20, host::Color::rgba(1, 0, 0));
    return item;
}

class CrossHairTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        CenterAt({1000000, 5000000}, 16);
        chart_->showCrossHairWithDuration(0);
        Wait(0.1);
        // A fatal failure here makes gtest skip the test body, so no test runs with a null view_.
        ASSERT_TRUE(chart_->crosshair());
        view_ = chart_->crosshair().get();
    }
    // Measured in the label's own font, so the expected widths follow the font instead of fixed
    // numbers.
    double TitleWidth(const std::string& t) const {
        return brisel::OrviSizeWithFont(t, view_->quicklyInfoTitle().font()).width;
    }
    ChartViewCrossHair* view_ = nullptr;
};

TEST_F(CrossHairTest, TheBubbleIsSizedByTheTitleAndWhetherTheItemHasAnIcon) {
    struct Case {
        std::int32_t type;
        std::optional<std::int32_t> feature;
        bool icon;
    };
    for (const Case& c :
         {Case{kOrviItemMarker, std::nullopt, true}, Case{kOrviItemAIS, std::nullopt, true},
          Case{kOrviItemChartFeature, 42, false}, Case{kOrviItemChartFeature, 41, false},
          Case{kOrviItemChartFeature, 136, false}, Case{kOrviItemChartFeature, 17, true},
          Case{kOrviItemChartFeature, std::nullopt, false},
          Case{kOrviItemRoute, std::nullopt, false}, Case{kOrviItemBuoy, std::nullopt, false}}) {
        view_->setQuicklyInfoWithGeopoint(Item(c.type, "Red can", c.feature));
        const double t = TitleWidth("Red can");
        // The bubble adds 50 to the title with an icon and 16 without, while the horizontal space
        // is 42 or 8: either way 8 remain, 50 - 42 or 16 - 8.
        EXPECT_DOUBLE_EQ(view_->quicklyInfoView().frame().width(), t + (c.icon ? 50 : 16))
            << c.type;
        EXPECT_EQ(view_->titleLabelContraintHorizontalSpace(), c.icon ? 42 : 8) << c.type;
        EXPECT_EQ(view_->quicklyInfoImage().image() != nullptr, c.icon) << c.type;
        EXPECT_DOUBLE_EQ(view_->quicklyInfoView().center().x, view_->bounds().width() / 2);
    }
    view_->setQuicklyInfoWithGeopoint(
        Item(kOrviItemMarker, "A very long name of a harbour entrance light and its beacon"));
    // This title is too long for the bubble, which stops at 230; less the 50 for an item with an
    // icon, the label gets 180.
    EXPECT_DOUBLE_EQ(view_->quicklyInfoView().frame().width(), 230);
    EXPECT_DOUBLE_EQ(view_->titleLabelContraintWidth(), 180);
    view_->setQuicklyInfoWithGeopoint(nullptr);
    EXPECT_TRUE(view_->quicklyInfoView().isHidden());
    EXPECT_EQ(view_->quickItem(), nullptr);
}

TEST_F(CrossHairTest, NightModeChangesThePictureAtOnce) {
    EXPECT_EQ(view_->crosshairModality().image(), brisel::ChartImage("cross_hair_light"));
    Quenmar::setParameterValue(host::SettingValue::Integer(2), "displayMode");
    // The mode is written before the notice goes out, and the picture is checked without a wait:
    // it must change while the notice is handled.
    host::NotificationCenter::defaultCenter().post("display_mode_did_change");
    EXPECT_EQ(view_->crosshairModality().image(), brisel::ChartImage("cross_hair_dark"));
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "displayMode");
}

TEST_F(CrossHairTest, ATapOnTheCentreOpensTheQuickInfoHalfASecondLaterAndADoubleTapNothing) {
    driver_->tap(view_->center(), 2);
    // Longer than the half second of a single tap, so a wrongly opened quick info would be in the
    // log by now.
    Wait(1);
    EXPECT_TRUE(fakes_->screens->log.callsStartingWith("quickInfoViewController").empty());
    chart_->showCrossHairWithDuration(0);
    Wait(0.1);
    driver_->tap(view_->center());
    Wait(0.3);
    EXPECT_TRUE(fakes_->screens->log.callsStartingWith("quickInfoViewController").empty());
    // 0.3 + 0.5 = 0.8 seconds after the tap, past the half second.
    Wait(0.5);
    EXPECT_EQ(fakes_->screens->log.callsStartingWith("quickInfoViewController").size(), 1u);
    // The log covers the whole test, so one request also shows that the double tap asked for no
    // list.
    EXPECT_EQ(fakes_->quickInfo->log.callsStartingWith("getQuickItemListAtGeoPoint").size(), 1u);
}

TEST_F(CrossHairTest, ATapOnTheBubbleDoesNotReachTheMap) {
    view_->setQuicklyInfoWithGeopoint(Item(kOrviItemMarker, "Home"));
    const host::Point bubble =
        view_->convertPointTo(view_->quicklyInfoView().center(), window_.get());
    // Gives the map a known last touch first; if it is unchanged after the tap on the bubble, the
    // map did not get that tap.
    driver_->tap({50, 700});
    Wait(0.1);
    const host::Point before = chart_->lastTouchLocation();
    ASSERT_EQ(before, host::Point(50, 700));
    driver_->tap(bubble);
    Wait(0.1);
    EXPECT_EQ(chart_->lastTouchLocation(), before);
}

TEST_F(CrossHairTest, TheUpIconWithAnEmptyBubbleHandsNoItemAndTheDownIconDoesNothing) {
    struct Recorder : brisel::ChartViewCrossHairDelegate {
        void crossHairDidSelectUpIconReferredToItem(
            const std::shared_ptr<OrviItem>& item) override {
            ++ups;
            last = item;
        }
        int ups = 0;
        // Starts non-null, so that the null found later must have come from the call.
        std::shared_ptr<OrviItem> last = std::make_shared<OrviItem>();
    } recorder;
    view_->delegate = &recorder;
    view_->setQuicklyInfoWithGeopoint(nullptr);
    ASSERT_TRUE(Tap(&view_->upButton()));
    EXPECT_EQ(recorder.ups, 1);
    EXPECT_EQ(recorder.last, nullptr);
    ASSERT_TRUE(Tap(&view_->downButton()));
    EXPECT_EQ(recorder.ups, 1);
    // The recorder is a local of this test, so the chart becomes the delegate again before it
    // goes.
    view_->delegate = chart_.get();
}

TEST_F(CrossHairTest, ASecondShowRefreshesTheLineButDoesNotMoveIt) {
    const host::Point at = view_->center();
    chart_->showCrossHairWithDuration(0);
    Wait(0.1);
    EXPECT_EQ(view_->center(), at);
}

TEST_F(CrossHairTest, TheUpIconOpensTheItemsDetailsOrTellsOfMissingTrackDetails) {
    auto details = std::make_shared<host::ViewController>();
    fakes_->screens->details = details;
    chart_->crossHairDidSelectUpIconReferredToItem(Item(kOrviItemMarker, "Home"));
    Wait(0.5);
    EXPECT_EQ(fakes_->screens->log.calls(),
              std::vector<std::string>{"viewcontrollerForOrviItem(Home)"});
    EXPECT_EQ(chart_->crosshair()->alpha(), 0);
    // Without a details screen the chart asks for the quick info screen.
    fakes_->screens->details = nullptr;
    chart_->crossHairDidSelectUpIconReferredToItem(Item(kOrviItemRoute, "Legs"));
    Wait(0.1);
    EXPECT_EQ(fakes_->screens->log.callsStartingWith("quickInfoViewController").size(), 1u);
}

}  // namespace

namespace {

TEST_F(CrossHairTest, TheLeftIconOpensTheWeatherOfThePointUnderTheCrossHair) {
    std::optional<::OrviMercatorPoint> asked;
    brisel::SetWeatherLocationsScreenFactoryForTests([&](::OrviMercatorPoint p) {
        asked = p;
        return std::make_shared<host::ViewController>();
    });
    // Read before the tap, because the cross hair is hidden afterwards.
    const ::OrviMercatorPoint under = chart_->crossHairPoint().getPoint();
    ASSERT_TRUE(Tap(&view_->weatherButton()));
    // The factory refers to the local above, so it is taken out before the test ends.
    brisel::SetWeatherLocationsScreenFactoryForTests({});
    ASSERT_TRUE(asked);
    EXPECT_EQ(*asked, under);
    Wait(0.3);
    EXPECT_EQ(view_->alpha(), 0);
}

}  // namespace
