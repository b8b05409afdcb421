#include "engine/portrayal/lucidor_ruler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/portrayal/lucidor_language.h"
#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

namespace {

// Depth-unit codes of the sounding conversion.
constexpr int kLcrUnitMetres = 2;
constexpr int kLcrUnitFeet = 3;
constexpr int kLcrUnitFathoms = 4;
constexpr double kLcrFeetPerMetre = 3.280839895;
constexpr double kLcrFathomsPerMetre = 0.5468066491666667;

const char* const kLcrUnitLabels[13] = {"",   "'",  "m", "ft", "fms", "\xC2\xB0", "",
                                        "NM", "kt", "t", "s",  "mm",  "Hz"};

// A sounding in the user's unit, rounded the way charts print soundings:
// whole units beyond 30 m, tenths (fathoms: odd feet) within.
struct LcrSounding {
    double shown = 0.0;
    bool whole = true;
};

LcrSounding LcrConvertSounding(double depth, int from, int to) {
    if (!std::isfinite(depth)) {
        depth = 0.0;
    }
    if (from != to) {
        const double metres = from == kLcrUnitFeet      ? depth / kLcrFeetPerMetre
                              : from == kLcrUnitFathoms ? depth / kLcrFathomsPerMetre
                                                        : depth;
        depth = to == kLcrUnitFeet      ? metres * kLcrFeetPerMetre
                : to == kLcrUnitFathoms ? metres * kLcrFathomsPerMetre
                                        : metres;
    }
    const float v = static_cast<float>(depth);
    const float threshold = to == kLcrUnitFeet      ? 98.42520141601562f
                            : to == kLcrUnitFathoms ? 16.404199600219727f
                                                    : 30.0f;
    // Bounded so that the scaled value fits the integer below.
    const double a = std::min(static_cast<double>(std::fabs(v)), 1e12);
    const bool deep = a > threshold;
    const uint64_t n = static_cast<uint64_t>((a + (deep ? 0.5 : 0.05)) * 1000.0);
    const uint64_t whole = n / 1000;
    const uint64_t decimal = to == kLcrUnitFathoms ? ((n % 1000) * 6) / 1000 : (n % 1000) / 100;
    LcrSounding s;
    s.whole = deep || decimal == 0;
    s.shown = static_cast<double>(whole) + (s.whole ? 0.0 : static_cast<double>(decimal) / 10.0);
    if (v < 0.0f) {
        s.shown = -s.shown;
    }
    return s;
}

std::string LcrLower(const std::string& text) { return UNI::String(text).toLower().toUtf8(); }

std::string LcrPrintf(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Number of value names of an enumerated or list attribute: the library lays
// each attribute's value names out as one run, so a run ends where the next
// attribute's run starts.
int LcrEnumValueCount(int attribute) {
    static const std::array<int, kAttributeRows> counts = [] {
        std::array<int, kAttributeRows> firsts{};
        std::vector<int> starts;
        for (int code = 0; code < kAttributeRows; ++code) {
            firsts[static_cast<std::size_t>(code)] = ch2_GetAttributeEnumTextCode(code, 1);
            if (firsts[static_cast<std::size_t>(code)] > 0) {
                starts.push_back(firsts[static_cast<std::size_t>(code)]);
            }
        }
        std::sort(starts.begin(), starts.end());
        std::array<int, kAttributeRows> result{};
        for (int code = 0; code < kAttributeRows; ++code) {
            const int first = firsts[static_cast<std::size_t>(code)];
            if (first <= 0) {
                continue;
            }
            const auto next = std::upper_bound(starts.begin(), starts.end(), first);
            int end = next == starts.end() ? first + 253 : *next;
            // The last run stops at the first empty text.
            if (next == starts.end()) {
                end = first;
                while (end < first + 253 && ch2_GetResourceTextSystem(end)[0] != '\0') {
                    ++end;
                }
            }
            result[static_cast<std::size_t>(code)] = std::min(end - first, 253);
        }
        return result;
    }();
    return attribute >= 0 && attribute < kAttributeRows
               ? counts[static_cast<std::size_t>(attribute)]
               : 0;
}

std::string LcrItemText(const PltkChartCtx& ctx, const LucidorRuler& ruler,
                        const PltkObjectDescrItem& item) {
    return item.found() ? lcr_getstring_from_attrib_value(ctx, ruler, item, true) : std::string();
}

std::string LcrNameEnding(const std::string& name) { return name.empty() ? name : ": " + name; }

}  // namespace

// ---- ruler

LucidorRuler::LucidorRuler() : m_language(lcr_MakeLanguage(LucidorRuleSet::English, *this)) {}

LucidorRuler::~LucidorRuler() = default;

bool LucidorRuler::SetLanguageCode(int32_t code) {
    m_code = code;
    m_systemTexts = lcr_s57GetLangTable(code);
    m_attributes = lcr_attrGetLangTable(code);
    m_phrases = lcr_tlangGetLangTable(code);
    m_language = lcr_MakeLanguage(lcr_RuleSetOf(code), *this);
    return true;
}

std::string LucidorRuler::GetLangString(int index) const {
    if (m_phrases == nullptr || index < 0 || index >= kLucidorPhraseCount) {
        return {};
    }
    return m_phrases[index];
}

std::string LucidorRuler::GetLangSystemTextResourcesString(int row) const {
    return m_systemTexts == nullptr ? std::string() : std::string(m_systemTexts(row));
}

std::string LucidorRuler::GetAttributeName(int code) const {
    if (m_attributes == nullptr || code < 0 || code >= kLucidorAttributeRows) {
        return {};
    }
    return m_attributes[code];
}

std::string LucidorRuler::NameOf(const PltkChartCtx& ctx, const PltkObjDescr& d, int cls) const {
    return LcrItemText(ctx, *this, d.SearchAttribCode(cls, kLcrOBJNAM));
}

std::string LucidorRuler::LightSentence(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    const LucidorLanguage& l = *m_language;
    const PltkObjectDescrItem colour = d.SearchAttribCode(kLcrLIGHTS, kLcrCOLOUR);
    const PltkObjectDescrItem character = d.SearchAttribCode(kLcrLIGHTS, kLcrLITCHR);
    if (!character.found()) {
        return l.rule20(ctx, d);
    }
    std::vector<int> colours;
    colour.value.getValue(colours);
    if (colour.found() && colours.empty()) {
        return lang_idependent_phrase09(kLcrLIGHTS, NameOf(ctx, d, kLcrLIGHTS));
    }
    int litchr = 0;
    character.value.getValue(litchr);
    const bool fixed = litchr == 1;
    const bool period = d.SearchAttribCode(kLcrLIGHTS, kLcrSIGPER).found();
    const bool range = d.SearchAttribCode(kLcrLIGHTS, kLcrVALNMR).found();
    if (!colour.found()) {
        if (fixed) {
            return l.rule19(ctx, d);
        }
        return period ? l.rule17(ctx, d) : l.rule18(ctx, d);
    }
    if (fixed) {
        return range ? l.rule07(ctx, d) : l.rule08(ctx, d);
    }
    if (period) {
        return range ? l.rule03(ctx, d) : l.rule04(ctx, d);
    }
    return range ? l.rule05(ctx, d) : l.rule06(ctx, d);
}

std::string LucidorRuler::IdentifyTextStringRule(const PltkChartCtx& ctx, const PltkObjDescr& d,
                                                 int code) const {
    const LucidorLanguage& l = *m_language;
    std::vector<int> colours;
    d.SearchAttribCode(code, kLcrCOLOUR).value.getValue(colours);
    const bool coloured = !colours.empty();
    // Buoy and beacon rules read the first item's class, so they apply only
    // to the main object.
    const bool main = code == d.FirstObjectCode();
    if (main && code >= kLcrBOYINB && code <= kLcrBOYSPP && coloured) {
        return l.rule01(ctx, d);
    }
    if (main && code >= kLcrBCNISD && code <= kLcrBCNSPP && coloured) {
        return l.rule02(ctx, d);
    }
    switch (code) {
        case kLcrLIGHTS:
            return LightSentence(ctx, d);
        case kLcrFOGSIG: {
            std::string text = l.rule09(ctx, d);
            return text.empty() ? l.rule21(ctx, d) : text;
        }
        case kLcrTOPMAR:
            return d.SearchAttribCode(kLcrTOPMAR, kLcrTOPSHP).found() ? l.rule10(ctx, d)
                                                                      : std::string();
        case kLcrDAYMAR:
            if (coloured) {
                return l.rule11(ctx, d);
            }
            break;
        case kLcrBOYCAR:
            if (main && d.SearchAttribCode(code, kLcrCATCAM).found()) {
                return l.rule12(ctx, d);
            }
            break;
        case kLcrBCNCAR:
            if (main && d.SearchAttribCode(code, kLcrCATCAM).found()) {
                return l.rule13(ctx, d);
            }
            break;
        case kLcrSOUNDG:
        case kLcrUWTROC:
            return lang_idependent_phrase11(ctx, code, d);
        default:
            break;
    }
    return lang_idependent_phrase09(code, NameOf(ctx, d, code));
}

std::string LucidorRuler::SingleObject(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return IdentifyTextStringRule(ctx, d, d.FirstObjectCode());
}

std::string LucidorRuler::MasterSlaveObject(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    const LucidorLanguage& l = *m_language;
    const int master = d.FirstObjectCode();
    std::string text = IdentifyTextStringRule(ctx, d, master);
    const bool light = d.hasLight != 0;
    const bool fog = d.hasFogSignal != 0;
    if (light || fog) {
        text += " " + l.rule14(ctx, d) + " ";
        if (light) {
            text += IdentifyTextStringRule(ctx, d, kLcrLIGHTS);
        }
        if (light && fog) {
            text += " " + l.rule15(ctx, d) + " ";
        }
        if (fog) {
            text += IdentifyTextStringRule(ctx, d, kLcrFOGSIG);
        }
    }
    text += l.rule16(ctx, d);
    // A cardinal mark's sentence already says what its topmark shows.
    if (d.hasTopmark != 0 && master != kLcrBOYCAR && master != kLcrBCNCAR) {
        std::string topmark = IdentifyTextStringRule(ctx, d, kLcrTOPMAR);
        lcr_FormatTextString(topmark);
        text += " " + topmark;
    }
    return text;
}

std::string LucidorRuler::process_LD12andLD13(const PltkChartCtx& ctx,
                                              const PltkObjDescr& d) const {
    const int cls = d.FirstObjectCode();
    std::string text;
    const PltkObjectDescrItem catcam = d.SearchAttribCode(cls, kLcrCATCAM);
    if (catcam.found()) {
        int v = 0;
        catcam.value.getValue(v);
        if (v >= 1 && v <= 60) {
            text = GetLangString(137 + v);
        }
    }
    const bool onlyTopmark = d.slaveCount == 1 && d.hasTopmark != 0;
    if (d.master != 0 && !onlyTopmark) {
        std::string noun = GetLangString(127);
        lcr_FormatTextString(noun);
        text += GetLangString(0) + " " + noun;
        const PltkObjectDescrItem name = d.SearchAttribCode(cls, kLcrOBJNAM);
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
    std::string text = lcr_ch2_GetS57CodeTextShortDescription(*this, cls);
    if (a.found() || b.found()) {
        text += " - ";
        if (a.found()) {
            text += LcrItemText(ctx, *this, a);
        }
        if (b.found()) {
            std::string value, unit;
            lcr_ConvertUnits(ctx, b, value, unit);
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

std::string LucidorRuler::lang_idependent_phrase04(const PltkChartCtx& ctx, const std::string& name,
                                                   const PltkObjectDescrItem& a) const {
    return LcrItemText(ctx, *this, a) + LcrNameEnding(name);
}

std::string LucidorRuler::lang_idependent_phrase05(const PltkChartCtx& ctx, int cls,
                                                   const std::string& name,
                                                   const PltkObjectDescrItem& a) const {
    std::string text = lcr_ch2_GetS57CodeTextShortDescription(*this, cls);
    if (a.found()) {
        text += " - " + LcrItemText(ctx, *this, a);
    }
    return text + LcrNameEnding(name);
}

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
            const char* acronym = ch2_GetAttributeCodeTextPointer(b.code);
            const bool all = acronym != nullptr && std::string(acronym) == "spdare";
            const std::string value = lcr_getstring_from_attrib_value(ctx, *this, b, !all);
            text += a.found() ? ", " + LcrLower(value) : value;
        }
    }
    return text + LcrNameEnding(name);
}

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

std::string LucidorRuler::lang_idependent_phrase09(int cls, const std::string& name) const {
    return lcr_ch2_GetS57CodeTextShortDescription(*this, cls) + LcrNameEnding(name);
}

std::string LucidorRuler::lang_idependent_phrase10(const PltkChartCtx& ctx, const std::string& name,
                                                   const PltkObjectDescrItem& a,
                                                   const PltkObjectDescrItem& b) const {
    std::string text = LcrItemText(ctx, *this, a);
    if (b.found()) {
        text += (a.found() ? " - " : "") + LcrItemText(ctx, *this, b);
    }
    return text + LcrNameEnding(name);
}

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
    if (!std::isfinite(value)) {
        return {};
    }
    const double whole = std::trunc(value);
    // The fraction is taken in single precision, as the chart values are
    // stored: 3.1 reads "3".
    const float fraction = static_cast<float>(value) - static_cast<float>(whole);
    if (fraction < 0.1f) {
        return LcrPrintf("%.0f", whole == 0.0 ? 0.0 : whole);
    }
    return LcrPrintf("% 4.1f", value);
}

void lcr_FormatTextString(std::string& text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
}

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

const char* lcr_GetsPlUnitLabel(int unit) {
    return unit >= 0 && unit <= 12 ? kLcrUnitLabels[unit] : "";
}

void lcr_ConvertUnits(const PltkChartCtx& ctx, const PltkObjectDescrItem& item, std::string& value,
                      std::string& unit) {
    const int u = (item.header >> 4) & 0xF;
    const int user = ctx.depthUnit == 3   ? kLcrUnitFathoms
                     : ctx.depthUnit == 2 ? kLcrUnitFeet
                                          : kLcrUnitMetres;
    float x = 0.0f;
    if (item.valueType == kPltkValueReal) {
        item.value.getValue(x);
    }
    const bool length = u == kLcrUnitMetres || u == kLcrUnitFeet || u == kLcrUnitFathoms;
    const LcrSounding s = LcrConvertSounding(x, length ? u : user, user);
    value = LcrPrintf(s.whole ? "%.0f" : "%.1f", s.shown);
    unit = lcr_GetsPlUnitLabel(length ? user : u);
}

std::string lcr_getstring_from_attrib_value(const PltkChartCtx& ctx, const LucidorRuler& ruler,
                                            const PltkObjectDescrItem& item, bool firstOnly) {
    switch (item.valueType) {
        case kPltkValueEnum: {
            int v = 0;
            item.value.getValue(v);
            const std::string text = lcr_ch2_GetAttributeEnumText(ruler, item.code, v);
            return text.empty() ? ruler.GetLangSystemTextResourcesString(kLucidorTextError) : text;
        }
        case kPltkValueList: {
            std::vector<int> values;
            item.value.getValue(values);
            if (values.empty()) {
                return {};
            }
            const std::size_t n = values.size() > 1 && firstOnly ? 1 : values.size();
            std::string text = lcr_ch2_GetAttributeEnumText(ruler, item.code, values[0]);
            if (text.empty()) {
                return ruler.GetLangSystemTextResourcesString(kLucidorTextError);
            }
            for (std::size_t i = 1; i < n; ++i) {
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
        case kPltkValueResourceText: {
            int v = 0;
            item.value.getValue(v);
            return lcr_GetResourceText(ctx, ruler, v);
        }
        default:
            return ruler.GetLangSystemTextResourcesString(kLucidorTextUnknown);
    }
}

std::string lcr_ch2_GetAttributeEnumText(const LucidorRuler& ruler, int attribute, int value) {
    const char storage = ch2_GetAttributeStorageType(attribute);
    if (value <= 0 || attribute < 0 || attribute >= kAttributeRows ||
        (storage != 'E' && storage != 'L')) {
        return {};
    }
    if (value == 255) {
        return ruler.GetLangSystemTextResourcesString(kLucidorTextNotAvailable);
    }
    if (value > LcrEnumValueCount(attribute)) {
        return ruler.GetLangSystemTextResourcesString(kLucidorTextUnknown);
    }
    const char* text = ch2_GetAttributeEnumText(attribute, value);
    return text == nullptr ? std::string() : std::string(text);
}

std::string lcr_GetExtendS57AttributeEncodingText(const LucidorRuler& ruler, int attribute) {
    if (attribute < 1 || attribute > 269) {
        return ruler.GetLangSystemTextResourcesString(kLucidorTextUnknown);
    }
    return ruler.GetAttributeName(attribute);
}

std::string lcr_ch2_GetS57CodeTextShortDescription(const LucidorRuler& ruler, int object) {
    if (object == kLcrUWTROC) {
        return ruler.GetLangSystemTextResourcesString(kLucidorTextRocks);
    }
    if ((object < 0 || object > 159) && (object < 200 || object > 221)) {
        return {};
    }
    // Code 221 and the system classes without a text read "Unknown code".
    return ch2_GetS57CodeTextShortDescription(object);
}

std::string lcr_ch2_GetResourceTextSystem(const LucidorRuler&, int number) {
    // Text numbers come from chart data: only numbers inside the table count.
    if (number < 0 || number >= kLucidorTextNumberCount) {
        return {};
    }
    return ch2_GetResourceTextSystem(number);
}

std::string lcr_GetResourceText(const PltkChartCtx& ctx, const LucidorRuler& ruler, int index) {
    if (index < 0) {
        return {};
    }
    if (index <= 8) {
        return lcr_ch2_GetResourceTextSystem(ruler, index);
    }
    if (ctx.resource == nullptr) {
        return {};
    }
    char buffer[3 * 1024 + 1];
    unsigned short length = sizeof buffer - 1;
    const uint32_t status = ch2_GetUTF8ResourceTextWithLock(index, ctx.resource, buffer, &length);
    if ((status & 0xF0000000u) == 0 || length >= sizeof buffer) {
        return {};
    }
    return std::string(buffer, length);
}

void lcr_add_abbrvstr(const PltkChartCtx& ctx, const LucidorRuler& ruler, const PltkObjDescr& d,
                      std::string& sentence, bool& added, int spaces) {
    added = false;
    const PltkObjectDescrItem item = d.SearchAttribCode(d.FirstObjectCode(), kLcrABRCHR);
    if (!item.found()) {
        return;
    }
    added = true;
    sentence = "[" + lcr_getstring_from_attrib_value(ctx, ruler, item, true) + "]" +
               std::string(static_cast<std::size_t>(std::clamp(spaces, 0, 64)), ' ') + sentence;
}

bool lcr_SearchMasterObject(int object) {
    // The classes that can carry a light, a fog signal or a topmark.
    static constexpr int kMasters[] = {5,  6,  7,  8,  9,  11, 12, 13, 14,  15,  16, 17,
                                       19, 40, 71, 72, 73, 76, 94, 97, 101, 131, 159};
    return std::find(std::begin(kMasters), std::end(kMasters), object) != std::end(kMasters);
}

bool lcr_SearchSlaveObject(int object) {
    return object == 56 || object == 71 || object == 124 || object == 143 || object == 213;
}

}  // namespace Orvane
