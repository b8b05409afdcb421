/*
 * Runs HTTP transfers on one worker thread around a libcurl multi handle and reports to callers
 * through an operation queue. Resume and Cancel change a task's atomic state, leave the task or
 * its id on a list guarded by the mutex, and wake the worker. The worker drains those lists, lets
 * libcurl call back into the transfer records, and ends a transfer in Finish or Fail. Both lead to
 * Complete, whose state exchange lets a single completion through. Shutdown has to come before the
 * core's destruction, because it is what joins the worker.
 */
#include "host/net/host_http_session.h"

#include <curl/curl.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "host/net/host_redirect_guard.h"
#include "host/runloop/host_operation_queue.h"

namespace host {
namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

constexpr const char* kAllowedProtocols = "http,https";
// Upper bound for one poll, so the loop looks at its idle deadlines regularly even when no socket
// stirs. A wakeup ends the poll sooner.
constexpr long kMaxPollWaitMs = 100;

// Several sessions may be constructed at once, and libcurl's global setup should run a single time
// for the process.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasHttpScheme(const std::string& url) {
    auto startsWith = [&](std::string_view scheme) {
        return url.size() > scheme.size() &&
               HttpHeaderNameEquals(url.substr(0, scheme.size()), scheme);
    };
    return startsWith("http://") || startsWith("https://");
}

// An empty file gives ok as true with an empty string, so a caller that needs content has to test
// for that separately.
std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        ok = false;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    ok = !in.bad();
    return text.str();
}

Error MakeError(HttpErrorCode code, std::string message) {
    return Error(kHttpErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

// Folds libcurl's many results into the few codes callers compare; a result not listed becomes
// kUnknown. A callback that returns short also arrives here as CURLE_WRITE_ERROR, so Finish looks
// for a refused redirect before it asks for this mapping.
HttpErrorCode MapCurlCode(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpErrorCode::kUnsupportedURL;
        case CURLE_URL_MALFORMAT:
            return HttpErrorCode::kBadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpErrorCode::kCannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return HttpErrorCode::kCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpErrorCode::kTimedOut;
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpErrorCode::kHTTPTooManyRedirects;
        case CURLE_PEER_FAILED_VERIFICATION:
            return HttpErrorCode::kServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CRL_BADFILE:
            return HttpErrorCode::kSecureConnectionFailed;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return HttpErrorCode::kNetworkConnectionLost;
        case CURLE_WRITE_ERROR:
            return HttpErrorCode::kCannotWriteToFile;
        default:
            return HttpErrorCode::kUnknown;
    }
}

// Header lines arrive with their line ending: " text/html\r\n" becomes "text/html", and a blank
// value becomes an empty string.
std::string TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

// Coalesces progress reports: at most one waits on the queue, and it reports
// the counts as they are when it runs.
struct ProgressSlot {
    // The worker writes the counts and the queued block reads them, so they have a lock of their
    // own, apart from the core's.
    std::mutex mutex;
    std::int64_t done = 0;
    std::int64_t expected = -1;
    // True from posting a block until that block has read the counts.
    bool queued = false;
};

}  // namespace

// Lock order: the core's mutex only; libcurl and the callers' functions are
// never called with it held.
struct HttpSessionCore : std::enable_shared_from_this<HttpSessionCore> {
    // State of one running transfer, used on the worker thread. libcurl keeps raw pointers to it,
    // so it lives on the heap and must outlast its easy handle; moving the owning unique_ptr
    // leaves the address unchanged.
    struct Transfer {
        HttpSessionCore* core = nullptr;
        std::shared_ptr<HttpTask> task;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        std::string body;
        FILE* file = nullptr;
        // Empty for a data task, which is how Fail knows there is no file to remove.
        std::string partPath;
        HttpHeaders headers;
        std::int64_t received = 0;
        // Byte totals at the last call of OnTransferInfo, kept to tell real movement from a mere
        // call.
        curl_off_t lastDown = 0;
        curl_off_t lastUp = 0;
        std::chrono::milliseconds timeout{0};
        SteadyTime lastActivity;
        bool writeFailed = false;
        RedirectOriginGuard redirectGuard;
        // Null when the task has no progress handler, which spares the reporting work on each
        // write.
        std::shared_ptr<ProgressSlot> progress;
        // Starts empty, so Finish can tell whether libcurl wrote a specific message or a generic
        // text is needed.
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    // The queue's initializer reads config, so config must stay declared before queue. The worker
    // starts last because it uses the multi handle at once.
    explicit HttpSessionCore(HttpSessionConfiguration configuration)
        : config(std::move(configuration)),
          queue(std::make_unique<OperationQueue>(config.queueName, 1)) {
        GlobalInit();
        if (config.downloadDirectory.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            config.downloadDirectory = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
        }
        if (!config.extraCaFile.empty()) LoadCaBundle();
        multi = curl_multi_init();
        worker = std::thread([this] { WorkerLoop(); });
    }

    // Does not join the worker: Shutdown must have done so, or the loop would still be using the
    // multi handle.
    ~HttpSessionCore() {
        if (multi != nullptr) curl_multi_cleanup(multi);
    }

    // The system's CA bundle followed by the extra CA, handed to libcurl as
    // one blob so that the extra CA adds to the trust rather than replacing it.
    void LoadCaBundle() {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        const char* systemBundle = (info != nullptr && info->cainfo != nullptr)
                                       ? info->cainfo
                                       : "/etc/ssl/certs/ca-certificates.crt";
        bool systemOk = false;
        bool extraOk = false;
        std::string system = ReadFile(systemBundle, systemOk);
        const std::string extra = ReadFile(config.extraCaFile, extraOk);
        // The failure is stored instead of thrown. Begin then fails every task that passes its
        // scheme check, including plain http ones, with this message.
        if (!extraOk || extra.empty()) {
            caError = "cannot read the CA file " + config.extraCaFile;
            return;
        }
        // Without a readable system bundle the blob holds the extra CA alone. The newline added
        // between the two keeps their PEM blocks apart when the first lacks a final line break.
        if (!systemOk) system.clear();
        caBlob = system + "\n" + extra;
        useCaBlob = true;
    }

    // The order matters. Cancelling lets the transfers drain, the flag then lets the loop leave
    // once none remain, and the join guarantees that the worker has posted its last completion
    // before the queue is waited on, for up to an hour.
    void Shutdown() {
        CancelAll();
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        if (worker.joinable()) worker.join();
        queue->waitUntilAllOperationsAreFinished(std::chrono::hours(1));
    }

    void Start(const std::shared_ptr<HttpTask>& task) {
        bool refused = false;
        {
            std::lock_guard lock(mutex);
            // Read under the same lock that adds the task, so no task joins the list after the
            // session has begun to stop.
            refused = stopping;
            if (!refused) {
                toStart.push_back(task);
                live[task->identifier()] = task;
            }
        }
        // Complete takes the core's mutex itself, so it has to be called after the block above has
        // released it.
        if (refused) {
            Complete(task, std::nullopt, {},
                     MakeError(HttpErrorCode::kCancelled, "the session is closing"));
            return;
        }
        curl_multi_wakeup(multi);
    }

    // A suspended task completes right here, since the worker has never seen it. A running one
    // only has its id queued, because libcurl handles belong to the worker. In other states the
    // call does nothing, so cancelling twice is harmless.
    void Cancel(HttpTask& task) {
        HttpTask::State expected = HttpTask::State::kSuspended;
        if (task.state_.compare_exchange_strong(expected, HttpTask::State::kCanceling)) {
            // Never started: complete at once.
            Complete(task.shared_from_this(), std::nullopt, {},
                     MakeError(HttpErrorCode::kCancelled, "cancelled"));
            return;
        }
        // The failed exchange above stored the actual state in expected, so it must be set again.
        expected = HttpTask::State::kRunning;
        if (!task.state_.compare_exchange_strong(expected, HttpTask::State::kCanceling)) return;
        {
            std::lock_guard lock(mutex);
            toCancel.push_back(task.identifier());
        }
        curl_multi_wakeup(multi);
    }

    // Takes strong references under the lock and cancels afterwards, because Cancel locks the same
    // mutex. Tasks that were never resumed are not in live and stay untouched.
    void CancelAll() {
        std::vector<std::shared_ptr<HttpTask>> tasks;
        {
            std::lock_guard lock(mutex);
            for (auto& [id, weak] : live) {
                if (auto task = weak.lock()) tasks.push_back(task);
            }
        }
        for (auto& task : tasks) Cancel(*task);
    }

    // Posts the completion exactly once.
    void Complete(const std::shared_ptr<HttpTask>& task, std::optional<HttpResponse> response,
                  std::string payload, std::optional<Error> error) {
        // The exchange decides between competing endings: whoever finds the state already
        // completed returns without posting.
        if (task->state_.exchange(HttpTask::State::kCompleted) == HttpTask::State::kCompleted)
            return;
        {
            std::lock_guard lock(mutex);
            live.erase(task->identifier());
        }
        // The block holds the task, so a caller may drop its own pointer before the completion
        // runs. The payload is the body for a data task and the file path for a download, and it
        // is empty on failure.
        queue->addBlock([task, response = std::move(response), payload = std::move(payload),
                         error = std::move(error)] {
            if (task->kind_ == HttpTask::Kind::kData) {
                if (task->dataCompletion_) task->dataCompletion_(response, payload, error);
            } else {
                if (task->downloadCompletion_) task->downloadCompletion_(response, payload, error);
                // The file is only lent to the completion.
                if (!payload.empty()) ::unlink(payload.c_str());
            }
            // Drop the callbacks now: they may hold the caller's objects.
            task->dataCompletion_ = nullptr;
            task->downloadCompletion_ = nullptr;
        });
    }

    // Called by libcurl as data arrives. Returning anything but n aborts the transfer, and
    // writeFailed lets Finish report the file as the cause.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t->file != nullptr) {
            if (std::fwrite(data, 1, n, t->file) != n) {
                t->writeFailed = true;
                return 0;
            }
        } else {
            t->body.append(data, n);
        }
        t->received += static_cast<std::int64_t>(n);
        t->lastActivity = std::chrono::steady_clock::now();
        if (t->progress) t->core->ReportProgress(*t);
        return n;
    }

    // Receives one header line per call. "Content-Type: text/html\r\n" is stored as "Content-Type"
    // and "text/html"; the blank line that ends the headers has no colon and is passed over.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        const std::string_view line(data, n);
        t->lastActivity = std::chrono::steady_clock::now();
        char* current = nullptr;
        // Asked for on each line because the address changes as redirects are followed, and the
        // guard needs the one in force now.
        curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &current);
        // Returning short fails the transfer with a write error.
        if (!t->redirectGuard.Allows(line, current)) return 0;
        if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
            t->headers.clear();  // a new response: after a redirect or an interim answer
        } else if (const size_t colon = line.find(':');
                   colon != std::string_view::npos && colon > 0) {
            t->headers.emplace_back(TrimSpaces(line.substr(0, colon)),
                                    TrimSpaces(line.substr(colon + 1)));
        }
        return n;
    }

    // libcurl also calls this while nothing moves, so only a changed total counts as activity.
    // Refreshing on every call would keep a stalled transfer from ever timing out. Uploaded bytes
    // count as well, which covers a long request body.
    static int OnTransferInfo(void* user, curl_off_t, curl_off_t dlnow, curl_off_t,
                              curl_off_t ulnow) {
        auto* t = static_cast<Transfer*>(user);
        if (dlnow != t->lastDown || ulnow != t->lastUp) {
            t->lastDown = dlnow;
            t->lastUp = ulnow;
            t->lastActivity = std::chrono::steady_clock::now();
        }
        return 0;
    }

    // Three writes before the queue gets to run post one block, which reports the counts of the
    // third.
    void ReportProgress(Transfer& t) {
        curl_off_t length = -1;
        if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            length = -1;
        std::shared_ptr<ProgressSlot> slot = t.progress;
        bool post = false;
        {
            std::lock_guard lock(slot->mutex);
            slot->done = t.received;
            slot->expected = length >= 0 ? static_cast<std::int64_t>(length) : -1;
            post = !slot->queued;
            slot->queued = true;
        }
        if (!post) return;
        std::shared_ptr<HttpTask> task = t.task;
        queue->addBlock([task, slot] {
            std::int64_t done = 0;
            std::int64_t expected = -1;
            {
                std::lock_guard lock(slot->mutex);
                done = slot->done;
                expected = slot->expected;
                // Cleared under the same lock that read the counts, so a later write posts a new
                // block and the latest count is not lost.
                slot->queued = false;
            }
            // The handler runs with the slot unlocked, so a slow one does not hold up the worker's
            // next write.
            if (task->progress_) task->progress_(done, expected);
        });
    }

    void FailBeforeStart(const std::shared_ptr<HttpTask>& task, HttpErrorCode code,
                         std::string message) {
        Complete(task, std::nullopt, {}, MakeError(code, std::move(message)));
    }

    // Turns a task into a libcurl transfer on the worker thread. Each early return has completed
    // the task already and leaves nothing in transfers.
    void Begin(const std::shared_ptr<HttpTask>& task) {
        const HttpRequest& request = task->request_;
        if (task->state() != HttpTask::State::kRunning) {
            // Cancelled between Resume and here: Cancel queued its id, and
            // the cancel pass completes it when no transfer exists.
            FailBeforeStart(task, HttpErrorCode::kCancelled, "cancelled");
            return;
        }
        if (!HasHttpScheme(request.url)) {
            FailBeforeStart(task, HttpErrorCode::kUnsupportedURL,
                            "only http and https are supported");
            return;
        }
        if (!caError.empty()) {
            FailBeforeStart(task, HttpErrorCode::kSecureConnectionFailed, caError);
            return;
        }
        auto t = std::make_unique<Transfer>();
        t->core = this;
        t->task = task;
        if (task->kind_ == HttpTask::Kind::kDownload) {
            std::string pattern = config.downloadDirectory + "/hostnet-XXXXXX.part";
            // The 5 is the length of ".part", which mkstemps must leave alone while it fills in
            // the X characters of pattern in place.
            const int fd = ::mkstemps(pattern.data(), 5);
            if (fd < 0 || (t->file = ::fdopen(fd, "wb")) == nullptr) {
                if (fd >= 0) {
                    ::close(fd);
                    ::unlink(pattern.c_str());
                }
                FailBeforeStart(task, HttpErrorCode::kCannotCreateFile,
                                "cannot create the download file");
                return;
            }
            t->partPath = pattern;
        }
        if (task->progress_) t->progress = std::make_shared<ProgressSlot>();
        CURL* easy = curl_easy_init();
        t->easy = easy;
        // The time-out applies both to connecting and to idle gaps. 0.5 gives 500 ms, while zero
        // or a negative number falls back to 60 seconds.
        const double seconds =
            request.timeoutSeconds > 0.0 ? request.timeoutSeconds : kHttpDefaultTimeoutSeconds;
        t->timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
        t->lastActivity = std::chrono::steady_clock::now();

        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Lets Finish get from the easy handle in a libcurl message back to this record.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
        // libcurl must not use signals for its time-outs in a process with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
        // Set for redirects too, so that a server cannot send the transfer on to another scheme
        // such as file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, config.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to match the host name, in addition to the chain
        // check above.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (useCaBlob) {
            curl_blob blob{caBlob.data(), caBlob.size(), CURL_BLOB_COPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        }
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t->timeout.count()));
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpSessionCore::OnWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpSessionCore::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpSessionCore::OnTransferInfo);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());

        const std::string& method = request.method;
        if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // POST comes from setting the body fields. Another verb replaces the request word
            // only, so PUT with a body sets both, and DELETE without one sets just the verb. A
            // body given with GET or HEAD is not sent.
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
            if (method == "POST" || !request.body.empty()) {
                // The size must be set before the copy: libcurl copies at the next call and would
                // otherwise stop at the first zero byte.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
            }
        }

        HttpHeaders headers = request.headers;
        // Session-wide headers only fill gaps; a header of the same name on the request wins.
        for (const auto& [name, value] : config.additionalHeaders) {
            if (!request.Header(name)) headers.emplace_back(name, value);
        }
        // The caller's own header lines go to its host only; the cache and
        // expectation lines added below hold nothing to keep.
        if (request.followRedirects && !headers.empty()) t->redirectGuard.Arm(request.url);
        if (request.cachePolicy == HttpCachePolicy::kReloadIgnoringLocalCacheData) {
            if (!request.Header("Cache-Control")) headers.emplace_back("Cache-Control", "no-cache");
            if (!request.Header("Pragma")) headers.emplace_back("Pragma", "no-cache");
        }
        // No "Expect: 100-continue" round trip for bodies.
        if (!request.Header("Expect")) headers.emplace_back("Expect", "");
        for (const auto& [name, value] : headers) {
            // A header whose name or value holds a line break would smuggle
            // further header lines into the request.
            if (name.find_first_of("\r\n:") != std::string::npos ||
                value.find_first_of("\r\n") != std::string::npos) {
                continue;
            }
            // libcurl's notation for a header sent without a value is "Name;", whereas "Name:"
            // would remove the header.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            t->headerList = curl_slist_append(t->headerList, line.c_str());
        }
        // libcurl does not copy the list, so it stays in the record and is freed after the handle.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);

        curl_multi_add_handle(multi, easy);
        // From here the map owns the record, and t is empty.
        transfers[task->identifier()] = std::move(t);
    }

    // An easy handle has to leave the multi handle before it is cleaned up, and the header list
    // goes last because the handle refers to it.
    void Release(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headerList);
        if (t.file != nullptr) std::fclose(t.file);
        t.file = nullptr;
    }

    void Fail(std::uint64_t id, HttpErrorCode code, std::string message) {
        auto it = transfers.find(id);
        // An unknown id is normal: the transfer may have finished before its cancellation was
        // read, or Begin may have completed the task without creating one.
        if (it == transfers.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers.erase(it);
        Release(*t);
        if (!t->partPath.empty()) ::unlink(t->partPath.c_str());
        Complete(t->task, std::nullopt, {}, MakeError(code, std::move(message)));
    }

    void Finish(CURL* easy, CURLcode code) {
        Transfer* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        if (raw == nullptr) return;
        const std::uint64_t id = raw->task->identifier();
        if (code != CURLE_OK) {
            // Tested first, because a refusal reaches this point as an ordinary write error.
            if (raw->redirectGuard.Refused()) {
                Fail(id, HttpErrorCode::kUnknown, "redirect to another host refused");
                return;
            }
            const HttpErrorCode mapped =
                raw->writeFailed ? HttpErrorCode::kCannotWriteToFile : MapCurlCode(code);
            std::string message =
                raw->errorBuffer[0] != '\0' ? raw->errorBuffer : curl_easy_strerror(code);
            Fail(id, mapped, std::move(message));
            return;
        }
        HttpResponse response;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        char* effective = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
            effective != nullptr) {
            response.url = effective;
        }
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0) {
            response.expectedContentLength = static_cast<std::int64_t>(length);
        }
        response.headers = raw->headers;

        // Takes the record out of the map and tears it down by hand instead of through Release,
        // since a download must check the results of flushing and closing its file.
        auto node = transfers.extract(id);
        std::unique_ptr<Transfer> t = std::move(node.mapped());
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headerList);
        if (t->file == nullptr) {
            Complete(t->task, std::move(response), std::move(t->body), std::nullopt);
            return;
        }
        // fflush hands the stdio buffer to the system and fsync pushes it to storage; both come
        // before the rename, so the final name never stands for unflushed data.
        const bool flushed = std::fflush(t->file) == 0 && ::fsync(::fileno(t->file)) == 0;
        const bool closed = std::fclose(t->file) == 0;
        t->file = nullptr;
        // The body appears under its final name only when complete.
        std::string finalPath = t->partPath.substr(0, t->partPath.size() - 5) + ".download";
        if (!flushed || !closed || std::rename(t->partPath.c_str(), finalPath.c_str()) != 0) {
            ::unlink(t->partPath.c_str());
            Complete(
                t->task, std::nullopt, {},
                MakeError(HttpErrorCode::kCannotWriteToFile, "cannot write the download file"));
            return;
        }
        Complete(t->task, std::move(response), std::move(finalPath), std::nullopt);
    }

    // One pass takes new work, lets libcurl act, collects finished transfers, expires idle ones
    // and sleeps until something is due.
    void WorkerLoop() {
        for (;;) {
            std::deque<std::shared_ptr<HttpTask>> starting;
            std::vector<std::uint64_t> cancelling;
            bool stop = false;
            {
                std::lock_guard lock(mutex);
                // Swapping keeps the lock short and leaves it free for Begin and Fail, which reach
                // Complete and lock it again.
                starting.swap(toStart);
                cancelling.swap(toCancel);
                stop = stopping;
            }
            for (auto& task : starting) Begin(task);
            for (std::uint64_t id : cancelling) Fail(id, HttpErrorCode::kCancelled, "cancelled");
            // Stopping alone is not enough: the loop goes on until the last transfer is gone, so
            // that no handle is left in the multi handle.
            if (stop && transfers.empty()) break;

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                // Finish removes the handle, which invalidates msg, so both values are passed on
                // before that and msg is not touched again.
                if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
            }

            // The request time-out is an idle limit, as the platform has it.
            const SteadyTime now = std::chrono::steady_clock::now();
            long waitMs = kMaxPollWaitMs;
            // Ids are gathered first because Fail erases from transfers, which would break the
            // iteration.
            std::vector<std::uint64_t> idle;
            for (auto& [id, t] : transfers) {
                const auto deadline = t->lastActivity + t->timeout;
                if (deadline <= now) {
                    idle.push_back(id);
                } else {
                    const auto left =
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                            .count();
                    // The cast drops fractions, so one is added to avoid waking just short of the
                    // deadline: 30.7 ms left gives 30, and a wait of 31.
                    waitMs = std::min<long>(waitMs, static_cast<long>(left) + 1);
                }
            }
            for (std::uint64_t id : idle)
                Fail(id, HttpErrorCode::kTimedOut, "the request timed out");
            long curlWait = -1;
            curl_multi_timeout(multi, &curlWait);
            // A negative value means libcurl has no timer set. With a deadline wait of 31 ms and a
            // libcurl timer of 5 ms, the poll lasts at most 5.
            if (curlWait >= 0) waitMs = std::min(waitMs, curlWait);
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
        }
    }

    HttpSessionConfiguration config;
    std::unique_ptr<OperationQueue> queue;
    std::string caBlob;
    bool useCaBlob = false;
    std::string caError;
    CURLM* multi = nullptr;
    std::thread worker;
    // Atomic because tasks may be created on several threads without taking the mutex.
    std::atomic<std::uint64_t> nextId{1};

    std::mutex mutex;
    bool stopping = false;                                  // under mutex
    std::deque<std::shared_ptr<HttpTask>> toStart;          // under mutex
    std::vector<std::uint64_t> toCancel;                    // under mutex
    std::map<std::uint64_t, std::weak_ptr<HttpTask>> live;  // under mutex: started, not completed

    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;  // worker thread only
};

// The core is held weakly, so a task that outlives its session does not keep the core alive.
HttpTask::HttpTask(std::weak_ptr<HttpSessionCore> core, std::uint64_t identifier, Kind kind,
                   HttpRequest request, HttpProgressHandler progress)
    : core_(std::move(core)),
      identifier_(identifier),
      kind_(kind),
      request_(std::move(request)),
      progress_(std::move(progress)) {}

HttpTask::~HttpTask() = default;

// Only the move from suspended to running starts anything, so a second Resume, or one after
// Cancel, has no effect. The same goes for a task whose core is gone.
void HttpTask::Resume() {
    std::shared_ptr<HttpSessionCore> core = core_.lock();
    if (!core) return;
    State expected = State::kSuspended;
    if (!state_.compare_exchange_strong(expected, State::kRunning)) return;
    core->Start(shared_from_this());
}

void HttpTask::Cancel() {
    if (std::shared_ptr<HttpSessionCore> core = core_.lock()) core->Cancel(*this);
}

HttpSession::HttpSession(HttpSessionConfiguration configuration)
    : core_(std::make_shared<HttpSessionCore>(std::move(configuration))) {}

// Blocks until cancelled transfers have ended and their completions have run, within the limit of
// the queue wait in Shutdown.
HttpSession::~HttpSession() { core_->Shutdown(); }

HttpSession& HttpSession::Shared() {
    // Never deleted, so no Shutdown runs for it at exit and its worker is not joined.
    static HttpSession* session = new HttpSession();  // lives to the end of the process
    return *session;
}

// Nothing is sent until Resume. The completion is stored before the task is handed out, so it is
// in place by then.
std::shared_ptr<HttpTask> HttpSession::DataTask(HttpRequest request, HttpDataCompletion completion,
                                                HttpProgressHandler progress) {
    std::shared_ptr<HttpTask> task(new HttpTask(core_, core_->nextId++, HttpTask::Kind::kData,
                                                std::move(request), std::move(progress)));
    task->dataCompletion_ = std::move(completion);
    return task;
}

// The completion gets a path that is unlinked as soon as it returns, so a caller that wants to
// keep the file must move or copy it inside the completion.
std::shared_ptr<HttpTask> HttpSession::DownloadTask(HttpRequest request,
                                                    HttpDownloadCompletion completion,
                                                    HttpProgressHandler progress) {
    std::shared_ptr<HttpTask> task(new HttpTask(core_, core_->nextId++, HttpTask::Kind::kDownload,
                                                std::move(request), std::move(progress)));
    task->downloadCompletion_ = std::move(completion);
    return task;
}

void HttpSession::CancelAll() { core_->CancelAll(); }

// The reference is valid only as long as the session's core exists.
OperationQueue& HttpSession::DelegateQueue() { return *core_->queue; }

}  // namespace host
