#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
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

// One thread's deliveries on one bus. Only the owning thread writes it; other
// threads read the atomics to learn whether a retired subscription may still
// be called from there.
struct ThreadRecord {
    // The table generation the thread's outermost running delivery began
    // in; 0 while it runs none. Every delivery nested in it began later.
    std::atomic<std::uint64_t> since{0};
    // Deliveries running on the thread, nested ones included.
    std::atomic<int> jobs{0};
    // Synchronous deliveries nested on the thread (owner only).
    int syncDepth = 0;
    // Cleared when the thread ends, so that a new thread can take it over.
    std::atomic<bool> owned{true};
    // Set when the bus is destroyed; the thread then forgets the record.
    std::atomic<bool> busGone{false};
    std::uint64_t busId = 0;
};

// The subscriptions of every event type by EventTypeId, as published at one
// generation. Never changed once published: a change publishes a new table,
// and the old one is freed when no delivery can still be reading it.
struct SubscriptionTable {
    std::vector<std::shared_ptr<const SubscriptionList>> byType;  // null: none
};

// The bus: its queues, the subscriptions by event type, and the protocol that
// frees a retired subscription only when no running delivery can still call
// it. A delivery takes no lock: it announces in its thread's record the
// generation it begins in, then reads the current table. A change publishes
// a new table and then advances the generation, so a delivery that can still
// see the old table announced an earlier generation. Lock order:
// subscription lock → parking lock → record lock. The binding lock is never
// held together with another bus lock, and no bus lock is held while a
// handler runs.
template <class Dispatcher, class Allocator>
class OrvEventBusImpl final : public IEventBus {
public:
    using Clock = std::chrono::steady_clock;
    // Source of the retirement times, kept for diagnostics; replaceable so
    // tests can freeze or step it. Ordering never depends on it.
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
        return store(
            EventTypeId<T>(), typeid(T),
            std::make_shared<InternalSubscription::StaticModel<T, Handler>>(std::move(handler)));
    }
    bool unsubscribe(const Ticket& ticket, bool unused);
    // Frees one parked subscription once no running job can still call it.
    bool disconnect(long id);
    // Frees every parked subscription of the bus, waiting until all can be.
    bool disconnect();
    // Whether the calling thread runs a delivery of this bus.
    bool isNestedCall();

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

    // A replaced table and the generation from which no delivery reads it.
    struct RetiredTable {
        std::uint64_t retiredAt;
        std::unique_ptr<const SubscriptionTable> table;
    };

    Ticket store(std::size_t typeId, std::type_index type,
                 std::shared_ptr<InternalSubscription::Model> model);
    // The caller holds the subscription lock. Publishes the table and
    // returns the generation from which deliveries see it.
    std::uint64_t publish(std::unique_ptr<SubscriptionTable> next);
    // The caller holds the subscription lock. Moves the retired tables no
    // delivery reads any more to `freed`, for the caller to drop unlocked.
    void collectRetiredTables(std::vector<RetiredTable>& freed);
    void freeRetiredTables();
    // Whether every delivery that began before `generation` has ended.
    bool quietSince(std::uint64_t generation);
    // The calling thread's record, made on first use; null with
    // `create` false when the thread never delivered on this bus.
    ThreadRecord* threadRecord(bool create);

    const std::uint64_t m_id;  // unique for the process's life
    ClockSource m_clock;

    std::mutex m_bindingLock;
    std::unordered_map<int, std::shared_ptr<Binding<Dispatcher>>> m_bindings;
    std::mutex m_subscriptionLock;
    std::unique_ptr<const SubscriptionTable> m_current;  // under the subscription lock
    std::vector<RetiredTable> m_retired;                 // under the subscription lock
    std::atomic<const SubscriptionTable*> m_table;       // m_current, for deliveries
    std::atomic<std::uint64_t> m_generation{1};
    std::mutex m_parkingLock;
    std::map<long, InternalSubscription> m_parking;
    std::mutex m_recordLock;
    std::vector<std::shared_ptr<ThreadRecord>> m_records;
};

using OrvEventBusImplType = OrvEventBusImpl<OrvEventBus::OrvDispatcher, std::allocator<char>>;
extern template class OrvEventBusImpl<OrvEventBus::OrvDispatcher, std::allocator<char>>;

}  // namespace orv_bus::Detail
