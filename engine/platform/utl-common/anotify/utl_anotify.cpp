#include "engine/platform/utl-common/anotify/utl_anotify.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/platform/rtl/rtl_trap.h"

namespace {

// Where a slot stands. A slot is pending from its send until its run takes it,
// or an unregistration or the deinitialisation of its queue cancels it.
constexpr uint8_t kSlotUnused = 0;
constexpr uint8_t kSlotPending = 1;
constexpr uint8_t kSlotRunning = 2;
constexpr uint8_t kSlotDone = 3;
constexpr uint8_t kSlotCancelled = 4;

// The lock of queued sends guards the slots' states and the listeners'
// pending lists. It is process-wide rather than per notifier because a run
// must be able to take it after its notifier has been freed; it is never held
// while a listener or a release function runs.
std::mutex g_queued_mutex;
// Signalled whenever a call ends, for unregistrations waiting on it.
std::condition_variable g_call_ended;

void pending_link(UTL_anotify_node_type* node, UTL_anotify_slot_type* slot) {
    slot->node = node;
    slot->pending_prev = nullptr;
    slot->pending_next = node->pending;
    if (node->pending != nullptr) {
        node->pending->pending_prev = slot;
    }
    node->pending = slot;
}

void pending_unlink(UTL_anotify_slot_type* slot) {
    UTL_anotify_node_type* node = slot->node;
    if (slot->pending_prev != nullptr) {
        slot->pending_prev->pending_next = slot->pending_next;
    } else {
        node->pending = slot->pending_next;
    }
    if (slot->pending_next != nullptr) {
        slot->pending_next->pending_prev = slot->pending_prev;
    }
    slot->node = nullptr;
    slot->pending_next = nullptr;
    slot->pending_prev = nullptr;
}

// Under the lock of queued sends: a slot whose run will never call its
// listener leaves the listener's pending list.
void cancel_slot(UTL_anotify_slot_type* slot) {
    slot->state = kSlotCancelled;
    if (slot->node != nullptr) {
        pending_unlink(slot);
    }
}

// Whoever drops the last reference releases the payload and frees the
// workspace.
void drop_reference(UTL_anotify_wksp_type* wksp) {
    if (__atomic_sub_fetch(&wksp->references, 1, __ATOMIC_ACQ_REL) == 0) {
        if (wksp->release != nullptr) {
            wksp->release(wksp->payload);
        }
        std::free(wksp);
    }
}

// The work-queue callback of every slot, on the task that serves the
// listener's queue.
void run_slot(TSK_workq_type_struct*, void* user_data) {
    auto* slot = static_cast<UTL_anotify_slot_type*>(user_data);
    UTL_anotify_wksp_type* wksp = slot->wksp;
    const TSK_id self = TSK_get_id();
    bool call = false;
    {
        std::lock_guard<std::mutex> lock(g_queued_mutex);
        if (slot->state == kSlotPending) {
            slot->state = kSlotRunning;
            slot->runner = self;
            call = true;
        }
    }
    if (call) {
        if (slot->callback != nullptr) {
            slot->callback(wksp->payload, slot->context);
        }
        std::lock_guard<std::mutex> lock(g_queued_mutex);
        slot->state = kSlotDone;
        if (slot->node != nullptr) {
            pending_unlink(slot);
        }
        g_call_ended.notify_all();
    }
    drop_reference(wksp);
}

// The work-queue discard of every slot: its queue was deinitialised with the
// slot still queued, so the run that would drop its reference never comes.
// An unregistration may have cancelled the slot meanwhile, but it drops the
// reference itself only when it took the item out of the queue, which
// cannot have happened for an item the queue still held.
void discard_slot(TSK_workq_type_struct*, void* user_data) {
    auto* slot = static_cast<UTL_anotify_slot_type*>(user_data);
    {
        std::lock_guard<std::mutex> lock(g_queued_mutex);
        if (slot->state == kSlotPending) {
            cancel_slot(slot);
        }
    }
    drop_reference(slot->wksp);
}

// Cancels every send still queued to a listener that is no longer on its
// notifier's list, waits for its calls running on other tasks, and frees it.
// Every queued send is cancelled before any wait: a send queued behind a
// running call would otherwise start as soon as that call ends, while the
// unregistration was still waiting.
void cancel_and_free(UTL_anotify_node_type* node) {
    const TSK_id self = TSK_get_id();
    // Slots taken out of their queue here: their runs will never happen, so
    // their references are dropped here, after the lock, since that may run
    // a release function.
    UTL_anotify_slot_type* unqueued = nullptr;
    {
        std::unique_lock<std::mutex> lock(g_queued_mutex);
        UTL_anotify_slot_type* slot = node->pending;
        while (slot != nullptr) {
            UTL_anotify_slot_type* next = slot->pending_next;
            if (slot->state == kSlotPending) {
                cancel_slot(slot);
                if (TSK_workq_delete_item(node->workq, &slot->workq_item) == 1) {
                    slot->pending_next = unqueued;
                    unqueued = slot;
                }
                // Otherwise the queue's task has taken the item already, or
                // the queue was deinitialised with it: its run or its discard
                // drops the reference.
            } else if (slot->state == kSlotRunning && slot->runner == self) {
                // The caller is this listener's own call (or runs under it):
                // waiting would never end.
                pending_unlink(slot);
            }
            slot = next;
        }
        // What is left are calls running on other tasks; each leaves the
        // list when it ends.
        while (node->pending != nullptr) {
            g_call_ended.wait(lock);
        }
    }
    while (unqueued != nullptr) {
        UTL_anotify_slot_type* next = unqueued->pending_next;
        drop_reference(unqueued->wksp);
        unqueued = next;
    }
    std::free(node);
}

void free_copy(void* copy) { std::free(copy); }

bool same_listener(const UTL_anotify_node_type* node, const TSK_workq_type_struct* workq,
                   UTL_anotify_cb_type callback, const void* context) {
    return node->workq == workq && node->callback == callback && node->context == context;
}

}  // namespace

void UTL_anotify_init(UTL_anotify_list_type* notifier) {
    std::memset(static_cast<void*>(notifier), 0, sizeof(*notifier));
    TSK_init_smphr(&notifier->smphr);
    notifier->smphr.name = "&list->smphr";
}

int UTL_anotify_register(UTL_anotify_list_type* notifier, TSK_workq_type_struct* workq,
                         UTL_anotify_cb_type callback, void* context) {
    TSK_reserve_smphr(&notifier->smphr);
    for (UTL_anotify_node_type* node = notifier->head; node != nullptr; node = node->next) {
        if (same_listener(node, workq, callback, context)) {
            TSK_release_smphr(&notifier->smphr);
            return 1;
        }
    }
    auto* node = static_cast<UTL_anotify_node_type*>(std::calloc(1, sizeof(UTL_anotify_node_type)));
    if (node == nullptr) {
        TSK_release_smphr(&notifier->smphr);
        return 0;
    }
    node->workq = workq;
    node->callback = callback;
    node->context = context;
    node->next = notifier->head;
    if (notifier->head != nullptr) {
        notifier->head->prev = node;
    }
    notifier->head = node;
    ++notifier->count;
    TSK_release_smphr(&notifier->smphr);
    return 1;
}

int UTL_anotify_registrar_reg(UTL_anotify_list_type* notifier, TSK_workq_type_struct* workq,
                              UTL_anotify_cb_type callback, void* context) {
    return UTL_anotify_register(notifier, workq, callback, context);
}

int UTL_anotify_unregister(UTL_anotify_list_type* notifier, TSK_workq_type_struct* workq,
                           UTL_anotify_cb_type callback, void* context) {
    TSK_reserve_smphr(&notifier->smphr);
    UTL_anotify_node_type* node = notifier->head;
    while (node != nullptr && !same_listener(node, workq, callback, context)) {
        node = node->next;
    }
    if (node == nullptr) {
        TSK_release_smphr(&notifier->smphr);
        return 0;
    }
    if (node->prev != nullptr) {
        node->prev->next = node->next;
    } else {
        notifier->head = node->next;
    }
    if (node->next != nullptr) {
        node->next->prev = node->prev;
    }
    --notifier->count;
    // Off the list, no further send reaches the node; the cancelling may wait
    // for a running call, which may itself use the notifier.
    TSK_release_smphr(&notifier->smphr);
    cancel_and_free(node);
    return 1;
}

int UTL_anotify_registrar_unreg(UTL_anotify_list_type* notifier, TSK_workq_type_struct* workq,
                                UTL_anotify_cb_type callback, void* context) {
    return UTL_anotify_unregister(notifier, workq, callback, context);
}

void UTL_anotify_unregister_all(UTL_anotify_list_type* notifier) {
    TSK_reserve_smphr(&notifier->smphr);
    UTL_anotify_node_type* node = notifier->head;
    notifier->head = nullptr;
    notifier->count = 0;
    TSK_release_smphr(&notifier->smphr);
    while (node != nullptr) {
        UTL_anotify_node_type* next = node->next;
        cancel_and_free(node);
        node = next;
    }
}

void UTL_anotify_free(UTL_anotify_list_type* notifier) {
    UTL_anotify_unregister_all(notifier);
    TSK_dstry_smphr(&notifier->smphr);
}

int UTL_anotify_send(UTL_anotify_list_type* notifier, void* payload,
                     UTL_anotify_release_type release) {
    TSK_reserve_smphr(&notifier->smphr);
    if (notifier->head == nullptr) {
        TSK_release_smphr(&notifier->smphr);
        if (release != nullptr) {
            release(payload);
        }
        return 1;
    }
    const size_t size =
        sizeof(UTL_anotify_wksp_type) + size_t{notifier->count} * sizeof(UTL_anotify_slot_type);
    auto* wksp = static_cast<UTL_anotify_wksp_type*>(std::calloc(1, size));
    if (wksp == nullptr) {
        TSK_release_smphr(&notifier->smphr);
        return 0;
    }
    wksp->references = 1;  // the sender's own, until every slot is queued
    wksp->payload = payload;
    wksp->release = release;

    uint32_t idx = 0;
    for (UTL_anotify_node_type* node = notifier->head; node != nullptr; node = node->next, ++idx) {
        if (idx >= notifier->count) {
            // The workspace has no slot for this listener.
            RTL_TRAP_MSG("Invalid listener count");
            break;
        }
        UTL_anotify_slot_type* slot = &wksp->listeners[idx];
        __atomic_add_fetch(&wksp->references, 1, __ATOMIC_ACQ_REL);
        slot->callback = node->callback;
        slot->context = node->context;
        slot->wksp = wksp;
        slot->workq_item.name = "&wksp->listeners[idx].workq_item";
        slot->workq_item.discard = discard_slot;
        int queued;
        {
            std::lock_guard<std::mutex> lock(g_queued_mutex);
            slot->state = kSlotPending;
            pending_link(node, slot);
            queued = _TSK_workq_init_and_add_item(node->workq, &slot->workq_item, TSK_get_timer(),
                                                  0, run_slot, slot);
            if (queued == 0) {
                pending_unlink(slot);
            }
        }
        if (queued == 0) {
            // Never the last reference: the sender still holds its own.
            __atomic_sub_fetch(&wksp->references, 1, __ATOMIC_ACQ_REL);
            std::memset(static_cast<void*>(slot), 0, sizeof(*slot));
            slot->state = kSlotUnused;
        }
    }
    TSK_release_smphr(&notifier->smphr);
    drop_reference(wksp);
    return 1;
}

int UTL_anotify_send_copy(UTL_anotify_list_type* notifier, const void* data, uint32_t size) {
    void* copy = std::malloc(size != 0 ? size : 1);
    if (copy == nullptr) {
        return 0;
    }
    if (size != 0) {
        std::memcpy(copy, data, size);
    }
    if (UTL_anotify_send(notifier, copy, free_copy) == 0) {
        std::free(copy);
        return 0;
    }
    return 1;
}
