#include "engine/platform/os/tsk_msgq.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "engine/platform/os/tests/tsk_queues_test_support.h"
#include "engine/platform/os/tsk_notify_internal.h"

namespace {

using tsk_queues_test::waitFor;

constexpr TSK_evnt_type kQueueBits = 0x100;

std::mutex g_discard_mutex;
std::vector<int32_t> g_discarded;

void note_discard(void* message) {
    std::lock_guard<std::mutex> lock(g_discard_mutex);
    g_discarded.push_back(*static_cast<int32_t*>(message));
}

std::vector<int32_t> discarded() {
    std::lock_guard<std::mutex> lock(g_discard_mutex);
    return g_discarded;
}

int32_t wait_for_stop(void*) {
    TSK_wait_evnt_wto(TSK_EVNT_DESTROY, TSK_EVNT_MODE_ANY, -1);
    return 0;
}

// A created task that does nothing but wait for its stop event.
TSK_id create_idle_task(const char* name) {
    TSK_tdb_type tdb{};
    tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    tdb.priority = 100;
    tdb.entry_arg = wait_for_stop;
    tdb.name = name;
    TSK_id task = TSK_create(&tdb);
    TSK_send_evnt(task, TSK_EVNT_START);
    return task;
}

void stop_task(TSK_id task) {
    TSK_send_evnt(task, TSK_EVNT_DESTROY);
    TSK_join(task);
}

uint8_t policy(int p) { return static_cast<uint8_t>(p << 1); }

// A queue of int32 messages with room for three, attached to the test's own
// task with kQueueBits.
class MsgqTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        g_discarded.clear();
        UTL_tsk_queue_pwrp(&queue_);
        ASSERT_EQ(UTL_tsk_queue_init_ex(&queue_, 0, TSK_get_id(), kQueueBits, note_discard, buffer_,
                                        sizeof(int32_t), 3),
                  1);
        TSK_get_evnts();
    }
    void TearDown() override {
        UTL_tsk_queue_pwrdn(&queue_);
        TSK_get_evnts();
    }

    int push(int32_t value, uint8_t mode = policy(1)) {
        return UTL_tsk_queue_push(&queue_, &value, mode);
    }
    std::vector<int32_t> popAll() {
        std::vector<int32_t> out;
        int32_t value = 0;
        while (UTL_tsk_queue_pop(&queue_, &value) == 1) {
            out.push_back(value);
        }
        return out;
    }
    bool bitsPending() { return (TSK_get_evnts() & kQueueBits) != 0; }

    UTL_tsk_queue_type queue_{};
    int32_t buffer_[3] = {};
};

TEST_F(MsgqTest, Init_NamesLocksAndRegistersDeletionHookFirst) {
    EXPECT_STREQ(queue_.smphr.name, "&queue->smphr");
    EXPECT_STREQ(queue_.cond.name, "&queue->cond");
    EXPECT_EQ(tsk_ntfctn_state().dltn.first, &queue_.dltn_subscriber);
    EXPECT_EQ(queue_.dltn_subscriber.priority, INT32_MIN);
}

struct FullCase {
    const char* what;
    uint8_t mode;
    int result;
    std::vector<int32_t> discarded;
    std::vector<int32_t> popped;
};

class MsgqFullTest : public MsgqTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(MsgqFullTest, PushIntoFullQueue_FollowsThePolicy) {
    const FullCase& c = GetParam();
    ASSERT_EQ(push(1), 1);
    ASSERT_EQ(push(2), 1);
    ASSERT_EQ(push(3), 1);
    EXPECT_EQ(push(4, c.mode), c.result) << c.what;
    EXPECT_EQ(discarded(), c.discarded) << c.what;
    EXPECT_EQ(popAll(), c.popped) << c.what;
}

const FullCase kFullCases[] = {
    {"wait, pusher attached: refused", policy(0), 0, {}, {1, 2, 3}},
    {"refuse", policy(1), 0, {}, {1, 2, 3}},
    {"drop oldest", policy(2), 1, {1}, {2, 3, 4}},
    {"replace newest", policy(3), 1, {3}, {1, 2, 4}},
    {"flush", policy(4), 1, {1, 2, 3}, {4}},
    {"policy 5 refuses", policy(5), 0, {}, {1, 2, 3}},
    {"policy 6 refuses", policy(6), 0, {}, {1, 2, 3}},
    {"policy 7 refuses", policy(7), 0, {}, {1, 2, 3}},
    {"drop oldest, to the front",
     static_cast<uint8_t>(policy(2) | UTL_TSK_QUEUE_PUSH_FRONT),
     1,
     {1},
     {4, 2, 3}},
    {"replace newest, to the front",
     static_cast<uint8_t>(policy(3) | UTL_TSK_QUEUE_PUSH_FRONT),
     1,
     {3},
     {4, 1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Policies, MsgqFullTest, ::testing::ValuesIn(kFullCases));

TEST_F(MsgqTest, FrontBit_OvertakesQueuedMessages) {
    push(1);
    push(2);
    push(9, UTL_TSK_QUEUE_PUSH_FRONT);
    EXPECT_EQ(popAll(), (std::vector<int32_t>{9, 1, 2}));
}

TEST_F(MsgqTest, Ring_MatchesAModelAcrossManyWrapArounds) {
    std::mt19937 rng(1234);
    std::deque<int32_t> model;
    std::vector<int32_t> model_discards;
    for (int32_t step = 0; step < 2000; ++step) {
        const int op = static_cast<int>(rng() % 4);
        if (op == 0) {
            int32_t out = 0;
            const int got = UTL_tsk_queue_pop(&queue_, &out);
            ASSERT_EQ(got, model.empty() ? 0 : 1);
            if (got == 1) {
                ASSERT_EQ(out, model.front());
                model.pop_front();
            }
            continue;
        }
        const int p =
            1 + static_cast<int>(rng() % 4);  // refuse, drop oldest, replace newest, flush
        const bool front = (rng() % 2) == 0;
        int expected = 1;
        if (model.size() == 3) {
            switch (p) {
                case 1:
                    expected = 0;
                    break;
                case 2:
                    model_discards.push_back(model.front());
                    model.pop_front();
                    break;
                case 3:
                    model_discards.push_back(model.back());
                    model.pop_back();
                    break;
                case 4:
                    model_discards.insert(model_discards.end(), model.begin(), model.end());
                    model.clear();
                    break;
            }
        }
        const uint8_t mode =
            static_cast<uint8_t>(policy(p) | (front ? UTL_TSK_QUEUE_PUSH_FRONT : 0));
        ASSERT_EQ(push(step, mode), expected);
        if (expected == 1) {
            front ? model.push_front(step) : model.push_back(step);
        }
        ASSERT_EQ(UTL_tsk_queue_get_cnt(&queue_), static_cast<int32_t>(model.size()));
    }
    EXPECT_EQ(discarded(), model_discards);
}

TEST_F(MsgqTest, Push_SendsEveryAttachmentItsOwnEvents) {
    ASSERT_EQ(UTL_tsk_queue_attach_task(&queue_, TSK_get_id(), 0x800),
              1);  // empty: nothing sent yet
    EXPECT_EQ(TSK_get_evnts(), 0u);
    push(1);
    EXPECT_EQ(TSK_get_evnts(), kQueueBits | 0x800);
}

TEST_F(MsgqTest, Pop_ResendsEventsWhileMessagesRemain) {
    push(1);
    push(2);
    TSK_get_evnts();
    int32_t out = 0;
    ASSERT_EQ(UTL_tsk_queue_pop(&queue_, &out), 1);
    EXPECT_TRUE(bitsPending());
    ASSERT_EQ(UTL_tsk_queue_pop(&queue_, &out), 1);
    EXPECT_FALSE(bitsPending());  // the last one
    EXPECT_EQ(UTL_tsk_queue_pop(&queue_, &out), 0);
}

TEST_F(MsgqTest, Pop_WithNoRenotifyFlagDoesNotResend) {
    UTL_tsk_queue_free(&queue_);
    ASSERT_EQ(UTL_tsk_queue_init_ex(&queue_, UTL_TSK_QUEUE_FLAG_NO_RENOTIFY, TSK_get_id(),
                                    kQueueBits, nullptr, buffer_, sizeof(int32_t), 3),
              1);
    push(1);
    push(2);
    TSK_get_evnts();
    int32_t out = 0;
    ASSERT_EQ(UTL_tsk_queue_pop(&queue_, &out), 1);
    EXPECT_FALSE(bitsPending());
}

TEST_F(MsgqTest, Attach_ToNonEmptyQueueSendsEventsAtOnce) {
    push(1);
    TSK_get_evnts();
    ASSERT_EQ(UTL_tsk_queue_attach_task(&queue_, TSK_get_id(), 0x800), 1);
    EXPECT_EQ(TSK_get_evnts() & (0x800 | kQueueBits), 0x800u);
}

TEST_F(MsgqTest, Detach_RemovesEveryAttachmentOfTheTask) {
    ASSERT_EQ(UTL_tsk_queue_attach_task(&queue_, TSK_get_id(), 0x800), 1);
    UTL_tsk_queue_detach_task(&queue_, TSK_get_id());
    EXPECT_EQ(queue_.attached, nullptr);
    EXPECT_EQ(push(1), 0);  // nobody to receive
}

TEST_F(MsgqTest, Trigger_SendsEventsOnlyWhenMessagesAreHeld) {
    UTL_tsk_queue_trigger(&queue_);
    EXPECT_FALSE(bitsPending());
    push(1);
    TSK_get_evnts();
    UTL_tsk_queue_trigger(&queue_);
    EXPECT_TRUE(bitsPending());
}

TEST_F(MsgqTest, Clear_DiscardsOldestFirstAndEmpties) {
    push(1);
    push(2);
    push(3);
    int32_t out = 0;
    UTL_tsk_queue_pop(&queue_, &out);
    push(4);  // wraps
    UTL_tsk_queue_clear(&queue_);
    EXPECT_EQ(discarded(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(UTL_tsk_queue_get_cnt(&queue_), 0);
    EXPECT_EQ(queue_.read_idx, 0u);
    EXPECT_EQ(queue_.write_idx, 0u);
    EXPECT_EQ(push(5), 1);
    EXPECT_EQ(popAll(), (std::vector<int32_t>{5}));
}

TEST_F(MsgqTest, Free_DiscardsUnregistersAndAllowsASecondInit) {
    push(1);
    push(2);
    UTL_tsk_queue_free(&queue_);
    EXPECT_EQ(discarded(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(queue_.capacity, 0u);
    EXPECT_EQ(queue_.buffer, nullptr);
    EXPECT_EQ(queue_.attached, nullptr);
    EXPECT_EQ(TSK_ntfctn_stop(&tsk_ntfctn_state().dltn, &queue_.dltn_subscriber), -1);
    EXPECT_EQ(push(3), 0);

    ASSERT_EQ(UTL_tsk_queue_init_ex(&queue_, 0, TSK_get_id(), kQueueBits, nullptr, buffer_,
                                    sizeof(int32_t), 3),
              1);
    EXPECT_EQ(push(4), 1);
    EXPECT_EQ(popAll(), (std::vector<int32_t>{4}));
}

TEST_F(MsgqTest, ZeroCapacity_RefusesEveryPush) {
    UTL_tsk_queue_free(&queue_);
    ASSERT_EQ(UTL_tsk_queue_init_ex(&queue_, 0, TSK_get_id(), kQueueBits, nullptr, buffer_,
                                    sizeof(int32_t), 0),
              1);
    EXPECT_EQ(push(1, policy(2)), 0);
    EXPECT_EQ(push(1, policy(4)), 0);
}

TEST_F(MsgqTest, OwnBuffer_IsAllocatedAndReleasedByTheQueue) {
    UTL_tsk_queue_free(&queue_);
    ASSERT_EQ(UTL_tsk_queue_init_mhndl(&queue_, 0, TSK_get_id(), kQueueBits, note_discard,
                                       sizeof(int32_t), 2),
              1);
    EXPECT_NE(queue_.buffer_block, nullptr);
    EXPECT_EQ(TSK_mem_get_size(queue_.buffer_block), 2 * sizeof(int32_t));
    push(7);
    push(8);
    push(9, policy(2));
    EXPECT_EQ(popAll(), (std::vector<int32_t>{8, 9}));
    push(10);
    UTL_tsk_queue_free(&queue_);  // frees the block (checked by the leak sanitiser)
    EXPECT_EQ(queue_.buffer_block, nullptr);
    EXPECT_EQ(discarded(), (std::vector<int32_t>{7, 10}));
}

TEST_F(MsgqTest, OwnBuffer_TooLargeIsRefused) {
    UTL_tsk_queue_free(&queue_);
    EXPECT_EQ(
        UTL_tsk_queue_init_mhndl(&queue_, 0, TSK_get_id(), kQueueBits, nullptr, 0x10000, 0x10001),
        0);
    EXPECT_EQ(queue_.attached, nullptr);
    EXPECT_EQ(push(1), 0);
}

TEST(MsgqDeletedTest, EveryAttachedTaskDeleted_PushIsRefused) {
    TSK_pwrp();
    TSK_id gone = create_idle_task("msgq gone");
    TSK_send_evnt(gone, TSK_EVNT_DESTROY);
    ASSERT_TRUE(waitFor([&] { return TSK_deleted(gone) == 1; }));

    UTL_tsk_queue_type queue{};
    int32_t buffer[2];
    UTL_tsk_queue_pwrp(&queue);
    ASSERT_EQ(
        UTL_tsk_queue_init_ex(&queue, 0, gone, kQueueBits, nullptr, buffer, sizeof(int32_t), 2), 1);
    int32_t value = 1;
    EXPECT_EQ(UTL_tsk_queue_push(&queue, &value, policy(2)), 0);
    EXPECT_EQ(UTL_tsk_queue_get_cnt(&queue), 0);
    UTL_tsk_queue_pwrdn(&queue);
    TSK_join(gone);
}

// The hook on the task-deletion list, driven by a send with the deleted task.
class MsgqDeletionHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        g_discarded.clear();
        a_ = create_idle_task("msgq a");
        b_ = create_idle_task("msgq b");
        UTL_tsk_queue_pwrp(&queue_);
    }
    void TearDown() override {
        UTL_tsk_queue_pwrdn(&queue_);
        stop_task(a_);
        stop_task(b_);
    }
    void init(uint32_t flags) {
        ASSERT_EQ(UTL_tsk_queue_init_ex(&queue_, flags, a_, kQueueBits, note_discard, buffer_,
                                        sizeof(int32_t), 3),
                  1);
        ASSERT_EQ(UTL_tsk_queue_attach_task(&queue_, b_, kQueueBits), 1);
        for (int32_t v : {1, 2}) {
            ASSERT_EQ(UTL_tsk_queue_push(&queue_, &v, policy(1)), 1);
        }
    }

    TSK_id a_ = nullptr;
    TSK_id b_ = nullptr;
    UTL_tsk_queue_type queue_{};
    int32_t buffer_[3] = {};
};

TEST_F(MsgqDeletionHookTest, OtherAttachmentsRemain_QueueKeepsItsMessages) {
    init(0);
    TSK_ntfctn_send(&tsk_ntfctn_state().dltn, a_);
    EXPECT_EQ(UTL_tsk_queue_get_cnt(&queue_), 2);
    ASSERT_NE(queue_.attached, nullptr);
    EXPECT_EQ(queue_.attached->task, b_);
    EXPECT_EQ(queue_.attached->next, nullptr);
}

TEST_F(MsgqDeletionHookTest, LastAttachmentGone_EmptiesTheQueue) {
    init(0);
    TSK_ntfctn_send(&tsk_ntfctn_state().dltn, a_);
    TSK_ntfctn_send(&tsk_ntfctn_state().dltn, b_);
    EXPECT_EQ(UTL_tsk_queue_get_cnt(&queue_), 0);
    EXPECT_EQ(discarded(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(queue_.capacity, 3u);  // emptied, not freed
    EXPECT_EQ(queue_.attached, nullptr);
}

TEST_F(MsgqDeletionHookTest, LastAttachmentGoneWithFreeFlag_FreesTheQueue) {
    init(UTL_TSK_QUEUE_FLAG_FREE_ORPHAN);
    TSK_ntfctn_send(&tsk_ntfctn_state().dltn, b_);
    TSK_ntfctn_send(&tsk_ntfctn_state().dltn, a_);
    EXPECT_EQ(discarded(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(queue_.capacity, 0u);
    EXPECT_EQ(queue_.flags, 0u);
    EXPECT_EQ(queue_.buffer, nullptr);
}

// Pushers that wait for a free slot, with the test as the popper.
class MsgqWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        receiver_ = create_idle_task("msgq receiver");
        UTL_tsk_queue_pwrp(&queue_);
        ASSERT_EQ(UTL_tsk_queue_init_ex(&queue_, 0, receiver_, kQueueBits, nullptr, buffer_,
                                        sizeof(int32_t), 2),
                  1);
        for (int32_t v : {1, 2}) {
            ASSERT_EQ(UTL_tsk_queue_push(&queue_, &v, policy(1)), 1);
        }
    }
    void TearDown() override {
        UTL_tsk_queue_pwrdn(&queue_);
        stop_task(receiver_);
    }
    // Waits until the task is blocked on the queue's condition.
    bool waitsOnQueue(std::atomic<TSK_id>& task) {
        return waitFor([&] {
            TSK_id id = task.load();
            if (id == nullptr) {
                return false;
            }
            TSK_status_type status{};
            TSK_get_status(id, &status);
            return status.state == TSK_STATE_COND_WAIT && status.waited_object == &queue_.cond;
        });
    }

    TSK_id receiver_ = nullptr;
    UTL_tsk_queue_type queue_{};
    int32_t buffer_[2] = {};
};

TEST_F(MsgqWaitTest, WaitingPush_FromUnattachedThreadSucceedsOnceAPopFreesASlot) {
    std::atomic<TSK_id> pusher_task{nullptr};
    std::atomic<int> result{-1};
    std::thread pusher([&] {
        pusher_task = TSK_get_id();
        int32_t v = 3;
        result = UTL_tsk_queue_push(&queue_, &v, policy(0));
    });
    ASSERT_TRUE(waitsOnQueue(pusher_task));
    EXPECT_EQ(result.load(), -1);
    int32_t out = 0;
    ASSERT_EQ(UTL_tsk_queue_pop(&queue_, &out), 1);
    pusher.join();
    EXPECT_EQ(result.load(), 1);
    std::vector<int32_t> rest;
    while (UTL_tsk_queue_pop(&queue_, &out) == 1) {
        rest.push_back(out);
    }
    EXPECT_EQ(rest, (std::vector<int32_t>{2, 3}));
}

TEST_F(MsgqWaitTest, TimedPush_ReturnsZeroWhenNobodyEmptiesTheQueue) {
    int32_t v = 3;
    const auto start = std::chrono::steady_clock::now();
    // The drop-oldest bits are ignored: a timed push always waits.
    EXPECT_EQ(UTL_tsk_queue_push_wto(&queue_, &v, policy(2), 100), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_LT(waited, std::chrono::minutes(2));  // only a hang fails
    EXPECT_EQ(UTL_tsk_queue_get_cnt(&queue_), 2);
}

TEST_F(MsgqWaitTest, TimedPush_AppliesTheFrontBitOnceASlotIsFree) {
    std::atomic<TSK_id> pusher_task{nullptr};
    std::atomic<int> result{-1};
    std::thread pusher([&] {
        pusher_task = TSK_get_id();
        int32_t v = 3;
        result = UTL_tsk_queue_push_wto(&queue_, &v, policy(2) | UTL_TSK_QUEUE_PUSH_FRONT, 60000);
    });
    ASSERT_TRUE(waitsOnQueue(pusher_task));
    int32_t out = 0;
    ASSERT_EQ(UTL_tsk_queue_pop(&queue_, &out), 1);
    pusher.join();
    EXPECT_EQ(result.load(), 1);
    ASSERT_EQ(UTL_tsk_queue_pop(&queue_, &out), 1);
    EXPECT_EQ(out, 3);
}

TEST_F(MsgqWaitTest, Clear_WakesAWaitingPusher) {
    std::atomic<TSK_id> pusher_task{nullptr};
    std::atomic<int> result{-1};
    std::thread pusher([&] {
        pusher_task = TSK_get_id();
        int32_t v = 3;
        result = UTL_tsk_queue_push_wto(&queue_, &v, 0, -1);
    });
    ASSERT_TRUE(waitsOnQueue(pusher_task));
    UTL_tsk_queue_clear(&queue_);
    pusher.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(UTL_tsk_queue_get_cnt(&queue_), 1);
}

TEST_F(MsgqWaitTest, Free_RefusesAWaitingPusher) {
    std::atomic<TSK_id> pusher_task{nullptr};
    std::atomic<int> result{-1};
    std::thread pusher([&] {
        pusher_task = TSK_get_id();
        int32_t v = 3;
        result = UTL_tsk_queue_push(&queue_, &v, policy(0));
    });
    ASSERT_TRUE(waitsOnQueue(pusher_task));
    UTL_tsk_queue_free(&queue_);
    pusher.join();
    EXPECT_EQ(result.load(), 0);
}

// A receiver task pops every message when its bits arrive, while several
// threads push with the waiting policy into a small queue.
struct Receiver {
    UTL_tsk_queue_type queue{};
    int32_t buffer[4] = {};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int32_t> received;
};

Receiver* g_receiver = nullptr;

int32_t receive_until_stopped(void*) {
    Receiver& r = *g_receiver;
    for (;;) {
        const TSK_evnt_type bits =
            TSK_wait_evnt_wto(kQueueBits | TSK_EVNT_DESTROY, TSK_EVNT_MODE_ANY, -1);
        int32_t value = 0;
        // One message per wake-up: the pop re-sends the bits for the rest.
        if ((bits & kQueueBits) != 0 && UTL_tsk_queue_pop(&r.queue, &value) == 1) {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.received.push_back(value);
            r.changed.notify_all();
        }
        if ((bits & TSK_EVNT_DESTROY) != 0) {
            return 0;
        }
    }
}

TEST(MsgqReceiverTest, MessagesFromSeveralPushers_AllArriveAtTheReceiver) {
    TSK_pwrp();
    Receiver r;
    g_receiver = &r;
    UTL_tsk_queue_pwrp(&r.queue);
    TSK_tdb_type tdb{};
    tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    tdb.priority = 100;
    tdb.entry_arg = receive_until_stopped;
    tdb.name = "msgq receiver";
    TSK_id receiver = TSK_create(&tdb);
    ASSERT_NE(receiver, nullptr);
    ASSERT_EQ(UTL_tsk_queue_init_ex(&r.queue, 0, receiver, kQueueBits, nullptr, r.buffer,
                                    sizeof(int32_t), 4),
              1);
    TSK_send_evnt(receiver, TSK_EVNT_START);

    constexpr int kPushers = 3;
    constexpr int kEach = 50;
    std::vector<std::thread> pushers;
    std::atomic<int> refused{0};
    for (int p = 0; p < kPushers; ++p) {
        pushers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                int32_t v = p * 1000 + i;
                if (UTL_tsk_queue_push(&r.queue, &v, policy(0)) != 1) {
                    ++refused;
                }
            }
        });
    }
    for (auto& t : pushers) {
        t.join();
    }
    EXPECT_EQ(refused.load(), 0);
    {
        std::unique_lock<std::mutex> lock(r.mutex);
        ASSERT_TRUE(r.changed.wait_for(lock, std::chrono::seconds(10),
                                       [&] { return r.received.size() == kPushers * kEach; }));
        // Each pusher's messages arrive in its own order.
        for (int p = 0; p < kPushers; ++p) {
            int32_t last = -1;
            for (int32_t v : r.received) {
                if (v / 1000 == p) {
                    EXPECT_GT(v, last);
                    last = v;
                }
            }
        }
    }
    TSK_send_evnt(receiver, TSK_EVNT_DESTROY);
    TSK_join(receiver);
    UTL_tsk_queue_pwrdn(&r.queue);
    g_receiver = nullptr;
}

}  // namespace
