/*
 * Tests the window and its keyboard, the screen, the screen registry, the current traits and the
 * window scene. Much of what they touch is process-wide: the registry, the main screen, the
 * connected scenes and the current traits. A test that changes such state must put it back, in the
 * fixture's TearDown or at its own end, or later tests start from the wrong values. The scene test
 * with a recording delegate compares one list of calls, so their order counts as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_view_controller.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_keyboard_notice.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen.h"
#include "host/window/host_screen_registry.h"
#include "host/window/host_window.h"

namespace host {
namespace {

class WindowTest : public ::testing::Test {
protected:
    // A member, so it is still in force while TearDown drains the main queue.
    ScopedVirtualClock clock;
    void TearDown() override {
        // Builders may capture a test's locals by reference, as the counting one below does, so
        // they must not stay registered once the test has returned.
        ScreenRegistry::shared().clear();
        stopObservingKeyboard(this);
        main_queue::runUntilIdle();
    }
};

TEST_F(WindowTest, Keyboard_PostsItsFramesOnShowAndHide) {
    auto window = std::make_shared<Window>(Rect{0, 0, 390, 844});
    std::vector<std::string> names;
    KeyboardFrame end;
    // Registered under the fixture's address, which is the key TearDown uses to stop observing.
    observeKeyboard(this, window.get(),
                    [&](const std::string& name, const KeyboardFrame&, const KeyboardFrame& e) {
                        names.push_back(name);
                        end = e;
                    });
    window->showKeyboard(300);
    // The keyboard rises from the bottom edge: 844 - 300 = 544.
    EXPECT_EQ(window->keyboardFrame(), (Rect{0, 544, 390, 300}));
    EXPECT_EQ(end, (KeyboardFrame{0, 544, 390, 300}));
    window->hideKeyboard();
    window->hideKeyboard();  // already hidden: nothing posted
    EXPECT_EQ(names, (std::vector<std::string>{
                         kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                         kKeyboardWillHideNotification, kKeyboardDidHideNotification}));
    // Hiding keeps the height of 300 and moves the frame to y 844, just below the window.
    EXPECT_EQ(end, (KeyboardFrame{0, 844, 390, 300}));
}

TEST_F(WindowTest, SafeArea_ReachesViewsThatOverlapIt) {
    auto window = std::make_shared<Window>(Rect{0, 0, 390, 844});
    window->setSafeAreaInsets({47, 0, 34, 0});
    // The view covers y 0 to 100. It overlaps the top inset of 47 fully, but ends well above 810
    // (844 - 34), where the bottom inset begins, so its own bottom inset is 0.
    auto top = std::make_shared<View>(Rect{0, 0, 390, 100});
    window->addSubview(top);
    EXPECT_DOUBLE_EQ(top->safeAreaInsets().top, 47);
    EXPECT_DOUBLE_EQ(top->safeAreaInsets().bottom, 0);
}

TEST_F(WindowTest, Finder_LocatesViewsByIdentifierAndLabel) {
    auto window = std::make_shared<Window>(Rect{0, 0, 390, 844});
    auto root = std::make_shared<ViewController>();
    // Puts the root's view into the window's tree; without it the searches from the window would
    // not reach the button.
    window->setRootViewController(root);
    auto button = std::make_shared<View>(Rect{10, 10, 40, 40});
    button->setAccessibilityIdentifier("ChartZoomIn");
    button->setAccessibilityLabel("Zoom in");
    root->view()->addSubview(button);
    EXPECT_EQ(window->findView("ChartZoomIn"), button.get());
    EXPECT_EQ(window->findView("Nothing"), nullptr);
    EXPECT_EQ(window->findViewsWithLabel("Zoom in"), std::vector<View*>{button.get()});
}

TEST_F(WindowTest, Registry_BuildsScreensByStoryboardAndIdentifier) {
    auto& registry = ScreenRegistry::shared();
    int built = 0;
    registry.registerController("Main_iPhone", "LogoVC", [&] {
        ++built;
        auto c = std::make_shared<ViewController>();
        c->setTitle("Logo");
        return c;
    });
    registry.setInitialController("Main_iPhone", "LogoVC");
    registry.registerNib("ChartViewCrossHair", [] {
        return std::vector<std::shared_ptr<View>>{std::make_shared<View>(Rect{0, 0, 44, 44})};
    });
    auto first = registry.instantiate("Main_iPhone", "LogoVC");
    // Goes through the initial scene's name to the same builder, so the counter reaches 2.
    auto second = registry.instantiateInitial("Main_iPhone");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);  // a fresh screen each time
    EXPECT_EQ(built, 2);
    EXPECT_EQ(first->title(), "Logo");
    // The identifier alone is not enough: the same one under another storyboard is a different
    // key.
    EXPECT_EQ(registry.instantiate("LoginStoryboard", "LogoVC"), nullptr);
    EXPECT_EQ(registry.loadNib("ChartViewCrossHair").size(), 1u);
    EXPECT_TRUE(registry.loadNib("Missing").empty());
}

TEST_F(WindowTest, Registry_OwnedNibsConnectTheirOutletsToTheOwner) {
    // A file owner of the kind the nib expects, with one outlet.
    struct Owner : View {
        std::shared_ptr<View> badge;
    };
    auto& registry = ScreenRegistry::shared();
    registry.registerOwnedNib("BadgeView", [](Responder* owner) {
        auto content = std::make_shared<View>(Rect{0, 0, 60, 20});
        auto badge = std::make_shared<View>(Rect{4, 4, 12, 12});
        content->addSubview(badge);
        // The cast gives null for a missing owner or one of another kind, and the views are still
        // built and returned.
        if (auto* o = dynamic_cast<Owner*>(owner)) o->badge = badge;
        return std::vector<std::shared_ptr<View>>{content};
    });
    Owner owner;
    const auto top = registry.loadNib("BadgeView", &owner);
    ASSERT_EQ(top.size(), 1u);
    ASSERT_NE(owner.badge, nullptr);
    // The top-level list has to be held while the parent is checked, because the owner's outlet
    // keeps only the badge alive and not the view around it.
    EXPECT_EQ(owner.badge->superview(), top[0].get());
    // Without an owner, or through the owner-less call, nothing is connected.
    EXPECT_EQ(registry.loadNib("BadgeView").size(), 1u);
    EXPECT_EQ(registry.loadNib("BadgeView", nullptr).size(), 1u);
    // A builder without an owner ignores the one it is given.
    registry.registerNib(
        "Plain", [] { return std::vector<std::shared_ptr<View>>{std::make_shared<View>()}; });
    EXPECT_EQ(registry.loadNib("Plain", &owner).size(), 1u);
    EXPECT_TRUE(registry.loadNib("Missing", &owner).empty());
    // A null builder unregisters the nib.
    registry.registerOwnedNib("BadgeView", nullptr);
    EXPECT_FALSE(registry.containsNib("BadgeView"));
}

TEST(TraitCollectionCurrent, IsSetAndPutBackByAScope) {
    // Holds only while nothing run earlier in the process has left other traits set.
    EXPECT_EQ(TraitCollection::current(), TraitCollection{});
    EXPECT_EQ(TraitCollection::current().preferredContentSizeCategory, ContentSizeCategory::Large);
    {
        TraitCollection dark;
        dark.userInterfaceStyle = UserInterfaceStyle::Dark;
        // Lives until the closing brace, where its destructor puts the light traits back.
        ScopedCurrentTraits scope(dark);
        EXPECT_EQ(TraitCollection::current().userInterfaceStyle, UserInterfaceStyle::Dark);
    }
    EXPECT_EQ(TraitCollection::current().userInterfaceStyle, UserInterfaceStyle::Light);
    // The pad's initializer list stops after the scale, so the text size falls back to its member
    // default.
    EXPECT_EQ(TraitCollection::pad().preferredContentSizeCategory, ContentSizeCategory::Large);
}

// Writes the scene's callbacks to one list and builds a window on connection as an app's delegate
// would. It holds the window by shared pointer, so the window outlives the callback that made it.
class RecordingSceneDelegate : public SceneDelegate {
public:
    std::vector<std::string> calls;
    std::shared_ptr<Window> window;
    void willConnect(WindowScene& scene, const SceneSession& session,
                     const SceneConnectionOptions& options) override {
        calls.push_back("connect " + session.configurationName);
        window = std::make_shared<Window>(scene.coordinateSpaceBounds());
        scene.attach(window);
        window->setRootViewController(std::make_shared<ViewController>());
        window->makeKeyAndVisible();
        // A URL the scene is launched with comes in the connection options; one opened later comes
        // through openURLContexts.
        if (!options.urlContexts.empty()) {
            calls.push_back("url " + options.urlContexts.front().url);
        }
    }
    void didBecomeActive(WindowScene&) override { calls.push_back("active"); }
    void willResignActive(WindowScene&) override { calls.push_back("resign"); }
    void didEnterBackground(WindowScene&) override { calls.push_back("background"); }
    void willEnterForeground(WindowScene&) override { calls.push_back("foreground"); }
    void openURLContexts(WindowScene&, const std::vector<OpenURLContext>& c) override {
        calls.push_back("open " + c.front().url);
    }
};

TEST_F(WindowTest, Scene_ConnectsBuildsItsWindowAndWalksItsStates) {
    auto delegate = std::make_shared<RecordingSceneDelegate>();
    SceneConnectionOptions options;
    options.urlContexts.push_back({"file:///tmp/track.gpx", ""});
    auto scene = WindowScene::connect(SceneSession{"s1", "Default Configuration", std::nullopt},
                                      options, delegate, {0, 0, 390, 844});
    EXPECT_EQ(WindowScene::connectedScenes().size(), 1u);
    EXPECT_EQ(delegate->window->windowScene(), scene.get());
    EXPECT_EQ(scene->keyWindow(), delegate->window);
    // The first activation records only "active". Going to the background records "resign" and
    // then "background", and coming back records "foreground" before "active".
    scene->setActivationState(SceneActivationState::ForegroundActive);
    scene->setActivationState(SceneActivationState::Background);
    scene->setActivationState(SceneActivationState::ForegroundActive);
    scene->open({{"quenmar://route", ""}});
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{
                  "connect Default Configuration", "url file:///tmp/track.gpx", "active", "resign",
                  "background", "foreground", "active", "open quenmar://route"}));
    // The list of connected scenes is shared by the process, so the scene must leave it before the
    // next test.
    scene->disconnect();
    EXPECT_TRUE(WindowScene::connectedScenes().empty());
}

TEST_F(WindowTest, Scene_ActiveOrientationIsUnknownUnlessForegroundActive) {
    EXPECT_EQ(WindowScene::foregroundActiveInterfaceOrientation(), InterfaceOrientation::Unknown);
    auto scene = WindowScene::connect(SceneSession{"s1", "Default Configuration", std::nullopt}, {},
                                      nullptr, {0, 0, 390, 844});
    scene->setInterfaceOrientation(InterfaceOrientation::LandscapeRight);
    struct Case {
        SceneActivationState state;
        InterfaceOrientation expected;
    };
    // One scene goes through the three states in turn. Its orientation is set once and
    // statusBarOrientation keeps reporting it, while the active orientation shows it only in the
    // middle case.
    for (const Case& c :
         {Case{SceneActivationState::ForegroundInactive, InterfaceOrientation::Unknown},
          Case{SceneActivationState::ForegroundActive, InterfaceOrientation::LandscapeRight},
          Case{SceneActivationState::Background, InterfaceOrientation::Unknown}}) {
        scene->setActivationState(c.state);
        EXPECT_EQ(scene->activeInterfaceOrientation(), c.expected);
        EXPECT_EQ(WindowScene::foregroundActiveInterfaceOrientation(), c.expected);
        EXPECT_EQ(scene->statusBarOrientation(), InterfaceOrientation::LandscapeRight);
    }
    scene->disconnect();
}

TEST_F(WindowTest, Screen_GivesNewWindowsItsSizeInsetsAndTraits) {
    ScreenMetrics pad;
    pad.size = {1024, 1366};
    pad.scale = 2;
    pad.safeAreaInsets = {24, 0, 20, 0};
    pad.traits = TraitCollection::pad();
    // Must come before the window is made, because a window reads the screen's size, insets and
    // traits in its constructor.
    Screen::main().setMetrics(pad);
    auto window = std::make_shared<Window>();
    EXPECT_EQ(window->bounds().size, (Size{1024, 1366}));
    EXPECT_EQ(window->traitCollection().horizontalSizeClass, SizeClass::Regular);
    EXPECT_DOUBLE_EQ(window->safeAreaInsets().top, 24);
    // Later tests share this screen. The size expected next is that of the device profile the
    // tests run with, not a constant of the screen.
    Screen::main().resetToDevice();
    EXPECT_EQ(Screen::main().bounds().size, (Size{390, 844}));
}

}  // namespace
}  // namespace host
