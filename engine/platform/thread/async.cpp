#include "engine/platform/thread/async.h"

#include <utility>

// The function that WaitToFinish queues behind the work it waits for. It has
// a type of its own so that AbortAll can tell it from work and keep it: a
// dropped marker would leave its waiter blocked for good.
struct Async::FinishMarker {
    Async* runner;

    void operator()() const {
        std::lock_guard<std::mutex> lock(runner->m_mutex);
        // One flag for the whole runner: the first marker releases every
        // thread waiting at that moment.
        runner->m_waitingForFinish = false;
        runner->m_changed.notify_all();
    }
};

Async::Async() = default;

Async::~Async() {
    if (!m_finished) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
        // A paused runner would never reach its last pass.
        m_paused = false;
        m_changed.notify_all();
    }
    // Also reclaims a thread that finished on its own after Stop.
    Join();
    m_queue.clear();
}

void Async::operator()(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(task));
    m_changed.notify_all();
}

void Async::Stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopRequested = true;
    m_changed.notify_all();
}

void Async::Pause() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = true;
    m_changed.notify_all();
}

void Async::Resume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = false;
    m_changed.notify_all();
}

bool Async::IsPaused() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

bool Async::IsIdle() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty();
}

void Async::WaitToFinish() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_waitingForFinish = true;
    m_queue.push_back(FinishMarker{this});
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_waitingForFinish; });
}

void Async::AbortAll() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::function<void()>> kept;
        for (std::function<void()>& task : m_queue) {
            (task.target<FinishMarker>() != nullptr ? kept : dropped).push_back(std::move(task));
        }
        m_queue = std::move(kept);
        m_changed.notify_all();
    }
    // The dropped functions are destroyed here, outside the lock, in case
    // their captures do work of their own when they go.
}

int Async::Run() {
    std::vector<std::function<void()>> batch;
    bool lastPass = false;
    while (!lastPass) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Paused holds the runner even when stop is requested.
            m_changed.wait(lock,
                           [this] { return (!m_queue.empty() || m_stopRequested) && !m_paused; });
            lastPass = m_stopRequested && m_queue.empty();
            batch.swap(m_queue);
        }
        for (std::function<void()>& task : batch) {
            task();
        }
        batch.clear();
    }
    m_finished = true;
    return 0;
}
