#include "engine/platform/os/tsk-cpp/tsk_condition.h"

#include "engine/platform/os/tsk-cpp/tsk_mutex.h"

namespace tsk {

Condition::Condition(Mutex& mutex) : mMutex(mutex) {
    TSK_init_cond(&mCond);
    mCond.name = "&mCond";
}

Condition::~Condition() { TSK_delete_cond(&mCond); }

void Condition::wait() { TSK_wait_cond(&mCond, &mMutex.mMutex); }

int Condition::waitWithTimeout(unsigned int point) {
    // The task wait reports a time-out (and any refusal) as 2.
    switch (TSK_wait_cond_wto(&mCond, &mMutex.mMutex, point)) {
        case 0:
            return kWoken;
        case 2:
            return kTimedOut;
        default:
            return kFailed;
    }
}

int Condition::waitWithTimeoutRelative(int milliseconds) {
    if (milliseconds <= 0) {
        return kTimedOut;
    }
    return waitWithTimeout(TSK_get_timer() + static_cast<unsigned int>(milliseconds));
}

void Condition::notify() { TSK_signal_cond(&mCond); }

void Condition::notifyAll() { TSK_broadcast_cond(&mCond); }

}  // namespace tsk
