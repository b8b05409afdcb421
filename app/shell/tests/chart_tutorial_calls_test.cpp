/*
 * Exercises the chart's tutorial helpers: where the console hint balloon is placed and how often
 * it appears, when overlay lessons are held back, and how an overlay is closed. The tests share
 * process-wide state, namely the tutorial defaults, the balloon manager's folder, the overlay
 * presentation, the main window provider and the device profile. SetUp points these at a temporary
 * folder and a fresh window, and TearDown puts them back. Calls that close an overlay only queue
 * their work, so the tests drain the main queue before they look at the result.
 */
#include "app/shell/chart_tutorial_calls.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/shell/pop_over_balloon_container_view.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/shell/tutorial_manager.h"
#include "app/shell/tutorial_overlay.h"
#include "app/ui/orvi_main_window.h"
#include "host/controller/host_view_controller.h"
#include "host/device/host_device.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

class ChartTutorialCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults and the folder are redirected before the manager is first asked for, so
        // that what it stores lands in the temporary folder.
        SetTutorialDefaultsForTests(&defaults);
        TutorialBalloonManager::SetDocumentsFolderForTests(dir.path().string());
        TutorialOverlayPresentation::sharedInstance().ResetForTests();
        window->setRootViewController(chart);
        window->makeKeyAndVisible();
        // The provider holds its own reference to the window, which lives on until TearDown
        // installs an empty provider.
        SetMainWindowProvider([w = window] { return w; });
        auto manager = TutorialBalloonManager::defaultManager();
        manager->registerObjectForTutorial(kChartScreenTutorialClass);
        manager->setTutorialEnabled(true);
    }
    void TearDown() override {
        SetMainWindowProvider({});
        TutorialOverlayPresentation::sharedInstance().ResetForTests();
        TutorialBalloonManager::SetDocumentsFolderForTests(std::nullopt);
        SetTutorialDefaultsForTests(nullptr);
        // One test switches to a pad profile, and later tests would inherit it if the saved one
        // were not restored.
        host::Device::Current().SetProfile(saved);
        host::main_queue::runUntilIdle();
    }

    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    // The path comes from dir, so dir must stay declared above: members are built in declaration
    // order and destroyed in reverse.
    host::SettingsStore defaults{(dir.path() / "defaults.settings").string()};
    host::DeviceProfile saved = host::Device::Current().Profile();
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    std::shared_ptr<host::ViewController> chart = std::make_shared<host::ViewController>();
};

TEST_F(ChartTutorialCallsTest, TheTrackConsoleHintSitsAtTheConsoleCell) {
    ChartConsolePlace place;
    place.tutorialCell = host::Rect{60, 600, 120, 60};
    // Console hidden, or another hint: nothing.
    EXPECT_EQ(ChartShowTutorialBalloonWithEvent(kTrackConsoleHint, *chart->view(), place), nullptr);
    // Neither refused call uses up a showing: the hint can still appear twice after both of them.
    place.consoleVisible = true;
    EXPECT_EQ(ChartShowTutorialBalloonWithEvent("GpsHint", *chart->view(), place), nullptr);

    const auto balloon =
        ChartShowTutorialBalloonWithEvent(kTrackConsoleHint, *chart->view(), place);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(chart->view()->subviews().back(), balloon);
    // For the cell at (60, 600) the expected centre is 20 points right and 50 down: 60 + 20 = 80
    // and 600 + 50 = 650.
    EXPECT_EQ(balloon->center(), (host::Point{80, 650}));
    EXPECT_EQ(balloon->autoresizingMask(),
              host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleRightMargin);
    EXPECT_FALSE(balloon->isHidden());
    // Twice shown, then no more.
    place.landscape = true;
    // In landscape the balloon is still created and returned, but hidden. It counts as the second
    // showing all the same, which is why the next call yields null.
    const auto second = ChartShowTutorialBalloonWithEvent(kTrackConsoleHint, *chart->view(), place);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isHidden());
    EXPECT_EQ(ChartShowTutorialBalloonWithEvent(kTrackConsoleHint, *chart->view(), place), nullptr);
}

TEST_F(ChartTutorialCallsTest, OnAPadTheHintSitsInsideTheConsoleContainer) {
    host::DeviceProfile pad = saved;
    pad.idiom = host::UserInterfaceIdiom::kPad;
    host::Device::Current().SetProfile(pad);
    ChartConsolePlace place;
    place.consoleVisible = true;
    // The right edge is 400 + 300 = 700, less 50 gives x = 650; a quarter of the height is 200 / 4
    // = 50, so y = 100 + 50 = 150.
    place.consoleContainer = host::Rect{400, 100, 300, 200};
    place.landscape = true;
    const auto balloon =
        ChartShowTutorialBalloonWithEvent(kTrackConsoleHint, *chart->view(), place);
    ASSERT_NE(balloon, nullptr);
    // Its corner, not its centre, 50 points in from the right a quarter down.
    EXPECT_EQ(balloon->frame().origin, (host::Point{650, 150}));
    EXPECT_EQ(balloon->autoresizingMask(), host::AutoresizingFlexibleRightMargin);
    // Landscape is set here too, yet on a pad it does not hide the balloon.
    EXPECT_FALSE(balloon->isHidden());
}

TEST_F(ChartTutorialCallsTest, LessonsStayAwayWhileTheMasterSwitchIsOff) {
    auto plus = std::make_shared<host::View>(host::Rect{330, 400, 44, 44});
    chart->view()->addSubview(plus);
    ChartShowTutorialZoomIn(*chart, nullptr, plus, true, false);
    EXPECT_FALSE(TutorialOverlayPresentation::sharedInstance().isActive());
    ChartShowTutorialMapDetailsBindView(*chart, nullptr, plus, defaults);
    ChartShowTutorialMapDetailsBindView(*chart, nullptr, plus, defaults);
    EXPECT_FALSE(TutorialOverlayPresentation::sharedInstance().isActive());
    // The counter moves on each call even though no lesson is shown, so two calls leave it at 2.
    EXPECT_EQ(defaults.Integer(kMapsDetailsTutorialCounterKey), 2);
}

TEST_F(ChartTutorialCallsTest, CompletionsHopToTheMainQueue) {
    auto plus = std::make_shared<host::View>(host::Rect{330, 400, 44, 44});
    chart->view()->addSubview(plus);
    TutorialOverlayPresentation& presentation = TutorialOverlayPresentation::sharedInstance();
    // Goes to the presentation directly, because the chart's own lesson helpers would be held back
    // by the switch.
    presentation.showTutorialWithType(kTutorialOverlayZoomIn, *chart, nullptr, plus, 0, {});
    ASSERT_TRUE(presentation.isActiveWithType(kTutorialOverlayZoomIn));
    bool ran = false;
    EXPECT_FALSE(defaults.Bool("TutorialOverlay_1"));
    // The call only queues the work, so the overlay is still active right after it. The callback
    // refers to ran by reference, and the queue is drained while ran is in scope.
    ChartTutorialCompletedWithType(kTutorialOverlayZoomIn, [&] { ran = true; });
    EXPECT_TRUE(presentation.isActive());
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(presentation.isActive());
    // Completion also stores the flag for this lesson, which was still false before the call.
    EXPECT_TRUE(defaults.Bool("TutorialOverlay_1"));

    presentation.showTutorialWithType(kTutorialOverlayTapBanner, *chart, nullptr, plus, 0, {});
    // The type must match the lesson on screen: a dismissal for the zoom lesson leaves the banner
    // lesson active even after the queue has run.
    ChartCheckAndDismissTutorialWithType(kTutorialOverlayZoomIn);
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(presentation.isActive());
    ChartTutorialOverlayDidSkip(kTutorialOverlayTapBanner);
    host::main_queue::runUntilIdle();
    EXPECT_FALSE(presentation.isActive());
}

}  // namespace
}  // namespace brisel
