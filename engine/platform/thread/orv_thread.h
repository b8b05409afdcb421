#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/thread/utl_pimpl.h"

namespace Orvane {

namespace Detail {
class OrvThreadImpl;
}

// Base of the engine's long-lived workers: a subclass supplies Run, whose
// result becomes the exit status. One controlling thread calls Start, Join,
// Detach, Kill and the destructor. Owners end a worker by making Run return
// (a flag, an exit message, a semaphore post), then Join, then Kill, then
// destroy it; the destructor neither stops nor waits for a running thread.
class OrvThread : public Velmarsh::UTL::Pimpl<Detail::OrvThreadImpl> {
public:
    // Recorded only; never applied to the platform thread.
    enum ThreadPriority {
        PriorityLowest = 0,
        PriorityLow = 2,
        PriorityNormal = 4,
        PriorityHigh = 6,
        PriorityHighest = 8,
    };

    OrvThread();
    ~OrvThread() override;

    // Refused (false) while started. After Run ended or after Kill it begins a
    // new run of the same object with the exit status reset to 0. A platform
    // failure throws std::system_error ("thread constructor failed").
    bool Start();
    // False when not started or when the platform thread was already joined
    // or detached; otherwise waits for the thread to end.
    bool Join();
    void Detach();
    // Forgets the platform thread without waiting and leaves only the
    // terminated bit; false when not started. It does not stop a running
    // thread: one still running is detached and runs on.
    bool Kill();

    int GetExitStatus() const;
    bool IsStarted() const;
    bool IsRunning() const;
    bool IsTerminated() const;

    void SetName(const std::string& name);
    std::string GetName() const;
    void SetPriority(ThreadPriority priority);
    // The stored priority while not started, PriorityNormal while started.
    ThreadPriority GetPriority() const;

    void SleepMs(unsigned int milliseconds);
    static std::size_t CurrentThreadID();

    // Runs the thread function's sequence on the calling thread; -1 without
    // running when not started.
    int ExecRun();

protected:
    virtual int Run() = 0;

private:
    friend class Detail::OrvThreadImpl;

    static constexpr std::uint32_t kStarted = 1u << 0;
    static constexpr std::uint32_t kRunning = 1u << 1;
    static constexpr std::uint32_t kTerminated = 1u << 2;

    // Read and written whole by the controlling thread and the thread itself.
    std::atomic<std::uint32_t> m_state{0};
    ThreadPriority m_priority = PriorityNormal;
    std::atomic<int> m_exitStatus{0};
    std::string m_name;
};

}  // namespace Orvane
