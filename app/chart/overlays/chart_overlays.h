#pragma once

#include <memory>
#include <optional>

#include "app/chart/overlays/distance_overlay_controller.h"
#include "app/chart/overlays/marker_overlay_controller.h"
#include "app/chart/overlays/poi_overlay_controller.h"
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/objectinfo/quick_info_manager.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/features/orvi_item.h"

// The chart's own overlays that the chart screen makes, registers and reads;
// those whose drawing is not built yet (the community object placement and
// the live depth-survey editing) have the state the chart screen reads at its
// resting value (not editing). Main thread.
namespace brisel {

class UgcOverlayController : public OrviOverlayController {};

class LSDOverlayController : public OrviOverlayController {
public:
    bool lsdEditMode() const { return false; }
    // Leaves the editing mode, dropping the erasures not confirmed.
    void cancelEditMode() {}
};

}  // namespace brisel
