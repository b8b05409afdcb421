#pragma once

#include "host/runloop/host_clock.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Operations and the queues that run them on threads of their own. An
// operation cancelled before it started never runs: the queue finishes it
// without calling main(). A running operation sees the cancellation through
// isCancelled() and decides itself when to stop.

namespace host {

class Operation {
public:
    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }
    bool isExecuting() const { return state_.load() == State::Executing; }
    bool isFinished() const { return state_.load() == State::Finished; }

    // For OperationQueue: runs main() unless cancelled, then marks finished.
    // False when the operation was cancelled before it started.
    bool runOnce();

protected:
    virtual void main() = 0;

private:
    enum class State { Ready, Executing, Finished };
    std::atomic<bool> cancelled_{false};
    std::atomic<State> state_{State::Ready};
};

// An operation made of a function; the function gets the operation to check
// isCancelled() while it works.
class BlockOperation final : public Operation {
public:
    explicit BlockOperation(std::function<void(Operation&)> body) : body_(std::move(body)) {}

protected:
    void main() override;

private:
    std::function<void(Operation&)> body_;
};

// Lock order: the queue's mutex only; operations run without it.
class OperationQueue {
public:
    // No limit other than the machine's thread count.
    static constexpr int kDefaultMaxConcurrent = -1;

    explicit OperationQueue(std::string name = {}, int maxConcurrent = kDefaultMaxConcurrent);
    // Cancels what has not started and waits for the running operations.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::shared_ptr<Operation> operation);
    std::shared_ptr<Operation> addBlock(std::function<void(Operation&)> body);
    std::shared_ptr<Operation> addBlock(std::function<void()> body);

    // Cancels every operation in the queue, running ones included.
    void cancelAllOperations();
    // Waits until the queue is empty; false when `realTimeout` of machine
    // time passed first.
    bool waitUntilAllOperationsAreFinished(Duration realTimeout);

    // 1 makes a serial queue: one at a time, in the order added.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    // Operations added and not finished (waiting or running).
    std::size_t operationCount() const;
    // A suspended queue starts nothing new; running operations go on, and
    // waiting ones that are cancelled still finish without running.
    void setSuspended(bool suspended);
    bool isSuspended() const;
    // The waiting operations in queue order, then the running ones: a
    // snapshot for scans that cancel what no longer fits.
    std::vector<std::shared_ptr<Operation>> operations() const;
    const std::string& name() const { return name_; }

private:
    void workerLoop();
    std::size_t limit() const;    // under mutex_
    void startWorkersIfNeeded();  // under mutex_

    const std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable allFinished_;
    std::deque<std::shared_ptr<Operation>> waiting_;
    std::vector<std::shared_ptr<Operation>> running_;
    std::vector<std::thread> workers_;
    std::size_t idleWorkers_ = 0;
    int maxConcurrent_;
    bool shuttingDown_ = false;
    bool suspended_ = false;
};

}  // namespace host
