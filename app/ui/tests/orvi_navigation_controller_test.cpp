/*
 * Drives a navigation controller through presenting, pushing, closing and turning inside a host
 * window, on virtual time. A test calls start() for a phone or a pad, usually presents from the
 * root screen, and calls settle() so that queued work and animations finish before it looks at the
 * result. Closing takes one of several paths, chosen by the controller's flags and the depth of
 * its stack, and is observed through notifications, delegate calls and the presented screen.
 * Device profile, observers, chart return and main window provider are shared state, which
 * TearDown puts back or clears.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_sheet.h"
#include "app/ui/orvi_sheet_controllers.h"
#include "host/controller/host_bar_items.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// Serves as the first screen of a sheet and writes both dismiss callbacks into one log, so that
// their order and their animated flag can be compared together.
class DismissListeningScreen final : public host::ViewController,
                                     public OrviModalDismissListener,
                                     public OrviModalDidDismissListener {
public:
    // Borrowed from the test, which must set it before any dismissal and keep the vector alive for
    // as long as callbacks can arrive.
    std::vector<std::string>* log = nullptr;
    void modalViewWillDismissAnimated(bool animated) override {
        log->push_back(std::string("will ") + (animated ? "animated" : "at once"));
    }
    void modalViewDidDismissAnimated(bool animated) override {
        log->push_back(std::string("did ") + (animated ? "animated" : "at once"));
    }
};

// Stores titles rather than pointers, so the calls for several screens read as one ordered list;
// the screens used with it need distinct titles.
class RecordingDelegate final : public OrviUINavigationControllerDelegate {
public:
    std::vector<std::string> calls;
    void orviUInavigationControllerWillShowViewController(OrviUINavigationController&,
                                                          host::ViewController& shown,
                                                          bool) override {
        calls.push_back("will " + shown.title());
    }
    void orviUInavigationControllerDidShowViewController(OrviUINavigationController&,
                                                         host::ViewController& shown,
                                                         bool) override {
        calls.push_back("did " + shown.title());
    }
};

std::shared_ptr<host::ViewController> Titled(const std::string& title) {
    auto screen = std::make_shared<host::ViewController>();
    screen->setTitle(title);
    return screen;
}

class NavigationTest : public ::testing::Test {
protected:
    // Declared first, so the virtual clock is in place before the other members are built and is
    // destroyed after them.
    host::ScopedVirtualClock clock;
    // Taken before start() changes the shared device, so that TearDown can restore it.
    host::DeviceProfile savedProfile = host::Device::Current().Profile();
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root = std::make_shared<host::ViewController>();
    std::vector<std::string> posted;

    // Idiom, window size and traits are switched together, so that code asking any of them gets
    // the same answer. The device profile is set before the window exists. A second call within
    // one test adds the observers again, so the old ones must be removed first or each notice
    // would be recorded twice.
    void start(bool pad) {
        host::DeviceProfile profile = savedProfile;
        profile.idiom = pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone;
        host::Device::Current().SetProfile(profile);
        window = std::make_shared<host::Window>(pad ? host::Rect(0, 0, 1024, 768)
                                                    : host::Rect(0, 0, 390, 844));
        window->setTraitCollection(pad ? host::TraitCollection::pad()
                                       : host::TraitCollection::phone());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        for (const char* name : {kOrviUINavigationDidReturnToChartView,
                                 kOrviUINavigatioControllerDidDismissViewController}) {
            host::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr,
                [this](const host::Notification& note) { posted.push_back(note.name); });
        }
    }
    // The first drain lets queued work start its animations, one virtual second carries them to
    // their end, and the second drain runs what their completions queued.
    void settle() {
        host::main_queue::runUntilIdle();
        clock.advance(std::chrono::milliseconds(1000));
        host::main_queue::runUntilIdle();
    }
    // Both touch events use the identifier 1, which ties the lift to the press; the 50
    // milliseconds between them keep it a short tap.
    void tap(host::Point at) {
        window->touchDispatcher().touchesBegan({{1, at}});
        clock.advance(std::chrono::milliseconds(50));
        window->touchDispatcher().touchesEnded({1});
        settle();
    }
    void TearDown() override {
        // The observers capture this fixture, so they go before anything else; a notice posted
        // while settling then no longer reaches it.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        settle();
        // The stored functions may hold objects of the finished test, the window among them, so
        // both are emptied before the window is released.
        SetOrviChartReturn({});
        SetMainWindowProvider({});
        window.reset();
        host::main_queue::runUntilIdle();
        host::RunLoop::main().discardPending();
        host::Device::Current().SetProfile(savedProfile);
    }
};

TEST_F(NavigationTest, CloseButtonOnTheFirstScreenFollowsTheFlags) {
    start(false);
    struct Case {
        bool selectors, returnToMap;
        bool button;
        OrviUINavigationController::ButtonAction action;
    };
    using Action = OrviUINavigationController::ButtonAction;
    // The constructor's second argument decides whether there is a close button at all;
    // returnToMap only chooses where it leads. That is why the last row, with returnToMap alone,
    // has no button and no action.
    const Case kCases[] = {
        {true, true, true, Action::ReturnToChartViewController},
        {true, false, true, Action::ReturnToParentViewController},
        {false, true, false, Action::None},
    };
    for (const Case& c : kCases) {
        auto first = Titled("first");
        auto navigation = std::make_shared<OrviUINavigationController>(first, c.selectors);
        navigation->setReturnToMap(c.returnToMap);
        ASSERT_TRUE(root->present(navigation, false));
        settle();
        EXPECT_EQ(navigation->buttonAction(), c.action);
        const auto& item = first->navigationItem().leftBarButtonItem();
        ASSERT_EQ(item != nullptr, c.button);
        if (item) {
            EXPECT_EQ(item->systemItem, host::BarButtonItem::SystemItem::Stop);
        }
        // A pushed screen keeps the back button and pops.
        navigation->pushViewController(Titled("second"), false);
        EXPECT_EQ(navigation->buttonAction(), Action::PopToPreviousViewController);
        // The call that closes the whole stack from the first screen only pops here, which leaves
        // one screen. The root then dismisses the rest, so that the next row can present again.
        navigation->dismissActiveViewController();
        settle();
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        root->dismiss(false);
        settle();
    }
}

TEST_F(NavigationTest, ReturnToChartDismissesThroughTheChartScreenThenAnnounces) {
    start(false);
    auto chartView = std::make_shared<host::View>();
    std::vector<std::string> order;
    // The first function supplies the chart's view, the second carries out the dismissal and must
    // run the completion it is given. The wrapper logs "dismissed" before passing that on, so the
    // log shows that the dismissal itself ended.
    SetOrviChartReturn({[chartView] { return chartView; },
                        [this, &order](bool animated, std::function<void()> completion) {
                            order.push_back(animated ? "dismiss animated" : "dismiss");
                            return root->dismiss(animated, [&order, completion] {
                                order.push_back("dismissed");
                                completion();
                            });
                        }});
    auto first = Titled("settings");
    auto navigation = std::make_shared<OrviUINavigationController>(first, true);
    navigation->setReturnToMap(true);
    ASSERT_TRUE(root->present(navigation, false));
    settle();
    const auto item = first->navigationItem().leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    // Runs the bar item's own action, which checks that the button is wired up and not just that
    // it is there.
    item->action(*item);
    EXPECT_TRUE(posted.empty());  // only once the dismissal ended
    settle();
    EXPECT_EQ(order, (std::vector<std::string>{"dismiss animated", "dismissed"}));
    EXPECT_EQ(posted, std::vector<std::string>{kOrviUINavigationDidReturnToChartView});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(NavigationTest, ReturnWithoutAChartScreenDismissesTheStack) {
    start(false);
    bool asked = false;
    // Returning false reports that no dismissal was started, and the completion is never run. The
    // controller must then dismiss itself and still post the chart notice, as the checks below
    // expect.
    SetOrviChartReturn({{}, [&asked](bool, std::function<void()>) {
                            asked = true;
                            return false;  // no chart screen yet
                        }});
    auto navigation = std::make_shared<OrviUINavigationController>(Titled("a"), true);
    navigation->setReturnToMap(true);
    ASSERT_TRUE(root->present(navigation, false));
    settle();
    navigation->dismissActiveViewController();
    settle();
    EXPECT_TRUE(asked);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(posted, std::vector<std::string>{kOrviUINavigationDidReturnToChartView});
}

TEST_F(NavigationTest, ReturnToParentDismissesItselfWithItselfAsObject) {
    start(false);
    // returnToMap is left at its default, so the close action leads to the parent and not to the
    // chart.
    auto navigation = std::make_shared<OrviUINavigationController>(Titled("a"), true);
    const void* object = nullptr;
    // A second observer is needed because the one from start() keeps only names, while this one
    // keeps the sender. It is registered under the same owner, so TearDown removes both.
    host::NotificationCenter::defaultCenter().addObserver(
        this, kOrviUINavigatioControllerDidDismissViewController, nullptr,
        [&object](const host::Notification& note) { object = note.object; });
    ASSERT_TRUE(root->present(navigation, false));
    settle();
    navigation->dismissActiveViewController();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Compared by address; the local shared pointer keeps the controller alive after its
    // dismissal, so the address cannot have been reused.
    EXPECT_EQ(object, navigation.get());
}

TEST_F(NavigationTest, DelegateHearsEveryShownScreen) {
    start(false);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto navigation = std::make_shared<OrviUINavigationController>(Titled("first"));
    navigation->setOrviDelegate(delegate);
    ASSERT_TRUE(root->present(navigation, false));
    settle();
    navigation->pushViewController(Titled("second"), true);
    settle();
    // The first screen is reported too, although it was never pushed, and each screen's "will"
    // comes before its "did".
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"will first", "did first", "will second", "did second"}));
}

// The pad's form sheet closes on a tap on the dimmed area around it, driven
// through the window's touches.
TEST_F(NavigationTest, PadSheetClosesOnATapOnTheDimmedArea) {
    start(true);
    struct Case {
        const char* name;
        bool sheetOnScreen, disableDismiss, presents, tapInside;
        bool closes;
    };
    // Each row after the first changes exactly one condition of the "outside" row, so a failing
    // row points to the one rule that broke.
    const Case kCases[] = {
        {"outside", false, false, false, false, true},
        {"inside", false, false, false, true, false},
        {"sliding sheet showing", true, false, false, false, false},
        {"dismiss gesture off", false, true, false, false, false},
        {"presenting another", false, false, true, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto screen = std::make_shared<DismissListeningScreen>();
        screen->log = &log;
        auto navigation = std::make_shared<OrviUINavigationController>(screen);
        navigation->setModalPresentationStyle(host::ModalPresentationStyle::FormSheet);
        navigation->setDisableDismissGesture(c.disableDismiss);
        ASSERT_TRUE(root->present(navigation, false));
        // A sliding sheet over everything, as the chart screen shows one.
        std::shared_ptr<OrviSheet> sheet;
        if (c.sheetOnScreen) {
            // The lambda holds its own shared copy of the window, so resetting the fixture's
            // pointer alone would not release it; TearDown therefore clears the provider first.
            SetMainWindowProvider([w = window] { return w; });
            sheet = OrviSheet::initWithTitle(
                "Maps", std::make_shared<host::View>(host::Rect(0, 0, 200, 40)), nullptr,
                {{"OK", 1}});
            sheet->presentOrviSheetwithAnimation(false);
            ASSERT_TRUE(OrviSheet::isOrviSheetOnScreen());
        }
        settle();
        // The sheet must sit in the transition view, because that is the area around it which a
        // tap outside should hit. Both checks come before the tap, so a wrong view tree is not
        // mistaken for a tap that was ignored.
        ASSERT_NE(navigation->view()->superview(), nullptr);
        EXPECT_EQ(navigation->view()->superview()->accessibilityIdentifier(),
                  host::kTransitionViewIdentifier);
        if (c.presents) {
            ASSERT_TRUE(navigation->present(std::make_shared<host::ViewController>(), false));
            // Whatever it presents lies over the whole window here; the tap
            // reaches the sheet's handler as the platform would hand it on.
            navigation->tapBehindDetected(host::GestureState::Ended, {5, 5});
            settle();
        } else {
            // The point (5, 5) is in the corner of the 1024 by 768 window, clear of the sheet,
            // while the middle of the sheet's frame stands for a tap on its content.
            const host::Rect frame = navigation->view()->frame();
            tap(c.tapInside ? host::Point{frame.midX(), frame.midY()} : host::Point{5, 5});
        }
        EXPECT_EQ(root->presentedViewController() == nullptr, c.closes);
        // A tap that closes the sheet gives both callbacks, animated. One that is ignored gives
        // neither, so "will" must not be sent before the decision to close is made.
        EXPECT_EQ(log, c.closes ? (std::vector<std::string>{"will animated", "did animated"})
                                : std::vector<std::string>{});
        // The sliding sheet counts as on screen for the whole app, so leaving it up would also
        // block the taps of the rows that follow.
        if (sheet != nullptr) sheet->hideNavigationSheet();
        EXPECT_FALSE(OrviSheet::isOrviSheetOnScreen());
        // Rows that ignored the tap still have their sheet open, and it has to go before the root
        // can present the next one.
        if (root->presentedViewController() != nullptr) root->dismiss(false);
        settle();
        // No transition view may remain, or the next row could find or hit the old one.
        EXPECT_EQ(window->findView(host::kTransitionViewIdentifier), nullptr);
    }
}

TEST_F(NavigationTest, PhoneSheetsGetNoTapOutside) {
    start(false);
    auto navigation = std::make_shared<OrviUINavigationController>(Titled("a"));
    navigation->setModalPresentationStyle(host::ModalPresentationStyle::FormSheet);
    ASSERT_TRUE(root->present(navigation, false));
    settle();
    // The same tap closes the sheet in the pad test's "outside" row; on the phone the form sheet
    // has to stay.
    tap({5, 5});
    EXPECT_EQ(root->presentedViewController(), navigation.get());
}

TEST_F(NavigationTest, RotationAndStatusBarAnswers) {
    struct Case {
        bool pad, autoRotation;
        bool rotates;
        std::uint32_t orientations;
    };
    // The pad turns freely even with autoRotation off, while the phone stays in portrait until the
    // flag is set. The preferred orientation for presenting is portrait in every row.
    const Case kCases[] = {
        {false, false, false, host::kInterfaceOrientationMaskPortrait},
        {false, true, true, host::kInterfaceOrientationMaskAll},
        {true, false, true, host::kInterfaceOrientationMaskAll},
    };
    for (const Case& c : kCases) {
        start(c.pad);
        OrviUINavigationController navigation(Titled("a"));
        navigation.setEnableAutoRotation(c.autoRotation);
        EXPECT_EQ(navigation.shouldAutorotate(), c.rotates);
        EXPECT_EQ(navigation.supportedInterfaceOrientations(), c.orientations);
        EXPECT_EQ(navigation.preferredInterfaceOrientationForPresentation(),
                  host::InterfaceOrientation::Portrait);
        // Needed because start() runs once per row and registers its observers each time.
        host::NotificationCenter::defaultCenter().removeObserver(this);
    }
    auto navigation = std::make_shared<OrviUINavigationController>(Titled("a"));
    // The last row was a pad, so its window is reused here. As root controller, the navigation
    // controller can follow the window's traits, which start out without the dark style.
    window->setRootViewController(navigation);
    EXPECT_EQ(navigation->preferredStatusBarStyle(), host::StatusBarStyle::DarkContent);
    // Begins from the same pad traits as the window, so the interface style is the one thing that
    // changes between the two checks.
    host::TraitCollection dark = host::TraitCollection::pad();
    dark.userInterfaceStyle = host::UserInterfaceStyle::Dark;
    window->setTraitCollection(dark);
    EXPECT_EQ(navigation->preferredStatusBarStyle(), host::StatusBarStyle::LightContent);
}

TEST_F(NavigationTest, NestedFormSheetHidesWhileTurningAndTakesThePresentedPlace) {
    start(true);
    auto outer = std::make_shared<host::ViewController>();
    outer->setModalPresentationStyle(host::ModalPresentationStyle::FormSheet);
    ASSERT_TRUE(root->present(outer, false));
    // Builds a chain of root, outer sheet and inner sheet, so the inner controller has a
    // presenting sheet of its own to hide and move.
    auto inner = std::make_shared<OrviUINavigationController>(Titled("inner"));
    inner->setModalPresentationStyle(host::ModalPresentationStyle::PageSheet);
    ASSERT_TRUE(outer->present(inner, false));
    settle();
    // Borrowed from the view tree; it stays valid only while the outer sheet is presented, which
    // is the case to the end of the test.
    host::View* outerHolder = outer->view()->superview();
    ASSERT_NE(outerHolder, nullptr);
    // The three rotation callbacks are called directly and in the order of a real turn, without
    // turning the window. The first hides the outer sheet's holder, the second gives it the frame
    // of the inner one's holder, and the last shows it again. Leaving out the last would leave the
    // outer sheet hidden.
    inner->willRotateToInterfaceOrientation(host::InterfaceOrientation::Portrait, 0.4);
    EXPECT_TRUE(outerHolder->isHidden());
    inner->willAnimateRotationToInterfaceOrientation(host::InterfaceOrientation::Portrait, 0.4);
    // The frames of the two holders are compared, not those of the controllers' own views, because
    // the holder is what gets moved.
    EXPECT_EQ(outerHolder->frame(), inner->view()->superview()->frame());
    inner->didRotateFromInterfaceOrientation(host::InterfaceOrientation::LandscapeLeft);
    EXPECT_FALSE(outerHolder->isHidden());
}

}  // namespace
}  // namespace brisel
