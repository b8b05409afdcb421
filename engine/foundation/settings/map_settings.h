#pragma once
// The user's chart display options: which map is shown and what is laid over
// it, depth contours and shading, lake water level, the shallow-water limit,
// fishing mode and multi-range depth shading.
//
// Every depth is stored in whole feet, whatever unit the user sees; setters
// take and getters give depths in the current unit, converting on the way.
// Each depth has bounds that depend on the unit and on other settings: the
// shading limit (depth areas) is the contour minimum unless fishing mode puts
// the fishing lower end there, and the shallow limit is the minimum of depth
// areas, both fishing ends and the shading ranges.
//
// Setters return 0 when the stored value changed, 3 when it already was the
// stored value (after clamping) and 2 when refused; depths out of bounds are
// clamped, never refused. Refused are top-down indices without an overlay
// kind, and units and enumeration values outside their ranges (units 1..3,
// map mode 0..2, overlay mode 0..1, density 0..3, presentation 1..2), which
// the JSON reader would not take back.
//
// No lock: one thread uses an instance at a time, and readers get a copy.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/settings/orv_settings_types.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::Daz::Image {
struct Color;
}

class MapSettings {
public:
    // As the map-options screen uses them.
    enum class MapMode : int32_t { Standard = 0, CrowdDepth = 1, Government = 2 };
    // Which top-down overlay the overlay mode shows is the top-down index.
    enum class MapOverlayMode : int32_t { None = 0, Topdown = 1 };
    enum class DepthContoursDensity : int32_t { Lowest = 0, Low = 1, High = 2, Highest = 3 };

    struct DepthShadingRange {
        bool enabled = true;
        UNI::String name;
        uint32_t colorIndex = 0;  // into the current fishing-range colours
        int32_t lower = 0;
        int32_t upper = 0;

        bool operator==(const DepthShadingRange& o) const {
            return enabled == o.enabled && name == o.name && colorIndex == o.colorIndex &&
                   lower == o.lower && upper == o.upper;
        }
    };

    // Setter results.
    static constexpr int kChanged = 0;
    static constexpr int kRefused = 2;
    static constexpr int kUnchanged = 3;

    // Process-wide, off at start: with steps mode on, metres and fathoms are
    // 3 and 6 feet exactly; off, the navigation maths' conversion applies.
    static void SetStepsMode(bool on);

    MapSettings() = default;

    int SetCurrentDepthUnit(Orvane::DepthUnit unit);
    Orvane::DepthUnit GetCurrentDepthUnit() const { return mCurrentDepthUnit; }

    int SetMapMode(MapMode mode);
    MapMode GetMapMode() const { return mMapMode; }
    int SetShallowOverlayEnabled(bool on);
    // The shallow-water overlay is always shown; the stored flag only travels
    // with the JSON text.
    bool GetShallowOverlayEnabled() const { return true; }
    int SetPresentationType(Orvane::PresentationType type);
    Orvane::PresentationType GetPresentationType() const { return mPresentationType; }
    int SetDynamicTideAndCurrent(bool on);
    bool GetDynamicTideAndCurrent() const { return mDynamicTideAndCurrent; }
    int SetEasyViewMode(bool on);
    bool GetEasyViewMode() const { return mEasyView; }
    int SetOverlayMode(MapOverlayMode mode);
    // None on the government charts.
    MapOverlayMode GetOverlayMode() const;
    int SetDepthContoursDensity(DepthContoursDensity density);
    DepthContoursDensity GetDepthContoursDensity() const { return mDepthContoursDensity; }
    int SetAllDepthContours(bool on);
    bool IsAllDepthcontoursEnabled() const { return mAllDepthContours; }
    int SetSeabedAreaEnabled(bool on);
    bool GetSeabedAreaEnabled() const { return mSeabedAreas; }
    int SetInvertDepthShadingEnabled(bool on);
    bool GetInvertDepthShadingEnabled() const { return mInvertedDepthShading; }
    int SetMultiDepthShadingEnabled(bool on);
    bool GetMultiDepthShadingEnabled() const { return mMultiDepthShading; }
    int SetSatelliteOnLandEnabled(bool on);
    // Off while the first top-down overlay is shown on charts other than the
    // government ones.
    bool GetSatelliteOnLandEnabled() const;

    // 2 when the index is not that of a top-down overlay kind.
    int SetTopdownIndex(unsigned index);
    unsigned GetTopdownIndex() const { return mTopdownIndex; }
    // The descriptions of the top-down overlay kinds, in index order.
    std::vector<UNI::String> GetTopdownOverlays() const;

    // Depths, in the current unit. A value reads back capped at its maximum.
    int SetDepthContours(int value);
    int GetDepthContours() const;
    int GetMinDepthContour() const;
    int GetMaxDepthContour() const;
    int SetDepthAreas(int value);
    int GetDepthAreas() const;
    int GetMinDepthAreas() const;
    int GetMaxDepthAreas() const;
    int SetPoolWaterLevel(int value);
    int GetPoolWaterLevel() const;
    int GetMinPoolWaterLevel() const;
    int GetMaxPoolWaterLevel() const;
    int SetShallowDepthLimit(int value);
    int GetShallowDepthLimit() const;
    int GetMinShallowDepthLimit() const;
    int GetMaxShallowDepthLimit() const;
    int SetFishingAreaRangeLower(int value);
    int GetFishingAreaRangeLower() const;
    int GetMinFishingAreaRangeLower() const;
    int GetMaxFishingAreaRangeLower() const;
    int SetFishingAreaRangeUpper(int value);
    int GetFishingAreaRangeUpper() const;
    int GetMinFishingAreaRangeUpper() const;
    int GetMaxFishingAreaRangeUpper() const;

    int SetFishingModeEnabled(bool on);
    bool GetFishingModeEnabled() const { return mFishingMode; }

    // Shading ranges, depths in the current unit. Setting always returns 0;
    // an empty list becomes one enabled range at the shallow limit.
    int SetMultiDepthShadingRanges(const std::vector<DepthShadingRange>& ranges);
    // Stores the one default range first when the list is empty.
    std::vector<DepthShadingRange> GetMultiDepthShadingRanges();
    // The depth bounds of range ends.
    int GetMinMultiDepthShadingRanges() const;
    int GetMaxMultiDepthShadingRanges() const;
    // The enabled ranges made non-overlapping by the chart drawer; empty when
    // none is enabled or the drawer has no fishing-range colours.
    std::vector<DepthShadingRange> GetMultiDepthShadingDistinctRanges() const;

    // Between the current unit and feet, rounded half away from zero and
    // saturated to the 32-bit range.
    int ConvertToFeet(int value) const;
    int ConvertFromFeet(int feet) const;
    std::vector<DepthShadingRange> ConvertToFeet(
        const std::vector<DepthShadingRange>& ranges) const;
    // Upper ends are capped at the shading-range maximum.
    std::vector<DepthShadingRange> ConvertFromFeet(
        const std::vector<DepthShadingRange>& ranges) const;

    // Slider colours from the current display mode's palette; false when the
    // palette or its entry is missing.
    bool GetDepthContoursSliderColor(Velmarsh::Daz::Image::Color& out) const;
    bool GetDepthShadingSliderColor(Velmarsh::Daz::Image::Color& out) const;
    bool GetPoolWaterLevelSliderColor_Land(Velmarsh::Daz::Image::Color& out) const;
    bool GetPoolWaterLevelSliderColor_Water(Velmarsh::Daz::Image::Color& out) const;

    // The index of the first fishing-range colour within 2 of `color` in each
    // of red, green and blue; 0 when there is none.
    unsigned MapIndexFromColor(unsigned color) const;

    // One compact line of JSON; depths in feet. Always true.
    bool ToJson(UNI::String& out) const;
    // All or nothing: a document that does not parse, fails the acceptance
    // test, lacks a required member or holds one of the wrong type or out of
    // range leaves the settings unchanged and returns false. Accepted depths
    // are brought into their bounds as the setters do.
    bool FromJson(const std::string& text);

private:
    struct Limits;  // the unit's depth limits, in feet

    static int Clamp(int value, int min, int max);
    int ReportMax(int storedMax, int limit) const;

    int StoreFishingLowerFeet(int feet);
    int StoreFishingUpperFeet(int feet);
    void ReclampDepthContours();
    void ReclampDepthAreas();
    void ApplyUnitBounds(const Limits& limits);
    void BoundShadingRanges(std::vector<DepthShadingRange>& feet) const;
    bool SliderColor(uint32_t entry, Velmarsh::Daz::Image::Color& out) const;
    void BringIntoBounds();

    Orvane::DepthUnit mCurrentDepthUnit = Orvane::DepthUnit::Feet;
    MapMode mMapMode = MapMode::Standard;
    bool mShallowOverlay = false;
    Orvane::PresentationType mPresentationType = Orvane::PresentationType::Second;
    bool mDynamicTideAndCurrent = true;
    bool mEasyView = false;
    MapOverlayMode mOverlayMode = MapOverlayMode::None;
    DepthContoursDensity mDepthContoursDensity = DepthContoursDensity::Highest;
    // All depths below in feet.
    int32_t mDepthContours = 60;
    int32_t mDepthContoursMin = 60;
    int32_t mDepthContoursMax = 60;
    bool mAllDepthContours = true;
    int32_t mDepthAreas = 60;
    int32_t mDepthAreasMin = 0;
    int32_t mDepthAreasMax = 60;
    int32_t mPoolWaterLevel = 0;
    int32_t mPoolWaterLevelMin = -150;
    int32_t mPoolWaterLevelMax = 48;
    int32_t mShallowDepthLimit = 0;
    int32_t mShallowDepthLimitMin = 0;
    int32_t mShallowDepthLimitMax = 30;
    bool mSeabedAreas = false;
    bool mFishingMode = false;
    int32_t mFishingRangeLower = 0;
    int32_t mFishingRangeLowerMin = 0;
    int32_t mFishingRangeLowerMax = 150;
    int32_t mFishingRangeUpper = 0;
    int32_t mFishingRangeUpperMin = 0;
    int32_t mFishingRangeUpperMax = 150;
    bool mMultiDepthShading = false;
    bool mInvertedDepthShading = false;
    bool mSatelliteOnLand = false;
    std::vector<DepthShadingRange> mShadingRanges;
    int32_t mShadingRangeMin = 0;
    int32_t mShadingRangeMax = 300;
    uint32_t mTopdownIndex = 0;
};
