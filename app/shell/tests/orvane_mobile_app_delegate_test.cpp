#include "app/shell/orvane_mobile_app_delegate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using brisel::MapStateSnapshot;
using brisel::OrvaneMobileAppDelegate;

// The neighbours the delegate asks, as plain values a test sets.
struct Neighbours {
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
    std::vector<int> gpsStarts;
    int archiveWrites = 0;
    int liveFetches = 0;
    int autozoomPauses = 0;
    std::vector<std::string> alerts;
    int mapReadsOffMain = 0;
};

class AppDelegate : public ::testing::Test {
protected:
    AppDelegate() {
        host::Application::Shared().Reset();
        defaults_ = std::make_unique<host::SettingsStore>(DefaultsPath());
        Make();
        observer_ = host::NotificationCenter::defaultCenter().addObserver(
            this, "", nullptr, [this](const host::Notification& n) {
                if (n.name.rfind("kUIApplication", 0) == 0 ||
                    n.name == brisel::kDidBecomeActiveFromBackgroundNotification) {
                    posted_.push_back(n.name);
                }
            });
    }
    ~AppDelegate() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        host::Application::Shared().Reset();
    }

    void Make() {
        brisel::AppDelegateServices services;
        services.defaults = defaults_.get();
        services.chartScreenExists = [this] { return n_.chartScreen; };
        services.readMapState = [this]() -> std::optional<MapStateSnapshot> {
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

    void WaitForBackgroundSave() {
        ASSERT_TRUE(host::main_queue::runUntil(
            [&] { return delegate_->backgroundTask() == host::kInvalidBackgroundTask; },
            std::chrono::seconds(20)));
    }

    host::ScopedVirtualClock clock_;
    testsupport::TempDir dir_;
    std::unique_ptr<host::SettingsStore> defaults_;
    Neighbours n_;
    std::unique_ptr<OrvaneMobileAppDelegate> delegate_;
    host::NotificationCenter::Token observer_ = 0;
    std::vector<std::string> posted_;
};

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
        n_ = Neighbours{};
        c.set(n_);
        delegate_->willResignActive();
        EXPECT_EQ(n_.gpsStops, c.keepsGps ? 0 : 1) << c.what;
    }
}

TEST_F(AppDelegate, BackgroundSaveWritesTheMapStateOnceAndReadsItOnMain) {
    n_.map.centerX = -11382300;
    n_.map.centerY = 5624000;
    n_.map.metersPerUnit = 250.0f;
    n_.map.gpsEnabled = true;
    n_.map.parameters = {{"mapStyle", host::SettingValue::Integer(0)}};
    host::Application::Shared().EnterBackground();
    delegate_->didEnterBackground();
    const host::BackgroundTaskId first = delegate_->backgroundTask();
    EXPECT_NE(first, host::kInvalidBackgroundTask);
    delegate_->didEnterBackground();  // while the first save may still run
    EXPECT_EQ(delegate_->backgroundTask(), first);
    WaitForBackgroundSave();
    EXPECT_TRUE(delegate_->taskInBackgroundCompleted());
    EXPECT_EQ(n_.archiveWrites, 1);
    EXPECT_EQ(n_.mapReadsOffMain, 0);
    EXPECT_EQ(host::Application::Shared().BackgroundTaskCount(), 0u);

    // Synchronised: a new store over the file sees the values.
    host::SettingsStore reread(DefaultsPath());
    EXPECT_EQ(reread.Integer("Center-x"), -11382300);
    EXPECT_EQ(reread.Integer("Center-y"), 5624000);
    EXPECT_FLOAT_EQ(reread.Float("Zoom"), 250.0f);
    EXPECT_TRUE(reread.Bool("GPSEnabled"));
    EXPECT_TRUE(reread.Bool("orviLineHidden"));
    EXPECT_FALSE(reread.HasStoredValue("isCentered"));
    ASSERT_TRUE(reread.Dictionary("QuenmarSettings").has_value());
}

TEST_F(AppDelegate, ZeroCentreAndDistanceToolOffKeepTheStoredValues) {
    defaults_->SetInteger("Center-x", 7);
    defaults_->SetInteger("Center-y", 8);
    defaults_->SetInteger("Pin1Centerx", 11);
    n_.map.metersPerUnit = 9.0f;
    delegate_->willTerminate();
    host::SettingsStore reread(DefaultsPath());
    EXPECT_EQ(reread.Integer("Center-x"), 7);
    EXPECT_EQ(reread.Integer("Center-y"), 8);
    EXPECT_EQ(reread.Integer("Pin1Centerx"), 11);
    EXPECT_TRUE(reread.Bool("orviLineHidden"));
    EXPECT_TRUE(reread.HasStoredValue("isCentered"));
    EXPECT_FLOAT_EQ(reread.Float("Zoom"), 9.0f);

    n_.map.distanceToolEnabled = true;
    n_.map.pin1X = 21;
    n_.map.pin2Y = -22;
    delegate_->willTerminate();
    host::SettingsStore again(DefaultsPath());
    EXPECT_EQ(again.Integer("Pin1Centerx"), 21);
    EXPECT_EQ(again.Integer("Pin2Centery"), -22);
    EXPECT_FALSE(again.Bool("orviLineHidden"));
}

TEST_F(AppDelegate, NothingIsSavedBeforeTheChartScreenExists) {
    n_.chartScreen = false;
    delegate_->didEnterBackground();
    delegate_->willTerminate();
    EXPECT_EQ(delegate_->backgroundTask(), host::kInvalidBackgroundTask);
    EXPECT_FALSE(defaults_->HasStoredValue("Zoom"));
}

TEST_F(AppDelegate, BecomingActiveFromTheBackgroundTellsTheChartScreen) {
    delegate_->didBecomeActive();
    EXPECT_TRUE(posted_.empty());
    delegate_->willEnterForeground();
    delegate_->didBecomeActive();
    EXPECT_EQ(posted_,
              std::vector<std::string>{brisel::kDidBecomeActiveFromBackgroundNotification});
    EXPECT_EQ(n_.gpsStarts, (std::vector<int>{30, 30}));
    EXPECT_EQ(defaults_->Integer("sessionCounter"), 2);
}

TEST_F(AppDelegate, RoutesTheUrlsTheAppIsOpenedWith) {
    EXPECT_TRUE(delegate_->openURL("brisel://deepLink/route?id=3", std::nullopt));
    EXPECT_EQ(defaults_->String("deepLinkURL"),
              std::optional<std::string>("brisel://deepLink/route?id=3"));

    EXPECT_TRUE(delegate_->openURL("OrvZazuzovLocation://place?lat=1", std::nullopt));
    EXPECT_EQ(delegate_->acceptDestinationURL(), "OrvZazuzovLocation://place?lat=1");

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

TEST_F(AppDelegate, SignedOutKeepsLinksPendingWithoutTelling) {
    n_.signedIn = false;
    EXPECT_FALSE(delegate_->openURL("file:///Trip.gpx", std::nullopt));
    EXPECT_EQ(delegate_->importedGpxURL(), "file:///Trip.gpx");
    EXPECT_TRUE(posted_.empty());
}

TEST_F(AppDelegate, ConnectionLinksWaitForTheMainContainer) {
    n_.mainContainer = false;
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
    delegate_->didReceiveNotificationResponse({{"type", "TRACK_SESSION"}, {"sessionId", "s1"}});
    EXPECT_EQ(n_.liveFetches, 1);
    EXPECT_EQ(posted_, std::vector<std::string>{brisel::kDidReceiveDynamicLinkNotification});
    EXPECT_EQ(delegate_->dynamicLinkURL(),
              "https://links.brisel.invalid?type=TRACK_SESSION&sessionId=s1");

    n_.mainContainer = false;
    n_.signedIn = false;
    delegate_->didReceiveNotificationResponse({{"type", "TRACK_SESSION"}, {"sessionId", "s2"}});
    EXPECT_EQ(n_.autozoomPauses, 1);

    n_.mainContainer = true;
    delegate_->didReceiveNotificationResponse({{"type", "SHARE_ITEM"}, {"connection_id", "c"}});
    EXPECT_EQ(n_.alerts.back(), "You Received a Shared Item From a Connection");
}

}  // namespace
