#include "app/shell/background_fetch_handler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "host/device/host_application.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"

namespace brisel {
namespace {

using namespace std::chrono_literals;

class BackgroundFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Application::Shared().Reset();
        handler.SetServices({[this] { return reachability; }, [this] { return externalSource; },
                             [this] {
                                 ++uploads;
                                 return somethingToUpload;
                             }});
    }
    void TearDown() override {
        // Waiting work may still refer to this fixture through its callbacks, so it is dropped
        // before the services and the fixture go.
        host::RunLoop::main().discardPending();
        handler.ResetServicesForTests();
        host::Application::Shared().Reset();
    }

    // The allowance is set first, so that it is in place when the background period begins.
    void InBackgroundWith(host::Duration allowance) {
        host::Application::Shared().SetBackgroundTimeAllowance(allowance);
        host::Application::Shared().EnterBackground();
    }
    void Fetch() {
        handler.performBakgroundFetchWithCompletionHandler(
            [this](BackgroundFetchResult r) { results.push_back(r); });
    }
    // Moving the clock alone runs nothing here; the loop has to be run for the work that has come
    // due.
    void Advance(host::Duration by) {
        clock.advance(by);
        host::RunLoop::main().runUntilIdle();
    }

    host::ScopedVirtualClock clock;
    BackgroundFetchHandler& handler = BackgroundFetchHandler::sharedHandler();
    std::int32_t reachability = 1;
    std::int32_t externalSource = 0;
    bool somethingToUpload = true;
    int uploads = 0;
    std::vector<BackgroundFetchResult> results;
};

// Three quarters of 30 s are 22.5 s, so nothing may arrive at 22.499 s and the result must be
// there one millisecond later.
TEST_F(BackgroundFetchTest, AnUploadIsReportedAsNewDataOnceThreeQuartersOfTheTimeHavePassed) {
    InBackgroundWith(30s);
    Fetch();
    EXPECT_EQ(uploads, 1);
    Advance(22499ms);
    EXPECT_TRUE(results.empty());
    Advance(1ms);
    EXPECT_EQ(results, std::vector{BackgroundFetchResult::kNewData});
}

TEST_F(BackgroundFetchTest, NothingToUploadIsNoDataAtOnce) {
    somethingToUpload = false;
    InBackgroundWith(30s);
    Fetch();
    EXPECT_EQ(results, std::vector{BackgroundFetchResult::kNoData});
}

TEST_F(BackgroundFetchTest, TooLittleOrUnboundedTimeFailsAtOnce) {
    Fetch();  // in front: unbounded
    InBackgroundWith(3900ms);
    Fetch();  // 2.925 s is below 3 s
    EXPECT_EQ(results,
              (std::vector{BackgroundFetchResult::kFailed, BackgroundFetchResult::kFailed}));
    EXPECT_EQ(uploads, 0);
}

// The tries at 3 s and 6 s find no network, and the one at 9 s uploads. The budget is worked out
// again from the time left at that moment, not from the start.
TEST_F(BackgroundFetchTest, WaitsForTheNetworkInStepsOfThreeSeconds) {
    reachability = 0;
    InBackgroundWith(30s);
    Fetch();
    Advance(6s);
    EXPECT_EQ(uploads, 0);
    reachability = 1;
    Advance(3s);
    EXPECT_EQ(uploads, 1);
    // 21 s remain: the upload is left 15.75 s.
    Advance(15749ms);
    EXPECT_TRUE(results.empty());
    Advance(1ms);
    EXPECT_EQ(results, std::vector{BackgroundFetchResult::kNewData});
}

// After 24 s the 6 s left still give 4.5 s, enough for another wait, so the failure comes only
// with the next try.
TEST_F(BackgroundFetchTest, AConnectedDeviceRetriesUntilTheTimeRunsOut) {
    externalSource = 1;
    InBackgroundWith(30s);
    Fetch();
    // At 27 s the 3 s left give 2.25 s, below 3 s.
    Advance(24s);
    EXPECT_TRUE(results.empty());
    Advance(3s);
    EXPECT_EQ(results, std::vector{BackgroundFetchResult::kFailed});
    EXPECT_EQ(uploads, 0);
}

TEST_F(BackgroundFetchTest, SessionEventsKeepTheAppAwakeForTheBudget) {
    int completions = 0;
    handler.handleEventsForBackgroundURLSession("any", [&] { ++completions; });
    // In front the time is unbounded, so there is no budget to wait for and the completion runs
    // within the call.
    EXPECT_EQ(completions, 1);  // in front: at once
    InBackgroundWith(30s);
    handler.handleEventsForBackgroundURLSession("any", [&] { ++completions; });
    Advance(22499ms);
    EXPECT_EQ(completions, 1);
    Advance(1ms);
    EXPECT_EQ(completions, 2);
}

}  // namespace
}  // namespace brisel
