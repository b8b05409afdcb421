// Task semaphores (recursive locks with an owner and a nesting count),
// conditions, reader-writer locks and the memory barrier.
//
// A semaphore's owner and count change only under its lock. The owner is
// also read by tasks that do not hold the lock (a release by a stranger, the
// status of a task waiting for it), so it is accessed atomically.
//
// The nesting is the semaphore's own: its mutex is a plain one, taken by the
// outermost reservation and given back by the last release, and a nested
// reservation only counts. Only the owner ever stores itself as the owner,
// so a task that reads itself there holds the semaphore, whatever other
// tasks do meanwhile. A plain mutex takes and gives back in one atomic
// operation each, where a recursive one first looks at its own owner.

#include <atomic>
#include <cerrno>

#include "engine/platform/os/posix/tsk_posix_internal.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kPassedDeadlineWaitNs = 10000;  // 10 us

TSK_id load_owner(TSK_smphr_type* s) {
    return std::atomic_ref<TSK_id>(s->owner).load(std::memory_order_relaxed);
}

void store_owner(TSK_smphr_type* s, TSK_id owner) {
    std::atomic_ref<TSK_id>(s->owner).store(owner, std::memory_order_relaxed);
}

bool valid(const TSK_smphr_type* s) { return s != nullptr && s->signature == TSK_SMPHR_SIGNATURE; }

// Counts the outermost reservation, just taken by `me`.
void count_reservation(TSK_smphr_type* s, TSK_id me) {
    s->count = 1;
    store_owner(s, me);
}

// True when `me` already holds the semaphore; then the reservation nests
// (refused at the count's limit, where it would wrap).
bool holds(TSK_smphr_type* s, TSK_id me) { return me != nullptr && load_owner(s) == me; }

int timed_lock(TSK_smphr_type* s, int32_t timeout_ms) {
    // Elapsed time is always measured from the one start reading of the
    // millisecond timer, so no time between attempts goes uncounted.
    const uint32_t start = TSK_get_timer();
    for (;;) {
        const uint32_t elapsed = TSK_get_timer() - start;
        if (elapsed >= static_cast<uint32_t>(timeout_ms)) {
            return ETIMEDOUT;
        }
        // The attempt's deadline is on the wall clock; the remainder is
        // measured on the millisecond timer, so a step of the wall clock
        // costs at most one attempt. With an injected clock the attempt is
        // cut into slices and the remainder re-read.
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        int64_t attempt_ms = static_cast<int64_t>(timeout_ms) - elapsed;
        if (tsk_posix_clock_is_virtual() && attempt_ms > 10) {
            attempt_ms = 10;
        }
        const struct timespec deadline =
            tsk_posix_ns_to_ts(tsk_posix_ts_to_ns(now) + attempt_ms * kNsPerMs);
        const int rc = pthread_mutex_timedlock(&s->lock, &deadline);
        if (rc != ETIMEDOUT) {
            if (rc != 0) {
                RTL_TRAP_FMT("invalid pthread_mutex_timedlock() %ld", static_cast<long>(rc));
            }
            return rc;
        }
    }
}

// The calling thread's task. Asked on every reservation and release, so the
// record is read directly; only a thread without one yet goes through
// TSK_get_id, which adopts it. The reader-writer locks ask once per
// operation and hand the answer to the semaphores they pass through.
TSK_id current_task() {
    TSK_id me = tsk_posix_current();
    return me != nullptr ? me : TSK_get_id();
}

// The wait of a reservation that found the semaphore held; kept out of line
// so that the attempt that finds it free stays short.
__attribute__((noinline)) int wait_for_smphr(TSK_smphr_type* semaphore, int32_t timeout_ms,
                                             TSK_id me) {
    tsk_posix_mark(me, TSK_STATE_SMPHR_WAIT, semaphore);
    const int rc =
        timeout_ms == -1 ? pthread_mutex_lock(&semaphore->lock) : timed_lock(semaphore, timeout_ms);
    tsk_posix_mark(me, TSK_STATE_RUNNING, nullptr);
    return rc;
}

// TSK_reserve_smphr_wto for the calling task `me`; also used by the
// reader-writer locks, which so avoid a call through the library's exported
// entry points.
int reserve_smphr(TSK_smphr_type* semaphore, int32_t timeout_ms, TSK_id me) {
    if (!valid(semaphore)) {
        RTL_rprt_trap(RTL_TRAP_SMPHR_INVALID, 0);
        return 2;
    }
    if (holds(semaphore, me)) {
        if (semaphore->count == UINT16_MAX) {
            return 2;
        }
        semaphore->count += 1;
        return 0;
    }
    // Most reservations find the semaphore free: one attempt takes it. Only
    // a task that has to wait is marked as waiting for it, which is what its
    // status shows, and marking costs two passes through the task record's
    // lock.
    int rc = pthread_mutex_trylock(&semaphore->lock);
    if (rc == EBUSY && (timeout_ms == -1 || timeout_ms > 0)) {
        rc = wait_for_smphr(semaphore, timeout_ms, me);
    }
    if (rc != 0) {
        return 2;
    }
    count_reservation(semaphore, me);
    return 0;
}

// TSK_release_smphr by the calling task `me`; `caller` is the code address a
// refusal reports.
int release_smphr(TSK_smphr_type* semaphore, void* caller, TSK_id me) {
    // Only the holder may release: a stranger's release would unbalance the
    // count and unlock a lock it does not hold.
    if (load_owner(semaphore) != me || semaphore->count == 0) {
        RTL_rprt_trap(RTL_TRAP_SMPHR_NOT_HELD, 2, semaphore, caller);
        return EPERM;
    }
    if (--semaphore->count != 0) {
        return 0;
    }
    store_owner(semaphore, nullptr);
    return pthread_mutex_unlock(&semaphore->lock);
}

}  // namespace

// ---------------------------------------------------------------------------
// Semaphores

int TSK_init_smphr(TSK_smphr_type* semaphore) {
    semaphore->signature = 0;
    const int rc = pthread_mutex_init(&semaphore->lock, nullptr);
    if (rc != 0) {
        RTL_rprt_trap(RTL_TRAP_SMPHR_INVALID, 0);
        return rc;
    }
    semaphore->kind = 1;
    store_owner(semaphore, nullptr);
    semaphore->count = 0;
    semaphore->signature = TSK_SMPHR_SIGNATURE;
    return 0;
}

int TSK_dstry_smphr(TSK_smphr_type* semaphore) {
    if (!valid(semaphore)) {
        RTL_rprt_trap(RTL_TRAP_SMPHR_INVALID, 0);
        return 0;
    }
    if (pthread_mutex_destroy(&semaphore->lock) != 0) {
        RTL_rprt_trap(RTL_TRAP_SMPHR_INVALID, 0);
        return 0;
    }
    semaphore->signature = 0;
    return 0;
}

int TSK_reserve_smphr(TSK_smphr_type* semaphore) {
    return reserve_smphr(semaphore, -1, current_task());
}

int TSK_reserve_smphr_wto(TSK_smphr_type* semaphore, int32_t timeout_ms) {
    return reserve_smphr(semaphore, timeout_ms, current_task());
}

int TSK_reserve_avbl_smphr(TSK_smphr_type* semaphore) {
    if (!valid(semaphore)) {
        RTL_rprt_trap(RTL_TRAP_SMPHR_INVALID, 0);
        return 0;
    }
    TSK_id me = current_task();
    if (holds(semaphore, me)) {
        if (semaphore->count == UINT16_MAX) {
            return 0;
        }
        semaphore->count += 1;
        return 1;
    }
    if (pthread_mutex_trylock(&semaphore->lock) != 0) {
        return 0;
    }
    count_reservation(semaphore, me);
    return 1;
}

__attribute__((noinline)) int TSK_release_smphr(TSK_smphr_type* semaphore) {
    return release_smphr(semaphore, __builtin_return_address(0), current_task());
}

void TSK_transfer_smphr() { RTL_TRAP_MSG("TSK_transfer_smphr() not supported"); }

// ---------------------------------------------------------------------------
// Conditions

int TSK_init_cond(TSK_cond_type* condition) { return tsk_posix_cond_init(&condition->cond); }

int TSK_init_fast_cond(TSK_cond_type* condition) { return TSK_init_cond(condition); }

int TSK_delete_cond(TSK_cond_type* condition) { return pthread_cond_destroy(&condition->cond); }

int TSK_signal_cond(TSK_cond_type* condition) { return pthread_cond_signal(&condition->cond); }

int TSK_broadcast_cond(TSK_cond_type* condition) {
    return pthread_cond_broadcast(&condition->cond);
}

namespace {

// deadline: null for no limit, else a timer point.
int wait_cond(TSK_cond_type* c, TSK_smphr_type* s, const uint32_t* deadline) {
    TSK_id me = current_task();
    // Only the outermost reservation is released by the wait: waiting with
    // the semaphore not held, or held more than once, would corrupt its
    // count or deadlock, so it is reported and refused.
    if (load_owner(s) != me || s->count != 1) {
        RTL_rprt_trap(RTL_TRAP_COND_SMPHR_COUNT, 1, s);
        return 2;
    }
    store_owner(s, nullptr);
    s->count = 0;

    pthread_mutex_lock(&me->lock);
    const bool marked = me->state == TSK_STATE_RUNNING;
    if (marked) {
        me->state = TSK_STATE_COND_WAIT;
        me->waited_object = c;
    }
    pthread_mutex_unlock(&me->lock);

    int rc;
    if (deadline == nullptr) {
        rc = pthread_cond_wait(&c->cond, &s->lock);
    } else {
        struct timespec until;
        tsk_posix_point_to_mono(*deadline, &until);
        struct timespec now;
        tsk_posix_mono_now(&now);
        if (tsk_posix_ts_to_ns(now) >= tsk_posix_ts_to_ns(until)) {
            // Already passed: a token wait, so a pending signal still counts.
            struct timespec real_now;
            clock_gettime(CLOCK_MONOTONIC, &real_now);
            const struct timespec brief =
                tsk_posix_ns_to_ts(tsk_posix_ts_to_ns(real_now) + kPassedDeadlineWaitNs);
            rc = pthread_cond_timedwait(&c->cond, &s->lock, &brief);
        } else {
            rc = tsk_posix_cond_wait_until(&c->cond, &s->lock, &until);
        }
    }

    pthread_mutex_lock(&me->lock);
    if (me->state == TSK_STATE_COND_WAIT) {
        me->state = TSK_STATE_RUNNING;
        me->waited_object = nullptr;
    }
    pthread_mutex_unlock(&me->lock);
    store_owner(s, me);
    s->count = 1;
    return rc == 0 ? 0 : 2;
}

}  // namespace

int TSK_wait_cond(TSK_cond_type* condition, TSK_smphr_type* semaphore) {
    return wait_cond(condition, semaphore, nullptr);
}

int TSK_wait_cond_wto(TSK_cond_type* condition, TSK_smphr_type* semaphore, uint32_t deadline) {
    return wait_cond(condition, semaphore, &deadline);
}

// ---------------------------------------------------------------------------
// Reader-writer locks
//
// A reader's way in and out is one atomic increment or decrement of
// `readers` and a look at `writer_pending` (see TSK_rwl_type): no lock is
// taken while no writer is about. A writer that finds the lock free takes
// bit 0 of `writer_pending` from 0 in one compare-and-swap and finds
// `readers` at 0: in, without a semaphore or the clock, and out again by
// clearing the word. A writer that finds a reader inside or another writer
// about backs out and queues on the exclusive semaphore (which also queues
// the readers that found a writer); holding it, it waits under the state
// semaphore until the writer without it has gone (bit 1 asks that writer to
// signal `cond` when it goes), takes bit 0 and waits until `readers` is 0.
// The reader that brings the count to 0 while a writer is pending signals
// the condition under the state semaphore, as does a writer leaving with
// bit 1 set, so the waiter either sees the change before it waits or is
// already waiting when the signal comes: no wake-up is lost. Only the
// holder of the exclusive semaphore ever waits on the condition, so a
// signal always reaches the one task waiting. Both sides of the handshake
// use sequentially consistent accesses, which it needs (a write followed by
// a read of the other word).
//
// The writer fields are written only by the writer whose bit 0 is set, and
// read without a lock atomically; the time-out's start is read only when
// there is a time-out to measure.

void TSK_rwl_init_ex(TSK_rwl_type* lock, const char* name) {
    TSK_init_smphr(&lock->state_smphr);
    lock->state_smphr.name = "&lock->state_smphr";
    TSK_init_smphr(&lock->excl_smphr);
    lock->excl_smphr.name = "&lock->excl_smphr";
    TSK_init_cond(&lock->cond);
    lock->cond.name = "&lock->cond";
    lock->readers = 0;
    lock->writer_pending = 0;
    lock->writer_count = 0;
    lock->writer = nullptr;
    lock->lock_type = TSK_RWL_FREE;
    lock->name = name;
}

void TSK_rwl_delete(TSK_rwl_type* lock) {
    TSK_delete_cond(&lock->cond);
    TSK_dstry_smphr(&lock->state_smphr);
    TSK_dstry_smphr(&lock->excl_smphr);
}

namespace {

// The state semaphore's lock held for a few reads and writes of the fields,
// never across a wait: taken as the bare mutex, without the semaphore's
// owner and count, which only a writer waiting on the condition needs (the
// writer reserves the semaphore in full). Both exclude each other all the
// same, the mutex being one.
class StateHold {
public:
    explicit StateHold(TSK_rwl_type* lock) : mMutex(&lock->state_smphr.lock) {
        pthread_mutex_lock(mMutex);
    }
    ~StateHold() { pthread_mutex_unlock(mMutex); }
    StateHold(const StateHold&) = delete;
    StateHold& operator=(const StateHold&) = delete;

private:
    pthread_mutex_t* mMutex;
};

std::atomic_ref<uint32_t> readers_of(TSK_rwl_type* lock) {
    return std::atomic_ref<uint32_t>(lock->readers);
}

std::atomic_ref<uint32_t> pending_of(TSK_rwl_type* lock) {
    return std::atomic_ref<uint32_t>(lock->writer_pending);
}

// The lock type is written by the writer and read by TSK_rwl_lock_type.
void store_lock_type(TSK_rwl_type* lock, uint8_t type) {
    std::atomic_ref<uint8_t>(lock->lock_type).store(type, std::memory_order_relaxed);
}

uint8_t load_lock_type(TSK_rwl_type* lock) {
    return std::atomic_ref<uint8_t>(lock->lock_type).load(std::memory_order_relaxed);
}

// The writer is written by the writer itself, but read without any lock by
// every task that locks or unlocks.
TSK_id load_writer(TSK_rwl_type* lock) {
    return std::atomic_ref<TSK_id>(lock->writer).load(std::memory_order_relaxed);
}

void store_writer(TSK_rwl_type* lock, TSK_id writer) {
    std::atomic_ref<TSK_id>(lock->writer).store(writer, std::memory_order_relaxed);
}

constexpr uint32_t kWriterIn = 1;       // a writer is in or entering
constexpr uint32_t kWriterAwaited = 2;  // the exclusive semaphore's holder waits for it

// Wakes the pending writer when `left` was the last reader's count.
void wake_writer_after(TSK_rwl_type* lock, uint32_t left) {
    if (left == 0 && pending_of(lock).load(std::memory_order_seq_cst) != 0) {
        const StateHold state(lock);
        TSK_signal_cond(&lock->cond);
    }
}

// Takes one reader off the count; false when there was none.
bool leave_as_reader(TSK_rwl_type* lock) {
    uint32_t count = readers_of(lock).load(std::memory_order_relaxed);
    do {
        if (count == 0) {
            return false;
        }
    } while (!readers_of(lock).compare_exchange_weak(count, count - 1, std::memory_order_seq_cst,
                                                     std::memory_order_relaxed));
    wake_writer_after(lock, count - 1);
    return true;
}

// Clears the writer's bit, publishing its work, and wakes the exclusive
// semaphore's holder when it waits for that.
void clear_pending(TSK_rwl_type* lock) {
    if ((pending_of(lock).exchange(0, std::memory_order_acq_rel) & kWriterAwaited) != 0) {
        const StateHold state(lock);
        TSK_signal_cond(&lock->cond);
    }
}

// The start of a time-out for a wait: the timer point `t0` read on entry
// when the time-out runs; a time-out of 0 (or below -1) ends at the first
// wait, its deadline being already due.
uint32_t wait_start(int32_t timeout_ms, uint32_t t0) {
    if (timeout_ms == -1) {
        return 0;  // no deadline
    }
    return timeout_ms > 0 ? t0 : TSK_get_timer();
}

// Waits on the condition, under the state semaphore held by `me`: 0, or 2
// when the time-out (from the timer point `start`) passed.
int wait_on_cond(TSK_rwl_type* lock, int32_t timeout_ms, uint32_t start) {
    const int rc = timeout_ms == -1 ? TSK_wait_cond(&lock->cond, &lock->state_smphr)
                                    : TSK_wait_cond_wto(&lock->cond, &lock->state_smphr,
                                                        start + static_cast<uint32_t>(timeout_ms));
    return rc == 0 ? 0 : 2;
}

// The holder `me` of the exclusive semaphore waits until no writer is in (a
// writer that came in without the semaphore); 0, or 2 at the time-out.
int wait_for_writer(TSK_rwl_type* lock, int32_t timeout_ms, uint32_t start, TSK_id me,
                    void* caller) {
    reserve_smphr(&lock->state_smphr, -1, me);
    int rc = 0;
    uint32_t pending = pending_of(lock).load(std::memory_order_seq_cst);
    while (rc == 0 && pending != 0) {
        if ((pending & kWriterAwaited) == 0 &&
            !pending_of(lock).compare_exchange_weak(pending, pending | kWriterAwaited,
                                                    std::memory_order_seq_cst)) {
            continue;  // the word changed: look again
        }
        rc = wait_on_cond(lock, timeout_ms, start);
        pending = pending_of(lock).load(std::memory_order_seq_cst);
    }
    release_smphr(&lock->state_smphr, caller, me);
    return rc;
}

// The holder `me` of the exclusive semaphore takes the writer's bit, after
// any writer that came in without the semaphore; 0, or 2 at the time-out.
int take_pending(TSK_rwl_type* lock, int32_t timeout_ms, uint32_t t0, TSK_id me, void* caller) {
    for (;;) {
        uint32_t free = 0;
        if (pending_of(lock).compare_exchange_strong(free, kWriterIn, std::memory_order_seq_cst)) {
            return 0;
        }
        if (wait_for_writer(lock, timeout_ms, wait_start(timeout_ms, t0), me, caller) != 0) {
            return 2;
        }
    }
}

int lock_shared(TSK_rwl_type* lock, int32_t timeout_ms, void* caller) {
    // No writer about: counted in and done. A reader that finds a writer
    // pending after counting itself backs out and queues behind the writer.
    if (pending_of(lock).load(std::memory_order_relaxed) == 0) {
        readers_of(lock).fetch_add(1, std::memory_order_seq_cst);
        if (pending_of(lock).load(std::memory_order_seq_cst) == 0) {
            return 0;
        }
        const uint32_t left = readers_of(lock).fetch_sub(1, std::memory_order_seq_cst) - 1;
        wake_writer_after(lock, left);
    }

    TSK_id me = current_task();
    TSK_id writer = load_writer(lock);
    if (writer != nullptr && writer == me) {
        // Counting a reader over its own write lock would turn the lock
        // shared under the writer: refused, before the exclusive semaphore
        // (which a reader waiting for this writer may hold).
        RTL_rprt_trap(RTL_TRAP_RWL_WRITER_READS, 1, writer);
        return 2;
    }
    const uint32_t t0 = timeout_ms > 0 ? TSK_get_timer() : 0;
    const int rc = reserve_smphr(&lock->excl_smphr, timeout_ms, me);
    if (rc != 0) {
        return rc;
    }
    // A writer that came in without the semaphore may be in: the reader
    // stays out of its way until it goes. No writer waits for the readers
    // meanwhile (that takes the semaphore), so backing out wakes nobody.
    for (;;) {
        readers_of(lock).fetch_add(1, std::memory_order_seq_cst);
        if (pending_of(lock).load(std::memory_order_seq_cst) == 0) {
            break;
        }
        readers_of(lock).fetch_sub(1, std::memory_order_seq_cst);
        if (wait_for_writer(lock, timeout_ms, wait_start(timeout_ms, t0), me, caller) != 0) {
            release_smphr(&lock->excl_smphr, caller, me);
            return 2;
        }
    }
    release_smphr(&lock->excl_smphr, caller, me);
    return 0;
}

// The writer `me`, holding the exclusive semaphore with `writer_pending`
// raised, waits under the state semaphore until the last reader has left;
// 0, or 2 when the time-out (from the timer point `start`) passed.
int wait_for_readers(TSK_rwl_type* lock, int32_t timeout_ms, uint32_t start, TSK_id me,
                     void* caller) {
    reserve_smphr(&lock->state_smphr, -1, me);
    int rc = 0;
    while (rc == 0 && readers_of(lock).load(std::memory_order_seq_cst) != 0) {
        rc = wait_on_cond(lock, timeout_ms, start);
    }
    release_smphr(&lock->state_smphr, caller, me);
    return rc;
}

// The writer `me` is in: the fields that say so.
void enter_as_writer(TSK_rwl_type* lock, TSK_id me) {
    store_lock_type(lock, TSK_RWL_EXCLUSIVE);
    store_writer(lock, me);
    lock->writer_count = 1;
}

int lock_exclusive(TSK_rwl_type* lock, int32_t timeout_ms, void* caller) {
    TSK_id me = current_task();
    if (me != nullptr && load_writer(lock) == me) {
        // The writer locks again: no reader can be inside.
        lock->writer_count += 1;
        return 0;
    }
    // Nobody about: the writer's bit taken from 0, and no reader inside.
    uint32_t free = 0;
    if (pending_of(lock).compare_exchange_strong(free, kWriterIn, std::memory_order_seq_cst,
                                                 std::memory_order_relaxed)) {
        if (readers_of(lock).load(std::memory_order_seq_cst) == 0) {
            enter_as_writer(lock, me);
            return 0;
        }
        // Readers inside: the writer waits as one that queued.
        clear_pending(lock);
    }

    // A time-out above 0 runs from here; any other has no span to measure.
    const uint32_t t0 = timeout_ms > 0 ? TSK_get_timer() : 0;
    const int rc = reserve_smphr(&lock->excl_smphr, timeout_ms, me);
    if (rc != 0) {
        return rc;
    }
    if (take_pending(lock, timeout_ms, t0, me, caller) != 0) {
        release_smphr(&lock->excl_smphr, caller, me);
        return 2;
    }
    if (readers_of(lock).load(std::memory_order_seq_cst) != 0 &&
        wait_for_readers(lock, timeout_ms, wait_start(timeout_ms, t0), me, caller) != 0) {
        // Readers that queued behind this writer get in once the exclusive
        // semaphore goes.
        clear_pending(lock);
        release_smphr(&lock->excl_smphr, caller, me);
        return 2;
    }
    enter_as_writer(lock, me);
    return 0;
}

}  // namespace

int TSK_rwl_lock(TSK_rwl_type* lock, int type, int32_t timeout_ms) {
    if (type == TSK_RWL_SHARED) {
        return lock_shared(lock, timeout_ms, __builtin_return_address(0));
    }
    if (type == TSK_RWL_EXCLUSIVE) {
        return lock_exclusive(lock, timeout_ms, __builtin_return_address(0));
    }
    if (type == TSK_RWL_FREE) {
        return TSK_rwl_unlock(lock);
    }
    RTL_rprt_trap(RTL_TRAP_RWL_TYPE, 1, type);
    return 0;
}

int TSK_rwl_unlock(TSK_rwl_type* lock) {
    TSK_id writer = load_writer(lock);
    if (writer == nullptr) {
        // No writer in, so the caller is a reader (a reader backing out of
        // a writer's way never counts as one inside while a writer is in).
        if (leave_as_reader(lock)) {
            return 0;
        }
    } else if (TSK_id me = current_task(); writer == me) {
        // The writer fields are cleared before the writer's bit and the
        // exclusive semaphore go, so a reader or writer let in sees them
        // settled. Only a writer that queued holds the semaphore.
        lock->writer_count -= 1;
        if (lock->writer_count == 0) {
            store_lock_type(lock, TSK_RWL_FREE);
            store_writer(lock, nullptr);
            const bool queued = load_owner(&lock->excl_smphr) == me;
            clear_pending(lock);
            if (queued) {
                release_smphr(&lock->excl_smphr, __builtin_return_address(0), me);
            }
        }
        return 0;
    }
    const StateHold state(lock);
    if (load_writer(lock) != nullptr) {
        // Not the writer's to undo: the release reports and refuses.
        release_smphr(&lock->excl_smphr, __builtin_return_address(0), current_task());
    } else {
        RTL_rprt_trap(RTL_TRAP_RWL_NOT_LOCKED, 1, lock);
    }
    return 0;
}

uint8_t TSK_rwl_lock_type(TSK_rwl_type* lock) {
    const StateHold state(lock);
    if (load_lock_type(lock) == TSK_RWL_EXCLUSIVE) {
        return TSK_RWL_EXCLUSIVE;
    }
    return readers_of(lock).load(std::memory_order_seq_cst) != 0 ? TSK_RWL_SHARED : TSK_RWL_FREE;
}

uint32_t CPU_data_memory_barrier(uint32_t value) {
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer does not model fences; a sequentially consistent
    // read-modify-write is a full barrier on the hardware and is modelled.
    static std::atomic<uint32_t> barrier_word{0};
    barrier_word.fetch_add(0, std::memory_order_seq_cst);
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
    return value;
}
