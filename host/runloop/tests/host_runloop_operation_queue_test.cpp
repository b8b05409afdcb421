/*
 * Checks how an operation queue starts, limits, cancels, suspends and finishes operations on other
 * threads. Most tests follow one pattern: a block that waits at a gate occupies a slot, the test
 * waits until it has started, changes the queue while the rest are still waiting, then opens the
 * gate and waits for the queue to empty. Flags and counters shared with the operations are atomic,
 * and results are read after that wait. The gate must be opened before a queue can finish, since
 * running blocks are not interrupted.
 */
#include "host/runloop/host_operation_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "host/runloop/tests/host_runloop_test_util.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"

namespace {

using host_runloop_test::kRealTimeout;

TEST(OperationQueueTest, Serial_RunsOneAtATimeInTheOrderAdded) {
    host::OperationQueue queue("saving", 1);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    for (int i = 0; i < 20; ++i) {
        queue.addBlock([&, i] {
            // The count goes up before the lock is taken, so two overlapping blocks would show as
            // 2 even if the mutex then made them take turns.
            const int now = ++running;
            maxRunning = std::max(maxRunning.load(), now);
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --running;
        });
    }
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kRealTimeout));
    EXPECT_EQ(maxRunning.load(), 1);
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) {
        expected[static_cast<std::size_t>(i)] = i;
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(queue.operationCount(), 0u);
}

// Cancelling does not drop an operation without trace: it ends up both cancelled and finished, so
// anyone waiting on it or on the queue is released.
TEST(OperationQueueTest, CancelledBeforeStart_NeverRunsButFinishes) {
    host::OperationQueue queue("saving", 1);
    testsupport::Gate gate;
    std::atomic<bool> firstStarted{false};
    std::atomic<bool> secondRan{false};
    auto first = queue.addBlock([&] {
        firstStarted = true;
        gate.Wait();
    });
    auto second = queue.addBlock([&] { secondRan = true; });
    // With one slot held by the first block, the second is certainly still waiting when it is
    // cancelled. Opening the gate before the cancel would let it start.
    ASSERT_TRUE(testsupport::Eventually([&] { return firstStarted.load(); }));
    second->cancel();
    gate.Open();
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kRealTimeout));
    EXPECT_FALSE(secondRan.load());
    EXPECT_TRUE(second->isFinished());
    EXPECT_TRUE(second->isCancelled());
    EXPECT_TRUE(first->isFinished());
}

TEST(OperationQueueTest, CancelAll_RunningOperationSeesItAndWaitingOnesNeverRun) {
    host::OperationQueue queue("tiles", 2);
    testsupport::Gate gate;
    std::atomic<int> started{0};
    std::atomic<int> sawCancel{0};
    std::atomic<int> lateRuns{0};
    for (int i = 0; i < 2; ++i) {
        queue.addBlock([&](host::Operation& self) {
            ++started;
            gate.Wait();
            // Cancelling only sets a flag that a running block has to look at. The gate opens
            // after cancelAllOperations, so both blocks read the flag once it is set.
            if (self.isCancelled()) {
                ++sawCancel;
            }
        });
    }
    for (int i = 0; i < 10; ++i) {
        queue.addBlock([&] { ++lateRuns; });
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return started.load() == 2; }));
    // The count covers running and waiting operations: 2 at the gate plus 10 behind them.
    EXPECT_EQ(queue.operationCount(), 12u);
    queue.cancelAllOperations();
    gate.Open();
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kRealTimeout));
    EXPECT_EQ(sawCancel.load(), 2);
    EXPECT_EQ(lateRuns.load(), 0);
}

TEST(OperationQueueTest, MaxConcurrency_IsNeverExceeded) {
    host::OperationQueue queue("tiles", 3);
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<int> done{0};
    for (int i = 0; i < 60; ++i) {
        queue.addBlock([&] {
            const int now = ++running;
            int seen = maxRunning.load();
            // Raises the maximum without losing a larger value from another thread. With seen 1
            // and now 2, if another block stores 3 first, the exchange fails and reloads seen as
            // 3; 2 > 3 is false and the loop ends.
            while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
            }
            // Gives other blocks a chance to overlap with this one while it is still counted as
            // running.
            std::this_thread::yield();
            --running;
            ++done;
        });
    }
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kRealTimeout));
    EXPECT_EQ(done.load(), 60);
    // Only the upper limit is checked, as the scheduler may never let three blocks overlap.
    EXPECT_LE(maxRunning.load(), 3);
}

TEST(OperationQueueTest, WaitUntilAllFinished_TimesOutWhileAnOperationIsBlocked) {
    host::OperationQueue queue("saving", 1);
    testsupport::Gate gate;
    queue.addBlock([&] { gate.Wait(); });
    // A wait that times out leaves the operation running and the queue usable, so the same call
    // succeeds once the gate is open.
    EXPECT_FALSE(queue.waitUntilAllOperationsAreFinished(std::chrono::milliseconds(20)));
    gate.Open();
    EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(kRealTimeout));
}

// The destructor must cancel before it waits. Cancelling the waiting operation is what makes the
// opener open the gate, which lets the running block end and the destructor return.
TEST(OperationQueueTest, Destroying_CancelsWaitingOperationsAndWaitsForTheRunningOne) {
    testsupport::Gate gate;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<int> waitingRuns{0};
    // Declared outside the inner scope so that the operation can still be inspected after its
    // queue is gone.
    std::shared_ptr<host::Operation> waiting;
    std::thread opener;
    {
        host::OperationQueue queue("saving", 1);
        queue.addBlock([&] {
            started = true;
            gate.Wait();
            finished = true;
        });
        waiting = queue.addBlock([&] { ++waitingRuns; });
        ASSERT_TRUE(testsupport::Eventually([&] { return started.load(); }));
        // Opens the gate once the destructor below has cancelled the waiting
        // operation, while it waits for the running one.
        opener = std::thread([&] {
            EXPECT_TRUE(testsupport::Eventually([&] { return waiting->isCancelled(); }));
            gate.Open();
        });
    }
    opener.join();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(waitingRuns.load(), 0);
    EXPECT_TRUE(waiting->isCancelled());
}

// An operation defined by overriding main instead of passing a block. It keeps a reference to the
// counter, which must therefore outlive it.
class CountingOperation : public host::Operation {
public:
    explicit CountingOperation(std::atomic<int>& runs) : runs_(runs) {}

protected:
    void main() override { ++runs_; }

private:
    std::atomic<int>& runs_;
};

TEST(OperationQueueTest, SubclassedOperation_RunsItsMainOnce) {
    std::atomic<int> runs{0};
    host::OperationQueue queue;
    auto operation = std::make_shared<CountingOperation>(runs);
    queue.addOperation(operation);
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kRealTimeout));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->isExecuting());
}

}  // namespace

namespace {

// Suspending holds back waiting operations but neither stops the running one nor refuses new ones.
// The second and third are added while suspended and simply wait.
TEST(OperationQueueTest, Suspended_StartsNothingNewUntilResumed) {
    host::OperationQueue queue("saving", 1);
    testsupport::Gate gate;
    std::atomic<bool> firstStarted{false};
    std::atomic<int> later{0};
    auto first = queue.addBlock([&] {
        firstStarted = true;
        gate.Wait();
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return firstStarted.load(); }));
    queue.setSuspended(true);
    EXPECT_TRUE(queue.isSuspended());
    auto second = queue.addBlock([&] { ++later; });
    auto third = queue.addBlock([&] { ++later; });

    // The snapshot lists the waiting operations in order, then the running one.
    const auto snapshot = queue.operations();
    ASSERT_EQ(snapshot.size(), 3u);
    EXPECT_EQ(snapshot[0], second);
    EXPECT_EQ(snapshot[1], third);
    EXPECT_EQ(snapshot[2], first);

    gate.Open();
    ASSERT_TRUE(testsupport::Eventually([&] { return first->isFinished(); }));
    // The only slot is free by now, so it is the suspension alone that holds the second operation
    // back.
    EXPECT_FALSE(second->isFinished());
    EXPECT_EQ(queue.operationCount(), 2u);

    // What the scan cancelled while the queue stood still never runs.
    second->cancel();
    queue.setSuspended(false);
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kRealTimeout));
    EXPECT_TRUE(second->isFinished());
    EXPECT_TRUE(third->isFinished());
    // Two blocks would have raised later to 2; the second was cancelled before the queue resumed,
    // so only the third counts.
    EXPECT_EQ(later.load(), 1);
    EXPECT_TRUE(queue.operations().empty());
}

}  // namespace
