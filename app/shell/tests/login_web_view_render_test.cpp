/*
 * Pushes the sign-on page onto a navigation stack in a phone-sized window, lets it load from a
 * loopback server, and compares the rendered window with a stored image. The server answers the
 * embedded address with a redirect and other targets with a small form, so the page has to follow
 * one hop before its waiting view goes away. The device profile and the main queue belong to the
 * whole process, so the test saves the profile first and drains the queue before putting it back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/shell/login_web_view_controller.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/net/host_http_session.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/text/host_font.h"
#include "host/window/host_window.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/loopback_server.h"

// The sign-on page on a phone once the service's sign-in form is showing,
// rendered through the host compositor and checked against a reference.

namespace brisel {
namespace {

// The embedded address sends the page on to the sign-in form, as the
// service does; that hop is what uncovers the page.
testsupport::Reply SignOnRenderReply(const testsupport::ReceivedRequest& request) {
    // rfind with position 0 can match only at the start, so a target with a query, such as
    // `/sso/embed?x=1`, still takes the redirect.
    if (request.target.rfind("/sso/embed", 0) == 0) {
        return {
            "HTTP/1.1 302 Found\r\nLocation: /sso/signin\r\nContent-Length: 0\r\n"
            "Connection: close\r\n\r\n",
            false};
    }
    const std::string body = "<html><title>Sign in</title><body>signin</body></html>";
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
            false};
}

TEST(SignOnPageRender, PhoneShowingTheSignInForm) {
    const host::DeviceProfile saved = host::Device::Current().Profile();
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    phone.orientation = host::DeviceOrientation::kPortrait;
    host::Device::Current().SetProfile(phone);
    host::Font::setFixedMetricMode(false);

    testsupport::TestCertificate certificate;
    testsupport::LoopbackServer server(&SignOnRenderReply, &certificate);
    host::HttpSessionConfiguration config;
    // The server presents a test certificate, so the session needs it as an extra authority for
    // the handshake to succeed.
    config.extraCaFile = certificate.pemPath;
    host::HttpSession session(config);
    const std::string url = server.Url("");
    LoginWebServices services;
    services.kind = SignOnServerKind::production;
    services.hosts.signOnProduction = url.substr(url.find("://") + 3);
    services.session = &session;
    services.reachabilityStatus = [] { return std::optional<int>(1); };
    {
        auto window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
        auto navigation =
            std::make_shared<host::NavigationController>(std::make_shared<host::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        auto page = std::make_shared<LoginWebViewController>(services);
        navigation->pushViewController(page, false);
        page->loadViewIfNeeded();
        // A view that has not begun its first load may also report that it is not loading, so the
        // address must be filled in as well.
        ASSERT_TRUE(host::main_queue::runUntil(
            [&] { return !page->webView().isLoading() && !page->webView().url().empty(); },
            std::chrono::seconds(20)));
        host::main_queue::runUntilIdle();
        EXPECT_EQ(page->webView().url(), server.Url("/sso/signin"));
        EXPECT_TRUE(page->waitingView().isHidden());

        host::RenderOptions options;
        options.scale = 1;
        testsupport::ExpectImageMatchesReference(host::RenderView(*window, options),
                                                 "app/shell/tests/data/shell_sign_on_page.png");
    }
    // The window and the page's local owners are gone by now; what they posted runs out before the
    // shared profile changes back.
    host::main_queue::runUntilIdle();
    host::RunLoop::main().discardPending();
    host::Device::Current().SetProfile(saved);
}

}  // namespace
}  // namespace brisel
