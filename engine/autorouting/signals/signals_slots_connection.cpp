/*
 * Ends a subscription in two steps: it raises the shared cancelled flag, then runs the removal
 * function if the signal can still be reached. Both steps empty the handle, so a repeated call
 * does nothing.
 */
#include "engine/autorouting/signals/signals_slots_connection.h"

#include <utility>

namespace SignalsSlots {

Connection::Connection(std::function<bool()> disconnect,
                       std::shared_ptr<std::atomic<bool>> cancelled)
    : disconnect_(std::move(disconnect)), cancelled_(std::move(cancelled)) {}

Connection::Connection(std::function<bool()> disconnect, std::weak_ptr<void> signal,
                       std::shared_ptr<std::atomic<bool>> cancelled)
    : disconnect_(std::move(disconnect)),
      signal_(std::move(signal)),
      hasSignal_(true),
      cancelled_(std::move(cancelled)) {}

bool Connection::Disconnect() {
    // Comes first, so a queued callback is stopped even when the signal is already gone.
    if (cancelled_) {
        cancelled_->store(true, std::memory_order_release);
        cancelled_.reset();
    }
    bool removed = false;
    if (disconnect_) {
        // Emptied before the call, so a nested Disconnect on this handle finds nothing to run.
        std::function<bool()> disconnect = std::move(disconnect_);
        disconnect_ = nullptr;
        if (hasSignal_) {
            // Holding the lock keeps the signal alive while it removes us.
            const std::shared_ptr<void> alive = signal_.lock();
            if (alive) {
                removed = disconnect();
            }
        } else {
            removed = disconnect();
        }
    }
    signal_.reset();
    hasSignal_ = false;
    return removed;
}

}  // namespace SignalsSlots
