// Moving a community object on the chart and the acknowledgement rings.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/chart/overlays/ugc_overlay_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/settings/authentication_manager.h"
#include "app/ui/orvi_main_window.h"
#include "engine/features/orvi_features_services.h"
#include "host/controller/host_alert_controller.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/window/host_window.h"

namespace {

using brisel::UgcOverlayController;

// Moves a community object about the chart and checks what the move mode hides, shows and puts
// back. showForItem begins a move with a fixed icon and a movable one, both at this position;
// dragging or the GPS button shifts the movable one, and Cancel, Apply or hide ends the mode. An
// accepted move is acknowledged with rings that go after six seconds. Further fixtures repeat the
// setup for the ring pictures, for the GPS refusals with their alerts, and for a pad.
constexpr ::OrviMercatorPoint kObjectAt{-13630000, 4540000};

// Holds the chart's overlay controller and one object with details. It also changes settings that
// are shared by the whole process, which TearDown has to undo.
class UgcMoveTest : public chart_test::ChartTest {
protected:
    // The work is in Start so that the pad fixture can run the same setup with another idiom.
    void SetUp() override { Start(host::UserInterfaceIdiom::kPhone); }
    void Start(host::UserInterfaceIdiom idiom) {
        SetUpChart(idiom);
        CenterAt(kObjectAt, 10);
        ugc_ = chart_->ugcOverlayController();
        ASSERT_TRUE(ugc_);
        item_ = std::make_shared<OrviItemGeoStandard>();
        // An object without details refuses to move, so the item needs some before any move can
        // succeed.
        item_->setDetails({{"name", "Fuel dock"}}, true);
        item_->geoPoint = kObjectAt;
        // The nickname is handed on with a move, and the refusal test checks that it arrives.
        brisel::AuthenticationManager::defaultAuthenticationManager().setNicknameSource(
            [] { return std::string("skipper"); });
        moved_ = 0;
        // Registered for this item only, so an end of editing posted for another object is not
        // counted. The handler captures the fixture and therefore has to be removed in TearDown.
        host::NotificationCenter::defaultCenter().addObserver(
            this, kUgcEditingDidEndNotification, item_.get(),
            [this](const host::Notification&) { ++moved_; });
    }
    // The shared hooks are cleared before the chart goes. The move store matters most: a test may
    // have installed a lambda that refers to its own local variables.
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        brisel::AuthenticationManager::defaultAuthenticationManager().setNicknameSource({});
        OrviItemGeoStandard::setUgcMoveStore({});
        ChartTest::TearDown();
    }
    // Compares by identity, so another view at the same position does not count as this one.
    bool OnOverlay(const std::shared_ptr<OrviOverlayItemView>& view) {
        for (const auto& item : ugc_->overlayItems()) {
            if (item == view) return true;
        }
        return false;
    }
    // Drags are given in window coordinates, so the view's middle is converted from its own
    // bounds.
    host::Point WindowCentre(const host::View& view) {
        const host::Rect b = view.bounds();
        return view.convertPointTo({b.midX(), b.midY()}, window_.get());
    }
    // The bar stands below the map, which the chart screen shortens by the
    // bar's height: a finger reaches its buttons.
    void Press(const std::shared_ptr<host::Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(Tap(button));
    }
    static bool Moving() {
        return brisel::ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusUGCMove);
    }

    std::shared_ptr<UgcOverlayController> ugc_;
    std::shared_ptr<OrviItemGeoStandard> item_;
    int moved_ = 0;
};

TEST_F(UgcMoveTest, AMoveHidesTheConsolesAndShowsTheBarAndBothIconsUntilCancel) {
    ugc_->showForItem(item_);
    Wait(0.5);
    EXPECT_TRUE(Moving());
    EXPECT_EQ(ugc_->object(), item_);
    EXPECT_TRUE(chart_->consoleController()->consoleContainer()->isHidden());
    EXPECT_TRUE(chart_->distanceOverlayController()->hidden());
    ASSERT_TRUE(OnOverlay(ugc_->blockedViewer()));
    ASSERT_TRUE(OnOverlay(ugc_->viewer()));
    // Both icons start on the object. From here on the blocked one marks the old position and the
    // viewer is the one that moves.
    EXPECT_EQ(ugc_->blockedViewer()->geoPosition(), kObjectAt);
    EXPECT_EQ(ugc_->viewer()->geoPosition(), kObjectAt);
    const auto& bar = ugc_->menuButtons();
    EXPECT_EQ(bar->superview(), chart_->view().get());
    // The bar begins exactly where the map ends, 62 points high over the full width of 390.
    EXPECT_EQ(bar->frame(), host::Rect(0, manager_->mapView()->frame().height(), 390, 62));
    EXPECT_TRUE(bar->isSeparatorHidden());
    ASSERT_TRUE(ugc_->viewer()->poslabel());
    EXPECT_EQ(ugc_->viewer()->poslabel()->text(), UgcOverlayController::CoordinateText(kObjectAt));
    // The label holds the coordinates on more than one line.
    EXPECT_NE(ugc_->viewer()->poslabel()->text().find('\n'), std::string::npos);

    Press(bar->cancelButton());
    EXPECT_FALSE(Moving());
    EXPECT_FALSE(ugc_->object());
    EXPECT_FALSE(OnOverlay(ugc_->viewer()));
    EXPECT_FALSE(OnOverlay(ugc_->blockedViewer()));
    EXPECT_EQ(bar->superview(), nullptr);
    EXPECT_FALSE(chart_->consoleController()->consoleContainer()->isHidden());
    // The distance button is not selected: the distance overlay stays hidden.
    EXPECT_TRUE(chart_->distanceOverlayController()->hidden());
    EXPECT_FALSE(ugc_->ring1());
}

TEST_F(UgcMoveTest, EndingAMoveShowsTheDistanceOverlayAgainWhileItsButtonIsSelected) {
    // Ending a move consults this button: selected, the distance overlay returns, and otherwise it
    // stays hidden as in the Cancel test.
    chart_->distanceButton()->setSelected(true);
    ugc_->showForItem(item_);
    EXPECT_TRUE(chart_->distanceOverlayController()->hidden());
    ugc_->hide();
    EXPECT_FALSE(chart_->distanceOverlayController()->hidden());
}

TEST_F(UgcMoveTest, APhoneDoesNotTurnDuringAMove) {
    ugc_->showForItem(item_);
    EXPECT_FALSE(chart_->isAutorotateOrientation());
    ugc_->hide();
    EXPECT_TRUE(chart_->isAutorotateOrientation());
}

TEST_F(UgcMoveTest, DraggingKeepsTheIcon20PointsAboveTheFingerAndRelabelsIt) {
    ugc_->showForItem(item_);
    Wait(0.5);
    const auto viewer = ugc_->viewer();
    const host::Point start = WindowCentre(*viewer);
    const host::Point end{start.x + 60, start.y + 90};
    // Noted before the drag, because a drag that begins on the icon must not scroll the map as
    // well.
    const ::OrviMercatorPoint mapBefore = manager_->orviMapView()->geoCenter();
    driver_->drag(start, end, 10, 0.3);
    Wait(0.2);
    const host::Point now = WindowCentre(*viewer);
    EXPECT_NEAR(now.x, end.x, 0.5);
    // The finger travels 90 points down but the icon ends 70 below its start, since it is held 20
    // points above the finger to stay visible.
    EXPECT_NEAR(now.y, end.y - 20, 0.5);
    EXPECT_EQ(manager_->orviMapView()->geoCenter(), mapBefore);
    EXPECT_EQ(viewer->poslabel()->text(),
              UgcOverlayController::CoordinateText(viewer->geoPosition()));
    EXPECT_FALSE(viewer->geoPosition() == kObjectAt);
    // The fixed icon stays.
    EXPECT_EQ(ugc_->blockedViewer()->geoPosition(), kObjectAt);
}

TEST_F(UgcMoveTest, ApplyMovesTheObjectWithGreenAndRedRingsThatGoAfterSixSeconds) {
    ugc_->showForItem(item_);
    Wait(0.5);
    const auto viewer = ugc_->viewer();
    const host::Point start = WindowCentre(*viewer);
    driver_->drag(start, {start.x + 40, start.y - 50}, 10, 0.3);
    Wait(0.2);
    // Read before Apply, as this is the position the object and the first ring have to take over.
    const ::OrviMercatorPoint target = viewer->geoPosition();
    Press(ugc_->menuButtons()->applyButton());
    EXPECT_FALSE(Moving());
    EXPECT_EQ(item_->geoPoint, target);
    // Exactly one end of editing is announced for one applied move.
    EXPECT_EQ(moved_, 1);
    ASSERT_TRUE(ugc_->ring1());
    ASSERT_TRUE(ugc_->ring2());
    // The first ring marks the new position and the second the old one.
    EXPECT_EQ(ugc_->ring1()->geoPosition(), target);
    EXPECT_EQ(ugc_->ring2()->geoPosition(), kObjectAt);
    // Copies of the pointers, because the controller lets go of its own once the rings have ended.
    const auto ring1 = ugc_->ring1();
    const auto ring2 = ugc_->ring2();
    EXPECT_EQ(ring1->bounds().size, (host::Size{100, 100}));
    // 5.5 seconds and then 1 more put the checks at 5.5 and 6.5 seconds, on either side of the six
    // the rings last.
    Wait(5.5);
    EXPECT_TRUE(OnOverlay(ring1));
    Wait(1.0);
    EXPECT_FALSE(OnOverlay(ring1));
    EXPECT_FALSE(OnOverlay(ring2));
    EXPECT_FALSE(ugc_->ring1());
    // A second end finds nothing to remove.
    ugc_->animationStopped();
}

TEST_F(UgcMoveTest, ANewlyAddedObjectGetsOnlyTheGreenRing) {
    // This state marks the object as newly added, so there is no earlier position worth a ring.
    item_->setCommunityState(true, false);
    ugc_->showForItem(item_);
    // Confirming without a drag is accepted too and still gives the ring at the new position.
    ugc_->confirmAction();
    ASSERT_TRUE(ugc_->ring1());
    EXPECT_FALSE(ugc_->ring2());
}

// Kept as the design has it: a move the engine refuses ends the mode as
// Cancel does, leaves the object where it was and shows no ring.
TEST_F(UgcMoveTest, ARefusedMoveEndsTheModeLikeCancelWithoutRings) {
    std::string nickname;
    // The lambda refers to a local variable, so it must not outlive this test; TearDown replaces
    // it.
    OrviItemGeoStandard::setUgcMoveStore(
        [&](OrviItemGeoStandard&, OrviMercatorPoint, const std::string& name) {
            nickname = name;
            // False is the engine's refusal, and the object's position must then stay untouched.
            return false;
        });
    ugc_->showForItem(item_);
    Wait(0.5);
    const host::Point start = WindowCentre(*ugc_->viewer());
    driver_->drag(start, {start.x + 40, start.y + 40}, 10, 0.3);
    Wait(0.2);
    Press(ugc_->menuButtons()->applyButton());
    EXPECT_EQ(nickname, "skipper");
    EXPECT_FALSE(Moving());
    EXPECT_EQ(item_->geoPoint, kObjectAt);
    // A refused move announces no end of editing.
    EXPECT_EQ(moved_, 0);
    EXPECT_FALSE(ugc_->ring1());
    EXPECT_FALSE(ugc_->ring2());
}

TEST_F(UgcMoveTest, AnObjectWithoutDetailsCannotBeMoved) {
    auto bare = std::make_shared<OrviItemGeoStandard>();
    bare->geoPoint = kObjectAt;
    // The result is false and the position is kept, so a caller can tell that nothing happened.
    EXPECT_FALSE(bare->moveObjectWithPositionXmm(1, 2, "x"));
    EXPECT_EQ(bare->geoPoint, kObjectAt);
}

// An empty image means that the operation has no ring picture.
struct RingCase {
    int operation;
    std::optional<std::string> image;
};

class UgcRingTest : public UgcMoveTest, public testing::WithParamInterface<RingCase> {};

TEST_P(UgcRingTest, TheRingPictureFollowsTheOperation) {
    // The name is checked on its own first, then the ring that is shown with it.
    EXPECT_EQ(UgcOverlayController::RingImageName(GetParam().operation), GetParam().image);
    const ::OrviMercatorPoint at{kObjectAt.x + 100, kObjectAt.y};
    ugc_->showForRingAndPosition(at, GetParam().operation);
    const auto ring = ugc_->ring1();
    ASSERT_TRUE(ring);
    // An operation without a picture still gets a ring view, only with no image in it.
    EXPECT_EQ(static_cast<bool>(ring->image()), GetParam().image.has_value());
    EXPECT_EQ(ring->geoPosition(), at);
    // Outside a move no old-position ring, whatever the operation.
    EXPECT_FALSE(ugc_->ring2());
    Wait(6.5);
    EXPECT_FALSE(OnOverlay(ring));
}

// Operations 0 to 4 have pictures; 5 and -1 lie just outside on either side and must give none.
INSTANTIATE_TEST_SUITE_P(Operations, UgcRingTest,
                         testing::Values(RingCase{0, "blueRing.png"}, RingCase{1, "greenRing.png"},
                                         RingCase{2, "redRing.png"}, RingCase{3, "greenRing.png"},
                                         RingCase{4, "greenRing.png"}, RingCase{5, std::nullopt},
                                         RingCase{-1, std::nullopt}));

// One way in which the GPS button cannot be served, with the alert it must raise. The first three
// authorization values count as refused, an accuracy of 1 as reduced, and hasFix tells whether a
// location is known.
struct GpsRefusal {
    const char* name;
    int authorization;
    int accuracy;
    bool hasFix;
    const char* title;
    const char* message;
};

constexpr const char* kPreciseLocationMessage =
    "To use this feature or to improve its accuracy, you may need to activate Precise "
    "Location.\n• Tap below on “Go to Settings”\n• Select “Location”\n• Turn on "
    "“Precise Location”";

// The alerts need a window to be presented in: the app's main window with a
// plain root, the chart screen in its own view as in the other move tests.
class UgcGpsRefusalTest : public UgcMoveTest, public testing::WithParamInterface<GpsRefusal> {
protected:
    void SetUp() override {
        UgcMoveTest::SetUp();
        appWindow_ = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
        appRoot_ = std::make_shared<host::ViewController>();
        appWindow_->setRootViewController(appRoot_);
        appWindow_->makeKeyAndVisible();
        // The provider keeps its own reference to the window, so the window lives until the
        // provider is cleared as well.
        brisel::SetMainWindowProvider([w = appWindow_] { return w; });
    }
    // The provider is cleared first so that no new alert finds this window. The one shown is then
    // dismissed and given time to go before the window and its root are released.
    void TearDown() override {
        brisel::SetMainWindowProvider({});
        appRoot_->dismiss(false);
        Wait(1);
        appWindow_.reset();
        appRoot_.reset();
        UgcMoveTest::TearDown();
    }
    std::shared_ptr<host::Window> appWindow_;
    std::shared_ptr<host::ViewController> appRoot_;
};

TEST_P(UgcGpsRefusalTest, ToGpsWithoutAUsableFixAlertsAndLeavesTheMoveRunning) {
    // The fake GPS is prepared before the move starts, so the button finds this state when it is
    // confirmed.
    fakes_->gps->authorization = GetParam().authorization;
    fakes_->gps->accuracy = GetParam().accuracy;
    if (GetParam().hasFix) {
        host::Location l;
        l.coordinate = {37.8, -122.45};
        fakes_->gps->location = l;
    }
    ugc_->showForItem(item_);
    ugc_->confirmActionGPS();
    Wait(1);
    EXPECT_TRUE(Moving());
    // The move goes on with the icon unlinked and still at the object, so the user can drag it or
    // try again.
    EXPECT_FALSE(ugc_->viewer()->linkedToGPS);
    EXPECT_EQ(ugc_->viewer()->geoPosition(), kObjectAt);
    // The cast gives null both when nothing is presented and when it is something other than an
    // alert.
    auto* alert = dynamic_cast<host::AlertController*>(appRoot_->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), GetParam().title);
    EXPECT_EQ(alert->message(), GetParam().message);
    // Nothing stacked over the one alert.
    EXPECT_EQ(alert->presentedViewController(), nullptr);
}

constexpr const char* kAllowLocation =
    "Allow this app to determine your location activating Location Services in your device "
    "Settings menu.";
constexpr const char* kNoLocation = "Unable to determine your location, please try again later";

// The rows fix the order of the checks: access first, then accuracy, then the fix.
// ReducedAccuracyWithoutFix lacks both and has to name the accuracy.
INSTANTIATE_TEST_SUITE_P(
    Cases, UgcGpsRefusalTest,
    testing::Values(GpsRefusal{"NotDetermined", 0, 0, true, "Gps", kAllowLocation},
                    GpsRefusal{"Restricted", 1, 0, true, "Gps", kAllowLocation},
                    GpsRefusal{"Denied", 2, 0, true, "Gps", kAllowLocation},
                    // Refused access wins over a reduced accuracy.
                    GpsRefusal{"DeniedWithReducedAccuracy", 2, 1, true, "Gps", kAllowLocation},
                    GpsRefusal{"ReducedAccuracy", brisel::kGpsAuthorizationGranted, 1, true,
                               "Precise Location is turned off.", kPreciseLocationMessage},
                    GpsRefusal{"ReducedAccuracyWithoutFix", brisel::kGpsAuthorizationGranted, 1,
                               false, "Precise Location is turned off.", kPreciseLocationMessage},
                    GpsRefusal{"NoFix", brisel::kGpsAuthorizationGranted, 0, false, "Gps",
                               kNoLocation}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UgcMoveTest, ToGpsLinksTheIconAndTheNextFixUnlinksItOnAPhone) {
    // A fix has to be there before the button is used, or the alert for a missing location comes
    // up instead.
    fakes_->gps->postFix(37.8, -122.45, 0, 0);
    ugc_->showForItem(item_);
    ugc_->confirmActionGPS();
    const ::OrviMercatorPoint gps = OrviMercatorPointFromCLLocation(37.8, -122.45);
    EXPECT_TRUE(ugc_->viewer()->linkedToGPS);
    EXPECT_EQ(ugc_->viewer()->geoPosition(), gps);
    EXPECT_EQ(ugc_->currentPosition(), gps);
    // The same coordinates again: on a phone the next fix breaks the link even though the position
    // has not changed.
    fakes_->gps->postFix(37.8, -122.45, 0, 0);
    EXPECT_FALSE(ugc_->viewer()->linkedToGPS);
    // The fix is recorded in actualPosition, apart from the place where the icon is drawn.
    EXPECT_EQ(ugc_->viewer()->actualPosition, gps);
    // The icon is never moved by a fix.
    EXPECT_EQ(ugc_->viewer()->geoPosition(), gps);
}

TEST_F(UgcMoveTest, DraggingTheLinkedIconAwayUnlinksIt) {
    fakes_->gps->postFix(37.8, -122.45, 0, 0);
    ugc_->showForItem(item_);
    ugc_->confirmActionGPS();
    Wait(1);
    // Without a link at this point the last check would pass for the wrong reason, so the test
    // ends here if it is missing.
    ASSERT_TRUE(ugc_->viewer()->linkedToGPS);
    const host::Point start = WindowCentre(*ugc_->viewer());
    driver_->drag(start, {start.x + 30, start.y + 30}, 6, 0.2);
    Wait(0.2);
    EXPECT_FALSE(ugc_->viewer()->linkedToGPS);
}

// Same object and hooks as on a phone; only the idiom passed to Start differs.
class UgcPadTest : public UgcMoveTest {
protected:
    void SetUp() override { Start(host::UserInterfaceIdiom::kPad); }
};

TEST_F(UgcPadTest, APadTurnsDuringAMoveAndKeepsTheLinkWhileTheFixStays) {
    fakes_->gps->postFix(37.8, -122.45, 0, 0);
    ugc_->showForItem(item_);
    EXPECT_TRUE(chart_->isAutorotateOrientation());
    ugc_->confirmActionGPS();
    // An unchanged fix keeps the link on a pad, where a phone would drop it.
    fakes_->gps->postFix(37.8, -122.45, 0, 0);
    EXPECT_TRUE(ugc_->viewer()->linkedToGPS);
    // The latitude goes from 37.8 to 37.81, away from the icon, and that breaks the link on a pad
    // too.
    fakes_->gps->postFix(37.81, -122.45, 0, 0);
    EXPECT_FALSE(ugc_->viewer()->linkedToGPS);
}

TEST_F(UgcMoveTest, TheToGpsButtonDimsWithoutLocationServices) {
    host::NotificationCenter::defaultCenter().post(brisel::kLocationServicesDisabledNotification);
    EXPECT_DOUBLE_EQ(ugc_->menuButtons()->toGPSButton()->alpha(), 0.6);
    // Set before the notice goes out, so that the services already count as available when the
    // button is refreshed.
    fakes_->gps->servicesAvailable = true;
    host::NotificationCenter::defaultCenter().post(brisel::kLocationServicesEnabledNotification);
    EXPECT_DOUBLE_EQ(ugc_->menuButtons()->toGPSButton()->alpha(), 1.0);
}

}  // namespace
