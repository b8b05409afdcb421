/*
 * Runs HttpSession end to end against a loopback server, whose handler lambda turns each received
 * request into raw response bytes. The server also records the requests, so a test can check what
 * was sent as well as what came back. Plain exchanges go through Fetch, which blocks until the
 * completion has run and returns its arguments as a DataResult. Tests about cancelling, downloads
 * and teardown build their tasks themselves and wait on a promise of their own. The completions
 * run on another thread, so the locals they capture by reference have to outlive them.
 */
#include "host/net/host_http_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_operation_queue.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"

namespace {

using host::HttpErrorCode;
using host::HttpRequest;
using host::HttpSession;
using host::HttpSessionConfiguration;
using testsupport::ReceivedRequest;
using testsupport::Reply;
using testsupport::TestCertificate;
using TestServer = testsupport::LoopbackServer;

// A ceiling, not a delay: a wait ends as soon as the completion has set its value, so only a hang
// costs the full 20 seconds. It has to stay well above the 0.3 second request timeout tested
// below.
constexpr auto kWait = std::chrono::seconds(20);

// The length is counted from the body, so Ok("hello") announces 5. The extra headers are spliced
// in as they are, so each of their lines must bring its own "\r\n"; without it the Connection line
// would run into the last one.
std::string Ok(const std::string& body, const std::string& extraHeaders = {}) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "Connection: close\r\n\r\n" + body;
}

struct DataResult {
    std::optional<host::HttpResponse> response;
    std::string body;
    std::optional<host::Error> error;
    // Starts as true so that a result nobody filled in cannot pass the check for a completion off
    // the main thread.
    bool onMainThread = true;
};

// Turns one asynchronous data task into a blocking call. This works only because the completion
// does not need the calling thread, which sits in wait_for until the promise is set.
DataResult Fetch(HttpSession& session, HttpRequest request) {
    std::promise<DataResult> done;
    auto task = session.DataTask(
        std::move(request), [&](const auto& response, const auto& body, const auto& error) {
            done.set_value({response, body, error, host::main_queue::isMainThread()});
        });
    task->Resume();
    // Taking the future after Resume is no race: the promise keeps a value that was set before
    // anyone asked for it.
    auto future = done.get_future();
    // EXPECT because the ASSERT macros need a function that returns void. After a timeout get()
    // goes on blocking, which keeps the promise alive for the completion that refers to it.
    EXPECT_EQ(future.wait_for(kWait), std::future_status::ready);
    return future.get();
}

// A scoped enum does not convert to an integer by itself, while the error carries its code as a
// plain number.
std::int64_t Code(HttpErrorCode code) { return static_cast<std::int64_t>(code); }

class HostHttp : public ::testing::Test {
protected:
    // Runs once, before the first test of this fixture, so the environment is settled before a
    // session or server thread of these tests exists.
    static void SetUpTestSuite() {
        // Nothing here may reach past the loopback, not even through a proxy.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
    }
};

TEST_F(HostHttp, Get_DeliversStatusHeadersAndBodyOffTheMainThread) {
    TestServer server(
        [](const ReceivedRequest&) { return Reply{Ok("hello", "X-Answer: 42\r\n")}; });
    HttpSession session;
    HttpRequest request(server.Url("/path?q=1"));
    request.SetHeader("X-Client", "hostnet");
    const DataResult result = Fetch(session, request);

    ASSERT_FALSE(result.error) << result.error->description();
    // Stops the test here when there is no response, since the lines below dereference the
    // optional.
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode, 200);
    EXPECT_EQ(result.body, "hello");
    // Sent as "X-Answer" and asked for in lower case: header names are matched without regard to
    // case.
    EXPECT_EQ(result.response->Header("x-answer"), "42");
    EXPECT_EQ(result.response->expectedContentLength, 5);
    EXPECT_FALSE(result.onMainThread);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/path?q=1");
    EXPECT_EQ(server.Requests()[0].Header("X-Client"), "hostnet");
}

// A transfer that brings back an answer counts as a success whatever its status. The 404 therefore
// arrives as a response with its body, and the error stays empty.
TEST_F(HostHttp, Post_SendsBodyAndHeadersAndReportsHttpErrorsAsResponses) {
    TestServer server([](const ReceivedRequest&) {
        return Reply{
            "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope"};
    });
    HttpSession session;
    HttpRequest request(server.Url("/sso/requestToken"));
    request.method = "POST";
    request.body = "accesstoken=a&appid=b";
    request.SetHeader("Content-Type", "application/x-www-form-urlencoded");
    const DataResult result = Fetch(session, request);

    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.response->statusCode, 404);
    EXPECT_EQ(result.body, "nope");
    // at(0) throws when no request was recorded, which the test framework reports as a failure,
    // where [0] would be undefined behaviour.
    const ReceivedRequest got = server.Requests().at(0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, "accesstoken=a&appid=b");
    EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HostHttp, CachePolicy_IgnoringLocalCacheAsksForRevalidation) {
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("")}; });
    HttpSession session;
    // The first request keeps the default policy and serves as the control: it shows that the
    // no-cache lines come from the policy and are not sent with every request.
    HttpRequest plain(server.Url("/a"));
    Fetch(session, plain);
    HttpRequest reload(server.Url("/b"));
    reload.cachePolicy = host::HttpCachePolicy::kReloadIgnoringLocalCacheData;
    Fetch(session, reload);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // A header that was not received reads as an empty string, so this checks that the line is
    // absent.
    EXPECT_EQ(requests[0].Header("Cache-Control"), "");
    EXPECT_EQ(requests[1].Header("Cache-Control"), "no-cache");
    EXPECT_EQ(requests[1].Header("Pragma"), "no-cache");
}

TEST_F(HostHttp, HeaderWithLineBreak_IsNotSent) {
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("")}; });
    HttpSession session;
    HttpRequest request(server.Url("/"));
    // Written out unchanged, the "\r\n" in this value would end its line and start a second
    // header. The whole header has to be dropped, not cut at the break, while the request itself
    // still goes out with its other headers.
    request.SetHeader("X-Evil", "a\r\nX-Injected: 1");
    request.SetHeader("X-Good", "fine");
    Fetch(session, request);
    const ReceivedRequest got = server.Requests().at(0);
    EXPECT_EQ(got.Header("X-Injected"), "");
    EXPECT_EQ(got.Header("X-Evil"), "");
    EXPECT_EQ(got.Header("X-Good"), "fine");
}

TEST_F(HostHttp, Timeout_FailsWhenTheServerStaysSilent) {
    // An empty reply with the second member set keeps the server from answering, so only the
    // request's own timeout can end the transfer.
    TestServer server([](const ReceivedRequest&) { return Reply{{}, true}; });
    HttpSession session;
    HttpRequest request(server.Url("/slow"));
    request.timeoutSeconds = 0.3;
    const DataResult result = Fetch(session, request);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain, host::kHttpErrorDomain);
    EXPECT_EQ(result.error->code, Code(HttpErrorCode::kTimedOut));
    // No status line ever arrived, so there is nothing to build a response from.
    EXPECT_FALSE(result.response);
}

TEST_F(HostHttp, Cancel_CompletesOnceWithCancelled) {
    TestServer server([](const ReceivedRequest&) { return Reply{{}, true}; });
    HttpSession session;
    std::atomic<int> calls{0};
    std::promise<std::optional<host::Error>> done;
    auto task = session.DataTask(HttpRequest(server.Url("/never")),
                                 [&](const auto&, const auto&, const auto& error) {
                                     // A promise throws when it is set twice. Counting first lets
                                     // a surplus completion show up in the check of calls below
                                     // and not as an exception inside the callback.
                                     if (calls++ == 0) done.set_value(error);
                                 });
    task->Resume();
    // Wait until the request reached the server, then cancel it.
    ASSERT_TRUE(testsupport::Eventually([&] { return !server.Requests().empty(); }));
    task->Cancel();
    // The second call is deliberate: it must neither disturb the task nor lead to another
    // completion.
    task->Cancel();
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    const auto error = future.get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, Code(HttpErrorCode::kCancelled));
    // The future becomes ready while the completion is still running. Draining the queue first
    // lets that call return and gives a second one, if queued, the chance to be counted.
    session.DelegateQueue().waitUntilAllOperationsAreFinished(kWait);
    EXPECT_EQ(calls.load(), 1);
    // There is no separate end state for a cancelled task; the cancelling shows only in the error
    // code.
    EXPECT_EQ(task->state(), host::HttpTask::State::kCompleted);
}

// A task that never started still owes its completion: Cancel delivers kCancelled, and the Resume
// after it must not bring the transfer to life.
TEST_F(HostHttp, Cancel_BeforeResumeNeverContactsTheServer) {
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("x")}; });
    HttpSession session;
    std::promise<std::int64_t> done;
    auto task = session.DataTask(HttpRequest(server.Url("/")),
                                 [&](const auto&, const auto&, const auto& error) {
                                     // 0 stands for "no error" here, so a completion without an
                                     // error is told apart from a cancelled one.
                                     done.set_value(error ? error->code : 0);
                                 });
    task->Cancel();
    task->Resume();
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(future.get(), Code(HttpErrorCode::kCancelled));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HostHttp, Download_ReportsProgressAndLendsACompleteFile) {
    // 256 * 1024 = 262144 bytes leave room for several progress reports, though the checks below
    // are content with one.
    const std::string payload(256 * 1024, 'z');
    TestServer server([&](const ReceivedRequest&) { return Reply{Ok(payload)}; });
    HttpSession session;
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::promise<std::string> done;
    std::string lentPath;
    auto task = session.DownloadTask(
        HttpRequest(server.Url("/file.gpx")),
        [&](const auto& response, const std::string& file, const auto& error) {
            // EXPECT and not ASSERT: a failed ASSERT would return from the lambda before the
            // promise is set and leave the test waiting until its timeout.
            EXPECT_FALSE(error);
            EXPECT_EQ(response->statusCode, 200);
            lentPath = file;
            // The file is only lent for the length of this call, so its content has to be read
            // here and not after the wait.
            std::ifstream in(file, std::ios::binary);
            // Comes last because it releases the test thread, which then reads lentPath; setting
            // the value also makes the earlier write to it visible there.
            done.set_value(std::string(std::istreambuf_iterator<char>(in), {}));
        },
        [&](std::int64_t got, std::int64_t expected) {
            // Reports arrive on a thread other than the one that checks them at the end, so both
            // sides take the mutex.
            std::lock_guard lock(mutex);
            progress.emplace_back(got, expected);
        });
    task->Resume();
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(future.get(), payload);
    // The promise is set inside the completion, but the file goes away only after it returns.
    // Without this wait the existence check could run too early.
    session.DelegateQueue().waitUntilAllOperationsAreFinished(kWait);
    EXPECT_FALSE(std::filesystem::exists(lentPath)) << "the file is removed after the completion";
    // ".download" has 9 characters. The lent file carries this ending and not the ".gpx" of the
    // address.
    EXPECT_EQ(lentPath.substr(lentPath.size() - 9), ".download");
    std::lock_guard lock(mutex);
    ASSERT_FALSE(progress.empty());
    // The first number is a running total, so it may repeat but never drop; the last report has to
    // read 262144 of 262144.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1].first, progress[i].first);
    EXPECT_EQ(progress.back(),
              (std::pair<std::int64_t, std::int64_t>(payload.size(), payload.size())));
}

TEST_F(HostHttp, Download_FailedTransferLeavesNoFileBehind) {
    TestServer server([](const ReceivedRequest&) {
        // Announces more than it sends, then closes.
        return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort"};
    });
    // The process id in the name keeps test runs side by side from sharing a directory, which
    // would spoil the check that it is empty.
    const auto dir =
        std::filesystem::temp_directory_path() / ("hostnet-dl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The session lives in a block of its own so that it is gone, with its work finished,
        // before the directory is inspected.
        HttpSessionConfiguration config;
        config.downloadDirectory = dir.string();
        HttpSession session(config);
        std::promise<std::int64_t> done;
        auto task = session.DownloadTask(HttpRequest(server.Url("/")),
                                         [&](const auto&, const auto& file, const auto& error) {
                                             EXPECT_TRUE(file.empty());
                                             done.set_value(error ? error->code : 0);
                                         });
        task->Resume();
        auto future = done.get_future();
        ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
        // 5 of the 100 announced bytes arrive before the close. A short body is thus an error,
        // although the status line said 200.
        EXPECT_EQ(future.get(), Code(HttpErrorCode::kNetworkConnectionLost));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::filesystem::remove_all(dir);
}

TEST_F(HostHttp, Redirect_ToHttpIsFollowedButOtherSchemesAreRefused) {
    TestServer server([](const ReceivedRequest& r) {
        if (r.target == "/ftp")
            return Reply{
                "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n"};
        if (r.target == "/file")
            return Reply{
                "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"};
        if (r.target == "/moved")
            return Reply{"HTTP/1.1 301 Moved\r\nLocation: /here\r\nContent-Length: 0\r\n\r\n"};
        // Any other target, "/here" among them, gets the final answer.
        return Reply{Ok("arrived")};
    });
    HttpSession session;
    const DataResult followed = Fetch(session, HttpRequest(server.Url("/moved")));
    ASSERT_FALSE(followed.error);
    EXPECT_EQ(followed.body, "arrived");
    // The response names the address that answered in the end, not the one first asked for.
    EXPECT_EQ(followed.response->url, server.Url("/here"));

    for (const char* path : {"/ftp", "/file"}) {
        const DataResult refused = Fetch(session, HttpRequest(server.Url(path)));
        ASSERT_TRUE(refused.error) << path;
        // A redirect to a scheme that is not supported fails with the same code as a request made
        // to such an address directly.
        EXPECT_EQ(refused.error->code, Code(HttpErrorCode::kUnsupportedURL)) << path;
    }
}

// The request's own header lines hold tokens: a redirect may take them to
// another path of the same server, never to another origin.
TEST_F(HostHttp, Redirect_WithOwnHeadersStaysOnItsOrigin) {
    // Two servers listening at once differ in address or port, so a redirect from one to the other
    // leaves the origin. This one is declared first and so outlives the handler that refers to it.
    TestServer other([](const ReceivedRequest&) { return Reply{Ok("elsewhere")}; });
    // The handler uses the server it is being passed to. That works because it runs only when a
    // request comes in, after the construction is done.
    TestServer server([&](const ReceivedRequest& r) {
        if (r.target == "/same")
            return Reply{"HTTP/1.1 302 Found\r\nLocation: " + server.Url("/here") +
                         "\r\nContent-Length: 0\r\n\r\n"};
        if (r.target == "/away")
            return Reply{"HTTP/1.1 307 Moved\r\nLocation: " + other.Url("/here") +
                         "\r\nContent-Length: 0\r\n\r\n"};
        // Leads to "/away" on the same server first, so the step off the origin is the second
        // redirect: the check has to hold at each hop, not just at the first.
        if (r.target == "/hop")
            return Reply{"HTTP/1.1 301 Moved\r\nLocation: /away\r\nContent-Length: 0\r\n\r\n"};
        return Reply{Ok("arrived")};
    });
    HttpSession session;
    const auto withToken = [&](const std::string& path) {
        HttpRequest request(server.Url(path));
        request.SetHeader("X-Orvane-Developer-Token", "secret");
        return request;
    };

    const DataResult same = Fetch(session, withToken("/same"));
    ASSERT_FALSE(same.error);
    EXPECT_EQ(same.body, "arrived");
    const auto requests = server.Requests();
    // One request for "/same" and one for "/here"; the second shows that the header travels along
    // within the origin.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("X-Orvane-Developer-Token"), "secret");

    for (const char* path : {"/away", "/hop"}) {
        const DataResult refused = Fetch(session, withToken(path));
        ASSERT_TRUE(refused.error) << path;
        EXPECT_FALSE(refused.response) << path;
        // A redirect stopped for its origin has no code of its own and comes out as kUnknown,
        // unlike the refused schemes above.
        EXPECT_EQ(refused.error->code, Code(HttpErrorCode::kUnknown)) << path;
    }
    EXPECT_TRUE(other.Requests().empty());

    // Without lines of its own a request follows the redirect as before.
    const DataResult plain = Fetch(session, HttpRequest(server.Url("/away")));
    ASSERT_FALSE(plain.error);
    EXPECT_EQ(plain.body, "elsewhere");
    // Exactly one: the plain request. Neither of the two refused ones got through to this server.
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_EQ(other.Requests()[0].Header("X-Orvane-Developer-Token"), "");
}

TEST_F(HostHttp, Redirect_NotFollowedWhenAskedAnswersTheRedirectItself) {
    TestServer server([](const ReceivedRequest& r) {
        if (r.target == "/moved")
            return Reply{"HTTP/1.1 302 Found\r\nLocation: /here\r\nContent-Length: 4\r\n\r\ngone"};
        return Reply{Ok("arrived")};
    });
    HttpSession session;
    HttpRequest request(server.Url("/moved"));
    // Makes the 302 the final answer: its status, headers, address and body are handed over as
    // they came, and "/here" is never asked for.
    request.followRedirects = false;
    const DataResult hop = Fetch(session, request);
    ASSERT_FALSE(hop.error);
    ASSERT_TRUE(hop.response);
    EXPECT_EQ(hop.response->statusCode, 302);
    EXPECT_EQ(hop.response->url, server.Url("/moved"));
    EXPECT_EQ(hop.response->Header("location"), "/here");
    EXPECT_EQ(hop.body, "gone");
    ASSERT_EQ(server.Requests().size(), 1u);
}

// The last entry is no URL at all. Each refusal still arrives through the completion, so a caller
// needs no second way of handling errors.
TEST_F(HostHttp, NonHttpAddress_IsRefusedWithoutTransfer) {
    HttpSession session;
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "no scheme"}) {
        const DataResult result = Fetch(session, HttpRequest(url));
        ASSERT_TRUE(result.error) << url;
        EXPECT_EQ(result.error->code, Code(HttpErrorCode::kUnsupportedURL)) << url;
    }
}

TEST_F(HostHttp, Tls_SelfSignedServerFailsUnlessItsCaIsAdded) {
    // Declared before the server, which gets a pointer to it, so that it is destroyed after the
    // server.
    TestCertificate certificate;
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("secret")}; }, &certificate);
    {
        HttpSession session;
        const DataResult result = Fetch(session, HttpRequest(server.Url("/")));
        ASSERT_TRUE(result.error);
        // Either code will do: the failed check may be reported as an untrusted certificate or as
        // a failed handshake.
        EXPECT_TRUE(result.error->code == Code(HttpErrorCode::kServerCertificateUntrusted) ||
                    result.error->code == Code(HttpErrorCode::kSecureConnectionFailed))
            << result.error->code << " " << result.error->message;
        // The certificate is checked during the handshake, before any HTTP bytes are sent, so the
        // server must not have seen a request.
        EXPECT_TRUE(server.Requests().empty());
    }
    HttpSessionConfiguration config;
    // A self-signed certificate is its own issuer, so the server's file can serve as the added CA.
    config.extraCaFile = certificate.pemPath;
    HttpSession trusting(config);
    const DataResult result = Fetch(trusting, HttpRequest(server.Url("/")));
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.body, "secret");
}

TEST_F(HostHttp, MissingCaFile_FailsSecurelyInsteadOfTrustingLess) {
    HttpSessionConfiguration config;
    config.extraCaFile = "/nonexistent/ca.pem";
    HttpSession session(config);
    const DataResult result = Fetch(session, HttpRequest("https://127.0.0.1:1/"));
    ASSERT_TRUE(result.error);
    // This code tells the unusable CA file apart from a plain connection failure at port 1, where
    // normally nothing listens.
    EXPECT_EQ(result.error->code, Code(HttpErrorCode::kSecureConnectionFailed));
}

TEST_F(HostHttp, Destruction_CancelsRunningTasksAndRunsTheirCompletions) {
    TestServer server([](const ReceivedRequest&) { return Reply{{}, true}; });
    // Lives outside the block because the completions still count on it while the session is being
    // destroyed.
    std::atomic<int> cancelled{0};
    {
        HttpSession session;
        for (int i = 0; i < 3; ++i) {
            // The returned task is dropped right after Resume, so a running transfer must not
            // depend on the caller keeping it.
            session
                .DataTask(HttpRequest(server.Url("/")),
                          [&](const auto&, const auto&, const auto& error) {
                              if (error && error->code == Code(HttpErrorCode::kCancelled))
                                  ++cancelled;
                          })
                ->Resume();
        }
    }
    // Read without any wait: the count is 3 only if the destructor cancelled all three tasks and
    // ran their completions before it returned.
    EXPECT_EQ(cancelled.load(), 3);
}

}  // namespace
