#include "tests/support/gate.h"

#include "tests/support/generous_wait.h"

namespace testsupport {

// Notifies under the lock: a waiter that wakes may destroy the gate at once,
// and must not do so while the notification is still being sent.
void Gate::Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

void Gate::Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
}

bool Gate::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

bool Gate::Wait() const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGenerousWait, [this] { return open_; });
}

}  // namespace testsupport
