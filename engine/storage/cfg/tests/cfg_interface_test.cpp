/*
 * Runs the cfg layer with its interface task active and checks who hears a change, an addition or
 * a deletion, and how often. A set, add or delete made on the test thread is handled later by that
 * task. Synchronous listeners need only the wait for it, while asynchronous ones run when the test
 * thread serves its own work queue. Both kinds write into Ear records, which the test polls
 * through a mutex. Nothing may be compared until the expected count has been awaited, and the task
 * must be stopped before the queue is torn down.
 */
#include "engine/storage/cfg/cfg_interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/os/tests/tsk_queues_test_support.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/os/tsk_workq.h"
#include "engine/storage/cfg/cfg.h"
#include "engine/storage/cfg/cfg_dynamic.h"

namespace {

using tsk_queues_test::waitFor;
using Heard = std::pair<uint32_t, std::string>;

constexpr TSK_evnt_type kWorkqBits = 0x1000;

// What one listener heard, written from the interface task or the work queue.
struct Ear {
    // Guards `heard` alone, because the interface task may append while the test thread polls.
    // `remove_on_hearing` is read without it and therefore has to be set before the listener is
    // registered.
    std::mutex mutex;
    std::vector<Heard> heard;
    const char* remove_on_hearing = nullptr;  // a static item the listener removes

    // The context pointer given at registration comes back here as the Ear, so an Ear must live
    // for as long as an event can still reach it.
    static void listen(void* event, void* context) {
        const cfg_setting_event* e = static_cast<const cfg_setting_event*>(event);
        Ear* ear = static_cast<Ear*>(context);
        {
            // The inner scope releases the mutex before the removal below, so that cfg call never
            // runs with this lock held.
            std::lock_guard<std::mutex> lock(ear->mutex);
            ear->heard.emplace_back(e->kind, e->name);
        }
        if (ear->remove_on_hearing != nullptr) {
            CFG_remove_static_item(ear->remove_on_hearing);
        }
    }
    std::vector<Heard> all() {
        // Returns a copy made under the lock, so a caller can index or compare it while further
        // events arrive.
        std::lock_guard<std::mutex> lock(mutex);
        return heard;
    }
    size_t count() { return all().size(); }
};

// Finds the task by its name, since the fixture holds no id for it. Null means that no active task
// carries the name, which TearDown takes as proof that the task has ended.
TSK_id find_interface_task() {
    TSK_id found = nullptr;
    TSK_lock_active_tsk_list();
    for (TSK_id task = TSK_get_first_active_id(); task != nullptr;
         task = TSK_get_next_active_id(task)) {
        // "CFG Interface" has 13 characters, 14 with the terminator, so the name is not cut short
        // in 16 bytes and the exact comparison can match.
        char name[16];
        TSK_get_name(task, name, sizeof(name));
        if (std::strcmp(name, "CFG Interface") == 0) {
            found = task;
        }
    }
    TSK_unlock_active_tsk_list();
    return found;
}

class CfgInterfaceTest : public ::testing::Test {
protected:
    // The task layer and the database are reset before the interface starts on top of them. The
    // work queue is tied to the calling thread, which is also the thread that runs the test body
    // and so can serve it.
    void SetUp() override {
        TSK_pwrp();
        cfg_db_pwrp();
        ASSERT_EQ(cfg_interface_init(), CFG_OK);
        ASSERT_EQ(cfg_interface_pwrp(), 1);
        TSK_workq_init(&workq_, TSK_get_id(), kWorkqBits);
    }
    // The event only requests the stop, so the active list is polled until the task has left it.
    // After that the task can post nothing more, and one last serve empties the queue before it is
    // torn down.
    void TearDown() override {
        TSK_id task = find_interface_task();
        ASSERT_NE(task, nullptr);
        TSK_send_evnt(task, CFG_INTERFACE_EVNT_STOP);
        EXPECT_TRUE(waitFor([] { return find_interface_task() == nullptr; }));
        serve();
        TSK_workq_deinit(&workq_);
        cfg_db_pwrp();
    }

    void serve() {
        // Repeats while a call answers 1; the first other answer ends the loop. Asynchronous
        // listeners run inside these calls, on the calling thread.
        while (TSK_workq_evnt_debug(&workq_) == 1) {
        }
    }
    // Serves the asynchronous listeners' queue until `done` holds.
    bool serveUntil(const std::function<bool()>& done) {
        // Serving belongs inside the polled condition because no other thread drains this queue.
        // It comes before `done`, so a callback that has just run counts in the same poll.
        return waitFor([&] {
            serve();
            return done();
        });
    }

    TSK_workq_type_struct workq_{};
};

TEST_F(CfgInterfaceTest, SetValue_ReachesSyncAndAsyncListenersOnce) {
    ASSERT_EQ(CFG_register_uint32_val("depth", 5, 0x01), CFG_OK);
    ASSERT_EQ(CFG_register_uint32_val("marker", 0, 0x01), CFG_OK);
    Ear sync_ear;
    Ear async_ear;
    Ear marker_ear;
    ASSERT_EQ(CFG_register_listener("depth", Ear::listen, &sync_ear), 1);
    EXPECT_EQ(CFG_register_listener("depth", Ear::listen, &sync_ear), 0) << "already present";
    ASSERT_EQ(CFG_register_listener_async("depth", &workq_, Ear::listen, &async_ear), 1);
    // A repeated asynchronous registration answers 1, where the synchronous one above answers 0.
    // It still adds no second entry: the ear hears one event, and a single unregister at the end
    // removes it.
    EXPECT_EQ(CFG_register_listener_async("depth", &workq_, Ear::listen, &async_ear), 1);
    ASSERT_EQ(CFG_register_listener("marker", Ear::listen, &marker_ear), 1);

    ASSERT_EQ(CFG_uint32_value_set("depth", 6), CFG_OK);
    EXPECT_TRUE(serveUntil([&] { return sync_ear.count() == 1 && async_ear.count() == 1; }));
    EXPECT_EQ(sync_ear.all()[0], Heard(CFG_EVENT_CHANGED, "depth"));
    EXPECT_EQ(async_ear.all()[0], Heard(CFG_EVENT_CHANGED, "depth"));

    // The same value again is no change; the marker proves the queue ran dry.
    ASSERT_EQ(CFG_uint32_value_set("depth", 6), CFG_OK);
    ASSERT_EQ(CFG_uint32_value_set("marker", 1), CFG_OK);
    EXPECT_TRUE(serveUntil([&] { return marker_ear.count() == 1; }));
    // serveUntil drains the queue before it looks at the marker, so a callback posted between
    // those two steps would still be waiting. This pass runs it before the counts are compared.
    serve();
    EXPECT_EQ(sync_ear.count(), 1u);
    EXPECT_EQ(async_ear.count(), 1u);

    EXPECT_EQ(CFG_unregister_listener("depth", Ear::listen, &sync_ear), 1);
    EXPECT_EQ(CFG_unregister_listener("depth", Ear::listen, &sync_ear), 0);
    EXPECT_EQ(CFG_unregister_listener_async("depth", &workq_, Ear::listen, &async_ear), 1);
    EXPECT_EQ(CFG_unregister_listener_async("depth", &workq_, Ear::listen, &async_ear), 0);
}

TEST_F(CfgInterfaceTest, RegisterListener_NeedsARegisteredItem) {
    cfg_item_value v{};
    v.type = CFG_TYPE_UINT32;
    // Adding below the public calls, under the database lock, leaves "loose" present but not
    // registered. Registering a listener then answers 0, just as for an absent or a null name.
    cfg_db_database_lock(&cfg_state().interface_plugin);
    ASSERT_EQ(cfg_db_item_add("loose", CFG_TYPE_UINT32, 0, &v, nullptr, nullptr), CFG_OK);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    Ear ear;
    EXPECT_EQ(CFG_register_listener("loose", Ear::listen, &ear), 0);
    EXPECT_EQ(CFG_register_listener_async("loose", &workq_, Ear::listen, &ear), 0);
    EXPECT_EQ(CFG_register_listener("absent", Ear::listen, &ear), 0);
    EXPECT_EQ(CFG_register_listener(nullptr, Ear::listen, &ear), 0);
}

TEST_F(CfgInterfaceTest, DynamicBase_ListenersHearInstancesAddedChangedAndDeleted) {
    ASSERT_EQ(CFG_register_dyn_base("keep", CFG_TYPE_UINT32, nullptr, 0x14), CFG_OK);
    ASSERT_EQ(CFG_register_dyn_base("drop", CFG_TYPE_UINT32, nullptr, 0x04), CFG_OK);
    Ear keep_ear;
    Ear drop_ear;
    Ear instance_ear;
    ASSERT_EQ(CFG_register_listener("keep", Ear::listen, &keep_ear), 1);
    ASSERT_EQ(CFG_register_listener_async("drop", &workq_, Ear::listen, &drop_ear), 1);

    ASSERT_EQ(CFG_add_dyn_uint32_item("keep:1", 1), CFG_OK);
    EXPECT_TRUE(serveUntil([&] { return keep_ear.count() == 1; }));
    // Registered only after the addition has been heard, so this ear misses that event and ends
    // with two entries where the base's ear has three.
    ASSERT_EQ(CFG_register_listener("keep:1", Ear::listen, &instance_ear), 1);
    ASSERT_EQ(CFG_uint32_value_set("keep:1", 2), CFG_OK);
    // Each step is awaited: the task reads the instance's state when it
    // handles the message, not when the message was sent.
    EXPECT_TRUE(serveUntil([&] { return keep_ear.count() == 2 && instance_ear.count() == 1; }));
    ASSERT_EQ(CFG_value_delete("keep:1"), CFG_OK);  // becomes a tombstone
    EXPECT_TRUE(serveUntil([&] { return keep_ear.count() == 3 && instance_ear.count() == 2; }));
    EXPECT_EQ(keep_ear.all(), (std::vector<Heard>{{CFG_EVENT_ADDED, "keep:1"},
                                                  {CFG_EVENT_CHANGED, "keep:1"},
                                                  {CFG_EVENT_DELETED, "keep:1"}}));
    // The same deletion reaches the two ears differently: the base's listener hears DELETED, the
    // instance's own listener hears a second CHANGED.
    EXPECT_EQ(instance_ear.all(),
              (std::vector<Heard>{{CFG_EVENT_CHANGED, "keep:1"}, {CFG_EVENT_CHANGED, "keep:1"}}));

    ASSERT_EQ(CFG_add_dyn_uint32_item("drop:1", 1), CFG_OK);
    EXPECT_TRUE(serveUntil([&] { return drop_ear.count() == 1; }));
    ASSERT_EQ(CFG_value_delete("drop:1"), CFG_OK);
    EXPECT_TRUE(serveUntil([&] { return drop_ear.count() == 2; }));
    EXPECT_EQ(drop_ear.all(),
              (std::vector<Heard>{{CFG_EVENT_ADDED, "drop:1"}, {CFG_EVENT_DELETED, "drop:1"}}));
}

TEST_F(CfgInterfaceTest, InstanceAddedThroughDatabaseLayer_BecomesRegistered) {
    ASSERT_EQ(CFG_register_dyn_base("fleet", CFG_TYPE_UINT32, nullptr, 0x01), CFG_OK);
    cfg_item_value v{};
    v.type = CFG_TYPE_UINT32;
    v.payload.uint32_value = 3;
    cfg_db_database_lock(&cfg_state().interface_plugin);
    // No public call registers "fleet:7" here; it becomes registered because its base "fleet" is.
    // That may happen after the unlock, so the result is polled.
    ASSERT_EQ(cfg_db_item_add_dyn("fleet:7", &v, nullptr, nullptr), CFG_OK);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    EXPECT_TRUE(waitFor([] { return CFG_item_exists("fleet:7") == 1; }));
}

// The listener removes the very item whose event is being delivered. listen() appends before it
// removes, so once the item is gone the single event is already recorded.
TEST_F(CfgInterfaceTest, ListenerMayRemoveItsOwnItem) {
    ASSERT_EQ(CFG_register_uint32_val("short_lived", 1, 0x01), CFG_OK);
    Ear ear;
    ear.remove_on_hearing = "short_lived";
    ASSERT_EQ(CFG_register_listener("short_lived", Ear::listen, &ear), 1);
    ASSERT_EQ(CFG_uint32_value_set("short_lived", 2), CFG_OK);
    EXPECT_TRUE(waitFor([] { return CFG_item_exists("short_lived") == 0; }));
    EXPECT_EQ(ear.count(), 1u);
}

}  // namespace
