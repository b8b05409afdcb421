/*
 * Checks a queue of timed work items: run order, periodic repeats, the bits and timer that wake
 * the owner, removal, and the fate of items still queued at teardown. The fixture tests own and
 * serve the queue on one thread, a step at a time, and move a virtual clock to reach due points.
 * Callbacks report through global pointers to test data, so these must be set before a step runs
 * and stay valid until the last one. The two teardown tests build their own queue because deinit
 * is what they measure. The last test has no virtual clock and lets a worker task sleep on events
 * between steps.
 */
#include "engine/platform/os/tsk_workq.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/os/tests/tsk_queues_test_support.h"

namespace {

using tsk_queues_test::VirtualClock;

// Must not overlap TSK_EVNT_DESTROY: the worker further down waits for both in one call and tells
// them apart by bit.
constexpr TSK_evnt_type kWorkqBits = 0x200;
// 86,400,000 ms, which fits in 32 bits; the u suffix makes the whole product unsigned.
constexpr uint32_t kOneDayMs = 24u * 60 * 60 * 1000;

// Callbacks get only the queue and user data, and the user data already carries the label, so the
// place to record runs has to be global. It needs no lock, because record_run runs on the thread
// that calls the step.
std::vector<std::string>* g_ran = nullptr;

// Reads user_data as a C string, so an item that may really run needs a non-null label.
void record_run(TSK_workq_type_struct*, void* user_data) {
    g_ran->push_back(static_cast<const char*>(user_data));
}

// The test's own thread owns the queue and runs its service steps; time is
// virtual, so due points are reached by moving the clock.
class WorkqTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ran = &ran_;
        TSK_workq_init(&queue_, TSK_get_id(), kWorkqBits);
        // Drops bits already pending on this thread, so a test that checks for them sees only what
        // its own calls sent.
        TSK_get_evnts();
    }
    // Tests share a thread, so bits left pending by deinit or the test body would show up in the
    // next test unless they are fetched here.
    void TearDown() override {
        TSK_workq_deinit(&queue_);
        TSK_get_evnts();
        g_ran = nullptr;
    }

    // A period of 0 means run once, and due is an absolute timer value, not a delay. The cast is
    // needed because user data is a plain void pointer; record_run only reads the text.
    int add(TSK_workq_item_type& item, uint32_t due, int32_t period, const char* label) {
        return _TSK_workq_init_and_add_item(&queue_, &item, due, period, record_run,
                                            const_cast<char*>(label));
    }
    // Runs service steps until one runs nothing.
    void serveAll() {
        // A step runs at most one item and returns 1 if it did, so the condition does all the
        // work. A callback that keeps queueing itself as due now would keep this loop going for
        // ever.
        while (TSK_workq_evnt_debug(&queue_) == 1) {
        }
    }
    // Reading consumes: the fetch takes the pending bits, other bits included, so a second call
    // straight after returns false unless new ones arrived.
    bool bitsPending() { return (TSK_get_evnts() & kWorkqBits) != 0; }

    // Declared first so that it is built before SetUp uses the task service, which its constructor
    // powers up, and is destroyed after the other members.
    VirtualClock clock_;
    // Items outlive the test body: TearDown's deinit marks those still queued.
    TSK_workq_item_type a_{}, b_{}, c_{};
    TSK_workq_type_struct queue_{};
    std::vector<std::string> ran_;
};

TEST_F(WorkqTest, Init_ValidatesAndNamesTheQueue) {
    EXPECT_EQ(queue_.signature, 0x514B5257u);
    EXPECT_STREQ(queue_.smphr.name, "&wq->smphr");
    EXPECT_EQ(queue_.owner, TSK_get_id());
    // The timer is not set up by init; it is there once a step has found a first item that is not
    // yet due.
    EXPECT_EQ(queue_.timer, nullptr);
}

// A new item goes behind those with an equal due point. One timer reading is shared so that the
// three points are truly equal.
TEST_F(WorkqTest, SameDuePoint_RunsInQueueingOrder) {
    TSK_workq_item_type &a = a_, &b = b_, &c = c_;
    const uint32_t due = TSK_get_timer() + 100;
    add(a, due, 0, "a");
    add(b, due, 0, "b");
    add(c, due, 0, "c");
    clock_.advanceMs(100);
    serveAll();
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "c"}));
}

// The items are added as late, early, middle, so a queue that kept the order of adding would fail.
TEST_F(WorkqTest, Items_RunInDueOrderOneItemPerStep) {
    TSK_workq_item_type &a = a_, &b = b_, &c = c_;
    const uint32_t now = TSK_get_timer();
    add(a, now + 300, 0, "late");
    add(b, now + 100, 0, "early");
    add(c, now + 200, 0, "middle");

    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 0);  // nothing due yet
    // Makes all three overdue at once; the next step must still run just one of them.
    clock_.advanceMs(300);
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 1);
    EXPECT_EQ(ran_.size(), 1u);
    serveAll();
    EXPECT_EQ(ran_, (std::vector<std::string>{"early", "middle", "late"}));
}

// Adding a queued item again replaces its due point: a moves from 100 to 300, behind b at 200. A
// duplicate would give a, b, a, and an ignored second add would give a, b.
TEST_F(WorkqTest, Add_AgainMovesTheItemInsteadOfDuplicatingIt) {
    TSK_workq_item_type &a = a_, &b = b_;
    const uint32_t now = TSK_get_timer();
    add(a, now + 100, 0, "a");
    add(b, now + 200, 0, "b");
    add(a, now + 300, 0, "a");
    clock_.advanceMs(300);
    serveAll();
    EXPECT_EQ(ran_, (std::vector<std::string>{"b", "a"}));
}

// A point in the recent past is taken as due now, so the lateness is 0 and not 5000. An exact 0
// can be expected because the virtual clock stands still between the add and the step.
TEST_F(WorkqTest, DueFiveSecondsAgo_RunsAtNextStepWithLatenessNearZero) {
    TSK_workq_item_type& item = a_;
    add(item, TSK_get_timer() - 5000, 0, "past");
    TSK_workq_service_info_type info{};
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_, &info), 1);
    EXPECT_EQ(info.callback, &record_run);
    EXPECT_STREQ(static_cast<const char*>(info.user_data), "past");
    EXPECT_EQ(info.lateness_ms, 0u);
}

// Timer values wrap at 2^32, so a point 1,800,000 ms back is also one 4,293,167,296 ms ahead,
// about 49.7 days. Too old to pass as just missed, the item is sorted behind one due in a second,
// and a day of serving does not reach it.
TEST_F(WorkqTest, DueThirtyMinutesAgo_GoesLastAndDoesNotRunWithinADay) {
    TSK_workq_item_type &stale = a_, &soon = b_;
    const uint32_t now = TSK_get_timer();
    add(stale, now - 30u * 60 * 1000, 0, "stale");
    add(soon, now + 1000, 0, "soon");
    ASSERT_EQ(queue_.first, &soon);
    EXPECT_EQ(soon.next, &stale);

    // In steps shorter than the due window, as an owner woken by its timer
    // would serve the queue.
    constexpr uint32_t kStepMs = 5 * 60 * 1000;
    // Makes 288 rounds of 300,000 ms. The item soon runs in the second round, 299,000 ms late, and
    // the call after the loop serves the point exactly one day on.
    for (uint32_t elapsed = 0; elapsed < kOneDayMs; elapsed += kStepMs) {
        serveAll();
        clock_.advanceMs(kStepMs);
    }
    serveAll();
    EXPECT_EQ(ran_, (std::vector<std::string>{"soon"}));
    EXPECT_EQ(TSK_workq_has_item(&queue_, &stale), 1);
}

// Missed points are skipped, not caught up one by one. With the first point at D, the clock stands
// at D + 3500, so D + 1000 to D + 3000 are past and D + 4000 is the next one, 500 ms ahead.
TEST_F(WorkqTest, PeriodicItemServedLate_SkipsToNextPointOfItsRhythm) {
    TSK_workq_item_type& tick = a_;
    const uint32_t due = TSK_get_timer() + 1000;
    add(tick, due, 1000, "tick");
    clock_.advanceMs(1000 + 3500);

    TSK_workq_service_info_type info{};
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_, &info), 1);
    EXPECT_EQ(info.lateness_ms, 3500u);
    EXPECT_EQ(tick.due, due + 4000);
    EXPECT_EQ(tick.period, 1000);
    EXPECT_EQ(TSK_workq_has_item(&queue_, &tick), 1);
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 0);  // 500 ms ahead now
}

// The next point is counted from the previous due point, so the rhythm does not drift: the runs at
// 250, 500, 750 and 1000 leave the item due at 1250, which is due + 4 * 250.
TEST_F(WorkqTest, PeriodicItemServedOnTime_KeepsItsPeriod) {
    TSK_workq_item_type& tick = a_;
    const uint32_t due = TSK_get_timer() + 250;
    add(tick, due, 250, "tick");
    for (int i = 0; i < 4; ++i) {
        clock_.advanceMs(250);
        EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 1);
    }
    EXPECT_EQ(tick.due, due + 4 * 250);
    EXPECT_EQ(ran_.size(), 4u);
}

// A due point equal to the current time already counts as due. After the run the period is still 0
// and not the not-queued mark, so the period alone does not tell whether an item is queued.
TEST_F(WorkqTest, OnceItem_IsNotQueuedAfterItRan) {
    TSK_workq_item_type& item = a_;
    add(item, TSK_get_timer(), 0, "once");
    EXPECT_EQ(TSK_workq_has_item(&queue_, &item), 1);
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 1);
    EXPECT_EQ(TSK_workq_has_item(&queue_, &item), 0);
    EXPECT_EQ(item.period, 0);
}

// The period of 1000 would normally queue the item again; without a callback it is removed for
// good. The step returns 0 because it reports a run, not a removal.
TEST_F(WorkqTest, ItemWithoutCallback_IsDroppedWithoutACall) {
    TSK_workq_item_type& item = a_;
    _TSK_workq_init_and_add_item(&queue_, &item, TSK_get_timer(), 1000, nullptr, nullptr);
    TSK_workq_service_info_type info{};
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_, &info), 0);
    EXPECT_EQ(info.callback, nullptr);
    EXPECT_EQ(TSK_workq_has_item(&queue_, &item), 0);
}

// If -5 were added to the due point, the item would stay due and run again at each step; a
// negative period is treated as run once instead.
TEST_F(WorkqTest, NegativePeriod_RunsOnceInsteadOfLooping) {
    TSK_workq_item_type& item = a_;
    add(item, TSK_get_timer(), -5, "odd");
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 1);
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 0);
    EXPECT_EQ(queue_.first, nullptr);
}

TEST_F(WorkqTest, NewFirstItem_SendsTheQueueBitsToTheOwner) {
    TSK_workq_item_type &a = a_, &b = b_;
    const uint32_t now = TSK_get_timer();
    add(a, now + 500, 0, "a");
    // This check also clears the bits of the first add, so the next one sees only what adding b
    // sent.
    EXPECT_TRUE(bitsPending());
    add(b, now + 900, 0, "b");  // behind the first: no need to wake the owner
    EXPECT_FALSE(bitsPending());
}

TEST_F(WorkqTest, FirstItemNotDue_ArmsTimerThatDeliversBitsAtItsDuePoint) {
    TSK_workq_item_type& a = a_;
    add(a, TSK_get_timer() + 400, 0, "a");
    // Clears the bits sent by the add, so those seen later must come from the timer.
    TSK_get_evnts();
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 0);
    EXPECT_NE(queue_.timer, nullptr);
    // One millisecond short of the due point, to pin the exact moment at which the timer fires.
    clock_.advanceMs(399);
    EXPECT_FALSE(bitsPending());
    clock_.advanceMs(1);
    EXPECT_TRUE(bitsPending());
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 1);
    EXPECT_EQ(queue_.timer, nullptr);  // emptied: timer stopped
}

// An owner that sleeps until bits arrive would leave b waiting if the step that ran a did not send
// them again. After the last item there is nothing to announce.
TEST_F(WorkqTest, DueItemsRemaining_ResendBitsAfterAStep) {
    TSK_workq_item_type &a = a_, &b = b_;
    add(a, TSK_get_timer(), 0, "a");
    add(b, TSK_get_timer(), 0, "b");
    TSK_get_evnts();
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 1);
    EXPECT_TRUE(bitsPending());
    EXPECT_EQ(TSK_workq_evnt_debug(&queue_), 1);
    EXPECT_FALSE(bitsPending());
}

// Removing the first item changes when the owner has to wake next; removing a later one does not.
// That is why b goes first, while a is still ahead of it.
TEST_F(WorkqTest, DeleteItem_FirstWakesOwnerOthersDoNotAndUnqueuedReturnsZero) {
    TSK_workq_item_type &a = a_, &b = b_, &never = c_;
    const uint32_t now = TSK_get_timer();
    add(a, now + 100, 0, "a");
    add(b, now + 200, 0, "b");
    TSK_get_evnts();

    EXPECT_EQ(TSK_workq_delete_item(&queue_, &b), 1);
    EXPECT_FALSE(bitsPending());
    EXPECT_EQ(TSK_workq_delete_item(&queue_, &a), 1);
    EXPECT_TRUE(bitsPending());
    EXPECT_EQ(TSK_workq_delete_item(&queue_, &a), 0);
    // Set to a plain value so that the mark checked below must come from the delete, which writes
    // it even though the item was not in the queue.
    never.period = 0;
    EXPECT_EQ(TSK_workq_delete_item(&queue_, &never), 0);
    EXPECT_EQ(never.period, TSK_WORKQ_NOT_QUEUED);

    // Beyond both due points, so an item that was still linked would run.
    clock_.advanceMs(300);
    serveAll();
    EXPECT_TRUE(ran_.empty());
}

// The period doubles as the not-queued mark, so has_item answers 0 although the item is linked.
// Delete still finds it and returns 1, so a 0 from has_item does not prove that an item is out of
// the list.
TEST_F(WorkqTest, ItemQueuedWithNotQueuedPeriod_CanStillBeDeleted) {
    TSK_workq_item_type& odd = a_;
    add(odd, TSK_get_timer() + 100, TSK_WORKQ_NOT_QUEUED, "odd");
    EXPECT_EQ(TSK_workq_has_item(&queue_, &odd), 0);
    EXPECT_EQ(TSK_workq_delete_item(&queue_, &odd), 1);
    EXPECT_EQ(queue_.first, nullptr);
}

struct Requeuer {
    TSK_workq_item_type* item;
    int runs = 0;
};

// Queues its own item as due now on runs 1 and 2 but not on run 3, so serveAll needs no clock
// movement and comes to an end.
void requeue_self(TSK_workq_type_struct* queue, void* user_data) {
    auto* r = static_cast<Requeuer*>(user_data);
    if (++r->runs < 3) {
        _TSK_workq_init_and_add_item(queue, r->item, TSK_get_timer(), 0, requeue_self, r);
    }
}

TEST_F(WorkqTest, Callback_MayQueueItselfAgain) {
    Requeuer r{&a_};
    _TSK_workq_init_and_add_item(&queue_, r.item, TSK_get_timer(), 0, requeue_self, &r);
    serveAll();
    EXPECT_EQ(r.runs, 3);
}

TEST(WorkqDeinitTest, Deinit_UnqueuesEveryItemAndLaterOperationsReturnZero) {
    VirtualClock clock;
    std::vector<std::string> ran;
    g_ran = &ran;
    TSK_workq_type_struct queue{};
    TSK_workq_init(&queue, TSK_get_id(), kWorkqBits);
    TSK_workq_item_type a{}, b{}, c{};
    const uint32_t now = TSK_get_timer();
    _TSK_workq_init_and_add_item(&queue, &a, now, 0, record_run, const_cast<char*>("a"));
    _TSK_workq_init_and_add_item(&queue, &b, now + 100, 500, record_run, const_cast<char*>("b"));
    _TSK_workq_init_and_add_item(&queue, &c, now + 5000, 0, record_run, const_cast<char*>("c"));
    // Runs a, so deinit later finds b and c queued.
    EXPECT_EQ(TSK_workq_evnt_debug(&queue), 1);  // arms the timer for b

    EXPECT_EQ(TSK_workq_deinit(&queue), 1);
    // The bitwise complement of the live signature, which is how later calls can tell a freed
    // queue.
    EXPECT_EQ(queue.signature, 0xAEB4ADA8u);
    EXPECT_EQ(queue.timer, nullptr);
    for (TSK_workq_item_type* item : {&a, &b, &c}) {
        EXPECT_EQ(TSK_workq_has_item(&queue, item), 0);
    }
    for (TSK_workq_item_type* still_queued : {&b, &c}) {
        EXPECT_EQ(still_queued->period, TSK_WORKQ_NOT_QUEUED);
        EXPECT_EQ(still_queued->next, nullptr);
    }
    // The null label is harmless because the add is refused and record_run does not see it.
    EXPECT_EQ(_TSK_workq_init_and_add_item(&queue, &a, now, 0, record_run, nullptr), 0);
    EXPECT_EQ(TSK_workq_delete_item(&queue, &a), 0);
    // Filled with leftovers on purpose: the step must clear the result even when it refuses the
    // queue.
    TSK_workq_service_info_type info{reinterpret_cast<TSK_workq_cb_type>(&record_run), &queue, 7};
    EXPECT_EQ(TSK_workq_evnt_debug(&queue, &info), 0);
    EXPECT_EQ(info.callback, nullptr);
    EXPECT_EQ(info.lateness_ms, 0u);
    EXPECT_EQ(TSK_workq_deinit(&queue), 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));

    // A freed queue can be set up again.
    TSK_workq_init(&queue, TSK_get_id(), kWorkqBits);
    EXPECT_EQ(_TSK_workq_init_and_add_item(&queue, &a, TSK_get_timer(), 0, record_run,
                                           const_cast<char*>("again")),
              1);
    EXPECT_EQ(TSK_workq_evnt_debug(&queue), 1);
    EXPECT_EQ(TSK_workq_deinit(&queue), 1);
    EXPECT_EQ(ran.back(), "again");
    TSK_get_evnts();
    g_ran = nullptr;
}

// What a discard saw of its item and queue when deinit called it.
struct Discarded {
    std::string label;
    bool unlinked;
    bool marked;
    bool queue_gone;
};

std::vector<Discarded>* g_discardedItems = nullptr;

// The user data of an item that records its discard; `owned` items are
// freed by it, as a user whose item lives in the released payload would.
struct DiscardProbe {
    const char* label;
    TSK_workq_item_type* item;
    bool owned;
};

void record_discard(TSK_workq_type_struct* queue, void* user_data) {
    auto* probe = static_cast<DiscardProbe*>(user_data);
    // Queue operations are safe here: the queue is already invalid.
    g_discardedItems->push_back(
        {probe->label, probe->item->next == nullptr, probe->item->period == TSK_WORKQ_NOT_QUEUED,
         TSK_workq_has_item(queue, probe->item) == 0 && queue->signature == 0xAEB4ADA8u});
    // Has to come last, since the flags above are read from the item. It also requires deinit to
    // be finished with the item, its next link included, before it calls the discard.
    if (probe->owned) {
        delete probe->item;
    }
}

// An item has one user data pointer for both run and discard, so the label is reached through the
// probe.
void run_probe(TSK_workq_type_struct*, void* user_data) {
    g_ran->push_back(static_cast<DiscardProbe*>(user_data)->label);
}

TEST(WorkqDeinitTest, Deinit_DiscardsEachDroppedItemOnceButNotThoseThatRan) {
    VirtualClock clock;
    std::vector<std::string> ran;
    std::vector<Discarded> discarded;
    g_ran = &ran;
    g_discardedItems = &discarded;
    TSK_workq_type_struct queue{};
    TSK_workq_init(&queue, TSK_get_id(), kWorkqBits);

    TSK_workq_item_type ran_once{}, periodic{}, later{}, silent{};
    auto* heap = new TSK_workq_item_type{};
    DiscardProbe probes[] = {
        {"ran", &ran_once, false}, {"periodic", &periodic, false}, {"heap", heap, true},
        {"later", &later, false},  {"silent", &silent, false},
    };
    const uint32_t now = TSK_get_timer();
    const struct {
        // A reference, so that the address passed as user data is that of the element in probes
        // and not of a copy in this table.
        DiscardProbe& probe;
        uint32_t due;
        int32_t period;
        bool discards;
    } items[] = {
        {probes[0], now, 0, true},        {probes[1], now, 250, true},
        {probes[2], now + 100, 0, true},  {probes[3], now + 5000, 0, true},
        {probes[4], now + 200, 0, false},  // no discard: dropped silently
    };
    for (const auto& i : items) {
        // The add takes no discard argument, so it is set on the item beforehand and the add must
        // leave it alone.
        i.probe.item->discard = i.discards ? record_discard : nullptr;
        ASSERT_EQ(_TSK_workq_init_and_add_item(&queue, i.probe.item, i.due, i.period, run_probe,
                                               &i.probe),
                  1);
    }
    // The first runs and is gone; the periodic one runs and is queued again.
    EXPECT_EQ(TSK_workq_evnt_debug(&queue), 1);
    EXPECT_EQ(TSK_workq_evnt_debug(&queue), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"ran", "periodic"}));

    EXPECT_EQ(TSK_workq_deinit(&queue), 1);
    ASSERT_EQ(discarded.size(), 3u);
    // After both steps the queue holds heap at 100, silent at 200, periodic at 250 and later at
    // 5000. Silent has no discard, which leaves these three in due order.
    const char* const in_queue_order[] = {"heap", "periodic", "later"};
    for (size_t i = 0; i < discarded.size(); ++i) {
        SCOPED_TRACE(discarded[i].label);
        EXPECT_EQ(discarded[i].label, in_queue_order[i]);
        EXPECT_TRUE(discarded[i].unlinked);
        EXPECT_TRUE(discarded[i].marked);
        EXPECT_TRUE(discarded[i].queue_gone);
    }
    // An item without a discard is still unlinked and marked.
    EXPECT_EQ(silent.next, nullptr);
    EXPECT_EQ(silent.period, TSK_WORKQ_NOT_QUEUED);
    EXPECT_EQ(ran_once.period, 0);  // untouched: it was no longer queued

    // Nothing is discarded twice.
    EXPECT_EQ(TSK_workq_deinit(&queue), 0);
    EXPECT_EQ(discarded.size(), 3u);
    TSK_get_evnts();
    g_discardedItems = nullptr;
    g_ran = nullptr;
}

// A worker task owns the queue and serves it whenever the queue's bits
// arrive; other threads queue items, which must run on the worker.
struct Delivery {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TSK_id> ran_on;
    TSK_workq_type_struct queue{};
    TSK_id worker = nullptr;
    bool ready = false;
};

Delivery* g_delivery = nullptr;

int32_t serve_until_stopped(void*) {
    Delivery& d = *g_delivery;
    // Set up on the worker itself so that its own id becomes the owner. Ready is raised only
    // afterwards, so the test does not add to a queue that is not yet set up.
    TSK_workq_init(&d.queue, TSK_get_id(), kWorkqBits);
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.ready = true;
    }
    d.changed.notify_all();
    for (;;) {
        const TSK_evnt_type bits =
            TSK_wait_evnt_wto(kWorkqBits | TSK_EVNT_DESTROY, TSK_EVNT_MODE_ANY, -1);
        if ((bits & kWorkqBits) != 0) {
            // One step per wake-up is enough: a step sends the bits again while due items remain
            // and arms the timer for a first item that is not yet due.
            TSK_workq_evnt_debug(&d.queue);
        }
        if ((bits & TSK_EVNT_DESTROY) != 0) {
            break;
        }
    }
    TSK_workq_deinit(&d.queue);
    return 0;
}

void note_serving_task(TSK_workq_type_struct*, void*) {
    std::lock_guard<std::mutex> lock(g_delivery->mutex);
    g_delivery->ran_on.push_back(TSK_get_id());
    g_delivery->changed.notify_all();
}

TEST(WorkqDeliveryTest, ItemsQueuedFromOtherThreads_RunOnTheServingTask) {
    TSK_pwrp();
    Delivery d;
    g_delivery = &d;
    TSK_tdb_type tdb{};
    tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    tdb.priority = 100;
    tdb.entry_arg = serve_until_stopped;
    tdb.name = "workq server";
    d.worker = TSK_create(&tdb);
    ASSERT_NE(d.worker, nullptr);
    // The created task waits for this event before it enters its function.
    TSK_send_evnt(d.worker, TSK_EVNT_START);
    {
        std::unique_lock<std::mutex> lock(d.mutex);
        ASSERT_TRUE(d.changed.wait_for(lock, std::chrono::seconds(10), [&] { return d.ready; }));
    }

    constexpr int kItems = 8;
    // Sized once and not grown afterwards, because the queue links the elements by address.
    std::vector<TSK_workq_item_type> items(kItems);
    for (int i = 0; i < kItems; ++i) {
        // Due now or a few ms ahead, so the worker's timer is used too.
        ASSERT_EQ(_TSK_workq_init_and_add_item(&d.queue, &items[i], TSK_get_timer() + (i % 3) * 5,
                                               0, note_serving_task, nullptr),
                  1);
    }
    {
        std::unique_lock<std::mutex> lock(d.mutex);
        // Not an assertion that returns: the worker must still be stopped and joined, or it would
        // go on using d after this function has left.
        EXPECT_TRUE(d.changed.wait_for(lock, std::chrono::seconds(10),
                                       [&] { return d.ran_on.size() == kItems; }));
        for (TSK_id who : d.ran_on) {
            EXPECT_EQ(who, d.worker);
        }
    }
    TSK_send_evnt(d.worker, TSK_EVNT_DESTROY);
    // Must come before g_delivery is cleared and d and items go out of scope, since the worker
    // uses them until it ends.
    TSK_join(d.worker);
    g_delivery = nullptr;
}

}  // namespace
