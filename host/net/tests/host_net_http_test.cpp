#include "host/net/host_http_session.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

namespace {

using host::HttpErrorCode;
using host::HttpRequest;
using host::HttpSession;
using host::HttpSessionConfiguration;

constexpr auto kWait = std::chrono::seconds(20);

struct ReceivedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string Header(const std::string& name) const {
        for (const auto& [k, v] : headers) {
            if (host::HttpHeaderNameEquals(k, name)) return v;
        }
        return {};
    }
};

// What the server does with one request: answer with `raw` (a whole HTTP
// response), or hold the connection open without answering.
struct Reply {
    std::string raw;
    bool hang = false;
};

std::string Ok(const std::string& body, const std::string& extraHeaders = {}) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
           "Connection: close\r\n\r\n" + body;
}

// A self-signed certificate for 127.0.0.1, made afresh for the test.
struct TestCertificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string pemPath;

    TestCertificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("hostnet test"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert, key, EVP_sha256());
        pemPath = (std::filesystem::temp_directory_path() / ("hostnet-ca-" + std::to_string(::getpid()) + ".pem"))
                      .string();
        FILE* f = std::fopen(pemPath.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
    ~TestCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
        std::remove(pemPath.c_str());
    }
};

// A loopback server on 127.0.0.1 answering one connection at a time; with a
// certificate it speaks TLS.
class TestServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    explicit TestServer(Handler handler, const TestCertificate* tls = nullptr) : handler_(std::move(handler)) {
        if (tls != nullptr) {
            ctx_ = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate(ctx_, tls->cert);
            SSL_CTX_use_PrivateKey(ctx_, tls->key);
        }
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        if (::pipe(stop_) != 0) std::abort();
        thread_ = std::thread([this] { Serve(); });
    }

    ~TestServer() {
        [[maybe_unused]] ssize_t n = ::write(stop_[1], "x", 1);
        thread_.join();
        ::close(listen_);
        ::close(stop_[0]);
        ::close(stop_[1]);
        if (ctx_ != nullptr) SSL_CTX_free(ctx_);
    }

    std::string Url(const std::string& path) const {
        return std::string(ctx_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::vector<ReceivedRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    bool Stopped(int fd, int timeoutMs = -1) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        ::poll(fds, 2, timeoutMs);
        return (fds[1].revents & POLLIN) != 0;
    }

    void Serve() {
        while (!Stopped(listen_)) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            SSL* ssl = nullptr;
            if (ctx_ != nullptr) {
                ssl = SSL_new(ctx_);
                SSL_set_fd(ssl, fd);
                if (SSL_accept(ssl) <= 0) {  // the client refused us
                    SSL_free(ssl);
                    ::close(fd);
                    continue;
                }
            }
            HandleConnection(fd, ssl);
            if (ssl != nullptr) {
                SSL_shutdown(ssl);
                SSL_free(ssl);
            }
            ::close(fd);
        }
    }

    long Read(int fd, SSL* ssl, char* buffer, std::size_t size) {
        if (ssl != nullptr) return SSL_read(ssl, buffer, static_cast<int>(size));
        if (Stopped(fd, 10000)) return -1;
        return ::read(fd, buffer, size);
    }

    void Write(int fd, SSL* ssl, const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            const long n = ssl != nullptr ? SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done))
                                          : ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    void HandleConnection(int fd, SSL* ssl) {
        std::string in;
        char buffer[4096];
        std::size_t headerEnd;
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
            const long n = Read(fd, ssl, buffer, sizeof buffer);
            if (n <= 0) return;
            in.append(buffer, static_cast<std::size_t>(n));
        }
        ReceivedRequest request;
        const std::string head = in.substr(0, headerEnd);
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        request.method = first.substr(0, first.find(' '));
        request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
        std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            std::size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(pos, end - pos);
            const std::size_t colon = line.find(':');
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            request.headers.emplace_back(line.substr(0, colon), value);
            pos = end + 2;
        }
        const std::string lengthText = request.Header("Content-Length");
        const std::size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
        request.body = in.substr(headerEnd + 4);
        while (request.body.size() < length) {
            const long n = Read(fd, ssl, buffer, sizeof buffer);
            if (n <= 0) return;
            request.body.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        const Reply reply = handler_(request);
        if (reply.hang) {
            Stopped(fd);  // until the client goes away or the test ends
            return;
        }
        Write(fd, ssl, reply.raw);
    }

    Handler handler_;
    SSL_CTX* ctx_ = nullptr;
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
};

struct DataResult {
    std::optional<host::HttpResponse> response;
    std::string body;
    std::optional<host::Error> error;
    bool onMainThread = true;
};

DataResult Fetch(HttpSession& session, HttpRequest request) {
    std::promise<DataResult> done;
    auto task = session.DataTask(std::move(request), [&](const auto& response, const auto& body, const auto& error) {
        done.set_value({response, body, error, host::main_queue::isMainThread()});
    });
    task->Resume();
    auto future = done.get_future();
    EXPECT_EQ(future.wait_for(kWait), std::future_status::ready);
    return future.get();
}

std::int64_t Code(HttpErrorCode code) { return static_cast<std::int64_t>(code); }

class HostHttp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Nothing here may reach past the loopback, not even through a proxy.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
    }
};

TEST_F(HostHttp, Get_DeliversStatusHeadersAndBodyOffTheMainThread) {
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("hello", "X-Answer: 42\r\n")}; });
    HttpSession session;
    HttpRequest request(server.Url("/path?q=1"));
    request.SetHeader("X-Client", "hostnet");
    const DataResult result = Fetch(session, request);

    ASSERT_FALSE(result.error) << result.error->description();
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode, 200);
    EXPECT_EQ(result.body, "hello");
    EXPECT_EQ(result.response->Header("x-answer"), "42");
    EXPECT_EQ(result.response->expectedContentLength, 5);
    EXPECT_FALSE(result.onMainThread);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/path?q=1");
    EXPECT_EQ(server.Requests()[0].Header("X-Client"), "hostnet");
}

TEST_F(HostHttp, Post_SendsBodyAndHeadersAndReportsHttpErrorsAsResponses) {
    TestServer server([](const ReceivedRequest&) {
        return Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope"};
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
    const ReceivedRequest got = server.Requests().at(0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, "accesstoken=a&appid=b");
    EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HostHttp, CachePolicy_IgnoringLocalCacheAsksForRevalidation) {
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("")}; });
    HttpSession session;
    HttpRequest plain(server.Url("/a"));
    Fetch(session, plain);
    HttpRequest reload(server.Url("/b"));
    reload.cachePolicy = host::HttpCachePolicy::kReloadIgnoringLocalCacheData;
    Fetch(session, reload);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("Cache-Control"), "");
    EXPECT_EQ(requests[1].Header("Cache-Control"), "no-cache");
    EXPECT_EQ(requests[1].Header("Pragma"), "no-cache");
}

TEST_F(HostHttp, HeaderWithLineBreak_IsNotSent) {
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("")}; });
    HttpSession session;
    HttpRequest request(server.Url("/"));
    request.SetHeader("X-Evil", "a\r\nX-Injected: 1");
    request.SetHeader("X-Good", "fine");
    Fetch(session, request);
    const ReceivedRequest got = server.Requests().at(0);
    EXPECT_EQ(got.Header("X-Injected"), "");
    EXPECT_EQ(got.Header("X-Evil"), "");
    EXPECT_EQ(got.Header("X-Good"), "fine");
}

TEST_F(HostHttp, Timeout_FailsWhenTheServerStaysSilent) {
    TestServer server([](const ReceivedRequest&) { return Reply{{}, true}; });
    HttpSession session;
    HttpRequest request(server.Url("/slow"));
    request.timeoutSeconds = 0.3;
    const DataResult result = Fetch(session, request);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain, host::kHttpErrorDomain);
    EXPECT_EQ(result.error->code, Code(HttpErrorCode::kTimedOut));
    EXPECT_FALSE(result.response);
}

TEST_F(HostHttp, Cancel_CompletesOnceWithCancelled) {
    TestServer server([](const ReceivedRequest&) { return Reply{{}, true}; });
    HttpSession session;
    std::atomic<int> calls{0};
    std::promise<std::optional<host::Error>> done;
    auto task = session.DataTask(HttpRequest(server.Url("/never")), [&](const auto&, const auto&, const auto& error) {
        if (calls++ == 0) done.set_value(error);
    });
    task->Resume();
    // Wait until the request reached the server, then cancel it.
    for (int i = 0; i < 2000 && server.Requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    task->Cancel();
    task->Cancel();
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    const auto error = future.get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, Code(HttpErrorCode::kCancelled));
    session.DelegateQueue().waitUntilAllOperationsAreFinished(kWait);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(task->state(), host::HttpTask::State::kCompleted);
}

TEST_F(HostHttp, Cancel_BeforeResumeNeverContactsTheServer) {
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("x")}; });
    HttpSession session;
    std::promise<std::int64_t> done;
    auto task = session.DataTask(HttpRequest(server.Url("/")), [&](const auto&, const auto&, const auto& error) {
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
            EXPECT_FALSE(error);
            EXPECT_EQ(response->statusCode, 200);
            lentPath = file;
            std::ifstream in(file, std::ios::binary);
            done.set_value(std::string(std::istreambuf_iterator<char>(in), {}));
        },
        [&](std::int64_t got, std::int64_t expected) {
            std::lock_guard lock(mutex);
            progress.emplace_back(got, expected);
        });
    task->Resume();
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(future.get(), payload);
    session.DelegateQueue().waitUntilAllOperationsAreFinished(kWait);
    EXPECT_FALSE(std::filesystem::exists(lentPath)) << "the file is removed after the completion";
    EXPECT_EQ(lentPath.substr(lentPath.size() - 9), ".download");
    std::lock_guard lock(mutex);
    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1].first, progress[i].first);
    EXPECT_EQ(progress.back(), (std::pair<std::int64_t, std::int64_t>(payload.size(), payload.size())));
}

TEST_F(HostHttp, Download_FailedTransferLeavesNoFileBehind) {
    TestServer server([](const ReceivedRequest&) {
        // Announces more than it sends, then closes.
        return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort"};
    });
    const auto dir = std::filesystem::temp_directory_path() / ("hostnet-dl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        HttpSessionConfiguration config;
        config.downloadDirectory = dir.string();
        HttpSession session(config);
        std::promise<std::int64_t> done;
        auto task = session.DownloadTask(HttpRequest(server.Url("/")), [&](const auto&, const auto& file, const auto& error) {
            EXPECT_TRUE(file.empty());
            done.set_value(error ? error->code : 0);
        });
        task->Resume();
        auto future = done.get_future();
        ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
        EXPECT_EQ(future.get(), Code(HttpErrorCode::kNetworkConnectionLost));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::filesystem::remove_all(dir);
}

TEST_F(HostHttp, Redirect_ToHttpIsFollowedButOtherSchemesAreRefused) {
    TestServer server([](const ReceivedRequest& r) {
        if (r.target == "/ftp") return Reply{"HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n"};
        if (r.target == "/file") return Reply{"HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"};
        if (r.target == "/moved") return Reply{"HTTP/1.1 301 Moved\r\nLocation: /here\r\nContent-Length: 0\r\n\r\n"};
        return Reply{Ok("arrived")};
    });
    HttpSession session;
    const DataResult followed = Fetch(session, HttpRequest(server.Url("/moved")));
    ASSERT_FALSE(followed.error);
    EXPECT_EQ(followed.body, "arrived");
    EXPECT_EQ(followed.response->url, server.Url("/here"));

    for (const char* path : {"/ftp", "/file"}) {
        const DataResult refused = Fetch(session, HttpRequest(server.Url(path)));
        ASSERT_TRUE(refused.error) << path;
        EXPECT_EQ(refused.error->code, Code(HttpErrorCode::kUnsupportedURL)) << path;
    }
}

TEST_F(HostHttp, NonHttpAddress_IsRefusedWithoutTransfer) {
    HttpSession session;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "no scheme"}) {
        const DataResult result = Fetch(session, HttpRequest(url));
        ASSERT_TRUE(result.error) << url;
        EXPECT_EQ(result.error->code, Code(HttpErrorCode::kUnsupportedURL)) << url;
    }
}

TEST_F(HostHttp, Tls_SelfSignedServerFailsUnlessItsCaIsAdded) {
    TestCertificate certificate;
    TestServer server([](const ReceivedRequest&) { return Reply{Ok("secret")}; }, &certificate);
    {
        HttpSession session;
        const DataResult result = Fetch(session, HttpRequest(server.Url("/")));
        ASSERT_TRUE(result.error);
        EXPECT_TRUE(result.error->code == Code(HttpErrorCode::kServerCertificateUntrusted) ||
                    result.error->code == Code(HttpErrorCode::kSecureConnectionFailed))
            << result.error->code << " " << result.error->message;
        EXPECT_TRUE(server.Requests().empty());
    }
    HttpSessionConfiguration config;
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
    EXPECT_EQ(result.error->code, Code(HttpErrorCode::kSecureConnectionFailed));
}

TEST_F(HostHttp, Destruction_CancelsRunningTasksAndRunsTheirCompletions) {
    TestServer server([](const ReceivedRequest&) { return Reply{{}, true}; });
    std::atomic<int> cancelled{0};
    {
        HttpSession session;
        for (int i = 0; i < 3; ++i) {
            session.DataTask(HttpRequest(server.Url("/")), [&](const auto&, const auto&, const auto& error) {
                if (error && error->code == Code(HttpErrorCode::kCancelled)) ++cancelled;
            })->Resume();
        }
    }
    EXPECT_EQ(cancelled.load(), 3);
}

}  // namespace
