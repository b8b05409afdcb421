#pragma once
// Class form of the task reader-writer lock; writers are preferred.

#include "engine/platform/os/tsk.h"

namespace tsk {

class Rwl {
public:
    Rwl();
    virtual ~Rwl();
    Rwl(const Rwl&) = delete;
    Rwl& operator=(const Rwl&) = delete;

    // Exclusive when `write` is set, else shared; timeout in ms (-1 none).
    // 0 when locked, 2 when the time-out passed.
    virtual int lock(bool write, int timeout) const;
    virtual void unlock() const;

private:
    mutable TSK_rwl_type mRwl;
};

// Holds the lock for its scope, without time-out.
class RwlLocker {
public:
    RwlLocker(const Rwl& rwl, bool write);
    ~RwlLocker();
    RwlLocker(const RwlLocker&) = delete;
    RwlLocker& operator=(const RwlLocker&) = delete;

private:
    const Rwl& mRwl;
};

}  // namespace tsk
