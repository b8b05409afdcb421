/*
 * Checks that what the crash client reports about sending ends up as an alert on the main window's
 * root screen. The fixture hands its own window to the shell through a provider, and the tests
 * then read the alert from that window's root. OrviCrashReporting and the host client are shared
 * by the whole process, so state carries over between tests, and the launch test resets the client
 * before it sets up each launch.
 */
#include "app/shell/orvi_crash_reporting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/orvi_main_window.h"
#include "host/controller/host_alert_controller.h"
#include "host/controller/host_view_controller.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/services/host_crash_reporter.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

class CrashReportingTest : public ::testing::Test {
protected:
    // The provider's lambda holds its own shared_ptr to the window, so the window stays alive
    // until TearDown swaps the provider for an empty one.
    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        SetMainWindowProvider([w = window] { return w; });
    }
    void TearDown() override {
        // The provider goes first, so work still waiting in the main queue can no longer reach
        // this test's window through it.
        SetMainWindowProvider({});
        host::main_queue::runUntilIdle();
    }

    // Declared before the window and the root, so virtual time is in place when they are built and
    // is still there when they are destroyed.
    host::ScopedVirtualClock clock;
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    std::shared_ptr<host::ViewController> root = std::make_shared<host::ViewController>();
};

TEST_F(CrashReportingTest, EachReportIsAnnouncedWithWhetherItWasSent) {
    struct Case {
        bool sent;
        const char* message;
    };
    const Case kCases[] = {
        {true, "crash report was sent to our developer"},
        {false, "crash report not sent please check your connection"},
    };
    OrviCrashReporting& reporting = OrviCrashReporting::shared();
    EXPECT_TRUE(reporting.ShouldProcessReport());
    for (const Case& c : kCases) {
        if (c.sent) {
            reporting.DidSendReport();
        } else {
            reporting.DidFailSendingReport("offline");
        }
        // Two transition lengths let the alert finish appearing before it is read; the same wait
        // after the dismissal leaves the root empty for the next row.
        host::TouchDriver::wait(host::kTransitionDurationS * 2);
        const auto* alert = dynamic_cast<host::AlertController*>(root->presentedViewController());
        ASSERT_NE(alert, nullptr) << c.sent;
        EXPECT_EQ(alert->title(), "Application crashed");
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_TRUE(root->dismiss(false));
        host::TouchDriver::wait(host::kTransitionDurationS * 2);
    }
}

// The next launch of a test build after a crash: the client starts with the
// build's secret, analytics then crashes, crashes switched on, and the last
// run's report goes without asking; the alert says whether it went.
TEST_F(CrashReportingTest, ALaunchAfterACrashAnnouncesTheReport) {
    struct Case {
        bool sendSucceeds;
        const char* message;
    };
    const Case kCases[] = {
        {true, "crash report was sent to our developer"},
        {false, "crash report not sent please check your connection"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sendSucceeds);
        host::CrashReporter& client = host::CrashReporter::Shared();
        // The reset comes before the two settings and the start after them, because the start has
        // to find the crash and the send result already in place.
        client.Reset();
        client.SetCrashedOnLastRun(true);
        client.SetReportSendSucceeds(c.sendSucceeds);
        // The first call to shared() starts the client as it creates the object. If an earlier
        // test or row has created it already, shared() would start nothing, so the start is
        // repeated explicitly.
        if (OrviCrashReporting::exists()) {
            OrviCrashReporting::StartClientAgainForTests();
        } else {
            (void)OrviCrashReporting::shared();
        }
        EXPECT_TRUE(client.Started());
        EXPECT_EQ(client.AppSecret(), "7e1c3b0d-59af-4d27-b6e8-1f0a2c9d4e57");
        EXPECT_EQ(client.Services(), (std::vector<std::string>{"analytics", "crashes"}));
        EXPECT_TRUE(client.ServiceEnabled("crashes"));
        host::TouchDriver::wait(host::kTransitionDurationS * 2);
        const auto* alert = dynamic_cast<host::AlertController*>(root->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Application crashed");
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_TRUE(root->dismiss(false));
        host::TouchDriver::wait(host::kTransitionDurationS * 2);
    }
    // Without a crash the launch shows nothing.
    host::CrashReporter::Shared().Reset();
    OrviCrashReporting::StartClientAgainForTests();
    host::TouchDriver::wait(host::kTransitionDurationS * 2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    host::CrashReporter::Shared().Reset();
}

TEST_F(CrashReportingTest, ATestCrashGoesToTheClient) {
    // Compared with the count before, since the client's counter is shared by the process and need
    // not be zero here.
    const int before = host::CrashReporter::Shared().TestCrashes();
    OrviCrashReporting::shared().performCrash();
    EXPECT_EQ(host::CrashReporter::Shared().TestCrashes(), before + 1);
}

}  // namespace
}  // namespace brisel
