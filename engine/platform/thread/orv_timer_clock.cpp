#include "engine/platform/thread/orv_timer_clock.h"

namespace Orvane {

namespace {

class SteadyTimerClock : public OrvTimerClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }

    void WaitUntil(std::condition_variable& wakeUp, std::unique_lock<std::mutex>& lock,
                   TimePoint deadline) override {
        wakeUp.wait_until(lock, deadline);
    }
};

}  // namespace

OrvTimerClock& OrvTimerClock::Steady() {
    // Never destroyed: a timer may still be shutting down during exit.
    static SteadyTimerClock* const clock = new SteadyTimerClock();
    return *clock;
}

}  // namespace Orvane
