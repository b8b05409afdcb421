/*
 * Answers an area delegate's questions about the current feature by reading its attributes through
 * the chart table. Checks go through Read, which gives a status and a freshly cleared record; they
 * then use Values for enumerations and lists, or AttributeMetres for depths. The two layer checks
 * also write gradient colours into the caller's rule entries. Nothing is cached, so the map and
 * feature must stay live for each call.
 */
#include "engine/portrayal/pltk_feature_context.h"

#include <algorithm>
#include <cmath>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_types.h"

namespace Orvane {

namespace {

constexpr uint16_t kDrval1 = 82;
constexpr uint16_t kDrval2 = 83;
constexpr uint16_t kStatus = 131;
constexpr uint16_t kVerclr = 146;
constexpr uint16_t kCatprc = 267;

uint32_t Read(MapContext2_tag* map, const featurecontext2_tag* feature, uint16_t code,
              AttributeInfo_tag& out) {
    // Clearing first means a null map or feature leaves an empty record rather than values from an
    // earlier read.
    out = AttributeInfo_tag{};
    if (map == nullptr || feature == nullptr) return CH2_ATTRIBUTE_ABSENT;
    return PltkChart().get_specific_attribute(map->map.chartId, feature, &out, code);
}

// The values of an enumerated or list attribute, a list cut to its first 15.
std::vector<uint16_t> Values(const AttributeInfo_tag& a) {
    std::vector<uint16_t> out;
    if (a.kind == kAttrKindEnumerated) {
        // Only the low byte counts, so an enumerated value is at most 255. Attributes of other
        // kinds than the two handled here yield an empty vector.
        out.push_back(static_cast<uint16_t>(a.value.uinteger & 0xFFu));
    } else if (a.kind == kAttrKindList) {
        const auto n = std::min<uint32_t>(a.value.count, FeatureContext::kListLimit);
        for (uint32_t i = 0; i < n; ++i) out.push_back(a.data[i]);
    }
    return out;
}

// Unit 3 is converted from feet and 4 from fathoms; other codes pass through unchanged as metres.
double ToMetres(double value, int unit) {
    if (unit == 3) return qz_FeetMeters(1, value);
    if (unit == 4) return qz_FathomsMeters(1, value);
    return value;
}

// A numeric attribute in metres: the record's unit when it names one, else
// the feature's.
float AttributeMetres(const AttributeInfo_tag& a, const featurecontext2_tag* feature) {
    // A record unit outside 2 to 4 defers to the feature. With a record unit of 0 and a feature
    // unit of 3, a raw 10 is converted as 10 feet.
    const int unit = a.unit >= 2 && a.unit <= 4 ? a.unit : (feature ? feature->depthUnit : 2);
    const float raw = a.kind == kAttrKindReal ? a.value.real : static_cast<float>(a.value.integer);
    return static_cast<float>(ToMetres(raw, unit));
}

// Only word 1 of gradient entries changes, and it changes in the caller's array. Entries of other
// kinds keep their colour.
void Recolour(const PltkFeatureRule* rule, double value, double maximum) {
    if (rule == nullptr || rule->entries == nullptr) return;
    for (uint16_t i = 0; i < rule->count; ++i) {
        PltkFeatureRuleEntry& e = rule->entries[i];
        if (e.words[5] == kFeatureRuleGradient)
            e.words[1] =
                OrvPltkUtil::GetLinearInterpolatedColor(value, maximum, e.words[3], e.words[4]);
    }
}

}  // namespace

void FeatureContext::GetBaseInfo(uint8_t& layerCode, int32_t& value1, int32_t& value2,
                                 uint8_t& classCode) const {
    layerCode = mLayer != nullptr ? mLayer->layerCode : 0;
    value1 = mLayer != nullptr ? mLayer->value1 : 0;
    value2 = mLayer != nullptr ? mLayer->value2 : 0;
    classCode = mFeature != nullptr ? mFeature->cls : 0;
}

bool FeatureContext::CheckIsNotAttribute(uint16_t code, const std::vector<uint16_t>& values,
                                         uint32_t& status, bool ignoreStatus) const {
    AttributeInfo_tag a;
    const uint32_t read = Read(mMap, mFeature, code, a);
    status = ignoreStatus ? kPltkOk : read;
    // An unreadable attribute counts as not matching. With ignoreStatus set, the caller cannot
    // tell that case from a value that was read and differs.
    if (read != kPltkOk) return true;
    for (uint16_t v : Values(a)) {
        if (std::find(values.begin(), values.end(), v) != values.end()) return false;
    }
    return true;
}

bool FeatureContext::CheckIsAttribute(uint16_t code, const std::vector<uint16_t>& values,
                                      uint32_t& status, bool ignoreStatus) const {
    // As a strict negation, this gives false when the attribute cannot be read, and one shared
    // value is enough for true.
    return !CheckIsNotAttribute(code, values, status, ignoreStatus);
}

uint32_t FeatureContext::GetAttributeValues(uint16_t code, std::vector<uint16_t>& values) {
    values.clear();
    AttributeInfo_tag a;
    const uint32_t status = Read(mMap, mFeature, code, a);
    if (status == kPltkOk) values = Values(a);
    return status;
}

uint32_t FeatureContext::CheckDraugthWithAttribute(uint16_t code, float draught, bool* passable) {
    AttributeInfo_tag a;
    const uint32_t status = Read(mMap, mFeature, code, a);
    bool ok = false;
    if (status == kPltkOk) {
        // Both depths are cut to whole millimetres before comparing, so differences below that do
        // not decide. A draught of 5.0004 m becomes 5000 and passes over a depth of 5 m.
        const double value = std::trunc(static_cast<double>(AttributeMetres(a, mFeature)) * 1000.0);
        const double need = std::trunc(static_cast<double>(draught) * 1000.0);
        ok = value >= need;
    }
    if (passable != nullptr) *passable = ok;
    return status;
}

void FeatureContext::ReturnFloatValueInMeter(float& value) const {
    value = static_cast<float>(ToMetres(value, mFeature != nullptr ? mFeature->depthUnit : 2));
}

uint32_t FeatureContext::CheckNgsrLayer01(uint16_t code, float maximumDepth,
                                          const PltkFeatureRule* rule, bool* out,
                                          bool absentIsMaximum) {
    // This default survives only if the read fails: a missing depth is coloured as the maximum or
    // as zero, as the caller asks.
    double d = absentIsMaximum ? maximumDepth : 0.0;
    AttributeInfo_tag a;
    const uint32_t status = Read(mMap, mFeature, code, a);
    if (status == kPltkOk) d = AttributeMetres(a, mFeature);
    if (rule != nullptr && rule->count > 0) {
        // Depths at or below zero go to the start of the scale and larger ones are capped. With a
        // maximum of 10, a depth of 12 is coloured as 10 and -1 as 0.
        double v = d <= 0.0 ? 0.0 : d + 0.0000005;
        v = std::min(v, static_cast<double>(maximumDepth));
        Recolour(rule, v, maximumDepth);
    }
    if (out != nullptr) *out = false;
    return status;
}

uint32_t FeatureContext::CheckNgsrLayer03(float depth, const PltkFeatureRule* rule,
                                          uint8_t allowedClasses, bool* out) {
    AttributeInfo_tag a1, a2, prc;
    const bool has1 = Read(mMap, mFeature, kDrval1, a1) == kPltkOk;
    const bool has2 = Read(mMap, mFeature, kDrval2, a2) == kPltkOk;
    const bool hasPrc = Read(mMap, mFeature, kCatprc, prc) == kPltkOk;
    // A missing bound counts as 0 before the 0.05 margin is added.
    const double v1 = (has1 ? AttributeMetres(a1, mFeature) : 0.0) + 0.05;
    const double v2 = (has2 ? AttributeMetres(a2, mFeature) : 0.0) + 0.05;
    const double d = depth;
    // The result is a single bit, to be tested against allowedClasses. For bounds 5 and 10, a
    // depth of 5 gives 4 (not above either bound), 7 gives 2 (between them) and 12 gives 1 (beyond
    // both).
    const int cls = d <= v1 && d <= v2 ? 4 : (d > v1 && d > v2 ? 1 : 2);
    // A class that is not allowed sets out to true and returns before any colour is written.
    if ((allowedClasses & cls) == 0) {
        if (out != nullptr) *out = true;
        return kPltkOk;
    }
    int level = 0;
    if (hasPrc) {
        const std::vector<uint16_t> values = Values(prc);
        if (cls == 2) {
            level = 1;
        } else if (cls == 4 && !values.empty() && values[0] >= 1 && values[0] <= 4) {
            // First values 1 to 4 map to levels 5 to 2, so a lower code gives a higher level;
            // other values leave level 0.
            level = 6 - values[0];
        }
    }
    if (cls == 4) {
        AttributeInfo_tag clearance;
        uint32_t ignored = 0;
        // This runs after the choice above so that level 6, the top of the scale passed to
        // Recolour, overrides it.
        if (Read(mMap, mFeature, kVerclr, clearance) != kPltkOk &&
            CheckIsAttribute(kStatus, {3}, ignored, true))
            level = 6;
    }
    Recolour(rule, level, 6);
    if (out != nullptr) *out = false;
    return kPltkOk;
}

}  // namespace Orvane
