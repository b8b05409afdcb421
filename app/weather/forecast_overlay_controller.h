#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/api/map/orvi_mercator.h"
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

    // The wind player's side: starting and stopping the forecast around a
    // point, the time step shown (0 to 24) with its date and time texts, and
    // the redraws. The least overlay downloads nothing and keeps the step.
    virtual void weatherStartAtGeopoint(::OrviMercatorPoint /*point*/) {}
    virtual void weatherStop() {}
    virtual void setForceClearScreen(bool /*force*/) {}
    virtual void setNeedDisplay(bool /*display*/) {}
    virtual void weatherUpdate() {}
    virtual void timeUpdate() {}
    virtual int sliderCtl() const { return sliderCtl_; }
    virtual void setSliderCtl(int step) { sliderCtl_ = step; }
    virtual std::string datetime() const { return {}; }
    virtual std::string time() const { return {}; }
    virtual bool isDownloading() const { return false; }

private:
    int sliderCtl_ = 0;
};

std::shared_ptr<ForecastOverlayController> MakeForecastOverlayController();
void SetForecastOverlayFactoryForTests(
    std::function<std::shared_ptr<ForecastOverlayController>()> f);

}  // namespace brisel
