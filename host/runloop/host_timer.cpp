#include "host/runloop/host_timer.h"

#include "host/runloop/host_run_loop.h"

#include <algorithm>

namespace host {
namespace {
constexpr Duration kMinRepeatInterval{100};
}

Timer::Timer(Duration interval, bool repeats, Callback callback)
    : interval_(repeats && interval < kMinRepeatInterval ? kMinRepeatInterval
                                                         : std::max(interval, Duration(0))),
      repeats_(repeats),
      callback_(std::move(callback)) {}

std::shared_ptr<Timer> Timer::schedule(Duration interval, bool repeats, Callback callback,
                                       RunLoop* loop) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(callback));
    RunLoop& target = loop ? *loop : RunLoop::current();
    target.addTimer(timer, timer->interval());
    return timer;
}

void Timer::invalidate() {
    Callback released;
    {
        std::lock_guard lock(mutex_);
        valid_.store(false);
        // Let go of what the callback holds now, as the owner may be waiting
        // for that to be released; the loop drops the timer itself later.
        released = std::move(callback_);
        callback_ = nullptr;
    }
}

void Timer::fireFromLoop() {
    Callback callback;
    {
        std::lock_guard lock(mutex_);
        if (!valid_.load()) {
            return;
        }
        callback = callback_;
    }
    if (!repeats_) {
        invalidate();
    }
    if (callback) {
        callback(*this);
    }
}

}  // namespace host
