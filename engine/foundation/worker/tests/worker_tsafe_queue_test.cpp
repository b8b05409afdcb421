#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/worker/c_auto_free_msg.h"
#include "engine/foundation/worker/c_blocking_base_msg.h"
#include "engine/foundation/worker/c_tsafe_msg_pool.h"
#include "engine/foundation/worker/c_tsafe_queue.h"
#include "engine/foundation/worker/tests/worker_test_util.h"
#include "engine/platform/thread/orv_thread.h"

namespace Orvane {
namespace {

using worker_test::kBrief;
using worker_test::kGenerous;

std::vector<std::string> Drain(OrvList<std::string>& list) {
    std::vector<std::string> out(list.begin(), list.end());
    list.clear();
    return out;
}

TEST(CTSafeQueue, BlockingPopReturnsElementsInAppendOrder) {
    CTSafeQueue<std::string> queue;
    queue.push_back("A");
    queue.push_back("B");
    queue.push_back("C");
    EXPECT_EQ(queue.blocking_pop_front(), "A");
    EXPECT_EQ(queue.blocking_pop_front(), "B");
    EXPECT_EQ(queue.blocking_pop_front(), "C");
}

TEST(CTSafeQueue, TryPop_OnEmptyQueueReturnsFalseAndLeavesOutputUntouched) {
    CTSafeQueue<std::string> queue;
    std::string out = "untouched";
    EXPECT_FALSE(queue.try_pop_front(&out));
    EXPECT_EQ(out, "untouched");

    queue.push_back("A");
    EXPECT_TRUE(queue.try_pop_front(&out));
    EXPECT_EQ(out, "A");
    EXPECT_FALSE(queue.try_pop_front(&out));
    EXPECT_EQ(out, "A");
}

TEST(CTSafeQueue, ListPop_MovesEveryElementInOrderToTheEndOfTheList) {
    CTSafeQueue<std::string> queue;
    OrvList<std::string> out;
    EXPECT_EQ(queue.try_pop_front(&out), 0ul);
    EXPECT_TRUE(out.empty());

    out.push_back("earlier");
    queue.push_back("A");
    queue.push_back("B");
    queue.push_back("C");
    EXPECT_EQ(queue.try_pop_front(&out), 3ul);
    EXPECT_EQ(Drain(out), (std::vector<std::string>{"earlier", "A", "B", "C"}));
    std::string single;
    EXPECT_FALSE(queue.try_pop_front(&single));
}

TEST(CTSafeQueue, ExtractIf_RemovesMatchesInOrderAndKeepsTheRest) {
    CTSafeQueue<std::string> queue;
    for (const char* s : {"A", "B", "C", "D"}) {
        queue.push_back(s);
    }
    std::vector<std::string> extracted;
    queue.extract_if(extracted, [](const std::string& s) { return s == "B" || s == "D"; });
    EXPECT_EQ(extracted, (std::vector<std::string>{"B", "D"}));

    EXPECT_EQ(queue.blocking_pop_front(), "A");
    EXPECT_EQ(queue.blocking_pop_front(), "C");
    auto third = std::async(std::launch::async, [&queue] { return queue.blocking_pop_front(); });
    EXPECT_EQ(third.wait_for(kBrief), std::future_status::timeout);
    queue.push_back("E");
    ASSERT_EQ(third.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(third.get(), "E");
}

TEST(CTSafeQueue, ExtractIfRacingConsumersNeverLosesOrDuplicatesAnElement) {
    // Consumers that have claimed a count must still find an element even
    // while extract_if empties the queue under them.
    CTSafeQueue<int> queue;
    constexpr int kTotal = 20000;
    std::atomic<int> handled{0};
    auto producer = std::async(std::launch::async, [&queue] {
        for (int i = 0; i < kTotal; ++i) {
            queue.push_back(i);
        }
    });
    auto consume = [&queue, &handled] {
        std::vector<int> got;
        int value = 0;
        while (handled < kTotal) {
            if (queue.try_pop_front(&value)) {
                got.push_back(value);
                ++handled;
            } else {
                std::this_thread::yield();
            }
        }
        return got;
    };
    auto extract = [&queue, &handled] {
        std::vector<int> got;
        while (handled < kTotal) {
            const size_t before = got.size();
            queue.extract_if(got, [](int v) { return v % 2 == 0; });
            handled += static_cast<int>(got.size() - before);
            std::this_thread::yield();
        }
        return got;
    };
    auto first = std::async(std::launch::async, consume);
    auto second = std::async(std::launch::async, consume);
    auto extractor = std::async(std::launch::async, extract);
    std::set<int> seen;
    for (auto* part : {&first, &second, &extractor}) {
        ASSERT_EQ(part->wait_for(kGenerous), std::future_status::ready);
        for (int v : part->get()) {
            EXPECT_TRUE(seen.insert(v).second) << v << " delivered twice";
        }
    }
    producer.get();
    EXPECT_EQ(seen.size(), static_cast<size_t>(kTotal));
}

TEST(CTSafeQueue, HoldsMoveOnlyElements) {
    CTSafeQueue<std::unique_ptr<int>> queue;
    queue.push_back(std::make_unique<int>(7));
    queue.push_back(std::make_unique<int>(8));
    std::unique_ptr<int> out;
    ASSERT_TRUE(queue.try_pop_front(&out));
    EXPECT_EQ(*out, 7);
    EXPECT_EQ(*queue.blocking_pop_front(), 8);
}

TEST(CTSafeQueue, ManyProducersAndConsumersDeliverEachElementExactlyOnce) {
    CTSafeQueue<int> queue;
    constexpr int kProducers = 3;
    constexpr int kConsumers = 3;
    constexpr int kPerProducer = 3000;
    std::vector<std::future<void>> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.push_back(std::async(std::launch::async, [&queue, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                queue.push_back(p * kPerProducer + i);
            }
        }));
    }
    constexpr int kTotal = kProducers * kPerProducer;
    std::vector<std::future<std::vector<int>>> consumers;
    for (int c = 0; c < kConsumers; ++c) {
        consumers.push_back(std::async(std::launch::async, [&queue] {
            std::vector<int> got;
            for (int i = 0; i < kTotal / kConsumers; ++i) {
                got.push_back(queue.blocking_pop_front());
            }
            return got;
        }));
    }
    std::set<int> seen;
    for (auto& consumer : consumers) {
        ASSERT_EQ(consumer.wait_for(kGenerous), std::future_status::ready);
        std::vector<int> got = consumer.get();
        // Each producer's elements reach one consumer in append order.
        std::vector<int> lastOf(kProducers, -1);
        for (int v : got) {
            EXPECT_GT(v, lastOf[v / kPerProducer]);
            lastOf[v / kPerProducer] = v;
            EXPECT_TRUE(seen.insert(v).second) << v << " delivered twice";
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kTotal));
    int leftover = 0;
    EXPECT_FALSE(queue.try_pop_front(&leftover));
}

// --- A worker thread over a queue of pooled messages -------------------------

int g_liveCountMsgs = 0;  // touched only by the test thread and the worker in turn

class CountingWorker;

class CountMsg : public CAutoFreeMsg<CountMsg> {
public:
    CountMsg() { ++g_liveCountMsgs; }
    ~CountMsg() override { --g_liveCountMsgs; }
    void Reset() override { counter = nullptr; }
    void DoExec() override { ++*counter; }
    std::atomic<int>* counter = nullptr;
};

class QueryMsg : public CBlockingBaseMsg<QueryMsg> {
public:
    QueryMsg() { ++g_liveCountMsgs; }
    ~QueryMsg() override { --g_liveCountMsgs; }
    void Reset() override {
        counter = nullptr;
        result = -1;
        CBlockingBaseMsg<QueryMsg>::Reset();
    }
    void DoExec() override { result = *counter; }
    std::atomic<int>* counter = nullptr;
    int result = -1;
};

// Holds the worker back until the test lets it go, so messages can be queued
// behind it.
class GateMsg : public CBlockingBaseMsg<GateMsg> {
public:
    GateMsg() { ++g_liveCountMsgs; }
    ~GateMsg() override { --g_liveCountMsgs; }
    void Reset() override { CBlockingBaseMsg<GateMsg>::Reset(); }
    void DoExec() override { gate.get_future().wait(); }
    std::promise<void> gate;
};

class ExitMsg : public CBlockingBaseMsg<ExitMsg> {
public:
    explicit ExitMsg(std::atomic<bool>* running) : m_running(running) {}
    void Reset() override { CBlockingBaseMsg<ExitMsg>::Reset(); }
    void DoExec() override { *m_running = false; }

private:
    std::atomic<bool>* m_running;
};

class CountingWorker : public OrvThread {
public:
    CountingWorker() : countPool(2), queryPool(1) {}

    // Queues an exit message, waits for it, then joins; whatever was queued
    // behind it is handed back unexecuted.
    void Stop() {
        auto* exit = new ExitMsg(&m_running);
        queue.push_back(exit);
        exit->WaitFor();
        exit->Done();
        Join();
    }

    CTSafeQueue<CBaseMsgInterface*> queue;
    CTSafeMsgPool<CountMsg> countPool;
    CTSafeMsgPool<QueryMsg> queryPool;
    std::atomic<int> counter{0};
    std::atomic<int> discarded{0};

protected:
    int Run() override {
        while (m_running) {
            CBaseMsgInterface* message = queue.blocking_pop_front();
            message->Exec();
        }
        CBaseMsgInterface* left = nullptr;
        while (queue.try_pop_front(&left)) {
            ++discarded;
            left->Done();
        }
        return 0;
    }

private:
    std::atomic<bool> m_running{true};
};

TEST(CTSafeQueueWorker, FireAndForgetAndBlockingRequestsRunInOrder) {
    g_liveCountMsgs = 0;
    {
        CountingWorker worker;
        ASSERT_TRUE(worker.Start());
        for (int i = 0; i < 100; ++i) {
            CountMsg* count = worker.countPool.GetRes();
            count->Reset();
            count->counter = &worker.counter;
            worker.queue.push_back(count);
        }
        QueryMsg* query = worker.queryPool.GetRes();
        query->Reset();
        query->counter = &worker.counter;
        worker.queue.push_back(query);
        query->WaitFor();
        EXPECT_EQ(query->result, 100);
        query->Done();

        worker.Stop();
        EXPECT_EQ(worker.discarded, 0);
    }
    EXPECT_EQ(g_liveCountMsgs, 0) << "pooled messages leaked";
}

TEST(CTSafeQueueWorker, StopHandsBackMessagesQueuedBehindTheExitWithoutRunningThem) {
    g_liveCountMsgs = 0;
    {
        CountingWorker worker;
        ASSERT_TRUE(worker.Start());
        auto* gate = new GateMsg();
        worker.queue.push_back(gate);

        auto stopped = std::async(std::launch::async, [&worker] { worker.Stop(); });
        // The exit message is queued behind the gate; wait until Stop has
        // appended it before queueing more behind it.
        const auto deadline = std::chrono::steady_clock::now() + kGenerous;
        std::vector<CBaseMsgInterface*> peek;
        bool exitQueued = false;
        while (!exitQueued && std::chrono::steady_clock::now() < deadline) {
            worker.queue.extract_if(peek, [&exitQueued](CBaseMsgInterface* m) {
                exitQueued = exitQueued || dynamic_cast<ExitMsg*>(m) != nullptr;
                return false;
            });
            std::this_thread::yield();
        }
        ASSERT_TRUE(exitQueued);
        for (int i = 0; i < 5; ++i) {
            CountMsg* count = worker.countPool.GetRes();
            count->Reset();
            count->counter = &worker.counter;
            worker.queue.push_back(count);
        }
        gate->gate.set_value();
        ASSERT_EQ(stopped.wait_for(kGenerous), std::future_status::ready);
        EXPECT_EQ(worker.counter, 0);
        EXPECT_EQ(worker.discarded, 5);
        gate->WaitFor();
        gate->Done();
    }
    EXPECT_EQ(g_liveCountMsgs, 0) << "discarded messages leaked";
}

TEST(CTSafeQueueWorker, ExtractedRequestsAreHandedBackWithoutRunning) {
    g_liveCountMsgs = 0;
    {
        CountingWorker worker;  // not started: requests stay queued
        for (int i = 0; i < 4; ++i) {
            CountMsg* count = worker.countPool.GetRes();
            count->Reset();
            count->counter = &worker.counter;
            worker.queue.push_back(count);
        }
        std::vector<CBaseMsgInterface*> dropped;
        worker.queue.extract_if(dropped, [](CBaseMsgInterface*) { return true; });
        ASSERT_EQ(dropped.size(), 4u);
        for (CBaseMsgInterface* message : dropped) {
            message->Done();
        }
        EXPECT_EQ(worker.counter, 0);
        CBaseMsgInterface* none = nullptr;
        EXPECT_FALSE(worker.queue.try_pop_front(&none));
    }
    EXPECT_EQ(g_liveCountMsgs, 0);
}

TEST(CTSafeQueue, DestroyingAQueueNeitherRunsNorFreesItsMessages) {
    g_liveCountMsgs = 0;
    std::atomic<int> counter{0};
    std::vector<CountMsg*> messages;
    {
        CTSafeQueue<CBaseMsgInterface*> queue;
        for (int i = 0; i < 3; ++i) {
            auto* count = new CountMsg();
            count->counter = &counter;
            messages.push_back(count);
            queue.push_back(count);
        }
    }
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(g_liveCountMsgs, 3);
    for (CountMsg* message : messages) {
        message->Done();  // made with new: deletes itself
    }
    EXPECT_EQ(g_liveCountMsgs, 0);
}

}  // namespace
}  // namespace Orvane
