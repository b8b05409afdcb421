/*
 * Checks a set of status bits kept in one shared instance: how masks are tested, which bits push
 * others out, and when a change is posted. The fixture empties the set around each test and
 * records the old and current mask of each notification, so a test can compare both the resulting
 * set and the posts that led to it. The last two tests change the set from inside a notification
 * and from two threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/shell/application_status.h"
#include "host/foundation/host_notification_center.h"

namespace brisel {
namespace {

struct StatusPost {
    StatusMask old;
    StatusMask current;
};

class ApplicationStatusTest : public ::testing::Test {
protected:
    ApplicationStatus& status = ApplicationStatus::defaultInstance();
    std::vector<StatusPost> posts;

    void SetUp() override {
        // The instance outlives each test, so leftover bits are cleared first. Doing this before
        // the observer is added keeps the clearing out of posts.
        status.setStatus(~StatusMask{0}, false);
        host::NotificationCenter::defaultCenter().addObserver(
            this, kApplicationStatusDidChangeNotification, &status,
            [this](const host::Notification& note) {
                // A missing entry becomes -1, which matches none of the masks expected below,
                // while 0 would look like an empty set.
                posts.push_back({note.userInfo.getInt(kOldStatusKey).value_or(-1),
                                 note.userInfo.getInt(kCurrentStatusKey).value_or(-1)});
            });
    }
    void TearDown() override {
        // The observer writes into this fixture, so it goes before the set is cleared and before
        // the fixture dies.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        status.setStatus(~StatusMask{0}, false);
    }
};

TEST_F(ApplicationStatusTest, EmptySetAnswersMaskZeroAndPrintsEmpty) {
    EXPECT_TRUE(status.isStatusEnabled(0));
    EXPECT_FALSE(status.isTheOnlyOneStatusEnabled(~StatusMask{0}));
    EXPECT_EQ(status.description(), " Empty");
    EXPECT_EQ(status.currentStatus(), 0);
}

// The set is 0x5. Mask 0x7 is not enabled because 0x2 is missing, yet nothing lies outside it;
// mask 0x1 leaves 0x4 outside. Mask 0 matches an empty set only.
TEST_F(ApplicationStatusTest, TestsAreAllOfTheMaskAndOnlyOneIsNoBitOutside) {
    status.setStatus(kStatusMapOptions | kStatusMenu, true);
    EXPECT_TRUE(status.isStatusEnabled(0x5));
    EXPECT_FALSE(status.isStatusEnabled(0x7));
    EXPECT_FALSE(status.isStatusEnabled(0));
    EXPECT_TRUE(status.isTheOnlyOneStatusEnabled(0x7));
    EXPECT_FALSE(status.isTheOnlyOneStatusEnabled(0x1));
    EXPECT_EQ(status.description(), " MapOptions Menu");
}

// The words follow a fixed order, not the order of the mask. The distance tool has no word, so
// alone it gives an empty text, not " Empty".
TEST_F(ApplicationStatusTest, DescriptionKeepsItsFixedOrder) {
    status.setStatus(kStatusWeatherBuoy | kStatusWeatherCurrent | kStatusWeather | kStatusSearch |
                         kStatusDistanceTool,
                     true);
    EXPECT_EQ(status.description(), " Search Weather WeatherCurrent WeatherBuoy");
    status.setStatus(~StatusMask{0}, false);
    status.setStatus(kStatusDistanceTool, true);
    EXPECT_EQ(status.description(), "");
}

TEST_F(ApplicationStatusTest, RouteAndTrackRulesTable) {
    struct Case {
        StatusMask before;
        StatusMask set;
        StatusMask after;
    };
    // With 0x1400 and 0x4000 present, setting 0x200 drops 0x1400 and, because of 0x4000, brings in
    // 0x10000; the fourth row lacks 0x4000 and ends with 0x200 alone. Rules go by the exact mask:
    // 0x1400 drops 0x10000 in the first row, but 0x1400 | 0x1 in the last one leaves it.
    const Case kCases[] = {
        {0x10000 | 0x8000, 0x1400, 0x1400 | 0x8000},
        {0x1400 | 0x4000, 0x200, 0x200 | 0x4000 | 0x10000},
        {0x14000 | 0x800, 0x2000, 0x2000 | 0x800 | 0x1000},
        {0x1400, 0x200, 0x200},         // no route: no console takes the front
        {0x200 | 0x800, 0x400, 0x400},  // recording clears stopped and paused
        {0x400 | 0x200, 0x800, 0x800},  // paused clears stopped and recording
        {0x1000 | 0x400 | 0x10000, 0x1800, 0x1800},
        {0x2000 | 0x8000, 0x4000, 0x4000},
        {0x2000 | 0x4000, 0x8000, 0x8000},
        {0x1000 | 0x2000 | 0x8000, 0x14000, 0x14000},
        {0x1000 | 0x2000 | 0x4000, 0x18000, 0x18000},
        {0x2000 | 0x1800, 0x600, 0x2000 | 0x1800 | 0x600},  // no rule for a combined mask
        {0x1000 | 0x10000 | 0x400, 0x1400 | 0x1, 0x1000 | 0x10000 | 0x400 | 0x1},
    };
    for (const Case& c : kCases) {
        status.setStatus(~StatusMask{0}, false);
        // Starting from the empty set, even a mask that has a rule, such as 0x18000, finds nothing
        // to clear.
        status.setStatus(c.before, true);
        posts.clear();
        status.setStatus(c.set, true);
        EXPECT_EQ(status.currentStatus(), c.after) << std::hex << c.before << " + " << c.set;
        // Once the call returns, the old status has caught up; the earlier mask is found in the
        // notification.
        EXPECT_EQ(status.oldStatus(), c.after);
        if (c.before != c.after) {
            // Clearing and adding bits by a rule is one change, with no post for a state in
            // between.
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(posts[0].old, c.before);
            EXPECT_EQ(posts[0].current, c.after);
        }
    }
}

TEST_F(ApplicationStatusTest, UnchangedSetPostsNothingAndClearingAppliesNoRule) {
    status.setStatus(0x1400, true);
    ASSERT_EQ(posts.size(), 1u);
    status.setStatus(0x1400, true);
    EXPECT_EQ(posts.size(), 1u);
    status.setStatus(0x400, false);
    EXPECT_EQ(status.currentStatus(), 0x1000);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].old, 0x1400);
    EXPECT_EQ(posts[1].current, 0x1000);
    status.setStatus(0x400, false);
    EXPECT_EQ(posts.size(), 2u);
}

// The nested call must not wait for anything the outer one holds. It posts again, but clearing a
// bit that is already clear changes nothing, which ends the recursion.
TEST_F(ApplicationStatusTest, ObserverMayChangeTheSetAgainFromItsNotification) {
    host::NotificationCenter::defaultCenter().addObserver(
        &posts, kApplicationStatusDidChangeNotification, &status,
        [this](const host::Notification&) {
            if (status.isStatusEnabled(kStatusSearch)) status.setStatus(kStatusMapOptions, false);
        });
    status.setStatus(kStatusMapOptions | kStatusSearch, true);
    host::NotificationCenter::defaultCenter().removeObserver(&posts);
    EXPECT_EQ(status.currentStatus(), kStatusSearch);
}

TEST_F(ApplicationStatusTest, TwoThreadsSettingTheirOwnBitsLoseNone) {
    // The observer would append to posts from both threads, and that vector has no lock.
    host::NotificationCenter::defaultCenter().removeObserver(this);
    constexpr int kRounds = 2000;
    auto flip = [this](StatusMask bit) {
        for (int i = 0; i < kRounds; ++i) {
            status.setStatus(bit, true);
            ASSERT_TRUE(status.isStatusEnabled(bit));
            status.setStatus(bit, false);
        }
        status.setStatus(bit, true);
    };
    std::thread first(flip, kStatusBasemapDownload);
    std::thread second(flip, kStatusChartDownload);
    first.join();
    second.join();
    EXPECT_EQ(status.currentStatus(), kStatusBasemapDownload | kStatusChartDownload);
    EXPECT_EQ(status.oldStatus(), status.currentStatus());
}

}  // namespace
}  // namespace brisel
