// Task events, timers, the millisecond timer, sleeping and detached events.
//
// Timers belong to the task that starts them and are processed only inside
// that task's own waits and peeks, under its task lock. The caller's handle
// cell is the single point of ownership of an armed entry: whoever takes the
// entry out of the handle (exchange or compare-exchange) frees it; anybody
// else only marks or unlinks it under the owner's task lock.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "engine/platform/os/posix/tsk_posix_internal.h"
#include "engine/platform/os/posix/tsk_posix_test_hooks.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSec = 1000000000;
// A timer point this far behind the timer, or less, is already due.
constexpr uint32_t kPastWindowMs = 599999;
// This equals the farthest distance ahead that tsk_posix_point_to_mono can resolve: a point more
// than 2^32 - 600 000 ms ahead falls into the past window and counts as already due.
constexpr uint32_t kMaxPeriodMs = 4294367296u;  // 2^32 - 600 000
// How long a wait sleeps at most before it reads a virtual clock again.
constexpr int64_t kVirtualSliceNs = 10 * kNsPerMs;
constexpr uint64_t kEvntToken = 1;

std::atomic<tsk_posix_clock_fn> injected_clock{nullptr};
// Relaxed access is enough: the base is a single value that publishes no other data, and call_once
// orders its first store.
std::atomic<int64_t> timer_base_ns{0};
std::once_flag timer_base_once;

void real_mono_now(struct timespec* now) { clock_gettime(CLOCK_MONOTONIC, now); }

// Reads whichever clock is installed, so every deadline built on it follows the virtual clock.
int64_t mono_now_ns() {
    struct timespec now;
    tsk_posix_mono_now(&now);
    return tsk_posix_ts_to_ns(now);
}

// Milliseconds since the base, 64 bits wide.
uint64_t ms_since_base() {
    tsk_posix_fix_timer_base();
    // A base set later than the current clock gives a negative difference, which reads as 0 rather
    // than as a huge unsigned number.
    const int64_t elapsed = mono_now_ns() - timer_base_ns.load(std::memory_order_relaxed);
    return elapsed > 0 ? static_cast<uint64_t>(elapsed / kNsPerMs) : 0;
}

// --- the owner's timer list (task lock held)

TSK_timer_entry_type_struct* as_entry(tsk_posix_timer_links* links) {
    // The cast holds only while links is the first member of the entry. Never pass it the list
    // head, which is embedded in the task and has no entry around it.
    return reinterpret_cast<TSK_timer_entry_type_struct*>(links);
}

void unlink_entry(TSK_timer_entry_type_struct* e) {
    e->links.prev->next = e->links.next;
    e->links.next->prev = e->links.prev;
    // Pointing the entry at itself makes a second unlink a no-op instead of a write through stale
    // neighbours.
    e->links.next = e->links.prev = &e->links;
}

// Passing the list head as the position appends at the tail, because the list is circular. The
// entry must not be linked anywhere at that moment.
void link_before(tsk_posix_timer_links* position, TSK_timer_entry_type_struct* e) {
    e->links.next = position;
    e->links.prev = position->prev;
    position->prev->next = &e->links;
    position->prev = &e->links;
}

// Active entries in ascending expiry first; among equal expiries the newest
// first; inactive ones at the end.
void insert_in_order(TSK_id task, TSK_timer_entry_type_struct* e) {
    const int64_t expiry = tsk_posix_ts_to_ns(e->expiry);
    tsk_posix_timer_links* pos = task->timers.next;
    while (pos != &task->timers) {
        TSK_timer_entry_type_struct* other = as_entry(pos);
        // Stopping at an equal expiry puts the new entry ahead of its equals, and stopping at the
        // first inactive one keeps the active entries together at the front.
        if (!other->active || tsk_posix_ts_to_ns(other->expiry) >= expiry) {
            break;
        }
        pos = pos->next;
    }
    link_before(pos, e);
}

TSK_timer_entry_type_struct* first_active(TSK_id task) {
    if (task->timers.next == &task->timers) {
        return nullptr;
    }
    // Active entries sort first, so an inactive head means that no active timer is left.
    TSK_timer_entry_type_struct* e = as_entry(task->timers.next);
    return e->active ? e : nullptr;
}

// Takes a one-shot entry that fired out of its handle, or leaves it for the
// stopper that already took it.
void retire_fired(TSK_id task, TSK_timer_entry_type_struct* e) {
    TSK_timer_entry_type_struct* expected = e;
    // The exchange fails when a stopper has already emptied the handle. That stopper still holds
    // the pointer and is about to take the task lock, so the entry must stay allocated and linked
    // for it. Clearing active makes the stop return 0, since the timer has fired.
    if (std::atomic_ref<TSK_timer_entry_type_struct*>(*e->handle)
            .compare_exchange_strong(expected, nullptr)) {
        e->signature = 0;
        std::free(e);
    } else {
        e->active = 0;
        link_before(&task->timers, e);
    }
}

// Due timers of the task; their bits (task lock held).
TSK_evnt_type process_due_timers(TSK_id task) {
    TSK_evnt_type bits = 0;
    // The clock is read once, so the pass has a fixed end even if time moves on while it runs.
    const int64_t now = mono_now_ns();
    for (TSK_timer_entry_type_struct* e = first_active(task);
         e != nullptr && tsk_posix_ts_to_ns(e->expiry) <= now; e = first_active(task)) {
        // The entry has to leave the list before it is inserted again or retired, as both link it
        // anew.
        unlink_entry(e);
        bits |= e->events;
        if (e->period_ms != 0) {
            // A late periodic timer comes round again in this same pass, once
            // per missed period; the bits coalesce.
            e->expiry = tsk_posix_ns_to_ts(tsk_posix_ts_to_ns(e->expiry) + e->period_ms * kNsPerMs);
            // With a period of 100 ms, an expiry at 1000 ms and now at 1250 ms, the entry fires
            // for 1000, 1100 and 1200 and ends up linked at 1300.
            insert_in_order(task, e);
        } else {
            retire_fired(task, e);
        }
    }
    return bits;
}

void drain_evnt_fd(TSK_id task) {
    if (task->evnt_fd[0] < 0) {
        return;
    }
    uint64_t tokens[8];
    // The pipe is created non-blocking, so the loop ends when it is empty; a blocking read here
    // would hang with the task lock held.
    while (read(task->evnt_fd[0], tokens, sizeof(tokens)) > 0) {
    }
}

void write_evnt_token(TSK_id task) {
    if (task->evnt_fd[1] < 0) {
        return;
    }
    const uint64_t token = kEvntToken;
    // Only an interrupted write is repeated. A full pipe drops the token, which loses nothing: the
    // descriptor is readable already and the event bits themselves live in pending.
    while (write(task->evnt_fd[1], &token, sizeof(token)) < 0 && errno == EINTR) {
    }
}

void report_bad_entry(TSK_timer_entry_type_struct* e) {
    RTL_TRAP_FMT("Invalid timer data 0x%lx: signature 0x%lx", e, e->signature);
}

// Unlinks an entry taken out of its handle and frees it; returns whether it
// was active.
int discard_taken_entry(TSK_timer_entry_type_struct* e) {
    // The owner's lock serialises this with that task's timer processing, which may be walking the
    // list or retiring this very entry. Once unlinked, the entry can be reached by nobody else, so
    // it is freed after the lock is released.
    TSK_id owner = e->owner;
    pthread_mutex_lock(&owner->lock);
    unlink_entry(e);
    const int active = e->active;
    pthread_mutex_unlock(&owner->lock);
    e->signature = 0;
    std::free(e);
    return active;
}

// Arms or re-arms the timer behind the handle. A previous entry is taken out of the handle,
// unlinked and reused; otherwise a new one is allocated. A period of 0 makes it one-shot. The
// entry always joins the calling task's list, even if another task started it before, which is
// reported through a trap.
void start_timer(TSK_evnt_type events, int64_t expiry_ns, uint32_t period_ms,
                 TSK_timer_hndl_type* handle) {
    if (handle == nullptr) {
        return;
    }
    TSK_id me = TSK_get_id();
    std::atomic_ref<TSK_timer_entry_type_struct*> cell(*handle);

    TSK_timer_entry_type_struct* e = cell.exchange(nullptr);
    if (e != nullptr) {
        if (e->signature == TSK_POSIX_TIMER_SIGNATURE) {
            TSK_id owner = e->owner;
            pthread_mutex_lock(&owner->lock);
            unlink_entry(e);
            pthread_mutex_unlock(&owner->lock);
            if (owner != me) {
                RTL_TRAP_FMT("Starting a timer from a new thread without a stop 0x%lx", handle);
            }
        } else {
            // An entry with a wrong signature is neither unlinked nor freed, because its links and
            // owner cannot be relied on; a new one takes its place.
            report_bad_entry(e);
            e = nullptr;
        }
    }
    if (e == nullptr) {
        e = static_cast<TSK_timer_entry_type_struct*>(
            std::calloc(1, sizeof(TSK_timer_entry_type_struct)));
        if (e == nullptr) {
            RTL_TRAP_MSG("out of memory for a timer");
            return;
        }
    }
    e->signature = TSK_POSIX_TIMER_SIGNATURE;
    e->owner = me;
    e->handle = handle;
    e->expiry = tsk_posix_ns_to_ts(expiry_ns);
    e->period_ms = period_ms;
    e->events = events;
    e->active = 1;

    // The entry is linked before the handle shows it, so a stopper that takes it from the handle
    // finds it complete and in its owner's list. It cannot fire in between, since only the owner
    // processes its timers and the owner is busy here.
    pthread_mutex_lock(&me->lock);
    insert_in_order(me, e);
    pthread_mutex_unlock(&me->lock);

    // Another thread may have started a timer on the same handle since the first exchange. The
    // last one to publish wins, and the displaced entry is removed here.
    TSK_timer_entry_type_struct* concurrent = cell.exchange(e);
    if (concurrent != nullptr) {
        if (concurrent->signature == TSK_POSIX_TIMER_SIGNATURE) {
            discard_taken_entry(concurrent);
        } else {
            report_bad_entry(concurrent);
        }
    }
}

// Returns nonzero only if the timer was still armed; a null or empty handle, or a one-shot timer
// that has fired, gives 0. Event bits that the timer has already delivered stay pending.
int stop_timer(TSK_timer_hndl_type* handle) {
    if (handle == nullptr) {
        return 0;
    }
    TSK_timer_entry_type_struct* e =
        std::atomic_ref<TSK_timer_entry_type_struct*>(*handle).exchange(nullptr);
    if (e == nullptr) {
        return 0;
    }
    if (e->signature != TSK_POSIX_TIMER_SIGNATURE) {
        report_bad_entry(e);
        return 0;
    }
    return discard_taken_entry(e);
}

// Sleeps the calling task (lock held once) until an event arrives or the
// monotonic point wake_ns (-1: none) has come.
void sleep_for_events(TSK_id me, int64_t wake_ns) {
    // Without a pipe the task sleeps on its condition variable. Once TSK_posix_get_evnt_fd has
    // created the pipe, it polls that instead. Either way it may return early, so the caller must
    // check its condition again.
    if (me->evnt_fd[0] < 0) {
        if (wake_ns < 0) {
            if (tsk_posix_clock_is_virtual()) {
                // Timers may come due on the virtual clock without an event.
                const struct timespec slice = tsk_posix_ns_to_ts(mono_now_ns() + kVirtualSliceNs);
                tsk_posix_cond_wait_until(&me->evnt_cond, &me->lock, &slice);
            } else {
                pthread_cond_wait(&me->evnt_cond, &me->lock);
            }
        } else {
            const struct timespec wake = tsk_posix_ns_to_ts(wake_ns);
            tsk_posix_cond_wait_until(&me->evnt_cond, &me->lock, &wake);
        }
        return;
    }
    int timeout_ms = -1;
    if (wake_ns >= 0) {
        const int64_t remaining = wake_ns - mono_now_ns();
        // Rounded up to whole milliseconds: 2 500 001 ns becomes 3. Rounding down would wake the
        // task just before the expiry and make it spin with a timeout of 0 until the point is
        // reached.
        const int64_t remaining_ms = remaining <= 0 ? 0 : (remaining + kNsPerMs - 1) / kNsPerMs;
        // Clamping is harmless, because a poll that ends too early only sends the caller round its
        // loop again.
        timeout_ms = static_cast<int>(std::min<int64_t>(remaining_ms, INT_MAX));
    }
    if (tsk_posix_clock_is_virtual() &&
        (timeout_ms < 0 || timeout_ms > kVirtualSliceNs / kNsPerMs)) {
        timeout_ms = static_cast<int>(kVirtualSliceNs / kNsPerMs);
    }
    struct pollfd pfd = {me->evnt_fd[0], POLLIN, 0};
    // poll does not release the mutex by itself. An event sent between this unlock and the poll
    // leaves a token in the pipe, so the poll returns at once and the wake-up is not lost.
    pthread_mutex_unlock(&me->lock);
    const int ready = poll(&pfd, 1, timeout_ms);
    pthread_mutex_lock(&me->lock);
    if (ready > 0) {
        drain_evnt_fd(me);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Clock

int64_t tsk_posix_ts_to_ns(const struct timespec& ts) {
    return static_cast<int64_t>(ts.tv_sec) * kNsPerSec + ts.tv_nsec;
}

struct timespec tsk_posix_ns_to_ts(int64_t ns) {
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / kNsPerSec);
    ts.tv_nsec = static_cast<long>(ns % kNsPerSec);
    // Division truncates toward zero, so a negative time is normalised here: -1 ns becomes -1 s
    // plus 999 999 999 ns, keeping tv_nsec in its valid range.
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += kNsPerSec;
        ts.tv_sec -= 1;
    }
    return ts;
}

void tsk_posix_mono_now(struct timespec* now) {
    tsk_posix_clock_fn clock = injected_clock.load(std::memory_order_acquire);
    if (clock != nullptr) {
        clock(now);
    } else {
        real_mono_now(now);
    }
}

bool tsk_posix_clock_is_virtual() {
    return injected_clock.load(std::memory_order_acquire) != nullptr;
}

// The first caller fixes the base at its current time, and later calls change nothing. Every
// reader of the base goes through here or runs after it.
void tsk_posix_fix_timer_base() {
    std::call_once(timer_base_once, [] {
        struct timespec now;
        tsk_posix_mono_now(&now);
        timer_base_ns.store(tsk_posix_ts_to_ns(now), std::memory_order_relaxed);
    });
}

void tsk_posix_set_clock(tsk_posix_clock_fn clock) {
    // The base is not touched, so a base fixed under the previous clock stays in force until
    // tsk_posix_set_timer_base replaces it.
    injected_clock.store(clock, std::memory_order_release);
}

void tsk_posix_set_timer_base(const struct timespec* base) {
    // Uses up the once flag first; otherwise the first later read of the timer would overwrite the
    // base stored below.
    tsk_posix_fix_timer_base();
    struct timespec now;
    // A null base means now, which restarts the millisecond timer at 0.
    if (base == nullptr) {
        tsk_posix_mono_now(&now);
        base = &now;
    }
    timer_base_ns.store(tsk_posix_ts_to_ns(*base), std::memory_order_relaxed);
}

void tsk_posix_get_timer_base(struct timespec* base) {
    tsk_posix_fix_timer_base();
    *base = tsk_posix_ns_to_ts(timer_base_ns.load(std::memory_order_relaxed));
}

int tsk_posix_cond_init(pthread_cond_t* cond) {
    pthread_condattr_t attr;
    int rc = pthread_condattr_init(&attr);
    if (rc != 0) {
        return rc;
    }
    // Condition variables use the realtime clock by default, but the deadlines passed to them here
    // are computed on the monotonic one.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    rc = pthread_cond_init(cond, &attr);
    pthread_condattr_destroy(&attr);
    return rc;
}

// Waits with the mutex held on entry and on return. It returns ETIMEDOUT only when the installed
// clock has reached the deadline, and 0 after any wake-up, including a spurious one, so callers
// must test their predicate again. A deadline already past returns without releasing the mutex.
int tsk_posix_cond_wait_until(pthread_cond_t* cond, pthread_mutex_t* mutex,
                              const struct timespec* deadline) {
    const int64_t deadline_ns = tsk_posix_ts_to_ns(*deadline);
    for (;;) {
        const int64_t now = mono_now_ns();
        if (now >= deadline_ns) {
            return ETIMEDOUT;
        }
        // The condition runs on the real monotonic clock; an injected clock
        // is read again after every slice.
        int64_t sleep_ns = deadline_ns - now;
        if (tsk_posix_clock_is_virtual() && sleep_ns > kVirtualSliceNs) {
            sleep_ns = kVirtualSliceNs;
        }
        struct timespec real_now;
        real_mono_now(&real_now);
        // The time left on the installed clock is carried over to the real clock, since a virtual
        // time point would mean nothing to pthread_cond_timedwait.
        const struct timespec real_deadline =
            tsk_posix_ns_to_ts(tsk_posix_ts_to_ns(real_now) + sleep_ns);
        const int rc = pthread_cond_timedwait(cond, mutex, &real_deadline);
        // A timeout of the real wait may only be the end of a slice; the top of the loop decides
        // whether the deadline has really come.
        if (rc != ETIMEDOUT) {
            return rc;
        }
    }
}

// Turns a 32-bit timer point, which repeats every 2^32 ms, into one monotonic time by picking the
// wrap count that puts it at most 599 999 ms back or otherwise ahead.
void tsk_posix_point_to_mono(uint32_t point, struct timespec* out) {
    const uint64_t c = ms_since_base();
    const uint64_t high = c >> 32;
    const uint32_t low = static_cast<uint32_t>(c);
    // Unsigned subtraction gives the distance back to the point across a wrap: with low 100 and
    // point 4 294 967 200 it is 196, so the point is due and belongs to the previous epoch.
    const uint32_t d = low - point;
    uint64_t epoch;
    if (d <= kPastWindowMs) {
        // Already due: this epoch, or the previous one across a wrap (the
        // base itself when there is none).
        if (low >= point) {
            epoch = high;
        } else if (high > 0) {
            epoch = high - 1;
        } else {
            *out = tsk_posix_ns_to_ts(timer_base_ns.load(std::memory_order_relaxed));
            return;
        }
    } else {
        // A future point numerically below the timer lies beyond the next wrap: with low 4 294 967
        // 000 and point 200 it is 496 ms ahead, in epoch high + 1. Equality cannot occur here,
        // since it gives a distance of 0.
        epoch = low > point ? high + 1 : high;
    }
    const uint64_t ms = (epoch << 32) | point;
    *out = tsk_posix_ns_to_ts(timer_base_ns.load(std::memory_order_relaxed) +
                              static_cast<int64_t>(ms) * kNsPerMs);
}

// Wraps to 0 after about 49.7 days, so elapsed times must be taken by unsigned subtraction.
uint32_t TSK_get_timer() { return static_cast<uint32_t>(ms_since_base()); }

// Events do not cut this sleep short and timers are not processed during it; both show up at the
// task's next wait or peek. A negative time returns at once.
void TSK_suspend(int32_t milliseconds) {
    if (milliseconds < 0) {
        return;
    }
    TSK_id me = TSK_get_id();
    tsk_posix_mark(me, TSK_STATE_SUSPENDED, nullptr);
    if (tsk_posix_clock_is_virtual()) {
        const int64_t until = mono_now_ns() + milliseconds * kNsPerMs;
        while (mono_now_ns() < until) {
            // Sleeps 1 ms of real time between looks at the virtual clock, which can move without
            // waking anybody.
            const struct timespec slice = {0, kNsPerMs};
            nanosleep(&slice, nullptr);
        }
    } else {
        struct timespec remaining = tsk_posix_ns_to_ts(milliseconds * kNsPerMs);
        // nanosleep stores the unslept rest in the same variable, so a signal does not lengthen or
        // shorten the total.
        while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
        }
    }
    tsk_posix_mark(me, TSK_STATE_RUNNING, nullptr);
}

// ---------------------------------------------------------------------------
// Events

void tsk_posix_timers_init(TSK_id task) { task->timers.next = task->timers.prev = &task->timers; }

void tsk_posix_close_evnt_fd(TSK_id task) {
    for (int& fd : task->evnt_fd) {
        if (fd >= 0) {
            close(fd);
            // The value -1 tells the token functions and the wait that there is no pipe.
            fd = -1;
        }
    }
}

void TSK_send_evnt(TSK_id task, TSK_evnt_type bits) {
    if (task == nullptr) {
        return;
    }
    TSK_id me = TSK_get_id();
    pthread_mutex_lock(&task->lock);
    // Bits are merged, so sending the same event twice before it is received delivers it once.
    task->pending |= bits;
    if (task != me) {
        pthread_cond_signal(&task->evnt_cond);
    }
    // The token is written even when a task sends to itself, because its own later poll of the
    // descriptor must see the event.
    write_evnt_token(task);
    pthread_mutex_unlock(&task->lock);
}

// Waits for any or all bits of the mask and returns those matched, or 0 on timeout. A timeout of 0
// only checks, and -1 waits without limit. Due timers are turned into pending bits on each round,
// which is the only way they fire during a wait.
TSK_evnt_type TSK_wait_evnt_wto(TSK_evnt_type mask, int mode, int32_t timeout_ms) {
    TSK_id me = TSK_get_id();
    const bool all = mode == TSK_EVNT_MODE_ALL;
    const int64_t deadline = timeout_ms != -1 ? mono_now_ns() + timeout_ms * kNsPerMs : -1;

    pthread_mutex_lock(&me->lock);
    // Senders set the bits and write the token under this same lock, so each token drained here
    // belongs to a bit that the check below can already see.
    drain_evnt_fd(me);
    me->awaited_mask = static_cast<int32_t>(mask);
    TSK_evnt_type matched = 0;
    bool timed_out = false;
    for (;;) {
        me->pending |= process_due_timers(me);
        matched = me->pending & mask;
        if (all ? matched == mask : matched != 0) {
            break;
        }
        me->state = all ? TSK_STATE_ALL_MSK_EVNT : TSK_STATE_ANY_MSK_EVNT;
        // Tested after the match, so an event or timer that arrives right at the deadline is still
        // delivered.
        if (timeout_ms == 0 || (deadline >= 0 && mono_now_ns() >= deadline)) {
            matched = 0;
            timed_out = true;
            break;
        }
        // Wakes at the earlier of the deadline and the next timer. With a deadline 500 ms away and
        // a timer 200 ms away it wakes after 200 ms, and waits on if that timer's bits do not
        // satisfy the mask.
        int64_t wake = deadline;
        if (TSK_timer_entry_type_struct* next = first_active(me)) {
            const int64_t expiry = tsk_posix_ts_to_ns(next->expiry);
            if (wake < 0 || expiry < wake) {
                wake = expiry;
            }
        }
        sleep_for_events(me, wake);
    }
    // A timeout consumes nothing, so a partly matched set stays pending for a later wait. On
    // success only the matched bits are cleared.
    if (!timed_out) {
        TSK_evnt_type clear = matched;
        if (me->msg_queue != nullptr) {
            // The queue clears "message available" itself when it is empty.
            clear &= ~TSK_EVNT_MSG;
        }
        me->pending &= ~clear;
    }
    me->state = TSK_STATE_RUNNING;
    pthread_mutex_unlock(&me->lock);
    return matched & ~TSK_EVNT_RESERVED;
}

TSK_evnt_type TSK_wait_evnt() { return TSK_wait_evnt_wto(TSK_EVNT_ALL, TSK_EVNT_MODE_ANY, -1); }

// Takes the pending events without blocking and clears them, unlike TSK_peek_evnts, which leaves
// them pending.
TSK_evnt_type TSK_get_evnts() { return TSK_wait_evnt_wto(TSK_EVNT_ALL, TSK_EVNT_MODE_ANY, 0); }

TSK_evnt_type TSK_peek_evnts() {
    TSK_id me = TSK_get_id();
    pthread_mutex_lock(&me->lock);
    me->pending |= process_due_timers(me);
    const TSK_evnt_type pending = me->pending;
    pthread_mutex_unlock(&me->lock);
    return pending & ~TSK_EVNT_RESERVED;
}

// Lets a task wait for its events in its own poll loop. Expiring timers write no token, so the
// caller must also limit its poll by next_expiry; a tv_sec of -1 there means that no timer is
// active. If no pipe can be created it returns -1 and waits keep using the condition variable.
int TSK_posix_get_evnt_fd(struct timespec* next_expiry) {
    TSK_id me = TSK_get_id();
    pthread_mutex_lock(&me->lock);
    if (me->evnt_fd[0] < 0) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            me->evnt_fd[0] = fds[0];
            me->evnt_fd[1] = fds[1];
            // Events sent before the pipe existed left no token, so one is written now to make the
            // descriptor readable.
            if (me->pending != 0) {
                write_evnt_token(me);
            }
        }
    }
    if (next_expiry != nullptr) {
        if (TSK_timer_entry_type_struct* next = first_active(me)) {
            *next_expiry = next->expiry;
        } else {
            next_expiry->tv_sec = -1;
            next_expiry->tv_nsec = 0;
        }
    }
    const int fd = me->evnt_fd[0];
    pthread_mutex_unlock(&me->lock);
    return fd;
}

// ---------------------------------------------------------------------------
// Timers

void TSK_start_te_rel(TSK_evnt_type events, int32_t milliseconds, TSK_timer_hndl_type* handle) {
    // A zero or negative delay is due at the task's next wait or peek.
    const int64_t delay = milliseconds > 0 ? milliseconds : 0;
    start_timer(events, mono_now_ns() + delay * kNsPerMs, 0, handle);
}

void TSK_start_te_abs(TSK_evnt_type events, uint32_t point, TSK_timer_hndl_type* handle) {
    struct timespec expiry;
    tsk_posix_point_to_mono(point, &expiry);
    start_timer(events, tsk_posix_ts_to_ns(expiry), 0, handle);
}

void TSK_start_pe(TSK_evnt_type events, uint32_t period_ms, TSK_timer_hndl_type* handle) {
    if (period_ms == 0 || period_ms > kMaxPeriodMs) {
        RTL_rprt_trap(RTL_TRAP_TIMER_PERIOD, 2, handle, period_ms);
    }
    // The first expiry comes one full period from now; process_due_timers adds later periods to
    // the previous expiry, so late processing causes no drift.
    start_timer(events, mono_now_ns() + static_cast<int64_t>(period_ms) * kNsPerMs, period_ms,
                handle);
}

int TSK_stop_te(TSK_timer_hndl_type* handle) { return stop_timer(handle); }

int TSK_stop_pe(TSK_timer_hndl_type* handle) { return stop_timer(handle); }

void TSK_delete_te(TSK_timer_hndl_type* handle) { stop_timer(handle); }

void TSK_delete_pe(TSK_timer_hndl_type* handle) { stop_timer(handle); }

void TSK_init_te(TSK_timer_hndl_type* handle) {
    // Overwrites the cell without looking at it, so this belongs before the first start; on an
    // armed handle it would detach the entry from its handle.
    std::atomic_ref<TSK_timer_entry_type_struct*>(*handle).store(nullptr);
}

void TSK_init_pe(TSK_timer_hndl_type* handle) { TSK_init_te(handle); }

// Empties the task's timer list and returns only then. A stopper that has already taken an entry
// still needs this task's lock and list to unlink it, so the task must not go away earlier.
void tsk_posix_remove_all_timers(TSK_id task) {
    pthread_mutex_lock(&task->lock);
    for (;;) {
        tsk_posix_timer_links* pos = task->timers.next;
        while (pos != &task->timers) {
            TSK_timer_entry_type_struct* e = as_entry(pos);
            // Moves on before the entry can be freed below.
            pos = pos->next;
            TSK_timer_entry_type_struct* expected = e;
            if (std::atomic_ref<TSK_timer_entry_type_struct*>(*e->handle)
                    .compare_exchange_strong(expected, nullptr)) {
                unlink_entry(e);
                e->signature = 0;
                std::free(e);
            } else {
                // A stopper on another thread has taken it and will unlink it.
                e->active = 0;
            }
        }
        if (task->timers.next == &task->timers) {
            break;
        }
        // The stopper needs this lock to unlink its entry. The list may change meanwhile, so the
        // next pass starts from the head again.
        pthread_mutex_unlock(&task->lock);
        const struct timespec pause = {0, 10 * kNsPerMs};
        nanosleep(&pause, nullptr);
        pthread_mutex_lock(&task->lock);
    }
    pthread_mutex_unlock(&task->lock);
}

// ---------------------------------------------------------------------------
// Detached events

int TSK_init_detached_event(TSK_detached_event_type* event, uint32_t flags) {
    event->flags = flags;
    event->signalled = 0;
    int rc = pthread_mutex_init(&event->mutex, nullptr);
    if (rc == 0) {
        rc = tsk_posix_cond_init(&event->cond);
        if (rc != 0) {
            // Leaves nothing half-initialised behind when only the condition variable fails.
            pthread_mutex_destroy(&event->mutex);
        }
    }
    if (rc != 0) {
        RTL_rprt_trap(RTL_TRAP_DEVNT_INIT, 1, event);
    }
    return rc;
}

void TSK_delete_detached_event(TSK_detached_event_type* event) {
    pthread_cond_destroy(&event->cond);
    pthread_mutex_destroy(&event->mutex);
}

void TSK_signal_detached_event(TSK_detached_event_type* event) {
    pthread_mutex_lock(&event->mutex);
    // The signal is remembered, so a task that starts waiting later returns at once. A single
    // event is used up by one waiter, while the other kind stays signalled for everyone until it
    // is unsignalled.
    event->signalled = 1;
    if (event->flags & TSK_DEVNT_FLAG_SINGLE) {
        pthread_cond_signal(&event->cond);
    } else {
        pthread_cond_broadcast(&event->cond);
    }
    pthread_mutex_unlock(&event->mutex);
}

void TSK_unsignal_detached_event(TSK_detached_event_type* event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = 0;
    pthread_mutex_unlock(&event->mutex);
}

// Returns 0 when the event was signalled and 2 when the time ran out.
int TSK_wait_detached_event(TSK_detached_event_type* event, int32_t timeout_ms) {
    TSK_id me = TSK_get_id();
    tsk_posix_mark(me, TSK_STATE_DEVNT_WAIT, event);
    int result = 0;
    pthread_mutex_lock(&event->mutex);
    if (event->flags & TSK_DEVNT_FLAG_SINGLE) {
        // A spurious wake-up must not pass for a signal: wait on until the
        // event is signalled or the time is up, then consume the signal.
        const int64_t deadline = mono_now_ns() + static_cast<int64_t>(timeout_ms) * kNsPerMs;
        while (!event->signalled) {
            int rc;
            if (timeout_ms == -1) {
                rc = pthread_cond_wait(&event->cond, &event->mutex);
            } else {
                const struct timespec until = tsk_posix_ns_to_ts(deadline);
                rc = tsk_posix_cond_wait_until(&event->cond, &event->mutex, &until);
            }
            if (rc != 0) {
                break;
            }
        }
        // The flag decides, not the wait's return code, so a signal that arrives together with the
        // timeout still counts. Clearing it under the mutex lets just one waiter have it.
        result = event->signalled ? 0 : 2;
        event->signalled = 0;
    } else {
        while (!event->signalled) {
            if (timeout_ms == -1) {
                pthread_cond_wait(&event->cond, &event->mutex);
                continue;
            }
            // The period starts afresh after every wake-up.
            const struct timespec until =
                tsk_posix_ns_to_ts(mono_now_ns() + static_cast<int64_t>(timeout_ms) * kNsPerMs);
            // A wake-up that finds the flag cleared again goes round with a new period: a 100 ms
            // wait woken that way after 80 ms can last until 180 ms.
            if (tsk_posix_cond_wait_until(&event->cond, &event->mutex, &until) != 0) {
                result = event->signalled ? 0 : 2;
                break;
            }
        }
    }
    pthread_mutex_unlock(&event->mutex);
    tsk_posix_mark(me, TSK_STATE_RUNNING, nullptr);
    return result;
}
