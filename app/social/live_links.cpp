/*
 * Keeps the process-wide live tracking and marine connections controllers in two slots, and
 * implements the delegate access of each controller behind its own mutex. Each slot is given a
 * maker of the base controller, and the ForTests setters write to the same slot the getters read.
 * Delegates are held weakly, so a controller does not keep its delegate alive.
 */
#include "app/social/live_links.h"

#include <utility>

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {

// Built on the first call; C++ builds a local static once even when several threads arrive
// together.
SharedSlot<LiveTrackController>& LiveTrackSlot() {
    static SharedSlot<LiveTrackController> slot(
        [] { return std::make_shared<LiveTrackController>(); });
    return slot;
}
SharedSlot<MarineConnectionsController>& ConnectionsSlot() {
    static SharedSlot<MarineConnectionsController> slot(
        [] { return std::make_shared<MarineConnectionsController>(); });
    return slot;
}

}  // namespace

void LiveTrackController::setLiveTrackLastPositionDelegate(
    std::weak_ptr<LiveTrackLastPositionDelegate> delegate) {
    const std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}
// The weak pointer becomes a shared one under the lock, so a concurrent set cannot change it
// midway. The caller gets null once the delegate is gone, and otherwise keeps it alive while
// holding the result.
std::shared_ptr<LiveTrackLastPositionDelegate> LiveTrackController::liveTrackLastPositionDelegate()
    const {
    const std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void MarineConnectionsController::setDeepLinkDelegate(
    std::weak_ptr<MarineConnectionsDeepLinkDelegate> delegate) {
    const std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}
std::shared_ptr<MarineConnectionsDeepLinkDelegate> MarineConnectionsController::deepLinkDelegate()
    const {
    const std::lock_guard lock(mutex_);
    return delegate_.lock();
}

std::shared_ptr<LiveTrackController> SharedLiveTrackController() { return LiveTrackSlot().get(); }
void SetLiveTrackControllerForTests(std::shared_ptr<LiveTrackController> controller) {
    LiveTrackSlot().set(std::move(controller));
}
std::shared_ptr<MarineConnectionsController> SharedMarineConnectionsController() {
    return ConnectionsSlot().get();
}
void SetMarineConnectionsControllerForTests(std::shared_ptr<MarineConnectionsController> c) {
    ConnectionsSlot().set(std::move(c));
}

}  // namespace brisel
