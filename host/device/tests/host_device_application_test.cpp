/*
 * Checks the shared application object and the shared device: opening URLs, life-cycle events,
 * background tasks, recorded flags, and the device's screen, orientation and battery. Both objects
 * live as long as the process, so the fixture resets the application around each test, and the
 * device test saves and restores the profile itself. The background tests advance a virtual clock
 * and then drain the main run loop before they look at the counts.
 */
#include "host/device/host_application.h"
#include "host/device/host_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"

namespace {

using host::Application;

// Starts and ends each test with a reset application. The observer is removed before the second
// reset, so nothing is recorded during it. Pending loop work is discarded and not run, because
// callbacks such as the expiry handlers refer to locals of a test that has already returned.
class HostApplication : public ::testing::Test {
protected:
    void SetUp() override { Application::Shared().Reset(); }
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        Application::Shared().Reset();
        host::RunLoop::main().discardPending();
    }
    // Listens with the application as the sender, so posts by other objects stay out of the list.
    // Call it before the first event a test wants to see.
    void Record() {
        host::NotificationCenter::defaultCenter().addObserver(
            this, "", &Application::Shared(),
            [this](const host::Notification& n) { posted_.push_back(n.name); });
    }
    std::vector<std::string> posted_;
};

// The scheme is registered in mixed case and opened in lower case, and the recorded URL keeps the
// text it was given. Recording does not depend on the answer: all four URLs are kept, though
// "other" is refused.
TEST_F(HostApplication, OpenURL_RecordsEveryUrlAndAnswersBySchemeWithoutCase) {
    Application& app = Application::Shared();
    app.SetOpenableSchemes({"https", "OrvCompanion.qztp"});
    std::vector<bool> answers;
    app.OpenURL("https://example.invalid/legal/privacy-policy",
                [&](bool ok) { answers.push_back(ok); });
    app.OpenURL("orvcompanion.qztp://?skipDisclaimer=YES", [&](bool ok) { answers.push_back(ok); });
    app.OpenURL("other://x", [&](bool ok) { answers.push_back(ok); });
    // Passes no callback, which is why there are three answers for four recorded URLs.
    app.OpenURL("no scheme here");
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(app.OpenedURLs().size(), 4u);
    EXPECT_EQ(app.OpenedURLs()[1], "orvcompanion.qztp://?skipDisclaimer=YES");
    // Only "https" is registered, and a scheme has to match as a whole, so "http" is refused.
    EXPECT_FALSE(app.CanOpenURL("http://example.invalid"));
    EXPECT_FALSE(app.CanOpenURL(":nothing"));
}

TEST_F(HostApplication, LifeCycle_PostsTheEventsAndTracksTheState) {
    Record();
    Application& app = Application::Shared();
    app.FinishLaunching();
    app.BecomeActive();
    EXPECT_EQ(app.State(), host::ApplicationState::kActive);
    app.ResignActive();
    app.EnterBackground();
    EXPECT_EQ(app.State(), host::ApplicationState::kBackground);
    app.EnterForeground();
    app.ReceiveMemoryWarning();
    app.Terminate();
    // Comparing the whole list also catches an event that is posted twice or out of order.
    EXPECT_EQ(posted_, (std::vector<std::string>{
                           host::kApplicationDidFinishLaunchingNotification,
                           host::kApplicationDidBecomeActiveNotification,
                           host::kApplicationWillResignActiveNotification,
                           host::kApplicationDidEnterBackgroundNotification,
                           host::kApplicationWillEnterForegroundNotification,
                           host::kApplicationDidReceiveMemoryWarningNotification,
                           host::kApplicationWillTerminateNotification,
                       }));
}

// One task ends itself in its expiry handler and the other does not. Both handlers run and both
// tasks are gone afterwards, but only the one that did not end itself is listed as expired.
TEST_F(HostApplication, BackgroundTask_ExpiresOnTheClockAfterTheAllowance) {
    host::ScopedVirtualClock clock;
    Application& app = Application::Shared();
    int expiries = 0;
    // Declared ahead of the call because the handler captures it by reference and reads the id
    // when it runs, after the assignment.
    host::BackgroundTaskId polite = host::kInvalidBackgroundTask;
    polite = app.BeginBackgroundTask("polite", [&] {
        ++expiries;
        app.EndBackgroundTask(polite);
    });
    const host::BackgroundTaskId stubborn =
        app.BeginBackgroundTask("stubborn", [&] { ++expiries; });
    EXPECT_NE(polite, host::kInvalidBackgroundTask);
    EXPECT_NE(stubborn, polite);
    app.EnterBackground();
    // Stops one second short of the allowance, where nothing may expire yet. The single second
    // added later reaches the limit exactly.
    clock.advance(host::kBackgroundTimeAllowance - std::chrono::seconds(1));
    host::RunLoop::main().runUntilIdle();
    EXPECT_EQ(expiries, 0);
    EXPECT_EQ(app.BackgroundTimeRemaining(), std::chrono::seconds(1));
    clock.advance(std::chrono::seconds(1));
    host::RunLoop::main().runUntilIdle();
    EXPECT_EQ(expiries, 2);
    EXPECT_EQ(app.BackgroundTaskCount(), 0u);
    EXPECT_EQ(app.ExpiredBackgroundTasks(), std::vector<std::string>{"stubborn"});
    // The allowance is used up and the application is still in the background, so a new task gets
    // the invalid id.
    EXPECT_EQ(app.BeginBackgroundTask("late", nullptr), host::kInvalidBackgroundTask);
}

// Coming back after ten seconds cancels the expiry but not the task, which keeps counting until
// its owner ends it.
TEST_F(HostApplication, BackgroundTask_ReturningToTheForegroundStopsTheExpiry) {
    host::ScopedVirtualClock clock;
    Application& app = Application::Shared();
    int expiries = 0;
    const auto id = app.BeginBackgroundTask("upload", [&] { ++expiries; });
    app.EnterBackground();
    clock.advance(std::chrono::seconds(10));
    app.EnterForeground();
    clock.advance(std::chrono::seconds(60));
    host::RunLoop::main().runUntilIdle();
    EXPECT_EQ(expiries, 0);
    EXPECT_EQ(app.BackgroundTaskCount(), 1u);
    app.EndBackgroundTask(id);
    EXPECT_EQ(app.BackgroundTaskCount(), 0u);
}

TEST_F(HostApplication, BadgeIdleTimerAndActivityIndicator_AreRecorded) {
    Application& app = Application::Shared();
    app.SetIconBadgeNumber(3);
    app.SetIdleTimerDisabled(true);
    app.SetNetworkActivityIndicatorVisible(true);
    EXPECT_EQ(app.IconBadgeNumber(), 3);
    EXPECT_TRUE(app.IdleTimerDisabled());
    EXPECT_TRUE(app.NetworkActivityIndicatorVisible());
}

// Turning to landscape swaps the reported sides of the 820 by 1180 screen without a new profile.
// The device is shared by the process, so the saved profile is put back at the end.
TEST(HostDevice, Profile_IsInjectableAndRotationSwapsTheScreen) {
    host::Device& device = host::Device::Current();
    const host::DeviceProfile saved = device.Profile();
    host::DeviceProfile pad;
    pad.idiom = host::UserInterfaceIdiom::kPad;
    pad.screenWidthPt = 820;
    pad.screenHeightPt = 1180;
    pad.screenScale = 2;
    device.SetProfile(pad);
    EXPECT_TRUE(device.IsPad());
    EXPECT_FALSE(device.IsPhone());

    std::vector<std::string> posted;
    // Only the address matters, as the key for adding and removing the observer. The callback
    // refers to a local vector, so it must be removed before the test returns.
    int observer = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        &observer, "", &device, [&](const host::Notification& n) { posted.push_back(n.name); });
    device.SetOrientation(host::DeviceOrientation::kLandscapeLeft);
    device.SetOrientation(host::DeviceOrientation::kLandscapeLeft);  // no change, no post
    EXPECT_EQ(device.ScreenWidthPt(), 1180);
    EXPECT_EQ(device.ScreenHeightPt(), 820);

    // Battery answers only while monitored.
    device.SetBattery(host::BatteryState::kCharging, 0.5f);
    EXPECT_EQ(device.CurrentBatteryState(), host::BatteryState::kUnknown);
    device.SetBatteryMonitoringEnabled(true);
    EXPECT_EQ(device.CurrentBatteryState(), host::BatteryState::kCharging);
    device.SetBattery(host::BatteryState::kUnplugged, 0.5f);
    // The battery was set twice but posted once: the first change came while monitoring was off,
    // and switching monitoring on posts nothing by itself.
    EXPECT_EQ(posted, (std::vector<std::string>{host::kDeviceOrientationDidChangeNotification,
                                                host::kDeviceBatteryStateDidChangeNotification}));
    host::NotificationCenter::defaultCenter().removeObserver(&observer);
    device.SetBatteryMonitoringEnabled(false);
    device.SetProfile(saved);
}

}  // namespace
