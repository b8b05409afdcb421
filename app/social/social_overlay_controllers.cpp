/*
 * Makes the two social overlays through one factory slot per type, each slot starting with a maker
 * of the plain overlay. The Make functions ask the slot for an overlay, and the ForTests functions
 * install another maker in that same slot.
 */
#include "app/social/social_overlay_controllers.h"

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
// A local static, so the slot exists whichever comes first, a make or an install.
FactorySlot<LiveTrackOverlayController>& LiveSlot() {
    static FactorySlot<LiveTrackOverlayController> slot(
        [] { return std::make_shared<LiveTrackOverlayController>(); });
    return slot;
}
FactorySlot<SharedLocationOverlayController>& SharedLocationSlot() {
    static FactorySlot<SharedLocationOverlayController> slot(
        [] { return std::make_shared<SharedLocationOverlayController>(); });
    return slot;
}
}  // namespace

std::shared_ptr<LiveTrackOverlayController> MakeLiveTrackOverlayController() {
    return LiveSlot().make();
}
void SetLiveTrackOverlayFactoryForTests(
    std::function<std::shared_ptr<LiveTrackOverlayController>()> f) {
    LiveSlot().install(std::move(f));
}
std::shared_ptr<SharedLocationOverlayController> MakeSharedLocationOverlayController() {
    return SharedLocationSlot().make();
}
void SetSharedLocationOverlayFactoryForTests(
    std::function<std::shared_ptr<SharedLocationOverlayController>()> f) {
    SharedLocationSlot().install(std::move(f));
}

}  // namespace brisel
