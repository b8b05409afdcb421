/*
 * Turns one thread into a repeating timer: Run parks while stopped, counts an interval against the
 * clock, then makes the call. Start, Stop and Shutdown only change flags under m_control and
 * notify; the loop re-tests those flags after each wait. Shutdown waits for the loop's exit flag
 * before it joins.
 */
#include "engine/platform/thread/orv_timer_thread.h"

#include "engine/platform/thread/orv_timer_clock.h"

namespace Orvane {

OrvTimerThread::OrvTimerThread(void* userData, void (*callback)(void*))
    : OrvTimerThread(userData, callback, OrvTimerClock::Steady()) {}

OrvTimerThread::OrvTimerThread(void* userData, void (*callback)(void*), OrvTimerClock& clock)
    : m_userData(userData), m_callback(callback), m_clock(clock) {
    // Qualified because Start(seconds) hides the base's Start. The loop parks at once, since
    // m_stopped begins true.
    OrvThread::Start();
}

OrvTimerThread::~OrvTimerThread() { Shutdown(); }

void OrvTimerThread::Start(unsigned int seconds) {
    std::lock_guard<std::mutex> lock(m_control);
    m_stopped = false;
    m_intervalSeconds = seconds;
    m_controlChanged.notify_all();
}

void OrvTimerThread::Stop() {
    std::lock_guard<std::mutex> lock(m_control);
    m_stopped = true;
    // If a Start follows before the loop wakes, this cleared flag still ends the old period, so a
    // fresh deadline is taken.
    m_counting = false;
    m_controlChanged.notify_all();
}

bool OrvTimerThread::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_control);
        if (!m_alive) {
            return false;
        }
        m_alive = false;
        m_stopped = false;
        m_counting = false;
        m_controlChanged.notify_all();
    }
    {
        std::unique_lock<std::mutex> lock(m_exitMutex);
        m_exitChanged.wait(lock, [this] { return m_exited.load(); });
    }
    return Join();
}

int OrvTimerThread::Run() {
    while (m_alive) {
        std::unique_lock<std::mutex> lock(m_control);
        while (m_alive && m_stopped) {
            m_controlChanged.wait(lock);
        }
        m_counting = true;
        // With a 5 s interval and a 2 s callback, calls begin at 5, 12 and 19 s.
        const OrvTimerClock::TimePoint deadline =
            m_clock.Now() + std::chrono::seconds(m_intervalSeconds);
        // A Start with a new interval wakes us but keeps this deadline.
        while (m_alive && m_counting && !m_stopped) {
            if (m_clock.Now() >= deadline) {
                break;
            }
            m_clock.WaitUntil(m_controlChanged, lock, deadline);
            if (m_clock.Now() >= deadline) {
                break;
            }
        }
        const bool due = m_alive && m_counting && !m_stopped && m_callback != nullptr;
        lock.unlock();
        if (due) {
            m_callback(m_userData);
        }
    }
    // Setting the flag under m_exitMutex keeps the notification from falling between Shutdown's
    // test and its wait.
    std::lock_guard<std::mutex> lock(m_exitMutex);
    m_exited = true;
    m_exitChanged.notify_one();
    return 0;
}

}  // namespace Orvane
