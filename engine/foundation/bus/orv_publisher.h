#pragma once

#include <functional>
#include <memory>

#include "engine/foundation/bus/orv_dispatcher_base.h"

namespace orv_bus::Detail {

class OrvEventBus;

class OrvPublisherImpl {
public:
    // Binds to the queue for the publisher's whole life.
    OrvPublisherImpl(OrvEventBus& bus, SystemQueueName queue);
    ~OrvPublisherImpl();
    OrvPublisherImpl(const OrvPublisherImpl&) = delete;
    OrvPublisherImpl& operator=(const OrvPublisherImpl&) = delete;

    OrvDispatcherBase* dispatcher() const { return m_dispatcher; }
    SystemQueueName queue() const { return m_queue; }

private:
    OrvEventBus* m_bus;
    OrvDispatcherBase* m_dispatcher;
    SystemQueueName m_queue;
};

// Sends events through one queue of the bus. On queue 6 a send runs every
// handler and then the completion on the sender's thread before it returns;
// on any other queue it queues the event for that queue's dispatcher thread.
class OrvPublisher {
public:
    OrvPublisher(OrvEventBus& bus, SystemQueueName queue)
        : m_impl(std::make_unique<OrvPublisherImpl>(bus, queue)) {}

    // False when the event was dropped rather than delivered or queued: a
    // synchronous send nested more than 100 deep inside handlers. A dropped
    // event's completion is not called.
    template <class T>
    bool send(const T& event, const std::function<void()>& completion = {}) {
        const auto how = m_impl->queue() == kSynchronousQueue ? OrvDispatcherBase::kImmediate
                                                              : OrvDispatcherBase::kQueue;
        return m_impl->dispatcher()->publish(event, how, completion);
    }

private:
    std::unique_ptr<OrvPublisherImpl> m_impl;
};

}  // namespace orv_bus::Detail
