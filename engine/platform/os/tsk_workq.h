#pragma once
// Work queues: a time-ordered list of callback items that one owner task
// runs, one item per service step, when it receives the queue's event bits.
// Any task may queue or delete items; only the owner serves the queue,
// because the queue's timer belongs to the owner.
//
// Times are points of the millisecond timer (TSK_get_timer). The list is
// ordered by (due - now + 599 999) mod 2^32 and an item is due when its due
// point lies within the last ten minutes, so ordering survives the 32-bit
// wrap-around without 64-bit time.
//
// Lock order: a queue's semaphore, then the semaphore of the process-wide
// list of queues.

#include <cstdint>

#include "engine/platform/os/tsk.h"

struct TSK_workq_type_struct;

using TSK_workq_cb_type = void (*)(TSK_workq_type_struct* queue, void* user_data);

// Period of an item that is in no queue.
constexpr int32_t TSK_WORKQ_NOT_QUEUED = -1;

// Owned by its user; in at most one queue.
struct TSK_workq_item_type {
    TSK_workq_item_type* next;
    TSK_workq_cb_type callback;
    void* user_data;
    uint32_t due;      // timer point
    int32_t period;    // ms: 0 runs once, > 0 repeats, TSK_WORKQ_NOT_QUEUED
    const char* name;  // label set by the user
    // Called by TSK_workq_deinit, after the queue is gone, for an item it
    // drops without running, so the user can release what the item carries;
    // it may free the item. Null: nothing to release.
    TSK_workq_cb_type discard;
};

constexpr uint32_t TSK_WORKQ_SIGNATURE = 0x514B5257;       // "WRKQ" in memory order
constexpr uint32_t TSK_WORKQ_DEAD_SIGNATURE = 0xAEB4ADA8;  // after TSK_workq_deinit

struct TSK_workq_type_struct {
    uint32_t signature;
    TSK_timer_hndl_type timer;  // wakes the owner when the first item falls due
    TSK_id owner;
    TSK_evnt_type events;  // sent to the owner when the queue needs service
    TSK_workq_item_type* first;
    TSK_smphr_type smphr;         // "&wq->smphr"
    TSK_workq_type_struct* next;  // process-wide list of queues
};

// What a service step did.
struct TSK_workq_service_info_type {
    TSK_workq_cb_type callback;  // null when nothing was run
    void* user_data;
    uint32_t lateness_ms;  // now - due of the item taken, 0 when none was due
};

void TSK_workq_init(TSK_workq_type_struct* queue, TSK_id owner, TSK_evnt_type events);
// 1 after invalidating the queue, 0 for an invalid queue. Every item is left
// not queued; each one still queued has its discard called, if set.
int TSK_workq_deinit(TSK_workq_type_struct* queue);
// Sets the item up (due point, period, callback, user data; not the name)
// and queues it, or moves it when it is already queued. 1, or 0 for an
// invalid queue.
int _TSK_workq_init_and_add_item(TSK_workq_type_struct* queue, TSK_workq_item_type* item,
                                 uint32_t due, int32_t period, TSK_workq_cb_type callback,
                                 void* user_data);
// 1 when the item was found in the list (and removed), else 0; the item is
// left not queued in any case.
int TSK_workq_delete_item(TSK_workq_type_struct* queue, TSK_workq_item_type* item);
int TSK_workq_has_item(TSK_workq_type_struct* queue, TSK_workq_item_type* item);
// The owner's service step: runs at most one due item, without the queue's
// semaphore. 1 when a callback was run, else 0. Fills `info` when given,
// also for an invalid queue.
int TSK_workq_evnt_debug(TSK_workq_type_struct* queue, TSK_workq_service_info_type* info = nullptr);
