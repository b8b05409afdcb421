/*
 * Checks what clearing a user's data does to the settings store, the map settings and the chart
 * screen's favourites, and on which thread the favourites are emptied. The fixture ties one store
 * on disk, a configurator and a recording chart screen together. Most tests fill in a previous
 * user's state, run the cleaner directly or through a posted status notification, and then look at
 * the store and the screen. Where a second thread is used, the main thread must keep running its
 * queue, because the favourites are emptied there while the caller waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/application_configurator.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/orvi_chart_screen.h"
#include "app/shell/user_data_cleaner.h"
#include "host/archive/host_archiver.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// Makes both the bytes the screen stores and the bytes the checks expect, so the comparisons don't
// depend on how the archive is laid out.
std::vector<std::uint8_t> EmptyListArchive() {
    const std::vector<std::shared_ptr<host::Archivable>> none;
    return host::Archiver().ArchiveObjects(none);
}

// A chart screen that owns favourites as the real one does: emptied on the
// main thread, stored as an archived empty list.
class FavouritesScreen final : public ChartScreen {
public:
    explicit FavouritesScreen(host::SettingsStore& defaults) : defaults_(defaults) {}
    bool respondsTo(ChartOperation operation) const override {
        return operation == ChartOperation::clearFavoriteList;
    }
    void action(ChartOperation which) override {
        if (which != ChartOperation::clearFavoriteList) return;
        // Plain fields: a call from another thread is a data race that
        // ThreadSanitizer reports.
        ++clears;
        // Combined with the earlier value so that one call off the main thread leaves the flag
        // false, even if later calls are on it.
        onMainThread = onMainThread && host::main_queue::isMainThread();
        favourites.clear();
        const auto bytes = EmptyListArchive();
        defaults_.SetData("favoritesArray", host::SettingValue::Bytes(bytes.begin(), bytes.end()));
    }
    int clears = 0;
    bool onMainThread = true;
    std::vector<std::string> favourites{"Buoy", "Harbour"};

private:
    // Held by reference, so the store has to outlive the screen's last action.
    host::SettingsStore& defaults_;
};

class UserDataCleanerTest : public ::testing::Test {
protected:
    // The order of these members matters: the store's file lies in the directory, and the
    // configurator and the screen are both given the store. Members are destroyed in reverse, so
    // the directory goes last.
    testsupport::TempDir dir;
    host::SettingsStore defaults{(dir / "defaults").string()};
    ApplicationConfigurator configurator{dir.path().string(), defaults, true, false};
    std::shared_ptr<FavouritesScreen> screen = std::make_shared<FavouritesScreen>(defaults);

    void SetUp() override {
        ResetChartScreenForTests();
        RegisterChartScreen(screen);
    }
    void TearDown() override { ResetChartScreenForTests(); }

    // A previous user's state.
    void fillPreviousUser() {
        // The values differ from those of a cleaned store, so that a setting the cleaner skipped
        // shows up: SafetyDepth is 12 here and must become 5, while ugcMode and
        // waterLevelCorrectionStatus are false and must become true.
        defaults.SetBool("defaultSettingsChanged", true);
        defaults.SetData("historyArray", {1, 2, 3});
        defaults.SetBool("key_ShareTrackWithUs", true);
        // A refusal is stored as false, which is still an answer; the key has to disappear just
        // like the accepted ones.
        defaults.SetBool("key_ShareSonarLogs", false);
        defaults.SetBool("userAcceptedTOS_PP_Key", true);
        defaults.SetBool("waterLevelCorrectionStatus", false);
        defaults.SetInteger("SafetyDepth", 12);
        defaults.SetBool("ugcMode", false);
        // A key the cleaner has no business with, which shows that the store is not simply wiped.
        defaults.SetString("unrelatedSetting", "kept");
    }
    void expectCleaned() {
        const auto empty = EmptyListArchive();
        const host::SettingValue::Bytes emptyBytes(empty.begin(), empty.end());
        // Asked together with the value below, this tells a stored false from a key that was
        // merely removed.
        EXPECT_TRUE(defaults.HasStoredValue("defaultSettingsChanged"));
        EXPECT_FALSE(defaults.Bool("defaultSettingsChanged"));
        EXPECT_EQ(defaults.Data("historyArray"), emptyBytes);
        EXPECT_EQ(defaults.Data("favoritesArray"), emptyBytes);
        EXPECT_TRUE(screen->favourites.empty());
        // Never answered, not declined.
        EXPECT_FALSE(defaults.Contains("key_ShareTrackWithUs"));
        EXPECT_FALSE(defaults.Contains("key_ShareSonarLogs"));
        EXPECT_FALSE(defaults.Contains("userAcceptedTOS_PP_Key"));
        EXPECT_TRUE(defaults.HasStoredValue("waterLevelCorrectionStatus"));
        EXPECT_TRUE(defaults.Bool("waterLevelCorrectionStatus"));
        // The map settings back to their registered defaults (metric).
        EXPECT_EQ(defaults.Integer("SafetyDepth"), 5);
        EXPECT_TRUE(defaults.Bool("ugcMode"));
        EXPECT_EQ(defaults.String("unrelatedSetting"), std::optional<std::string>("kept"));
    }
};

TEST_F(UserDataCleanerTest, ResetsThePreviousUsersSettingsAndSavesThem) {
    fillPreviousUser();
    UserDataCleaner::clearAllData(defaults, configurator);
    expectCleaned();
    EXPECT_EQ(screen->clears, 1);
    EXPECT_TRUE(screen->onMainThread);
    // Saved, not only kept in memory.
    host::SettingsStore reread{(dir / "defaults").string()};
    EXPECT_FALSE(reread.Contains("userAcceptedTOS_PP_Key"));
    EXPECT_TRUE(reread.Bool("waterLevelCorrectionStatus"));
}

TEST_F(UserDataCleanerTest, CleaningTwiceLeavesTheStateOfCleaningOnce) {
    fillPreviousUser();
    UserDataCleaner::clearAllData(defaults, configurator);
    // A snapshot of the whole store catches a second run that adds, drops or changes a key
    // expectCleaned does not look at.
    const host::SettingValue::Dictionary once = defaults.StoredValues();
    UserDataCleaner::clearAllData(defaults, configurator);
    EXPECT_EQ(defaults.StoredValues(), once);
    expectCleaned();
}

TEST_F(UserDataCleanerTest, ConsentsAlreadyAbsentStayAbsent) {
    // Nothing is filled in first, so this also covers cleaning a store that holds none of the
    // previous user's keys.
    UserDataCleaner::clearAllData(defaults, configurator);
    for (const char* key : {"key_ShareTrackWithUs", "key_ShareSonarLogs", "userAcceptedTOS_PP_Key"})
        EXPECT_FALSE(defaults.Contains(key)) << key;
    EXPECT_TRUE(defaults.Bool("waterLevelCorrectionStatus"));
}

TEST_F(UserDataCleanerTest, WithoutAChartScreenTheRestIsStillCleaned) {
    // Takes back the registration made in SetUp. The fixture still holds the screen, so its
    // counter can be read, but its favourites stay full and expectCleaned would not fit here.
    ResetChartScreenForTests();
    fillPreviousUser();
    UserDataCleaner::clearAllData(defaults, configurator);
    EXPECT_EQ(screen->clears, 0);
    EXPECT_FALSE(defaults.Contains("userAcceptedTOS_PP_Key"));
    EXPECT_TRUE(defaults.Bool("waterLevelCorrectionStatus"));
}

// The authentication manager calls the cleaner on its own thread: the
// favourites are still emptied on the main thread, and the call returns only
// once they are.
TEST_F(UserDataCleanerTest, FromABackgroundThreadTheFavouritesAreEmptiedOnTheMainThread) {
    fillPreviousUser();
    std::atomic<bool> done{false};
    std::thread authentication([&] {
        UserDataCleaner::clearAllData(defaults, configurator);
        // Set only after clearAllData has returned, so seeing it true means the whole call is
        // over, not just the part on the main thread.
        done = true;
    });
    // Joining at once would block both threads: the cleaner waits for work on the main queue, and
    // that queue runs only while this thread drives it. The wait ends when the flag is set or
    // after 30 seconds.
    const bool finished =
        host::main_queue::runUntil([&] { return done.load(); }, std::chrono::seconds(30));
    // The join comes before the assertion because a failed ASSERT leaves the test at once, and
    // destroying a thread that is still joinable ends the program.
    authentication.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(screen->clears, 1);
    EXPECT_TRUE(screen->onMainThread);
    expectCleaned();
}

// The engine tells of a new user on the authentication manager's thread:
// the cleaner registered at the start has cleaned everything by the time
// "userChanged" is heard.
TEST_F(UserDataCleanerTest, AChangedUserIsCleanedBeforeTheChangeIsAnnounced) {
    fillPreviousUser();
    RegisterUserDataCleaner(defaults, configurator);
    std::atomic<bool> heard{false};
    // A plain bool is enough: it is written before the atomic flag is set and read after that flag
    // was seen, whichever thread the observer runs on.
    bool cleanedWhenHeard = false;
    host::NotificationCenter::defaultCenter().addObserver(
        this, AuthenticationManager::kUserChangedNotification, nullptr,
        [&](const host::Notification&) {
            // The state is taken inside the observer. Looking only after the wait would also pass
            // if the cleaning ran after the announcement.
            cleanedWhenHeard = !defaults.Contains("userAcceptedTOS_PP_Key") &&
                               defaults.Bool("waterLevelCorrectionStatus") &&
                               screen->favourites.empty();
            heard = true;
        });
    std::thread authentication([] {
        host::NotificationCenter::defaultCenter().post(
            AuthenticationManager::kStatusChangedNotification, nullptr,
            host::UserInfo().setInt("status", AuthenticationManager::kUserChangedStatus));
    });
    const bool finished =
        host::main_queue::runUntil([&] { return heard.load(); }, std::chrono::seconds(30));
    authentication.join();
    host::NotificationCenter::defaultCenter().removeObserver(this);
    // The manager is shared by the program, while the cleaner was registered with this fixture's
    // store and configurator. It is taken out before they are destroyed, and before an assertion
    // can leave the test.
    AuthenticationManager::defaultAuthenticationManager().setUserDataCleaner({});
    ASSERT_TRUE(finished);
    EXPECT_TRUE(cleanedWhenHeard);
    EXPECT_EQ(screen->clears, 1);
    EXPECT_TRUE(screen->onMainThread);
    expectCleaned();
}

TEST_F(UserDataCleanerTest, AnotherStatusCleansNothing) {
    fillPreviousUser();
    RegisterUserDataCleaner(defaults, configurator);
    // None of these may equal kUserChangedStatus; one that did would run the cleaner and fail the
    // checks below.
    for (const int status : {0, 7, 10, 12, 22}) {
        host::NotificationCenter::defaultCenter().post(
            AuthenticationManager::kStatusChangedNotification, nullptr,
            host::UserInfo().setInt("status", status));
    }
    AuthenticationManager::defaultAuthenticationManager().setUserDataCleaner({});
    EXPECT_EQ(screen->clears, 0);
    EXPECT_TRUE(defaults.Contains("userAcceptedTOS_PP_Key"));
    // The previous user's false is still there; a cleaned store would give true.
    EXPECT_FALSE(defaults.Bool("waterLevelCorrectionStatus"));
}

}  // namespace
}  // namespace brisel
