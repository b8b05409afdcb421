/*
 * Drives the root container, which holds a chart and three places for screens around it: a left
 * panel, a bottom sheet and a floating window. Fixture tests call start() first to choose the
 * device, orientation and window size, because SetUp builds no container. They then present, drag,
 * rotate or dismiss, call settle() where animations or queued work must finish, and compare sizes,
 * frames and the notifications collected in names. The last test goes through the screen registry
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/orvi_chart_screen.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/ui/orvi_container_view_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/store/host_settings_store.h"
#include "host/view/host_view.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen_registry.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

using std::chrono::milliseconds;

// A screen with the answers a test gives it.
class AnsweringScreen : public host::ViewController, public OrviContainedScreen {
public:
    // An empty optional stands for a screen that gives no answer, which leaves the choice to the
    // container's default; a test sets just the answers it is about.
    std::optional<bool> dismissOnTap, presentClosed, disableHandle;
    std::optional<double> minimum, maximum;
    std::optional<host::Size> size;
    std::optional<bool> containerShouldDismissOnTap() const override { return dismissOnTap; }
    std::optional<bool> containerShouldPresentClosed() const override { return presentClosed; }
    std::optional<bool> containerShouldDisableHandle() const override { return disableHandle; }
    std::optional<double> minimumContainerHeight() const override { return minimum; }
    std::optional<double> maximumContainerHeight() const override { return maximum; }
    std::optional<host::Size> preferredContainerSize() const override { return size; }
};
// Does not implement OrviContainedScreen at all, so the container has to work from its defaults
// alone.
class OtherScreen : public host::ViewController {};

// The fixture observes each of these names, so a test that compares names exactly also fails on an
// unexpected extra notification from this list.
const char* const kAllNames[] = {
    kLeftContainerWillShowNotification,     kLeftContainerDidShowNotification,
    kLeftContainerWillHideNotification,     kLeftContainerDidHideNotification,
    kLeftContainerWillOpenNotification,     kLeftContainerDidOpenNotification,
    kLeftContainerWillCloseNotification,    kLeftContainerDidCloseNotification,
    kBottomContainerWillShowNotification,   kBottomContainerDidShowNotification,
    kBottomContainerWillHideNotification,   kBottomContainerDidHideNotification,
    kFloatingContainerWillShowNotification, kFloatingContainerDidShowNotification,
    kFloatingContainerWillHideNotification, kFloatingContainerDidHideNotification,
};

// The store is declared before the window and the root, so the raw pointer given to the container
// stays valid for as long as the container lives.
class RootContainerTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    std::unique_ptr<host::SettingsStore> defaults;
    std::shared_ptr<host::Window> window;
    std::shared_ptr<OrviMainViewContainer> root;
    std::vector<std::string> names;
    // Taken when the fixture is constructed, before start() alters the process-wide device, so
    // that TearDown can put the real profile back.
    host::DeviceProfile savedProfile = host::Device::Current().Profile();

    // The chart registration outlives a single test, so it is cleared before any container is
    // built.
    void SetUp() override { ResetChartScreenForTests(); }

    // The device profile is set before the container is made, so the container sees the chosen
    // idiom and orientation from the beginning. The settings live in the test's own temporary
    // directory, so nothing stored by another test is found there.
    void start(bool pad, host::DeviceOrientation orientation, host::Rect frame) {
        host::DeviceProfile profile = savedProfile;
        profile.idiom = pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone;
        profile.orientation = orientation;
        host::Device::Current().SetProfile(profile);
        defaults = std::make_unique<host::SettingsStore>((dir.path() / "defaults").string());
        window = std::make_shared<host::Window>(frame);
        root = InstantiateMainContainer(defaults.get());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        root->view()->layoutIfNeeded();
        // Observing starts once the window is visible and laid out, so names begins with the
        // test's own actions and not with the set-up.
        for (const char* name : kAllNames) {
            host::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr,
                [this](const host::Notification& note) { names.push_back(note.name); });
        }
    }
    // The first run lets queued work start its animations, the second of virtual time carries them
    // to their end, and the second run delivers whatever their completions queued.
    void settle() {
        host::main_queue::runUntilIdle();
        clock.advance(milliseconds(1000));
        host::main_queue::runUntilIdle();
    }
    // The observers go before settle(), so late notifications are no longer written into names.
    // The root and the window are then released before the queue is drained once more, and what
    // still waits in the run loop is dropped so that it cannot run in the next test.
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        settle();
        root.reset();
        window.reset();
        host::main_queue::runUntilIdle();
        host::RunLoop::main().discardPending();
        host::Device::Current().SetProfile(savedProfile);
    }
};

TEST_F(RootContainerTest, BottomHeightClampsToTheScreensLimits) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    struct Case {
        std::optional<double> minimum, maximum;
        double requested, expected;
    };
    // In this 844-point window the limits without answers are 95 and 548, so 1000 becomes 548, 10
    // becomes 95 and 300 stays. In the last row 250 is first raised to the minimum of 300 and then
    // cut to the maximum of 200; clamping in the other order would give 300.
    const Case kCases[] = {
        {{}, {}, 1000, 548},  {{}, {}, 10, 95},   {{}, {}, 300, 300},
        {{}, 200, 1000, 200}, {150, {}, 10, 150}, {300, 200, 250, 200},  // crossing: maximum wins
    };
    for (const Case& c : kCases) {
        auto screen = std::make_shared<AnsweringScreen>();
        screen->minimum = c.minimum;
        screen->maximum = c.maximum;
        root->presentBottomController(screen, false);
        root->setBottomContainerHeight(c.requested);
        EXPECT_EQ(root->getBottomContainerHeight(), c.expected) << c.requested;
        EXPECT_FALSE(root->bottomBorderView().isHidden());
        // Zero is exempt from the minimum: it shuts the sheet and hides its border, where a
        // request for 10 would give 95.
        root->setBottomContainerHeight(0);
        EXPECT_EQ(root->getBottomContainerHeight(), 0);
        EXPECT_TRUE(root->bottomBorderView().isHidden());
        root->dismissBottomControllerAnimated(false);
    }
    // Empty: a non-zero height is ignored.
    root->setBottomContainerHeight(300);
    EXPECT_EQ(root->getBottomContainerHeight(), 0);
}

TEST_F(RootContainerTest, SixteenNotificationsInOrder) {
    start(true, host::DeviceOrientation::kLandscapeLeft, host::Rect(0, 0, 1180, 820));
    auto left = std::make_shared<AnsweringScreen>();
    // Turns the handle on, which is off for a screen that gives no answer.
    left->disableHandle = false;
    root->presentLeftController(left, true);
    // Settling after each step lets its Did notification arrive before the next step posts its
    // Will, which keeps the expected order fixed.
    settle();
    root->closeLeftBarAnimated(true);
    settle();
    root->openLeftBarAnimated(true);
    settle();
    root->dismissLeftControllerAnimated(true);
    settle();
    root->presentBottomController(std::make_shared<OtherScreen>(), true);
    settle();
    root->dismissBottomControllerAnimated(true);
    settle();
    root->presentFloatingController(std::make_shared<OtherScreen>(), true);
    settle();
    root->dismissFloatingControllerAnimated(true);
    settle();
    // Presenting the panel open posts only the Show pair, and dismissing it while open posts only
    // the Hide pair. The Close and Open pairs come solely from shutting and reopening a panel that
    // keeps its screen.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  kLeftContainerWillShowNotification, kLeftContainerDidShowNotification,
                  kLeftContainerWillCloseNotification, kLeftContainerDidCloseNotification,
                  kLeftContainerWillOpenNotification, kLeftContainerDidOpenNotification,
                  kLeftContainerWillHideNotification, kLeftContainerDidHideNotification,
                  kBottomContainerWillShowNotification, kBottomContainerDidShowNotification,
                  kBottomContainerWillHideNotification, kBottomContainerDidHideNotification,
                  kFloatingContainerWillShowNotification, kFloatingContainerDidShowNotification,
                  kFloatingContainerWillHideNotification, kFloatingContainerDidHideNotification}));
}

TEST_F(RootContainerTest, BottomNotificationsCarryThePresentedAndDismissedScreen) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    auto screen = std::make_shared<OtherScreen>();
    // Only addresses are kept, which is enough for comparing because the local screen stays alive
    // to the end of the test.
    std::vector<const void*> carried;
    // Registered under the address of carried and not under the fixture, so it can be removed
    // alone. The removal has to happen inside the test, since the lambda refers to locals.
    host::NotificationCenter::defaultCenter().addObserver(
        &carried, "", root.get(), [&](const host::Notification& note) {
            if (auto c =
                    note.userInfo.getObject<host::ViewController>(kPresentingViewControllerKey)) {
                carried.push_back(c.get());
            }
            if (auto c =
                    note.userInfo.getObject<host::ViewController>(kDismissedViewControllerKey)) {
                carried.push_back(c.get());
            }
        });
    root->presentBottomController(screen, false);
    EXPECT_EQ(root->getBottomContainerHeight(), 95);  // no preferred size: its minimum
    root->dismissBottomControllerAnimated(false);
    host::NotificationCenter::defaultCenter().removeObserver(&carried);
    // One entry comes from the arrival and one from the departure, so a further notification
    // carrying the screen would fail here.
    EXPECT_EQ(carried, (std::vector<const void*>{screen.get(), screen.get()}));
}

TEST_F(RootContainerTest, RefusedPresentationsCallNoCompletion) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    // The count stays at 0 through the three null screens, becomes 1 with the first real one,
    // stays at 1 for the refused second and reaches 3 with the two dismissals.
    int completions = 0;
    root->presentLeftController(nullptr, false, [&] { ++completions; });
    root->presentBottomController(nullptr, false, [&] { ++completions; });
    root->presentFloatingController(nullptr, false, [&] { ++completions; });
    root->presentLeftController(std::make_shared<OtherScreen>(), false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    // This is a different object from the screen already shown; the refusal goes by class and not
    // by identity.
    root->presentLeftController(std::make_shared<OtherScreen>(), false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);  // a screen of the same class is already there
    // Dismissing an empty place only completes.
    root->dismissBottomControllerAnimated(true, [&] { ++completions; });
    root->dismissFloatingControllerAnimated(true, [&] { ++completions; });
    // There is no settle() before this check: although an animation was asked for, an empty place
    // completes within the call itself.
    EXPECT_EQ(completions, 3);
}

TEST_F(RootContainerTest, ScreenWithoutAnswersGetsTheDefaultPanel) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    root->presentLeftController(std::make_shared<OtherScreen>(), false);
    EXPECT_EQ(root->getLeftContainerWidth(), 320);
    EXPECT_TRUE(root->isLeftContainerViewOpen());
    EXPECT_EQ(root->getHandleWidth(), 0);  // the handle is disabled by default
    EXPECT_EQ(root->chartLeading(), 0);    // portrait: over the chart
    // A missing answer about taps counts as yes, so the tap removes the screen altogether and does
    // not merely shut the panel.
    root->handleChartContainerTap();
    settle();
    EXPECT_TRUE(root->isLeftContainerViewEmpty());
    EXPECT_FALSE(root->isLeftContainerViewOpen());
}

TEST_F(RootContainerTest, PresentClosedKeepsThePanelShutWithItsHandle) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    auto screen = std::make_shared<AnsweringScreen>();
    screen->presentClosed = true;
    screen->disableHandle = false;
    root->presentLeftController(screen, false);
    // Closed and empty are separate states: the container keeps the screen while the panel is
    // shut, and the visible handle is the way to open it.
    EXPECT_FALSE(root->isLeftContainerViewOpen());
    EXPECT_FALSE(root->isLeftContainerViewEmpty());
    EXPECT_GT(root->getHandleWidth(), 0);
}

TEST_F(RootContainerTest, LandscapeMovesTheChartAsideByThePanel) {
    start(true, host::DeviceOrientation::kLandscapeLeft, host::Rect(0, 0, 1180, 820));
    auto screen = std::make_shared<AnsweringScreen>();
    screen->size = host::Size{375, 820};
    root->presentLeftController(screen, false);
    EXPECT_EQ(root->getLeftContainerWidth(), 375);
    EXPECT_EQ(root->chartLeading(), 375);
    // The chart takes what the panel leaves: 1180 - 375 = 805 points, at full height.
    EXPECT_EQ(root->getChartContainerFrame(), host::Rect(375, 0, 805, 820));
}

TEST_F(RootContainerTest, FloatingWindowStaysInsideTheMarginsAndFlicks) {
    start(true, host::DeviceOrientation::kLandscapeLeft, host::Rect(0, 0, 1180, 820));
    root->presentFloatingController(std::make_shared<OtherScreen>(), false);
    // The first presentation of an installation opens at the centre.
    EXPECT_EQ(root->getFloatingContainerFrame().center(), (host::Point{590, 410}));
    struct Case {
        host::Point requested, expected;
    };
    const Case kCases[] = {
        {{-100, -100}, {160, 115}},   // 290/2 + 15, 200/2 + 15
        {{5000, 5000}, {1020, 705}},  // 1180 - 145 - 15, 820 - 100 - 15
        {{600, 400}, {600, 400}},
    };
    for (const Case& c : kCases) {
        // The call only works out a permitted centre and does not move the window, so the drag
        // below still starts from 590, 410.
        EXPECT_EQ(root->limitFloatingContainerInBoundsWithCenter(c.requested), c.expected);
    }
    // The drag takes the centre from x 590 to 600. The release speed of -900 then carries it up by
    // 80, from y 410 to 330, while the sideways speed of 30 adds nothing.
    root->handleFloatingContainerPan(host::GestureState::Changed, {10, 0}, {});
    root->handleFloatingContainerPan(host::GestureState::Ended, {0, 0}, {30, -900});
    settle();
    EXPECT_EQ(root->getFloatingContainerFrame().center(), (host::Point{600, 330}));
    // What is stored is the point of release before the flick moved the window on, hence Y is 410
    // and not 330.
    const auto stored = defaults->Object(kLastFloatingContainerPositionKey);
    ASSERT_TRUE(stored && stored->AsDictionary());
    EXPECT_EQ(stored->AsDictionary()->at("X").ToDouble(), 600);
    EXPECT_EQ(stored->AsDictionary()->at("Y").ToDouble(), 410);

    // The next presentation opens at the last dropped position.
    root->dismissFloatingControllerAnimated(false);
    root->presentFloatingController(std::make_shared<OtherScreen>(), false);
    EXPECT_EQ(root->getFloatingContainerFrame().center(), (host::Point{600, 410}));
}

TEST_F(RootContainerTest, BottomSheetDragLimitsAndRelease) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    root->presentBottomController(std::make_shared<OtherScreen>(), false);
    root->handleBottomContainerPan(host::GestureState::Began, 0, 0);
    // A negative translation is upward and makes the sheet taller. Both drags go far beyond the
    // limits, so the height stops at 548 and then at 95.
    root->handleBottomContainerPan(host::GestureState::Changed, -2000, 0);
    EXPECT_EQ(root->getBottomContainerHeight(), 548);
    root->handleBottomContainerPan(host::GestureState::Changed, 2000, 0);
    EXPECT_EQ(root->getBottomContainerHeight(), 95);
    // The direction of the release speed decides where the sheet comes to rest: even a slow upward
    // -10 takes it to 300, although the drag had left it at its minimum.
    root->handleBottomContainerPan(host::GestureState::Ended, 0, -10);
    settle();
    EXPECT_EQ(root->getBottomContainerHeight(), 300);
    // A release without speed does not count as upward, so the sheet drops from 300 to 95 although
    // it was not moved.
    root->handleBottomContainerPan(host::GestureState::Began, 0, 0);
    root->handleBottomContainerPan(host::GestureState::Ended, 0, 0);
    settle();
    EXPECT_EQ(root->getBottomContainerHeight(), 95);
}

TEST_F(RootContainerTest, TabDragOpensWithoutASecondToggle) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    auto screen = std::make_shared<AnsweringScreen>();
    screen->presentClosed = true;
    screen->disableHandle = false;
    root->presentLeftController(screen, false);
    // False is the press and true the lift-off, so a press and a lift with no drag between them
    // make a tap.
    root->tabWasTouched(false);
    root->tabWasDragged(12);
    // The drag of 12 has opened the panel already; if the lift-off also counted as a tap, it would
    // shut it again.
    root->tabWasTouched(true);
    settle();
    EXPECT_TRUE(root->isLeftContainerViewOpen());
    // A plain tap toggles.
    root->tabWasTouched(false);
    root->tabWasTouched(true);
    settle();
    EXPECT_FALSE(root->isLeftContainerViewOpen());
}

TEST_F(RootContainerTest, StayingPanelClosesForPortraitAndReopensAfter) {
    start(true, host::DeviceOrientation::kLandscapeLeft, host::Rect(0, 0, 1180, 820));
    auto screen = std::make_shared<AnsweringScreen>();
    // A panel that does not go on a tap would keep covering the chart in portrait, which is why
    // the rotation shuts it.
    screen->dismissOnTap = false;
    root->presentLeftController(screen, false);
    ASSERT_TRUE(root->isLeftContainerViewOpen());
    root->willRotateToInterfaceOrientation(host::DeviceOrientation::kPortrait);
    settle();
    EXPECT_FALSE(root->isLeftContainerViewOpen());
    // The argument is the orientation being left, so this is the turn back from portrait, and the
    // container has to remember that it was the one that shut the panel.
    root->didRotateFromInterfaceOrientation(host::DeviceOrientation::kPortrait);
    settle();
    EXPECT_TRUE(root->isLeftContainerViewOpen());
    // A panel that goes on a tap stays open over the chart.
    root->dismissLeftControllerAnimated(false);
    root->presentLeftController(std::make_shared<OtherScreen>(), false);
    root->willRotateToInterfaceOrientation(host::DeviceOrientation::kPortrait);
    settle();
    EXPECT_TRUE(root->isLeftContainerViewOpen());
}

TEST_F(RootContainerTest, DismissAllWithOnlyTheLeftPanel) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    root->presentLeftController(std::make_shared<OtherScreen>(), false);
    // Drops the notifications of the presentation, so that only those of the dismissal are
    // compared. The two empty places must add none of their own.
    names.clear();
    root->dismissAllContainersAnimated(false);
    EXPECT_TRUE(root->isLeftContainerViewEmpty());
    EXPECT_EQ(names, (std::vector<std::string>{kLeftContainerWillHideNotification,
                                               kLeftContainerDidHideNotification}));
}

TEST_F(RootContainerTest, StatusBarFollowsTheTopStrip) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    EXPECT_EQ(root->preferredStatusBarStyle(), StatusBarStyle::Default);
    // Compared with an earlier count, because setting up the container may already have asked for
    // updates.
    const int updates = root->statusBarAppearanceUpdates();
    root->setTopUnsafeAreaBackgroundColorForIPhone(host::Color::blackColor(), StripEffect::None);
    EXPECT_EQ(root->statusBarAppearanceUpdates(), updates + 1);
    EXPECT_EQ(root->preferredStatusBarStyle(), StatusBarStyle::DarkContent);
}

TEST_F(RootContainerTest, ChartPlaceHoldsTheRegisteredChartScreen) {
    class Chart final : public ChartScreen {
    public:
        std::shared_ptr<host::ViewController> controller = std::make_shared<OtherScreen>();
        bool respondsTo(ChartOperation) const override { return false; }
        std::shared_ptr<host::ViewController> viewController() override { return controller; }
    };
    auto chart = std::make_shared<Chart>();
    // Registered before start(), because the container takes the chart screen in while it is being
    // set up.
    RegisterChartScreen(chart);
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    // Both halves are needed: the chart's controller becomes a child of the root, and its view
    // sits inside the chart's place.
    EXPECT_EQ(chart->controller->parent(), root.get());
    EXPECT_TRUE(chart->controller->view()->isDescendantOf(&root->chartContainerView()));
    ResetChartScreenForTests();
}

TEST_F(RootContainerTest, TabViewTouchAreaTakesItsSubviews) {
    TabView tab;
    tab.setFrame(host::Rect(0, 0, 24, 60));
    // The subview covers x 20 to 50 and y 0 to 20, so it sticks out of the 24-point-wide tab. The
    // point 45, 5 lies outside the tab but inside the subview and counts; 45, 40 lies below the
    // subview and outside both.
    tab.addSubview(std::make_shared<host::View>(host::Rect(20, 0, 30, 20)));
    EXPECT_TRUE(tab.pointInside({45, 5}, nullptr));
    EXPECT_FALSE(tab.pointInside({45, 40}, nullptr));
}

}  // namespace
}  // namespace brisel

namespace brisel {
namespace {

TEST_F(RootContainerTest, PushInTheLeftPanelTakesTheShownScreensWidth) {
    start(true, host::DeviceOrientation::kLandscapeLeft, host::Rect(0, 0, 1180, 820));
    struct Case {
        const char* name;
        std::optional<host::Size> size;
        std::optional<bool> presentClosed;
        double width;
        bool open;
    };
    // Each row starts from a panel of 280. A pushed screen's size of 400 replaces that width, no
    // size keeps it at 280, and the last row takes the new width of 360 while shutting the panel.
    const Case kCases[] = {
        {"wider screen", host::Size{400, 500}, {}, 400, true},
        {"no answer keeps the width", {}, {}, 280, true},
        {"presents closed", host::Size{360, 500}, true, 360, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_shared<AnsweringScreen>();
        first->size = host::Size{280, 500};
        first->disableHandle = false;
        auto navigation = std::make_shared<OrviUINavigationController>(first);
        root->presentLeftController(navigation, false);
        settle();
        ASSERT_EQ(root->getLeftContainerWidth(), 280);
        // The container has made itself known to the navigation controller as its delegate, which
        // is how it hears of the push below.
        ASSERT_EQ(navigation->orviDelegate() != nullptr, true);
        auto pushed = std::make_shared<AnsweringScreen>();
        pushed->size = c.size;
        pushed->presentClosed = c.presentClosed;
        pushed->disableHandle = true;
        navigation->pushViewController(pushed, true);
        settle();
        EXPECT_EQ(root->getLeftContainerWidth(), c.width);
        EXPECT_EQ(root->isLeftContainerViewOpen(), c.open);
        // The first screen had its handle on and the pushed one turns it off, so the answer has to
        // come from the screen now shown.
        EXPECT_TRUE(root->leftTapButton().isHidden());
        if (c.open) {
            // Landscape: the chart moves aside by the panel's width.
            EXPECT_EQ(root->getChartContainerFrame().minX(), c.width);
        }
        // The next row presents another navigation controller, which would be refused as a screen
        // of the same class if this one were still in the panel.
        root->dismissLeftControllerAnimated(false);
        settle();
    }
}

TEST_F(RootContainerTest, PushInTheBottomSheetLeavesTheLeftPanelAlone) {
    start(true, host::DeviceOrientation::kLandscapeLeft, host::Rect(0, 0, 1180, 820));
    auto navigation =
        std::make_shared<OrviUINavigationController>(std::make_shared<host::ViewController>());
    root->presentBottomController(navigation, false);
    settle();
    auto pushed = std::make_shared<AnsweringScreen>();
    pushed->size = host::Size{400, 500};
    // Calls the delegate method directly for the sheet's navigation controller. The container must
    // tell from the first argument that the push is not in the left panel; otherwise the pushed
    // size of 400 would open the panel or move the chart.
    root->orviUInavigationControllerWillShowViewController(*navigation, *pushed, false);
    EXPECT_FALSE(root->isLeftContainerViewOpen());
    EXPECT_EQ(root->getChartContainerFrame().minX(), 0);
}

// The tab button driven through the window's touches: a drag to the right
// opens the closed panel and the lift-off does not toggle it again.
TEST_F(RootContainerTest, TabDraggedByTouchOpensOnceAndTapToggles) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    auto screen = std::make_shared<AnsweringScreen>();
    screen->presentClosed = true;
    screen->disableHandle = false;
    root->presentLeftController(screen, false);
    settle();
    ASSERT_FALSE(root->isLeftContainerViewOpen());
    auto& touches = window->touchDispatcher();
    // The tab's frame is read again before each gesture, since the panel opening or shutting can
    // move it.
    const host::Rect tab = root->leftTapButton().frame();
    const host::Point start{tab.midX(), tab.midY()};
    touches.touchesBegan({{1, start}});
    clock.advance(milliseconds(20));
    // Positions are absolute, so the finger is 3 points from its start here and 8 after the next
    // move.
    touches.touchesMoved({{1, {start.x + 3, start.y}}});
    clock.advance(milliseconds(20));
    touches.touchesMoved({{1, {start.x + 8, start.y}}});
    settle();
    EXPECT_TRUE(root->isLeftContainerViewOpen());  // opened by the drag itself
    // The finger lifts only after the opening has settled, so a toggle made by the lift-off would
    // show as a closed panel.
    touches.touchesEnded({1});
    settle();
    EXPECT_TRUE(root->isLeftContainerViewOpen());
    // A drag back to the left closes it, even when it ends away from the tab.
    const host::Rect opened = root->leftTapButton().frame();
    const host::Point back{opened.midX(), opened.midY()};
    // Each gesture uses a new touch number, so nothing kept for an earlier finger can be taken for
    // this one.
    touches.touchesBegan({{2, back}});
    clock.advance(milliseconds(20));
    touches.touchesMoved({{2, {back.x - 6, back.y}}});
    clock.advance(milliseconds(20));
    touches.touchesMoved({{2, {back.x - 150, back.y}}});
    touches.touchesEnded({2});
    settle();
    EXPECT_FALSE(root->isLeftContainerViewOpen());
    // A plain tap toggles.
    const host::Rect closed = root->leftTapButton().frame();
    touches.touchesBegan({{3, {closed.midX(), closed.midY()}}});
    clock.advance(milliseconds(20));
    touches.touchesEnded({3});
    settle();
    EXPECT_TRUE(root->isLeftContainerViewOpen());
}

// The window's rotation reaches the container: a staying panel closes as
// the pad turns to portrait and opens again as it turns back.
TEST_F(RootContainerTest, WindowRotationClosesAndReopensAStayingPanel) {
    start(true, host::DeviceOrientation::kLandscapeLeft, host::Rect(0, 0, 1180, 820));
    host::WindowScene scene(host::SceneSession{"rotation", "Default Configuration", std::nullopt},
                            host::Rect(0, 0, 820, 1180));
    // The scene is built with a portrait frame, so it is turned to landscape before the window
    // joins it. A device turned to landscape left goes with an interface in landscape right, which
    // is why the two names differ.
    scene.setInterfaceOrientation(host::InterfaceOrientation::LandscapeRight);
    scene.attach(window);
    auto screen = std::make_shared<AnsweringScreen>();
    screen->dismissOnTap = false;
    root->presentLeftController(screen, false);
    ASSERT_TRUE(root->isLeftContainerViewOpen());
    // The device turns before the scene, so the container already finds the new orientation when
    // the scene's rotation reaches it.
    host::Device::Current().SetOrientation(host::DeviceOrientation::kPortrait);
    scene.setInterfaceOrientation(host::InterfaceOrientation::Portrait);
    settle();
    EXPECT_FALSE(root->isLeftContainerViewOpen());
    // The window follows the scene, with width and height exchanged from 1180 by 820.
    EXPECT_EQ(window->frame().size, host::Size(820, 1180));
    host::Device::Current().SetOrientation(host::DeviceOrientation::kLandscapeLeft);
    scene.setInterfaceOrientation(host::InterfaceOrientation::LandscapeRight);
    settle();
    EXPECT_TRUE(root->isLeftContainerViewOpen());
    EXPECT_EQ(root->getChartContainerFrame().minX(), root->getLeftContainerWidth());
    // The scene is a local and ends with this test, while the window lives on until TearDown, so
    // the two are parted first.
    scene.detach(window.get());
}

TEST_F(RootContainerTest, TopStripColourAsksTheSceneForTheStatusBar) {
    start(false, host::DeviceOrientation::kPortrait, host::Rect(0, 0, 390, 844));
    host::WindowScene scene(host::SceneSession{"status", "Default Configuration", std::nullopt},
                            host::Rect(0, 0, 390, 844));
    scene.attach(window);
    window->makeKeyAndVisible();
    const int before = scene.statusBarAppearanceUpdates();
    root->setTopUnsafeAreaBackgroundColorForIPhone(host::Color::blackColor(), StripEffect::None);
    // One change of colour asks the scene for exactly one update, and the scene then takes its
    // style from the root container.
    EXPECT_EQ(scene.statusBarAppearanceUpdates(), before + 1);
    EXPECT_EQ(scene.statusBarStyle(), host::StatusBarStyle::DarkContent);
    // A clear strip gives up the special style, so the status bar goes back to the default.
    root->setTopUnsafeAreaBackgroundColorForIPhone(host::Color::clearColor(), StripEffect::None);
    EXPECT_EQ(scene.statusBarStyle(), host::StatusBarStyle::Default);
    scene.detach(window.get());
}

}  // namespace
}  // namespace brisel

namespace brisel {
namespace {

// Named on Brisel's command line, the registered root container opens the
// chart screen's container directly.
TEST(RootContainerScreen, TheRegisteredBuilderMakesTheRootContainer) {
    // No settings store is passed, so the builder has to manage without one.
    RegisterMainContainerScreen(nullptr);
    const auto screen = host::ScreenRegistry::shared().instantiate(kMainContainerStoryboard,
                                                                   kMainContainerIdentifier);
    ASSERT_NE(std::dynamic_pointer_cast<OrviMainViewContainer>(screen), nullptr);
    EXPECT_EQ(screen->title(), kMainContainerIdentifier);
    // The registry keeps the builder and not a finished screen. The first screen is still held
    // while the second is made, so the two addresses cannot coincide by reuse.
    EXPECT_NE(host::ScreenRegistry::shared().instantiate(kMainContainerStoryboard,
                                                         kMainContainerIdentifier),
              screen);  // a fresh one each time
}

}  // namespace
}  // namespace brisel
