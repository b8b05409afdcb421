#pragma once

#include <list>
#include <utility>
#include <vector>

#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/thread/orv_semaphore.h"

namespace Orvane {

// The first-in first-out queue through which worker threads receive their
// requests. Any number of threads may append or consume.
//
// Invariant: the semaphore's count is the number of queued elements that no
// consumer has claimed yet. Every append posts it once, and every element is
// claimed (one count taken) before it is taken out, so a consumer that has
// its count always finds an element. Waiting happens outside the mutex.
//
// The queue owns its nodes, not what pointer elements point to: elements left
// at destruction are neither executed nor deleted; the owning worker drains
// them first (calling Done on messages it will not run).
template <class T, class Container = std::list<T>>
class CTSafeQueue {
public:
    CTSafeQueue() = default;
    CTSafeQueue(const CTSafeQueue&) = delete;
    CTSafeQueue& operator=(const CTSafeQueue&) = delete;

    void push_back(const T& element) {
        m_mutex.Lock();
        m_items.push_back(element);
        m_available.Post();
        m_mutex.Unlock();
    }

    void push_back(T&& element) {
        m_mutex.Lock();
        m_items.push_back(std::move(element));
        m_available.Post();
        m_mutex.Unlock();
    }

    // Blocks while the queue is empty, then takes the head.
    T blocking_pop_front() {
        m_available.Wait();
        m_mutex.Lock();
        T element = std::move(m_items.front());
        m_items.pop_front();
        m_mutex.Unlock();
        return element;
    }

    // Takes the head when one is unclaimed; otherwise false, out untouched.
    bool try_pop_front(T* out) {
        if (!m_available.TryWait(0)) {
            return false;
        }
        m_mutex.Lock();
        *out = std::move(m_items.front());
        m_items.pop_front();
        m_mutex.Unlock();
        return true;
    }

    // Moves every unclaimed element, in queue order, to the end of out and
    // returns how many; 0 when nothing was queued.
    unsigned long try_pop_front(OrvList<T>* out) {
        unsigned long claimed = 0;
        while (m_available.TryWait(0)) {
            ++claimed;
        }
        if (claimed == 0) {
            return 0;
        }
        m_mutex.Lock();
        auto last = m_items.begin();
        for (unsigned long i = 0; i < claimed; ++i) {
            ++last;
        }
        out->SpliceBack(m_items, m_items.begin(), last);
        m_mutex.Unlock();
        return claimed;
    }

    // Removes the elements the predicate accepts, in queue order, appending
    // them to out; the others keep their order. An element is removed only
    // with a count of its own: when every remaining count is claimed by a
    // consumer about to take the head, the walk stops there. The predicate
    // runs under the queue's mutex and must not touch the queue.
    template <class Predicate>
    void extract_if(std::vector<T>& out, Predicate predicate) {
        m_mutex.Lock();
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (!predicate(*it)) {
                ++it;
                continue;
            }
            if (!m_available.TryWait(0)) {
                break;
            }
            out.push_back(std::move(*it));
            it = m_items.erase(it);
        }
        m_mutex.Unlock();
    }

private:
    // Destroyed in reverse: the semaphore, the mutex, then the nodes left.
    Container m_items;
    OrvMutex m_mutex;          // guards m_items
    OrvSemaphore m_available;  // counts unclaimed elements
};

}  // namespace Orvane
