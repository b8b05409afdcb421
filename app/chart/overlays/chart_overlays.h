#pragma once

#include <memory>
#include <optional>

#include "app/chart/overlays/distance_overlay_controller.h"
#include "app/chart/overlays/lsd_overlay_controller.h"
#include "app/chart/overlays/marker_overlay_controller.h"
#include "app/chart/overlays/poi_overlay_controller.h"
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/chart/overlays/ugc_overlay_controller.h"
#include "app/objectinfo/quick_info_manager.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/features/orvi_item.h"

// The chart's own overlays that the chart screen makes, registers and reads,
// in one include. Main thread.
