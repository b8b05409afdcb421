#pragma once
// One thread that runs queued functions one after the other, in the order
// queued, and the context that tells a request of the tiles downloader which
// executor its tasks go to. A function run here must not let an exception
// escape.
//
// The thread shares the queue with the executor, so that an executor whose
// last owner lets go of it on the executor's own thread (a request dropping
// its last reference inside one of its own tasks) does not join itself: the
// thread is detached, runs what is still queued and ends. Functions pushed
// after the thread ended are dropped unrun.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace TilesDataDownloader {

class SingleThreadExecutor {
public:
    class NotificationQueue {
    public:
        // Runs after the caller let go of the lock, so a waiter wakes to it.
        void Push(std::function<void()>&& function);
        // False only once done is set and nothing is left; blocks until then.
        bool Pop(std::function<void()>& function);
        void SetDone();

    private:
        friend class SingleThreadExecutor;
        // Called by the thread as it ends; later pushes are dropped.
        void SetFinished();

        std::deque<std::function<void()>> mQueue;
        bool mDone = false;
        bool mFinished = false;
        std::mutex mMutex;
        std::condition_variable mReady;
    };

    SingleThreadExecutor();
    // Sets done; every function queued before runs before the thread ends.
    // Joins the thread, unless called on it (then detaches it).
    ~SingleThreadExecutor();
    SingleThreadExecutor(const SingleThreadExecutor&) = delete;
    SingleThreadExecutor& operator=(const SingleThreadExecutor&) = delete;

    void Push(std::function<void()>&& function) { mQueue->Push(std::move(function)); }
    const std::shared_ptr<NotificationQueue>& Queue() const { return mQueue; }
    std::thread::id ThreadId() const { return mThread.get_id(); }

private:
    static void Run(const std::shared_ptr<NotificationQueue>& queue);

    std::shared_ptr<NotificationQueue> mQueue;
    std::thread mThread;
};

// Where a request's tasks run: the shared executor when one is named, else an
// executor of the context's own (a new thread). A copy shares the same
// shared executor, or makes a new own one: an executor is never owned twice.
class ExecutionContextSt {
public:
    explicit ExecutionContextSt(SingleThreadExecutor* executor);
    ExecutionContextSt(const ExecutionContextSt& other);
    ExecutionContextSt& operator=(const ExecutionContextSt&) = delete;
    ~ExecutionContextSt();

    void Push(std::function<void()>&& function) const;

private:
    // The shared executor's queue, held so that a task pushed after the
    // executor went is dropped instead of reaching freed memory.
    std::shared_ptr<SingleThreadExecutor::NotificationQueue> mSharedQueue;
    std::unique_ptr<SingleThreadExecutor> mOwnExecutor;
};

}  // namespace TilesDataDownloader
