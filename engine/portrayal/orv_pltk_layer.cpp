// The layer controller: layer-group toggles, scale visibility rules, the
// feature decision table and the dispatch of one layer to its renderer.

#include "engine/portrayal/orv_pltk_layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/portrayal/orv_pltk_internal.h"
#include "engine/portrayal/orv_pltk_renderers.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_layer_renderers.h"
#include "engine/portrayal/pltk_profiler.h"

namespace Orvane {

namespace PltkInternal {

// The first call builds the table, thread-safely because it is a function-local static. The
// reference comes back unlocked: take its mutex before touching entries, as SetLayerOnOff does.
LayerTable& Layers() {
    static LayerTable table;
    return table;
}

}  // namespace PltkInternal

namespace {

using LayerRules = std::array<PltkVisibilityEntry, OrvPltkLayer::kLayerRuleCount>;
using FeatureRules = std::array<PltkVisibilityEntry, OrvPltkLayer::kFeatureRuleCount>;

// The class-wide rule tables, shared by every controller; the mutex guards
// them and the filled flag. Lock order: this mutex is a leaf.
struct ClassTables {
    std::mutex mutex;
    // False until the first controller or configuration call fills the tables; an explicit choice
    // of empty tables also sets it.
    bool filled = false;
    // Indexed by LayerId (0-63); the feature table below by the class code itself (0-255).
    LayerRules layers;
    FeatureRules features;
};

ClassTables& Classes() {
    static ClassTables tables;
    return tables;
}

std::atomic<bool> gLegacyAnnotationMode{false};
std::atomic<PltkRendererFactory> gRendererFactory{PltkGeometryRendererFactory};

bool ValidCode(int code) { return code >= 0 && code <= 255; }
// A layer code packs the layer's id in bits 2-7 and its geometry type in bits 0-1: 150 is id 37,
// type 2.
int LayerId(int code) { return (code & 0xFC) >> 2; }
// 0 is points, 1 lines, 2 areas; DrawLayerNoScaleNoLock draws nothing for 3.
int LayerType(int code) { return code & 3; }

// The groups shown by the standard chart settings; every other one is off.
constexpr int kStandardOnGroups[] = {2,  4,  6,  7,  8,  10, 15, 16, 17,
                                     27, 28, 30, 31, 33, 34, 39, 40, 51};

// The layer-switch rows: points, then lines, then areas.
const std::vector<OrvPltkLayer::LayerSwitch> kLayerSwitches = {
    {12, {14, 15, 16, 57}},
    {16, {27}},
    {20, {12}},
    {28, {57}},
    {32, {7, 16, 57}},
    {48, {2, 16, 55}},
    {56, {57}},
    {60, {30, 2}},
    {64, {57}},
    {68, {57}},
    {80, {17, 57}},
    {84, {19}},
    {88, {8}},
    {92, {2, 16, 54}},
    {96, {2, 16}},
    {100, {7, 16}},
    {104, {31, 57}},
    {112, {20}},
    {116, {16, 51}},
    {120, {57}},
    {124, {2, 32}},
    {128, {57}},
    {132, {33}},
    {136, {34}},
    {140, {1}},
    {144, {2}},
    {148, {4, 16, 10, 11, 25, 22, 23, 24, 50, 57}},
    {152, {57}},
    {160, {45, 16}},
    {164, {35}},
    {168, {16}},
    {172, {28, 57}},
    {176, {2, 47, 16, 53}},
    {184, {48}},
    {188, {42, 43, 49, 57}},
    {192, {36}},
    {196, {37}},
    {9, {18, 56}},
    {13, {14, 15, 16, 57}},
    {25, {7, 38, 21, 44, 57}},
    {33, {7, 16, 57}},
    {37, {40, 5}},
    {41, {57}},
    {45, {57}},
    {49, {2, 16, 55}},
    {61, {6, 30}},
    {65, {57}},
    {69, {57}},
    {85, {19}},
    {89, {8}},
    {93, {2, 16, 57}},
    {97, {2, 16}},
    {101, {7, 16}},
    {105, {31, 57}},
    {109, {46}},
    {113, {29}},
    {117, {16, 51}},
    {121, {26, 25, 22, 23, 24}},
    {137, {34}},
    {145, {2}},
    {149, {4, 16, 10, 11, 25, 22, 23, 24, 50, 57}},
    {157, {16}},
    {161, {45, 16}},
    {165, {35}},
    {169, {16}},
    {173, {3, 41}},
    {181, {4, 16}},
    {185, {48}},
    {197, {37}},
    {201, {10}},
    {6, {57}},
    {10, {18, 56}},
    {14, {14, 15, 16, 57}},
    {22, {12}},
    {26, {7, 38, 16, 21, 44, 57}},
    {34, {7, 16, 57}},
    {38, {39, 5}},
    {42, {57}},
    {46, {57}},
    {50, {2, 16, 55}},
    {58, {3, 41}},
    {62, {6, 30}},
    {66, {57}},
    {70, {57}},
    {78, {}},
    {82, {17, 57}},
    {86, {19}},
    {90, {8}},
    {94, {2, 16, 57}},
    {98, {2, 16}},
    {102, {7, 16}},
    {106, {31, 57}},
    {118, {16, 51}},
    {130, {57}},
    {138, {34}},
    {146, {2}},
    {150, {4, 16, 10, 11, 25, 22, 23, 24, 50, 57}},
    {158, {16}},
    {162, {45}},
    {166, {35}},
    {170, {16}},
    {174, {3, 41}},
    {178, {2, 47, 16}},
    {182, {4, 16}},
    {186, {48}},
    {190, {42, 43, 49, 57}},
};

// The codes whose scale rule SwitchOffLayer applies before a drawing.
constexpr int kRuledCodes[] = {32,  33,  34,  56,  58,  188, 190, 112, 113,
                               115, 104, 105, 106, 109, 25,  26,  60,  96};

// Object classes and attributes the rules name, looked up once in the
// library's tables (0 when a table lacks one: it then matches nothing).
struct Codes {
    int ADMARE = GetS57CodeNumberFromText("ADMARE");
    int ACHARE = GetS57CodeNumberFromText("ACHARE");
    int SPLARE = GetS57CodeNumberFromText("SPLARE");
    int CBLARE = GetS57CodeNumberFromText("CBLARE");
    int CBLOHD = GetS57CodeNumberFromText("CBLOHD");
    int CBLSUB = GetS57CodeNumberFromText("CBLSUB");
    int CONVYR = GetS57CodeNumberFromText("CONVYR");
    int PYLONS = GetS57CodeNumberFromText("PYLONS");
    int BRIDGE = GetS57CodeNumberFromText("BRIDGE");
    int DEPCNT = GetS57CodeNumberFromText("DEPCNT");
    int MARCUL = GetS57CodeNumberFromText("MARCUL");
    int RIVERS = GetS57CodeNumberFromText("RIVERS");
    int CANALS = GetS57CodeNumberFromText("CANALS");
    int LNDARE = GetS57CodeNumberFromText("LNDARE");
    int LNDRGN = GetS57CodeNumberFromText("LNDRGN");
    int COALNE = GetS57CodeNumberFromText("COALNE");
    int OSPARE = GetS57CodeNumberFromText("OSPARE");
    int PIPSOL = GetS57CodeNumberFromText("PIPSOL");
    int PIPOHD = GetS57CodeNumberFromText("PIPOHD");
    int PIPARE = GetS57CodeNumberFromText("PIPARE");
    int FLODOC = GetS57CodeNumberFromText("FLODOC");
    int HULKES = GetS57CodeNumberFromText("HULKES");
    int PONTON = GetS57CodeNumberFromText("PONTON");
    int DMPGRD = GetS57CodeNumberFromText("DMPGRD");
    int ICNARE = GetS57CodeNumberFromText("ICNARE");
    int RESARE = GetS57CodeNumberFromText("RESARE");
    int UNSARE = GetS57CodeNumberFromText("UNSARE");
    int RCRTCL = GetS57CodeNumberFromText("RCRTCL");
    int NAVLNE = GetS57CodeNumberFromText("NAVLNE");
    int FAIRWY = GetS57CodeNumberFromText("FAIRWY");
    int DISMAR = GetS57CodeNumberFromText("DISMAR");
    int poiwrk = GetS57CodeNumberFromText("poiwrk");
    int WRECKS = GetS57CodeNumberFromText("WRECKS");
    int SWPARE = GetS57CodeNumberFromText("SWPARE");
    int proute = GetS57CodeNumberFromText("proute");
    int rutmrk = GetS57CodeNumberFromText("rutmrk");
    int annota = GetS57CodeNumberFromText("annota");
    int annote = GetS57CodeNumberFromText("annote");

    // An attribute missing from the library's table gets 0, which FeatureAttributes::Read treats
    // as absent.
    int aRESTRN = GetAttributeCodeNumberFromText("RESTRN");
    int aCATCON = GetAttributeCodeNumberFromText("CATCON");
    int aVALDCO = GetAttributeCodeNumberFromText("VALDCO");
    int aVALSOU = GetAttributeCodeNumberFromText("VALSOU");
    int aDRVAL1 = GetAttributeCodeNumberFromText("DRVAL1");
    int aCATREA = GetAttributeCodeNumberFromText("CATREA");
    int aCATWRK = GetAttributeCodeNumberFromText("CATWRK");
    int aCatser = GetAttributeCodeNumberFromText("catser");
    int aOnstrt = GetAttributeCodeNumberFromText("onstrt");
    int aOnstri = GetAttributeCodeNumberFromText("onstri");
    int aCatmrk = GetAttributeCodeNumberFromText("catmrk");
};

const Codes& C() {
    static const Codes codes;
    return codes;
}

// The standard rule (PL_VISIBILITY_RULE 1).
void FillStandard(LayerRules& layers, FeatureRules& features) {
    // Clearing first makes a refill drop every rule added by setLayerConfig or setFeatureConfig.
    layers.fill(PltkVisibilityEntry{});
    features.fill(PltkVisibilityEntry{});
    // The id is the layer id, not the layer code. In flags, bits 0-3 apply the level range to the
    // point, line, area and type-3 layers of that id, and bits 4-7 let feature rules apply in
    // them.
    struct Row {
        int id;
        uint16_t flags;
        int maxLevel;
    };
    // 15 covers all the types of an id. 0x41 for id 15 gives the point layer 60 the level range
    // (bit 0) and lets feature rules act in the area layer 62 (bit 6). The lower end of -100
    // leaves only the upper level as a limit.
    constexpr Row kRows[] = {{6, 15, 3},  {8, 15, 12}, {14, 15, 12}, {15, 0x41, 6}, {24, 1, 6},
                             {26, 15, 3}, {27, 15, 3}, {28, 15, 12}, {47, 15, 4}};
    for (const Row& row : kRows)
        layers[static_cast<std::size_t>(row.id)] = {row.flags, -100, row.maxLevel};
    // A class rule takes effect only in layers whose bits 4-7 allow it, such as layer 62 above.
    const int lndrgn = C().LNDRGN;
    if (ValidCode(lndrgn)) features[static_cast<std::size_t>(lndrgn)] = {1, -100, 6};
}

// The caller holds the class mutex, which is not recursive, so this must not lock it again. Any
// rule but the standard one empties both tables, and without rules the level hides nothing.
void FillClassTables(PL_VISIBILITY_RULE rule) {
    ClassTables& t = Classes();
    if (rule == kVisibilityRuleStandard) {
        FillStandard(t.layers, t.features);
    } else {
        t.layers.fill(PltkVisibilityEntry{});
        t.features.fill(PltkVisibilityEntry{});
    }
    t.filled = true;
}

// ---- attribute reading through the seam

struct FeatureAttributes {
    MapContext2_tag* ctx;
    featurecontext2_tag* feature;

    // The one gateway to the library for attributes: a code of 0 or less, a null feature and a
    // status other than kPltkOk all read as absent.
    bool Read(int code, AttributeInfo_tag& out) const {
        if (code <= 0 || feature == nullptr) return false;
        return PltkChart().get_specific_attribute(ctx->map.chartId, feature, &out, code) == kPltkOk;
    }
    // Presence alone, whatever the kind; Values can still be empty for a present attribute, for
    // example a real number.
    bool Has(int code) const {
        AttributeInfo_tag info{};
        return Read(code, info);
    }
    // The first values of an enumerated or list attribute: all of up to 14,
    // else exactly 15. Empty when absent.
    std::vector<int> Values(int code) const {
        AttributeInfo_tag info{};
        std::vector<int> values;
        if (!Read(code, info)) return values;
        if (info.kind == kAttrKindList) {
            // The count comes from the data, so it is capped at 15 and by the size of the data
            // array before indexing.
            const uint32_t n = std::min<uint32_t>(info.value.count, 15u);
            for (uint32_t i = 0; i < n && i < kAttrDataBytes; ++i) values.push_back(info.data[i]);
        } else if (info.kind == kAttrKindEnumerated) {
            values.push_back(static_cast<int>(info.value.uinteger & 0xFF));
        } else if (info.kind == kAttrKindUnsigned16 || info.kind == kAttrKindUnsigned ||
                   info.kind == kAttrKindInteger) {
            values.push_back(static_cast<int>(info.value.integer));
        }
        return values;
    }
    bool HasValue(int code, int value) const {
        const std::vector<int> v = Values(code);
        return std::find(v.begin(), v.end(), value) != v.end();
    }
    // A numeric attribute as a number, with its unit; false when absent or
    // not numeric.
    bool Number(int code, double& value, int* unit = nullptr) const {
        AttributeInfo_tag info{};
        if (!Read(code, info)) return false;
        switch (info.kind) {
            case kAttrKindReal:
                value = info.value.real;
                break;
            case kAttrKindInteger:
                value = info.value.integer;
                break;
            case kAttrKindUnsigned16:
            case kAttrKindUnsigned:
            case kAttrKindEnumerated:
                value = info.value.uinteger;
                break;
            default:
                // A list or other non-numeric kind leaves value and unit untouched, so callers
                // must set their own defaults first.
                return false;
        }
        if (unit != nullptr) *unit = info.unit;
        return true;
    }
};

// Metres in one unit of a feature's unit code (2 metres, 3 feet, 4 fathoms).
double MetresPerFeatureUnit(int unit) {
    // Not the coding of MetresPerUserUnit below: 3 means feet here and fathoms there. Any other
    // code, 0 included, counts as metres.
    switch (unit) {
        case 3:
            return 0.3048;
        case 4:
            return 1.8288;
        default:
            return 1.0;
    }
}

// Metres in one unit of the renderer's depth unit (2 feet, 3 fathoms, else metres).
double MetresPerUserUnit(DepthUnit unit) {
    switch (unit) {
        case DepthUnit::Feet:
            return 0.3048;
        case DepthUnit::Fathoms:
            return 1.8288;
        default:
            return 1.0;
    }
}

bool RouteMarkerToDraw(const Codes& c, int cls, const FeatureAttributes& attrs) {
    if (cls != c.rutmrk) return false;
    // The first catmrk value picks the attribute to test: 1 needs an onstrt value from 2 to 18, 3
    // an onstri value from 1 to 17, and one match in the list is enough. Without catmrk, or with
    // another value, the marker is not drawn.
    const std::vector<int> catmrk = attrs.Values(c.aCatmrk);
    if (catmrk.empty()) return false;
    auto anyIn = [&](int code, int lo, int hi) {
        const std::vector<int> v = attrs.Values(code);
        return std::any_of(v.begin(), v.end(), [&](int x) { return x >= lo && x <= hi; });
    };
    if (catmrk.front() == 1) return anyIn(c.aOnstrt, 2, 18);
    if (catmrk.front() == 3) return anyIn(c.aOnstri, 1, 17);
    return false;
}

}  // namespace

// ---- construction

PltkRendererFactory PltkSetRendererFactory(PltkRendererFactory factory) {
    // Returns the former factory so it can be put back. With null, controllers built afterwards
    // fall back on their own area, line and point renderers.
    return gRendererFactory.exchange(factory);
}

PltkRendererFactory PltkRendererFactoryInUse() { return gRendererFactory.load(); }

OrvPltkLayer::OrvPltkLayer(PltkWindowInfo& window, PltkConstDatabase& settings,
                           PltkProfiler& profiler)
    : mWindow(window),
      mSettings(settings),
      mProfiler(profiler),
      mArea(std::make_unique<OrvPltkArea>(this)),
      mLine(std::make_unique<OrvPltkLine>(this)),
      mPoint(std::make_unique<OrvPltkPoint>(this)),
      mLayer(std::make_unique<layercontext2_tag>()) {
    // The factory receives a controller whose toggles and rules are not filled in yet, so it may
    // store the reference but must not depend on them.
    if (const PltkRendererFactory factory = gRendererFactory.load()) mRenderers = factory(*this);
    GetStandardChartSettings(mToggles);
    ClassTables& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The first controller fills the class tables if no configuration call has. The copies below
    // are this controller's own: later class-wide changes reach it only through the restore
    // functions.
    if (!t.filled) FillClassTables(kVisibilityRuleStandard);
    mLayerRules = t.layers;
    mFeatureRules = t.features;
}

// Defined here, where the held renderer types are complete, as unique_ptr requires for deleting
// them.
OrvPltkLayer::~OrvPltkLayer() = default;

// ---- class-wide configuration

void OrvPltkLayer::initDefaultConfigInfo(PL_VISIBILITY_RULE rule, bool force) {
    ClassTables& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Without force a filled table stays as it is, whichever rule is asked for. Existing
    // controllers keep their copies either way.
    if (force || !t.filled) FillClassTables(rule);
}

int OrvPltkLayer::ScaleToLevel(float scale) {
    // Callers turn negative bounds into 100 / -100 themselves; a NaN counts
    // as the smallest scale.
    const double s = std::isnan(scale) ? 0.03125 : std::max<double>(scale, 0.03125);
    // Truncation goes towards zero, so level 3 spans two doublings: 0.6, 1.0 and 1.9 all give 3,
    // while 0.5 gives 2, 2.0 gives 4 and 8.0 gives 6.
    const double l = std::trunc(std::min(std::log2(s), 1000.0));
    return static_cast<int8_t>(static_cast<int>(l) + 3);
}

namespace {

PltkVisibilityEntry WithLevels(PltkVisibilityEntry entry, float minScale, float maxScale) {
    // Bounds of 0.5 and 8 become levels 2 and 6. A negative minimum becomes 100 and a negative
    // maximum -100, which closes the range to ordinary levels instead of opening it. The flags
    // pass through unchanged.
    entry.minLevel = minScale < 0 ? 100 : OrvPltkLayer::ScaleToLevel(minScale);
    entry.maxLevel = maxScale < 0 ? -100 : OrvPltkLayer::ScaleToLevel(maxScale);
    return entry;
}

}  // namespace

void OrvPltkLayer::setLayerConfig(int layerCode, float minScale, float maxScale) {
    if (!ValidCode(layerCode)) return;
    ClassTables& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.filled) FillClassTables(kVisibilityRuleStandard);
    PltkVisibilityEntry& e = t.layers[static_cast<std::size_t>(LayerId(layerCode))];
    // Only this bit is kept per type; for layer 150 it is 1 << 2. The four types of an id share
    // one level range, so setting 150 also moves the range of 148 if that layer has a rule.
    e.flags = static_cast<uint16_t>(e.flags | (1u << LayerType(layerCode)));
    e = WithLevels(e, minScale, maxScale);
}

void OrvPltkLayer::setFeatureConfig(int classCode, float minScale, float maxScale) {
    if (!ValidCode(classCode)) return;
    const int layerNumber = PltkChart().class_layer_number(classCode);
    ClassTables& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.filled) FillClassTables(kVisibilityRuleStandard);
    PltkVisibilityEntry& f = t.features[static_cast<std::size_t>(classCode)];
    // Bit 0 is the only flag a class entry uses: it says that the class has a rule.
    f.flags = static_cast<uint16_t>(f.flags | 1u);
    f = WithLevels(f, minScale, maxScale);
    if (ValidCode(layerNumber)) {
        PltkVisibilityEntry& l = t.layers[static_cast<std::size_t>(LayerId(layerNumber))];
        // Opens feature rules for all four types of the class's layer; without these bits
        // ProcessUserChartDetail never looks at the class rule.
        l.flags = static_cast<uint16_t>(l.flags | 0xF0u);
    }
}

void OrvPltkLayer::EnableLegacyAnnotationMode(bool legacy) {
    // Shared by all controllers and read anew for each feature tested, so a change in the middle
    // of a drawing can split it.
    gLegacyAnnotationMode.store(legacy, std::memory_order_release);
}

bool OrvPltkLayer::IsLegacyAnnotationMode() {
    return gLegacyAnnotationMode.load(std::memory_order_acquire);
}

// ---- local rules

void OrvPltkLayer::setLocalLayerVisibility(int layerCode, float minScale, float maxScale) {
    if (!ValidCode(layerCode)) return;
    // Changes this controller's copy only, so no lock is taken. As in setLayerConfig, the range is
    // shared by the types of the id.
    PltkVisibilityEntry& e = mLayerRules[static_cast<std::size_t>(LayerId(layerCode))];
    e.flags = static_cast<uint16_t>(e.flags | (1u << LayerType(layerCode)));
    e = WithLevels(e, minScale, maxScale);
}

void OrvPltkLayer::restoreLayerVisibility(int layerCode) {
    if (!ValidCode(layerCode)) return;
    const std::size_t id = static_cast<std::size_t>(LayerId(layerCode));
    ClassTables& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The whole entry is copied, so restoring one code also resets the other types of the id and
    // its feature-rule bits.
    mLayerRules[id] = t.layers[id];
}

bool OrvPltkLayer::getLayerConfig(int layerCode, int& minLevel, int& maxLevel) const {
    if (!ValidCode(layerCode)) return false;
    const PltkVisibilityEntry& e = mLayerRules[static_cast<std::size_t>(LayerId(layerCode))];
    // A type without a rule gives false and leaves both outputs untouched, even when another type
    // of the id has a range.
    if ((e.flags & (1u << LayerType(layerCode))) == 0) return false;
    minLevel = e.minLevel;
    maxLevel = e.maxLevel;
    return true;
}

// Both ends belong to the range; a minimum above the maximum matches no level.
bool OrvPltkLayer::LevelInside(const PltkVisibilityEntry& entry, int level) const {
    return entry.minLevel <= level && level <= entry.maxLevel;
}

bool OrvPltkLayer::LayerVisibleAt(MapContext2_tag* ctx, int layerCode) const {
    if (!ValidCode(layerCode)) return false;
    const PltkVisibilityEntry& e = mLayerRules[static_cast<std::size_t>(LayerId(layerCode))];
    // No rule for this type means visible at every level.
    if ((e.flags & (1u << LayerType(layerCode))) == 0) return true;
    return LevelInside(e, PltkChart().scale_level(ctx));
}

bool OrvPltkLayer::IsLayerActive(MapContext2_tag* ctx, int layerCode) const {
    if (ctx == nullptr || !ValidCode(layerCode)) return false;
    // Two separate switches must agree: the library's own on/off state of the layer and this
    // controller's level rule.
    if (PltkChart().is_layer_on(ctx, layerCode) != 1) return false;
    return LayerVisibleAt(ctx, layerCode);
}

void OrvPltkLayer::setLocalFeatureVisibility(int classCode, LAYER_TYPE type, float minScale,
                                             float maxScale) {
    if (!ValidCode(classCode) || type < 0 || type > kLayerTypeAll) return;
    PltkVisibilityEntry& f = mFeatureRules[static_cast<std::size_t>(classCode)];
    f.flags = static_cast<uint16_t>(f.flags | 1u);
    f = WithLevels(f, minScale, maxScale);
    const int layerNumber = PltkChart().class_layer_number(classCode);
    if (!ValidCode(layerNumber)) return;
    PltkVisibilityEntry& l = mLayerRules[static_cast<std::size_t>(LayerId(layerNumber))];
    // Bits 4-7 stand for types 0-3: type 2 gives 1 << 6 = 0x40, all types together 0xF0.
    const unsigned bits = type == kLayerTypeAll ? 0xF0u : (1u << (4 + type));
    l.flags = static_cast<uint16_t>(l.flags | bits);
}

void OrvPltkLayer::setFeatureConfigFromLayer(int layerCode, LAYER_TYPE type) {
    if (!ValidCode(layerCode) || type < 0 || type > kLayerTypeAll) return;
    PltkVisibilityEntry& l = mLayerRules[static_cast<std::size_t>(LayerId(layerCode))];
    const unsigned bits = type == kLayerTypeAll ? 0xF0u : (1u << (4 + type));
    l.flags = static_cast<uint16_t>(l.flags | bits);
}

bool OrvPltkLayer::getFeatureConfigFromLayer(int layerCode) const {
    if (!ValidCode(layerCode)) return false;
    const PltkVisibilityEntry& l = mLayerRules[static_cast<std::size_t>(LayerId(layerCode))];
    return (l.flags & (1u << (4 + LayerType(layerCode)))) != 0;
}

bool OrvPltkLayer::getFeatureConfig(int classCode, int layerCode, int& minLevel,
                                    int& maxLevel) const {
    if (!ValidCode(classCode) || !getFeatureConfigFromLayer(layerCode)) return false;
    const PltkVisibilityEntry& f = mFeatureRules[static_cast<std::size_t>(classCode)];
    // The levels are written even when the class has no rule, so a caller must look at the return
    // value before using them.
    minLevel = f.minLevel;
    maxLevel = f.maxLevel;
    return (f.flags & 1u) != 0;
}

void OrvPltkLayer::restoreFeatureVisibility(int classCode) {
    if (!ValidCode(classCode)) return;
    const int layerNumber = PltkChart().class_layer_number(classCode);
    ClassTables& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    mFeatureRules[static_cast<std::size_t>(classCode)] =
        t.features[static_cast<std::size_t>(classCode)];
    if (ValidCode(layerNumber)) {
        const std::size_t id = static_cast<std::size_t>(LayerId(layerNumber));
        // This also undoes local level ranges set for the layer itself by setLocalLayerVisibility,
        // because both kinds of rule share the entry.
        mLayerRules[id] = t.layers[id];
    }
}

// ---- toggles

PL_TOGGLE OrvPltkLayer::getLayerGroupItem(eLayerGroup group) const {
    if (group < 0 || static_cast<std::size_t>(group) >= mToggles.size()) return kToggleOff;
    return mToggles[static_cast<std::size_t>(group)];
}

void OrvPltkLayer::setLayerGroupItem(eLayerGroup group, PL_TOGGLE toggle) {
    if (group < 0 || static_cast<std::size_t>(group) >= mToggles.size()) return;
    mToggles[static_cast<std::size_t>(group)] = toggle;
}

void OrvPltkLayer::GetStandardChartSettings(std::vector<PL_TOGGLE>& toggles) {
    toggles.assign(kLayerGroupCount, kToggleOff);
    for (int group : kStandardOnGroups) toggles[static_cast<std::size_t>(group)] = kToggleOn;
}

const std::vector<OrvPltkLayer::LayerSwitch>& OrvPltkLayer::StandardLayerSwitches() {
    return kLayerSwitches;
}

uint32_t OrvPltkLayer::SetLayerOnOff(MapContext2_tag* ctx, const std::vector<PL_TOGGLE>& toggles) {
    if (ctx == nullptr || toggles.size() != kLayerGroupCount) return kLayerStatusBadArgs;
    // Stored before the library is called, so the feature decisions use the same toggles as the
    // layer switches.
    mToggles = toggles;
    const PltkChartAccess& lib = PltkChart();
    // Everything off first: a layer that no row turns on then stays off, whatever its state was
    // before.
    uint32_t status = lib.set_all_layers_off(ctx);
    auto apply = [&](int code, const std::vector<int>& groups) {
        // One group that is not off is enough: layer 148 comes on with group 4 alone. A row with
        // no groups, such as 78, stays off.
        const bool on = std::any_of(groups.begin(), groups.end(), [&](int g) {
            return g >= 0 && static_cast<std::size_t>(g) < kLayerGroupCount &&
                   toggles[static_cast<std::size_t>(g)] != kToggleOff;
        });
        if (on) status = lib.set_layer_on(ctx, code);
    };
    PltkInternal::LayerTable& overrides = PltkInternal::Layers();
    std::lock_guard<std::mutex> lock(overrides.mutex);
    if (!overrides.entries.empty()) {
        // Installed rows replace the built-in table as a whole; the two are never mixed.
        for (const OrvPltk::LayerGroups& row : overrides.entries) apply(row.layerCode, row.toggles);
    } else {
        for (const LayerSwitch& row : kLayerSwitches) apply(row.layerCode, row.toggles);
    }
    return status;
}

void OrvPltkLayer::SwitchOffLayer(MapContext2_tag* ctx) {
    if (ctx == nullptr) return;
    const PltkChartAccess& lib = PltkChart();
    // These three go off whatever the rules say.
    for (int code : {78, 79, 55}) lib.set_layer_off(ctx, code);
    const int level = lib.scale_level(ctx);
    for (int code : kRuledCodes) {
        const PltkVisibilityEntry& e = mLayerRules[static_cast<std::size_t>(LayerId(code))];
        // Only switches off, so it has to follow SetLayerOnOff, which turns layers back on;
        // calling it alone after a zoom does not bring a layer back.
        if ((e.flags & (1u << LayerType(code))) != 0 && !LevelInside(e, level))
            lib.set_layer_off(ctx, code);
    }
}

// ---- drawing one layer

uint32_t OrvPltkLayer::DrawLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                        ResourceContext2_tag* resources, bool first,
                                        PL_DRAW_FLAGS* flags, bool dredged) {
    // Held for the whole layer: its reading and the drawing of its features.
    PltkCacheLock lock;
    return DrawLayerNoScaleNoLock(engine, ctx, resources, first, flags, dredged);
}

uint32_t OrvPltkLayer::DrawLayerNoScaleNoLock(Orv2DEngine* engine, MapContext2_tag* ctx,
                                              ResourceContext2_tag* resources, bool first,
                                              PL_DRAW_FLAGS* flags, bool dredged) {
    if (ctx == nullptr) return kPltkEndOfLayers;
    if (flags != nullptr) flags->cleared = 0;
    if (first && engine != nullptr) OrvPltkUtil::SetUpView(engine, mWindow);
    const PltkChartAccess& lib = PltkChart();
    // mLayer is reused by each call, so a renderer must not keep the pointer after the layer is
    // done.
    const uint32_t read = lib.get_layer(ctx, mLayer.get(), first ? 1 : 0);
    if (PltkIsError(read)) return read;
    // A status that is neither kPltkOk nor an error becomes the end mark, while errors pass
    // through unchanged.
    if (read != kPltkOk) return kPltkEndOfLayers;

    const int code = mLayer->layerCode;
    const int type = LayerType(code);
    const bool drawn = lib.is_layer_on(ctx, code) == 1 && LayerVisibleAt(ctx, code);
    if (!drawn) {
        // A skipped layer still returns kPltkOk, so the caller can go on to the next; the type
        // tells it what was passed over.
        if (flags != nullptr) flags->skippedLayerType = type;
        return kPltkOk;
    }
    uint32_t status = kPltkOk;
    uint8_t areaDrawn = 0;
    uint8_t* areaFlag = flags != nullptr ? &flags->areaDrawn : &areaDrawn;
    layercontext2_tag* l = mLayer.get();
    switch (type) {
        case 2:
            status =
                mRenderers
                    ? mRenderers->DrawAreaLayer(engine, ctx, resources, l, areaFlag, dredged)
                    : mArea->DrawAreaLayerNoScale(engine, ctx, resources, l, areaFlag, dredged);
            break;
        case 1:
            status = mRenderers ? mRenderers->DrawLineLayer(engine, ctx, l)
                                : mLine->DrawLineLayerNoScale(engine, ctx, l);
            break;
        case 0:
            status = mRenderers ? mRenderers->DrawPointLayer(engine, ctx, resources, l)
                                : mPoint->DrawPointLayerNoScale(engine, ctx, resources, l);
            break;
        default:
            return kPltkOk;
    }
    // Reached by drawn layers only, with an error status too; skipped layers and type 3 have
    // already returned.
    mProfiler.AddLayer(ctx->map.chartId, ctx->map.mapNumber, code);
    return status;
}

// ---- feature decisions

bool OrvPltkLayer::AnnotationModeFilter(unsigned char classCode, unsigned int layerClassValue) {
    // The test against 0 keeps a class missing from the library's tables from matching a feature
    // of class 0.
    const Codes& c = C();
    if (IsLegacyAnnotationMode()) return classCode == c.annote && c.annote != 0;
    return classCode == c.annota && c.annota != 0 && layerClassValue == 220;
}

PL_TOGGLE OrvPltkLayer::ProcessTrails(int level) const {
    // Trails end at level 4 whatever the toggle says, the same limit as trailLevels in
    // ProcessUserChartDetail.
    return level < 5 ? getLayerGroupItem(kLayerGroupOtherTrails) : kToggleOff;
}

bool OrvPltkLayer::ProcessUserChartDetail(MapContext2_tag* ctx, layercontext2_tag* layer,
                                          featurecontext2_tag* feature) {
    if (ctx == nullptr || layer == nullptr || feature == nullptr) return false;
    const int code = layer->layerCode;
    const int cls = feature->cls;
    const int level = PltkChart().scale_level(ctx);

    // The feature rule of the class, where the layer applies feature rules.
    const PltkVisibilityEntry& l = mLayerRules[static_cast<std::size_t>(LayerId(code))];
    const PltkVisibilityEntry& f = mFeatureRules[static_cast<std::size_t>(cls)];
    // A class rule hides a feature only when its layer's type bit allows class rules, the class
    // has a rule and the level lies outside it. With the standard tables, LNDRGN is hidden in
    // layer 62 from level 7 on, but in layer 60 its class rule is not consulted.
    if ((l.flags & (1u << (4 + LayerType(code)))) != 0 && (f.flags & 1u) != 0 &&
        !LevelInside(f, level))
        return false;

    const Codes& c = C();
    const FeatureAttributes attrs{ctx, feature};
    auto on = [&](int group) { return getLayerGroupItem(static_cast<eLayerGroup>(group)) != 1; };
    // The depth rule: a sounding of 50 or less is an isolated danger.
    auto depthRule = [&](int named) {
        // VALSOU 30 moves the feature to group 2; 60, or no sounding at all, keeps the group
        // passed in.
        double valsou = 0;
        if (attrs.Number(c.aVALSOU, valsou) && valsou <= 50.0) return 2;
        return named;
    };
    auto restrn7 = [&]() { return attrs.HasValue(c.aRESTRN, 7); };
    auto notDeeperThanSafety = [&]() {
        double drval1 = 0;
        // Without DRVAL1 this is false, so an unknown depth does not move the feature to group 16.
        return attrs.Number(c.aDRVAL1, drval1) && drval1 <= mSettings.safetyDepth;
    };
    auto trailLevels = [&]() { return level <= 4 && on(kLayerGroupOtherTrails); };

    // Stays in force for codes without a case and for classes their case does not name, such as
    // another class in layer 176.
    int toggle = kLayerGroupOtherElements;
    // Most cases only choose the group whose toggle decides at the end; the few that return early
    // settle the matter themselves.
    switch (code) {
        case 9:
        case 10:
            toggle = cls == c.ADMARE ? 18 : 56;
            break;
        case 12:
        case 13:
        case 14:
            toggle = 14;
            if (cls == c.ACHARE || cls == c.SPLARE) {
                // The first 7 or 1 in list order wins: 3, 1, 7 gives group 15, while 7, 1 gives
                // 16.
                for (int v : attrs.Values(c.aRESTRN)) {
                    if (v == 7 || v == 1) {
                        toggle = v == 7 ? 16 : 15;
                        break;
                    }
                }
            }
            break;
        case 16:
            if (!on(27)) return false;
            // Group 27 must be on, and even then the annotation class of the current mode stays
            // hidden.
            return !AnnotationModeFilter(static_cast<unsigned char>(cls), layer->secondValue);
        case 20:
        case 22:
            toggle = 12;
            break;
        case 25:
        case 26:
            if (cls == c.CBLARE) {
                toggle = restrn7() ? 16 : 44;
            } else if (cls == c.CBLOHD) {
                toggle = 7;
            } else if (cls == c.CBLSUB) {
                toggle = 44;
            } else if (cls == c.CONVYR) {
                const std::vector<int> catcon = attrs.Values(c.aCATCON);
                if (catcon.empty()) {
                    toggle = 38;
                } else {
                    const int v = catcon.front();
                    // Decided by the first CATCON value: 5 or 12 gives group 21, 10 gives 57.
                    toggle = (v >= 3 && v <= 9) || (v >= 11 && v <= 17) ? 21 : 57;
                }
            }
            break;
        case 32:
        case 33:
        case 34:
            toggle = cls == c.PYLONS || cls == c.BRIDGE ? 7 : 57;
            break;
        case 37: {
            toggle = 40;
            double valdco = 0;
            // A contour of value 0 or less belongs to group 5; one without VALDCO stays in 40.
            if (cls == c.DEPCNT && attrs.Number(c.aVALDCO, valdco) && valdco <= 0.0) toggle = 5;
            break;
        }
        case 38:
            toggle = 39;
            break;
        case 48:
        case 49:
        case 50:
            toggle = 55;
            if (cls == c.MARCUL) {
                // The sounding counts only when RESTRN is absent. With RESTRN present, value 7
                // gives 16 and other values leave 55, however shallow.
                if (!attrs.Has(c.aRESTRN))
                    toggle = depthRule(55);
                else if (restrn7())
                    toggle = 16;
            }
            break;
        case 58:
        case 173:
        case 174:
            toggle = cls == c.RIVERS || cls == c.CANALS ? 3 : 41;
            break;
        case 60:
            toggle = cls == c.LNDARE || cls == c.LNDRGN ? 2 : 30;
            break;
        case 61:
        case 62:
            toggle = cls == c.COALNE ? 6 : 30;
            break;
        case 80:
        case 82:
            toggle = 17;
            break;
        case 84:
        case 85:
        case 86:
            toggle = 19;
            break;
        case 88:
        case 89:
        case 90:
            toggle = 8;
            break;
        case 92:
            toggle = depthRule(54);
            break;
        case 93:
        case 94:
        case 96:
        case 97:
        case 144:
        case 145:
        case 146:
            toggle = 2;
            break;
        case 98:
            toggle = cls == c.OSPARE && restrn7() ? 16 : 52;
            break;
        case 100:
        case 101:
        case 102:
            toggle = 44;
            if (cls == c.PIPSOL && notDeeperThanSafety())
                toggle = 16;
            else if (cls == c.PIPOHD)
                toggle = 7;
            else if (cls == c.PIPARE && restrn7())
                toggle = 16;
            break;
        case 104:
        case 105:
        case 106:
            toggle = cls == c.FLODOC || cls == c.HULKES || cls == c.PONTON ? 31 : 57;
            break;
        case 109:
            toggle = 46;
            break;
        case 112:
            toggle = 20;
            break;
        case 113:
            toggle = 29;
            break;
        case 116:
        case 117:
        case 118:
        case 157:
        case 158:
        case 168:
        case 170:
            toggle = 51;
            if ((cls == c.DMPGRD || cls == c.ICNARE) && restrn7()) {
                toggle = 16;
            } else if (cls == c.RESARE) {
                const std::vector<int> catrea = attrs.Values(c.aCATREA);
                if (!catrea.empty()) {
                    // One listed category among several is enough: 4, 9 gives group 16. As soon as
                    // CATREA has values, RESTRN is not consulted, so category 4 with RESTRN 7
                    // stays in 51.
                    const bool strict = std::any_of(catrea.begin(), catrea.end(), [](int v) {
                        return v == 1 || v == 6 || v == 9 || v == 14 || v == 18 || v == 21;
                    });
                    toggle = strict ? 16 : 51;
                } else if (restrn7()) {
                    toggle = 16;
                }
            } else if (cls == c.UNSARE) {
                toggle = 16;
            }
            break;
        case 121:
            // With onstrt the trail toggle and level limit decide, and group 26 has no say.
            if (attrs.Has(c.aOnstrt)) return trailLevels();
            toggle = 26;
            break;
        case 124: {
            double valsou = 0;
            // A feature of unknown depth is drawn here whatever the limit and toggles.
            if (!attrs.Number(c.aVALSOU, valsou)) return true;
            // A set limit replaces the toggles: with 10, a depth of 8 is drawn and 12 is not,
            // groups 2 and 32 being ignored. With no limit, 50 separates the two groups.
            if (mSettings.hideRocksLimit > 0) return valsou <= mSettings.hideRocksLimit;
            toggle = valsou <= 50.0 ? 2 : 32;
            break;
        }
        case 132:
            toggle = 33;
            break;
        case 136:
        case 137:
        case 138:
            toggle = 34;
            break;
        case 140:
            toggle = 1;
            break;
        case 148:
        case 149:
        case 150:
            if (cls == c.RCRTCL) {
                if (attrs.Has(c.aOnstrt)) return trailLevels();
                toggle = 11;
            } else if (cls == c.NAVLNE) {
                toggle = 50;
            } else if (cls == c.FAIRWY) {
                toggle = restrn7() ? 16 : 4;
            } else {
                toggle = 10;
            }
            break;
        case 160:
        case 161:
        case 162:
            toggle = 45;
            break;
        case 164:
        case 165:
        case 166:
            toggle = 35;
            break;
        case 172:
            toggle = cls == c.DISMAR ? 28 : 57;
            break;
        case 176:
        case 178:
            if (cls == c.poiwrk) {
                toggle = 47;
            } else if (cls == c.WRECKS) {
                // Without CATWRK a wreck goes to group 53 even if a shallow VALSOU is present; a
                // first value of 2, 4 or 5 gives 16 at any depth, and other values leave it to the
                // sounding.
                const std::vector<int> catwrk = attrs.Values(c.aCATWRK);
                if (catwrk.empty())
                    toggle = 53;
                else if (catwrk.front() == 2 || catwrk.front() == 4 || catwrk.front() == 5)
                    toggle = 16;
                else
                    toggle = depthRule(53);
            }
            break;
        case 181:
        case 182:
            toggle = cls == c.SWPARE && notDeeperThanSafety() ? 16 : 4;
            break;
        case 184:
        case 185:
        case 186:
            toggle = 48;
            break;
        case 188:
        case 190: {
            const std::vector<int> catser = attrs.Values(c.aCatser);
            if (catser.empty()) {
                toggle = 57;
            } else {
                static constexpr int kMarine[] = {1,  2,  3,  8,  9,  10, 11,
                                                  13, 21, 22, 25, 26, 41, 53};
                // Only the first catser value counts: 22 gives group 43, 23 gives 42, 30 gives 49;
                // none at all gives 57.
                const int v = catser.front();
                if (std::find(std::begin(kMarine), std::end(kMarine), v) != std::end(kMarine))
                    toggle = 43;
                else
                    toggle = v == 23 || v == 24 ? 42 : 49;
            }
            break;
        }
        case 192: {
            // A three-way toggle: on draws only the markers RouteMarkerToDraw accepts, any other
            // value except off draws the whole layer, off draws nothing.
            const PL_TOGGLE t = getLayerGroupItem(kLayerGroupRouteMarker);
            if (t == kToggleOn) return RouteMarkerToDraw(c, cls, attrs);
            return t != kToggleOff;
        }
        case 196:
        case 197:
            toggle = 37;
            break;
        case 200:
        case 201:
            toggle = cls == c.proute ? 10 : 57;
            break;
        default:
            break;
    }
    return on(toggle);
}

bool OrvPltkLayer::IsDepthValueFilteredByUser(int valueTenths, short unit) const {
    const float step = mSettings.contourDepthSecond;
    // Written as a negation so that NaN, like zero and negative steps, means no filter.
    if (!(step > 0)) return false;
    // A step of 10 feet on a chart in metres is 3.048, rounded to 3, so contours at 3, 6 and 9
    // metres remain: 60 % 30 is 0, while 50 % 30 is 20 and is filtered.
    const double inValueUnit =
        step * MetresPerUserUnit(mSettings.depthUnit) / MetresPerFeatureUnit(unit);
    const double rounded = inValueUnit + 0.5;
    // Below 2.0e8 the product 10 * n also fits an int.
    if (!(rounded < 2.0e8)) return false;  // no contour is a multiple of so large a step
    const int n = static_cast<int>(rounded);
    // A step under half a unit rounds to 0, as with 1 foot on a chart in fathoms (0.17); filtering
    // is skipped to avoid a division by zero.
    if (n == 0) return false;
    return valueTenths % (10 * n) != 0;
}

bool OrvPltkLayer::IsDepthFeatureFilteredByUser(MapContext2_tag* ctx,
                                                featurecontext2_tag* feature) const {
    if (ctx == nullptr || feature == nullptr || feature->layerCode != 37) return false;
    const FeatureAttributes attrs{ctx, feature};
    double valdco = 0;
    int unit = 0;
    if (!attrs.Number(C().aVALDCO, valdco, &unit)) return false;
    const double tenths = valdco * 10.0;
    // Keeps the conversion to int in range and also turns away NaN.
    if (!(std::fabs(tenths) < 2.0e9)) return false;
    // Converted to tenths by truncation: 12.55 becomes 125.
    return IsDepthValueFilteredByUser(static_cast<int>(tenths), static_cast<short>(unit));
}

}  // namespace Orvane
