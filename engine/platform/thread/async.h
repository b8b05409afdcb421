#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/platform/thread/orv_thread.h"

// Runs queued function objects one after another on its own thread. Each
// pass takes the whole queue as a batch and runs it outside the lock, so
// functions may queue further functions; those run in a later pass. The
// owner starts the thread with OrvThread::Start. Every public operation may
// come from any thread. Queued functions are never empty, never throw, and
// never call WaitToFinish or destroy their own runner.
class Async : public Orvane::OrvThread {
public:
    Async();
    // Runs whatever was queued first (it joins the thread after asking it to
    // stop, even when paused), then drops anything left unrun.
    ~Async() override;

    void operator()(std::function<void()> task);
    // The thread ends after everything queued up to its last pass has run.
    void Stop();
    // Holds the runner before its next batch; the batch in progress finishes.
    void Pause();
    void Resume();
    bool IsPaused() const;
    // True when nothing waits in the queue; a batch already taken and still
    // running does not count.
    bool IsIdle() const;
    // Returns once every function queued before the call has run, or was
    // discarded by AbortAll. Only while the runner is started.
    void WaitToFinish();
    // Discards the queued functions that the thread has not taken yet; the
    // batch in progress runs to its end.
    void AbortAll();

protected:
    int Run() override;

private:
    struct FinishMarker;

    std::atomic<bool> m_finished{false};
    bool m_stopRequested = false;
    bool m_paused = false;
    bool m_waitingForFinish = false;
    std::vector<std::function<void()>> m_queue;
    std::condition_variable m_changed;
    // Guards the queue and the three flags above.
    mutable std::mutex m_mutex;
};
