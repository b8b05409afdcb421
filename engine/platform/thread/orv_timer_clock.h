#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Orvane {

// The time source of OrvTimerThread: the monotonic clock and a wait on the
// timer's condition variable until a deadline. Tests hand the timer a
// virtual clock instead, so that periods pass without sleeping.
class OrvTimerClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~OrvTimerClock() = default;

    virtual TimePoint Now() = 0;
    // Called with lock held; returns when woken, when the deadline has
    // passed, or spuriously. The caller re-tests its conditions.
    virtual void WaitUntil(std::condition_variable& wakeUp, std::unique_lock<std::mutex>& lock,
                           TimePoint deadline) = 0;

    // The monotonic clock of the platform, shared by every timer.
    static OrvTimerClock& Steady();
};

}  // namespace Orvane
