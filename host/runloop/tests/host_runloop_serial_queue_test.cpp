/*
 * Checks a queue that runs its blocks one at a time on a thread of its own. Blocks submitted with
 * async or sync share one order, and sync also holds its caller until its block has run, which is
 * why results can be kept in plain variables and read afterwards.
 */
#include "host/runloop/host_serial_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/gate.h"

namespace {

TEST(SerialQueueTest, SyncReturnsOnlyAfterItsBlockRanOnTheQueuesThread) {
    host::SerialQueue queue("installing");
    std::thread::id ranOn;
    bool ran = false;
    queue.sync([&] {
        ranOn = std::this_thread::get_id();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(SerialQueueTest, SyncWaitsBehindEarlierBlocksInOrder) {
    host::SerialQueue queue("installing");
    testsupport::Gate release;
    std::vector<int> order;  // written only on the queue's thread
    queue.async([&] {
        release.Wait();
        order.push_back(1);
    });
    queue.async([&] { order.push_back(2); });
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        queue.sync([&] { order.push_back(3); });
        returned = true;
    });
    // The first block holds the queue: the synchronous caller cannot be done.
    EXPECT_FALSE(returned.load());
    release.Open();
    // Joining the caller means its sync has returned, so block 3, and the two before it, have
    // finished and order can be read here.
    caller.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialQueueTest, SyncFromABlockOfTheSameQueueRunsAtOnce) {
    host::SerialQueue queue("installing");
    std::vector<int> order;
    queue.sync([&] {
        EXPECT_TRUE(queue.isCurrent());
        order.push_back(1);
        // Queued normally, this block would wait for the one it is called from and never run.
        queue.sync([&] { order.push_back(2); });
        order.push_back(3);
    });
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialQueueTest, TheDestructorRunsWhatWasSubmitted) {
    std::atomic<int> ran{0};
    {
        host::SerialQueue queue("installing");
        for (int i = 0; i < 50; ++i) queue.async([&] { ++ran; });
    }
    // Destroying the queue drains it: blocks not yet started still run, so all 50 count.
    EXPECT_EQ(ran.load(), 50);
}

}  // namespace
