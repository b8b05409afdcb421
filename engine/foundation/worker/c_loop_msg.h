#pragma once

#include "engine/foundation/worker/c_base_msg_interface.h"

namespace Orvane {

template <class T>
class CPoolMsgBuilder;
template <class T, class Builder>
class CTSafePool;

// Base of messages that go back to the pool that made them when they are done.
// A message made with new has no pool and deletes itself in Done.
template <class T>
class CLoopMsg : public CBaseMsgInterface {
public:
    using Pool = CTSafePool<T, CPoolMsgBuilder<T>>;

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
    CLoopMsg() = default;

private:
    Pool* m_pool = nullptr;  // borrowed; the pool outlives its messages
};

}  // namespace Orvane
