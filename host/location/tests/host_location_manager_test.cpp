/*
 * Drives a location manager from scripted log entries on a virtual clock, so delivery times can be
 * checked to the millisecond without sleeping. Each test installs handlers that record into local
 * vectors or counters, sets an authorization status and a script, then steps time. Nothing is
 * expected in the recorders until the clock has been advanced and the run loop drained, even for
 * entries at offset 0.
 */
#include "host/location/host_location_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"

namespace {

using host::LocationAuthorization;
using host::LocationLogEntry;
using std::chrono::milliseconds;

// Speed and course are fixed, so tests tell fixes apart by latitude alone.
LocationLogEntry Fix(long long ms, double lat) {
    LocationLogEntry e;
    e.offset = milliseconds(ms);
    e.fix.coordinate = {lat, 10.0};
    e.fix.speedMps = 2.0;
    e.fix.courseDeg = 90.0;
    return e;
}

LocationLogEntry MagneticHeadingAt(long long ms, double magnetic) {
    LocationLogEntry e;
    e.kind = LocationLogEntry::Kind::kHeading;
    e.offset = milliseconds(ms);
    e.heading.magneticHeadingDeg = magnetic;
    return e;
}

class HostLocationManager : public ::testing::Test {
protected:
    // The run loop is reached through a static call and not owned by the fixture, so work still
    // scheduled would otherwise outlive the test's manager and its captured locals.
    void TearDown() override { host::RunLoop::current().discardPending(); }

    // Moves the clock first and then runs what has fallen due. Advance(0) therefore still matters:
    // it delivers entries whose offset equals the present time.
    void Advance(long long ms) {
        clock_.advance(host::Duration(milliseconds(ms)));
        host::RunLoop::current().runUntilIdle();
    }

    host::ScopedVirtualClock clock_;
};

TEST_F(HostLocationManager, ReplayedLog_DeliversPositionsInOrderOnTheClock) {
    const auto path =
        std::filesystem::temp_directory_path() / ("hostloc-mgr-" + std::to_string(::getpid()));
    {
        // The inner scope closes the stream, which flushes the log to disk before SetReplayLog
        // reads it.
        std::ofstream out(path);
        out << host::FormatLocationLog(
            {Fix(0, 1), Fix(1000, 2), MagneticHeadingAt(1500, 45), Fix(2500, 3)});
    }
    host::LocationManager manager;
    std::string error;
    ASSERT_TRUE(manager.SetReplayLog(path.string(), &error)) << error;
    // Removing the file before any delivery means the replay has to work from what was loaded.
    std::filesystem::remove(path);
    manager.SetAuthorizationStatus(LocationAuthorization::kAuthorizedWhenInUse);
    const auto wallStart =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    manager.SetReplayWallStart(wallStart);
    std::vector<host::Location> seen;
    std::vector<double> headings;
    manager.SetLocationsHandler(
        [&](const std::vector<host::Location>& l) { seen.insert(seen.end(), l.begin(), l.end()); });
    manager.SetHeadingHandler(
        [&](const host::Heading& h) { headings.push_back(h.magneticHeadingDeg); });
    manager.StartUpdatingLocation();
    manager.StartUpdatingHeading();

    Advance(0);
    ASSERT_EQ(seen.size(), 1u);
    Advance(999);
    EXPECT_EQ(seen.size(), 1u) << "nothing before its offset";
    Advance(1);
    ASSERT_EQ(seen.size(), 2u);
    // The clock goes from 1000 to 3000 ms, passing the heading at 1500 and the last fix at 2500 in
    // one step.
    Advance(2000);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(headings, std::vector<double>{45});
    EXPECT_EQ(seen[0].coordinate.latitude, 1);
    EXPECT_EQ(seen[1].coordinate.latitude, 2);
    EXPECT_EQ(seen[2].coordinate.latitude, 3);
    // The timestamp comes from the entry's offset, 2500 ms, and not from the clock, which already
    // reads 3000 ms.
    EXPECT_EQ(seen[2].timestamp, wallStart + milliseconds(2500));
    EXPECT_EQ(manager.LastLocation()->coordinate.latitude, 3);
}

TEST_F(HostLocationManager, Stopped_FixesFallingDueMeanwhileAreLost) {
    host::LocationManager manager;
    manager.SetAuthorizationStatus(LocationAuthorization::kAuthorizedAlways);
    manager.SetScript({Fix(0, 1), Fix(100, 2), Fix(200, 3)});
    std::vector<double> seen;
    manager.SetLocationsHandler([&](const auto& l) { seen.push_back(l[0].coordinate.latitude); });
    manager.StartUpdatingLocation();
    Advance(0);
    manager.StopUpdatingLocation();
    // The clock reaches 150 ms while updates are stopped, so the fix at 100 ms falls due with
    // nobody listening.
    Advance(150);
    manager.StartUpdatingLocation();
    // At 250 ms the fix at 200 has been passed. A script that restarted would repeat latitude 1,
    // and one that paused would still deliver 2.
    Advance(100);
    EXPECT_EQ(seen, (std::vector<double>{1, 3}));
}

TEST_F(HostLocationManager, Authorization_PromptOnlyWhileNotDeterminedAndDeniedReportsAnError) {
    host::LocationManager manager;
    std::vector<LocationAuthorization> changes;
    std::vector<std::int64_t> errors;
    manager.SetAuthorizationHandler([&](LocationAuthorization s) { changes.push_back(s); });
    manager.SetErrorHandler([&](const host::Error& e) { errors.push_back(e.code); });
    manager.SetPromptAnswer(LocationAuthorization::kDenied);
    manager.RequestWhenInUseAuthorization();
    // A different answer is prepared so that a second prompt would show up as an extra change to
    // kAuthorizedAlways.
    manager.SetPromptAnswer(LocationAuthorization::kAuthorizedAlways);
    manager.RequestAlwaysAuthorization();  // already answered: no prompt
    Advance(0);
    EXPECT_EQ(changes, std::vector<LocationAuthorization>{LocationAuthorization::kDenied});
    EXPECT_EQ(manager.AuthorizationStatus(), LocationAuthorization::kDenied);

    manager.SetScript({Fix(0, 1)});
    std::size_t fixes = 0;
    manager.SetLocationsHandler([&](const auto&) { ++fixes; });
    // Starting while denied gives one error and no fix, although the entry at offset 0 is due
    // within the 10 ms.
    manager.StartUpdatingLocation();
    Advance(10);
    EXPECT_EQ(fixes, 0u);
    EXPECT_EQ(errors, std::vector<std::int64_t>{
                          static_cast<std::int64_t>(host::LocationErrorCode::kDenied)});
}

TEST_F(HostLocationManager, SetScript_DropsWhatTheOldSourceStillHad) {
    host::LocationManager manager;
    manager.SetAuthorizationStatus(LocationAuthorization::kAuthorizedWhenInUse);
    manager.SetScript({Fix(100, 1)});
    std::vector<double> seen;
    manager.SetLocationsHandler([&](const auto& l) { seen.push_back(l[0].coordinate.latitude); });
    manager.StartUpdatingLocation();
    // Replaced while updating, with no second start. Advancing 200 ms passes both 50 and 100, so a
    // leftover old entry would appear as latitude 1.
    manager.SetScript({Fix(50, 7)});
    Advance(200);
    EXPECT_EQ(seen, std::vector<double>{7});
}

}  // namespace
