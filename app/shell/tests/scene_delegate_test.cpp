/*
 * Connects window scenes to a SceneDelegate and follows what it builds and forwards. On connection
 * the delegate makes a window whose navigation controller starts on the logo page or the pre-login
 * page, depending on sign-in, and then hands a launch URL or activity on to the forwarding
 * callbacks. Items that arrive later take the same callbacks, unless another scene is active. The
 * callbacks write to a log together with the window's state at that moment, so one comparison
 * checks both the content and the order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/logo_view_controller.h"
#include "app/shell/scene_delegate.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

class SceneTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    std::vector<std::string> log;
    bool signedIn = true;
    std::vector<std::shared_ptr<host::WindowScene>> scenes;

    // Each scene gets its own delegate, but all of them write to the one log. The callbacks hold
    // the fixture's address, and sign-in is read when asked, so a test sets signedIn before it
    // connects.
    std::shared_ptr<SceneDelegate> makeDelegate() {
        SceneForwarding forwarding;
        forwarding.openURL = [this](const std::string& url) {
            log.push_back("open " + url + visibleNote());
            return true;
        };
        forwarding.continueUserActivity = [this](const std::string& url) {
            log.push_back("activity " + url + visibleNote());
            return true;
        };
        forwarding.userIsCorrectlyLogged = [this] { return signedIn; };
        return std::make_shared<SceneDelegate>(std::move(forwarding));
    }
    // Evaluated inside the callback: an item forwarded before the window is shown is logged with
    // "(no window)" and fails the comparison.
    std::string visibleNote() const {
        const auto window = GetOrviWindows();
        return window != nullptr && window->isVisible() ? " (window visible)" : " (no window)";
    }
    std::shared_ptr<host::WindowScene> connect(const host::SceneConnectionOptions& options,
                                               host::SceneSession session = {}) {
        // The session is a copy, so the identifier can be filled in here. It is the number of
        // scenes held so far: the first is scene-0.
        session.persistentIdentifier = "scene-" + std::to_string(scenes.size());
        scenes.push_back(host::WindowScene::connect(session, options, makeDelegate(),
                                                    host::Rect{0, 0, 390, 844}));
        return scenes.back();
    }
    void TearDown() override {
        // Some tests have already disconnected their scenes, so disconnect may run twice on one.
        // The window provider is cleared next, as it would otherwise still lead the following test
        // to this one's windows.
        for (const auto& scene : scenes) scene->disconnect();
        SetMainWindowProvider({});
        host::main_queue::runUntilIdle();
    }
};

TEST_F(SceneTest, GpxFileAtLaunchReachesTheDelegateAfterTheFirstScreen) {
    host::SceneConnectionOptions options;
    options.urlContexts = {{"file:///Inbox/Trip.gpx", "com.example.files"}};
    // An activity comes along with the file, yet the log holds the file alone: a URL takes
    // precedence at launch.
    options.userActivities = {{"browsing", std::string("https://share.invalid/m/1")}};
    const auto scene = connect(options);
    EXPECT_EQ(log, std::vector<std::string>{"open file:///Inbox/Trip.gpx (window visible)"});
    const auto window = GetOrviWindows();
    ASSERT_NE(window, nullptr);
    // The delegate also registers its window as the main window, which other code reaches through
    // MainWindow.
    EXPECT_EQ(MainWindow(), window);
    EXPECT_EQ(window->windowScene(), scene.get());
    EXPECT_EQ(window->frame(), (host::Rect{0, 0, 390, 844}));
    auto* navigation =
        dynamic_cast<OrviUINavigationController*>(window->rootViewController().get());
    ASSERT_NE(navigation, nullptr);
    // The signed-in user's first page is the logo page itself.
    EXPECT_NE(dynamic_cast<LogoViewController*>(navigation->topViewController()), nullptr);
}

TEST_F(SceneTest, LogoPageComesFromTheGivenFactory) {
    // Made ahead of the connection so that its address can be compared with the page on top of the
    // navigation.
    auto page = LogoViewController::Create({});
    int made = 0;
    SceneForwarding forwarding;
    forwarding.userIsCorrectlyLogged = [] { return true; };
    forwarding.makeLogoPage = [&]() -> std::shared_ptr<host::ViewController> {
        ++made;
        return page;
    };
    // Connected by hand, as the fixture's helper would use its own delegate without this factory.
    scenes.push_back(host::WindowScene::connect(
        host::SceneSession{"factory", "Default Configuration", std::nullopt}, {},
        std::make_shared<SceneDelegate>(std::move(forwarding)), host::Rect{0, 0, 390, 844}));
    const auto window = GetOrviWindows();
    ASSERT_NE(window, nullptr);
    auto* navigation =
        dynamic_cast<OrviUINavigationController*>(window->rootViewController().get());
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->topViewController(), page.get());
    // The factory runs once for a connection; a second page would be built for nothing.
    EXPECT_EQ(made, 1);
}

TEST_F(SceneTest, UniversalLinkAndStateRestorationActivities) {
    struct Case {
        std::vector<host::UserActivity> activities;
        std::optional<host::UserActivity> restoration;
        std::vector<std::string> expected;
    };
    // The restoration activity is used when the connection brings no activity of its own. An
    // activity without a web address is dropped, and a launch with neither forwards nothing.
    const std::vector<Case> cases = {
        {{{"browsing", std::string("https://share.invalid/r/7")}},
         std::nullopt,
         {"activity https://share.invalid/r/7 (window visible)"}},
        {{},
         host::UserActivity{"restore", std::string("https://share.invalid/x")},
         {"activity https://share.invalid/x (window visible)"}},
        {{{"handoff", std::nullopt}}, std::nullopt, {}},  // no web page: dropped
        {{}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        host::SceneConnectionOptions options;
        options.userActivities = c.activities;
        host::SceneSession session;
        session.stateRestorationActivity = c.restoration;
        const auto scene = connect(options, session);
        EXPECT_EQ(log, c.expected);
        // Disconnected inside the loop, so that the next case sees only its own scene and window.
        scene->disconnect();
    }
}

TEST_F(SceneTest, NothingIsForwardedWhileAnotherSceneIsActive) {
    const auto first = connect({});
    const auto second = connect({});
    // Activity of the first scene alone silences the second. Once the first is in the background,
    // the same kind of item gets through.
    first->setActivationState(host::SceneActivationState::ForegroundActive);
    second->open({{"orvane://deeplink?type=route", ""}});
    second->continueActivity({"browsing", std::string("https://share.invalid/r/7")});
    EXPECT_TRUE(log.empty());
    first->setActivationState(host::SceneActivationState::Background);
    second->open({{"orvane://deeplink?type=route", ""}, {"orvane://other", ""}});
    ASSERT_EQ(log.size(), 1u);  // one member of the set only
    // Either of the two URLs may be the one taken, so only their common beginning is compared.
    EXPECT_EQ(log[0].rfind("open orvane://", 0), 0u);
}

TEST_F(SceneTest, OnlyAPadRotatesTheRootNavigation) {
    // The device profile is shared by the whole process: it is copied here, changed for each pass
    // and restored after the loop.
    const host::DeviceProfile saved = host::Device::Current().Profile();
    for (const auto idiom : {host::UserInterfaceIdiom::kPhone, host::UserInterfaceIdiom::kPad}) {
        host::DeviceProfile profile = saved;
        profile.idiom = idiom;
        // In place before the scene connects, so that the navigation controller is built and asked
        // under the same idiom.
        host::Device::Current().SetProfile(profile);
        const auto scene = connect({});
        const auto* delegate = dynamic_cast<SceneDelegate*>(scene->delegate().get());
        const auto* navigation = dynamic_cast<OrviUINavigationController*>(
            delegate->window()->rootViewController().get());
        ASSERT_NE(navigation, nullptr);
        EXPECT_EQ(navigation->shouldAutorotate(), idiom == host::UserInterfaceIdiom::kPad);
        scene->disconnect();
    }
    host::Device::Current().SetProfile(saved);
}

TEST_F(SceneTest, SignedOutStartsOnThePreLoginPage) {
    signedIn = false;
    connect({});
    const auto window = GetOrviWindows();
    ASSERT_NE(window, nullptr);
    // Found by its identifier anywhere in the window, whatever holds it.
    EXPECT_NE(window->findView("PreLoginPage"), nullptr);
}

// The texts a user can read in a window: every label shown, the
// navigation bar's title among them.
void ShownTexts(const host::View& view, std::vector<std::string>& texts) {
    // A hidden or fully transparent view ends the descent, since nothing below it can be seen
    // either. A label inside a hidden container is therefore not collected, even if it isn't
    // hidden itself.
    if (view.isHidden() || view.alpha() <= 0) return;
    if (const auto* label = dynamic_cast<const host::Label*>(&view);
        label != nullptr && !label->text().empty()) {
        texts.push_back(label->text());
    }
    // Children are visited after their parent, so the texts come in the order of the view tree.
    for (const auto& child : view.subviews()) ShownTexts(*child, texts);
}

// Neither first page shows a screen's internal name: the pre-login page
// stands in for the sign-on pages with its background alone, and the logo
// page shows its pictures.
TEST_F(SceneTest, TheFirstPagesShowNoInternalName) {
    for (const bool in : {false, true}) {
        signedIn = in;
        connect({});
        const auto window = GetOrviWindows();
        ASSERT_NE(window, nullptr);
        // Layout and queued work may still add labels or set their texts, so both are finished
        // before the texts are collected.
        window->layoutIfNeeded();
        host::main_queue::runUntilIdle();
        std::vector<std::string> texts;
        ShownTexts(*window, texts);
        EXPECT_EQ(texts, std::vector<std::string>{}) << (in ? "logo page" : "pre-login page");
        auto* navigation =
            dynamic_cast<OrviUINavigationController*>(window->rootViewController().get());
        ASSERT_NE(navigation, nullptr);
        // The title is checked on its own as well, because a page could carry one that no label
        // shows at the moment.
        EXPECT_EQ(navigation->topViewController()->title(), "");
        scenes.back()->disconnect();
        // Removed from the list, so TearDown leaves this scene alone and the second pass connects
        // as scene-0 again.
        scenes.pop_back();
    }
}

TEST_F(SceneTest, MissingDelegateEntriesDropTheItems) {
    // None of the callbacks is set, the sign-in check included. The scene must still come up with
    // a window, and the items opened afterwards are dropped without calling an empty function,
    // which would throw.
    const auto scene = host::WindowScene::connect(
        {}, {}, std::make_shared<SceneDelegate>(SceneForwarding{}), host::Rect{0, 0, 390, 844});
    scenes.push_back(scene);
    scene->open({{"orvane://deeplink", ""}});
    scene->continueActivity({"browsing", std::string("https://share.invalid/")});
    EXPECT_TRUE(log.empty());
    EXPECT_NE(GetOrviWindows(), nullptr);
}

}  // namespace
}  // namespace brisel
