#pragma once
// Shared between the task service's own files: the task record, the timer
// entry and the helpers one file offers the others. Not for other modules.

#include <pthread.h>

#include <cstdint>
#include <ctime>

#include "engine/platform/os/tsk.h"

constexpr uint32_t TSK_POSIX_TASK_SIGNATURE = 0x0ED1A247;
constexpr uint32_t TSK_POSIX_TIMER_SIGNATURE = 0x07435450;
constexpr uint32_t TSK_POSIX_NAME_SIZE = 16;  // 15 characters and a terminator

// Links of a task's timer list: the sentinel in the record and the head of
// every timer entry.
struct tsk_posix_timer_links {
    tsk_posix_timer_links* next;
    tsk_posix_timer_links* prev;
};

// Lock order: the active-list mutex before a task lock; a task lock before
// the memory lock of the same task. A task lock is never held while blocking
// on anything but the task's own event condition.
struct TSK_task_type_struct {
    uint8_t cur_priority;
    uint8_t base_priority;
    uint8_t msg_count;
    uint8_t msg_size;
    uint32_t pending;      // event bits
    int32_t awaited_mask;  // mask of the current or last event wait
    int32_t state;         // TSK_STATE_*
    const void* waited_object;
    void* msg_queue;
    uint32_t flags;  // TSK_TDB_FLAG_*
    uint32_t signature;
    void* user_ptr;
    TSK_mem_blk_type_struct* owned_mem;
    TSK_task_type_struct* next_active;
    TSK_task_type_struct** back_link;  // the link that points at this record
    int32_t exit_code;
    char name[TSK_POSIX_NAME_SIZE];
    void (*entry)(void);
    int32_t (*entry_arg)(void*);
    void* arg;
    int32_t pid;
    int32_t ktid;  // always -1 here
    pthread_t thread;
    pthread_mutex_t lock;  // recursive: state, events, timers
    pthread_cond_t evnt_cond;
    pthread_cond_t spare_cond;  // initialised and destroyed only
    pthread_mutex_t mem_lock;   // recursive: owned-memory list
    int evnt_fd[2];             // pipe, -1 until requested
    tsk_posix_timer_links timers;
    // The thread-local destructor found the record joinable and left it; a
    // later TSK_detach destroys it.
    bool thread_gone;
};

// An adopted thread's record: its user pointer points at the trailing
// descriptor, whose name is empty.
struct tsk_posix_adopted_task {
    TSK_task_type_struct record;
    char descriptor_name[TSK_POSIX_NAME_SIZE + 1];
};

struct TSK_timer_entry_type_struct {
    tsk_posix_timer_links links;  // first: the list walks cast links to entries
    uint32_t signature;
    TSK_id owner;
    TSK_timer_hndl_type* handle;
    struct timespec expiry;  // monotonic clock
    uint32_t period_ms;      // 0: one-shot
    TSK_evnt_type events;
    uint8_t active;
};

// --- tsk_posix_ctrl.cpp
// The calling thread's record while it is set (from the thread's start or
// adoption until its record's destructor runs), else null: every semaphore
// reservation and release asks for it, and a thread-local word in the
// library's static block is one load where the thread-specific key is a
// call. The key stays the record's owner (its destructor ends the record).
extern constinit thread_local TSK_id tsk_posix_this_task __attribute__((tls_model("initial-exec")));
// The slow part of tsk_posix_current: the key's value, or the record being
// destroyed at thread end.
TSK_id tsk_posix_current_slow();
// The calling thread's record, or null when it has none; never adopts.
inline TSK_id tsk_posix_current() {
    TSK_id task = tsk_posix_this_task;
    return task != nullptr ? task : tsk_posix_current_slow();
}
// Marks the task waiting (or running with a null object) under its lock.
void tsk_posix_mark(TSK_id task, int32_t state, const void* object);
// Makes the record's locks and conditions; 0 or the platform's error.
int tsk_posix_init_record(TSK_id record);

// --- tsk_posix_mem.cpp
// Reports and frees every block the task still owns.
void tsk_posix_free_owned_mem(TSK_id task);

// --- tsk_posix_timr.cpp
void tsk_posix_fix_timer_base();
// The monotonic clock as the service sees it (the injected one in tests).
void tsk_posix_mono_now(struct timespec* now);
bool tsk_posix_clock_is_virtual();
// Creates a condition variable on the monotonic clock.
int tsk_posix_cond_init(pthread_cond_t* cond);
// Waits on cond until woken or until the monotonic point deadline has
// passed; 0 when woken, ETIMEDOUT or another error of the platform.
int tsk_posix_cond_wait_until(pthread_cond_t* cond, pthread_mutex_t* mutex,
                              const struct timespec* deadline);
// The monotonic point of a timer point.
void tsk_posix_point_to_mono(uint32_t point, struct timespec* out);
void tsk_posix_timers_init(TSK_id task);
// Disarms every timer of the task; waits for stoppers on other threads.
void tsk_posix_remove_all_timers(TSK_id task);
void tsk_posix_close_evnt_fd(TSK_id task);

// Timespec arithmetic on the monotonic clock.
int64_t tsk_posix_ts_to_ns(const struct timespec& ts);
struct timespec tsk_posix_ns_to_ts(int64_t ns);
