#pragma once
// A chart library stand-in for the portrayal tests: installed through the
// portrayal's chart-access table, it walks a list of in-memory layers,
// answers attributes per feature (keyed by the feature's record offset) and
// records the lock and layer calls in order; chart 2 names its maps "map <id>". The layer switches
// and the object-class tables stay the library's own.

#include <map>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_layer_renderers.h"

namespace pltk_test {

struct FakeChart {
    std::vector<int> layerCodes;  // the map's layers, in walk order
    std::size_t next = 0;         // next layer of the walk
    uint32_t walkError = 0;       // when not 0, the walk answers it
    std::map<uint32_t, std::map<int, AttributeInfo_tag>> attributes;  // by feature offset
    std::vector<std::string> calls;  // "lock", "unlock", "layer <code>"
    int lockDepth = 0;
    int maxLockDepth = 0;
};

inline FakeChart& Fake() {
    static FakeChart fake;
    return fake;
}

inline void FakeLock() {
    Fake().calls.push_back("lock");
    Fake().maxLockDepth = std::max(Fake().maxLockDepth, ++Fake().lockDepth);
}

inline void FakeUnlock() {
    Fake().calls.push_back("unlock");
    --Fake().lockDepth;
}

inline uint32_t FakeGetLayer(MapContext2_tag*, layercontext2_tag* layer, int first) {
    FakeChart& f = Fake();
    if (f.walkError != 0) return f.walkError;
    if (first) f.next = 0;
    if (f.next >= f.layerCodes.size()) return 0x10008110u;
    *layer = layercontext2_tag{};
    layer->layerCode = static_cast<uint8_t>(f.layerCodes[f.next++]);
    f.calls.push_back("layer " + std::to_string(layer->layerCode));
    return 0x80000000u;
}

inline uint32_t FakeGetSpecificLayer(int, int layerOffset, layercontext2_tag* layer) {
    if (layerOffset < 0 || layerOffset > 255) return 0x10008110u;
    *layer = layercontext2_tag{};
    layer->layerCode = static_cast<uint8_t>(layerOffset);
    return 0x80000000u;
}

inline uint32_t FakeGetAttribute(int, const featurecontext2_tag* feature, AttributeInfo_tag* out,
                                 int code) {
    const auto& byFeature = Fake().attributes;
    const auto f = byFeature.find(feature->featureOffset);
    if (f == byFeature.end()) return 0x10008117u;
    const auto a = f->second.find(code);
    if (a == f->second.end()) return 0x10008117u;
    *out = a->second;
    return 0x80000000u;
}

inline bool FakeResourceText(int chartId, int textId, std::string& out) {
    if (chartId != 2) return false;
    out = "map " + std::to_string(textId);
    return true;
}

// Installs the stand-in for one scope, from an empty state, with no
// renderer factory: controllers built in the scope draw with the recording
// renderers (a test may install a factory of its own after it).
class FakeChartScope {
public:
    FakeChartScope() {
        Fake() = FakeChart{};
        Orvane::PltkChartAccess table = Orvane::PltkDefaultChartAccess();
        table.lock_cache = FakeLock;
        table.unlock_cache = FakeUnlock;
        table.get_layer = FakeGetLayer;
        table.get_specific_layer = FakeGetSpecificLayer;
        table.get_specific_attribute = FakeGetAttribute;
        table.resource_text = FakeResourceText;
        mBefore = Orvane::PltkSetChartAccess(&table);
        mFactoryBefore = Orvane::PltkSetRendererFactory(nullptr);
    }
    ~FakeChartScope() {
        Orvane::PltkSetChartAccess(&mBefore);
        Orvane::PltkSetRendererFactory(mFactoryBefore);
    }
    FakeChartScope(const FakeChartScope&) = delete;
    FakeChartScope& operator=(const FakeChartScope&) = delete;

private:
    Orvane::PltkChartAccess mBefore;
    Orvane::PltkRendererFactory mFactoryBefore;
};

inline AttributeInfo_tag EnumAttr(int code, int value) {
    AttributeInfo_tag a{};
    a.code = static_cast<uint16_t>(code);
    a.kind = kAttrKindEnumerated;
    a.value.uinteger = static_cast<uint32_t>(value);
    return a;
}

inline AttributeInfo_tag ListAttr(int code, const std::vector<int>& values) {
    AttributeInfo_tag a{};
    a.code = static_cast<uint16_t>(code);
    a.kind = kAttrKindList;
    a.value.count = static_cast<uint32_t>(values.size());
    for (std::size_t i = 0; i < values.size() && i < sizeof(a.data); ++i)
        a.data[i] = static_cast<uint8_t>(values[i]);
    return a;
}

inline AttributeInfo_tag RealAttr(int code, float value, int unit = 2) {
    AttributeInfo_tag a{};
    a.code = static_cast<uint16_t>(code);
    a.kind = kAttrKindReal;
    a.value.real = value;
    a.unit = static_cast<uint8_t>(unit);
    return a;
}

}  // namespace pltk_test
