/*
 * Keeps linked lists of caller-owned callback records sorted by priority and calls them in that
 * order. Registering, removing and sending hold the list's semaphore for their whole walk, so a
 * removal from another thread waits until a running send has finished. A list must be set up by
 * TSK_ntfctn_init or the static initialiser before any of these calls.
 */
#include "engine/platform/os/tsk_notify.h"

#include "engine/platform/os/tsk_notify_internal.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

tsk_ntfctn_state_type g_state = {TSK_NTFCTN_LIST_STATIC_INIT, TSK_NTFCTN_LIST_STATIC_INIT};

}  // namespace

tsk_ntfctn_state_type& tsk_ntfctn_state() { return g_state; }

void TSK_ntfctn_init(TSK_ntfctn_list_type* list) {
    list->first = nullptr;
    TSK_init_smphr(&list->smphr);
    list->smphr.name = "&p_list->smphr";
}

int TSK_ntfctn_start(TSK_ntfctn_list_type* list, TSK_ntfctn_subscriber_type* subscriber,
                     int32_t priority, TSK_ntfctn_cb_type callback, void* user_data) {
    if (list == nullptr || subscriber == nullptr) {
        return -1;
    }
    TSK_reserve_smphr(&list->smphr);
    // The whole list is walked so that a second registration is caught even
    // when the insertion point lies before the subscriber's current place.
    TSK_ntfctn_subscriber_type* predecessor = nullptr;
    bool found_place = false;
    TSK_ntfctn_subscriber_type* last = nullptr;
    for (TSK_ntfctn_subscriber_type* s = list->first; s != nullptr; s = s->next) {
        if (s == subscriber) {
            TSK_release_smphr(&list->smphr);
            return -1;
        }
        // Only the first entry of equal or higher priority fixes the place: with 10, 20, 20
        // listed, a new 20 stops at the first 20 and gets the 10 as predecessor.
        if (!found_place && s->priority >= priority) {
            found_place = true;
            predecessor = last;
        }
        last = s;
    }
    // Every entry has a lower priority, so the newcomer goes last; in an empty list last is null
    // and it becomes the head.
    if (!found_place) {
        predecessor = last;
    }
    subscriber->priority = priority;
    subscriber->callback = callback;
    subscriber->user_data = user_data;
    if (predecessor == nullptr) {
        subscriber->next = list->first;
        list->first = subscriber;
    } else {
        subscriber->next = predecessor->next;
        predecessor->next = subscriber;
    }
    TSK_release_smphr(&list->smphr);
    return 0;
}

int TSK_ntfctn_stop(TSK_ntfctn_list_type* list, TSK_ntfctn_subscriber_type* subscriber) {
    if (list == nullptr || subscriber == nullptr) {
        return -1;
    }
    int result = -1;
    TSK_reserve_smphr(&list->smphr);
    // Walking the links instead of the records lets the head be removed like any other entry,
    // without tracking a predecessor.
    for (TSK_ntfctn_subscriber_type** link = &list->first; *link != nullptr;
         link = &(*link)->next) {
        if (*link == subscriber) {
            *link = subscriber->next;
            subscriber->next = nullptr;
            result = 0;
            break;
        }
    }
    TSK_release_smphr(&list->smphr);
    return result;
}

void TSK_ntfctn_send(TSK_ntfctn_list_type* list, void* argument) {
    TSK_reserve_smphr(&list->smphr);
    TSK_ntfctn_subscriber_type* s = list->first;
    while (s != nullptr) {
        // Read before the call: the callback may unregister its subscriber.
        TSK_ntfctn_subscriber_type* next = s->next;
        s->callback(argument, s->user_data);
        s = next;
    }
    TSK_release_smphr(&list->smphr);
}

void TSK_ntfctn_delete(TSK_ntfctn_list_type* list) {
    TSK_reserve_smphr(&list->smphr);
    TSK_ntfctn_subscriber_type* first = list->first;
    TSK_release_smphr(&list->smphr);
    // Remaining subscribers are reported but not unlinked, and the semaphore is destroyed even so
    // if the report returns.
    if (first != nullptr) {
        RTL_rprt_trap(RTL_TRAP_NTFCTN_IN_USE, 3, list, first, first->callback);
    }
    TSK_dstry_smphr(&list->smphr);
}
