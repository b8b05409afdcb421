#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A one-shot gate that tests open from one thread and wait on from another,
// always with a generous time-out so that a fault fails instead of hanging.
class BusTestGate {
public:
    void Open() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, timeout, [this] { return m_open; });
    }
    bool IsOpen() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_open;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Polls a condition until it holds or the time-out passes.
template <class Condition>
bool BusTestEventually(Condition condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
