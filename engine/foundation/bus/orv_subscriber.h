#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/foundation/bus/internal_subscription.h"
#include "engine/foundation/bus/orv_event_bus_impl.h"

namespace orv_bus::Detail {

// The subscriptions of one component. The lock guards the ticket map; it is
// taken with try-and-retry so that a handler running while the destructor
// holds it (and waits for that handler) gives up instead of blocking.
class OrvSubscriberImpl {
public:
    explicit OrvSubscriberImpl(OrvEventBus& bus);
    // Removes every subscription and returns only when none of this
    // subscriber's handlers runs or can run again. Must not run inside a
    // handler of the same bus.
    ~OrvSubscriberImpl();
    OrvSubscriberImpl(const OrvSubscriberImpl&) = delete;
    OrvSubscriberImpl& operator=(const OrvSubscriberImpl&) = delete;

    // The ticket id, or 0 when refused because destruction has started.
    template <class T, class Handler>
    long subscribe(Handler handler) {
        if (!lockUnlessDestroying()) {
            return 0;
        }
        std::lock_guard<std::mutex> guard(m_lock, std::adopt_lock);
        if (m_inDestruction) {
            return 0;
        }
        const Ticket ticket = m_bus->concrete().subscribe<T>(std::move(handler));
        m_tickets.emplace(ticket.id, ticket);
        return ticket.id;
    }

    // Waits, unless called from inside a handler, until no running delivery
    // can still call the subscription. An unknown id does nothing.
    void unsubscribe(long id);
    bool isInDestroy() const { return m_inDestruction; }

private:
    // False when destruction started while the lock was busy.
    bool lockUnlessDestroying();

    OrvEventBus* m_bus;
    std::unordered_map<long, Ticket> m_tickets;
    std::mutex m_lock;
    std::atomic<bool> m_inDestruction{false};
};

class OrvSubscriber {
public:
    explicit OrvSubscriber(OrvEventBus& bus) : m_impl(std::make_unique<OrvSubscriberImpl>(bus)) {}

    template <class T, class Handler>
    long subscribe(Handler handler) {
        return m_impl->subscribe<T>(std::move(handler));
    }
    // The object is held by plain pointer: unsubscribe before destroying it.
    template <class T, class Object>
    long subscribe(Object* object, void (Object::*member)(const T&)) {
        return m_impl->subscribe<T>([object, member](const T& event) { (object->*member)(event); });
    }
    void unsubscribe(long id) { m_impl->unsubscribe(id); }
    bool isInDestroy() const { return m_impl->isInDestroy(); }

private:
    std::unique_ptr<OrvSubscriberImpl> m_impl;
};

}  // namespace orv_bus::Detail
