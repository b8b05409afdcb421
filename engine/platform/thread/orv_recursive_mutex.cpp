/*
 * Backs the lock with std::recursive_mutex, so its holder may lock again and must unlock as many
 * times; TryLock makes one attempt and never waits, whatever time is passed.
 */
#include "engine/platform/thread/orv_recursive_mutex.h"

#include <mutex>

namespace Orvane {

namespace Detail {

class OrvRecursiveMutexImpl : public Velmarsh::UTL::ImplBase {
public:
    std::recursive_mutex mutex;
};

}  // namespace Detail

OrvRecursiveMutex::OrvRecursiveMutex() = default;

OrvRecursiveMutex::~OrvRecursiveMutex() = default;

void OrvRecursiveMutex::Lock() { Impl().mutex.lock(); }

bool OrvRecursiveMutex::TryLock(unsigned int /*milliseconds*/) { return Impl().mutex.try_lock(); }

void OrvRecursiveMutex::Unlock() { Impl().mutex.unlock(); }

}  // namespace Orvane
