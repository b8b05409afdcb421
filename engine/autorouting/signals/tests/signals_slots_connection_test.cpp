/*
 * Exercises the connection handle against a small signal that keeps its records under a mutex.
 * Connecting stores a record and returns a handle whose function erases it by id; emitting copies
 * the records and runs those not cancelled. The tests cover a repeated disconnect, a signal
 * already destroyed, a handle without a weak reference, an empty handle, and disconnecting while
 * another thread emits.
 */
#include "engine/autorouting/signals/signals_slots_connection.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using SignalsSlots::Connection;

// A least signal of void callbacks, as its users build one: records of
// (id, cancelled flag, callback) under a lock; emit runs a snapshot of them,
// skipping cancelled ones.
class TestSignal : public std::enable_shared_from_this<TestSignal> {
public:
    // With a weak reference the signal must be owned by a shared pointer, or shared_from_this
    // throws.
    Connection Connect(std::function<void()> callback, bool withWeakReference = true) {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        int id = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            id = ++lastId_;
            records_.push_back({id, cancelled, std::move(callback)});
        }
        // Captures the bare pointer, so without a weak reference the handle must not be used after
        // the signal is destroyed.
        auto disconnect = [this, id] {
            // Counts requests, not removals, so a test can see whether the function was reached at
            // all.
            ++disconnectCalls;
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = records_.begin(); it != records_.end(); ++it) {
                if (it->id == id) {
                    records_.erase(it);
                    return true;
                }
            }
            return false;
        };
        if (!withWeakReference) return Connection(disconnect, cancelled);
        return Connection(disconnect, std::weak_ptr<void>(shared_from_this()), cancelled);
    }

    void Emit() {
        std::vector<Record> snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Callbacks run from the copy with the mutex free, so one may connect or disconnect
            // without deadlock.
            snapshot = records_;
        }
        for (const Record& r : snapshot) {
            // The acquire load pairs with the release store in Disconnect; it skips a record that
            // was cancelled after the copy was made.
            if (!r.cancelled->load(std::memory_order_acquire)) r.callback();
        }
    }

    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_.size();
    }

    std::atomic<int> disconnectCalls{0};

private:
    struct Record {
        int id;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::function<void()> callback;
    };
    std::mutex mutex_;
    int lastId_ = 0;
    std::vector<Record> records_;
};

TEST(SignalsSlotsConnection, DisconnectRemovesOnceAndSilencesTheCallback) {
    auto signal = std::make_shared<TestSignal>();
    int calls = 0;
    Connection c = signal->Connect([&calls] { ++calls; });
    signal->Emit();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(c.Disconnect());
    EXPECT_EQ(signal->Count(), 0u);
    EXPECT_FALSE(c.Disconnect());
    EXPECT_EQ(signal->disconnectCalls, 1);
    signal->Emit();
    EXPECT_EQ(calls, 1);
}

TEST(SignalsSlotsConnection, SignalGoneMeansNoCallButTheFlagIsSet) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    bool called = false;
    Connection c;
    {
        // The owner dies with this block, so the handle's weak reference can no longer be locked.
        auto owner = std::make_shared<int>(0);
        c = Connection(
            [&called] {
                called = true;
                return true;
            },
            std::weak_ptr<void>(owner), cancelled);
    }
    EXPECT_FALSE(c.Disconnect());
    EXPECT_FALSE(called);
    EXPECT_TRUE(cancelled->load());
}

TEST(SignalsSlotsConnection, WithoutWeakReferenceTheFunctionIsCalledDirectly) {
    auto signal = std::make_shared<TestSignal>();
    Connection c = signal->Connect([] {}, false);
    EXPECT_TRUE(c.Disconnect());
    EXPECT_EQ(signal->disconnectCalls, 1);
    EXPECT_EQ(signal->Count(), 0u);
}

TEST(SignalsSlotsConnection, EmptyHandleDisconnectsNothing) {
    Connection c;
    EXPECT_FALSE(c.Disconnect());
    static_assert(std::is_void_v<decltype(SignalsSlots::CollectorDefault<void>{}.Result())>);
}

TEST(SignalsSlotsConnection, DisconnectDuringEmitOnAnotherThread) {
    auto signal = std::make_shared<TestSignal>();
    std::atomic<int> calls{0};
    std::vector<Connection> connections;
    // Many connections make it likely that removals overlap with a running emit.
    for (int i = 0; i < 64; ++i) connections.push_back(signal->Connect([&calls] { ++calls; }));
    std::atomic<bool> stop{false};
    std::thread emitter([&] {
        while (!stop.load()) signal->Emit();
    });
    for (Connection& c : connections) EXPECT_TRUE(c.Disconnect());
    stop = true;
    // A callback that passed the flag check may still be running until here, so the count is final
    // only after the join.
    emitter.join();
    EXPECT_EQ(signal->Count(), 0u);
    const int after = calls.load();
    signal->Emit();
    EXPECT_EQ(calls.load(), after);
}

}  // namespace
