#pragma once

#include "host/runloop/host_clock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// A timer on a run loop: fires once or repeatedly until invalidated. The loop
// keeps a valid timer alive; the owner may drop its handle and still
// invalidate through a copy. A repeating timer that falls behind skips the
// firings it missed and keeps its phase.

namespace host {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // Schedules on `loop` (the calling thread's loop when null): first firing
    // after `interval`, then every `interval` when `repeats`. A non-positive
    // interval of a repeating timer is taken as 0.1 ms, as the platform does.
    static std::shared_ptr<Timer> schedule(Duration interval, bool repeats, Callback callback,
                                           RunLoop* loop = nullptr);

    // Stops all future firings; safe from any thread and from the callback.
    void invalidate();
    bool isValid() const { return valid_.load(); }
    bool repeats() const { return repeats_; }
    Duration interval() const { return interval_; }

    // For RunLoop: runs the callback once.
    void fireFromLoop();

    Timer(Duration interval, bool repeats, Callback callback);

private:
    const Duration interval_;
    const bool repeats_;
    mutable std::mutex mutex_;  // guards callback_, which invalidate() releases
    Callback callback_;
    std::atomic<bool> valid_{true};
};

}  // namespace host
