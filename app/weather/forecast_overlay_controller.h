#pragma once

#include <functional>
#include <memory>

#include "engine/api/map/orvi_overlay_controller.h"

// The wind forecast overlay as the chart screen makes and places it. The
// least overlay draws no forecast and adds no views; the weather screens
// complete it and install their overlay with the maker below. Main thread.
namespace brisel {

class ForecastOverlayController : public OrviOverlayController {
public:
    // Adds the overlay's own views to the chart.
    virtual void forecastAddSubviews() {}
    virtual bool weatherIsActive() const { return false; }
    // Clears the forecast drawn on the chart (before a zoom step).
    virtual void clearScreen() {}
};

std::shared_ptr<ForecastOverlayController> MakeForecastOverlayController();
void SetForecastOverlayFactoryForTests(
    std::function<std::shared_ptr<ForecastOverlayController>()> f);

}  // namespace brisel
