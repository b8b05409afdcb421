/*
 * Checks the thread wrapper's life cycle, name, priority and queue handling with two subclasses.
 * One holds run() at a gate, so a test can look at a running thread for as long as it likes; the
 * other serves a task queue and adds up what it receives. Both publish their task id under a mutex
 * once run() has begun, and the tests wait for that before they use it. Both also join in their
 * own destructor, because run() uses members that are gone by the time the base destructor runs.
 */
#include "engine/platform/os/tsk-cpp/tsk_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/os/tests/tsk_queues_test_support.h"
#include "engine/platform/os/tsk-cpp/tsk_abstract_msg_que.h"
#include "engine/platform/os/tsk_msgq.h"

namespace {

using tsk_queues_test::TrapCapture;

// run() holds until the test releases it, so the running state can be seen.
class GatedThread : public tsk::Thread {
public:
    explicit GatedThread(unsigned int stackSize = 0, tsk::AbstractMsgQue* queue = nullptr)
        : tsk::Thread(stackSize, queue, 0), mGateCond(mGate) {}
    ~GatedThread() override {
        // Must come before the join, which would otherwise wait for a run() that is still held at
        // the gate.
        open();
        // A thread that was never started is ended by the base class, and
        // run() must then not be called.
        if (getState() != kCreated) {
            join();
        }
    }

    // The flag is changed under the mutex, so run() cannot miss the notification between its check
    // and its wait. The gate is not closed again.
    void open() {
        tsk::MutexLocker locker(mGate);
        mOpen = true;
        mGateCond.notifyAll();
    }
    int runs() const { return mRuns.load(); }
    // The task, once run() has begun.
    TSK_id task() {
        // Returns null if run() has not begun after a wait of ten seconds, so callers check the
        // result before they rely on it.
        tsk::MutexLocker locker(mGate);
        while (mTask == nullptr &&
               mGateCond.waitWithTimeoutRelative(10000) != tsk::Condition::kTimedOut) {
        }
        return mTask;
    }

protected:
    void run() override {
        // Counted before the task id is published, so whoever has got the id from task() also sees
        // the count.
        ++mRuns;
        ++g_runs;
        tsk::MutexLocker locker(mGate);
        mTask = TSK_get_id();
        mGateCond.notifyAll();
        while (!mOpen) {
            // The wait gives up mGate, which lets open() and task() take it while run() is held.
            mGateCond.wait();
        }
    }

private:
    tsk::Mutex mGate;
    // Declared after mGate because its constructor takes that mutex.
    tsk::Condition mGateCond;
    bool mOpen = false;
    std::atomic<int> mRuns{0};
    TSK_id mTask = nullptr;

public:
    // Static so that it can still be read after the thread object is gone, as the test of a thread
    // that was never started does.
    static inline std::atomic<int> g_runs{0};
};

TEST(TskThreadTest, Construction_SetsDefaults) {
    GatedThread zero(0);
    // A stack size of 0 selects this default.
    EXPECT_EQ(zero.getStackSize(), 3072u);
    EXPECT_EQ(zero.getState(), tsk::Thread::kNotCreated);
    EXPECT_FALSE(zero.isCreated());
    EXPECT_EQ(zero.getName(), "Thread");
    GatedThread sized(65536);
    EXPECT_EQ(sized.getStackSize(), 65536u);
}

TEST(TskThreadTest, SetName_OnlyNonEmptyAndOnlyBeforeCreation) {
    GatedThread thread;
    thread.setName("");
    EXPECT_EQ(thread.getName(), "Thread");
    thread.setName("worker");
    EXPECT_EQ(thread.getName(), "worker");
    thread.create();
    thread.setName("renamed");
    EXPECT_EQ(thread.getName(), "worker");
    thread.start();
    char name[16] = {};
    // task() waits until run() has begun, so the name is read from a live task. It is the name set
    // before creation, not the later one.
    TSK_get_name(thread.task(), name, sizeof(name));
    EXPECT_STREQ(name, "worker");
}

TEST(TskThreadTest, Start_ReturnsOnlyOnceTheThreadRuns) {
    GatedThread thread;
    thread.start();
    // The closed gate keeps run() from ending, so the state cannot have moved on to finished
    // before this check.
    EXPECT_EQ(thread.getState(), tsk::Thread::kRunning);
    EXPECT_TRUE(thread.isRunning());
    ASSERT_NE(thread.task(), nullptr);
    EXPECT_EQ(thread.runs(), 1);
    thread.open();
    thread.join();
    EXPECT_EQ(thread.getState(), tsk::Thread::kFinished);
    EXPECT_FALSE(thread.isRunning());
    // Stays true after the end: it tells that the thread was created at some time, not that it
    // still runs.
    EXPECT_TRUE(thread.isCreated());
}

TEST(TskThreadTest, Create_LeavesTheTaskWaitingUntilLaunch) {
    GatedThread thread;
    EXPECT_FALSE(thread.launch());  // not created
    thread.create();
    EXPECT_EQ(thread.getState(), tsk::Thread::kCreated);
    thread.create();  // once only
    EXPECT_EQ(thread.getState(), tsk::Thread::kCreated);
    EXPECT_EQ(thread.runs(), 0);
    EXPECT_TRUE(thread.launch());
    EXPECT_EQ(thread.getState(), tsk::Thread::kRunning);
    EXPECT_FALSE(thread.launch());  // already started
    ASSERT_NE(thread.task(), nullptr);
    EXPECT_EQ(thread.runs(), 1);
}

TEST(TskThreadTest, SetPriority_HasNoEffectBeforeCreationThenReturnsThePrevious) {
    GatedThread thread;
    EXPECT_EQ(thread.setPriority(40), 0);
    thread.start();
    // Still the default, so the 40 asked for before creation was not kept for later.
    EXPECT_EQ(TSK_get_priority(thread.task()), tsk::Thread::kDefaultPriority);
    EXPECT_EQ(thread.setPriority(40), tsk::Thread::kDefaultPriority);
    EXPECT_EQ(TSK_get_priority(thread.task()), 40);
}

TEST(TskThreadTest, Join_TwiceAndThenDestructionJoinOnce) {
    TrapCapture traps;
    auto thread = std::make_unique<GatedThread>();
    thread->start();
    thread->open();
    thread->join();
    EXPECT_EQ(thread->getState(), tsk::Thread::kFinished);
    // The first join destroyed the task's record: joining it again would
    // read a freed record and join a thread that is gone, which reports
    // "pthread_join() failure" or a task that is not joinable (and is a
    // use after free under AddressSanitizer).
    thread->join();
    // Destroys the thread while the traps are still being captured, so a further join by the
    // destructor would show up below.
    thread.reset();
    EXPECT_TRUE(traps.all().empty());
}

TEST(TskThreadTest, DestroyingACreatedButNeverStartedThread_EndsItWithoutRun) {
    // The counter is shared by the whole program, so runs of earlier tests have to be cleared.
    GatedThread::g_runs = 0;
    {
        GatedThread thread;
        thread.create();
    }  // would wait for ever if the task were left waiting for its start
    EXPECT_EQ(GatedThread::g_runs.load(), 0);
}

// A queue object that reports given dimensions to the thread.
class FakeQueue : public tsk::AbstractMsgQue {
public:
    FakeQueue(std::size_t size, std::size_t count) : mSize(size), mCount(count) {}
    // Hands out its own address, behind which there is no real task queue, so nothing may be
    // pushed to or popped from it.
    void* getQueue() const override { return const_cast<FakeQueue*>(this); }
    std::size_t getMsgSize() const override { return mSize; }
    std::size_t getMsgCount() const override { return mCount; }

private:
    std::size_t mSize;
    std::size_t mCount;
};

struct DimensionCase {
    std::size_t size;
    std::size_t count;
    bool traps;
};

class TskThreadQueueDimensionTest : public ::testing::TestWithParam<DimensionCase> {};

TEST_P(TskThreadQueueDimensionTest, Create_ReportsDimensionsBeyondEightBits) {
    const DimensionCase& c = GetParam();
    TrapCapture capture;
    {
        // The thread takes ownership of the queue object, so the test does not delete it.
        GatedThread thread(0, new FakeQueue(c.size, c.count));
        thread.create();
        thread.start();
    }
    int sizeTraps = 0;
    for (const auto& trap : capture.all()) {
        // Matches both code and message text, so other traps raised in this scope are not counted.
        // The fourth word holds the address of the text.
        if (trap.code == 0x6E5D8017u &&
            std::strcmp(reinterpret_cast<const char*>(trap.words[3]),
                        "Message size or number of messages is greater than uint8 max value") ==
                0) {
            ++sizeTraps;
        }
    }
    // Exactly one is expected although both create and start are called.
    EXPECT_EQ(sizeTraps, c.traps ? 1 : 0);
}

// 255 is the largest value that fits in 8 bits, and 256 in either dimension alone must be
// reported.
INSTANTIATE_TEST_SUITE_P(Dimensions, TskThreadQueueDimensionTest,
                         ::testing::Values(DimensionCase{16, 40, false},
                                           DimensionCase{255, 255, false},
                                           DimensionCase{16, 256, true},
                                           DimensionCase{256, 40, true}));

// A message-driven thread: run() serves a task queue that the thread owns
// through its AbstractMsgQue, until it is asked to stop.
constexpr TSK_evnt_type kMsgBits = 0x100;

// The padding brings a message to 16 bytes, the size given to the queue.
struct Message {
    int32_t value;
    int32_t pad[3];
};

class OwnedTaskQueue : public tsk::AbstractMsgQue {
public:
    OwnedTaskQueue() { UTL_tsk_queue_pwrp(&mQueue); }
    ~OwnedTaskQueue() override { UTL_tsk_queue_pwrdn(&mQueue); }
    void* getQueue() const override { return const_cast<UTL_tsk_queue_type*>(&mQueue); }
    std::size_t getMsgSize() const override { return sizeof(Message); }
    // Has to agree with the count that SummingThread::run passes when it sets up the queue.
    std::size_t getMsgCount() const override { return 40; }
    UTL_tsk_queue_type* queue() { return &mQueue; }

private:
    UTL_tsk_queue_type mQueue;
};

class SummingThread : public tsk::Thread {
public:
    explicit SummingThread(OwnedTaskQueue* queue)
        : tsk::Thread(0, queue, 0), mQueue(queue), mCond(mMutex) {
        setName("summer");
    }
    ~SummingThread() override {
        TSK_id task = nullptr;
        {
            tsk::MutexLocker locker(mMutex);
            // Copied under the mutex so that the event can be sent without holding it.
            task = mTask;
        }
        if (task != nullptr) {
            TSK_send_evnt(task, TSK_EVNT_DESTROY);
        }
        join();
    }

    // Waits until run() has attached its task to the queue.
    bool waitReady() {
        tsk::MutexLocker locker(mMutex);
        while (mTask == nullptr) {
            if (mCond.waitWithTimeoutRelative(10000) == tsk::Condition::kTimedOut) {
                return false;
            }
        }
        return true;
    }
    bool waitForSum(int64_t sum) {
        tsk::MutexLocker locker(mMutex);
        while (mSum != sum) {
            // The ten seconds start anew with each notification, and run() sends one per message,
            // so they limit a silence and not the total time.
            if (mCond.waitWithTimeoutRelative(10000) == tsk::Condition::kTimedOut) {
                return false;
            }
        }
        return true;
    }
    UTL_tsk_queue_type* queue() { return mQueue->queue(); }

protected:
    void run() override {
        UTL_tsk_queue_init_mhndl(mQueue->queue(), 0, TSK_get_id(), kMsgBits, nullptr,
                                 sizeof(Message), 40);
        {
            tsk::MutexLocker locker(mMutex);
            mTask = TSK_get_id();
            mCond.notifyAll();
        }
        while (!TSK_destroy_requested()) {
            const TSK_evnt_type bits =
                TSK_wait_evnt_wto(kMsgBits | TSK_EVNT_DESTROY, TSK_EVNT_MODE_ANY, -1);
            Message m{};
            // Empties the queue at each wake-up, because bits are not counted and one wake-up may
            // stand for several pushes. For 200 messages the task may wake far fewer times.
            while ((bits & kMsgBits) != 0 && UTL_tsk_queue_pop(mQueue->queue(), &m) == 1) {
                // Taken only after the pop, so a waiting test does not hold up the queue, and
                // released again for each message.
                tsk::MutexLocker locker(mMutex);
                mSum += m.value;
                mCond.notifyAll();
            }
            if ((bits & TSK_EVNT_DESTROY) != 0) {
                break;
            }
        }
        // The queue object outlives the task, so the task detaches itself before it ends.
        UTL_tsk_queue_detach_task(mQueue->queue(), TSK_get_id());
    }

private:
    // Stays valid in the destructor above, as the base class deletes it only later.
    OwnedTaskQueue* mQueue;  // owned by tsk::Thread
    tsk::Mutex mMutex;
    tsk::Condition mCond;
    TSK_id mTask = nullptr;
    int64_t mSum = 0;
};

TEST(TskThreadTest, MessageDrivenThread_ReceivesEveryPushedMessage) {
    SummingThread thread(new OwnedTaskQueue);
    thread.start();
    ASSERT_TRUE(thread.waitReady());
    int64_t expected = 0;
    // 200 messages against 40 places, so the sender may find the queue full and have to wait for
    // the thread. The expected sum is 200 * 201 / 2 = 20100.
    for (int32_t i = 1; i <= 200; ++i) {
        Message m{i, {}};
        ASSERT_EQ(UTL_tsk_queue_push(thread.queue(), &m, 0), 1);  // waits when full
        expected += i;
    }
    EXPECT_TRUE(thread.waitForSum(expected));
}

}  // namespace
