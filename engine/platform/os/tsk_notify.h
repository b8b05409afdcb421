#pragma once
// Notification lists: ordered lists of subscriber callbacks that a module
// calls in ascending priority order. The subscriber record belongs to the
// subscriber and sits in at most one list at a time.
//
// The task service keeps two lists of its own, task control and task
// deletion (engine/platform/os/tsk_notify_internal.h).

#include <cstdint>

#include "engine/platform/os/tsk.h"

// Called with the sender's argument and the subscriber's user data.
using TSK_ntfctn_cb_type = void (*)(void* argument, void* user_data);

struct TSK_ntfctn_subscriber_type {
    TSK_ntfctn_subscriber_type* next;
    int32_t priority;  // signed: ascending order, lowest first
    TSK_ntfctn_cb_type callback;
    void* user_data;
};

struct TSK_ntfctn_list_type {
    TSK_ntfctn_subscriber_type* first;
    TSK_smphr_type smphr;  // recursive, so a callback may use the list
};

// Initialiser of a statically defined, empty notification list.
#define TSK_NTFCTN_LIST_STATIC_INIT \
    { nullptr, TSK_SMPHR_STATIC_INIT }

// Kinds of a task-control notification.
constexpr uint32_t TSK_CTRL_NTFCTN_STARTED = 0;
constexpr uint32_t TSK_CTRL_NTFCTN_ENDED = 1;

// Argument of a send on the task-control list.
struct TSK_ctrl_ntfctn_arg_type {
    uint32_t kind;  // TSK_CTRL_NTFCTN_*
    void* pointer;  // always null
};

// Empties the list and initialises its semaphore.
void TSK_ntfctn_init(TSK_ntfctn_list_type* list);
// 0, or -1 when list or subscriber is null or the subscriber is already in
// the list. Among equal priorities the newcomer goes first.
int TSK_ntfctn_start(TSK_ntfctn_list_type* list, TSK_ntfctn_subscriber_type* subscriber,
                     int32_t priority, TSK_ntfctn_cb_type callback, void* user_data);
// 0, or -1 for null arguments or a subscriber that is not in the list.
int TSK_ntfctn_stop(TSK_ntfctn_list_type* list, TSK_ntfctn_subscriber_type* subscriber);
// Calls every subscriber in list order with the list's semaphore held; a
// callback may unregister itself.
void TSK_ntfctn_send(TSK_ntfctn_list_type* list, void* argument);
// Reports the trap RTL_TRAP_NTFCTN_IN_USE when subscribers remain, then
// destroys the semaphore.
void TSK_ntfctn_delete(TSK_ntfctn_list_type* list);
