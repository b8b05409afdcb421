#pragma once
// The task service: every worker of the procedural layer is a task, a POSIX
// thread plus the record this service keeps for it. Any thread that calls in
// gets a record (created tasks at creation, other threads on first call).
//
// Results: waits and reservations return 0 on success and 2 on time-out or
// when the object is not available; yes/no answers are 1/0. Misuse is
// reported as a trap (engine/platform/rtl/rtl_trap.h), never as a result.
//
// Time: the millisecond timer (TSK_get_timer) counts monotonic milliseconds
// since power-up and wraps after about 49.7 days. A relative time-out is a
// signed count of milliseconds, -1 meaning no limit and 0 a single try. A
// timer point is a value of the millisecond timer; a point at most 599 999 ms
// behind the timer is already due, any other lies ahead.

#include <pthread.h>

#include <cstdint>
#include <ctime>

// ---------------------------------------------------------------------------
// Task ids, definition blocks, states and status

struct TSK_task_type_struct;
// The address of a task record; null stands for "no task".
using TSK_id = TSK_task_type_struct*;

using TSK_evnt_type = uint32_t;

// Event bits with a meaning across the system.
constexpr TSK_evnt_type TSK_EVNT_MSG = 0x2;       // message available (task with a message queue)
constexpr TSK_evnt_type TSK_EVNT_RESERVED = 0x8;  // never reported by a wait or peek
constexpr TSK_evnt_type TSK_EVNT_START = 0x10;    // first event of a created task
constexpr TSK_evnt_type TSK_EVNT_DESTROY = 0x40;  // stop or destroy request
constexpr TSK_evnt_type TSK_EVNT_ALL = 0xFFFFFFFFu;

// Wait modes of TSK_wait_evnt_wto.
constexpr int TSK_EVNT_MODE_ANY = 0;
constexpr int TSK_EVNT_MODE_ALL = 1;

// Flags of a task definition block.
constexpr uint32_t TSK_TDB_FLAG_JOINABLE = 0x4;   // record outlives the thread until TSK_join
constexpr uint32_t TSK_TDB_FLAG_ENTRY_ARG = 0x8;  // run entry_arg(user_ptr) instead of entry()

// What TSK_create builds a task from.
struct TSK_tdb_type {
    void (*entry)(void);
    void* msg_queue;    // stored; decides how event bit 0x2 is cleared
    uint8_t msg_size;   // bytes of one message (stored only)
    uint8_t msg_count;  // capacity of the queue; at least 2 when a queue is given
    uint8_t priority;   // 0 most urgent .. 255 least
    uint32_t flags;     // TSK_TDB_FLAG_*
    // Returned by TSK_get_user_ptr. Without TSK_TDB_FLAG_ENTRY_ARG it points to
    // a record whose first field is the task's name text.
    void* user_ptr;
    int32_t (*entry_arg)(void* user_ptr);
    // The task's name with TSK_TDB_FLAG_ENTRY_ARG: narrow text, or 16-bit or
    // 32-bit units of which the low byte is taken (told apart by the second
    // and third bytes, so a one-character narrow name needs a readable byte
    // after its terminator). Null names the task "???".
    const void* name;
    uint32_t stack_size;  // not used on this platform
};

// Task states (the state field of a record and of TSK_status_type).
constexpr int32_t TSK_STATE_RUNNING = -128;
constexpr int32_t TSK_STATE_ALL_MSK_EVNT = -127;
constexpr int32_t TSK_STATE_SUSPENDED = -126;
constexpr int32_t TSK_STATE_ANY_MSK_EVNT = -125;  // also: created, not yet started
constexpr int32_t TSK_STATE_SMPHR_WAIT = -124;
constexpr int32_t TSK_STATE_CSMPHR_WAIT = -123;  // reserved, no such wait here
constexpr int32_t TSK_STATE_COND_WAIT = -122;
constexpr int32_t TSK_STATE_DEVNT_WAIT = -121;
constexpr int32_t TSK_STATE_DELETED = -120;

struct TSK_status_type {
    int32_t state;              // 0 for running
    uint32_t awaited_mask;      // for the two event-wait states
    const void* waited_object;  // semaphore, condition or detached event
    const char* waited_name;    // name of the waited object
    TSK_id smphr_owner;         // owner of the awaited semaphore
};

// ---------------------------------------------------------------------------
// Power-up and whole-service operations

void TSK_pwrp();
void TSK_init();
void TSK_pwrdn();
void TSK_run_first_task(TSK_id task);
void TSK_disable_smp();
void TSK_pwrdn_cpu();

// ---------------------------------------------------------------------------
// Creating, ending and joining

// Null when the thread (or its record) could not be made.
TSK_id TSK_create(const TSK_tdb_type* definition);
TSK_id TSK_get_id();
int32_t TSK_join(TSK_id task);
int TSK_detach(TSK_id task);
int TSK_running(TSK_id task);
int TSK_deleted(TSK_id task);
int TSK_destroy_requested();

// ---------------------------------------------------------------------------
// Attributes

uint8_t TSK_get_priority(TSK_id task);
uint8_t TSK_set_priority(TSK_id task, uint8_t priority);
// Copies at most min(length, 16) bytes including the terminator; length 0
// writes nothing.
void TSK_get_name(TSK_id task, char* buffer, uint32_t length);
void* TSK_get_user_ptr(TSK_id task);
void TSK_set_user_ptr(TSK_id task, void* pointer);
void TSK_get_status(TSK_id task, TSK_status_type* status);

// Walk of the active-task list; bracket it with the lock and unlock calls.
uint32_t TSK_get_active_id_count();
TSK_id TSK_get_first_active_id();
TSK_id TSK_get_next_active_id(TSK_id task);
void TSK_lock_active_tsk_list();
void TSK_unlock_active_tsk_list();

void tsk_posix_dump_tasks();
int tsk_posix_debugging_enabled();

// Nanoseconds of the task's clock; 0 when it cannot be read.
uint64_t TSK_get_exec_ticks(TSK_id task);
// Nanoseconds since the estimated process start; 0 when unreadable.
uint64_t TSK_get_all_exec_ticks();

// ---------------------------------------------------------------------------
// Task memory blocks

struct TSK_mem_blk_type_struct;
using TSK_mem_hndl_type = TSK_mem_blk_type_struct*;
using TSK_mem_dstry_func_type = void (*)(void* data);

constexpr uint32_t TSK_MEM_FLAG_NO_OWNER = 0x1;     // the block belongs to no task
constexpr uint32_t TSK_MEM_FLAG_ATTRIBUTES = 0x10;  // not supported here (trap)

struct TSK_mem_stats_type {
    uint64_t word[5];
};

TSK_mem_hndl_type TSK_mem_allocate(uint32_t size, uint32_t flags, TSK_mem_hndl_type* out);
void TSK_mem_free(TSK_mem_hndl_type* handle);
void TSK_mem_transfer(TSK_mem_hndl_type block, TSK_id task);
int TSK_mem_reallocate(TSK_mem_hndl_type block, uint32_t size);
void* TSK_mem_lock(TSK_mem_hndl_type block);
void TSK_mem_unlock(TSK_mem_hndl_type block);
int TSK_mem_lock_op();
uint32_t TSK_mem_get_size(TSK_mem_hndl_type block);
void TSK_mem_set_dstry_func(TSK_mem_hndl_type block, TSK_mem_dstry_func_type function);
void TSK_mem_get_stats(TSK_mem_stats_type* stats);

// The _wr forms behave as the plain ones.
inline TSK_mem_hndl_type TSK_mem_allocate_wr(uint32_t size, uint32_t flags,
                                             TSK_mem_hndl_type* out) {
    return TSK_mem_allocate(size, flags, out);
}
inline void TSK_mem_free_wr(TSK_mem_hndl_type* handle) { TSK_mem_free(handle); }
inline int TSK_mem_reallocate_wr(TSK_mem_hndl_type block, uint32_t size) {
    return TSK_mem_reallocate(block, size);
}
inline void* TSK_mem_lock_wr(TSK_mem_hndl_type block) { return TSK_mem_lock(block); }
inline void TSK_mem_unlock_wr(TSK_mem_hndl_type block) { TSK_mem_unlock(block); }

// ---------------------------------------------------------------------------
// Thread-local slots

struct TSK_tls_type_struct;
using TSK_tls_type = TSK_tls_type_struct*;

TSK_tls_type TSK_tls_allocate(void (*destructor)(void* value));
void TSK_tls_free(TSK_tls_type slot);
void* TSK_tls_get(TSK_tls_type slot);
void* TSK_tls_set(TSK_tls_type slot, void* value);
void TSK_tls_pwrp();
void TSK_tls_pwrdn();

// ---------------------------------------------------------------------------
// Semaphores: recursive mutual-exclusion locks with an owner and a count

constexpr uint32_t TSK_SMPHR_SIGNATURE = 0x0AF1A323;

struct TSK_smphr_type {
    pthread_mutex_t lock;  // plain: taken once by the outermost reservation
    const char* name;      // labels the semaphore in dumps ("&queue->smphr")
    uint8_t kind;          // always 1
    uint32_t signature;    // TSK_SMPHR_SIGNATURE while valid
    TSK_id owner;          // null when free
    uint16_t count;        // the owner's nesting count (the lock's own is 1)
};

#define TSK_SMPHR_NAME_STR2_(x) #x
#define TSK_SMPHR_NAME_STR_(x) TSK_SMPHR_NAME_STR2_(x)
// Initialiser of a statically defined semaphore, named "<file>: <line>".
#define TSK_SMPHR_STATIC_INIT                                                      \
    {                                                                              \
        PTHREAD_MUTEX_INITIALIZER, __FILE__ ": " TSK_SMPHR_NAME_STR_(__LINE__), 1, \
            TSK_SMPHR_SIGNATURE, nullptr, 0                                        \
    }

// 0, or the platform's error when it refused (the semaphore stays invalid).
int TSK_init_smphr(TSK_smphr_type* semaphore);
int TSK_dstry_smphr(TSK_smphr_type* semaphore);
int TSK_reserve_smphr(TSK_smphr_type* semaphore);
int TSK_reserve_smphr_wto(TSK_smphr_type* semaphore, int32_t timeout_ms);
int TSK_reserve_avbl_smphr(TSK_smphr_type* semaphore);
// 0 on success; a release by a task that does not hold the semaphore is
// reported and refused (non-zero) and leaves the semaphore unchanged.
int TSK_release_smphr(TSK_smphr_type* semaphore);
void TSK_transfer_smphr();

// ---------------------------------------------------------------------------
// Conditions, always used with a semaphore held exactly once

struct TSK_cond_type {
    pthread_cond_t cond;
    const char* name;
};

int TSK_init_cond(TSK_cond_type* condition);
int TSK_init_fast_cond(TSK_cond_type* condition);
int TSK_delete_cond(TSK_cond_type* condition);
int TSK_signal_cond(TSK_cond_type* condition);
int TSK_broadcast_cond(TSK_cond_type* condition);
int TSK_wait_cond(TSK_cond_type* condition, TSK_smphr_type* semaphore);
// deadline: a timer point.
int TSK_wait_cond_wto(TSK_cond_type* condition, TSK_smphr_type* semaphore, uint32_t deadline);

// ---------------------------------------------------------------------------
// Reader-writer locks; writers are preferred

constexpr uint8_t TSK_RWL_FREE = 0;
constexpr uint8_t TSK_RWL_SHARED = 1;
constexpr uint8_t TSK_RWL_EXCLUSIVE = 2;

// Lock order: excl_smphr before state_smphr.
//
// Readers come and go without a lock: `readers` and `writer_pending` are a
// handshake, both accessed atomically. A reader counts itself in `readers`
// and then looks at `writer_pending`; a writer sets `writer_pending` and then
// looks at `readers`. Whichever comes second sees the other, so a reader
// backs out and queues on excl_smphr, or the writer waits on `cond` until the
// count drops to 0 (or, entering without excl_smphr, backs out and queues).
// A writer finding the lock free takes `writer_pending` alone; one that has
// to wait queues on excl_smphr and holds it to its last unlock.
struct TSK_rwl_type {
    uint8_t lock_type;  // TSK_RWL_EXCLUSIVE while a writer is in, else TSK_RWL_FREE
    const char* name;
    uint32_t readers;         // readers inside (and, for an instant, one backing out)
    uint32_t writer_pending;  // bit 0 from a writer's entry to its last unlock; bit 1
                              // while excl_smphr's holder waits for that writer
    int32_t writer_count;
    TSK_id writer;
    TSK_cond_type cond;          // "&lock->cond": the last reader or a writer left
    TSK_smphr_type state_smphr;  // "&lock->state_smphr": guards the wait on cond
    TSK_smphr_type excl_smphr;   // "&lock->excl_smphr": the queue of writers, and of
                                 // readers that found one; held by a writer that waited
};

void TSK_rwl_init_ex(TSK_rwl_type* lock, const char* name);
void TSK_rwl_delete(TSK_rwl_type* lock);
int TSK_rwl_lock(TSK_rwl_type* lock, int type, int32_t timeout_ms);
int TSK_rwl_unlock(TSK_rwl_type* lock);
uint8_t TSK_rwl_lock_type(TSK_rwl_type* lock);

uint32_t CPU_data_memory_barrier(uint32_t value);

// ---------------------------------------------------------------------------
// Events

void TSK_send_evnt(TSK_id task, TSK_evnt_type bits);
TSK_evnt_type TSK_wait_evnt_wto(TSK_evnt_type mask, int mode, int32_t timeout_ms);
TSK_evnt_type TSK_wait_evnt();
TSK_evnt_type TSK_get_evnts();
TSK_evnt_type TSK_peek_evnts();
// Readable end of the calling task's event pipe, or -1 when it cannot be
// made; next_expiry gets the next active timer's expiry on the monotonic
// clock (tv_sec -1 when none).
int TSK_posix_get_evnt_fd(struct timespec* next_expiry);

// ---------------------------------------------------------------------------
// Time

uint32_t TSK_get_timer();
void TSK_suspend(int32_t milliseconds);

// ---------------------------------------------------------------------------
// Timers: delivered as event bits to the task that started them, inside
// that task's waits. The handle is the caller's cell, null when unarmed.

struct TSK_timer_entry_type_struct;
using TSK_timer_hndl_type = TSK_timer_entry_type_struct*;

void TSK_start_te_rel(TSK_evnt_type events, int32_t milliseconds, TSK_timer_hndl_type* handle);
void TSK_start_te_abs(TSK_evnt_type events, uint32_t point, TSK_timer_hndl_type* handle);
void TSK_start_pe(TSK_evnt_type events, uint32_t period_ms, TSK_timer_hndl_type* handle);
int TSK_stop_te(TSK_timer_hndl_type* handle);
int TSK_stop_pe(TSK_timer_hndl_type* handle);
void TSK_delete_te(TSK_timer_hndl_type* handle);
void TSK_delete_pe(TSK_timer_hndl_type* handle);
void TSK_init_te(TSK_timer_hndl_type* handle);
void TSK_init_pe(TSK_timer_hndl_type* handle);

// ---------------------------------------------------------------------------
// Detached events: flags with waiters that belong to no task

// A signal wakes one waiter, who consumes it; without it a signal wakes all
// and the event stays set until cleared.
constexpr uint32_t TSK_DEVNT_FLAG_SINGLE = 0x1;

struct TSK_detached_event_type {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    const char* name;
    uint32_t flags;  // TSK_DEVNT_FLAG_*
    uint8_t signalled;
};

// 0, or the platform's error when it refused (the event is then unusable).
int TSK_init_detached_event(TSK_detached_event_type* event, uint32_t flags);
void TSK_delete_detached_event(TSK_detached_event_type* event);
void TSK_signal_detached_event(TSK_detached_event_type* event);
void TSK_unsignal_detached_event(TSK_detached_event_type* event);
int TSK_wait_detached_event(TSK_detached_event_type* event, int32_t timeout_ms);
