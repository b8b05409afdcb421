#include "engine/platform/os/tsk_workq.h"

namespace {

// Width of the due window: a point at most this far behind the timer is due.
constexpr uint32_t kDueWindowMs = 600000;
// Items queued between the due window and this far in the past are pushed to
// the far end of the timer's range instead of being taken as far ahead.
constexpr uint32_t kStaleLimitMs = 87000000;

TSK_smphr_type g_workq_list_smphr = TSK_SMPHR_STATIC_INIT;
TSK_workq_type_struct* g_workq_list = nullptr;  // guarded by g_workq_list_smphr

// The signature is read before the queue's semaphore is taken, possibly while
// another thread invalidates the queue.
bool is_valid(const TSK_workq_type_struct* queue) {
    return __atomic_load_n(&queue->signature, __ATOMIC_ACQUIRE) == TSK_WORKQ_SIGNATURE;
}

// Takes the queue's semaphore when the queue is valid, before and after.
bool reserve_valid(TSK_workq_type_struct* queue) {
    if (!is_valid(queue)) {
        return false;
    }
    TSK_reserve_smphr(&queue->smphr);
    if (!is_valid(queue)) {
        TSK_release_smphr(&queue->smphr);
        return false;
    }
    return true;
}

bool is_due(uint32_t due, uint32_t now) { return static_cast<uint32_t>(now - due) < kDueWindowMs; }

uint32_t order_key(uint32_t due, uint32_t now) {
    return static_cast<uint32_t>(due - now + (kDueWindowMs - 1));
}

// Removes the item from the queue's list; whether it was there.
bool unlink_item(TSK_workq_type_struct* queue, TSK_workq_item_type* item) {
    for (TSK_workq_item_type** link = &queue->first; *link != nullptr; link = &(*link)->next) {
        if (*link == item) {
            *link = item->next;
            item->next = nullptr;
            return true;
        }
    }
    return false;
}

// Links the item after every item whose key is not greater than its own, so
// equal due points keep their insertion order.
void insert_item(TSK_workq_type_struct* queue, TSK_workq_item_type* item, uint32_t now) {
    const uint32_t key = order_key(item->due, now);
    TSK_workq_item_type** link = &queue->first;
    while (*link != nullptr && order_key((*link)->due, now) <= key) {
        link = &(*link)->next;
    }
    item->next = *link;
    *link = item;
}

bool find_item(const TSK_workq_type_struct* queue, const TSK_workq_item_type* item) {
    for (const TSK_workq_item_type* i = queue->first; i != nullptr; i = i->next) {
        if (i == item) {
            return true;
        }
    }
    return false;
}

}  // namespace

void TSK_workq_init(TSK_workq_type_struct* queue, TSK_id owner, TSK_evnt_type events) {
    TSK_init_smphr(&queue->smphr);
    queue->smphr.name = "&wq->smphr";
    queue->owner = owner;
    queue->events = events;
    queue->first = nullptr;
    TSK_init_te(&queue->timer);

    TSK_reserve_smphr(&g_workq_list_smphr);
    // A queue initialised twice without a deinit must not be linked twice.
    bool listed = false;
    for (TSK_workq_type_struct* q = g_workq_list; q != nullptr; q = q->next) {
        if (q == queue) {
            listed = true;
            break;
        }
    }
    if (!listed) {
        queue->next = g_workq_list;
        g_workq_list = queue;
    }
    __atomic_store_n(&queue->signature, TSK_WORKQ_SIGNATURE, __ATOMIC_RELEASE);
    TSK_release_smphr(&g_workq_list_smphr);
}

int TSK_workq_deinit(TSK_workq_type_struct* queue) {
    if (!reserve_valid(queue)) {
        return 0;
    }
    __atomic_store_n(&queue->signature, TSK_WORKQ_DEAD_SIGNATURE, __ATOMIC_RELEASE);
    // The dropped items stay chained until the queue's semaphore is gone, so
    // that their discard runs without it (and may take locks ordered before
    // it, or free the item).
    TSK_workq_item_type* dropped = queue->first;
    for (TSK_workq_item_type* item = dropped; item != nullptr; item = item->next) {
        item->period = TSK_WORKQ_NOT_QUEUED;
    }
    queue->first = nullptr;
    TSK_stop_te(&queue->timer);
    TSK_delete_te(&queue->timer);

    TSK_reserve_smphr(&g_workq_list_smphr);
    for (TSK_workq_type_struct** link = &g_workq_list; *link != nullptr; link = &(*link)->next) {
        if (*link == queue) {
            *link = queue->next;
            break;
        }
    }
    queue->next = nullptr;
    TSK_release_smphr(&g_workq_list_smphr);

    TSK_release_smphr(&queue->smphr);
    TSK_dstry_smphr(&queue->smphr);

    while (dropped != nullptr) {
        TSK_workq_item_type* item = dropped;
        dropped = item->next;
        item->next = nullptr;
        if (item->discard != nullptr) {
            item->discard(queue, item->user_data);
        }
    }
    return 1;
}

int _TSK_workq_init_and_add_item(TSK_workq_type_struct* queue, TSK_workq_item_type* item,
                                 uint32_t due, int32_t period, TSK_workq_cb_type callback,
                                 void* user_data) {
    if (!reserve_valid(queue)) {
        return 0;
    }
    const uint32_t now = TSK_get_timer();
    const uint32_t age = now - due;
    if (age < kDueWindowMs) {
        due = now;
    } else if (age < kStaleLimitMs) {
        due = now - kStaleLimitMs;
    }
    item->due = due;
    item->period = period;
    item->callback = callback;
    item->user_data = user_data;

    unlink_item(queue, item);
    insert_item(queue, item, now);
    if (queue->first == item) {
        // The owner re-arms its timer (or runs the item) for the new head.
        TSK_send_evnt(queue->owner, queue->events);
    }
    TSK_release_smphr(&queue->smphr);
    return 1;
}

int TSK_workq_delete_item(TSK_workq_type_struct* queue, TSK_workq_item_type* item) {
    if (!reserve_valid(queue)) {
        return 0;
    }
    const bool was_first = queue->first == item;
    // Walked even for an item already marked: one queued with the "not
    // queued" period is still in the list and must not be left there.
    const bool found = unlink_item(queue, item);
    item->period = TSK_WORKQ_NOT_QUEUED;
    if (was_first) {
        TSK_send_evnt(queue->owner, queue->events);
    }
    TSK_release_smphr(&queue->smphr);
    return found ? 1 : 0;
}

int TSK_workq_has_item(TSK_workq_type_struct* queue, TSK_workq_item_type* item) {
    if (!reserve_valid(queue)) {
        return 0;
    }
    const bool queued = item->period != TSK_WORKQ_NOT_QUEUED && find_item(queue, item);
    TSK_release_smphr(&queue->smphr);
    return queued ? 1 : 0;
}

int TSK_workq_evnt_debug(TSK_workq_type_struct* queue, TSK_workq_service_info_type* info) {
    if (info != nullptr) {
        info->callback = nullptr;
        info->user_data = nullptr;
        info->lateness_ms = 0;
    }
    if (!reserve_valid(queue)) {
        return 0;
    }
    const uint32_t now = TSK_get_timer();
    TSK_workq_cb_type callback = nullptr;
    void* user_data = nullptr;
    uint32_t lateness = 0;

    TSK_workq_item_type* item = queue->first;
    if (item != nullptr && is_due(item->due, now)) {
        lateness = now - item->due;
        queue->first = item->next;
        item->next = nullptr;
        callback = item->callback;
        user_data = item->user_data;
        // Only a positive period repeats: with a negative one no later point
        // exists and the item runs once.
        if (callback != nullptr && item->period > 0) {
            const uint32_t period = static_cast<uint32_t>(item->period);
            uint32_t next = item->due + period;
            if (is_due(next, now)) {
                // Late by more than a period: skip to the first point of the
                // item's rhythm that lies ahead of now.
                const uint64_t elapsed = static_cast<uint32_t>(now - item->due);
                const uint64_t steps = elapsed / period + 1;
                next = static_cast<uint32_t>(item->due + steps * period);
            }
            item->due = next;
            insert_item(queue, item, now);
        }
    }

    if (queue->first != nullptr) {
        if (is_due(queue->first->due, now)) {
            TSK_send_evnt(queue->owner, queue->events);
        } else {
            TSK_start_te_abs(queue->events, queue->first->due, &queue->timer);
        }
    } else {
        TSK_stop_te(&queue->timer);
    }
    TSK_release_smphr(&queue->smphr);

    if (info != nullptr) {
        info->callback = callback;
        info->user_data = user_data;
        info->lateness_ms = lateness;
    }
    if (callback == nullptr) {
        return 0;
    }
    callback(queue, user_data);
    return 1;
}
