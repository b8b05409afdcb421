#include "engine/platform/thread/orv_thread.h"

#include <openssl/crypto.h>

#include <functional>
#include <system_error>
#include <thread>

#include "engine/platform/thread/orv_thread_util.h"

namespace Orvane {

namespace Detail {

class OrvThreadImpl : public Velmarsh::UTL::ImplBase {
public:
    // The thread of the current run; empty before the first start.
    std::thread thread;

    static int ThreadFunction(OrvThread* owner) {
        std::uint32_t state = owner->m_state.load();
        // Killed before the thread got going: nothing of this run remains.
        if ((state & OrvThread::kStarted) == 0) {
            return -1;
        }
        owner->m_state.fetch_or(OrvThread::kRunning);
        const int status = owner->Run();
        // OpenSSL keeps random generators per thread and does not always
        // free them when the thread ends; the thread's own work is over here.
        OPENSSL_thread_stop();
        // The status is stored before the terminated bit, so whoever sees
        // that bit also sees the status.
        owner->m_exitStatus.store(status);
        state = owner->m_state.load();
        while (!owner->m_state.compare_exchange_weak(
            state,
            (state & ~(OrvThread::kRunning | OrvThread::kTerminated)) | OrvThread::kTerminated)) {
        }
        return status;
    }
};

}  // namespace Detail

OrvThread::OrvThread() = default;

OrvThread::~OrvThread() {
    // Run has returned but nobody joined: wait for the thread's last steps
    // rather than let the platform thread object end the process.
    std::thread& thread = Impl().thread;
    if (thread.joinable() && (m_state.load() & kTerminated) != 0 &&
        thread.get_id() != std::this_thread::get_id()) {
        thread.join();
    }
}

bool OrvThread::Start() {
    const std::uint32_t state = m_state.load();
    if ((state & kTerminated) != 0) {
        m_state.store(0);
        m_exitStatus.store(0);
    } else if ((state & kStarted) != 0) {
        return false;
    }
    std::thread& thread = Impl().thread;
    // A previous run that ended without a Join: its thread is past Run and
    // finishing, so reclaim it before a new one takes its place.
    if (thread.joinable()) {
        thread.join();
    }
    m_state.fetch_or(kStarted);
    try {
        thread = std::thread(&Detail::OrvThreadImpl::ThreadFunction, this);
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), "thread constructor failed");
    }
    return true;
}

bool OrvThread::Join() {
    if ((m_state.load() & kStarted) == 0) {
        return false;
    }
    std::thread& thread = Impl().thread;
    if (!thread.joinable()) {
        return false;
    }
    thread.join();
    return true;
}

void OrvThread::Detach() {
    if ((m_state.load() & kStarted) == 0) {
        return;
    }
    std::thread& thread = Impl().thread;
    if (thread.joinable()) {
        thread.detach();
    }
}

bool OrvThread::Kill() {
    if ((m_state.load() & kStarted) == 0) {
        return false;
    }
    std::thread& thread = Impl().thread;
    // Dropping a joinable thread object would end the process; a thread
    // that was neither joined nor detached is detached and left to finish.
    if (thread.joinable()) {
        thread.detach();
    }
    thread = std::thread();
    m_state.store(kTerminated);
    return true;
}

int OrvThread::GetExitStatus() const { return m_exitStatus.load(); }

bool OrvThread::IsStarted() const { return (m_state.load() & kStarted) != 0; }

bool OrvThread::IsRunning() const { return (m_state.load() & kRunning) != 0; }

bool OrvThread::IsTerminated() const { return (m_state.load() & kTerminated) != 0; }

void OrvThread::SetName(const std::string& name) { m_name = name; }

std::string OrvThread::GetName() const { return m_name; }

void OrvThread::SetPriority(ThreadPriority priority) { m_priority = priority; }

OrvThread::ThreadPriority OrvThread::GetPriority() const {
    return IsStarted() ? PriorityNormal : m_priority;
}

void OrvThread::SleepMs(unsigned int milliseconds) { OrvThreadUtil::SleepMs(milliseconds); }

std::size_t OrvThread::CurrentThreadID() {
    return std::hash<std::thread::id>{}(std::this_thread::get_id());
}

int OrvThread::ExecRun() { return Detail::OrvThreadImpl::ThreadFunction(this); }

}  // namespace Orvane
