#pragma once
// The engine's session-based HTTP client. A caller makes a session, asks it
// for tasks (data: the answer in memory; download: the answer into a file;
// upload: a file as the request body) and starts each either asynchronously,
// on the manager's one thread, or synchronously on its own thread. Every
// started task reports exactly once to its completion: with the outcome of
// its transfer, or kAborted (status -1) when it was aborted, when its
// session was destroyed while it waited, or when it was started on a session
// already going or after the manager shut down.
//
// The manager speaks no HTTP itself: an INetworkTasksExecutor runs the
// transfers (vmh_network_tasks_executor.h; the libcurl one is
// vmh_curl_network_tasks_executor.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/vmh_http_request.h"
#include "engine/platform/uni/uni_string.h"

namespace vmh::Net {

class INetworkTasksExecutor;
class NetworkManagerImpl;
class NetworkSessionImpl;
class TaskImpl;

class NetworkManager {
public:
    struct HttpResponse {
        std::uint32_t optData = 0;     // the caller's tag (SetOptData)
        std::int64_t statusCode = -1;  // of the last answer; -1 when none came
        HttpHeaders headers;           // of every answer received, the last value of a name kept
    };

    // Body bytes as received (gzip already decoded), the request's URL.
    using DataCompletion = std::function<void(const std::string& body, const UNI::String& url,
                                              const HttpResponse& response, eResult result)>;
    using DownloadCompletion =
        std::function<void(const UNI::String& url, const HttpResponse& response, eResult result)>;
    // Bytes: download total, downloaded, upload total, uploaded.
    using ProgressCallback =
        std::function<void(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t)>;

    // Destroying the handle neither stops nor forgets the task: a started
    // task always finishes and reports.
    class Task {
    public:
        ~Task();
        Task(const Task&) = delete;
        Task& operator=(const Task&) = delete;

        // Starts the task on the manager's thread and returns at once; a
        // second call does nothing.
        void Execute();
        // Runs the task on this thread and returns after its completion ran.
        // Once per task, never after Execute; no retries, and Abort cannot
        // stop it. A time-out reports kTimedOut here (kFailed when
        // asynchronous).
        void ExecuteSync();
        // True when the task was running or queued and is now asked to stop;
        // it then reports kAborted. False (and nothing changes) before
        // Execute and after it reported.
        bool Abort();
        // How often a failed asynchronous transfer is started again; before
        // Execute.
        void SetRetryNumber(std::uint8_t count);
        void SetOptData(std::uint32_t tag);

    private:
        friend class NetworkSessionImpl;
        explicit Task(std::shared_ptr<TaskImpl> impl);
        std::shared_ptr<TaskImpl> m_impl;
    };

    // Neither call starts the task. A progress callback may be empty.
    class NetworkSession {
    public:
        // Drops the queued tasks (each reports kAborted) and aborts the
        // running ones; returns once every task of the session has reported.
        // From a completion of one of its own tasks it waits for the others
        // only.
        ~NetworkSession();
        NetworkSession(const NetworkSession&) = delete;
        NetworkSession& operator=(const NetworkSession&) = delete;

        std::unique_ptr<Task> dataTask(std::unique_ptr<HttpRequest> request,
                                       DataCompletion completion, ProgressCallback progress = {});
        // The file is created (or truncated) now; a file that cannot be
        // made fails the transfer at its first answer byte.
        std::unique_ptr<Task> downloadTask(std::unique_ptr<HttpRequest> request,
                                           const UNI::String& path, DownloadCompletion completion,
                                           ProgressCallback progress = {});
        // The file is opened now; one that cannot be read reports kFailed
        // without anything being sent.
        std::unique_ptr<Task> uploadTask(std::unique_ptr<HttpRequest> request,
                                         const UNI::String& path, DataCompletion completion,
                                         ProgressCallback progress = {});

    private:
        friend class NetworkManager;
        explicit NetworkSession(std::shared_ptr<NetworkSessionImpl> impl);
        std::shared_ptr<NetworkSessionImpl> m_impl;
    };

    // Takes the executor, registers with it and starts the manager thread.
    explicit NetworkManager(std::unique_ptr<INetworkTasksExecutor> executor);
    // Runs what is queued and running to its end, then stops the thread.
    // Sessions may outlive the manager; tasks started afterwards report
    // kAborted at once.
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    std::unique_ptr<NetworkSession> CreateNetworkSession();

private:
    std::shared_ptr<NetworkManagerImpl> m_impl;
};

}  // namespace vmh::Net
