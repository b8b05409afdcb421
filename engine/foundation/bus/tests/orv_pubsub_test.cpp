#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/bus/orv_event_bus_impl.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"

using namespace orv_bus::Detail;

namespace {

struct DeviceUpdate {
    int device = 0;
    std::string name;
};

class PubSubTest : public ::testing::Test {
protected:
    PubSubTest() : bus(std::make_unique<OrvEventBusImplType>()) {}
    OrvEventBus bus;
};

TEST_F(PubSubTest, SynchronousSend_RunsHandlersThenCompletionBeforeReturning) {
    OrvSubscriber subscriber(bus);
    std::vector<std::string> log;
    const auto self = std::this_thread::get_id();
    subscriber.subscribe<DeviceUpdate>([&](const DeviceUpdate& e) {
        EXPECT_EQ(std::this_thread::get_id(), self);
        log.push_back("handler " + e.name);
    });
    OrvPublisher publisher(bus, kSynchronousQueue);
    EXPECT_TRUE(publisher.send(DeviceUpdate{1, "gps"}, [&] { log.push_back("completion"); }));
    EXPECT_EQ(log, (std::vector<std::string>{"handler gps", "completion"}));
}

TEST_F(PubSubTest, QueuedSend_RunsCompletionOnDispatcherAfterLastHandler) {
    OrvSubscriber subscriber(bus);
    std::mutex lock;
    std::vector<std::string> log;
    std::thread::id handlerThread, completionThread;
    testsupport::Gate done;
    auto record = [&](const std::string& what) {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(what);
    };
    subscriber.subscribe<DeviceUpdate>([&](const DeviceUpdate&) { record("first"); });
    subscriber.subscribe<DeviceUpdate>([&](const DeviceUpdate&) {
        handlerThread = std::this_thread::get_id();
        record("second");
    });
    OrvPublisher publisher(bus, kSharedQueue);
    publisher.send(DeviceUpdate{}, [&] {
        completionThread = std::this_thread::get_id();
        record("completion");
        done.Open();
    });
    ASSERT_TRUE(done.Wait());
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "completion"}));
    EXPECT_EQ(completionThread, handlerThread);
    EXPECT_NE(completionThread, std::this_thread::get_id());
}

TEST_F(PubSubTest, QueuedSends_ArriveInQueueOrderWithTheirOwnCopies) {
    OrvSubscriber subscriber(bus);
    std::mutex lock;
    std::vector<std::string> got;
    testsupport::Gate done;
    subscriber.subscribe<DeviceUpdate>([&](const DeviceUpdate& e) {
        std::lock_guard<std::mutex> guard(lock);
        got.push_back(e.name);
        if (got.size() == 4) {
            done.Open();
        }
    });
    OrvPublisher one(bus, kSharedQueue);
    OrvPublisher two(bus, kSharedQueue);
    DeviceUpdate event{1, "a"};
    one.send(event);
    event.name = "b";  // must not change what the first send carries
    two.send(event);
    event.name = "c";
    one.send(event);
    event.name = "d";
    two.send(event);
    event.name = "changed";
    ASSERT_TRUE(done.Wait());
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d"}));
}

class Listener {
public:
    void OnUpdate(const DeviceUpdate& e) {
        lastDevice = e.device;
        address = &e;
    }
    int lastDevice = 0;
    const DeviceUpdate* address = nullptr;
};

TEST_F(PubSubTest, MemberFunctionHandler_ReceivesConstReferenceToCopy) {
    Listener listener;
    OrvSubscriber subscriber(bus);
    EXPECT_NE(subscriber.subscribe<DeviceUpdate>(&listener, &Listener::OnUpdate), 0);
    DeviceUpdate event{9, "x"};
    OrvPublisher(bus, kSynchronousQueue).send(event);
    EXPECT_EQ(listener.lastDevice, 9);
    EXPECT_NE(listener.address, &event);
}

TEST_F(PubSubTest, UnsubscribeTwice_SecondCallDoesNothing) {
    OrvSubscriber subscriber(bus);
    int calls = 0;
    const long id = subscriber.subscribe<DeviceUpdate>([&](const DeviceUpdate&) { ++calls; });
    const long other =
        subscriber.subscribe<DeviceUpdate>([&](const DeviceUpdate&) { calls += 10; });
    OrvPublisher publisher(bus, kSynchronousQueue);
    subscriber.unsubscribe(id);
    subscriber.unsubscribe(id);
    subscriber.unsubscribe(0);
    publisher.send(DeviceUpdate{});
    EXPECT_EQ(calls, 10);
    EXPECT_NE(other, 0);
    EXPECT_EQ(bus.concrete().parkedCount(), 0u);
}

TEST_F(PubSubTest, DestroyingSubscriber_WaitsForRunningHandlerWhoseCallsGiveUp) {
    auto subscriber = std::make_unique<OrvSubscriber>(bus);
    OrvSubscriber* raw = subscriber.get();
    testsupport::Gate inHandler;
    testsupport::Gate release;
    std::atomic<bool> handlerReturned{false};
    std::atomic<long> lateId{-1};
    std::atomic<bool> unsubscribeReturned{false};
    const long id = subscriber->subscribe<DeviceUpdate>([&](const DeviceUpdate&) {
        inHandler.Open();
        release.Wait();
        // The destructor holds the subscriber's lock now: both give up.
        lateId = raw->subscribe<DeviceUpdate>([](const DeviceUpdate&) {});
        raw->unsubscribe(12345);
        unsubscribeReturned = true;
        handlerReturned = true;
    });
    ASSERT_NE(id, 0);
    OrvPublisher publisher(bus, kSharedQueue);
    publisher.send(DeviceUpdate{});
    ASSERT_TRUE(inHandler.Wait());

    std::atomic<bool> handlerDoneAtReturn{false};
    std::thread destroyer([&] {
        subscriber.reset();
        handlerDoneAtReturn = handlerReturned.load();
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return raw->isInDestroy(); }));
    release.Open();
    destroyer.join();
    EXPECT_TRUE(handlerDoneAtReturn);
    EXPECT_EQ(lateId, 0);
    EXPECT_TRUE(unsubscribeReturned);
}

TEST_F(PubSubTest, LastPublisherOfPrivateQueue_DeliversItsQueuedEventsFirst) {
    OrvSubscriber subscriber(bus);
    std::atomic<int> delivered{0};
    testsupport::Gate release;
    subscriber.subscribe<DeviceUpdate>([&](const DeviceUpdate&) {
        release.Wait();
        ++delivered;
    });
    auto publisher = std::make_unique<OrvPublisher>(bus, kPrivateQueue);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(publisher->send(DeviceUpdate{i, "n"}));
    }
    release.Open();
    publisher.reset();
    EXPECT_EQ(delivered, 3);
}

}  // namespace
