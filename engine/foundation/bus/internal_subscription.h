#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/foundation/bus/orv_dispatcher_base.h"

namespace orv_bus::Detail {

// When a subscription was retired. Retirements are ordered by serial alone:
// serials are generations of the bus's subscription table, so two
// retirements never share one and wall-clock steps cannot reorder them. The
// monotonic time is kept for diagnostics only. Serial 0 means "not retired".
struct DeliveryStamp {
    std::chrono::steady_clock::time_point time{};
    std::uint64_t serial = 0;

    bool operator<(const DeliveryStamp& other) const { return serial < other.serial; }
    bool operator==(const DeliveryStamp& other) const { return serial == other.serial; }
};

// One handler for one event structure type. Copies share the model, so a
// delivery job keeps a retired subscription alive until it is done with it.
class InternalSubscription {
public:
    class Model {
    public:
        virtual ~Model() = default;
        virtual void deliver(const IEvent& event, const DeliveryStamp& stamp) = 0;
        // When the subscription left the bus's table: a delivery that began
        // in an earlier generation may still call it.
        virtual DeliveryStamp sequence() const = 0;
        virtual void setSequence(const DeliveryStamp& stamp) = 0;
    };

    template <class T, class Handler>
    class StaticModel final : public Model {
    public:
        explicit StaticModel(Handler handler) : m_handler(std::move(handler)) {}

        void deliver(const IEvent& event, const DeliveryStamp&) override {
            m_handler(static_cast<const OrvDispatcherBase::AdaptedEvent<T>&>(event).payload);
        }
        DeliveryStamp sequence() const override { return m_sequence; }
        void setSequence(const DeliveryStamp& stamp) override { m_sequence = stamp; }

    private:
        // Written under the bus's subscription lock when unsubscribe takes the
        // subscription out; read under the parking lock only after that.
        DeliveryStamp m_sequence;
        Handler m_handler;
    };

    InternalSubscription() = default;
    explicit InternalSubscription(std::shared_ptr<Model> model) : m_model(std::move(model)) {}
    InternalSubscription(const InternalSubscription&) = default;
    InternalSubscription& operator=(const InternalSubscription&) = default;
    virtual ~InternalSubscription() = default;

    Model* model() const { return m_model.get(); }

private:
    std::shared_ptr<Model> m_model;
};

// The id is the model's address: non-zero and unique among live subscriptions.
struct Ticket {
    long id = 0;
    std::type_index type = typeid(void);
    std::size_t typeId = 0;  // EventTypeId of the type
};

// The subscriptions of one event type in delivery order. A list is never
// changed once published: subscribing and unsubscribing replace it, so a
// delivery shares the list as it stood when it began.
using SubscriptionList = std::vector<InternalSubscription>;

}  // namespace orv_bus::Detail
