#pragma once

#include <cstddef>
#include <typeindex>

namespace orv_bus::Detail {

// A published event with its structure type erased. The bus only needs the
// type to pick the subscriptions; handlers get the payload back through
// OrvDispatcherBase::AdaptedEvent. Events always travel in shared pointers.
class IEvent {
public:
    virtual ~IEvent() = default;
    virtual std::type_index type_index() const = 0;
    // The type's dense number from EventTypeId, which the bus indexes its
    // subscriptions by.
    virtual std::size_t type_id() const = 0;
};

}  // namespace orv_bus::Detail
