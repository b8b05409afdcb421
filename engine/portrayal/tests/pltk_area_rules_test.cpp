// The area styles of chart features: the group defaults and the rules of each
// class, run on in-memory features through the chart seam.

#include <gtest/gtest.h>

#include <optional>

#include "engine/portrayal/geo_color_settings.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_area.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"

using namespace Orvane;
using pltk_test::EnumAttr;
using pltk_test::ListAttr;
using pltk_test::RealAttr;
using pltk_test::TextAttr;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// A colour word as the rules name it.
struct Col {
    char kind;  // 'P' palette entry, 'O' object colour, 'F' fixed-object colour, 'K' the key
    int n;
};
// The builders pair an entry number with its kind: P(24) is {'P', 24}. No colour is looked up
// until Resolve runs, so the case table does not depend on the palette in force when it is built.
constexpr Col P(int n) { return {'P', n}; }
constexpr Col O(int n) { return {'O', n}; }
constexpr Col F(int n) { return {'F', n}; }
// The number is unused here, because Resolve answers this kind with the transparent key.
constexpr Col K{'K', 0};

// Looks the colour up in the settings at the time of the check, so the expected value follows the
// palette that the renderer used. Changing the settings between the run and the check would
// compare two different palettes.
uint32_t Resolve(const PltkConstDatabase& s, Col c) {
    switch (c.kind) {
        case 'P':
            return PltkPaletteColour(s, c.n);
        case 'O':
            return PltkObjectColour(s, c.n);
        case 'F':
            return PltkFixedObjectColour(s, c.n);
        default:
            return kPltkTransparentKey;
    }
}

// Marks a value that a case does not check. It cannot be -1, since -1 is itself an expected border
// pattern, pattern set and pattern index.
constexpr int kAny = INT32_MIN;

// Classes and attributes of the rules (the chart library's numbering).
enum : int {
    ADMARE = 3,
    ACHARE = 1,
    SPLARE = 137,
    BRIDGE = 17,
    BUAARE = 18,
    AIRARE = 4,
    RUNWAY = 125,
    DRGARE = 46,
    FSHFAC = 59,
    LAKARE = 70,
    LNDARE = 74,
    LNDRGN = 77,
    MIPARE = 93,
    SBDARE = 126,
    OBSTRN = 96,
    BERTHS = 10,
    LOKBSN = 80,
    PONTON = 105,
    CRANES = 35,
    RESARE = 120,
    // A class, not the attribute: the lower-case name has the number 207, whereas RESTRN below is
    // an attribute code.
    restrc = 207,
    SLCONS = 131,
    TSEZNE = 146,
    UNSARE = 153,
    SEAARE = 127,
    ICEARE = 67,
    VEGATN = 155,
    RIVERS = 122,
    DAMCON = 39,
    GATCON = 62,
    RAPIDS = 114,
    LNDMRK = 76,
    FERYRT = 53,
};
// Attribute codes are a number space of their own, apart from the classes above. RESARE and RESTRN
// are both 120, and SLCONS and STATUS are both 131, so a value means nothing without knowing which
// list it belongs to.
enum : int {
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
    CATICE = 32,
};

// One feature and the style expected for it. The inputs are the layer code, the class, the
// attributes, the level and the seabed setting. Flags, transform and symbol slots are compared in
// every case, while an empty colour or kAny leaves its field unchecked.
struct RuleCase {
    const char* name;
    int layer;
    int cls;
    std::vector<AttributeInfo_tag> attrs;
    int level;
    bool colouredSeabed;
    // In these tables 1 goes with a border alone, 2 with a fill alone, 3 with both, and 0 means
    // that the feature is not drawn.
    int flags;
    std::optional<Col> border;
    int borderPattern;
    int borderWidth;
    std::optional<Col> fill;
    int set;
    int index;
    std::vector<int> slots;  // 4-bit symbol slots that must carry a colour (others transparent)
    // An empty pair of braces stands for a default transform, and it is compared like the others,
    // so a case without scaling also proves that none was set.
    GeometryTransform transform;
};

// The scope for the fake features is declared first, so it exists before the portrayal object and
// is destroyed after it. The area renderer works on the layer controller of pltk_ and the settings
// are a reference into pltk_, so both must follow it.
class AreaRules : public ::testing::Test {
protected:
    pltk_test::FakeFeatureScope scope_;
    OrvPltk pltk_{32, 32, PixelFormat::Argb8888, true, 1};
    OrvPltkAreaRenderer area_{pltk_.GetLayerController()};
    MapContext2_tag ctx_{};
    PltkConstDatabase& settings_ = pltk_.GetSettings();

    // Styles a single feature. The layer code leads to the defaults of the group and the class to
    // the rules that may override them, so both are needed. The attributes replace whatever the
    // fake store held at offset 77, and if a code is given twice the last one counts.
    AreaLayerData Run(int layerCode, int cls, const std::vector<AttributeInfo_tag>& attrs,
                      uint32_t* status = nullptr) {
        auto& byCode = pltk_test::Fake().attributes[77];
        byCode.clear();
        for (const auto& a : attrs) byCode[a.code] = a;
        layercontext2_tag layer{};
        layer.layerCode = static_cast<uint8_t>(layerCode);
        featurecontext2_tag feature{};
        feature.cls = static_cast<uint8_t>(cls);
        feature.featureOffset = 77;
        // A new result for each run keeps a field that the rules leave alone from showing the
        // value of the previous case.
        AreaLayerData data;
        const uint32_t s = area_.ProcessAreaData(&ctx_, nullptr, &layer, &feature, data);
        if (status != nullptr) *status = s;
        return data;
    }

    // Two lookups: the palette of the pattern turns the slot into a colour number, and that number
    // is turned into a colour for the display mode currently set. The slot must lie inside that
    // palette, as it is used as a plain index.
    uint32_t PatternSlot(int set, int index, int slot) const {
        return GeoColorSettings::GetPatternColor(
            GeoColorSettings::MapDisplayModeToID(settings_.displayMode),
            OrvPltkUtil::PatternPalette(set, index)[slot]);
    }
};

// Calls the default step directly, without a feature, so that no class rule can change the row.
// Codes 18 and 254 expect flags of 0 and untouched fields, which is how a layer code without
// defaults behaves.
TEST_F(AreaRules, DefaultTablesGiveEachGroupItsRow) {
    // (code, flags, border entry, pattern, width, fill entry, set, index); -1 where the row names
    // none.
    struct Row {
        int code, flags, borderEntry, pattern, width, fillEntry, set, index;
    };
    const Row rows[] = {
        {10, 1, 25, 6, 1, -1, 0, 0},   {14, 3, 24, 4, 1, 25, 7, 1},
        {22, 2, -1, 0, 0, 0, -1, -1},  {26, 1, 55, 255, 1, -1, 0, 0},
        {34, 2, -1, 0, 0, 51, -1, -1}, {38, 2, -1, 0, 0, 1, -1, -1},
        {94, 1, 0, 252, 3, -1, 0, 0},  {106, 2, -1, 0, 0, 53, -1, -1},
        {118, 1, 3, 249, 1, -1, 0, 0}, {150, 1, 25, -1, 1, -1, 0, 0},
        {158, 3, 0, 4, 1, 1, -1, -1},  {174, 2, -1, 0, 0, 12, -1, -1},
        {182, 1, 25, 4, 1, -1, 0, 0},  {18, 0, -1, 0, 0, -1, 0, 0},
        {254, 0, -1, 0, 0, -1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        AreaLayerData d;
        // The fields are preset to zero because some rows do not write them. An expected set of 0
        // may therefore simply be the preset, while an expected -1 must have been written by the
        // defaults.
        d.patternSet = 0;
        d.patternIndex = 0;
        d.border = {0, 0, 0, 0};
        area_.InitAreaData(r.code, d);
        EXPECT_EQ(d.flags, r.flags);
        if (r.borderEntry >= 0) {
            // Compares the whole line at once. Code 10, for example, expects palette entry 25,
            // pattern 6, width 1 and a last member of 0.
            EXPECT_EQ(d.border, (LineData{PltkPaletteColour(settings_, r.borderEntry), r.pattern,
                                          r.width, 0}));
        } else {
            EXPECT_EQ(d.border, (LineData{0, 0, 0, 0}));
        }
        // The fill colour is compared only where the row names an entry; for a group with just a
        // border the field has no preset to compare with.
        if (r.fillEntry >= 0) {
            EXPECT_EQ(d.fillColour, PltkPaletteColour(settings_, r.fillEntry));
        }
        EXPECT_EQ(d.patternSet, r.set);
        EXPECT_EQ(d.patternIndex, r.index);
    }
    // Every border and fill row that a group names exists.
    for (const auto& row : OrvPltkAreaRenderer::AreaDrawData()) {
        // The upper limits hold for every row, and the lower ones are checked just below and only
        // where the flag asks for a border or a fill, so a negative row number is allowed when
        // nothing refers to it.
        EXPECT_LT(row.borderRow, 19);
        EXPECT_LT(row.fillRow, 17);
        if (row.flags & kAreaStroke) {
            EXPECT_GE(row.borderRow, 0);
        }
        if (row.flags & kAreaFill) {
            EXPECT_GE(row.fillRow, 0);
        }
    }
}

// Each case goes through the group defaults and then the class rules. The depth cases mix units:
// 10 ft is 3.05 m and 2.5 fm is 4.57 m, both dangers with border entry 3, while 20 ft is 6.1 m and
// keeps entry 0. The limit thus lies between 4.57 m and 6 m. The coral case with 4.5 m keeps entry
// 0 all the same, so there the coral style decides the border.
TEST_F(AreaRules, ClassRulesStyleFeaturesFromTheirAttributes) {
    // clang-format off
    const std::vector<RuleCase> cases = {
        {"ADMARE national", 10, ADMARE, {EnumAttr(JRSDTN, 2)}, 5, false, 1, O(10), 0, 1, {}, kAny, kAny, {}, {}},
        {"ADMARE sub-division", 10, ADMARE, {EnumAttr(JRSDTN, 3)}, 5, false, 1, O(11), 6, 1, {}, kAny, kAny, {}, {}},
        {"ADMARE other keeps group border", 10, ADMARE, {EnumAttr(JRSDTN, 1)}, 5, false, 1, P(25), 6, 1, {}, kAny, kAny, {}, {}},
        {"ACHARE CATACH 2: generic slot", 14, ACHARE, {ListAttr(CATACH, {2})}, 5, false, 3, P(24), 4, 1, K, 7, 1, {4}, {}},
        {"ACHARE explosives and no anchoring", 14, ACHARE, {ListAttr(CATACH, {4}), ListAttr(RESTRN, {1})}, 5, false, 3, P(24), 4, 1, K, 7, 1, {1, 3, 4}, {}},
        {"SPLARE entry prohibited", 14, SPLARE, {ListAttr(RESTRN, {7})}, 5, false, 3, P(24), 4, 1, K, 7, 3, {4, 6, 9}, {}},
        {"BRIDGE out of use", 34, BRIDGE, {ListAttr(STATUS, {71})}, 5, false, 3, P(0), -1, 1, P(11), -1, -1, {}, {}},
        {"BRIDGE", 34, BRIDGE, {}, 5, false, 3, P(0), -1, 1, O(8), -1, -1, {}, {}},
        {"BUAARE CATBUA 11", 34, BUAARE, {EnumAttr(CATBUA, 11)}, 5, false, 2, {}, kAny, kAny, P(24), -1, -1, {}, {}},
        {"BUAARE other", 34, BUAARE, {EnumAttr(CATBUA, 3)}, 5, false, 2, {}, kAny, kAny, F(0), -1, -1, {}, {}},
        {"AIRARE out of use", 34, AIRARE, {ListAttr(STATUS, {71})}, 5, false, 2, {}, kAny, kAny, P(11), -1, -1, {}, {}},
        {"RUNWAY keeps defaults", 34, RUNWAY, {}, 5, false, 2, {}, kAny, kAny, P(51), -1, -1, {}, {}},
        {"DRGARE", 38, DRGARE, {}, 5, false, 3, P(0), 4, 1, O(4), -1, -1, {}, {}},
        {"ferry areas patterned", 46, FERYRT, {}, 5, false, 2, {}, kAny, kAny, K, 1, 2, {}, {}},
        {"landmark areas plain", 66, LNDMRK, {}, 5, false, 2, {}, kAny, kAny, P(51), -1, kAny, {}, {}},
        {"FSHFAC fish trap", 50, FSHFAC, {EnumAttr(CATFIF, 2)}, 5, false, 3, P(0), 4, 1, K, 3, 0, {}, {}},
        {"LAKARE at level 5 outlined", 58, LAKARE, {}, 5, false, 3, P(0), -1, 1, O(2), -1, -1, {}, {}},
        {"LAKARE at level 6 only filled", 58, LAKARE, {}, 6, false, 2, {}, kAny, kAny, O(2), -1, -1, {}, {}},
        {"LAKARE periodic", 58, LAKARE, {ListAttr(STATUS, {5})}, 5, false, 2, {}, kAny, kAny, K, 5, 1, {}, {}},
        {"LNDARE", 62, LNDARE, {}, 5, false, 2, {}, kAny, kAny, O(0), -1, -1, {}, {}},
        {"LNDRGN without CATLND not drawn", 62, LNDRGN, {}, 5, false, 0, {}, kAny, kAny, {}, kAny, -1, {}, {}},
        {"LNDRGN swamp out of use", 62, LNDRGN, {ListAttr(CATLND, {12}), ListAttr(STATUS, {71})}, 5, false, 2, {}, kAny, kAny, P(11), 5, 4, {}, {}},
        {"LNDRGN marsh and swamp", 62, LNDRGN, {ListAttr(CATLND, {12, 2})}, 5, false, 2, {}, kAny, kAny, K, 5, 4, {}, {}},
        {"LNDRGN parkland", 62, LNDRGN, {ListAttr(CATLND, {11})}, 5, false, 1, P(20), -1, 1, {}, kAny, kAny, {}, {}},
        {"LNDRGN other", 62, LNDRGN, {ListAttr(CATLND, {1})}, 5, false, 0, {}, kAny, kAny, {}, kAny, -1, {}, {}},
        {"MIPARE CATMPA 1 only outlined", 82, MIPARE, {ListAttr(CATMPA, {1})}, 5, false, 1, P(3), 4, 1, K, 7, 2, {}, {}},
        {"MIPARE firing danger", 82, MIPARE, {ListAttr(CATMPA, {4})}, 5, false, 3, P(3), 4, 1, K, 7, 2, {3}, {}},
        {"SBDARE sand gravel", 86, SBDARE, {ListAttr(NATSUR, {4, 6})}, 5, true, 2, {}, -1, kAny, P(38), -1, -1, {}, {}},
        {"SBDARE gravel sand", 86, SBDARE, {ListAttr(NATSUR, {6, 4})}, 5, true, 2, {}, -1, kAny, P(38), -1, -1, {}, {}},
        {"SBDARE five values keep defaults", 86, SBDARE, {ListAttr(NATSUR, {4, 6, 9, 18, 3})}, 5, true, 1, P(49), 2, 1, {}, kAny, kAny, {}, {}},
        {"SBDARE without key outlined", 86, SBDARE, {ListAttr(NATSUR, {10})}, 5, true, 1, P(0), 2, 1, {}, kAny, kAny, {}, {}},
        {"SBDARE not coloured not drawn", 86, SBDARE, {ListAttr(NATSUR, {4, 6})}, 5, false, 0, {}, kAny, kAny, {}, kAny, kAny, {}, {}},
        {"SBDARE creek bed", 86, SBDARE, {TextAttr(INFORM, "submerged")}, 5, false, 1, P(11), 2, 1, {}, kAny, kAny, {}, {}},
        {"OBSTRN coral at level 1", 94, OBSTRN, {RealAttr(VALSOU, 4.5f), EnumAttr(WATLEV, 2), ListAttr(NATSUR, {14})}, 1, false, 3, P(0), -1, 1, P(21), -1, kAny, {}, {1, 8, 8}},
        {"OBSTRN coral at level 3", 94, OBSTRN, {EnumAttr(WATLEV, 2), ListAttr(NATSUR, {14})}, 3, false, 3, P(0), -1, 1, P(21), -1, kAny, {}, {1, 2, 2}},
        {"OBSTRN coral at level 4", 94, OBSTRN, {EnumAttr(WATLEV, 2), ListAttr(NATSUR, {14})}, 4, false, 3, P(0), -1, 1, P(21), -1, kAny, {}, {}},
        {"OBSTRN rock", 94, OBSTRN, {EnumAttr(WATLEV, 2), ListAttr(NATSUR, {9})}, 5, false, 3, P(0), 252, 3, O(1), -1, kAny, {}, {}},
        {"OBSTRN submerged timber", 94, OBSTRN, {EnumAttr(CATOBS, 6), TextAttr(INFORM, "Submerged timber")}, 5, false, 3, P(0), 252, 3, K, 3, 2, {}, {}},
        {"OBSTRN flooded timber", 94, OBSTRN, {EnumAttr(CATOBS, 6), TextAttr(INFORM, "FLOODED TIMBER")}, 5, false, 3, P(0), 252, 3, K, 3, 1, {}, {}},
        {"OBSTRN always submerged", 94, OBSTRN, {EnumAttr(WATLEV, 3), ListAttr(NATSUR, {9})}, 5, false, 1, P(0), 252, 3, {}, kAny, kAny, {}, {}},
        {"OBSTRN 4 m is a danger", 94, OBSTRN, {RealAttr(VALSOU, 4.0f)}, 5, false, 1, P(3), 252, 3, {}, kAny, kAny, {}, {}},
        {"OBSTRN 6 m is not", 94, OBSTRN, {RealAttr(VALSOU, 6.0f)}, 5, false, 1, P(0), 252, 3, {}, kAny, kAny, {}, {}},
        {"OBSTRN 10 ft is a danger", 94, OBSTRN, {RealAttr(VALSOU, 10.0f, 3)}, 5, false, 1, P(3), 252, 3, {}, kAny, kAny, {}, {}},
        {"OBSTRN 20 ft is not", 94, OBSTRN, {RealAttr(VALSOU, 20.0f, 3)}, 5, false, 1, P(0), 252, 3, {}, kAny, kAny, {}, {}},
        {"OBSTRN 2.5 fm is a danger", 94, OBSTRN, {RealAttr(VALSOU, 2.5f, 4)}, 5, false, 1, P(3), 252, 3, {}, kAny, kAny, {}, {}},
        {"BERTHS outlined", 106, BERTHS, {}, 5, false, 1, P(36), -1, 3, {}, kAny, kAny, {}, {}},
        {"LOKBSN", 106, LOKBSN, {}, 5, false, 2, {}, kAny, kAny, P(11), -1, -1, {}, {}},
        {"PONTON", 106, PONTON, {}, 5, false, 2, {}, kAny, kAny, O(0), -1, -1, {}, {}},
        {"CRANES", 106, CRANES, {}, 5, false, 2, {}, kAny, kAny, P(53), -1, -1, {}, {}},
        {"RESARE entry prohibited minefield", 118, RESARE, {ListAttr(RESTRN, {7}), ListAttr(CATREA, {14})}, 5, false, 3, P(3), 249, 1, K, 8, 4, {4, 6, 9}, {}},
        {"RESARE nature reserve", 118, RESARE, {ListAttr(CATREA, {27, 4})}, 5, false, 3, P(3), 249, 1, K, 8, 4, {5}, {}},
        {"RESARE without attributes outlined", 118, RESARE, {}, 5, false, 1, P(3), 249, 1, K, 8, 4, {}, {}},
        {"restrc keeps defaults", 118, restrc, {}, 5, false, 1, P(3), 249, 1, {}, kAny, kAny, {}, {}},
        {"SLCONS", 138, SLCONS, {}, 5, false, 2, {}, kAny, kAny, O(0), -1, -1, {}, {}},
        {"SLCONS ruined", 138, SLCONS, {EnumAttr(CONDTN, 2)}, 5, false, 3, P(0), 4, 1, P(8), -1, -1, {}, {}},
        {"SLCONS planned", 138, SLCONS, {EnumAttr(CONDTN, 5)}, 5, false, 3, P(0), 4, 1, P(1), -1, -1, {}, {}},
        {"TSEZNE", 150, TSEZNE, {}, 5, false, 2, {}, kAny, kAny, K, 1, 0, {}, {}},
        {"UNSARE", 158, UNSARE, {}, 5, false, 1, P(0), 4, 1, P(1), -1, -1, {}, {}},
        {"UNSARE catuns 1", 158, UNSARE, {EnumAttr(265, 1)}, 5, false, 3, P(0), 4, 1, K, 1, 1, {}, {}},
        {"SEAARE never drawn", 162, SEAARE, {}, 5, false, 0, {}, kAny, kAny, {}, kAny, kAny, {}, {}},
        {"ICEARE glacier", 162, ICEARE, {EnumAttr(CATICE, 5)}, 5, false, 2, P(47), 4, 1, K, 5, 0, {}, {}},
        {"VEGATN grass", 166, VEGATN, {ListAttr(CATVEG, {2, 1})}, 5, false, 2, {}, kAny, kAny, P(17), -1, -1, {}, {}},
        {"VEGATN mangroves", 166, VEGATN, {ListAttr(CATVEG, {21})}, 5, false, 2, {}, kAny, kAny, K, 5, 6, {}, {}},
        {"VEGATN three values keep defaults", 166, VEGATN, {ListAttr(CATVEG, {1, 2, 12})}, 5, false, 2, {}, kAny, kAny, P(19), -1, -1, {}, {}},
        {"RIVERS at level 5", 174, RIVERS, {}, 5, false, 3, O(2), -1, 1, O(2), -1, -1, {}, {}},
        {"RIVERS out of use", 174, RIVERS, {ListAttr(STATUS, {71})}, 5, false, 2, {}, kAny, kAny, P(11), -1, -1, {}, {}},
        {"DAMCON", 174, DAMCON, {}, 5, false, 3, P(48), -1, 1, P(53), -1, -1, {}, {}},
        {"GATCON", 174, GATCON, {}, 5, false, 3, P(10), -1, 1, P(10), -1, -1, {}, {}},
        {"RAPIDS", 174, RAPIDS, {}, 5, false, 2, {}, kAny, kAny, K, 5, 5, {}, {}},
    };
    // clang-format on
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The level has to be set before the run, because some rules depend on it: the same lake
        // is outlined and filled at level 5 but only filled at level 6.
        pltk_test::Features().level = c.level;
        // Set in both directions for every case, so that a seabed case does not leave the setting
        // on for the next. With it off, the sand and gravel area has flags of 0 instead of a fill.
        settings_.colouredSeabed = c.colouredSeabed ? kToggleOn : kToggleOff;
        uint32_t status = 0;
        const AreaLayerData d = Run(c.layer, c.cls, c.attrs, &status);
        // A feature that is not drawn is still a success: the cases with flags of 0 expect this
        // status too.
        EXPECT_EQ(status, kPltkOk);
        EXPECT_EQ(d.flags, c.flags);
        if (c.border) {
            EXPECT_EQ(d.border.colour, Resolve(settings_, *c.border));
        }
        if (c.borderPattern != kAny) {
            EXPECT_EQ(d.border.pattern, c.borderPattern);
        }
        if (c.borderWidth != kAny) {
            EXPECT_EQ(d.border.thickness, c.borderWidth);
        }
        // An expected key colour means that the fill has no ground colour of its own, as in the
        // cases where a pattern is named as well.
        if (c.fill) {
            EXPECT_EQ(d.fillColour, Resolve(settings_, *c.fill));
        }
        if (c.set != kAny) {
            EXPECT_EQ(d.patternSet, c.set);
        }
        if (c.index != kAny) {
            EXPECT_EQ(d.patternIndex, c.index);
        }
        // The expected scales of the coral cases, 8 at level 1, 2 at level 3 and no transform at
        // level 4, agree with 2 to the power of (4 - level).
        EXPECT_EQ(d.transform, c.transform);
        // Sixteen palette entries mean a 4-bit symbol, in which the attributes switch single slots
        // on. Category 4 together with restriction 1 in an anchorage colours slots 1, 3 and 4. An
        // empty slot list demands that all sixteen are transparent.
        if (d.paletteCount == 16) {
            for (int slot = 0; slot < 16; ++slot) {
                const bool wanted =
                    std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
                // The wanted colour is looked up with the set and index that the run returned, so
                // a wrong pattern can add slot failures to the failure already reported for the
                // set or index.
                EXPECT_EQ(d.palette[slot], wanted ? PatternSlot(d.patternSet, d.patternIndex, slot)
                                                  : kPltkTransparentKey)
                    << "slot " << slot;
            }
        } else {
            // A case that lists slots but gets a palette of another size fails here instead of
            // passing without any slot being compared.
            EXPECT_TRUE(c.slots.empty());
        }
    }
}

// The night mode must be set before the run, and PatternSlot reads the same setting, so both sides
// use the night colours. The fixture is built anew for each test, which keeps the change out of
// the others.
TEST_F(AreaRules, PatternFillsTakeTheModeColoursOfTheirPalette) {
    settings_.displayMode = DisplayMode::Night;
    const AreaLayerData d = Run(174, RAPIDS, {});
    // Ends the test if the size is wrong, so the loop below reads only entries that the renderer
    // filled.
    ASSERT_EQ(d.paletteCount, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d.palette[k], PatternSlot(5, 5, k)) << k;
    // The traffic zone's marks are the current palette's entry, not a pattern colour.
    const AreaLayerData t = Run(150, TSEZNE, {});
    EXPECT_EQ(t.palette[0], PltkPaletteColour(settings_, 25));
    EXPECT_EQ(t.palette[2], kPltkTransparentKey);
}

TEST_F(AreaRules, AttributeReadErrorsEndTheRulesThatReportThem) {
    // A corrupt attribute block is an error status of the read.
    pltk_test::Fake().attributes.clear();
    // Stands in for every attribute read: it ignores its arguments, leaves the output attribute
    // untouched and returns an error status.
    const auto failing = [](int, const featurecontext2_tag*, AttributeInfo_tag*, int) {
        return uint32_t{0x811F};
    };
    // Starts from a copy of the current table and replaces one entry, so the other chart calls
    // keep working as before.
    PltkChartAccess table = PltkChart();
    table.get_specific_attribute = failing;
    // Installs the changed table and keeps the previous one, which is needed to undo the change at
    // the end.
    const PltkChartAccess before = PltkSetChartAccess(&table);
    layercontext2_tag layer{};
    featurecontext2_tag feature{};
    AreaLayerData d;
    struct Case {
        int code, cls;
        // Whether the rules of the class hand the read error to the caller. Seabed and river areas
        // do not: they carry on and return success.
        bool reports;
    };
    for (const Case c :
         {Case{10, ADMARE, true}, Case{94, OBSTRN, true}, Case{118, RESARE, true},
          Case{166, VEGATN, true}, Case{86, SBDARE, false}, Case{174, RIVERS, false}}) {
        layer.layerCode = static_cast<uint8_t>(c.code);
        feature.cls = static_cast<uint8_t>(c.cls);
        // Only the status is compared, so sharing one result among the cases does no harm. A
        // failed expectation does not leave the loop, and the table is therefore restored below in
        // any case.
        EXPECT_EQ(area_.ProcessAreaData(&ctx_, nullptr, &layer, &feature, d),
                  c.reports ? 0x811Fu : kPltkOk)
            << c.code;
    }
    // Puts the earlier table back before the local one goes out of scope, so that the failing read
    // does not stay in force for code that runs later.
    PltkSetChartAccess(&before);
}

// Needs no fixture, because the lookup is static and works on the list of values alone. Order
// matters: {17, 6} finds entry 45 and {6, 17} finds nothing, while sand with gravel gives 38 both
// ways because both orders are known.
TEST(AreaSeabed, KeysAreOrderedValuesAndFirstEntriesWin) {
    struct Case {
        std::vector<int> natsur;
        // -1 means that no entry matches. That alone does not settle the style: in the class rules
        // above, {10} is outlined with palette entry 0, whereas the list of five values keeps the
        // group's border, entry 49.
        int entry;
    };
    const Case cases[] = {
        {{4, 6}, 38},       {{6, 4}, 38},
        {{1}, 39},          {{4}, 40},
        {{4, 1, 4, 1}, 40}, {{98}, 41},
        {{9, 9}, 42},       {{100}, 43},
        {{103}, 44},        {{17, 6}, 45},
        {{10}, -1},         {{6, 17}, -1},
        {{}, -1},           {{4, 6, 9, 18, 3}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrvPltkAreaRenderer::SeabedPaletteEntry(c.natsur), c.entry) << c.natsur.size();
}

}  // namespace
