#pragma once

#include "engine/foundation/bus/orv_dispatcher_base.h"

namespace orv_bus::Detail {

class IEvent;

class IEventBus {
public:
    // Runs every current subscription of the event's type on the calling
    // thread. False when a synchronous delivery was dropped for nesting.
    virtual bool deliver(const IEvent& event, bool synchronous) = 0;
    virtual OrvDispatcherBase* bind(SystemQueueName queue) = 0;
    virtual void unbind(OrvDispatcherBase* dispatcher) = 0;
    virtual ~IEventBus() = default;
};

}  // namespace orv_bus::Detail
