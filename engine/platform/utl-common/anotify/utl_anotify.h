#pragma once
// Asynchronous notifiers: a send hands one payload to every listener's own
// work queue and returns at once; each listener is called later on the task
// that serves its queue, and the payload is released once, by whichever task
// finishes with it last.
//
// A listener is identified by (work queue, callback, context).
//
// Unregistering a listener also cancels the sends already queued to it: no
// call of that listener starts after UTL_anotify_unregister returns. A call
// already running on another task is waited for, so the listener's context
// may be freed afterwards; a callback may unregister itself (or any listener)
// without waiting on itself, but must not wait for the task that unregisters
// it.
//
// A send still queued on a work queue that is deinitialised is dropped
// without calling its listener; the payload is still released once.
//
// Lock order: the notifier's semaphore, then the process-wide lock of queued
// sends, then a work queue's semaphore. No lock is held while a listener or a
// release function runs.

#include <cstdint>

#include "engine/platform/os/tsk.h"
#include "engine/platform/os/tsk_workq.h"

using UTL_anotify_cb_type = void (*)(void* payload, void* context);
using UTL_anotify_release_type = void (*)(void* payload);

struct UTL_anotify_slot_type;

// Heap, zero-filled.
struct UTL_anotify_node_type {
    UTL_anotify_node_type* next;
    UTL_anotify_node_type* prev;
    TSK_workq_type_struct* workq;
    UTL_anotify_cb_type callback;
    void* context;
    // Slots of sends queued to this listener and not yet finished; guarded by
    // the lock of queued sends.
    UTL_anotify_slot_type* pending;
};

struct UTL_anotify_list_type {
    TSK_smphr_type smphr;  // "&list->smphr"
    UTL_anotify_node_type* head;
    uint32_t count;
};

struct UTL_anotify_wksp_type;

// One listener's share of a send.
struct UTL_anotify_slot_type {
    TSK_workq_item_type workq_item;  // "&wksp->listeners[idx].workq_item"
    UTL_anotify_cb_type callback;
    void* context;
    UTL_anotify_wksp_type* wksp;
    // Guarded by the lock of queued sends: where the slot stands, the task
    // running its call, and its place in the listener's pending list (node
    // null once it is out of that list).
    uint8_t state;
    TSK_id runner;
    UTL_anotify_node_type* node;
    UTL_anotify_slot_type* pending_next;
    UTL_anotify_slot_type* pending_prev;
};

// The workspace of one send: a header and a slot per listener in one block.
struct UTL_anotify_wksp_type {
    int32_t references;  // atomic only
    void* payload;
    UTL_anotify_release_type release;
    UTL_anotify_slot_type listeners[];
};

void UTL_anotify_init(UTL_anotify_list_type* notifier);
// 1 when added or already registered, 0 when no memory.
int UTL_anotify_register(UTL_anotify_list_type* notifier, TSK_workq_type_struct* workq,
                         UTL_anotify_cb_type callback, void* context);
int UTL_anotify_registrar_reg(UTL_anotify_list_type* notifier, TSK_workq_type_struct* workq,
                              UTL_anotify_cb_type callback, void* context);
// 1 when found (and its queued sends cancelled), else 0.
int UTL_anotify_unregister(UTL_anotify_list_type* notifier, TSK_workq_type_struct* workq,
                           UTL_anotify_cb_type callback, void* context);
int UTL_anotify_registrar_unreg(UTL_anotify_list_type* notifier, TSK_workq_type_struct* workq,
                                UTL_anotify_cb_type callback, void* context);
// Unregisters every listener.
void UTL_anotify_unregister_all(UTL_anotify_list_type* notifier);
// Unregisters every listener and destroys the semaphore.
void UTL_anotify_free(UTL_anotify_list_type* notifier);
// 1 when queued to every listener that could take it (and the payload is
// released after the last call, at once without listeners); 0 when the
// workspace cannot be allocated: nothing queued, the caller keeps the payload.
int UTL_anotify_send(UTL_anotify_list_type* notifier, void* payload,
                     UTL_anotify_release_type release);
// Sends a heap copy of the data, freed after the last call. 1, or 0 (nothing
// sent) when the copy or the send fails.
int UTL_anotify_send_copy(UTL_anotify_list_type* notifier, const void* data, uint32_t size);
