#pragma once

#include <vector>

#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/thread/orv_semaphore.h"

namespace Orvane {

// A waitable integer: threads block until it takes a value they name. Each
// waiter sleeps on its own semaphore outside the mutex, so any number of
// threads may wait for different values at once.
class CTSafeValue {
public:
    // Lives on the waiting thread's stack for the length of one WaitVal.
    struct CWaitingItem {
        OrvSemaphore semaphore;
        int awaited = 0;
        bool released = false;
    };

    explicit CTSafeValue(int value);
    // Wakes every remaining waiter; one whose value was never reached gets
    // false from WaitVal.
    ~CTSafeValue();

    CTSafeValue(const CTSafeValue&) = delete;
    CTSafeValue& operator=(const CTSafeValue&) = delete;

    // Blocks until the value equals v. True when it did, false when the value
    // was destroyed first.
    bool WaitVal(int v);
    // Sets the value and releases the threads waiting for exactly v.
    void SetVal(int v);

private:
    friend class CTSafeValueTestPeer;  // lets tests see who is waiting

    int m_value = 0;
    OrvMutex m_mutex;  // guards m_value and m_waiting
    std::vector<CWaitingItem*> m_waiting;
};

}  // namespace Orvane
