/*
 * Checks threads that own a run loop, a timer on such a loop, and the shared pool behind the
 * global queue. The test thread acts as main: it hands work over, then drives the main loop until
 * an atomic shows the result, which also lets pool work that needs the main thread go ahead.
 * Waiting perform calls serve as barriers, making it possible to read plain variables written on
 * the other thread. The two tests with a virtual clock install it before they schedule delayed
 * work.
 */
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_thread.h"
#include "host/runloop/host_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "host/runloop/tests/host_runloop_test_util.h"
#include "tests/support/gate.h"

namespace {

using host_runloop_test::kRealTimeout;

TEST(ThreadTest, Perform_RunsRequestsOnTheThreadInArrivalOrder) {
    host::Thread drawing("drawing");
    drawing.start();
    std::vector<int> order;  // touched only on the drawing thread, read after waiting
    std::atomic<bool> onThread{true};
    for (int i = 0; i < 50; ++i) {
        drawing.perform([&, i] {
            // Reading and then writing the flag is not one atomic step, but only the drawing
            // thread does it, so no update is lost.
            onThread = onThread && host::Thread::current() == &drawing &&
                       &host::RunLoop::current() == &drawing.runLoop();
            order.push_back(i);
        });
    }
    // Waiting for a last request orders the reads after every earlier one.
    std::size_t size = 0;
    drawing.perform([&] { size = order.size(); }, true);
    EXPECT_EQ(size, 50u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_TRUE(onThread.load());
    drawing.stop();
    EXPECT_TRUE(drawing.isFinished());
}

// The plain request is queued behind the block now running, while the waiting one runs in place,
// since the thread cannot wait for itself. That gives "inline", "after inline", then "later".
TEST(ThreadTest, PerformWaiting_FromTheThreadItselfRunsInline) {
    host::Thread worker("worker");
    worker.start();
    std::vector<std::string> order;
    worker.perform(
        [&] {
            worker.perform([&] { order.push_back("later"); });
            worker.perform([&] { order.push_back("inline"); }, true);
            order.push_back("after inline");
        },
        true);
    // The first waiting call may return before "later" has run. This empty request queues behind
    // it, so order is complete afterwards.
    worker.perform([] {}, true);
    EXPECT_EQ(order, (std::vector<std::string>{"inline", "after inline", "later"}));
}

TEST(ThreadTest, OneShotBody_SeesCancellationAndEnds) {
    std::atomic<bool> started{false};
    host::Thread text("text", [&](host::Thread& self) {
        started = true;
        while (!self.isCancelled()) {
            // Runs the thread's own loop until cancellation is seen. Should the timeout pass
            // first, the outer loop simply enters it again.
            self.runLoop().runUntil([&] { return self.isCancelled(); }, kRealTimeout);
        }
    });
    text.start();
    ASSERT_TRUE(host::main_queue::runUntil([&] { return started.load(); }, kRealTimeout));
    text.cancel();
    text.join();
    EXPECT_TRUE(text.isFinished());
}

TEST(ThreadTest, TimerOnAThreadLoop_FiresThereWhenTheVirtualClockMoves) {
    // Declared before the worker, so the virtual clock is in place before the thread starts and is
    // removed after the thread object is gone.
    host::ScopedVirtualClock clock;
    host::Thread worker("worker");
    worker.start();
    std::atomic<int> ticks{0};
    std::atomic<bool> onWorker{true};
    std::shared_ptr<host::Timer> timer;
    worker.perform(
        [&] {
            // The timer belongs to the loop of the thread that schedules it, so it is created on
            // the worker. The call waits, which makes timer safe to read on the test thread.
            timer = host::Timer::schedule(host::seconds(2.5), true, [&](host::Timer&) {
                onWorker = onWorker && host::Thread::current() == &worker;
                ++ticks;
            });
        },
        true);
    clock.advance(host::seconds(2.5));
    // The tick runs on the worker, so the test waits to see it before moving on to the second one
    // at 5 s.
    ASSERT_TRUE(host::main_queue::runUntil([&] { return ticks.load() == 1; }, kRealTimeout));
    clock.advance(host::seconds(2.5));
    ASSERT_TRUE(host::main_queue::runUntil([&] { return ticks.load() == 2; }, kRealTimeout));
    EXPECT_TRUE(onWorker.load());
    timer->invalidate();
    worker.stop();
}

// Priority shows only when several tasks are waiting for one thread. All pool threads are
// therefore held at gates, four tasks are queued, and a single thread is released.
TEST(GlobalQueueTest, AnIdleThreadTakesTheHighestPriorityWorkFirst) {
    const std::size_t threads = host::global_queue::threadCount();
    ASSERT_GE(threads, 2u);
    // Occupy every pool thread; each blocker waits at its own gate.
    // The blockers share their gates: they may still be leaving them when
    // the test ends.
    std::vector<std::shared_ptr<testsupport::Gate>> gates;
    auto blocked = std::make_shared<std::atomic<std::size_t>>(0);
    for (std::size_t i = 0; i < threads; ++i) {
        auto gate = std::make_shared<testsupport::Gate>();
        gates.push_back(gate);
        host::global_queue::async(host::QueuePriority::Default, [blocked, gate] {
            ++*blocked;
            gate->Wait();
        });
    }
    // Until every blocker has started, an unoccupied thread could take one of the recorded tasks
    // early and spoil the order.
    ASSERT_TRUE(
        host::main_queue::runUntil([&] { return blocked->load() == threads; }, kRealTimeout));
    std::mutex mutex;
    std::vector<std::string> order;
    std::atomic<int> done{0};
    const auto record = [&](const char* what) {
        return [&, what] {
            {
                std::lock_guard lock(mutex);
                order.push_back(what);
            }
            // Counted after the append, so once the test sees 4, all four entries are in place and
            // order can be read without the lock.
            ++done;
        };
    };
    // Submitted roughly lowest first, so taking tasks in arrival order would give a different
    // result from the one expected.
    host::global_queue::async(host::QueuePriority::Background, record("background"));
    host::global_queue::async(host::QueuePriority::Low, record("low"));
    host::global_queue::async(host::QueuePriority::Default, record("default"));
    host::global_queue::async(host::QueuePriority::High, record("high"));
    // One free thread takes the queued work one task at a time.
    gates[0]->Open();
    ASSERT_TRUE(host::main_queue::runUntil([&] { return done.load() == 4; }, kRealTimeout));
    EXPECT_EQ(order, (std::vector<std::string>{"high", "default", "low", "background"}));
    // Frees the remaining pool threads, which later tests in this process need as well.
    for (auto& gate : gates) {
        gate->Open();
    }
}

TEST(GlobalQueueTest, AsyncAfter_SubmitsWhenTheVirtualClockReachesTheDelay) {
    host::ScopedVirtualClock clock;
    std::atomic<bool> ran{false};
    std::atomic<bool> cancelledRan{false};
    host::global_queue::asyncAfter(host::QueuePriority::Background, host::seconds(10),
                                   [&] { ran = true; });
    host::PerformToken cancelled = host::global_queue::asyncAfter(
        host::QueuePriority::Background, host::seconds(5), [&] { cancelledRan = true; });
    EXPECT_TRUE(cancelled.cancel());
    // Passes 5 s, where the cancelled work would have been due, and stops 0.01 s short of the 10 s
    // mark.
    clock.advance(host::seconds(9.99));
    EXPECT_FALSE(ran.load());
    clock.advance(host::seconds(0.01));
    ASSERT_TRUE(host::main_queue::runUntil([&] { return ran.load(); }, kRealTimeout));
    EXPECT_FALSE(cancelledRan.load());
}

TEST(GlobalQueueTest, BackgroundWorkHopsToTheMainQueueSynchronously) {
    // The start-up chain: background file work waits for a step on main.
    std::atomic<bool> finished{false};
    bool stepRanOnMain = false;
    host::global_queue::async(host::QueuePriority::Background, [&] {
        // The pool thread blocks here until the main loop runs the step, which happens inside the
        // runUntil below. Both this flag and the later check are touched on the main thread only.
        host::main_queue::postSync([&] { stepRanOnMain = host::main_queue::isMainThread(); });
        host::main_queue::post([&] { finished = true; });
    });
    ASSERT_TRUE(host::main_queue::runUntil([&] { return finished.load(); }, kRealTimeout));
    EXPECT_TRUE(stepRanOnMain);
}

TEST(GlobalQueueTest, ManyProducers_AllWorkRunsOnce) {
    constexpr int kTasks = 400;
    std::atomic<int> sum{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kTasks / 4; ++i) {
                // The sum modulo 4 cycles through 0 to 3, from a different start for each
                // producer. With 100 tasks each, every producer submits 25 per value.
                const auto priority = static_cast<host::QueuePriority>((p + i) % 4);
                host::global_queue::async(priority, [&sum] { ++sum; });
            }
        });
    }
    for (auto& producer : producers) {
        producer.join();
    }
    ASSERT_TRUE(host::main_queue::runUntil([&] { return sum.load() == kTasks; }, kRealTimeout));
}

}  // namespace
