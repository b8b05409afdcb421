#pragma once
// The area delegate that auto-routing installs on a renderer: with one
// installed, the area, line and point renderers hand it every feature that
// the chart-detail options let through and draw the feature only as it
// answers. The feature context implementation comes with the renderers.

#include <cstdint>
#include <vector>

#include "engine/mapdb/image/color.h"

namespace Orvane {

struct PltkFeatureRule;

// The delegate's answer: the renderers read the colour and the width.
struct AreaFeatureDrawInfo {
    Velmarsh::Daz::Image::Color color;
    int32_t width = 0;  // negative: areas are filled without border
};

class IPltkProcessDelegate {
public:
    // A view over the current map, layer and feature of a renderer's walk;
    // valid only during ProcessFeature.
    class IFeatureContext {
    public:
        virtual ~IFeatureContext() = default;
        virtual void GetBaseInfo(uint8_t& layerCode, int32_t& value1, int32_t& value2,
                                 uint8_t& classCode) const = 0;
        virtual bool CheckIsAttribute(uint16_t code, const std::vector<uint16_t>& values,
                                      uint32_t& status, bool ignoreStatus) const = 0;
        virtual bool CheckIsNotAttribute(uint16_t code, const std::vector<uint16_t>& values,
                                         uint32_t& status, bool ignoreStatus) const = 0;
        virtual uint32_t GetAttributeValues(uint16_t code, std::vector<uint16_t>& values) = 0;
        virtual uint32_t CheckDraugthWithAttribute(uint16_t code, float draught,
                                                   bool* passable) = 0;
        virtual void ReturnFloatValueInMeter(float& value) const = 0;
        virtual uint32_t CheckNgsrLayer01(uint16_t code, float maximumDepth,
                                          const PltkFeatureRule* rule, bool* out,
                                          bool absentIsMaximum) = 0;
        virtual uint32_t CheckNgsrLayer03(float depth, const PltkFeatureRule* rule,
                                          uint8_t allowedClasses, bool* out) = 0;
    };

    // draught: boat draught plus safety draught; clearance: vertical
    // clearance plus its safety margin. False: the feature is not drawn.
    virtual bool ProcessFeature(IFeatureContext* feature, float draught, float clearance,
                                AreaFeatureDrawInfo& info) = 0;
    virtual ~IPltkProcessDelegate() = default;
};

}  // namespace Orvane
