#pragma once
// The records that the feature renderer, its layer controller and the chart
// drawer share: layer-group toggles, visibility rules, draw flags, the
// renderer settings (PltkConstDatabase) and the per-map window information
// (PltkWindowInfo).

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/settings/orv_settings_types.h"
#include "engine/mapdb/image/color.h"

namespace Orvane {

class OrvChartView;
class IPltkProcessDelegate;

// State of one layer group: 1 off, 2 on, 3 on with everything.
using PL_TOGGLE = int32_t;
inline constexpr PL_TOGGLE kToggleOff = 1;
inline constexpr PL_TOGGLE kToggleOn = 2;
inline constexpr PL_TOGGLE kToggleExtended = 3;
inline constexpr std::size_t kLayerGroupCount = 58;

// Index of a layer-group toggle (0 to 57). Only the indices that code reads
// by name are named here; the chart-detail manager owns the labels.
enum eLayerGroup : int32_t {
    kLayerGroupFiller = 0,
    kLayerGroupSpotSoundings = 1,
    kLayerGroupIsolatedDangers = 2,
    kLayerGroupNavigableCanals = 3,
    kLayerGroupBoundaries = 4,
    kLayerGroupDryingLine = 5,
    kLayerGroupCoastLine = 6,
    kLayerGroupBridges = 7,
    kLayerGroupNavaids = 8,
    kLayerGroupLightSectors = 9,
    kLayerGroupRoutingSystems = 10,
    kLayerGroupRecommendedRoutes = 11,
    kLayerGroupVavTrails = 22,
    kLayerGroupHikingTrails = 23,
    kLayerGroupBikingTrails = 24,
    kLayerGroupOtherTrails = 25,
    kLayerGroupRoads = 26,
    kLayerGroupAnnotations = 27,
    kLayerGroupElevationContours = 29,
    kLayerGroupRouteMarker = 36,
    kLayerGroupDepthAreas = 39,
    kLayerGroupDepthContours = 40,
    kLayerGroupOtherElements = 57,
};

// A DetailOption (the caller's option value) as a toggle: 1 -> 2, 2 -> 3,
// anything else -> 1.
using DetailOption = int32_t;
constexpr PL_TOGGLE DetailOptionToToggle(DetailOption option) {
    return option == 1 ? kToggleOn : option == 2 ? kToggleExtended : kToggleOff;
}

// Values the portrayal rules give a meaning to; stored as the caller gives them.
using TopDownPhotoMode = int32_t;
using DepthAreaDrawingMode = int32_t;  // used as bits
using DepthsShadingMode = int32_t;

// Scale visibility rule sets: 1 the standard rule, anything else neutral.
using PL_VISIBILITY_RULE = int32_t;
inline constexpr PL_VISIBILITY_RULE kVisibilityRuleStandard = 1;

// One entry of a visibility rule table. Flag bit t (0-3) applies the level
// range to layers of geometry type t; bit 4 + t applies the feature rules to
// features drawn with type t. Levels inclusive.
struct PltkVisibilityEntry {
    uint16_t flags = 0;
    int32_t minLevel = -100;
    int32_t maxLevel = 100;
    bool operator==(const PltkVisibilityEntry&) const = default;
};

// Passed in and out of the layer controller's DrawLayerNoScale.
struct PL_DRAW_FLAGS {
    int32_t skippedLayerType = 0;  // type of a layer read but not drawn
    uint8_t cleared = 0;           // cleared by every call
    uint8_t areaDrawn = 0;         // set by the area renderer
};

// 0 the 59-colour palette, 1 the 16-colour symbol palette, 2 none (refused),
// 3 the object colours (drawer only).
using PltkPaletteType = int32_t;
inline constexpr PltkPaletteType kPltkPaletteChart = 0;
inline constexpr PltkPaletteType kPltkPaletteSymbol = 1;
inline constexpr PltkPaletteType kPltkPaletteNone = 2;
inline constexpr PltkPaletteType kPltkPaletteObject = 3;

struct PltkPaletteItem {
    int32_t marker = 0;  // a type-0 item is applied only when 1
    int32_t index = 0;
    Velmarsh::Daz::Image::Color color;
};

// Index of an object colour, 0 to 11.
using PltkObjectType = int32_t;
inline constexpr int kObjectColorCount = 12;
inline constexpr int kChartPaletteCount = 59;
inline constexpr int kSymbolPaletteCount = 16;
inline constexpr int kModeColorCount = 15;

// One band of multi-range depth shading as the renderer keeps it.
struct PltkDepthShadingRange {
    Velmarsh::Daz::Image::Color fill;
    Velmarsh::Daz::Image::Color second;
    float start = 0.0f;
    float end = 0.0f;
    bool operator==(const PltkDepthShadingRange&) const = default;
};

class PltkDepthShadingRanges : public std::vector<PltkDepthShadingRange> {
public:
    void AddRange(const PltkDepthShadingRange& range) { push_back(range); }
    // Non-overlapping bands in which a range stored earlier wins over one
    // stored later, appended to out and sorted by start depth. Touching
    // bands do not overlap; a piece cut exactly at its own end may have no
    // width. Always true.
    bool GetDistinctRanges(std::vector<PltkDepthShadingRange>& out) const;
};

// The renderer settings that every portrayal rule reads (field order and
// defaults as InitSettings gives them).
struct PltkConstDatabase {
    DepthUnit depthUnit = DepthUnit::Meters;
    float contourDepthFirst = 255.0f;
    float contourDepthSecond = 0.0f;
    float safetyDepth = 20.0f;         // in the depth unit
    int32_t safetyDepthScaleTop = 20;  // shading steps of the depth colours
    DepthAreaDrawingMode depthAreaDrawingMode = 1;
    uint8_t outdoorLinePass = 0;  // 1 while the drawer draws outdoor lines
    DepthsShadingMode depthsShadingMode = 0;
    float poolWaterLevel = 0.0f;
    float shallowDepthLimit = 0.0f;
    float depthStripFrom = 0.0f;
    float depthStripTo = 0.0f;
    PL_TOGGLE depthRangeBehaviour = kToggleExtended;
    PL_TOGGLE multiDepthShadingBehaviour = kToggleOff;
    PltkDepthShadingRanges depthShadingRanges;
    float boatDraught = 20.0f;
    float boatSafetyDraught = 2.0f;
    float boatBeam = 20.0f;
    float boatHorDistance = 2.0f;
    float boatVertClearance = 20.0f;
    float boatSafetyVertClearance = 2.0f;
    int32_t reservedMode = 2;  // read by no rule
    PL_TOGGLE easyView = kToggleOff;
    PresentationType presentation = PresentationType::Second;
    PL_TOGGLE colouredSeabed = kToggleOff;
    DisplayMode displayMode = DisplayMode::Day;
    TopDownPhotoMode topDownPhoto = 1;
    std::array<Velmarsh::Daz::Image::Color, kModeColorCount> modeColors{};
    float spotSoundingsLimit = -1.0f;
    float hideRocksLimit = -1.0f;
    PL_TOGGLE rocksLabel = kToggleOff;
    int32_t featureReadingFlags = 2;  // 8 for chart files of type 3
    PL_TOGGLE invertDepthShading = kToggleOff;
    std::array<Velmarsh::Daz::Image::Color, kChartPaletteCount> palette{};
    IPltkProcessDelegate* delegate = nullptr;  // not owned
};

// A clip rectangle of a map, corners (x1, y1) and (x2, y2).
struct PltkClipRect {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

inline constexpr int kPltkFontCount = 7;

// What the drawer fills for each map. The stop request is the one field
// written from another thread (the drawer's StopDrawing).
struct PltkWindowInfo {
    std::array<int32_t, kPltkFontCount> fonts{};
    int32_t unused = 0;
    MapToView_tag mapToView{};
    const PltkClipRect* clipRects = nullptr;
    int32_t clipRectCount = 0;
    OrvChartView* chartView = nullptr;
    uint32_t vertexCount = 0;
    std::atomic<uint8_t> stopRequest{0};

    bool StopRequested() const { return stopRequest.load(std::memory_order_acquire) != 0; }
    void RequestStop() { stopRequest.store(1, std::memory_order_release); }
    void ClearStop() { stopRequest.store(0, std::memory_order_release); }
};

// Library status words the portrayal passes up.
inline constexpr uint32_t kPltkOk = 0x80000000u;
inline constexpr uint32_t kPltkEndOfLayers = 0x10008110u;
inline constexpr uint32_t kPltkEndOfFeatures = 0x10008111u;
inline constexpr uint32_t kPltkStopped = 0x08000001u;
// A word whose top four bits are 0 is an error.
constexpr bool PltkIsError(uint32_t status) { return (status & 0xF0000000u) == 0; }

}  // namespace Orvane
