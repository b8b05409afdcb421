#pragma once
// The session-based HTTP network manager that the remote configuration, the
// weather clients and the account clients share, over its libcurl tasks
// executor. So far it runs plain data requests: each request is handed to
// the executor, whose libcurl multi handle runs on a worker thread of its
// own, and the completion runs on the executor's serial completion queue,
// never on the caller's thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/net/host_http_request.h"

namespace host {
class HttpSession;
class HttpTask;
}  // namespace host

namespace vmh::Net {

// How a request ended: kCompleted when an answer arrived (whatever its
// status), kFailed when none did, kAborted when it was cancelled.
enum class eResult { kCompleted, kFailed, kAborted };

using DataCompletion =
    std::function<void(eResult result, long statusCode, const std::string& body)>;

class CurlNetworkTasksExecutor {
public:
    // Makes the multi handle and its worker (libcurl's global set-up first).
    CurlNetworkTasksExecutor();
    // Cancels every unfinished task and waits for their completions.
    ~CurlNetworkTasksExecutor();
    CurlNetworkTasksExecutor(const CurlNetworkTasksExecutor&) = delete;
    CurlNetworkTasksExecutor& operator=(const CurlNetworkTasksExecutor&) = delete;

    // Starts the request; the returned task can cancel it.
    std::shared_ptr<host::HttpTask> Execute(host::HttpRequest request, DataCompletion completion);

private:
    std::unique_ptr<host::HttpSession> mSession;
};

class NetworkManager {
public:
    explicit NetworkManager(std::unique_ptr<CurlNetworkTasksExecutor> executor);
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    std::shared_ptr<host::HttpTask> ExecuteDataRequest(host::HttpRequest request,
                                                       DataCompletion completion);

private:
    std::unique_ptr<CurlNetworkTasksExecutor> mExecutor;
};

}  // namespace vmh::Net
