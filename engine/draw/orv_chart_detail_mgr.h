#pragma once
// The chart-detail manager of one chart drawer: turns lists of chart details
// into the portrayal's layer-group toggles and, through the portrayal, into
// the layers of the drawing context's map context; narrows a drawing pass to
// one kind of layer and puts the layers back; changes the toggles for icon
// (billboard) drawing; filters layers for quick info.
//
// Listing the details (GetStandardSettings, GetAdvancedChartSettings) reads
// the standard toggles from a copy and leaves the applied toggles alone:
// every drawing pass re-applies the manager's toggles, so a listing that
// reloaded them would silently reset the map to the standard details.
//
// No lock: a manager belongs to its drawer and is used by the thread that
// draws with it. Neither the layer-set operations nor the billboard change
// nest: a second one before the restore overwrites the saved state.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/draw/orv_chart_detail.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/portrayal/orv_pltk.h"

namespace Orvane {

class OrvContext;
class OrvFeatureFilter;

class OrvChartDetailMgr {
public:
    enum EnableLayersMode : int32_t {
        kBillboardsOnly = 1,     // every group off but soundings and annotations; navaids extended
        kBillboardsNavaids = 2,  // navaids extended; soundings and annotations off
        kBillboardsNoNavaids = 3,  // navaids, soundings and annotations off
    };
    // Answered by apply when the manager has no portrayal.
    static constexpr uint32_t kStatusNoPortrayal = 2;

    // Loads the standard toggles; applies nothing. `portrayal` is borrowed.
    OrvChartDetailMgr(OrvContext& context, OrvPltk* portrayal);

    // The standard list with each value (and mode 2 for an extended group)
    // as the standard toggles give it.
    void GetStandardSettings(std::vector<OrvChartDetail>& list) const;
    // The 21 entries of the standard list, value 0.
    static void DefaultSettingsMarine(std::vector<OrvChartDetail>& list);
    // The 56 options with values and modes as the standard toggles give them.
    void GetAdvancedChartSettings(std::vector<OrvChartDetail>& list) const;
    // The 56 options, value 0 and mode 1.
    static void BuildAdvancedChartSettings(std::vector<OrvChartDetail>& list);
    // Starts from the standard toggles, overlays the list in order and
    // applies. A mode-0 entry cannot switch on a group the standard toggles
    // keep off: its value comes back as 0 in `list`. Values outside 0..2
    // count as off; toggle indices outside 0..57 are ignored. False for an
    // empty list, which changes nothing.
    bool SetChartSettings(std::vector<OrvChartDetail>& list);
    // The option's state in the manager's toggles: 0 off, 1 on, 2 extended.
    int GetChartOption(int optionId) const;
    // The text of entry `index` in the current explanation language; empty
    // when the list has no such entry.
    static UNI::String GetUserInterfaceString(const std::vector<OrvChartDetail>& list,
                                              std::size_t index);

    uint32_t EnableLayersForBillboards(EnableLayersMode mode);
    // Undoes the billboard change if one is in force, then re-applies.
    uint32_t RestoreLayersForBillboards();

    void StoreDrawActiveLayers();
    void RestoreDrawActiveLayers();
    void ActivateLayers(bool on, const int* codes, int count);
    void FilterLayersForQuickInfo(const OrvFeatureFilter& filter);

    // Each stores the layer-on set, then switches layers off (never on).
    void DrawOnlyActivePointLayers(bool withoutSpotSoundings);
    void DrawOnlyActiveNormalPointLayers(bool withoutSpotSoundings);
    void DrawOnlyActiveAuxPointLayers();
    void DrawOnlySpotSoundingsLayers();
    void DrawOnlyLandAreaLayers();
    void DrawOnlyDepthAreaLayers();
    void DrawOnlyLandLineLayers();
    void DrawOnlyDepthLineLayers();
    void DrawOnlyLastSpatialLayers();
    void DrawOnlyActiveOutdoorLineLayers();
    void DrawOnlyLineLayers();
    void DrawOnlyAreaLayers();

    const std::vector<PL_TOGGLE>& GetCurrentToggles() const { return mCurrentToggles; }

private:
    uint32_t Apply();
    void SwitchOff(const int* codes, std::size_t count);
    void SwitchOffAllListedExcept(std::initializer_list<int> kept);

    OrvContext& mContext;
    OrvPltk* mPortrayal;
    std::array<uint32_t, 8> mSavedLayers{};
    std::vector<PL_TOGGLE> mCurrentToggles;
    std::vector<PL_TOGGLE> mBillboardToggles;
    bool mBillboardActive = false;
};

}  // namespace Orvane
