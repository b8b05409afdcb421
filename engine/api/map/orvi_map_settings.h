#pragma once
// The user's chart display settings as the programming interface hands them
// out: one engine MapSettings record (values, limits, unit conversions) with
// normalised enumerations, a JSON text form (the facade's "mapSettings"
// parameter), keyed archiving and a difference mask. A plain value holder:
// the facade keeps one behind its lock and hands out copies.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/settings/map_settings.h"
#include "host/archive/host_archiver.h"

// One fishing (multi-depth shading) range, depths in the current unit.
class OrviFishingRange : public host::Archivable {
public:
    static constexpr const char* kClassName = "OrviFishingRange";

    bool isEnabled = true;
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    std::uint32_t colorIndex = 0;
    std::string name;

    // Same enabled flag, depths and colour index; the name is not compared.
    bool isEqual(const OrviFishingRange& other) const {
        return isEnabled == other.isEnabled && lower == other.lower && upper == other.upper &&
               colorIndex == other.colorIndex;
    }

    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;
    static std::shared_ptr<OrviFishingRange> initWithCoder(host::ArchiveDecoder& decoder);
};

// A range with its display colour (0xAARRGGBB), none when its colour index
// lies beyond the palette.
class OrviFishingRangePreview : public OrviFishingRange {
public:
    std::optional<std::uint32_t> color;
};

class OrviMapSettings : public host::Archivable {
public:
    static constexpr const char* kClassName = "OrviMapSettings";

    // Difference-mask bits of compare (0x1 is never set; the top-down index
    // is not compared).
    enum ChangeBit : std::int32_t {
        kChangedDepthUnit = 0x2,
        kChangedContoursDensity = 0x4,
        kChangedEasyView = 0x8,
        kChangedDepthContours = 0x10,
        kChangedDepthContoursAll = 0x20,
        kChangedDepthAreas = 0x40,
        kChangedPoolWaterLevel = 0x80,
        kChangedShallowDepthLimit = 0x100,
        kChangedSeabed = 0x200,
        kChangedFishingMode = 0x400,
        kChangedFishingRanges = 0x800,
        kChangedInvertSeaColor = 0x1000,
        kChangedMapMode = 0x2000,
        kChangedShallowOverlay = 0x4000,
        kChangedPresentation = 0x8000,
        kChangedDynamicTideCurrent = 0x10000,
        kChangedOverlayMode = 0x20000,
        kChangedSatelliteOnLand = 0x40000,
    };

    // A record with its defaults; turns the record type's steps mode on.
    OrviMapSettings();
    explicit OrviMapSettings(const MapSettings& record);
    // The defaults, then the record read from the JSON text when it is
    // accepted (the record keeps the defaults otherwise).
    static OrviMapSettings initWithEncodedString(const std::string& text);
    // The JSON text of the record.
    std::optional<std::string> encodedString() const;
    // The record type's settings type (1 on, anything else off).
    static void SetMapSettingType(std::int32_t type);

    MapSettings mapSettings() const { return mRecord; }
    void setMapSettings(const MapSettings& record) { mRecord = record; }

    std::int32_t compare(const OrviMapSettings& other) const;

    // The fishing-range palette of the current display mode (0xAARRGGBB);
    // empty when the drawing has none. The default range colour is its first.
    static std::vector<std::uint32_t> GetFishingRangesColors();
    static std::optional<std::uint32_t> activeRangeDefaultColor();

    // 2 and 3 pass, anything else is 1.
    std::int32_t currentDepthUnit() const;
    void setCurrentDepthUnit(std::int32_t unit);
    // 0..2 pass, anything else is 3.
    std::int32_t depthContoursDensity() const;
    void setDepthContoursDensity(std::int32_t density);
    bool easyViewEnabled() const { return mRecord.GetEasyViewMode(); }
    void setEasyViewEnabled(bool on) { mRecord.SetEasyViewMode(on); }
    bool satelliteImageryOnlandModeEnabled() const { return mRecord.GetSatelliteOnLandEnabled(); }
    void setSatelliteImageryOnlandModeEnabled(bool on) { mRecord.SetSatelliteOnLandEnabled(on); }
    std::int32_t depthContours() const { return mRecord.GetDepthContours(); }
    void setDepthContours(std::int32_t value) { mRecord.SetDepthContours(value); }
    std::int32_t depthContoursMin() const { return mRecord.GetMinDepthContour(); }
    std::int32_t depthContoursMax() const { return mRecord.GetMaxDepthContour(); }
    bool depthContoursAll() const { return mRecord.IsAllDepthcontoursEnabled(); }
    void setDepthContoursAll(bool on) { mRecord.SetAllDepthContours(on); }
    std::int32_t depthAreas() const { return mRecord.GetDepthAreas(); }
    void setDepthAreas(std::int32_t value) { mRecord.SetDepthAreas(value); }
    std::int32_t depthAreasMin() const { return mRecord.GetMinDepthAreas(); }
    std::int32_t depthAreasMax() const { return mRecord.GetMaxDepthAreas(); }
    std::int32_t poolWaterLevel() const { return mRecord.GetPoolWaterLevel(); }
    void setPoolWaterLevel(std::int32_t value) { mRecord.SetPoolWaterLevel(value); }
    std::int32_t poolWaterLevelMin() const { return mRecord.GetMinPoolWaterLevel(); }
    std::int32_t poolWaterLevelMax() const { return mRecord.GetMaxPoolWaterLevel(); }
    std::int32_t shallowDepthLimit() const { return mRecord.GetShallowDepthLimit(); }
    void setShallowDepthLimit(std::int32_t value) { mRecord.SetShallowDepthLimit(value); }
    std::int32_t shallowDepthLimitMin() const { return mRecord.GetMinShallowDepthLimit(); }
    std::int32_t shallowDepthLimitMax() const { return mRecord.GetMaxShallowDepthLimit(); }
    bool seabedAreaEnabled() const { return mRecord.GetSeabedAreaEnabled(); }
    void setSeabedAreaEnabled(bool on) { mRecord.SetSeabedAreaEnabled(on); }
    // The multi-depth shading switch.
    bool fishingModeEnabled() const { return mRecord.GetMultiDepthShadingEnabled(); }
    void setFishingModeEnabled(bool on) { mRecord.SetMultiDepthShadingEnabled(on); }
    std::vector<OrviFishingRange> fishingRanges() const;
    void setFishingRanges(const std::vector<OrviFishingRange>& ranges);
    // The record's distinct ranges with their palette colours.
    std::vector<OrviFishingRangePreview> fishingRangesPreview(
        const std::vector<std::uint32_t>& palette) const;
    std::int32_t minMultiDepthShadingRanges() const {
        return mRecord.GetMinMultiDepthShadingRanges();
    }
    std::int32_t maxMultiDepthShadingRanges() const {
        return mRecord.GetMaxMultiDepthShadingRanges();
    }
    bool invertSeaColor() const { return mRecord.GetInvertDepthShadingEnabled(); }
    void setInvertSeaColor(bool on) { mRecord.SetInvertDepthShadingEnabled(on); }
    bool shallowOverlayEnabled() const { return mRecord.GetShallowOverlayEnabled(); }
    void setShallowOverlayEnabled(bool on) { mRecord.SetShallowOverlayEnabled(on); }
    // 1 passes, anything else is 2.
    std::int32_t presentationType() const;
    void setPresentationType(std::int32_t type);
    bool dynamicTideAndCurrentEnabled() const { return mRecord.GetDynamicTideAndCurrent(); }
    void setDynamicTideAndCurrentEnabled(bool on) { mRecord.SetDynamicTideAndCurrent(on); }
    // 1 and 2 pass, anything else is 0.
    std::int32_t mapMode() const;
    void setMapMode(std::int32_t mode);
    // 1 passes, anything else is 0.
    std::int32_t mapOverlayMode() const;
    void setMapOverlayMode(std::int32_t mode);
    std::uint32_t topdownIndex() const { return mRecord.GetTopdownIndex(); }
    void setTopdownIndex(std::uint32_t index) { mRecord.SetTopdownIndex(index); }

    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;
    // The defaults, then each archived value through the record's own
    // setters, depth unit first (the other depths are read in it). A missing
    // key reads as 0 or false; a key of the wrong type refuses the record.
    static std::shared_ptr<OrviMapSettings> initWithCoder(host::ArchiveDecoder& decoder);
    // Registers the settings and the fishing range with the shared archive
    // class registry (idempotent).
    static void RegisterArchiveClasses();

private:
    MapSettings mRecord;
};
