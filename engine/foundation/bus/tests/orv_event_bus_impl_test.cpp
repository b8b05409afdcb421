/*
 * Drives a real bus, with its dispatcher threads, through delivery order, queue sharing, the
 * nesting limit and the freeing of retired subscriptions. Where one thread is enough, events go
 * through the synchronous queue, so results can be read as soon as send returns. The concurrent
 * tests hold a handler on a gate, poll a queue or parking count until the other thread has reached
 * the intended point, and only then open the gate and join. Calls that block until a handler ends
 * run on a thread of their own, because the test thread must stay free to open the gate.
 */
#include "engine/foundation/bus/orv_event_bus_impl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/bus/orv_dispatcher.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/bus/tests/orv_event_bus_test_events.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"

using namespace orv_bus::Detail;

namespace {

using orv_bus_test::OtherEvent;
using orv_bus_test::PingEvent;

// Gives each test a fresh bus, so queues and parked counts start from nothing. The default
// argument matters: TEST_F constructs the fixture without arguments.
class EventBusTest : public ::testing::Test {
protected:
    explicit EventBusTest(OrvEventBusImplType::ClockSource clock = {})
        : bus(std::make_unique<OrvEventBusImplType>(std::move(clock))) {}
    OrvEventBusImplType& impl() { return bus.concrete(); }

    // Publishers and subscribers keep a plain pointer to this bus. As locals of a test body they
    // are destroyed before the fixture, so the pointer stays valid.
    OrvEventBus bus;
};

TEST_F(EventBusTest, EventWithoutSubscribers_StillRunsCompletionOnTheRightThread) {
    OrvPublisher queued(bus, kSharedQueue);
    OrvPublisher immediate(bus, kSynchronousQueue);
    const auto self = std::this_thread::get_id();
    std::thread::id queuedThread;
    std::thread::id immediateThread;
    testsupport::Gate done;
    EXPECT_TRUE(
        immediate.send(PingEvent{1}, [&] { immediateThread = std::this_thread::get_id(); }));
    // No gate is needed for this one: a synchronous send returns only after its completion has
    // run.
    EXPECT_EQ(immediateThread, self);
    EXPECT_TRUE(queued.send(PingEvent{2}, [&] {
        queuedThread = std::this_thread::get_id();
        done.Open();
    }));
    ASSERT_TRUE(done.Wait());
    EXPECT_NE(queuedThread, self);
}

TEST_F(EventBusTest, Subscribers_ReceiveEveryEventInSubscriptionOrder) {
    OrvSubscriber subscriber(bus);
    std::vector<std::string> calls;
    subscriber.subscribe<PingEvent>(
        [&](const PingEvent& e) { calls.push_back("A" + std::to_string(e.value)); });
    subscriber.subscribe<PingEvent>(
        [&](const PingEvent& e) { calls.push_back("B" + std::to_string(e.value)); });
    subscriber.subscribe<PingEvent>(
        [&](const PingEvent& e) { calls.push_back("C" + std::to_string(e.value)); });
    // Subscribed to another type, so it must add nothing to the list. The handlers can share an
    // unlocked vector because the synchronous queue runs them all on the test's thread.
    subscriber.subscribe<OtherEvent>([&](const OtherEvent&) { calls.push_back("other"); });
    OrvPublisher publisher(bus, kSynchronousQueue);
    publisher.send(PingEvent{1});
    publisher.send(PingEvent{2});
    EXPECT_EQ(calls, (std::vector<std::string>{"A1", "B1", "C1", "A2", "B2", "C2"}));
}

TEST_F(EventBusTest, HandlerUnsubscribingLaterSubscriber_StillDeliversCurrentEventOnly) {
    OrvSubscriber first(bus);
    OrvSubscriber second(bus);
    int secondCalls = 0;
    long secondId = 0;
    // Captures secondId by reference because the id is assigned only on the next line. In the
    // first send the running delivery still reads the old table and calls the second handler once;
    // in the second send the id is already unknown and unsubscribe does nothing.
    first.subscribe<PingEvent>([&](const PingEvent&) { second.unsubscribe(secondId); });
    secondId = second.subscribe<PingEvent>([&](const PingEvent&) { ++secondCalls; });
    OrvPublisher publisher(bus, kSynchronousQueue);
    publisher.send(PingEvent{});
    publisher.send(PingEvent{});
    EXPECT_EQ(secondCalls, 1);
    // Retired from inside a handler, it stays parked until a full disconnect.
    EXPECT_EQ(impl().parkedCount(), 1u);
    impl().disconnect();
    EXPECT_EQ(impl().parkedCount(), 0u);
}

TEST_F(EventBusTest, HandlerSubscribingDuringDelivery_ReceivesOnlyLaterEvents) {
    OrvSubscriber subscriber(bus);
    std::vector<int> late;
    bool added = false;
    subscriber.subscribe<PingEvent>([&](const PingEvent&) {
        if (!added) {
            // Set before subscribing, so the second event does not add another handler. The new
            // subscription goes into a new table, while the delivery of event 1 keeps reading the
            // table it began with; event 2 is the first to see it.
            added = true;
            subscriber.subscribe<PingEvent>([&](const PingEvent& e) { late.push_back(e.value); });
        }
    });
    OrvPublisher publisher(bus, kSynchronousQueue);
    publisher.send(PingEvent{1});
    publisher.send(PingEvent{2});
    EXPECT_EQ(late, std::vector<int>{2});
}

// The dropped event used to run its completion as if delivered; the sender
// now learns of the drop and no completion runs.
TEST_F(EventBusTest, SynchronousNesting_DropsThe101stLevelAndReportsIt) {
    OrvSubscriber subscriber(bus);
    OrvPublisher publisher(bus, kSynchronousQueue);
    int deliveries = 0;
    int completions = 0;
    std::vector<bool> results;
    subscriber.subscribe<PingEvent>([&](const PingEvent& e) {
        ++deliveries;
        // Each handler sends the next event from inside its own delivery, so the value equals the
        // depth. The handler for 100 sends 101, which is refused with false; that ends the
        // recursion, and the 99 sends made by handlers 1 to 99 return true. With the outer send,
        // 100 completions run.
        results.push_back(publisher.send(PingEvent{e.value + 1}, [&] { ++completions; }));
    });
    EXPECT_TRUE(publisher.send(PingEvent{1}, [&] { ++completions; }));
    EXPECT_EQ(deliveries, 100);
    ASSERT_EQ(results.size(), 100u);
    // Results are recorded innermost first: the 100th handler's send, the
    // 101st level, comes back first.
    EXPECT_FALSE(results.front());
    for (size_t i = 1; i < results.size(); ++i) {
        EXPECT_TRUE(results[i]);
    }
    EXPECT_EQ(completions, 100);
    EXPECT_EQ(impl().currentDepth(), 0);
}

TEST_F(EventBusTest, SharedQueue_IsOneDispatcherThatOutlivesItsPublishers) {
    auto a = std::make_unique<OrvPublisherImpl>(bus, kSharedQueue);
    auto b = std::make_unique<OrvPublisherImpl>(bus, kSharedQueue);
    auto c = std::make_unique<OrvPublisherImpl>(bus, kSynchronousQueue);
    OrvDispatcherBase* dispatcher = a->dispatcher();
    EXPECT_EQ(b->dispatcher(), dispatcher);
    // The synchronous queue has no dispatcher of its own: it is bound to that of the shared queue.
    EXPECT_EQ(c->dispatcher(), dispatcher);
    a.reset();
    b.reset();
    c.reset();
    OrvSubscriber subscriber(bus);
    testsupport::Gate got;
    subscriber.subscribe<PingEvent>([&](const PingEvent&) { got.Open(); });
    OrvPublisher later(bus, kSharedQueue);
    EXPECT_EQ(impl().bind(kSharedQueue), dispatcher);
    // Balances the extra bind made for the comparison above; the later publisher keeps its own
    // binding.
    impl().unbind(dispatcher);
    later.send(PingEvent{});
    EXPECT_TRUE(got.Wait());
}

TEST_F(EventBusTest, PrivateQueues_GetFreshIdsAndDeliverQueuedEventsBeforeStopping) {
    auto* first = dynamic_cast<OrvEventBus::OrvDispatcher*>(impl().bind(kPrivateQueue));
    auto* second = dynamic_cast<OrvEventBus::OrvDispatcher*>(impl().bind(kPrivateQueue));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(first->QueueId(), 1000);
    EXPECT_EQ(second->QueueId(), first->QueueId() + 1);

    OrvSubscriber subscriber(bus);
    std::atomic<int> delivered{0};
    testsupport::Gate release;
    subscriber.subscribe<PingEvent>([&](const PingEvent&) {
        release.Wait();
        ++delivered;
    });
    for (int i = 0; i < 5; ++i) {
        first->publish(PingEvent{i}, OrvDispatcherBase::kQueue, {});
    }
    // Must come before unbind, which waits for the queued events: the first delivery is held on
    // the gate, with the remaining events behind it. The count can be checked right after unbind
    // without polling.
    release.Open();
    impl().unbind(first);  // stops its thread after the five deliveries
    EXPECT_EQ(delivered, 5);
    impl().unbind(second);
}

TEST_F(EventBusTest, NumberedQueue_IsSharedAndStoppedWithItsLastPublisher) {
    OrvDispatcherBase* a = impl().bind(42);
    OrvDispatcherBase* b = impl().bind(42);
    EXPECT_EQ(a, b);
    impl().unbind(a);
    impl().unbind(b);
    OrvDispatcherBase* c = impl().bind(42);
    // Checked only for null: a new dispatcher could be given the address of a freed one, so
    // comparing it with the first pointer would prove nothing.
    EXPECT_NE(c, nullptr);
    impl().unbind(c);
    impl().unbind(nullptr);  // unknown: nothing happens
}

TEST_F(EventBusTest, UnsubscribeOfNeverDeliveredSubscription_FreesAtOnce) {
    const Ticket ticket = impl().subscribe<PingEvent>([](const PingEvent&) {});
    EXPECT_NE(ticket.id, 0);
    // No delivery is running that could still call the handler, so nothing has to stay parked when
    // this returns.
    EXPECT_TRUE(impl().unsubscribe(ticket, true));
    EXPECT_EQ(impl().parkedCount(), 0u);
    EXPECT_TRUE(impl().unsubscribe(ticket, true));  // no longer stored: nothing
    EXPECT_TRUE(impl().disconnect(12345));          // not parked: returns at once
}

TEST_F(EventBusTest, WaitedForEvent_IsDeliveredBeforeDispatchReturns) {
    OrvSubscriber subscriber(bus);
    std::atomic<int> delivered{0};
    subscriber.subscribe<PingEvent>([&](const PingEvent&) { ++delivered; });
    OrvDispatcherBase* dispatcher = impl().bind(kSharedQueue);
    EXPECT_TRUE(dispatcher->publish(PingEvent{}, OrvDispatcherBase::kQueueAndWait, {}));
    // Read without a gate or polling: publish in this mode returns only once the dispatcher thread
    // has dealt with the event.
    EXPECT_EQ(delivered, 1);
    // A mode value outside the known ones is refused with false.
    EXPECT_FALSE(dispatcher->publish(PingEvent{}, static_cast<OrvDispatcherBase::mode>(9), {}));
    impl().unbind(dispatcher);
}

// A sender waiting on an event queued behind a dispatcher's exit used to wait
// for ever; it is now told that the event was dropped, and nothing runs.
TEST_F(EventBusTest, WaitedForEventBehindExit_IsReportedAsDropped) {
    auto* dispatcher = dynamic_cast<OrvEventBus::OrvDispatcher*>(impl().bind(kPrivateQueue));
    ASSERT_NE(dispatcher, nullptr);
    OrvSubscriber subscriber(bus);
    testsupport::Gate inHandler;
    testsupport::Gate release;
    std::atomic<int> otherDelivered{0};
    subscriber.subscribe<PingEvent>([&](const PingEvent&) {
        inHandler.Open();
        release.Wait();
    });
    subscriber.subscribe<OtherEvent>([&](const OtherEvent&) { ++otherDelivered; });
    dispatcher->publish(PingEvent{}, OrvDispatcherBase::kQueue, {});
    ASSERT_TRUE(inHandler.Wait());

    std::thread stopper([&] { impl().unbind(dispatcher); });
    // The ping left the queue before its handler ran, so the one message counted here is the exit
    // that unbind queued. Waiting for it fixes the order: the sender below can only queue behind
    // it.
    ASSERT_TRUE(testsupport::Eventually([&] { return dispatcher->QueuedCount() == 1; }));  // exit
    std::atomic<int> result{-1};
    std::atomic<bool> completed{false};
    std::thread sender([&] {
        result = dispatcher->publish(OtherEvent{}, OrvDispatcherBase::kQueueAndWait,
                                     [&] { completed = true; })
                     ? 1
                     : 0;
    });
    // The second message is the waiting event. Opening the gate earlier could let the dispatcher
    // stop before the event was queued, and the test would then miss the case of an event already
    // waiting behind the exit.
    ASSERT_TRUE(testsupport::Eventually([&] { return dispatcher->QueuedCount() == 2; }));
    release.Open();
    sender.join();
    stopper.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(otherDelivered, 0);
}

// Freeing is decided by the oldest running job of any type: one that started
// before the subscription's last delivery holds the retirement back.
TEST_F(EventBusTest, Unsubscribe_WaitsForEarlierJobOfAnotherType) {
    OrvSubscriber blocker(bus);
    testsupport::Gate inHandler;
    testsupport::Gate release;
    blocker.subscribe<OtherEvent>([&](const OtherEvent&) {
        inHandler.Open();
        release.Wait();
    });
    OrvPublisher publisher(bus, kSynchronousQueue);
    std::thread slow([&] { publisher.send(OtherEvent{}); });
    ASSERT_TRUE(inHandler.Wait());

    const Ticket ticket = impl().subscribe<PingEvent>([](const PingEvent&) {});
    publisher.send(PingEvent{});
    std::atomic<bool> retired{false};
    // The blocked delivery could never call this subscription: it is of another type and began
    // before the subscription existed. It still holds the retirement back, because the bus
    // compares only the generations in which deliveries began, not their types. Unsubscribe
    // therefore blocks, and needs its own thread.
    std::thread retirer([&] {
        impl().unsubscribe(ticket, true);
        retired = true;
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return impl().parkedCount() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(retired);
    release.Open();
    slow.join();
    retirer.join();
    EXPECT_EQ(impl().parkedCount(), 0u);
}

TEST(OrviBusTest, SharedBus_IsOneInstanceForTheProcess) {
    OrviBus::initialize();
    OrvEventBus* bus = OrviBus::GetSharedBus();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(OrviBus::GetSharedBus(), bus);
    OrvSubscriber subscriber(*bus);
    int got = 0;
    // The shared bus outlives the test; the local subscriber takes this handler off it again when
    // the test ends.
    subscriber.subscribe<PingEvent>([&](const PingEvent& e) { got = e.value; });
    OrvPublisher(*bus, kSynchronousQueue).send(PingEvent{7});
    EXPECT_EQ(got, 7);
}

// Whether a retired subscription may be freed used to compare wall-clock
// stamps: two jobs with equal stamps shared one entry, and a clock stepping
// back made a running job look newer than the subscription's last delivery.
// With either clock the subscriber's destructor must wait for the handler.
struct ClockCase {
    const char* name;
    // Must not be empty, since the index limit is size() - 1. Calls past the end repeat the last
    // entry: {100, 50} answers 100 once and then 50 each time.
    std::vector<int> secondsPerCall;  // what the clock answers, call by call
};

class RetireWithClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(RetireWithClockTest, SubscriberDestructor_WaitsForRunningHandler) {
    auto answers = std::make_shared<std::vector<int>>(GetParam().secondsPerCall);
    auto calls = std::make_shared<std::atomic<size_t>>(0);
    OrvEventBus bus(std::make_unique<OrvEventBusImplType>([answers, calls] {
        const size_t i = std::min(calls->fetch_add(1), answers->size() - 1);
        return std::chrono::steady_clock::time_point(std::chrono::seconds((*answers)[i]));
    }));
    auto subscriber = std::make_unique<OrvSubscriber>(bus);
    testsupport::Gate inHandler;
    testsupport::Gate release;
    std::atomic<bool> handlerReturned{false};
    std::atomic<bool> firstCall{true};
    subscriber->subscribe<PingEvent>([&](const PingEvent&) {
        // Only the first delivery, on the slow thread, blocks. The next ping is sent from the
        // test's thread, which would otherwise wait here for a gate that it has to open itself.
        if (firstCall.exchange(false)) {
            inHandler.Open();
            release.Wait();
            handlerReturned = true;
        }
    });
    OrvPublisher publisher(bus, kSynchronousQueue);
    std::thread slow([&] { publisher.send(PingEvent{}); });
    ASSERT_TRUE(inHandler.Wait());
    publisher.send(PingEvent{});  // a later, finished job including it
    publisher.send(OtherEvent{});
    // The two sends above have finished, so the one job left is the delivery held on the gate.
    EXPECT_EQ(bus.concrete().runningJobCount(), 1u);

    std::atomic<bool> destroyed{false};
    std::atomic<bool> handlerDoneAtReturn{false};
    std::thread destroyer([&] {
        subscriber.reset();
        // Sampled directly after the destructor returns, so it records whether the handler had
        // finished by then, not whether it finished later.
        handlerDoneAtReturn = handlerReturned.load();
        destroyed = true;
    });
    // One parked subscription shows that the destructor has retired it and is now waiting for the
    // handler.
    ASSERT_TRUE(testsupport::Eventually([&] { return bus.concrete().parkedCount() == 1; }));
    // Give a faulty destructor the chance to return early.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(destroyed);
    release.Open();
    slow.join();
    destroyer.join();
    EXPECT_TRUE(handlerDoneAtReturn);
    EXPECT_EQ(bus.concrete().parkedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Clocks, RetireWithClockTest,
                         ::testing::Values(ClockCase{"Frozen", {100}},
                                           ClockCase{"StepsBack", {100, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
