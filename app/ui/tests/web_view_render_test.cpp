/*
 * Renders a phone window holding the web page and its toolbar, and compares it with a stored
 * picture. The test sets up a portrait phone, serves two titled pages from a local server, loads
 * the first, follows a link to the second and renders once the main queue is idle. Device and
 * screen are process-wide, so the profile is saved at the start and both are restored after the
 * window and page are gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/ui/orvi_main_window.h"
#include "app/ui/web_view_controller.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/text/host_font.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/loopback_server.h"

// The in-app web page on a phone with its toolbar, once the page has loaded
// (after going to a second page, so that the back button is on).
namespace brisel {
namespace {

// An exact match on "/offers" picks the second title; any other path gets "Charts".
testsupport::Reply TitledPage(const testsupport::ReceivedRequest& request) {
    const std::string title = request.target == "/offers" ? "Offers" : "Charts";
    const std::string body = "<html><title>" + title + "</title><body>page</body></html>";
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
            false};
}

TEST(WebPageRender, PhoneWithToolbar) {
    const host::DeviceProfile saved = host::Device::Current().Profile();
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    phone.orientation = host::DeviceOrientation::kPortrait;
    host::Device::Current().SetProfile(phone);
    // Comes after the profile is set, so the screen takes its measures from the phone.
    host::Screen::main().resetToDevice();
    host::Font::setFixedMetricMode(false);
    testsupport::LoopbackServer server(&TitledPage);
    {
        // The inner block ends the life of window, stack and page before the queue is drained and
        // leftovers are discarded below.
        auto window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
        auto navigation =
            std::make_shared<host::NavigationController>(std::make_shared<host::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        SetMainWindowProvider([window] { return window; });
        WebPageServices services;
        // An empty monitor is enough, as no connection change is played here.
        services.reachability = [] { return std::shared_ptr<Reachability>(); };
        auto page = std::make_shared<WebViewController>(server.Url("/charts"), false, "", services);
        navigation->pushViewController(page, false);
        page->loadViewIfNeeded();
        // The indicator must be gone as well, or it could end up in the picture.
        ASSERT_TRUE(host::main_queue::runUntil(
            [&] { return !page->webView()->isLoading() && page->indicator() == nullptr; },
            std::chrono::seconds(20)));
        page->webView()->tapLink(server.Url("/offers"));
        ASSERT_TRUE(host::main_queue::runUntil(
            [&] {
                // The address is part of the condition because right after the tap the web view
                // may still report the finished first page.
                return !page->webView()->isLoading() &&
                       page->webView()->url() == server.Url("/offers");
            },
            std::chrono::seconds(20)));
        host::main_queue::runUntilIdle();
        // The second page is titled "Offers", so this shows that the title taken from the first
        // page is kept.
        EXPECT_EQ(page->title(), "Charts");
        host::RenderOptions options;
        options.scale = 1;
        testsupport::ExpectImageMatchesReference(host::RenderView(*window, options),
                                                 "app/ui/tests/data/web_page_toolbar.png");
        // The provider holds the window too; clearing it lets the window go at the end of this
        // block.
        SetMainWindowProvider({});
    }
    host::main_queue::runUntilIdle();
    host::RunLoop::main().discardPending();
    host::Device::Current().SetProfile(saved);
    host::Screen::main().resetToDevice();
}

}  // namespace
}  // namespace brisel
