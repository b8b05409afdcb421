/*
 * Drives a notifier that calls its listeners through work queues, and checks which calls happen,
 * in what order, and when each payload is released. Most tests register `record` with a Listener
 * as context, send a Payload and serve the queues; `record` appends "name:text" to the shared
 * `g_calls` log, and `release_payload` counts releases in the payload itself. The first fixture
 * serves its queues by hand on the test thread, so the order of calls is fixed. The second uses
 * QueueTask threads to check waiting and cancelling across tasks. Payloads and listeners are
 * passed by address, so they must outlive their queued sends.
 */
#include "engine/platform/utl-common/anotify/utl_anotify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/os/tests/tsk_queues_test_support.h"

namespace {

using tsk_queues_test::TrapCapture;
using tsk_queues_test::waitFor;

// The two masks must not overlap: QueueTask waits for both at once and tests the stop bits alone
// to decide whether to leave its loop.
constexpr TSK_evnt_type kQueueBits = 0x400;
constexpr TSK_evnt_type kStopBits = 0x100;

// A payload that counts its releases and what had run before them.
struct Payload {
    std::string text;
    // Atomic because the last reference to a send may be dropped on whichever task finishes with
    // it last.
    std::atomic<int> releases{0};
    // Stays at -1 when `calls` is null, so a snapshot that was never taken cannot pass for a count
    // of zero.
    std::atomic<int> callsAtRelease{-1};
    std::atomic<int>* calls = nullptr;  // counted by the listeners
};

// The snapshot is stored before the release is counted, so a test that sees `releases` at 1 can
// already read `callsAtRelease`.
void release_payload(void* p) {
    auto* payload = static_cast<Payload*>(p);
    if (payload->calls != nullptr) {
        payload->callsAtRelease = payload->calls->load();
    }
    payload->releases.fetch_add(1);
}

// A listener's context: its name, and what it does when called.
struct Listener {
    const char* name;
    // May be empty, in which case the call is only logged.
    std::function<void(void* payload)> onCall;
};

std::mutex g_calls_mutex;
std::vector<std::string> g_calls;

// The entry is logged before `onCall` runs, so a call that blocks or unregisters itself still
// appears in the log. The payload is read as a Payload, so a listener registered with this
// callback must not be sent anything else.
void record(void* payload, void* context) {
    auto* listener = static_cast<Listener*>(context);
    {
        // The lock ends before `onCall`, which may block for long or use the notifier; other tasks
        // can go on logging meanwhile.
        std::lock_guard<std::mutex> lock(g_calls_mutex);
        g_calls.push_back(std::string(listener->name) + ":" + static_cast<Payload*>(payload)->text);
    }
    if (listener->onCall) {
        listener->onCall(payload);
    }
}

// Swapping empties the log under the lock, so each check sees just the calls made since the
// previous take.
std::vector<std::string> takeCalls() {
    std::lock_guard<std::mutex> lock(g_calls_mutex);
    std::vector<std::string> calls;
    calls.swap(g_calls);
    return calls;
}

using Calls = std::vector<std::string>;

// Queues owned by the test's own thread, served step by step, so the order
// in which listeners run is the test's choice.
class AnotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is global and outlives each fixture, so entries left by an earlier test are
        // dropped here.
        takeCalls();
        UTL_anotify_init(&notifier_);
        for (TSK_workq_type_struct& q : queues_) {
            // The queue is owned by the thread running the test, which is why the test can serve
            // it directly.
            TSK_workq_init(&q, TSK_get_id(), kQueueBits);
        }
    }
    void TearDown() override {
        // Freeing comes first: it takes pending slots out of the queues while those queues are
        // still valid, and so the serving below should call no listener.
        UTL_anotify_free(&notifier_);
        for (TSK_workq_type_struct& q : queues_) {
            serve(q);  // nothing may be left behind for the queue to drop
            EXPECT_EQ(q.first, nullptr);
            TSK_workq_deinit(&q);
        }
        TSK_get_evnts();
    }
    // Each step that returns 1 has run one item, so this loops until nothing is left. Items that a
    // callback adds while it runs are served by the same loop.
    static void serve(TSK_workq_type_struct& q) {
        while (TSK_workq_evnt_debug(&q) == 1) {
        }
    }
    // Goes queue by queue, so the calls on `queues_[0]` are logged before those on `queues_[1]`,
    // whatever order they were queued in.
    void serveAll() {
        for (TSK_workq_type_struct& q : queues_) {
            serve(q);
        }
    }
    // A failed ASSERT leaves just this helper, not the calling test. A listener is identified by
    // queue, callback and context together, so the address of `l` is part of its identity.
    void reg(TSK_workq_type_struct& q, Listener& l) {
        ASSERT_EQ(UTL_anotify_register(&notifier_, &q, record, &l), 1);
    }
    void send(Payload& p) { ASSERT_EQ(UTL_anotify_send(&notifier_, &p, release_payload), 1); }

    UTL_anotify_list_type notifier_{};
    std::array<TSK_workq_type_struct, 3> queues_{};
    // As fixture members these still exist when TearDown frees the notifier, which holds their
    // addresses as contexts.
    Listener a_{"a", {}}, b_{"b", {}}, c_{"c", {}};
};

TEST_F(AnotifyTest, Init_NamesTheSemaphoreAndEmptiesTheNotifier) {
    EXPECT_STREQ(notifier_.smphr.name, "&list->smphr");
    EXPECT_EQ(notifier_.head, nullptr);
    EXPECT_EQ(notifier_.count, 0u);
}

// With an empty list the send builds no workspace and calls the release function itself; a null
// release function is accepted too.
TEST_F(AnotifyTest, SendWithoutListeners_ReleasesBeforeReturning) {
    Payload p;
    send(p);
    EXPECT_EQ(p.releases, 1);
    EXPECT_EQ(UTL_anotify_send(&notifier_, nullptr, nullptr), 1);
}

// The queue is part of what makes a listener unique, so the same callback and context on a second
// queue add a node. One send then makes two calls but shares a single payload reference count,
// hence one release.
TEST_F(AnotifyTest, RegisterSameListenerTwice_ReturnsOneAndKeepsOneNode) {
    reg(queues_[0], a_);
    EXPECT_EQ(UTL_anotify_register(&notifier_, &queues_[0], record, &a_), 1);
    EXPECT_EQ(UTL_anotify_registrar_reg(&notifier_, &queues_[0], record, &a_), 1);
    EXPECT_EQ(notifier_.count, 1u);
    // Another queue makes another listener.
    EXPECT_EQ(UTL_anotify_registrar_reg(&notifier_, &queues_[1], record, &a_), 1);
    EXPECT_EQ(notifier_.count, 2u);
    Payload p{"x"};
    send(p);
    serveAll();
    EXPECT_EQ(takeCalls(), (Calls{"a:x", "a:x"}));
    EXPECT_EQ(p.releases, 1);
}

TEST_F(AnotifyTest, Send_ReturnsAtOnceAndCallsOnTheQueuesServiceStep) {
    reg(queues_[0], a_);
    Payload p{"x"};
    send(p);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(p.releases, 0);
    // Adding the item signals the queue's owner, here this same thread, with the queue's event
    // bits.
    EXPECT_NE(TSK_get_evnts() & kQueueBits, 0u);  // the owner was told
    EXPECT_EQ(TSK_workq_evnt_debug(&queues_[0]), 1);
    EXPECT_EQ(takeCalls(), Calls{"a:x"});
    EXPECT_EQ(p.releases, 1);
}

// Registration puts a node at the head of the list, so a, b, c is walked as c, b, a. Each send
// queues its whole walk before the next one starts, which gives c:1, b:1, a:1 and then the same
// for 2.
TEST_F(AnotifyTest, OneQueue_RunsNewestListenerFirstAndSendsInOrder) {
    reg(queues_[0], a_);
    reg(queues_[0], b_);
    reg(queues_[0], c_);
    Payload p1{"1"}, p2{"2"};
    send(p1);
    send(p2);
    serve(queues_[0]);
    EXPECT_EQ(takeCalls(), (Calls{"c:1", "b:1", "a:1", "c:2", "b:2", "a:2"}));
    EXPECT_EQ(p1.releases, 1);
    EXPECT_EQ(p2.releases, 1);
}

TEST_F(AnotifyTest, ThreeQueues_ReleaseOnceAfterLastCallWhateverTheOrder) {
    // Must start sorted: `next_permutation` returns false when it wraps back to sorted order, so
    // this start covers all 3! = 6 orders.
    std::array<int, 3> order = {0, 1, 2};
    do {
        std::atomic<int> calls{0};
        Listener listeners[3] = {{"a", {}}, {"b", {}}, {"c", {}}};
        for (int i = 0; i < 3; ++i) {
            listeners[i].onCall = [&calls](void*) { calls.fetch_add(1); };
            reg(queues_[i], listeners[i]);
        }
        Payload p{"x"};
        p.calls = &calls;
        send(p);
        for (int i : order) {
            // Checked before each of the three serves, so an early release shows up even when one
            // listener is still waiting.
            EXPECT_EQ(p.releases, 0);
            serve(queues_[i]);
        }
        EXPECT_EQ(p.releases, 1);
        // Three calls had been counted when the release function ran, which proves it came after
        // the last callback and not merely after the last serve.
        EXPECT_EQ(p.callsAtRelease, 3);
        // The listeners are locals of this loop body, so the notifier must let go of them before
        // the next pass.
        UTL_anotify_unregister_all(&notifier_);
        EXPECT_EQ(notifier_.count, 0u);
        takeCalls();
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(AnotifyTest, Unregister_CancelsSendsQueuedToThatListenerOnly) {
    reg(queues_[0], a_);
    reg(queues_[1], b_);
    Payload p1{"1"}, p2{"2"};
    send(p1);
    send(p2);
    // b is registered on `queues_[1]`; with another queue the lookup finds no node, returns 0 and
    // leaves the list alone.
    EXPECT_EQ(UTL_anotify_unregister(&notifier_, &queues_[0], record, &b_), 0);  // not b's queue
    EXPECT_EQ(UTL_anotify_unregister(&notifier_, &queues_[0], record, &a_), 1);
    EXPECT_EQ(UTL_anotify_registrar_unreg(&notifier_, &queues_[0], record, &a_), 0);
    EXPECT_EQ(notifier_.count, 1u);
    // Unregistering took both of a's items out of the queue, not just marked them cancelled.
    EXPECT_EQ(queues_[0].first, nullptr);
    serveAll();
    EXPECT_EQ(takeCalls(), (Calls{"b:1", "b:2"}));
    // Each payload had one reference per listener: a's went with the cancelling, b's went at the
    // end of its run.
    EXPECT_EQ(p1.releases, 1);
    EXPECT_EQ(p2.releases, 1);
}

TEST_F(AnotifyTest, UnregisterOfSoleListener_ReleasesPendingPayloadsAtOnce) {
    reg(queues_[0], a_);
    Payload p{"x"};
    send(p);
    EXPECT_EQ(UTL_anotify_registrar_unreg(&notifier_, &queues_[0], record, &a_), 1);
    // After the send the pending slot holds the last reference, so removing its item releases the
    // payload inside the unregister call, before any queue is served.
    EXPECT_EQ(p.releases, 1);
    serveAll();
    EXPECT_TRUE(takeCalls().empty());
}

// The queue holds b:1, a:1, b:2, a:2. The call a:1 removes its own listener, which cancels a:2 and
// leaves b:2 to run.
TEST_F(AnotifyTest, SelfUnregisterFromCallback_CancelsItsLaterSends) {
    a_.onCall = [this](void*) {
        // The running slot belongs to this same task, so it is unlinked instead of waited for;
        // waiting would never end.
        EXPECT_EQ(UTL_anotify_unregister(&notifier_, &queues_[0], record, &a_), 1);
    };
    reg(queues_[0], a_);
    reg(queues_[0], b_);
    Payload p1{"1"}, p2{"2"};
    send(p1);
    send(p2);
    serve(queues_[0]);
    EXPECT_EQ(takeCalls(), (Calls{"b:1", "a:1", "b:2"}));
    EXPECT_EQ(p1.releases, 1);
    EXPECT_EQ(p2.releases, 1);
}

TEST_F(AnotifyTest, UnregisterFromAnotherListenersCallback_CancelsItsQueuedCall) {
    // b runs first (newest), and drops a, whose call of the same send waits
    // behind it on the queue.
    b_.onCall = [this](void*) { UTL_anotify_unregister(&notifier_, &queues_[0], record, &a_); };
    reg(queues_[0], a_);
    reg(queues_[0], b_);
    Payload p{"x"};
    send(p);
    serve(queues_[0]);
    EXPECT_EQ(takeCalls(), Calls{"b:x"});
    // The cancelled call gave up its reference inside b's callback; b's own reference goes when
    // its run ends, and that releases the payload.
    EXPECT_EQ(p.releases, 1);
}

TEST_F(AnotifyTest, SendFromCallback_IsQueuedBehindTheRunningOne) {
    Payload p2{"2"};
    a_.onCall = [this, &p2](void* payload) {
        // Without this test the call for p2 would send p2 again, and serving the queue would never
        // finish.
        if (payload != &p2) {
            EXPECT_EQ(UTL_anotify_send(&notifier_, &p2, release_payload), 1);
        }
    };
    reg(queues_[0], a_);
    Payload p1{"1"};
    send(p1);
    serve(queues_[0]);
    EXPECT_EQ(takeCalls(), (Calls{"a:1", "a:2"}));
    EXPECT_EQ(p1.releases, 1);
    EXPECT_EQ(p2.releases, 1);
}

TEST_F(AnotifyTest, UnregisterAllAndFree_CancelEveryQueuedSend) {
    struct Case {
        const char* what;
        // Both ways of dropping must leave an empty list with the payloads already released; they
        // differ in that freeing also destroys the semaphore, so that case initialises the
        // notifier again.
        std::function<void(UTL_anotify_list_type*)> drop;
    };
    const Case cases[] = {
        {"unregister_all", [](UTL_anotify_list_type* n) { UTL_anotify_unregister_all(n); }},
        {"free",
         [](UTL_anotify_list_type* n) {
             UTL_anotify_free(n);
             UTL_anotify_init(n);  // for the next case and TearDown
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reg(queues_[0], a_);
        reg(queues_[1], b_);
        reg(queues_[1], c_);
        Payload p1{"1"}, p2{"2"};
        // Two sends to three listeners leave six items queued, two on the first queue and four on
        // the second.
        send(p1);
        send(p2);
        c.drop(&notifier_);
        EXPECT_EQ(notifier_.count, 0u);
        EXPECT_EQ(notifier_.head, nullptr);
        EXPECT_EQ(p1.releases, 1);
        EXPECT_EQ(p2.releases, 1);
        serveAll();
        EXPECT_TRUE(takeCalls().empty());
    }
}

TEST_F(AnotifyTest, ListenerOnInvalidQueue_IsSkippedAndPayloadReleasedOnce) {
    TSK_workq_type_struct dead{};
    TSK_workq_init(&dead, TSK_get_id(), kQueueBits);
    // Once deinitialised, the queue refuses new items, so the send takes back the reference it had
    // counted for that slot and moves on to the next listener.
    TSK_workq_deinit(&dead);
    reg(queues_[0], a_);
    // Registering does not look at the state of the queue, so this still returns 1; the queue
    // matters first when something is sent.
    ASSERT_EQ(UTL_anotify_register(&notifier_, &dead, record, &b_), 1);
    reg(queues_[1], c_);
    Payload p{"x"};
    send(p);
    serveAll();
    // c was queued before a, but they sit on different queues and `serveAll` starts with the
    // first.
    EXPECT_EQ(takeCalls(), (Calls{"a:x", "c:x"}));
    EXPECT_EQ(p.releases, 1);
    // Nothing of the skipped send is left to cancel.
    EXPECT_EQ(UTL_anotify_unregister(&notifier_, &dead, record, &b_), 1);
}

TEST_F(AnotifyTest, QueueDeinitialisedBeforeItsRun_DropsTheCallAndReleasesOnce) {
    // Steps: 'd' deinitialises a's queue, 's' serves b's queue, 'u'
    // unregisters a. Each payload is released once both shares are gone.
    const char* const kOrders[] = {"ds", "sd", "dsu", "uds"};
    for (const char* order : kOrders) {
        SCOPED_TRACE(order);
        reg(queues_[0], a_);
        reg(queues_[1], b_);
        Payload p1{"1"}, p2{"2"};
        send(p1);
        send(p2);
        // Each payload has two references, one for a and one for b. a's goes by 'd' or 'u',
        // whichever comes first, and b's by 's'. For "uds" the expected releases after each step
        // are 0, 0, 1; for "dsu" they are 0, 1, 1.
        bool a_gone = false, b_served = false;
        for (const char* step = order; *step != '\0'; ++step) {
            switch (*step) {
                case 'd':
                    // Deinitialising discards the items still queued, and each discard drops a's
                    // reference. After 'u' the queue has none of them left.
                    EXPECT_EQ(TSK_workq_deinit(&queues_[0]), 1);
                    a_gone = true;
                    break;
                case 's':
                    serve(queues_[1]);
                    b_served = true;
                    break;
                case 'u':
                    EXPECT_EQ(UTL_anotify_unregister(&notifier_, &queues_[0], record, &a_), 1);
                    a_gone = true;
                    break;
            }
            const int expected = a_gone && b_served ? 1 : 0;
            EXPECT_EQ(p1.releases, expected) << "after " << *step;
            EXPECT_EQ(p2.releases, expected) << "after " << *step;
        }
        // Unregistering after the queue dropped the sends releases nothing
        // more.
        UTL_anotify_unregister_all(&notifier_);
        EXPECT_EQ(p1.releases, 1);
        EXPECT_EQ(p2.releases, 1);
        EXPECT_EQ(takeCalls(), (Calls{"b:1", "b:2"}));
        TSK_workq_init(&queues_[0], TSK_get_id(), kQueueBits);  // for the next order and TearDown
    }
}

TEST_F(AnotifyTest, ListenerCountBelowList_TrapsAndQueuesOnlyCountedSlots) {
    TrapCapture traps;
    reg(queues_[0], a_);
    reg(queues_[0], b_);
    // The workspace is sized by the count, so it has one slot. b, at the head, takes index 0; at a
    // the index 1 is no longer below the count, so the send traps and stops walking.
    notifier_.count = 1;  // as if the count had been corrupted
    Payload p{"x"};
    send(p);
    // Put back so that the count matches the two nodes on the list.
    notifier_.count = 2;

    const auto taken = traps.all();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].code, RTL_TRAP_AT_LINE);
    // Words: task id, file, line, message.
    EXPECT_STREQ(reinterpret_cast<const char*>(taken[0].words[3]), "Invalid listener count");
    // b's slot is still pending and keeps the payload alive; the trap did not abandon the send.
    EXPECT_EQ(p.releases, 0);
    serveAll();
    EXPECT_EQ(takeCalls(), Calls{"b:x"});
    EXPECT_EQ(p.releases, 1);
}

TEST_F(AnotifyTest, SendCopy_DeliversACopyAndFreesIt) {
    struct Seen {
        std::vector<std::string> texts;
        std::vector<const void*> addresses;
    } s;
    // `record` cannot serve here because the payload is raw text, not a Payload. The lambda
    // captures nothing so that it converts to a plain function pointer; its state comes through
    // the context.
    auto cb = [](void* payload, void* context) {
        auto* into = static_cast<Seen*>(context);
        into->texts.emplace_back(static_cast<const char*>(payload));
        into->addresses.push_back(payload);
    };
    ASSERT_EQ(UTL_anotify_register(&notifier_, &queues_[0], cb, &s), 1);
    ASSERT_EQ(UTL_anotify_register(&notifier_, &queues_[1], cb, &s), 1);
    char text[] = "hello";
    // The size is 6: five letters and the terminating zero, which the callback needs to read the
    // copy as a string.
    EXPECT_EQ(UTL_anotify_send_copy(&notifier_, text, sizeof(text)), 1);
    // Overwriting the source before any queue is served shows that listeners read the copy. "bye"
    // takes 4 of the 6 bytes.
    std::strcpy(text, "bye");
    serveAll();
    ASSERT_EQ(s.texts, (std::vector<std::string>{"hello", "hello"}));
    // The copy has been freed by now, so the addresses are compared but not followed.
    EXPECT_EQ(s.addresses[0], s.addresses[1]);  // one shared copy
    EXPECT_NE(s.addresses[0], static_cast<const void*>(text));

    // An empty copy is still sent (and freed).
    UTL_anotify_unregister_all(&notifier_);
    int calls = 0;
    // Ignores the payload: a copy of size 0 is a one-byte allocation whose content is not set, so
    // the string-reading listener had to go first.
    auto count = [](void*, void* context) { ++*static_cast<int*>(context); };
    ASSERT_EQ(UTL_anotify_register(&notifier_, &queues_[0], count, &calls), 1);
    EXPECT_EQ(UTL_anotify_send_copy(&notifier_, nullptr, 0), 1);
    serveAll();
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------
// Listeners on queues served by their own tasks.

// A task that owns a work queue and serves it until stopped.
class QueueTask {
public:
    // Returns once the new thread has set up its queue, so `queue()` and `task()` can be used
    // straight away.
    QueueTask() {
        // Started in the body, not in the initialiser list, because `thread_` is declared first
        // and the thread uses the members declared after it.
        thread_ = std::thread([this] { run(); });
        EXPECT_TRUE(waitFor([this] { return ready_.load(); }));
    }
    // The thread must be joined before the members go, since it serves `queue_` until it leaves
    // its loop.
    ~QueueTask() {
        TSK_send_evnt(task_, kStopBits);
        thread_.join();
    }
    QueueTask(const QueueTask&) = delete;
    QueueTask& operator=(const QueueTask&) = delete;
    TSK_workq_type_struct* queue() { return &queue_; }
    TSK_id task() const { return task_; }

private:
    void run() {
        // Read on the new thread, so the queue belongs to the task that will serve it.
        task_ = TSK_get_id();
        TSK_workq_init(&queue_, task_, kQueueBits);
        // Set last: this atomic store makes the plain writes to `task_` and `queue_` visible to
        // the constructor that waits for it.
        ready_ = true;
        for (;;) {
            const TSK_evnt_type bits =
                TSK_wait_evnt_wto(kQueueBits | kStopBits, TSK_EVNT_MODE_ANY, -1);
            // One wake-up may stand for several items, so the queue is emptied each time. Doing so
            // before the stop test means that items queued ahead of the stop still run.
            while (TSK_workq_evnt_debug(&queue_) == 1) {
            }
            if (bits & kStopBits) {
                break;
            }
        }
        // Done by the owning task itself; an item that still got in is discarded here and gives up
        // its reference.
        TSK_workq_deinit(&queue_);
    }

    std::thread thread_;
    std::atomic<bool> ready_{false};
    TSK_id task_ = nullptr;
    TSK_workq_type_struct queue_{};
};

class AnotifyTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        takeCalls();
        UTL_anotify_init(&notifier_);
    }
    // The queues and listeners are locals of the tests and are gone by now. Freeing reads a node's
    // queue only for pending slots, so a test must wait for its payloads to be released before it
    // ends.
    void TearDown() override { UTL_anotify_free(&notifier_); }
    UTL_anotify_list_type notifier_{};
};

TEST_F(AnotifyTaskTest, Callbacks_RunOnTheTasksServingTheQueues) {
    QueueTask t1, t2;
    std::mutex m;
    std::vector<std::pair<std::string, TSK_id>> ran;
    Listener a{"a", [&](void*) {
                   // The two callbacks run on different tasks and may append at the same time.
                   std::lock_guard<std::mutex> lock(m);
                   ran.emplace_back("a", TSK_get_id());
               }};
    Listener b{"b", [&](void*) {
                   std::lock_guard<std::mutex> lock(m);
                   ran.emplace_back("b", TSK_get_id());
               }};
    UTL_anotify_register(&notifier_, t1.queue(), record, &a);
    UTL_anotify_register(&notifier_, t2.queue(), record, &b);
    Payload p{"x"};
    ASSERT_EQ(UTL_anotify_send(&notifier_, &p, release_payload), 1);
    // The release comes after both callbacks have returned, so waiting for it also means that
    // `ran` is complete.
    ASSERT_TRUE(waitFor([&] { return p.releases.load() == 1; }));
    std::lock_guard<std::mutex> lock(m);
    // Either task may finish first; sorting by name makes the comparison independent of that.
    std::sort(ran.begin(), ran.end());
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], std::make_pair(std::string("a"), t1.task()));
    EXPECT_EQ(ran[1], std::make_pair(std::string("b"), t2.task()));
}

TEST_F(AnotifyTaskTest, UnregisterFromAnotherTask_WaitsForTheRunningCall) {
    QueueTask worker;
    std::atomic<bool> entered{false}, proceed{false}, ended{false};
    Listener a{"a", [&](void*) {
                   entered = true;
                   // Holds the worker inside the first call, so the second send stays queued
                   // behind it.
                   EXPECT_TRUE(waitFor([&] { return proceed.load(); }));
                   ended = true;
               }};
    UTL_anotify_register(&notifier_, worker.queue(), record, &a);
    Payload p1{"1"}, p2{"2"};
    ASSERT_EQ(UTL_anotify_send(&notifier_, &p1, release_payload), 1);
    ASSERT_EQ(UTL_anotify_send(&notifier_, &p2, release_payload), 1);
    // Until the call has started, unregistering would cancel the first send as well and have
    // nothing to wait for.
    ASSERT_TRUE(waitFor([&] { return entered.load(); }));

    std::atomic<bool> unregistering{false}, unregistered{false};
    // A plain bool is enough: the other thread writes it before it ends, and it is read after the
    // join.
    bool endedBeforeReturn = false;
    std::thread other([&] {
        unregistering = true;
        EXPECT_EQ(UTL_anotify_unregister(&notifier_, worker.queue(), record, &a), 1);
        // Read right after the unregistration returns, to catch a return that came before the
        // callback had finished.
        endedBeforeReturn = ended.load();
        unregistered = true;
    });
    // The second send is cancelled only if the unregistration reaches the
    // notifier before the running call ends, so the call is held until the
    // other thread is on its way in (on a loaded machine the thread may start
    // late). The unregistration cannot finish while the call runs; this pause
    // only gives it the chance to return too early, and time to get in.
    EXPECT_TRUE(waitFor([&] { return unregistering.load(); }));
    // 20,000,000 nanoseconds, which is 20 ms.
    struct timespec nap = {0, 20000000};
    nanosleep(&nap, nullptr);
    EXPECT_FALSE(unregistered.load());
    proceed = true;
    other.join();
    EXPECT_TRUE(endedBeforeReturn);
    // Needs a wait even after the join: the worker reports the end of its call before it drops the
    // reference, so the unregistration can return before the first payload is released.
    ASSERT_TRUE(waitFor([&] { return p1.releases.load() == 1 && p2.releases.load() == 1; }));
    EXPECT_EQ(takeCalls(), Calls{"a:1"});  // the second send was cancelled
}

TEST_F(AnotifyTaskTest, ManySendsThenUnregister_NoCallAfterUnregisterAndEveryPayloadReleasedOnce) {
    constexpr int kSends = 400;
    QueueTask t1, t2;
    std::atomic<bool> unregistered{false};
    std::atomic<int> lateCalls{0}, aCalls{0}, bCalls{0};
    Listener a{"a", [&](void*) {
                   aCalls.fetch_add(1);
                   // Counts calls that start after the unregistration has returned; there should
                   // be none.
                   if (unregistered.load()) {
                       lateCalls.fetch_add(1);
                   }
               }};
    Listener b{"b", [&](void*) { bCalls.fetch_add(1); }};
    UTL_anotify_register(&notifier_, t1.queue(), record, &a);
    UTL_anotify_register(&notifier_, t2.queue(), record, &b);
    // Sized once and not grown, since Payload holds atomics and cannot be moved, and the notifier
    // keeps the addresses of the elements.
    std::vector<Payload> payloads(kSends);
    for (int i = 0; i < kSends; ++i) {
        payloads[i].text = std::to_string(i);
        ASSERT_EQ(UTL_anotify_send(&notifier_, &payloads[i], release_payload), 1);
        if (i == kSends / 2) {
            ASSERT_EQ(UTL_anotify_unregister(&notifier_, t1.queue(), record, &a), 1);
            // Set after the call returns, so calls that were still finishing during the
            // unregistration are not counted as late.
            unregistered = true;
        }
    }
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(payloads.begin(), payloads.end(),
                           [](const Payload& p) { return p.releases.load() >= 1; });
    }));
    for (const Payload& p : payloads) {
        EXPECT_EQ(p.releases.load(), 1);
    }
    EXPECT_EQ(lateCalls.load(), 0);
    // The unregistration follows the send with index 200, so at most 201 sends reached a: 400 / 2
    // + 1. Those still queued at that moment were cancelled, so the count may be lower.
    EXPECT_LE(aCalls.load(), kSends / 2 + 1);
    // Removing a must not cost b any call, including for sends that both shared.
    EXPECT_EQ(bCalls.load(), kSends);
    takeCalls();
}

}  // namespace
