/*
 * Exercises the notification list end to end by registering listeners that write their names into
 * a log, then comparing that log with the expected call order. A send runs its listeners on the
 * calling task before it returns, so the log is complete as soon as the send is over. The fixture
 * points a global at its own log before a test and clears it afterwards, because the callback is a
 * plain function that knows only payload and context. Many tests give a listener an action that
 * changes the list in mid-send; they check both what that send still reaches and what remains once
 * it ends.
 */
#include "engine/platform/utl-common/notification/utl_notification.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/os/tests/tsk_queues_test_support.h"

namespace {

using tsk_queues_test::TrapCapture;
using tsk_queues_test::waitFor;

class NotificationTest;

// A listener's context: its name, and what it does when called.
struct Listener {
    const char* name;
    NotificationTest* test;
    // Runs after the name is logged; when empty, the listener only records the call.
    std::function<void()> onCall;
};

std::vector<std::string>* g_calls = nullptr;
void* g_last_payload = nullptr;

// Logs before running the action, so a send started from inside the action appears after its
// caller's entry. Dereferences the log pointer unchecked, so a send reaching this callback must
// run between SetUp and TearDown.
void record(void* payload, void* context) {
    auto* listener = static_cast<Listener*>(context);
    g_calls->push_back(listener->name);
    g_last_payload = payload;
    if (listener->onCall) {
        listener->onCall();
    }
}

// The same behaviour under a second callback address, a distinct identity.
void record_too(void* payload, void* context) { record(payload, context); }

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = &calls_;
        UTL_notification_init(&list_);
    }
    // Destroying the list frees its nodes without calling any listener, so contexts local to a
    // test body may already be gone by now.
    void TearDown() override {
        UTL_notification_destroy(&list_);
        g_calls = nullptr;
    }
    uint8_t count() {
        // A start value no test expects as a count, so a call that reports success without writing
        // the result shows up.
        uint8_t n = 0xEE;
        EXPECT_EQ(UTL_notification_count_get(&list_, &n), 1);
        return n;
    }
    // Clears the log first, so the result holds this send's calls alone, including those of sends
    // nested in it. Handlers that send again call the list directly, since clearing here would
    // erase the outer send's entries.
    std::vector<std::string> sendAndTake() {
        calls_.clear();
        UTL_notification_send(&list_, &payload_);
        return calls_;
    }

    UTL_notification_list_type list_{};
    std::vector<std::string> calls_;
    int payload_ = 42;
    // The address of a listener is the context that identifies it; the name serves the log alone.
    Listener a_{"a", this, {}}, b_{"b", this, {}}, c_{"c", this, {}};
};

using Calls = std::vector<std::string>;

TEST_F(NotificationTest, Init_NamesTheSemaphoreAndEmptiesTheList) {
    EXPECT_STREQ(list_.smphr.name, "&p_list->smphr");
    EXPECT_EQ(list_.head, nullptr);
    EXPECT_EQ(list_.sending, 0);
    EXPECT_EQ(count(), 0);
}

TEST_F(NotificationTest, Register_SameListenerTwiceReturnsTwoAndIsCalledOnce) {
    EXPECT_EQ(UTL_notification_register(&list_, record, &a_), 1);
    EXPECT_EQ(UTL_notification_register(&list_, record, &a_), 2);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(sendAndTake(), Calls{"a"});
}

TEST_F(NotificationTest, Send_CallsListenersInRegistrationOrderWithPayloadAndContext) {
    UTL_notification_register(&list_, record, &b_);
    UTL_notification_register(&list_, record_too, &b_);  // another callback: another listener
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &c_);
    EXPECT_EQ(sendAndTake(), (Calls{"b", "b", "a", "c"}));
    EXPECT_EQ(g_last_payload, &payload_);
}

TEST_F(NotificationTest, Unregister_RemovesOnlyTheMatchingListener) {
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &b_);
    UTL_notification_register_instance(&payload_, &list_, record, &a_);

    EXPECT_EQ(UTL_notification_unregister(&list_, record, &c_), 0);
    // Same context under another callback address: a different listener, so nothing is removed.
    EXPECT_EQ(UTL_notification_unregister(&list_, record_too, &a_), 0);
    EXPECT_EQ(UTL_notification_unregister(&list_, record, &a_), 1);
    EXPECT_EQ(UTL_notification_unregister(&list_, record, &a_), 0);
    EXPECT_EQ(sendAndTake(), Calls{"b"});
    // The instance listener with the same callback and context is still there.
    EXPECT_EQ(count(), 2);
    // The address of the log is merely an instance nobody registered with.
    EXPECT_EQ(UTL_notification_unregister_instance(&calls_, &list_, record, &a_), 0);
    EXPECT_EQ(UTL_notification_unregister_instance(&payload_, &list_, record, &a_), 1);
    EXPECT_EQ(count(), 1);
}

TEST_F(NotificationTest, InstanceSends_ReachOnlyListenersOfTheirInstance) {
    // Only the addresses matter here, as instance identities; z has no listener and shows that
    // such a send calls nobody.
    int x = 0, y = 0, z = 0;
    Listener plain{"plain", this, {}}, x1{"x1", this, {}}, y1{"y1", this, {}}, x2{"x2", this, {}};
    UTL_notification_register(&list_, record, &plain);
    UTL_notification_register_instance(&x, &list_, record, &x1);
    UTL_notification_register_instance(&y, &list_, record, &y1);
    UTL_notification_register_instance(&x, &list_, record, &x2);
    EXPECT_EQ(UTL_notification_register_instance(&x, &list_, record, &x1), 2);
    EXPECT_EQ(UTL_notification_register_instance(&y, &list_, record, &x1),
              1);  // other instance, other listener

    struct Case {
        const void* instance;  // null: a plain send
        Calls expected;
    };
    const Case cases[] = {
        {nullptr, {"plain"}},
        {&x, {"x1", "x2"}},
        {&y, {"y1", "x1"}},
        {&z, {}},
    };
    for (const Case& c : cases) {
        calls_.clear();
        if (c.instance == nullptr) {
            UTL_notification_send(&list_, &payload_);
        } else {
            UTL_notification_send_instance(c.instance, &list_, &payload_);
        }
        EXPECT_EQ(calls_, c.expected);
    }
}

// The send reads a node's successor only after its callback returns, so c, appended behind b while
// a runs, is still reached.
TEST_F(NotificationTest, RegisterDuringSend_IsReachedBySameSend) {
    a_.onCall = [this] { EXPECT_EQ(UTL_notification_register(&list_, record, &c_), 1); };
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &b_);
    EXPECT_EQ(sendAndTake(), (Calls{"a", "b", "c"}));
    // Left in place, the action would register c again, get 2 instead of 1 and fail its own check.
    a_.onCall = nullptr;
    EXPECT_EQ(sendAndTake(), (Calls{"a", "b", "c"}));
}

TEST_F(NotificationTest, SelfUnregisterDuringSend_IsNotCalledAgainAndFreedAtEnd) {
    uint8_t countInside = 0;
    b_.onCall = [this, &countInside] {
        EXPECT_EQ(UTL_notification_unregister(&list_, record, &b_), 1);
        // The node is still in the list but marked as removed, and marked nodes no longer match,
        // so the second attempt finds nothing.
        EXPECT_EQ(UTL_notification_unregister(&list_, record, &b_), 0);
        UTL_notification_count_get(&list_, &countInside);
    };
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &b_);
    UTL_notification_register(&list_, record, &c_);
    EXPECT_EQ(sendAndTake(), (Calls{"a", "b", "c"}));
    EXPECT_EQ(countInside, 3);  // marked, not yet freed
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(sendAndTake(), (Calls{"a", "c"}));
}

TEST_F(NotificationTest, UnregisterLaterListenerDuringSend_SkipsItInSameSend) {
    a_.onCall = [this] { UTL_notification_unregister(&list_, record, &c_); };
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &b_);
    UTL_notification_register(&list_, record, &c_);
    EXPECT_EQ(sendAndTake(), (Calls{"a", "b"}));
}

// The marked node of b does not count as a duplicate, so registering again appends a fresh node.
// The action must run once only: repeated, it would append another node on every call and the send
// would never reach the end of the list.
TEST_F(NotificationTest, ReregisterAfterSelfUnregisterDuringSend_KeepsTheListener) {
    b_.onCall = [this] {
        UTL_notification_unregister(&list_, record, &b_);
        EXPECT_EQ(UTL_notification_register(&list_, record, &b_), 1);
        b_.onCall = nullptr;
    };
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &b_);
    // The new node sits at the tail and is reached by the same send.
    EXPECT_EQ(sendAndTake(), (Calls{"a", "b", "b"}));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(sendAndTake(), (Calls{"a", "b"}));
}

TEST_F(NotificationTest, UnregisterAllDuringSend_StopsTheSendAndEmptiesTheList) {
    a_.onCall = [this] { EXPECT_EQ(UTL_notification_unregister_all(&list_), 1); };
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &b_);
    // An instance listener, which the plain send would skip anyway; it is here to show that
    // removing all listeners covers both kinds.
    UTL_notification_register_instance(&payload_, &list_, record, &c_);
    EXPECT_EQ(sendAndTake(), Calls{"a"});
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(list_.head, nullptr);
}

// Trace: the outer send logs a, the inner one logs a, b and c, in which b and a get marked. The
// inner end lowers the sending count from 2 to 1, so nothing is freed. The outer walk steps from a
// over the marked b to c, logs c again, and then the sweep frees a and b, leaving a count of 1.
TEST_F(NotificationTest, NestedSend_KeepsNodesOfOuterWalkUntilItEnds) {
    // a sends again on the list; inside that inner send b drops itself. The
    // outer walk still stands on a and must be able to read on to b and c.
    int depth = 0;
    a_.onCall = [this, &depth] {
        if (depth++ == 0) {
            UTL_notification_send(&list_, &payload_);
        }
    };
    b_.onCall = [this] { UTL_notification_unregister(&list_, record, &b_); };
    c_.onCall = [this] { UTL_notification_unregister(&list_, record, &a_); };
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &b_);
    UTL_notification_register(&list_, record, &c_);
    EXPECT_EQ(sendAndTake(), (Calls{"a", "a", "b", "c", "c"}));
    EXPECT_EQ(list_.sending, 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(sendAndTake(), Calls{"c"});
}

TEST_F(NotificationTest, CountGet_RefusesMissingArgumentsAndSaturates) {
    uint8_t n = 0;
    EXPECT_EQ(UTL_notification_count_get(nullptr, &n), 0);
    EXPECT_EQ(UTL_notification_count_get(&list_, nullptr), 0);
    // Sized once and never grown, so the element addresses used as contexts stay valid and
    // distinct.
    std::vector<Listener> many(300, Listener{"m", this, {}});
    for (Listener& l : many) {
        ASSERT_EQ(UTL_notification_register(&list_, record, &l), 1);
    }
    // 300 cut down to eight bits would read 44; the count stops at 255 while the send still
    // reaches all 300.
    EXPECT_EQ(count(), 255);
    EXPECT_EQ(sendAndTake().size(), 300u);
    UTL_notification_unregister_all(&list_);
    EXPECT_EQ(count(), 0);
}

TEST_F(NotificationTest, DestroyFromWithinHandler_TrapsAndDropsListenersSafely) {
    TrapCapture traps;
    a_.onCall = [this] { UTL_notification_destroy(&list_); };
    UTL_notification_register(&list_, record, &a_);
    UTL_notification_register(&list_, record, &b_);
    // Destroying in mid-send marks every listener, so b is skipped and the semaphore stays alive
    // for the running send to release.
    EXPECT_EQ(sendAndTake(), Calls{"a"});

    const auto taken = traps.all();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].code, RTL_TRAP_AT_LINE);
    // Words: task id, file, line, message.
    EXPECT_EQ(taken[0].words[0], reinterpret_cast<uint64_t>(TSK_get_id()));
    EXPECT_STREQ(reinterpret_cast<const char*>(taken[0].words[3]), "Destroy from within handler!!");
    // The list outlived the send and is still usable (TearDown destroys it).
    EXPECT_EQ(count(), 0);
    UTL_notification_register(&list_, record, &c_);
    EXPECT_EQ(sendAndTake(), Calls{"c"});
}

TEST_F(NotificationTest, RegistrationByAnotherTask_WaitsUntilTheSendEnds) {
    std::atomic<TSK_id> other{nullptr};
    std::atomic<bool> registered{false};
    std::thread registrar;
    // The send holds the list's semaphore while a runs, so the new task cannot register c until
    // the send has ended. Joining the thread in here would deadlock for that reason.
    a_.onCall = [&] {
        registrar = std::thread([&] {
            // Published before the registration blocks, so the waiting side knows whose status to
            // query; null means the thread has not got this far.
            other = TSK_get_id();
            UTL_notification_register(&list_, record, &c_);
            registered = true;
        });
        // The other task blocks on the list's semaphore for as long as the send runs.
        ASSERT_TRUE(waitFor([&] {
            if (other.load() == nullptr) {
                return false;
            }
            TSK_status_type status{};
            TSK_get_status(other.load(), &status);
            return status.state == TSK_STATE_SMPHR_WAIT && status.waited_object == &list_.smphr;
        }));
        EXPECT_FALSE(registered.load());
    };
    UTL_notification_register(&list_, record, &a_);
    EXPECT_EQ(sendAndTake(), Calls{"a"});
    // Once joined, c is certain to be in the list for the second send.
    registrar.join();
    EXPECT_TRUE(registered.load());
    a_.onCall = nullptr;
    EXPECT_EQ(sendAndTake(), (Calls{"a", "c"}));
}

}  // namespace
