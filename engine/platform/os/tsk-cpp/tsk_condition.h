#pragma once
// Class form of the task condition, used with a tsk::Mutex held exactly once.

#include "engine/platform/os/tsk.h"

namespace tsk {

class Mutex;

class Condition {
public:
    // Results of the timed waits.
    static constexpr int kWoken = 0;
    static constexpr int kTimedOut = 1;
    static constexpr int kFailed = 2;

    explicit Condition(Mutex& mutex);
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void wait();
    // Until a point of the millisecond timer (TSK_get_timer).
    int waitWithTimeout(unsigned int point);
    // kTimedOut at once for 0 or fewer milliseconds.
    int waitWithTimeoutRelative(int milliseconds);
    void notify();
    void notifyAll();

private:
    Mutex& mMutex;
    TSK_cond_type mCond;
};

}  // namespace tsk
