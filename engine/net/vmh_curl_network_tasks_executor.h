#pragma once
// The session network manager's transfers over libcurl: asynchronous tasks
// together on one multi handle driven by the manager thread (at most ten at
// once), synchronous ones with a blocking easy transfer on the caller's
// thread. A failed asynchronous transfer is started again while the task has
// retries left, each attempt from an empty answer and the start of its
// request body, and reported once at the end. Only https is spoken (and
// followed) unless the transport settings allow http; certificates and host
// names are always checked (vmh_transport_settings.h).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "engine/net/vmh_network_tasks_executor.h"

using CURLM = void;

namespace vmh::Net {

class CurlNetworkTasksExecutor : public INetworkTasksExecutor {
public:
    static constexpr unsigned kMaxTransfers = 10;

    CurlNetworkTasksExecutor();
    ~CurlNetworkTasksExecutor() override;
    CurlNetworkTasksExecutor(const CurlNetworkTasksExecutor&) = delete;
    CurlNetworkTasksExecutor& operator=(const CurlNetworkTasksExecutor&) = delete;

    void ExecuteSync(const std::shared_ptr<ITaskImpl>& task, std::int64_t& statusCode,
                     eResult& result) override;
    void AbortTask(const std::shared_ptr<ITaskImpl>& task) override;
    unsigned GetExecutableTasks() override;
    // Waits at most a second for activity, then handles every transfer that
    // finished. Called again from inside one of its own reports (a
    // completion destroying a session) it only takes the tasks and carries
    // out the aborts.
    bool Perform(const std::vector<ITaskImpl*>& newTasks) override;
    void RegisterTaskProvider(INetworkTasksProvider* provider) override;
    void WakeUp() override;

    class TaskCurlImpl;

private:
    void ManageMsg(void* easy, int code);
    void NotifyResult(ITaskImpl* task, std::int64_t statusCode, eResult result);

    INetworkTasksProvider* m_provider = nullptr;
    CURLM* m_multi = nullptr;
    unsigned m_runningCount = 0;
    std::map<std::uint32_t, std::unique_ptr<TaskCurlImpl>> m_running;
    int m_performDepth = 0;
    // Handles a nested call took out while the outer one handles the
    // finished transfers it read.
    std::set<void*> m_takenOut;
    std::mutex m_abortLock;
    std::set<std::uint32_t> m_abortRequests;  // under the abort lock
};

}  // namespace vmh::Net
