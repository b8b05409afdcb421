#pragma once
// The layer controller of a feature renderer: decides, for every chart layer
// and feature, whether it is drawn (the 58 layer-group toggles, the scale
// visibility rules, the user's contour filter) and hands each visible layer,
// under the chart library's read-cache lock, to the area, line or point
// renderer (those of the installed factory, pltk_layer_renderers.h, or the
// recording ones).
//
// The class-wide rule tables and the legacy-annotation flag are shared by
// every controller of the process; they are guarded by one mutex (the
// configuration calls and the copy a new controller takes), so configuring
// while another renderer is being built is safe. Each controller then works
// on its local copies on its own drawing thread. Layer and class codes
// outside 0 to 255 are ignored by every setter and answer "no rule".

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/portrayal/pltk_types.h"

struct MapContext2_tag;
struct ResourceContext2_tag;
struct featurecontext2_tag;
struct layercontext2_tag;

namespace Orvane {

class Orv2DEngine;
class OrvPltkArea;
class OrvPltkLine;
class OrvPltkPoint;
class PltkProfiler;
class IPltkLayerRenderers;

// Geometry of a layer code: 0 point, 1 line, 2 area, 3 not drawn; 4 in the
// feature setters stands for every type.
using LAYER_TYPE = int32_t;
inline constexpr LAYER_TYPE kLayerTypeAll = 4;

class OrvPltkLayer {
public:
    static constexpr int kLayerRuleCount = 64;
    static constexpr int kFeatureRuleCount = 256;

    OrvPltkLayer(PltkWindowInfo& window, PltkConstDatabase& settings, PltkProfiler& profiler);
    ~OrvPltkLayer();
    OrvPltkLayer(const OrvPltkLayer&) = delete;
    OrvPltkLayer& operator=(const OrvPltkLayer&) = delete;

    // Class-wide configuration.
    static void initDefaultConfigInfo(PL_VISIBILITY_RULE rule, bool force);
    static void setLayerConfig(int layerCode, float minScale, float maxScale);
    static void setFeatureConfig(int classCode, float minScale, float maxScale);
    static void EnableLegacyAnnotationMode(bool legacy);
    static bool IsLegacyAnnotationMode();
    // The level a scale stands for: trunc(log2(max(s, 1/32))) + 3 as a signed
    // byte; a negative minimum stores 100, a negative maximum -100.
    static int ScaleToLevel(float scale);

    // Local rules.
    void setLocalLayerVisibility(int layerCode, float minScale, float maxScale);
    void restoreLayerVisibility(int layerCode);
    bool getLayerConfig(int layerCode, int& minLevel, int& maxLevel) const;
    bool IsLayerActive(MapContext2_tag* ctx, int layerCode) const;
    void setLocalFeatureVisibility(int classCode, LAYER_TYPE type, float minScale, float maxScale);
    void setFeatureConfigFromLayer(int layerCode, LAYER_TYPE type);
    bool getFeatureConfigFromLayer(int layerCode) const;
    bool getFeatureConfig(int classCode, int layerCode, int& minLevel, int& maxLevel) const;
    void restoreFeatureVisibility(int classCode);

    // Toggles.
    PL_TOGGLE getLayerGroupItem(eLayerGroup group) const;
    void setLayerGroupItem(eLayerGroup group, PL_TOGGLE toggle);
    const std::vector<PL_TOGGLE>& GetToggles() const { return mToggles; }
    static void GetStandardChartSettings(std::vector<PL_TOGGLE>& toggles);
    // Stores the 58 toggles, switches every layer of the context off and on
    // again each layer code one of whose toggles is not 1. A null context or
    // a vector of another size changes nothing and answers kLayerStatusBadArgs;
    // otherwise the status of the last library call.
    uint32_t SetLayerOnOff(MapContext2_tag* ctx, const std::vector<PL_TOGGLE>& toggles);
    static constexpr uint32_t kLayerStatusBadArgs = 1;
    // Applies the local layer rules to the context's switches before a drawing.
    void SwitchOffLayer(MapContext2_tag* ctx);

    // Reads the next layer and draws it when visible. The NoLock form is for
    // callers that already hold the read-cache lock.
    uint32_t DrawLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                              ResourceContext2_tag* resources, bool first, PL_DRAW_FLAGS* flags,
                              bool dredged);
    uint32_t DrawLayerNoScaleNoLock(Orv2DEngine* engine, MapContext2_tag* ctx,
                                    ResourceContext2_tag* resources, bool first,
                                    PL_DRAW_FLAGS* flags, bool dredged);

    // Feature decisions.
    bool ProcessUserChartDetail(MapContext2_tag* ctx, layercontext2_tag* layer,
                                featurecontext2_tag* feature);
    bool IsDepthValueFilteredByUser(int valueTenths, short unit) const;
    bool IsDepthFeatureFilteredByUser(MapContext2_tag* ctx, featurecontext2_tag* feature) const;
    static bool AnnotationModeFilter(unsigned char classCode, unsigned int layerClassValue);
    PL_TOGGLE ProcessTrails(int level) const;

    // The renderers the installed factory made; null when the recording
    // renderers below draw.
    IPltkLayerRenderers* Renderers() { return mRenderers.get(); }
    OrvPltkArea& Area() { return *mArea; }
    OrvPltkLine& Line() { return *mLine; }
    OrvPltkPoint& Point() { return *mPoint; }
    PltkWindowInfo& Window() { return mWindow; }
    PltkConstDatabase& Settings() { return mSettings; }
    PltkProfiler& Profiler() { return mProfiler; }

    // The layer-switch tables: a layer code and the toggles that switch it on.
    struct LayerSwitch {
        int layerCode;
        std::vector<int> toggles;
    };
    // The built-in rows, points first, then lines, then areas.
    static const std::vector<LayerSwitch>& StandardLayerSwitches();

private:
    bool LevelInside(const PltkVisibilityEntry& entry, int level) const;
    bool LayerVisibleAt(MapContext2_tag* ctx, int layerCode) const;

    PltkWindowInfo& mWindow;
    PltkConstDatabase& mSettings;
    PltkProfiler& mProfiler;
    std::unique_ptr<OrvPltkArea> mArea;
    std::unique_ptr<OrvPltkLine> mLine;
    std::unique_ptr<OrvPltkPoint> mPoint;
    std::unique_ptr<IPltkLayerRenderers> mRenderers;
    std::unique_ptr<layercontext2_tag> mLayer;  // the layer read last
    std::vector<PL_TOGGLE> mToggles;
    std::array<PltkVisibilityEntry, kLayerRuleCount> mLayerRules;
    std::array<PltkVisibilityEntry, kFeatureRuleCount> mFeatureRules;
};

}  // namespace Orvane
