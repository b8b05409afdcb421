#include "host/runloop/host_global_queue.h"

#include "host/runloop/host_thread.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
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
thread_local bool tlOnPoolThread = false;

// A moved virtual clock waits for the delayed tasks it released: they count
// from the delay thread's submission to their end on a pool thread.
class ReleasedTasks final : public ClockListener {
public:
    void begin() { inFlight_.fetch_add(1); }
    void end() {
        inFlight_.fetch_sub(1);
        notifyClockListenersMayHaveSettled();
    }

    std::optional<Clock::TimePoint> nextDeadlineAfter(Clock::TimePoint) override {
        return std::nullopt;  // the delay thread's loop keeps the deadlines
    }
    void clockMoved(bool) override {}
    // A pool task that moves the clock does not wait for itself.
    bool isOnOwnThread() const override { return tlOnPoolThread; }
    bool isSettled(Clock::TimePoint) const override { return inFlight_.load() == 0; }

private:
    std::atomic<int> inFlight_{0};
};

class Pool {
public:
    Pool() {
        const std::size_t cores = std::thread::hardware_concurrency();
        threadCount_ = std::clamp<std::size_t>(cores, kMinThreads, kMaxThreads);
        for (std::size_t i = 0; i < threadCount_; ++i) {
            std::thread(&Pool::work, this).detach();
        }
        delayThread_.start();
        registerClockListener(&released_);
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
        return delayThread_.runLoop().postAfter(delay, [this, priority, task = std::move(task)] {
            released_.begin();
            submit(priority, [this, task] {
                struct End {
                    ReleasedTasks& released;
                    ~End() { released.end(); }
                } end{released_};
                task();
            });
        });
    }

    std::size_t threadCount() const { return threadCount_; }

private:
    void work() {
        pthread_setname_np(pthread_self(), "host.global");
        tlOnPoolThread = true;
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
    ReleasedTasks released_;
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
