#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace thread_test {

// Long enough that a passing test never reaches it, short enough that a hung
// one fails instead of blocking the run.
constexpr auto kGenerous = std::chrono::minutes(2);

// A gate that a test opens for a worker thread.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool WaitOpen() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kGenerous, [this] { return m_open; });
    }
    void Close() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

}  // namespace thread_test
