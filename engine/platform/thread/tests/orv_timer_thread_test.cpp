/*
 * Tests the repeating timer against a virtual clock, so that timer seconds pass without real
 * waiting. The timer's thread blocks in VirtualClock::WaitUntil; the test uses AwaitDeadline to
 * see that it is there, moves time with Advance and reads the call times from Recorder. Awaiting
 * the deadline first keeps the threads in step: an Advance made too early would move time before
 * the timer had worked out its deadline. The two tests outside the fixture use the timer's default
 * clock.
 */
#include "engine/platform/thread/orv_timer_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/platform/thread/orv_timer_clock.h"
#include "engine/platform/thread/tests/thread_test_support.h"

namespace {

using Orvane::OrvTimerClock;
using Orvane::OrvTimerThread;
using std::chrono::seconds;
using thread_test::kGenerous;

// A clock that moves only when told to. The timer's waits are tracked so a
// test can advance time exactly when the timer sits on a given deadline.
class VirtualClock : public OrvTimerClock {
public:
    TimePoint Now() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }

    // Called with the timer's mutex held through lock. It may return before the deadline, since a
    // notification or a spurious wake-up ends the wait, so the caller has to test the time again.
    void WaitUntil(std::condition_variable& wakeUp, std::unique_lock<std::mutex>& lock,
                   TimePoint deadline) override {
        {
            std::lock_guard<std::mutex> own(m_mutex);
            m_waiterWakeUp = &wakeUp;
            m_waiterMutex = lock.mutex();
            m_waiting = true;
            m_waiterDeadline = deadline;
            m_changed.notify_all();
            // A deadline already reached must not block, as no Advance may follow to end the wait.
            // AwaitDeadline cannot see the brief true in m_waiting, because m_mutex is held until
            // it is cleared.
            if (m_now >= deadline) {
                m_waiting = false;
                return;
            }
        }
        wakeUp.wait(lock);
        std::lock_guard<std::mutex> own(m_mutex);
        m_waiting = false;
    }

    // Seconds since the clock was made.
    long Elapsed() { return std::chrono::duration_cast<seconds>(Now() - TimePoint()).count(); }

    // True once the timer waits for the deadline `at` (seconds since start).
    bool AwaitDeadline(long at) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kGenerous, [&] {
            return m_waiting && m_waiterDeadline == TimePoint() + seconds(at);
        });
    }

    // Moves time on and wakes the timer. Its mutex is taken first, so the
    // wake-up cannot fall between its test of the time and its wait.
    void Advance(seconds by) {
        std::unique_lock<std::mutex> own(m_mutex);
        std::mutex* waiterMutex = m_waiterMutex;
        if (waiterMutex == nullptr) {
            m_now += by;
            return;
        }
        // WaitUntil locks m_mutex while the timer's mutex is held, so the timer's mutex has to
        // come first here too. Keeping m_mutex while locking it could deadlock the two threads.
        own.unlock();
        std::lock_guard<std::mutex> waiterLock(*waiterMutex);
        own.lock();
        m_now += by;
        // Forgets the old wait at once, so that a following AwaitDeadline succeeds only after the
        // timer has woken and waited again, even for the same deadline.
        m_waiting = false;
        own.unlock();
        m_waiterWakeUp->notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    TimePoint m_now{};
    // Both pointers are kept after a wait ends, so Advance may be called only while the timer that
    // waited last still exists.
    std::condition_variable* m_waiterWakeUp = nullptr;
    std::mutex* m_waiterMutex = nullptr;
    bool m_waiting = false;
    TimePoint m_waiterDeadline{};
};

// Records the virtual time of each call; the callback may do more.
struct Recorder {
    Recorder() = default;
    explicit Recorder(VirtualClock* virtualClock) : clock(virtualClock) {}

    VirtualClock* clock = nullptr;
    // Read without the lock on the timer's thread, so a test sets it before starting the timer.
    std::function<void(Recorder&)> onCall;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<long> calls;

    static void Callback(void* self) {
        auto& recorder = *static_cast<Recorder*>(self);
        {
            std::lock_guard<std::mutex> lock(recorder.mutex);
            recorder.calls.push_back(recorder.clock != nullptr ? recorder.clock->Elapsed() : 0);
            recorder.changed.notify_all();
        }
        // The lock is released by now, because onCall may use Calls(), which takes the same mutex.
        if (recorder.onCall) {
            recorder.onCall(recorder);
        }
    }

    bool AwaitCalls(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kGenerous, [&] { return calls.size() >= count; });
    }

    std::vector<long> Calls() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

class OrvTimerThreadTest : public testing::Test {
protected:
    VirtualClock clock;
    Recorder recorder{&clock};
};

// Start(2) gives deadline 2. The callback made at 2 ends at 3, so the next deadlines are 3 + 2 = 5
// and 6 + 2 = 8. Advance locks the timer's mutex, so the timer must not hold it while calling
// back.
TEST_F(OrvTimerThreadTest, Calls_AreSpacedByIntervalPlusCallbackTime) {
    recorder.onCall = [this](Recorder&) {
        clock.Advance(seconds(1));
    };  // the callback takes a second
    OrvTimerThread timer(&recorder, &Recorder::Callback, clock);
    timer.Start(2);
    for (long due : {2L, 5L, 8L}) {
        ASSERT_TRUE(clock.AwaitDeadline(due));
        // Stops one second short: the timer wakes, finds its deadline not reached and must wait
        // for it again without calling.
        clock.Advance(seconds(1));
        ASSERT_TRUE(clock.AwaitDeadline(due));
        clock.Advance(seconds(1));
    }
    ASSERT_TRUE(recorder.AwaitCalls(3));
    EXPECT_EQ(recorder.Calls(), (std::vector<long>{2, 5, 8}));
}

TEST_F(OrvTimerThreadTest, Start_DuringAPeriodKeepsItsDeadlineAndChangesTheNext) {
    OrvTimerThread timer(&recorder, &Recorder::Callback, clock);
    timer.Start(10);
    ASSERT_TRUE(clock.AwaitDeadline(10));
    clock.Advance(seconds(3));
    ASSERT_TRUE(clock.AwaitDeadline(10));
    timer.Start(1);
    ASSERT_TRUE(clock.AwaitDeadline(10));
    clock.Advance(seconds(7));
    ASSERT_TRUE(recorder.AwaitCalls(1));
    ASSERT_TRUE(clock.AwaitDeadline(11));
    clock.Advance(seconds(1));
    ASSERT_TRUE(recorder.AwaitCalls(2));
    ASSERT_TRUE(clock.AwaitDeadline(12));
    EXPECT_EQ(recorder.Calls(), (std::vector<long>{10, 11}));
}

TEST_F(OrvTimerThreadTest, Stop_CancelsThePendingCallAndStartBeginsAFullInterval) {
    OrvTimerThread timer(&recorder, &Recorder::Callback, clock);
    timer.Start(3);
    ASSERT_TRUE(clock.AwaitDeadline(3));
    clock.Advance(seconds(2));
    ASSERT_TRUE(clock.AwaitDeadline(3));
    // Time then runs from 2 to 12, past the old deadline 3, without a call. Start(5) counts from
    // 12, which gives 17.
    timer.Stop();
    clock.Advance(seconds(10));
    timer.Start(5);
    ASSERT_TRUE(clock.AwaitDeadline(17));
    clock.Advance(seconds(5));
    ASSERT_TRUE(recorder.AwaitCalls(1));
    EXPECT_EQ(recorder.Calls(), (std::vector<long>{17}));
}

TEST_F(OrvTimerThreadTest, NullCallback_KeepsTimingWithoutCalling) {
    OrvTimerThread timer(nullptr, nullptr, clock);
    timer.Start(1);
    ASSERT_TRUE(clock.AwaitDeadline(1));
    clock.Advance(seconds(1));
    ASSERT_TRUE(clock.AwaitDeadline(2));
    clock.Advance(seconds(1));
    ASSERT_TRUE(clock.AwaitDeadline(3));
    EXPECT_TRUE(timer.Shutdown());
}

TEST_F(OrvTimerThreadTest, Callback_MayStopAndRestartItsOwnTimer) {
    OrvTimerThread timer(&recorder, &Recorder::Callback, clock);
    // Callback records before it runs onCall, so the first call sees one entry. Made at 2, it sets
    // interval 4 and so deadline 6; the second call stops the timer, and the 100 seconds after it
    // add nothing.
    recorder.onCall = [&timer](Recorder& r) {
        if (r.Calls().size() == 1) {
            timer.Start(4);  // the new interval applies from the next period
        } else {
            timer.Stop();
        }
    };
    timer.Start(2);
    ASSERT_TRUE(clock.AwaitDeadline(2));
    clock.Advance(seconds(2));
    ASSERT_TRUE(clock.AwaitDeadline(6));
    clock.Advance(seconds(4));
    ASSERT_TRUE(recorder.AwaitCalls(2));
    clock.Advance(seconds(100));
    EXPECT_TRUE(timer.Shutdown());
    EXPECT_EQ(recorder.Calls(), (std::vector<long>{2, 6}));
}

TEST(OrvTimerThread, Shutdown_SecondCallReportsFalse) {
    OrvTimerThread timer(nullptr, nullptr);
    EXPECT_TRUE(timer.Shutdown());
    EXPECT_FALSE(timer.Shutdown());
    EXPECT_TRUE(timer.IsTerminated());
}

// Leaving the inner scope destroys the timer, which has to end its thread while the clock still
// stands at 0.
TEST_F(OrvTimerThreadTest, Shutdown_EndsACountingTimerWithoutWaitingForItsPeriod) {
    {
        OrvTimerThread timer(&recorder, &Recorder::Callback, clock);
        timer.Start(3600);
        // The timer now waits for its hour; the virtual clock never gets
        // there, so a shutdown that waited for the period would never return.
        ASSERT_TRUE(clock.AwaitDeadline(3600));
    }
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST(OrvTimerThread, ZeroInterval_CallsBackToBackOnTheSteadyClock) {
    Recorder recorder;
    OrvTimerThread timer(&recorder, &Recorder::Callback);
    timer.Start(0);
    ASSERT_TRUE(recorder.AwaitCalls(3));
    timer.Stop();
    EXPECT_TRUE(timer.Shutdown());
}

}  // namespace
