#pragma once

#include <memory>

#include "engine/foundation/bus/i_event_bus.h"

namespace orv_bus::Detail {

class OrvEventBus;
template <class Dispatcher, class Allocator>
class OrvEventBusImpl;

// How the engine reaches the bus. Components get it as OrvEventBus* and never
// own it; the process's one handle belongs to OrviBus.
class OrvEventBus {
public:
    class OrvDispatcher;
    class SafeQueue;
    class BusMessage;

    explicit OrvEventBus(std::unique_ptr<IEventBus> impl);
    ~OrvEventBus();
    OrvEventBus(const OrvEventBus&) = delete;
    OrvEventBus& operator=(const OrvEventBus&) = delete;

    IEventBus& impl() { return *m_impl; }
    // The bus's only implementation, for the subscription calls that are
    // templates over the event type.
    OrvEventBusImpl<OrvDispatcher, std::allocator<char>>& concrete();

private:
    std::unique_ptr<IEventBus> m_impl;
};

// A new bus with its queue 0 dispatcher running.
std::unique_ptr<OrvEventBus> MakeOrvEventBus();

}  // namespace orv_bus::Detail
