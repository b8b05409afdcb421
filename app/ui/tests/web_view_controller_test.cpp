/*
 * Drives the in-app web page against a local server and checks its requests, cookies, links,
 * reloads, alerts, title, toolbar and layout. The fixture starts the server, then show() puts a
 * controller into a navigation stack and a window and makes it load. Network results come back
 * through the main queue, so tests wait by running that queue and then look at the controller, the
 * web view and the server's list of received requests. Cookies, the sign-on token, the main window
 * provider, the device profile and the screen are process-wide, so each test that changes them has
 * to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/settings/tests/support/settings_test_hooks.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_system_utilities.h"
#include "app/ui/web_view_controller.h"
#include "engine/api/map/quenmar_services.h"
#include "engine/api/map/reachability.h"
#include "host/controller/host_alert_controller.h"
#include "host/controller/host_bar_items.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/loopback_server.h"
#include "tests/support/reachability_fake.h"

namespace brisel {
namespace {

using std::chrono::seconds;

// A monitor with no watch whose status the test sets (online unless told).
struct TestReachability : testsupport::FakeReachability {
    // Starts at status 1, which the reload test below uses for a connection that is back; 0 there
    // means it is lost.
    TestReachability() : FakeReachability(1) {}
};

// Shared by the fixture and the server's handler. The mutex guards the flag, which the handler
// reads while TearDown may be clearing it.
struct ServerPlan {
    std::mutex mutex;
    bool hangSlow = true;  // "/slow" holds its connection open
};

// Content-Length is computed from the body, so a title of any length gives a well-formed reply.
// The closing false marks a normal reply, where "/slow" passes true to stay open.
testsupport::Reply Page(const std::string& title) {
    const std::string body = "<html><title>" + title + "</title><body>page</body></html>";
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
            false};
}

// A page kind that counts its reloads, as a subclass may replace the step.
struct CountingPage : WebViewController {
    using WebViewController::WebViewController;
    // Counts first, then runs the real step, so a test can check both the call and the request it
    // causes.
    void reloadCurrentPage() override {
        ++reloads;
        WebViewController::reloadCurrentPage();
    }
    int reloads = 0;
};

class WebPageTest : public ::testing::Test {
protected:
    std::shared_ptr<ServerPlan> plan = std::make_shared<ServerPlan>();
    std::unique_ptr<testsupport::LoopbackServer> server;
    std::shared_ptr<TestReachability> reachability = std::make_shared<TestReachability>();
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::NavigationController> navigation;
    std::shared_ptr<WebViewController> page;

    void SetUp() override {
        // The handler captures its own reference to the plan instead of the fixture, so the plan
        // lives as long as the handler does.
        server = std::make_unique<testsupport::LoopbackServer>(
            [plan = plan](const testsupport::ReceivedRequest& request) {
                // rfind with position 0 is a prefix test: "/slow?x=1" matches and "/page/slow"
                // does not. Paths that match neither prefix, such as "/page" and "/popup", get the
                // "Charts" page.
                if (request.target.rfind("/slow", 0) == 0) {
                    const std::lock_guard lock(plan->mutex);
                    // Once the flag is cleared, "/slow" falls through and is answered like an
                    // ordinary page.
                    if (plan->hangSlow) return testsupport::Reply{"", true};
                }
                if (request.target.rfind("/second", 0) == 0) return Page("Second");
                return Page("Charts");
            });
        // The cookie store is shared by the whole process, and the earliest possible time makes
        // the removal cover everything in it.
        host::HttpCookieStorage::Shared().removeCookiesSinceDate(
            std::chrono::system_clock::time_point::min());
        SetTgtTokenForTests("");
    }
    // Points the page at the loopback host for its cookie and at the fixture's own monitor, so a
    // status set by the test is the one the page sees.
    WebPageServices services() {
        WebPageServices s;
        s.cookieDomain = "127.0.0.1";
        s.reachability = [r = reachability] { return r; };
        return s;
    }
    void show(std::shared_ptr<WebViewController> controller) {
        window = std::make_shared<host::Window>(host::Screen::main().bounds());
        // A plain root controller lies under the page, so there is something to go back to; the
        // failure test relies on the stack shrinking to one.
        navigation =
            std::make_shared<host::NavigationController>(std::make_shared<host::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The provider holds a reference to the window, so the window stays alive until TearDown
        // replaces the provider.
        SetMainWindowProvider([w = window] { return w; });
        page = std::move(controller);
        navigation->pushViewController(page, false);
        // Loads the view at once, so callers can use webView() as soon as this returns.
        page->loadViewIfNeeded();
    }
    // Passing false shows the bottom toolbar, and the empty title lets the page supply its own.
    void open(const std::string& path = "/page") {
        show(std::make_shared<WebViewController>(server->Url(path), false, "", services()));
    }
    // Runs the main queue while waiting, because a plain sleep would keep the awaited callbacks
    // from running. The 20 seconds is an upper limit, not a delay.
    bool waitFor(const std::function<bool()>& condition) {
        return host::main_queue::runUntil(condition, seconds(20));
    }
    // Both signs are needed: the web view may have stopped loading while the activity indicator is
    // still on screen.
    bool finished() {
        return waitFor(
            [this] { return !page->webView()->isLoading() && page->indicator() == nullptr; });
    }
    // The list grows for as long as the server lives, so tests compare with a count taken
    // beforehand. It needs a live server.
    std::size_t requestCount() const { return server->Requests().size(); }
    // Null when nothing is presented, and also when the presented controller is not an alert.
    host::AlertController* alert() const {
        return dynamic_cast<host::AlertController*>(navigation->presentedViewController());
    }
    // The object identifies the monitor that changed; the status itself is not part of the
    // notification.
    void postConnection(const void* object) {
        host::NotificationCenter::defaultCenter().post(kInternetConnectionChangedNotification,
                                                       object);
    }
    // The order matters: loading stops while the page still exists, then the page, its stack, the
    // window and the provider's reference go. The main queue is drained before and after the
    // server is destroyed, so late callbacks run here and not in the next test.
    void TearDown() override {
        {
            const std::lock_guard lock(plan->mutex);
            plan->hangSlow = false;
        }
        // A test may never have shown a page, and a page may have no web view yet, so both are
        // checked.
        if (page && page->webView()) page->webView()->stopLoading();
        page.reset();
        navigation.reset();
        window.reset();
        SetMainWindowProvider({});
        host::main_queue::runUntilIdle();
        server.reset();
        host::main_queue::runUntilIdle();
        host::RunLoop::main().discardPending();
        SetTgtTokenForTests("");
        host::HttpCookieStorage::Shared().removeCookiesSinceDate(
            std::chrono::system_clock::time_point::min());
    }
};

TEST_F(WebPageTest, InitialisersSetToolbarTitleAndDarkMode) {
    struct Case {
        const char* name;
        std::shared_ptr<WebViewController> controller;
        bool bottomBarHidden;
        const char* title;
        bool darkMode;
    };
    // The meaning of the second argument depends on the form. With two arguments it is dark mode,
    // so false leaves the toolbar hidden; with a title after it, it is whether the bottom bar is
    // hidden, and dark mode stays on unless a fourth argument turns it off.
    const Case kCases[] = {
        {"address", std::make_shared<WebViewController>("http://a/"), true, "", true},
        {"dark mode off", std::make_shared<WebViewController>("http://a/", false), true, "", false},
        {"toolbar and title", std::make_shared<WebViewController>("http://a/", false, "Shop"),
         false, "Shop", true},
        {"all four", std::make_shared<WebViewController>("http://a/", true, "News", false), true,
         "News", false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.controller->URLAddress(), "http://a/") << c.name;
        EXPECT_EQ(c.controller->bottomBarHidden(), c.bottomBarHidden) << c.name;
        EXPECT_EQ(c.controller->title(), c.title) << c.name;
        EXPECT_EQ(c.controller->supportingDarkMode(), c.darkMode) << c.name;
        EXPECT_TRUE(c.controller->scalesPageToFit()) << c.name;
    }
}

TEST_F(WebPageTest, FirstRequestCarriesClientHeaderAndSignOnCookieWhenSignedIn) {
    struct Case {
        const char* token;
        bool cookie;
    };
    for (const Case& c : {Case{"jwt-web-1", true}, Case{"", false}}) {
        SetTgtTokenForTests(c.token);
        // Without this, the cookie stored in the signed-in pass would still be sent in the
        // signed-out one.
        host::HttpCookieStorage::Shared().removeCookiesSinceDate(
            std::chrono::system_clock::time_point::min());
        const std::size_t before = requestCount();
        open();
        ASSERT_TRUE(finished()) << c.token;
        const auto requests = server->Requests();
        ASSERT_GT(requests.size(), before);
        // The count taken before opening is the index of this page's first request: with 1 request
        // already logged, the new one is requests[1].
        const testsupport::ReceivedRequest& first = requests[before];
        EXPECT_EQ(first.Header(kClientIdHeaderName), kClientIdHeaderValue);
        // Comparing the search result with the flag checks both directions: the cookie must be
        // there when signed in and absent otherwise.
        EXPECT_EQ(first.Header("Cookie").find(std::string(kSignOnCookieName) + "=jwt-web-1") !=
                      std::string::npos,
                  c.cookie)
            << first.Header("Cookie");
        const auto stored = host::HttpCookieStorage::Shared().cookies();
        EXPECT_EQ(stored.size(), c.cookie ? 1u : 0u);
        // EXPECT_EQ does not end the test, so an empty store must be ruled out before reading its
        // first entry.
        if (c.cookie && !stored.empty()) {
            EXPECT_EQ(stored[0].name, kSignOnCookieName);
            EXPECT_EQ(stored[0].value, "jwt-web-1");
            // The domain is stored with a leading dot, although services() gives it without one.
            EXPECT_EQ(stored[0].domain, ".127.0.0.1");
            EXPECT_EQ(stored[0].path, "/");
        }
        // The viewport script ran at the end of the document.
        ASSERT_FALSE(page->webView()->appliedScripts().empty());
        EXPECT_EQ(page->webView()->appliedScripts()[0].source, kViewportScript);
    }
}

TEST_F(WebPageTest, WithoutScalingNoViewportScript) {
    auto controller = std::make_shared<WebViewController>(server->Url("/page"), services());
    // Set before show(), because that is where the view loads.
    controller->setScalesPageToFit(false);
    show(controller);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(page->webView()->appliedScripts().empty());
}

TEST_F(WebPageTest, MailAndNewWindowLinksGoToTheSystem) {
    open();
    ASSERT_TRUE(finished());
    struct Case {
        std::string url;
        bool mainFrame;
        bool toSystem;
    };
    // The scheme is matched whatever its case, and a link outside the main frame leaves the app
    // even though its address is an ordinary page. The last case is the control that stays in the
    // web view.
    const Case kCases[] = {
        {"mailto:support@example.invalid", true, true},
        {"MAILTO:x@example.invalid", true, true},
        {server->Url("/popup"), false, true},
        {server->Url("/second"), true, false},
    };
    for (const Case& c : kCases) {
        // Opened addresses pile up over the cases, so each case looks for exactly one more, equal
        // to its own link.
        const auto openedBefore = host::Application::Shared().OpenedURLs();
        const std::size_t before = requestCount();
        page->webView()->tapLink(c.url, c.mainFrame);
        ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading(); })) << c.url;
        // Drained before checking, so that a request or system call that should not happen has had
        // its chance to.
        host::main_queue::runUntilIdle();
        const auto opened = host::Application::Shared().OpenedURLs();
        EXPECT_EQ(opened.size() == openedBefore.size() + 1 && opened.back() == c.url, c.toSystem)
            << c.url;
        // A link goes one way or the other: handed to the system it causes no request here, kept
        // in the page it does.
        EXPECT_EQ(requestCount() > before, !c.toSystem) << c.url;
    }
    EXPECT_EQ(page->webView()->url(), server->Url("/second"));
}

TEST_F(WebPageTest, ReloadsOnceTheConnectionIsBackButNotWhileLoading) {
    auto counting = std::make_shared<CountingPage>(server->Url("/page"), false, "", services());
    show(counting);
    ASSERT_TRUE(finished());
    // Never given to the page; its address alone serves as the sender of a foreign notification.
    TestReachability other;
    struct Case {
        const char* name;
        bool fromMonitor;
        int status;
        bool loading;
        bool reloads;
    };
    // The loading case has to be last, because "/slow" is never answered and the page stays busy
    // from then on.
    const Case kCases[] = {
        {"connection back", true, 1, false, true},  {"wifi back", true, 2, false, true},
        {"connection lost", true, 0, false, false}, {"another monitor", false, 1, false, false},
        {"while loading", true, 1, true, false},
    };
    for (const Case& c : kCases) {
        if (c.loading) {
            page->webView()->tapLink(server->Url("/slow"));
            // Waits until the server has the request, so the load is truly under way and is
            // already included in the count taken below.
            ASSERT_TRUE(waitFor([&] {
                for (const auto& r : server->Requests())
                    if (r.target == "/slow") return true;
                return false;
            }));
        }
        // Must be set before posting, since the notification carries just the monitor and the page
        // has to ask it for the status.
        reachability->status = c.status;
        const std::size_t before = requestCount();
        const int reloadsBefore = counting->reloads;
        postConnection(c.fromMonitor ? static_cast<const void*>(reachability.get()) : &other);
        // Checked without running the queue, so the reload step has to be called within the post
        // itself.
        EXPECT_EQ(counting->reloads - reloadsBefore, c.reloads ? 1 : 0) << c.name;
        if (c.reloads) {
            ASSERT_TRUE(waitFor([&] { return requestCount() == before + 1; })) << c.name;
            ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading(); })) << c.name;
            // A fresh request for the current page, without the extra headers.
            const auto last = server->Requests().back();
            EXPECT_EQ(last.target, "/page") << c.name;
            EXPECT_EQ(last.Header(kClientIdHeaderName), "") << c.name;
        } else {
            host::main_queue::runUntilIdle();
            EXPECT_EQ(requestCount(), before) << c.name;
        }
    }
}

TEST_F(WebPageTest, FailureShowsTheConnectionAlertExceptWhenCancelled) {
    // Nothing listens on the server's port once it is gone.
    const std::string address = server->Url("/page");
    // The address was taken beforehand because Url() needs the server. With the server gone,
    // requestCount() cannot be used in this test.
    server.reset();
    show(std::make_shared<WebViewController>(address, false, "", services()));
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    EXPECT_EQ(page->indicator(), nullptr);
    EXPECT_EQ(alert()->title(), "Connection failed");
    EXPECT_EQ(alert()->message(), "Please check your connection and try again later");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->title(), "Dismiss");
    EXPECT_EQ(alert()->actions()[0]->style(), host::AlertAction::Style::Default);
    // Its button leaves the page.
    alert()->actions()[0]->handler()(*alert()->actions()[0]);
    // One controller left is the plain root, which means the page has been popped.
    EXPECT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
}

TEST_F(WebPageTest, CancelledNavigationShowsNoAlert) {
    open();
    ASSERT_TRUE(finished());
    // Calls the failure handler directly with the domain and code of a cancelled load. The page
    // has already finished, so no real failure can interfere.
    page->manageWebViewFailWithError(
        host::Error{host::kUrlLoadingErrorDomain, host::kUrlLoadingCancelled, "cancelled"});
    // Gives a wrongly queued alert the chance to appear before its absence is checked.
    host::main_queue::runUntilIdle();
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(WebPageTest, TitleFromThePageOnlyWhenNoneWasGiven) {
    struct Case {
        const char* given;
        const char* shown;
    };
    // "Charts" is the title the server gives "/page"; a title passed to the constructor wins over
    // it.
    for (const Case& c : {Case{"", "Charts"}, Case{"Shop", "Shop"}}) {
        show(std::make_shared<WebViewController>(server->Url("/page"), true, c.given, services()));
        ASSERT_TRUE(finished()) << c.given;
        EXPECT_EQ(page->title(), c.shown);
    }
}

TEST_F(WebPageTest, ToolbarButtonsFollowTheHistoryAndLoading) {
    open();
    ASSERT_TRUE(finished());
    ASSERT_NE(navigation, nullptr);
    EXPECT_FALSE(navigation->isToolbarHidden());
    const auto& items = page->toolbarItems();
    // Four buttons with a flexible space between neighbours: 4 + 3 = 7.
    ASSERT_EQ(items.size(), 7u);
    using Item = host::BarButtonItem::SystemItem;
    const Item kOrder[] = {Item::Rewind,        Item::FlexibleSpace, Item::Stop,
                           Item::FlexibleSpace, Item::Refresh,       Item::FlexibleSpace,
                           Item::FastForward};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->systemItem, kOrder[i]) << i;

    struct State {
        bool back, forward, refresh, stop;
    };
    // The label tells which step failed, since the same four checks run after every move.
    auto expect = [&](State s, const char* when) {
        EXPECT_EQ(page->back()->enabled, s.back) << when;
        EXPECT_EQ(page->forward()->enabled, s.forward) << when;
        EXPECT_EQ(page->refresh()->enabled, s.refresh) << when;
        EXPECT_EQ(page->stop()->enabled, s.stop) << when;
    };
    expect({false, false, true, false}, "first page");
    page->webView()->tapLink(server->Url("/second"));
    // The address is checked too, because isLoading() alone could still be false from the first
    // page before the new load starts.
    ASSERT_TRUE(waitFor([&] {
        return page->webView()->url() == server->Url("/second") && !page->webView()->isLoading();
    }));
    host::main_queue::runUntilIdle();
    expect({true, false, true, false}, "second page");
    EXPECT_TRUE(page->back()->press());
    ASSERT_TRUE(waitFor([&] {
        return page->webView()->url() == server->Url("/page") && !page->webView()->isLoading();
    }));
    host::main_queue::runUntilIdle();
    // Back on the first page nothing lies behind, but "/second" is now ahead, so the two history
    // buttons swap.
    expect({false, true, true, false}, "back");
    page->webView()->tapLink(server->Url("/slow"));
    // Waiting for the load to end would never succeed on "/slow". Forward stays on because the
    // unanswered page has not yet replaced the current one in the history.
    host::main_queue::runUntilIdle();
    expect({false, true, false, true}, "loading");
    EXPECT_TRUE(page->stop()->press());
    // Checked right after the press: stopping takes effect without a turn of the main queue.
    EXPECT_FALSE(page->webView()->isLoading());
}

// Runs without the fixture, so it saves the device profile and does its own clean-up at the end.
TEST(WebPageDevice, OrientationsAndPhoneSafeArea) {
    const host::DeviceProfile saved = host::Device::Current().Profile();
    struct Case {
        host::UserInterfaceIdiom idiom;
        std::uint32_t mask;
        bool autorotates;
    };
    const Case kCases[] = {
        {host::UserInterfaceIdiom::kPad, host::kInterfaceOrientationMaskAll, true},
        {host::UserInterfaceIdiom::kPhone, host::kInterfaceOrientationMaskPortrait, false},
    };
    for (const Case& c : kCases) {
        // Starts from the saved profile, so the cases differ in nothing but the idiom.
        host::DeviceProfile profile = saved;
        profile.idiom = c.idiom;
        host::Device::Current().SetProfile(profile);
        WebViewController controller("http://a/");
        EXPECT_EQ(controller.supportedInterfaceOrientations(), c.mask);
        EXPECT_EQ(controller.shouldAutorotateToInterfaceOrientation(), c.autorotates);
    }

    // A phone with a notch, in landscape: inset by the same amount on both sides.
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    host::Device::Current().SetProfile(phone);
    host::ScreenMetrics landscape = host::Screen::main().metrics();
    landscape.size = {844, 390};
    landscape.safeAreaInsets = {0, 47, 21, 47};
    host::Screen::main().setMetrics(landscape);
    auto window = std::make_shared<host::Window>(host::Rect(0, 0, 844, 390));
    SetMainWindowProvider([window] { return window; });
    // No page content is needed, as the test looks at the frame alone; the load is stopped below.
    auto controller = std::make_shared<WebViewController>("http://127.0.0.1:1/");
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    controller->loadViewIfNeeded();
    controller->safeAreaAdjustment();
    // The side insets come off the width: 844 - 47 - 47 = 750, starting at x = 47. The bottom
    // inset of 21 is not taken off, so the height stays 390.
    EXPECT_EQ(controller->webView()->frame(), host::Rect(47, 0, 750, 390));
    controller->webView()->stopLoading();
    controller.reset();
    window.reset();
    SetMainWindowProvider({});
    host::main_queue::runUntilIdle();
    host::RunLoop::main().discardPending();
    // The profile goes back first, so that the screen is then reset to the restored device.
    host::Device::Current().SetProfile(saved);
    host::Screen::main().resetToDevice();
}

}  // namespace
}  // namespace brisel
