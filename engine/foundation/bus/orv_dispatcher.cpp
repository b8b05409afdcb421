/*
 * Carries events to the bus either directly on the sender's thread or through a queue drained by
 * one dispatcher thread. A queued send takes a message from a pool, fills it and enqueues it; the
 * thread's loop executes it, and the message then puts itself back in the pool. A sender that
 * waits blocks on a small shared state which the message completes, whether it was delivered or
 * discarded. Shutdown uses the same queue: a special message ends the loop behind the events
 * already waiting.
 */
#include "engine/foundation/bus/orv_dispatcher.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/foundation/bus/orv_safe_queue.h"

namespace orv_bus::Detail {

// Idle messages kept for reuse: starts empty, makes a message only when empty,
// never shrinks while its dispatcher lives.
template <class Message>
class OrvBusMessagePool {
public:
    // Frees idle messages only, so each message in use must have been returned before the pool
    // goes.
    ~OrvBusMessagePool() {
        for (Message* m : m_idle) {
            delete m;
        }
    }
    Message* GetRes() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_idle.empty()) {
                Message* m = m_idle.back();
                m_idle.pop_back();
                return m;
            }
        }
        // A new message is built after the lock is released. It remembers this pool, so it can
        // return itself later.
        return new Message(this);
    }
    void Return(Message* m) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_idle.push_back(m);
    }

private:
    std::mutex m_lock;
    std::vector<Message*> m_idle;
};

namespace {

// Where a waiting sender learns the fate of its event. Shared between the
// sender and the message so that the sender never touches the message or the
// dispatcher after it has been woken.
struct WaitState {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool delivered = false;

    // Notifying under the lock is harmless to lifetime, because the caller holds its own reference
    // to this state while the woken sender drops another.
    void Finish(bool wasDelivered) {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        delivered = wasDelivered;
        changed.notify_all();
    }
    bool WaitFor() {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate covers spurious wakeups and a Finish that ran before the wait began.
        changed.wait(guard, [this] { return done; });
        return delivered;
    }
};

}  // namespace

class OrvEventBus::OrvDispatcher::PostMessage final : public OrvEventBus::BusMessage {
public:
    explicit PostMessage(OrvBusMessagePool<PostMessage>* pool) : m_pool(pool) {}

    void Reset() {
        event.reset();
        completion = nullptr;
        dispatcher = nullptr;
    }
    void Exec() override {
        // The result can be ignored: the bus refuses only synchronous deliveries, and this one is
        // not.
        dispatcher->m_bus->deliver(*event, false);
        if (completion) {
            completion();
        }
        Done();
    }
    void Discard() override { Done(); }

    std::shared_ptr<IEvent> event;
    std::function<void()> completion;
    OrvDispatcher* dispatcher = nullptr;

private:
    // The event and completion are released first, so an idle message keeps no payload or captured
    // object alive. After Return another sender may already be refilling this message, so nothing
    // here may touch it again.
    void Done() {
        event.reset();
        completion = nullptr;
        m_pool->Return(this);
    }
    OrvBusMessagePool<PostMessage>* m_pool;
};

class OrvEventBus::OrvDispatcher::PostAndWaitMessage final : public OrvEventBus::BusMessage {
public:
    explicit PostAndWaitMessage(OrvBusMessagePool<PostAndWaitMessage>* pool) : m_pool(pool) {}

    void Reset() {
        event.reset();
        completion = nullptr;
        dispatcher = nullptr;
        waiter.reset();
    }
    void Exec() override {
        dispatcher->m_bus->deliver(*event, false);
        if (completion) {
            completion();
        }
        Done(true);
    }
    void Discard() override { Done(false); }

    std::shared_ptr<IEvent> event;
    std::function<void()> completion;
    OrvDispatcher* dispatcher = nullptr;
    std::shared_ptr<WaitState> waiter;

private:
    // The message goes back to its pool before its sender wakes, so that the
    // sender never touches a pool its dispatcher may be destroying.
    void Done(bool delivered) {
        // Taken out first, since the message may be reused as soon as it is back in the pool.
        std::shared_ptr<WaitState> w = std::move(waiter);
        event.reset();
        completion = nullptr;
        m_pool->Return(this);
        w->Finish(delivered);
    }
    OrvBusMessagePool<PostAndWaitMessage>* m_pool;
};

// Allocated for one shutdown and not pooled; running or discarding it deletes it.
class OrvEventBus::OrvDispatcher::ExitMessage final : public OrvEventBus::BusMessage {
public:
    ExitMessage(OrvDispatcher* d, std::shared_ptr<WaitState> w)
        : dispatcher(d), waiter(std::move(w)) {}
    void Exec() override {
        // Set on the dispatcher thread itself, so the loop sees it right after this message
        // returns.
        dispatcher->m_running = false;
        Finish(true);
    }
    void Discard() override { Finish(false); }

private:
    void Finish(bool ran) {
        std::shared_ptr<WaitState> w = std::move(waiter);
        delete this;
        w->Finish(ran);
    }
    OrvDispatcher* dispatcher;
    std::shared_ptr<WaitState> waiter;
};

OrvEventBus::OrvDispatcher::OrvDispatcher(IEventBus* bus, int id, int limit)
    : m_postPool(std::make_unique<OrvBusMessagePool<PostMessage>>()),
      m_waitPool(std::make_unique<OrvBusMessagePool<PostAndWaitMessage>>()),
      m_bus(bus),
      m_id(id),
      m_queue(std::make_unique<SafeQueue>(limit)) {
    // Started last, when the pools, queue and running flag that the new thread uses are all
    // initialised.
    Start();
}

OrvEventBus::OrvDispatcher::~OrvDispatcher() {
    ShutDown();
    // The queue goes while the pools still exist, since discarded messages return to them.
    m_queue.reset();
}

std::uint64_t OrvEventBus::OrvDispatcher::QueuedCount() { return m_queue->count(); }

bool OrvEventBus::OrvDispatcher::Dispatch(const EventData& data, mode how) {
    switch (how) {
        case kQueue: {
            PostMessage* m = m_postPool->GetRes();
            m->Reset();
            m->event = data.event;
            m->completion = data.completion;
            m->dispatcher = this;
            if (!m_queue->enqueue(m)) {
                // A refused message still belongs to the sender, and discarding it returns it to
                // the pool without calling the completion.
                m->Discard();
                return false;
            }
            return true;
        }
        case kImmediate:
            return DispatchNow(*data.event, data.completion);
        case kQueueAndWait: {
            auto waiter = std::make_shared<WaitState>();
            PostAndWaitMessage* m = m_waitPool->GetRes();
            m->Reset();
            m->event = data.event;
            m->completion = data.completion;
            m->dispatcher = this;
            m->waiter = waiter;
            if (!m_queue->enqueue(m)) {
                // Discarding also finishes the waiter with false, so the wait below returns at
                // once instead of hanging.
                m->Discard();
            }
            // Uses the local waiter, as the message may by now serve another sender. The
            // dispatcher's own thread must not get here, because it would wait for itself.
            return waiter->WaitFor();
        }
    }
    // Reached only by a mode value outside the three cases.
    return false;
}

bool OrvEventBus::OrvDispatcher::DispatchNow(const IEvent& event,
                                             const std::function<void()>& completion) {
    if (!m_bus->deliver(event, true)) {
        return false;
    }
    if (completion) {
        completion();
    }
    return true;
}

int OrvEventBus::OrvDispatcher::Run() {
    while (m_running) {
        // The message disposes of itself in Exec, so the pointer is dead afterwards. With A, exit,
        // B queued, A is delivered, exit clears the flag, and B stays in the queue.
        m_queue->dequeue()->Exec();
    }
    return 0;
}

void OrvEventBus::OrvDispatcher::ShutDown() {
    if (m_stopped) {
        return;
    }
    // Makes the destructor's call do nothing after an explicit shutdown. The flag is a plain bool,
    // so calls must not overlap.
    m_stopped = true;
    auto waiter = std::make_shared<WaitState>();
    auto* exit = new ExitMessage(this, waiter);
    if (!m_queue->enqueue(exit)) {
        exit->Discard();
    }
    waiter->WaitFor();
    Join();
    // Whatever was queued behind the exit message is not delivered; waiting
    // senders among it learn that their events were dropped.
    m_queue->closeAndDiscard();
}

}  // namespace orv_bus::Detail
