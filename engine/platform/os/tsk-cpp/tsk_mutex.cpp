#include "engine/platform/os/tsk-cpp/tsk_mutex.h"

namespace tsk {

Mutex::Mutex() {
    TSK_init_smphr(&mMutex);
    mMutex.name = "&mMutex";
}

Mutex::~Mutex() { TSK_dstry_smphr(&mMutex); }

void Mutex::lock() const { TSK_reserve_smphr(&mMutex); }

void Mutex::unlock() const { TSK_release_smphr(&mMutex); }

bool Mutex::tryLock() const { return TSK_reserve_avbl_smphr(&mMutex) != 0; }

MutexLocker::MutexLocker(const Mutex& mutex) : mMutex(mutex) { mMutex.lock(); }

MutexLocker::~MutexLocker() { mMutex.unlock(); }

MutexLocker::MutexUnlocker::MutexUnlocker(const MutexLocker& locker) : mLocker(locker) {
    mLocker.mMutex.unlock();
}

MutexLocker::MutexUnlocker::~MutexUnlocker() { mLocker.mMutex.lock(); }

}  // namespace tsk
