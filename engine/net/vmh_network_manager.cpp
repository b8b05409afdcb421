#include "engine/net/vmh_network_manager.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/foundation/worker/c_tsafe_queue.h"
#include "engine/net/vmh_http_header_line.h"
#include "engine/net/vmh_network_tasks_executor.h"
#include "engine/platform/thread/orv_semaphore.h"
#include "engine/platform/thread/orv_thread.h"

namespace vmh::Net {

// ---------------------------------------------------------------------------
// Tasks

class TaskImpl : public ITaskImpl, public std::enable_shared_from_this<TaskImpl> {
public:
    enum class State { kIdle, kExecuting, kDone, kAborting };

    TaskImpl(const std::shared_ptr<NetworkSessionImpl>& session, std::uint32_t sessionId,
             std::unique_ptr<HttpRequest> request, std::uint32_t taskId,
             NetworkManager::ProgressCallback progress)
        : m_request(std::move(request)),
          m_url(m_request ? m_request->url : UNI::String()),
          m_session(session),
          m_sessionId(sessionId),
          m_taskId(taskId),
          m_progress(std::move(progress)) {
        if (m_request) m_requestBody.assign(m_request->body.cString(), m_request->body.size());
    }

    std::uint32_t GetTaskIdentifier() const override { return m_taskId; }
    std::uint32_t GetSessionIdentifier() const override { return m_sessionId; }
    std::unique_ptr<HttpRequest> GetHttpRequest() override {
        std::lock_guard lock(m_lock);
        return std::move(m_request);
    }
    std::uint8_t GetRetryNumber() const override {
        std::lock_guard lock(m_lock);
        return m_retryNumber;
    }
    bool ShowProgress() const override { return static_cast<bool>(m_progress); }
    std::size_t Write(const char* bytes, std::size_t size, std::size_t count) override {
        return WriteAnswer(bytes, size * count);
    }
    std::int64_t GetRequestBodySize() const override {
        return static_cast<std::int64_t>(m_requestBody.size());
    }
    std::size_t Read(char* buffer, std::size_t size, std::size_t count) override {
        const std::size_t n = std::min(size * count, m_requestBody.size() - m_readPos);
        std::copy_n(m_requestBody.data() + m_readPos, n, buffer);
        m_readPos += n;
        return n;
    }
    std::size_t AnalyzeHeaderFunction(const char* line, std::size_t size,
                                      std::size_t count) override {
        AnalyzeHeaderLine(std::string_view(line, size * count), m_headers);
        return size * count;
    }
    void ProgressFunction(std::uint64_t downloadTotal, std::uint64_t downloaded,
                          std::uint64_t uploadTotal, std::uint64_t uploaded) override {
        if (m_progress) m_progress(downloadTotal, downloaded, uploadTotal, uploaded);
    }
    bool IsAborting() const override {
        std::lock_guard lock(m_lock);
        return m_state == State::kAborting;
    }
    bool PrepareRetry() override {
        m_headers.clear();
        return RewindRequestBody() && RestartAnswer();
    }
    bool RewindRequestBody() override {
        m_readPos = 0;
        return true;
    }

    void SetRetryNumber(std::uint8_t count) {
        std::lock_guard lock(m_lock);
        m_retryNumber = count;
    }
    void SetOptData(std::uint32_t tag) {
        std::lock_guard lock(m_lock);
        m_tag = tag;
    }

    void Execute();
    void ExecuteSync();
    bool Abort();

    // The executor's report of an asynchronous run: an aborted task reports
    // kAborted whatever the transfer did. A second report is dropped.
    void Done(std::int64_t statusCode, eResult result) { Finish(statusCode, result, true); }
    // The synchronous run's outcome, passed through.
    void SyncDone(std::int64_t statusCode, eResult result) { Finish(statusCode, result, false); }

protected:
    virtual std::size_t WriteAnswer(const char* bytes, std::size_t n) = 0;
    // Empties what the answer received so far; false when it cannot.
    virtual bool RestartAnswer() = 0;
    virtual void SignalCompletion(const UNI::String& url,
                                  const NetworkManager::HttpResponse& response, eResult result) = 0;

    // The request body in memory and how much of it was read (an upload
    // task reads its file instead).
    std::string m_requestBody;
    std::size_t m_readPos = 0;

private:
    void Finish(std::int64_t statusCode, eResult result, bool mapAborting) {
        NetworkManager::HttpResponse response;
        {
            std::lock_guard lock(m_lock);
            if (m_reported) return;
            m_reported = true;
            if (mapAborting) {
                if (m_state == State::kExecuting) {
                    m_state = State::kDone;
                } else {
                    result = eResult::kAborted;
                }
            }
            response.optData = m_tag;
        }
        // The headers are touched only by the thread running the transfer,
        // which is this one.
        response.headers = std::move(m_headers);
        response.statusCode = statusCode;
        SignalCompletion(m_url, response, result);
    }

    mutable std::mutex m_lock;  // guards the state, the tag, the retry number and the request
    std::unique_ptr<HttpRequest> m_request;
    const UNI::String m_url;
    std::uint32_t m_tag = 0;
    HttpHeaders m_headers;
    const std::weak_ptr<NetworkSessionImpl> m_session;
    const std::uint32_t m_sessionId;
    const std::uint32_t m_taskId;
    State m_state = State::kIdle;
    bool m_reported = false;
    std::uint8_t m_retryNumber = 0;
    const NetworkManager::ProgressCallback m_progress;
};

namespace {

// A task whose answer is kept in memory and handed to its completion: data
// tasks, and upload tasks once their file is sent.
class DataTaskImpl : public TaskImpl {
public:
    DataTaskImpl(const std::shared_ptr<NetworkSessionImpl>& session, std::uint32_t sessionId,
                 std::unique_ptr<HttpRequest> request, std::uint32_t taskId,
                 NetworkManager::DataCompletion completion,
                 NetworkManager::ProgressCallback progress)
        : TaskImpl(session, sessionId, std::move(request), taskId, std::move(progress)),
          m_completion(std::move(completion)) {}

protected:
    std::size_t WriteAnswer(const char* bytes, std::size_t n) override {
        m_answer.append(bytes, n);
        return n;
    }
    bool RestartAnswer() override {
        m_answer.clear();
        return true;
    }
    void SignalCompletion(const UNI::String& url, const NetworkManager::HttpResponse& response,
                          eResult result) override {
        // Let go of once it has run: a completion that holds the task's
        // owner would otherwise keep both alive for ever when the owner
        // drops the task only from work the completion hands on.
        const NetworkManager::DataCompletion completion = std::exchange(m_completion, nullptr);
        if (completion) completion(m_answer, url, response, result);
    }

private:
    NetworkManager::DataCompletion m_completion;  // reported once, then empty
    std::string m_answer;
};

class DownloadTaskImpl final : public TaskImpl {
public:
    DownloadTaskImpl(const std::shared_ptr<NetworkSessionImpl>& session, std::uint32_t sessionId,
                     std::unique_ptr<HttpRequest> request, std::uint32_t taskId,
                     const UNI::String& path, NetworkManager::DownloadCompletion completion,
                     NetworkManager::ProgressCallback progress)
        : TaskImpl(session, sessionId, std::move(request), taskId, std::move(progress)),
          m_file(std::fopen(path.cString(), "wb")),
          m_completion(std::move(completion)) {}
    ~DownloadTaskImpl() override {
        if (m_file != nullptr) std::fclose(m_file);
    }

protected:
    std::size_t WriteAnswer(const char* bytes, std::size_t n) override {
        if (m_file == nullptr) return 0;
        return std::fwrite(bytes, 1, n, m_file);
    }
    bool RestartAnswer() override {
        if (m_file == nullptr) return true;  // fails again at its first byte
        return std::fflush(m_file) == 0 && ::ftruncate(::fileno(m_file), 0) == 0 &&
               std::fseek(m_file, 0, SEEK_SET) == 0;
    }
    void SignalCompletion(const UNI::String& url, const NetworkManager::HttpResponse& response,
                          eResult result) override {
        if (m_file != nullptr) std::fflush(m_file);
        // Let go of once it has run, as a data task's.
        const NetworkManager::DownloadCompletion completion = std::exchange(m_completion, nullptr);
        if (completion) completion(url, response, result);
    }

private:
    std::FILE* m_file;
    NetworkManager::DownloadCompletion m_completion;  // reported once, then empty
};

class UploadTaskImpl final : public DataTaskImpl {
public:
    UploadTaskImpl(const std::shared_ptr<NetworkSessionImpl>& session, std::uint32_t sessionId,
                   std::unique_ptr<HttpRequest> request, std::uint32_t taskId,
                   const UNI::String& path, NetworkManager::DataCompletion completion,
                   NetworkManager::ProgressCallback progress)
        : DataTaskImpl(session, sessionId, std::move(request), taskId, std::move(completion),
                       std::move(progress)),
          m_file(std::fopen(path.cString(), "rb")) {
        struct stat info {};
        if (m_file != nullptr && ::fstat(::fileno(m_file), &info) == 0 && S_ISREG(info.st_mode)) {
            m_size = static_cast<std::int64_t>(info.st_size);
        }
    }
    ~UploadTaskImpl() override {
        if (m_file != nullptr) std::fclose(m_file);
    }

    std::int64_t GetRequestBodySize() const override { return m_size; }
    std::size_t Read(char* buffer, std::size_t size, std::size_t count) override {
        if (m_file == nullptr) return 0;
        return std::fread(buffer, 1, size * count, m_file);
    }
    bool RewindRequestBody() override {
        return m_file != nullptr && std::fseek(m_file, 0, SEEK_SET) == 0;
    }

private:
    std::FILE* m_file;
    // -1 when the file did not open or is no regular file: the task then
    // fails before sending anything rather than upload an empty body.
    std::int64_t m_size = -1;
    const NetworkManager::DataCompletion m_completion;
    std::string m_answer;
};

// The task whose completion the manager thread is running, so that a session
// destroyed from that completion waits for its other tasks only.
thread_local const TaskImpl* t_completingTask = nullptr;
// The manager whose thread this is.
thread_local const NetworkManagerImpl* t_managerOfThread = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// The manager

// Lock order: a session's lock → the sessions lock → the running-task lock →
// a task's lock → the executor's own lock. Queue mutexes are taken alone or
// inside the session lock or the sessions lock; the identifier lock alone.
// No completion runs under any of them.
class NetworkManagerImpl : public Orvane::OrvThread, public INetworkTasksProvider {
public:
    explicit NetworkManagerImpl(std::unique_ptr<INetworkTasksExecutor> executor)
        : m_executor(std::move(executor)) {}
    ~NetworkManagerImpl() override = default;

    void Shutdown();

    std::shared_ptr<NetworkSessionImpl> CreateSession(
        const std::shared_ptr<NetworkManagerImpl>& self);
    std::uint32_t NextTaskIdentifier() {
        std::lock_guard lock(m_identifierLock);
        return m_nextTaskId++;
    }
    // Queues the task unless the manager has shut down (false).
    bool Enqueue(NetworkSessionImpl& session, const std::shared_ptr<TaskImpl>& task);
    // Takes the session out and drops its queue (returned, to be reported),
    // then aborts its running tasks and waits until they have reported.
    std::vector<std::shared_ptr<TaskImpl>> CancelAndInvalidateSession(NetworkSessionImpl& session);

    INetworkTasksExecutor& Executor() { return *m_executor; }
    void NoteAbort() {
        m_abortsPending.store(true);
        m_wakeUp.Post();
    }

    void NotifyExecutedTask(ITaskImpl* task, std::int64_t statusCode, eResult result) override;

protected:
    int Run() override;

private:
    struct SessionMng_St {
        bool cancelling = false;
        std::condition_variable done;
        std::map<std::uint32_t, std::shared_ptr<TaskImpl>> tasks;
    };

    std::vector<ITaskImpl*> GetTasks(unsigned count);
    void RemoveSessionNoLock(const NetworkSessionImpl& session,
                             std::vector<std::shared_ptr<TaskImpl>>& dropped);

    std::unique_ptr<INetworkTasksExecutor> m_executor;
    std::mutex m_identifierLock;
    std::atomic<bool> m_runningFlag{true};
    std::uint32_t m_nextTaskId = 0;
    std::uint32_t m_nextSessionId = 0;
    std::size_t m_cursor = 0;
    std::mutex m_sessionsLock;
    std::vector<std::shared_ptr<NetworkSessionImpl>> m_sessions;
    bool m_stopped = false;  // under the sessions lock: nothing runs any more
    // Tasks in the sessions' queues (changed under the sessions lock): the
    // thread sleeps only when there are none, since a turn whose transfers
    // all ended may leave tasks that found no room before it.
    std::atomic<std::size_t> m_queued{0};
    // Set when a task was aborted: the next turn hands the aborted tasks
    // still queued to the executor at once, room or not, so that their
    // reports wait for no transfer to end.
    std::atomic<bool> m_abortsPending{false};
    Orvane::OrvSemaphore m_wakeUp;
    std::mutex m_runningLock;
    std::map<std::uint32_t, SessionMng_St> m_runningTasks;
};

class NetworkSessionImpl : public std::enable_shared_from_this<NetworkSessionImpl> {
public:
    NetworkSessionImpl(std::shared_ptr<NetworkManagerImpl> manager, std::uint32_t id)
        : m_manager(std::move(manager)), m_id(id) {}

    std::uint32_t Identifier() const { return m_id; }
    NetworkManagerImpl& Manager() { return *m_manager; }
    Orvane::CTSafeQueue<std::shared_ptr<TaskImpl>>& Queue() { return m_queue; }

    template <class Kind, class... Args>
    std::unique_ptr<NetworkManager::Task> CreateTask(std::unique_ptr<HttpRequest> request,
                                                     Args&&... args) {
        auto task =
            std::make_shared<Kind>(shared_from_this(), m_id, std::move(request),
                                   m_manager->NextTaskIdentifier(), std::forward<Args>(args)...);
        return std::unique_ptr<NetworkManager::Task>(new NetworkManager::Task(std::move(task)));
    }

    bool Enqueue(const std::shared_ptr<TaskImpl>& task) {
        std::lock_guard lock(m_lock);
        if (!m_valid) return false;
        return m_manager->Enqueue(*this, task);
    }

    void CancelAndInvalidate() {
        {
            std::lock_guard lock(m_lock);
            if (!m_valid) return;
            m_valid = false;
        }
        // The session lock is not held while the running tasks report: a
        // completion that starts a task on this session is refused at once
        // instead of waiting for the destruction that waits for it.
        for (const auto& task : m_manager->CancelAndInvalidateSession(*this)) {
            task->Done(-1, eResult::kAborted);
        }
    }

private:
    std::mutex m_lock;  // guards the valid flag and appends to the queue
    const std::shared_ptr<NetworkManagerImpl> m_manager;
    Orvane::CTSafeQueue<std::shared_ptr<TaskImpl>> m_queue;
    const std::uint32_t m_id;
    bool m_valid = true;
};

void TaskImpl::Execute() {
    {
        std::lock_guard lock(m_lock);
        if (m_state != State::kIdle) return;
        m_state = State::kExecuting;
    }
    const auto session = m_session.lock();
    if (!session || !session->Enqueue(shared_from_this())) Done(-1, eResult::kAborted);
}

void TaskImpl::ExecuteSync() {
    const auto session = m_session.lock();
    {
        std::lock_guard lock(m_lock);
        if (m_state != State::kIdle || m_reported) return;
    }
    if (!session) {
        SyncDone(-1, eResult::kAborted);
        return;
    }
    std::int64_t statusCode = -1;
    eResult result = eResult::kFailed;
    session->Manager().Executor().ExecuteSync(shared_from_this(), statusCode, result);
    SyncDone(result == eResult::kCompleted ? statusCode : -1, result);
}

bool TaskImpl::Abort() {
    const auto session = m_session.lock();
    std::lock_guard lock(m_lock);
    if (m_state != State::kExecuting) return false;
    m_state = State::kAborting;
    if (session) {
        // Noted first: the executor's wake-up may already start the turn
        // that looks for aborted queued tasks.
        session->Manager().NoteAbort();
        session->Manager().Executor().AbortTask(shared_from_this());
    }
    return true;
}

std::shared_ptr<NetworkSessionImpl> NetworkManagerImpl::CreateSession(
    const std::shared_ptr<NetworkManagerImpl>& self) {
    std::lock_guard lock(m_sessionsLock);
    auto session = std::make_shared<NetworkSessionImpl>(self, m_nextSessionId++);
    if (!m_stopped) m_sessions.push_back(session);
    return session;
}

bool NetworkManagerImpl::Enqueue(NetworkSessionImpl& session,
                                 const std::shared_ptr<TaskImpl>& task) {
    {
        std::lock_guard lock(m_sessionsLock);
        if (m_stopped) return false;
        session.Queue().push_back(task);
        ++m_queued;
        // Aborted between its start and here: picked out like the others.
        if (task->IsAborting()) m_abortsPending.store(true);
    }
    m_wakeUp.Post();
    m_executor->WakeUp();
    return true;
}

std::vector<ITaskImpl*> NetworkManagerImpl::GetTasks(unsigned count) {
    std::vector<ITaskImpl*> out;
    std::lock_guard lock(m_sessionsLock);
    std::set<std::uint32_t> seenEmpty;
    while (count > 0 && !m_sessions.empty() && seenEmpty.size() < m_sessions.size()) {
        if (m_cursor >= m_sessions.size()) m_cursor = 0;
        NetworkSessionImpl& session = *m_sessions[m_cursor];
        std::shared_ptr<TaskImpl> task;
        if (session.Queue().try_pop_front(&task)) {
            --m_queued;
            {
                std::lock_guard running(m_runningLock);
                m_runningTasks[session.Identifier()].tasks[task->GetTaskIdentifier()] = task;
            }
            out.push_back(task.get());
            seenEmpty.erase(session.Identifier());
            --count;
        } else {
            seenEmpty.insert(session.Identifier());
        }
        m_cursor = (m_cursor + 1) % m_sessions.size();
    }
    if (m_abortsPending.exchange(false)) {
        for (const auto& session : m_sessions) {
            std::vector<std::shared_ptr<TaskImpl>> aborted;
            session->Queue().extract_if(
                aborted, [](const std::shared_ptr<TaskImpl>& task) { return task->IsAborting(); });
            for (auto& task : aborted) {
                --m_queued;
                {
                    std::lock_guard running(m_runningLock);
                    m_runningTasks[session->Identifier()].tasks[task->GetTaskIdentifier()] = task;
                }
                out.push_back(task.get());
            }
        }
    }
    return out;
}

int NetworkManagerImpl::Run() {
    t_managerOfThread = this;
    while (m_runningFlag.load(std::memory_order_acquire)) {
        while (m_wakeUp.TryWait(0)) {
        }
        const std::vector<ITaskImpl*> tasks = GetTasks(m_executor->GetExecutableTasks());
        // The flag is read again after the drain above: a shut-down that came
        // in meanwhile may have had its wake-up drained with the others, and
        // waiting now would wait for ever.
        if (!m_executor->Perform(tasks) && tasks.empty() && m_queued.load() == 0 &&
            m_runningFlag.load(std::memory_order_acquire)) {
            m_wakeUp.Wait();
        }
    }
    // Shutting down: what is queued still runs, to its end.
    for (;;) {
        const std::vector<ITaskImpl*> tasks = GetTasks(m_executor->GetExecutableTasks());
        if (!m_executor->Perform(tasks) && tasks.empty() && m_queued.load() == 0) break;
    }
    return 0;
}

void NetworkManagerImpl::Shutdown() {
    m_runningFlag.store(false, std::memory_order_release);
    m_wakeUp.Post();
    m_executor->WakeUp();
    Join();
    Kill();
    // Nothing runs from here on: what a session queued after the last turn
    // reports at once, and later tasks are refused.
    std::vector<std::shared_ptr<TaskImpl>> dropped;
    {
        std::lock_guard lock(m_sessionsLock);
        m_stopped = true;
        for (const auto& session : m_sessions) {
            std::shared_ptr<TaskImpl> task;
            while (session->Queue().try_pop_front(&task)) {
                --m_queued;
                dropped.push_back(std::move(task));
            }
        }
        m_sessions.clear();
    }
    for (const auto& task : dropped) task->Done(-1, eResult::kAborted);
}

void NetworkManagerImpl::RemoveSessionNoLock(const NetworkSessionImpl& session,
                                             std::vector<std::shared_ptr<TaskImpl>>& dropped) {
    const auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                                 [&](const auto& s) { return s.get() == &session; });
    if (it == m_sessions.end()) return;
    std::shared_ptr<TaskImpl> task;
    while ((*it)->Queue().try_pop_front(&task)) {
        --m_queued;
        dropped.push_back(std::move(task));
    }
    // The cursor stays on the same next session.
    const std::size_t index = static_cast<std::size_t>(it - m_sessions.begin());
    m_sessions.erase(it);
    if (index < m_cursor) {
        --m_cursor;
    } else if (m_cursor >= m_sessions.size()) {
        m_cursor = 0;
    }
}

std::vector<std::shared_ptr<TaskImpl>> NetworkManagerImpl::CancelAndInvalidateSession(
    NetworkSessionImpl& session) {
    std::vector<std::shared_ptr<TaskImpl>> dropped;
    {
        std::lock_guard lock(m_sessionsLock);
        RemoveSessionNoLock(session, dropped);
    }
    std::unique_lock lock(m_runningLock);
    const auto entry = m_runningTasks.find(session.Identifier());
    if (entry == m_runningTasks.end()) return dropped;
    SessionMng_St& mng = entry->second;
    for (const auto& [id, task] : mng.tasks) task->Abort();
    mng.cancelling = true;
    const auto settled = [&] {
        return std::all_of(mng.tasks.begin(), mng.tasks.end(),
                           [](const auto& t) { return t.second.get() == t_completingTask; });
    };
    if (t_managerOfThread == this) {
        // Destroyed from a completion: the tasks can only report from this
        // thread, so the executor carries the aborts out here.
        while (!settled()) {
            lock.unlock();
            m_executor->Perform({});
            lock.lock();
        }
    } else {
        mng.done.wait(lock, settled);
    }
    m_runningTasks.erase(entry);
    return dropped;
}

void NetworkManagerImpl::NotifyExecutedTask(ITaskImpl* reported, std::int64_t statusCode,
                                            eResult result) {
    std::shared_ptr<TaskImpl> task;
    {
        std::lock_guard lock(m_runningLock);
        const auto entry = m_runningTasks.find(reported->GetSessionIdentifier());
        if (entry == m_runningTasks.end()) return;
        const auto it = entry->second.tasks.find(reported->GetTaskIdentifier());
        if (it == entry->second.tasks.end()) return;
        task = it->second;
    }
    // Outside the lock: a completion may start, abort and destroy what it
    // likes, other sessions included. The task stays in the table until its
    // completion has returned, so that its session's destruction waits for
    // it.
    const TaskImpl* outer = t_completingTask;
    t_completingTask = task.get();
    task->Done(statusCode, result);
    t_completingTask = outer;
    std::lock_guard lock(m_runningLock);
    const auto entry = m_runningTasks.find(reported->GetSessionIdentifier());
    if (entry == m_runningTasks.end()) return;  // destroyed from this completion
    entry->second.tasks.erase(task->GetTaskIdentifier());
    if (entry->second.cancelling) entry->second.done.notify_all();
}

// ---------------------------------------------------------------------------
// Handles

NetworkManager::Task::Task(std::shared_ptr<TaskImpl> impl) : m_impl(std::move(impl)) {}
NetworkManager::Task::~Task() = default;
void NetworkManager::Task::Execute() { m_impl->Execute(); }
void NetworkManager::Task::ExecuteSync() { m_impl->ExecuteSync(); }
bool NetworkManager::Task::Abort() { return m_impl->Abort(); }
void NetworkManager::Task::SetRetryNumber(std::uint8_t count) { m_impl->SetRetryNumber(count); }
void NetworkManager::Task::SetOptData(std::uint32_t tag) { m_impl->SetOptData(tag); }

NetworkManager::NetworkSession::NetworkSession(std::shared_ptr<NetworkSessionImpl> impl)
    : m_impl(std::move(impl)) {}

NetworkManager::NetworkSession::~NetworkSession() { m_impl->CancelAndInvalidate(); }

std::unique_ptr<NetworkManager::Task> NetworkManager::NetworkSession::dataTask(
    std::unique_ptr<HttpRequest> request, DataCompletion completion, ProgressCallback progress) {
    return m_impl->CreateTask<DataTaskImpl>(std::move(request), std::move(completion),
                                            std::move(progress));
}

std::unique_ptr<NetworkManager::Task> NetworkManager::NetworkSession::downloadTask(
    std::unique_ptr<HttpRequest> request, const UNI::String& path, DownloadCompletion completion,
    ProgressCallback progress) {
    return m_impl->CreateTask<DownloadTaskImpl>(std::move(request), path, std::move(completion),
                                                std::move(progress));
}

std::unique_ptr<NetworkManager::Task> NetworkManager::NetworkSession::uploadTask(
    std::unique_ptr<HttpRequest> request, const UNI::String& path, DataCompletion completion,
    ProgressCallback progress) {
    return m_impl->CreateTask<UploadTaskImpl>(std::move(request), path, std::move(completion),
                                              std::move(progress));
}

NetworkManager::NetworkManager(std::unique_ptr<INetworkTasksExecutor> executor)
    : m_impl(std::make_shared<NetworkManagerImpl>(std::move(executor))) {
    m_impl->Executor().RegisterTaskProvider(m_impl.get());
    m_impl->SetName("vmh.net.session");
    m_impl->Start();
}

NetworkManager::~NetworkManager() { m_impl->Shutdown(); }

std::unique_ptr<NetworkManager::NetworkSession> NetworkManager::CreateNetworkSession() {
    return std::unique_ptr<NetworkSession>(new NetworkSession(m_impl->CreateSession(m_impl)));
}

}  // namespace vmh::Net
