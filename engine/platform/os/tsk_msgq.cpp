#include "engine/platform/os/tsk_msgq.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/os/tsk_notify_internal.h"

namespace {

// The deletion hook comes before every other subscriber of the list.
constexpr int32_t kDeletionHookPriority = INT32_MIN;

// Holds the queue's semaphore, and its own buffer block locked, for a scope.
class QueueGuard {
public:
    explicit QueueGuard(UTL_tsk_queue_type* queue) : mQueue(queue) {
        TSK_reserve_smphr(&mQueue->smphr);
        mBlock = mQueue->buffer_block;
        if (mBlock != nullptr) {
            mQueue->buffer = static_cast<uint8_t*>(TSK_mem_lock(mBlock));
        }
    }
    ~QueueGuard() {
        // The block may have been freed meanwhile (free, deletion hook).
        if (mBlock != nullptr && mQueue->buffer_block == mBlock) {
            TSK_mem_unlock(mBlock);
        }
        TSK_release_smphr(&mQueue->smphr);
    }
    QueueGuard(const QueueGuard&) = delete;
    QueueGuard& operator=(const QueueGuard&) = delete;

private:
    UTL_tsk_queue_type* mQueue;
    TSK_mem_hndl_type mBlock;
};

uint8_t* slot(UTL_tsk_queue_type* queue, uint32_t index) {
    return queue->buffer + static_cast<size_t>(index) * queue->msg_size;
}

uint32_t next_index(const UTL_tsk_queue_type* queue, uint32_t index) {
    return index + 1 == queue->capacity ? 0 : index + 1;
}

uint32_t previous_index(const UTL_tsk_queue_type* queue, uint32_t index) {
    return index == 0 ? queue->capacity - 1 : index - 1;
}

void discard_message(UTL_tsk_queue_type* queue, uint32_t index) {
    if (queue->discard != nullptr) {
        queue->discard(slot(queue, index));
    }
}

void send_events_to_attached(UTL_tsk_queue_type* queue) {
    for (UTL_tsk_queue_attachment_type* a = queue->attached; a != nullptr; a = a->next) {
        TSK_send_evnt(a->task, a->events);
    }
}

bool is_attached(const UTL_tsk_queue_type* queue, TSK_id task) {
    for (const UTL_tsk_queue_attachment_type* a = queue->attached; a != nullptr; a = a->next) {
        if (a->task == task) {
            return true;
        }
    }
    return false;
}

bool any_attached_alive(const UTL_tsk_queue_type* queue) {
    for (const UTL_tsk_queue_attachment_type* a = queue->attached; a != nullptr; a = a->next) {
        if (!TSK_deleted(a->task)) {
            return true;
        }
    }
    return false;
}

void remove_attachments_of(UTL_tsk_queue_type* queue, TSK_id task) {
    UTL_tsk_queue_attachment_type** link = &queue->attached;
    while (*link != nullptr) {
        UTL_tsk_queue_attachment_type* a = *link;
        if (a->task == task) {
            *link = a->next;
            std::free(a);
        } else {
            link = &a->next;
        }
    }
}

// Discards every message, oldest first, and wakes all waiting pushers.
void discard_all(UTL_tsk_queue_type* queue) {
    uint32_t index = queue->read_idx;
    for (int32_t i = 0; i < queue->count; ++i) {
        discard_message(queue, index);
        index = next_index(queue, index);
    }
    queue->count = 0;
    queue->read_idx = 0;
    queue->write_idx = 0;
    TSK_broadcast_cond(&queue->cond);
}

// Leaves the queue as UTL_tsk_queue_pwrp did, except for its locks and its
// registration on the task-deletion list.
void free_contents(UTL_tsk_queue_type* queue) {
    discard_all(queue);
    while (queue->attached != nullptr) {
        UTL_tsk_queue_attachment_type* a = queue->attached;
        queue->attached = a->next;
        std::free(a);
    }
    if (queue->buffer_block != nullptr) {
        TSK_mem_free(&queue->buffer_block);
    }
    queue->flags = 0;
    queue->msg_size = 0;
    queue->count = 0;
    queue->capacity = 0;
    queue->read_idx = 0;
    queue->write_idx = 0;
    queue->buffer = nullptr;
    queue->buffer_block = nullptr;
}

// Called on the task-deletion list with the deleted task.
void deletion_hook(void* argument, void* user_data) {
    auto* queue = static_cast<UTL_tsk_queue_type*>(user_data);
    QueueGuard guard(queue);
    remove_attachments_of(queue, static_cast<TSK_id>(argument));
    if (queue->attached != nullptr) {
        return;
    }
    if ((queue->flags & UTL_TSK_QUEUE_FLAG_FREE_ORPHAN) != 0) {
        free_contents(queue);
    } else {
        discard_all(queue);
    }
}

UTL_tsk_queue_attachment_type* new_attachment(TSK_id task, TSK_evnt_type events) {
    auto* a = static_cast<UTL_tsk_queue_attachment_type*>(
        std::malloc(sizeof(UTL_tsk_queue_attachment_type)));
    if (a != nullptr) {
        a->task = task;
        a->events = events;
        a->next = nullptr;
    }
    return a;
}

// The common part of both initialisations; the buffer (and its block) are
// set by the caller under the same semaphore.
int init_common(UTL_tsk_queue_type* queue, uint32_t flags, TSK_id task, TSK_evnt_type events,
                UTL_tsk_queue_discard_type discard, uint8_t* buffer, TSK_mem_hndl_type block,
                uint32_t msg_size, uint32_t capacity) {
    UTL_tsk_queue_attachment_type* attachment = new_attachment(task, events);
    if (attachment == nullptr) {
        if (block != nullptr) {
            TSK_mem_free(&block);
        }
        return 0;
    }
    {
        QueueGuard guard(queue);
        // Initialised again without a free: the old block would be lost.
        if (queue->buffer_block != nullptr && queue->buffer_block != block) {
            TSK_mem_free(&queue->buffer_block);
        }
        if (block != nullptr) {
            buffer = static_cast<uint8_t*>(TSK_mem_lock(block));
            TSK_mem_unlock(block);
        }
        queue->flags = flags;
        queue->msg_size = msg_size;
        queue->capacity = capacity;
        queue->discard = discard;
        queue->buffer = buffer;
        queue->buffer_block = block;
        queue->count = 0;
        queue->read_idx = 0;
        queue->write_idx = 0;
        attachment->next = queue->attached;
        queue->attached = attachment;
    }
    // Registered outside the queue's semaphore: the hook takes that semaphore
    // while the list's is held, so the list's must never be taken inside it.
    TSK_ntfctn_start(&tsk_ntfctn_state().dltn, &queue->dltn_subscriber, kDeletionHookPriority,
                     deletion_hook, queue);
    return 1;
}

int push(UTL_tsk_queue_type* queue, const void* message, uint8_t mode, bool timed,
         int32_t timeout_ms) {
    const uint32_t start = TSK_get_timer();
    QueueGuard guard(queue);
    if (queue->attached == nullptr) {
        return 0;
    }
    const bool pusher_attached = is_attached(queue, TSK_get_id());
    if (!any_attached_alive(queue) || queue->capacity == 0) {
        return 0;
    }
    if (queue->count >= static_cast<int32_t>(queue->capacity)) {
        const uint8_t policy = timed ? 0 : (mode >> 1) & 7;
        switch (policy) {
            case 0: {
                // An attached pusher would wait for itself to pop.
                if (pusher_attached) {
                    return 0;
                }
                const uint32_t deadline = start + static_cast<uint32_t>(timeout_ms);
                while (queue->count >= static_cast<int32_t>(queue->capacity) &&
                       any_attached_alive(queue)) {
                    const int waited =
                        (!timed || timeout_ms == -1)
                            ? TSK_wait_cond(&queue->cond, &queue->smphr)
                            : TSK_wait_cond_wto(&queue->cond, &queue->smphr, deadline);
                    if (waited != 0) {
                        return 0;
                    }
                }
                // The queue may have been freed or re-initialised meanwhile.
                if (!any_attached_alive(queue) || queue->capacity == 0 ||
                    queue->buffer == nullptr ||
                    queue->count >= static_cast<int32_t>(queue->capacity)) {
                    return 0;
                }
                break;
            }
            case 2:
                discard_message(queue, queue->read_idx);
                queue->read_idx = next_index(queue, queue->read_idx);
                --queue->count;
                break;
            case 3:
                --queue->count;
                queue->write_idx = previous_index(queue, queue->write_idx);
                discard_message(queue, queue->write_idx);
                break;
            case 4:
                discard_all(queue);
                break;
            default:
                return 0;
        }
    }
    if ((mode & UTL_TSK_QUEUE_PUSH_FRONT) != 0) {
        queue->read_idx = previous_index(queue, queue->read_idx);
        std::memcpy(slot(queue, queue->read_idx), message, queue->msg_size);
    } else {
        std::memcpy(slot(queue, queue->write_idx), message, queue->msg_size);
        queue->write_idx = next_index(queue, queue->write_idx);
    }
    ++queue->count;
    send_events_to_attached(queue);
    return 1;
}

}  // namespace

void UTL_tsk_queue_pwrp(UTL_tsk_queue_type* queue) {
    std::memset(static_cast<void*>(queue), 0, sizeof(*queue));
    TSK_init_smphr(&queue->smphr);
    queue->smphr.name = "&queue->smphr";
    TSK_init_cond(&queue->cond);
    queue->cond.name = "&queue->cond";
}

int UTL_tsk_queue_init_ex(UTL_tsk_queue_type* queue, uint32_t flags, TSK_id task,
                          TSK_evnt_type events, UTL_tsk_queue_discard_type discard, void* buffer,
                          uint32_t msg_size, uint32_t capacity) {
    return init_common(queue, flags, task, events, discard, static_cast<uint8_t*>(buffer), nullptr,
                       msg_size, capacity);
}

int UTL_tsk_queue_init_mhndl(UTL_tsk_queue_type* queue, uint32_t flags, TSK_id task,
                             TSK_evnt_type events, UTL_tsk_queue_discard_type discard,
                             uint32_t msg_size, uint32_t capacity) {
    const uint64_t bytes = static_cast<uint64_t>(msg_size) * capacity;
    if (bytes > UINT32_MAX) {
        return 0;
    }
    TSK_mem_hndl_type block =
        TSK_mem_allocate(static_cast<uint32_t>(bytes), TSK_MEM_FLAG_NO_OWNER, nullptr);
    if (block == nullptr) {
        return 0;
    }
    return init_common(queue, flags, task, events, discard, nullptr, block, msg_size, capacity);
}

int UTL_tsk_queue_attach_task(UTL_tsk_queue_type* queue, TSK_id task, TSK_evnt_type events) {
    UTL_tsk_queue_attachment_type* attachment = new_attachment(task, events);
    if (attachment == nullptr) {
        return 0;
    }
    QueueGuard guard(queue);
    attachment->next = queue->attached;
    queue->attached = attachment;
    if (queue->count > 0) {
        TSK_send_evnt(task, events);
    }
    return 1;
}

void UTL_tsk_queue_detach_task(UTL_tsk_queue_type* queue, TSK_id task) {
    QueueGuard guard(queue);
    remove_attachments_of(queue, task);
}

int UTL_tsk_queue_push(UTL_tsk_queue_type* queue, const void* message, uint8_t mode) {
    return push(queue, message, mode, false, -1);
}

int UTL_tsk_queue_push_wto(UTL_tsk_queue_type* queue, const void* message, uint8_t mode,
                           int32_t timeout_ms) {
    return push(queue, message, mode, true, timeout_ms);
}

int UTL_tsk_queue_pop(UTL_tsk_queue_type* queue, void* out) {
    QueueGuard guard(queue);
    if (queue->count <= 0) {
        return 0;
    }
    std::memcpy(out, slot(queue, queue->read_idx), queue->msg_size);
    queue->read_idx = next_index(queue, queue->read_idx);
    TSK_signal_cond(&queue->cond);
    --queue->count;
    // A receiver that pops one message per wake-up comes back for the rest.
    if ((queue->flags & UTL_TSK_QUEUE_FLAG_NO_RENOTIFY) == 0 && queue->count > 0) {
        send_events_to_attached(queue);
    }
    return 1;
}

int32_t UTL_tsk_queue_get_cnt(UTL_tsk_queue_type* queue) {
    QueueGuard guard(queue);
    return queue->count;
}

void UTL_tsk_queue_trigger(UTL_tsk_queue_type* queue) {
    QueueGuard guard(queue);
    if (queue->count > 0) {
        send_events_to_attached(queue);
    }
}

void UTL_tsk_queue_clear(UTL_tsk_queue_type* queue) {
    QueueGuard guard(queue);
    discard_all(queue);
}

void UTL_tsk_queue_free(UTL_tsk_queue_type* queue) {
    {
        QueueGuard guard(queue);
        free_contents(queue);
    }
    // Outside the queue's semaphore, for the lock order the hook needs.
    TSK_ntfctn_stop(&tsk_ntfctn_state().dltn, &queue->dltn_subscriber);
}

void UTL_tsk_queue_pwrdn(UTL_tsk_queue_type* queue) {
    UTL_tsk_queue_free(queue);
    TSK_dstry_smphr(&queue->smphr);
    TSK_delete_cond(&queue->cond);
}
