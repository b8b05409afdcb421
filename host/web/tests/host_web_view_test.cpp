/*
 * Drives the web view against a loopback server and checks what the delegate hears, what the
 * server receives and how history and cookies change. The fixture's server answers fixed paths
 * with pages or redirects, and a recording delegate allows or refuses each address. Loads finish
 * asynchronously, so tests start one and then run the main queue until the recorder has seen a
 * finish or a failure. The cookie storage is shared by the whole process, so it is emptied around
 * each test that uses it.
 */
#include "host/web/host_web_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/net/host_http_session.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/loopback_server.h"

namespace {

using testsupport::ReceivedRequest;
using testsupport::Reply;

std::string Page(const std::string& title) {
    // The title appears twice, and Content-Length has to count both: for "End" the body is 13 + 3
    // + 14 + 3 + 14 = 47 bytes.
    const std::string body = "<html><title>" + title + "</title><body>" + title + "</body></html>";
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string Redirect(int status, const std::string& location) {
    // The reason phrase is the same for all statuses, as the view decides on the number alone.
    return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Records what the view reports and refuses the addresses it is told to.
struct Recorder : host::WebNavigationDelegate {
    // Holds refused addresses too, since they are noted before the decision.
    std::vector<std::string> offered;
    std::vector<std::string> events;
    // Parts of addresses: "/account/" refuses any address that contains it.
    std::vector<std::string> refuse;
    std::optional<host::Error> failure;

    // Decides before returning, so an allowed load reports its start while loadRequest is still
    // running.
    void decidePolicy(host::WebView&, const host::NavigationAction& action,
                      std::function<void(bool)> decide) override {
        offered.push_back(action.request.url);
        for (const std::string& part : refuse) {
            if (action.request.url.find(part) != std::string::npos) return decide(false);
        }
        decide(true);
    }
    void didStartProvisionalNavigation(host::WebView&) override { events.push_back("start"); }
    void didCommitNavigation(host::WebView&) override { events.push_back("commit"); }
    void didFinishNavigation(host::WebView&) override { events.push_back("finish"); }
    void didFailProvisionalNavigation(host::WebView&, const host::Error& error) override {
        events.push_back("fail");
        failure = error;
    }
    // Looks at the last event only. A finish left from an earlier load does not count once the
    // next one has pushed its start, but a load refused at its first address pushes nothing and
    // leaves the old answer standing.
    bool done() const {
        return !events.empty() && (events.back() == "finish" || events.back() == "fail");
    }
};

class HostWebView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Proxy settings inherited from the environment could send the loopback requests
        // elsewhere.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
    }

    // Declared first so that it is destroyed last: the server is given a pointer to it. The
    // session likewise precedes the view that borrows it.
    testsupport::TestCertificate certificate;
    std::unique_ptr<testsupport::LoopbackServer> server;
    std::unique_ptr<host::HttpSession> session;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::unique_ptr<host::WebView> view;

    void SetUp() override {
        host::HttpCookieStorage::Shared().removeCookiesSinceDate({});
        server = std::make_unique<testsupport::LoopbackServer>(
            [](const ReceivedRequest& r) {
                // "/start" leads through "/middle?x=1" to "/account/end", which has no rule of its
                // own and gets the "End" page at the bottom.
                if (r.target == "/start") return Reply{Redirect(302, "/middle?x=1")};
                if (r.target == "/middle?x=1") return Reply{Redirect(307, "/account/end")};
                if (r.target == "/post") return Reply{Redirect(303, "/account/end")};
                if (r.target == "/loop") return Reply{Redirect(302, "/loop")};
                if (r.target == "/bad") return Reply{Redirect(302, "https://[oops/")};
                // 6 is the length of "/page/", so "/page/A" answers with a page titled "A".
                if (r.target.rfind("/page/", 0) == 0) return Reply{Page(r.target.substr(6))};
                if (r.target == "/moved") return Reply{Redirect(302, "/page/Moved")};
                return Reply{Page("End")};
            },
            &certificate);
        host::HttpSessionConfiguration config;
        // The server runs with the test certificate, so the session is given it as an extra
        // authority.
        config.extraCaFile = certificate.pemPath;
        session = std::make_unique<host::HttpSession>(config);
        view = std::make_unique<host::WebView>(host::Rect(0, 0, 320, 200), session.get());
        // The view holds its delegate weakly; the fixture's pointer is what keeps the recorder
        // alive.
        view->setNavigationDelegate(recorder);
    }
    void TearDown() override {
        // The view goes first, then the queue is drained. Answers still posted find the view gone
        // and return, and none are left over for the next test.
        view.reset();
        host::main_queue::runUntilIdle();
        host::HttpCookieStorage::Shared().removeCookiesSinceDate({});
    }
    void load(host::HttpRequest request) {
        view->loadRequest(std::move(request));
        // A failed assertion here leaves only this helper, so the calling test still runs on to
        // its own checks.
        ASSERT_TRUE(
            host::main_queue::runUntil([&] { return recorder->done(); }, std::chrono::seconds(20)));
    }
};

TEST_F(HostWebView, EveryRedirectHopMeetsThePolicyAndCarriesHeadersAndCookies) {
    auto& cookies = host::HttpCookieStorage::Shared();
    // The loopback host matches the first two cookies. The second also needs a path under
    // "/account", and the third belongs to another host and must not appear in any request.
    cookies.setCookie({"all", "1", "127.0.0.1", "/"});
    cookies.setCookie({"deep", "2", "127.0.0.1", "/account"});
    cookies.setCookie({"elsewhere", "3", "example.invalid", "/"});
    host::HttpRequest request(server->Url("/start"));
    request.SetHeader("X-Client", "brisel");
    load(request);

    // The server sends relative locations, so the absolute addresses here also show that each one
    // was resolved before the policy saw it.
    EXPECT_EQ(recorder->offered,
              (std::vector<std::string>{server->Url("/start"), server->Url("/middle?x=1"),
                                        server->Url("/account/end")}));
    // Three requests make one navigation: the start is told once, and redirects add no events.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "commit", "finish"}));
    EXPECT_EQ(view->url(), server->Url("/account/end"));
    EXPECT_EQ(view->title(), "End");
    EXPECT_FALSE(view->isLoading());

    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) EXPECT_EQ(r.Header("X-Client"), "brisel") << r.target;
    EXPECT_EQ(requests[0].Header("Cookie"), "all=1");
    // The longer path "/account" puts "deep" first. "all" appears once although it also went to
    // the earlier hops, because stored cookies are not carried from one hop to the next.
    EXPECT_EQ(requests[2].Header("Cookie"), "deep=2; all=1");
}

TEST_F(HostWebView, RefusedRedirectStopsTheLoadWithAPolicyFailure) {
    // Matches only the last of the three addresses, so the load has already started when it is
    // refused.
    recorder->refuse = {"/account/"};
    load(host::HttpRequest(server->Url("/start")));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "fail"}));
    ASSERT_TRUE(recorder->failure);
    EXPECT_EQ(recorder->failure->domain, host::kWebKitErrorDomain);
    EXPECT_EQ(recorder->failure->code, host::kWebKitFrameLoadInterruptedByPolicyChange);
    EXPECT_FALSE(view->isLoading());
    // These are "/start" and "/middle?x=1".
    EXPECT_EQ(server->Requests().size(), 2u);  // the refused hop is never requested
}

TEST_F(HostWebView, RedirectFailuresAreUrlLoadingErrors) {
    struct Case {
        const char* path;
        host::HttpErrorCode code;
    };
    // "/loop" redirects to itself until the hop limit is reached. "/bad" names a host with an
    // unclosed bracket, which does not parse, so it fails before the policy is asked about a next
    // hop.
    for (const Case c : {Case{"/loop", host::HttpErrorCode::kHTTPTooManyRedirects},
                         Case{"/bad", host::HttpErrorCode::kBadURL}}) {
        recorder->events.clear();
        // Both cases share one recorder; without the reset the second could pass on the first
        // one's error.
        recorder->failure.reset();
        load(host::HttpRequest(server->Url(c.path)));
        ASSERT_TRUE(recorder->failure) << c.path;
        EXPECT_EQ(recorder->failure->domain, host::kUrlLoadingErrorDomain) << c.path;
        EXPECT_EQ(recorder->failure->code, static_cast<std::int64_t>(c.code)) << c.path;
    }
}

TEST_F(HostWebView, SeeOtherTurnsAFormSubmissionIntoAGet) {
    host::HttpRequest request(server->Url("/post"));
    request.method = "POST";
    request.body = "a=1";
    request.SetHeader("Content-Type", "application/x-www-form-urlencoded");
    load(request);
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_TRUE(requests[1].body.empty());
    // The type described the form body, so it has to disappear together with it.
    EXPECT_EQ(requests[1].Header("Content-Type"), "");
}

TEST(HostCookieStorage, CookiesForUrlMatchDomainAndPath) {
    host::HttpCookieStorage& storage = host::HttpCookieStorage::Shared();
    // This test has no fixture to clean up after it, so it empties the shared storage here and
    // again at the end.
    storage.removeCookiesSinceDate({});
    storage.setCookie({"host", "1", "sso.example.invalid", "/"});
    storage.setCookie({"sub", "2", ".example.invalid", "/"});
    storage.setCookie({"path", "3", "sso.example.invalid", "/account"});
    struct Case {
        const char* url;
        const char* header;  // "" when no cookie goes
    };
    // "host" precedes "sub" because their paths are equally long and it was stored first, while
    // "path" leads with its longer one. The capitals in the second address must not matter.
    // "/accounts" only begins like "/account", and "notexample.invalid" only ends like the domain,
    // so neither may match.
    const Case kCases[] = {
        {"https://sso.example.invalid/", "host=1; sub=2"},
        {"https://SSO.Example.invalid/account/x", "path=3; host=1; sub=2"},
        {"https://sso.example.invalid/account", "path=3; host=1; sub=2"},
        {"https://sso.example.invalid/accounts", "host=1; sub=2"},
        {"https://example.invalid/", "sub=2"},
        {"https://other.example.invalid/", "sub=2"},
        {"https://notexample.invalid/", ""},
        {"not an address", ""},
    };
    for (const Case& c : kCases) {
        const auto fields =
            host::HttpCookieStorage::RequestHeaderFields(storage.cookiesForUrl(c.url));
        if (std::string(c.header).empty()) {
            // Without cookies there must be no field at all, not a Cookie field with nothing in
            // it.
            EXPECT_TRUE(fields.empty()) << c.url;
            continue;
        }
        ASSERT_EQ(fields.size(), 1u) << c.url;
        EXPECT_EQ(fields[0].first, "Cookie");
        EXPECT_EQ(fields[0].second, c.header) << c.url;
    }
    storage.removeCookiesSinceDate({});
}

// Walks through history: each step's URL and title, and the two lists'
// titles (back nearest last, forward nearest first).
TEST_F(HostWebView, BackAndForwardListsFollowTheCommittedPages) {
    const auto titles = [](const std::vector<host::WebView::BackForwardItem>& items) {
        std::string joined;
        for (const auto& item : items) joined += (joined.empty() ? "" : ",") + item.title;
        return joined;
    };
    EXPECT_FALSE(view->canGoBack());
    // With empty lists both calls return false and start no load, so the first step below begins
    // from a fresh view.
    EXPECT_FALSE(view->goBack());
    EXPECT_FALSE(view->goForward());
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* title;
        const char* back;
        const char* forward;
    };
    const auto open = [this](const char* path) {
        // The load waits until the step is run; building the table requests nothing.
        return [this, path] { view->loadRequest(host::HttpRequest(server->Url(path))); };
    };
    // Each step starts from the state the one before it left. Going back from B, with A behind and
    // C ahead, makes A current and puts B in front of C, hence "B,C". Going forward takes B off
    // again and returns A to the back list. The last step starts with C ahead and must drop it.
    const Step kSteps[] = {
        {"first page", open("/page/A"), "A", "", ""},
        {"second page", open("/page/B"), "B", "A", ""},
        {"a link", [this] { view->tapLink(server->Url("/page/C")); }, "C", "A,B", ""},
        {"back", [this] { EXPECT_TRUE(view->goBack()); }, "B", "A", "C"},
        {"back again", [this] { EXPECT_TRUE(view->goBack()); }, "A", "", "B,C"},
        {"forward", [this] { EXPECT_TRUE(view->goForward()); }, "B", "A", "C"},
        {"reload keeps the lists", [this] { view->reload(); }, "B", "A", "C"},
        {"a new page clears the forward list", open("/moved"), "Moved", "A,B", ""},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        // Cleared so that the last event checked below can only come from this step.
        recorder->events.clear();
        step.act();
        ASSERT_TRUE(
            host::main_queue::runUntil([&] { return recorder->done(); }, std::chrono::seconds(20)));
        EXPECT_EQ(recorder->events.back(), "finish");
        EXPECT_EQ(view->title(), step.title);
        EXPECT_EQ(titles(view->backList()), step.back);
        EXPECT_EQ(titles(view->forwardList()), step.forward);
    }
    // The item of a redirected page keeps where it ended, which loads it again.
    ASSERT_EQ(view->backList().size(), 2u);
    EXPECT_EQ(view->url(), server->Url("/page/Moved"));
    // The events are not cleared here, but the start pushed during this call already hides the
    // previous finish from the wait.
    view->goBack();
    ASSERT_TRUE(
        host::main_queue::runUntil([&] { return recorder->done(); }, std::chrono::seconds(20)));
    ASSERT_EQ(view->forwardList().size(), 1u);
    EXPECT_EQ(view->forwardList().front().url, server->Url("/page/Moved"));
    // The kept request is that of the last hop, so going forward again would skip "/moved" and its
    // redirect.
    EXPECT_EQ(view->forwardList().front().request.url, server->Url("/page/Moved"));
}

TEST_F(HostWebView, GoingBackMeetsThePolicyAndARefusalKeepsThePage) {
    load(host::HttpRequest(server->Url("/page/A")));
    load(host::HttpRequest(server->Url("/page/B")));
    // Drops the two loads above, so the list below shows only what going back offered.
    recorder->offered.clear();
    recorder->refuse = {"/page/A"};
    // True although the page is then refused: the result only says that there was an item to go
    // to.
    EXPECT_TRUE(view->goBack());
    // A refused first address reports no event, and the recorder still ends on B's finish, so
    // waiting for done() would return at once. Draining the queue gives a wrongly started load the
    // chance to show itself.
    host::main_queue::runUntilIdle();
    EXPECT_EQ(recorder->offered, std::vector<std::string>{server->Url("/page/A")});
    EXPECT_EQ(view->title(), "B");
    // A is still in the back list, because items move only when a page commits.
    EXPECT_EQ(view->backList().size(), 1u);
    EXPECT_TRUE(view->forwardList().empty());
}

TEST_F(HostWebView, DocumentEndScriptsApplyToEveryMainFramePage) {
    view->addDocumentEndScript("document.body.style.zoom = 1");
    view->addDocumentEndScript("window.ready = true");
    // How many scripts had been applied at the moment each finish was told.
    std::vector<std::size_t> appliedAtFinish;
    struct FinishProbe : Recorder {
        host::WebView* view = nullptr;
        std::vector<std::size_t>* seen = nullptr;
        void didFinishNavigation(host::WebView& v) override {
            // Counted inside the callback, since a look after the load could not tell whether the
            // scripts ran before or after the finish.
            seen->push_back(v.appliedScripts().size());
            Recorder::didFinishNavigation(v);
        }
    };
    auto probe = std::make_shared<FinishProbe>();
    probe->seen = &appliedAtFinish;
    // The fixture's pointer is replaced as well as the view's delegate, because load() waits on
    // whatever recorder points to.
    recorder = probe;
    view->setNavigationDelegate(recorder);
    load(host::HttpRequest(server->Url("/page/A")));
    recorder->events.clear();
    view->tapLink(server->Url("/page/Frame"), false);  // another frame: no document of its own
    load(host::HttpRequest(server->Url("/start")));    // redirects: one page at the end
    // Two scripts on each of two pages. The tapped frame link adds none, and neither do the hops
    // before "/account/end".
    ASSERT_EQ(view->appliedScripts().size(), 4u);
    EXPECT_EQ(view->appliedScripts()[0].url, server->Url("/page/A"));
    EXPECT_EQ(view->appliedScripts()[0].source, "document.body.style.zoom = 1");
    EXPECT_EQ(view->appliedScripts()[1].source, "window.ready = true");
    EXPECT_EQ(view->appliedScripts()[2].url, server->Url("/account/end"));
    // Applied before the finish is told.
    EXPECT_EQ(appliedAtFinish, (std::vector<std::size_t>{2, 4}));
    // Scripts run by the page are not evaluations asked by the app.
    EXPECT_TRUE(view->evaluatedScripts().empty());
}

}  // namespace
