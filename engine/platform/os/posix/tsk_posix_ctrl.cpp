// Task records: power-up, creation and adoption, start, end, join and
// detach, priorities, names, states, the active-task list and its dump,
// thread-local slots and execution-time figures.
//
// Lock order: the active-list mutex, then a task lock, then that task's
// memory lock.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/platform/os/posix/tsk_posix_internal.h"
#include "engine/platform/os/posix/tsk_posix_test_hooks.h"
#include "engine/platform/os/tsk_notify.h"
#include "engine/platform/os/tsk_notify_internal.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

// One step short of the lowest urgency: in tsk_posix_map_priority 0 is the most urgent and 255 the
// least.
constexpr uint8_t kBkgdPriority = 254;
constexpr int32_t kSmphrReleaseHookPriority = 0x2000000;
constexpr uint32_t kDumpMaxTasks = 100;

// Recursive, so the list's own queries work inside a bracketed walk.
pthread_mutex_t active_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
// Each record's back_link holds the address of whichever pointer leads to it, either this head or
// the previous record's next_active. That lets a record leave the list without a search.
TSK_id active_head = nullptr;  // newest first
uint32_t active_count = 0;
// This and destroys are guarded by active_mutex. The dump reports creates - destroys as the number
// of active tasks, so a creation that fails after linking has to take its increment back. Adopted
// threads count as creates too.
uint32_t creates = 0;
uint32_t destroys = 0;

// Holds each thread's own record. Its destructor is what cleans up when a thread ends, so a record
// must be stored here even though tsk_posix_this_task already gives a quick way to it.
pthread_key_t record_key;
std::once_flag platform_once;
std::once_flag pwrp_once;
// Bounds of the system priority range that task priorities are mapped onto. They start from the
// policy of the thread that first runs platform_setup and can be replaced through
// tsk_posix_set_prio_bounds.
std::atomic<int> prio_min{0};
std::atomic<int> prio_max{0};

char bkgd_name[] = "TSK bkgd";
// The background task: no entry, it only waits until power-down.
TSK_tdb_type bkgd_tdb = {nullptr,   nullptr, 0,       0, kBkgdPriority, TSK_TDB_FLAG_JOINABLE,
                         bkgd_name, nullptr, nullptr, 0};
// Null before power-up and again after power-down; both TSK_run_first_task and TSK_pwrdn test for
// that.
std::atomic<TSK_id> bkgd_task{nullptr};

TSK_ntfctn_subscriber_type smphr_release_hook;

// Set while this thread adopts itself (a trap in the middle must not adopt
// again) and while its record is destroyed at thread end (traps still name
// the ending task).
thread_local bool adopting = false;
thread_local TSK_id ending_record = nullptr;

void record_destructor(void* value);

void platform_setup() {
    // Every task call passes through here (TSK_get_id on each semaphore
    // reservation and release): once set up, one load and nothing else.
    static std::atomic<bool> set_up{false};
    // The acquire pairs with the release store at the end, so a thread that sees true also sees
    // the finished record_key and priority bounds.
    if (set_up.load(std::memory_order_acquire)) {
        return;
    }
    // Threads that arrive together before the flag is set all come here; one runs the setup and
    // the others block until it is done.
    std::call_once(platform_once, [] {
        if (pthread_key_create(&record_key, record_destructor) != 0) {
            RTL_TRAP_MSG("pthread_key_create() failure");
        }
        int policy = SCHED_OTHER;
        struct sched_param param {};
        pthread_getschedparam(pthread_self(), &policy, &param);
        // On Linux SCHED_OTHER has the range 0 to 0, so under that policy each task priority maps
        // to 0 until other bounds are set.
        prio_min.store(sched_get_priority_min(policy));
        prio_max.store(sched_get_priority_max(policy));
        if (tsk_posix_debugging_enabled()) {
            std::printf("%s: using Posix thread priorities from range [%d ... %d]\n", "pwrp",
                        prio_min.load(), prio_max.load());
        }
        tsk_posix_fix_timer_base();
    });
    set_up.store(true, std::memory_order_release);
}

// Applies the base priority to the task's thread (task lock held). The
// thread's policy stays as it is; a gone thread or a priority the policy
// does not take changes nothing.
void apply_priority(TSK_id task) {
    // The current policy is read first because pthread_setschedparam needs one, and passing back
    // the same value changes the priority alone.
    int policy = 0;
    struct sched_param param {};
    int rc = pthread_getschedparam(task->thread, &policy, &param);
    if (rc == ESRCH || rc == EINVAL) {
        return;
    }
    if (rc != 0) {
        RTL_TRAP_MSG("pthread_getschedparam() failure");
        return;
    }
    param.sched_priority = tsk_posix_map_priority(task->base_priority);
    rc = pthread_setschedparam(task->thread, policy, &param);
    if (rc != 0 && rc != ESRCH && rc != EINVAL) {
        RTL_TRAP_MSG("pthread_setschedparam() failure");
    }
}

// Narrow text, or 16-bit or 32-bit units of which the low byte is taken.
// A text whose second byte is zero is read as wide text, so a one-character
// narrow name is read up to its third byte.
void set_name(TSK_id task, const void* text) {
    std::memset(task->name, 0, sizeof(task->name));
    if (text == nullptr) {
        std::memcpy(task->name, "???", 3);
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(text);
    if (bytes[0] == 0) {
        return;
    }
    size_t width = 1;
    // For example, bytes 41 00 42 00 have a non-zero third byte and are read as 16-bit units,
    // giving "AB"; 41 00 00 00 42 00 00 00 are read as 32-bit units and give the same name.
    if (bytes[1] == 0) {
        width = bytes[2] != 0 ? 2 : 4;
    }
    // Stops one short of the array, so the zeros written by memset always leave a terminator;
    // longer names are cut.
    for (size_t i = 0; i + 1 < sizeof(task->name); ++i) {
        const unsigned char* unit = bytes + i * width;
        bool zero = true;
        for (size_t b = 0; b < width; ++b) {
            zero = zero && unit[b] == 0;
        }
        if (zero) {
            break;
        }
        task->name[i] = static_cast<char>(unit[0]);  // little-endian: low byte first
    }
}

// Puts the record at the head of the list. The old head's back_link must be moved to this record's
// next_active, or a later unlink of the old head would overwrite active_head and drop the newer
// records.
void link_active(TSK_id task) {
    pthread_mutex_lock(&active_mutex);
    task->next_active = active_head;
    if (active_head != nullptr) {
        active_head->back_link = &task->next_active;
    }
    task->back_link = &active_head;
    active_head = task;
    active_count += 1;
    creates += 1;
    pthread_mutex_unlock(&active_mutex);
}

void unlink_active(TSK_id task) {
    pthread_mutex_lock(&active_mutex);
    // A null back_link means the record is not in the list, so unlinking it again changes nothing
    // and the count is not lowered twice.
    if (task->back_link != nullptr) {
        *task->back_link = task->next_active;
        if (task->next_active != nullptr) {
            task->next_active->back_link = task->back_link;
        }
        task->back_link = nullptr;
        task->next_active = nullptr;
        active_count -= 1;
    }
    pthread_mutex_unlock(&active_mutex);
}

// Undoes tsk_posix_init_record and frees the block. The record must already be off the list and
// none of its locks may be held. For an adopted thread the block is a tsk_posix_adopted_task, so
// its record has to sit at the very start for free to get the address calloc returned.
void free_record_parts(TSK_id task) {
    pthread_cond_destroy(&task->evnt_cond);
    pthread_cond_destroy(&task->spare_cond);
    pthread_mutex_destroy(&task->lock);
    pthread_mutex_destroy(&task->mem_lock);
    tsk_posix_close_evnt_fd(task);
    task->signature = 0;
    std::free(task);
}

// Unlinking comes first: a walker holding active_mutex either finishes with the record before this
// goes on, or no longer finds it. The destroys count rises last, so for a moment creates -
// destroys can be one higher than the length of the list.
void destroy_record(TSK_id task) {
    unlink_active(task);
    tsk_posix_free_owned_mem(task);
    // Only adopted threads can still hold timers here; created tasks drop
    // theirs when their entry returns.
    tsk_posix_remove_all_timers(task);
    free_record_parts(task);
    pthread_mutex_lock(&active_mutex);
    destroys += 1;
    pthread_mutex_unlock(&active_mutex);
}

// Run by the pthread library when a thread whose record_key is set ends, for created and adopted
// threads alike. Adopted records come from calloc without the joinable flag, so they are destroyed
// here.
void record_destructor(void* value) {
    TSK_id task = static_cast<TSK_id>(value);
    // The key's value is already cleared; so is the thread's copy.
    tsk_posix_this_task = nullptr;
    // The flag test and the thread_gone store share one hold of the lock with TSK_detach's
    // matching steps. Either the flag is already cleared and this thread destroys the record, or
    // thread_gone is set and TSK_join or TSK_detach does.
    pthread_mutex_lock(&task->lock);
    if (task->flags & TSK_TDB_FLAG_JOINABLE) {
        // TSK_join destroys it, or TSK_detach if it comes later.
        task->thread_gone = true;
        pthread_mutex_unlock(&task->lock);
        return;
    }
    pthread_mutex_unlock(&task->lock);
    // tsk_posix_current_slow falls back on this, so a TSK_get_id call during the destruction finds
    // the old record instead of adopting the thread anew.
    ending_record = task;
    destroy_record(task);
    ending_record = nullptr;
}

// Body of each created thread. It registers the record, announces itself, waits for its first
// event, runs the entry and then marks the task deleted. The record is not freed here: that is
// left to record_destructor, which runs after this returns, or to TSK_join or TSK_detach.
void* thread_start(void* argument) {
    TSK_id task = static_cast<TSK_id>(argument);
    // Blocks until TSK_create has stored the thread handle and let go of the lock.
    pthread_mutex_lock(&task->lock);
    task->thread = pthread_self();
    task->pid = static_cast<int32_t>(getpid());
    task->ktid = -1;
    if (pthread_setspecific(record_key, task) != 0) {
        RTL_TRAP_MSG("pthread_setspecific() failure");
    }
    tsk_posix_this_task = task;
    pthread_setname_np(pthread_self(), task->name);
    apply_priority(task);
    pthread_mutex_unlock(&task->lock);

    // Sent from the new thread before it waits to be started, so subscribers hear of a task whose
    // entry may never have been let run.
    TSK_ctrl_ntfctn_arg_type started = {TSK_CTRL_NTFCTN_STARTED, nullptr};
    TSK_ntfctn_send(&tsk_ntfctn_state().ctrl, &started);

    // A created task stays here until it is started; the bits that start it
    // are left pending for the entry.
    const TSK_evnt_type bits = TSK_wait_evnt();
    TSK_send_evnt(task, bits);

    int32_t exit_code = 0;
    // At most one of the two entries is called. With neither, as for the background task, the
    // thread ends as soon as its first event arrives, with exit code 0.
    if (task->entry_arg != nullptr) {
        exit_code = task->entry_arg(task->arg);
    } else if (task->entry != nullptr) {
        task->entry();
    }
    pthread_mutex_lock(&task->lock);
    task->exit_code = exit_code;
    pthread_mutex_unlock(&task->lock);

    // Timers go while the record is still certain to exist and before anyone is told that the task
    // has ended.
    tsk_posix_remove_all_timers(task);

    TSK_ctrl_ntfctn_arg_type ended = {TSK_CTRL_NTFCTN_ENDED, nullptr};
    TSK_ntfctn_send(&tsk_ntfctn_state().ctrl, &ended);

    // Set after the ended notification, so TSK_deleted does not report the task as deleted while
    // those subscribers are still running. From here on TSK_get_exec_ticks no longer touches the
    // thread handle.
    pthread_mutex_lock(&task->lock);
    task->state = TSK_STATE_DELETED;
    pthread_mutex_unlock(&task->lock);
    return nullptr;
}

// The semaphore service's hook for a deleted task: semaphores here are
// plain recursive mutexes, so there is nothing to hand on.
void smphr_release_hook_cb(void*, void*) {}

const char* state_name(int32_t state) {
    switch (state) {
        case TSK_STATE_ALL_MSK_EVNT:
            return "AllMskEvnt";
        case TSK_STATE_SUSPENDED:
            return "Suspended";
        case TSK_STATE_ANY_MSK_EVNT:
            return "AnyMskEvnt";
        case TSK_STATE_SMPHR_WAIT:
            return "SmphrWait";
        case TSK_STATE_CSMPHR_WAIT:
            return "CSmphrWait";
        case TSK_STATE_COND_WAIT:
            return "CondWait";
        case TSK_STATE_DEVNT_WAIT:
            return "DEvntWait";
        case TSK_STATE_DELETED:
            return "Deleted";
        default:
            return "Running";
    }
}

// Picks the type of the waited object from the state, so the two must belong together;
// tsk_posix_mark writes both under one lock for that reason. The result points to the object's own
// name and is not a copy.
const char* waited_name(int32_t state, const void* object) {
    if (object == nullptr) {
        return nullptr;
    }
    switch (state) {
        case TSK_STATE_SMPHR_WAIT:
        case TSK_STATE_CSMPHR_WAIT:
            return static_cast<const TSK_smphr_type*>(object)->name;
        case TSK_STATE_COND_WAIT:
            return static_cast<const TSK_cond_type*>(object)->name;
        case TSK_STATE_DEVNT_WAIT:
            return static_cast<const TSK_detached_event_type*>(object)->name;
        default:
            return nullptr;
    }
}

int64_t clock_ns(clockid_t clock) {
    struct timespec ts;
    if (clock_gettime(clock, &ts) != 0) {
        return -1;
    }
    return tsk_posix_ts_to_ns(ts);
}

}  // namespace

// ---------------------------------------------------------------------------
// Internal helpers

constinit thread_local TSK_id tsk_posix_this_task __attribute__((tls_model("initial-exec"))) =
    nullptr;

// The setup has to come first, since record_key means nothing until it has been created. Null
// tells TSK_get_id that the thread has no record yet.
TSK_id tsk_posix_current_slow() {
    platform_setup();
    TSK_id task = static_cast<TSK_id>(pthread_getspecific(record_key));
    return task != nullptr ? task : ending_record;
}

// State and object change under one hold of the task lock, so TSK_get_status and the dump cannot
// pair a new state with an old object and read it as the wrong type.
void tsk_posix_mark(TSK_id task, int32_t state, const void* object) {
    pthread_mutex_lock(&task->lock);
    task->state = state;
    task->waited_object = object;
    pthread_mutex_unlock(&task->lock);
}

// Sets up the parts of a zeroed record that need more than zeros. It returns 0 or a pthread error
// code, and on an error it has already destroyed whatever it made, leaving the caller just the
// block to free.
int tsk_posix_init_record(TSK_id task) {
    pthread_mutexattr_t attr;
    int rc = pthread_mutexattr_init(&attr);
    if (rc != 0) {
        return rc;
    }
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    // Counts the objects made so far, in the order of the chain below. If creating task->lock
    // fails, made is 2, so both condition variables are destroyed and the mutex is left alone.
    int made = 0;
    if ((rc = tsk_posix_cond_init(&task->evnt_cond)) == 0 && ++made &&
        (rc = tsk_posix_cond_init(&task->spare_cond)) == 0 && ++made &&
        (rc = pthread_mutex_init(&task->lock, &attr)) == 0 && ++made &&
        (rc = pthread_mutex_init(&task->mem_lock, &attr)) == 0) {
        ++made;
    }
    pthread_mutexattr_destroy(&attr);
    if (rc != 0) {
        if (made > 2) pthread_mutex_destroy(&task->lock);
        if (made > 1) pthread_cond_destroy(&task->spare_cond);
        if (made > 0) pthread_cond_destroy(&task->evnt_cond);
        return rc;
    }
    // The zeros from calloc would be a valid descriptor number, so "none open" has to be written
    // as -1.
    task->evnt_fd[0] = task->evnt_fd[1] = -1;
    tsk_posix_timers_init(task);
    return 0;
}

// Turns the scale round: a low task number gives a high system priority. With bounds 1 and 99,
// priority 0 gives 99, priority 128 gives 98 * 0.498 + 1 = 49.8, cut to 49, and priority 254 gives
// 1.38, cut to 1.
int tsk_posix_map_priority(uint8_t priority) {
    const float lo = static_cast<float>(prio_min.load(std::memory_order_relaxed));
    const float hi = static_cast<float>(prio_max.load(std::memory_order_relaxed));
    const float urgency = 1.0f - static_cast<float>(priority) / 255.0f;
    return static_cast<int>(std::trunc(std::fmaf(hi - lo, urgency, lo)));
}

// New bounds affect later calls of apply_priority; threads already running keep the priority they
// have. The setup runs first so that it cannot overwrite these values afterwards.
void tsk_posix_set_prio_bounds(int min_priority, int max_priority) {
    platform_setup();
    prio_min.store(min_priority);
    prio_max.store(max_priority);
}

void tsk_posix_get_prio_bounds(int* min_priority, int* max_priority) {
    platform_setup();
    *min_priority = prio_min.load();
    *max_priority = prio_max.load();
}

// ---------------------------------------------------------------------------
// Power-up

void TSK_pwrp() {
    std::call_once(pwrp_once, [] {
        platform_setup();
        // The active-task list is not cleared: threads adopted before
        // power-up are already in it.
        TSK_id bkgd = TSK_create(&bkgd_tdb);
        if (bkgd != nullptr) {
            pthread_mutex_lock(&bkgd->lock);
            // The background task shows priority 0 during power-up; TSK_run_first_task sets it to
            // kBkgdPriority and applies it to the thread.
            bkgd->cur_priority = bkgd->base_priority = 0;
            pthread_mutex_unlock(&bkgd->lock);
        }
        bkgd_task.store(bkgd);
        tsk_posix_fix_timer_base();
        TSK_ntfctn_init(&tsk_ntfctn_state().dltn);
        TSK_ntfctn_start(&tsk_ntfctn_state().dltn, &smphr_release_hook, kSmphrReleaseHookPriority,
                         smphr_release_hook_cb, nullptr);
        // The result is dropped: the first call fixes the start estimate that later calls measure
        // from.
        TSK_get_all_exec_ticks();
    });
}

void TSK_init() {}

void TSK_pwrdn() {
    // The exchange hands the task to one caller, so a repeated power-down does not join it a
    // second time.
    TSK_id bkgd = bkgd_task.exchange(nullptr);
    if (bkgd != nullptr) {
        // Any event ends the wait in thread_start, and with no entry to run the thread finishes.
        // The join then waits for that and frees the record.
        TSK_send_evnt(bkgd, TSK_EVNT_DESTROY);
        TSK_join(bkgd);
    }
    TSK_ntfctn_delete(&tsk_ntfctn_state().ctrl);
}

void TSK_run_first_task(TSK_id task) {
    TSK_id bkgd = bkgd_task.load();
    if (bkgd != nullptr) {
        pthread_mutex_lock(&bkgd->lock);
        bkgd->cur_priority = bkgd->base_priority = kBkgdPriority;
        apply_priority(bkgd);
        pthread_mutex_unlock(&bkgd->lock);
    }
    if (task != nullptr) {
        // Ends the task's first wait in thread_start. The bit is sent on again there, so the entry
        // finds the start event pending too.
        TSK_send_evnt(task, TSK_EVNT_START);
    }
}

void TSK_disable_smp() {}

void TSK_pwrdn_cpu() {}

// ---------------------------------------------------------------------------
// Creating, ending and joining

TSK_id TSK_create(const TSK_tdb_type* definition) {
    platform_setup();
    if (definition->msg_queue != nullptr && definition->msg_count < 2) {
        RTL_TRAP_FMT("Invalid number of msgs in queue %lu",
                     static_cast<unsigned long>(definition->msg_count));
    }
    auto* task = static_cast<TSK_id>(std::calloc(1, sizeof(TSK_task_type_struct)));
    if (task == nullptr) {
        return nullptr;
    }
    if (tsk_posix_init_record(task) != 0) {
        std::free(task);
        RTL_TRAP_MSG("pthread_cond_init() failure");
        return nullptr;
    }
    task->msg_queue = definition->msg_queue;
    task->msg_size = definition->msg_size;
    task->msg_count = definition->msg_count;
    task->cur_priority = task->base_priority = definition->priority;
    task->flags = definition->flags;
    task->user_ptr = definition->user_ptr;
    // Together with the state on the next line, this all-ones mask is how TSK_running recognizes a
    // task that has not started.
    task->awaited_mask = -1;
    task->state = TSK_STATE_ANY_MSK_EVNT;
    task->signature = TSK_POSIX_TASK_SIGNATURE;
    const void* name;
    if (definition->flags & TSK_TDB_FLAG_ENTRY_ARG) {
        task->entry_arg = definition->entry_arg;
        task->arg = definition->user_ptr;
        name = definition->name;
    } else {
        task->entry = definition->entry;
        name = definition->user_ptr;  // a record whose first field is the name
    }
    set_name(task, name);

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        free_record_parts(task);
        RTL_TRAP_MSG("pthread_create() failure");
        return nullptr;
    }
    // The thread's own detach state must match the record's flag: TSK_join and TSK_detach look at
    // the flag and then act on the thread.
    pthread_attr_setdetachstate(&attr, (definition->flags & TSK_TDB_FLAG_JOINABLE)
                                           ? PTHREAD_CREATE_JOINABLE
                                           : PTHREAD_CREATE_DETACHED);
    if (tsk_posix_debugging_enabled()) {
        std::fprintf(stderr, "Creating thread %s\n", task->name);
    }
    // Linked before the thread runs, so its end always finds it listed; a
    // task whose thread could not be made is unlinked and freed again.
    link_active(task);
    pthread_t thread;
    // The new thread takes the task lock before anything else, so the handle
    // is in place before anybody can use it.
    pthread_mutex_lock(&task->lock);
    const int rc = pthread_create(&thread, &attr, thread_start, task);
    if (rc == 0) {
        task->thread = thread;
    }
    pthread_mutex_unlock(&task->lock);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        unlink_active(task);
        pthread_mutex_lock(&active_mutex);
        // link_active has already counted this task. It never ran, so the count is taken back here
        // and not balanced through destroys.
        creates -= 1;
        pthread_mutex_unlock(&active_mutex);
        free_record_parts(task);
        RTL_TRAP_MSG("pthread_create() failure");
        return nullptr;
    }
    return task;
}

// Gives any thread a record on its first call, including threads that TSK_create did not make. The
// result can be null only when the call comes from within the thread's own adoption.
TSK_id TSK_get_id() {
    TSK_id task = tsk_posix_current();
    if (task != nullptr || adopting) {
        return task;
    }
    adopting = true;
    auto* adopted =
        static_cast<tsk_posix_adopted_task*>(std::calloc(1, sizeof(tsk_posix_adopted_task)));
    if (adopted == nullptr || tsk_posix_init_record(&adopted->record) != 0) {
        std::free(adopted);
        // No record means no task service for this thread at all.
        RTL_TRAP_MSG("out of memory adopting a thread");
        std::abort();
    }
    task = &adopted->record;
    task->thread = pthread_self();
    task->pid = static_cast<int32_t>(getpid());
    task->ktid = -1;
    task->awaited_mask = -1;
    // An adopted thread is already executing, so it starts as running and has no first event to
    // wait for.
    task->state = TSK_STATE_RUNNING;
    task->signature = TSK_POSIX_TASK_SIGNATURE;
    task->user_ptr = adopted->descriptor_name;
    // Registers the record for destruction at thread end. The next assignment fills the per-thread
    // copy used for quick lookup.
    if (pthread_setspecific(record_key, task) != 0) {
        RTL_TRAP_MSG("pthread_setspecific() failure");
    }
    tsk_posix_this_task = task;
    link_active(task);
    adopting = false;
    return task;
}

// Waits for the thread to end, then frees the record, so the task pointer is dead once this
// succeeds and a task can be joined just once. Errors return -1, which an entry may also return as
// its own exit code.
int32_t TSK_join(TSK_id task) {
    if (task == nullptr) {
        return -1;
    }
    pthread_mutex_lock(&task->lock);
    const bool joinable = task->flags & TSK_TDB_FLAG_JOINABLE;
    // The handle is copied so that the lock is free during the wait; the ending thread needs that
    // lock to store its exit code and state.
    const pthread_t thread = task->thread;
    pthread_mutex_unlock(&task->lock);
    if (!joinable) {
        RTL_rprt_trap(RTL_TRAP_TSK_NOT_JOINABLE, 1, task);
        return -1;
    }
    // Returns after the thread's key destructors have run, so record_destructor has finished with
    // the record by now.
    if (pthread_join(thread, nullptr) != 0) {
        RTL_TRAP_MSG("pthread_join() failure");
        return -1;
    }
    pthread_mutex_lock(&task->lock);
    const int32_t exit_code = task->exit_code;
    pthread_mutex_unlock(&task->lock);
    destroy_record(task);
    return exit_code;
}

// Returns 1 when the task has been detached and 0 otherwise. After success the record may vanish
// at any moment, so the caller must not use the pointer again unless it knows the task is still
// alive.
int TSK_detach(TSK_id task) {
    if (task == nullptr) {
        return 0;
    }
    pthread_mutex_lock(&task->lock);
    if (!(task->flags & TSK_TDB_FLAG_JOINABLE)) {
        pthread_mutex_unlock(&task->lock);
        RTL_rprt_trap(RTL_TRAP_TSK_NOT_JOINABLE, 1, task);
        return 0;
    }
    if (pthread_detach(task->thread) != 0) {
        pthread_mutex_unlock(&task->lock);
        return 0;
    }
    task->flags &= ~TSK_TDB_FLAG_JOINABLE;
    // When the thread has already passed its end, nobody else will free the
    // record.
    const bool gone = task->thread_gone;
    pthread_mutex_unlock(&task->lock);
    if (gone) {
        destroy_record(task);
    }
    return 1;
}

int TSK_running(TSK_id task) {
    if (task == nullptr) {
        return 0;
    }
    pthread_mutex_lock(&task->lock);
    // Adopted threads also carry a mask of -1, but their state is running, so they are not taken
    // for unstarted tasks.
    const bool not_started = task->state == TSK_STATE_ANY_MSK_EVNT && task->awaited_mask == -1;
    const int running = task->state != TSK_STATE_DELETED && !not_started;
    pthread_mutex_unlock(&task->lock);
    return running;
}

int TSK_deleted(TSK_id task) {
    if (task == nullptr) {
        return 1;
    }
    pthread_mutex_lock(&task->lock);
    const int deleted = task->state == TSK_STATE_DELETED;
    pthread_mutex_unlock(&task->lock);
    return deleted;
}

// Looks at the pending bit without clearing it, so repeated calls keep answering yes and a later
// wait can still receive the event.
int TSK_destroy_requested() {
    TSK_id me = TSK_get_id();
    pthread_mutex_lock(&me->lock);
    const int requested = (me->pending & TSK_EVNT_DESTROY) != 0;
    pthread_mutex_unlock(&me->lock);
    return requested;
}

// ---------------------------------------------------------------------------
// Attributes

uint8_t TSK_get_priority(TSK_id task) {
    if (task == nullptr) {
        return 0;
    }
    pthread_mutex_lock(&task->lock);
    const uint8_t priority = task->cur_priority;
    pthread_mutex_unlock(&task->lock);
    return priority;
}

// Returns the priority held before the call. A null task gives 0, which is also a real priority.
// An unchanged value skips the system calls.
uint8_t TSK_set_priority(TSK_id task, uint8_t priority) {
    if (task == nullptr) {
        return 0;
    }
    pthread_mutex_lock(&task->lock);
    const uint8_t previous = task->cur_priority;
    if (priority != previous) {
        task->cur_priority = task->base_priority = priority;
        apply_priority(task);
    }
    pthread_mutex_unlock(&task->lock);
    return previous;
}

void TSK_get_name(TSK_id task, char* buffer, uint32_t length) {
    // With no room there is not even space for the terminator.
    if (buffer == nullptr || length == 0) {
        return;
    }
    const uint32_t n = std::min<uint32_t>(length, TSK_POSIX_NAME_SIZE);
    if (task == nullptr) {
        buffer[0] = '\0';
        return;
    }
    // Copies without looking for the end of the name and then forces a terminator. With length 4
    // the name "TSK bkgd" comes out as "TSK".
    std::memcpy(buffer, task->name, n);
    buffer[n - 1] = '\0';
}

void* TSK_get_user_ptr(TSK_id task) { return task != nullptr ? task->user_ptr : nullptr; }

void TSK_set_user_ptr(TSK_id task, void* pointer) {
    if (task != nullptr) {
        task->user_ptr = pointer;
    }
}

// Takes a snapshot under the task lock. The object and name pointers handed out are borrowed, so
// they stay good only as long as the waited object does. A null task is reported as running.
void TSK_get_status(TSK_id task, TSK_status_type* status) {
    std::memset(status, 0, sizeof(*status));
    if (task == nullptr) {
        status->state = TSK_STATE_RUNNING;
        return;
    }
    pthread_mutex_lock(&task->lock);
    const int32_t state = task->state;
    switch (state) {
        case TSK_STATE_ALL_MSK_EVNT:
        case TSK_STATE_ANY_MSK_EVNT:
            status->state = state;
            status->awaited_mask = static_cast<uint32_t>(task->awaited_mask);
            break;
        case TSK_STATE_SMPHR_WAIT:
            status->state = state;
            status->waited_object = task->waited_object;
            status->waited_name = waited_name(state, task->waited_object);
            if (task->waited_object != nullptr) {
                // The owner field is not guarded by this task's lock, so it is read atomically.
                // The answer is a momentary one, as the semaphore may change hands right after.
                auto* s = static_cast<TSK_smphr_type*>(const_cast<void*>(task->waited_object));
                status->smphr_owner =
                    std::atomic_ref<TSK_id>(s->owner).load(std::memory_order_relaxed);
            }
            break;
        case TSK_STATE_CSMPHR_WAIT:
        case TSK_STATE_COND_WAIT:
        case TSK_STATE_DEVNT_WAIT:
            status->state = state;
            status->waited_object = task->waited_object;
            status->waited_name = waited_name(state, task->waited_object);
            break;
        case TSK_STATE_RUNNING:
            // Running is reported as 0 here, while a null task gets TSK_STATE_RUNNING.
            status->state = 0;
            break;
        default:
            status->state = state;
            status->waited_object = task->waited_object;
            break;
    }
    pthread_mutex_unlock(&task->lock);
}

uint32_t TSK_get_active_id_count() {
    pthread_mutex_lock(&active_mutex);
    const uint32_t count = active_count;
    pthread_mutex_unlock(&active_mutex);
    return count;
}

// Takes no lock. A walk with this and TSK_get_next_active_id must sit between
// TSK_lock_active_tsk_list and TSK_unlock_active_tsk_list, or a record could be unlinked and freed
// between two steps.
TSK_id TSK_get_first_active_id() { return active_head; }

TSK_id TSK_get_next_active_id(TSK_id task) { return task != nullptr ? task->next_active : nullptr; }

void TSK_lock_active_tsk_list() { pthread_mutex_lock(&active_mutex); }

void TSK_unlock_active_tsk_list() { pthread_mutex_unlock(&active_mutex); }

int tsk_posix_debugging_enabled() {
    // Read afresh on each call, so a change to the variable takes effect at once. Values other
    // than exactly "1" or "yes" count as off.
    const char* value = std::getenv("TSK_DEBUG");
    return value != nullptr && (std::strcmp(value, "1") == 0 || std::strcmp(value, "yes") == 0);
}

void tsk_posix_dump_tasks() {
    std::printf("Task Dump (kernel PID=%d, TSK timer=%u):\n", static_cast<int>(getpid()),
                TSK_get_timer());
    std::printf("Task Name  TSK ID     POSIX TID  kernel TID Run Time   Events     Pri State\n");
    std::printf("---------- ---------- ---------- ---------- ---------- ---------- --- -----\n");

    struct Row {
        char name[TSK_POSIX_NAME_SIZE];
        TSK_id id;
        pthread_t thread;
        int32_t ktid;
        uint64_t ticks;
        uint32_t pending;
        uint8_t priority;
        int32_t state;
        int32_t awaited_mask;
        const void* waited;
        const char* waited_name;
    };
    // Static storage keeps the table off the caller's stack, which makes it shared. rows_mutex is
    // therefore held until the last row is printed, and it is taken before the active-list mutex.
    static Row rows[kDumpMaxTasks];
    static pthread_mutex_t rows_mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&rows_mutex);

    pthread_mutex_lock(&active_mutex);
    uint32_t n = 0;
    // The list runs from newest to oldest, so with more than kDumpMaxTasks tasks the oldest are
    // left out; the totals at the end still include them. Rows are copied first so that no task is
    // held up by the printing.
    for (TSK_id t = active_head; t != nullptr && n < kDumpMaxTasks; t = t->next_active) {
        Row& r = rows[n++];
        pthread_mutex_lock(&t->lock);
        std::memcpy(r.name, t->name, sizeof(r.name));
        r.id = t;
        r.thread = t->thread;
        r.ktid = t->ktid;
        r.pending = t->pending;
        r.priority = t->cur_priority;
        r.state = t->state;
        r.awaited_mask = t->awaited_mask;
        r.waited = t->waited_object;
        r.waited_name = waited_name(t->state, t->waited_object);
        pthread_mutex_unlock(&t->lock);
        // Called after the task lock is released. The record cannot go away meanwhile, because
        // destroy_record needs active_mutex to unlink it first.
        r.ticks = TSK_get_exec_ticks(t);
    }
    const uint32_t active = creates - destroys;
    const uint32_t created = creates;
    const uint32_t destroyed = destroys;
    pthread_mutex_unlock(&active_mutex);

    // Most urgent first; tasks of equal priority stay in list order, newest first.
    std::stable_sort(rows, rows + n,
                     [](const Row& a, const Row& b) { return a.priority < b.priority; });
    for (uint32_t i = 0; i < n; ++i) {
        const Row& r = rows[i];
        std::printf("%-10.10s 0x%p 0x%lx %10d", r.name, static_cast<const void*>(r.id),
                    static_cast<unsigned long>(r.thread), r.ktid);
        // Ticks are nanoseconds: 1234567890 becomes 1234 ms and prints as 1.234 seconds.
        const long long ms = static_cast<long long>(r.ticks / 1000000);
        std::printf(" %6lld.%03lld", ms / 1000, ms % 1000);
        std::printf(" 0x%08x %3u %-10.10s", r.pending, static_cast<unsigned>(r.priority),
                    state_name(r.state));
        if (r.state == TSK_STATE_ALL_MSK_EVNT || r.state == TSK_STATE_ANY_MSK_EVNT) {
            std::printf(" (0x%08x)", static_cast<uint32_t>(r.awaited_mask));
        } else if (r.state == TSK_STATE_SMPHR_WAIT) {
            if (r.waited_name != nullptr) {
                std::printf(" (%s, 0x%p)", r.waited_name, r.waited);
            } else {
                std::printf(" (0x%p)", r.waited);
            }
        }
        std::printf("\n");
    }
    pthread_mutex_unlock(&rows_mutex);
    std::printf("\n# active tasks = %u, # creates = %u, # destroys = %u\n\n", active, created,
                destroyed);
    std::fflush(stdout);
}

// Processor time used by the task's thread, in nanoseconds. A null or deleted task, or a clock
// that cannot be read, gives 0.
uint64_t TSK_get_exec_ticks(TSK_id task) {
    if (task == nullptr) {
        return 0;
    }
    pthread_mutex_lock(&task->lock);
    // Checked under the same lock that thread_start holds when it marks the task deleted, because
    // the handle of a finished thread may no longer be valid to ask about.
    const bool alive = task->state != TSK_STATE_DELETED;
    const pthread_t thread = task->thread;
    clockid_t clock;
    const bool have_clock = alive && pthread_getcpuclockid(thread, &clock) == 0;
    pthread_mutex_unlock(&task->lock);
    if (!have_clock) {
        return 0;
    }
    const int64_t ns = clock_ns(clock);
    return ns > 0 ? static_cast<uint64_t>(ns) : 0;
}

// Elapsed real time in nanoseconds since an estimated start, not a sum over tasks. If the first
// call sees a monotonic clock of 50 s and 2 s of processor time, the start is put at 48 s, and a
// call at 60 s returns 12 s.
uint64_t TSK_get_all_exec_ticks() {
    static std::once_flag once;
    static int64_t start_estimate = 0;
    std::call_once(once, [] {
        const int64_t mono = clock_ns(CLOCK_MONOTONIC);
        const int64_t cpu = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
        // A failed processor clock reads as -1 and counts as no time used; the estimate itself is
        // kept from going below zero.
        const int64_t estimate = mono - (cpu > 0 ? cpu : 0);
        start_estimate = estimate > 0 ? estimate : 0;
    });
    const int64_t now = clock_ns(CLOCK_MONOTONIC);
    if (now < 0) {
        return 0;
    }
    return static_cast<uint64_t>(now - start_estimate);
}

// ---------------------------------------------------------------------------
// Thread-local slots

struct TSK_tls_type_struct {
    pthread_key_t key;
};

// The destructor may be null; otherwise it runs at the end of each thread that still has a
// non-null value in the slot. Null is returned both when memory runs out and when the system has
// no more keys.
TSK_tls_type TSK_tls_allocate(void (*destructor)(void* value)) {
    auto* slot = static_cast<TSK_tls_type>(std::malloc(sizeof(TSK_tls_type_struct)));
    if (slot == nullptr) {
        return nullptr;
    }
    if (pthread_key_create(&slot->key, destructor) != 0) {
        std::free(slot);
        return nullptr;
    }
    return slot;
}

void TSK_tls_free(TSK_tls_type slot) {
    if (slot == nullptr) {
        return;
    }
    // Deleting a key does not run its destructor, so values that threads still hold in the slot
    // must be released by the caller beforehand.
    pthread_key_delete(slot->key);
    std::free(slot);
}

void* TSK_tls_get(TSK_tls_type slot) { return pthread_getspecific(slot->key); }

// Returns the old value, which the caller now has to look after, since the slot's destructor will
// see just the new one. If the store fails it is reported by a trap and the old value stays in
// place.
void* TSK_tls_set(TSK_tls_type slot, void* value) {
    void* previous = pthread_getspecific(slot->key);
    if (pthread_setspecific(slot->key, value) != 0) {
        RTL_rprt_trap(RTL_TRAP_TLS_SET, 2, slot, slot->key);
    }
    return previous;
}

// Nothing to prepare: each slot gets its key in TSK_tls_allocate.
void TSK_tls_pwrp() {}

void TSK_tls_pwrdn() {}
