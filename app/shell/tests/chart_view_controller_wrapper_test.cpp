/*
 * Tests the static facade through which callers reach whichever chart screen is registered. With
 * no screen, queries give empty, false, zero or null answers and actions do nothing. With a
 * screen, the facade asks respondsTo before forwarding the optional operations tried here, and
 * passes the screen's answers back. The fake screen takes its set of offered operations from the
 * test and logs the calls that arrive, so a test can tell a neutral answer from a forwarded one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/chart_view_controller_wrapper.h"
#include "host/controller/host_view_controller.h"

namespace brisel {
namespace {

// A chart screen that offers only the operations a test gives it and
// records what reaches it.
class FakeChartScreen final : public ChartScreen {
public:
    explicit FakeChartScreen(std::set<ChartOperation> offered) : offered_(std::move(offered)) {}
    std::vector<std::string> calls;
    // The facade test compares this pointer itself, so it proves that the same object comes back
    // and not merely an equal number.
    std::shared_ptr<int> overlay = std::make_shared<int>(7);

    bool respondsTo(ChartOperation operation) const override {
        return offered_.count(operation) != 0;
    }
    host::ObjectHandle component(ChartOperation which) override {
        // Logged before the answer is chosen, so even a request that ends in an empty handle
        // leaves a trace.
        calls.push_back("component");
        return which == ChartOperation::routeOverlayController ? host::ObjectHandle(overlay)
                                                               : host::ObjectHandle{};
    }
    bool question(ChartOperation which) override {
        calls.push_back("question");
        return which == ChartOperation::isCentered;
    }
    void setSwitch(ChartOperation, bool on) override {
        calls.push_back(on ? "switch on" : "switch off");
    }
    void action(ChartOperation which) override {
        // Only stopWind is logged by name, which lets the wind test tell that exact operation from
        // other actions.
        calls.push_back(which == ChartOperation::stopWind ? "stopWind" : "action");
    }
    // Differs from the neutral 0, so a forwarded answer can be recognised. The call is not logged.
    int fuelUnit() override { return 2; }
    void startPlaybackWithTrack(const host::ObjectHandle&, const host::ObjectHandle& segment,
                                const host::ObjectHandle& poi,
                                const host::ObjectHandle& photo) override {
        // Adds a word for each handle that is filled. A start with only a point of interest logs
        // "playback poi", which shows that the argument landed in the right slot; the track is not
        // logged.
        calls.push_back(std::string("playback") + (segment.empty() ? "" : " segment") +
                        (poi.empty() ? "" : " poi") + (photo.empty() ? "" : " photo"));
    }
    void addChildViewController(const std::shared_ptr<host::ViewController>&) override {
        calls.push_back("addChild");
    }

private:
    std::set<ChartOperation> offered_;
};

class ChartFacadeTest : public ::testing::Test {
protected:
    // The registered screen is shared by the whole process, so it is cleared before a test as well
    // as after it, and a screen left by another suite cannot leak in.
    void SetUp() override { ResetChartScreenForTests(); }
    void TearDown() override { ResetChartScreenForTests(); }
};

TEST_F(ChartFacadeTest, WithoutChartScreenEveryCallIsNeutral) {
    EXPECT_TRUE(ChartViewControllerWrapper::routeOverlayController().empty());
    EXPECT_FALSE(ChartViewControllerWrapper::isCentered());
    EXPECT_EQ(ChartViewControllerWrapper::fuelUnit(), 0);
    EXPECT_EQ(ChartViewControllerWrapper::view(), nullptr);
    EXPECT_EQ(ChartViewControllerWrapper::getContainer(), nullptr);
    EXPECT_FALSE(ChartViewControllerWrapper::isTrackPlaybackWithUUID("t-1"));
    EXPECT_FALSE(ChartViewControllerWrapper::isMPUBelowFathomweavesZoomLevel(3.5f));
    ChartViewControllerWrapper::stopPlaybackAnimated(true);
    ChartViewControllerWrapper::stopWindOverlay();
    ChartViewControllerWrapper::addChildViewController(std::make_shared<host::ViewController>());
    bool completed = false;
    ChartViewControllerWrapper::dismissViewControllerAnimated(true, [&] { completed = true; });
    // With no screen the completion is dropped, not run. A caller must not rely on it for work
    // that has to happen.
    EXPECT_FALSE(completed);
}

TEST_F(ChartFacadeTest, OfferedOperationsAreForwardedWithTheirAnswers) {
    auto screen = std::make_shared<FakeChartScreen>(
        std::set<ChartOperation>{ChartOperation::routeOverlayController, ChartOperation::isCentered,
                                 ChartOperation::fuelUnit, ChartOperation::stopPlaybackAnimated,
                                 ChartOperation::startPlaybackWithTrackAtPOIIndex});
    RegisterChartScreen(screen);
    EXPECT_EQ(ChartViewControllerWrapper::routeOverlayController().get<int>(), screen->overlay);
    EXPECT_TRUE(ChartViewControllerWrapper::isCentered());
    EXPECT_EQ(ChartViewControllerWrapper::fuelUnit(), 2);
    // The bool travels through setSwitch, so false shows up in the log as "switch off".
    ChartViewControllerWrapper::stopPlaybackAnimated(false);
    ChartViewControllerWrapper::startPlaybackWithTrackAtPOIIndex(
        host::ObjectHandle(std::make_shared<int>(1)), host::ObjectHandle(std::make_shared<int>(3)));
    // Five calls leave four entries, because fuelUnit answers without logging. The order is the
    // order of the calls above.
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"component", "question", "switch off", "playback poi"}));
}

TEST_F(ChartFacadeTest, OperationsTheScreenLacksAreNotSent) {
    auto screen = std::make_shared<FakeChartScreen>(std::set<ChartOperation>{});
    // A screen is registered but offers nothing, so the neutral answers below come from respondsTo
    // and not from a missing screen.
    RegisterChartScreen(screen);
    EXPECT_FALSE(ChartViewControllerWrapper::isCentered());
    EXPECT_TRUE(ChartViewControllerWrapper::routeOverlayController().empty());
    ChartViewControllerWrapper::stopWindOverlay();
    ChartViewControllerWrapper::startPlaybackWithTrackAtSegment({}, {});
    EXPECT_TRUE(screen->calls.empty());
    // Adopting a child asks nothing first.
    ChartViewControllerWrapper::addChildViewController(std::make_shared<host::ViewController>());
    // The set of offered operations is still empty, so this entry can only come from a call made
    // without asking respondsTo.
    EXPECT_EQ(screen->calls, std::vector<std::string>{"addChild"});
}

TEST_F(ChartFacadeTest, WindOverlayStopsThroughTheScreensStopWind) {
    auto screen =
        std::make_shared<FakeChartScreen>(std::set<ChartOperation>{ChartOperation::stopWind});
    RegisterChartScreen(screen);
    // The facade's name for the operation differs from the screen's: offering stopWind alone is
    // enough for this call to go through.
    ChartViewControllerWrapper::stopWindOverlay();
    EXPECT_EQ(screen->calls, std::vector<std::string>{"stopWind"});
}

}  // namespace
}  // namespace brisel
