/*
 * Runs the app delegate through launch, activation, background, termination, opened links and push
 * taps, and checks what it stores, posts and asks of its surroundings. The fixture hands the
 * delegate callbacks that read and count in one plain struct, so a test changes that struct and
 * the existing delegate sees the new values at its next call. Settings and keychain are real
 * stores in a temporary directory, which lets a test open a second store over the same file to see
 * what was written. Application, analytics, tracking and messaging state is shared by the process,
 * so the fixture resets it before each test.
 */
#include "app/shell/orvane_mobile_app_delegate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/panels/invitation_to_update_relief_shading.h"
#include "app/settings/application_configurator.h"
#include "app/shell/auto_lock_manager.h"
#include "app/shell/orvi_crash_reporting.h"
#include "app/shell/whats_new.h"
#include "app/tracks/gps_manager.h"
#include "app/tracks/tests/support/tracks_test_hooks.h"
#include "app/ui/orvi_keychain_values.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/services/host_analytics.h"
#include "host/services/host_app_tracking.h"
#include "host/services/host_crash_reporter.h"
#include "host/services/host_push_messaging.h"
#include "host/store/host_credential_store.h"
#include "host/store/host_settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using brisel::MapStateSnapshot;
using brisel::OrvaneMobileAppDelegate;

// The neighbours the delegate asks, as plain values a test sets.
struct Neighbours {
    // The first fields are answers the delegate receives; the counters and lists after the map
    // record what it did. The defaults are a signed-in user on the main screen with nothing
    // running that needs the GPS.
    bool chartScreen = true;
    int trackStatus = 0;
    int externalSource = 0;
    bool liveTracking = false;
    int routeMode = 0;
    bool ais = false;
    bool signedIn = true;
    bool mainContainer = true;
    MapStateSnapshot map;
    int gpsStops = 0;
    // Holds the timeout of each start, so a test sees both how often and with what value the GPS
    // was started.
    std::vector<int> gpsStarts;
    int archiveWrites = 0;
    int liveFetches = 0;
    int autozoomPauses = 0;
    std::vector<std::string> alerts;
    // Counts map reads made from another thread; the background save is expected to leave it at
    // zero.
    int mapReadsOffMain = 0;
};

class AppDelegate : public ::testing::Test {
protected:
    // The shared services are reset before the delegate is built, so it cannot see another test's
    // state. Both stores must exist before Make, which passes their raw pointers on.
    AppDelegate() {
        host::Application::Shared().Reset();
        host::Analytics::Shared().Reset();
        host::AppTracking::Shared().Reset();
        host::PushMessaging::Shared().Reset();
        defaults_ = std::make_unique<host::SettingsStore>(DefaultsPath());
        keychain_ = std::make_unique<brisel::OrviKeychainValues>(
            std::make_shared<host::CredentialStore>((dir_ / "keychain").string() + "/items",
                                                    (dir_ / "keychain-key").string() + "/key"),
            "com.brisel.app", "TEAM.com.brisel.app");
        Make();
        // The empty name lets notifications of other names through, so the callback filters them:
        // it keeps names that start with `kUIApplication` and the one for becoming active from the
        // background. Tests compare or count what is left in `posted_`.
        observer_ = host::NotificationCenter::defaultCenter().addObserver(
            this, "", nullptr, [this](const host::Notification& n) {
                if (n.name.rfind("kUIApplication", 0) == 0 ||
                    n.name == brisel::kDidBecomeActiveFromBackgroundNotification) {
                    posted_.push_back(n.name);
                }
            });
    }
    ~AppDelegate() override {
        // The tracking requests a become-active left behind are answered
        // here, not in the next test.
        host::main_queue::runUntilIdle();
        (void)host::main_queue::runUntil([] { return TrackingEvents().size() >= RequestsMade(); },
                                         std::chrono::seconds(20));
        // The delegate goes while the stores it points to are still there. The observer is removed
        // next, since its callback writes to this fixture.
        delegate_.reset();
        host::NotificationCenter::defaultCenter().removeObserver(this);
        host::Application::Shared().Reset();
        host::Device::Current().SetProfile(profile_);
    }

    static std::size_t RequestsMade() {
        return static_cast<std::size_t>(host::AppTracking::Shared().RequestsMade());
    }
    // Returns the answers in the order they were logged, which lets tests wait on the count and
    // compare the texts.
    static std::vector<std::string> TrackingEvents() {
        std::vector<std::string> types;
        for (const host::AnalyticsEvent& event : host::Analytics::Shared().Events()) {
            if (event.name == brisel::kAppTrackingPermissionEvent)
                types.push_back(event.parameters.at("type"));
        }
        return types;
    }

    // Builds a delegate over the fixture's current state and replaces any earlier one. The
    // callbacks reach `n_` through `this` and so follow later changes, but the name suffix is
    // copied: a test that changes it must call Make again.
    void Make() {
        brisel::AppDelegateServices services;
        services.defaults = defaults_.get();
        services.keychain = keychain_.get();
        services.bundleVersion = "16.6";
        services.appNameSuffix = appNameSuffix_;
        services.chartScreenExists = [this] { return n_.chartScreen; };
        services.readMapState = [this]() -> std::optional<MapStateSnapshot> {
            // Counted before the chart screen check, so a read from the wrong thread is noticed
            // even when there is no map state to give.
            if (!host::main_queue::isMainThread()) ++n_.mapReadsOffMain;
            if (!n_.chartScreen) return std::nullopt;
            return n_.map;
        };
        services.userTrackStatus = [this] { return n_.trackStatus; };
        services.externalSourceStatus = [this] { return n_.externalSource; };
        services.liveTrackingInProgress = [this] { return n_.liveTracking; };
        services.routeMode = [this] { return n_.routeMode; };
        services.aisDeviceConnected = [this] { return n_.ais; };
        services.stopGps = [this] { ++n_.gpsStops; };
        services.startGps = [this](int timeout) { n_.gpsStarts.push_back(timeout); };
        services.writeRouteTrackMarker = [this] {
            ++n_.archiveWrites;
            return true;
        };
        services.userIsCorrectlyLogged = [this] { return n_.signedIn; };
        services.rootIsMainContainer = [this] { return n_.mainContainer; };
        services.fetchLiveTrackingSession = [this] { ++n_.liveFetches; };
        services.pauseLiveTrackSharingAutozoom = [this] { ++n_.autozoomPauses; };
        services.showAlert = [this](const std::string& title, const std::string&, bool) {
            n_.alerts.push_back(title);
        };
        delegate_ = std::make_unique<OrvaneMobileAppDelegate>(std::move(services));
    }

    std::string DefaultsPath() const { return (dir_.path() / "defaults").string(); }

    // The delegate's task id turning invalid is the sign that the save has finished. Tests call
    // this before they read the file or the counters.
    void WaitForBackgroundSave() {
        ASSERT_TRUE(host::main_queue::runUntil(
            [&] { return delegate_->backgroundTask() == host::kInvalidBackgroundTask; },
            std::chrono::seconds(20)));
    }

    // Members are destroyed in reverse order, so the clock and the directory outlive the stores,
    // and the stores outlive the delegate. The profile is taken here, before a test can change it,
    // for the destructor to put back.
    host::ScopedVirtualClock clock_;
    testsupport::TempDir dir_;
    const host::DeviceProfile profile_ = host::Device::Current().Profile();
    std::optional<std::string> appNameSuffix_;
    std::unique_ptr<host::SettingsStore> defaults_;
    std::unique_ptr<brisel::OrviKeychainValues> keychain_;
    Neighbours n_;
    std::unique_ptr<OrvaneMobileAppDelegate> delegate_;
    host::NotificationCenter::Token observer_ = 0;
    std::vector<std::string> posted_;
};

// Each case turns on one reason to keep the GPS. Route modes 1 and 2 keep it while 8 and 16 do
// not, and without a chart screen even a recording does not count.
TEST_F(AppDelegate, ResignActiveKeepsTheGpsOnlyWhileSomethingNeedsIt) {
    struct Case {
        const char* what;
        void (*set)(Neighbours&);
        bool keepsGps;
    };
    const Case kCases[] = {
        {"nothing", [](Neighbours&) {}, false},
        {"recording a track", [](Neighbours& n) { n.trackStatus = 1; }, true},
        {"external depth device", [](Neighbours& n) { n.externalSource = 2; }, true},
        {"live tracking", [](Neighbours& n) { n.liveTracking = true; }, true},
        {"navigating a route", [](Neighbours& n) { n.routeMode = 1; }, true},
        {"navigating to a point", [](Neighbours& n) { n.routeMode = 2; }, true},
        {"editing a route", [](Neighbours& n) { n.routeMode = 8; }, false},
        {"editing an auto-route", [](Neighbours& n) { n.routeMode = 16; }, false},
        {"AIS device", [](Neighbours& n) { n.ais = true; }, true},
        {"recording, but no chart screen",
         [](Neighbours& n) {
             n.trackStatus = 1;
             n.chartScreen = false;
         },
         false},
    };
    for (const Case& c : kCases) {
        // Clears the counters and the previous case's reason, so the expected number of stops is
        // exactly 0 or 1.
        n_ = Neighbours{};
        c.set(n_);
        delegate_->willResignActive();
        EXPECT_EQ(n_.gpsStops, c.keepsGps ? 0 : 1) << c.what;
    }
}

TEST_F(AppDelegate, BackgroundSaveWritesTheMapStateOnceAndReadsItOnMain) {
    // The centre must not be zero here: a zero centre is not written, as the next test shows.
    n_.map.centerX = -11382300;
    n_.map.centerY = 5624000;
    n_.map.metersPerUnit = 250.0f;
    n_.map.gpsEnabled = true;
    n_.map.parameters = {{"mapStyle", host::SettingValue::Integer(0)}};
    // The application state changes before the delegate is told, in the order of a real move to
    // the background.
    host::Application::Shared().EnterBackground();
    delegate_->didEnterBackground();
    const host::BackgroundTaskId first = delegate_->backgroundTask();
    EXPECT_NE(first, host::kInvalidBackgroundTask);
    delegate_->didEnterBackground();  // while the first save may still run
    // The same id shows that the second call joined the running save and did not begin another;
    // the single archive write below confirms it.
    EXPECT_EQ(delegate_->backgroundTask(), first);
    WaitForBackgroundSave();
    EXPECT_TRUE(delegate_->taskInBackgroundCompleted());
    EXPECT_EQ(n_.archiveWrites, 1);
    EXPECT_EQ(n_.mapReadsOffMain, 0);
    // The task that was begun must also be ended; one left open would still be counted here.
    EXPECT_EQ(host::Application::Shared().BackgroundTaskCount(), 0u);

    // Synchronised: a new store over the file sees the values.
    host::SettingsStore reread(DefaultsPath());
    EXPECT_EQ(reread.Integer("Center-x"), -11382300);
    EXPECT_EQ(reread.Integer("Center-y"), 5624000);
    EXPECT_FLOAT_EQ(reread.Float("Zoom"), 250.0f);
    EXPECT_TRUE(reread.Bool("GPSEnabled"));
    // The distance tool is off, so its line is stored as hidden. `isCentered` is left out because
    // this save had a centre to write.
    EXPECT_TRUE(reread.Bool("orviLineHidden"));
    EXPECT_FALSE(reread.HasStoredValue("isCentered"));
    ASSERT_TRUE(reread.Dictionary("QuenmarSettings").has_value());
}

// Stores values first and then saves a map that has no centre and no distance tool, to show that
// old entries survive. The zoom is written all the same.
TEST_F(AppDelegate, ZeroCentreAndDistanceToolOffKeepTheStoredValues) {
    defaults_->SetInteger("Center-x", 7);
    defaults_->SetInteger("Center-y", 8);
    defaults_->SetInteger("Pin1Centerx", 11);
    n_.map.metersPerUnit = 9.0f;
    delegate_->willTerminate();
    // No wait is needed, unlike after the background save: willTerminate has to have written the
    // file by the time it returns.
    host::SettingsStore reread(DefaultsPath());
    EXPECT_EQ(reread.Integer("Center-x"), 7);
    EXPECT_EQ(reread.Integer("Center-y"), 8);
    EXPECT_EQ(reread.Integer("Pin1Centerx"), 11);
    EXPECT_TRUE(reread.Bool("orviLineHidden"));
    EXPECT_TRUE(reread.HasStoredValue("isCentered"));
    EXPECT_FLOAT_EQ(reread.Float("Zoom"), 9.0f);

    // With the tool on, the pins replace the stored ones: 11 becomes 21 under `Pin1Centerx`, and
    // the line is no longer hidden.
    n_.map.distanceToolEnabled = true;
    n_.map.pin1X = 21;
    n_.map.pin2Y = -22;
    delegate_->willTerminate();
    host::SettingsStore again(DefaultsPath());
    EXPECT_EQ(again.Integer("Pin1Centerx"), 21);
    EXPECT_EQ(again.Integer("Pin2Centery"), -22);
    EXPECT_FALSE(again.Bool("orviLineHidden"));
}

// Both save paths must do nothing here; otherwise a launch that ended early would overwrite the
// last good map state with empty values.
TEST_F(AppDelegate, NothingIsSavedBeforeTheChartScreenExists) {
    n_.chartScreen = false;
    delegate_->didEnterBackground();
    delegate_->willTerminate();
    EXPECT_EQ(delegate_->backgroundTask(), host::kInvalidBackgroundTask);
    EXPECT_FALSE(defaults_->HasStoredValue("Zoom"));
}

TEST_F(AppDelegate, BecomingActiveFromTheBackgroundTellsTheChartScreen) {
    // Becoming active without having come from the background, as at launch, restarts the GPS but
    // posts nothing. The notification needs willEnterForeground first.
    delegate_->didBecomeActive();
    EXPECT_TRUE(posted_.empty());
    delegate_->willEnterForeground();
    delegate_->didBecomeActive();
    EXPECT_EQ(posted_,
              std::vector<std::string>{brisel::kDidBecomeActiveFromBackgroundNotification});
    // The GPS is started on both activations, each time with a timeout of 30.
    EXPECT_EQ(n_.gpsStarts, (std::vector<int>{30, 30}));
    // The session counter lives in the keychain, not in the user defaults.
    EXPECT_EQ(keychain_->getSessionCounter(), 2);
    EXPECT_FALSE(defaults_->HasStoredValue("sessionCounter"));
}

TEST_F(AppDelegate, EachBecomeActiveAsksForTrackingAndLogsTheAnswer) {
    struct Case {
        int status;
        const char* type;
    };
    // 7 matches none of the named states and must be logged as `Unknown`, not dropped.
    const Case kCases[] = {
        {0, "Not Determined"}, {1, "Restricted"}, {2, "Denied"}, {3, "Authorized"}, {7, "Unknown"},
    };
    for (const Case& c : kCases) {
        // Both resets are needed per case, because the checks below count requests and events from
        // zero.
        host::Analytics::Shared().Reset();
        host::AppTracking::Shared().Reset();
        // A prompt answered "not determined" never settles; the others are
        // the status the system keeps.
        if (c.status == 0) {
            host::AppTracking::Shared().SetUserAnswer(host::TrackingAuthorization::kNotDetermined);
        } else {
            host::AppTracking::Shared().SetAuthorizationStatus(
                static_cast<host::TrackingAuthorization>(c.status));
        }
        // Two activations in a row must lead to two requests and two events; the second is not
        // merged into the first.
        delegate_->didBecomeActive();
        delegate_->didBecomeActive();
        EXPECT_EQ(RequestsMade(), 0u) << "asked from the main queue, after become-active";
        // Waits for the events and not just the requests, since an answer is logged some time
        // after it was asked for.
        ASSERT_TRUE(host::main_queue::runUntil([] { return TrackingEvents().size() >= 2; },
                                               std::chrono::seconds(20)));
        EXPECT_EQ(RequestsMade(), 2u);
        EXPECT_EQ(TrackingEvents(), (std::vector<std::string>{c.type, c.type})) << c.status;
    }
}

TEST_F(AppDelegate, BeforeTheTrackingPromptExistedNothingIsAsked) {
    host::DeviceProfile old = profile_;
    old.systemVersion = "13.7";
    host::Device::Current().SetProfile(old);
    delegate_->didBecomeActive();
    // The request is made from the main queue, so the queue has to run here; without that the
    // count would be zero on any system version.
    host::main_queue::runUntilIdle();
    EXPECT_EQ(RequestsMade(), 0u);
}

TEST_F(AppDelegate, FirstInstallDateIsStoredOnceInUtc) {
    const brisel::ApplicationConfigurator configurator(dir_.path().string(), *defaults_, true,
                                                       false);
    const auto first = std::chrono::sys_days(std::chrono::year(2026) / 12 / 18) +
                       std::chrono::hours(12) + std::chrono::minutes(30);
    // The time is passed in, so the expected text is fixed: 18 December 2026 plus 12 h 30 min
    // gives `2026-12-18T12:30:00Z`.
    OrvaneMobileAppDelegate::initialize(*defaults_, configurator, keychain_.get(), first);
    EXPECT_EQ(keychain_->getFirstUTCInstalDate(), "2026-12-18T12:30:00Z");
    EXPECT_FLOAT_EQ(defaults_->Float("Zoom"), 5000.0f);  // the fallbacks are registered
    // A start two days later must leave the first date in place.
    OrvaneMobileAppDelegate::initialize(*defaults_, configurator, keychain_.get(),
                                        first + std::chrono::hours(48));
    EXPECT_EQ(keychain_->getFirstUTCInstalDate(), "2026-12-18T12:30:00Z");
}

// Puts the process into the state a launch has to undo: the invitation already shown, the idle
// timer disabled and an old link pending. The checks after the launch then prove a change and not
// just a default.
TEST_F(AppDelegate, LaunchPreparesTheProcess) {
    brisel::ResetGpsManagerForTests();  // an earlier launch may have started it
    brisel::InvitationToUpdateReliefFWSShadingLogicManager::invitationShown();
    brisel::AutoLockManager::getInstance().ResetForTests();
    host::Application::Shared().SetIdleTimerDisabled(true);
    delegate_->setDynamicLinkURL("https://links.invalid/?type=OTHER");

    EXPECT_TRUE(delegate_->didFinishLaunching());
    EXPECT_TRUE(brisel::GpsManager::exists());
    // Launch creates the manager but does not start it; the GPS starts when the app becomes
    // active.
    EXPECT_FALSE(brisel::GpsManager::sharedInstance().isRunning());
    EXPECT_EQ(host::Application::Shared().MinimumBackgroundFetchInterval(),
              host::kBackgroundFetchIntervalMinimum);
    EXPECT_EQ(defaults_->Integer("pushNotificationSessionCounter"), 1);
    EXPECT_TRUE(brisel::InvitationToUpdateReliefFWSShadingLogicManager::mayInviteInThisSession());
    EXPECT_FALSE(host::Application::Shared().IdleTimerDisabled());
    EXPECT_FALSE(delegate_->dynamicLinkURL().has_value());
    EXPECT_FALSE(delegate_->importedGpxURL().has_value());
    EXPECT_TRUE(host::Analytics::Shared().Events().empty()) << "no source application";

    // The push client's new tokens reach the messaging facade.
    const int registrations = host::PushMessaging::Shared().RegistrationRequests();
    host::PushMessaging::Shared().SetRegistrationToken("registration-token");
    // Compared with the count taken just before, because the launch itself may already have
    // registered.
    EXPECT_EQ(host::PushMessaging::Shared().RegistrationRequests(), registrations + 1);

    EXPECT_TRUE(delegate_->didFinishLaunching());
    // Each launch adds one to the stored counter, so it goes from 1 to 2 even with the same
    // delegate.
    EXPECT_EQ(defaults_->Integer("pushNotificationSessionCounter"), 2);
}

TEST_F(AppDelegate, LaunchOpenedByAnotherAppLogsItsSource) {
    // The whole event list is compared below, so the launch may log this one event and nothing
    // else.
    EXPECT_TRUE(delegate_->didFinishLaunching(std::string("com.example.companion")));
    const std::vector<host::AnalyticsEvent> expected = {
        {brisel::kExternalOpenEvent, {{"source", "com.example.companion"}}}};
    EXPECT_EQ(host::Analytics::Shared().Events(), expected);
}

// A stored version number marks an earlier installation. Without it the launch counts the news as
// seen, and with `21.5` stored the news is still due.
TEST_F(AppDelegate, FirstInstallationHasSeenWhatIsNewButAnUpdateHasNot) {
    struct Case {
        bool versionNumberStored;
        bool whatsNewDue;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        // Both keys are removed because the launch in the previous round may have written them.
        defaults_->Remove(brisel::kWhatsNewVersionCheckedKey);
        defaults_->Remove("versionNumber");
        if (c.versionNumberStored) defaults_->SetString("versionNumber", "21.5");
        EXPECT_TRUE(delegate_->didFinishLaunching());
        EXPECT_EQ(brisel::WhatsNew::shouldShow(*defaults_, brisel::kWhatsNewFeatureVersion),
                  c.whatsNewDue)
            << c.versionNumberStored;
    }
}

TEST_F(AppDelegate, OnlyTestBuildsStartTheCrashReporter) {
    // The fixture does not reset the crash reporter, so this test does it before checking that
    // nothing started.
    host::CrashReporter::Shared().Reset();
    appNameSuffix_ = "-beta";
    // The suffix was copied when the fixture built its delegate, so a new one is needed for it to
    // take effect.
    Make();
    EXPECT_TRUE(delegate_->didFinishLaunching());
    EXPECT_FALSE(host::CrashReporter::Shared().Started());

    appNameSuffix_ = "-CI";
    Make();
    EXPECT_TRUE(delegate_->didFinishLaunching());
    EXPECT_TRUE(brisel::OrviCrashReporting::exists());
}

// Each kind of address ends in its own place: a deep link in the settings, a location and a GPX
// file in the delegate as pending values.
TEST_F(AppDelegate, RoutesTheUrlsTheAppIsOpenedWith) {
    EXPECT_TRUE(delegate_->openURL("brisel://deepLink/route?id=3", std::nullopt));
    EXPECT_EQ(defaults_->String("deepLinkURL"),
              std::optional<std::string>("brisel://deepLink/route?id=3"));

    EXPECT_TRUE(delegate_->openURL("OrvZazuzovLocation://place?lat=1", std::nullopt));
    EXPECT_EQ(delegate_->acceptDestinationURL(), "OrvZazuzovLocation://place?lat=1");

    // The capital extension is deliberate: `.GPX` has to be taken as a track file just like
    // `.gpx`.
    EXPECT_TRUE(delegate_->openURL("file:///inbox/Trip.GPX", std::nullopt));
    EXPECT_EQ(delegate_->importedGpxURL(), "file:///inbox/Trip.GPX");
    // A second file while the first is pending: refused with the import alert.
    EXPECT_FALSE(delegate_->openURL("file:///inbox/Other.gpx", std::nullopt));
    EXPECT_EQ(delegate_->importedGpxURL(), "file:///inbox/Trip.GPX");
    EXPECT_EQ(n_.alerts, std::vector<std::string>{"Import error"});

    // A social-sharing link is refused the same way; another link replaces.
    EXPECT_FALSE(
        delegate_->openURL("brisel://x", std::string("https://social-sharing.invalid/?type=X")));
    EXPECT_FALSE(delegate_->dynamicLinkURL().has_value());
    EXPECT_TRUE(delegate_->openURL("brisel://x", std::string("https://links.invalid/?type=OTHER")));
    EXPECT_EQ(delegate_->dynamicLinkURL(), "https://links.invalid/?type=OTHER");

    // Not a link at all.
    EXPECT_FALSE(delegate_->openURL("brisel://nothing", std::nullopt));
    EXPECT_EQ(posted_.size(), 3u);  // imported location, GPX, the other link
}

// A false result does not mean the link was lost. It stays pending on the delegate, while no
// notification is posted because nobody is signed in to act on it.
TEST_F(AppDelegate, SignedOutKeepsLinksPendingWithoutTelling) {
    n_.signedIn = false;
    EXPECT_FALSE(delegate_->openURL("file:///Trip.gpx", std::nullopt));
    EXPECT_EQ(delegate_->importedGpxURL(), "file:///Trip.gpx");
    EXPECT_TRUE(posted_.empty());
}

TEST_F(AppDelegate, ConnectionLinksWaitForTheMainContainer) {
    n_.mainContainer = false;
    // The link is accepted, so the result is true, but its alert is held back until the main
    // container is the root.
    EXPECT_TRUE(
        delegate_->openURL("brisel://x", std::string("https://l.invalid/?type=REQUEST_CREATED")));
    EXPECT_TRUE(n_.alerts.empty());
    EXPECT_EQ(delegate_->dynamicLinkURL(), "https://l.invalid/?type=REQUEST_CREATED");

    // A push tap of an unknown type re-examines the pending link.
    n_.mainContainer = true;
    delegate_->didReceiveNotificationResponse({{"type", "SOMETHING"}});
    EXPECT_EQ(n_.alerts, std::vector<std::string>{"You received a connection request"});
    EXPECT_FALSE(delegate_->dynamicLinkURL().has_value());
}

TEST_F(AppDelegate, PushTapsBuildTheirLinks) {
    // The tap is turned into a link from its type and session id, and that link then takes the
    // same path as one the app was opened with.
    delegate_->didReceiveNotificationResponse({{"type", "TRACK_SESSION"}, {"sessionId", "s1"}});
    EXPECT_EQ(n_.liveFetches, 1);
    EXPECT_EQ(posted_, std::vector<std::string>{brisel::kDidReceiveDynamicLinkNotification});
    EXPECT_EQ(delegate_->dynamicLinkURL(),
              "https://links.brisel.invalid?type=TRACK_SESSION&sessionId=s1");

    // `n_` is not reset between the taps, so its counters run on; the check expects one autozoom
    // pause over both.
    n_.mainContainer = false;
    n_.signedIn = false;
    delegate_->didReceiveNotificationResponse({{"type", "TRACK_SESSION"}, {"sessionId", "s2"}});
    EXPECT_EQ(n_.autozoomPauses, 1);

    n_.mainContainer = true;
    // The user is still signed out here. The alert for a shared item depends on the main container
    // and shows regardless.
    delegate_->didReceiveNotificationResponse({{"type", "SHARE_ITEM"}, {"connection_id", "c"}});
    EXPECT_EQ(n_.alerts.back(), "You Received a Shared Item From a Connection");
}

}  // namespace
