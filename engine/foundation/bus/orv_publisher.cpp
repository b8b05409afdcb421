/*
 * Pairs one bind with one unbind per publisher, so that the bus can tell when a queue's last
 * publisher goes.
 */
#include "engine/foundation/bus/orv_publisher.h"

#include "engine/foundation/bus/orv_event_bus.h"

namespace orv_bus::Detail {

OrvPublisherImpl::OrvPublisherImpl(OrvEventBus& bus, SystemQueueName queue)
    : m_bus(&bus), m_dispatcher(bus.impl().bind(queue)), m_queue(queue) {}

OrvPublisherImpl::~OrvPublisherImpl() { m_bus->impl().unbind(m_dispatcher); }

}  // namespace orv_bus::Detail
