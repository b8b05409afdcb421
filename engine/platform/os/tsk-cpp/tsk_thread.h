#pragma once
// An abstract thread over a task: subclasses supply run(). The task is
// created waiting for its start event; start() releases it and returns once
// it runs.
//
// Lock order: the join mutex before the state mutex. A subclass must make
// run() return (for example by sending TSK_EVNT_DESTROY to the task and
// testing TSK_destroy_requested) and join before its own members go away.

#include <cstdint>
#include <string>

#include "engine/platform/os/tsk-cpp/tsk_condition.h"
#include "engine/platform/os/tsk-cpp/tsk_mutex.h"
#include "engine/platform/os/tsk.h"

namespace tsk {

class AbstractMsgQue;

class Thread {
public:
    static constexpr int32_t kNotCreated = 0;
    static constexpr int32_t kCreated = 1;
    static constexpr int32_t kRunning = 2;
    static constexpr int32_t kFinished = 3;

    static constexpr uint8_t kDefaultPriority = 92;
    static constexpr uint32_t kDefaultStackSize = 3072;

    // Takes ownership of `queue` (may be null). A stack size of 0 means
    // kDefaultStackSize; `flags` are task definition flags.
    Thread(unsigned int stackSize, AbstractMsgQue* queue, unsigned int flags);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Creates the task, once; it waits for its start event.
    void create();
    // create(), then launch(): returns when the thread runs.
    void start();
    // Sends the start event to a created thread and waits until it runs;
    // whether the thread was created and not yet started.
    bool launch();
    void join();

    int32_t getState() const;
    bool isCreated() const;
    bool isRunning() const;

    // Only before creation, and only a non-empty name.
    void setName(const std::string& name);
    std::string getName() const;
    uint32_t getStackSize() const;

    void sleep(unsigned int milliseconds) const;
    // The previous priority; 0 and no effect before creation.
    unsigned char setPriority(unsigned char priority);

protected:
    virtual void run() = 0;
    void internalSetName(const std::string& name);

private:
    static int32_t threadFunction(void* self);

    int32_t mState;
    Mutex mJoinMutex;
    TSK_id mTask;
    uint8_t mPriority;
    TSK_tdb_type mTdb;
    uint32_t mStackSize;
    Mutex mStateMutex;
    Condition mStateCond;
    std::string mName;
    AbstractMsgQue* mQueue;
};

}  // namespace tsk
