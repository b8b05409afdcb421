#pragma once
// An HTTPS server on 127.0.0.1 for the session network manager's tests and
// benchmark: every connection on its own thread and kept alive across
// requests, so that ten transfers run at once; each answer scripted per
// request (whole, held open until released, or cut after some bytes); a log
// of what arrived and a count of connections.

#include <openssl/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nettest {

// A certificate with one subject-alternative name ("IP:127.0.0.1",
// "DNS:elsewhere.invalid"), signed by itself as its own authority, kept as a
// PEM file (removed with the object) that clients are told to trust.
struct NamedCertificate {
    explicit NamedCertificate(const std::string& subjectAltName);
    ~NamedCertificate();
    NamedCertificate(const NamedCertificate&) = delete;
    NamedCertificate& operator=(const NamedCertificate&) = delete;

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string pemPath;
};

struct ServedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in order, as sent
    std::string body;
    int connection = 0;  // which connection (1 for the first accepted)

    // The first value of that name, names compared without case; none when
    // absent.
    std::optional<std::string> Header(const std::string& name) const;
};

struct ServedAnswer {
    std::string raw;  // the whole HTTP response as sent
    // Send only this many bytes of raw, then drop the connection.
    std::optional<std::size_t> closeAfterBytes;
    // Send nothing until Release() (or the client leaves, or the server stops).
    bool hold = false;
    // Drop the connection without answering.
    bool closeAtOnce = false;
};

// A complete answer with Content-Length; extra lines are "Name: value".
ServedAnswer Respond(int status, const std::string& body,
                     const std::vector<std::string>& headerLines = {});

class ConcurrentHttpsServer {
public:
    using Handler = std::function<ServedAnswer(const ServedRequest&)>;

    ConcurrentHttpsServer(const NamedCertificate& certificate, Handler handler);
    // Drops every connection and joins its threads.
    ~ConcurrentHttpsServer();
    ConcurrentHttpsServer(const ConcurrentHttpsServer&) = delete;
    ConcurrentHttpsServer& operator=(const ConcurrentHttpsServer&) = delete;

    // "https://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    int Port() const { return port_; }

    std::vector<ServedRequest> Requests() const;
    int Connections() const { return connections_.load(); }
    // How many requests are held open now.
    int Held() const;
    // Lets every held request go on: each is then answered with its raw.
    void Release();

private:
    void Serve();
    void HandleConnection(int fd, int number);
    bool WaitReadable(int fd, SSL* ssl);

    Handler handler_;
    SSL_CTX* ctx_ = nullptr;
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    int held_ = 0;
    long releaseGeneration_ = 0;
    std::vector<std::thread> workers_;
    std::vector<ServedRequest> requests_;
};

// A port on 127.0.0.1 on which nothing listens (bound once, then closed).
int ClosedLoopbackPort();

}  // namespace nettest
