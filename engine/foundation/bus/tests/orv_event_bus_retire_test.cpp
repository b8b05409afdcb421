#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/foundation/bus/orv_event_bus_impl.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/tests/orv_event_bus_test_events.h"

using namespace orv_bus::Detail;

namespace {

using orv_bus_test::OtherEvent;
using orv_bus_test::PingEvent;

// Deliveries take no lock, so a sender on another thread can be between
// reading the subscriptions and calling a handler at any moment a retirement
// happens. Whatever the interleaving, once unsubscribe returns the handler
// must never run again, and a handler added meanwhile must not be missed by
// later sends. Many short rounds against senders that never pause give the
// interleavings a chance to show.
TEST(EventBusRetireTest, UnsubscribeReturnsOnlyAfterLastCallFromSendersOnOtherThreads) {
    constexpr int kRounds = 300;
    constexpr int kSenders = 2;
    constexpr long kMaxSpins = 100'000'000;
    OrvEventBus bus(std::make_unique<OrvEventBusImplType>());
    auto& impl = bus.concrete();
    std::atomic<bool> stop{false};
    std::atomic<int> lateCalls{0};
    std::atomic<long> sends{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < kSenders; ++i) {
        senders.emplace_back([&, i] {
            OrvPublisher publisher(bus, kSynchronousQueue);
            while (!stop.load()) {
                // Alternate types so the table also changes under a sender
                // that is delivering a type nobody retires.
                publisher.send(PingEvent{i});
                publisher.send(OtherEvent{i});
                sends.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    // A steady subscriber of the other type keeps the table changing shape.
    const Ticket steady = impl.subscribe<OtherEvent>([](const OtherEvent&) {});
    for (int round = 0; round < kRounds; ++round) {
        auto retired = std::make_shared<std::atomic<bool>>(false);
        std::atomic<int> calls{0};
        const Ticket ticket =
            impl.subscribe<PingEvent>([retired, &lateCalls, &calls](const PingEvent&) {
                calls.fetch_add(1);
                // Stay in the handler a while, so retirements meet it there.
                std::this_thread::yield();
                if (retired->load()) {
                    lateCalls.fetch_add(1);
                }
            });
        // Wait until a sender went through it, so the retirement overlaps
        // live deliveries rather than an idle bus.
        const long seen = sends.load();
        for (long spins = 0; calls.load() == 0 || sends.load() < seen + 2; ++spins) {
            ASSERT_LT(spins, kMaxSpins) << "senders stopped delivering";
            std::this_thread::yield();
        }
        impl.unsubscribe(ticket, true);
        retired->store(true);
        EXPECT_EQ(impl.parkedCount(), 0u);
    }
    stop = true;
    for (std::thread& sender : senders) {
        sender.join();
    }
    impl.unsubscribe(steady, true);
    EXPECT_EQ(lateCalls.load(), 0);
    EXPECT_EQ(impl.runningJobCount(), 0u);
}

}  // namespace
