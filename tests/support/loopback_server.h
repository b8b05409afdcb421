#pragma once

#include <openssl/types.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// One HTTP request as the loopback server read it.
struct ReceivedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (names compare without case); empty when
    // there is none.
    std::string Header(const std::string& name) const;
};

// What the server does with one request: answer with `raw` (a whole HTTP
// response), or hold the connection open without answering.
struct Reply {
    std::string raw;
    bool hang = false;
};

// A self-signed certificate for 127.0.0.1, made afresh for the test and kept
// as a PEM file (pemPath) for clients that are told to trust it; the file is
// removed with the object.
struct TestCertificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string pemPath;

    TestCertificate();
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;
};

// An HTTP server on 127.0.0.1 (a port the system picks) answering one
// connection at a time on its own thread; with a certificate it speaks TLS.
// Every request is recorded before the handler answers it; one whose
// Content-Length is not a decimal number is answered 400 without being
// recorded or handed to the handler.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    explicit LoopbackServer(Handler handler, const TestCertificate* tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http(s)://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    std::vector<ReceivedRequest> Requests() const;

private:
    bool Stopped(int fd, int timeoutMs = -1);
    void Serve();
    long Read(int fd, SSL* ssl, char* buffer, std::size_t size);
    void Write(int fd, SSL* ssl, const std::string& data);
    void HandleConnection(int fd, SSL* ssl);

    Handler handler_;
    SSL_CTX* ctx_ = nullptr;
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
};

}  // namespace testsupport
