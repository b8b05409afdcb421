#pragma once
// Class form of the task semaphore: a recursive lock with an owner, and
// scoped guards over it.

#include "engine/platform/os/tsk.h"

namespace tsk {

class Condition;

class Mutex {
public:
    Mutex();
    virtual ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    virtual void lock() const;
    virtual void unlock() const;
    // Whether the lock could be taken at once (also when the caller holds it).
    virtual bool tryLock() const;

private:
    friend class Condition;
    mutable TSK_smphr_type mMutex;
};

// Holds the mutex for its scope.
class MutexLocker {
public:
    explicit MutexLocker(const Mutex& mutex);
    ~MutexLocker();
    MutexLocker(const MutexLocker&) = delete;
    MutexLocker& operator=(const MutexLocker&) = delete;

    // Releases the locker's mutex for its own scope, inside the locker's.
    class MutexUnlocker {
    public:
        explicit MutexUnlocker(const MutexLocker& locker);
        ~MutexUnlocker();
        MutexUnlocker(const MutexUnlocker&) = delete;
        MutexUnlocker& operator=(const MutexUnlocker&) = delete;

    private:
        const MutexLocker& mLocker;
    };

private:
    const Mutex& mMutex;
};

}  // namespace tsk
