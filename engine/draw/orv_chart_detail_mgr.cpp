/*
 * Translates between the user's chart options and the off, on or extended toggles of the layer
 * groups, and thins out single chart layers for separate drawing passes. Callers hold the option
 * lists; SetChartSettings turns one into mCurrentToggles, and Apply hands these to the portrayal.
 * The DrawOnly methods bypass the toggles: they save the map's layer switches in mSavedLayers and
 * then only switch layers off. There is one such save, so RestoreDrawActiveLayers has to run
 * before the next pass, or that pass saves and thins an already thinned set.
 */
#include "engine/draw/orv_chart_detail_mgr.h"

#include <algorithm>
#include <iterator>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_interface_lang_tables.h"

namespace Orvane {

namespace {

// One row of the standard list. The toggles must not be empty, because StandardListFrom reads the
// first one, and each must be a valid layer-group index.
struct StandardEntry {
    int32_t id;
    int32_t mode;
    std::vector<int32_t> toggles;
    int32_t label;
};

// The standard list, in the order the details screen shows it.
const StandardEntry kStandardList[] = {
    {0, 1, {1}, 20},
    {1, 0, {2}, 19},
    {2, 1, {3, 41}, 18},
    {3, 0, {4}, 17},
    {4, 1, {5}, 16},
    {5, 0, {6}, 15},
    {6, 0, {7}, 14},
    {7, 0, {8}, 13},
    {8, 1, {9}, 12},
    {9, 0, {10}, 11},
    {10, 1, {11}, 10},
    {11, 1, {12}, 9},
    {12, 1, {13}, 8},
    {13, 1, {14}, 7},
    {14, 0, {15}, 6},
    {15, 1, {16, 51}, 5},
    {16, 0, {17}, 3},
    {17, 1, {18}, 1},
    {18, 1, {19}, 2},
    {46, 1, {47}, 44},
    {55,
     1,
     {32, 52, 53, 54, 55, 56, 35, 38, 22, 23, 24, 25,
      20, 21, 26, 42, 43, 44, 45, 46, 48, 49, 50, 57},
     0},
};

// Interface-text rows of options 0..55.
constexpr int32_t kAdvancedLabels[OrvChartDetail::kOptionCount] = {
    20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  3,  1,  2,
    88, 27, 22, 23, 85, 24, 31, 48, 49, 34, 50, 51, 35, 52, 53, 36, 55, 56, 37,
    86, 87, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 91, 92, 93, 94, 95, 0};

// Layer codes of the chart library that the layer-set operations touch.
// The first 35 point codes are the point table, in its order.
constexpr int kPointTable[] = {12,  16,  20,  28,  32,  48,  60,  64,  68,  80,  84,  92,
                               96,  100, 104, 112, 124, 128, 132, 136, 144, 148, 152, 160,
                               164, 168, 172, 176, 188, 184, 192, 196, 116, 120, 56};
// This code and the next are point layers kept out of kPointTable, so that a pass can switch them
// separately.
constexpr int kSpotSoundingLayer = 140;
constexpr int kAuxPointLayer = 88;
constexpr int kLineSet[] = {9,   13,  25,  33,  37,  41,  45,  49,  61,  65,  69,
                            85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 137,
                            145, 149, 157, 161, 165, 169, 173, 181, 185, 197, 201};
constexpr int kAreaSet[] = {6,   10,  14,  22,  26,  34,  38,  42,  46,  50,  58,  62,
                            66,  70,  78,  82,  86,  90,  94,  98,  102, 106, 118, 130,
                            138, 146, 150, 158, 162, 166, 170, 174, 178, 182, 186, 190};
constexpr int kOtherLayer = 183;
// This code and the next are also in kAreaSet, and kDepthContour is in kLineSet; a pass that keeps
// one of them exempts it from the sweep over those sets.
constexpr int kLandArea = 62;
constexpr int kDepthArea = 38;
constexpr int kDepthContour = 37;
// Line codes that DrawOnlyLineLayers leaves out, area codes DrawOnlyAreaLayers
// leaves out: the spatial layers drawn in a pass of their own.
constexpr int kSpatialLines[] = {25, 33, 37, 61, 109, 121, 137};
constexpr int kSpatialAreas[] = {34, 38, 62, 106, 138};

// Toggles 0 and 1 → option 0; 2..50 → t - 1; 51 → 15; 52..57 → t - 2.
int OptionOfToggle(int toggle) {
    if (toggle <= 1) return 0;
    if (toggle <= 50) return toggle - 1;
    // Toggle 16 already maps to option 15, so 51 adds no option of its own and the offset grows
    // from one to two after it: 50 gives 49, 52 gives 50.
    if (toggle == 51) return OrvChartDetail::kRestrictedArea;
    return toggle - 2;
}

PL_TOGGLE ToggleOfValue(int32_t value) {
    switch (value) {
        case 1:
            return kToggleOn;
        case 2:
            return kToggleExtended;
        // Any value other than 1 and 2 switches the group off.
        default:
            return kToggleOff;
    }
}

int32_t ValueOfToggle(PL_TOGGLE toggle) {
    if (toggle == kToggleOn) return 1;
    if (toggle == kToggleExtended) return 2;
    return 0;
}

bool ValidToggle(int32_t index) {
    // Option lists come from callers, so a toggle number is checked here before SetChartSettings
    // uses it as an index.
    return index >= 0 && static_cast<std::size_t>(index) < kLayerGroupCount;
}

// Fetches the standard settings anew on each call. Callers index the result by layer group without
// a check, so it has to hold kLayerGroupCount entries.
std::vector<PL_TOGGLE> StandardToggles() {
    std::vector<PL_TOGGLE> toggles;
    OrvPltk::GetStandardChartSettings(toggles);
    return toggles;
}

// The standard list valued from `toggles`.
void StandardListFrom(const std::vector<PL_TOGGLE>& toggles, std::vector<OrvChartDetail>& list) {
    // DefaultSettingsMarine appends, so a list that was not emptied would keep its old entries in
    // front.
    list.clear();
    OrvChartDetailMgr::DefaultSettingsMarine(list);
    for (OrvChartDetail& entry : list) {
        // The first toggle alone decides the value: the option with {3, 41} follows toggle 3,
        // whatever 41 says.
        const PL_TOGGLE t = toggles[static_cast<std::size_t>(entry.toggles.front())];
        entry.value = ValueOfToggle(t);
        // Extended overrides the mode from the table; otherwise that mode stays.
        if (t == kToggleExtended) entry.mode = 2;
    }
}

}  // namespace

// The toggles start as the standard settings, but nothing reaches the portrayal until a method
// calls Apply. A null portrayal is allowed and makes Apply return a status.
OrvChartDetailMgr::OrvChartDetailMgr(OrvContext& context, OrvPltk* portrayal)
    : mContext(context), mPortrayal(portrayal), mCurrentToggles(StandardToggles()) {}

// Appends to the list without clearing it. The values stay 0, and each entry gets its own copy of
// the toggles.
void OrvChartDetailMgr::DefaultSettingsMarine(std::vector<OrvChartDetail>& list) {
    for (const StandardEntry& e : kStandardList) {
        OrvChartDetail detail;
        detail.mode = e.mode;
        detail.id = e.id;
        detail.toggles = e.toggles;
        detail.label = e.label;
        list.push_back(std::move(detail));
    }
}

// Appends one entry per option in id order, so in a list that was empty before, the position
// equals the id. GetAdvancedChartSettings indexes by that.
void OrvChartDetailMgr::BuildAdvancedChartSettings(std::vector<OrvChartDetail>& list) {
    for (int32_t id = 0; id < OrvChartDetail::kOptionCount; ++id) {
        OrvChartDetail detail;
        detail.mode = 1;
        detail.id = id;
        if (id == OrvChartDetail::kSpotSoundings) {
            detail.toggles = {1};
        } else if (id == OrvChartDetail::kRestrictedArea) {
            detail.toggles = {16, 51};
        } else if (id < OrvChartDetail::kOffshoreAreas) {
            detail.toggles = {id + 1};
        } else {
            // Steps over toggle 51, which option 15 has taken: option 50 gets toggle 52 and option
            // 55 gets 57.
            detail.toggles = {id + 2};
        }
        detail.label = kAdvancedLabels[id];
        list.push_back(std::move(detail));
    }
}

void OrvChartDetailMgr::GetStandardSettings(std::vector<OrvChartDetail>& list) const {
    // Reads the standard settings and not mCurrentToggles, so changes made for billboards do not
    // show here.
    StandardListFrom(StandardToggles(), list);
}

void OrvChartDetailMgr::GetAdvancedChartSettings(std::vector<OrvChartDetail>& list) const {
    const std::vector<PL_TOGGLE> standard = StandardToggles();
    std::vector<OrvChartDetail> standardList;
    StandardListFrom(standard, standardList);
    list.clear();
    BuildAdvancedChartSettings(list);
    // Runs upwards, so where two toggles share an option the higher one wins: 1 over 0 for option
    // 0, 51 over 16 for option 15. GetChartOption decides the same way.
    for (std::size_t j = 0; j < kLayerGroupCount; ++j) {
        OrvChartDetail& entry = list[static_cast<std::size_t>(OptionOfToggle(static_cast<int>(j)))];
        entry.value = entry.mode = ValueOfToggle(standard[j]);
    }
    // Must follow the loop above, whose modes it replaces. Standard option 2 drives toggles 3 and
    // 41, so its mode goes to options 2 and 40, while each keeps the value of its own toggle.
    // Options outside the standard list, such as 26, keep the mode set above.
    for (const OrvChartDetail& s : standardList) {
        for (int32_t r : s.toggles) list[static_cast<std::size_t>(OptionOfToggle(r))].mode = s.mode;
    }
}

bool OrvChartDetailMgr::SetChartSettings(std::vector<OrvChartDetail>& list) {
    if (list.empty()) return false;
    // Starting again from the standard settings returns groups that no entry names to their
    // standard state, so nothing lingers from an earlier call.
    mCurrentToggles = StandardToggles();
    for (OrvChartDetail& entry : list) {
        for (int32_t t : entry.toggles) {
            if (!ValidToggle(t)) continue;
            PL_TOGGLE& toggle = mCurrentToggles[static_cast<std::size_t>(t)];
            // Mode 0 cannot switch on a group that is off. The value is written back as 0 so that
            // the caller's list shows the refusal, and the entry's remaining toggles are then
            // switched off as well. An entry sees what earlier entries wrote to the same toggle.
            if (entry.mode == 0 && toggle == kToggleOff) {
                entry.value = 0;
            } else {
                toggle = ToggleOfValue(entry.value);
            }
        }
    }
    // The status is not passed on: true means that the list was taken over, not that the portrayal
    // accepted it.
    Apply();
    return true;
}

int OrvChartDetailMgr::GetChartOption(int optionId) const {
    if (mCurrentToggles.empty()) return 0;
    // Where two groups map to one option the higher-numbered one decides.
    for (int t = static_cast<int>(mCurrentToggles.size()) - 1; t >= 0; --t) {
        if (OptionOfToggle(t) == optionId) {
            return ValueOfToggle(mCurrentToggles[static_cast<std::size_t>(t)]);
        }
    }
    // An unknown option reads the same as one that is off.
    return 0;
}

UNI::String OrvChartDetailMgr::GetUserInterfaceString(const std::vector<OrvChartDetail>& list,
                                                      std::size_t index) {
    if (index >= list.size()) return UNI::String();
    const int32_t label = list[index].label;
    if (label < 0 || static_cast<unsigned>(label) >= kOrvInterfaceTextCount) return UNI::String();
    // The list holds only row numbers and the language is read on each call, so a language change
    // shows without rebuilding the list.
    const int language = OrvGlobalSettings::GetInstance().GetLucidorLangCode();
    return UNI::String(orvGetOrvInterfaceLangTable(language)[label]);
}

// Saves the current toggles, changes them for billboard drawing and applies them. Call
// RestoreLayersForBillboards before calling this again, because a second call saves the changed
// toggles over the original ones.
uint32_t OrvChartDetailMgr::EnableLayersForBillboards(EnableLayersMode mode) {
    // These are toggle numbers, not option ids: navaids are option 7 but toggle 8.
    constexpr std::size_t kSoundings = 1, kNavaids = 8, kAnnotations = 27;
    mBillboardToggles = mCurrentToggles;
    mBillboardActive = true;
    // Protects the fixed indexes below; with any other size the toggles are applied unchanged.
    if (mCurrentToggles.size() == kLayerGroupCount) {
        switch (mode) {
            case kBillboardsNavaids:
                mCurrentToggles[kNavaids] = kToggleExtended;
                mCurrentToggles[kAnnotations] = mCurrentToggles[kSoundings] = kToggleOff;
                break;
            case kBillboardsNoNavaids:
                mCurrentToggles[kNavaids] = kToggleOff;
                mCurrentToggles[kAnnotations] = mCurrentToggles[kSoundings] = kToggleOff;
                break;
            default:
                std::fill(mCurrentToggles.begin(), mCurrentToggles.end(), kToggleOff);
                // Read from the saved copy, because the fill has just erased the current values.
                mCurrentToggles[kAnnotations] = mBillboardToggles[kAnnotations];
                mCurrentToggles[kSoundings] = mBillboardToggles[kSoundings];
                mCurrentToggles[kNavaids] = kToggleExtended;
                break;
        }
    }
    return Apply();
}

uint32_t OrvChartDetailMgr::RestoreLayersForBillboards() {
    // Without a preceding EnableLayersForBillboards the saved copy is not used, and the current
    // toggles are merely applied again.
    if (mBillboardActive) {
        mCurrentToggles = mBillboardToggles;
        mBillboardActive = false;
    }
    return Apply();
}

uint32_t OrvChartDetailMgr::Apply() {
    if (mPortrayal == nullptr) return kStatusNoPortrayal;
    return mPortrayal->SetLayerOnOff(mContext.GetMapContext(), mCurrentToggles);
}

void OrvChartDetailMgr::StoreDrawActiveLayers() {
    const MapContext2_tag* map = mContext.GetMapContext();
    if (map == nullptr) return;
    // Overwrites the previous save. mSavedLayers has to be at least as long as layerSwitches,
    // since std::copy checks no bounds.
    std::copy(std::begin(map->layerSwitches), std::end(map->layerSwitches), mSavedLayers.begin());
}

void OrvChartDetailMgr::RestoreDrawActiveLayers() {
    MapContext2_tag* map = mContext.GetMapContext();
    if (map == nullptr) return;
    // The save is kept, so it can be restored more than once.
    std::copy(mSavedLayers.begin(), mSavedLayers.end(), std::begin(map->layerSwitches));
}

// Saves nothing itself: a caller that wants the old switches back calls StoreDrawActiveLayers
// first.
void OrvChartDetailMgr::ActivateLayers(bool on, const int* codes, int count) {
    MapContext2_tag* map = mContext.GetMapContext();
    if (map == nullptr || codes == nullptr) return;
    for (int i = 0; i < count; ++i) {
        if (on) {
            ch2_SetLayerOn(map, codes[i]);
        } else {
            ch2_SetLayerOff(map, codes[i]);
        }
    }
}

void OrvChartDetailMgr::FilterLayersForQuickInfo(const OrvFeatureFilter& filter) {
    StoreDrawActiveLayers();
    MapContext2_tag* map = mContext.GetMapContext();
    if (map == nullptr) return;
    for (int code = 0; code < OrvFeatureFilter::kLayerCodeCount; ++code) {
        // Rejected layers are switched off, but accepted ones are not switched on, so a layer the
        // user has hidden stays hidden.
        if (!filter.IsLayerActive(code)) ch2_SetLayerOff(map, code);
    }
}

void OrvChartDetailMgr::SwitchOff(const int* codes, std::size_t count) {
    MapContext2_tag* map = mContext.GetMapContext();
    if (map == nullptr) return;
    for (std::size_t i = 0; i < count; ++i) ch2_SetLayerOff(map, codes[i]);
}

// Touches only the codes in this file's tables. A kept code is left as it is, not switched on, so
// it draws only if it was active before.
void OrvChartDetailMgr::SwitchOffAllListedExcept(std::initializer_list<int> kept) {
    MapContext2_tag* map = mContext.GetMapContext();
    if (map == nullptr) return;
    auto off = [&](int code) {
        if (std::find(kept.begin(), kept.end(), code) == kept.end()) ch2_SetLayerOff(map, code);
    };
    std::for_each(std::begin(kPointTable), std::end(kPointTable), off);
    off(kAuxPointLayer);
    off(kSpotSoundingLayer);
    std::for_each(std::begin(kLineSet), std::end(kLineSet), off);
    std::for_each(std::begin(kAreaSet), std::end(kAreaSet), off);
    off(kOtherLayer);
}

void OrvChartDetailMgr::DrawOnlyActivePointLayers(bool withoutSpotSoundings) {
    StoreDrawActiveLayers();
    SwitchOff(kLineSet, std::size(kLineSet));
    SwitchOff(kAreaSet, std::size(kAreaSet));
    SwitchOff(&kOtherLayer, 1);
    if (withoutSpotSoundings) SwitchOff(&kSpotSoundingLayer, 1);
}

void OrvChartDetailMgr::DrawOnlyActiveNormalPointLayers(bool withoutSpotSoundings) {
    // This call has already saved the switches. Saving again after it would replace the full set
    // with the thinned one.
    DrawOnlyActivePointLayers(withoutSpotSoundings);
    SwitchOff(&kAuxPointLayer, 1);
}

void OrvChartDetailMgr::DrawOnlyActiveAuxPointLayers() {
    DrawOnlyActivePointLayers(false);
    // Of the listed layers only kAuxPointLayer is now left. The soundings go in the next line,
    // hence the false above.
    SwitchOff(kPointTable, std::size(kPointTable));
    SwitchOff(&kSpotSoundingLayer, 1);
}

void OrvChartDetailMgr::DrawOnlySpotSoundingsLayers() {
    StoreDrawActiveLayers();
    SwitchOffAllListedExcept({kSpotSoundingLayer});
}

void OrvChartDetailMgr::DrawOnlyLandAreaLayers() {
    StoreDrawActiveLayers();
    SwitchOffAllListedExcept({kLandArea});
}

void OrvChartDetailMgr::DrawOnlyDepthAreaLayers() {
    StoreDrawActiveLayers();
    SwitchOffAllListedExcept({kDepthArea});
}

void OrvChartDetailMgr::DrawOnlyLandLineLayers() {
    StoreDrawActiveLayers();
    SwitchOffAllListedExcept({});
}

void OrvChartDetailMgr::DrawOnlyDepthLineLayers() {
    StoreDrawActiveLayers();
    SwitchOffAllListedExcept({kDepthContour});
}

void OrvChartDetailMgr::DrawOnlyLastSpatialLayers() {
    StoreDrawActiveLayers();
    // These are kSpatialLines without 37 and kSpatialAreas without 38 and 62; those three have
    // passes of their own in the methods above.
    SwitchOffAllListedExcept({25, 33, 61, 109, 121, 137, 34, 106, 138});
}

void OrvChartDetailMgr::DrawOnlyActiveOutdoorLineLayers() {
    StoreDrawActiveLayers();
    // DrawOnlyLastSpatialLayers keeps both codes too, so running both passes draws these lines
    // twice.
    SwitchOffAllListedExcept({25, 121});
}

void OrvChartDetailMgr::DrawOnlyLineLayers() {
    StoreDrawActiveLayers();
    SwitchOff(kPointTable, std::size(kPointTable));
    SwitchOff(&kAuxPointLayer, 1);
    SwitchOff(&kSpotSoundingLayer, 1);
    // Leaves the rest of kLineSet as it was: 9 can still draw, while 25 is left to the spatial
    // passes.
    SwitchOff(kSpatialLines, std::size(kSpatialLines));
    SwitchOff(kAreaSet, std::size(kAreaSet));
    SwitchOff(&kOtherLayer, 1);
}

void OrvChartDetailMgr::DrawOnlyAreaLayers() {
    StoreDrawActiveLayers();
    SwitchOff(kPointTable, std::size(kPointTable));
    SwitchOff(&kAuxPointLayer, 1);
    SwitchOff(&kSpotSoundingLayer, 1);
    SwitchOff(kLineSet, std::size(kLineSet));
    // Leaves the other codes of kAreaSet as they were. Unlike the line and point passes, this one
    // does not switch kOtherLayer off, so that layer draws here when it is active.
    SwitchOff(kSpatialAreas, std::size(kSpatialAreas));
}

}  // namespace Orvane
