#pragma once

#include "engine/foundation/worker/c_loop_msg.h"
#include "engine/foundation/worker/c_tsafe_value.h"

namespace Orvane {

// Base of messages whose sender waits for the result: the worker executes it
// and marks it done; the sender, once WaitFor returns, reads the results and
// calls Done itself. The worker writes every result before it marks the
// message done, so the sender never sees a half-written one.
template <class T>
class CBlockingBaseMsg : public CLoopMsg<T> {
public:
    // Message classes that override Reset end by calling this one.
    void Reset() override { m_done.SetVal(0); }

    void Exec() override {
        this->DoExec();
        // Nothing of the message may be touched after this: the sender may
        // give it back to its pool, or delete it, as soon as it wakes.
        m_done.SetVal(1);
    }

    void WaitFor() override { m_done.WaitVal(1); }

protected:
    CBlockingBaseMsg() : m_done(0) {}

private:
    CTSafeValue m_done;  // 0 from Reset until Exec has run, then 1
};

}  // namespace Orvane
