#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "engine/foundation/bus/i_event.h"

namespace orv_bus::Detail {

// Queue selector given to bind: 0 is the bus's permanent shared queue, 6 binds
// to queue 0 but delivers every send at once on the sender's thread, 7 asks
// for a private queue with its own thread; any other value is a shared
// numbered queue that lives while it has publishers.
using SystemQueueName = std::int32_t;
constexpr SystemQueueName kSharedQueue = 0;
constexpr SystemQueueName kSynchronousQueue = 6;
constexpr SystemQueueName kPrivateQueue = 7;

// The dense number of an event structure type, the same in every module of
// the process: numbers are handed out by one registry keyed by the type
// itself, so a type with copies of its type_info in two libraries still gets
// one number. Numbers start at 0 and are never reused.
std::size_t RegisterEventType(const std::type_info& type);

template <class T>
std::size_t EventTypeId() {
    static const std::size_t id = RegisterEventType(typeid(T));
    return id;
}

// Something that carries events of one queue to the bus.
class OrvDispatcherBase {
public:
    // One event structure copied for the bus; shared by the sender and, for a
    // queued send, by the queued message.
    template <class T>
    class AdaptedEvent final : public IEvent {
    public:
        explicit AdaptedEvent(const T& event) : payload(event) {}
        std::type_index type_index() const override { return typeid(T); }
        std::size_t type_id() const override { return EventTypeId<T>(); }

        T payload;
    };

    struct EventData {
        std::shared_ptr<IEvent> event;
        std::function<void()> completion;  // may be empty
    };

    enum mode : int {    // a fixed type: any value a caller passes is a mode, unknown ones refused
        kQueue = 0,      // queue for the dispatcher thread, return at once
        kImmediate = 1,  // deliver now on the calling thread
        kQueueAndWait = 2,  // queue and wait until the dispatcher delivered it
    };

    virtual ~OrvDispatcherBase() = default;

    // True when the event was delivered (modes 1 and 2) or queued (mode 0).
    // False when it was dropped: a synchronous delivery nested too deep, or
    // a waited-for event left behind the dispatcher's exit. A dropped
    // event's completion is not called, since nothing was delivered.
    virtual bool Dispatch(const EventData& data, mode how) = 0;
    // Mode 1 for an event that lives only as long as the call: nothing can
    // hold on to it after the handlers and the completion have run.
    virtual bool DispatchNow(const IEvent& event, const std::function<void()>& completion) = 0;

    template <class T>
    bool publish(const T& event, mode how, const std::function<void()>& completion) {
        if (how == kImmediate) {
            // The copy goes on the sender's stack; a queued one must outlive
            // the send and is shared.
            const AdaptedEvent<T> copy(event);
            return DispatchNow(copy, completion);
        }
        EventData data{std::make_shared<AdaptedEvent<T>>(event), completion};
        return Dispatch(data, how);
    }
};

}  // namespace orv_bus::Detail
