#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "engine/foundation/worker/c_auto_free_msg.h"
#include "engine/foundation/worker/c_blocking_base_msg.h"
#include "engine/foundation/worker/c_tsafe_msg_pool.h"
#include "engine/foundation/worker/tests/worker_test_util.h"

namespace Orvane {
namespace {

using worker_test::kBrief;
using worker_test::kGenerous;

// Counted from every thread the concurrent cases start.
std::atomic<int> g_liveMessages{0};

// A fire-and-forget request: adds its operand to a total.
class AddMsg : public CAutoFreeMsg<AddMsg> {
public:
    AddMsg() { ++g_liveMessages; }
    ~AddMsg() override { --g_liveMessages; }

    void Reset() override {
        operand = 0;
        total = nullptr;
    }
    void DoExec() override { *total += operand; }

    int operand = 0;
    int* total = nullptr;
};

// A blocking request: doubles its operand into a result field.
class DoubleMsg : public CBlockingBaseMsg<DoubleMsg> {
public:
    DoubleMsg() { ++g_liveMessages; }
    ~DoubleMsg() override { --g_liveMessages; }

    void Reset() override {
        operand = 0;
        result = 0;
        CBlockingBaseMsg<DoubleMsg>::Reset();
    }
    void DoExec() override {
        result = operand * 2;
        ++executions;
    }

    int operand = 0;
    int result = 0;
    int executions = 0;
};

class MsgPoolTest : public ::testing::Test {
protected:
    void SetUp() override { g_liveMessages = 0; }
    void TearDown() override { EXPECT_EQ(g_liveMessages, 0) << "messages leaked"; }
};

TEST_F(MsgPoolTest, GetRes_BuildsMessageOwnedByEmptyPoolAndReusesItAfterRelease) {
    CTSafeMsgPool<AddMsg> pool(0);
    AddMsg* message = pool.GetRes();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetPool(), &pool);
    pool.ReleaseRes(message);
    EXPECT_EQ(pool.GetRes(), message);
    pool.ReleaseRes(message);
}

TEST_F(MsgPoolTest, PrefilledPoolHandsOutItsMessagesLastReleasedFirstThenBuildsMore) {
    CTSafeMsgPool<AddMsg> pool(5);
    EXPECT_EQ(g_liveMessages, 5);
    std::set<AddMsg*> prebuilt;
    std::vector<AddMsg*> handedOut;
    for (int i = 0; i < 5; ++i) {
        handedOut.push_back(pool.GetRes());
        prebuilt.insert(handedOut.back());
    }
    EXPECT_EQ(prebuilt.size(), 5u);
    AddMsg* sixth = pool.GetRes();
    EXPECT_EQ(prebuilt.count(sixth), 0u);
    EXPECT_EQ(sixth->GetPool(), &pool);
    EXPECT_EQ(g_liveMessages, 6);

    pool.ReleaseRes(handedOut[2]);
    pool.ReleaseRes(sixth);
    EXPECT_EQ(pool.GetRes(), sixth);
    EXPECT_EQ(pool.GetRes(), handedOut[2]);
    pool.ReleaseRes(handedOut[2]);
    pool.ReleaseRes(sixth);
    for (AddMsg* message : handedOut) {
        if (message != handedOut[2]) {
            pool.ReleaseRes(message);
        }
    }
}

TEST_F(MsgPoolTest, Resize_FillsUpButNeverRemoves) {
    CTSafeMsgPool<AddMsg> pool(3);
    pool.Resize(2);
    EXPECT_EQ(g_liveMessages, 3);
    pool.Resize(7);
    EXPECT_EQ(g_liveMessages, 7);
}

TEST_F(MsgPoolTest, AutoFreeMessage_ExecRunsAndGoesBackToItsPool) {
    CTSafeMsgPool<AddMsg> pool(0);
    int total = 1;
    AddMsg* message = pool.GetRes();
    message->Reset();
    message->operand = 41;
    message->total = &total;
    message->WaitFor();  // returns at once for fire-and-forget messages
    message->Exec();
    EXPECT_EQ(total, 42);
    EXPECT_EQ(pool.GetRes(), message);
    message->Done();
    EXPECT_EQ(pool.GetRes(), message);
    message->Done();
}

TEST_F(MsgPoolTest, MessagesMadeWithNewDeleteThemselvesWhenDone) {
    int total = 0;
    auto* add = new AddMsg();
    add->operand = 3;
    add->total = &total;
    add->Exec();  // Done deletes it
    EXPECT_EQ(total, 3);

    auto* exit = new DoubleMsg();
    exit->Exec();
    exit->WaitFor();
    exit->Done();
    EXPECT_EQ(g_liveMessages, 0);
}

TEST_F(MsgPoolTest, BlockingMessage_ExecutedBeforeWaitForDoesNotBlock) {
    CTSafeMsgPool<DoubleMsg> pool(1);
    DoubleMsg* message = pool.GetRes();
    message->Reset();
    message->operand = 21;
    message->Exec();
    auto waited = std::async(std::launch::async, [message] { message->WaitFor(); });
    ASSERT_EQ(waited.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(message->result, 42);
    message->Done();
}

TEST_F(MsgPoolTest, BlockingMessage_ResetMakesWaitForWaitForTheNextExec) {
    CTSafeMsgPool<DoubleMsg> pool(1);
    DoubleMsg* message = pool.GetRes();
    message->Reset();
    message->Exec();
    message->WaitFor();

    message->Reset();
    EXPECT_EQ(message->result, 0);
    message->operand = 5;
    auto waited = std::async(std::launch::async, [message] {
        message->WaitFor();
        return message->result;
    });
    EXPECT_EQ(waited.wait_for(kBrief), std::future_status::timeout);
    std::thread worker([message] { message->Exec(); });
    ASSERT_EQ(waited.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(waited.get(), 10);
    worker.join();
    EXPECT_EQ(message->executions, 2);
    message->Done();
}

TEST_F(MsgPoolTest, BlockingMessageMadeWithNewMayBeDeletedAsSoonAsItsSenderWakes) {
    // The stop sequence of a worker: the sender deletes the message the moment
    // WaitFor returns, while the worker may still be finishing Exec. Repeated
    // so the sanitizer sees the overlap.
    for (int i = 0; i < 200; ++i) {
        auto* exit = new DoubleMsg();
        std::thread worker([exit] { exit->Exec(); });
        exit->WaitFor();
        exit->Done();
        worker.join();
    }
    EXPECT_EQ(g_liveMessages, 0);
}

TEST_F(MsgPoolTest, ConcurrentGetAndReleaseNeverHandOutOneMessageTwice) {
    CTSafeMsgPool<DoubleMsg> pool(2);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::future<bool>> users;
    for (int t = 0; t < kThreads; ++t) {
        users.push_back(std::async(std::launch::async, [&pool, t] {
            for (int i = 0; i < kRounds; ++i) {
                DoubleMsg* message = pool.GetRes();
                message->Reset();
                message->operand = t * kRounds + i;  // a second holder would overwrite it
                std::this_thread::yield();
                if (message->operand != t * kRounds + i) {
                    return false;
                }
                message->Done();
            }
            return true;
        }));
    }
    for (auto& user : users) {
        ASSERT_EQ(user.wait_for(kGenerous), std::future_status::ready);
        EXPECT_TRUE(user.get());
    }
    EXPECT_LE(g_liveMessages, kThreads + 2);
}

TEST_F(MsgPoolTest, PoolFreesItsIdleMessagesWithIt) {
    {
        CTSafeMsgPool<AddMsg> pool(4);
        AddMsg* message = pool.GetRes();
        pool.ReleaseRes(message);
        EXPECT_EQ(g_liveMessages, 4);
    }
    EXPECT_EQ(g_liveMessages, 0);
}

}  // namespace
}  // namespace Orvane
