/*
 * Answers scripted HTTPS requests and records them along with the peak number waiting. The
 * acceptor polls the listening socket and a stop pipe and hands each connection to Serve, which
 * reads the request, records it, waits at the gate set by HoldUntilOpen and sends what the handler
 * returns. One mutex guards the shared lists, counters and flags, and one condition variable
 * announces their changes. Set the gate before the client starts. The destructor wakes and joins
 * the threads, so whatever the handler refers to must outlive the server.
 */
#pragma once
// A small HTTPS server on 127.0.0.1 for the request stack's tests, beside the
// shared loopback server: it serves connections side by side (one thread
// each), so a test can count how many transfers run at once, hold answers
// until a number of connections is open, and reset a connection after part
// of an answer (a receive error at the client). One request a connection.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"

namespace nettest {

struct Request {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in order
    std::string body;

    // Names compare without regard to case and the first match wins. The sizes are compared first,
    // since strncasecmp over k.size() characters alone would let Content match Content-Length. An
    // absent header gives an empty string, just like an empty one.
    std::string Header(const std::string& name) const {
        for (const auto& [k, v] : headers) {
            if (k.size() == name.size() && ::strncasecmp(k.c_str(), name.c_str(), k.size()) == 0)
                return v;
        }
        return {};
    }
};

struct Answer {
    std::string raw;
    // Send only this many bytes of raw, then reset the connection.
    std::size_t resetAfter = std::string::npos;
};

// "HTTP/1.1 <status> X" with a length, closing the connection.
inline std::string Http(int status, const std::string& body, const std::string& headers = {}) {
    // Http(200, "hi") gives a Content-Length of 2. Each line in headers must bring its own CRLF,
    // because the blank line that ends the head follows directly.
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           headers + "\r\n" + body;
}

class ParallelServer {
public:
    using Handler = std::function<Answer(const Request&, int index)>;

    ParallelServer(Handler handler, const testsupport::TestCertificate& certificate)
        : handler_(std::move(handler)) {
        // A client that hangs up while an answer is on its way must fail that
        // write, not end the test program.
        std::signal(SIGPIPE, SIG_IGN);
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, certificate.cert);
        SSL_CTX_use_PrivateKey(ctx_, certificate.key);
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0, so the kernel picks a free one, and getsockname reads it back for Url.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 64);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        if (::pipe(stop_) != 0) std::abort();
        acceptor_ = std::thread([this] { Accept(); });
    }

    ~ParallelServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // Wakes threads blocked on their sockets. The descriptors still belong to the Serve
            // threads, which close them.
            for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
        }
        changed_.notify_all();
        [[maybe_unused]] ssize_t n = ::write(stop_[1], "x", 1);
        // The acceptor goes first: it alone adds to connections_, so after this join the vector
        // can be walked without the lock. Holding the lock here would deadlock, as Serve needs it
        // to finish.
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        ::close(listen_);
        ::close(stop_[0]);
        ::close(stop_[1]);
        SSL_CTX_free(ctx_);
    }

    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Holds every answer until min(limit, total - answered) requests are open
    // at once, so that a client running up to `limit` transfers reaches it.
    void HoldUntilOpen(int limit, int total) {
        std::lock_guard lock(mutex_);
        holdLimit_ = limit;
        holdTotal_ = total;
    }

    int MostOpenAtOnce() const {
        // Counts requests at the gate, not connections. Without a hold a request is counted in and
        // out under one lock, so the peak then stays at 1.
        std::lock_guard lock(mutex_);
        return mostOpen_;
    }

    std::vector<Request> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Accept() {
        for (;;) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            ::poll(fds, 2, -1);
            if ((fds[1].revents & POLLIN) != 0) return;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            if (stopping_) {
                ::close(fd);
                return;
            }
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    static bool ReadRequest(SSL* ssl, Request& request) {
        std::string in;
        char buffer[4096];
        std::size_t headerEnd;
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) return false;
            in.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string head = in.substr(0, headerEnd);
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const std::size_t space = first.find(' ');
        request.method = first.substr(0, space);
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
        // from 4 on.
        request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
        std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            std::size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(pos, end - pos);
            const std::size_t colon = line.find(':');
            std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            request.headers.emplace_back(line.substr(0, colon), value);
            pos = end + 2;
        }
        // A client that sent this header may wait for the interim answer before it sends the body.
        if (::strcasecmp(request.Header("Expect").c_str(), "100-continue") == 0) {
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            SSL_write(ssl, kContinue, sizeof kContinue - 1);
        }
        const std::size_t length =
            std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
        // The last read may have gone past the head; those bytes open the body.
        request.body = in.substr(headerEnd + 4);
        while (request.body.size() < length) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) return false;
            request.body.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    void Serve(int fd) {
        {
            std::lock_guard lock(mutex_);
            // The destructor may have gone through open_ already, and a socket added now would get
            // no shutdown and could block the join.
            if (stopping_) {
                ::close(fd);
                return;
            }
            open_.push_back(fd);
        }
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        Request request;
        bool reset = false;
        if (SSL_accept(ssl) > 0 && ReadRequest(ssl, request)) {
            int index = 0;
            {
                std::unique_lock lock(mutex_);
                index = static_cast<int>(requests_.size());
                requests_.push_back(request);
                ++waiting_;
                mostOpen_ = std::max(mostOpen_, waiting_);
                changed_.notify_all();
                if (holdLimit_ > 0) {
                    // With limit 3 and total 5 the third arrival passes at once, leaving 2 waiting
                    // and 1 answered, so those two wait while a fourth and a fifth arrive and
                    // pass. After three answers min(3, 5 - 3) is 2, and the last two pass as well.
                    // The timeout lets answers go if the client does not open that many, so a test
                    // can fail on MostOpenAtOnce instead of hanging.
                    changed_.wait_for(lock, testsupport::kGenerousWait, [this] {
                        return stopping_ ||
                               waiting_ >= std::min(holdLimit_, holdTotal_ - answered_);
                    });
                }
                --waiting_;
                ++answered_;
                changed_.notify_all();
            }
            // Called without the lock, so the handler may run on several threads at once and may
            // itself call Requests().
            const Answer answer = handler_(request, index);
            // npos is the largest size_t, so without a reset the whole of raw is sent.
            const std::size_t size = std::min(answer.resetAfter, answer.raw.size());
            std::size_t done = 0;
            while (done < size) {
                const int n =
                    SSL_write(ssl, answer.raw.data() + done, static_cast<int>(size - done));
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            reset = answer.resetAfter != std::string::npos;
        }
        // Zero linger makes close send a reset. SSL_shutdown is left out on that path, since its
        // close_notify would tell the client the stream ended properly.
        if (reset) {
            // A reset rather than an orderly close: the client's next read fails.
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        } else {
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        {
            std::lock_guard lock(mutex_);
            // Taken off the list and closed under one lock, so the destructor cannot shut down a
            // number the system has given to another socket. SSL_free leaves the descriptor open,
            // as SSL_set_fd does not pass on its ownership.
            open_.erase(std::find(open_.begin(), open_.end(), fd));
            ::close(fd);
        }
    }

    Handler handler_;
    SSL_CTX* ctx_ = nullptr;
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    std::vector<std::thread> connections_;
    std::vector<int> open_;
    std::vector<Request> requests_;
    bool stopping_ = false;
    int waiting_ = 0;
    int mostOpen_ = 0;
    int answered_ = 0;
    int holdLimit_ = 0;
    int holdTotal_ = 0;
};

}  // namespace nettest
