#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/foundation/bus/orv_event_bus.h"
#include "engine/platform/thread/orv_thread.h"

namespace orv_bus::Detail {

template <class Message>
class OrvBusMessagePool;

// One queue of the bus and the thread that delivers it, one event at a time
// in queue order. The thread starts with the constructor; the destructor
// delivers what was queued before it, then stops and joins the thread.
class OrvEventBus::OrvDispatcher final : public OrvDispatcherBase, public Orvane::OrvThread {
public:
    class PostMessage;
    class PostAndWaitMessage;
    class ExitMessage;

    static constexpr int kQueueLimit = 100000;

    OrvDispatcher(IEventBus* bus, int id, int limit);
    ~OrvDispatcher() override;

    bool Dispatch(const EventData& data, mode how) override;
    bool DispatchNow(const IEvent& event, const std::function<void()>& completion) override;
    // Delivers everything queued so far, then ends the thread and joins it.
    // Messages queued after that are discarded: no delivery, no completion;
    // a sender waiting on one is told that it was dropped.
    void ShutDown();

    int QueueId() const { return m_id; }
    std::uint64_t QueuedCount();

protected:
    int Run() override;

private:
    friend class ExitMessage;

    std::unique_ptr<OrvBusMessagePool<PostMessage>> m_postPool;
    std::unique_ptr<OrvBusMessagePool<PostAndWaitMessage>> m_waitPool;
    IEventBus* m_bus;
    int m_id;
    std::unique_ptr<SafeQueue> m_queue;
    std::atomic<bool> m_running{true};
    bool m_stopped = false;
};

}  // namespace orv_bus::Detail
