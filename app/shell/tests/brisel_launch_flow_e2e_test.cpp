// A signed-in launch on the virtual clock through the public entry points:
// the logo page starts the real start-up chain over the recording engine,
// asks a loopback store whether an update is due, waits for the login token,
// gets the consents and puts the root container in the window, posting
// "notifyApplicationDidEndSetup" once on the way.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/application_setup.h"
#include "app/shell/logo_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/shell_engine.h"
#include "app/ui/orvi_update_check.h"
#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/services/host_user_notifications.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_window.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(BriselLaunchFlowEndToEnd, SignedInLaunchReachesTheRootContainer) {
    // Declared before everything that schedules work, so the waits below run on virtual time.
    host::ScopedVirtualClock clock;
    host::Application::Shared().Reset();
    host::UserNotificationCenter::Shared().Reset();
    host::UserNotificationCenter::Shared().SetAuthorizationStatus(
        host::NotificationAuthorization::kAuthorized);
    testsupport::TempDir dir;
    const std::string home = (dir.path() / "home").string();
    host::SettingsStore defaults((dir.path() / "defaults").string());
    // Stored before the page is created. The test sends no taps, so with these values the flow has
    // to reach the root container without waiting for the user.
    defaults.SetBool("userAcceptedTOS_PP_Key", true);
    defaults.SetInteger("pushNotificationPageNumberOfTimeWasShown", 1);

    // Gives the same reply to any request. Its version, 17.0, equals the app's, so the store
    // offers nothing newer.
    testsupport::LoopbackServer store([](const testsupport::ReceivedRequest&) {
        const std::string body =
            R"({"resultCount":1,"results":[{"version":"17.0","minimumOsVersion":"15.0"}]})";
        return testsupport::Reply{
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
            "Content-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
            false};
    });
    UpdateChecker checker(store.Url("/lookup"), "com.example.brisel");

    RecordingShellEngineForTests engine;
    ApplicationSetupContext context;
    context.engine = &engine;
    context.defaults = &defaults;
    context.homeRoot = home;
    context.bundleVersion = "17.0";
    context.developerConfiguration = "beta";
    context.deviceIdentifier = [] { return std::string("device-1"); };
    // Declared after the engine and the defaults it points to, so it is destroyed before them.
    ApplicationSetup setup(std::move(context));

    std::vector<std::string> steps;
    int setupEnds = 0;
    // The address of the step list serves as the observer's key, and the same key removes it at
    // the end.
    host::NotificationCenter::defaultCenter().addObserver(&steps, kNotifyApplicationDidEndSetup,
                                                          nullptr, [&](const host::Notification&) {
                                                              ++setupEnds;
                                                              steps.push_back("didEndSetup");
                                                          });
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));

    LaunchFlowServices services;
    services.defaults = &defaults;
    services.startSetup = [&](std::weak_ptr<ApplicationSetupDelegate> delegate) {
        steps.push_back("startSetup");
        // The delegate is set before the chain starts, so it is in place for whatever the chain
        // reports. The weak pointer keeps the setup from holding the page alive.
        setup.setDelegate(std::move(delegate));
        setup.startSetup();
    };
    services.checkupdate = [&] {
        // Writes the number of engine starts at this moment into the step; "1 start" proves that
        // the check comes after the chain started the engine.
        steps.push_back("checkupdate after " +
                        std::to_string(engine.CallsStartingWith("start").size()) + " start");
        UpdateCheckInputs inputs;
        inputs.appVersion = "17.0";
        inputs.osVersion = "17.0.0";
        inputs.maxAppVersion = "99.0";  // the remote setting that lets the app prompt
        return checker.checkupdate(inputs);
    };
    services.userIsCorrectlyLogged = [] { return true; };
    services.refreshConsents = [&](std::function<void(bool)> done) {
        steps.push_back("refreshConsents");
        // Answers one virtual second later, so the flow must cope with consents that do not arrive
        // within the call.
        host::main_queue::postAfter(seconds(1), [done] { done(true); });
    };
    services.getConsents = [] {
        return std::set<std::string>{kTermsOfServiceConsentKey, kMarketingConsentKey};
    };
    services.makeMainContainer = [&] {
        steps.push_back("root");
        return InstantiateMainContainer(&defaults);
    };
    services.window = [&] { return window; };

    auto page = LogoViewController::Create(services);
    // Together with the reset below, this leaves the window as the page's owner on the test's
    // side, so the page can expire once the root is replaced.
    std::weak_ptr<LogoViewController> weakPage = page;
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    page.reset();

    // The chain works on the background queue and hops to the main queue.
    ASSERT_TRUE(host::main_queue::runUntil([&] { return setupEnds == 1; }, seconds(30)));
    EXPECT_EQ(engine.CallsStartingWith("configure").size(), 1u);
    // No token refresh comes: the flow goes on after 10 s.
    for (int i = 0; i < 12; ++i) {
        // Twelve steps cover the 10 s token wait and the 1 s consent answer, 11 s in all. Draining
        // the queue after each second lets a timer set by one step be in place before the next
        // advance.
        clock.advance(seconds(1));
        host::main_queue::runUntilIdle();
    }
    // The notification settings answer comes on a global queue before the
    // flow goes on to the root container.
    ASSERT_TRUE(host::main_queue::runUntil(
        [&] {
            return dynamic_cast<OrviMainViewContainer*>(window->rootViewController().get()) !=
                   nullptr;
        },
        seconds(30)));
    EXPECT_NE(dynamic_cast<OrviMainViewContainer*>(window->rootViewController().get()), nullptr);
    // Compared whole, so a repeated, missing or swapped step fails.
    EXPECT_EQ(steps, (std::vector<std::string>{"startSetup", "checkupdate after 1 start",
                                               "didEndSetup", "refreshConsents", "root"}));
    EXPECT_EQ(setupEnds, 1);
    // Once the root container has replaced it, nothing may still own the logo page.
    EXPECT_TRUE(weakPage.expired());
    EXPECT_EQ(store.Requests().size(), 1u);

    // Must come before the step list and the counter go out of scope, as the observer refers to
    // both.
    host::NotificationCenter::defaultCenter().removeObserver(&steps);
    window.reset();
    // The chain works on the background queue with objects on this stack, so the test waits for
    // its end before leaving.
    host::main_queue::runUntil([&] { return setup.chainsEnded() > 0; }, seconds(30));
    host::main_queue::runUntilIdle();
    // Drops what the main run loop still holds, so it cannot run later against destroyed locals.
    host::RunLoop::main().discardPending();
    host::UserNotificationCenter::Shared().Reset();
}

}  // namespace
}  // namespace brisel
