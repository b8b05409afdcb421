#pragma once

#include "engine/foundation/worker/c_base_msg_interface.h"

namespace Orvane {

template <class T>
class CPoolMsgBuilder;
template <class T, class Builder>
class CTSafePool;

// Base of fire-and-forget messages: the worker runs it and gives it back to
// its pool (or deletes it) at once, so the sender must not touch it after
// queueing it; it may already be handed out again.
template <class T>
class CAutoFreeMsg : public CBaseMsgInterface {
public:
    using Pool = CTSafePool<T, CPoolMsgBuilder<T>>;

    void Exec() override {
        this->DoExec();
        Done();
    }

    void WaitFor() override {}

    void Done() override {
        if (m_pool != nullptr) {
            m_pool->ReleaseRes(static_cast<T*>(this));
        } else {
            delete this;
        }
    }

    void SetPool(Pool* pool) { m_pool = pool; }
    Pool* GetPool() const { return m_pool; }

protected:
    CAutoFreeMsg() = default;

private:
    Pool* m_pool = nullptr;  // borrowed; the pool outlives its messages
};

}  // namespace Orvane
