#pragma once
// The listener registry of the middleware controllers (and of the chart
// manager's listener interface). Listeners are not owned; each removes
// itself before it is destroyed.
//
// The registry's lock is held while the listeners are called, so listeners
// of one registry never run on two threads at once. With a recursive mutex a
// listener may add or remove listeners (itself included) from inside its
// call; a notify from inside a call on the same thread is dropped.

#include <algorithm>
#include <list>
#include <mutex>

namespace Orvane::_impl {

template <class Listener, class Mutex = std::recursive_mutex>
class CNotifier {
public:
    CNotifier() : m_current(m_listeners.end()) {}
    CNotifier(const CNotifier&) = delete;
    CNotifier& operator=(const CNotifier&) = delete;

    // Appends the listener; nothing stops adding one twice. A listener added
    // during a notification is called in that same notification.
    void addListener(Listener* listener) {
        std::lock_guard<Mutex> guard(m_lock);
        m_listeners.push_back(listener);
    }

    // Removes the listener's first entry; the entry being called right now
    // goes once its call returns.
    void removeListener(Listener* listener) {
        std::lock_guard<Mutex> guard(m_lock);
        const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (it == m_listeners.end()) {
            return;
        }
        if (it == m_current) {
            if (m_pending == kNothingPending) {
                m_pending = kRemoveCurrent;
            }
        } else {
            m_listeners.erase(it);
        }
    }

    // During a notification, the listeners go once the running call returns.
    void removeAllListeners() {
        std::lock_guard<Mutex> guard(m_lock);
        if (m_current != m_listeners.end()) {
            m_pending = kRemoveAll;
        } else {
            m_listeners.clear();
        }
    }

    // Calls method on every listener in registration order.
    template <class... Params, class... Args>
    void notify(void (Listener::*method)(Params...), const Args&... args) {
        std::lock_guard<Mutex> guard(m_lock);
        if (m_current != m_listeners.end()) {
            return;  // nested notify on the notifying thread
        }
        // Back to idle however the loop ends, a throwing listener included.
        struct BackToIdle {
            CNotifier& registry;
            ~BackToIdle() {
                registry.m_current = registry.m_listeners.end();
                registry.m_pending = kNothingPending;
            }
        } idle{*this};
        m_current = m_listeners.begin();
        while (m_current != m_listeners.end()) {
            ((*m_current)->*method)(args...);
            if (m_pending == kRemoveAll) {
                m_listeners.clear();
                break;
            }
            if (m_pending == kRemoveCurrent) {
                m_current = m_listeners.erase(m_current);
                m_pending = kNothingPending;
            } else {
                ++m_current;
            }
        }
    }

protected:
    enum : int { kNothingPending = 0, kRemoveCurrent = 1, kRemoveAll = 2 };

    std::list<Listener*> m_listeners;
    // The listener being called; the list's end while no notification runs.
    typename std::list<Listener*>::iterator m_current;
    int m_pending = kNothingPending;
    Mutex m_lock;
};

}  // namespace Orvane::_impl
