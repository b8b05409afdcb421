#pragma once
// The chart drawer's five map selections, one per chart file type: the
// records the chart library's map selection writes and their counts.
// Allocated once with the drawer, so selecting allocates nothing per map.

#include <array>

#include "engine/chartlib/view/cq_map_select.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/settings/orv_global_settings.h"

namespace Orvane {

struct OrvDraw::Selection {
    std::array<std::array<MapSelect_tag, kSelectionCapacity>, kFileTypeCount> records{};
    std::array<int, kFileTypeCount> counts{};
};

namespace DrawInternal {

// The chart file types the passes name.
inline constexpr int kBaseCharts = 0;
inline constexpr int kCommunityDepth = 3;
inline constexpr int kS57Charts = 4;

inline bool IsNightMode() {
    return OrvGlobalSettings::GetInstance().GetDisplayMode() == DisplayMode::Night;
}

}  // namespace DrawInternal
}  // namespace Orvane
