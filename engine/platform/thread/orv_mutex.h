#pragma once

#include "engine/platform/thread/utl_pimpl.h"

namespace Orvane {

namespace Detail {
class OrvMutexImpl;
}

// The engine's plain lock: not recursive, lockable with a deadline. Only the
// owner unlocks it, and a thread must not lock it twice.
class OrvMutex : public Velmarsh::UTL::Pimpl<Detail::OrvMutexImpl> {
public:
    OrvMutex();
    ~OrvMutex() override;

    void Lock();
    // Tries to own the mutex until the monotonic clock passes entry time plus
    // the milliseconds; with 0 it succeeds only if the mutex is free now.
    bool TryLock(unsigned int milliseconds);
    void Unlock();
};

// Holds an OrvMutex for the rest of a scope.
class OrvMutexLock {
public:
    explicit OrvMutexLock(OrvMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~OrvMutexLock() { m_mutex.Unlock(); }
    OrvMutexLock(const OrvMutexLock&) = delete;
    OrvMutexLock& operator=(const OrvMutexLock&) = delete;

private:
    OrvMutex& m_mutex;
};

}  // namespace Orvane

// Procedural access for C-style code: the handle is a malloc'ed cell holding
// a pointer to an OrvMutex. None of these checks for a null handle.
using orv_mutex_handle = void*;

orv_mutex_handle orv_mutex_create();
void orv_mutex_lock(orv_mutex_handle handle);
// Non-zero when owned, 0 when the time ran out.
int orv_mutex_trylock(orv_mutex_handle handle, int milliseconds);
void orv_mutex_unlock(orv_mutex_handle handle);
void orv_mutex_destroy(orv_mutex_handle handle);
