#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/objectinfo/quick_info_manager.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"

// The social overlays as the chart screen makes them: the connections' live
// positions (a real-time quick-info subscriber, otherwise only hidden and
// shown) and the shared locations. The least overlays know no connection and
// pin nothing; the social screens complete them and install their overlays
// with the makers below. Main thread.
namespace brisel {

class LiveTrackOverlayController : public OrviOverlayController, public QuickInfoSubscriber {};

class SharedLocationOverlayController : public OrviOverlayController, public QuickInfoSubscriber {
public:
    // Pins the point with the name.
    virtual void addSharedLocationWithName(const std::string& /*name*/,
                                           ::OrviMercatorPoint /*point*/) {}
    // The pinned location no longer stands out.
    virtual void unhighlightPin() {}
};

std::shared_ptr<LiveTrackOverlayController> MakeLiveTrackOverlayController();
void SetLiveTrackOverlayFactoryForTests(
    std::function<std::shared_ptr<LiveTrackOverlayController>()> f);
std::shared_ptr<SharedLocationOverlayController> MakeSharedLocationOverlayController();
void SetSharedLocationOverlayFactoryForTests(
    std::function<std::shared_ptr<SharedLocationOverlayController>()> f);

}  // namespace brisel
