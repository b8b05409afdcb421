/*
 * Runs operations on worker threads that are started on demand and kept until the queue is
 * destroyed. An added operation goes into waiting_, a worker moves it to running_, runs it without
 * the lock and then erases it. Both lists, the worker counts and the settings are guarded by
 * mutex_. Workers sleep on workAvailable_, so a change that may let one proceed has to notify it;
 * allFinished_ is signalled when both lists are empty.
 */
#include "host/runloop/host_operation_queue.h"

#include <algorithm>

namespace host {

bool Operation::runOnce() {
    // The flag is read once before the start. A cancel() that arrives later no longer keeps main()
    // from running, and the body has to poll isCancelled(). Either way the state ends as Finished.
    if (cancelled_.load()) {
        state_.store(State::Finished);
        return false;
    }
    state_.store(State::Executing);
    main();
    state_.store(State::Finished);
    return true;
}

void BlockOperation::main() {
    if (body_) {
        body_(*this);
    }
}

OperationQueue::OperationQueue(std::string name, int maxConcurrent)
    : name_(std::move(name)), maxConcurrent_(maxConcurrent) {}

OperationQueue::~OperationQueue() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& operation : waiting_) {
            operation->cancel();
        }
        shuttingDown_ = true;
        // The threads are taken out under the lock but joined after it is released, because each
        // worker needs mutex_ to drain the queue and leave its loop.
        workers.swap(workers_);
    }
    workAvailable_.notify_all();
    for (auto& worker : workers) {
        worker.join();
    }
}

std::size_t OperationQueue::limit() const {
    if (maxConcurrent_ >= 0) {
        return static_cast<std::size_t>(maxConcurrent_);
    }
    // hardware_concurrency() may return 0 when the count is unknown, so the default limit is at
    // least 2.
    return std::max<std::size_t>(std::thread::hardware_concurrency(), 2);
}

void OperationQueue::startWorkersIfNeeded() {
    // A worker per operation that could run now, up to the limit; idle
    // workers stay for later operations.
    if (shuttingDown_) {
        return;  // the workers that are left drain the queue
    }
    // With a limit of 4, one running operation, two waiting and one busy worker, wanted is min(4,
    // 3) = 3. Two workers are started, after which idleWorkers_ is 2 and covers both waiting
    // operations.
    const std::size_t wanted = std::min(limit(), waiting_.size() + running_.size());
    while (workers_.size() < wanted && idleWorkers_ < waiting_.size()) {
        workers_.emplace_back(&OperationQueue::workerLoop, this);
        ++idleWorkers_;  // counted as idle until it takes work
    }
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(operation));
        startWorkersIfNeeded();
    }
    workAvailable_.notify_one();
}

std::shared_ptr<Operation> OperationQueue::addBlock(std::function<void(Operation&)> body) {
    auto operation = std::make_shared<BlockOperation>(std::move(body));
    addOperation(operation);
    return operation;
}

std::shared_ptr<Operation> OperationQueue::addBlock(std::function<void()> body) {
    return addBlock([body = std::move(body)](Operation&) { body(); });
}

void OperationQueue::cancelAllOperations() {
    {
        std::lock_guard lock(mutex_);
        // Waiting operations are only flagged here. They stay in waiting_, and in
        // operationCount(), until a worker takes them out.
        for (const auto& operation : waiting_) {
            operation->cancel();
        }
        for (const auto& operation : running_) {
            operation->cancel();
        }
    }
    // Cancelled waiting operations finish without a slot, even in a
    // suspended or full queue, once a worker looks at them.
    workAvailable_.notify_all();
}

bool OperationQueue::waitUntilAllOperationsAreFinished(Duration realTimeout) {
    std::unique_lock lock(mutex_);
    // The result is the predicate's value when the wait ends, so a suspended queue that still
    // holds uncancelled work gives false after the time-out.
    return allFinished_.wait_for(lock, realTimeout,
                                 [&] { return waiting_.empty() && running_.empty(); });
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(mutex_);
        maxConcurrent_ = count;
        startWorkersIfNeeded();
    }
    // A higher limit can admit several operations at once, so all idle workers are woken. A lower
    // one interrupts nothing: new starts wait until running_ has shrunk below it.
    workAvailable_.notify_all();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(mutex_);
    return maxConcurrent_;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size() + running_.size();
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
        startWorkersIfNeeded();
    }
    workAvailable_.notify_all();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Operation>> all(waiting_.begin(), waiting_.end());
    all.insert(all.end(), running_.begin(), running_.end());
    return all;
}

void OperationQueue::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Operations cancelled before they started are finished here without
        // a slot: they never run.
        workAvailable_.wait(lock, [&] {
            return shuttingDown_ ||
                   (!waiting_.empty() && (waiting_.front()->isCancelled() ||
                                          (!suspended_ && running_.size() < limit())));
        });
        if (waiting_.empty()) {
            if (shuttingDown_) {
                --idleWorkers_;
                return;
            }
            continue;
        }
        if (!waiting_.front()->isCancelled() && (suspended_ || running_.size() >= limit())) {
            // Shutting down with a full set of running operations: wait for a slot.
            if (shuttingDown_) {
                workAvailable_.wait(lock, [&] {
                    return running_.size() < limit() || waiting_.empty() ||
                           waiting_.front()->isCancelled();
                });
            }
            continue;
        }
        std::shared_ptr<Operation> operation = std::move(waiting_.front());
        waiting_.pop_front();
        --idleWorkers_;
        // The move from waiting_ to running_ happens under one lock, so operationCount() and the
        // wait for an empty queue never miss the operation in between.
        running_.push_back(operation);
        lock.unlock();
        operation->runOnce();
        lock.lock();
        running_.erase(std::find(running_.begin(), running_.end(), operation));
        ++idleWorkers_;
        lock.unlock();
        operation.reset();  // may run the operation's destructor: not under the lock
        // The freed slot may let another worker start the front operation, and a worker waiting
        // for a slot during shutdown sleeps on the same condition.
        workAvailable_.notify_all();
        lock.lock();
        if (waiting_.empty() && running_.empty()) {
            allFinished_.notify_all();
        }
    }
}

}  // namespace host
