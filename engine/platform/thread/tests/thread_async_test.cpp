/*
 * Tests the runner that executes queued functions on its own thread. Functions go in through the
 * call operator, and the thread takes what is queued as a batch and runs it in order. IsIdle
 * speaks of the queue alone, so it can be true while a taken function still runs. Log records the
 * order of execution, and Gate holds a function in the middle of its run so that a test can act on
 * a known state. What the functions refer to is declared before the runner, so that it outlives
 * the runner's thread.
 */
#include "engine/platform/thread/async.h"

#include <gtest/gtest.h>

#include "engine/platform/thread/tests/thread_test_support.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::Eventually;
using testsupport::Gate;
using thread_test::kGenerous;

// What ran, in order, written from the runner thread.
class Log {
public:
    // The returned function owns a copy of the name but only points to this Log, which must
    // therefore outlive the runner that holds the function.
    std::function<void()> Entry(std::string name) {
        return [this, name] { Add(name); };
    }
    void Add(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(name);
        m_changed.notify_all();
    }
    std::vector<std::string> Entries() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    bool AwaitCount(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kGenerous, [&] { return m_entries.size() >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_entries;
};

using Strings = std::vector<std::string>;

TEST(Async, QueuedBeforeStart_RunInOrderAfterStart) {
    Log log;
    Async runner;
    runner(log.Entry("A"));
    runner(log.Entry("B"));
    runner(log.Entry("C"));
    EXPECT_FALSE(runner.IsIdle());
    ASSERT_TRUE(runner.Start());
    runner.WaitToFinish();
    EXPECT_EQ(log.Entries(), (Strings{"A", "B", "C"}));
    EXPECT_TRUE(runner.IsIdle());
}

// The inner function is queued while the outer one runs, so it can start only after "outer done".
// AwaitCount is used because WaitToFinish covers just what was queued before it, and its marker
// could get in ahead of "inner".
TEST(Async, Functions_MayQueueMoreWhichRunInALaterPass) {
    Log log;
    Async runner;
    ASSERT_TRUE(runner.Start());
    runner([&] {
        log.Add("outer");
        runner(log.Entry("inner"));
        log.Add("outer done");
    });
    ASSERT_TRUE(log.AwaitCount(3));
    EXPECT_EQ(log.Entries(), (Strings{"outer", "outer done", "inner"}));
}

TEST(Async, Paused_RunsNothingUntilResume) {
    Log log;
    Async runner;
    runner.Pause();
    EXPECT_TRUE(runner.IsPaused());
    ASSERT_TRUE(runner.Start());
    runner(log.Entry("A"));
    runner.Stop();  // a paused runner holds even when asked to stop
    // Gives a runner that wrongly ignored the pause time to run A before the log is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(runner.IsIdle());
    runner.Resume();
    EXPECT_FALSE(runner.IsPaused());
    ASSERT_TRUE(runner.Join());
    EXPECT_EQ(log.Entries(), (Strings{"A"}));
}

TEST(Async, Stop_RunsEverythingQueuedThenEnds) {
    Log log;
    Async runner;
    for (const char* name : {"1", "2", "3", "4", "5"}) {
        runner(log.Entry(name));
    }
    ASSERT_TRUE(runner.Start());
    runner.Stop();
    ASSERT_TRUE(runner.Join());
    EXPECT_EQ(log.Entries(), (Strings{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(runner.IsTerminated());
    EXPECT_EQ(runner.GetExitStatus(), 0);
}

// Both batch functions are queued before Start and are taken together, so "batch 2" is out of the
// queue while "batch 1" blocks. AbortAll then finds only the two dropped entries, and the runner
// goes on to accept "after".
TEST(Async, AbortAll_DropsOnlyWhatWaitsInTheQueue) {
    Log log;
    Gate entered;
    Gate release;
    Async runner;
    runner([&] {
        entered.Open();
        release.Wait();
        log.Add("batch 1");
    });
    runner(log.Entry("batch 2"));
    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(entered.Wait());
    runner(log.Entry("dropped 1"));
    runner(log.Entry("dropped 2"));
    runner.AbortAll();
    EXPECT_TRUE(runner.IsIdle());
    runner(log.Entry("after"));
    release.Open();
    runner.WaitToFinish();
    EXPECT_EQ(log.Entries(), (Strings{"batch 1", "batch 2", "after"}));
}

// WaitToFinish puts a marker into the queue and returns when the runner reaches it. Were AbortAll
// to remove the marker with the functions, the waiter would never be released.
TEST(Async, AbortAll_KeepsAWaitersMarker) {
    Log log;
    Gate entered;
    Gate release;
    Async runner;
    runner([&] {
        entered.Open();
        release.Wait();
    });
    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(entered.Wait());
    ASSERT_TRUE(runner.IsIdle());  // the blocked function's batch was taken

    auto waiter = std::async(std::launch::async, [&] { runner.WaitToFinish(); });
    // The waiter's marker is the only thing that can fill the queue now.
    ASSERT_TRUE(Eventually([&] { return !runner.IsIdle(); }));
    runner(log.Entry("dropped"));
    runner.AbortAll();
    EXPECT_FALSE(runner.IsIdle());
    release.Open();
    // The future of std::async blocks in its destructor until the task ends, so a waiter still
    // stuck has to be freed before the test returns.
    const bool released = waiter.wait_for(kGenerous) == std::future_status::ready;
    EXPECT_TRUE(released);
    if (!released) {
        runner.WaitToFinish();  // frees the stuck waiter so the test can end
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST(Async, WaitToFinish_ReturnsAfterEverythingQueuedBeforeIt) {
    std::atomic<int> done{0};
    Async runner;
    ASSERT_TRUE(runner.Start());
    for (int i = 0; i < 100; ++i) {
        runner([&done] { ++done; });
    }
    runner.WaitToFinish();
    EXPECT_EQ(done.load(), 100);
}

// The waits may begin before or after the gate opens; both have to return in either case.
TEST(Async, WaitToFinish_ReleasesSeveralWaiters) {
    Gate release;
    Async runner;
    runner([&] { release.Wait(); });
    ASSERT_TRUE(runner.Start());
    auto first = std::async(std::launch::async, [&] { runner.WaitToFinish(); });
    auto second = std::async(std::launch::async, [&] { runner.WaitToFinish(); });
    release.Open();
    EXPECT_EQ(first.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(second.wait_for(kGenerous), std::future_status::ready);
}

// The runner is destroyed at the end of the inner scope, probably with functions still queued. The
// counter lives outside it and shows that all five ran before the destructor returned.
TEST(Async, Destroy_RunsPendingWorkFirst) {
    std::atomic<int> done{0};
    {
        Async runner;
        ASSERT_TRUE(runner.Start());
        for (int i = 0; i < 5; ++i) {
            runner([&done] {
                std::this_thread::yield();
                ++done;
            });
        }
    }
    EXPECT_EQ(done.load(), 5);
}

// Stop alone leaves a pause in force, but the destructor has to get past it: the function queued
// during the pause still runs, so the count is 1.
TEST(Async, Destroy_OfAPausedRunnerDoesNotHang) {
    std::atomic<int> done{0};
    auto destroyed = std::async(std::launch::async, [&done] {
        Async runner;
        runner.Pause();
        runner([&done] { ++done; });
        runner.Start();
    });
    ASSERT_EQ(destroyed.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(done.load(), 1);
}

TEST(Async, Destroy_AfterTheThreadFinishedOnItsOwn) {
    Async runner;
    ASSERT_TRUE(runner.Start());
    runner.Stop();
    ASSERT_TRUE(Eventually([&] { return runner.IsTerminated(); }));
    // No Join: the destructor reclaims the thread.
}

// With no thread to run it, the queued function is destroyed unrun. The use count shows this: 2
// while the queue holds the captured pointer, 1 again once the runner is gone.
TEST(Async, Destroy_NeverStartedDropsItsQueue) {
    std::atomic<int> done{0};
    auto shared = std::make_shared<int>(0);
    {
        Async runner;
        runner([&done, shared] { ++done; });
        EXPECT_EQ(shared.use_count(), 2);
    }
    EXPECT_EQ(done.load(), 0);
    EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
