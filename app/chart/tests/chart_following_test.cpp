/*
 * Checks how position fixes steer the map: when it recentres, when it turns, when a drag breaks
 * the link and what else hears of a fix. The following tests first settle the map on a known
 * centre with StartFollowing, then post fixes or drag, and read the result back from the map
 * manager's extents and the container view's transform. centre_ is their shared baseline, so it
 * must be fresh before a move is measured. A second fixture puts in a fake live depth layer to
 * watch the simulated replay switch its demo mode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/devices/orvi_devices_services.h"
#include "host/device/host_process_identity.h"

namespace {

using brisel::OrviMapController;
using chart_test::ChartTest;

// Map units per screen point: Fix turns 25 points into 400 units, and MovedPoints divides by the
// same factor.
constexpr float kMpu = 16;

// A fix `dx` screen points east of the map centre, the boat stopped (so the
// following target is the boat itself).
class FollowingTest : public ChartTest {
protected:
    // Mode 2 does not follow, so CenterAt can place the map before the asked mode comes in. The
    // old location is dropped and the rotation set back to 0 because tests call this again for
    // further cases on the same chart.
    void StartFollowing(double latitude, std::int32_t mode) {
        fakes_->gps->gpsOn = true;
        fakes_->gps->compassOn = false;
        fakes_->gps->location.reset();
        OrviMapController::setLinkMapMode(2);
        manager_->orviMapView()->animatedRotation(0);
        Wait(1);
        const ::OrviMercatorPoint centre = OrviMercatorPointFromCLLocation(latitude, 10.0);
        CenterAt(centre, kMpu);
        centre_ = manager_->extents().center;
        OrviMapController::setLinkMapMode(mode);
        Fix(0, 0, -1);
        Wait(2);
        // Read again after the fix at the centre, so that MovedPoints counts only what later fixes
        // do.
        centre_ = manager_->extents().center;
        fakes_->gps->log.clear();
    }
    // The offset is added in map units and then turned into latitude and longitude, so dx stays a
    // distance on the screen at any latitude. A course of -1 means unknown.
    void Fix(double dxPoints, double speed, double course) {
        const ::OrviMercatorPoint at{centre_.x + static_cast<std::int32_t>(dxPoints * kMpu),
                                     centre_.y};
        const auto ll = LatLongFromOrviMercatorPoint(at);
        fakes_->gps->postFix(ll[0], ll[1], speed, course);
        Wait(2);
    }
    double MovedPoints() const {
        // Looks at x alone: Fix moves the boat east or west, so a shift north or south goes unseen
        // here.
        return std::fabs(double(manager_->extents().center.x) - centre_.x) / kMpu;
    }
    double Rotation() const {
        return OrviCGUtilities::getAngleForTransform(manager_->containerView()->transform());
    }

    ::OrviMercatorPoint centre_{};
};

// The band is measured on the screen, not on the ground. At 60 north a Mercator unit covers half
// the ground it covers at the equator, so 31 points, 496 units, are about 248 metres; a band
// compared in ground metres would hold the map still there.
TEST_F(FollowingTest, NorthUpDeadBandIsThirtyPointsAtTheEquatorAndAtSixtyNorth) {
    for (double latitude : {0.0, 60.0}) {
        for (const auto& [dx, moves] : {std::pair{25.0, false}, std::pair{31.0, true}}) {
            StartFollowing(latitude, 3);
            Fix(dx, 0, -1);
            if (moves) {
                EXPECT_NEAR(MovedPoints(), dx, 1.0) << latitude << " " << dx;
            } else {
                EXPECT_LT(MovedPoints(), 0.5) << latitude << " " << dx;
            }
        }
    }
}

TEST_F(FollowingTest, CourseUpDeadBandIsTenPointsAndTurnsTheMapUnlessTheCourseIsUnknown) {
    struct Case {
        double latitude;
        double dx;
        double course;
        bool moves;
        bool turns;
    };
    for (const Case& c : {Case{0, 10, 90, false, false}, Case{0, 11, 90, true, true},
                          Case{60, 10, 90, false, false}, Case{60, 11, 90, true, true},
                          Case{0, 11, -1, true, false}}) {
        StartFollowing(c.latitude, 9);
        Fix(c.dx, 0, c.course);
        // Half of the smaller offset, 10 points, parts a map that stayed from one that went to the
        // boat.
        EXPECT_EQ(MovedPoints() > 5, c.moves) << c.latitude << " " << c.dx << " " << c.course;
        if (c.turns) {
            // A course of 90 turns the map to 270 degrees: 270 * 0.01745 is about 4.71. Adding two
            // full turns before fmod makes a reading of -1.57 come out as the same 4.71.
            EXPECT_NEAR(std::fmod(Rotation() + 4 * M_PI, 2 * M_PI), (360 - 90) * 0.01745, 0.01);
        } else {
            EXPECT_NEAR(Rotation(), 0, 1e-6) << c.latitude << " " << c.dx;
        }
    }
}

TEST_F(FollowingTest, WithTheCompassEveryFixRecentres) {
    StartFollowing(0, 3);
    // Set after StartFollowing, which switches the compass off. Five points lie inside both dead
    // bands, so a move here shows that neither applies.
    fakes_->gps->compassOn = true;
    Fix(5, 0, -1);
    EXPECT_NEAR(MovedPoints(), 5, 1.0);
}

TEST_F(FollowingTest, NotFollowingNeverMovesTheMap) {
    StartFollowing(0, 2);
    Fix(80, 0, -1);
    EXPECT_LT(MovedPoints(), 0.5);
}

TEST_F(FollowingTest, EachFixReachesTheDepthCorrectionTheNearbySearchAndTheConsoles) {
    StartFollowing(0, 2);
    fakes_->depthCorrection->log.clear();
    fakes_->consoles->log.clear();
    Fix(0, 3.0, 45);
    EXPECT_EQ(fakes_->depthCorrection->log.calls().size(), 1u);
    // This log is not cleared above, so it still holds the call from the fix that StartFollowing
    // posts.
    EXPECT_EQ(fakes_->nearby->log.calls().size(), 1u + 1u);
    EXPECT_EQ(fakes_->consoles->log.calls(), std::vector<std::string>{"newOperation(3)"});
    Fix(0, 0.5, 45);
    // With the same course, the drop in speed from 3.0 to 0.5 changes the operation sent. The
    // earlier call is still in the log, hence back().
    EXPECT_EQ(fakes_->consoles->log.calls().back(), "newOperation(4)");
}

TEST_F(FollowingTest, ADragAwayUnlinksBeyondThirtyPointsAndAppCentringNever) {
    struct Case {
        double offset;
        bool unlinks;
    };
    for (const Case& c : {Case{30, false}, Case{31, true}, Case{-31, true}}) {
        StartFollowing(60, 3);
        driver_->drag({200, 400}, {195, 400});  // the user's hand on the map
        Wait(1);
        ASSERT_TRUE(chart_->userPannedMap());
        // Whole metres just past the offset at the map's own scale.
        const double mpu = manager_->metersPerUnits();
        // Rounding the absolute value and then putting the sign back rounds both directions away
        // from zero: at 16 units a point, -31 becomes -496.
        const double metres = std::copysign(std::ceil(std::fabs(c.offset) * mpu), c.offset);
        // Placed from centre_, not from where the drag left the map, so the drag's own 5 points do
        // not add to the offset.
        manager_->orviMapView()->setGeoCenter(
            {centre_.x, centre_.y + static_cast<std::int32_t>(metres)});
        Wait(0.5);
        chart_->geoPointDidUpdate(0);
        EXPECT_EQ(OrviMapController::checkMapLinkMode(brisel::kLinkFollow), !c.unlinks) << c.offset;
        EXPECT_EQ(chart_->userPannedMap(), !c.unlinks) << c.offset;
    }
    StartFollowing(0, 3);
    driver_->drag({200, 400}, {195, 400});
    Wait(1);
    manager_->orviMapView()->setGeoCenter({centre_.x + 200 * 16, centre_.y});
    Wait(0.5);
    // The map is 200 points away after a drag, yet these update types leave the link alone. Type 0
    // at the same spot then breaks it, so the type decides.
    for (std::int64_t type : {7, 8, -1}) chart_->geoPointDidUpdate(type);
    EXPECT_TRUE(OrviMapController::checkMapLinkMode(brisel::kLinkFollow));
    chart_->geoPointDidUpdate(0);
    EXPECT_FALSE(OrviMapController::checkMapLinkMode(brisel::kLinkFollow));
}

TEST_F(FollowingTest, StartGpsFollowsAgainKeepingTheOrientation) {
    struct Case {
        std::int32_t before;
        std::int32_t after;
    };
    // The follow bit is added and the rest kept: 2 becomes 3, 8 becomes 9, and 5 already has it.
    for (const Case& c : {Case{2, 3}, Case{8, 9}, Case{5, 5}}) {
        OrviMapController::setLinkMapMode(c.before);
        chart_->startGps();
        EXPECT_EQ(OrviMapController::getCurrentMapLinkMode(), c.after) << c.before;
        EXPECT_TRUE(chart_->isCentered());
        chart_->unlinkGps();
        EXPECT_FALSE(OrviMapController::checkMapLinkMode(brisel::kLinkFollow));
        EXPECT_FALSE(chart_->isCentered());
    }
    EXPECT_EQ(fakes_->gps->log.callsStartingWith("startGpsWithTime").front(),
              "startGpsWithTime(30)");
}

TEST_F(ChartTest, GpsStateChangesShowAndHideTheBoatAndDimTheButtons) {
    fakes_->gps->gpsOn = true;
    chart_->gpsBecomeActive();
    EXPECT_FALSE(chart_->gpsOverlayController()->hidden());
    EXPECT_TRUE(chart_->gpsIsActive());
    // Waiting for a fix hides the boat but leaves the button enabled, since the GPS itself is
    // still on.
    chart_->gpsStatusFixing();
    EXPECT_TRUE(chart_->gpsOverlayController()->hidden());
    EXPECT_TRUE(chart_->gpsButton()->gpsButtonEnabled());
    chart_->gpsStatusFixed();
    EXPECT_FALSE(chart_->gpsOverlayController()->hidden());
    fakes_->gps->accuracy = 1;
    chart_->accuracyAuthorizationDidChange();
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->alpha(), 0.6);
    EXPECT_DOUBLE_EQ(chart_->addMarkerOnTheFly()->alpha(), 0.5);
    chart_->locationServicesDisabled();
    EXPECT_TRUE(chart_->gpsOverlayController()->hidden());
    EXPECT_FALSE(chart_->gpsIsActive());
    chart_->gpsBecomeInactive();
    EXPECT_FALSE(chart_->gpsButton()->gpsButtonEnabled());
}

}  // namespace

namespace {

// The simulated position replay of the demo button: the live depth layer is
// told it shows a demonstration while the replay runs, except in a
// user-interface test's run.
class PositionReplayTest : public chart_test::ChartTest {
protected:
    // Load() is left to the tests, so the creation hook, and the process arguments where a test
    // changes them, are in place before the chart loads.
    void SetUp() override {
        SetUpChart(host::UserInterfaceIdiom::kPhone, false);
        QuenmarHooks::setCreationHook<OrviLiveFathomweavesManager>(
            QuenmarHooks::Hook<OrviLiveFathomweavesManager>([l = lsd_] { return l; }));
        saved_arguments_ = host::ProcessArguments();
    }
    void TearDown() override {
        // The arguments belong to the whole process; left changed, they would reach the tests that
        // run after this one.
        host::SetProcessArguments(saved_arguments_);
        ChartTest::TearDown();
    }
    std::shared_ptr<app_fakes::FakeLiveDepthSurvey> lsd_ =
        std::make_shared<app_fakes::FakeLiveDepthSurvey>();
    std::vector<std::string> saved_arguments_;
};

TEST_F(PositionReplayTest, TheLiveDepthLayerIsInDemoModeWhileTheReplayRuns) {
    Load();
    brisel::OrviMapController::setLinkMapMode(brisel::kLinkCourseUp);
    chart_->startGpsFromLogfile();
    EXPECT_TRUE(fakes_->gps->fakeOn);
    EXPECT_TRUE(chart_->isCentered());
    EXPECT_EQ(brisel::OrviMapController::getCurrentMapLinkMode(),
              brisel::kLinkCourseUp | brisel::kLinkFollow);
    // The same call stops a replay that is running.
    chart_->startGpsFromLogfile();
    EXPECT_FALSE(fakes_->gps->fakeOn);
    EXPECT_EQ(lsd_->log.calls(), (std::vector<std::string>{"setIsDemoMode 1", "setIsDemoMode 0"}));
}

TEST_F(PositionReplayTest, AUserInterfaceTestsRunSelectsTheButtonAndKeepsTheLayerReal) {
    host::SetProcessArguments({"brisel", "UI_TEST_FAKE_GPS_ON"});
    Load();
    const auto button = chart_->fakeGpsButton();
    ASSERT_TRUE(button);
    chart_->startGpsFromLogfile();
    EXPECT_TRUE(fakes_->gps->fakeOn);
    EXPECT_TRUE(button->isSelected());
    // Starting sends the layer nothing in such a run, while stopping still sends 0, so the log
    // ends with that one call.
    EXPECT_TRUE(lsd_->log.calls().empty());
    // Stopping goes on to the layer and the button.
    chart_->startGpsFromLogfile();
    EXPECT_FALSE(fakes_->gps->fakeOn);
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(lsd_->log.calls(), std::vector<std::string>{"setIsDemoMode 0"});
}

}  // namespace
