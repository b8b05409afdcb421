/*
 * Turns the attributes of a chart object into one readable sentence in the chosen language.
 * SingleObject and MasterSlaveObject both lead to IdentifyTextStringRule, which picks a rule by
 * class code; the rule checks which attributes are present and hands them to a sentence builder,
 * either in the language object or in one of the lang_idependent_phrase methods. The builders get
 * their words through the bounds-checked table getters and their numbers through lcr_ConvertUnits,
 * which applies the user's depth unit. SetLanguageCode swaps the text tables and the language
 * object together, so words and grammar stay in one language, and the rules only read that state.
 * Missing attributes shorten a sentence or send it back to the plain class description; they do
 * not raise an error.
 */
#include "engine/portrayal/lucidor_ruler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/portrayal/lucidor_language.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

namespace {

// Depth-unit codes of the sounding conversion.
constexpr int kLcrUnitMetres = 2;
// These codes match the unit field of an item header and the rows of kLcrUnitLabels (2 m, 3 ft, 4
// fms). They are not the numbering of ctx.depthUnit, where feet are 2 and fathoms 3;
// lcr_ConvertUnits translates between the two.
constexpr int kLcrUnitFeet = 3;
constexpr int kLcrUnitFathoms = 4;
// A foot is 0.3048 m, so this is 1 / 0.3048. The fathom factor below is a sixth of it, as a fathom
// has six feet; the two must stay in step, or a depth would differ between the units.
constexpr double kLcrFeetPerMetre = 3.280839895;
constexpr double kLcrFathomsPerMetre = 0.5468066491666667;

// Indexed by the four-bit unit code of an item header, so the order is fixed. The degree sign is
// spelt as its two UTF-8 bytes and does not depend on how the source is saved. Codes 13 to 15 fit
// the field but have no row; lcr_GetsPlUnitLabel gives them an empty label.
const char* const kLcrUnitLabels[13] = {"",   "'",  "m", "ft", "fms", "\xC2\xB0", "",
                                        "NM", "kt", "t", "s",  "mm",  "Hz"};

// A sounding in the user's unit, rounded the way charts print soundings:
// whole units beyond 30 m, tenths (fathoms: odd feet) within.
struct LcrSounding {
    // Already rounded and signed. For fathoms the digit after the point counts feet, so 4.2 means
    // 4 fathoms 2 feet and must not be used for arithmetic.
    double shown = 0.0;
    // Tells lcr_ConvertUnits to print no decimal. It is also set for a shallow value whose decimal
    // comes out as 0, so 5.02 m shows as "5" and not "5.0".
    bool whole = true;
};

// Goes through metres, then rounds the magnitude in integer thousandths and puts the sign back. 8
// m to fathoms: 4.374 plus 0.05 gives n = 4424, so whole = 4 and decimal = 424 * 6 / 1000 = 2,
// shown as 4.2. 7.38 m to feet: 24.213 plus 0.05 gives n = 24262, so whole = 24 and decimal = 2,
// shown as 24.2.
LcrSounding LcrConvertSounding(double depth, int from, int to) {
    // A NaN or infinity would make the later cast to an integer undefined, so it counts as depth
    // 0.
    if (!std::isfinite(depth)) {
        depth = 0.0;
    }
    // Equal units skip the trip through metres, which keeps the charted figure free of conversion
    // error. lcr_ConvertUnits relies on this for values that are not lengths, by passing the same
    // unit twice.
    if (from != to) {
        const double metres = from == kLcrUnitFeet      ? depth / kLcrFeetPerMetre
                              : from == kLcrUnitFathoms ? depth / kLcrFathomsPerMetre
                                                        : depth;
        // A target that is neither feet nor fathoms falls through to metres, as does the threshold
        // below.
        depth = to == kLcrUnitFeet      ? metres * kLcrFeetPerMetre
                : to == kLcrUnitFathoms ? metres * kLcrFathomsPerMetre
                                        : metres;
    }
    // Narrowed to float before the comparison because the thresholds are float values too: 30 m
    // converted to feet then meets the same rounded number as the constant.
    const float v = static_cast<float>(depth);
    // The same 30 m in each target unit: 30 * 3.28084 = 98.425 feet and 30 * 0.546807 = 16.404
    // fathoms. Testing in the target unit keeps the change from tenths to whole units at one real
    // depth.
    const float threshold = to == kLcrUnitFeet      ? 98.42520141601562f
                            : to == kLcrUnitFathoms ? 16.404199600219727f
                                                    : 30.0f;
    // Bounded so that the scaled value fits the integer below.
    const double a = std::min(static_cast<double>(std::fabs(v)), 1e12);
    // Strictly greater, so exactly 30 m still takes the branch with tenths.
    const bool deep = a > threshold;
    // Adds half of the last digit to be shown and then truncates. 31.6 m is deep: 32.1 gives 32.
    // 12.34 m is not: 12.39 gives n = 12390 and so 12.3. A carry needs no extra step, as 12.96
    // becomes 13010 and shows as 13. With the bound above, n is at most about 1e15, far inside 64
    // bits.
    const uint64_t n = static_cast<uint64_t>((a + (deep ? 0.5 : 0.05)) * 1000.0);
    const uint64_t whole = n / 1000;
    // For fathoms the thousandths become sixths, so the digit runs from 0 to 5 feet; for the other
    // units it is the tenth, 0 to 9.
    const uint64_t decimal = to == kLcrUnitFathoms ? ((n % 1000) * 6) / 1000 : (n % 1000) / 100;
    LcrSounding s;
    s.whole = deep || decimal == 0;
    s.shown = static_cast<double>(whole) + (s.whole ? 0.0 : static_cast<double>(decimal) / 10.0);
    // The sign is applied last, so a negative depth is rounded by its size: -2.34 gives -2.3, the
    // mirror of 2.34.
    if (v < 0.0f) {
        s.shown = -s.shown;
    }
    return s;
}

// Used for texts that continue a sentence, such as the part after a comma, since the tables may
// give them a capital. It takes and returns UTF-8.
std::string LcrLower(const std::string& text) { return UNI::String(text).toLower().toUtf8(); }

// The format must take exactly one double. Output longer than 63 characters is cut off, and the
// buffer still ends in a terminator; a sounding never gets that long, because LcrConvertSounding
// limits it to 1e12.
std::string LcrPrintf(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// An attribute item of class `cls`; attribute code 0 stands for "none" in
// the rule tables, so it never finds an item.
PltkObjectDescrItem LcrFind(const PltkObjDescr& d, int cls, int attribute) {
    // single_object_rule33 and single_object_rule34 depend on this: they are given 0 for a slot
    // that a class does not use and then see an item that is not found.
    return attribute == 0 ? PltkObjectDescrItem() : d.SearchAttribCode(cls, attribute);
}

// Looks for at least one colour value, not just for the attribute: a COLOUR item with an empty
// list counts as no colour, so rules 01 to 03 use the plain description instead of a sentence with
// a hole in it.
bool LcrHasColours(const PltkObjDescr& d, int cls) {
    std::vector<int> colours;
    LcrFind(d, cls, kLcrCOLOUR).value.getValue(colours);
    return !colours.empty();
}

// One row of the tables below: the class code and the attribute whose value describes that class.
// A class should have one row only, because the lookup stops at the first match.
struct LcrClassAttribute {
    int cls;
    int attribute;
};

// Classes told by one category attribute alone.
constexpr LcrClassAttribute kLcrRule31[] = {
    {4, 8},    {18, 10},  {39, 20},  {43, 21},  {44, 23},  {59, 24},  {62, 29},
    {65, 30},  {66, 31},  {67, 32},  {107, 48}, {108, 49}, {112, 51}, {123, 54},
    {124, 55}, {125, 56}, {128, 59}, {129, 60}, {130, 61}, {134, 57}, {216, 257}};
// Classes told by their short description and one attribute.
constexpr LcrClassAttribute kLcrRule32[] = {
    {2, 7},     {3, 99},    {22, 12},  {24, 120},  {28, 14},   {29, 15},  {30, 16},
    {33, 18},   {35, 19},   {45, 22},  {52, 120},  {68, 120},  {69, 120}, {77, 37},
    {95, 41},   {98, 44},   {100, 45}, {102, 120}, {106, 120}, {118, 5},  {126, 108},
    {127, 58},  {132, 63},  {133, 63}, {137, 120}, {142, 106}, {144, 6},  {148, 120},
    {149, 120}, {150, 120}, {155, 67}, {157, 68},  {158, 69}};

// Returns the attribute of the first row for the class, or 0 if there is none. Zero can mean "not
// in the table" because no row uses attribute 0. In kLcrRule31 class 66 gives 31; in kLcrRule32
// the same class gives 0.
template <std::size_t N>
int LcrCategoryOf(const LcrClassAttribute (&table)[N], int cls) {
    for (const LcrClassAttribute& row : table) {
        if (row.cls == cls) {
            return row.attribute;
        }
    }
    return 0;
}

// A missing item gives an empty string, so builders can append the result without a test of their
// own. Only the first value of a list is shown; phrase06 calls lcr_getstring_from_attrib_value
// itself when it wants them all.
std::string LcrItemText(const PltkChartCtx& ctx, const LucidorRuler& ruler,
                        const PltkObjectDescrItem& item) {
    return item.found() ? lcr_getstring_from_attrib_value(ctx, ruler, item, true) : std::string();
}

// Returns ": " and the name, or nothing for an unnamed object, so each sentence can end with this
// call and never trail a lone colon.
std::string LcrNameEnding(const std::string& name) { return name.empty() ? name : ": " + name; }

}  // namespace

// ---- ruler

LucidorRuler::LucidorRuler() : m_language(lcr_MakeLanguage(LucidorRuleSet::English, *this)) {}

LucidorRuler::~LucidorRuler() = default;

// Replaces the three text tables and the sentence rules for one code. The language object is made
// last, since it is handed this ruler and the tables are then already in place. Switch between
// sentences, not during one: Joined and single_object_rule06_15 hold a reference to the current
// language object while they run. The result is 1 for any code.
int32_t LucidorRuler::SetLanguageCode(int32_t code) {
    m_code = code;
    m_systemTexts = lcr_s57GetLangTable(code);
    m_attributes = lcr_attrGetLangTable(code);
    m_phrases = lcr_tlangGetLangTable(code);
    m_language = lcr_MakeLanguage(lcr_RuleSetOf(code), *this);
    return 1;
}

// A table that is not set or an index outside it gives an empty string, so a rule may compute an
// index from chart data without a check of its own. The text is returned as a copy.
std::string LucidorRuler::GetLangString(int index) const {
    if (m_phrases == nullptr || index < 0 || index >= kLucidorPhraseCount) {
        return {};
    }
    return m_phrases[index];
}

// Takes a row of the table, not a text number. Text numbers go through
// lcr_ch2_GetResourceTextSystem, which maps them to rows first.
std::string LucidorRuler::GetLangSystemTextResourcesString(int row) const {
    if (m_systemTexts == nullptr || row < 0 || row >= kLucidorSystemTextRows) {
        return {};
    }
    return m_systemTexts[row];
}

// The index is the one stored in the attribute's encoding record, not the attribute code;
// lcr_GetExtendS57AttributeEncodingText does that step.
std::string LucidorRuler::GetLangAttributeString(int index) const {
    if (m_attributes == nullptr || index < 0 || index >= kLucidorAttributeRows) {
        return {};
    }
    return m_attributes[index];
}

// The class is passed in because one description can hold several objects, such as a buoy and its
// light. An object without OBJNAM gives an empty name, which LcrNameEnding then leaves out.
std::string LucidorRuler::NameOf(const PltkChartCtx& ctx, const PltkObjDescr& d, int cls) const {
    return LcrItemText(ctx, *this, LcrFind(d, cls, kLcrOBJNAM));
}

// The first object in the description sets the rule; others in it are not described here.
std::string LucidorRuler::SingleObject(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return IdentifyTextStringRule(ctx, d.FirstObjectCode(), d);
}

// Chooses in four steps: the switch, the range 81 to 90, the two class tables, then the plain
// description. The order matters, as a class with its own case never reaches the tables. The code
// need not be that of the first object: Joined passes the light, fog signal and topmark classes
// with the same description, and the rules look up attributes by the code they are given.
std::string LucidorRuler::IdentifyTextStringRule(const PltkChartCtx& ctx, int code,
                                                 const PltkObjDescr& d) const {
    switch (code) {
        case 1:
            // The three attributes are candidates in order of display, and 0 marks an unused slot;
            // rule33 shows at most two of those present.
            return single_object_rule33(ctx, code, kLcrRESTRN, kLcrCATACH, 0, d);
        case kLcrBCNCAR:
            return single_object_rule05(ctx, code, d);
        case 6:
        case 7:
        case 8:
        case 9:
            return single_object_rule02(ctx, code, d);
        case kLcrBOYCAR:
            return single_object_rule04(ctx, code, d);
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            return single_object_rule01(ctx, code, d);
        case kLcrBRIDGE:
            return single_object_rule23_24(ctx, code, d);
        case kLcrBUISGL:
        case kLcrPILPNT:
            return process_rule21_22_Objects(ctx, code, d);
        case kLcrCRANES:
            return single_object_rule21_22(ctx, code, kLcrCATCRN, d);
        case 25:
        case 103:
            return single_object_rule29(ctx, code, d);
        case 26:
        case 41:
        case 46:
        case 104:
        case 119:
            return single_object_rule30(ctx, code, d);
        case kLcrCONVYR:
        case kLcrRCRTCL:
        case kLcrROAEDG:
            return single_object_ruleONS01(ctx, code, d);
        case kLcrDAYMAR:
            return single_object_rule03(ctx, code, d);
        case kLcrDEPCNT:
            // Passes the attribute with the value first and the one naming its unit second. The
            // other two calls of rule34 in this switch follow the same pattern.
            return single_object_rule34(ctx, code, kLcrVALDCO, kLcrDUNITS, d);
        case kLcrFOGSIG:
            return single_object_rule16_17(ctx, code, d);
        case kLcrLIGHTS:
            return single_object_rule06_15(ctx, code, d);
        case 72:
        case 73:
            return single_object_rule27(ctx, code, d);
        case kLcrLNDELV:
            return single_object_rule34(ctx, code, kLcrELEVAT, kLcrHUNITS, d);
        case kLcrLNDMRK:
            return single_object_rule19_20(ctx, code, d);
        case 92:
            return single_object_rule33(ctx, code, kLcrRESTRN, kLcrCATMFA, 0, d);
        case 93:
            return single_object_rule33(ctx, code, kLcrRESTRN, kLcrCATMPA, 0, d);
        case kLcrMORFAC:
        case kLcrOFSPLF:
            return process_rule25_26_Objects(ctx, code, d);
        case kLcrOBSTRN:
        case kLcrWRECKS:
        case kLcrHOTSPT:
            return process_rule28_Objects(ctx, code, d);
        case 99:
            return single_object_rule33(ctx, code, kLcrRESTRN, kLcrCATPRA, 0, d);
        case kLcrRESARE:
            // The only class here that fills the third slot. phrase06 recognises SPDARE by its
            // code and then lists all its values.
            return single_object_rule33(ctx, code, kLcrRESTRN, kLcrCATREA, kLcrSPDARE, d);
        case kLcrSLCONS:
            return single_object_rule33(ctx, code, kLcrCATSLC, kLcrCONDTN, 0, d);
        case kLcrSOUNDG:
        case kLcrUWTROC:
            return single_object_rule37(ctx, code, d);
        case kLcrSWPARE:
            return single_object_rule34(ctx, code, kLcrDRVAL1, kLcrDUNITS, d);
        case kLcrTOPMAR:
            return single_object_rule18(ctx, code, d);
        case kLcrPSGIIO:
            return single_object_rule38(ctx, code, d);
        case kLcrANNOTE:
            return single_object_rule39(ctx, code, d);
        default:
            break;
    }
    // These ten classes get an empty sentence from rule35. Without this test they would fall
    // through to rule36 and show their class description.
    if (code >= 81 && code <= 90) {
        return single_object_rule35(ctx, code, d);
    }
    // The table is searched here to choose the rule and again in process_rule31_Objects to get the
    // attribute, so a class is added by a new row alone. The same holds for kLcrRule32 below.
    if (LcrCategoryOf(kLcrRule31, code) != 0) {
        return process_rule31_Objects(ctx, code, d);
    }
    if (LcrCategoryOf(kLcrRule32, code) != 0) {
        return process_rule32_Objects(ctx, code, d);
    }
    // The fallback for classes without a rule: short description and name, or an empty string if
    // the class code has no description either.
    return single_object_rule36(ctx, code, d);
}

// Finds the attribute whose text stands in for the class description. A class not named here gives
// an empty string rather than the general fallback.
std::string LucidorRuler::process_rule21_22_Objects(const PltkChartCtx& ctx, int code,
                                                    const PltkObjDescr& d) const {
    const int x = code == kLcrBUISGL   ? kLcrFUNCTN
                  : code == kLcrPILPNT ? kLcrCATPLE
                  : code == kLcrSLCONS ? kLcrCATSLC
                                       : 0;
    return x == 0 ? std::string() : single_object_rule21_22(ctx, code, x, d);
}

// Works like process_rule21_22_Objects with other classes; the result is empty for a class that is
// not listed.
std::string LucidorRuler::process_rule25_26_Objects(const PltkChartCtx& ctx, int code,
                                                    const PltkObjDescr& d) const {
    const int x = code == kLcrMORFAC   ? kLcrCATMOR
                  : code == kLcrOFSPLF ? kLcrCATOFP
                  : code == kLcrPSGIIO ? kLcrCATSER
                                       : 0;
    return x == 0 ? std::string() : single_object_rule25_26(ctx, code, x, d);
}

// Selects the category attribute by class and passes it on with the sounding and the water level.
// A class other than these three gives an empty string.
std::string LucidorRuler::process_rule28_Objects(const PltkChartCtx& ctx, int code,
                                                 const PltkObjDescr& d) const {
    int category = 0;
    if (code == kLcrHOTSPT) {
        category = kLcrCATSPT;
    } else if (code == kLcrWRECKS) {
        category = kLcrCATWRK;
    } else if (code == kLcrOBSTRN) {
        // A foul-ground obstruction is told by its water level and depth.
        const PltkObjectDescrItem catobs = LcrFind(d, code, kLcrCATOBS);
        std::vector<int> values;
        catobs.value.getValue(values);
        // Only the first category counts: a list of 14 and 2 takes this branch, a list of 2 and 14
        // does not. The name is passed as empty, so this sentence never shows it.
        if (catobs.found() && !values.empty() && values.front() == 14) {
            return lang_idependent_phrase10(ctx, "", LcrFind(d, code, kLcrWATLEV),
                                            LcrFind(d, code, kLcrVALSOU));
        }
        category = kLcrCATOBS;
    } else {
        return {};
    }
    return single_object_rule28(ctx, code, category, kLcrVALSOU, kLcrWATLEV, d);
}

// Attribute 0 means the class is not in kLcrRule31, and the sentence is then empty.
// IdentifyTextStringRule makes the same test before it calls.
std::string LucidorRuler::process_rule31_Objects(const PltkChartCtx& ctx, int code,
                                                 const PltkObjDescr& d) const {
    const int x = LcrCategoryOf(kLcrRule31, code);
    return x == 0 ? std::string() : single_object_rule31(ctx, code, x, d);
}

std::string LucidorRuler::process_rule32_Objects(const PltkChartCtx& ctx, int code,
                                                 const PltkObjDescr& d) const {
    const int x = LcrCategoryOf(kLcrRule32, code);
    return x == 0 ? std::string() : single_object_rule32(ctx, code, x, d);
}

// The listed classes go back through IdentifyTextStringRule, which knows their attributes. This
// does not loop, because the switch there calls single_object_rule33 directly. For other classes
// the three zeros find nothing, so rule33 ends in the plain description.
std::string LucidorRuler::process_rule33_Objects(const PltkChartCtx& ctx, int code,
                                                 const PltkObjDescr& d) const {
    switch (code) {
        case 1:
        case 92:
        case 93:
        case 99:
        case kLcrRESARE:
        case kLcrSLCONS:
            return IdentifyTextStringRule(ctx, code, d);
        default:
            return single_object_rule33(ctx, code, 0, 0, 0, d);
    }
}

// The same arrangement as process_rule33_Objects: three classes get their attributes from the
// switch, and for the others attribute 0 finds no value, which leads to the plain description.
std::string LucidorRuler::process_rule34_Objects(const PltkChartCtx& ctx, int code,
                                                 const PltkObjDescr& d) const {
    switch (code) {
        case kLcrDEPCNT:
        case kLcrLNDELV:
        case kLcrSWPARE:
            return IdentifyTextStringRule(ctx, code, d);
        default:
            return single_object_rule34(ctx, code, 0, 0, d);
    }
}

// ---- single-object rules

std::string LucidorRuler::single_object_rule01(const Ctx& ctx, int code, const Descr& d) const {
    return LcrHasColours(d, code) ? m_language->rule01(ctx, d) : single_object_rule36(ctx, code, d);
}

// The numbers of the object rules and of the language rules are separate series. They agree for 01
// and 02, but rule03 calls rule11, rule04 calls rule12 and rule05 calls rule13.
std::string LucidorRuler::single_object_rule02(const Ctx& ctx, int code, const Descr& d) const {
    return LcrHasColours(d, code) ? m_language->rule02(ctx, d) : single_object_rule36(ctx, code, d);
}

std::string LucidorRuler::single_object_rule03(const Ctx& ctx, int code, const Descr& d) const {
    return LcrHasColours(d, code) ? m_language->rule11(ctx, d) : single_object_rule36(ctx, code, d);
}

// Tests only that CATCAM is present, not its value, so the language rule has to cope with a value
// outside the four directions. rule05 does the same for beacons.
std::string LucidorRuler::single_object_rule04(const Ctx& ctx, int code, const Descr& d) const {
    return LcrFind(d, code, kLcrCATCAM).found() ? m_language->rule12(ctx, d)
                                                : single_object_rule36(ctx, code, d);
}

std::string LucidorRuler::single_object_rule05(const Ctx& ctx, int code, const Descr& d) const {
    return LcrFind(d, code, kLcrCATCAM).found() ? m_language->rule13(ctx, d)
                                                : single_object_rule36(ctx, code, d);
}

// Picks one of ten language rules by which attributes are present. With a colour, each kind of
// light has a pair, with and without range: fixed 07 and 08, with period 03 and 04, otherwise 05
// and 06. Without a colour the range is not considered: fixed 19, with period 17, otherwise 18. A
// light with LITCHR 2, a colour and a period but no range therefore uses rule04.
std::string LucidorRuler::single_object_rule06_15(const Ctx& ctx, int code, const Descr& d) const {
    const LucidorLanguage& l = *m_language;
    const PltkObjectDescrItem character = LcrFind(d, code, kLcrLITCHR);
    // Without a light character neither the colour nor the period is looked at here; rule20 gets
    // the whole description.
    if (!character.found()) {
        return l.rule20(ctx, d);
    }
    const PltkObjectDescrItem colour = LcrFind(d, code, kLcrCOLOUR);
    std::vector<int> colours;
    colour.value.getValue(colours);
    // A colour item that is present but empty differs from one that is absent: an absent one has
    // sentences of its own below, while an empty one would send a colour sentence looking for a
    // word that is not there.
    if (colour.found() && colours.empty()) {
        return single_object_rule36(ctx, code, d);
    }
    // Stays 0 if no number can be read, which then counts as not fixed.
    int litchr = 0;
    character.value.getValue(litchr);
    const bool fixed = litchr == 1;
    const bool period = LcrFind(d, code, kLcrSIGPER).found();
    const bool range = LcrFind(d, code, kLcrVALNMR).found();
    if (!colour.found()) {
        if (fixed) {
            return l.rule19(ctx, d);
        }
        return period ? l.rule17(ctx, d) : l.rule18(ctx, d);
    }
    // Fixed is tested before the period, so a period given for a fixed light does not change the
    // choice.
    if (fixed) {
        return range ? l.rule07(ctx, d) : l.rule08(ctx, d);
    }
    if (period) {
        return range ? l.rule03(ctx, d) : l.rule04(ctx, d);
    }
    return range ? l.rule05(ctx, d) : l.rule06(ctx, d);
}

// The category decides between the two language rules; without it there is no sound source to
// name.
std::string LucidorRuler::single_object_rule16_17(const Ctx& ctx, int code, const Descr& d) const {
    return LcrFind(d, code, kLcrCATFOG).found() ? m_language->rule09(ctx, d)
                                                : m_language->rule21(ctx, d);
}

// A topmark without a shape gives an empty string, not the class description, unlike most of the
// rules around it.
std::string LucidorRuler::single_object_rule18(const Ctx& ctx, int code, const Descr& d) const {
    return LcrFind(d, code, kLcrTOPSHP).found() ? m_language->rule10(ctx, d) : std::string();
}

// A category already says what the object is, so phrase10 leaves out the class description.
// Without one, phrase05 starts with the description and adds the function if there is one.
std::string LucidorRuler::single_object_rule19_20(const Ctx& ctx, int code, const Descr& d) const {
    const std::string name = NameOf(ctx, d, code);
    const PltkObjectDescrItem category = LcrFind(d, code, kLcrCATLMK);
    const PltkObjectDescrItem function = LcrFind(d, code, kLcrFUNCTN);
    if (!category.found()) {
        return lang_idependent_phrase05(ctx, code, name, function);
    }
    return lang_idependent_phrase10(ctx, name, category, function);
}

// The text of attribute x replaces the class description; if x is missing, the description is used
// instead. The name ends the sentence in both cases.
std::string LucidorRuler::single_object_rule21_22(const Ctx& ctx, int code, int x,
                                                  const Descr& d) const {
    const std::string name = NameOf(ctx, d, code);
    const PltkObjectDescrItem item = LcrFind(d, code, x);
    return item.found() ? lang_idependent_phrase04(ctx, name, item)
                        : lang_idependent_phrase09(code, name);
}

// The horizontal clearance is shown only along with a vertical one. With HORCLR alone the sentence
// is just the description and the name.
std::string LucidorRuler::single_object_rule23_24(const Ctx& ctx, int code, const Descr& d) const {
    const std::string name = NameOf(ctx, d, code);
    const PltkObjectDescrItem vertical = LcrFind(d, code, kLcrVERCLR);
    if (!vertical.found()) {
        return lang_idependent_phrase09(code, name);
    }
    return lang_idependent_phrase02(ctx, code, name, vertical, LcrFind(d, code, kLcrHORCLR));
}

// Shares the body of rule21_22; only the attributes passed by the callers differ.
std::string LucidorRuler::single_object_rule25_26(const Ctx& ctx, int code, int x,
                                                  const Descr& d) const {
    return single_object_rule21_22(ctx, code, x, d);
}

std::string LucidorRuler::single_object_rule27(const Ctx& ctx, int code, const Descr& d) const {
    return lang_idependent_phrase09(code, NameOf(ctx, d, code));
}

// The category is the key: without it the sounding and the water level are left out as well. With
// it, each of the other two may still be missing, and phrase01 skips whichever is.
std::string LucidorRuler::single_object_rule28(const Ctx& ctx, int code, int category, int value,
                                               int level, const Descr& d) const {
    const PltkObjectDescrItem k = LcrFind(d, code, category);
    if (!k.found()) {
        return single_object_rule36(ctx, code, d);
    }
    return lang_idependent_phrase01(ctx, code, NameOf(ctx, d, code), k, LcrFind(d, code, value),
                                    LcrFind(d, code, level));
}

std::string LucidorRuler::single_object_rule29(const Ctx& ctx, int code, const Descr& d) const {
    const PltkObjectDescrItem vertical = LcrFind(d, code, kLcrVERCLR);
    if (!vertical.found()) {
        return single_object_rule36(ctx, code, d);
    }
    return lang_idependent_phrase02(ctx, code, NameOf(ctx, d, code), vertical,
                                    LcrFind(d, code, kLcrHORCLR));
}

// One of the two depths is enough. phrase03 writes both as a range, a lone upper limit with "<"
// and a lone lower limit as it stands.
std::string LucidorRuler::single_object_rule30(const Ctx& ctx, int code, const Descr& d) const {
    const PltkObjectDescrItem low = LcrFind(d, code, kLcrDRVAL1);
    const PltkObjectDescrItem high = LcrFind(d, code, kLcrDRVAL2);
    if (!low.found() && !high.found()) {
        return single_object_rule36(ctx, code, d);
    }
    return lang_idependent_phrase03(ctx, code, NameOf(ctx, d, code), low, high,
                                    LcrFind(d, code, kLcrDUNITS));
}

// The value text stands in place of the class description, whereas rule32 puts it behind the
// description. So a class belongs in kLcrRule31 only if its values name the object by themselves.
std::string LucidorRuler::single_object_rule31(const Ctx& ctx, int code, int x,
                                               const Descr& d) const {
    const PltkObjectDescrItem item = LcrFind(d, code, x);
    if (!item.found()) {
        return single_object_rule36(ctx, code, d);
    }
    return lang_idependent_phrase04(ctx, NameOf(ctx, d, code), item);
}

// Keeps the class description in front, for values that make no sense without it.
std::string LucidorRuler::single_object_rule32(const Ctx& ctx, int code, int x,
                                               const Descr& d) const {
    const PltkObjectDescrItem item = LcrFind(d, code, x);
    if (!item.found()) {
        return single_object_rule36(ctx, code, d);
    }
    const std::string name = NameOf(ctx, d, code);
    return code == kLcrCONVYR ? lang_idependent_phrase04(ctx, name, item)
                              : lang_idependent_phrase05(ctx, code, name, item);
}

// Reduces up to three attributes to the two that phrase06 can show. If none is present, the plain
// description is used.
std::string LucidorRuler::single_object_rule33(const Ctx& ctx, int code, int b, int c, int f,
                                               const Descr& d) const {
    PltkObjectDescrItem first = LcrFind(d, code, b);
    PltkObjectDescrItem second = LcrFind(d, code, c);
    const PltkObjectDescrItem third = LcrFind(d, code, f);
    if (!first.found() && !second.found() && !third.found()) {
        return single_object_rule36(ctx, code, d);
    }
    // Show the first two present items in order.
    if (third.found() && (!first.found() || !second.found())) {
        // With all three present this block is skipped and the third is dropped. With only second
        // and third, second moves up and the pair is shown in order. With only the third, first
        // stays missing and phrase06 prints the second slot alone.
        if (!first.found()) {
            first = second;
        }
        // The third item always lands in the second slot, which is where phrase06 checks for
        // SPDARE.
        second = third;
    }
    return lang_idependent_phrase06(ctx, code, NameOf(ctx, d, code), first, second);
}

// The value is required, its unit attribute is optional. For LNDELV the class description is left
// out, so only the bracketed value and the name remain.
std::string LucidorRuler::single_object_rule34(const Ctx& ctx, int code, int b, int c,
                                               const Descr& d) const {
    const PltkObjectDescrItem value = LcrFind(d, code, b);
    if (!value.found()) {
        return single_object_rule36(ctx, code, d);
    }
    return lang_idependent_phrase07(ctx, code, code != kLcrLNDELV, NameOf(ctx, d, code), value,
                                    LcrFind(d, code, c));
}

// Gives no text on purpose of the dispatch for classes 81 to 90; a caller sees an empty sentence.
std::string LucidorRuler::single_object_rule35(const Ctx&, int, const Descr&) const { return {}; }

// The common fallback of the rules above: it needs no attribute and so works for an object with no
// details at all.
std::string LucidorRuler::single_object_rule36(const Ctx& ctx, int code, const Descr& d) const {
    return lang_idependent_phrase09(code, NameOf(ctx, d, code));
}

// Only these two classes are accepted, since phrase11 reads their water level and sounding; a
// direct call with another class gives an empty string.
std::string LucidorRuler::single_object_rule37(const Ctx& ctx, int code, const Descr& d) const {
    if (code != kLcrSOUNDG && code != kLcrUWTROC) {
        return {};
    }
    return lang_idependent_phrase11(ctx, code, d);
}

// Builds "name phone - street city state county nation zip" from the parts that are present. The
// dash comes before the first address part found, whichever that is, so a city without a street
// still gets it.
std::string LucidorRuler::single_object_rule38(const Ctx& ctx, int code, const Descr& d) const {
    std::string text;
    const std::string name = NameOf(ctx, d, code);
    if (!name.empty()) {
        text = name + " ";
    }
    const PltkObjectDescrItem phone = LcrFind(d, code, kLcrTELNUM);
    if (phone.found()) {
        text += lang_idependent_phrase12(ctx, phone);
    }
    static constexpr int kAddress[] = {kLcrSTRNAM, kLcrCITYNM, kLcrSTANAM,
                                       kLcrCOUNTY, kLcrNATION, kLcrZIPCDE};
    // Marks that no address part has been written yet; without any address the dash does not
    // appear.
    bool first = true;
    for (const int attribute : kAddress) {
        const PltkObjectDescrItem item = LcrFind(d, code, attribute);
        if (!item.found()) {
            continue;
        }
        if (first) {
            text += " - ";
            first = false;
        }
        text += lang_idependent_phrase12(ctx, item);
        // The postal code is last in kAddress, so no space follows it. A new attribute after it
        // would run into the code.
        if (attribute != kLcrZIPCDE) {
            text += " ";
        }
    }
    return text;
}

// The name is the whole sentence, so an unnamed object gives an empty one.
std::string LucidorRuler::single_object_rule39(const Ctx& ctx, int code, const Descr& d) const {
    return NameOf(ctx, d, code);
}

// Each class first tries its own text; if that is empty but there is a name, the description and
// the name are used. With neither, the result is empty, so an unnamed road without a category
// yields no sentence.
std::string LucidorRuler::single_object_ruleONS01(const Ctx& ctx, int code, const Descr& d) const {
    const std::string name = NameOf(ctx, d, code);
    std::string text;
    if (code == kLcrCONVYR) {
        text = single_object_rule25_26(ctx, code, kLcrCATCON, d);
    } else if (code == kLcrRCRTCL) {
        // This class prints its name in quotes behind the route word, not after a colon as the
        // phrase builders do.
        text = GetLangSystemTextResourcesString(kLucidorTextRoute);
        if (!name.empty()) {
            text += " \"" + name + "\"";
        }
    } else if (code == kLcrROAEDG) {
        const PltkObjectDescrItem kind = LcrFind(d, code, kLcrCATROA);
        if (kind.found()) {
            int v = 0;
            kind.value.getValue(v);
            // For category 8 the text comes from ONSTRT instead, and rule25_26 falls back to the
            // class description if that attribute is missing. Other categories print their own
            // text.
            text = single_object_rule25_26(ctx, code, v == 8 ? kLcrONSTRT : kLcrCATROA, d);
        }
    }
    // Reached with an empty text, for example, by a road without CATROA. The test on the name
    // keeps a bare class description from being shown.
    if (text.empty() && !name.empty()) {
        text = lang_idependent_phrase09(code, name);
    }
    return text;
}

// ---- master/slave rules

std::string LucidorRuler::MasterSlaveObject(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    const bool light = d.hasLight != 0;
    const bool fog = d.hasFogSignal != 0;
    const bool topmark = d.hasTopmark != 0;
    // The three flags give eight combinations, one for each of the rules 01 to 08. A light and a
    // topmark without a fog signal go to rule02, which calls Joined with true, false, true.
    if (light && fog) {
        return topmark ? masterslave_object_rule01(ctx, d) : masterslave_object_rule04(ctx, d);
    }
    if (light) {
        return topmark ? masterslave_object_rule02(ctx, d) : masterslave_object_rule05(ctx, d);
    }
    if (fog) {
        return topmark ? masterslave_object_rule03(ctx, d) : masterslave_object_rule06(ctx, d);
    }
    return topmark ? masterslave_object_rule07(ctx, d) : masterslave_object_rule08(ctx, d);
}

// Writes the master's sentence, then the linking words and the slaves, a closing text, and the
// topmark as a sentence of its own. For a buoy with light and fog signal the order is: buoy,
// rule14, light, rule15, fog signal, rule16. The spaces around the linking words are added here,
// so the language rules need not supply them.
std::string LucidorRuler::Joined(const Ctx& ctx, const Descr& d, bool light, bool fog,
                                 bool topmark) const {
    const LucidorLanguage& l = *m_language;
    const int master = d.FirstObjectCode();
    // The same description is passed for master and slaves; the class code alone decides whose
    // attributes are read.
    std::string text = IdentifyTextStringRule(ctx, master, d);
    if (light || fog) {
        text += " " + l.rule14(ctx, d) + " ";
        if (light) {
            text += IdentifyTextStringRule(ctx, kLcrLIGHTS, d);
        }
        // The second link stands between light and fog signal, so it is written only when both are
        // there.
        if (light && fog) {
            text += " " + l.rule15(ctx, d) + " ";
        }
        if (fog) {
            text += IdentifyTextStringRule(ctx, kLcrFOGSIG, d);
        }
    }
    // Comes before the topmark and is added even without any slave, so it closes the first
    // sentence in each combination.
    text += l.rule16(ctx, d);
    // A cardinal mark's sentence already says what its topmark shows.
    if (topmark && master != kLcrBOYCAR && master != kLcrBCNCAR) {
        // The shape follows the closing text, so its first letter is made a capital as at the
        // start of a sentence.
        std::string shape = IdentifyTextStringRule(ctx, kLcrTOPMAR, d);
        lcr_FormatTextString(shape);
        text += " " + shape;
    }
    return text;
}

// The flags of Joined stand for light, fog signal and topmark in that order; rules 01 to 08 differ
// only in them.
std::string LucidorRuler::masterslave_object_rule01(const Ctx& ctx, const Descr& d) const {
    return Joined(ctx, d, true, true, true);
}

std::string LucidorRuler::masterslave_object_rule02(const Ctx& ctx, const Descr& d) const {
    return Joined(ctx, d, true, false, true);
}

std::string LucidorRuler::masterslave_object_rule03(const Ctx& ctx, const Descr& d) const {
    return Joined(ctx, d, false, true, true);
}

std::string LucidorRuler::masterslave_object_rule04(const Ctx& ctx, const Descr& d) const {
    return Joined(ctx, d, true, true, false);
}

std::string LucidorRuler::masterslave_object_rule05(const Ctx& ctx, const Descr& d) const {
    return Joined(ctx, d, true, false, false);
}

std::string LucidorRuler::masterslave_object_rule06(const Ctx& ctx, const Descr& d) const {
    return Joined(ctx, d, false, true, false);
}

std::string LucidorRuler::masterslave_object_rule07(const Ctx& ctx, const Descr& d) const {
    return Joined(ctx, d, false, false, true);
}

std::string LucidorRuler::masterslave_object_rule08(const Ctx& ctx, const Descr& d) const {
    return Joined(ctx, d, false, false, false);
}

// The wreck is described from its own class in the same description and added as a second sentence
// after a master without slaves, hence the capital.
std::string LucidorRuler::masterslave_object_rule09(const Ctx& ctx, const Descr& d) const {
    std::string wreck = IdentifyTextStringRule(ctx, kLcrPOIWRK, d);
    lcr_FormatTextString(wreck);
    return Joined(ctx, d, false, false, false) + " " + wreck;
}

// For a cardinal mark with CATCAM 2, slaves beyond a topmark and a name X, the English result is:
// Keep East. Cardinal buoy "X". Without a master, or with a topmark as the only slave, it stops
// after the direction.
std::string LucidorRuler::process_LD12andLD13(const PltkChartCtx& ctx,
                                              const PltkObjDescr& d) const {
    const int cls = d.FirstObjectCode();
    std::string text;
    const PltkObjectDescrItem catcam = LcrFind(d, cls, kLcrCATCAM);
    if (catcam.found()) {
        int v = 0;
        catcam.value.getValue(v);
        // Only the four keep-direction phrases follow the base; later rows
        // are mooring nouns and buoy shapes.
        if (v >= 1 && v <= 4) {
            // Rows 138 to 141 are the north, east, south and west phrases, so value 1 gives 138
            // and value 3 gives 140, "Keep South".
            text = GetLangString(137 + v);
        }
    }
    // True when the single slave is the topmark; a topmark together with a light has a slaveCount
    // of 2 and does not count.
    const bool onlyTopmark = d.slaveCount == 1 && d.hasTopmark != 0;
    if (d.master != 0 && !onlyTopmark) {
        std::string noun = GetLangString(127);
        lcr_FormatTextString(noun);
        // Row 0 is the full stop that ends the direction phrase, which is why the noun was given a
        // capital above.
        text += GetLangString(0) + " " + noun;
        const PltkObjectDescrItem name = LcrFind(d, cls, kLcrOBJNAM);
        if (name.found()) {
            text += " \"" + LcrItemText(ctx, *this, name) + "\"";
        }
    }
    return text;
}

// ---- language-independent sentences

std::string LucidorRuler::lang_idependent_phrase01(const PltkChartCtx& ctx, int cls,
                                                   const std::string& name,
                                                   const PltkObjectDescrItem& a,
                                                   const PltkObjectDescrItem& b,
                                                   const PltkObjectDescrItem& c) const {
    // Gives "description - category, label:sounding unit, water level: name", with absent parts
    // and their separators left out.
    std::string text = lcr_ch2_GetS57CodeTextShortDescription(*this, cls);
    if (a.found() || b.found()) {
        text += " - ";
        if (a.found()) {
            text += LcrItemText(ctx, *this, a);
        }
        if (b.found()) {
            std::string value, unit;
            lcr_ConvertUnits(ctx, b, value, unit);
            // The comma depends on the category: without it the sounding comes straight after the
            // dash. The label is the attribute's own name in lower case, as it stands inside the
            // sentence.
            text += (a.found() ? ", " : "") +
                    LcrLower(lcr_GetExtendS57AttributeEncodingText(*this, b.code)) + ":" + value +
                    " " + unit;
        }
    }
    if (c.found()) {
        text += ", " + LcrLower(LcrItemText(ctx, *this, c));
    }
    return text + LcrNameEnding(name);
}

// Gives "description - Label:value unit, label:value unit: name". The second label is lowered
// because it follows a comma. value and unit are reused, since lcr_ConvertUnits overwrites both on
// each call.
std::string LucidorRuler::lang_idependent_phrase02(const PltkChartCtx& ctx, int cls,
                                                   const std::string& name,
                                                   const PltkObjectDescrItem& a,
                                                   const PltkObjectDescrItem& b) const {
    std::string text = lcr_ch2_GetS57CodeTextShortDescription(*this, cls);
    std::string value, unit;
    if (a.found()) {
        lcr_ConvertUnits(ctx, a, value, unit);
        text +=
            " - " + lcr_GetExtendS57AttributeEncodingText(*this, a.code) + ":" + value + " " + unit;
    }
    if (b.found()) {
        lcr_ConvertUnits(ctx, b, value, unit);
        text += ", " + LcrLower(lcr_GetExtendS57AttributeEncodingText(*this, b.code)) + ":" +
                value + " " + unit;
    }
    return text + LcrNameEnding(name);
}

// Gives "description (range unit): name". Depths 5 and 10 read "5-10", an upper limit of 10 alone
// "<10", a lower limit of 5 alone "5". Both limits write to the same unit; lengths get the user's
// unit in either case, so one label serves the range.
std::string LucidorRuler::lang_idependent_phrase03(const PltkChartCtx& ctx, int cls,
                                                   const std::string& name,
                                                   const PltkObjectDescrItem& lower,
                                                   const PltkObjectDescrItem& upper,
                                                   const PltkObjectDescrItem& c) const {
    std::string low, high, unit;
    if (lower.found()) {
        lcr_ConvertUnits(ctx, lower, low, unit);
    }
    if (upper.found()) {
        lcr_ConvertUnits(ctx, upper, high, unit);
    }
    std::string range;
    if (lower.found() && upper.found()) {
        range = low + "-" + high;
    } else if (upper.found()) {
        range = "<" + high;
    } else if (lower.found()) {
        range = low;
    }
    std::string text = lcr_ch2_GetS57CodeTextShortDescription(*this, cls) + " (" + range;
    if (c.found()) {
        text += " " + LcrItemText(ctx, *this, c);
    }
    return text + " " + unit + ")" + LcrNameEnding(name);
}

// Has no class description, so a missing item would leave only the name part; the callers check
// the item first.
std::string LucidorRuler::lang_idependent_phrase04(const PltkChartCtx& ctx, const std::string& name,
                                                   const PltkObjectDescrItem& a) const {
    return LcrItemText(ctx, *this, a) + LcrNameEnding(name);
}

// The dash is written only with the item, so a missing one leaves the same text as phrase09.
std::string LucidorRuler::lang_idependent_phrase05(const PltkChartCtx& ctx, int cls,
                                                   const std::string& name,
                                                   const PltkObjectDescrItem& a) const {
    std::string text = lcr_ch2_GetS57CodeTextShortDescription(*this, cls);
    if (a.found()) {
        text += " - " + LcrItemText(ctx, *this, a);
    }
    return text + LcrNameEnding(name);
}

// Gives "description - first, second: name". Either item may be missing, and the dash goes when
// both are.
std::string LucidorRuler::lang_idependent_phrase06(const PltkChartCtx& ctx, int cls,
                                                   const std::string& name,
                                                   const PltkObjectDescrItem& a,
                                                   const PltkObjectDescrItem& b) const {
    std::string text = lcr_ch2_GetS57CodeTextShortDescription(*this, cls);
    if (a.found() || b.found()) {
        text += " - ";
        if (a.found()) {
            text += LcrItemText(ctx, *this, a);
        }
        if (b.found()) {
            // A speed-restriction area lists every restriction it has.
            const bool all = b.code == kLcrSPDARE;
            // The last argument asks for the first value only, so it is turned off for SPDARE and
            // a list there is printed in full.
            const std::string value = lcr_getstring_from_attrib_value(ctx, *this, b, !all);
            // After a comma the text is lowered; standing alone behind the dash it keeps the case
            // of the table.
            text += a.found() ? ", " + LcrLower(value) : value;
        }
    }
    return text + LcrNameEnding(name);
}

// Puts the value in brackets, after the class description if that is asked for. value and unit
// stay empty if the first item is missing; rule34 checks it beforehand.
std::string LucidorRuler::lang_idependent_phrase07(const PltkChartCtx& ctx, int cls,
                                                   bool withDescription, const std::string& name,
                                                   const PltkObjectDescrItem& a,
                                                   const PltkObjectDescrItem& b) const {
    std::string text = withDescription ? lcr_ch2_GetS57CodeTextShortDescription(*this, cls) : "";
    text += " (";
    std::string value, unit;
    if (a.found()) {
        lcr_ConvertUnits(ctx, a, value, unit);
        text += value;
    }
    if (b.found()) {
        text += " " + LcrItemText(ctx, *this, b);
    }
    return text + " " + unit + ")" + LcrNameEnding(name);
}

std::string LucidorRuler::lang_idependent_phrase08(const PltkChartCtx&) const { return {}; }

// The shortest sentence and the end point of the fallbacks: just the class description and the
// name.
std::string LucidorRuler::lang_idependent_phrase09(int cls, const std::string& name) const {
    return lcr_ch2_GetS57CodeTextShortDescription(*this, cls) + LcrNameEnding(name);
}

// Uses no class description, so the items must name the object between them. The dash appears only
// between two present items.
std::string LucidorRuler::lang_idependent_phrase10(const PltkChartCtx& ctx, const std::string& name,
                                                   const PltkObjectDescrItem& a,
                                                   const PltkObjectDescrItem& b) const {
    std::string text = LcrItemText(ctx, *this, a);
    if (b.found()) {
        text += (a.found() ? " - " : "") + LcrItemText(ctx, *this, b);
    }
    return text + LcrNameEnding(name);
}

// Starts with the water level text if there is one and with the class description if not, then
// adds the sounding in brackets. A water level outside 1 to 6 gives neither, so only the sounding
// can remain.
std::string LucidorRuler::lang_idependent_phrase11(const PltkChartCtx& ctx, int cls,
                                                   const PltkObjDescr& d) const {
    std::string text;
    const PltkObjectDescrItem watlev = d.SearchAttribCode(cls, kLcrWATLEV);
    if (!watlev.found()) {
        text = lcr_ch2_GetS57CodeTextShortDescription(*this, cls);
    } else {
        int v = 0;
        watlev.value.getValue(v);
        if (v >= 1 && v <= 6) {
            text = LcrItemText(ctx, *this, watlev);
            // Keeps the part before the first slash, so a text "a/b" becomes "a". Without a slash
            // find returns npos, and substr then keeps the whole text.
            text = text.substr(0, text.find('/'));
        }
    }
    const PltkObjectDescrItem valsou = d.SearchAttribCode(cls, kLcrVALSOU);
    if (valsou.found()) {
        std::string value, unit;
        lcr_ConvertUnits(ctx, valsou, value, unit);
        text += " (" + value + " " + unit + ")";
    }
    return text;
}

std::string LucidorRuler::lang_idependent_phrase12(const PltkChartCtx& ctx,
                                                   const PltkObjectDescrItem& a) const {
    return LcrItemText(ctx, *this, a);
}

// ---- text helpers

std::string lcr_formatfloat(double value) {
    // A NaN or infinity gives an empty string, which lcr_FormatLineString in turn drops as a line
    // without a value.
    if (!std::isfinite(value)) {
        return {};
    }
    // The fraction of the magnitude, in double precision: 3.1 keeps its
    // decimal and -2.5 reads "-2.5", while 3.05 still reads "3".
    const double magnitude = std::fabs(value);
    if (magnitude - std::trunc(magnitude) < 0.1) {
        const double whole = std::trunc(value);
        // Truncating -0.04 gives negative zero, which printf would write as "-0"; comparing with
        // 0.0 and passing a plain 0.0 makes it "0".
        return LcrPrintf("%.0f", whole == 0.0 ? 0.0 : whole);
    }
    // The space flag reserves the place of the sign, so 3.1 prints as " 3.1" and -2.5 as "-2.5",
    // both four characters wide. Positive results with a decimal therefore begin with a space.
    return LcrPrintf("% 4.1f", value);
}

// Changes only the ASCII letters a to z, without using the locale. A text that begins with an
// accented letter, such as "à cloche", starts with a byte of a UTF-8 sequence and is left alone;
// altering that byte would break the character.
void lcr_FormatTextString(std::string& text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
}

// An empty value drops the whole line, label included, so callers can pass absent attributes. A
// label brings one space of its own: indent 2, label "Depth" and value "5" give three spaces and
// then "Depth: 5". A negative indent counts as 0.
std::string lcr_FormatLineString(const std::string& label, const std::string& value, int indent) {
    if (value.empty()) {
        return {};
    }
    std::string line(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    if (!label.empty()) {
        line += " " + label + ": ";
    }
    return line + value;
}

// Codes outside the table give an empty label instead of a read past its end; the unit field of a
// header can hold up to 15.
const char* lcr_GetsPlUnitLabel(int unit) {
    return unit >= 0 && unit <= 12 ? kLcrUnitLabels[unit] : "";
}

// Writes both outputs on each call. A length is converted to the user's unit and labelled with it;
// another quantity keeps the label of its own unit code.
void lcr_ConvertUnits(const PltkChartCtx& ctx, const PltkObjectDescrItem& item, std::string& value,
                      std::string& unit) {
    // The unit code sits in bits 4 to 7 of the header: 0x23 gives 2, metres.
    const int u = (item.header >> 4) & 0xF;
    // The user setting has its own numbering, 3 for fathoms and 2 for feet; any other setting
    // means metres.
    const int user = ctx.depthUnit == 3   ? kLcrUnitFathoms
                     : ctx.depthUnit == 2 ? kLcrUnitFeet
                                          : kLcrUnitMetres;
    // Stays 0 for an item that does not hold a real number, so the value then reads "0".
    float x = 0.0f;
    if (item.valueType == kPltkValueReal) {
        item.value.getValue(x);
    }
    const bool length = u == kLcrUnitMetres || u == kLcrUnitFeet || u == kLcrUnitFathoms;
    // For a quantity that is not a length both units are the same, which turns the conversion off;
    // otherwise a speed or a period would be scaled as a depth.
    const LcrSounding s = LcrConvertSounding(x, length ? u : user, user);
    value = LcrPrintf(s.whole ? "%.0f" : "%.1f", s.shown);
    unit = lcr_GetsPlUnitLabel(length ? user : u);
}

// Turns an item into text by the type of its value. firstOnly affects only lists; the other types
// hold a single value. An item of a type not handled gives the "unknown" text of the current
// language.
std::string lcr_getstring_from_attrib_value(const PltkChartCtx& ctx, const LucidorRuler& ruler,
                                            const PltkObjectDescrItem& item, bool firstOnly) {
    switch (item.valueType) {
        case kPltkValueEnum: {
            int v = 0;
            item.value.getValue(v);
            const std::string text = lcr_ch2_GetAttributeEnumText(ruler, item.code, v);
            // A value without a text shows the error text, so a gap in the tables becomes visible
            // in the sentence.
            return text.empty() ? ruler.GetLangSystemTextResourcesString(kLucidorTextError) : text;
        }
        case kPltkValueList: {
            std::vector<int> values;
            item.value.getValue(values);
            if (values.empty()) {
                return {};
            }
            // With values 3, 5 and 6, firstOnly gives the text of 3 alone; without it the texts of
            // all three are joined by commas.
            const std::size_t n = values.size() > 1 && firstOnly ? 1 : values.size();
            std::string text = lcr_ch2_GetAttributeEnumText(ruler, item.code, values[0]);
            // Only the first value decides whether the list counts as an error.
            if (text.empty()) {
                return ruler.GetLangSystemTextResourcesString(kLucidorTextError);
            }
            for (std::size_t i = 1; i < n; ++i) {
                // Later values follow a comma and are lowered; the first keeps its case, as it may
                // start the sentence.
                text += ", " + LcrLower(lcr_ch2_GetAttributeEnumText(ruler, item.code, values[i]));
            }
            return text;
        }
        case kPltkValueReal: {
            std::string value, unit;
            lcr_ConvertUnits(ctx, item, value, unit);
            return value + " " + unit;
        }
        case kPltkValueInteger:
        case kPltkValueInteger2: {
            int v = 0;
            item.value.getValue(v);
            return std::to_string(v);
        }
        case kPltkValueText: {
            UNI::String text;
            item.value.getValue(text);
            return text.toUtf8();
        }
        // The item holds the number of a text, which may be in the program's own table or in the
        // chart; lcr_GetResourceText tells them apart.
        case kPltkValueResourceText: {
            int v = 0;
            item.value.getValue(v);
            return lcr_GetResourceText(ctx, ruler, v);
        }
        default:
            return ruler.GetLangSystemTextResourcesString(kLucidorTextUnknown);
    }
}

// The texts of an attribute lie in one run of text numbers, and values count from 1. With first =
// 100 and count = 6, value 3 gives number 102 and value 7 the "unknown" text. Zero, negative
// values, attributes outside the table and records of a type other than 'E' or 'L' give an empty
// string, which callers treat as an error.
std::string lcr_ch2_GetAttributeEnumText(const LucidorRuler& ruler, int attribute, int value) {
    if (value <= 0 || attribute < 0 || attribute >= kLucidorAttributeCodes) {
        return {};
    }
    const LcrAttributeEncoding& record = lcr_sglAttributeEncodingTable[attribute];
    if (record.type != 'E' && record.type != 'L') {
        return {};
    }
    // Tested before the count, because 255 would otherwise exceed a shorter list and read as
    // "unknown" instead of "not available".
    if (value == 255) {
        // This call takes a text number, whereas the same kind of constant is used elsewhere
        // directly as a table row; hence the minus one.
        return lcr_ch2_GetResourceTextSystem(ruler, kLucidorTextNotAvailable - 1);
    }
    if (value > record.count) {
        return lcr_ch2_GetResourceTextSystem(ruler, kLucidorTextUnknown - 1);
    }
    return lcr_ch2_GetResourceTextSystem(ruler, record.first + value - 1);
}

// Gives the name of the attribute itself, not of one of its values. A code outside the table gives
// the "unknown" text, so a label is not left blank for it.
std::string lcr_GetExtendS57AttributeEncodingText(const LucidorRuler& ruler, int attribute) {
    if (attribute < 1 || attribute >= kLucidorAttributeCodes) {
        return ruler.GetLangSystemTextResourcesString(kLucidorTextUnknown);
    }
    return ruler.GetLangAttributeString(
        static_cast<int>(lcr_sglAttributeEncodingTable[attribute].index));
}

// Each class takes two text numbers and this reads the first. Class 0 is number 2834 and class 159
// is 3152; the second run starts at class 200 with 2754 + 400 = 3154, right after it, so the gap
// from 160 to 199 takes up no numbers. Classes in the gap or beyond 221 give an empty string.
std::string lcr_ch2_GetS57CodeTextShortDescription(const LucidorRuler& ruler, int object) {
    // Must come before the ranges, because this class shows a text of its own instead of the one
    // its code would lead to.
    if (object == kLcrUWTROC) {
        return ruler.GetLangSystemTextResourcesString(kLucidorTextRocks);
    }
    if (object >= 0 && object <= 159) {
        return lcr_ch2_GetResourceTextSystem(ruler, 2834 + 2 * object);
    }
    if (object >= 200 && object <= 221) {
        return lcr_ch2_GetResourceTextSystem(ruler, 2754 + 2 * object);
    }
    return {};
}

std::string lcr_ch2_GetResourceTextSystem(const LucidorRuler& ruler, int number) {
    // Text numbers can come from chart data: only numbers inside the table count.
    if (number < 0 || number >= kLucidorTextNumberCount) {
        return {};
    }
    // Two steps: the number is mapped to a row, and the row is read from the table of the current
    // language. That is why text numbers stay the same when the language changes.
    return ruler.GetLangSystemTextResourcesString(lcr_SystemTextResourcesLL[number]);
}

// Classes outside 1 to kLucidorLayerCodes - 1 give 255, so a caller has to handle that value apart
// from real layer codes.
int lcr_GetLayerCodeFromS57Code(int object) {
    return object >= 1 && object < kLucidorLayerCodes ? lcr_LayerCodeTable[object] : 255;
}

// Numbers 0 to 8 come from the program's table in the current language, higher ones from the
// chart's resource in whatever wording the chart has. Each failure gives an empty string, so a
// missing text shortens the sentence.
std::string lcr_GetResourceText(const PltkChartCtx& ctx, const LucidorRuler& ruler, int index) {
    if (index < 0) {
        return {};
    }
    if (index <= 8) {
        return lcr_ch2_GetResourceTextSystem(ruler, index);
    }
    // The chart is found through the map, so both pointers are needed. The upper limit keeps the
    // number within 16 bits.
    if (ctx.resource == nullptr || ctx.map == nullptr || index > 0xFFFF) {
        return {};
    }
    // The texts of the chart that holds the map, read under the cache lock
    // as a whole: loading the context and reading the text.
    PltkCacheLock lock;
    // Has to succeed before the two reads below, since they take the text from the context it
    // loads.
    if (ch2_IsError(ctk2r_LoadResourceContext(ctx.resource, ctx.map->map.chartId, nullptr))) {
        return {};
    }
    unsigned short length = 0;
    // Asks for the length first so that the buffer can be sized; a text of length 0 ends here.
    if (ch2_GetResourceTextLength(ctx.resource, index, &length) != CH2_OK || length == 0) {
        return {};
    }
    // A 16-bit unit takes at most three bytes of UTF-8.
    std::string text(3u * length + 1u, '\0');
    // Carries the buffer size in and the number of bytes out. It is 16 bits wide, so the size is
    // capped: a length of 30000 makes a buffer of 90001 bytes but offers 65535.
    unsigned short got = static_cast<unsigned short>(std::min<std::size_t>(text.size(), 0xFFFF));
    if (ch2_GetUTF8ResourceText(index, ctx.resource, text.data(), &got) != CH2_OK) {
        return {};
    }
    // Cuts off the unused part of the buffer, which would otherwise stay in the string as zero
    // bytes. The minimum keeps a larger reported size from growing it.
    text.resize(std::min<std::size_t>(got, text.size()));
    return text;
}

// Puts the abbreviated description in square brackets before the sentence: with abbreviation "X"
// and one space, "light" becomes "[X] light". Only the first object's ABRCHR is used. Without it
// the sentence is unchanged and added is false, so the caller can tell the two cases apart.
void lcr_add_abbrvstr(const PltkChartCtx& ctx, const LucidorRuler& ruler, const PltkObjDescr& d,
                      std::string& sentence, bool& added, int spaces) {
    added = false;
    const PltkObjectDescrItem item = d.SearchAttribCode(d.FirstObjectCode(), kLcrABRCHR);
    if (!item.found()) {
        return;
    }
    added = true;
    // The clamp keeps a negative count from turning into a huge unsigned length.
    sentence = "[" + lcr_getstring_from_attrib_value(ctx, ruler, item, true) + "]" +
               std::string(static_cast<std::size_t>(std::clamp(spaces, 0, 64)), ' ') + sentence;
}

bool lcr_SearchMasterObject(int object) {
    // The classes that can carry a light, a fog signal or a topmark.
    static constexpr int kMasters[] = {5,  6,  7,  8,  9,  11, 12, 13, 14,  15,  16, 17,
                                       19, 40, 71, 72, 73, 76, 94, 97, 101, 131, 159};
    return std::find(std::begin(kMasters), std::end(kMasters), object) != std::end(kMasters);
}

// Class 71 is in this list and in the one of masters, so being a slave does not rule out being a
// master; a caller that needs one role has to decide the order of the tests.
bool lcr_SearchSlaveObject(int object) {
    return object == 56 || object == 71 || object == 124 || object == 143 || object == 213;
}

}  // namespace Orvane
