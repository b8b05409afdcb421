#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/foundation/bus/i_event_bus.h"
#include "engine/foundation/bus/internal_subscription.h"
#include "engine/foundation/bus/orv_event_bus.h"

namespace orv_bus::Detail {

// Ids of private queues (bind of 7), process-wide, from 1000 upwards.
struct Sequence {
    static std::atomic<int> count_;
};

// The bus: its queues, the subscriptions by event type, and the protocol that
// frees a retired subscription only when no running delivery can still call
// it. Lock order: subscription lock → parking lock → job lock. The binding
// lock is never held together with another bus lock, and no bus lock is held
// while a handler runs. The synchronous nesting depth is kept per thread and
// needs no lock.
template <class Dispatcher, class Allocator>
class OrvEventBusImpl final : public IEventBus {
public:
    using Clock = std::chrono::steady_clock;
    // Source of the jobs' monotonic times; replaceable so tests can freeze or
    // step it. Ordering never depends on it.
    using ClockSource = std::function<Clock::time_point()>;

    static constexpr int kMaxSynchronousDepth = 100;

    OrvEventBusImpl();
    explicit OrvEventBusImpl(ClockSource clock);
    ~OrvEventBusImpl() override;
    OrvEventBusImpl(const OrvEventBusImpl&) = delete;
    OrvEventBusImpl& operator=(const OrvEventBusImpl&) = delete;

    bool deliver(const IEvent& event, bool synchronous) override;
    OrvDispatcherBase* bind(SystemQueueName queue) override;
    void unbind(OrvDispatcherBase* dispatcher) override;
    // The caller holds the binding lock.
    OrvDispatcherBase* add_dispatcher(int id, int removable);

    template <class T, class Handler>
    Ticket subscribe(Handler handler) {
        return store(typeid(T), std::make_shared<InternalSubscription::StaticModel<T, Handler>>(
                                    std::move(handler)));
    }
    bool unsubscribe(const Ticket& ticket, bool unused);
    // Frees one parked subscription once no running job can still call it.
    bool disconnect(long id);
    // Frees every parked subscription of the bus, waiting until all can be.
    bool disconnect();
    bool isNestedCall();

    int incDepth();
    int decDepth();
    DeliveryJob makeDeliveryJob(std::type_index type);
    void releaseJob(const DeliveryStamp& stamp);

    // Observers for tests and diagnostics.
    std::size_t parkedCount();
    std::size_t runningJobCount();
    int currentDepth();

private:
    template <class D>
    struct Binding {
        std::shared_ptr<D> dispatcher;
        int removable = 0;
        std::atomic<int> users{0};
    };

    // The current subscriptions of one type and the stamp of its last job.
    struct TypeSubscriptions {
        std::shared_ptr<const SubscriptionList> list;
        DeliveryStamp lastJob;
    };

    // A job in progress: its serial and the thread that runs it.
    struct RunningJob {
        std::uint64_t serial;
        std::thread::id thread;
    };

    Ticket store(std::type_index type, std::shared_ptr<InternalSubscription::Model> model);
    // The caller holds the parking lock.
    bool safeToFree(const InternalSubscription& subscription);
    // The caller holds the job lock.
    bool runsJobOnThisThread() const;

    ClockSource m_clock;
    std::uint64_t m_lastSerial = 0;  // under the subscription lock

    std::mutex m_bindingLock;
    std::unordered_map<int, std::shared_ptr<Binding<Dispatcher>>> m_bindings;
    std::mutex m_subscriptionLock;
    // Per type in subscription order, which is the order of delivery.
    std::unordered_map<std::type_index, TypeSubscriptions> m_subscriptions;
    std::mutex m_parkingLock;
    std::map<long, InternalSubscription> m_parking;
    std::mutex m_jobLock;
    // Ascending by serial: a job is added under the subscription lock right
    // after its serial is drawn, so it always goes at the end.
    std::vector<RunningJob> m_jobs;
};

using OrvEventBusImplType = OrvEventBusImpl<OrvEventBus::OrvDispatcher, std::allocator<char>>;
extern template class OrvEventBusImpl<OrvEventBus::OrvDispatcher, std::allocator<char>>;

}  // namespace orv_bus::Detail
