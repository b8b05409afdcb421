/*
 * Checks how a requested map link mode becomes a stored one, when the change is posted and when it
 * starts or stops the compass. The mode is held statically by the controller, so it is reset
 * around each test. From() sets a starting mode and then empties the recorded posts and GPS calls,
 * so that what is checked afterwards stems from the later requests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/chart/overlays/orvi_map_controller.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/app_fakes/app_fakes.h"

namespace {

using brisel::OrviMapController;

class LinkModeTest : public testing::Test {
protected:
    void SetUp() override {
        OrviMapController::resetForTests();
        host::NotificationCenter::defaultCenter().addObserver(
            this, brisel::kLinkMapModeChangedNotification, nullptr,
            [this](const host::Notification& n) {
                // A post without the mode is recorded as -1, which matches no expected value.
                posted_.push_back(n.userInfo.getInt(brisel::kLinkMapModeKey).value_or(-1));
            });
    }
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        // Queued work runs out while the fixture still exists and after its observer is gone.
        host::main_queue::runUntilIdle();
        OrviMapController::resetForTests();
    }
    // From north up (2) to each value; the stored value and one post.
    void From(std::int32_t start) {
        OrviMapController::setLinkMapMode(start);
        posted_.clear();
        fakes_.gps->log.clear();
    }

    app_fakes::AppFakes fakes_;
    std::vector<std::int64_t> posted_;
};

TEST_F(LinkModeTest, RequestsAreNormalisedToOneOrientationAndPostedOnce) {
    struct Case {
        std::int32_t requested;
        std::int32_t stored;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 3}, Case{4, 5}, Case{6, 2}, Case{7, 3}, Case{12, 5},
                          Case{8, 8}, Case{9, 9}, Case{5, 5}}) {
        // No case requests 3, so each starts from 3. Requests 1 and 7 end at 3 again and still
        // post.
        From(c.requested == 3 ? 2 : 3);
        OrviMapController::setLinkMapMode(c.requested);
        EXPECT_EQ(OrviMapController::getCurrentMapLinkMode(), c.stored) << c.requested;
        EXPECT_EQ(posted_, std::vector<std::int64_t>{c.stored}) << c.requested;
    }
}

TEST_F(LinkModeTest, TheStoredValueAgainPostsNothingButFourWhileFiveIsStoredPostsAgain) {
    From(5);
    OrviMapController::setLinkMapMode(5);
    EXPECT_TRUE(posted_.empty());
    // The comparison is with the requested value, as the mode holder does.
    OrviMapController::setLinkMapMode(4);
    EXPECT_EQ(posted_, std::vector<std::int64_t>{5});
}

TEST_F(LinkModeTest, CheckAsksForEveryBitOfTheMask) {
    From(8);
    // An empty mask answers false, although no bit of it is missing.
    EXPECT_FALSE(OrviMapController::checkMapLinkMode(0));
    // 9 is 8 plus 1, and the 1 is not set in 8.
    EXPECT_FALSE(OrviMapController::checkMapLinkMode(9));
    EXPECT_TRUE(OrviMapController::checkMapLinkMode(8));
    OrviMapController::setLinkMapMode(9);
    EXPECT_TRUE(OrviMapController::checkMapLinkMode(9));
    EXPECT_TRUE(OrviMapController::checkMapLinkMode(1));
}

TEST_F(LinkModeTest, CompassStartsWithModeFiveAndStopsWithTheOthers) {
    From(2);
    // The request for 4 is stored as 5, and that starts the compass.
    OrviMapController::setLinkMapMode(4);
    EXPECT_EQ(fakes_.gps->log.calls(), std::vector<std::string>{"startCompass"});
    fakes_.gps->log.clear();
    OrviMapController::setLinkMapMode(9);
    EXPECT_EQ(fakes_.gps->log.calls(), std::vector<std::string>{"stopCompass"});
}

}  // namespace
