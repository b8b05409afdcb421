/*
 * Drives tasks through their life: creation, start by a first event, running, end, and release by
 * join or detach, along with the names, priorities, status, dumps, notifications and thread-local
 * slots around it. A created task stays parked until an event arrives, so tests can inspect it
 * before its entry runs. State that changes on another thread is polled with eventually() instead
 * of being read once. Several tests compare the number of active tasks before and after, so a test
 * has to join or detach the tasks it creates. Changes that would harm the rest of the process are
 * made in a child process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/os/posix/tests/tsk_posix_test_util.h"
#include "engine/platform/os/posix/tsk_posix_test_hooks.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/os/tsk_notify.h"
#include "engine/platform/os/tsk_notify_internal.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

using tsktest::eventually;
using tsktest::state_of;
using tsktest::TrapCapture;
using tsktest::word;

class TskCtrl : public ::testing::Test {
protected:
    // Repeating the power-up has no effect, so it can run before each test. There is no matching
    // teardown: the background task lives on from one test to the next.
    void SetUp() override { TSK_pwrp(); }
};

// A joinable task running `entry(user)` once started.
TSK_id create_task(int32_t (*entry)(void*), void* user, const char* name, uint8_t priority = 100,
                   uint32_t flags = TSK_TDB_FLAG_JOINABLE) {
    // Zeroing the descriptor leaves the message queue fields empty, so these tasks have no queue.
    TSK_tdb_type tdb{};
    tdb.entry_arg = entry;
    tdb.user_ptr = user;
    tdb.name = name;
    tdb.priority = priority;
    // This flag selects entry_arg, which receives user_ptr and returns a result, in place of the
    // plain entry without arguments.
    tdb.flags = flags | TSK_TDB_FLAG_ENTRY_ARG;
    return TSK_create(&tdb);
}

// The integer behind user must stay alive until the task has been joined.
int32_t return_user_value(void* user) { return *static_cast<int32_t*>(user); }

// Waits for event 0x40 and ends.
int32_t wait_for_stop(void*) {
    // Other events are consumed and ignored. When TSK_EVNT_DESTROY is itself the first event, it
    // starts the entry and is still pending for this wait, so a single send both starts and ends
    // the task.
    while (!(TSK_wait_evnt() & TSK_EVNT_DESTROY)) {
    }
    return 0;
}

std::string name_of(TSK_id task) {
    char buffer[32];
    TSK_get_name(task, buffer, sizeof(buffer));
    return buffer;
}

TEST_F(TskCtrl, CreatedTask_RunsOnlyAfterItsFirstEventAndIsDeletedAfterItsEntry) {
    int32_t value = 42;
    TSK_id task = create_task(return_user_value, &value, "worker");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(TSK_running(task), 0);
    EXPECT_EQ(TSK_deleted(task), 0);
    // Before its start the thread already exists and waits for events, which is why the state is
    // an event wait.
    EXPECT_EQ(state_of(task), TSK_STATE_ANY_MSK_EVNT);

    TSK_send_evnt(task, TSK_EVNT_START);
    // The entry ends on the other thread, hence the polling. The record of a joinable task
    // outlives its thread, so TSK_deleted can still be asked and TSK_join still finds the result.
    ASSERT_TRUE(eventually([&] { return TSK_deleted(task) == 1; }));
    EXPECT_EQ(TSK_running(task), 0);
    EXPECT_EQ(TSK_join(task), 42);
}

TEST_F(TskCtrl, StartedTask_FindsItsStartBitsPendingAndReportsRunning) {
    // Static, because a lambda must capture nothing to serve as a plain function pointer.
    static std::atomic<uint32_t> seen{0};
    static std::atomic<int> running{0};
    auto entry = [](void*) -> int32_t {
        // Peeking leaves the bits pending. Both must be there: the event that starts a task is not
        // consumed by the start.
        seen = TSK_peek_evnts();
        running = TSK_running(TSK_get_id());
        return 0;
    };
    TSK_id task = create_task(entry, nullptr, "peeker");
    TSK_send_evnt(task, TSK_EVNT_START | 0x100);
    TSK_join(task);
    EXPECT_EQ(seen.load(), TSK_EVNT_START | 0x100);
    EXPECT_EQ(running.load(), 1);
}

TEST_F(TskCtrl, PlainEntry_TakesItsNameFromTheUserRecord) {
    static std::atomic<int> calls{0};
    calls = 0;  // a repeated run counts afresh
    static char record[] = "plain task";
    TSK_tdb_type tdb{};
    // Without TSK_TDB_FLAG_ENTRY_ARG the entry gets no argument; tdb.name stays null and the name
    // is read from the text behind user_ptr.
    tdb.entry = [] { ++calls; };
    tdb.user_ptr = record;
    tdb.priority = 50;
    tdb.flags = TSK_TDB_FLAG_JOINABLE;
    TSK_id task = TSK_create(&tdb);
    EXPECT_EQ(name_of(task), "plain task");
    EXPECT_EQ(TSK_get_user_ptr(task), record);
    TSK_send_evnt(task, TSK_EVNT_START);
    // A plain entry returns nothing, so its join result is 0.
    EXPECT_EQ(TSK_join(task), 0);
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(TskCtrl, Names_AreStoredAsAtMostFifteenCharacters) {
    static const char16_t kWide16[] = u"ABC";
    static const char32_t kWide32[] = U"XYZW";
    struct Case {
        const void* name;
        const char* expected;
    };
    const Case kCases[] = {
        {"twenty characters!!!", "twenty characte"},
        {nullptr, "???"},
        {"", ""},
        {kWide16, "ABC"},
        {kWide32, "XYZW"},
        {"exactly15chars!", "exactly15chars!"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        TSK_tdb_type tdb{};
        tdb.name = c.name;
        tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
        tdb.entry_arg = [](void*) -> int32_t { return 0; };
        TSK_id task = TSK_create(&tdb);
        EXPECT_EQ(name_of(task), c.expected);
        TSK_send_evnt(task, TSK_EVNT_START);
        TSK_join(task);
    }
}

TEST_F(TskCtrl, GetName_NeverWritesOutsideTheGivenLength) {
    TSK_id task = create_task(wait_for_stop, nullptr, "abcdefghijklmno");
    struct Case {
        uint32_t length;
        const char* expected;
    };
    // The length counts the terminating zero: 4 leaves room for "abc", 16 for the whole
    // 15-character name.
    const Case kCases[] = {{1, ""}, {4, "abc"}, {16, "abcdefghijklmno"}, {40, "abcdefghijklmno"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        char buffer[48];
        std::memset(buffer, '#', sizeof(buffer));
        TSK_get_name(task, buffer, c.length);
        EXPECT_STREQ(buffer, c.expected);
        // No more than 16 bytes may change, even with length 40: the rest of the caller's buffer
        // is not padded with zeros.
        const uint32_t written = std::min<uint32_t>(c.length, 16);
        for (uint32_t i = written; i < sizeof(buffer); ++i) {
            EXPECT_EQ(buffer[i], '#') << i;
        }
    }
    // Length 0: nothing at all is written, not even before the buffer.
    char guarded[3] = {'#', '#', '#'};
    // Passing the middle byte leaves a guard on each side; terminating at length - 1 would
    // overwrite the first one.
    TSK_get_name(task, guarded + 1, 0);
    EXPECT_EQ(std::string(guarded, 3), "###");

    TSK_send_evnt(task, TSK_EVNT_DESTROY);
    TSK_join(task);
}

TEST_F(TskCtrl, PriorityMapping_SpansTheSchedulerBounds) {
    int saved_min = 0, saved_max = 0;
    // The bounds are shared by the whole process, so they are put back at the end for later tests.
    tsk_posix_get_prio_bounds(&saved_min, &saved_max);
    struct Case {
        int min;
        int max;
        uint8_t priority;
        int expected;
    };
    // Priority 0 is the most urgent and maps to max, 255 maps to min, and values between are
    // interpolated and cut, not rounded: 128 in 1..99 gives 98 * (1 - 128/255) + 1 = 49.8, so 49.
    const Case kCases[] = {
        {1, 99, 0, 99},
        {1, 99, 255, 1},
        {1, 99, 128, static_cast<int>(std::trunc(std::fmaf(98.0f, 1.0f - 128.0f / 255.0f, 1.0f)))},
        {1, 99, 128, 49},
        {15, 47, 0, 47},
        {15, 47, 255, 15},
        {0, 0, 0, 0},  // the default policy on Linux
        {0, 0, 255, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " p=" << int(c.priority));
        tsk_posix_set_prio_bounds(c.min, c.max);
        EXPECT_EQ(tsk_posix_map_priority(c.priority), c.expected);
    }
    tsk_posix_set_prio_bounds(saved_min, saved_max);
}

TEST_F(TskCtrl, SetPriority_ReturnsThePreviousOneAndToleratesUnusableBounds) {
    TrapCapture traps;
    TSK_id task = create_task(wait_for_stop, nullptr, "prio", 100);
    EXPECT_EQ(TSK_get_priority(task), 100);
    EXPECT_EQ(TSK_set_priority(task, 30), 100);
    EXPECT_EQ(TSK_get_priority(task), 30);

    // Bounds the thread's policy does not accept change nothing and report
    // nothing.
    int saved_min = 0, saved_max = 0;
    tsk_posix_get_prio_bounds(&saved_min, &saved_max);
    tsk_posix_set_prio_bounds(1, 99);
    // With bounds 1..99 the value 200 maps to 98 * (1 - 200/255) + 1 = 22.1, cut to 22. The task's
    // own record takes the new priority even when the thread's scheduling does not change, as the
    // read below shows.
    EXPECT_EQ(TSK_set_priority(task, 200), 30);
    tsk_posix_set_prio_bounds(saved_min, saved_max);
    EXPECT_EQ(TSK_get_priority(task), 200);
    EXPECT_EQ(traps.count(), 0u);

    TSK_send_evnt(task, TSK_EVNT_DESTROY);
    TSK_join(task);
}

TEST_F(TskCtrl, JoinOfADetachedTask_IsReportedAndRefused) {
    TrapCapture traps;
    // Flags of 0 leave out TSK_TDB_FLAG_JOINABLE, so the task is detached from the start.
    TSK_id task = create_task(wait_for_stop, nullptr, "detached", 100, 0);
    ASSERT_NE(task, nullptr);
    // The refusal returns at once; the task is still waiting for its first event, so a real join
    // would block forever.
    EXPECT_EQ(TSK_join(task), -1);
    const auto t = traps.last();
    EXPECT_EQ(t.code, RTL_TRAP_TSK_NOT_JOINABLE);
    // The second trap word carries the task that was asked for.
    EXPECT_EQ(t.words[1], word(task));

    EXPECT_EQ(TSK_detach(task), 0);
    EXPECT_EQ(traps.last().code, RTL_TRAP_TSK_NOT_JOINABLE);

    // Counted while the task is still parked, so its record is included. Nobody joins it: the
    // record must go by itself when the thread ends, leaving one fewer.
    const uint32_t before = TSK_get_active_id_count();
    TSK_send_evnt(task, TSK_EVNT_DESTROY);
    EXPECT_TRUE(eventually([&] { return TSK_get_active_id_count() == before - 1; }));
}

TEST_F(TskCtrl, Detach_LetsTheRecordGoWhenTheThreadEnds) {
    const uint32_t before = TSK_get_active_id_count();
    TSK_id running = create_task(wait_for_stop, nullptr, "detach early");
    TSK_id ended = create_task(wait_for_stop, nullptr, "detach late");
    EXPECT_EQ(TSK_get_active_id_count(), before + 2);

    // The handle stays usable for the send below because the task is still parked and cannot end
    // before that event.
    EXPECT_EQ(TSK_detach(running), 1);
    TSK_send_evnt(running, TSK_EVNT_DESTROY);

    // Detached only after its thread has ended.
    TSK_send_evnt(ended, TSK_EVNT_DESTROY);
    // Waiting first makes sure the detach meets a thread that has already ended, where no later
    // thread end can release the record.
    ASSERT_TRUE(eventually([&] { return TSK_deleted(ended) == 1; }));
    EXPECT_EQ(TSK_detach(ended), 1);

    EXPECT_TRUE(eventually([&] { return TSK_get_active_id_count() == before; }));
}

TEST_F(TskCtrl, MessageQueueWithOneMessage_IsReported) {
    TrapCapture traps;
    int queue = 0;
    TSK_tdb_type tdb{};
    // The storage is one int, which matches the single 4-byte message described below.
    tdb.msg_queue = &queue;
    tdb.msg_count = 1;
    tdb.msg_size = 4;
    tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    tdb.entry_arg = [](void*) -> int32_t { return 0; };
    tdb.name = "queued";
    TSK_id task = TSK_create(&tdb);
    const auto t = traps.last();
    EXPECT_EQ(t.code, RTL_TRAP_AT_LINE);
    EXPECT_EQ(t.format(), "Invalid number of msgs in queue %lu");
    // The fifth trap word holds the rejected count, the argument for %lu.
    EXPECT_EQ(t.words[4], 1u);
    // The bad count is reported but does not stop the creation, so the task still has to be
    // started and joined.
    ASSERT_NE(task, nullptr);
    TSK_send_evnt(task, TSK_EVNT_START);
    TSK_join(task);
}

TEST_F(TskCtrl, ThreadCreationFailure_IsReportedAndReturnsNull) {
    // The threadsafe style runs the child from a fresh start of the test program, so it does not
    // depend on threads already running here. The child sets the default stack size to 2^46 bytes
    // (64 TiB), which affects later threads of the whole process and so must not happen in the
    // parent. It exits with 0 only if the creation returned null, exactly one trap was reported
    // and the count of active tasks is unchanged.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child process: threads that ask for an impossible default stack
    // cannot be made.
    EXPECT_EXIT(
        {
            TrapCapture traps;
            const uint32_t before = TSK_get_active_id_count();
            pthread_attr_t attr;
            pthread_attr_init(&attr);
            pthread_attr_setstacksize(&attr, size_t{1} << 46);
            pthread_setattr_default_np(&attr);
            TSK_id task = create_task(wait_for_stop, nullptr, "never");
            const bool reported =
                traps.count() == 1 && traps.last().format() == "pthread_create() failure";
            std::exit(task == nullptr && reported && TSK_get_active_id_count() == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TskCtrl, AdoptedThread_GetsAnUnnamedRunningRecordThatGoesWithIt) {
    const uint32_t before = TSK_get_active_id_count();
    TSK_id adopted = nullptr;
    std::string name = "unset";
    std::string user = "unset";
    int running = -1;
    std::thread thread([&] {
        // The first call on a thread not made by TSK_create gives it a record; the second call
        // must return the same one.
        adopted = TSK_get_id();
        EXPECT_EQ(TSK_get_id(), adopted);
        name = name_of(adopted);
        // The user pointer leads to the record's empty descriptor.
        user = static_cast<const char*>(TSK_get_user_ptr(adopted));
        running = TSK_running(adopted);
        EXPECT_EQ(TSK_get_active_id_count(), before + 1);
    });
    thread.join();
    // The record has gone with its thread, so the handle is only compared here. Name, user text
    // and running state were copied out while the thread was alive.
    EXPECT_NE(adopted, nullptr);
    EXPECT_EQ(name, "");
    EXPECT_EQ(user, "");
    EXPECT_EQ(running, 1);
    EXPECT_EQ(TSK_get_active_id_count(), before);
}

TEST_F(TskCtrl, ActiveList_WalksEveryTaskNewestFirst) {
    TSK_id a = create_task(wait_for_stop, nullptr, "walk a");
    TSK_id b = create_task(wait_for_stop, nullptr, "walk b");
    // Held over the whole walk so that no task can join or leave the list between two steps. The
    // count is taken under the same lock, or it might not match the tasks seen.
    TSK_lock_active_tsk_list();
    std::vector<TSK_id> seen;
    for (TSK_id t = TSK_get_first_active_id(); t != nullptr; t = TSK_get_next_active_id(t)) {
        seen.push_back(t);
    }
    const uint32_t count = TSK_get_active_id_count();
    TSK_unlock_active_tsk_list();
    EXPECT_EQ(seen.size(), count);
    // The list also holds tasks other than these two, so only a lower limit is certain. The check
    // comes after the unlock because a failed ASSERT returns at once and would leave the list
    // locked.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], b);
    EXPECT_EQ(seen[1], a);
    for (TSK_id t : {a, b}) {
        TSK_send_evnt(t, TSK_EVNT_DESTROY);
        TSK_join(t);
    }
}

TEST_F(TskCtrl, BackgroundTask_WaitsAtPriorityZeroUntilTheFirstTaskRuns) {
    // The first task runs once a process: a repeated run (--gtest_repeat)
    // finds the background task at its working priority.
    static bool ran = false;
    if (ran) GTEST_SKIP() << "the first task of this process already ran";
    ran = true;
    TSK_pwrp();  // a second call does nothing
    TSK_id bkgd = nullptr;
    TSK_lock_active_tsk_list();
    for (TSK_id t = TSK_get_first_active_id(); t != nullptr; t = TSK_get_next_active_id(t)) {
        if (name_of(t) == "TSK bkgd") {
            // Uses EXPECT, which carries on after a failure, since the list is locked here.
            EXPECT_EQ(bkgd, nullptr) << "one background task only";
            bkgd = t;
        }
    }
    TSK_unlock_active_tsk_list();
    ASSERT_NE(bkgd, nullptr);
    EXPECT_EQ(TSK_get_priority(bkgd), 0);

    static std::atomic<uint32_t> first_bits{0};
    TSK_id first = create_task(
        [](void*) -> int32_t {
            // Fetches and clears the pending bits, so the value shows exactly what
            // TSK_run_first_task sent.
            first_bits = TSK_get_evnts();
            return 0;
        },
        nullptr, "first");
    // Sends the start event and also moves the background task from 0, the most urgent priority,
    // to 254.
    TSK_run_first_task(first);
    EXPECT_EQ(TSK_get_priority(bkgd), 254);
    TSK_join(first);
    EXPECT_EQ(first_bits.load(), TSK_EVNT_START);
    // A null task must be accepted as well.
    TSK_run_first_task(nullptr);
}

TEST_F(TskCtrl, PowerDown_EndsTheBackgroundTask) {
    // Powering down here would take the background task away from later tests, so a child process
    // does it. The child exits with 0 only when exactly one record, that of the background task,
    // has gone by the time TSK_pwrdn returns.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const uint32_t before = TSK_get_active_id_count();
            TSK_pwrdn();
            std::exit(TSK_get_active_id_count() == before - 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TskCtrl, DestroyRequested_ReportsBit40WithoutConsumingIt) {
    // A thread of its own keeps the destroy bit away from the thread that runs the other tests.
    std::thread thread([] {
        EXPECT_EQ(TSK_destroy_requested(), 0);
        TSK_send_evnt(TSK_get_id(), TSK_EVNT_DESTROY);
        EXPECT_EQ(TSK_destroy_requested(), 1);
        EXPECT_EQ(TSK_destroy_requested(), 1);
        // TSK_get_evnts does consume the bit, so the next query gives 0 again.
        EXPECT_EQ(TSK_get_evnts(), TSK_EVNT_DESTROY);
        EXPECT_EQ(TSK_destroy_requested(), 0);
    });
    thread.join();
}

TEST_F(TskCtrl, NullTask_IsNotRunningAndCountsAsDeleted) {
    EXPECT_EQ(TSK_running(nullptr), 0);
    // A null task counts as deleted, so code polling for the end of a task it no longer has does
    // not wait forever.
    EXPECT_EQ(TSK_deleted(nullptr), 1);
    TSK_status_type status;
    // Filled with ones so that a field TSK_get_status leaves unwritten shows up as wrong.
    std::memset(&status, 0xFF, sizeof(status));
    TSK_get_status(nullptr, &status);
    EXPECT_EQ(status.state, TSK_STATE_RUNNING);
    EXPECT_EQ(status.awaited_mask, 0u);
    EXPECT_EQ(status.waited_object, nullptr);
    EXPECT_EQ(status.waited_name, nullptr);
    EXPECT_EQ(status.smphr_owner, nullptr);
}

TEST_F(TskCtrl, Status_ShowsTheAwaitedMaskOfAnEventWait) {
    TSK_id task = create_task(
        [](void*) -> int32_t {
            // The start bit is still pending but lies outside 0x300, so it does not end this wait;
            // both 0x100 and 0x200 are needed.
            TSK_wait_evnt_wto(0x300, TSK_EVNT_MODE_ALL, -1);
            return 0;
        },
        nullptr, "waiter");
    TSK_send_evnt(task, TSK_EVNT_START);
    // The parked task was in TSK_STATE_ANY_MSK_EVNT, so this state proves that the entry has
    // reached its own wait.
    ASSERT_TRUE(eventually([&] { return state_of(task) == TSK_STATE_ALL_MSK_EVNT; }));
    TSK_status_type status;
    TSK_get_status(task, &status);
    EXPECT_EQ(status.awaited_mask, 0x300u);
    EXPECT_EQ(status.waited_object, nullptr);
    TSK_send_evnt(task, 0x300);
    TSK_join(task);
    EXPECT_EQ(state_of(TSK_get_id()), 0);
}

TEST_F(TskCtrl, Dump_ListsAtMostOneHundredTasksByPriority) {
    std::vector<TSK_id> tasks;
    for (int i = 0; i < 105; ++i) {
        // Priorities run from 200 down to 96. The list is newest first, so a dump cut at 100 holds
        // the last 100 created, with priorities 96 to 195.
        TSK_id t = create_task(wait_for_stop, nullptr, "dumped", static_cast<uint8_t>(200 - i));
        ASSERT_NE(t, nullptr);
        tasks.push_back(t);
    }
    ::testing::internal::CaptureStdout();
    tsk_posix_dump_tasks();
    const std::string out = ::testing::internal::GetCapturedStdout();
    for (TSK_id t : tasks) {
        // All tasks are told to end before the first join, so they can finish side by side. This
        // happens before the output is checked, so a failed check leaves no tasks behind.
        TSK_send_evnt(t, TSK_EVNT_DESTROY);
    }
    for (TSK_id t : tasks) {
        TSK_join(t);
    }

    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("Task Dump (kernel PID=", 0), 0u) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Task Name  TSK ID     POSIX TID  kernel TID Run Time   Events     Pri State");
    std::getline(lines, line);
    EXPECT_EQ(line, "---------- ---------- ---------- ---------- ---------- ---------- --- -----");
    std::vector<int> priorities;
    // An empty line separates the task rows from the summary.
    while (std::getline(lines, line) && !line.empty()) {
        EXPECT_EQ(line.rfind("dumped", 0), 0u) << line;  // newest first, only the first 100
        // A parked task waits for any of the 32 event bits, hence the full mask.
        EXPECT_NE(line.find("AnyMskEvnt (0xffffffff)"), std::string::npos) << line;
        const size_t state = line.find("AnyMskEvnt");
        // The priority column is three characters wide with one space before the state, so it
        // starts four characters back; stoi skips its leading spaces.
        priorities.push_back(std::stoi(line.substr(state - 4, 3)));
    }
    EXPECT_EQ(priorities.size(), 100u);
    EXPECT_TRUE(std::is_sorted(priorities.begin(), priorities.end()));
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("# active tasks = ", 0), 0u) << line;
}

TEST_F(TskCtrl, Dump_ShowsTheSemaphoreATaskWaitsFor) {
    static TSK_smphr_type smphr;
    TSK_init_smphr(&smphr);
    smphr.name = "&dump_smphr";
    // Taken by the test's own thread first, so the task has to block on it.
    TSK_reserve_smphr(&smphr);
    TSK_id task = create_task(
        [](void*) -> int32_t {
            TSK_reserve_smphr(&smphr);
            TSK_release_smphr(&smphr);
            return 0;
        },
        nullptr, "blocked", 1);
    TSK_send_evnt(task, TSK_EVNT_START);
    // The dump may only be taken once the task is seen waiting, or it would show another state.
    ASSERT_TRUE(eventually([&] { return state_of(task) == TSK_STATE_SMPHR_WAIT; }));
    ::testing::internal::CaptureStdout();
    tsk_posix_dump_tasks();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Releasing lets the task reserve, release and end; the join then makes sure that nobody uses
    // the semaphore when it is destroyed.
    TSK_release_smphr(&smphr);
    TSK_join(task);
    TSK_dstry_smphr(&smphr);
    EXPECT_NE(out.find("SmphrWait  (&dump_smphr, 0x"), std::string::npos) << out;
}

TEST_F(TskCtrl, Debugging_FollowsTheEnvironment) {
    struct Case {
        const char* value;
        int expected;
    };
    // An empty value counts as off, just like an unset variable.
    const Case kCases[] = {{"1", 1}, {"yes", 1}, {"no", 0}, {"", 0}, {nullptr, 0}};
    for (const Case& c : kCases) {
        if (c.value != nullptr) {
            setenv("TSK_DEBUG", c.value, 1);
        } else {
            unsetenv("TSK_DEBUG");
        }
        // The variable must be looked up at each call, since it changes from case to case within
        // one process.
        EXPECT_EQ(tsk_posix_debugging_enabled(), c.expected) << (c.value ? c.value : "(unset)");
    }
    setenv("TSK_DEBUG", "yes", 1);
    ::testing::internal::CaptureStderr();
    // The message has to be written before TSK_create returns, because the capture ends right
    // after it.
    TSK_id task = create_task(wait_for_stop, nullptr, "announced");
    const std::string err = ::testing::internal::GetCapturedStderr();
    unsetenv("TSK_DEBUG");
    EXPECT_NE(err.find("Creating thread announced\n"), std::string::npos);
    TSK_send_evnt(task, TSK_EVNT_DESTROY);
    TSK_join(task);
}

TEST_F(TskCtrl, ControlNotifications_AnnounceStartAndEnd) {
    // Sent on the starting and ending task's own thread; other tasks (the
    // background task) may announce themselves meanwhile.
    static std::mutex mutex;
    // Filled by callbacks on several threads, so access goes through the mutex.
    static std::vector<std::pair<uint32_t, TSK_id>> seen;
    TSK_ntfctn_subscriber_type subscriber{};
    ASSERT_EQ(TSK_ntfctn_start(
                  &tsk_ntfctn_state().ctrl, &subscriber, 0,
                  [](void* arg, void*) {
                      auto* a = static_cast<TSK_ctrl_ntfctn_arg_type*>(arg);
                      EXPECT_EQ(a->pointer, nullptr);
                      std::lock_guard<std::mutex> guard(mutex);
                      // The argument's pointer is null, so the task is identified by the thread
                      // that runs the callback.
                      seen.emplace_back(a->kind, TSK_get_id());
                  },
                  nullptr),
              0);
    auto count = [](uint32_t kind, TSK_id task) {
        std::lock_guard<std::mutex> guard(mutex);
        return std::count(seen.begin(), seen.end(), std::make_pair(kind, task));
    };
    TSK_id task = create_task(wait_for_stop, nullptr, "announcer");
    // The start is announced although no event has been sent yet: it marks the thread's start, not
    // that of its entry.
    ASSERT_TRUE(eventually([&] { return count(TSK_CTRL_NTFCTN_STARTED, task) == 1; }));
    EXPECT_EQ(count(TSK_CTRL_NTFCTN_ENDED, task), 0);
    TSK_send_evnt(task, TSK_EVNT_DESTROY);
    ASSERT_TRUE(eventually([&] { return TSK_deleted(task) == 1; }));
    // Read without polling: the end must have been announced before TSK_deleted gives 1.
    EXPECT_EQ(count(TSK_CTRL_NTFCTN_ENDED, task), 1);
    TSK_join(task);
    // The subscriber lives on this stack frame and must be taken off the list before the function
    // returns.
    TSK_ntfctn_stop(&tsk_ntfctn_state().ctrl, &subscriber);
}

TEST_F(TskCtrl, ExecTicks_AreReadable) {
    EXPECT_GT(TSK_get_exec_ticks(TSK_get_id()), 0u);
    EXPECT_EQ(TSK_get_exec_ticks(nullptr), 0u);
    const uint64_t first = TSK_get_all_exec_ticks();
    EXPECT_GT(first, 0u);
    // The total may stand still between two reads but must not go back.
    EXPECT_GE(TSK_get_all_exec_ticks(), first);
}

TEST_F(TskCtrl, ThreadLocalSlots_KeepOneValuePerThread) {
    static std::atomic<int> destroyed{0};
    destroyed = 0;  // a repeated run counts afresh
    // Runs when a thread ends with a value in the slot, and receives that thread's value: the 2
    // stored below, not the 1 of the test's thread.
    TSK_tls_type slot = TSK_tls_allocate([](void* value) {
        EXPECT_EQ(*static_cast<int*>(value), 2);
        ++destroyed;
    });
    ASSERT_NE(slot, nullptr);
    int one = 1, two = 2;
    // Setting returns the previous value, null the first time and the address of one the second.
    EXPECT_EQ(TSK_tls_set(slot, &one), nullptr);
    EXPECT_EQ(TSK_tls_set(slot, &one), &one);
    std::thread thread([&] {
        // The value set on the other thread is not visible here.
        EXPECT_EQ(TSK_tls_get(slot), nullptr);
        TSK_tls_set(slot, &two);
        EXPECT_EQ(TSK_tls_get(slot), &two);
    });
    thread.join();
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(TSK_tls_get(slot), &one);
    // Cleared before the slot is given back, so no pointer to a local variable stays behind.
    TSK_tls_set(slot, nullptr);
    TSK_tls_free(slot);
    TSK_tls_pwrp();
    TSK_tls_pwrdn();
}

TEST_F(TskCtrl, UserPointer_CanBeReplaced) {
    TSK_id me = TSK_get_id();
    void* saved = TSK_get_user_ptr(me);
    int value = 0;
    TSK_set_user_ptr(me, &value);
    EXPECT_EQ(TSK_get_user_ptr(me), &value);
    // Put back because the record outlives this test while value does not.
    TSK_set_user_ptr(me, saved);
}

}  // namespace
