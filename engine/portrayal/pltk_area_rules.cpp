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
#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

namespace {

// Object classes (the chart library's numbering).
enum Class : int {
    // These numbers are compared with the feature's cls and handed to class_layer_number, so each
    // must equal the library's own number. The order of the rows carries no meaning.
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
    DEPARE = 41,
    LNDARE = 74,
    SLOGRD = 132,
};

// Attributes.
enum Attribute : int {
    // The same codes serve both paths: Read passes them to the chart library, and
    // GetAreaDataFromObjDescr looks them up in the description's values.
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

// Compared with the first STATUS value; the rules that test it swap the fill colour for palette
// entry 11.
constexpr int kStatusOutOfUse = 71;
// Lakes and rivers with this first STATUS value get pattern 1 of set 5 in place of a plain fill,
// and no outline.
constexpr int kStatusPeriodic = 5;
// Caps the RESTRN, CATACH, CATMPA and CATREA lists of a chart feature. CATLND, NATSUR and CATVEG
// are read with List's own limit of 255, because their rules look at the list as a whole or at its
// first value.
constexpr std::size_t kCutList = 15;

// One attribute read of the current feature.
struct Attr {
    // Starts as absent, so an attribute that was never read (null context or feature) behaves like
    // one the feature lacks.
    uint32_t status = CH2_ATTRIBUTE_ABSENT;
    AttributeInfo_tag info{};
    bool present() const { return status == kPltkOk; }
    // Keeps the low byte only: a stored 0x0106 reads as 6. A missing attribute gives 0, the same
    // as a stored 0, so a rule that must tell them apart has to ask present() first.
    int Enum() const { return present() ? static_cast<int>(info.value.uinteger & 0xFFu) : 0; }
    // Lets a rule treat single values and lists alike: an enumerated value becomes a list of one.
    // Text and other kinds give an empty list, as does a missing attribute.
    std::vector<int> List(std::size_t limit = 255) const {
        std::vector<int> out;
        if (!present()) return out;
        if (info.kind == kAttrKindEnumerated) {
            out.push_back(Enum());
        } else if (info.kind == kAttrKindList) {
            // The smallest of three bounds wins: the stored count, the caller's limit and the size
            // of the buffer. A count of 20 with a limit of 15 gives at most 15 values, and the
            // loop cannot run past info.data.
            const std::size_t n = std::min<std::size_t>(
                {static_cast<std::size_t>(info.value.count), limit, sizeof info.data});
            for (std::size_t i = 0; i < n; ++i) out.push_back(info.data[i]);
        }
        return out;
    }
    // Returns 0 for a missing or empty list, so callers compare it with nonzero codes only.
    int First() const {
        const auto values = List();
        return values.empty() ? 0 : values.front();
    }
    // The length comes from the stored count, cut to the buffer size, and not from a terminating
    // zero. Any kind other than text gives an empty string.
    std::string Text() const {
        if (!present() || info.kind != kAttrKindText) return {};
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(info.value.count), sizeof info.data);
        return std::string(reinterpret_cast<const char*>(info.data), n);
    }
};

// Callers tell three outcomes apart by the status: a value (present), an error (PltkIsError), and
// neither of the two, which means that the default style stands or the value counts as 0.
Attr Read(MapContext2_tag* ctx, const featurecontext2_tag* feature, int code) {
    Attr a;
    if (ctx == nullptr || feature == nullptr) return a;
    a.status = PltkChart().get_specific_attribute(ctx->map.chartId, feature, &a.info, code);
    return a;
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF, so the character goes through
    // unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Exactly the given values, in either order.
bool Exactly(const std::vector<int>& values, std::initializer_list<int> wanted) {
    if (values.size() != wanted.size()) return false;
    // Sorting copies makes {12, 2} equal {2, 12} and leaves the caller's list in its order.
    // Repeats still count: {2, 2} does not match {2}, as the sizes differ.
    std::vector<int> a = values;
    std::vector<int> b = wanted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// 5 m, the danger depth, in the unit the value is stored in.
float DangerDepth(const AttributeInfo_tag& value) {
    // 5 / 0.3048 = 16.4042, so unit 3 holds feet; 5 / 1.8288 = 2.734033, so unit 4 holds fathoms.
    // Every other unit is taken as metres.
    if (value.unit == 3) return 16.4042f;
    if (value.unit == 4) return 2.734033f;
    return 5.0f;
}

using SeabedKey = std::array<uint8_t, 4>;

// Built on the first call and constant afterwards; the language makes the initialisation of a
// local static run once, even with several threads.
const std::map<SeabedKey, int>& SeabedTable() {
    static const std::map<SeabedKey, int> table = [] {
        struct Row {
            int entry;
            std::vector<std::vector<int>> keys;
        };
        // The order of values within a key matters, since the first tends to decide the colour:
        // {4, 5} belongs to entry 40 but {5, 4} to entry 41. A new combination has to be listed in
        // each order in which it should match.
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
                // Unused places stay 0, so {4, 6} is stored as 4, 6, 0, 0. SeabedPaletteEntry must
                // pad its key in the same way or short lists would not be found.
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
    // A key has four places, so a longer list is refused here rather than cut to its first four
    // values. The result -1 therefore covers both a list of the wrong length and an unknown
    // combination; Sbdare checks the length itself to separate them.
    if (natsur.empty() || natsur.size() > 4) return -1;
    SeabedKey key{};
    for (std::size_t i = 0; i < natsur.size(); ++i) key[i] = static_cast<uint8_t>(natsur[i]);
    const auto& table = SeabedTable();
    const auto it = table.find(key);
    return it != table.end() ? it->second : -1;
}

// The default row has to be written first, because the rules change only the fields in which they
// differ from it. Without a layer or feature the data stays untouched and the call still succeeds.
// On an error status the data may hold the defaults or a partly applied rule.
uint32_t OrvPltkAreaRenderer::ProcessAreaData(MapContext2_tag* ctx, ResourceContext2_tag* resources,
                                              layercontext2_tag* layer,
                                              featurecontext2_tag* feature, AreaLayerData& data) {
    if (layer == nullptr || feature == nullptr) return kPltkOk;
    InitAreaData(layer->layerCode, data);
    return ApplyGroupRule(ctx, resources, layer, feature, data);
}

namespace {

// The value rules of the area classes, shared by chart features and object
// descriptions: each writes the style that its values give into one data.
class AreaValueRules {
public:
    // Holds references only and writes straight into the caller's data, so an instance must not
    // outlive its three arguments. Both callers create it on the stack for a single feature or
    // description.
    AreaValueRules(const OrvPltkAreaRenderer& area, const PltkConstDatabase& settings,
                   AreaLayerData& data)
        : mArea(area), mS(settings), mData(data) {}

    // Palette numbers and object numbers are separate index spaces: Palette(0) and Object(0) are
    // different lookups, so a number cannot be moved from one to the other.
    uint32_t Palette(int n) const { return PltkPaletteColour(mS, n); }
    uint32_t Object(int n) const { return PltkObjectColour(mS, n); }
    // Replaces the whole border, including a colour that an earlier step chose, but leaves the
    // flags alone. The border is stroked only if the rule also sets kAreaStroke.
    void Border(int entry, int pattern, int width) {
        mData.border = {Palette(entry), pattern, width, 0};
    }
    // Clearing the pattern is what makes the fill plain; assigning fillColour alone would leave a
    // pattern from the default row in place. The flags are not touched.
    void Plain(uint32_t colour) {
        mData.fillColour = colour;
        mData.patternSet = -1;
        mData.patternIndex = -1;
    }
    // The counterpart of Plain: the fill colour becomes the transparent key and the colours come
    // from the pattern's palette. As with Plain, the caller sets kAreaFill.
    void Pattern(int set, int index) {
        mData.fillColour = kPltkTransparentKey;
        mData.patternSet = set;
        mData.patternIndex = index;
        mArea.CopyPatternPalette(set, index, mData);
    }
    // Copies symbol slots of a 4-bit pattern's palette into the transparent ones.
    void Slots(int set, int index, std::initializer_list<int> which) {
        // Each slot switches on one part of a combined symbol, and slots not named keep what they
        // held. The palette must have been reset to transparent beforehand, or parts that no value
        // asked for would show. An empty list of slots changes nothing, not even the flags.
        const uint32_t* colours = OrvPltkUtil::PatternPalette(set, index);
        for (int slot : which) {
            mArea.ModeCopyPaletteElem(colours, mData, slot);
            mData.flags |= kAreaFill;
        }
    }
    // The values add up: {1, 7} lights slots 1, 6 and 9. Values without a slot are passed over, so
    // a list of such values leaves the fill flag as it was.
    void Restrn(const std::vector<int>& values, int set, int index) {
        for (int v : values) {
            if (v == 1) Slots(set, index, {1});
            if (v == 3) Slots(set, index, {0});
            if (v == 7) Slots(set, index, {6, 9});
            if (v == 11) Slots(set, index, {2});
        }
    }

    // The flags are assigned and not or-ed, so the fill of the default row is dropped for values 2
    // and 3. Other values, including 0 for a missing attribute, keep the default row.
    void Admare(int jrsdtn) {
        if (jrsdtn == 2) {
            mData.flags = kAreaStroke;
            mData.border = {Object(10), 0, 1, 0};
        } else if (jrsdtn == 3) {
            mData.flags = kAreaStroke;
            mData.border = {Object(11), 6, 1, 0};
        }
    }
    // Slot 4 without CATACH values; true when a specific anchorage was named.
    bool AnchorageDef(const std::vector<int>& restrn, const std::vector<int>& catach) {
        // Only the index is written; the pattern set stays as the default row left it, while the
        // slots are taken from set 7. The caller must reset the palette before this call.
        mData.patternIndex = 1;
        mData.flags |= kAreaFill;
        Restrn(restrn, 7, 1);
        if (catach.empty()) {
            Slots(7, 1, {4});
            return false;
        }
        bool specific = false;
        for (int v : catach) {
            // Values 1, 4 and 5 share slot 4 and may add one more, while 6 lights slot 7 alone.
            // Value 8 counts as specific but lights nothing. So {4} lights slots 3 and 4 and
            // returns true, while {2} lights none and returns false.
            if (v == 1) Slots(7, 1, {4});
            if (v == 4) Slots(7, 1, {3, 4});
            if (v == 5) Slots(7, 1, {5, 4});
            if (v == 6) Slots(7, 1, {7});
            if (v == 1 || v == 4 || v == 5 || v == 6 || v == 8) specific = true;
        }
        return specific;
    }
    void Splare(const std::vector<int>& restrn) {
        mData.patternIndex = 3;
        // Lit whatever the restrictions are, which also sets the fill flag, so an area without
        // RESTRN values still gets its symbol. The palette must have been reset by the caller.
        Slots(7, 3, {4});
        Restrn(restrn, 7, 3);
    }
    void Bridge(int status) {
        mData.flags = kAreaStroke | kAreaFill;
        Border(0, -1, 1);
        Plain(Object(8));
        // Has to follow Plain, which would otherwise overwrite the colour.
        if (status == kStatusOutOfUse) mData.fillColour = Palette(11);
    }
    void Buaare(int catbua) {
        mData.flags = kAreaFill;
        // Any value other than 11 takes the fixed object colour, even 0; callers therefore skip
        // this rule when CATBUA is missing, to keep the default row.
        Plain(catbua == 11 ? Palette(24) : PltkFixedObjectColour(mS, 0));
    }
    void Fshfac(int catfif) {
        if (catfif != 2) return;
        mData.flags = kAreaStroke | kAreaFill;
        Border(0, 4, 1);
        Pattern(3, 0);
    }
    void Lakare(int status, int level) {
        if (status == kStatusPeriodic) {
            mData.flags = kAreaFill;
            Pattern(5, 1);
        } else {
            // The outline is drawn only at scale levels below 6; from 6 on the lake is a plain
            // fill. The border is written in both cases, but the flag decides whether it is used.
            mData.flags = level < 6 ? kAreaStroke | kAreaFill : kAreaFill;
            Plain(Object(2));
            Border(0, -1, 1);
        }
    }
    void Land() {
        mData.flags = kAreaFill;
        Plain(Object(0));
    }
    // Not drawn unless a rule applies.
    void LndrgnStart() {
        // With the flags at 0 the region stays undrawn when CATLND is missing, cannot be read or
        // matches no list in Lndrgn.
        mData.flags = 0;
        mData.patternIndex = -1;
    }
    void Lndrgn(int status, const std::vector<int>& catlnd) {
        const auto landPattern = [&](int k) {
            mData.flags = kAreaFill;
            Pattern(5, k);
        };
        // The whole list has to match: {2, 12} gives pattern 4, but {2, 18} matches no branch and
        // leaves the flags at 0 from LndrgnStart.
        if (Exactly(catlnd, {2}) || Exactly(catlnd, {12}) || Exactly(catlnd, {2, 12})) {
            landPattern(4);
        } else if (Exactly(catlnd, {18})) {
            landPattern(3);
        } else if (Exactly(catlnd, {21})) {
            landPattern(2);
        } else if (Exactly(catlnd, {11})) {
            mData.flags = kAreaStroke;
            Border(20, -1, 1);
        }
        // Changes the colour only. It does not set a flag, so a region that matched no list above
        // remains undrawn.
        if (status == kStatusOutOfUse) mData.fillColour = Palette(11);
    }
    void Mipare(const std::vector<int>& restrn, const std::vector<int>& catmpa) {
        // Resets the palette itself, unlike AnchorageDef and Splare, which rely on their caller.
        // It has to come before the first Slots call, since it would wipe the slots already lit.
        OrvPltkAreaRenderer::ResetPaletteTransparent(mData);
        mData.patternIndex = 2;
        Restrn(restrn, 7, 2);
        for (int v : catmpa) {
            if (v == 3) Slots(7, 2, {5});
            if (v == 4) Slots(7, 2, {3});
            if (v == 5) Slots(7, 2, {4});
        }
    }
    // The coloured-seabed lookup of one to four values; others keep the defaults.
    void Sbdare(const std::vector<int>& natsur) {
        // Checked before the lookup because SeabedPaletteEntry also returns -1 for such lists, and
        // they would otherwise get the outline meant for unknown combinations.
        if (natsur.empty() || natsur.size() > 4) return;
        const int entry = OrvPltkAreaRenderer::SeabedPaletteEntry(natsur);
        // For example, {4} finds entry 40 and is filled with that palette colour without a border,
        // while {4, 99} is not in the table and is only outlined.
        if (entry >= 0) {
            mData.flags = kAreaFill;
            Plain(Palette(entry));
            mData.border.pattern = -1;
        } else {
            mData.flags = kAreaStroke;
            Border(0, 2, 1);
        }
    }
    void Resare(const std::vector<int>& restrn, const std::vector<int>& catrea) {
        OrvPltkAreaRenderer::ResetPaletteTransparent(mData);
        // Names the set as well as the index, so the style does not depend on the pattern set of
        // the default row.
        mData.patternSet = 8;
        mData.patternIndex = 4;
        Restrn(restrn, 8, 4);
        for (int v : catrea) {
            if (v > 23) continue;
            if (v == 4 || v == 5 || v == 6 || v == 7 || v == 22 || v == 23) Slots(8, 4, {5});
            if (v == 9) Slots(8, 4, {3});
            if (v == 14) Slots(8, 4, {4});
        }
    }
    void Slcons(int condtn) {
        mData.flags = kAreaFill;
        Plain(Object(0));
        // 0 stands for no condition and leaves a plain land-coloured fill. Every other value adds
        // the border; 1, 2 and 4 then take palette entry 8, 3 and 5 take entry 1, and the rest
        // keep the land colour.
        if (condtn == 0) return;
        mData.flags = kAreaStroke | kAreaFill;
        Border(0, 4, 1);
        if (condtn == 1 || condtn == 2 || condtn == 4) mData.fillColour = Palette(8);
        if (condtn == 3 || condtn == 5) mData.fillColour = Palette(1);
    }
    // A foul area of timber; false for any other text.
    bool ObstrnTimber(const std::string& inform) {
        const std::string text = Upper(inform);
        // The number is both the match flag and the pattern index in set 3. The whole text has to
        // match, in any case: "Flooded Timber" gives 1, but "flooded timber, north side" gives 0
        // and leaves the data untouched.
        const int timber = text == "SUBMERGED TIMBER" ? 2 : text == "FLOODED TIMBER" ? 1 : 0;
        if (timber == 0) return false;
        mData.flags = kAreaStroke | kAreaFill;
        Border(0, 252, 3);
        Pattern(3, timber);
        return true;
    }
    void Ports(int cls) {
        // Only these four classes change the flags: they lose their fill and keep a border of
        // width 3. The other branches replace just the fill colour, so flags, border and pattern
        // come from the default row.
        if (cls == BERTHS || cls == DOCARE || cls == FRPARE || cls == HRBFAC) {
            mData.flags = kAreaStroke;
            Border(36, -1, 3);
        } else if (cls == LOKBSN) {
            mData.fillColour = Palette(11);
        } else if (cls == MORFAC || cls == PONTON) {
            mData.fillColour = Object(0);
        } else {
            mData.fillColour = Palette(53);
        }
    }
    // The palette is composed here from the current entries, never through
    // the shared pattern tables.
    void Tsezne() {
        mData.flags = kAreaFill;
        mData.fillColour = kPltkTransparentKey;
        mData.patternSet = 1;
        mData.patternIndex = 0;
        // The count must agree with the four entries written below. Slot 2 holds the transparent
        // key, so that part of the pattern does not cover what lies beneath.
        mData.paletteCount = 4;
        mData.palette[0] = Palette(25);
        mData.palette[1] = Palette(25);
        mData.palette[2] = kPltkTransparentKey;
        mData.palette[3] = 0;
    }
    void Iceare(int catice) {
        if (catice != 5) return;
        mData.flags = kAreaFill;
        Pattern(5, 0);
    }
    void Vegatn(const std::vector<int>& v) {
        // Mixed lists such as {1, 7} match none of the three branches and keep the default row;
        // unlike for land regions, the flags are not cleared first.
        if (Exactly(v, {1}) || Exactly(v, {2}) || Exactly(v, {1, 2})) {
            mData.flags = kAreaFill;
            Plain(Palette(17));
        } else if (Exactly(v, {7}) || Exactly(v, {21}) || Exactly(v, {7, 21})) {
            mData.flags = kAreaFill;
            Pattern(5, 6);
        } else if (Exactly(v, {12})) {
            mData.flags = kAreaFill;
            Plain(Palette(20));
        }
    }
    void Rivers(int status, int level) {
        if (status == kStatusOutOfUse) {
            // Only the colour changes here; flags, border and pattern stay those of the default
            // row.
            mData.fillColour = Palette(11);
        } else if (status == kStatusPeriodic) {
            mData.flags = kAreaFill;
            Pattern(5, 1);
        } else {
            mData.flags = level < 6 ? kAreaStroke | kAreaFill : kAreaFill;
            Plain(Object(2));
            // The border takes the colour of the fill, so it widens the water a little without
            // showing as a separate line, whereas Lakare uses palette entry 0 for its shore.
            mData.border = {Object(2), -1, 1, 0};
        }
    }
    void Damcon() {
        mData.flags = kAreaStroke | kAreaFill;
        Border(48, -1, 1);
        Plain(Palette(53));
    }
    void Gatcon() {
        mData.flags = kAreaStroke | kAreaFill;
        Border(10, -1, 1);
        Plain(Palette(10));
    }
    void Rapids() {
        mData.flags = kAreaFill;
        Pattern(5, 5);
    }

private:
    const OrvPltkAreaRenderer& mArea;
    const PltkConstDatabase& mS;
    AreaLayerData& mData;
};

// In this layer the class alone decides the style, without reading attributes, so both the chart
// path and the description path send the whole layer to Ports.
constexpr int kPortFacilityLayer = 106;

// The area layer code of an object class (its layer number with the area type).
int AreaLayerCodeOfClass(int cls) { return (PltkChart().class_layer_number(cls) & 0xFC) | 2; }

}  // namespace

uint32_t OrvPltkAreaRenderer::ApplyGroupRule(MapContext2_tag* ctx, ResourceContext2_tag*,
                                             layercontext2_tag* layer, featurecontext2_tag* feature,
                                             AreaLayerData& data) {
    // Chooses by layer code first and by class second, as one group can hold classes with
    // different rules. The codes listed below all end in the bits 10, the area type. A class or
    // group without a rule keeps the default row and returns success.
    const PltkConstDatabase& s = mOwner.Settings();
    AreaValueRules rule(*this, s, data);
    // A lambda, so that the level is looked up only by the rules that use it. Without a context it
    // is 0, which those rules treat as the level with outlines and the widest zigzag.
    const auto scaleLevel = [ctx] { return ctx != nullptr ? PltkChart().scale_level(ctx) : 0; };
    const int cls = feature->cls;
    const auto read = [&](int code) { return Read(ctx, feature, code); };

    switch (layer->layerCode) {
        case 10: {  // administrative areas
            if (cls != ADMARE) return kPltkOk;
            const Attr j = read(JRSDTN);
            if (PltkIsError(j.status)) return j.status;
            rule.Admare(j.Enum());
            return kPltkOk;
        }
        case 14: {  // anchorages
            // Needed before either Splare or AnchorageDef, since neither clears the palette
            // itself.
            ResetPaletteTransparent(data);
            const Attr r = read(RESTRN);
            if (PltkIsError(r.status)) return r.status;
            if (cls == SPLARE) {
                rule.Splare(r.List(kCutList));
                return kPltkOk;
            }
            if (cls != ACHARE && cls != ACHBRT) return kPltkOk;
            const Attr c = read(CATACH);
            if (PltkIsError(c.status)) return c.status;
            // For a CATACH list without a specific value, such as {2}, slot 4 is still dark and is
            // lit here. For a missing CATACH the rule has already lit it, and the step repeats the
            // same copy.
            if (!rule.AnchorageDef(r.List(kCutList), c.List(kCutList))) {
                data.patternIndex = 1;  // the generic anchorage symbol
                rule.Slots(7, 1, {4});
            }
            return kPltkOk;
        }
        case 34: {  // cultural areas
            if (cls == TUNNEL) {
                data.fillColour = rule.Palette(11);
                return kPltkOk;
            }
            if (cls == BUAARE) {
                const Attr b = read(CATBUA);
                if (PltkIsError(b.status)) return b.status;
                // Enum() gives 0 for a missing attribute, which Buaare would colour like an
                // ordinary value; the test keeps the default row instead.
                if (b.present()) rule.Buaare(b.Enum());
                return kPltkOk;
            }
            if (cls != AIRARE && cls != PYLONS && cls != BRIDGE) return kPltkOk;
            const Attr st = read(STATUS);
            if (PltkIsError(st.status)) return st.status;
            if (cls == BRIDGE) {
                rule.Bridge(st.First());
            } else if (st.First() == kStatusOutOfUse) {
                data.fillColour = rule.Palette(11);
            }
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
            // All four layers start with this pattern. Layer 66 then calls Plain, which removes
            // the pattern again in favour of a colour that depends on STATUS.
            rule.Pattern(1, 2);
            if (layer->layerCode == 66) {
                const Attr st = read(STATUS);
                rule.Plain(st.First() == kStatusOutOfUse ? rule.Palette(11) : rule.Palette(51));
            }
            return kPltkOk;
        }
        case 50: {  // fishing areas
            if (cls == FSHZNE) data.border.colour = rule.Palette(25);
            if (cls != FSHFAC) return kPltkOk;
            const Attr c = read(CATFIF);
            if (PltkIsError(c.status)) return c.status;
            rule.Fshfac(c.Enum());
            return kPltkOk;
        }
        case 58:  // lakes
            // A failed STATUS read is not reported: First() gives 0 and the lake gets the ordinary
            // water style.
            if (cls == LAKARE) rule.Lakare(read(STATUS).First(), scaleLevel());
            return kPltkOk;
        case 62: {  // land
            if (cls != LNDRGN) {
                rule.Land();
                return kPltkOk;
            }
            // Runs before the reads, so that every early return below leaves the region undrawn
            // and not in the default style.
            rule.LndrgnStart();
            const Attr land = read(CATLND);
            if (PltkIsError(land.status)) return land.status;
            if (!land.present()) return kPltkOk;
            const Attr st = read(STATUS);
            if (PltkIsError(st.status)) return st.status;
            rule.Lndrgn(st.First(), land.List());
            return kPltkOk;
        }
        case 82:  // military areas
            // Read errors are not returned here; a failed attribute counts as an empty list and
            // lights no slot.
            if (cls == MIPARE)
                rule.Mipare(read(RESTRN).List(kCutList), read(CATMPA).List(kCutList));
            return kPltkOk;
        case 86: {  // seabed
            if (cls != SBDARE) return kPltkOk;
            const Attr nat = read(NATSUR);
            if (s.colouredSeabed == kToggleOn) {
                rule.Sbdare(nat.List());
                return kPltkOk;
            }
            // Without coloured seabed these areas are hidden, and only the case tested below gets
            // an outline.
            data.flags = 0;
            // NATSUR counts only when stored as a list that starts with 98; a single enumerated 98
            // does not. INFORM is read only if that test fails, and its whole text has to match,
            // in any case.
            const bool creek =
                (nat.present() && nat.info.kind == kAttrKindList && nat.First() == 98) ||
                Upper(read(INFORM).Text()) == "SUBMERGED";
            if (creek) {
                data.flags = kAreaStroke;
                rule.Border(11, 2, 1);
            }
            return kPltkOk;
        }
        case 94: {  // obstructions
            if (cls != OBSTRN) return kPltkOk;
            const Attr depth = read(VALSOU);
            if (PltkIsError(depth.status)) return depth.status;
            // The limit is inclusive and in the unit of the sounding: 16 in feet is within 16.4042
            // and recolours the border. The colour lasts only if no later step calls Border, which
            // replaces it.
            if (depth.present() && depth.info.value.real <= DangerDepth(depth.info))
                data.border.colour = rule.Palette(3);
            // INFORM is read only when CATOBS is 6. If its text names no timber, the rule goes on
            // with WATLEV and NATSUR as for any other obstruction.
            if (read(CATOBS).Enum() == 6 && rule.ObstrnTimber(read(INFORM).Text())) return kPltkOk;
            const Attr level = read(WATLEV);
            if (!level.present()) return PltkIsError(level.status) ? level.status : kPltkOk;
            if (level.Enum() == 3) return kPltkOk;
            const Attr nat = read(NATSUR);
            if (!nat.present()) return PltkIsError(nat.status) ? nat.status : kPltkOk;
            // Only the first NATSUR value counts here. Values other than 9 and 14 keep the default
            // row, with the border colour chosen above.
            if (nat.First() == 9) {
                data.flags = kAreaStroke | kAreaFill;
                rule.Border(0, 252, 3);
                rule.Plain(rule.Object(1));
            } else if (nat.First() == 14) {
                data.flags = kAreaStroke | kAreaFill;
                rule.Border(0, -1, 1);
                rule.Plain(rule.Palette(21));
                const int lvl = scaleLevel();
                // The formula below would give 12 - 4 * 3 = 0 at level 3, so that level has its
                // own value 2. Level 2 gives 4, level 1 gives 8 and level 0 gives 12. Above level
                // 3 no transform is set, and the outline is not turned into a zigzag by this rule.
                if (lvl == 3) {
                    data.transform = {1, 2, 2};
                } else if (lvl <= 2) {
                    const auto v = static_cast<uint32_t>(std::max(12 - 4 * lvl, 0));
                    data.transform = {1, v, v};
                }
            }
            return kPltkOk;
        }
        case kPortFacilityLayer:
            rule.Ports(cls);
            return kPltkOk;
        case 118: {  // restricted areas
            if (cls != RESARE) return kPltkOk;
            const std::vector<int> restrn = read(RESTRN).List(kCutList);
            const Attr c = read(CATREA);
            rule.Resare(restrn, c.List(kCutList));
            // The status is checked after the style is composed, so on a CATREA error the data
            // already holds the slots of the restrictions. A RESTRN error is not reported and
            // counts as an empty list.
            return PltkIsError(c.status) ? c.status : kPltkOk;
        }
        case 138: {  // shoreline constructions
            if (cls != SLCONS) return kPltkOk;
            const Attr c = read(CONDTN);
            rule.Slcons(c.present() ? c.Enum() : 0);
            return kPltkOk;
        }
        case 150:  // traffic separation zones
            if (cls == TSEZNE) rule.Tsezne();
            return kPltkOk;
        case 158:  // unsurveyed areas
            if (cls == UNSARE && read(catuns).Enum() == 1) {
                // The palette is composed from the current entries, as in Tsezne. The flags are
                // not set here, so the fill depends on the default row.
                data.fillColour = kPltkTransparentKey;
                data.patternSet = 1;
                data.patternIndex = 1;
                data.paletteCount = 4;
                data.palette[0] = rule.Palette(36);
                data.palette[1] = rule.Palette(36);
                data.palette[2] = kPltkTransparentKey;
                data.palette[3] = 0;
            } else if (data.fillColour == rule.Palette(1) && s.topDownPhoto != 2) {
                // Removes only the fill and leaves the border as the default row has it. The test
                // above compares resolved colours and not entry numbers, so it follows the current
                // palette.
                data.flags &= ~kAreaFill;
            }
            return kPltkOk;
        case 162:  // various areas
            if (cls == SEAARE) {
                // Sea areas are never drawn by this layer, whatever the default row says.
                data.flags = 0;
            } else if (cls == ICEARE) {
                const Attr c = read(CATICE);
                if (PltkIsError(c.status)) return c.status;
                rule.Iceare(c.Enum());
            }
            return kPltkOk;
        case 166: {  // vegetation
            if (cls != VEGATN) return kPltkOk;
            const Attr c = read(CATVEG);
            if (PltkIsError(c.status)) return c.status;
            rule.Vegatn(c.List());
            return kPltkOk;
        }
        case 174:  // inland water
            if (cls == CANALS || cls == RIVERS) {
                rule.Rivers(read(STATUS).First(), scaleLevel());
            } else if (cls == DAMCON) {
                rule.Damcon();
            } else if (cls == GATCON) {
                rule.Gatcon();
            } else if (cls == RAPIDS) {
                rule.Rapids();
            }
            return kPltkOk;
        default:
            return kPltkOk;
    }
}

void OrvPltkAreaRenderer::GetAreaDataFromObjDescr(const PltkObjDescr* description,
                                                  AreaLayerData& data) const {
    // A negative code marks a description without an object; the data is left as the caller passed
    // it.
    if (description == nullptr || description->FirstObjectCode() < 0) return;
    const int cls = description->FirstObjectCode();
    // The low two bits of the class's layer number are replaced by 2: both 40 and 41 become 42.
    // The result is the same kind of code that ApplyGroupRule switches on, so both paths start
    // from the same default row.
    const int layerCode = AreaLayerCodeOfClass(cls);
    InitAreaData(layerCode, data);
    const PltkDescrValues values(*description, cls);
    // Gives 0 for an attribute without values, like Attr::First, so the shared rules see the same
    // input on both paths.
    const auto first = [&](int attribute) {
        const std::vector<int> v = values.List(attribute);
        return v.empty() ? 0 : v.front();
    };
    AreaValueRules rule(*this, mOwner.Settings(), data);
    // Tested before the switch because it covers the whole layer; the classes of the port group
    // need no case of their own below.
    if (layerCode == kPortFacilityLayer) {
        rule.Ports(cls);
        return;
    }
    switch (cls) {
        case ACHARE:
        case ACHBRT:
            ResetPaletteTransparent(data);
            // The result is not used, so a CATACH list without a specific value lights no slot 4
            // here, while the chart path adds it.
            rule.AnchorageDef(values.List(RESTRN), values.List(CATACH));
            return;
        case ADMARE:
            rule.Admare(values.Int(JRSDTN));
            return;
        case BRIDGE:
            rule.Bridge(first(STATUS));
            return;
        case BUAARE:
            if (values.Has(CATBUA)) rule.Buaare(values.Int(CATBUA));
            return;
        case DAMCON:
            rule.Damcon();
            return;
        case DEPARE:
            // No depth is evaluated for a description; a depth area takes one object colour in
            // place of the bands of ProcessDepthData.
            data.flags = kAreaFill;
            rule.Plain(rule.Object(3));
            return;
        case DRGARE:
            ProcessDrgareArea(data);
            return;
        case FSHFAC:
            rule.Fshfac(values.Int(CATFIF));
            return;
        case ICEARE:
            rule.Iceare(values.Int(CATICE));
            return;
        case LAKARE:
            // There is no map scale here. Level 0 is below 6, so a lake that is not periodic gets
            // its outline; the river case passes 0 for the same reason.
            rule.Lakare(first(STATUS), 0);
            return;
        case LNDARE:
        case SLOGRD:
            rule.Land();
            return;
        case LNDRGN:
            rule.LndrgnStart();
            if (values.Has(CATLND)) rule.Lndrgn(first(STATUS), values.List(CATLND));
            return;
        case MIPARE:
            rule.Mipare(values.List(RESTRN), values.List(CATMPA));
            return;
        case OBSTRN:
            // Only the timber case is applied. The danger depth, water level and seabed steps of
            // the chart path are left out, so other obstructions keep the default row.
            if (values.Int(CATOBS) == 6) rule.ObstrnTimber(values.Text(INFORM));
            return;
        case RAPIDS:
            rule.Rapids();
            return;
        case RESARE:
            rule.Resare(values.List(RESTRN), values.List(CATREA));
            return;
        case RIVERS:
            rule.Rivers(first(STATUS), 0);
            return;
        case SBDARE:
            // Uses the colour lookup whatever the coloured-seabed setting is, while the chart path
            // checks that setting first.
            rule.Sbdare(values.List(NATSUR));
            return;
        case SLCONS:
            rule.Slcons(values.Int(CONDTN));
            return;
        case SPLARE:
            ResetPaletteTransparent(data);
            rule.Splare(values.List(RESTRN));
            return;
        case TSEZNE:
            rule.Tsezne();
            return;
        case VEGATN:
            rule.Vegatn(values.List(CATVEG));
            return;
        // Classes without a case, CANALS and GATCON among them, keep the default row of their
        // group.
        default:
            return;
    }
}

}  // namespace Orvane
