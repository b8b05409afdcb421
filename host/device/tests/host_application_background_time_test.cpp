/*
 * Checks how much background time the shared application reports: unbounded before and after
 * activation, then counting down from a set allowance once in the background.
 */
#include <gtest/gtest.h>

#include "host/device/host_application.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"

namespace {

class HostBackgroundTime : public ::testing::Test {
protected:
    // The application is one shared object, so it is reset on both sides of each test to keep an
    // allowance or state from carrying over.
    void SetUp() override { host::Application::Shared().Reset(); }
    void TearDown() override {
        host::Application::Shared().Reset();
        host::RunLoop::main().discardPending();
    }
};

TEST_F(HostBackgroundTime, UnboundedWhileInFront) {
    host::Application& app = host::Application::Shared();
    EXPECT_EQ(app.BackgroundTimeRemaining(), host::kUnboundedBackgroundTime);
    app.BecomeActive();
    EXPECT_EQ(app.BackgroundTimeRemaining(), host::kUnboundedBackgroundTime);
}

TEST_F(HostBackgroundTime, ASetAllowanceRunsDownOnTheClockAndResetRestoresTheDefault) {
    host::ScopedVirtualClock clock;
    host::Application& app = host::Application::Shared();
    app.SetBackgroundTimeAllowance(std::chrono::milliseconds(3900));
    app.EnterBackground();
    EXPECT_EQ(app.BackgroundTimeRemaining(), std::chrono::milliseconds(3900));
    // One second off 3900 ms leaves exactly 2900 ms, with no real waiting.
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(app.BackgroundTimeRemaining(), std::chrono::milliseconds(2900));
    app.Reset();
    app.EnterBackground();
    EXPECT_EQ(app.BackgroundTimeRemaining(), host::kBackgroundTimeAllowance);
}

}  // namespace
