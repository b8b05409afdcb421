#include "engine/platform/os/tsk-cpp/tsk_thread.h"

#include <cstring>

#include "engine/platform/os/tsk-cpp/tsk_abstract_msg_que.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace tsk {

namespace {

constexpr std::size_t kMaxQueueDimension = 255;  // the task definition keeps 8 bits

}  // namespace

Thread::Thread(unsigned int stackSize, AbstractMsgQue* queue, unsigned int flags)
    : mState(kNotCreated),
      mTask(nullptr),
      mPriority(kDefaultPriority),
      mStackSize(stackSize == 0 ? kDefaultStackSize : stackSize),
      mStateCond(mStateMutex),
      mName("Thread"),
      mQueue(queue) {
    std::memset(static_cast<void*>(&mTdb), 0, sizeof(mTdb));
    mTdb.flags = flags | TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
}

Thread::~Thread() {
    {
        MutexLocker joinLock(mJoinMutex);
        TSK_id task = nullptr;
        {
            MutexLocker stateLock(mStateMutex);
            // A task that was created but never started would wait for its
            // start event forever and the join with it: wake it with the
            // stop event and let it end without calling run(), which is no
            // longer there once the subclass is gone.
            if (mState == kCreated) {
                mState = kFinished;
                TSK_send_evnt(mTask, TSK_EVNT_DESTROY);
            }
            task = mTask;
        }
        if (task != nullptr) {
            TSK_join(task);
            MutexLocker stateLock(mStateMutex);
            mTask = nullptr;
        }
    }
    delete mQueue;
}

void Thread::create() {
    MutexLocker stateLock(mStateMutex);
    if (mState != kNotCreated) {
        return;
    }
    mTdb.entry = nullptr;
    mTdb.priority = mPriority;
    mTdb.user_ptr = this;
    mTdb.entry_arg = &Thread::threadFunction;
    mTdb.name = mName.c_str();
    mTdb.stack_size = mStackSize;
    if (mQueue != nullptr) {
        const std::size_t size = mQueue->getMsgSize();
        const std::size_t count = mQueue->getMsgCount();
        if (size > kMaxQueueDimension || count > kMaxQueueDimension) {
            RTL_TRAP_FMT("Message size or number of messages is greater than uint8 max value");
        }
        mTdb.msg_size = static_cast<uint8_t>(size);
        mTdb.msg_count = static_cast<uint8_t>(count);
        mTdb.msg_queue = mQueue->getQueue();
    }
    mTask = TSK_create(&mTdb);
    if (mTask != nullptr) {
        mState = kCreated;
    }
}

void Thread::start() {
    create();
    launch();
}

bool Thread::launch() {
    MutexLocker stateLock(mStateMutex);
    if (mState != kCreated) {
        return false;
    }
    TSK_send_evnt(mTask, TSK_EVNT_START);
    while (mState == kCreated) {
        mStateCond.wait();
    }
    return true;
}

void Thread::join() {
    MutexLocker joinLock(mJoinMutex);
    TSK_id task = nullptr;
    {
        MutexLocker stateLock(mStateMutex);
        task = mTask;
    }
    if (task != nullptr) {
        TSK_join(task);
        MutexLocker stateLock(mStateMutex);
        mTask = nullptr;
    }
}

int32_t Thread::getState() const {
    MutexLocker stateLock(mStateMutex);
    return mState;
}

bool Thread::isCreated() const { return getState() != kNotCreated; }

bool Thread::isRunning() const { return getState() == kRunning; }

void Thread::setName(const std::string& name) { internalSetName(name); }

void Thread::internalSetName(const std::string& name) {
    MutexLocker stateLock(mStateMutex);
    if (!name.empty() && mState == kNotCreated) {
        mName = name;
    }
}

std::string Thread::getName() const {
    MutexLocker stateLock(mStateMutex);
    return mName;
}

uint32_t Thread::getStackSize() const { return mStackSize; }

void Thread::sleep(unsigned int milliseconds) const {
    TSK_suspend(static_cast<int32_t>(milliseconds));
}

unsigned char Thread::setPriority(unsigned char priority) {
    TSK_id task = nullptr;
    {
        MutexLocker stateLock(mStateMutex);
        task = mTask;
    }
    if (task == nullptr) {
        return 0;
    }
    return TSK_set_priority(task, priority);
}

int32_t Thread::threadFunction(void* self) {
    auto* thread = static_cast<Thread*>(self);
    // Posted back so that run() sees a pending stop request.
    const TSK_evnt_type bits =
        TSK_wait_evnt_wto(TSK_EVNT_START | TSK_EVNT_DESTROY, TSK_EVNT_MODE_ANY, -1);
    TSK_send_evnt(TSK_get_id(), bits);
    {
        MutexLocker stateLock(thread->mStateMutex);
        if (thread->mState != kCreated) {
            return 0;  // destroyed before it was started
        }
        thread->mState = kRunning;
        thread->mStateCond.notifyAll();
    }
    thread->run();
    MutexLocker stateLock(thread->mStateMutex);
    thread->mState = kFinished;
    return 0;
}

}  // namespace tsk
