#include "engine/platform/os/tsk-cpp/tsk_rwl.h"

namespace tsk {

Rwl::Rwl() { TSK_rwl_init_ex(&mRwl, "&mRwl"); }

Rwl::~Rwl() { TSK_rwl_delete(&mRwl); }

int Rwl::lock(bool write, int timeout) const {
    return TSK_rwl_lock(&mRwl, write ? TSK_RWL_EXCLUSIVE : TSK_RWL_SHARED, timeout);
}

void Rwl::unlock() const { TSK_rwl_unlock(&mRwl); }

RwlLocker::RwlLocker(const Rwl& rwl, bool write) : mRwl(rwl) { mRwl.lock(write, -1); }

RwlLocker::~RwlLocker() { mRwl.unlock(); }

}  // namespace tsk
