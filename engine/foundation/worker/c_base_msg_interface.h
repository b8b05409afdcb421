#pragma once

namespace Orvane {

// A request to a worker thread. The sender fills it and queues it; the worker
// calls Exec. Who frees it, and whether the sender waits, is fixed by the base
// template a message class derives from (CAutoFreeMsg or CBlockingBaseMsg).
class CBaseMsgInterface {
public:
    virtual ~CBaseMsgInterface() = default;

    // Clears the request fields before the message is reused.
    virtual void Reset() = 0;
    // Runs the message on the worker thread.
    virtual void Exec() = 0;
    // Blocks the sender until the message has been executed.
    virtual void WaitFor() = 0;
    // Gives the message back to its pool, or deletes it when it has none.
    virtual void Done() = 0;
    // The work itself.
    virtual void DoExec() = 0;

protected:
    CBaseMsgInterface() = default;
    CBaseMsgInterface(const CBaseMsgInterface&) = default;
    CBaseMsgInterface& operator=(const CBaseMsgInterface&) = default;
};

}  // namespace Orvane
