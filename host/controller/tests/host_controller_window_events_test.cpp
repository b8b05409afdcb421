/*
 * Turns, presents and dismisses controllers in one window and checks what they hear back. The
 * fixture joins a scene, a window and a root controller on a virtual clock, so animations finish
 * when settle() moves time on. Turning controllers write into one shared log, which makes the
 * order between different controllers comparable. Tests act through the scene or the root, then
 * read the log, the scene or the view tree.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_navigation_controller.h"
#include "host/controller/host_view_controller.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/window/host_scene.h"
#include "host/window/host_window.h"

// What the window tells its controllers besides appearance: the older
// rotation callbacks as the scene turns, the status-bar answers on request,
// the dimmed holder of a pad's sheet, and a stack's first screen announced to
// the navigation delegate as the stack appears.
namespace host {
namespace {

using Log = std::vector<std::string>;

// Writes the rotation callbacks into a log it borrows, so the log must outlive the controller. The
// status-bar answers are plain fields: setting one tells nobody, and a test must call
// setNeedsStatusBarAppearanceUpdate() for the scene to ask again.
class Turning : public ViewController {
public:
    Turning(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    StatusBarStyle style = StatusBarStyle::Default;
    bool hidden = false;
    void willRotateToInterfaceOrientation(InterfaceOrientation to, double durationS) override {
        // std::to_string prints a double with six decimals, so 0.4 s reads "0.400000" in the
        // expected entries.
        note("will " + std::to_string(static_cast<int>(to)) + " " + std::to_string(durationS));
    }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) override {
        // The width is read during the callback, which shows whether the window already has its
        // turned frame: 768 becomes 1024 in landscape. Without a window it logs 0.
        const Window* w = window();
        note("animate " + std::to_string(w ? static_cast<int>(w->frame().width()) : 0));
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override {
        note("did " + std::to_string(static_cast<int>(from)));
    }
    StatusBarStyle preferredStatusBarStyle() const override { return style; }
    bool prefersStatusBarHidden() const override { return hidden; }

private:
    void note(const std::string& what) { log_.push_back(name_ + " " + what); }
    std::string name_;
    Log& log_;
};

class WindowEventsTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the clock and the log outlive the scene, the
    // window and the root.
    ScopedVirtualClock clock;
    Log log;
    WindowScene scene{SceneSession{"events", "Default Configuration", std::nullopt},
                      Rect(0, 0, 768, 1024)};
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 768, 1024));
    std::shared_ptr<Turning> root = std::make_shared<Turning>("root", log);

    void SetUp() override {
        scene.attach(window);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void settle() {
        // Run queued work first so that it can start its timers, then let one virtual second pass,
        // then run whatever that made due.
        main_queue::runUntilIdle();
        clock.advance(std::chrono::milliseconds(1000));
        main_queue::runUntilIdle();
    }
    void TearDown() override {
        // Finish pending animations while the window still belongs to the scene; what is left on
        // the main loop is dropped after detaching.
        settle();
        scene.detach(window.get());
        RunLoop::main().discardPending();
    }
};

TEST_F(WindowEventsTest, RotationReachesRootChildrenAndPresentedInOrder) {
    auto child = std::make_shared<Turning>("child", log);
    root->addChild(child);
    root->view()->addSubview(child->view());
    child->didMoveToParent(root.get());
    auto presented = std::make_shared<Turning>("presented", log);
    ASSERT_TRUE(root->present(presented, false));
    log.clear();
    scene.setInterfaceOrientation(InterfaceOrientation::LandscapeLeft);
    // Phases do not interleave: all three controllers hear will before one hears animate, and
    // animate before did. Within a phase the order is root, child, presented. The will entries
    // carry the new orientation, 4, the did entries the old one, 1.
    const Log turned = {
        "root will 4 0.400000", "child will 4 0.400000", "presented will 4 0.400000",
        "root animate 1024",    "child animate 1024",    "presented animate 1024",
        "root did 1",           "child did 1",           "presented did 1"};
    EXPECT_EQ(log, turned);
    // Upside down keeps the frame but still tells the controllers.
    scene.setInterfaceOrientation(InterfaceOrientation::Portrait);
    log.clear();
    scene.setInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown);
    // Three callbacks for three controllers make nine. The assertion stops the test before indexes
    // 3 (the first animate) and 8 (the last did) are read.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[3], "root animate 768");
    EXPECT_EQ(log[8], "presented did 1");
}

TEST_F(WindowEventsTest, StatusBarFollowsTheFullScreenControllerOnRequest) {
    root->style = StatusBarStyle::DarkContent;
    EXPECT_EQ(scene.statusBarStyle(), StatusBarStyle::Default);  // not asked yet
    root->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(scene.statusBarStyle(), StatusBarStyle::DarkContent);
    EXPECT_EQ(scene.statusBarAppearanceUpdates(), 1);
    struct Case {
        ModalPresentationStyle style;
        StatusBarStyle expected;
        bool hidden;
    };
    // A controller covering the full screen decides the bar. Under a form sheet the root's answers
    // stay in force, although the sheet asks for LightContent and a hidden bar.
    const Case kCases[] = {
        {ModalPresentationStyle::FullScreen, StatusBarStyle::LightContent, true},
        {ModalPresentationStyle::OverFullScreen, StatusBarStyle::LightContent, true},
        {ModalPresentationStyle::FormSheet, StatusBarStyle::DarkContent, false},
    };
    for (const Case& c : kCases) {
        auto top = std::make_shared<Turning>("top", log);
        top->style = StatusBarStyle::LightContent;
        top->hidden = true;
        top->setModalPresentationStyle(c.style);
        ASSERT_TRUE(root->present(top, false));
        top->setNeedsStatusBarAppearanceUpdate();
        EXPECT_EQ(scene.statusBarStyle(), c.expected);
        EXPECT_EQ(scene.isStatusBarHidden(), c.hidden);
        root->dismiss(false);
    }
}

TEST_F(WindowEventsTest, PadSheetsLieInADimmedTransitionView) {
    window->setTraitCollection(TraitCollection::pad());
    struct Case {
        ModalPresentationStyle style;
        bool held;
    };
    const Case kCases[] = {
        {ModalPresentationStyle::FormSheet, true},
        {ModalPresentationStyle::PageSheet, true},
        {ModalPresentationStyle::FullScreen, false},
    };
    for (const Case& c : kCases) {
        auto sheet = std::make_shared<ViewController>();
        sheet->setModalPresentationStyle(c.style);
        ASSERT_TRUE(root->present(sheet, true));
        View* holder = sheet->view()->superview();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->accessibilityIdentifier() == kTransitionViewIdentifier, c.held);
        if (c.held) {
            EXPECT_EQ(holder->superview(), window.get());
            EXPECT_EQ(holder->frame(), window->bounds());
            View* dimming = window->findView(kDimmingViewIdentifier);
            ASSERT_NE(dimming, nullptr);
            EXPECT_EQ(dimming->superview(), holder);
            EXPECT_EQ(dimming->frame(), window->bounds());
            // The sheet lies over its dimming view.
            EXPECT_EQ(holder->subviews().back().get(), sheet->view().get());
        }
        // The presentation must be finished before the dismissal starts, and the dismissal before
        // the holder can be expected gone.
        settle();
        root->dismiss(true);
        settle();
        EXPECT_EQ(window->findView(kTransitionViewIdentifier), nullptr);
        EXPECT_EQ(sheet->view()->superview(), nullptr);
    }
    // On a phone a sheet fills the window and needs no dimmed holder.
    window->setTraitCollection(TraitCollection::phone());
    auto sheet = std::make_shared<ViewController>();
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    ASSERT_TRUE(root->present(sheet, false));
    EXPECT_EQ(sheet->view()->superview(), window.get());
}

TEST_F(WindowEventsTest, ModalInPresentationIsKept) {
    ViewController controller;
    EXPECT_FALSE(controller.isModalInPresentation());
    controller.setModalInPresentation(true);
    EXPECT_TRUE(controller.isModalInPresentation());
}

// Notes the title at the moment of the call, so a controller needs its title before it is shown.
// The animated flag is ignored.
class RecordingNavigationDelegate final : public NavigationControllerDelegate {
public:
    Log calls;
    void willShowViewController(NavigationController&, ViewController& shown, bool) override {
        calls.push_back("will " + shown.title());
    }
    void didShowViewController(NavigationController&, ViewController& shown, bool) override {
        calls.push_back("did " + shown.title());
    }
};

TEST_F(WindowEventsTest, StackAnnouncesItsFirstScreenAsItAppearsAndOnlyOnce) {
    auto first = std::make_shared<ViewController>();
    first->setTitle("first");
    auto navigation = std::make_shared<NavigationController>(first);
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    navigation->setDelegate(delegate);
    // Creating the stack with a first screen and setting the delegate announces nothing; appearing
    // does.
    EXPECT_TRUE(delegate->calls.empty());
    ASSERT_TRUE(root->present(navigation, true));
    // An animated presentation gives will at once, and did after the animation has run.
    EXPECT_EQ(delegate->calls, Log{"will first"});
    settle();
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(delegate->calls, (Log{"will first", "did first"}));
    auto second = std::make_shared<ViewController>();
    second->setTitle("second");
    // Without animation will and did both come during the call, so no settle() is needed: push
    // adds two entries for second, pop two for first, six in all.
    navigation->pushViewController(second, false);
    navigation->popViewController(false);
    root->dismiss(false);
    ASSERT_TRUE(root->present(navigation, false));
    // Shown again without a change of top: nothing new.
    EXPECT_EQ(delegate->calls, (Log{"will first", "did first", "will second", "did second",
                                    "will first", "did first"}));
}

}  // namespace
}  // namespace host
