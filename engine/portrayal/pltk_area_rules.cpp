// The area rules of each layer group and class: which areas are filled, with
// which colour or symbol pattern, and which get which border.

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_area.h"
#include "engine/portrayal/pltk_chart_access.h"

namespace Orvane {

namespace {

// Object classes (the chart library's numbering).
enum Class : int {
    ADMARE = 3,
    ACHARE = 1,
    ACHBRT = 2,
    SPLARE = 137,
    AIRARE = 4,
    BRIDGE = 17,
    BUAARE = 18,
    PYLONS = 108,
    TUNNEL = 151,
    DRGARE = 46,
    FSHFAC = 59,
    FSHZNE = 61,
    LAKARE = 70,
    LNDRGN = 77,
    MIPARE = 93,
    SBDARE = 126,
    OBSTRN = 96,
    BERTHS = 10,
    DOCARE = 45,
    FRPARE = 58,
    HRBFAC = 65,
    LOKBSN = 80,
    MORFAC = 94,
    PONTON = 105,
    RESARE = 120,
    SLCONS = 131,
    TSEZNE = 146,
    UNSARE = 153,
    SEAARE = 127,
    ICEARE = 67,
    VEGATN = 155,
    CANALS = 22,
    RIVERS = 122,
    DAMCON = 39,
    GATCON = 62,
    RAPIDS = 114,
};

// Attributes.
enum Attribute : int {
    JRSDTN = 99,
    CATACH = 7,
    RESTRN = 120,
    STATUS = 131,
    CATBUA = 10,
    CATFIF = 24,
    CATLND = 37,
    CATVEG = 67,
    CATMPA = 40,
    NATSUR = 108,
    INFORM = 98,
    VALSOU = 143,
    CATOBS = 42,
    WATLEV = 151,
    CATREA = 52,
    CONDTN = 75,
    catuns = 265,
    CATICE = 32,
};

constexpr int kStatusOutOfUse = 71;
constexpr int kStatusPeriodic = 5;
constexpr std::size_t kCutList = 15;

// One attribute read of the current feature.
struct Attr {
    uint32_t status = CH2_ATTRIBUTE_ABSENT;
    AttributeInfo_tag info{};
    bool present() const { return status == kPltkOk; }
    int Enum() const { return present() ? static_cast<int>(info.value.uinteger & 0xFFu) : 0; }
    std::vector<int> List(std::size_t limit = 255) const {
        std::vector<int> out;
        if (!present()) return out;
        if (info.kind == kAttrKindEnumerated) {
            out.push_back(Enum());
        } else if (info.kind == kAttrKindList) {
            const std::size_t n = std::min<std::size_t>(
                {static_cast<std::size_t>(info.value.count), limit, sizeof info.data});
            for (std::size_t i = 0; i < n; ++i) out.push_back(info.data[i]);
        }
        return out;
    }
    int First() const {
        const auto values = List();
        return values.empty() ? 0 : values.front();
    }
    std::string Text() const {
        if (!present() || info.kind != kAttrKindText) return {};
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(info.value.count), sizeof info.data);
        return std::string(reinterpret_cast<const char*>(info.data), n);
    }
};

Attr Read(MapContext2_tag* ctx, const featurecontext2_tag* feature, int code) {
    Attr a;
    if (ctx == nullptr || feature == nullptr) return a;
    a.status = PltkChart().get_specific_attribute(ctx->map.chartId, feature, &a.info, code);
    return a;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Exactly the given values, in either order.
bool Exactly(const std::vector<int>& values, std::initializer_list<int> wanted) {
    if (values.size() != wanted.size()) return false;
    std::vector<int> a = values;
    std::vector<int> b = wanted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// 5 m, the danger depth, in the unit the value is stored in.
float DangerDepth(const AttributeInfo_tag& value) {
    if (value.unit == 3) return 16.4042f;
    if (value.unit == 4) return 2.734033f;
    return 5.0f;
}

using SeabedKey = std::array<uint8_t, 4>;

const std::map<SeabedKey, int>& SeabedTable() {
    static const std::map<SeabedKey, int> table = [] {
        struct Row {
            int entry;
            std::vector<std::vector<int>> keys;
        };
        const Row rows[] = {
            {38,
             {{4, 1, 6, 5},
              {4, 5, 6},
              {4, 6},
              {4, 6, 1},
              {4, 6, 2},
              {4, 6, 5},
              {4, 6, 7},
              {4, 6, 9},
              {4, 6, 18},
              {4, 6, 18, 3},
              {4, 18, 6},
              {6, 4},
              {6, 4, 3},
              {6, 4, 7},
              {6, 9, 4},
              {99}}},
            {39, {{1},          {1, 2},    {1, 2, 4}, {1, 2, 6}, {1, 3},    {1, 3, 4},
                  {1, 3, 4, 6}, {1, 4},    {1, 4, 2}, {1, 4, 3}, {1, 4, 6}, {1, 4, 6, 5},
                  {1, 4, 18},   {1, 5},    {1, 6},    {1, 7},    {1, 9},    {1, 14},
                  {1, 17},      {1, 18},   {2},       {2, 1},    {2, 3},    {2, 3, 4},
                  {2, 4},       {2, 5},    {2, 6},    {2, 7},    {3},       {3, 1},
                  {3, 4},       {3, 4, 5}, {3, 5},    {3, 6},    {3, 7},    {3, 18}}},
            {40, {{4},    {4, 1},     {4, 1, 3},  {4, 1, 4, 1}, {4, 1, 14}, {4, 1, 18},
                  {4, 2}, {4, 2, 5},  {4, 3},     {4, 3, 1},    {4, 3, 5},  {4, 4},
                  {4, 5}, {4, 5, 1},  {4, 5, 18}, {4, 7},       {4, 7, 1},  {4, 8},
                  {4, 9}, {4, 9, 18}, {4, 14},    {4, 17},      {4, 18},    {4, 18, 9}}},
            {41,
             {{5},       {5, 1},    {5, 1, 4}, {5, 3, 4},  {5, 4},  {5, 6},  {5, 6, 1},  {5, 6, 17},
              {5, 7, 8}, {5, 8},    {5, 18},   {6},        {6, 1},  {6, 5},  {6, 5, 17}, {6, 6},
              {6, 7},    {6, 7, 9}, {6, 9},    {6, 9, 18}, {6, 18}, {7},     {7, 1},     {7, 4},
              {7, 4, 1}, {7, 6},    {7, 6, 4}, {7, 8},     {7, 17}, {7, 18}, {98}}},
            {42, {{8},        {8, 5},    {8, 7},     {8, 18}, {9},     {9, 2},  {9, 4},  {9, 4, 6},
                  {9, 5},     {9, 5, 4}, {9, 6},     {9, 9},  {9, 18}, {11},    {18},    {18, 1},
                  {18, 1, 4}, {18, 4},   {18, 4, 2}, {18, 5}, {18, 6}, {18, 7}, {18, 8}, {18, 9}}},
            {43, {{100}, {101}}},
            {44, {{14}, {14, 1}, {14, 4}, {14, 9}, {14, 11}, {14, 18}, {102}, {103}}},
            {45, {{17}, {17, 6}}},
        };
        std::map<SeabedKey, int> t;
        for (const Row& row : rows) {
            for (const auto& values : row.keys) {
                SeabedKey key{};
                for (std::size_t i = 0; i < values.size() && i < key.size(); ++i)
                    key[i] = static_cast<uint8_t>(values[i]);
                t.emplace(key, row.entry);  // a repeated key keeps its first entry
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

int OrvPltkAreaRenderer::SeabedPaletteEntry(const std::vector<int>& natsur) {
    if (natsur.empty() || natsur.size() > 4) return -1;
    SeabedKey key{};
    for (std::size_t i = 0; i < natsur.size(); ++i) key[i] = static_cast<uint8_t>(natsur[i]);
    const auto& table = SeabedTable();
    const auto it = table.find(key);
    return it != table.end() ? it->second : -1;
}

uint32_t OrvPltkAreaRenderer::ProcessAreaData(MapContext2_tag* ctx, ResourceContext2_tag* resources,
                                              layercontext2_tag* layer,
                                              featurecontext2_tag* feature, AreaLayerData& data) {
    if (layer == nullptr || feature == nullptr) return kPltkOk;
    InitAreaData(layer->layerCode, data);
    return ApplyGroupRule(ctx, resources, layer, feature, data);
}

uint32_t OrvPltkAreaRenderer::ApplyGroupRule(MapContext2_tag* ctx, ResourceContext2_tag*,
                                             layercontext2_tag* layer, featurecontext2_tag* feature,
                                             AreaLayerData& data) {
    const PltkConstDatabase& s = mOwner.Settings();
    const auto palette = [&s](int n) { return PltkPaletteColour(s, n); };
    const auto object = [&s](int n) { return PltkObjectColour(s, n); };
    const auto border = [&](int entry, int pattern, int width) {
        data.border = {palette(entry), pattern, width, 0};
    };
    const auto plain = [&](uint32_t colour) {
        data.fillColour = colour;
        data.patternSet = -1;
        data.patternIndex = -1;
    };
    const auto pattern = [&](int set, int index) {
        data.fillColour = kPltkTransparentKey;
        data.patternSet = set;
        data.patternIndex = index;
        CopyPatternPalette(set, index, data);
    };
    // Copies symbol slots of a 4-bit pattern's palette into the transparent ones.
    const auto slots = [&](int set, int index, std::initializer_list<int> which) {
        const uint32_t* colours = OrvPltkUtil::PatternPalette(set, index);
        for (int slot : which) {
            ModeCopyPaletteElem(colours, data, slot);
            data.flags |= kAreaFill;
        }
    };
    const auto restrn = [&](const std::vector<int>& values, int set, int index) {
        for (int v : values) {
            if (v == 1) slots(set, index, {1});
            if (v == 3) slots(set, index, {0});
            if (v == 7) slots(set, index, {6, 9});
            if (v == 11) slots(set, index, {2});
        }
    };
    const auto scaleLevel = [ctx] { return ctx != nullptr ? PltkChart().scale_level(ctx) : 0; };
    const int cls = feature->cls;
    const auto read = [&](int code) { return Read(ctx, feature, code); };

    switch (layer->layerCode) {
        case 10: {  // administrative areas
            if (cls != ADMARE) return kPltkOk;
            const Attr j = read(JRSDTN);
            if (PltkIsError(j.status)) return j.status;
            if (j.Enum() == 2) {
                data.flags = kAreaStroke;
                data.border = {object(10), 0, 1, 0};
            } else if (j.Enum() == 3) {
                data.flags = kAreaStroke;
                data.border = {object(11), 6, 1, 0};
            }
            return kPltkOk;
        }
        case 14: {  // anchorages
            ResetPaletteTransparent(data);
            const Attr r = read(RESTRN);
            if (PltkIsError(r.status)) return r.status;
            if (cls == SPLARE) {
                data.patternIndex = 3;
                slots(7, 3, {4});
                restrn(r.List(kCutList), 7, 3);
                return kPltkOk;
            }
            if (cls != ACHARE && cls != ACHBRT) return kPltkOk;
            const Attr c = read(CATACH);
            if (PltkIsError(c.status)) return c.status;
            data.patternIndex = 1;
            data.flags |= kAreaFill;
            restrn(r.List(kCutList), 7, 1);
            bool specific = false;
            const auto values = c.List(kCutList);
            for (int v : values) {
                if (v == 1) slots(7, 1, {4});
                if (v == 4) slots(7, 1, {3, 4});
                if (v == 5) slots(7, 1, {5, 4});
                if (v == 6) slots(7, 1, {7});
                if (v == 1 || v == 4 || v == 5 || v == 6 || v == 8) specific = true;
            }
            if (!specific) {
                data.patternIndex = 1;
                slots(7, 1, {4});
            }
            return kPltkOk;
        }
        case 34: {  // cultural areas
            if (cls == TUNNEL) {
                data.fillColour = palette(11);
                return kPltkOk;
            }
            if (cls == BUAARE) {
                const Attr b = read(CATBUA);
                if (PltkIsError(b.status)) return b.status;
                if (b.present()) {
                    data.flags = kAreaFill;
                    plain(b.Enum() == 11 ? palette(24) : PltkFixedObjectColour(s, 0));
                }
                return kPltkOk;
            }
            if (cls != AIRARE && cls != PYLONS && cls != BRIDGE) return kPltkOk;
            const Attr st = read(STATUS);
            if (PltkIsError(st.status)) return st.status;
            if (cls == BRIDGE) {
                data.flags = kAreaStroke | kAreaFill;
                border(0, -1, 1);
                plain(object(8));
            }
            if (st.First() == kStatusOutOfUse) data.fillColour = palette(11);
            return kPltkOk;
        }
        case 38:  // depth areas
            if (cls == DRGARE) {
                ProcessDrgareArea(data);
            } else {
                ProcessDepthData(*layer, data);
            }
            return kPltkOk;
        case 42:
        case 46:
        case 66:
        case 74: {  // patterned areas
            data.flags = kAreaFill;
            pattern(1, 2);
            if (layer->layerCode == 66) {
                const Attr st = read(STATUS);
                plain(st.First() == kStatusOutOfUse ? palette(11) : palette(51));
            }
            return kPltkOk;
        }
        case 50: {  // fishing areas
            if (cls == FSHZNE) data.border.colour = palette(25);
            if (cls != FSHFAC) return kPltkOk;
            const Attr c = read(CATFIF);
            if (PltkIsError(c.status)) return c.status;
            if (c.Enum() == 2) {
                data.flags = kAreaStroke | kAreaFill;
                border(0, 4, 1);
                pattern(3, 0);
            }
            return kPltkOk;
        }
        case 58: {  // lakes
            if (cls != LAKARE) return kPltkOk;
            const Attr st = read(STATUS);
            if (st.First() == kStatusPeriodic) {
                data.flags = kAreaFill;
                pattern(5, 1);
            } else {
                data.flags = scaleLevel() < 6 ? kAreaStroke | kAreaFill : kAreaFill;
                plain(object(2));
                border(0, -1, 1);
            }
            return kPltkOk;
        }
        case 62: {  // land
            if (cls != LNDRGN) {
                data.flags = kAreaFill;
                plain(object(0));
                return kPltkOk;
            }
            data.flags = 0;
            data.patternIndex = -1;
            const Attr land = read(CATLND);
            if (PltkIsError(land.status)) return land.status;
            if (!land.present()) return kPltkOk;
            const auto values = land.List();
            const auto landPattern = [&](int k) {
                data.flags = kAreaFill;
                pattern(5, k);
            };
            if (Exactly(values, {2}) || Exactly(values, {12}) || Exactly(values, {2, 12})) {
                landPattern(4);
            } else if (Exactly(values, {18})) {
                landPattern(3);
            } else if (Exactly(values, {21})) {
                landPattern(2);
            } else if (Exactly(values, {11})) {
                data.flags = kAreaStroke;
                border(20, -1, 1);
            }
            const Attr st = read(STATUS);
            if (PltkIsError(st.status)) return st.status;
            if (st.First() == kStatusOutOfUse) data.fillColour = palette(11);
            return kPltkOk;
        }
        case 82: {  // military areas
            if (cls != MIPARE) return kPltkOk;
            ResetPaletteTransparent(data);
            data.patternIndex = 2;
            restrn(read(RESTRN).List(kCutList), 7, 2);
            for (int v : read(CATMPA).List(kCutList)) {
                if (v == 3) slots(7, 2, {5});
                if (v == 4) slots(7, 2, {3});
                if (v == 5) slots(7, 2, {4});
            }
            return kPltkOk;
        }
        case 86: {  // seabed
            if (cls != SBDARE) return kPltkOk;
            const Attr nat = read(NATSUR);
            if (s.colouredSeabed == kToggleOn) {
                const auto values = nat.List();
                if (values.empty() || values.size() > 4) return kPltkOk;
                const int entry = SeabedPaletteEntry(values);
                if (entry >= 0) {
                    data.flags = kAreaFill;
                    plain(palette(entry));
                    data.border.pattern = -1;
                } else {
                    data.flags = kAreaStroke;
                    border(0, 2, 1);
                }
                return kPltkOk;
            }
            data.flags = 0;
            const bool creek =
                (nat.present() && nat.info.kind == kAttrKindList && nat.First() == 98) ||
                Upper(read(INFORM).Text()) == "SUBMERGED";
            if (creek) {
                data.flags = kAreaStroke;
                border(11, 2, 1);
            }
            return kPltkOk;
        }
        case 94: {  // obstructions
            if (cls != OBSTRN) return kPltkOk;
            const Attr depth = read(VALSOU);
            if (PltkIsError(depth.status)) return depth.status;
            if (depth.present() && depth.info.value.real <= DangerDepth(depth.info))
                data.border.colour = palette(3);
            const Attr category = read(CATOBS);
            if (category.Enum() == 6) {
                const std::string text = Upper(read(INFORM).Text());
                const int timber = text == "SUBMERGED TIMBER" ? 2
                                   : text == "FLOODED TIMBER" ? 1
                                                              : 0;
                if (timber != 0) {
                    data.flags = kAreaStroke | kAreaFill;
                    border(0, 252, 3);
                    pattern(3, timber);
                    return kPltkOk;
                }
            }
            const Attr level = read(WATLEV);
            if (!level.present()) return PltkIsError(level.status) ? level.status : kPltkOk;
            if (level.Enum() == 3) return kPltkOk;
            const Attr nat = read(NATSUR);
            if (!nat.present()) return PltkIsError(nat.status) ? nat.status : kPltkOk;
            if (nat.First() == 9) {
                data.flags = kAreaStroke | kAreaFill;
                border(0, 252, 3);
                plain(object(1));
            } else if (nat.First() == 14) {
                data.flags = kAreaStroke | kAreaFill;
                border(0, -1, 1);
                plain(palette(21));
                const int lvl = scaleLevel();
                if (lvl == 3) {
                    data.transform = {1, 2, 2};
                } else if (lvl <= 2) {
                    const auto v = static_cast<uint32_t>(std::max(12 - 4 * lvl, 0));
                    data.transform = {1, v, v};
                }
            }
            return kPltkOk;
        }
        case 106:  // port facilities
            if (cls == BERTHS || cls == DOCARE || cls == FRPARE || cls == HRBFAC) {
                data.flags = kAreaStroke;
                border(36, -1, 3);
            } else if (cls == LOKBSN) {
                data.fillColour = palette(11);
            } else if (cls == MORFAC || cls == PONTON) {
                data.fillColour = object(0);
            } else {
                data.fillColour = palette(53);
            }
            return kPltkOk;
        case 118: {  // restricted areas
            if (cls != RESARE) return kPltkOk;
            ResetPaletteTransparent(data);
            data.patternSet = 8;
            data.patternIndex = 4;
            restrn(read(RESTRN).List(kCutList), 8, 4);
            const Attr c = read(CATREA);
            for (int v : c.List(kCutList)) {
                if (v > 23) continue;
                if (v == 4 || v == 5 || v == 6 || v == 7 || v == 22 || v == 23) slots(8, 4, {5});
                if (v == 9) slots(8, 4, {3});
                if (v == 14) slots(8, 4, {4});
            }
            return PltkIsError(c.status) ? c.status : kPltkOk;
        }
        case 138: {  // shoreline constructions
            if (cls != SLCONS) return kPltkOk;
            data.flags = kAreaFill;
            plain(object(0));
            const Attr c = read(CONDTN);
            if (c.present() && c.Enum() != 0) {
                data.flags = kAreaStroke | kAreaFill;
                border(0, 4, 1);
                const int v = c.Enum();
                if (v == 1 || v == 2 || v == 4) data.fillColour = palette(8);
                if (v == 3 || v == 5) data.fillColour = palette(1);
            }
            return kPltkOk;
        }
        case 150:  // traffic separation zones
            if (cls == TSEZNE) {
                data.flags = kAreaFill;
                data.fillColour = kPltkTransparentKey;
                data.patternSet = 1;
                data.patternIndex = 0;
                data.paletteCount = 4;
                data.palette[0] = palette(25);
                data.palette[1] = palette(25);
                data.palette[2] = kPltkTransparentKey;
                data.palette[3] = 0;
            }
            return kPltkOk;
        case 158: {  // unsurveyed areas
            if (cls == UNSARE && read(catuns).Enum() == 1) {
                data.fillColour = kPltkTransparentKey;
                data.patternSet = 1;
                data.patternIndex = 1;
                data.paletteCount = 4;
                data.palette[0] = palette(36);
                data.palette[1] = palette(36);
                data.palette[2] = kPltkTransparentKey;
                data.palette[3] = 0;
            } else if (data.fillColour == palette(1) && s.topDownPhoto != 2) {
                data.flags &= ~kAreaFill;
            }
            return kPltkOk;
        }
        case 162:  // various areas
            if (cls == SEAARE) {
                data.flags = 0;
            } else if (cls == ICEARE) {
                const Attr c = read(CATICE);
                if (PltkIsError(c.status)) return c.status;
                if (c.Enum() == 5) {
                    data.flags = kAreaFill;
                    pattern(5, 0);
                }
            }
            return kPltkOk;
        case 166: {  // vegetation
            if (cls != VEGATN) return kPltkOk;
            const Attr c = read(CATVEG);
            if (PltkIsError(c.status)) return c.status;
            const auto v = c.List();
            if (Exactly(v, {1}) || Exactly(v, {2}) || Exactly(v, {1, 2})) {
                data.flags = kAreaFill;
                plain(palette(17));
            } else if (Exactly(v, {7}) || Exactly(v, {21}) || Exactly(v, {7, 21})) {
                data.flags = kAreaFill;
                pattern(5, 6);
            } else if (Exactly(v, {12})) {
                data.flags = kAreaFill;
                plain(palette(20));
            }
            return kPltkOk;
        }
        case 174:  // inland water
            if (cls == CANALS || cls == RIVERS) {
                const int st = read(STATUS).First();
                if (st == kStatusOutOfUse) {
                    data.fillColour = palette(11);
                } else if (st == kStatusPeriodic) {
                    data.flags = kAreaFill;
                    pattern(5, 1);
                } else {
                    data.flags = scaleLevel() < 6 ? kAreaStroke | kAreaFill : kAreaFill;
                    plain(object(2));
                    data.border = {object(2), -1, 1, 0};
                }
            } else if (cls == DAMCON) {
                data.flags = kAreaStroke | kAreaFill;
                border(48, -1, 1);
                plain(palette(53));
            } else if (cls == GATCON) {
                data.flags = kAreaStroke | kAreaFill;
                border(10, -1, 1);
                plain(palette(10));
            } else if (cls == RAPIDS) {
                data.flags = kAreaFill;
                pattern(5, 5);
            }
            return kPltkOk;
        default:
            return kPltkOk;
    }
}

}  // namespace Orvane
