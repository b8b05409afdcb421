#include "engine/platform/os/tsk_notify.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/platform/os/tests/tsk_queues_test_support.h"
#include "engine/platform/os/tsk_notify_internal.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

using tsk_queues_test::TrapCapture;

// Records which subscriber (its user data) was called, in order.
struct CallLog {
    std::vector<int> calls;
    void* last_argument = nullptr;
};

struct Tagged {
    CallLog* log;
    int tag;
};

void record_call(void* argument, void* user_data) {
    auto* t = static_cast<Tagged*>(user_data);
    t->log->calls.push_back(t->tag);
    t->log->last_argument = argument;
}

class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override { TSK_ntfctn_init(&list_); }
    void TearDown() override {
        while (list_.first != nullptr) {
            TSK_ntfctn_stop(&list_, list_.first);
        }
        TSK_ntfctn_delete(&list_);
    }

    TSK_ntfctn_list_type list_{};
    CallLog log_;
    // Outlive the test body, so TearDown can unregister what is left.
    TSK_ntfctn_subscriber_type s1_{}, s2_{}, s3_{};
};

TEST_F(NotifyTest, Init_NamesSemaphoreAndEmptiesList) {
    EXPECT_EQ(list_.first, nullptr);
    EXPECT_STREQ(list_.smphr.name, "&p_list->smphr");
}

TEST_F(NotifyTest, Send_CallsInAscendingPriorityNewcomerFirstAmongEquals) {
    TSK_ntfctn_subscriber_type &first5 = s1_, &minus3 = s2_, &second5 = s3_;
    Tagged a{&log_, 1}, b{&log_, 2}, c{&log_, 3};
    ASSERT_EQ(TSK_ntfctn_start(&list_, &first5, 5, record_call, &a), 0);
    ASSERT_EQ(TSK_ntfctn_start(&list_, &minus3, -3, record_call, &b), 0);
    ASSERT_EQ(TSK_ntfctn_start(&list_, &second5, 5, record_call, &c), 0);

    int argument = 0;
    TSK_ntfctn_send(&list_, &argument);
    EXPECT_EQ(log_.calls, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(log_.last_argument, &argument);
}

TEST_F(NotifyTest, Start_OrdersExtremePrioritiesBySignedValue) {
    TSK_ntfctn_subscriber_type &low = s1_, &high = s2_, &mid = s3_;
    Tagged a{&log_, 1}, b{&log_, 2}, c{&log_, 3};
    ASSERT_EQ(TSK_ntfctn_start(&list_, &high, INT32_MAX, record_call, &a), 0);
    ASSERT_EQ(TSK_ntfctn_start(&list_, &mid, 0x2000000, record_call, &b), 0);
    ASSERT_EQ(TSK_ntfctn_start(&list_, &low, INT32_MIN, record_call, &c), 0);
    TSK_ntfctn_send(&list_, nullptr);
    EXPECT_EQ(log_.calls, (std::vector<int>{3, 2, 1}));
}

TEST_F(NotifyTest, Start_RefusesNullArgumentsAndSecondRegistration) {
    TSK_ntfctn_subscriber_type &s = s1_, &t = s2_;
    Tagged a{&log_, 1};
    EXPECT_EQ(TSK_ntfctn_start(nullptr, &s, 0, record_call, &a), -1);
    EXPECT_EQ(TSK_ntfctn_start(&list_, nullptr, 0, record_call, &a), -1);
    ASSERT_EQ(TSK_ntfctn_start(&list_, &s, 7, record_call, &a), 0);
    ASSERT_EQ(TSK_ntfctn_start(&list_, &t, 1, record_call, &a), 0);
    // Also when the new priority would place it before its current place.
    EXPECT_EQ(TSK_ntfctn_start(&list_, &s, 0, record_call, &a), -1);
    EXPECT_EQ(TSK_ntfctn_start(&list_, &s, 9, record_call, &a), -1);

    TSK_ntfctn_send(&list_, nullptr);
    EXPECT_EQ(log_.calls.size(), 2u);
    EXPECT_EQ(s.priority, 7);
}

TEST_F(NotifyTest, Stop_UnregistersAndRefusesUnknownOrNull) {
    TSK_ntfctn_subscriber_type &s = s1_, &t = s2_, &stranger = s3_;
    Tagged a{&log_, 1}, b{&log_, 2};
    ASSERT_EQ(TSK_ntfctn_start(&list_, &s, 1, record_call, &a), 0);
    ASSERT_EQ(TSK_ntfctn_start(&list_, &t, 2, record_call, &b), 0);

    EXPECT_EQ(TSK_ntfctn_stop(&list_, &stranger), -1);
    EXPECT_EQ(TSK_ntfctn_stop(nullptr, &s), -1);
    EXPECT_EQ(TSK_ntfctn_stop(&list_, nullptr), -1);
    EXPECT_EQ(TSK_ntfctn_stop(&list_, &t), 0);
    EXPECT_EQ(TSK_ntfctn_stop(&list_, &t), -1);

    TSK_ntfctn_send(&list_, nullptr);
    EXPECT_EQ(log_.calls, (std::vector<int>{1}));
    // A stopped subscriber may register again.
    EXPECT_EQ(TSK_ntfctn_start(&list_, &t, 0, record_call, &b), 0);
}

struct SelfRemover {
    TSK_ntfctn_list_type* list;
    TSK_ntfctn_subscriber_type* self;
    int calls = 0;
};

void remove_self(void*, void* user_data) {
    auto* r = static_cast<SelfRemover*>(user_data);
    ++r->calls;
    TSK_ntfctn_stop(r->list, r->self);
}

TEST_F(NotifyTest, Send_CallbackMayUnregisterItselfAndLaterSubscribersStillRun) {
    TSK_ntfctn_subscriber_type &remover = s1_, &after = s2_;
    SelfRemover r{&list_, &remover};
    Tagged a{&log_, 2};
    ASSERT_EQ(TSK_ntfctn_start(&list_, &remover, 1, remove_self, &r), 0);
    ASSERT_EQ(TSK_ntfctn_start(&list_, &after, 2, record_call, &a), 0);

    TSK_ntfctn_send(&list_, nullptr);
    TSK_ntfctn_send(&list_, nullptr);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(log_.calls, (std::vector<int>{2, 2}));
}

struct Registrar {
    TSK_ntfctn_list_type* list;
    TSK_ntfctn_subscriber_type* newcomer;
    Tagged* tagged;
    int result = 1;
};

void register_newcomer(void*, void* user_data) {
    auto* r = static_cast<Registrar*>(user_data);
    r->result = TSK_ntfctn_start(r->list, r->newcomer, 100, record_call, r->tagged);
}

TEST_F(NotifyTest, Send_CallbackMayUseTheListItSitsIn) {
    TSK_ntfctn_subscriber_type &registrar = s1_, &newcomer = s2_;
    Tagged a{&log_, 9};
    Registrar r{&list_, &newcomer, &a};
    ASSERT_EQ(TSK_ntfctn_start(&list_, &registrar, 1, register_newcomer, &r), 0);

    TSK_ntfctn_send(&list_, nullptr);  // the semaphore is recursive: no deadlock
    EXPECT_EQ(r.result, 0);
    // The next subscriber was read before the call, so the newcomer waits for
    // the next send.
    EXPECT_TRUE(log_.calls.empty());
    TSK_ntfctn_send(&list_, nullptr);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(log_.calls, (std::vector<int>{9}));
}

TEST(NotifyDeleteTest, Delete_WithSubscribersReportsListFirstSubscriberAndCallback) {
    TrapCapture capture;
    TSK_ntfctn_list_type list{};
    TSK_ntfctn_init(&list);
    TSK_ntfctn_subscriber_type s{}, t{};
    CallLog log;
    Tagged a{&log, 1};
    ASSERT_EQ(TSK_ntfctn_start(&list, &s, 3, record_call, &a), 0);
    ASSERT_EQ(TSK_ntfctn_start(&list, &t, 1, record_call, &a), 0);

    TSK_ntfctn_delete(&list);

    const auto traps = capture.all();
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(traps[0].code, 0x6E5D8053u);
    EXPECT_EQ(traps[0].words[0], reinterpret_cast<uintptr_t>(TSK_get_id()));
    EXPECT_EQ(traps[0].words[1], reinterpret_cast<uintptr_t>(&list));
    EXPECT_EQ(traps[0].words[2], reinterpret_cast<uintptr_t>(&t));
    EXPECT_EQ(traps[0].words[3], reinterpret_cast<uintptr_t>(&record_call));
}

TEST(NotifyDeleteTest, Delete_EmptyListReportsNothing) {
    TrapCapture capture;
    TSK_ntfctn_list_type list{};
    TSK_ntfctn_init(&list);
    TSK_ntfctn_delete(&list);
    EXPECT_TRUE(capture.all().empty());
}

// The task service tells the task-control list when a task starts and ends.
struct ControlLog {
    std::mutex mutex;
    std::vector<std::pair<TSK_id, uint32_t>> events;
};

void record_control(void* argument, void* user_data) {
    auto* arg = static_cast<TSK_ctrl_ntfctn_arg_type*>(argument);
    auto* log = static_cast<ControlLog*>(user_data);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->events.emplace_back(TSK_get_id(), arg->kind);
    EXPECT_EQ(arg->pointer, nullptr);
}

int32_t return_at_once(void*) { return 0; }

TEST(NotifyTaskControlTest, CreatedTaskIsReportedStartedThenEndedOnItsOwnThread) {
    TSK_pwrp();
    ControlLog log;
    TSK_ntfctn_subscriber_type subscriber{};
    ASSERT_EQ(TSK_ntfctn_start(&tsk_ntfctn_state().ctrl, &subscriber, 0, record_control, &log), 0);

    TSK_tdb_type tdb{};
    tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    tdb.priority = 100;
    tdb.entry_arg = return_at_once;
    tdb.name = "ctrl probe";
    TSK_id task = TSK_create(&tdb);
    ASSERT_NE(task, nullptr);
    TSK_send_evnt(task, TSK_EVNT_START);
    TSK_join(task);
    TSK_ntfctn_stop(&tsk_ntfctn_state().ctrl, &subscriber);

    std::vector<uint32_t> kinds;
    for (const auto& [who, kind] : log.events) {
        if (who == task) {
            kinds.push_back(kind);
        }
    }
    EXPECT_EQ(kinds, (std::vector<uint32_t>{TSK_CTRL_NTFCTN_STARTED, TSK_CTRL_NTFCTN_ENDED}));
}

}  // namespace
