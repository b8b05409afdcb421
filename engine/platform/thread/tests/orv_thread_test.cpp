/*
 * Drives the thread base class through its life cycle: start, join, detach, kill, restart and
 * destruction, with the state bits and exit status checked at each stage. Worker's two gates fix
 * the timing: entered tells the test that Run has been reached, and release keeps a gated Run
 * there until the test has looked at the running state. A normal life takes the state bits from 0
 * to 1 (started), 3 (running), 5 (terminated, still started) and, after Kill, 4.
 */
#include "engine/platform/thread/orv_thread.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>
#include "engine/platform/thread/tests/thread_test_support.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/thread/orv_thread_util.h"

namespace {

using Orvane::OrvThread;
using testsupport::Eventually;
using testsupport::Gate;
using thread_test::kGenerous;

// Counts its runs, reports that it is inside Run, and returns `result`
// once let through (or at once when not gated).
class Worker : public OrvThread {
public:
    // Ungated workers return without looking at release, so tests that need to observe the running
    // state pass true.
    explicit Worker(int result, bool gated = false) : m_result(result), m_gated(gated) {}

    std::atomic<int> runs{0};
    // The kernel's thread id, which names the thread's entry under /proc; it is not the hash that
    // CurrentThreadID returns.
    std::atomic<long> tid{0};
    Gate entered;
    Gate release;

protected:
    int Run() override {
        ++runs;
        tid = static_cast<long>(syscall(SYS_gettid));
        // Opened after runs and tid are stored, so a test that has waited on entered can read
        // both.
        entered.Open();
        if (m_gated) {
            release.Wait();
        }
        return m_result;
    }

private:
    int m_result;
    bool m_gated;
};

// A detached thread cannot be joined; its object may be destroyed only once
// the platform thread has gone.
bool WaitUntilThreadGone(long tid) {
    // Linux lists each live thread of the process in this directory, and the entry disappears when
    // the thread has exited. The terminated bit alone does not show that, since it is set while
    // the thread is still returning.
    const std::string path = "/proc/self/task/" + std::to_string(tid);
    return Eventually([&] { return access(path.c_str(), F_OK) != 0; });
}

TEST(OrvThread, New_HasNoStateAndDefaultPriority) {
    Worker worker(0);
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(worker.IsTerminated());
    EXPECT_EQ(worker.GetExitStatus(), 0);
    // 4 is the value of PriorityNormal.
    EXPECT_EQ(worker.GetPriority(), 4);
    EXPECT_EQ(worker.GetName(), "");
}

TEST(OrvThread, StartJoin_StoresRunsResultAsExitStatus) {
    Worker worker(7);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join());
    EXPECT_EQ(worker.GetExitStatus(), 7);
    EXPECT_TRUE(worker.IsTerminated());
    // The end of Run clears only the running bit. Started stays set until Kill or the next Start,
    // which is why the Kill below still returns true.
    EXPECT_TRUE(worker.IsStarted());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.runs, 1);
    EXPECT_TRUE(worker.Kill());
}

TEST(OrvThread, Start_IsRefusedWhileStartedAndRunning) {
    Worker worker(1, true);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.entered.Wait());
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_TRUE(worker.IsStarted());
    // The state is 3 here: started without terminated, the one combination that Start refuses.
    EXPECT_FALSE(worker.Start());
    worker.release.Open();
    EXPECT_TRUE(worker.Join());
    EXPECT_EQ(worker.runs, 1);
    worker.Kill();
}

TEST(OrvThread, Start_AfterRunEndedRunsAgainWithStatusReset) {
    Worker worker(9, true);
    // Opened ahead of time so that the first run passes straight through; only the second is held.
    worker.release.Open();
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join());
    EXPECT_EQ(worker.GetExitStatus(), 9);

    worker.release.Close();
    // If entered stayed open from the first run, the wait below could return before the second run
    // had begun.
    worker.entered.Close();
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.entered.Wait());
    // The 9 of the first run is gone because Start clears the status; the held second run has not
    // stored its own yet.
    EXPECT_EQ(worker.GetExitStatus(), 0);
    EXPECT_FALSE(worker.IsTerminated());
    worker.release.Open();
    ASSERT_TRUE(worker.Join());
    EXPECT_EQ(worker.runs, 2);
    EXPECT_EQ(worker.GetExitStatus(), 9);
    worker.Kill();
}

// Kill leaves the state at 4, and Start treats a set terminated bit as permission to reset and run
// again.
TEST(OrvThread, Start_AfterKillBeginsANewRun) {
    Worker worker(3);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join());
    ASSERT_TRUE(worker.Kill());
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join());
    EXPECT_EQ(worker.runs, 2);
    EXPECT_EQ(worker.GetExitStatus(), 3);
    worker.Kill();
}

TEST(OrvThread, Start_AfterAnUnjoinedRunReclaimsTheOldThread) {
    Worker worker(5);
    ASSERT_TRUE(worker.Start());
    // Polling instead of joining leaves the platform thread joinable, which is the condition that
    // Start has to deal with next.
    ASSERT_TRUE(Eventually([&] { return worker.IsTerminated(); }));
    EXPECT_EQ(worker.GetExitStatus(), 5);
    // No Join in between: the old platform thread must not end the process.
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join());
    EXPECT_EQ(worker.runs, 2);
    worker.Kill();
}

// Destroying a joinable std::thread calls std::terminate, so this passes only because the base
// destructor joins a thread whose terminated bit is set.
TEST(OrvThread, Destroy_AfterRunEndedWithoutJoinIsSafe) {
    auto worker = std::make_unique<Worker>(2);
    ASSERT_TRUE(worker->Start());
    ASSERT_TRUE(Eventually([&] { return worker->IsTerminated(); }));
    worker.reset();
}

TEST(OrvThread, Join_RefusedBeforeStartAndAfterDetach) {
    Worker worker(0, true);
    EXPECT_FALSE(worker.Join());
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.entered.Wait());
    worker.Detach();
    // The two refusals have different causes: before Start the started bit is missing, while here
    // it is set but the detached thread object is no longer joinable.
    EXPECT_FALSE(worker.Join());
    worker.release.Open();
    ASSERT_TRUE(Eventually([&] { return worker.IsTerminated(); }));
    ASSERT_TRUE(WaitUntilThreadGone(worker.tid));
    EXPECT_TRUE(worker.Kill());
}

// Kill succeeds once per run: it overwrites the state with the terminated bit alone, so a second
// Kill, or a Join, finds the started bit clear and returns false.
TEST(OrvThread, Kill_RefusedBeforeStartAndLeavesOnlyTerminatedAfterJoin) {
    Worker worker(0);
    EXPECT_FALSE(worker.Kill());
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join());
    EXPECT_TRUE(worker.Kill());
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsTerminated());
    EXPECT_FALSE(worker.Kill());
    EXPECT_FALSE(worker.Join());
}

TEST(OrvThread, Kill_OfARunningThreadLetsItFinishAndKeepsTheProcess) {
    Worker worker(4, true);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.entered.Wait());
    // Run is still held at the gate, so the terminated bit seen below comes from Kill and not from
    // the end of the run.
    EXPECT_TRUE(worker.Kill());
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_TRUE(worker.IsTerminated());
    EXPECT_FALSE(worker.Join());
    worker.release.Open();
    ASSERT_TRUE(WaitUntilThreadGone(worker.tid));
    // Kill does not cut the thread off from the object: the detached run still stores its result,
    // and its last update of the state leaves the started bit clear.
    EXPECT_EQ(worker.GetExitStatus(), 4);
    EXPECT_EQ(worker.runs, 1);
    // Reads the thread's last write to the object, which orders it before
    // the object's destruction.
    EXPECT_TRUE(worker.IsTerminated());
}

TEST(OrvThread, Priority_StoredWhileNotStartedAndNormalWhileStarted) {
    Worker worker(0, true);
    worker.SetPriority(OrvThread::PriorityHigh);
    EXPECT_EQ(worker.GetPriority(), OrvThread::PriorityHigh);
    ASSERT_TRUE(worker.Start());
    EXPECT_EQ(worker.GetPriority(), OrvThread::PriorityNormal);
    worker.release.Open();
    ASSERT_TRUE(worker.Join());
    // Join leaves the started bit set, so the stored PriorityHigh shows again only after Kill.
    EXPECT_EQ(worker.GetPriority(), OrvThread::PriorityNormal);
    worker.Kill();
    EXPECT_EQ(worker.GetPriority(), OrvThread::PriorityHigh);
}

TEST(OrvThread, Name_IsKeptAsGiven) {
    Worker worker(0);
    worker.SetName("route worker");
    EXPECT_EQ(worker.GetName(), "route worker");
}

// ExecRun goes through the same entry function as a real thread, which returns -1 before calling
// Run or touching the state when the started bit is clear.
TEST(OrvThread, ExecRun_RefusedWhenNotStarted) {
    Worker worker(6);
    EXPECT_EQ(worker.ExecRun(), -1);
    EXPECT_EQ(worker.runs, 0);
    EXPECT_FALSE(worker.IsTerminated());
}

TEST(OrvThread, CurrentThreadID_DiffersBetweenThreads) {
    const std::size_t mine = OrvThread::CurrentThreadID();
    EXPECT_EQ(OrvThread::CurrentThreadID(), mine);
    // Seeded with this thread's value so that the test fails if the other thread never writes; the
    // join orders that write before the comparison.
    std::size_t other = mine;
    std::thread([&] { other = OrvThread::CurrentThreadID(); }).join();
    EXPECT_NE(other, mine);
}

TEST(OrvThreadUtil, SleepZero_ReturnsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    Orvane::OrvThreadUtil::SleepMs(0);
    // The member forwards to the utility function and needs no started thread, so a temporary
    // worker will do.
    Worker(0).SleepMs(0);
    // A bound that only catches a hang: a loaded machine may take long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous);
}

// Only the lower bound is checked, since the scheduler may wake the thread later than asked.
TEST(OrvThreadUtil, Sleep_WaitsAtLeastTheTime) {
    const auto start = std::chrono::steady_clock::now();
    Orvane::OrvThreadUtil::SleepMs(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
