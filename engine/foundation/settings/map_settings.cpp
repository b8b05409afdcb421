#include "engine/foundation/settings/map_settings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/downloads/topdown_overlay.h"
#include "engine/draw/depth_shading_range.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/geo/orv_geo_utility.h"
#include "engine/mapdb/image/color.h"

using Orvane::DepthUnit;

namespace {

// Read by every conversion of every instance; the settings objects of the
// facade turn it on whenever they are initialised.
std::atomic<bool> gStepsMode{false};

// The depth limits, each a whole number in every unit:
//   L1 maximum of depth contours and depth areas
//   L2 minimum of the water level
//   L3 maximum of the water level
//   L4 maximum of both fishing-range ends
//   L5 maximum of the shallow depth limit
//   L6 maximum of the shading-range depths
enum LimitId { kL1, kL2, kL3, kL4, kL5, kL6, kLimitCount };

constexpr int kUnitLimits[3][kLimitCount] = {
    {20, -50, 16, 50, 10, 100},    // metres
    {60, -150, 48, 150, 30, 300},  // feet
    {10, -25, 8, 25, 5, 50},       // fathoms
};

const int* UnitLimits(DepthUnit unit) {
    const int u = static_cast<int>(unit);
    return (u >= 1 && u <= 3) ? kUnitLimits[u - 1] : nullptr;
}

const int* FeetLimits() { return kUnitLimits[static_cast<int>(DepthUnit::Feet) - 1]; }

// Half away from zero; values beyond the 32-bit range saturate, so a huge
// depth typed in metres becomes the largest depth rather than wrapping round.
int RoundSaturated(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int>(std::llround(value));
}

// Steps mode counts a fathom as 6 feet and anything else, like the
// navigation maths does for unknown units, as metres of 3 feet.
int StepsFeetPerUnit(DepthUnit unit) { return unit == DepthUnit::Fathoms ? 6 : 3; }

int UnitToFeet(int value, DepthUnit unit) {
    if (unit == DepthUnit::Feet) return value;
    if (gStepsMode.load(std::memory_order_relaxed)) {
        return RoundSaturated(static_cast<double>(value) * StepsFeetPerUnit(unit));
    }
    return RoundSaturated(
        Orvane::OrvGeoUtility::ConvertDepth(static_cast<float>(value), unit, DepthUnit::Feet));
}

int FeetToUnit(int feet, DepthUnit unit) {
    if (unit == DepthUnit::Feet) return feet;
    if (gStepsMode.load(std::memory_order_relaxed)) {
        return RoundSaturated(static_cast<double>(feet) / StepsFeetPerUnit(unit));
    }
    return RoundSaturated(
        Orvane::OrvGeoUtility::ConvertDepth(static_cast<float>(feet), DepthUnit::Feet, unit));
}

// Distinct ranges come back from the renderer as floats.
int TruncateSaturated(float value) {
    if (std::isnan(value)) return 0;
    const double d = std::trunc(static_cast<double>(value));
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (d <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int>(d);
}

template <class T>
int Store(T& field, T value) {
    if (field == value) return MapSettings::kUnchanged;
    field = value;
    return MapSettings::kChanged;
}

// The enumerations are written to the JSON text, whose reader refuses values
// outside these ranges; refusing them here keeps every stored state readable.
template <class E>
int StoreEnum(E& field, E value, int min, int max) {
    const int v = static_cast<int>(value);
    if (v < min || v > max) return MapSettings::kRefused;
    return Store(field, value);
}

}  // namespace

// The limits of one unit in feet: the unit's whole value converted, but never
// inside the feet value, so the bounds in feet never shrink below those of
// the feet table when a unit rounds down.
struct MapSettings::Limits {
    int feet[kLimitCount];

    explicit Limits(DepthUnit unit) {
        const int* table = UnitLimits(unit);
        const int* feetTable = FeetLimits();
        for (int k = 0; k < kLimitCount; ++k) {
            const int converted = UnitToFeet(table[k], unit);
            feet[k] =
                k == kL2 ? std::min(converted, feetTable[k]) : std::max(converted, feetTable[k]);
        }
    }
};

void MapSettings::SetStepsMode(bool on) { gStepsMode.store(on, std::memory_order_relaxed); }

// Below the minimum gives the minimum, else at most the maximum. When the
// bounds cross (fishing mode can put the contour minimum above the contour
// maximum) the maximum wins: a value always reads back capped at its
// maximum, and a clamp applied twice gives the same value.
int MapSettings::Clamp(int value, int min, int max) {
    if (min > max) return max;
    return value < min ? min : std::min(value, max);
}

int MapSettings::ConvertToFeet(int value) const { return UnitToFeet(value, mCurrentDepthUnit); }

int MapSettings::ConvertFromFeet(int feet) const { return FeetToUnit(feet, mCurrentDepthUnit); }

// A maximum in the current unit, never beyond the unit's own whole value (so
// a metres maximum stored as 66 feet reads as 20, not 20.1 rounded).
int MapSettings::ReportMax(int storedMax, int limit) const {
    const int value = ConvertFromFeet(storedMax);
    const int* table = UnitLimits(mCurrentDepthUnit);
    return table != nullptr ? std::min(value, table[limit]) : value;
}

// ---------------------------------------------------------------- plain options

int MapSettings::SetMapMode(MapMode mode) { return StoreEnum(mMapMode, mode, 0, 2); }

int MapSettings::SetShallowOverlayEnabled(bool on) { return Store(mShallowOverlay, on); }

int MapSettings::SetPresentationType(Orvane::PresentationType type) {
    return StoreEnum(mPresentationType, type, 1, 2);
}

int MapSettings::SetDynamicTideAndCurrent(bool on) { return Store(mDynamicTideAndCurrent, on); }

int MapSettings::SetEasyViewMode(bool on) { return Store(mEasyView, on); }

int MapSettings::SetOverlayMode(MapOverlayMode mode) { return StoreEnum(mOverlayMode, mode, 0, 1); }

MapSettings::MapOverlayMode MapSettings::GetOverlayMode() const {
    return mMapMode == MapMode::Government ? MapOverlayMode::None : mOverlayMode;
}

int MapSettings::SetDepthContoursDensity(DepthContoursDensity density) {
    return StoreEnum(mDepthContoursDensity, density, 0, 3);
}

int MapSettings::SetAllDepthContours(bool on) { return Store(mAllDepthContours, on); }

int MapSettings::SetSeabedAreaEnabled(bool on) { return Store(mSeabedAreas, on); }

int MapSettings::SetInvertDepthShadingEnabled(bool on) { return Store(mInvertedDepthShading, on); }

int MapSettings::SetMultiDepthShadingEnabled(bool on) { return Store(mMultiDepthShading, on); }

int MapSettings::SetSatelliteOnLandEnabled(bool on) { return Store(mSatelliteOnLand, on); }

bool MapSettings::GetSatelliteOnLandEnabled() const {
    if (mMapMode != MapMode::Government && mOverlayMode == MapOverlayMode::Topdown &&
        mTopdownIndex == 0) {
        return false;
    }
    return mSatelliteOnLand;
}

int MapSettings::SetTopdownIndex(unsigned index) {
    if (index >= TopdownOverlay::GetOverlays().size()) return kRefused;
    return Store(mTopdownIndex, static_cast<uint32_t>(index));
}

std::vector<UNI::String> MapSettings::GetTopdownOverlays() const {
    std::vector<UNI::String> descriptions;
    for (const TopdownOverlay& overlay : TopdownOverlay::GetOverlays()) {
        descriptions.push_back(overlay.GetDescr());
    }
    return descriptions;
}

// ---------------------------------------------------------------- depth unit

void MapSettings::ApplyUnitBounds(const Limits& limits) {
    mDepthAreasMin = mShallowDepthLimit;
    mDepthAreasMax = limits.feet[kL1];
    mDepthContoursMin = mFishingMode ? mFishingRangeLower : mDepthAreas;
    mDepthContoursMax = limits.feet[kL1];
    mPoolWaterLevelMin = limits.feet[kL2];
    mPoolWaterLevelMax = limits.feet[kL3];
    mShallowDepthLimitMin = 0;
    mShallowDepthLimitMax = limits.feet[kL5];
    mFishingRangeLowerMin = mShallowDepthLimit;
    mFishingRangeLowerMax = limits.feet[kL4];
    mFishingRangeUpperMin = mShallowDepthLimit;
    mFishingRangeUpperMax = limits.feet[kL4];
    mShadingRangeMin = mShallowDepthLimit;
    mShadingRangeMax = limits.feet[kL6];
}

// Only the bounds follow the unit; stored values are not re-clamped (reading
// caps them at the new maximum). A unit without limits is refused: its depths
// would be bounded by another unit's limits.
int MapSettings::SetCurrentDepthUnit(DepthUnit unit) {
    if (UnitLimits(unit) == nullptr) return kRefused;
    if (unit == mCurrentDepthUnit) return kUnchanged;
    mCurrentDepthUnit = unit;
    ApplyUnitBounds(Limits(unit));
    return kChanged;
}

// ---------------------------------------------------------------- depths

void MapSettings::ReclampDepthContours() {
    mDepthContours = Clamp(mDepthContours, mDepthContoursMin, mDepthContoursMax);
}

// With fishing mode off the shading limit is where the contours start.
void MapSettings::ReclampDepthAreas() {
    mDepthAreas = Clamp(mDepthAreas, mDepthAreasMin, mDepthAreasMax);
    if (!mFishingMode) {
        mDepthContoursMin = mDepthAreas;
        ReclampDepthContours();
    }
}

int MapSettings::SetDepthContours(int value) {
    return Store(mDepthContours, Clamp(ConvertToFeet(value), mDepthContoursMin, mDepthContoursMax));
}

int MapSettings::GetDepthContours() const {
    return std::min(GetMaxDepthContour(), ConvertFromFeet(mDepthContours));
}

int MapSettings::GetMinDepthContour() const { return ConvertFromFeet(mDepthContoursMin); }

int MapSettings::GetMaxDepthContour() const { return ReportMax(mDepthContoursMax, kL1); }

int MapSettings::SetDepthAreas(int value) {
    const int feet = Clamp(ConvertToFeet(value), mDepthAreasMin, mDepthAreasMax);
    if (!mFishingMode) {
        mDepthContoursMin = feet;
        ReclampDepthContours();
    }
    return Store(mDepthAreas, feet);
}

int MapSettings::GetDepthAreas() const {
    return std::min(GetMaxDepthAreas(), ConvertFromFeet(mDepthAreas));
}

int MapSettings::GetMinDepthAreas() const { return ConvertFromFeet(mDepthAreasMin); }

int MapSettings::GetMaxDepthAreas() const { return ReportMax(mDepthAreasMax, kL1); }

int MapSettings::SetPoolWaterLevel(int value) {
    return Store(mPoolWaterLevel,
                 Clamp(ConvertToFeet(value), mPoolWaterLevelMin, mPoolWaterLevelMax));
}

int MapSettings::GetPoolWaterLevel() const {
    return std::min(GetMaxPoolWaterLevel(), ConvertFromFeet(mPoolWaterLevel));
}

// The water-level minimum is a limit below zero: it never reads beyond the
// unit's own whole value either.
int MapSettings::GetMinPoolWaterLevel() const {
    const int value = ConvertFromFeet(mPoolWaterLevelMin);
    const int* table = UnitLimits(mCurrentDepthUnit);
    return table != nullptr ? std::max(value, table[kL2]) : value;
}

int MapSettings::GetMaxPoolWaterLevel() const { return ReportMax(mPoolWaterLevelMax, kL3); }

// The shallow limit is the floor of depth areas, both fishing ends and the
// shading ranges, so each of them is pushed up with it; the result only
// reports whether the limit itself moved.
int MapSettings::SetShallowDepthLimit(int value) {
    const int shallow = Clamp(ConvertToFeet(value), mShallowDepthLimitMin, mShallowDepthLimitMax);
    mDepthAreasMin = shallow;
    mFishingRangeLowerMin = shallow;
    mFishingRangeUpperMin = shallow;
    mShadingRangeMin = shallow;
    ReclampDepthAreas();
    StoreFishingLowerFeet(mFishingRangeLower);
    StoreFishingUpperFeet(mFishingRangeUpper);
    std::vector<DepthShadingRange> ranges = mShadingRanges;
    if (ranges.empty()) ranges.push_back(DepthShadingRange{});
    BoundShadingRanges(ranges);
    mShadingRanges = std::move(ranges);
    return Store(mShallowDepthLimit, shallow);
}

int MapSettings::GetShallowDepthLimit() const {
    return std::min(GetMaxShallowDepthLimit(), ConvertFromFeet(mShallowDepthLimit));
}

int MapSettings::GetMinShallowDepthLimit() const { return ConvertFromFeet(mShallowDepthLimitMin); }

int MapSettings::GetMaxShallowDepthLimit() const { return ReportMax(mShallowDepthLimitMax, kL5); }

// The lower end never passes the upper one: a lower end above it raises it.
// In fishing mode the contours start at the lower end.
int MapSettings::StoreFishingLowerFeet(int feet) {
    const int lower = Clamp(feet, mFishingRangeLowerMin, mFishingRangeLowerMax);
    if (lower > mFishingRangeUpper) {
        mFishingRangeUpper = Clamp(lower, mFishingRangeUpperMin, mFishingRangeUpperMax);
    }
    if (mFishingMode) {
        mDepthContoursMin = lower;
        ReclampDepthContours();
    }
    return Store(mFishingRangeLower, lower);
}

// An upper end below the lower one takes the lower one down with it.
int MapSettings::StoreFishingUpperFeet(int feet) {
    const int upper = Clamp(feet, mFishingRangeUpperMin, mFishingRangeUpperMax);
    const int result = upper == mFishingRangeUpper ? kUnchanged : kChanged;
    if (upper < mFishingRangeLower) StoreFishingLowerFeet(upper);
    mFishingRangeUpper = upper;
    return result;
}

int MapSettings::SetFishingAreaRangeLower(int value) {
    return StoreFishingLowerFeet(ConvertToFeet(value));
}

int MapSettings::GetFishingAreaRangeLower() const {
    return std::min(GetMaxFishingAreaRangeLower(), ConvertFromFeet(mFishingRangeLower));
}

int MapSettings::GetMinFishingAreaRangeLower() const {
    return ConvertFromFeet(mFishingRangeLowerMin);
}

int MapSettings::GetMaxFishingAreaRangeLower() const {
    return ReportMax(mFishingRangeLowerMax, kL4);
}

int MapSettings::SetFishingAreaRangeUpper(int value) {
    return StoreFishingUpperFeet(ConvertToFeet(value));
}

int MapSettings::GetFishingAreaRangeUpper() const {
    return std::min(GetMaxFishingAreaRangeUpper(), ConvertFromFeet(mFishingRangeUpper));
}

int MapSettings::GetMinFishingAreaRangeUpper() const {
    return ConvertFromFeet(mFishingRangeUpperMin);
}

int MapSettings::GetMaxFishingAreaRangeUpper() const {
    return ReportMax(mFishingRangeUpperMax, kL4);
}

// The contours are re-set as the user would see them, through the current
// unit and back, so they land on a whole displayed value.
int MapSettings::SetFishingModeEnabled(bool on) {
    if (on == mFishingMode) return kUnchanged;
    mFishingMode = on;
    mDepthContoursMin = on ? mFishingRangeLower : mDepthAreas;
    mDepthContours =
        Clamp(ConvertToFeet(ConvertFromFeet(mDepthContours)), mDepthContoursMin, mDepthContoursMax);
    return kChanged;
}

// ---------------------------------------------------------------- shading ranges

std::vector<MapSettings::DepthShadingRange> MapSettings::ConvertToFeet(
    const std::vector<DepthShadingRange>& ranges) const {
    std::vector<DepthShadingRange> feet = ranges;
    if (mCurrentDepthUnit == DepthUnit::Feet) return feet;
    for (DepthShadingRange& r : feet) {
        r.lower = ConvertToFeet(r.lower);
        r.upper = ConvertToFeet(r.upper);
    }
    return feet;
}

std::vector<MapSettings::DepthShadingRange> MapSettings::ConvertFromFeet(
    const std::vector<DepthShadingRange>& ranges) const {
    std::vector<DepthShadingRange> shown = ranges;
    if (mCurrentDepthUnit == DepthUnit::Feet) return shown;
    const int max = GetMaxMultiDepthShadingRanges();
    for (DepthShadingRange& r : shown) {
        r.lower = ConvertFromFeet(r.lower);
        r.upper = std::min(ConvertFromFeet(r.upper), max);
    }
    return shown;
}

// The lower end is taken from the smaller end, so a reversed range collapses
// onto its upper end.
void MapSettings::BoundShadingRanges(std::vector<DepthShadingRange>& feet) const {
    for (DepthShadingRange& r : feet) {
        r.lower = Clamp(std::min(r.lower, r.upper), mShadingRangeMin, mShadingRangeMax);
        r.upper = Clamp(r.upper, mShadingRangeMin, mShadingRangeMax);
    }
}

int MapSettings::SetMultiDepthShadingRanges(const std::vector<DepthShadingRange>& ranges) {
    std::vector<DepthShadingRange> feet = ConvertToFeet(ranges);
    if (feet.empty()) feet.push_back(DepthShadingRange{});
    BoundShadingRanges(feet);
    mShadingRanges = std::move(feet);
    return kChanged;
}

std::vector<MapSettings::DepthShadingRange> MapSettings::GetMultiDepthShadingRanges() {
    if (mShadingRanges.empty()) {
        mShadingRanges.push_back(DepthShadingRange{});
        BoundShadingRanges(mShadingRanges);
    }
    return ConvertFromFeet(mShadingRanges);
}

int MapSettings::GetMinMultiDepthShadingRanges() const { return ConvertFromFeet(mShadingRangeMin); }

int MapSettings::GetMaxMultiDepthShadingRanges() const { return ReportMax(mShadingRangeMax, kL6); }

std::vector<MapSettings::DepthShadingRange> MapSettings::GetMultiDepthShadingDistinctRanges()
    const {
    std::vector<Orvane::DepthShadingRange> in;
    for (const DepthShadingRange& r : mShadingRanges) {
        if (!r.enabled) continue;
        in.push_back({r.colorIndex, static_cast<float>(r.lower), static_cast<float>(r.upper)});
    }
    std::vector<Orvane::DepthShadingRange> out;
    if (in.empty() || !Orvane::DepthShadingRange::MakeDistinct(in, out)) return {};

    std::vector<DepthShadingRange> feet;
    feet.reserve(out.size());
    for (const Orvane::DepthShadingRange& r : out) {
        DepthShadingRange range;
        range.colorIndex = r.colorIndex;
        range.lower = TruncateSaturated(r.from);
        range.upper = TruncateSaturated(r.to);
        feet.push_back(range);
    }
    return ConvertFromFeet(feet);
}

// ---------------------------------------------------------------- colours

bool MapSettings::SliderColor(uint32_t entry, Velmarsh::Daz::Image::Color& out) const {
    const auto [found, palette] = Orvane::OrvDraw::GetPalette();
    if (!found) return false;
    const auto it = palette.chart.find(entry);
    if (it == palette.chart.end()) return false;
    out = it->second;
    return true;
}

bool MapSettings::GetDepthContoursSliderColor(Velmarsh::Daz::Image::Color& out) const {
    return SliderColor(6, out);
}

bool MapSettings::GetDepthShadingSliderColor(Velmarsh::Daz::Image::Color& out) const {
    return SliderColor(2, out);
}

bool MapSettings::GetPoolWaterLevelSliderColor_Land(Velmarsh::Daz::Image::Color& out) const {
    return SliderColor(0, out);
}

bool MapSettings::GetPoolWaterLevelSliderColor_Water(Velmarsh::Daz::Image::Color& out) const {
    return SliderColor(2, out);
}

// Stored colours may have passed through lossy pixel formats, hence the
// small tolerance per channel.
unsigned MapSettings::MapIndexFromColor(unsigned color) const {
    constexpr int kTolerance = 2;
    const auto [found, colors] = Orvane::OrvDraw::GetFishingRangesColors();
    if (!found) return 0;
    for (size_t i = 0; i < colors.size(); ++i) {
        bool close = true;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>((colors[i] >> shift) & 0xFFu);
            const int b = static_cast<int>((color >> shift) & 0xFFu);
            if (std::abs(a - b) > kTolerance) close = false;
        }
        if (close) return static_cast<unsigned>(i);
    }
    return 0;
}

// Used after a JSON document was applied: its depths come as they were
// stored, possibly under other limits, so each is brought into the bounds of
// the current unit in the order the setters keep them.
void MapSettings::BringIntoBounds() {
    if (UnitLimits(mCurrentDepthUnit) != nullptr) ApplyUnitBounds(Limits(mCurrentDepthUnit));
    mShallowDepthLimit = Clamp(mShallowDepthLimit, mShallowDepthLimitMin, mShallowDepthLimitMax);
    mDepthAreasMin = mShallowDepthLimit;
    mFishingRangeLowerMin = mShallowDepthLimit;
    mFishingRangeUpperMin = mShallowDepthLimit;
    mShadingRangeMin = mShallowDepthLimit;
    ReclampDepthAreas();
    mPoolWaterLevel = Clamp(mPoolWaterLevel, mPoolWaterLevelMin, mPoolWaterLevelMax);
    StoreFishingLowerFeet(mFishingRangeLower);
    StoreFishingUpperFeet(mFishingRangeUpper);
    mDepthContoursMin = mFishingMode ? mFishingRangeLower : mDepthAreas;
    ReclampDepthContours();
    BoundShadingRanges(mShadingRanges);
}
