#pragma once
// The feature context that the geometry renderers hand an installed area
// delegate: a view over the current map, layer and feature of a walk, with
// the attribute checks the delegate classifies features by. Valid only while
// the renderer stays on that feature.

#include <cstdint>
#include <vector>

#include "engine/portrayal/ipltk_process_delegate.h"

struct MapContext2_tag;
struct featurecontext2_tag;
struct layercontext2_tag;

namespace Orvane {

// One entry of a delegate's colour rule: word 1 its colour, words 3 and 4 the
// end colours of its gradient, word 5 its kind (2: computed from the gradient).
struct PltkFeatureRuleEntry {
    uint32_t words[6];
};
inline constexpr uint32_t kFeatureRuleGradient = 2;

struct PltkFeatureRule {
    uint16_t count = 0;
    PltkFeatureRuleEntry* entries = nullptr;  // not owned
};

class FeatureContext final : public IPltkProcessDelegate::IFeatureContext {
public:
    FeatureContext(MapContext2_tag* map, layercontext2_tag* layer, featurecontext2_tag* feature)
        : mMap(map), mLayer(layer), mFeature(feature) {}

    void GetBaseInfo(uint8_t& layerCode, int32_t& value1, int32_t& value2,
                     uint8_t& classCode) const override;
    bool CheckIsAttribute(uint16_t code, const std::vector<uint16_t>& values, uint32_t& status,
                          bool ignoreStatus) const override;
    bool CheckIsNotAttribute(uint16_t code, const std::vector<uint16_t>& values, uint32_t& status,
                             bool ignoreStatus) const override;
    uint32_t GetAttributeValues(uint16_t code, std::vector<uint16_t>& values) override;
    uint32_t CheckDraugthWithAttribute(uint16_t code, float draught, bool* passable) override;
    void ReturnFloatValueInMeter(float& value) const override;
    uint32_t CheckNgsrLayer01(uint16_t code, float maximumDepth, const PltkFeatureRule* rule,
                              bool* out, bool absentIsMaximum) override;
    uint32_t CheckNgsrLayer03(float depth, const PltkFeatureRule* rule, uint8_t allowedClasses,
                              bool* out) override;

    // Lists are compared and returned up to this many values.
    static constexpr int kListLimit = 15;

private:
    MapContext2_tag* mMap;
    layercontext2_tag* mLayer;
    featurecontext2_tag* mFeature;
};

}  // namespace Orvane
