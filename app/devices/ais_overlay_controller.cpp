/*
 * Makes AIS overlays through one shared factory slot, whose default maker builds the plain
 * controller until another is installed.
 */
#include "app/devices/ais_overlay_controller.h"

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
FactorySlot<AISOverlayController>& AisSlot() {
    // Created on first use, so callers need no set-up beforehand.
    static FactorySlot<AISOverlayController> slot(
        [] { return std::make_shared<AISOverlayController>(); });
    return slot;
}
}  // namespace

std::shared_ptr<AISOverlayController> MakeAISOverlayController() { return AisSlot().make(); }
void SetAISOverlayFactoryForTests(std::function<std::shared_ptr<AISOverlayController>()> f) {
    AisSlot().install(std::move(f));
}

}  // namespace brisel
