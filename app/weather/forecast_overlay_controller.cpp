/*
 * Keeps one process-wide slot, built on first use, whose default maker creates the plain overlay;
 * overlays are made through that slot, so a maker installed there serves later calls.
 */
#include "app/weather/forecast_overlay_controller.h"

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
FactorySlot<ForecastOverlayController>& ForecastSlot() {
    static FactorySlot<ForecastOverlayController> slot(
        [] { return std::make_shared<ForecastOverlayController>(); });
    return slot;
}
}  // namespace

std::shared_ptr<ForecastOverlayController> MakeForecastOverlayController() {
    return ForecastSlot().make();
}
void SetForecastOverlayFactoryForTests(
    std::function<std::shared_ptr<ForecastOverlayController>()> f) {
    ForecastSlot().install(std::move(f));
}

}  // namespace brisel
