/*
 * Drives the shared GPS manager on a virtual clock, with fixes scripted into its location manager,
 * and checks its status and the status changes it posts. The manager outlives each test, so the
 * fixture resets it both before and after. In these tests time moves through Advance, which also
 * drains the main run loop so that whatever fell due is delivered before the next expectation. A
 * last test reads the tracks module's recording status back through the test hook.
 */
#include "app/tracks/gps_manager.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/tracks/tests/support/tracks_test_hooks.h"
#include "app/tracks/tracks_module.h"
#include "host/foundation/host_notification_center.h"
#include "host/location/host_location_manager.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"

namespace brisel {
namespace {

using namespace std::chrono_literals;
using Status = GpsManager::Status;

class GpsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before the observer is added, so that a status change posted by the reset does not
        // end up in statuses.
        ResetGpsManagerForTests();
        host::NotificationCenter::defaultCenter().addObserver(
            this, kGpsStatusDidChangeNotification, nullptr,
            [this](const host::Notification&) { statuses.push_back(gps.status()); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it goes before the reset below can post to it.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        ResetGpsManagerForTests();
        gps.locationManager().SetScript({});
    }
    void FixAfter(std::chrono::milliseconds offset) {
        host::LocationLogEntry entry;
        entry.offset = offset;
        entry.fix.coordinate = {45.0, 12.0};
        entry.fix.horizontalAccuracyM = 5.0;
        gps.locationManager().SetScript({entry});
        gps.locationManager().SetAuthorizationStatus(
            host::LocationAuthorization::kAuthorizedWhenInUse);
    }
    void Advance(host::Duration by) {
        clock.advance(by);
        host::RunLoop::main().runUntilIdle();
    }

    // Declared before gps: members are built in order, so the virtual clock is in place before the
    // shared manager is first asked for.
    host::ScopedVirtualClock clock;
    GpsManager& gps = GpsManager::sharedInstance();
    std::vector<Status> statuses;
};

TEST_F(GpsManagerTest, ExistsAndIsOffUntilStarted) {
    EXPECT_TRUE(GpsManager::exists());
    EXPECT_FALSE(gps.isRunning());
    EXPECT_EQ(gps.status(), Status::kOff);
}

TEST_F(GpsManagerTest, FirstFixWithinTheTimeOut_DisarmsTheFailure) {
    FixAfter(5s);
    gps.startGpsWithTime(30);
    EXPECT_TRUE(gps.isRunning());
    EXPECT_EQ(gps.status(), Status::kSearching);
    Advance(5s);
    EXPECT_EQ(gps.status(), Status::kFixed);
    // Well past the 30 second limit: a timer still armed would have turned the status to
    // kFixFailed.
    Advance(60s);
    EXPECT_EQ(gps.status(), Status::kFixed);
    EXPECT_EQ(statuses, (std::vector<Status>{Status::kSearching, Status::kFixed}));
}

TEST_F(GpsManagerTest, NoFixWithinTheTimeOut_ReportsAFailedFixThenRetriesOnStart) {
    gps.startGpsWithTime(30);
    // One millisecond short of the 30 seconds; the next step lands exactly on the limit, where the
    // failure is due.
    Advance(29999ms);
    EXPECT_EQ(gps.status(), Status::kSearching);
    Advance(1ms);
    EXPECT_EQ(gps.status(), Status::kFixFailed);
    // Running without a fix: a new start waits again, updates left running.
    gps.startGpsWithTime(30);
    EXPECT_EQ(gps.status(), Status::kSearching);
    Advance(30s);
    EXPECT_EQ(gps.status(), Status::kFixFailed);
}

TEST_F(GpsManagerTest, Stop_DisarmsTheTimerAndStopsUpdates) {
    gps.startGpsWithTime(30);
    gps.stopGps();
    EXPECT_FALSE(gps.isRunning());
    EXPECT_EQ(gps.status(), Status::kOff);
    // Twice the time out, so a timer that survived stopGps would show up as a failed fix.
    Advance(60s);
    EXPECT_EQ(gps.status(), Status::kOff);
    EXPECT_EQ(statuses.back(), Status::kOff);
}

TEST(TracksModuleTest, UserTrackStatus_IsWhatTheRecorderSet) {
    EXPECT_EQ(&TracksModule::defaultTracksModule(), &TracksModule::defaultTracksModule());
    // Ends on 0, so the shared module is not left recording for later tests.
    for (const int status : {1, 0}) {
        SetUserTrackStatusForTests(status);
        EXPECT_EQ(TracksModule::defaultTracksModule().getUserTrackStatus(), status);
    }
}

}  // namespace
}  // namespace brisel
