#include "engine/platform/thread/orv_mutex.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace Orvane {

namespace Detail {

class OrvMutexImpl : public Velmarsh::UTL::ImplBase {
public:
    std::timed_mutex mutex;
};

}  // namespace Detail

OrvMutex::OrvMutex() = default;

OrvMutex::~OrvMutex() = default;

void OrvMutex::Lock() { Impl().mutex.lock(); }

bool OrvMutex::TryLock(unsigned int milliseconds) {
    // A deadline of now succeeds only if the mutex is free now: one attempt,
    // without reading the clock.
    if (milliseconds == 0) {
        return Impl().mutex.try_lock();
    }
    // The deadline is taken once, on the monotonic clock, so a change of the
    // calendar clock neither shortens nor stretches the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return Impl().mutex.try_lock_until(deadline);
}

void OrvMutex::Unlock() { Impl().mutex.unlock(); }

}  // namespace Orvane

namespace {

Orvane::OrvMutex*& CellOf(orv_mutex_handle handle) {
    return *static_cast<Orvane::OrvMutex**>(handle);
}

}  // namespace

orv_mutex_handle orv_mutex_create() {
    auto* cell = static_cast<Orvane::OrvMutex**>(std::malloc(sizeof(Orvane::OrvMutex*)));
    if (cell == nullptr) {
        return nullptr;
    }
    *cell = new Orvane::OrvMutex();
    return cell;
}

void orv_mutex_lock(orv_mutex_handle handle) { CellOf(handle)->Lock(); }

int orv_mutex_trylock(orv_mutex_handle handle, int milliseconds) {
    return CellOf(handle)->TryLock(static_cast<unsigned int>(milliseconds)) ? 1 : 0;
}

void orv_mutex_unlock(orv_mutex_handle handle) { CellOf(handle)->Unlock(); }

void orv_mutex_destroy(orv_mutex_handle handle) {
    Orvane::OrvMutex*& mutex = CellOf(handle);
    delete mutex;
    mutex = nullptr;
    std::free(handle);
}
