// The layer-group toggles of the portrayal and the switching of chart layers
// through them.

#include <algorithm>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_internal.h"

namespace Orvane {

namespace PltkInternal {

LayerTable& Layers() {
    static LayerTable table;
    return table;
}

}  // namespace PltkInternal

namespace {

// The groups shown by the standard chart settings; every other one is off.
constexpr int kStandardOnGroups[] = {2,  4,  6,  7,  8,  10, 15, 16, 17,
                                     27, 28, 30, 31, 33, 34, 39, 40, 51};

}  // namespace

void OrvPltk::GetStandardChartSettings(std::vector<PL_TOGGLE>& toggles) {
    toggles.assign(kLayerGroupCount, kToggleOff);
    for (int group : kStandardOnGroups) toggles[static_cast<std::size_t>(group)] = kToggleOn;
}

uint32_t OrvPltk::SetLayerOnOff(MapContext2_tag* context, std::vector<PL_TOGGLE>& toggles) {
    if (context == nullptr || toggles.size() != kLayerGroupCount) return kLayerStatusBadArgs;
    mToggles = toggles;
    uint32_t status = ch2_SetAllLayersOff(context);
    PltkInternal::LayerTable& table = PltkInternal::Layers();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const LayerGroups& layer : table.entries) {
        const bool shown = std::any_of(layer.toggles.begin(), layer.toggles.end(), [&](int group) {
            return group >= 0 && static_cast<std::size_t>(group) < kLayerGroupCount &&
                   toggles[static_cast<std::size_t>(group)] != kToggleOff;
        });
        if (shown) status = ch2_SetLayerOn(context, layer.layerCode);
    }
    return status;
}

}  // namespace Orvane
