#pragma once

#include <vector>

#include "engine/foundation/worker/c_pool_msg_builder.h"
#include "engine/platform/thread/orv_mutex.h"

namespace Orvane {

// A free list of messages with the builder that makes more on demand. The free
// list is a stack: the message given back last, likely still in cache, is
// handed out first. Messages are never freed while the pool lives; the idle
// ones are freed with it. Messages still handed out when the pool goes would
// be given back to nothing, so an owner keeps its pool until they are done.
template <class T, class Builder>
class CPool {
public:
    CPool(const CPool&) = delete;
    CPool& operator=(const CPool&) = delete;

    virtual ~CPool() {
        for (T* message : m_free) {
            delete message;
        }
    }

    // Fills the free list up to n messages; never removes any.
    void Resize(unsigned long n) {
        if (m_free.size() >= n) {
            return;
        }
        m_free.reserve(n);
        while (m_free.size() < n) {
            m_free.push_back(m_builder.Build());
        }
    }

protected:
    explicit CPool(const Builder& builder) : m_builder(builder) {}

    std::vector<T*> m_free;
    Builder m_builder;
};

// The pool that any thread may take messages from and give them back to.
template <class T, class Builder>
class CTSafePool : public CPool<T, Builder> {
public:
    // Hands out the last free message, or a new one when none is free.
    T* GetRes() {
        T* message = nullptr;
        m_mutex.Lock();
        if (!this->m_free.empty()) {
            message = this->m_free.back();
            this->m_free.pop_back();
        }
        m_mutex.Unlock();
        // The builder only reads the owner, fixed at construction, so the
        // allocation need not hold up other threads.
        return message != nullptr ? message : this->m_builder.Build();
    }

    void ReleaseRes(T* message) {
        m_mutex.Lock();
        this->m_free.push_back(message);
        m_mutex.Unlock();
    }

    // As CPool::Resize, under the pool's mutex.
    void Resize(unsigned long n) {
        m_mutex.Lock();
        CPool<T, Builder>::Resize(n);
        m_mutex.Unlock();
    }

protected:
    explicit CTSafePool(const Builder& builder) : CPool<T, Builder>(builder) {}

private:
    OrvMutex m_mutex;  // guards the free list
};

// The pool an owner creates: it makes itself the owner of every message its
// builder makes, then pre-fills the free list.
template <class T, class Builder = CPoolMsgBuilder<T>>
class CTSafeMsgPool : public CTSafePool<T, Builder> {
public:
    explicit CTSafeMsgPool(unsigned long initialSize, const Builder& builder = Builder())
        : CTSafePool<T, Builder>(builder) {
        this->m_builder.SetOwner(this);
        this->Resize(initialSize);
    }
};

}  // namespace Orvane
