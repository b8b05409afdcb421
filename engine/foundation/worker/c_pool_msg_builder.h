#pragma once

namespace Orvane {

template <class T, class Builder>
class CTSafePool;

// Makes the messages of one pool: each new message belongs to the owner pool,
// with every other field in its constructed, empty state.
template <class T>
class CPoolMsgBuilder {
public:
    using Pool = CTSafePool<T, CPoolMsgBuilder<T>>;

    CPoolMsgBuilder() = default;
    explicit CPoolMsgBuilder(Pool* owner) : m_owner(owner) {}

    void SetOwner(Pool* owner) { m_owner = owner; }
    Pool* GetOwner() const { return m_owner; }

    T* Build() const {
        T* message = new T();
        message->SetPool(m_owner);
        return message;
    }

private:
    Pool* m_owner = nullptr;
};

}  // namespace Orvane
