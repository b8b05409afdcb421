#include "engine/platform/thread/orv_semaphore.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Orvane {

namespace Detail {

class OrvSemaphoreImpl : public Velmarsh::UTL::ImplBase {
public:
    std::uint32_t count = 0;
    std::int64_t waiters = 0;  // threads blocked inside Wait
    std::mutex guard;          // guards count and waiters
    std::condition_variable available;
};

}  // namespace Detail

OrvSemaphore::OrvSemaphore() = default;

OrvSemaphore::~OrvSemaphore() = default;

void OrvSemaphore::Post() {
    Detail::OrvSemaphoreImpl& impl = Impl();
    std::lock_guard<std::mutex> lock(impl.guard);
    ++impl.count;
    // Skip the wake-up system call when nobody waits.
    if (impl.waiters > 0) {
        impl.available.notify_one();
    }
}

void OrvSemaphore::Wait() {
    Detail::OrvSemaphoreImpl& impl = Impl();
    std::unique_lock<std::mutex> lock(impl.guard);
    if (impl.count > 0) {
        --impl.count;
        return;
    }
    ++impl.waiters;
    impl.available.wait(lock, [&impl] { return impl.count > 0; });
    --impl.waiters;
    --impl.count;
}

bool OrvSemaphore::TryWait(unsigned int milliseconds) {
    Detail::OrvSemaphoreImpl& impl = Impl();
    std::unique_lock<std::mutex> lock(impl.guard);
    if (impl.count > 0) {
        --impl.count;
        return true;
    }
    if (milliseconds == 0) {
        return false;
    }
    // The deadline is taken once, on the monotonic clock, as for the mutex's
    // timed lock.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    ++impl.waiters;
    const bool taken =
        impl.available.wait_until(lock, deadline, [&impl] { return impl.count > 0; });
    --impl.waiters;
    if (taken) {
        --impl.count;
    }
    return taken;
}

}  // namespace Orvane
