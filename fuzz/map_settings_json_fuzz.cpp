// Fuzzes reading the map settings' JSON text. Whatever the text, the reader
// must not crash; afterwards the stored depths must keep their bounds, and
// the text the settings write must read back to the same text.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/settings/map_settings.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string Write(const MapSettings& s) {
    UNI::String out;
    CHECK(s.ToJson(out));
    return std::string(out.cString(), out.size());
}

Json::Value Read(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    CHECK(reader->parse(text.data(), text.data() + text.size(), &root, &errors));
    return root;
}

struct FeetLimits {
    int l1, l2, l3, l4, l5, l6;
};

// The stored limits: the feet table, wider for exact metres.
FeetLimits LimitsFor(int unit, bool steps) {
    if (unit == 1 && !steps) return {66, -164, 52, 164, 33, 328};
    return {60, -150, 48, 150, 30, 300};
}

void CheckInvariants(const std::string& text, bool steps) {
    const Json::Value root = Read(text);
    const int unit = root["current_depth_unit"].asInt();
    CHECK(unit >= 1 && unit <= 3);
    const FeetLimits l = LimitsFor(unit, steps);
    const int shallow = root["shallow_depth_limit"].asInt();
    const int areas = root["depth_areas"].asInt();
    const int contours = root["depth_contours"].asInt();
    const int water = root["pool_water_level"].asInt();
    const int lower = root["fishing_range_lower"].asInt();
    const int upper = root["fishing_range_upper"].asInt();
    const bool fishing = root["fishing_mode"].asBool();
    CHECK(shallow >= 0 && shallow <= l.l5);
    CHECK(areas >= shallow && areas <= l.l1);
    CHECK(water >= l.l2 && water <= l.l3);
    CHECK(lower >= shallow && lower <= upper && upper <= l.l4);
    const int contourMin = fishing ? lower : areas;
    CHECK(contours <= l.l1);
    CHECK(contours >= contourMin || contourMin > l.l1);
    for (const Json::Value& r : root["multi_depth_shading_ranges"]) {
        CHECK(r["lower"].asInt() >= shallow && r["lower"].asInt() <= r["upper"].asInt() &&
              r["upper"].asInt() <= l.l6);
    }
    const int mapMode = root["map_mode"].asInt();
    const int overlay = root["overlay"].asInt();
    const int density = root["depth_contours_density"].asInt();
    const int presentation = root["presentation_type"].asInt();
    CHECK(mapMode >= 0 && mapMode <= 2);
    CHECK(overlay >= 0 && overlay <= 1);
    CHECK(density >= 0 && density <= 3);
    CHECK(presentation >= 1 && presentation <= 2);
    CHECK(root["topdown_index"].asUInt() < 5);
}

// The day set's fishing-range colours turn stored colours into indices.
bool SetUpColours() {
    Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Day);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool coloured = SetUpColours();
    (void)coloured;
    if (size == 0) return 0;
    // The first byte picks the conversion mode; the rest is the text.
    const bool steps = (data[0] & 1) != 0;
    MapSettings::SetStepsMode(steps);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    MapSettings settings;
    const std::string fresh = Write(settings);
    const bool accepted = settings.FromJson(text);
    const std::string once = Write(settings);
    if (!accepted) CHECK(once == fresh);
    CheckInvariants(once, steps);

    MapSettings again;
    CHECK(again.FromJson(once));
    CHECK(Write(again) == once);

    // Distinct ranges are ordered and do not overlap.
    const std::vector<MapSettings::DepthShadingRange> distinct =
        settings.GetMultiDepthShadingDistinctRanges();
    for (size_t i = 0; i < distinct.size(); ++i) {
        CHECK(distinct[i].lower <= distinct[i].upper);
        if (i > 0) CHECK(distinct[i - 1].upper <= distinct[i].lower);
    }
    (void)settings.GetMultiDepthShadingRanges();
    return 0;
}
