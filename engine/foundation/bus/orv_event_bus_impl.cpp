#include "engine/foundation/bus/orv_event_bus_impl.h"

#include <algorithm>

#include "engine/foundation/bus/orv_dispatcher.h"

namespace orv_bus::Detail {

namespace {
constexpr auto kPollStep = std::chrono::milliseconds(20);

// Synchronous nesting depth of the calling thread on each bus it is nested
// in. An entry lives only while a delivery on that bus runs on the thread,
// so the list is short (usually empty or one entry).
struct NestingDepth {
    const void* bus;
    int depth;
};
thread_local std::vector<NestingDepth> tNestingDepths;

NestingDepth* findDepth(const void* bus) {
    for (NestingDepth& entry : tNestingDepths) {
        if (entry.bus == bus) {
            return &entry;
        }
    }
    return nullptr;
}
}  // namespace

std::atomic<int> Sequence::count_{1000};

template <class D, class A>
OrvEventBusImpl<D, A>::OrvEventBusImpl() : OrvEventBusImpl(ClockSource()) {}

template <class D, class A>
OrvEventBusImpl<D, A>::OrvEventBusImpl(ClockSource clock) : m_clock(std::move(clock)) {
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
Ticket OrvEventBusImpl<D, A>::store(std::type_index type,
                                    std::shared_ptr<InternalSubscription::Model> model) {
    Ticket ticket;
    ticket.id = static_cast<long>(reinterpret_cast<std::intptr_t>(model.get()));
    ticket.type = type;
    std::lock_guard<std::mutex> guard(m_subscriptionLock);
    model->storedAfter = m_lastSerial;
    TypeSubscriptions& entry = m_subscriptions[type];
    auto list = entry.list ? std::make_shared<SubscriptionList>(*entry.list)
                           : std::make_shared<SubscriptionList>();
    list->emplace_back(std::move(model));
    entry.list = std::move(list);
    return ticket;
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::unsubscribe(const Ticket& ticket, bool) {
    bool nested = false;
    {
        std::lock_guard<std::mutex> subscriptions(m_subscriptionLock);
        auto type = m_subscriptions.find(ticket.type);
        if (type == m_subscriptions.end()) {
            return true;
        }
        const SubscriptionList& list = *type->second.list;
        auto it = std::find_if(list.begin(), list.end(), [&](const InternalSubscription& s) {
            return reinterpret_cast<std::intptr_t>(s.model()) == ticket.id;
        });
        if (it == list.end()) {
            return true;
        }
        // Every job of the type since the subscription was stored included
        // it; the last of them is the one a retirement has to wait for.
        const DeliveryStamp& lastJob = type->second.lastJob;
        if (lastJob.serial > it->model()->storedAfter) {
            it->model()->setSequence(lastJob);
        }
        std::lock_guard<std::mutex> parking(m_parkingLock);
        m_parking.emplace(ticket.id, *it);
        if (list.size() == 1) {
            m_subscriptions.erase(type);
        } else {
            auto rest = std::make_shared<SubscriptionList>();
            rest->reserve(list.size() - 1);
            for (auto s = list.begin(); s != list.end(); ++s) {
                if (s != it) {
                    rest->push_back(*s);
                }
            }
            type->second.list = std::move(rest);
        }
        nested = isNestedCall();
    }
    // Inside a handler the caller's own job may include the subscription, so
    // waiting here would never end; a later full disconnect frees it.
    if (!nested && ticket.id != 0) {
        disconnect(ticket.id);
    }
    return true;
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::safeToFree(const InternalSubscription& subscription) {
    const DeliveryStamp last = subscription.model()->sequence();
    std::lock_guard<std::mutex> jobs(m_jobLock);
    // Every job that included the subscription has a serial at or below its
    // last one; all later jobs were snapshotted after it left the table.
    return m_jobs.empty() || last.serial == 0 || last.serial < m_jobs.front().serial;
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::disconnect(long id) {
    std::unique_lock<std::mutex> parking(m_parkingLock);
    for (;;) {
        auto it = m_parking.find(id);
        if (it == m_parking.end()) {
            return true;
        }
        if (safeToFree(it->second)) {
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
            if (safeToFree(it->second)) {
                freed.push_back(std::move(it->second));
                it = m_parking.erase(it);
            } else {
                ++it;
            }
        }
        if (m_parking.empty()) {
            parking.unlock();
            return true;
        }
        parking.unlock();
        freed.clear();
        std::this_thread::sleep_for(kPollStep);
        parking.lock();
    }
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::runsJobOnThisThread() const {
    const auto self = std::this_thread::get_id();
    for (const RunningJob& job : m_jobs) {
        if (job.thread == self) {
            return true;
        }
    }
    return false;
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::isNestedCall() {
    std::lock_guard<std::mutex> jobs(m_jobLock);
    return runsJobOnThisThread();
}

template <class D, class A>
int OrvEventBusImpl<D, A>::incDepth() {
    NestingDepth* entry = findDepth(this);
    if (entry == nullptr) {
        entry = &tNestingDepths.emplace_back(NestingDepth{this, 0});
    }
    return ++entry->depth;
}

template <class D, class A>
int OrvEventBusImpl<D, A>::decDepth() {
    NestingDepth* entry = findDepth(this);
    if (entry == nullptr) {
        return 0;
    }
    const int depth = --entry->depth;
    if (depth <= 0) {
        tNestingDepths.erase(tNestingDepths.begin() + (entry - tNestingDepths.data()));
    }
    return depth;
}

template <class D, class A>
int OrvEventBusImpl<D, A>::currentDepth() {
    const NestingDepth* entry = findDepth(this);
    return entry == nullptr ? 0 : entry->depth;
}

template <class D, class A>
DeliveryJob OrvEventBusImpl<D, A>::makeDeliveryJob(std::type_index type) {
    DeliveryJob job;
    std::lock_guard<std::mutex> subscriptions(m_subscriptionLock);
    job.stamp.time = m_clock();
    job.stamp.serial = ++m_lastSerial;
    auto it = m_subscriptions.find(type);
    if (it != m_subscriptions.end()) {
        it->second.lastJob = job.stamp;
        job.subscriptions = it->second.list;
    }
    std::lock_guard<std::mutex> jobs(m_jobLock);
    m_jobs.push_back(RunningJob{job.stamp.serial, std::this_thread::get_id()});
    return job;
}

template <class D, class A>
void OrvEventBusImpl<D, A>::releaseJob(const DeliveryStamp& stamp) {
    std::lock_guard<std::mutex> jobs(m_jobLock);
    // The newest jobs end first (nested synchronous sends), so search from
    // the end.
    for (auto it = m_jobs.rbegin(); it != m_jobs.rend(); ++it) {
        if (it->serial == stamp.serial) {
            m_jobs.erase(std::next(it).base());
            return;
        }
    }
}

template <class D, class A>
bool OrvEventBusImpl<D, A>::deliver(const IEvent& event, bool synchronous) {
    if (synchronous && incDepth() > kMaxSynchronousDepth) {
        decDepth();
        return false;
    }
    DeliveryJob job = makeDeliveryJob(event.type_index());
    if (job.subscriptions) {
        for (const InternalSubscription& s : *job.subscriptions) {
            s.model()->deliver(event, job.stamp);
        }
    }
    releaseJob(job.stamp);
    if (synchronous) {
        decDepth();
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
    std::lock_guard<std::mutex> guard(m_jobLock);
    return m_jobs.size();
}

template class OrvEventBusImpl<OrvEventBus::OrvDispatcher, std::allocator<char>>;

OrvEventBus::OrvEventBus(std::unique_ptr<IEventBus> impl) : m_impl(std::move(impl)) {}

OrvEventBus::~OrvEventBus() = default;

OrvEventBusImplType& OrvEventBus::concrete() { return static_cast<OrvEventBusImplType&>(*m_impl); }

std::unique_ptr<OrvEventBus> MakeOrvEventBus() {
    return std::make_unique<OrvEventBus>(std::make_unique<OrvEventBusImplType>());
}

}  // namespace orv_bus::Detail
