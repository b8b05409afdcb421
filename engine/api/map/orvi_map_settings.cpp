/*
 * Wraps one engine map-settings record and moves its values between callers, JSON text and a keyed
 * archive. Callers' numbers are folded into the known enumeration values on the way in and again
 * on the way out, while the archive stores the record's raw values and feeds them back through the
 * record's setters. Fishing ranges are converted field by field between the record's own range
 * type and the archivable one, and comparison works on the converted, folded values. Decoding has
 * to set the depth unit before any depth, and RegisterArchiveClasses supplies the factories that
 * turn archived class names back into objects.
 */
#include "engine/api/map/orvi_map_settings.h"

#include "engine/draw/orv_draw.h"

namespace {

// Shared by the encoder and by both the presence test and the read in the decoder, so the three
// cannot drift apart.
constexpr const char* kFishingRangesKey = "kMS_FishingRanges";

}  // namespace

// The key strings are the stored format and must match initWithCoder letter for letter. If one
// side alone is respelled, the decoder finds the key absent and silently keeps the default.
void OrviFishingRange::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    encoder.EncodeBool("kIsEnabled", isEnabled);
    encoder.EncodeInteger("kLoewr", lower);
    encoder.EncodeInteger("kUpper", upper);
    encoder.EncodeInteger("kColorIndex", colorIndex);
    encoder.EncodeString("kName", name);
}

// An absent key keeps the member's initial value, so a range archived without kIsEnabled comes
// back enabled. A key that is present but cannot be read as its type gives a null result for the
// whole range, never a half-filled one.
std::shared_ptr<OrviFishingRange> OrviFishingRange::initWithCoder(host::ArchiveDecoder& decoder) {
    auto range = std::make_shared<OrviFishingRange>();
    if (decoder.Contains("kIsEnabled")) {
        const std::optional<bool> enabled = decoder.DecodeBool("kIsEnabled");
        if (!enabled) return nullptr;
        range->isEnabled = *enabled;
    }
    // Each pair ties a key to a pointer into the new range, so both depths follow the same absent,
    // refused or stored path. The pair is copied per pass, but the write through the pointer still
    // lands in the range.
    for (auto [key, field] :
         {std::pair{"kLoewr", &range->lower}, std::pair{"kUpper", &range->upper}}) {
        if (!decoder.Contains(key)) continue;
        const std::optional<std::int32_t> value = decoder.DecodeInt32(key);
        if (!value) return nullptr;
        *field = *value;
    }
    if (decoder.Contains("kColorIndex")) {
        // Read as 64 bits because the index is unsigned 32-bit: 4294967295 is valid here but would
        // not fit a signed 32-bit read. The bounds test must precede the cast, which would
        // otherwise wrap -1 to 4294967295.
        const std::optional<std::int64_t> index = decoder.DecodeInteger("kColorIndex");
        if (!index || *index < 0 || *index > 0xFFFFFFFFll) return nullptr;
        range->colorIndex = static_cast<std::uint32_t>(*index);
    }
    if (decoder.Contains("kName")) {
        std::optional<std::string> name = decoder.DecodeString("kName");
        if (!name) return nullptr;
        range->name = std::move(*name);
    }
    return range;
}

// The steps mode belongs to the record type, not to this object, so constructing one instance
// affects every MapSettings user.
OrviMapSettings::OrviMapSettings() { MapSettings::SetStepsMode(true); }

// Delegates first so the steps mode is already on when the given record replaces the default one.
OrviMapSettings::OrviMapSettings(const MapSettings& record) : OrviMapSettings() {
    mRecord = record;
}

OrviMapSettings OrviMapSettings::initWithEncodedString(const std::string& text) {
    // The result of the read is not passed on, so a caller cannot tell refused text from text that
    // spells out the defaults.
    OrviMapSettings settings;
    // All or nothing: a refused text leaves the defaults.
    settings.mRecord.FromJson(text);
    return settings;
}

std::optional<std::string> OrviMapSettings::encodedString() const {
    UNI::String text;
    // No value means the record could not be written as JSON; the text is not used in that case.
    if (!mRecord.ToJson(text)) return std::nullopt;
    // One line of text: the stored parameter ends with its line feed.
    std::string json = text.cString();
    // Appends a line feed only when the text lacks one, so text that already ends in one is not
    // given a second. The empty test must come first, since back() on an empty string is
    // undefined.
    if (json.empty() || json.back() != '\n') json.push_back('\n');
    return json;
}

void OrviMapSettings::SetMapSettingType(std::int32_t type) {
    // The record type has a single settings type so far; the switch is kept
    // for callers and changes nothing in the record until a second exists.
    (void)type;
}

std::vector<std::uint32_t> OrviMapSettings::GetFishingRangesColors() {
    const auto [found, colours] = Orvane::OrvDraw::GetFishingRangesColors();
    // The colours count only when the drawing reports success; otherwise callers see an empty
    // palette, which activeRangeDefaultColor turns into no value.
    return found ? colours : std::vector<std::uint32_t>{};
}

std::optional<std::uint32_t> OrviMapSettings::activeRangeDefaultColor() {
    const std::vector<std::uint32_t> colours = GetFishingRangesColors();
    if (colours.empty()) return std::nullopt;
    return colours.front();
}

// Folding on read matters even though the setter folds too, because the record can also be filled
// from JSON, an archive or setMapSettings. A stored 0 or 7 is reported as 1.
std::int32_t OrviMapSettings::currentDepthUnit() const {
    const auto unit = static_cast<std::int32_t>(mRecord.GetCurrentDepthUnit());
    return unit == 2 || unit == 3 ? unit : 1;
}

void OrviMapSettings::setCurrentDepthUnit(std::int32_t unit) {
    // Folded before the cast, so the record never receives an unlisted unit from here: -1 is
    // stored as 1.
    if (unit != 2 && unit != 3) unit = 1;
    mRecord.SetCurrentDepthUnit(static_cast<Orvane::DepthUnit>(unit));
}

std::int32_t OrviMapSettings::depthContoursDensity() const {
    const auto density = static_cast<std::int32_t>(mRecord.GetDepthContoursDensity());
    // Here 3 is both a value of its own and the fallback, so 3, 4 and -1 all read as 3.
    return density >= 0 && density <= 2 ? density : 3;
}

void OrviMapSettings::setDepthContoursDensity(std::int32_t density) {
    if (density < 0 || density > 2) density = 3;
    mRecord.SetDepthContoursDensity(static_cast<MapSettings::DepthContoursDensity>(density));
}

std::int32_t OrviMapSettings::presentationType() const {
    // The fallback is 2 rather than 0, unlike the map mode and overlay mode below.
    return static_cast<std::int32_t>(mRecord.GetPresentationType()) == 1 ? 1 : 2;
}

void OrviMapSettings::setPresentationType(std::int32_t type) {
    mRecord.SetPresentationType(static_cast<Orvane::PresentationType>(type == 1 ? 1 : 2));
}

std::int32_t OrviMapSettings::mapMode() const {
    const auto mode = static_cast<std::int32_t>(mRecord.GetMapMode());
    return mode == 1 || mode == 2 ? mode : 0;
}

void OrviMapSettings::setMapMode(std::int32_t mode) {
    if (mode != 1 && mode != 2) mode = 0;
    mRecord.SetMapMode(static_cast<MapSettings::MapMode>(mode));
}

std::int32_t OrviMapSettings::mapOverlayMode() const {
    return static_cast<std::int32_t>(mRecord.GetOverlayMode()) == 1 ? 1 : 0;
}

void OrviMapSettings::setMapOverlayMode(std::int32_t mode) {
    mRecord.SetOverlayMode(static_cast<MapSettings::MapOverlayMode>(mode == 1 ? 1 : 0));
}

std::vector<OrviFishingRange> OrviMapSettings::fishingRanges() const {
    // The copy also lets this method stay const, since the conversion never touches the stored
    // record.
    MapSettings record = mRecord;  // the record's getter converts on a copy
    std::vector<OrviFishingRange> out;
    for (const MapSettings::DepthShadingRange& r : record.GetMultiDepthShadingRanges()) {
        OrviFishingRange range;
        range.isEnabled = r.enabled;
        range.lower = r.lower;
        range.upper = r.upper;
        range.colorIndex = r.colorIndex;
        range.name = r.name.cString();
        out.push_back(std::move(range));
    }
    return out;
}

// Builds the full list before handing it over, so the record gets one replacement rather than a
// series of edits; an empty input is passed on as an empty list. Depths are taken as being in the
// record's current unit, so set the unit first when changing both.
void OrviMapSettings::setFishingRanges(const std::vector<OrviFishingRange>& ranges) {
    std::vector<MapSettings::DepthShadingRange> records;
    records.reserve(ranges.size());
    for (const OrviFishingRange& r : ranges) {
        MapSettings::DepthShadingRange record;
        record.enabled = r.isEnabled;
        record.name = UNI::String(r.name.c_str(), -1);
        record.colorIndex = r.colorIndex;
        record.lower = r.lower;
        record.upper = r.upper;
        records.push_back(std::move(record));
    }
    mRecord.SetMultiDepthShadingRanges(records);
}

std::vector<OrviFishingRangePreview> OrviMapSettings::fishingRangesPreview(
    const std::vector<std::uint32_t>& palette) const {
    std::vector<OrviFishingRangePreview> out;
    // Uses the record's distinct ranges rather than the list fishingRanges returns, so positions
    // and count need not match between the two.
    for (const MapSettings::DepthShadingRange& r : mRecord.GetMultiDepthShadingDistinctRanges()) {
        OrviFishingRangePreview preview;
        preview.isEnabled = r.enabled;
        preview.lower = r.lower;
        preview.upper = r.upper;
        preview.colorIndex = r.colorIndex;
        preview.name = r.name.cString();
        // An index past the palette leaves the colour unset instead of reading out of bounds: with
        // 5 colours, index 4 gets the last one and index 5 gets none.
        if (r.colorIndex < palette.size()) preview.color = palette[r.colorIndex];
        out.push_back(std::move(preview));
    }
    return out;
}

// Returns 0 when nothing compared differs, otherwise the OR of the bits: a changed depth unit and
// map mode give 0x2 | 0x2000 = 0x2002. Going through the folding getters means raw values that
// read alike, such as units 0 and 1, set no bit.
std::int32_t OrviMapSettings::compare(const OrviMapSettings& o) const {
    std::int32_t mask = 0;
    auto differs = [&mask](bool different, std::int32_t bit) {
        if (different) mask |= bit;
    };
    differs(currentDepthUnit() != o.currentDepthUnit(), kChangedDepthUnit);
    differs(depthContoursDensity() != o.depthContoursDensity(), kChangedContoursDensity);
    differs(easyViewEnabled() != o.easyViewEnabled(), kChangedEasyView);
    differs(depthContours() != o.depthContours(), kChangedDepthContours);
    differs(depthContoursAll() != o.depthContoursAll(), kChangedDepthContoursAll);
    differs(depthAreas() != o.depthAreas(), kChangedDepthAreas);
    differs(poolWaterLevel() != o.poolWaterLevel(), kChangedPoolWaterLevel);
    differs(shallowDepthLimit() != o.shallowDepthLimit(), kChangedShallowDepthLimit);
    differs(seabedAreaEnabled() != o.seabedAreaEnabled(), kChangedSeabed);
    differs(fishingModeEnabled() != o.fishingModeEnabled(), kChangedFishingMode);
    const std::vector<OrviFishingRange> mine = fishingRanges();
    const std::vector<OrviFishingRange> theirs = o.fishingRanges();
    // Ranges are matched by position, so the same ranges in another order count as changed. The
    // size test comes first and also stops the loop, which keeps theirs[i] within bounds; renaming
    // a range alone sets no bit.
    bool rangesEqual = mine.size() == theirs.size();
    for (std::size_t i = 0; rangesEqual && i < mine.size(); ++i) {
        rangesEqual = mine[i].isEqual(theirs[i]);
    }
    differs(!rangesEqual, kChangedFishingRanges);
    differs(invertSeaColor() != o.invertSeaColor(), kChangedInvertSeaColor);
    differs(mapMode() != o.mapMode(), kChangedMapMode);
    differs(shallowOverlayEnabled() != o.shallowOverlayEnabled(), kChangedShallowOverlay);
    differs(presentationType() != o.presentationType(), kChangedPresentation);
    differs(dynamicTideAndCurrentEnabled() != o.dynamicTideAndCurrentEnabled(),
            kChangedDynamicTideCurrent);
    differs(mapOverlayMode() != o.mapOverlayMode(), kChangedOverlayMode);
    differs(satelliteImageryOnlandModeEnabled() != o.satelliteImageryOnlandModeEnabled(),
            kChangedSatelliteOnLand);
    return mask;
}

// Depths are written in the current unit, which is why the unit is stored with them. The top-down
// index is not written, so a decoded object has the default one.
void OrviMapSettings::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    // Values read from the record directly, not normalised.
    encoder.EncodeInteger("kMS_DepthUnit",
                          static_cast<std::int32_t>(mRecord.GetCurrentDepthUnit()));
    encoder.EncodeBool("kMS_EasyViewMode", mRecord.GetEasyViewMode());
    encoder.EncodeBool("kMS_SatelliteOnLandMode", mRecord.GetSatelliteOnLandEnabled());
    encoder.EncodeInteger("kMS_DepthContourDensity",
                          static_cast<std::int32_t>(mRecord.GetDepthContoursDensity()));
    encoder.EncodeInteger("kMS_DepthContours", mRecord.GetDepthContours());
    encoder.EncodeBool("kMS_AllDepthContours", mRecord.IsAllDepthcontoursEnabled());
    encoder.EncodeInteger("kMS_DepthAreas", mRecord.GetDepthAreas());
    encoder.EncodeInteger("kMS_PoolWaterLevel", mRecord.GetPoolWaterLevel());
    encoder.EncodeInteger("kMS_ShallowDepthLimit", mRecord.GetShallowDepthLimit());
    encoder.EncodeBool("kMS_SeabedAreaEnabled", mRecord.GetSeabedAreaEnabled());
    encoder.EncodeBool("kMS_FishingModeEnabled", mRecord.GetMultiDepthShadingEnabled());
    encoder.EncodeBool("kMS_InvertSeaColor", mRecord.GetInvertDepthShadingEnabled());
    // The archive takes shared objects, so each range is copied into its own; they hold no link to
    // the record.
    std::vector<std::shared_ptr<OrviFishingRange>> ranges;
    for (const OrviFishingRange& r : fishingRanges()) {
        ranges.push_back(std::make_shared<OrviFishingRange>(r));
    }
    encoder.EncodeObjects(kFishingRangesKey, ranges);
    encoder.EncodeInteger("kMS_MapMode", static_cast<std::int32_t>(mRecord.GetMapMode()));
    encoder.EncodeBool("kMS_ShallowOverlayEnabled", mRecord.GetShallowOverlayEnabled());
    encoder.EncodeInteger("kMS_PresentationType",
                          static_cast<std::int32_t>(mRecord.GetPresentationType()));
    encoder.EncodeBool("kMS_DynamicTideAndCurrentEnabled", mRecord.GetDynamicTideAndCurrent());
    encoder.EncodeInteger("kMS_MapOverlayMode",
                          static_cast<std::int32_t>(mRecord.GetOverlayMode()));
}

std::shared_ptr<OrviMapSettings> OrviMapSettings::initWithCoder(host::ArchiveDecoder& decoder) {
    auto settings = std::make_shared<OrviMapSettings>();
    // An alias into the new object, so the direct setter calls below and setFishingRanges further
    // down fill the same record.
    MapSettings& r = settings->mRecord;
    bool refused = false;
    // A missing key reads as 0 or false; a present key of another type
    // refuses the whole record.
    auto integer = [&](const char* key) -> std::int32_t {
        // The 0 is still handed to the setter, so a missing key does not mean the constructed
        // default is kept: without kMS_DepthContourDensity the setter is asked for density 0.
        if (!decoder.Contains(key)) return 0;
        const std::optional<std::int32_t> v = decoder.DecodeInt32(key);
        if (!v) refused = true;
        return v.value_or(0);
    };
    auto boolean = [&](const char* key) -> bool {
        if (!decoder.Contains(key)) return false;
        const std::optional<bool> v = decoder.DecodeBool(key);
        if (!v) refused = true;
        return v.value_or(false);
    };
    // The depth unit first: the other depths are read in it. The record's
    // setters refuse values outside their ranges and clamp depths.
    r.SetCurrentDepthUnit(static_cast<Orvane::DepthUnit>(integer("kMS_DepthUnit")));
    r.SetShallowDepthLimit(integer("kMS_ShallowDepthLimit"));
    r.SetEasyViewMode(boolean("kMS_EasyViewMode"));
    r.SetSatelliteOnLandEnabled(boolean("kMS_SatelliteOnLandMode"));
    r.SetDepthContoursDensity(
        static_cast<MapSettings::DepthContoursDensity>(integer("kMS_DepthContourDensity")));
    r.SetDepthAreas(integer("kMS_DepthAreas"));
    r.SetMultiDepthShadingEnabled(boolean("kMS_FishingModeEnabled"));
    r.SetDepthContours(integer("kMS_DepthContours"));
    r.SetAllDepthContours(boolean("kMS_AllDepthContours"));
    r.SetPoolWaterLevel(integer("kMS_PoolWaterLevel"));
    r.SetSeabedAreaEnabled(boolean("kMS_SeabedAreaEnabled"));
    r.SetInvertDepthShadingEnabled(boolean("kMS_InvertSeaColor"));
    // Unlike the single values, a missing list calls no setter and leaves the record's initial
    // ranges in place. A stored empty list does replace them.
    if (decoder.Contains(kFishingRangesKey)) {
        const auto ranges = decoder.DecodeObjects<OrviFishingRange>(kFishingRangesKey);
        if (!ranges) {
            refused = true;
        } else {
            std::vector<OrviFishingRange> values;
            for (const auto& range : *ranges) values.push_back(*range);
            // Must stay after the depth unit is set, because the range depths are numbers in that
            // unit.
            settings->setFishingRanges(values);
        }
    }
    r.SetMapMode(static_cast<MapSettings::MapMode>(integer("kMS_MapMode")));
    r.SetShallowOverlayEnabled(boolean("kMS_ShallowOverlayEnabled"));
    r.SetPresentationType(static_cast<Orvane::PresentationType>(integer("kMS_PresentationType")));
    r.SetDynamicTideAndCurrent(boolean("kMS_DynamicTideAndCurrentEnabled"));
    r.SetOverlayMode(static_cast<MapSettings::MapOverlayMode>(integer("kMS_MapOverlayMode")));
    // Checked once, after every key has been read, so one unreadable value anywhere discards the
    // whole object.
    if (refused) return nullptr;
    return settings;
}

// Both classes are needed: archived settings contain range objects, which are rebuilt by their own
// class name. Call this before decoding through the registry.
void OrviMapSettings::RegisterArchiveClasses() {
    host::ArchiveClassRegistry& registry = host::ArchiveClassRegistry::Shared();
    registry.Register(kClassName,
                      [](host::ArchiveDecoder& decoder) -> std::shared_ptr<host::Archivable> {
                          return initWithCoder(decoder);
                      });
    registry.Register(OrviFishingRange::kClassName,
                      [](host::ArchiveDecoder& decoder) -> std::shared_ptr<host::Archivable> {
                          return OrviFishingRange::initWithCoder(decoder);
                      });
}
