/*
 * Exercises the plain mutex, its handle functions and the recursive mutex: exclusion between
 * threads, ownership and how long TryLock waits. Holder occupies a lock from a second thread, so a
 * refused TryLock is a refusal between threads, and its promises order the steps so that the test
 * goes on only once the lock is taken. Exclusion is checked with plain counters, whose totals can
 * fall short if increments overlap.
 */
#include "engine/platform/thread/orv_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "engine/platform/thread/orv_recursive_mutex.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A TryLock that should give up at once passes a waiting time longer than
// this; should it wait instead, the holder lets go in the meantime and the
// TryLock succeeds, which the test sees without reading a clock.
constexpr auto kLetGoAfter = std::chrono::seconds(30);
// 120 s against a hold of at most 30 s: a TryLock that honoured this argument would get the lock
// after about 30 s and return true.
constexpr unsigned int kLongerThanLetGoMs = 120000;
// Bounds that only catch a hang, never a slow machine.
constexpr auto kHang = std::chrono::minutes(2);

// Holds a lock on another thread until told to let go, or kLetGoAfter at
// most.
template <class Lockable>
class Holder {
public:
    // The thread keeps a reference to the lock, so the lock must outlive the holder; the tests
    // declare it first for that reason.
    explicit Holder(Lockable& lock) {
        m_thread = std::thread([this, &lock] {
            lock.Lock();
            m_locked.set_value();
            m_release.get_future().wait_for(kLetGoAfter);
            lock.Unlock();
        });
        // Without this wait the test could try the lock before the other thread has taken it.
        m_locked.get_future().wait();
    }
    // Release comes before the join, which would otherwise last until the kLetGoAfter limit runs
    // out.
    ~Holder() {
        Release();
        m_thread.join();
    }
    void Release() {
        // A promise throws when set a second time. The flag lets the destructor follow an explicit
        // Release; it is a plain bool, so calls from different threads must be ordered by a join.
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_locked;
    std::promise<void> m_release;
    bool m_released = false;
    std::thread m_thread;
};

// The cast drops fractions, so a wait of 199.9 ms counts as 199 and fails a lower bound of 200
// rather than passing it.
milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

TEST(OrvMutex, TryLockZero_SucceedsOnlyWhenFree) {
    Orvane::OrvMutex mutex;
    EXPECT_TRUE(mutex.TryLock(0));
    mutex.Unlock();

    Holder<Orvane::OrvMutex> holder(mutex);
    // Waiting would outlast the holder and take the lock.
    EXPECT_FALSE(mutex.TryLock(0));
}

TEST(OrvMutex, TryLock_GivesUpAtTheDeadline) {
    Orvane::OrvMutex mutex;
    Holder<Orvane::OrvMutex> holder(mutex);
    const auto start = Clock::now();
    EXPECT_FALSE(mutex.TryLock(200));
    const auto waited = Since(start);
    EXPECT_GE(waited, milliseconds(200));
    EXPECT_LT(waited, kHang);
}

TEST(OrvMutex, TryLock_SucceedsWhenTheOwnerUnlocksInTime) {
    Orvane::OrvMutex mutex;
    Holder<Orvane::OrvMutex> holder(mutex);
    std::thread releaser([&holder] {
        std::this_thread::sleep_for(milliseconds(50));
        holder.Release();
    });
    // The lock comes free after about 50 ms, well inside the 10 s allowed, so success here means
    // the waiting call noticed the unlock.
    EXPECT_TRUE(mutex.TryLock(10000));
    mutex.Unlock();
    // Joined before holder is destroyed, because the releaser calls into it and both touch
    // m_released.
    releaser.join();
}

// Four threads add 10000 each, so 40000 is reached only when no increment is lost.
TEST(OrvMutex, Lock_ExcludesOtherThreads) {
    Orvane::OrvMutex mutex;
    int counter = 0;  // deliberately plain: the mutex is what protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                mutex.Lock();
                ++counter;
                mutex.Unlock();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 40000);
}

// The handle functions answer with an int: non-zero when the caller now owns the mutex, 0 when
// another thread has it.
TEST(OrvMutexHandle, TryLock_ReportsOwnershipAsNumber) {
    orv_mutex_handle handle = orv_mutex_create();
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(orv_mutex_trylock(handle, 0), 0);
    orv_mutex_unlock(handle);

    std::promise<void> locked;
    std::promise<void> release;
    std::thread owner([&] {
        orv_mutex_lock(handle);
        locked.set_value();
        release.get_future().wait();
        orv_mutex_unlock(handle);
    });
    locked.get_future().wait();
    EXPECT_EQ(orv_mutex_trylock(handle, 0), 0);
    release.set_value();
    owner.join();

    orv_mutex_lock(handle);
    orv_mutex_unlock(handle);
    orv_mutex_destroy(handle);
}

// Three acquisitions and two unlocks leave a depth of one, so another thread is still refused; the
// third unlock frees the lock. The probes run through std::async because the owner itself would
// succeed at any depth.
TEST(OrvRecursiveMutex, Lock_NestsOnTheOwnerAndFreesAfterBalancedUnlocks) {
    Orvane::OrvRecursiveMutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock(0));
    mutex.Unlock();
    mutex.Unlock();
    auto stillHeld = std::async(std::launch::async, [&] {
        const bool got = mutex.TryLock(0);
        // An acquired lock is given back by the thread that took it, since only the owner may
        // unlock.
        if (got) {
            mutex.Unlock();
        }
        return got;
    });
    EXPECT_FALSE(stillHeld.get());
    mutex.Unlock();

    auto nowFree = std::async(std::launch::async, [&] {
        const bool got = mutex.TryLock(0);
        if (got) {
            mutex.Unlock();
        }
        return got;
    });
    EXPECT_TRUE(nowFree.get());
}

TEST(OrvRecursiveMutex, TryLock_NeverWaitsWhateverTheArgument) {
    Orvane::OrvRecursiveMutex mutex;
    Holder<Orvane::OrvRecursiveMutex> holder(mutex);
    // Waiting would outlast the holder and take the lock.
    EXPECT_FALSE(mutex.TryLock(kLongerThanLetGoMs));
}

// The increment happens at depth two, and both levels are undone before another thread may enter:
// 4 threads times 5000 rounds gives 20000.
TEST(OrvRecursiveMutex, Lock_ExcludesOtherThreads) {
    Orvane::OrvRecursiveMutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                mutex.Lock();
                mutex.Lock();
                ++counter;
                mutex.Unlock();
                mutex.Unlock();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 20000);
}

}  // namespace
