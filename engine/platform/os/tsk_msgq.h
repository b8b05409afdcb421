#pragma once
// Task queues: a bounded ring of fixed-size messages through which any
// thread hands work to one or more receiving tasks. A push copies the
// message into the ring and sends every attached task its own event bits;
// the receiver waits for them and pops. When the ring is full the pusher's
// mode picks a policy (wait, refuse, drop oldest, replace newest, flush).
//
// Every operation runs under the queue's semaphore; events are sent with it
// held, so a receiver must not hold its own task lock while it waits for
// the queue. Attached tasks must be detached (or the queue freed) before
// their task records go away: the queue keeps their ids.

#include <cstdint>

#include "engine/platform/os/tsk.h"
#include "engine/platform/os/tsk_notify.h"

// Queue flags.
constexpr uint32_t UTL_TSK_QUEUE_FLAG_NO_RENOTIFY = 0x1;  // a pop does not re-send the events
constexpr uint32_t UTL_TSK_QUEUE_FLAG_FREE_ORPHAN =
    0x2;  // freed when the last attached task is deleted

// Push mode: bit 0 puts the message before all others; bits 1-3 are the
// policy when the queue is full.
constexpr uint8_t UTL_TSK_QUEUE_PUSH_FRONT = 0x1;
constexpr uint8_t UTL_TSK_QUEUE_FULL_WAIT = 0 << 1;  // not for an attached pusher
constexpr uint8_t UTL_TSK_QUEUE_FULL_REFUSE = 1 << 1;
constexpr uint8_t UTL_TSK_QUEUE_FULL_DROP_OLDEST = 2 << 1;
constexpr uint8_t UTL_TSK_QUEUE_FULL_REPLACE_NEWEST = 3 << 1;
constexpr uint8_t UTL_TSK_QUEUE_FULL_FLUSH = 4 << 1;
// Policies 5 to 7 refuse, as UTL_TSK_QUEUE_FULL_REFUSE does.

// Called with a message that the queue throws away.
using UTL_tsk_queue_discard_type = void (*)(void* message);

struct UTL_tsk_queue_attachment_type {
    TSK_id task;
    TSK_evnt_type events;
    UTL_tsk_queue_attachment_type* next;
};

// Caller-allocated.
struct UTL_tsk_queue_type {
    uint32_t flags;                           // UTL_TSK_QUEUE_FLAG_*
    UTL_tsk_queue_attachment_type* attached;  // newest first
    TSK_smphr_type smphr;                     // "&queue->smphr"
    TSK_cond_type cond;                       // "&queue->cond": pushers waiting for a free slot
    uint32_t msg_size;                        // bytes
    int32_t count;
    uint32_t capacity;  // messages
    uint32_t read_idx;
    uint32_t write_idx;
    UTL_tsk_queue_discard_type discard;
    uint8_t* buffer;                             // capacity * msg_size bytes
    TSK_mem_hndl_type buffer_block;              // when the queue allocated the buffer
    TSK_ntfctn_subscriber_type dltn_subscriber;  // on the task-deletion list
};

// Must precede every other operation.
void UTL_tsk_queue_pwrp(UTL_tsk_queue_type* queue);
// Uses the caller's buffer of capacity * msg_size bytes and attaches `task`.
// 1, or 0 when memory for the attachment ran out.
int UTL_tsk_queue_init_ex(UTL_tsk_queue_type* queue, uint32_t flags, TSK_id task,
                          TSK_evnt_type events, UTL_tsk_queue_discard_type discard, void* buffer,
                          uint32_t msg_size, uint32_t capacity);
// As UTL_tsk_queue_init_ex with a buffer that the queue allocates. 1, or 0
// when memory ran out (the queue is then left empty and unattached).
int UTL_tsk_queue_init_mhndl(UTL_tsk_queue_type* queue, uint32_t flags, TSK_id task,
                             TSK_evnt_type events, UTL_tsk_queue_discard_type discard,
                             uint32_t msg_size, uint32_t capacity);
// 1, or 0 when memory ran out.
int UTL_tsk_queue_attach_task(UTL_tsk_queue_type* queue, TSK_id task, TSK_evnt_type events);
void UTL_tsk_queue_detach_task(UTL_tsk_queue_type* queue, TSK_id task);
// 1 when the message was stored, else 0 (queue unchanged).
int UTL_tsk_queue_push(UTL_tsk_queue_type* queue, const void* message, uint8_t mode);
// Waits for a free slot until now + timeout_ms (-1: no limit) whatever the
// full policy of `mode`.
int UTL_tsk_queue_push_wto(UTL_tsk_queue_type* queue, const void* message, uint8_t mode,
                           int32_t timeout_ms);
// 1 with the next message copied to `out`, 0 when empty.
int UTL_tsk_queue_pop(UTL_tsk_queue_type* queue, void* out);
int32_t UTL_tsk_queue_get_cnt(UTL_tsk_queue_type* queue);
void UTL_tsk_queue_trigger(UTL_tsk_queue_type* queue);
void UTL_tsk_queue_clear(UTL_tsk_queue_type* queue);
// Frees contents, attachments and an own buffer; the queue can be
// initialised again.
void UTL_tsk_queue_free(UTL_tsk_queue_type* queue);
void UTL_tsk_queue_pwrdn(UTL_tsk_queue_type* queue);
