#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engine/platform/thread/orv_thread.h"

namespace Orvane {

class OrvTimerClock;

// Calls a plain callback every `seconds`, on its own thread, which starts
// with the object. The first call comes one interval after Start; each next
// period begins when the callback has returned. A Start during a period
// keeps that period's deadline; after Stop, a Start begins a full interval.
// The callback runs without any lock held, so it may Start and Stop its own
// timer, but it must not Shutdown or destroy it.
class OrvTimerThread : public OrvThread {
public:
    // A null callback keeps the timing and calls nothing.
    OrvTimerThread(void* userData, void (*callback)(void*));
    // The same on another time source (tests).
    OrvTimerThread(void* userData, void (*callback)(void*), OrvTimerClock& clock);
    ~OrvTimerThread() override;

    void Start(unsigned int seconds);
    // Cancels a pending call.
    void Stop();
    // Ends the thread and joins it; false when already shut down.
    bool Shutdown();

protected:
    int Run() override;

private:
    void* m_userData;
    void (*m_callback)(void*);
    unsigned int m_intervalSeconds = 0;
    std::atomic<bool> m_alive{true};
    std::atomic<bool> m_counting{false};
    std::atomic<bool> m_stopped{true};
    // Guards the interval and the three flags above; the loop holds it
    // except while it calls the callback.
    std::mutex m_control;
    std::condition_variable m_controlChanged;
    // Shutdown handshake: set by the loop as its very last step.
    std::atomic<bool> m_exited{false};
    std::mutex m_exitMutex;
    std::condition_variable m_exitChanged;
    OrvTimerClock& m_clock;
};

}  // namespace Orvane
