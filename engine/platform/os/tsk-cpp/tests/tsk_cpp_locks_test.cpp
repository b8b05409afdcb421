/*
 * Checks the C++ lock wrappers: a recursive mutex with its scoped locker and unlocker, a condition
 * bound to a mutex, and a read-write lock. Since a holder may lock again, exclusion can only be
 * seen from another thread, so two helpers try the lock on a fresh thread and give it back there.
 * The condition tests change their flags under the mutex and wait in loops, so a notification
 * cannot be missed and an early wake-up does no harm.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/platform/os/tsk-cpp/tsk_condition.h"
#include "engine/platform/os/tsk-cpp/tsk_mutex.h"
#include "engine/platform/os/tsk-cpp/tsk_rwl.h"

namespace {

// Whether another thread could take the mutex at once.
bool lockableElsewhere(const tsk::Mutex& mutex) {
    // The async policy forces a separate thread; on the caller's own thread tryLock would succeed
    // through recursion. get() waits for the answer, so the probe has released the mutex before
    // this returns.
    return std::async(std::launch::async,
                      [&] {
                          const bool got = mutex.tryLock();
                          if (got) {
                              mutex.unlock();
                          }
                          return got;
                      })
        .get();
}

// Returns the lock's own result: 0 when it was taken, and then released on the same thread, or 2
// when it was not to be had within the timeout. A timeout of 0 does not wait.
int lockElsewhere(const tsk::Rwl& rwl, bool write, int timeout) {
    return std::async(std::launch::async,
                      [&] {
                          const int result = rwl.lock(write, timeout);
                          if (result == 0) {
                              rwl.unlock();
                          }
                          return result;
                      })
        .get();
}

TEST(TskMutexTest, Mutex_IsRecursiveAndExcludesOtherThreads) {
    tsk::Mutex mutex;
    mutex.lock();
    EXPECT_TRUE(mutex.tryLock());  // recursion
    EXPECT_FALSE(lockableElsewhere(mutex));
    // Drops the depth from 2 to 1, so the mutex stays closed to others until the second unlock.
    mutex.unlock();
    EXPECT_FALSE(lockableElsewhere(mutex));  // still held once
    mutex.unlock();
    EXPECT_TRUE(lockableElsewhere(mutex));
}

TEST(TskMutexTest, Locker_HoldsForItsScopeAndUnlockerReleasesForItsOwn) {
    tsk::Mutex mutex;
    {
        tsk::MutexLocker locker(mutex);
        EXPECT_FALSE(lockableElsewhere(mutex));
        {
            tsk::MutexLocker::MutexUnlocker unlocker(locker);
            EXPECT_TRUE(lockableElsewhere(mutex));
        }
        EXPECT_FALSE(lockableElsewhere(mutex));
    }
    EXPECT_TRUE(lockableElsewhere(mutex));
}

// Virtual dispatch: a locker locks through the virtual lock and unlock.
class CountingMutex : public tsk::Mutex {
public:
    void lock() const override {
        ++locks;
        tsk::Mutex::lock();
    }
    void unlock() const override {
        ++unlocks;
        tsk::Mutex::unlock();
    }
    mutable int locks = 0;
    mutable int unlocks = 0;
};

TEST(TskMutexTest, Locker_GoesThroughTheVirtualOperations) {
    CountingMutex mutex;
    {
        tsk::MutexLocker locker(mutex);
        // Each object accounts for one lock and one unlock: the locker locks and this one unlocks,
        // then at the end of the scope this one locks again before the locker unlocks, giving 2
        // and 2.
        tsk::MutexLocker::MutexUnlocker unlocker(locker);
    }
    EXPECT_EQ(mutex.locks, 2);
    EXPECT_EQ(mutex.unlocks, 2);
}

TEST(TskConditionTest, RelativeWait_OfZeroOrLessTimesOutAtOnce) {
    tsk::Mutex mutex;
    tsk::Condition condition(mutex);
    tsk::MutexLocker locker(mutex);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(condition.waitWithTimeoutRelative(0), 1);
    EXPECT_EQ(condition.waitWithTimeoutRelative(-20), 1);
    // A bound that only catches a hang: a loaded machine may take long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(2));
}

TEST(TskConditionTest, TimedWaits_ReportTimeOutWhenNobodyNotifies) {
    tsk::Mutex mutex;
    tsk::Condition condition(mutex);
    tsk::MutexLocker locker(mutex);
    EXPECT_EQ(condition.waitWithTimeoutRelative(30), 1);
    // Takes an absolute timer point. Five milliseconds ago must count as passed and not, through
    // wrap-around, as a point about 49.7 days ahead.
    EXPECT_EQ(condition.waitWithTimeout(TSK_get_timer() - 5), 1);  // a point just passed
}

TEST(TskConditionTest, Notify_WakesAWaiterWithResultZero) {
    tsk::Mutex mutex;
    tsk::Condition arrivedCond(mutex);
    // Each direction has its own condition, so a single notify can only reach the side it is meant
    // for.
    tsk::Condition goCond(mutex);
    bool arrived = false;
    bool go = false;
    // Starts at a value that is neither 0 nor the time-out result 1, so a wait that did not take
    // place would show.
    int result = -1;
    std::thread waiter([&] {
        tsk::MutexLocker locker(mutex);
        arrived = true;
        arrivedCond.notify();
        // The mutex is held from here until the wait releases it, so the
        // notify below cannot come before the wait.
        while (!go) {
            result = goCond.waitWithTimeoutRelative(60000);
        }
    });
    {
        tsk::MutexLocker locker(mutex);
        while (!arrived) {
            arrivedCond.wait();
        }
        go = true;
        goCond.notify();
    }
    waiter.join();
    EXPECT_EQ(result, 0);
}

// Waiters and test share one condition, so notifyAll is needed in both directions: a single notify
// from an arriving waiter could wake another waiter instead of the test.
TEST(TskConditionTest, NotifyAll_WakesEveryWaiter) {
    tsk::Mutex mutex;
    tsk::Condition condition(mutex);
    int waiting = 0;
    bool go = false;
    int woken = 0;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            tsk::MutexLocker locker(mutex);
            ++waiting;
            condition.notifyAll();  // tells the test another waiter is in
            while (!go) {
                condition.wait();
            }
            ++woken;
        });
    }
    {
        tsk::MutexLocker locker(mutex);
        while (waiting < 3) {
            ASSERT_NE(condition.waitWithTimeoutRelative(10000), 1);
        }
        go = true;
        condition.notifyAll();
    }
    for (auto& t : waiters) {
        t.join();
    }
    // Read without the mutex, which is fine because the joins have ended the threads that write
    // it.
    EXPECT_EQ(woken, 3);
}

TEST(TskRwlTest, Readers_ShareAndKeepWritersOut) {
    tsk::Rwl rwl;
    ASSERT_EQ(rwl.lock(false, -1), 0);
    EXPECT_EQ(lockElsewhere(rwl, false, 0), 0);
    EXPECT_EQ(lockElsewhere(rwl, true, 30), 2);
    rwl.unlock();
    // A zero timeout succeeds, which also shows that the writer that timed out before left no
    // claim on the lock.
    EXPECT_EQ(lockElsewhere(rwl, true, 0), 0);
}

TEST(TskRwlTest, Writer_KeepsReadersAndWritersOutAndMayLockAgain) {
    tsk::Rwl rwl;
    ASSERT_EQ(rwl.lock(true, -1), 0);
    EXPECT_EQ(rwl.lock(true, 0), 0);
    EXPECT_EQ(lockElsewhere(rwl, false, 0), 2);
    EXPECT_EQ(lockElsewhere(rwl, true, 30), 2);
    // The writer locked twice, so the first unlock must still keep others out.
    rwl.unlock();
    EXPECT_EQ(lockElsewhere(rwl, false, 0), 2);
    rwl.unlock();
    EXPECT_EQ(lockElsewhere(rwl, false, 0), 0);
}

TEST(TskRwlTest, Locker_HoldsSharedOrExclusiveForItsScope) {
    tsk::Rwl rwl;
    {
        tsk::RwlLocker reader(rwl, false);
        EXPECT_EQ(lockElsewhere(rwl, false, 0), 0);
        EXPECT_EQ(lockElsewhere(rwl, true, 0), 2);
    }
    {
        tsk::RwlLocker writer(rwl, true);
        EXPECT_EQ(lockElsewhere(rwl, false, 0), 2);
    }
    EXPECT_EQ(lockElsewhere(rwl, true, 0), 0);
}

TEST(TskRwlTest, WaitingWriter_GetsTheLockWhenTheReaderLeaves) {
    tsk::Rwl rwl;
    ASSERT_EQ(rwl.lock(false, -1), 0);
    std::atomic<bool> writerIn{false};
    std::thread writer([&] {
        tsk::RwlLocker locker(rwl, true);
        writerIn = true;
    });
    // The writer cannot be in while the reader holds the lock.
    EXPECT_FALSE(writerIn.load());
    rwl.unlock();
    writer.join();
    EXPECT_TRUE(writerIn.load());
}

}  // namespace
