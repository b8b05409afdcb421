#include "host/runloop/host_global_queue.h"

#include "host/runloop/host_thread.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace host::global_queue {
namespace {

constexpr std::size_t kMinThreads = 2;
constexpr std::size_t kMaxThreads = 4;
constexpr std::size_t kPriorityCount = 4;

// The pool's threads are detached and the pool is never destroyed: a task
// may still be running (or blocked on the main queue) while the process
// exits, and nothing should wait for it then.
class Pool {
public:
    Pool() {
        const std::size_t cores = std::thread::hardware_concurrency();
        threadCount_ = std::clamp<std::size_t>(cores, kMinThreads, kMaxThreads);
        for (std::size_t i = 0; i < threadCount_; ++i) {
            std::thread(&Pool::work, this).detach();
        }
        delayThread_.start();
    }

    void submit(QueuePriority priority, std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            queues_[static_cast<std::size_t>(priority)].push_back(std::move(task));
        }
        cv_.notify_one();
    }

    PerformToken submitAfter(QueuePriority priority, Duration delay, std::function<void()> task) {
        // Waiting is the delay thread's; the pool threads only run work.
        return delayThread_.runLoop().postAfter(
            delay, [this, priority, task = std::move(task)] { submit(priority, task); });
    }

    std::size_t threadCount() const { return threadCount_; }

private:
    void work() {
        pthread_setname_np(pthread_self(), "host.global");
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return hasWork(); });
                for (auto& queue : queues_) {
                    if (!queue.empty()) {
                        task = std::move(queue.front());
                        queue.pop_front();
                        break;
                    }
                }
            }
            task();
        }
    }

    bool hasWork() const {
        for (const auto& queue : queues_) {
            if (!queue.empty()) {
                return true;
            }
        }
        return false;
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    // Indexed by QueuePriority, highest first.
    std::array<std::deque<std::function<void()>>, kPriorityCount> queues_;
    std::size_t threadCount_ = 0;
    Thread delayThread_{"host.delay"};
};

Pool& pool() {
    static Pool* const instance = new Pool;
    return *instance;
}

}  // namespace

void async(QueuePriority priority, std::function<void()> task) {
    pool().submit(priority, std::move(task));
}

PerformToken asyncAfter(QueuePriority priority, Duration delay, std::function<void()> task) {
    return pool().submitAfter(priority, delay, std::move(task));
}

std::size_t threadCount() { return pool().threadCount(); }

}  // namespace host::global_queue
