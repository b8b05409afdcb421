#pragma once

#include <memory>
#include <optional>

#include "app/chart/overlays/marker_overlay_controller.h"
#include "app/chart/overlays/poi_overlay_controller.h"
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/objectinfo/quick_info_manager.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/features/orvi_item.h"

// The chart's own overlays that the chart screen makes, registers and reads
// but whose drawing is not built yet: the recorded and replayed track, the
// distance tool, the user's markers, the community object placement, the
// result icons and the live depth-survey editing. Each has the state the
// chart screen reads, at its resting value (no track, tool stopped, no
// marker, not editing). Main thread.
namespace brisel {

class DistanceOverlayController : public OrviOverlayController {
public:
    bool isEnabled() const { return enabled_; }
    void stop() { enabled_ = false; }
    // The pin under the last touch, none when none.
    std::shared_ptr<OrviItem> touchedDistancePin() { return nullptr; }
    // Starts measuring; from the boat when fromGps, towards the position
    // when one is given. Without its drawing the tool only keeps its state.
    void startFromGpsPosition(bool /*fromGps*/,
                              std::optional<::OrviMercatorPoint> /*location*/ = std::nullopt) {
        enabled_ = true;
    }

private:
    bool enabled_ = false;
};

class UgcOverlayController : public OrviOverlayController {};

class LSDOverlayController : public OrviOverlayController {
public:
    bool lsdEditMode() const { return false; }
    // Leaves the editing mode, dropping the erasures not confirmed.
    void cancelEditMode() {}
};

}  // namespace brisel
