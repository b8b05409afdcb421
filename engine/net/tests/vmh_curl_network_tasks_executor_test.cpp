// The session network manager over libcurl, against HTTPS servers on
// 127.0.0.1 that trust only a certificate authority made for the test.

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace curl_session_test {

using testsupport::Answer;
using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;
using vmh::Net::eHttpMethod;
using vmh::Net::eResult;
using vmh::Net::HttpRequest;
using vmh::Net::NetworkManager;

// What a test keeps of one completion call. Failed and aborted tasks are expected with status -1,
// so the default 0 with kCompleted is only seen when Run got no report at all.
struct Report {
    std::string body;
    std::int64_t status = 0;
    eResult result = eResult::kCompleted;
    vmh::Net::HttpHeaders headers;
};

// Gathers completions behind a mutex, since tasks started with Execute report from another thread
// while the test polls. The callbacks capture this object by address, so it has to outlive every
// task that was given one; tests therefore declare it before their tasks.
class Reports {
public:
    NetworkManager::DataCompletion Data() {
        return [this](const std::string& body, const UNI::String&,
                      const NetworkManager::HttpResponse& response, eResult result) {
            std::lock_guard lock(mutex_);
            reports_.push_back({body, response.statusCode, result, response.headers});
        };
    }
    // A download completion carries no body, so the report's body stays empty and the tests read
    // the target file instead.
    NetworkManager::DownloadCompletion Download() {
        return [this](const UNI::String&, const NetworkManager::HttpResponse& response,
                      eResult result) {
            std::lock_guard lock(mutex_);
            reports_.push_back({"", response.statusCode, result, response.headers});
        };
    }
    // Returns a copy, so a test can index into it without holding the lock while further reports
    // arrive.
    std::vector<Report> All() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return reports_.size();
    }
    // Satisfied by n or more reports. It cannot show that a task reported only once; for that a
    // test compares Count afterwards, best once the session is gone.
    bool WaitFor(std::size_t n) const {
        return testsupport::Eventually([&] { return Count() >= n; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

std::unique_ptr<HttpRequest> Request(const std::string& url, eHttpMethod method = eHttpMethod::kGet,
                                     const std::string& body = {}) {
    auto request = std::make_unique<HttpRequest>(UNI::String(url));
    request->method = method;
    request->body = UNI::String(body);
    return request;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Gzip(const std::string& text) {
    z_stream z{};
    // Window bits of 15 give the largest window, and adding 16 makes zlib write a gzip header and
    // trailer instead of its own wrapper, which is what Content-Encoding: gzip calls for.
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The buffer has to hold the whole stream, because deflate is called just once with Z_FINISH.
    // compressBound allows for the 6 bytes of the zlib wrapper; the gzip wrapper takes 18, and the
    // extra 32 bytes cover the difference.
    std::string out(compressBound(static_cast<uLong>(text.size())) + 32, '\0');
    // zlib declares next_in without const by default, though deflate only reads from it, so the
    // cast does not lead to a write into text.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts off the unused tail of the buffer; left in place, its zero bytes would follow the gzip
    // stream in the answer.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Answer Respond(int status, std::string body, testsupport::HeaderList headers = {}) {
    Answer answer;
    answer.status = status;
    answer.headers = std::move(headers);
    answer.body = std::move(body);
    return answer;
}

// Answers held at the server until the test lets them go; each Release lets
// go of those waiting and holds the ones that come after it.
class Holds {
public:
    // How many answers wait now.
    int Waiting() const { return Current()->Reached(); }
    // Swaps in a fresh hold under the lock and lets go of the old one outside it, so handler
    // threads calling Held are not blocked by the release. The count starts over with the new
    // hold: after ten answers are released and two more arrive, Waiting gives 2, not 12.
    void Release() {
        std::shared_ptr<testsupport::Hold> released;
        {
            std::lock_guard lock(mutex_);
            released = std::exchange(hold_, std::make_shared<testsupport::Hold>());
        }
        released->Release();
    }
    // Ties the answer to the hold that is current at the time of the call. Handlers therefore call
    // it for each request; an Answer prepared once would keep pointing at the first hold even
    // after Release had replaced it.
    Answer Held(Answer answer) const {
        answer.hold = Current();
        return answer;
    }

private:
    // Hands out shared ownership, so a caller can go on using the hold after Release has swapped
    // it out of the member.
    std::shared_ptr<testsupport::Hold> Current() const {
        std::lock_guard lock(mutex_);
        return hold_;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<testsupport::Hold> hold_ = std::make_shared<testsupport::Hold>();
};

// A manager over libcurl trusting only the test's authority.
class CurlSessionTest : public testing::Test {
protected:
    void SetUp() override {
        // The first value is the authority file the client trusts; the second, false here, keeps
        // plain http refused. The settings are not tied to a manager object, which is why TearDown
        // has to put the defaults back for the tests that follow.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        manager = std::make_unique<NetworkManager>(
            std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
        session = manager->CreateNetworkSession();
    }
    void TearDown() override {
        // The session goes before the manager that created it, and both go before the settings are
        // reset, so no transfer of this test runs under the defaults.
        session.reset();
        manager.reset();
        vmh::Net::SetTransportSettings({});
    }

    // Runs one data task to its report.
    Report Run(std::unique_ptr<HttpRequest> request, std::uint8_t retries = 0) {
        // Starts the task asynchronously and blocks until its report is in. The retry count is set
        // before Execute, and reports is local, so the session must be finished with the task
        // before this method returns.
        Reports reports;
        auto task = session->dataTask(std::move(request), reports.Data());
        task->SetRetryNumber(retries);
        task->Execute();
        EXPECT_TRUE(reports.WaitFor(1));
        session.reset();  // waits for nothing more to come
        // A new session takes the place of the one just destroyed, so a test can call Run more
        // than once, as the plain http test does.
        session = manager->CreateNetworkSession();
        EXPECT_EQ(reports.Count(), 1u);
        // When nothing was reported the expectations above have already failed; the empty Report
        // only avoids indexing into an empty vector.
        return reports.Count() == 0 ? Report{} : reports.All()[0];
    }

    // Declared before the certificate because the certificate's initializer signs with it. Members
    // are built in the order they are declared, so moving this below would use an authority that
    // does not exist yet.
    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate =
        testsupport::TestCertificate::ForLoopback(authority);
    std::unique_ptr<NetworkManager> manager;
    std::unique_ptr<NetworkManager::NetworkSession> session;
    testsupport::TempDir folder;
};

// One request and what should be seen on both sides: status is what the server is told to answer
// and also what the caller must receive, while expectedMethod and expectedBody are compared with
// what reached the server.
struct MethodCase {
    const char* name;
    eHttpMethod method;
    const char* body;
    int status;
    const char* expectedMethod;
    const char* expectedBody;
    const char* answerBody;  // what the caller gets
};

// The 404 and 500 rows expect kCompleted: the result tells whether an exchange took place, and the
// status tells how the server judged it. The HEAD row expects an empty body although the server is
// set up with the same "answer" as for the other methods.
const MethodCase kMethodCases[] = {
    {"GetOk", eHttpMethod::kGet, "", 200, "GET", "", "answer"},
    {"GetNotFoundIsCompleted", eHttpMethod::kGet, "", 404, "GET", "", "answer"},
    {"PostWithBody", eHttpMethod::kPost, "{\"a\":1}", 201, "POST", "{\"a\":1}", "answer"},
    {"PostEmptySendsZeroBytes", eHttpMethod::kPost, "", 200, "POST", "", "answer"},
    {"PutWithBody", eHttpMethod::kPut, "put-bytes", 200, "PUT", "put-bytes", "answer"},
    {"PutEmpty", eHttpMethod::kPut, "", 201, "PUT", "", "answer"},
    {"HeadHasNoBody", eHttpMethod::kHead, "", 200, "HEAD", "", ""},
    {"Delete", eHttpMethod::kDelete, "", 200, "DELETE", "", "answer"},
    {"PatchWithBody", eHttpMethod::kPatch, "patch-bytes", 200, "PATCH", "patch-bytes", "answer"},
    {"UnknownMethodIsAGet", static_cast<eHttpMethod>(42), "", 200, "GET", "", "answer"},
    {"ServerErrorIsCompleted", eHttpMethod::kGet, "", 500, "GET", "", "answer"},
};

class CurlMethodTest : public CurlSessionTest, public testing::WithParamInterface<MethodCase> {};

TEST_P(CurlMethodTest, SendsTheMethodAndBodyAndReportsTheStatus) {
    const MethodCase c = GetParam();
    LoopbackServer server(certificate.get());
    server.On("*", "/m", Respond(c.status, "answer", {{"X-Reply", "yes"}}));
    auto request = Request(server.Url("/m"), c.method, c.body);
    request->headers[UNI::String("X-Custom")] = UNI::String("v1");
    // 500 is an answer like any other: never retried.
    const Report r = Run(std::move(request), 2);
    EXPECT_EQ(r.result, eResult::kCompleted);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.answerBody);
    // The server sent X-Reply and the lookup uses x-reply, so the reported headers have to be
    // found regardless of letter case.
    EXPECT_EQ(r.headers.at(UNI::String("x-reply")), UNI::String("yes"));
    const auto requests = server.Requests();
    // Run allowed two retries, so a client that retried on a 500 would show three requests here.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, c.expectedMethod);
    EXPECT_EQ(requests[0].target, "/m");
    EXPECT_EQ(requests[0].body, c.expectedBody);
    EXPECT_EQ(requests[0].Header("X-Custom"), "v1");
    // Methods with a body must state its length even when it is empty: the empty POST and PUT rows
    // expect a Content-Length of "0", and the POST row with seven characters expects "7".
    const bool sendsBody = c.method == eHttpMethod::kPost || c.method == eHttpMethod::kPut ||
                           c.method == eHttpMethod::kPatch;
    if (sendsBody) {
        EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(std::string(c.body).size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, CurlMethodTest, testing::ValuesIn(kMethodCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlSessionTest, AMultipartPostSendsTextPartsAndTheFilePart) {
    LoopbackServer server(certificate.get());
    server.On("POST", "/up", Respond(200, "ok"));
    const std::string path = (folder.path() / "log.bin").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "FILE-BYTES";
    }
    auto request = std::make_unique<vmh::Net::MultiPartHttpRequest>(UNI::String(server.Url("/up")));
    request->method = eHttpMethod::kMultipartPost;
    request->AddPart(UNI::String("kind"), UNI::String("sonar"));
    // This only names the form field and the file name shown to the server. The content of the
    // part comes from the path handed to uploadTask below.
    request->AddUploadPart(UNI::String("file"), UNI::String("log.bin"));
    Reports reports;
    auto task = session->uploadTask(std::move(request), UNI::String(path), reports.Data());
    task->Execute();
    ASSERT_TRUE(reports.WaitFor(1));
    EXPECT_EQ(reports.All()[0].status, 200);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    const std::string type = requests[0].Header("Content-Type");
    // rfind with position 0 can only match at the very start, so this checks a prefix. The
    // boundary is then everything after the first equals sign.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    const std::string boundary = type.substr(type.find('=') + 1);
    const std::string& body = requests[0].body;
    EXPECT_NE(body.find("Content-Disposition: form-data; name=\"kind\"\r\n\r\nsonar\r\n"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("Content-Disposition: form-data; name=\"file\"; filename=\"log.bin\""),
              std::string::npos)
        << body;
    // The two dashes after the boundary mark the end of a multipart body, so this shows both that
    // the file's bytes are unaltered and that its part comes last.
    EXPECT_NE(body.find("\r\n\r\nFILE-BYTES\r\n--" + boundary + "--"), std::string::npos) << body;
}

TEST_F(CurlSessionTest, AnUploadSendsTheFileAsTheBody) {
    LoopbackServer server(certificate.get());
    server.On("PUT", "/store", Respond(200, "stored"));
    const std::string path = (folder.path() / "data.bin").string();
    std::string bytes(70000, '\0');
    // Byte i is i * 7 modulo 256, for example 259 gives 3 for byte 37. As 7 is odd, each run of
    // 256 bytes holds every value once, including zeros and line ends that text handling would
    // damage.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before the task is created.
    std::ofstream(path, std::ios::binary) << bytes;
    Reports reports;
    auto task = session->uploadTask(Request(server.Url("/store"), eHttpMethod::kPut),
                                    UNI::String(path), reports.Data());
    task->Execute();
    ASSERT_TRUE(reports.WaitFor(1));
    EXPECT_EQ(reports.All()[0].body, "stored");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, bytes);
}

// An upload whose file could not be opened used to send an empty body, which
// the server stored as an empty object.
TEST_F(CurlSessionTest, AnUploadOfAFileThatCannotBeOpenedFailsUnsent) {
    LoopbackServer server(certificate.get());
    server.On("PUT", "/store", Respond(200, "ok"));
    Reports reports;
    auto task =
        session->uploadTask(Request(server.Url("/store"), eHttpMethod::kPut),
                            UNI::String((folder.path() / "missing").string()), reports.Data());
    task->Execute();
    ASSERT_TRUE(reports.WaitFor(1));
    EXPECT_EQ(reports.All()[0].result, eResult::kFailed);
    EXPECT_EQ(reports.All()[0].status, -1);
    // No connection at all, not merely no request: the file must be found unreadable before the
    // client turns to the network.
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(CurlSessionTest, AGzipAnswerArrivesDecoded) {
    const std::string text(5000, 'z');
    LoopbackServer server(certificate.get());
    // The handler answers 406 unless the client offered gzip, so a status of 200 proves the offer
    // and the body comparison proves the decoding.
    server.On("GET", "/z", [&](const ReceivedRequest& request) {
        if (request.Header("Accept-Encoding").find("gzip") == std::string::npos)
            return Respond(406, "");
        return Respond(200, Gzip(text), {{"Content-Encoding", "gzip"}});
    });
    const Report r = Run(Request(server.Url("/z")));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, text);
}

TEST_F(CurlSessionTest, ADownloadWritesTheAnswerIntoTheFileAndReportsProgress) {
    const std::string body(200000, 'd');
    LoopbackServer server(certificate.get());
    server.On("GET", "/tile", Respond(200, body));
    const std::string path = (folder.path() / "tile.qz3").string();
    Reports reports;
    // The progress callback runs while the test thread waits for the report, hence the atomics. It
    // captures them by reference, so they are declared before the task.
    std::atomic<std::uint64_t> lastDownloaded{0}, lastTotal{0};
    auto task = session->downloadTask(
        Request(server.Url("/tile")), UNI::String(path), reports.Download(),
        [&](std::uint64_t total, std::uint64_t now, std::uint64_t, std::uint64_t) {
            lastTotal = total;
            lastDownloaded = now;
        });
    task->Execute();
    ASSERT_TRUE(reports.WaitFor(1));
    EXPECT_EQ(reports.All()[0].status, 200);
    EXPECT_EQ(ReadFile(path), body);
    // The total has to equal the full 200000 bytes, while the downloaded count is only required to
    // have moved, so the test does not depend on a last progress call at the very end.
    EXPECT_EQ(lastTotal.load(), body.size());
    EXPECT_GT(lastDownloaded.load(), 0u);
}

struct RedirectCase {
    const char* name;
    bool follow;
    int hops;  // redirects before the answer
    eResult result;
    std::int64_t status;
};

// Two redirects are the limit. A third makes the whole task fail with status -1 instead of handing
// the 302 to the caller; only a request that does not follow redirects gets to see the 302.
const RedirectCase kRedirectCases[] = {
    {"NotFollowedReportsTheRedirect", false, 1, eResult::kCompleted, 302},
    {"FollowedOnce", true, 1, eResult::kCompleted, 200},
    {"FollowedTwice", true, 2, eResult::kCompleted, 200},
    {"AThirdInARowFails", true, 3, eResult::kFailed, -1},
};

class CurlRedirectTest : public CurlSessionTest,
                         public testing::WithParamInterface<RedirectCase> {};

TEST_P(CurlRedirectTest, FollowsAtMostTwo) {
    const RedirectCase c = GetParam();
    LoopbackServer server(certificate.get());
    server.On("GET", "*", [&](const ReceivedRequest& r) {
        // The digit in the path is the number of redirects taken so far. With hops of 2 the client
        // asks for /0, /1 and /2 and lands on the last; with 3 it would need /3, which is one
        // redirect too many. A single digit is read, so hops must stay below 10.
        const int hop = r.target[1] - '0';
        if (hop < c.hops) return Respond(302, "", {{"Location", "/" + std::to_string(hop + 1)}});
        return Respond(200, "landed");
    });
    auto request = Request(server.Url("/0"));
    request->followRedirects = c.follow;
    const Report r = Run(std::move(request));
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Redirects, CurlRedirectTest, testing::ValuesIn(kRedirectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlSessionTest, ARetriedTaskIsStartedAgainAndReportedOnce) {
    // Every connection is dropped without an answer.
    LoopbackServer server(certificate.get());
    Answer drop;
    drop.drop = true;
    server.On("GET", "/gone", drop);
    const Report r = Run(Request(server.Url("/gone")), 2);
    EXPECT_EQ(r.result, eResult::kFailed);
    EXPECT_EQ(r.status, -1);
    // One first attempt plus two retries. The server records a request even when it drops the
    // connection without an answer.
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(CurlSessionTest, ARetriedTaskOnAClosedPortIsReportedFailedOnce) {
    std::string url;
    {
        // The server lives just long enough to be given a port. After the scope ends nothing
        // listens there, so each attempt to connect is refused.
        const LoopbackServer gone(certificate.get());
        url = gone.Url("/x");
    }
    const Report r = Run(Request(url), 2);
    EXPECT_EQ(r.result, eResult::kFailed);
    EXPECT_EQ(r.status, -1);
}

// A task of two retries handed straight to the executor, counting its
// starts (the first and each retry) and its reports.
class CountingTask : public vmh::Net::ITaskImpl, public vmh::Net::INetworkTasksProvider {
public:
    explicit CountingTask(const std::string& url) : url_(url) {}

    std::uint32_t GetTaskIdentifier() const override { return 1; }
    std::uint32_t GetSessionIdentifier() const override { return 1; }
    std::unique_ptr<HttpRequest> GetHttpRequest() override {
        // The first start is counted here and each later one in PrepareRetry, so the expected
        // total of 3 also requires that a retry does not fetch the request anew.
        ++starts;
        return Request(url_);
    }
    std::uint8_t GetRetryNumber() const override { return 2; }
    bool ShowProgress() const override { return false; }
    std::size_t Write(const char*, std::size_t size, std::size_t count) override {
        // Claims all bytes as consumed; to libcurl a smaller count from a write callback means an
        // error and would end the transfer.
        return size * count;
    }
    std::int64_t GetRequestBodySize() const override { return 0; }
    // Zero tells libcurl that the body has ended, in line with the body size of 0 given above.
    std::size_t Read(char*, std::size_t, std::size_t) override { return 0; }
    std::size_t AnalyzeHeaderFunction(const char*, std::size_t size, std::size_t count) override {
        return size * count;
    }
    void ProgressFunction(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t) override {}
    bool IsAborting() const override { return false; }
    bool PrepareRetry() override {
        ++starts;
        return true;
    }
    bool RewindRequestBody() override { return true; }
    void NotifyExecutedTask(ITaskImpl*, std::int64_t, eResult reported) override {
        ++reports;
        result = reported;
    }

    int starts = 0;
    int reports = 0;
    eResult result = eResult::kCompleted;

private:
    std::string url_;
};

TEST_F(CurlSessionTest, TwoRetriesOnAClosedPortStartThreeTimesAndReportOnce) {
    std::string url;
    {
        const LoopbackServer gone(certificate.get());
        url = gone.Url("/x");
    }
    vmh::Net::CurlNetworkTasksExecutor executor;
    CountingTask task(url);
    // The test drives the executor itself, without a manager. The task goes in with the first
    // Perform only; the later calls pass an empty list and just move the transfer on, until one
    // returns false.
    executor.RegisterTaskProvider(&task);
    // Each turn is bounded; a refused connection ends within a few.
    bool running = executor.Perform({&task});
    // The cap turns an executor that never finishes into a failed expectation below instead of a
    // test that hangs.
    for (int turn = 0; running && turn < 1000; ++turn) running = executor.Perform({});
    EXPECT_FALSE(running);
    EXPECT_EQ(task.starts, 3);
    EXPECT_EQ(task.reports, 1);
    EXPECT_EQ(task.result, eResult::kFailed);
}

// A retry used to append its answer to the bytes the failed attempt had
// already written: a chart file of twice its size, reported as 200.
TEST_F(CurlSessionTest, ARetryAfterACutAnswerEndsWithExactlyTheBody) {
    const std::string body(50000, 'b');
    std::atomic<int> attempts{0};
    LoopbackServer server(certificate.get());
    server.On("GET", "*", [&](const ReceivedRequest&) {
        // The counter is raised while the answer is built, so the line below sees 1 for the first
        // attempt and cuts the body after 25000 of its 50000 bytes. The second attempt carries
        // X-Attempt 2 and is sent whole.
        Answer answer = Respond(200, body, {{"X-Attempt", std::to_string(++attempts)}});
        if (attempts == 1) answer.closeAfterBodyBytes = body.size() / 2;
        return answer;
    });
    Reports reports;
    const std::string path = (folder.path() / "cut.bin").string();
    auto data = session->dataTask(Request(server.Url("/data")), reports.Data());
    data->SetRetryNumber(1);
    data->Execute();
    ASSERT_TRUE(reports.WaitFor(1));
    EXPECT_EQ(reports.All()[0].status, 200);
    EXPECT_EQ(reports.All()[0].body, body);
    // The headers are the retry's alone.
    EXPECT_EQ(reports.All()[0].headers.at(UNI::String("X-Attempt")), UNI::String("2"));

    // Reset only after the data task has reported, so that the download's first attempt is cut as
    // well and its file already holds half a body when the retry begins.
    attempts = 0;
    auto download =
        session->downloadTask(Request(server.Url("/file")), UNI::String(path), reports.Download());
    download->SetRetryNumber(1);
    download->Execute();
    // reports is shared by both tasks and already holds the data task's report, so the download's
    // is the second, at index 1.
    ASSERT_TRUE(reports.WaitFor(2));
    EXPECT_EQ(reports.All()[1].status, 200);
    EXPECT_EQ(ReadFile(path), body);
}

TEST_F(CurlSessionTest, ARetriedPostSendsItsWholeBodyAgain) {
    std::atomic<int> attempts{0};
    LoopbackServer server(certificate.get());
    server.On("POST", "/post", [&](const ReceivedRequest&) {
        Answer answer = Respond(200, "ok");
        // The server has read the first request by the time it drops the connection, so the body
        // was already consumed once. The retry passes only if the client goes back to its start.
        if (++attempts == 1) answer.drop = true;
        return answer;
    });
    const Report r = Run(Request(server.Url("/post"), eHttpMethod::kPost, "the-body"), 1);
    EXPECT_EQ(r.status, 200);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body, "the-body");
}

TEST_F(CurlSessionTest, ACertificateForAnotherNameIsRefused) {
    // Signed by the authority the client trusts, so the name is the only thing wrong and the
    // refusal cannot come from the chain check.
    const auto elsewhere = testsupport::TestCertificate::ForName(authority, "elsewhere.invalid");
    LoopbackServer server(elsewhere.get());
    server.On("GET", "/", Respond(200, "x"));
    const Report r = Run(Request(server.Url("/")));
    EXPECT_EQ(r.result, eResult::kFailed);
    // The refusal has to come during the TLS handshake, before the request line and its headers
    // are sent.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CurlSessionTest, ACertificateOfAnUntrustedAuthorityIsRefused) {
    const testsupport::TestCertificate stranger;  // its own authority, not trusted
    LoopbackServer server(&stranger);
    server.On("GET", "/", Respond(200, "x"));
    const Report r = Run(Request(server.Url("/")));
    EXPECT_EQ(r.result, eResult::kFailed);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CurlSessionTest, PlainHttpOnlyWhenTheSettingsAllowIt) {
    testsupport::LoopbackServer plain([](const testsupport::ReceivedRequest&) {
        return testsupport::Reply{
            "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nplain"};
    });
    Report r = Run(Request(plain.Url("/")));
    EXPECT_EQ(r.result, eResult::kFailed);
    EXPECT_TRUE(plain.Requests().empty());
    // The manager, the executor and the current session were all created before this change, so it
    // only takes effect if the settings are read again later than that.
    vmh::Net::SetTransportSettings({authority.pemPath, true});
    r = Run(Request(plain.Url("/")));
    EXPECT_EQ(r.result, eResult::kCompleted);
    EXPECT_EQ(r.body, "plain");
}

TEST_F(CurlSessionTest, ARedirectToPlainHttpIsNotFollowed) {
    testsupport::LoopbackServer plain([](const testsupport::ReceivedRequest&) {
        return testsupport::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"};
    });
    LoopbackServer server(certificate.get());
    // The request has no header lines of its own, so the rule about other origins does not apply;
    // what stops the redirect is the change from https to http. It ends as a failure, not as a
    // completed 302.
    server.On("GET", "/", Respond(302, "", {{"Location", plain.Url("/")}}));
    const Report r = Run(Request(server.Url("/")));
    EXPECT_EQ(r.result, eResult::kFailed);
    EXPECT_TRUE(plain.Requests().empty());
}

// A request's own header lines hold tokens: a redirect takes them to another
// path of the same server, never to another origin (here: another port).
struct OriginCase {
    const char* name;
    bool ownHeader;
    const char* start;  // "/same": same origin; "/away": the other server; "/hop": same, then away
    eResult result;
    std::int64_t status;
    bool otherReached;
};

// The third row guards against comparing only the first hop: /hop leads to /away on the same
// server, and /away then leads to the other one. The last row shows that another origin is
// acceptable when there is nothing of the caller's to carry there.
const OriginCase kOriginCases[] = {
    {"SameOriginKeepsTheHeader", true, "/same", eResult::kCompleted, 200, false},
    {"AnotherOriginFails", true, "/away", eResult::kFailed, -1, false},
    {"AnotherOriginAfterASameOriginHopFails", true, "/hop", eResult::kFailed, -1, false},
    {"WithoutOwnHeadersAnotherOriginIsFollowed", false, "/away", eResult::kCompleted, 200, true},
};

class CurlRedirectOriginTest : public CurlSessionTest,
                               public testing::WithParamInterface<OriginCase> {};

TEST_P(CurlRedirectOriginTest, OwnHeadersStayOnTheOrigin) {
    const OriginCase c = GetParam();
    LoopbackServer other(certificate.get());
    other.On("GET", "*", Respond(200, "elsewhere"));
    LoopbackServer server(certificate.get());
    server.On("GET", "/same", Respond(302, "", {{"Location", server.Url("/landed")}}));
    server.On("GET", "/away", Respond(307, "", {{"Location", other.Url("/landed")}}));
    // A relative location, unlike the absolute ones above, so the client must resolve it against
    // the current server and still see it as the same origin.
    server.On("GET", "/hop", Respond(301, "", {{"Location", "/away"}}));
    server.On("GET", "/landed", Respond(200, "landed"));
    auto request = Request(server.Url(c.start));
    if (c.ownHeader) request->headers[UNI::String("X-Orvane-Developer-Token")] = UNI::String("s");
    // A refused redirect is not tried again.
    const Report r = Run(std::move(request), 2);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(other.Requests().size(), c.otherReached ? 1u : 0u);
    for (const auto& received : other.Requests())
        EXPECT_EQ(received.Header("X-Orvane-Developer-Token"), "");
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    if (c.result == eResult::kFailed) {
        // /hop reaches the server twice, as /hop and as /away, and /away only once. As Run allows
        // two retries, larger counts would mean that the refused redirect was tried again.
        EXPECT_EQ(requests.size(), std::string(c.start) == "/hop" ? 2u : 1u);
    }
    if (c.ownHeader && c.result == eResult::kCompleted) {
        EXPECT_EQ(requests.back().target, "/landed");
        EXPECT_EQ(requests.back().Header("X-Orvane-Developer-Token"), "s");
    }
}

INSTANTIATE_TEST_SUITE_P(Redirects, CurlRedirectOriginTest, testing::ValuesIn(kOriginCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlSessionTest, ARunningTaskAbortedReportsAbortedOnce) {
    // Declared before the server, whose handlers refer to it, so it is destroyed after the server.
    // The same order is kept in the tests below.
    Holds holds;
    LoopbackServer server(certificate.get());
    server.On("GET", "*", [&](const ReceivedRequest&) { return holds.Held(Respond(200, "late")); });
    Reports reports;
    auto task = session->dataTask(Request(server.Url("/held")), reports.Data());
    task->Execute();
    // Without this wait the abort could hit a task that is still queued, which is the case of the
    // next test.
    ASSERT_TRUE(testsupport::Eventually([&] { return holds.Waiting() == 1; }));
    EXPECT_TRUE(task->Abort());
    ASSERT_TRUE(reports.WaitFor(1));
    // Let go only after the abort was reported, so the late answer cannot win. The session is then
    // destroyed before the count is read, which would expose a second report.
    holds.Release();
    session.reset();
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].result, eResult::kAborted);
    EXPECT_EQ(reports.All()[0].status, -1);
}

TEST_F(CurlSessionTest, AQueuedTaskAbortedSendsNothing) {
    Holds holds;
    LoopbackServer server(certificate.get());
    server.On("GET", "*", [&](const ReceivedRequest&) { return holds.Held(Respond(200, "x")); });
    Reports reports;
    std::vector<std::unique_ptr<NetworkManager::Task>> running;
    for (int i = 0; i < 10; ++i) {
        running.push_back(session->dataTask(Request(server.Url("/busy")), reports.Data()));
        running.back()->Execute();
    }
    // All ten transfers are at the server: the eleventh waits in its queue.
    ASSERT_TRUE(testsupport::Eventually([&] { return holds.Waiting() == 10; }));
    auto queued = session->dataTask(Request(server.Url("/queued")), reports.Data());
    queued->Execute();
    EXPECT_TRUE(queued->Abort());
    ASSERT_TRUE(reports.WaitFor(1));
    // The ten running transfers are still held, so the first report to arrive can only be that of
    // the aborted task.
    EXPECT_EQ(reports.All()[0].result, eResult::kAborted);
    holds.Release();
    ASSERT_TRUE(reports.WaitFor(11));
    session.reset();
    EXPECT_EQ(reports.Count(), 11u);
    for (const auto& request : server.Requests()) EXPECT_EQ(request.target, "/busy");
    EXPECT_EQ(server.Requests().size(), 10u);
}

TEST_F(CurlSessionTest, AtMostTenTransfersRunAtOnce) {
    Holds holds;
    LoopbackServer server(certificate.get());
    server.On("GET", "*", [&](const ReceivedRequest&) { return holds.Held(Respond(200, "x")); });
    Reports reports;
    std::vector<std::unique_ptr<NetworkManager::Task>> tasks;
    for (int i = 0; i < 12; ++i) {
        tasks.push_back(session->dataTask(Request(server.Url("/n")), reports.Data()));
        tasks.back()->Execute();
    }
    // Twelve tasks were started but only ten reach the server. The other two cannot arrive until a
    // transfer ends, and none can end while the answers are held.
    ASSERT_TRUE(testsupport::Eventually([&] { return holds.Waiting() == 10; }));
    EXPECT_EQ(server.Requests().size(), 10u);
    holds.Release();
    // The two left over start as soon as transfers finish, and are held.
    ASSERT_TRUE(testsupport::Eventually([&] { return holds.Waiting() == 2; }));
    holds.Release();
    ASSERT_TRUE(reports.WaitFor(12));
    EXPECT_EQ(server.Requests().size(), 12u);
}

TEST_F(CurlSessionTest, ATimeOutFailsAsynchronouslyAndTimesOutSynchronously) {
    Holds holds;
    LoopbackServer server(certificate.get());
    server.On("GET", "*",
              [&](const ReceivedRequest&) { return holds.Held(Respond(200, "never")); });
    auto request = Request(server.Url("/slow"));
    request->timeout = 1;
    const Report async = Run(std::move(request));
    // The same time-out is reported differently by the two ways of running: kFailed with status -1
    // after Execute, kTimedOut after ExecuteSync. Callers that want to tell a time-out apart can
    // do so only with the latter.
    EXPECT_EQ(async.result, eResult::kFailed);
    EXPECT_EQ(async.status, -1);

    Reports reports;
    request = Request(server.Url("/slow"));
    request->timeout = 1;
    auto task = session->dataTask(std::move(request), reports.Data());
    task->ExecuteSync();
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].result, eResult::kTimedOut);
    holds.Release();
}

TEST_F(CurlSessionTest, ASynchronousRunReportsOnTheCallersThread) {
    LoopbackServer server(certificate.get());
    server.On("GET", "/sync", Respond(404, "no"));
    Reports reports;
    auto task = session->dataTask(Request(server.Url("/sync")), reports.Data());
    task->ExecuteSync();
    // There is no wait before this check: the report must have been delivered by the time
    // ExecuteSync returns.
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].result, eResult::kCompleted);
    EXPECT_EQ(reports.All()[0].status, 404);
    EXPECT_EQ(reports.All()[0].body, "no");
}

TEST_F(CurlSessionTest, ACompletionMayDestroyAnotherSessionWithATransferRunning) {
    Holds holds;
    LoopbackServer server(certificate.get());
    server.On("GET", "/quick", Respond(200, "quick"));
    server.On("GET", "/held",
              [&](const ReceivedRequest&) { return holds.Held(Respond(200, "late")); });
    auto other = manager->CreateNetworkSession();
    Reports otherReports;
    auto held = other->dataTask(Request(server.Url("/held")), otherReports.Data());
    held->Execute();
    ASSERT_TRUE(testsupport::Eventually([&] { return holds.Waiting() == 1; }));
    std::atomic<bool> destroyed{false};
    auto quick = session->dataTask(
        Request(server.Url("/quick")),
        [&](const std::string&, const UNI::String&, const NetworkManager::HttpResponse&, eResult) {
            // Destroys the other session from inside a completion while its transfer is held at
            // the server. This must neither deadlock nor lose that task's report, which has to be
            // delivered before reset returns, since the flag is set right after it and the count
            // is then checked without a wait.
            other.reset();
            destroyed = true;
        });
    quick->Execute();
    ASSERT_TRUE(testsupport::Eventually([&] { return destroyed.load(); }));
    ASSERT_EQ(otherReports.Count(), 1u);
    EXPECT_EQ(otherReports.All()[0].result, eResult::kAborted);
    holds.Release();
}

}  // namespace curl_session_test
