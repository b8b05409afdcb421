#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/foundation/host_error.h"
#include "host/net/host_http_error.h"
#include "host/net/host_http_request.h"

// The HTTP client in place of the platform's URL session, over libcurl.
//
// One libcurl multi handle per session, driven by the session's own worker
// thread. Completions and progress reports run on the session's serial
// queue (a host::OperationQueue), never on the main thread; callers that
// touch the interface move to the main queue themselves.
//
// Only http and https are spoken, also across redirects: a redirect to any
// other scheme fails the task with kUnsupportedURL. TLS peers and host names
// are always verified; a session may trust one extra CA certificate (PEM)
// besides the system's (tests use it for their own loopback servers).

namespace host {

class OperationQueue;
class HttpSession;
struct HttpSessionCore;

// Bytes of the response body received so far and the length the server
// announced (-1 when it announced none). Reports may be coalesced: a report
// waiting on the queue shows the latest counts when it runs.
using HttpProgressHandler = std::function<void(std::int64_t done, std::int64_t expected)>;
// The response is absent when no response arrived; the error is set on
// failure (an HTTP error status is a response, not an error).
using HttpDataCompletion =
    std::function<void(const std::optional<HttpResponse>& response, const std::string& body,
                       const std::optional<Error>& error)>;
// On success `file` names the downloaded body at a temporary place; it is
// removed when the completion returns, so the completion moves it away.
using HttpDownloadCompletion =
    std::function<void(const std::optional<HttpResponse>& response, const std::string& file,
                       const std::optional<Error>& error)>;

class HttpTask : public std::enable_shared_from_this<HttpTask> {
public:
    enum class State { kSuspended, kRunning, kCanceling, kCompleted };

    // Starts a suspended task; does nothing otherwise.
    void Resume();
    // Stops the task; its completion runs with kCancelled unless it has
    // already completed. Safe from any thread, completions included.
    void Cancel();

    State state() const { return state_.load(); }
    std::uint64_t identifier() const { return identifier_; }
    const HttpRequest& request() const { return request_; }

    ~HttpTask();
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

private:
    friend class HttpSession;
    friend struct HttpSessionCore;
    enum class Kind { kData, kDownload };
    HttpTask(std::weak_ptr<HttpSessionCore> core, std::uint64_t identifier, Kind kind,
             HttpRequest request, HttpProgressHandler progress);

    const std::weak_ptr<HttpSessionCore> core_;
    const std::uint64_t identifier_;
    const Kind kind_;
    const HttpRequest request_;
    const HttpProgressHandler progress_;
    HttpDataCompletion dataCompletion_;
    HttpDownloadCompletion downloadCompletion_;
    std::atomic<State> state_{State::kSuspended};
};

struct HttpSessionConfiguration {
    // Headers added to every request unless the request sets them.
    HttpHeaders additionalHeaders;
    // PEM file of one more CA to trust besides the system's; empty: none.
    std::string extraCaFile;
    // Where download tasks write; empty: $TMPDIR, else /tmp.
    std::string downloadDirectory;
    long maxRedirects = 16;
    std::string queueName = "host.http.session";
};

class HttpSession {
public:
    explicit HttpSession(HttpSessionConfiguration configuration = {});
    // Cancels every task, waits for their completions and stops the worker.
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // The process-wide session with the default configuration.
    static HttpSession& Shared();

    // Tasks start suspended: call Resume().
    std::shared_ptr<HttpTask> DataTask(HttpRequest request, HttpDataCompletion completion,
                                       HttpProgressHandler progress = {});
    std::shared_ptr<HttpTask> DownloadTask(HttpRequest request, HttpDownloadCompletion completion,
                                           HttpProgressHandler progress = {});

    // Cancels every task that has not completed.
    void CancelAll();
    // The queue the completions run on.
    OperationQueue& DelegateQueue();

private:
    std::shared_ptr<HttpSessionCore> core_;
};

}  // namespace host
