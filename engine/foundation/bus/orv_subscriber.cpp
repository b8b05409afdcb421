/*
 * Keeps the tickets of one component and retires them one by one on request, or all together on
 * destruction, under one mutex.
 */
#include "engine/foundation/bus/orv_subscriber.h"

#include <chrono>
#include <thread>

namespace orv_bus::Detail {

namespace {
constexpr auto kRetryStep = std::chrono::milliseconds(20);
}

OrvSubscriberImpl::OrvSubscriberImpl(OrvEventBus& bus) : m_bus(&bus) {}

OrvSubscriberImpl::~OrvSubscriberImpl() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Raised only once the lock is held, so a thread that finds the lock busy can tell destruction
    // from an ordinary hold.
    m_inDestruction = true;
    auto& bus = m_bus->concrete();
    for (const auto& entry : m_tickets) {
        bus.unsubscribe(entry.second, true);
    }
    m_tickets.clear();
    // Subscriptions retired from inside handlers stay parked until here.
    bus.disconnect();
}

bool OrvSubscriberImpl::lockUnlessDestroying() {
    while (!m_lock.try_lock()) {
        if (m_inDestruction) {
            return false;
        }
        std::this_thread::sleep_for(kRetryStep);
    }
    return true;
}

void OrvSubscriberImpl::unsubscribe(long id) {
    if (!lockUnlessDestroying()) {
        return;
    }
    // The mutex is already held here; the guard only has to release it.
    std::lock_guard<std::mutex> guard(m_lock, std::adopt_lock);
    auto it = m_tickets.find(id);
    if (it == m_tickets.end()) {
        return;
    }
    m_bus->concrete().unsubscribe(it->second, true);
    m_tickets.erase(it);
}

}  // namespace orv_bus::Detail
