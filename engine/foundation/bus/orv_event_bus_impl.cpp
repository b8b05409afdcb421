#include "engine/foundation/bus/orv_event_bus_impl.h"

#include <algorithm>
#include <iterator>
#include <thread>

#include "engine/foundation/bus/orv_dispatcher.h"

namespace orv_bus::Detail {

namespace {
constexpr auto kPollStep = std::chrono::milliseconds(20);

// Process-wide source of bus ids: a thread finds its record of a bus by id,
// which, unlike the bus's address, is never reused by a later bus.
std::atomic<std::uint64_t> sNextBusId{1};

// The records of the calling thread, one for each bus it delivered on. The
// last one used is remembered, since a thread mostly talks to one bus.
struct ThreadRecords {
    std::uint64_t lastBus = 0;
    ThreadRecord* last = nullptr;
    std::vector<std::shared_ptr<ThreadRecord>> records;

    ~ThreadRecords() {
        for (const auto& record : records) {
            record->owned.store(false, std::memory_order_release);
        }
    }
};
thread_local ThreadRecords tRecords;

std::mutex sEventTypeLock;
std::unordered_map<std::type_index, std::size_t>* sEventTypes = nullptr;  // never freed
}  // namespace

std::size_t RegisterEventType(const std::type_info& type) {
    std::lock_guard<std::mutex> guard(sEventTypeLock);
    if (sEventTypes == nullptr) {
        // Kept to the end of the process: event types are numbered from
        // static initialisers and destructors of other libraries too.
        sEventTypes = new std::unordered_map<std::type_index, std::size_t>();
    }
    return sEventTypes->emplace(type, sEventTypes->size()).first->second;
}

std::atomic<int> Sequence::count_{1000};

template <class D, class A>
OrvEventBusImpl<D, A>::OrvEventBusImpl() : OrvEventBusImpl(ClockSource()) {}

template <class D, class A>
OrvEventBusImpl<D, A>::OrvEventBusImpl(ClockSource clock)
    : m_id(sNextBusId.fetch_add(1)),
      m_clock(std::move(clock)),
      m_current(std::make_unique<SubscriptionTable>()),
      m_table(m_current.get()) {
    if (!m_clock) {
        m_clock = [] { return Clock::now(); };
    }
    std::lock_guard<std::mutex> guard(m_bindingLock);
    add_dispatcher(0, 0);
}

template <class D, class A>
OrvEventBusImpl<D, A>::~OrvEventBusImpl() {
    // Each erasure destroys a dispatcher, which first delivers what it holds.
    // The lock is not held: a handler still running may bind or unbind.
    for (;;) {
        std::shared_ptr<Binding<D>> binding;
        {
            std::lock_guard<std::mutex> guard(m_bindingLock);
            if (m_bindings.empty()) {
                break;
            }
            auto it = m_bindings.begin();
            binding = std::move(it->second);
            m_bindings.erase(it);
        }
        binding.reset();
    }
    std::lock_guard<std::mutex> records(m_recordLock);
    for (const auto& record : m_records) {
        record->busGone.store(true, std::memory_order_release);
    }
}

template <class D, class A>
OrvDispatcherBase* OrvEventBusImpl<D, A>::add_dispatcher(int id, int removable) {
    auto binding = std::make_shared<Binding<D>>();
    binding->dispatcher = std::make_shared<D>(this, id, D::kQueueLimit);
    binding->removable = removable;
    binding->users = 1;
    OrvDispatcherBase* dispatcher = binding->dispatcher.get();
    m_bindings[id] = std::move(binding);
    return dispatcher;
}

template <class D, class A>
OrvDispatcherBase* OrvEventBusImpl<D, A>::bind(SystemQueueName queue) {
    int id = queue;
    if (queue == kSynchronousQueue) {
        id = kSharedQueue;
    } else if (queue == kPrivateQueue) {
        id = Sequence::count_.fetch_add(1);
    }
    std::lock_guard<std::mutex> guard(m_bindingLock);
    auto it = m_bindings.find(id);
    if (it != m_bindings.end()) {
        ++it->second->users;
        return it->second->dispatcher.get();
    }
    return add_dispatcher(id, 1);
}

template <class D, class A>
void OrvEventBusImpl<D, A>::unbind(OrvDispatcherBase* dispatcher) {
    auto* ours = dynamic_cast<D*>(dispatcher);
    if (ours == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_bindingLock);
    auto it = m_bindings.find(ours->QueueId());
    if (it == m_bindings.end() || it->second->dispatcher.get() != ours) {
        return;
    }
    if (--it->second->users == 0 && it->second->removable != 0) {
        // Destroys the dispatcher here: it delivers its queue, then stops.
        m_bindings.erase(it);
    }
}

template <class D, class A>
Ticket OrvEventBusImpl<D, A>::store(std::size_t typeId, std::type_index type,
                                    std::shared_ptr<InternalSubscription::Model> model) {
    Ticket ticket;
    ticket.id = static_cast<long>(reinterpret_cast<std::intptr_t>(model.get()));
    ticket.type = type;
    ticket.typeId = typeId;
    std::vector<RetiredTable> freed;
    std::lock_guard<std::mutex> guard(m_subscriptionLock);
    auto next = std::make_unique<SubscriptionTable>(*m_current);
    if (next->byType.size() <= typeId) {
        next->byType.resize(typeId + 1);
    }
    const auto& current = next->byType[typeId];
    auto list = current ? std::make_shared<SubscriptionList>(*current)
                        : std::make_shared<SubscriptionList>();
    list->emplace_back(std::move(model));
    next->byType[typeId] = std::move(list);
    publish(std::move(next));
    collectRetiredTables(freed);
    return ticket;
}

template <class D, class A>
std::uint64_t OrvEventBusImpl<D, A>::publish(std::unique_ptr<SubscriptionTable> next) {
    std::unique_ptr<const SubscriptionTable> old = std::move(m_current);
    m_current = std::move(next);
    // Table first, generation second: a delivery that announced the new
    // generation reads the new table (both sequentially consistent).
    m_table.store(m_current.get());
    const std::uint64_t generation = m_generation.fetch_add(1) + 1;
    m_retired.push_back(RetiredTable{generation, std::move(old)});
    return generation;
}

template <class D, class A>
void OrvEventBusImpl<D, A>::collectRetiredTables(std::vector<RetiredTable>& freed) {
    // Retired in ascending generations, so the free ones come first.
    auto end = m_retired.begin();
    while (end != m_retired.end() && quietSince(end->retiredAt)) {
        ++end;
    }
    std::move(m_retired.begin(), end, std::back_inserter(freed));
    m_retired.erase(m_retired.begin(), end);
}

template <class D, class A>
void OrvEventBusImpl<D, A>::freeRetiredTables() {
    std::vector<RetiredTable> freed;
    std::lock_guard<std::mutex> guard(m_subscriptionLock);
    collectRetiredTables(freed);
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::quietSince(std::uint64_t generation) {
    std::lock_guard<std::mutex> records(m_recordLock);
    for (const auto& record : m_records) {
        const std::uint64_t since = record->since.load();
        if (since != 0 && since < generation) {
            return false;
        }
    }
    return true;
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::unsubscribe(const Ticket& ticket, bool) {
    {
        std::lock_guard<std::mutex> subscriptions(m_subscriptionLock);
        const auto& byType = m_current->byType;
        if (ticket.typeId >= byType.size() || !byType[ticket.typeId]) {
            return true;
        }
        const SubscriptionList& list = *byType[ticket.typeId];
        auto it = std::find_if(list.begin(), list.end(), [&](const InternalSubscription& s) {
            return reinterpret_cast<std::intptr_t>(s.model()) == ticket.id;
        });
        if (it == list.end()) {
            return true;
        }
        const InternalSubscription retired = *it;
        auto next = std::make_unique<SubscriptionTable>(*m_current);
        if (list.size() == 1) {
            next->byType[ticket.typeId].reset();
        } else {
            auto rest = std::make_shared<SubscriptionList>();
            rest->reserve(list.size() - 1);
            for (auto s = list.begin(); s != list.end(); ++s) {
                if (s != it) {
                    rest->push_back(*s);
                }
            }
            next->byType[ticket.typeId] = std::move(rest);
        }
        // Deliveries that began before this generation may still call it.
        const std::uint64_t generation = publish(std::move(next));
        retired.model()->setSequence(DeliveryStamp{m_clock(), generation});
        std::lock_guard<std::mutex> parking(m_parkingLock);
        m_parking.emplace(ticket.id, retired);
    }
    // Inside a handler the caller's own delivery may include the
    // subscription, so waiting here would never end; a later full
    // disconnect frees it.
    if (!isNestedCall() && ticket.id != 0) {
        disconnect(ticket.id);
    }
    freeRetiredTables();
    return true;
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::disconnect(long id) {
    std::unique_lock<std::mutex> parking(m_parkingLock);
    for (;;) {
        auto it = m_parking.find(id);
        if (it == m_parking.end()) {
            return true;
        }
        if (quietSince(it->second.model()->sequence().serial)) {
            InternalSubscription freed = std::move(it->second);
            m_parking.erase(it);
            parking.unlock();
            return true;  // the model goes with `freed`, outside the lock
        }
        parking.unlock();
        std::this_thread::sleep_for(kPollStep);
        parking.lock();
    }
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::disconnect() {
    std::unique_lock<std::mutex> parking(m_parkingLock);
    for (;;) {
        std::vector<InternalSubscription> freed;
        for (auto it = m_parking.begin(); it != m_parking.end();) {
            if (quietSince(it->second.model()->sequence().serial)) {
                freed.push_back(std::move(it->second));
                it = m_parking.erase(it);
            } else {
                ++it;
            }
        }
        if (m_parking.empty()) {
            parking.unlock();
            freed.clear();
            freeRetiredTables();
            return true;
        }
        parking.unlock();
        freed.clear();
        std::this_thread::sleep_for(kPollStep);
        parking.lock();
    }
}

template <class D, class A>
ThreadRecord* OrvEventBusImpl<D, A>::threadRecord(bool create) {
    ThreadRecords& mine = tRecords;
    if (mine.lastBus == m_id) {
        return mine.last;
    }
    ThreadRecord* found = nullptr;
    for (auto it = mine.records.begin(); it != mine.records.end();) {
        if ((*it)->busId == m_id) {
            found = it->get();
            ++it;
        } else if ((*it)->busGone.load(std::memory_order_acquire)) {
            it = mine.records.erase(it);  // its bus is gone: forget it
        } else {
            ++it;
        }
    }
    if (found == nullptr) {
        if (!create) {
            return nullptr;
        }
        std::shared_ptr<ThreadRecord> record;
        {
            std::lock_guard<std::mutex> records(m_recordLock);
            for (const auto& candidate : m_records) {
                // A record left by an ended thread is idle and can be reused.
                if (!candidate->owned.load(std::memory_order_acquire)) {
                    candidate->owned.store(true, std::memory_order_relaxed);
                    record = candidate;
                    break;
                }
            }
            if (!record) {
                record = std::make_shared<ThreadRecord>();
                record->busId = m_id;
                m_records.push_back(record);
            }
        }
        found = record.get();
        mine.records.push_back(std::move(record));
    }
    mine.lastBus = m_id;
    mine.last = found;
    return found;
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::isNestedCall() {
    const ThreadRecord* self = threadRecord(false);
    return self != nullptr && self->jobs.load(std::memory_order_relaxed) > 0;
}

template <class D, class A>
int OrvEventBusImpl<D, A>::currentDepth() {
    const ThreadRecord* self = threadRecord(false);
    return self == nullptr ? 0 : self->syncDepth;
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::deliver(const IEvent& event, bool synchronous) {
    ThreadRecord& self = *threadRecord(true);
    if (synchronous && self.syncDepth >= kMaxSynchronousDepth) {
        return false;
    }
    // Undoes the bookkeeping also when a handler throws, so that a
    // retirement never waits for a delivery that has ended.
    struct Running {
        ThreadRecord& self;
        const int outerJobs;
        const bool synchronous;
        ~Running() {
            if (synchronous) {
                --self.syncDepth;
            }
            self.jobs.store(outerJobs, std::memory_order_relaxed);
            if (outerJobs == 0) {
                // Release: whoever reads 0 sees every handler call done.
                self.since.store(0, std::memory_order_release);
            }
        }
    };
    const int outerJobs = self.jobs.load(std::memory_order_relaxed);
    DeliveryStamp stamp;
    if (outerJobs == 0) {
        // An exchange, not a store: it continues the release sequence of the
        // previous delivery's end, so a retirement that reads this value also
        // sees that delivery done. Announced before the table is read.
        stamp.serial = m_generation.load();
        self.since.exchange(stamp.serial);
    } else {
        stamp.serial = self.since.load(std::memory_order_relaxed);
    }
    self.jobs.store(outerJobs + 1, std::memory_order_relaxed);
    if (synchronous) {
        ++self.syncDepth;
    }
    const Running running{self, outerJobs, synchronous};
    const SubscriptionTable* table = m_table.load();
    const std::size_t typeId = event.type_id();
    if (typeId < table->byType.size()) {
        if (const SubscriptionList* list = table->byType[typeId].get()) {
            for (const InternalSubscription& s : *list) {
                s.model()->deliver(event, stamp);
            }
        }
    }
    return true;
}

template <class D, class A>
std::size_t OrvEventBusImpl<D, A>::parkedCount() {
    std::lock_guard<std::mutex> guard(m_parkingLock);
    return m_parking.size();
}

template <class D, class A>
std::size_t OrvEventBusImpl<D, A>::runningJobCount() {
    std::lock_guard<std::mutex> guard(m_recordLock);
    std::size_t count = 0;
    for (const auto& record : m_records) {
        count += static_cast<std::size_t>(record->jobs.load(std::memory_order_relaxed));
    }
    return count;
}

template class OrvEventBusImpl<OrvEventBus::OrvDispatcher, std::allocator<char>>;

OrvEventBus::OrvEventBus(std::unique_ptr<IEventBus> impl) : m_impl(std::move(impl)) {}

OrvEventBus::~OrvEventBus() = default;

OrvEventBusImplType& OrvEventBus::concrete() { return static_cast<OrvEventBusImplType&>(*m_impl); }

std::unique_ptr<OrvEventBus> MakeOrvEventBus() {
    return std::make_unique<OrvEventBus>(std::make_unique<OrvEventBusImplType>());
}

}  // namespace orv_bus::Detail
