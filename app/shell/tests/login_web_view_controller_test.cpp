/*
 * Covers web sign-on from the address it builds to the ticket it hands over. The first tests check
 * pure functions: locale choice, address building, ticket reading and origin parsing. The page
 * tests then run the real controller against a loopback HTTPS server whose replies follow a plan
 * the test can change. Opening the page probes for the stylesheet on the beta kind and loads the
 * sign-on address; a ticket found on a page from the sign-on origin goes to a callback that
 * records it. Page, session and server depend on one another, so they are torn down in that order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/login_sign_on.h"
#include "app/shell/login_web_view_controller.h"
#include "host/controller/host_alert_controller.h"
#include "host/controller/host_navigation_controller.h"
#include "host/foundation/host_notification_center.h"
#include "host/net/host_http_session.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_window.h"
#include "tests/support/loopback_server.h"

namespace brisel {
namespace {

using std::chrono::seconds;

// ------------------------------------------------------------ pure parts

TEST(SignOnAddress, LocaleTable) {
    struct Case {
        const char* language;
        const char* locale;
    };
    // Only an exact two-letter match selects a language: "it" gives it, but "it-IT" falls back to
    // en, as do unsupported and empty codes.
    const Case kCases[] = {{"pt", "en"}, {"EN", "en"}, {"it-IT", "en"}, {"es", "es"},
                           {"it", "it"}, {"de", "de"}, {"fr", "fr"},    {"", "en"}};
    for (const Case& c : kCases) EXPECT_EQ(SignOnLocale(c.language), c.locale) << c.language;
}

TEST(SignOnAddress, TwelveItemsInOrder) {
    SignOnHosts hosts;
    hosts.signOnTest = "sso.test.invalid";
    hosts.accessBeta = "access.beta.invalid";
    hosts.webBeta = "www.beta.invalid";
    hosts.termsOfUseSite = "terms.invalid";
    // The beta kind takes its sign-on host from signOnTest, while accessBeta and webBeta supply
    // the stylesheet and the legal pages. Registration mode turns openCreateAccount to true. The
    // embedded addresses keep their colons and slashes unescaped.
    EXPECT_EQ(BuildSignOnAddress(LoginMode::registration, SignOnServerKind::beta, "it", hosts),
              "https://sso.test.invalid/sso/embed?locale=it&clientId=ORVANE_MOBILE_APP"
              "&openCreateAccount=true&showTermsOfUse=true&showPrivacyPolicy=true"
              "&termsOfUseUrl=https://terms.invalid/legal/terms-of-use/"
              "&privacyStatementUrl=https://www.beta.invalid/legal/privacy-policy"
              "&productSupportUrl=https://www.beta.invalid/support&mobile=true"
              "&showPassword=false&createAccountShown=true"
              "&cssUrl=https://access.beta.invalid/css/sso-mobile.css");
    const std::string production =
        BuildSignOnAddress(LoginMode::login, SignOnServerKind::production, "pt", hosts);
    // rfind with position 0 can match only at the start, so a result of 0 means the address begins
    // with this text. The production host is left at its default and read back from hosts.
    EXPECT_EQ(production.rfind("https://" + hosts.signOnProduction + "/sso/embed?locale=en&", 0),
              0u);
    EXPECT_NE(production.find("openCreateAccount=false"), std::string::npos);
    // Escaping works on UTF-8 bytes, so the single letter é becomes the two escapes %C3%A9.
    EXPECT_EQ(EncodeSignOnQueryValue("a b&c=d#é"), "a%20b%26c%3Dd%23%C3%A9");
}

TEST(SignOnTicket, ReadingTable) {
    struct Case {
        const char* body;
        const char* url;
        const char* ticket;
    };
    // The two fields are read independently and in either order. A value without its closing quote
    // counts as empty, and when a field occurs twice the first one wins.
    const Case kCases[] = {
        {"x serviceUrl: 'https://a/b' serviceTicket: 'ST-1' y", "https://a/b", "ST-1"},
        {"serviceTicket: 'ST-2', serviceUrl: 'u'", "u", "ST-2"},
        {"serviceUrl: 'never closed", "", ""},
        {"serviceUrl: '' serviceTicket: 'T'", "", "T"},
        {"nothing here", "", ""},
        {"serviceUrl: 'first' serviceUrl: 'second'", "first", ""},
    };
    for (const Case& c : kCases) {
        const auto [url, ticket] = ReadServiceTicket(c.body);
        EXPECT_EQ(url, c.url) << c.body;
        EXPECT_EQ(ticket, c.ticket) << c.body;
    }
    // Scheme and host are lowered, and the user part and path dropped, but an explicit port stays
    // even when it is the default one. Origins are therefore equal only if both spell the port the
    // same way.
    EXPECT_EQ(OriginOf("HTTPS://User@Sso.Test:443/path?x"), "https://sso.test:443");
    EXPECT_EQ(OriginOf("no scheme"), "");
}

// ------------------------------------------------------------ the page

struct ServerPlan {
    // Taken by the reply handler for each request and by the tests when they change the style
    // settings between rounds.
    std::mutex mutex;
    int styleStatus = 200;
    // When set, the server accepts the stylesheet request but never replies, so the probe can end
    // only by its time limit.
    bool styleHangs = false;
    std::string pageBody = "<html><title>Sign in</title><body>signin</body></html>";
};

class SignOnPageTest : public ::testing::Test {
protected:
    testsupport::TestCertificate certificate;
    std::shared_ptr<ServerPlan> plan = std::make_shared<ServerPlan>();
    std::unique_ptr<testsupport::LoopbackServer> server;
    std::unique_ptr<host::HttpSession> session;
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::NavigationController> navigation;
    std::shared_ptr<LoginWebViewController> page;
    // Each hand-over is kept as the service address, a space and the ticket, so a second delivery
    // would show up as a second entry.
    std::vector<std::string> handedOver;
    // Stands for the answer of the reachability service. In these tests 1 raises no alert, while 0
    // brings up the lost connection one.
    std::optional<int> networkStatus = 1;

    void SetUp() override {
        server = std::make_unique<testsupport::LoopbackServer>(
            [plan = plan](const testsupport::ReceivedRequest& request) {
                const std::lock_guard lock(plan->mutex);
                // Targets under /css/ answer the probe, those starting with /ticket return a page
                // with a ticket, and anything else gets the plain sign-in page.
                if (request.target.rfind("/css/", 0) == 0) {
                    if (plan->styleHangs) return testsupport::Reply{"", true};
                    const std::string status = std::to_string(plan->styleStatus);
                    return testsupport::Reply{"HTTP/1.1 " + status +
                                                  " X\r\nContent-Length: 0\r\nConnection: "
                                                  "close\r\n\r\n",
                                              false};
                }
                const std::string body = request.target.rfind("/ticket", 0) == 0
                                             ? "<body>serviceUrl: 'https://svc/x' "
                                               "serviceTicket: 'ST-42'</body>"
                                             : plan->pageBody;
                return testsupport::Reply{
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                    false};
            },
            &certificate);
        host::HttpSessionConfiguration config;
        // The loopback server presents this test certificate, which the session could not verify
        // without the extra CA file.
        config.extraCaFile = certificate.pemPath;
        session = std::make_unique<host::HttpSession>(config);
        // Seeds a cookie and a website data record, so that the production test has something to
        // see removed.
        host::HttpCookieStorage::Shared().setCookie({"sso", "secret", "127.0.0.1"});
        host::WebsiteDataStore::Default().addRecord({"127.0.0.1", {"localStorage", "cookies"}});
    }
    std::string serverHost() const {
        const std::string url = server->Url("");
        return url.substr(url.find("://") + 3);
    }
    LoginWebServices services(SignOnServerKind kind) {
        LoginWebServices s;
        s.kind = kind;
        // Both sign-on hosts and all access hosts point at the loopback server, so pages and
        // probes for either kind end up in its request list.
        s.hosts.signOnProduction = s.hosts.signOnTest = serverHost();
        s.hosts.accessProduction = s.hosts.accessBeta = s.hosts.accessAlpha = serverHost();
        s.probeTimeoutS = 0.5;
        // A plain pointer into the fixture's session. The page must be gone before the session is
        // destroyed.
        s.session = session.get();
        s.setServiceURL = [this](const std::string& url, const std::string& ticket) {
            handedOver.push_back(url + " " + ticket);
        };
        s.reachabilityStatus = [this] { return networkStatus; };
        return s;
    }
    // Puts the page on a navigation stack in a key window, because alerts are presented through
    // that stack. Loading the view starts the work, and the probe result is already settled when
    // this returns: ProbeOutcomes reads it without waiting.
    void open(LoginWebServices s) {
        window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
        navigation =
            std::make_shared<host::NavigationController>(std::make_shared<host::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        page = std::make_shared<LoginWebViewController>(std::move(s));
        navigation->pushViewController(page, false);
        page->loadViewIfNeeded();
    }
    bool waitFor(const std::function<bool()>& condition) {
        // The 20 seconds are only an upper limit; the wait ends as soon as the condition holds.
        return host::main_queue::runUntil(condition, seconds(20));
    }
    bool pageFinished() {
        return waitFor(
            [this] { return !page->webView().isLoading() && !page->webView().url().empty(); });
    }
    std::string alertMessage() const {
        // The alert is presented by the stack that holds the page.
        host::ViewController* presented = navigation->presentedViewController();
        // The cast gives null both when nothing is presented and when something other than an
        // alert is, so "(none)" covers both cases.
        auto* alert = dynamic_cast<host::AlertController*>(presented);
        return alert ? alert->message() : std::string("(none)");
    }
    // The page goes first because its services point at the session and capture this fixture. The
    // queue is drained while session and server still exist, so work the page left behind can
    // finish, and again after they are gone.
    void TearDown() override {
        page.reset();
        navigation.reset();
        window.reset();
        host::main_queue::runUntilIdle();
        session.reset();
        server.reset();
        host::main_queue::runUntilIdle();
        host::RunLoop::main().discardPending();
    }
};

TEST_F(SignOnPageTest, ProductionSendsNoProbeAndClearsCookiesAndWebsiteData) {
    open(services(SignOnServerKind::production));
    ASSERT_TRUE(pageFinished());
    EXPECT_TRUE(page->isValidCSS());
    // A target that does not start with /css/ gives npos or a later position, so anything other
    // than 0 means it was not a probe.
    for (const auto& request : server->Requests()) EXPECT_NE(request.target.rfind("/css/", 0), 0u);
    EXPECT_TRUE(host::HttpCookieStorage::Shared().cookies().empty());
    // Website data is cleared asynchronously and has to be waited for, whereas the cookies are
    // already gone at the check above.
    EXPECT_TRUE(waitFor([] { return host::WebsiteDataStore::Default().records().empty(); }));
    EXPECT_EQ(page->loadedAddress().rfind(server->Url("/sso/embed?locale=en&"), 0), 0u);
    // No style is injected.
    for (const auto& script : page->webView().evaluatedScripts()) {
        EXPECT_NE(script, kButtonStyleScript);
    }
}

TEST_F(SignOnPageTest, ProbeOutcomes) {
    struct Case {
        const char* name;
        int status;
        bool hangs;
        bool refuses;
        bool valid;
    };
    const Case kCases[] = {
        {"200", 200, false, false, true},
        {"404", 404, false, false, false},
        {"never answers", 200, true, false, false},
        {"refused", 200, false, true, false},
    };
    for (const Case& c : kCases) {
        {
            // The server from SetUp is used for all four rounds, so its plan is changed under the
            // lock the handler takes.
            const std::lock_guard lock(plan->mutex);
            plan->styleStatus = c.status;
            plan->styleHangs = c.hangs;
        }
        LoginWebServices s = services(SignOnServerKind::beta);
        // Short only where the bound itself is under test: a loaded machine
        // may take longer than that for a handshake.
        s.probeTimeoutS = c.hangs ? 0.5 : 20;
        if (c.refuses) {
            // A port where nobody listens any more.
            auto closed = std::make_unique<testsupport::LoopbackServer>(
                [](const testsupport::ReceivedRequest&) { return testsupport::Reply{}; },
                &certificate);
            // The address has to be read while the server is still up; closing it then leaves a
            // port that refuses connections.
            const std::string url = closed->Url("");
            closed.reset();
            s.hosts.accessBeta = url.substr(url.find("://") + 3);
        }
        open(s);
        // Read before the page has finished, since the probe is decided while the view loads.
        EXPECT_EQ(page->isValidCSS(), c.valid) << c.name;
        ASSERT_TRUE(pageFinished()) << c.name;
        bool injected = false;
        for (const auto& script : page->webView().evaluatedScripts()) {
            injected = injected || script == kButtonStyleScript;
        }
        // The replacement style goes in exactly when the probe failed. A 404, a timeout and a
        // refused connection all lead to the same fallback, and the page still loads.
        EXPECT_EQ(injected, !c.valid) << c.name;
        page.reset();
        host::main_queue::runUntilIdle();
    }
}

TEST_F(SignOnPageTest, ConfiguredAddressIsLoadedUnchanged) {
    LoginWebServices s = services(SignOnServerKind::production);
    // A configured address takes the place of the built one, so no locale or other sign-on items
    // are added to it.
    s.loginUrl = server->Url("/custom/login?x=1");
    open(s);
    EXPECT_EQ(page->loadedAddress(), server->Url("/custom/login?x=1"));
    page->setPresentationMode(1);  // too late: the page has loaded
    EXPECT_EQ(page->presentationMode(), LoginMode::registration);
    // Numbers without a mode of their own fall back to login, as 7 does here, where 1 gave
    // registration.
    page->setPresentationMode(7);
    EXPECT_EQ(page->presentationMode(), LoginMode::login);
}

TEST_F(SignOnPageTest, WaitingViewFollowsTheAddresses) {
    open(services(SignOnServerKind::production));
    ASSERT_TRUE(pageFinished());
    struct Case {
        const char* url;
        bool waiting;
    };
    // A ticket parameter shows the waiting view even on a sign-in address: /signin alone hides it,
    // /signin?ticket=2 brings it back. The order matters too, as each row changes what the one
    // before it left.
    const Case kCases[] = {
        {"https://x/createNewAccount", false},
        {"https://x/cb?ticket=1", true},
        {"https://x/signin", false},
        {"https://x/signin?ticket=2", true},
    };
    for (const Case& c : kCases) {
        host::NavigationAction action;
        action.request.url = c.url;
        bool allowed = false;
        // The policy method is called directly, so nothing is really loaded from these addresses.
        // The decision must arrive before the call returns, because allowed is checked at once.
        page->decidePolicy(page->webView(), action, [&](bool allow) { allowed = allow; });
        EXPECT_TRUE(allowed);
        EXPECT_EQ(page->waitingView().isHidden(), !c.waiting) << c.url;
        EXPECT_EQ(page->activity().isAnimating(), c.waiting) << c.url;
    }
}

TEST_F(SignOnPageTest, TicketHandedOverOnceFromTheSignOnServiceOnly) {
    open(services(SignOnServerKind::production));
    ASSERT_TRUE(pageFinished());
    page->webView().tapLink(server->Url("/ticket"));
    // The ticket is read from the page after it has loaded, so the hand-over arrives some time
    // after the tap.
    ASSERT_TRUE(waitFor([this] { return !handedOver.empty(); }));
    EXPECT_EQ(handedOver, std::vector<std::string>{"https://svc/x ST-42"});
    // The same ticket page again: nothing more is handed over.
    page->webView().tapLink(server->Url("/ticket?again"));
    // Waiting for "again" in the address matters, because the first ticket page has also stopped
    // loading and would satisfy the second half alone.
    ASSERT_TRUE(waitFor([this] {
        return page->webView().url().find("again") != std::string::npos &&
               !page->webView().isLoading();
    }));
    // Lets any queued second hand-over arrive before the count is taken; otherwise the check could
    // pass too early.
    host::main_queue::runUntilIdle();
    EXPECT_EQ(handedOver.size(), 1u);
}

TEST_F(SignOnPageTest, TicketFromAnotherOriginIsIgnored) {
    // A second server with the same certificate, so its page loads normally. What differs is the
    // origin, and that alone must keep the ticket from being handed over.
    testsupport::LoopbackServer other(
        [](const testsupport::ReceivedRequest&) {
            const std::string body = "serviceUrl: 'https://evil/x' serviceTicket: 'ST-9'";
            return testsupport::Reply{
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body,
                false};
        },
        &certificate);
    open(services(SignOnServerKind::production));
    ASSERT_TRUE(pageFinished());
    page->webView().tapLink(other.Url("/planted"));
    // The foreign page must have loaded fully first, or an empty list would prove nothing.
    ASSERT_TRUE(waitFor([&] {
        return page->webView().url().find("/planted") != std::string::npos &&
               !page->webView().isLoading();
    }));
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(SignOnPageTest, FailuresAndAlerts) {
    open(services(SignOnServerKind::production));
    ASSERT_TRUE(pageFinished());
    // The failures that must stay silent come first, because an alert, once presented, would hide
    // whether a later call raised one. Code -999 in the URL loading domain and 3 in WKErrorDomain
    // show nothing, while -1001 below does.
    page->didFailProvisionalNavigation(page->webView(),
                                       host::Error(host::kUrlLoadingErrorDomain, -999));
    page->didFailNavigation(page->webView(), host::Error("WKErrorDomain", 3));
    EXPECT_EQ(alertMessage(), "(none)");
    networkStatus = 1;
    // The notification by itself raises no alert: with the status at 1 the page stays quiet.
    host::NotificationCenter::defaultCenter().post(kNetworkReachabilityChanged);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(alertMessage(), "(none)");
    page->didFailProvisionalNavigation(page->webView(),
                                       host::Error(host::kUrlLoadingErrorDomain, -1001));
    EXPECT_EQ(alertMessage(), kLoginFailedMessage);
}

TEST_F(SignOnPageTest, LostConnectionShowsItsAlert) {
    open(services(SignOnServerKind::production));
    ASSERT_TRUE(pageFinished());
    // Set before the post, because the page gets the status by calling back into the fixture and
    // does not find it in the notification.
    networkStatus = 0;
    host::NotificationCenter::defaultCenter().post(kNetworkReachabilityChanged);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(alertMessage(), "Please check your connection and try again later");
    // The activity indicator must stop as well, or the page would still look busy behind the
    // alert.
    EXPECT_FALSE(page->activity().isAnimating());
}

}  // namespace
}  // namespace brisel
