/*
 * Checks semaphores, conditions and reader-writer locks by running them between real threads. A
 * test puts one thread into a known state, waits with eventually() until state_of() shows it
 * blocked there, and only then takes the next step, so the order of events does not hang on the
 * scheduler. Time-outs that must run out are driven by a VirtualClock, made before the waiting
 * thread so that its deadline is read from that clock. Misuse is checked through TrapCapture
 * together with the return value and the object's fields, which must be as they were. The
 * condition tests build on the semaphore fixture, as a wait needs both objects.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/os/posix/tests/tsk_posix_test_util.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

using tsktest::eventually;
using tsktest::state_of;
using tsktest::TrapCapture;
using tsktest::VirtualClock;
using tsktest::word;

// Holds the line number of the next line, where static_smphr is defined. The two lines must stay
// adjacent: StaticSemaphore_IsNamedByFileAndLine compares this number with the one in the
// semaphore's name.
const int kStaticSmphrLine = __LINE__ + 1;
TSK_smphr_type static_smphr = TSK_SMPHR_STATIC_INIT;

// Gives each test a fresh semaphore. The name is set by hand after the init, so that tests can
// look for it in the status of a waiting task.
class TskSmphr : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        ASSERT_EQ(TSK_init_smphr(&smphr_), 0);
        smphr_.name = "&test_smphr";
    }
    void TearDown() override { TSK_dstry_smphr(&smphr_); }

    // Another task tries to reserve smphr_ within the timeout and gives it
    // back at once if it got it; its answer lands in result.
    std::thread ReserveElsewhere(int32_t timeoutMs, std::atomic<int>& result) {
        // The thread keeps a reference to result and to the fixture, so the caller must join it
        // before either goes away. After the join the semaphore is free again whatever the answer
        // was, because a successful reservation is released before the thread ends.
        return std::thread([this, timeoutMs, &result] {
            result = TSK_reserve_smphr_wto(&smphr_, timeoutMs);
            if (result == 0) {
                TSK_release_smphr(&smphr_);
            }
        });
    }

    // Holds smphr_ on another thread until release() is called.
    class Holder {
    public:
        // Returns only once the other thread has the semaphore; otherwise the test thread could
        // reserve it first and the checks for "held elsewhere" would fail. The id is stored before
        // held_, so task() is valid as soon as the constructor is done.
        explicit Holder(TSK_smphr_type* s)
            : thread_([this, s] {
                  task_ = TSK_get_id();
                  TSK_reserve_smphr(s);
                  held_ = true;
                  while (!release_) {
                      std::this_thread::yield();
                  }
                  TSK_release_smphr(s);
              }) {
            EXPECT_TRUE(eventually([this] { return held_.load(); }));
        }
        ~Holder() { release(); }
        // May be called more than once: a test calls it to free the semaphore at a chosen point
        // and the destructor calls it again, when the thread is no longer joinable. As it joins,
        // the semaphore has been released by the time it returns.
        void release() {
            release_ = true;
            if (thread_.joinable()) {
                thread_.join();
            }
        }
        TSK_id task() const { return task_; }

    private:
        std::atomic<bool> held_{false};
        std::atomic<bool> release_{false};
        std::atomic<TSK_id> task_{nullptr};
        // Stays the last member: members are initialised in the order they are declared, and the
        // thread's body uses the three atomics from its first moment.
        std::thread thread_;
    };

    TSK_smphr_type smphr_;
};

TEST_F(TskSmphr, Init_MakesAFreeValidSemaphore) {
    EXPECT_EQ(smphr_.kind, 1);
    EXPECT_EQ(smphr_.signature, TSK_SMPHR_SIGNATURE);
    EXPECT_EQ(smphr_.owner, nullptr);
    EXPECT_EQ(smphr_.count, 0);
}

TEST_F(TskSmphr, Recursion_KeepsTheOwnerUntilTheLastRelease) {
    TSK_id me = TSK_get_id();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TSK_reserve_smphr(&smphr_), 0);
    }
    // The count goes 3, 2, 1 over the next two releases while the owner stays; the third release
    // brings it to 0 and clears the owner with it.
    EXPECT_EQ(smphr_.count, 3);
    EXPECT_EQ(TSK_release_smphr(&smphr_), 0);
    EXPECT_EQ(TSK_release_smphr(&smphr_), 0);
    EXPECT_EQ(smphr_.owner, me);
    EXPECT_EQ(TSK_release_smphr(&smphr_), 0);
    EXPECT_EQ(smphr_.owner, nullptr);
    EXPECT_EQ(smphr_.count, 0);
}

// The nesting count is 16 bits wide: a reservation past it is refused
// instead of wrapping the count to 0, which would leave a semaphore that
// nobody can release.
TEST_F(TskSmphr, Recursion_IsRefusedAtTheCountsLimit) {
    constexpr int kLimit = 65535;
    for (int i = 0; i < kLimit; ++i) {
        ASSERT_EQ(TSK_reserve_smphr(&smphr_), 0);
    }
    // The owner itself is refused here, though nobody else holds the semaphore. The first two
    // calls answer 2 for "not reserved", while TSK_reserve_avbl_smphr answers 0 for that and 1 for
    // success.
    EXPECT_EQ(TSK_reserve_smphr(&smphr_), 2);
    EXPECT_EQ(TSK_reserve_smphr_wto(&smphr_, 0), 2);
    EXPECT_EQ(TSK_reserve_avbl_smphr(&smphr_), 0);
    EXPECT_EQ(smphr_.count, kLimit);
    EXPECT_EQ(smphr_.owner, TSK_get_id());
    // Exactly 65535 releases must free the semaphore. Had one of the three refused reservations
    // been counted, the owner would still be set after this loop.
    for (int i = 0; i < kLimit; ++i) {
        ASSERT_EQ(TSK_release_smphr(&smphr_), 0);
    }
    EXPECT_EQ(smphr_.owner, nullptr);
    // The try must come from another thread: this one could also reserve a semaphore it still
    // owned, by recursion, and so would prove nothing.
    std::atomic<int> other{-1};
    std::thread thread = ReserveElsewhere(0, other);
    thread.join();
    EXPECT_EQ(other.load(), 0) << "free for another task once released";
}

TEST_F(TskSmphr, ZeroTimeout_ReturnsAtOnceWhenHeldElsewhere) {
    Holder holder(&smphr_);
    EXPECT_EQ(TSK_reserve_smphr_wto(&smphr_, 0), 2);
    // A negative time-out is expected to act like 0 here, a single try. TSK_rwl_lock differs:
    // there the tests pass -1 to wait without a limit.
    EXPECT_EQ(TSK_reserve_smphr_wto(&smphr_, -7), 2);
    EXPECT_EQ(TSK_reserve_avbl_smphr(&smphr_), 0);
    EXPECT_EQ(smphr_.owner, holder.task());
    holder.release();
    EXPECT_EQ(TSK_reserve_smphr_wto(&smphr_, 0), 0);
    TSK_release_smphr(&smphr_);
}

TEST_F(TskSmphr, AvailableReserve_CountsRecursion) {
    // Success is 1 for this call, not the 0 of the other reserve calls. It nests like them, so two
    // successes need two releases.
    EXPECT_EQ(TSK_reserve_avbl_smphr(&smphr_), 1);
    EXPECT_EQ(TSK_reserve_avbl_smphr(&smphr_), 1);
    EXPECT_EQ(smphr_.count, 2);
    TSK_release_smphr(&smphr_);
    TSK_release_smphr(&smphr_);
}

TEST_F(TskSmphr, TimedReserve_WaitsOutItsTimeoutOnTheTimerShowingSmphrWait) {
    VirtualClock clock;
    Holder holder(&smphr_);
    std::atomic<TSK_id> waiter{nullptr};
    std::atomic<int> result{-1};
    std::atomic<int32_t> state_after{-1};
    std::thread thread([&] {
        waiter = TSK_get_id();
        const int rc = TSK_reserve_smphr_wto(&smphr_, 50);
        // Stored before result, because the test reads state_after as soon as it sees result
        // change. The state must be back at 0 once the wait is over.
        state_after = state_of(TSK_get_id());
        result = rc;
    });
    // The id is tested first so that state_of() is not asked about a null task. Once the wait
    // state shows, the clock may move: the 50 ms are then being waited out.
    ASSERT_TRUE(
        eventually([&] { return waiter.load() && state_of(waiter) == TSK_STATE_SMPHR_WAIT; }));
    TSK_status_type status;
    TSK_get_status(waiter, &status);
    EXPECT_EQ(status.waited_object, &smphr_);
    EXPECT_STREQ(status.waited_name, "&test_smphr");
    EXPECT_EQ(status.smphr_owner, holder.task());

    // 30 ms is short of the 50 ms time-out, so result keeps its initial -1. The next step makes it
    // 55 ms, past the deadline, and the call gives up with 2 although the holder never let go.
    clock.advance_ms(30);
    EXPECT_EQ(result.load(), -1);
    clock.advance_ms(25);
    ASSERT_TRUE(eventually([&] { return result.load() != -1; }));
    EXPECT_EQ(result.load(), 2);
    EXPECT_EQ(state_after.load(), 0);
    thread.join();
}

TEST_F(TskSmphr, TimedReserve_SucceedsWhenReleasedInTime) {
    Holder holder(&smphr_);
    std::atomic<int> result{-1};
    // The thread may find the semaphore still held or already free, depending on which side runs
    // first; the answer must be 0 either way. No virtual clock is in place, so the 10000 ms are
    // real time and only bound the wait.
    std::thread thread = ReserveElsewhere(10000, result);
    holder.release();
    thread.join();
    EXPECT_EQ(result.load(), 0);
}

TEST_F(TskSmphr, ReleaseByAStranger_IsRefusedAndChangesNothing) {
    TrapCapture traps;
    Holder holder(&smphr_);
    EXPECT_NE(TSK_release_smphr(&smphr_), 0);
    const auto t = traps.last();
    EXPECT_EQ(t.code, RTL_TRAP_SMPHR_NOT_HELD);
    // The words of the report are checked because they tell a reader of the trap which semaphore
    // was meant and where the wrong release came from.
    EXPECT_EQ(t.words[1], word(&smphr_));
    EXPECT_NE(t.words[2], 0u);  // the caller's code address
    EXPECT_EQ(smphr_.owner, holder.task());
    EXPECT_EQ(smphr_.count, 1);
    // Owner and count alone do not show that the semaphore still keeps others out; a single try
    // from this thread, which does not own it, does.
    EXPECT_EQ(TSK_reserve_smphr_wto(&smphr_, 0), 2);  // still locked
    holder.release();
    EXPECT_EQ(smphr_.owner, nullptr);
}

TEST_F(TskSmphr, ReleaseOfAFreeSemaphore_IsRefusedAndChangesNothing) {
    TrapCapture traps;
    EXPECT_NE(TSK_release_smphr(&smphr_), 0);
    EXPECT_EQ(traps.last().code, RTL_TRAP_SMPHR_NOT_HELD);
    EXPECT_EQ(smphr_.count, 0);
    EXPECT_EQ(smphr_.owner, nullptr);
    // A reservation that gives a count of exactly 1 shows that the refused release did not take
    // the count below 0.
    EXPECT_EQ(TSK_reserve_smphr_wto(&smphr_, 0), 0);
    EXPECT_EQ(smphr_.count, 1);
    TSK_release_smphr(&smphr_);
}

TEST_F(TskSmphr, InvalidSemaphore_IsReportedAndNotReserved) {
    TrapCapture traps;
    TSK_smphr_type bad;
    // The zeroed object has not been through TSK_init_smphr, so it lacks the signature the calls
    // look for. Each of the three calls below must report it once, which makes the three traps
    // counted at the end.
    std::memset(&bad, 0, sizeof(bad));
    EXPECT_EQ(TSK_reserve_smphr(&bad), 2);
    EXPECT_EQ(traps.last().code, RTL_TRAP_SMPHR_INVALID);
    EXPECT_EQ(traps.last().word_count, 1u);
    EXPECT_EQ(TSK_reserve_avbl_smphr(&bad), 0);
    EXPECT_EQ(TSK_dstry_smphr(&bad), 0);
    EXPECT_EQ(traps.count(), 3u);
}

TEST_F(TskSmphr, StaticSemaphore_IsNamedByFileAndLine) {
    EXPECT_EQ(static_smphr.signature, TSK_SMPHR_SIGNATURE);
    EXPECT_EQ(static_smphr.kind, 1);
    const std::string name = static_smphr.name;
    EXPECT_EQ(name, std::string(__FILE__) + ": " + std::to_string(kStaticSmphrLine));
    // No init call comes before this: the static initialiser alone must give a usable semaphore,
    // including nested reservations.
    EXPECT_EQ(TSK_reserve_smphr(&static_smphr), 0);
    EXPECT_EQ(TSK_reserve_smphr(&static_smphr), 0);
    EXPECT_EQ(TSK_release_smphr(&static_smphr), 0);
    EXPECT_EQ(TSK_release_smphr(&static_smphr), 0);
}

TEST_F(TskSmphr, Transfer_IsNotSupported) {
    TrapCapture traps;
    TSK_transfer_smphr();
    EXPECT_EQ(traps.last().format(), "TSK_transfer_smphr() not supported");
}

TEST(TskBarrier, ReturnsItsArgument) { EXPECT_EQ(CPU_data_memory_barrier(7), 7u); }

// --- conditions

class TskCond : public TskSmphr {
protected:
    void SetUp() override {
        TskSmphr::SetUp();
        ASSERT_EQ(TSK_init_cond(&cond_), 0);
        cond_.name = "&test_cond";
    }
    void TearDown() override {
        // The condition goes first and the semaphore after it, the reverse of the order in SetUp.
        TSK_delete_cond(&cond_);
        TskSmphr::TearDown();
    }
    TSK_cond_type cond_;
};

TEST_F(TskCond, Wait_ReleasesTheSemaphoreAndRestoresIt) {
    std::atomic<bool> flag{false};
    std::atomic<TSK_id> waiter{nullptr};
    std::thread thread([&] {
        waiter = TSK_get_id();
        TSK_reserve_smphr(&smphr_);
        // The flag decides when the loop ends, not the wake-up, so a wake-up without the flag set
        // just leads to another wait. After each wait the semaphore must be back with this task at
        // a count of 1.
        while (!flag) {
            EXPECT_EQ(TSK_wait_cond(&cond_, &smphr_), 0);
            EXPECT_EQ(smphr_.owner, TSK_get_id());
            EXPECT_EQ(smphr_.count, 1);
        }
        TSK_release_smphr(&smphr_);
    });
    // The waiter has reserved the semaphore before it shows this state, so the reservation by the
    // test thread below can only succeed if the wait gave the semaphore up.
    ASSERT_TRUE(
        eventually([&] { return waiter.load() && state_of(waiter) == TSK_STATE_COND_WAIT; }));
    TSK_status_type status;
    TSK_get_status(waiter, &status);
    EXPECT_EQ(status.waited_object, &cond_);
    EXPECT_STREQ(status.waited_name, "&test_cond");

    TSK_reserve_smphr(&smphr_);  // free while the waiter waits
    EXPECT_EQ(smphr_.owner, TSK_get_id());
    // Flag and signal are both set while the semaphore is held. The waiter tests the flag under
    // the same semaphore, so the signal cannot fall between its test and its wait and get lost.
    // The waiter can go on only after the release that follows.
    flag = true;
    TSK_signal_cond(&cond_);
    TSK_release_smphr(&smphr_);
    thread.join();
}

TEST_F(TskCond, TimedWait_WithAPassedDeadlineReturnsAtOnce) {
    TSK_reserve_smphr(&smphr_);
    const auto start = std::chrono::steady_clock::now();
    // The last argument is a point on the millisecond timer, not a duration as in
    // TSK_reserve_smphr_wto. A point one second back counts as passed, and the semaphore must
    // still be held on return, as after any other wait.
    EXPECT_EQ(TSK_wait_cond_wto(&cond_, &smphr_, TSK_get_timer() - 1000), 2);
    // A bound that only catches a hang: a loaded machine may take long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(2));
    EXPECT_EQ(smphr_.owner, TSK_get_id());
    TSK_release_smphr(&smphr_);
}

TEST_F(TskCond, TimedWait_EndsAtItsDeadlineOnTheTimer) {
    VirtualClock clock;
    std::atomic<int> result{-1};
    std::atomic<TSK_id> waiter{nullptr};
    std::thread thread([&] {
        waiter = TSK_get_id();
        TSK_reserve_smphr(&smphr_);
        result = TSK_wait_cond_wto(&cond_, &smphr_, TSK_get_timer() + 100);
        TSK_release_smphr(&smphr_);
    });
    ASSERT_TRUE(
        eventually([&] { return waiter.load() && state_of(waiter) == TSK_STATE_COND_WAIT; }));
    // The clock has stood still since the waiter read it, so its deadline is 100 ms after the
    // base. At 60 ms it still waits; at 110 ms the wait ends with 2.
    clock.advance_ms(60);
    EXPECT_EQ(result.load(), -1);
    clock.advance_ms(50);
    thread.join();
    EXPECT_EQ(result.load(), 2);
}

TEST_F(TskCond, WaitWithTheSemaphoreNotHeldOnce_IsReportedAndRefused) {
    TrapCapture traps;
    // A wait needs the semaphore held exactly once. Here the count is 0, further down it is 2;
    // both are refused with 2 before any waiting, so the call without a time-out returns too.
    EXPECT_EQ(TSK_wait_cond(&cond_, &smphr_), 2);
    EXPECT_EQ(traps.last().code, RTL_TRAP_COND_SMPHR_COUNT);
    EXPECT_EQ(traps.last().words[1], word(&smphr_));

    TSK_reserve_smphr(&smphr_);
    TSK_reserve_smphr(&smphr_);
    EXPECT_EQ(TSK_wait_cond_wto(&cond_, &smphr_, TSK_get_timer() + 10), 2);
    EXPECT_EQ(traps.count(), 2u);
    // The refused wait must not have released a level, or the two releases below would no longer
    // balance the two reservations.
    EXPECT_EQ(smphr_.count, 2);
    TSK_release_smphr(&smphr_);
    TSK_release_smphr(&smphr_);
}

// --- reader-writer locks

class TskRwl : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        TSK_rwl_init_ex(&rwl_, "test rwl");
    }
    void TearDown() override { TSK_rwl_delete(&rwl_); }
    TSK_rwl_type rwl_;
};

// The lock is built from two semaphores and a condition. In the tests below a task held up by the
// lock shows either a semaphore wait or a condition wait, which tells how far it got.
TEST_F(TskRwl, Init_NamesItsParts) {
    EXPECT_STREQ(rwl_.name, "test rwl");
    EXPECT_STREQ(rwl_.state_smphr.name, "&lock->state_smphr");
    EXPECT_STREQ(rwl_.excl_smphr.name, "&lock->excl_smphr");
    EXPECT_STREQ(rwl_.cond.name, "&lock->cond");
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_FREE);
}

TEST_F(TskRwl, Writer_WaitsForBothReadersAndBlocksLaterReaders) {
    // Steps the threads through the test: 1 means the second reader is in, 2 lets it leave, 3 lets
    // the writer leave.
    std::atomic<int> stage{0};
    std::atomic<bool> writer_in{false};
    std::atomic<bool> late_reader_in{false};
    std::atomic<TSK_id> writer_task{nullptr};
    std::atomic<TSK_id> late_task{nullptr};

    std::thread reader2([&] {
        ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, -1), 0);
        stage = 1;
        while (stage < 2) std::this_thread::yield();
        TSK_rwl_unlock(&rwl_);
    });
    ASSERT_TRUE(eventually([&] { return stage.load() == 1; }));
    ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, -1), 0);  // the first reader: this thread
    EXPECT_EQ(rwl_.readers, 2u);

    std::thread writer([&] {
        writer_task = TSK_get_id();
        ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, -1), 0);
        writer_in = true;
        while (stage < 3) std::this_thread::yield();
        TSK_rwl_unlock(&rwl_);
    });
    // With readers inside, the writer waits on the condition. It must be there before the late
    // reader starts, because that reader is to be held back by a writer that is only waiting.
    ASSERT_TRUE(eventually(
        [&] { return writer_task.load() && state_of(writer_task) == TSK_STATE_COND_WAIT; }));

    std::thread late_reader([&] {
        late_task = TSK_get_id();
        ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, -1), 0);
        late_reader_in = true;
        TSK_rwl_unlock(&rwl_);
    });
    // The late reader hangs on a semaphore rather than the condition: the waiting writer keeps the
    // exclusive one, and so new readers cannot slip in ahead of it.
    ASSERT_TRUE(eventually(
        [&] { return late_task.load() && state_of(late_task) == TSK_STATE_SMPHR_WAIT; }));

    // Takes the readers from 2 to 1, which must not admit the writer. Only the second reader's
    // unlock, let go by stage 2, brings them to 0.
    TSK_rwl_unlock(&rwl_);  // one reader left
    EXPECT_FALSE(writer_in.load());
    stage = 2;  // the second reader leaves
    ASSERT_TRUE(eventually([&] { return writer_in.load(); }));
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_EXCLUSIVE);
    EXPECT_EQ(rwl_.writer, writer_task.load());
    // The writer stays inside until stage 3, so the late reader must still be out at this point.
    EXPECT_FALSE(late_reader_in.load());

    stage = 3;
    ASSERT_TRUE(eventually([&] { return late_reader_in.load(); }));
    reader2.join();
    writer.join();
    late_reader.join();
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_FREE);
}

TEST_F(TskRwl, Writer_MayLockAgain) {
    EXPECT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, -1), 0);
    // A time-out of 0 is enough, since the owner has nothing to wait for. The writer count goes to
    // 2, the lock call with type 0 takes it to 1, and the last unlock frees the lock and clears
    // the writer.
    EXPECT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, 0), 0);
    EXPECT_EQ(rwl_.writer_count, 2);
    EXPECT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_FREE, 0), 0);  // type 0 unlocks
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_EXCLUSIVE);
    EXPECT_EQ(TSK_rwl_unlock(&rwl_), 0);
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_FREE);
    EXPECT_EQ(rwl_.writer, nullptr);
}

TEST_F(TskRwl, Timeouts_ReturnTwoAndLeaveTheLockAsItWas) {
    VirtualClock clock;
    ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, -1), 0);
    std::atomic<int> result{-1};
    std::atomic<TSK_id> waiter{nullptr};
    // The reader in the way is this very thread: a read lock is not turned into a write lock, the
    // try just fails with 2.
    EXPECT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, 0), 2) << "a reader is in";
    std::thread writer([&] {
        waiter = TSK_get_id();
        result = TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, 100);
    });
    ASSERT_TRUE(
        eventually([&] { return waiter.load() && state_of(waiter) == TSK_STATE_COND_WAIT; }));
    clock.advance_ms(150);
    writer.join();
    EXPECT_EQ(result.load(), 2);
    EXPECT_EQ(rwl_.readers, 1u);
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_SHARED);
    // The writer gave the exclusive semaphore back: readers get in.
    EXPECT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, 0), 0);
    TSK_rwl_unlock(&rwl_);
    TSK_rwl_unlock(&rwl_);
}

TEST_F(TskRwl, Unlock_OfAnotherTasksWriteLockIsRefused) {
    ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, -1), 0);
    TrapCapture traps;
    // The unlock returns 0 even though it is refused, so the return value does not show the
    // misuse; the trap and the unchanged fields do.
    std::thread stranger([&] { EXPECT_EQ(TSK_rwl_unlock(&rwl_), 0); });
    stranger.join();
    ASSERT_EQ(traps.count(), 1u);
    EXPECT_EQ(traps.last().code, RTL_TRAP_SMPHR_NOT_HELD);
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_EXCLUSIVE);
    EXPECT_EQ(rwl_.writer, TSK_get_id());
    // The refused unlock must not be counted as a reader leaving either.
    EXPECT_EQ(rwl_.readers, 0u);
    TSK_rwl_unlock(&rwl_);
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_FREE);
}

// A writer that found the lock free holds it without the exclusive
// semaphore; a reader and a second writer that come meanwhile queue (the
// reader holding the semaphore, waiting for the writer to go) and get in, in
// turn, once it unlocks. The writer cannot read its own lock meanwhile: that
// is refused at once, not left waiting for the semaphore the reader holds.
TEST_F(TskRwl, FreeLockWriter_LetsThoseWhoCameMeanwhileInWhenItGoes) {
    ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, -1), 0);
    std::atomic<TSK_id> reader_task{nullptr};
    std::atomic<TSK_id> writer_task{nullptr};
    std::atomic<bool> reader_in{false};
    std::atomic<bool> reader_go{false};
    std::atomic<bool> writer_in{false};
    std::atomic<int> overlaps{0};

    std::thread reader([&] {
        reader_task = TSK_get_id();
        ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, -1), 0);
        // The reader came first, so the second writer must not have been in yet. The writer makes
        // the matching check: entering before reader_go is set would put it in beside the reader.
        if (writer_in.load()) overlaps.fetch_add(1);
        reader_in = true;
        while (!reader_go.load()) std::this_thread::yield();
        TSK_rwl_unlock(&rwl_);
    });
    // The reader has to be queued before the second writer starts; this fixes who holds the
    // exclusive semaphore and who waits for it.
    ASSERT_TRUE(eventually(
        [&] { return reader_task.load() && state_of(reader_task) == TSK_STATE_COND_WAIT; }));
    std::thread writer([&] {
        writer_task = TSK_get_id();
        ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, -1), 0);
        if (reader_in.load() && !reader_go.load()) overlaps.fetch_add(1);
        writer_in = true;
        TSK_rwl_unlock(&rwl_);
    });
    ASSERT_TRUE(eventually(
        [&] { return writer_task.load() && state_of(writer_task) == TSK_STATE_SMPHR_WAIT; }));

    TrapCapture traps;
    // The time-out is -1, so without the refusal this call would never return: the reader has the
    // exclusive semaphore and is itself waiting for this thread to unlock.
    EXPECT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, -1), 2);
    EXPECT_EQ(traps.last().code, RTL_TRAP_RWL_WRITER_READS);
    EXPECT_FALSE(reader_in.load());
    EXPECT_EQ(rwl_.readers, 0u);

    TSK_rwl_unlock(&rwl_);
    ASSERT_TRUE(eventually([&] { return reader_in.load(); }));
    EXPECT_FALSE(writer_in.load()) << "the second writer waits for the reader";
    reader_go = true;
    ASSERT_TRUE(eventually([&] { return writer_in.load(); }));
    reader.join();
    writer.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_FREE);
    EXPECT_EQ(rwl_.writer_pending, 0u);
    EXPECT_EQ(traps.count(), 1u);
}

// Time-outs of a reader and of a writer waiting for a writer that found the
// lock free: 2, the lock as it was, the exclusive semaphore free again.
TEST_F(TskRwl, FreeLockWriter_TimeoutsOfTheWaitingReturnTwo) {
    VirtualClock clock;
    ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, -1), 0);
    // Both kinds of waiter run against the same write lock, which this thread keeps through the
    // whole loop. The checks at the end of a round also ensure that the next one starts from the
    // same state.
    for (const int type : {TSK_RWL_SHARED, TSK_RWL_EXCLUSIVE}) {
        SCOPED_TRACE(type);
        std::atomic<TSK_id> waiter{nullptr};
        std::atomic<int> result{-1};
        std::thread thread([&] {
            EXPECT_EQ(TSK_rwl_lock(&rwl_, type, 0), 2) << "a time-out of 0 only tries";
            // Named only now: that try waits on the condition for an instant
            // too, and the clock must not move before the timed lock reads it.
            waiter = TSK_get_id();
            result = TSK_rwl_lock(&rwl_, type, 100);
        });
        ASSERT_TRUE(
            eventually([&] { return waiter.load() && state_of(waiter) == TSK_STATE_COND_WAIT; }));
        // The waiter has 100 ms: after 60 it still waits, after 110 it has given up with 2.
        clock.advance_ms(60);
        EXPECT_EQ(result.load(), -1);
        clock.advance_ms(50);
        thread.join();
        EXPECT_EQ(result.load(), 2);
        EXPECT_EQ(rwl_.readers, 0u);
        EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_EXCLUSIVE);
        EXPECT_EQ(rwl_.writer, TSK_get_id());
        EXPECT_EQ(rwl_.excl_smphr.owner, nullptr);
    }
    TSK_rwl_unlock(&rwl_);
    EXPECT_EQ(rwl_.writer_pending, 0u);
    std::atomic<int> reader{-1};
    std::thread thread([&] {
        // Once the writer is gone, a single try must succeed. It would fail if a waiter that timed
        // out had left anything of the lock taken.
        reader = TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, 0);
        if (reader == 0) TSK_rwl_unlock(&rwl_);
    });
    thread.join();
    EXPECT_EQ(reader.load(), 0);
}

// Readers and writers hammer the lock from several threads, all let go at
// once; the readers keep coming until the writers are done. Each side checks
// on entry what the other is doing: a writer admitted with a reader inside,
// or a reader with a writer inside, is counted. A lost wake-up leaves a
// writer (or the readers queued behind it) waiting: the long time-outs turn
// that into a failed lock instead of a hang. One writer only tries (time-out
// 0), so a writer backing out of its wait for the readers is mixed in.
TEST_F(TskRwl, Stress_NeverAdmitsAWriterWithReadersAndLosesNoWakeUp) {
    constexpr int kReaders = 4;
    constexpr int kWriters = 3;
    constexpr int kWritesEach = 300;
    constexpr int32_t kHangGuardMs = 10000;
    std::atomic<bool> go{false};
    std::atomic<int> writers_left{kWriters};
    std::atomic<int> readers_in{0};
    std::atomic<int> writers_in{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> failed_locks{0};
    std::atomic<int> reads{0};
    std::atomic<int> writes{0};
    // Not atomic: the lock alone keeps its readers and writers apart. A write adds 1 twice, so the
    // value is even whenever no write is under way.
    int64_t guarded = 0;  // changed by writers only, read by readers

    std::vector<std::thread> threads;
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&, r] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; writers_left.load() > 0; ++i) {
                // Mixes in a bare try every seventh round, at a different round for each reader:
                // reader 0 tries at i = 0, 7, 14, reader 2 at i = 5, 12. A failed try is normal; a
                // failed lock with the long time-out counts as an error.
                const int32_t timeout = (i + r) % 7 == 0 ? 0 : kHangGuardMs;
                const int rc = TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, timeout);
                if (rc != 0) {
                    if (timeout != 0) failed_locks.fetch_add(1);
                    continue;
                }
                // Counted up after the lock is taken and down before it is given back. Outside
                // that span a writer could see a reader that has already left and count an overlap
                // that never was.
                readers_in.fetch_add(1);
                if (writers_in.load() != 0) overlaps.fetch_add(1);
                const int64_t seen = guarded;
                if ((seen & 1) != 0) overlaps.fetch_add(1);  // a write half done
                if (i % 16 == 0) std::this_thread::yield();  // a longer stay now and then
                readers_in.fetch_sub(1);
                reads.fetch_add(1);
                TSK_rwl_unlock(&rwl_);
            }
        });
    }
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kWritesEach; ++i) {
                const int32_t timeout = w == 0 ? 0 : kHangGuardMs;
                const int rc = TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, timeout);
                if (rc != 0) {
                    if (timeout != 0) failed_locks.fetch_add(1);
                    continue;
                }
                // fetch_add returns the value from before, so anything but 0 means that another
                // writer was inside.
                if (writers_in.fetch_add(1) != 0 || readers_in.load() != 0) overlaps.fetch_add(1);
                guarded += 1;
                // Yielding while the value is odd gives other threads a chance to run in
                // mid-write, where a reader let in wrongly would notice it.
                std::this_thread::yield();
                guarded += 1;
                writes.fetch_add(1);
                writers_in.fetch_sub(1);
                TSK_rwl_unlock(&rwl_);
            }
            writers_left.fetch_sub(1);
        });
    }
    go.store(true);
    for (std::thread& t : threads) t.join();

    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(failed_locks.load(), 0);
    EXPECT_EQ(guarded, 2 * static_cast<int64_t>(writes.load()));
    // Writer 0 only tries and may fail each time, so it adds nothing to the minimum. The other two
    // must get all their locks: 2 * 300 = 600 writes.
    EXPECT_GE(writes.load(), (kWriters - 1) * kWritesEach);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(rwl_.readers, 0u);
    EXPECT_EQ(rwl_.writer_pending, 0u);
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_FREE);
}

TEST_F(TskRwl, Misuse_IsReported) {
    TrapCapture traps;
    // An unknown type is reported and answered with 0, yet nothing is locked: the unlock that
    // follows finds the lock free and reports that in turn.
    EXPECT_EQ(TSK_rwl_lock(&rwl_, 3, -1), 0);
    EXPECT_EQ(traps.last().code, RTL_TRAP_RWL_TYPE);
    EXPECT_EQ(traps.last().words[1], 3u);

    EXPECT_EQ(TSK_rwl_unlock(&rwl_), 0);
    EXPECT_EQ(traps.last().code, RTL_TRAP_RWL_NOT_LOCKED);
    EXPECT_EQ(traps.last().words[1], word(&rwl_));

    ASSERT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_EXCLUSIVE, -1), 0);
    EXPECT_EQ(TSK_rwl_lock(&rwl_, TSK_RWL_SHARED, -1), 2);
    EXPECT_EQ(traps.last().code, RTL_TRAP_RWL_WRITER_READS);
    EXPECT_EQ(traps.last().words[1], word(TSK_get_id()));
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_EXCLUSIVE);
    EXPECT_EQ(rwl_.readers, 0u);
    TSK_rwl_unlock(&rwl_);
    EXPECT_EQ(TSK_rwl_lock_type(&rwl_), TSK_RWL_FREE);
    // One trap for each of the three misuses and none for the proper lock and unlock around the
    // last one.
    EXPECT_EQ(traps.count(), 3u);
}

}  // namespace
