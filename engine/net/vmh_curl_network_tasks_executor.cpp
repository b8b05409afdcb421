#include "engine/net/vmh_curl_network_tasks_executor.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <string>

#include "engine/net/vmh_transport_settings.h"
#include "host/net/host_redirect_guard.h"

namespace vmh::Net {

// One transfer: its easy handle and what libcurl borrows from it for the
// handle's lifetime (header list, multipart form).
class CurlNetworkTasksExecutor::TaskCurlImpl {
public:
    explicit TaskCurlImpl(CurlNetworkTasksExecutor& executor) : m_executor(executor) {}
    ~TaskCurlImpl() {
        if (m_headers != nullptr) curl_slist_free_all(m_headers);
        if (m_form != nullptr) curl_mime_free(m_form);
        if (m_easy != nullptr) curl_easy_cleanup(m_easy);
    }
    TaskCurlImpl(const TaskCurlImpl&) = delete;
    TaskCurlImpl& operator=(const TaskCurlImpl&) = delete;

    // Makes the easy handle with every option; false (nothing left behind
    // but this object) when any is refused.
    bool CreateExecutableTask(ITaskImpl* task);

    CURL* Easy() const { return m_easy; }
    ITaskImpl* Task() const { return m_task; }
    // A refused redirect would be refused again: no retry.
    std::uint8_t RetriesLeft() const { return m_redirectGuard.Refused() ? 0 : m_retriesLeft; }
    // The finished handle's options on a fresh handle, for the next attempt.
    bool Restart() {
        CURL* copy = curl_easy_duphandle(m_easy);
        if (copy == nullptr) return false;
        curl_easy_cleanup(m_easy);
        m_easy = copy;
        --m_retriesLeft;
        return true;
    }

    static std::size_t WriteCb(char* data, std::size_t size, std::size_t count, void* user) {
        return static_cast<TaskCurlImpl*>(user)->m_task->Write(data, size, count);
    }
    static std::size_t ReadCb(char* buffer, std::size_t size, std::size_t count, void* user) {
        return static_cast<TaskCurlImpl*>(user)->m_task->Read(buffer, size, count);
    }
    static std::size_t HeaderCb(char* line, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<TaskCurlImpl*>(user);
        char* current = nullptr;
        curl_easy_getinfo(self->m_easy, CURLINFO_EFFECTIVE_URL, &current);
        // Returning short fails the transfer with a write error.
        if (!self->m_redirectGuard.Allows(std::string_view(line, size * count), current)) return 0;
        return self->m_task->AnalyzeHeaderFunction(line, size, count);
    }
    static int ProgressCb(void* user, curl_off_t downloadTotal, curl_off_t downloaded,
                          curl_off_t uploadTotal, curl_off_t uploaded) {
        ITaskImpl* task = static_cast<TaskCurlImpl*>(user)->m_task;
        if ((downloadTotal > 0 || uploadTotal > 0) && task->ShowProgress()) {
            task->ProgressFunction(
                static_cast<std::uint64_t>(downloadTotal), static_cast<std::uint64_t>(downloaded),
                static_cast<std::uint64_t>(uploadTotal), static_cast<std::uint64_t>(uploaded));
        }
        return task->IsAborting() ? 1 : 0;
    }

private:
    bool SetMethod(const HttpRequest& request, curl_off_t bodySize);

    [[maybe_unused]] CurlNetworkTasksExecutor& m_executor;
    ITaskImpl* m_task = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    curl_mime* m_form = nullptr;
    std::uint8_t m_retriesLeft = 0;
    host::RedirectOriginGuard m_redirectGuard;
};

namespace {

// Every option goes through here so that one refused fails the set-up.
template <class T>
bool Set(CURL* easy, CURLoption option, T value) {
    return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

// OpenSSL keeps random generators per thread for the TLS of a transfer and
// does not always free them when the thread ends: a thread that ran a
// transfer releases them at its end, whoever started it.
void ReleaseTlsStateAtThreadEnd() {
    struct Release {
        ~Release() { OPENSSL_thread_stop(); }
    };
    thread_local Release release;
    static_cast<void>(release);
}

}  // namespace

bool CurlNetworkTasksExecutor::TaskCurlImpl::SetMethod(const HttpRequest& request,
                                                       curl_off_t bodySize) {
    switch (request.method) {
        case eHttpMethod::kPost:
            return Set(m_easy, CURLOPT_POST, 1L) &&
                   Set(m_easy, CURLOPT_POSTFIELDS, static_cast<char*>(nullptr)) &&
                   Set(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, bodySize);
        case eHttpMethod::kPut:
            return Set(m_easy, CURLOPT_UPLOAD, 1L) &&
                   Set(m_easy, CURLOPT_INFILESIZE_LARGE, bodySize);
        case eHttpMethod::kHead:
            return Set(m_easy, CURLOPT_NOBODY, 1L);
        case eHttpMethod::kDelete:
            return Set(m_easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        case eHttpMethod::kPatch:
            // Post fields of none make libcurl send a body, from the read
            // callback, under the custom method word.
            return Set(m_easy, CURLOPT_CUSTOMREQUEST, "PATCH") &&
                   Set(m_easy, CURLOPT_POSTFIELDS, static_cast<char*>(nullptr)) &&
                   Set(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, bodySize);
        case eHttpMethod::kMultipartPost: {
            m_form = curl_mime_init(m_easy);
            if (m_form == nullptr) return false;
            for (const HttpPostPart& part : request.GetHttpPostParts()) {
                curl_mimepart* field = curl_mime_addpart(m_form);
                if (field == nullptr || curl_mime_name(field, part.name.cString()) != CURLE_OK) {
                    return false;
                }
                if (!part.isFile) {
                    if (curl_mime_data(field, part.value.cString(), part.value.size()) !=
                        CURLE_OK) {
                        return false;
                    }
                    continue;
                }
                // The file's bytes are the task's request body; the seek lets
                // libcurl start it again for a redirect.
                const auto seek = [](void* user, curl_off_t offset, int origin) -> int {
                    if (offset != 0 || origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
                    return static_cast<TaskCurlImpl*>(user)->m_task->RewindRequestBody()
                               ? CURL_SEEKFUNC_OK
                               : CURL_SEEKFUNC_FAIL;
                };
                if (curl_mime_data_cb(field, bodySize, &TaskCurlImpl::ReadCb, seek, nullptr,
                                      this) != CURLE_OK ||
                    curl_mime_filename(field, part.value.cString()) != CURLE_OK) {
                    return false;
                }
            }
            return Set(m_easy, CURLOPT_MIMEPOST, m_form);
        }
        case eHttpMethod::kGet:
        default:
            return true;
    }
}

bool CurlNetworkTasksExecutor::TaskCurlImpl::CreateExecutableTask(ITaskImpl* task) {
    m_task = task;
    m_retriesLeft = task->GetRetryNumber();
    const std::int64_t bodySize = task->GetRequestBodySize();
    std::unique_ptr<HttpRequest> request = task->GetHttpRequest();
    // A body that cannot be read at all is not sent as an empty one.
    if (!request || bodySize < 0) return false;
    m_easy = curl_easy_init();
    if (m_easy == nullptr) return false;

    for (const auto& [name, value] : request->headers) {
        curl_slist* grown = curl_slist_append(m_headers, (name + ":" + value).cString());
        if (grown == nullptr) return false;
        m_headers = grown;
    }
    if (request->followRedirects && m_headers != nullptr)
        m_redirectGuard.Arm(request->url.cString());
    const long timeoutS = static_cast<long>(request->timeout);
    const bool ok =
        ApplyTransportSettings(m_easy) &&
        (!request->followRedirects ||
         (Set(m_easy, CURLOPT_FOLLOWLOCATION, 1L) && Set(m_easy, CURLOPT_MAXREDIRS, 2L))) &&
        Set(m_easy, CURLOPT_CONNECTTIMEOUT, timeoutS) && Set(m_easy, CURLOPT_TIMEOUT, timeoutS) &&
        Set(m_easy, CURLOPT_VERBOSE, 0L) && Set(m_easy, CURLOPT_URL, request->url.cString()) &&
        Set(m_easy, CURLOPT_ACCEPT_ENCODING, "gzip") &&
        Set(m_easy, CURLOPT_HTTPHEADER, m_headers) &&
        Set(m_easy, CURLOPT_PRIVATE, static_cast<void*>(task)) &&
        Set(m_easy, CURLOPT_HEADERFUNCTION, &TaskCurlImpl::HeaderCb) &&
        Set(m_easy, CURLOPT_HEADERDATA, static_cast<void*>(this)) &&
        Set(m_easy, CURLOPT_NOPROGRESS, 0L) &&
        Set(m_easy, CURLOPT_XFERINFOFUNCTION, &TaskCurlImpl::ProgressCb) &&
        Set(m_easy, CURLOPT_XFERINFODATA, static_cast<void*>(this)) &&
        SetMethod(*request, static_cast<curl_off_t>(bodySize)) &&
        Set(m_easy, CURLOPT_READFUNCTION, &TaskCurlImpl::ReadCb) &&
        Set(m_easy, CURLOPT_READDATA, static_cast<void*>(this)) &&
        Set(m_easy, CURLOPT_WRITEFUNCTION, &TaskCurlImpl::WriteCb) &&
        Set(m_easy, CURLOPT_WRITEDATA, static_cast<void*>(this));
    return ok;
}

CurlNetworkTasksExecutor::CurlNetworkTasksExecutor() {
    InitCurlOnce();
    m_multi = curl_multi_init();
}

CurlNetworkTasksExecutor::~CurlNetworkTasksExecutor() {
    for (const auto& [id, transfer] : m_running)
        curl_multi_remove_handle(m_multi, transfer->Easy());
    m_running.clear();
    curl_multi_cleanup(m_multi);
}

void CurlNetworkTasksExecutor::RegisterTaskProvider(INetworkTasksProvider* provider) {
    m_provider = provider;
}

unsigned CurlNetworkTasksExecutor::GetExecutableTasks() {
    return m_runningCount >= kMaxTransfers ? 0 : kMaxTransfers - m_runningCount;
}

void CurlNetworkTasksExecutor::WakeUp() { curl_multi_wakeup(m_multi); }

void CurlNetworkTasksExecutor::AbortTask(const std::shared_ptr<ITaskImpl>& task) {
    {
        std::lock_guard lock(m_abortLock);
        m_abortRequests.insert(task->GetTaskIdentifier());
    }
    WakeUp();
}

void CurlNetworkTasksExecutor::NotifyResult(ITaskImpl* task, std::int64_t statusCode,
                                            eResult result) {
    const std::uint32_t id = task->GetTaskIdentifier();
    if (m_provider != nullptr) m_provider->NotifyExecutedTask(task, statusCode, result);
    std::lock_guard lock(m_abortLock);
    m_abortRequests.erase(id);
}

bool CurlNetworkTasksExecutor::Perform(const std::vector<ITaskImpl*>& newTasks) {
    ReleaseTlsStateAtThreadEnd();
    ++m_performDepth;
    for (ITaskImpl* task : newTasks) {
        bool abortedAlready = false;
        {
            std::lock_guard lock(m_abortLock);
            abortedAlready = m_abortRequests.erase(task->GetTaskIdentifier()) != 0;
        }
        if (abortedAlready) {
            // Aborted while it waited in its queue: it never touches the
            // network.
            NotifyResult(task, -1, eResult::kAborted);
            continue;
        }
        auto transfer = std::make_unique<TaskCurlImpl>(*this);
        if (!transfer->CreateExecutableTask(task) ||
            curl_multi_add_handle(m_multi, transfer->Easy()) != CURLM_OK) {
            transfer.reset();
            NotifyResult(task, -1, eResult::kFailed);
            continue;
        }
        m_running[task->GetTaskIdentifier()] = std::move(transfer);
        ++m_runningCount;
    }

    std::vector<std::unique_ptr<TaskCurlImpl>> aborted;
    {
        std::lock_guard lock(m_abortLock);
        for (auto it = m_abortRequests.begin(); it != m_abortRequests.end();) {
            const auto running = m_running.find(*it);
            if (running == m_running.end()) {
                ++it;
                continue;
            }
            aborted.push_back(std::move(running->second));
            m_running.erase(running);
            it = m_abortRequests.erase(it);
        }
    }
    for (auto& transfer : aborted) {
        curl_multi_remove_handle(m_multi, transfer->Easy());
        if (m_performDepth > 1) m_takenOut.insert(transfer->Easy());
        --m_runningCount;
        ITaskImpl* task = transfer->Task();
        transfer.reset();
        NotifyResult(task, -1, eResult::kAborted);
    }

    if (m_performDepth == 1 && m_runningCount > 0) {
        // A poll rather than a wait, so that WakeUp ends it early.
        if (curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr) == CURLM_OK) {
            int stillRunning = 0;
            curl_multi_perform(m_multi, &stillRunning);
            // Every transfer that finished is handled now, not one per call:
            // a completion waits for no other transfer's turn.
            // Read them all first: a completion may destroy a session, whose
            // transfers the nested call then takes out and frees. Their
            // messages are skipped by handle, never read from freed memory.
            std::vector<std::pair<CURL*, CURLcode>> finished;
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
                if (msg->msg == CURLMSG_DONE)
                    finished.emplace_back(msg->easy_handle, msg->data.result);
            }
            m_takenOut.clear();
            for (const auto& [easy, code] : finished) {
                if (m_takenOut.count(easy) == 0) ManageMsg(easy, code);
            }
            m_takenOut.clear();
        }
    }
    --m_performDepth;
    return m_runningCount > 0;
}

void CurlNetworkTasksExecutor::ManageMsg(void* easy, int code) {
    curl_multi_remove_handle(m_multi, easy);
    void* privateData = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
    auto* task = static_cast<ITaskImpl*>(privateData);
    const auto it = task != nullptr ? m_running.find(task->GetTaskIdentifier()) : m_running.end();
    if (it == m_running.end()) {
        --m_runningCount;
        return;
    }
    TaskCurlImpl& transfer = *it->second;
    std::int64_t statusCode = -1;
    eResult result = eResult::kFailed;
    if (code != CURLE_OK) {
        // An aborting task is not started again: it reports now.
        if (transfer.RetriesLeft() > 0 && !task->IsAborting()) {
            if (task->PrepareRetry() && transfer.Restart() &&
                curl_multi_add_handle(m_multi, transfer.Easy()) == CURLM_OK) {
                return;
            }
        }
    } else {
        long httpCode = 0;
        curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, &httpCode);
        statusCode = httpCode;
        result = eResult::kCompleted;
    }
    std::unique_ptr<TaskCurlImpl> done = std::move(it->second);
    m_running.erase(it);
    --m_runningCount;
    done.reset();
    NotifyResult(task, statusCode, result);
}

void CurlNetworkTasksExecutor::ExecuteSync(const std::shared_ptr<ITaskImpl>& task,
                                           std::int64_t& statusCode, eResult& result) {
    ReleaseTlsStateAtThreadEnd();
    TaskCurlImpl transfer(*this);
    if (!transfer.CreateExecutableTask(task.get())) {
        result = eResult::kFailed;
        return;
    }
    const CURLcode code = curl_easy_perform(transfer.Easy());
    if (code == CURLE_OPERATION_TIMEDOUT) {
        result = eResult::kTimedOut;
    } else if (code != CURLE_OK) {
        result = eResult::kFailed;
    } else {
        long httpCode = 0;
        curl_easy_getinfo(transfer.Easy(), CURLINFO_RESPONSE_CODE, &httpCode);
        statusCode = httpCode;
        result = eResult::kCompleted;
    }
}

}  // namespace vmh::Net
