#include "engine/foundation/worker/c_tsafe_value.h"

#include <cstddef>

namespace Orvane {

namespace {

constexpr std::size_t kReservedWaiters = 4;

}  // namespace

CTSafeValue::CTSafeValue(int value) {
    m_waiting.reserve(kReservedWaiters);
    SetVal(value);
}

CTSafeValue::~CTSafeValue() {
    m_mutex.Lock();
    for (CWaitingItem* item : m_waiting) {
        item->released = item->awaited == m_value;
        item->semaphore.Post();
    }
    m_waiting.clear();
    m_mutex.Unlock();
}

bool CTSafeValue::WaitVal(int v) {
    CWaitingItem item;
    m_mutex.Lock();
    if (m_value == v) {
        m_mutex.Unlock();
        return true;
    }
    item.awaited = v;
    m_waiting.push_back(&item);
    m_mutex.Unlock();
    // The item is posted, and taken off the list, by SetVal or the destructor
    // while they hold the mutex; after that nobody touches it but us.
    item.semaphore.Wait();
    return item.released;
}

void CTSafeValue::SetVal(int v) {
    m_mutex.Lock();
    m_value = v;
    std::size_t kept = 0;
    for (CWaitingItem* item : m_waiting) {
        if (item->awaited == v) {
            item->released = true;
            item->semaphore.Post();
        } else {
            m_waiting[kept++] = item;
        }
    }
    m_waiting.resize(kept);
    m_mutex.Unlock();
}

}  // namespace Orvane
