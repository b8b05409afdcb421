#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/generous_wait.h"

namespace testsupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One HTTP request as the loopback server read it.
struct ReceivedRequest {
    std::string method;
    // The request target as sent: path and, after "?", the raw query.
    std::string target;
    std::string path;
    // The text after the first "?" of the target, undecoded; empty when none.
    std::string query;
    std::string version;
    // Every header line in the order sent, names as the client spelled them.
    HeaderList headers;
    // The body, with a chunked transfer coding removed.
    std::string body;
    // Which connection carried it (1 for the server's first), so a test can
    // see whether a client reused a connection.
    int connection = 0;
    // True when the server answered "Expect: 100-continue" with an interim 100.
    bool continued = false;

    // The first header of that name (names compare without case); empty when
    // there is none.
    std::string Header(const std::string& name) const;
};

// What a legacy handler does with one request: answer with `raw` (a whole
// HTTP response, after which the connection closes), or hold the connection
// open without answering.
struct Reply {
    std::string raw;
    bool hang = false;
};

// A point an answer stops at until the test releases it, so that "slow"
// servers are driven by the test instead of by a clock. Every answer that
// reaches it counts; a server being destroyed lets its waiting answers go.
class Hold {
public:
    void Release();
    // How many answers have reached the hold so far.
    int Reached() const;
    // True once `count` answers have reached it; false after kGenerousWait.
    bool WaitReached(int count) const;

private:
    friend class LoopbackServer;
    // Waits until released or until `abandon` turns true (checked whenever
    // the hold is notified).
    void Wait(const std::atomic<bool>& abandon);
    void Notify();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool released_ = false;
    int reached_ = 0;
};

// A scripted answer. The server adds Content-Length (or the chunked coding),
// Content-Encoding for gzip and Connection: close when it will close, unless
// `headers` already name them; a HEAD request gets the head alone.
struct Answer {
    int status = 200;
    // Empty: the usual phrase of the status.
    std::string reason;
    HeaderList headers;
    std::string body;
    // Sent gzip-compressed, with "Content-Encoding: gzip".
    bool gzip = false;
    // Sent with "Transfer-Encoding: chunked", in chunks of at most this many
    // bytes (0 = one chunk).
    bool chunked = false;
    std::size_t chunkBytes = 0;
    // The head goes out whole, then only this many bytes of the (coded) body,
    // then the connection closes: a transfer cut mid-body.
    std::optional<std::size_t> closeAfterBodyBytes;
    // Stops before sending the body byte at `holdAtBodyByte` (0: before the
    // head) until the test releases the hold.
    std::shared_ptr<Hold> hold;
    std::size_t holdAtBodyByte = 0;
    // The connection closes after this answer even when the client would keep
    // it.
    bool close = false;
    // Closes the connection without writing anything.
    bool drop = false;
    // With closeAfterBodyBytes or drop: the connection is reset instead of
    // closed, so the client's next read fails (a receive error) instead of
    // meeting the end of the stream.
    bool reset = false;
    // A large body made piece by piece instead of held in `body`: `fill`
    // writes the `n` bytes from `offset` on into `out`. Sent with
    // Content-Length, never coded, so that a transfer of a hundred megabytes
    // costs the server no more than a piece.
    std::function<void(std::size_t offset, char* out, std::size_t n)> fill;
    std::size_t fillBytes = 0;
};

// The value of `name` in a raw query ("a=1&b=x%20y"), percent-decoded ("+"
// as a space); none when the query lacks it.
std::optional<std::string> QueryParameter(const std::string& query, const std::string& name);

// A whole HTTP/1.1 response for a legacy handler's Reply: the status, the
// extra header lines as given (each ending in "\r\n"), Content-Length and
// "Connection: close", then the body.
std::string RawAnswer(int status, const std::string& body, const std::string& headerLines = {});

// Shorthands for the common answers.
Answer TextAnswer(int status, std::string body, std::string contentType = "text/plain");
Answer JsonAnswer(int status, std::string json);

// A certificate authority made afresh for the test (its own key and a
// self-signed certificate), kept as a PEM file at pemPath for clients that
// are told to trust it; the file is removed with the object.
class TestAuthority {
public:
    TestAuthority();
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    std::string pemPath;

private:
    friend class TestCertificate;
    struct Keys;
    std::unique_ptr<Keys> keys_;
};

// A server certificate and its key. pemPath is the file a client trusts to
// accept it: the certificate itself when self-signed, its authority's file
// when signed by one.
class TestCertificate {
public:
    // Self-signed for 127.0.0.1, usable as its own authority.
    TestCertificate();
    // Signed by `authority` for the given subject alternative names, each
    // "IP:<address>" or "DNS:<name>".
    TestCertificate(const TestAuthority& authority, const std::vector<std::string>& names);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    // Signed for 127.0.0.1 and localhost: what a client reaching the
    // loopback server by either name accepts.
    static std::unique_ptr<TestCertificate> ForLoopback(const TestAuthority& authority);
    // Signed for `name` alone: a client reaching 127.0.0.1 with every check
    // on refuses it.
    static std::unique_ptr<TestCertificate> ForName(const TestAuthority& authority,
                                                    const std::string& name);

    std::string pemPath;

private:
    friend class LoopbackServer;
    struct Keys;
    std::unique_ptr<Keys> keys_;
    std::string ownPem_;  // the self-signed certificate's file, removed with it
};

// An HTTP/1.1 server on 127.0.0.1 (a port the system picks), one thread per
// connection, keep-alive for scripted answers; with a certificate it speaks
// TLS. Requests are answered by a legacy handler (one request per
// connection) or by answers scripted per method and path; every request with
// a readable head and body is logged before it is answered, and one whose
// Content-Length or chunked body is malformed is answered 400 without being
// logged, the server serving on.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;
    // Runs on the connection's thread, so it may run for several requests at
    // once.
    using Responder = std::function<Answer(const ReceivedRequest&)>;

    explicit LoopbackServer(Handler handler, const TestCertificate* tls = nullptr);
    // Scripted: a request no route matches is answered 404.
    explicit LoopbackServer(const TestCertificate* tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Every request with this method ("*": any) and path (the target before
    // "?"; a trailing "*" matches any rest) gets the answer. Of the routes
    // that match, the one added last answers, so a test overrides a fake's
    // answer by adding its own; one for the same method and path replaces
    // the earlier.
    void On(const std::string& method, const std::string& path, Answer answer);
    void On(const std::string& method, const std::string& path, Responder responder);
    // Answers the next matching request once, ahead of the routes; several
    // are given in the order queued.
    void Once(const std::string& method, const std::string& path, Answer answer);
    // A matching request that expects 100-continue gets `answer` instead of
    // the interim 100, its body unread, and the connection closes.
    void RefuseExpectation(const std::string& method, const std::string& path, Answer answer);
    // Whether "Expect: 100-continue" gets an interim 100 (the default); when
    // not, the server waits for the body the client sends after its own wait.
    void SetSendContinue(bool send);

    // "http(s)://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    // The same through a host name ("localhost", or the name of a
    // certificate made by ForName); the client must be told that the name is
    // 127.0.0.1 (libcurl's resolve list), so no lookup leaves the host.
    std::string UrlForName(const std::string& name, const std::string& path) const;
    int Port() const { return port_; }
    std::vector<ReceivedRequest> Requests() const;
    // True once `count` requests are logged; false after `limit`.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = kGenerousWait) const;
    // Connections accepted so far, and the most that were open at once.
    int Connections() const;
    int MaxOpenConnections() const;
    // The most requests that were being answered at once (from the end of
    // the head to the last byte of the answer).
    int MaxRequestsInFlight() const;
    // Every answer waits, after its request is logged, until `count`
    // requests wait together (fewer once fewer than `count` of `total`
    // remain), then those go on together: a client that runs fewer than
    // `count` transfers at once leaves them waiting (kGenerousWait), one
    // that runs more shows it in MostHeldAtOnce. 0 ends the holding.
    void HoldUntilWaiting(int count, int total);
    int MostHeldAtOnce() const;

private:
    struct Route;
    struct Connection;

    void Start(const TestCertificate* tls);
    void Serve();
    void RunConnection(Connection* connection);
    bool ServeRequest(Connection& c, std::string& in);
    std::optional<Answer> Match(const ReceivedRequest& request, bool expectation);
    bool SendAnswer(Connection& c, const ReceivedRequest& request, Answer answer, bool keepAlive);
    void WaitAtHold(Hold& hold);
    void WaitForCompany();

    Handler handler_;
    std::mutex handlerMutex_;  // taken alone, around each call of handler_
    void* ctx_ = nullptr;      // SSL_CTX, kept out of this header
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;

    // One lock for the routes, the log and the connection list; never held
    // while a responder runs or a socket is read or written.
    mutable std::mutex mutex_;
    mutable std::condition_variable logged_;
    std::vector<Route> routes_;
    std::vector<Route> once_;
    std::vector<Route> refusals_;
    bool sendContinue_ = true;
    std::vector<ReceivedRequest> requests_;
    std::list<std::unique_ptr<Connection>> connections_;
    std::vector<std::shared_ptr<Hold>> holds_;
    int accepted_ = 0;
    int open_ = 0;
    int maxOpen_ = 0;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
    // HoldUntilWaiting's state.
    std::condition_variable companyChanged_;
    int companyCount_ = 0;
    int companyTotal_ = 0;
    int companyWaiting_ = 0;
    int companyGone_ = 0;
    long companyRound_ = 0;
    int mostHeld_ = 0;
};

}  // namespace testsupport
