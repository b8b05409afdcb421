#pragma once
// The chart portrayal's entry points. Only the resource folder is here so
// far; the portrayal itself comes with its own subsystem.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"

struct MapContext2_tag;

namespace Orvane {

// State of one layer group: 1 off, 2 on, 3 on in the extended form.
using PL_TOGGLE = int32_t;
inline constexpr PL_TOGGLE kToggleOff = 1;
inline constexpr PL_TOGGLE kToggleOn = 2;
inline constexpr PL_TOGGLE kToggleExtended = 3;
inline constexpr std::size_t kLayerGroupCount = 58;

class OrvPltk {
public:
    // Resource content bits: bit 0 the folder holds 2D-engine resources,
    // bit 1 it also holds the fonts, bit 31 it is flat (no subfolders).
    static constexpr unsigned kResEngineResources = 1u << 0;
    static constexpr unsigned kResFonts = 1u << 1;
    static constexpr unsigned kResFlatFolder = 1u << 31;

    // When bit 0 or bit 1 of `content` is set, makes `folder` the 2D engine's
    // resource folder; otherwise does nothing.
    static void InitResPath(unsigned int content, UNI::String& folder);
    // Gives the 2D engine an empty resource folder without fonts or subfolders.
    static void ResetResPath();

    // Counted power-up of the portrayal's link to the global settings: while
    // up, the settings' resource folder reaches the 2D engine through the two
    // calls above. The first PowerUp subscribes, the matching last PowerDown
    // unsubscribes (never from inside a settings handler).
    static void PowerUp();
    static void PowerDown();

    // One chart layer code and the layer groups that control it.
    struct LayerGroups {
        int layerCode;
        std::vector<int> toggles;
    };
    static constexpr uint32_t kLayerStatusOk = 0x80000000u;
    static constexpr uint32_t kLayerStatusBadArgs = 1;

    // Resizes `toggles` to the 58 layer groups and fills them with the
    // standard chart settings; applies nothing.
    static void GetStandardChartSettings(std::vector<PL_TOGGLE>& toggles);
    // Keeps the 58 toggles as this portrayal's layer-group state, switches
    // every layer of the map context off, then switches on each layer whose
    // controlling groups are not all off. A null context or a vector of
    // another size changes nothing and answers kLayerStatusBadArgs.
    //
    // Until the portrayal reads its own layer table, the table is empty (so
    // every layer ends off) unless a test installs one.
    uint32_t SetLayerOnOff(MapContext2_tag* context, std::vector<PL_TOGGLE>& toggles);
    // The toggles of the last successful SetLayerOnOff (empty before).
    const std::vector<PL_TOGGLE>& GetLayerToggles() const { return mToggles; }

    // Test hook, defined in the draw test-support library: the process-wide
    // table of layers and their controlling groups.
    static void SetLayerTableForTests(std::vector<LayerGroups> table);

private:
    std::vector<PL_TOGGLE> mToggles;
};

}  // namespace Orvane
