/*
 * Checks what the chart screen wires up when it loads: the notifications it observes, the services
 * it starts and becomes the delegate of, the stored switches it passes on, and the old pictures it
 * moves. The fixture builds the chart over fakes whose logs are compared as lists of strings, so
 * the order of calls matters. Tests that need another idiom or other starting values take the
 * chart down, set it up unloaded, change the fakes or settings, and then call Load. Several
 * services are shared objects that outlive a chart, so tests reset them or check that a freed
 * chart has let go of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/auto_lock_manager.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/social/user_profile_pictures.h"
#include "app/sync/uds_manager.h"
#include "app/ui/orvi_support_utilities.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/features/orvi_features_services.h"
#include "host/bundle/host_app_home.h"

namespace {

using brisel::ChartViewController;
using chart_test::ChartTest;

using chart_test::ReactionTrace;

TEST_F(ChartTest, EveryObservedNotificationReachesItsOperation) {
    const auto& table = ChartViewController::observedNotifications();
    // The size and both ends of the table are fixed here, so adding, dropping or moving a row at
    // either end has to be matched in this test.
    ASSERT_EQ(table.size(), 56u);
    EXPECT_STREQ(table.front().name, "UIDeviceBatteryStateDidChangeNotification");
    EXPECT_STREQ(table.back().name, "userDidLogout");
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // A fresh trace for each row keeps the operations of one notification from being counted
        // for the next.
        ReactionTrace trace;
        host::NotificationCenter::defaultCenter().post(row.name);
        // A reaction may post further notifications; its own comes first.
        ASSERT_FALSE(trace.operations.empty());
        EXPECT_EQ(trace.operations.front(), row.operation);
        Wait(0);
    }
}

TEST_F(ChartTest, TheDownloadEndsShareOneOperation) {
    ReactionTrace trace;
    for (const char* name : {"FinishDownload", "ErrorDownload", "EmptyDownload", "CanceDownload"}) {
        host::NotificationCenter::defaultCenter().post(name);
    }
    // Four different names must give the same operation four times, so each one is observed
    // separately and none is dropped as a repeat.
    EXPECT_EQ(trace.operations, std::vector<std::string>(4, "manageFinishDownload:"));
}

TEST_F(ChartTest, OnAPadTheSearchResultCellIsNotObserved) {
    // The idiom has to be chosen before the chart is set up, so the chart made by the fixture is
    // taken down first.
    TearDown();
    SetUpChart(host::UserInterfaceIdiom::kPad);
    ReactionTrace trace;
    host::NotificationCenter::defaultCenter().post("DeselectSearchItemCell");
    EXPECT_TRUE(trace.operations.empty());
    // A counter-check: the trace does record on a pad, so the empty list above means that the
    // notification is not observed, and not that nothing is.
    host::NotificationCenter::defaultCenter().post("userDidLogout");
    EXPECT_EQ(trace.operations, std::vector<std::string>{"loggedOut:"});
}

TEST_F(ChartTest, SynchronisationBannersDownloadsAndSpeedLimitReportToTheChartScreen) {
    // The three kinds of data are switched on before the start-up call, and the exact list holds
    // that order.
    EXPECT_EQ(fakes_->uds->log.calls(),
              (std::vector<std::string>{"setSyncMarker 1", "setSyncRoute 1", "setSyncTrack 1",
                                        "startupWithRecovery 0"}));
    EXPECT_EQ(chart_->udsManager(), fakes_->uds);
    // The chart implements several delegate interfaces, whose addresses inside the object can
    // differ. It is cast to the interface the service holds before the pointers are compared.
    EXPECT_EQ(fakes_->uds->udsManagerDelegate().get(),
              static_cast<brisel::UDSManagerDelegate*>(chart_.get()));
    ASSERT_TRUE(fakes_->banner);
    EXPECT_EQ(chart_->bannerMgr(), fakes_->banner);
    EXPECT_EQ(fakes_->banner->delegate().get(),
              static_cast<brisel::BannerManagerDelegate*>(chart_.get()));
    EXPECT_EQ(fakes_->tiles->delegate().get(),
              static_cast<brisel::TilesManagerDelegate*>(chart_.get()));
    EXPECT_TRUE(chart_->udsMediator());
    EXPECT_TRUE(chart_->plotterLinkManager());
    EXPECT_TRUE(chart_->sharingSheetHelper());
    ASSERT_TRUE(chart_->animatedTextMessage());
    EXPECT_TRUE(chart_->overlaysState().empty());
    EXPECT_EQ(chart_->speedLimitObserver(), fakes_->speedLimit);
    EXPECT_EQ(fakes_->speedLimit->log.calls(), std::vector<std::string>{"startNotifier"});
    EXPECT_EQ(fakes_->speedLimit->delegate().get(),
              static_cast<OrviSpeedLimitObserverDelegate*>(chart_.get()));
    // Empty until the observer reports a limit, although the notifier has already been started.
    EXPECT_FALSE(chart_->currentSpeedLimit());
    EXPECT_TRUE(chart_->needToDisplayOrviSheet());
    EXPECT_TRUE(chart_->isAutorotateOrientation());
    EXPECT_EQ(chart_->currentOverlay(), 2);
    EXPECT_EQ(
        fakes_->profile->log.calls(),
        (std::vector<std::string>{"getOldPicturePath ", "refreshVisibilityConsentWithCompletion",
                                  "fetchBoatSettings"}));
    // Without a first installation nobody waits for the basemap.
    EXPECT_FALSE(brisel::BMHLCDownloadManager::defaultBMHLCDownloadManager().delegate());
}

TEST_F(ChartTest, TheSpeedLimitReportedLastIsKept) {
    const auto delegate = fakes_->speedLimit->delegate();
    ASSERT_TRUE(delegate);
    delegate->speedLimitDidChange(OrviSpeedLimit{5, "Harbour"});
    delegate->speedLimitDidChange(OrviSpeedLimit{8, "Channel"});
    // The second report replaces the first completely, name and value together.
    EXPECT_EQ(chart_->currentSpeedLimit(), (OrviSpeedLimit{8, "Channel"}));
    // An empty report means that no limit applies now; it must clear the stored one and not be
    // ignored.
    delegate->speedLimitDidChange(std::nullopt);
    EXPECT_FALSE(chart_->currentSpeedLimit());
}

TEST_F(ChartTest, TheFreedChartScreenStopsTheSpeedLimitObserver) {
    // The test holds its own reference because the observer's log is read after the teardown.
    const auto observer = fakes_->speedLimit;
    // Forgets the startNotifier of the set-up, so that only calls made by the teardown are left.
    observer->log.clear();
    TearDown();
    EXPECT_EQ(observer->log.calls(), std::vector<std::string>{"stopNotifier"});
    // The fixture will take the chart down once more after the test, so there must be one again.
    SetUpChart(host::UserInterfaceIdiom::kPhone);
}

TEST_F(ChartTest, TheFirstBannerComesAfterTheBannerManagersDelay) {
    TearDown();
    SetUpChart(host::UserInterfaceIdiom::kPhone, false);
    // The delay is set between set-up and Load, because loading the chart starts the wait.
    fakes_->bannerFirstTimeInterval = 5;
    // Paused beforehand, so that the check after Load proves that loading lifts the pause.
    brisel::PauseLiveTrackSharingAutozoom(true);
    Load();  // one second passes
    EXPECT_FALSE(brisel::IsLiveTrackSharingAutozoomPaused());
    // With the second spent in Load this makes 4.9 seconds, just short of the delay of 5. The next
    // 0.2 reach 5.1, and the banner must have been asked for.
    Wait(3.9);
    EXPECT_TRUE(fakes_->banner->log.calls().empty());
    Wait(0.2);
    EXPECT_EQ(fakes_->banner->log.calls(), std::vector<std::string>{"getBanner"});
    // Thirty more seconds bring no second request, so the first timer fires once and does not
    // repeat.
    Wait(30);
    EXPECT_EQ(fakes_->banner->log.calls().size(), 1u);
}

TEST_F(ChartTest, TheLeastBannerManagerWaitsTwentySecondsOrTheStoredOffset) {
    host::SettingsStore store((folder_.path() / "banner.plist").string());
    const brisel::BannerManager least(store);
    // Nothing is stored yet, so the default of 20 applies. The values written below take effect on
    // the same manager, so the setting is read at each call.
    EXPECT_EQ(least.getFirstTimeInterval(), 20);
    store.SetDouble("dfp_banners_show_time_offset", 45);
    EXPECT_EQ(least.getFirstTimeInterval(), 45);
    // A stored 0 counts as no value and gives 20 again, not a banner at once.
    store.SetDouble("dfp_banners_show_time_offset", 0);
    EXPECT_EQ(least.getFirstTimeInterval(), 20);
}

TEST_F(ChartTest, StoredSwitchesOfTheStartReachTheirServices) {
    struct Case {
        bool ugcMode;
        bool firstInstallation;
    };
    // The second case is the opposite of the first in both switches. It passes only if loading
    // also turns the mode off and leaves no basemap delegate, not just if it turns things on.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        TearDown();
        SetUpChart(host::UserInterfaceIdiom::kPhone, false);
        // The store of the case before is the same file.
        defaults_->SetBool("ugcMode", c.ugcMode);
        defaults_->SetBool("FirstInstallation", c.firstInstallation);
        // Emptied before Load, so the registration found below must come from this chart.
        brisel::TutorialBalloonManager::ResetForTests();
        Load();
        EXPECT_EQ(OrviItemGeoStandard::ugcMode(), c.ugcMode);
        const auto basemap = brisel::BMHLCDownloadManager::defaultBMHLCDownloadManager().delegate();
        EXPECT_EQ(basemap.get(),
                  c.firstInstallation
                      ? static_cast<brisel::BMHLCDownloadManagerDelegate*>(chart_.get())
                      : nullptr);
        const auto& registered =
            brisel::TutorialBalloonManager::defaultManager()->registeredControllers();
        EXPECT_NE(registered.find("ChartViewController"), registered.end());
    }
}

TEST_F(ChartTest, TheScreenStaysAwakeWhileTheDeviceIsNotUnplugged) {
    auto& lock = brisel::AutoLockManager::getInstance();
    EXPECT_TRUE(host::Device::Current().BatteryMonitoringEnabled());
    host::Device::Current().SetBattery(host::BatteryState::kUnplugged, 0.5f);
    EXPECT_FALSE(chart_->iphoneIsPlugged());
    EXPECT_EQ(lock.OwnerCount(), 0u);
    // Charging and full both count as plugged in. Going from one to the other must keep the number
    // of owners at 1, or a single unplugging would not release the lock.
    for (const auto state : {host::BatteryState::kCharging, host::BatteryState::kFull}) {
        host::Device::Current().SetBattery(state, 0.9f);
        EXPECT_TRUE(chart_->iphoneIsPlugged());
        EXPECT_EQ(lock.OwnerCount(), 1u);
    }
    host::Device::Current().SetBattery(host::BatteryState::kUnplugged, 0.8f);
    EXPECT_FALSE(chart_->iphoneIsPlugged());
    EXPECT_EQ(lock.OwnerCount(), 0u);
    // A freed chart screen lets the screen lock again.
    host::Device::Current().SetBattery(host::BatteryState::kCharging, 0.9f);
    EXPECT_EQ(lock.OwnerCount(), 1u);
    // The device is still charging here, so only the end of the chart can bring the count back to
    // 0.
    TearDown();
    EXPECT_EQ(lock.OwnerCount(), 0u);
    SetUpChart(host::UserInterfaceIdiom::kPhone);
}

// The pictures an older version kept are moved into the profile as squares
// of 300 points and their files deleted.
class OldPicturesTest : public ChartTest {
protected:
    // The chart is left unloaded: each test first puts its files in place, and Load then does the
    // move.
    void SetUp() override {
        SetUpChart(host::UserInterfaceIdiom::kPhone, false);
        brisel::UserProfileManager::resetForTests();
        // Gives the account ID that the chart must pass on when it asks for the old picture's
        // path.
        brisel::AuthenticationManager::defaultAuthenticationManager().setAccountIDSource(
            [] { return std::string("acc-7"); });
    }
    void TearDown() override {
        // The authentication manager is shared, so the source is taken away before other tests
        // run.
        brisel::AuthenticationManager::defaultAuthenticationManager().setAccountIDSource({});
        brisel::UserProfileManager::resetForTests();
        std::error_code ignored;
        // The boat picture lies in the app's home and not in the test's own folder, so it is
        // removed here. The error code keeps a missing file, the normal case after a successful
        // move, from throwing.
        std::filesystem::remove(BoatPath(), ignored);
        ChartTest::TearDown();
    }
    static std::string BoatPath() { return brisel::PathForBoatImage(host::AppHome::Shared()); }
};

TEST_F(OldPicturesTest, BothPicturesAreMovedIntoTheProfile) {
    const std::string profilePath = (folder_.path() / "old_profile.png").string();
    // One picture is wide and the other tall, and the boat's 200 points are less than 300. Both
    // must still come out as 300 by 300, so the move has to handle either shape and enlarge where
    // needed.
    ASSERT_TRUE(host::Image::filled(640, 480, host::Color::rgba(1, 0, 0))->writePNG(profilePath));
    ASSERT_TRUE(host::Image::filled(200, 400, host::Color::rgba(0, 1, 0))->writePNG(BoatPath()));
    fakes_->profile->oldPicturePath = profilePath;
    Load();
    EXPECT_EQ(fakes_->profile->log.callsStartingWith("getOldPicturePath"),
              std::vector<std::string>{"getOldPicturePath acc-7"});
    const auto profile = brisel::UserProfileManager::photoProfile();
    const auto boat = brisel::UserProfileManager::photoBoat();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(boat);
    EXPECT_EQ(profile->size(), host::Size(300, 300));
    EXPECT_EQ(boat->size(), host::Size(300, 300));
    // The files go only after the pictures have arrived in the profile; left behind, they would be
    // found again at the next start.
    EXPECT_FALSE(std::filesystem::exists(profilePath));
    EXPECT_FALSE(std::filesystem::exists(BoatPath()));
}

TEST_F(OldPicturesTest, MissingOrUnreadablePicturesChangeNothing) {
    const std::string unreadable = (folder_.path() / "old_profile.png").string();
    {
        std::FILE* f = std::fopen(unreadable.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The file exists but cannot be decoded, while no boat picture is written at all, so one
        // load covers both the unreadable and the missing case.
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    fakes_->profile->oldPicturePath = unreadable;
    Load();
    EXPECT_FALSE(brisel::UserProfileManager::photoProfile());
    EXPECT_FALSE(brisel::UserProfileManager::photoBoat());
    // Kept, so that a later version that reads it can still move it.
    EXPECT_TRUE(std::filesystem::exists(unreadable));
}

// A boater's item without a picture asks the marine-connections picture
// fetcher, which answers the chart screen.
class BoaterItem final : public OrviItem {
public:
    // The live track type marks the item as a boater's, and the uuid is what the fetcher's log
    // must show.
    explicit BoaterItem(bool picture) : picture_(picture) {
        itemType = kOrviItemLiveTrack;
        uuid = "boater-42";
    }
    bool hasProfileImage() const override { return picture_; }

private:
    bool picture_;
};

TEST_F(ChartTest, ABoatersMissingPictureIsFetchedForTheChartScreen) {
    chart_->fetchLiveTrackImageIfNeeded(std::make_shared<BoaterItem>(true));
    // An item that already has its picture must not cause a request.
    EXPECT_TRUE(fakes_->marineImages->log.calls().empty());
    chart_->fetchLiveTrackImageIfNeeded(std::make_shared<BoaterItem>(false));
    EXPECT_EQ(fakes_->marineImages->log.calls(), std::vector<std::string>{"fetchImage boater-42"});
    EXPECT_EQ(fakes_->marineImages->mcUserImageDelegate().get(),
              static_cast<OrviMcUserImageDelegate*>(chart_.get()));
    // The freed chart screen is no longer the fetcher's delegate.
    const auto images = fakes_->marineImages;
    // The test's reference goes first and the class's own state after it. The fetcher is still
    // alive through `images`, and its delegate must now be empty and not point to a chart that is
    // gone.
    chart_.reset();
    ChartViewController::resetForTests();
    EXPECT_FALSE(images->mcUserImageDelegate());
}

}  // namespace
