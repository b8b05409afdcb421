#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

#include "engine/foundation/bus/orv_event_bus.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/thread/orv_semaphore.h"

namespace orv_bus::Detail {

// A message the dispatcher thread runs.
class OrvEventBus::BusMessage {
public:
    virtual ~BusMessage() = default;
    virtual void Exec() = 0;
    // Disposes of the message without running it (a queue being discarded).
    virtual void Discard() = 0;
};

// Bounded first-in first-out queue of dispatcher messages. Senders wait for
// room while the queue holds `limit` messages (a negative limit: unbounded).
// Lock order: the room mutex before the list lock.
class OrvEventBus::SafeQueue {
public:
    explicit SafeQueue(int limit);
    ~SafeQueue();
    SafeQueue(const SafeQueue&) = delete;
    SafeQueue& operator=(const SafeQueue&) = delete;

    // False, without queuing, once the queue has been closed.
    bool enqueue(BusMessage* message);
    // Blocks until a message is there.
    BusMessage* dequeue();
    // Refuses every later enqueue and discards what is still queued.
    void closeAndDiscard();
    std::uint64_t count();

private:
    void queue_guard();

    std::list<BusMessage*> m_list;
    std::uint64_t m_count = 0;
    bool m_closed = false;
    Orvane::OrvMutex m_listLock;
    Orvane::OrvSemaphore m_queued;
    int m_limit;
    std::mutex m_roomMutex;
    std::condition_variable m_room;
};

}  // namespace orv_bus::Detail
