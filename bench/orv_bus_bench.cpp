// Event bus throughput and send-to-handler latency with 1, 8 and 32
// subscribers of one event type.
//   Engine_SyncSend/<n>     queue 6: every handler runs on the sender's thread
//   Engine_QueuedSend/<n>   queue 0: sends are queued, the dispatcher delivers
//   Engine_*Latency/<n>     time from send to the last handler of the event,
//                           reported as p50_ns and p99_ns counters
//   Sigc_Emit/<n>, Sigc_EmitLatency/<n>
//                           the same synchronous delivery through libsigc++'s
//                           signal, when its headers are on the include path
// Compare Engine_SyncSend with Sigc_Emit: both call n handlers in order on
// the calling thread; the bus adds the event copy, the subscription snapshot
// and the retirement bookkeeping.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/foundation/bus/orv_event_bus_impl.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"

#if __has_include(<sigc++/sigc++.h>)
#include <sigc++/sigc++.h>
#define ORV_BUS_BENCH_HAS_SIGC 1
#endif

namespace {

using namespace orv_bus::Detail;
using Clock = std::chrono::steady_clock;

struct PositionEvent {
    Clock::time_point sent;
    double x = 0;
    double y = 0;
    std::int64_t serial = 0;
};

struct Sink {
    std::atomic<std::int64_t> calls{0};
};

void ReportPercentiles(benchmark::State& state, std::vector<std::int64_t>& ns) {
    if (ns.empty()) {
        return;
    }
    std::sort(ns.begin(), ns.end());
    state.counters["p50_ns"] = static_cast<double>(ns[ns.size() / 2]);
    state.counters["p99_ns"] =
        static_cast<double>(ns[std::min(ns.size() - 1, ns.size() * 99 / 100)]);
}

// Subscribes n handlers; the last one records the latency of each event.
void SubscribeHandlers(OrvSubscriber& subscriber, int n, Sink& sink,
                       std::vector<std::int64_t>* latencies) {
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        subscriber.subscribe<PositionEvent>([&sink, latencies, last](const PositionEvent& e) {
            sink.calls.fetch_add(1, std::memory_order_relaxed);
            if (last && latencies != nullptr) {
                latencies->push_back(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - e.sent)
                        .count());
            }
        });
    }
}

void Engine_SyncSend(benchmark::State& state) {
    OrvEventBus bus(std::make_unique<OrvEventBusImplType>());
    Sink sink;
    {
        OrvSubscriber subscriber(bus);
        SubscribeHandlers(subscriber, static_cast<int>(state.range(0)), sink, nullptr);
        OrvPublisher publisher(bus, kSynchronousQueue);
        PositionEvent event;
        for (auto _ : state) {
            ++event.serial;
            publisher.send(event);
        }
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(sink.calls.load());
}

void Engine_SyncLatency(benchmark::State& state) {
    OrvEventBus bus(std::make_unique<OrvEventBusImplType>());
    Sink sink;
    std::vector<std::int64_t> latencies;
    latencies.reserve(1 << 20);
    {
        OrvSubscriber subscriber(bus);
        SubscribeHandlers(subscriber, static_cast<int>(state.range(0)), sink, &latencies);
        OrvPublisher publisher(bus, kSynchronousQueue);
        for (auto _ : state) {
            PositionEvent event;
            event.sent = Clock::now();
            publisher.send(event);
        }
    }
    ReportPercentiles(state, latencies);
}

// Events queued in batches; a batch ends when the completion of its last
// event has run on the dispatcher thread.
void Engine_QueuedSend(benchmark::State& state) {
    constexpr int kBatch = 1000;
    OrvEventBus bus(std::make_unique<OrvEventBusImplType>());
    Sink sink;
    std::mutex lock;
    std::condition_variable drained;
    bool done = false;
    {
        OrvSubscriber subscriber(bus);
        SubscribeHandlers(subscriber, static_cast<int>(state.range(0)), sink, nullptr);
        OrvPublisher publisher(bus, kSharedQueue);
        const std::function<void()> complete = [&] {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
            drained.notify_one();
        };
        PositionEvent event;
        for (auto _ : state) {
            done = false;
            for (int i = 0; i < kBatch - 1; ++i) {
                publisher.send(event);
            }
            publisher.send(event, complete);
            std::unique_lock<std::mutex> guard(lock);
            drained.wait(guard, [&] { return done; });
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// One event in flight at a time, so the latency is the hand-over to the
// dispatcher thread plus the handlers, not time spent waiting in the queue.
void Engine_QueuedLatency(benchmark::State& state) {
    OrvEventBus bus(std::make_unique<OrvEventBusImplType>());
    Sink sink;
    std::vector<std::int64_t> latencies;
    latencies.reserve(1 << 20);
    std::mutex lock;
    std::condition_variable delivered;
    bool done = false;
    {
        OrvSubscriber subscriber(bus);
        SubscribeHandlers(subscriber, static_cast<int>(state.range(0)), sink, &latencies);
        OrvPublisher publisher(bus, kSharedQueue);
        const std::function<void()> complete = [&] {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
            delivered.notify_one();
        };
        for (auto _ : state) {
            {
                std::lock_guard<std::mutex> guard(lock);
                done = false;
            }
            PositionEvent event;
            event.sent = Clock::now();
            publisher.send(event, complete);
            std::unique_lock<std::mutex> guard(lock);
            delivered.wait(guard, [&] { return done; });
        }
    }
    // The handler wrote the latencies on the dispatcher thread; the waits
    // above ordered those writes before this read.
    ReportPercentiles(state, latencies);
}

BENCHMARK(Engine_SyncSend)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(Engine_SyncLatency)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(Engine_QueuedSend)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(Engine_QueuedLatency)->Arg(1)->Arg(8)->Arg(32);

#ifdef ORV_BUS_BENCH_HAS_SIGC
void Sigc_Emit(benchmark::State& state) {
    sigc::signal<void(const PositionEvent&)> signal;
    Sink sink;
    for (int i = 0; i < state.range(0); ++i) {
        signal.connect(
            [&sink](const PositionEvent&) { sink.calls.fetch_add(1, std::memory_order_relaxed); });
    }
    PositionEvent event;
    for (auto _ : state) {
        ++event.serial;
        signal.emit(event);
    }
    state.SetItemsProcessed(state.iterations());
}

void Sigc_EmitLatency(benchmark::State& state) {
    sigc::signal<void(const PositionEvent&)> signal;
    std::vector<std::int64_t> latencies;
    latencies.reserve(1 << 20);
    Sink sink;
    for (int i = 0; i < state.range(0); ++i) {
        const bool last = i == state.range(0) - 1;
        signal.connect([&sink, &latencies, last](const PositionEvent& e) {
            sink.calls.fetch_add(1, std::memory_order_relaxed);
            if (last) {
                latencies.push_back(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - e.sent)
                        .count());
            }
        });
    }
    for (auto _ : state) {
        PositionEvent event;
        event.sent = Clock::now();
        signal.emit(event);
    }
    ReportPercentiles(state, latencies);
}

BENCHMARK(Sigc_Emit)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(Sigc_EmitLatency)->Arg(1)->Arg(8)->Arg(32);
#endif

}  // namespace
