// The JSON text of the map settings, which the app stores and gives back.
// Depths travel in feet. The reader checks the whole document before it
// applies any of it, so a refused document changes nothing.

#include <json/json.h>

#include <cstring>
#include <exception>
#include <limits>
#include <memory>

#include "engine/downloads/topdown_overlay.h"
#include "engine/foundation/settings/map_settings.h"

namespace {

constexpr int kJsonVersion = 1;

const char* const kRequiredBools[] = {
    "easyview",
    "shallow_overlay_enabled",
    "dynamic_tc",
    "depth_contours_all",
    "seabed",
    "fishing_mode",
    "multi_depth_shading_enabled",
    "invert_depth_color_enabled",
};

const char* const kRequiredInts[] = {
    "map_mode",
    "overlay",
    "presentation_type",
    "depth_contours_density",
    "depth_contours",
    "depth_areas",
    "pool_water_level",
    "shallow_depth_limit",
    "fishing_range_lower",
    "fishing_range_upper",
};

const char* const kRanges = "multi_depth_shading_ranges";

const Json::Value* Member(const Json::Value& object, const char* key) {
    return object.find(key, key + std::strlen(key));
}

// A colour may have been written as a signed 32-bit number; either form
// names the same 32 bits.
bool IsColorValue(const Json::Value& v) { return v.isInt() || v.isUInt(); }

unsigned ColorValue(const Json::Value& v) {
    return v.isUInt() ? v.asUInt() : static_cast<unsigned>(v.asInt());
}

bool InRange(const Json::Value& v, int min, int max) {
    return v.asInt() >= min && v.asInt() <= max;
}

// Each member a range object may carry: absent ones take their defaults,
// present ones must have the right type.
bool IsValidRange(const Json::Value& range) {
    if (!range.isObject()) return false;
    const Json::Value* enabled = Member(range, "enabled");
    const Json::Value* name = Member(range, "name");
    const Json::Value* lower = Member(range, "lower");
    const Json::Value* upper = Member(range, "upper");
    const Json::Value* colorIndex = Member(range, "color_index");
    const Json::Value* color = Member(range, "color");
    return (enabled == nullptr || enabled->isBool()) && (name == nullptr || name->isString()) &&
           (lower == nullptr || lower->isInt()) && (upper == nullptr || upper->isInt()) &&
           (colorIndex == nullptr || colorIndex->isUInt()) &&
           (color == nullptr || IsColorValue(*color));
}

// The document is accepted when it says it is valid, or when it is in feet
// (or names no unit at all); the required members must all be there with the
// types the writer gives them, and the enumerations within their values.
bool IsAcceptable(const Json::Value& root) {
    if (!root.isObject()) return false;

    const Json::Value* valid = Member(root, "valid");
    const Json::Value* unit = Member(root, "current_depth_unit");
    const Json::Value* version = Member(root, "version");
    if (valid != nullptr && !valid->isBool()) return false;
    if (unit != nullptr && !unit->isInt()) return false;
    if (version != nullptr && !version->isInt()) return false;
    const bool accepted = (valid != nullptr && valid->asBool()) || unit == nullptr ||
                          unit->asInt() == static_cast<int>(Orvane::DepthUnit::Feet);
    if (!accepted) return false;
    if (unit != nullptr && !InRange(*unit, 1, 3)) return false;

    for (const char* key : kRequiredBools) {
        const Json::Value* v = Member(root, key);
        if (v == nullptr || !v->isBool()) return false;
    }
    for (const char* key : kRequiredInts) {
        const Json::Value* v = Member(root, key);
        if (v == nullptr || !v->isInt()) return false;
    }
    const Json::Value* ranges = Member(root, kRanges);
    if (ranges == nullptr || !ranges->isArray()) return false;
    for (const Json::Value& range : *ranges) {
        if (!IsValidRange(range)) return false;
    }
    const Json::Value* satellite = Member(root, "satellite_on_land_enabled");
    if (satellite != nullptr && !satellite->isBool()) return false;
    const Json::Value* topdown = Member(root, "topdown_index");
    if (topdown != nullptr && !topdown->isUInt()) return false;

    if (!InRange(root["map_mode"], 0, 2)) return false;
    if (!InRange(root["depth_contours_density"], 0, 3)) return false;
    if (!InRange(root["presentation_type"], 1, 2)) return false;
    // Only the current form stores the overlay mode as it stands; older
    // forms are translated below.
    if (version != nullptr && version->asInt() == kJsonVersion && !InRange(root["overlay"], 0, 1)) {
        return false;
    }
    return true;
}

bool Parse(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        // The reader throws when nesting passes its stack limit.
        return false;
    }
}

}  // namespace

bool MapSettings::ToJson(UNI::String& out) const {
    Json::Value root(Json::objectValue);
    root["version"] = kJsonVersion;
    root["valid"] = true;
    root["current_depth_unit"] = static_cast<int>(mCurrentDepthUnit);
    root["map_mode"] = static_cast<int>(mMapMode);
    root["shallow_overlay_enabled"] = mShallowOverlay;
    root["presentation_type"] = static_cast<int>(mPresentationType);
    root["dynamic_tc"] = mDynamicTideAndCurrent;
    root["easyview"] = mEasyView;
    root["overlay"] = static_cast<int>(mOverlayMode);
    root["topdown_index"] = Json::UInt(mTopdownIndex);
    root["depth_contours_density"] = static_cast<int>(mDepthContoursDensity);
    root["depth_contours"] = mDepthContours;
    root["depth_contours_all"] = mAllDepthContours;
    root["depth_areas"] = mDepthAreas;
    root["pool_water_level"] = mPoolWaterLevel;
    root["shallow_depth_limit"] = mShallowDepthLimit;
    root["seabed"] = mSeabedAreas;
    root["fishing_mode"] = mFishingMode;
    root["fishing_range_lower"] = mFishingRangeLower;
    root["fishing_range_upper"] = mFishingRangeUpper;
    root["multi_depth_shading_enabled"] = mMultiDepthShading;
    root["invert_depth_color_enabled"] = mInvertedDepthShading;
    root["satellite_on_land_enabled"] = mSatelliteOnLand;
    Json::Value& ranges = root[kRanges] = Json::Value(Json::arrayValue);
    for (const DepthShadingRange& r : mShadingRanges) {
        Json::Value range(Json::objectValue);
        range["enabled"] = r.enabled;
        range["name"] = std::string(r.name.cString(), r.name.size());
        range["color_index"] = Json::UInt(r.colorIndex);
        range["lower"] = r.lower;
        range["upper"] = r.upper;
        ranges.append(std::move(range));
    }

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    out = Json::writeString(builder, root);
    return true;
}

bool MapSettings::FromJson(const std::string& text) {
    Json::Value root;
    if (!Parse(text, root) || !IsAcceptable(root)) return false;

    // The document was checked whole above; it is applied to a copy that
    // replaces the settings in one assignment at the end.
    MapSettings next = *this;
    if (const Json::Value* unit = Member(root, "current_depth_unit")) {
        next.SetCurrentDepthUnit(static_cast<Orvane::DepthUnit>(unit->asInt()));
    }

    next.mMapMode = static_cast<MapMode>(root["map_mode"].asInt());
    next.mEasyView = root["easyview"].asBool();
    next.mShallowOverlay = root["shallow_overlay_enabled"].asBool();
    next.mPresentationType =
        static_cast<Orvane::PresentationType>(root["presentation_type"].asInt());
    next.mDynamicTideAndCurrent = root["dynamic_tc"].asBool();
    next.mDepthContoursDensity =
        static_cast<DepthContoursDensity>(root["depth_contours_density"].asInt());
    next.mDepthContours = root["depth_contours"].asInt();
    next.mAllDepthContours = root["depth_contours_all"].asBool();
    next.mDepthAreas = root["depth_areas"].asInt();
    next.mPoolWaterLevel = root["pool_water_level"].asInt();
    next.mShallowDepthLimit = root["shallow_depth_limit"].asInt();
    next.mSeabedAreas = root["seabed"].asBool();
    next.mFishingMode = root["fishing_mode"].asBool();
    next.mFishingRangeLower = root["fishing_range_lower"].asInt();
    next.mFishingRangeUpper = root["fishing_range_upper"].asInt();
    next.mMultiDepthShading = root["multi_depth_shading_enabled"].asBool();
    next.mInvertedDepthShading = root["invert_depth_color_enabled"].asBool();
    if (const Json::Value* satellite = Member(root, "satellite_on_land_enabled")) {
        next.mSatelliteOnLand = satellite->asBool();
    }

    next.mShadingRanges.clear();
    for (const Json::Value& element : root[kRanges]) {
        DepthShadingRange range;
        range.enabled = element["enabled"].asBool();
        range.name = element["name"].asString();
        range.lower = element["lower"].asInt();
        range.upper = element["upper"].asInt();
        if (const Json::Value* index = Member(element, "color_index")) {
            range.colorIndex = index->asUInt();
        } else if (const Json::Value* color = Member(element, "color")) {
            range.colorIndex = MapIndexFromColor(ColorValue(*color));
        } else {
            range.colorIndex = 0;
        }
        next.mShadingRanges.push_back(std::move(range));
    }

    next.BringIntoBounds();

    const Json::Value* topdown = Member(root, "topdown_index");
    next.mTopdownIndex = topdown != nullptr ? topdown->asUInt() : 0;
    if (next.mTopdownIndex >= TopdownOverlay::GetOverlays().size()) next.mTopdownIndex = 0;

    // Texts without a version come from before several top-down overlays
    // existed: 1 and 2 meant satellite imagery, 3 the chosen overlay. A
    // version other than the current one leaves the overlay mode alone.
    const int overlay = root["overlay"].asInt();
    if (const Json::Value* version = Member(root, "version")) {
        if (version->asInt() == kJsonVersion)
            next.mOverlayMode = static_cast<MapOverlayMode>(overlay);
    } else if (overlay == 1 || overlay == 2) {
        next.mOverlayMode = MapOverlayMode::Topdown;
        next.mTopdownIndex = TopdownOverlay::kIndex_SAT;
    } else if (overlay == 3) {
        next.mOverlayMode = MapOverlayMode::Topdown;
    } else {
        next.mOverlayMode = MapOverlayMode::None;
    }

    *this = std::move(next);
    return true;
}
