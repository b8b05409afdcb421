#pragma once
// Notification lists: a module announces a change to any number of listeners
// by calling them synchronously, on the sending task, in the order they
// registered, before the send returns.
//
// A listener is identified by (callback, context, kind, instance): plain
// listeners are reached by UTL_notification_send, instance listeners by
// UTL_notification_send_instance for their own instance only.
//
// Every operation holds the list's semaphore, and a send holds it while the
// callbacks run: callbacks of one list never run concurrently. The semaphore
// is recursive, so a callback may register and unregister on its own list
// (a listener unregistered during a send is only marked, and freed when the
// send ends). A callback must not wait for another task that sends on, or
// registers with, the same list.

#include <cstdint>

#include "engine/platform/os/tsk.h"

// The payload is the sender's, valid only during the call.
using UTL_notification_cb_type = void (*)(void* payload, void* context);

// Plain and instance listeners.
constexpr uint8_t UTL_NOTIFICATION_KIND_PLAIN = 0;
constexpr uint8_t UTL_NOTIFICATION_KIND_INSTANCE = 1;

struct UTL_notification_list_type {
    TSK_mem_hndl_type head;  // first listener node
    TSK_smphr_type smphr;    // "&p_list->smphr", recursive
    // Non-zero while a send walks the list: the depth of nested sends, since a
    // callback may send on its own list and only the outermost send may free
    // the nodes marked removed.
    uint8_t sending;
};

// Results of the registrations.
constexpr int UTL_NOTIFICATION_NO_MEMORY = 0;
constexpr int UTL_NOTIFICATION_ADDED = 1;
constexpr int UTL_NOTIFICATION_ALREADY = 2;

void UTL_notification_init(UTL_notification_list_type* list);
// 1 added, 2 already registered (nothing added), 0 no memory.
int UTL_notification_register(UTL_notification_list_type* list, UTL_notification_cb_type callback,
                              void* context);
int UTL_notification_register_instance(const void* instance, UTL_notification_list_type* list,
                                       UTL_notification_cb_type callback, void* context);
// 1 when the listener was found and removed, else 0.
int UTL_notification_unregister(UTL_notification_list_type* list, UTL_notification_cb_type callback,
                                void* context);
int UTL_notification_unregister_instance(const void* instance, UTL_notification_list_type* list,
                                         UTL_notification_cb_type callback, void* context);
// Returns 1.
int UTL_notification_unregister_all(UTL_notification_list_type* list);
// Calls every plain listener with (payload, its context).
void UTL_notification_send(UTL_notification_list_type* list, void* payload);
// Calls every instance listener of `instance` with (payload, its context).
void UTL_notification_send_instance(const void* instance, UTL_notification_list_type* list,
                                    void* payload);
// Writes the number of nodes (those waiting to be freed included), at most
// 255, and returns 1; 0 when list or count is null.
int UTL_notification_count_get(UTL_notification_list_type* list, uint8_t* count);
// Removes every listener and destroys the semaphore. From within one of the
// list's own callbacks it reports a trap; when the handler returns, every
// listener is dropped but the list stays usable until the send ends.
void UTL_notification_destroy(UTL_notification_list_type* list);
