/*
 * Runs queued functions on one thread and routes a request's tasks to it. Push adds to a queue
 * guarded by a mutex, Run takes one function at a time through Pop, and the destructor sets mDone
 * so that the loop drains the queue and ends. ExecutionContextSt sits on top and forwards to a
 * shared queue or to an executor it owns.
 */
#include "engine/products/tiles_single_thread_executor.h"

#include <utility>

namespace TilesDataDownloader {

void SingleThreadExecutor::NotificationQueue::Push(std::function<void()>&& function) {
    std::function<void()> dropped;
    {
        std::unique_lock lock(mMutex);
        if (mFinished) {
            // Destroyed outside the lock: its captures may own requests.
            dropped = std::move(function);
        } else {
            mQueue.push_back(std::move(function));
        }
    }
    mReady.notify_all();
}

bool SingleThreadExecutor::NotificationQueue::Pop(std::function<void()>& function) {
    std::unique_lock lock(mMutex);
    // The predicate covers spurious wake-ups, and testing the queue after the wait, not mDone,
    // lets functions queued before the end still run.
    mReady.wait(lock, [this] { return !mQueue.empty() || mDone; });
    if (mQueue.empty()) return false;
    function = std::move(mQueue.front());
    mQueue.pop_front();
    return true;
}

void SingleThreadExecutor::NotificationQueue::SetDone() {
    {
        // Setting the flag under the lock keeps a waiter from missing it between its test and its
        // sleep.
        std::lock_guard lock(mMutex);
        mDone = true;
    }
    mReady.notify_all();
}

void SingleThreadExecutor::NotificationQueue::SetFinished() {
    // Takes functions pushed between the last Pop and this call; they are destroyed unrun, after
    // the lock is released.
    std::deque<std::function<void()>> left;
    {
        std::lock_guard lock(mMutex);
        mFinished = true;
        left.swap(mQueue);
    }
}

// mQueue must be declared before mThread, since members are initialised in declaration order and
// the thread starts with a copy of it.
SingleThreadExecutor::SingleThreadExecutor()
    : mQueue(std::make_shared<NotificationQueue>()), mThread(&SingleThreadExecutor::Run, mQueue) {}

SingleThreadExecutor::~SingleThreadExecutor() {
    mQueue->SetDone();
    if (mThread.get_id() == std::this_thread::get_id()) {
        mThread.detach();
    } else if (mThread.joinable()) {
        mThread.join();
    }
}

void SingleThreadExecutor::Run(const std::shared_ptr<NotificationQueue>& queue) {
    // The thread's own reference: the queue outlives a detached executor.
    const std::shared_ptr<NotificationQueue> held = queue;
    std::function<void()> function;
    while (held->Pop(function)) {
        function();
        // Released before the next Pop takes the lock: the captures may hold
        // the last reference to what owns this executor.
        function = nullptr;
    }
    held->SetFinished();
}

ExecutionContextSt::ExecutionContextSt(SingleThreadExecutor* executor) {
    if (executor != nullptr) {
        mSharedQueue = executor->Queue();
    } else {
        mOwnExecutor = std::make_unique<SingleThreadExecutor>();
    }
}

ExecutionContextSt::ExecutionContextSt(const ExecutionContextSt& other)
    : mSharedQueue(other.mSharedQueue) {
    // Without a shared queue the copy gets its own thread, so tasks pushed to the original and to
    // the copy have no order between them.
    if (!mSharedQueue) mOwnExecutor = std::make_unique<SingleThreadExecutor>();
}

ExecutionContextSt::~ExecutionContextSt() = default;

void ExecutionContextSt::Push(std::function<void()>&& function) const {
    if (mSharedQueue) {
        mSharedQueue->Push(std::move(function));
    } else {
        mOwnExecutor->Push(std::move(function));
    }
}

}  // namespace TilesDataDownloader
