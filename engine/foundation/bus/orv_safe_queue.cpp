#include "engine/foundation/bus/orv_safe_queue.h"

namespace orv_bus::Detail {

OrvEventBus::SafeQueue::SafeQueue(int limit) : m_limit(limit) {}

OrvEventBus::SafeQueue::~SafeQueue() { closeAndDiscard(); }

std::uint64_t OrvEventBus::SafeQueue::count() {
    m_listLock.Lock();
    const std::uint64_t n = m_count;
    m_listLock.Unlock();
    return n;
}

void OrvEventBus::SafeQueue::queue_guard() {
    std::unique_lock<std::mutex> room(m_roomMutex);
    if (m_limit < 0) {
        return;
    }
    // A closed queue takes nothing more, so its senders need not wait.
    m_room.wait(room, [this] {
        m_listLock.Lock();
        const bool ready = m_closed || m_count < static_cast<std::uint64_t>(m_limit);
        m_listLock.Unlock();
        return ready;
    });
}

bool OrvEventBus::SafeQueue::enqueue(BusMessage* message) {
    queue_guard();
    m_listLock.Lock();
    if (m_closed) {
        m_listLock.Unlock();
        return false;
    }
    m_list.push_back(message);
    ++m_count;
    // Posted before the list lock goes: the queue's destruction takes that
    // lock first, so once it is released this sender touches the queue no
    // more (a dispatcher stopping on another thread freed it under a late
    // Post).
    m_queued.Post();
    m_listLock.Unlock();
    return true;
}

OrvEventBus::BusMessage* OrvEventBus::SafeQueue::dequeue() {
    m_queued.Wait();
    m_listLock.Lock();
    BusMessage* message = m_list.front();
    m_list.pop_front();
    --m_count;
    const bool room = m_limit < 0 || m_count < static_cast<std::uint64_t>(m_limit);
    m_listLock.Unlock();
    if (room) {
        // Taking the room mutex orders this wake-up after a waiter's check.
        std::lock_guard<std::mutex> guard(m_roomMutex);
        m_room.notify_all();
    }
    return message;
}

void OrvEventBus::SafeQueue::closeAndDiscard() {
    std::list<BusMessage*> left;
    m_listLock.Lock();
    m_closed = true;
    left.swap(m_list);
    m_count = 0;
    m_listLock.Unlock();
    while (m_queued.TryWait(0)) {
    }
    {
        std::lock_guard<std::mutex> guard(m_roomMutex);
        m_room.notify_all();
    }
    for (BusMessage* message : left) {
        message->Discard();
    }
}

}  // namespace orv_bus::Detail
