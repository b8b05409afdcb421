#pragma once
// The rule engine of the chart-object explanations: it holds the current
// language's tables and rule set, picks the rule for an object by its class
// and attributes, and builds the language-independent sentences itself.
//
// The least of it is built so far: object classes without a sentence rule of
// their own get the generic form (short description, ": ", name); the
// language rule sets of English, French and German are complete, Italian and
// Spanish read as English.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/portrayal/lucidor_tables.h"

namespace Orvane {

struct PltkChartCtx;
struct PltkObjDescr;
struct PltkObjectDescrItem;
class LucidorLanguage;

// Object class codes the explanations test.
inline constexpr int kLcrBCNCAR = 5;
inline constexpr int kLcrBCNISD = 6;
inline constexpr int kLcrBCNSPP = 9;
inline constexpr int kLcrBOYCAR = 11;
inline constexpr int kLcrBOYINB = 12;
inline constexpr int kLcrBOYSPP = 16;
inline constexpr int kLcrDAYMAR = 40;
inline constexpr int kLcrFOGSIG = 56;
inline constexpr int kLcrLIGHTS = 71;
inline constexpr int kLcrLNDELV = 75;
inline constexpr int kLcrSOUNDG = 136;
inline constexpr int kLcrTOPMAR = 143;
inline constexpr int kLcrUWTROC = 154;
// Attribute codes.
inline constexpr int kLcrBCNSHP = 1;
inline constexpr int kLcrBOYSHP = 2;
inline constexpr int kLcrCATCAM = 11;
inline constexpr int kLcrCATFOG = 26;
inline constexpr int kLcrCOLOUR = 72;
inline constexpr int kLcrLITCHR = 101;
inline constexpr int kLcrOBJNAM = 109;
inline constexpr int kLcrSIGPER = 128;
inline constexpr int kLcrTOPSHP = 135;
inline constexpr int kLcrVALNMR = 142;
inline constexpr int kLcrVALSOU = 143;
inline constexpr int kLcrWATLEV = 151;
inline constexpr int kLcrABRCHR = 152;

class LucidorRuler {
public:
    // English code and rule set; no tables bound until SetLanguageCode.
    LucidorRuler();
    ~LucidorRuler();
    LucidorRuler(const LucidorRuler&) = delete;
    LucidorRuler& operator=(const LucidorRuler&) = delete;

    // Binds the code's tables and rule set (English for a code not listed).
    bool SetLanguageCode(int32_t code);
    int32_t GetLanguageCode() const { return m_code; }

    // Phrase `index` of the bound table; "" above 197, below 0 or unbound.
    std::string GetLangString(int index) const;
    // System-text row of the bound table; "" where the table has none.
    std::string GetLangSystemTextResourcesString(int row) const;
    // Attribute name of the bound table ("" for an unbound table).
    std::string GetAttributeName(int code) const;

    std::string SingleObject(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    std::string MasterSlaveObject(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    // The sentence of a cardinal buoy or beacon.
    std::string process_LD12andLD13(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    // The sentence for object class `code` of the description.
    std::string IdentifyTextStringRule(const PltkChartCtx& ctx, const PltkObjDescr& d,
                                       int code) const;

    // Language-independent sentences; `name` "" when the object has none.
    std::string lang_idependent_phrase01(const PltkChartCtx& ctx, int cls, const std::string& name,
                                         const PltkObjectDescrItem& a, const PltkObjectDescrItem& b,
                                         const PltkObjectDescrItem& c) const;
    std::string lang_idependent_phrase02(const PltkChartCtx& ctx, int cls, const std::string& name,
                                         const PltkObjectDescrItem& a,
                                         const PltkObjectDescrItem& b) const;
    std::string lang_idependent_phrase03(const PltkChartCtx& ctx, int cls, const std::string& name,
                                         const PltkObjectDescrItem& lower,
                                         const PltkObjectDescrItem& upper,
                                         const PltkObjectDescrItem& c) const;
    std::string lang_idependent_phrase04(const PltkChartCtx& ctx, const std::string& name,
                                         const PltkObjectDescrItem& a) const;
    std::string lang_idependent_phrase05(const PltkChartCtx& ctx, int cls, const std::string& name,
                                         const PltkObjectDescrItem& a) const;
    std::string lang_idependent_phrase06(const PltkChartCtx& ctx, int cls, const std::string& name,
                                         const PltkObjectDescrItem& a,
                                         const PltkObjectDescrItem& b) const;
    std::string lang_idependent_phrase07(const PltkChartCtx& ctx, int cls, bool withDescription,
                                         const std::string& name, const PltkObjectDescrItem& a,
                                         const PltkObjectDescrItem& b) const;
    std::string lang_idependent_phrase08(const PltkChartCtx& ctx) const;
    std::string lang_idependent_phrase09(int cls, const std::string& name) const;
    std::string lang_idependent_phrase10(const PltkChartCtx& ctx, const std::string& name,
                                         const PltkObjectDescrItem& a,
                                         const PltkObjectDescrItem& b) const;
    std::string lang_idependent_phrase11(const PltkChartCtx& ctx, int cls,
                                         const PltkObjDescr& d) const;
    std::string lang_idependent_phrase12(const PltkChartCtx& ctx,
                                         const PltkObjectDescrItem& a) const;

private:
    std::string LightSentence(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    std::string NameOf(const PltkChartCtx& ctx, const PltkObjDescr& d, int cls) const;

    int32_t m_code = kLucidorEnglish;
    LucidorPhraseTable m_phrases = nullptr;
    LucidorAttributeTable m_attributes = nullptr;
    LucidorSystemTextTable m_systemTexts = nullptr;
    std::unique_ptr<LucidorLanguage> m_language;
};

// ---- text helpers

// The number format of the sentences: the whole part when the fraction
// (single precision) is below 0.1, else "% 4.1f"; "" for a non-finite value.
std::string lcr_formatfloat(double value);
// Upper-cases the first byte when it is an ASCII "a" to "z".
void lcr_FormatTextString(std::string& text);
// "" for an empty value; else `indent` spaces, " " + label + ": " when the
// label is not empty, then the value.
std::string lcr_FormatLineString(const std::string& label, const std::string& value, int indent);
// Label of a unit code 0..12 ("" outside).
const char* lcr_GetsPlUnitLabel(int unit);
// Value and unit label of a real item, lengths in the user's depth unit.
void lcr_ConvertUnits(const PltkChartCtx& ctx, const PltkObjectDescrItem& item, std::string& value,
                      std::string& unit);
// The item's value in words; `firstOnly` keeps one value of a list.
std::string lcr_getstring_from_attrib_value(const PltkChartCtx& ctx, const LucidorRuler& ruler,
                                            const PltkObjectDescrItem& item, bool firstOnly);
std::string lcr_ch2_GetAttributeEnumText(const LucidorRuler& ruler, int attribute, int value);
std::string lcr_GetExtendS57AttributeEncodingText(const LucidorRuler& ruler, int attribute);
std::string lcr_ch2_GetS57CodeTextShortDescription(const LucidorRuler& ruler, int object);
// The system text a text number selects; "" for a number outside the table.
std::string lcr_ch2_GetResourceTextSystem(const LucidorRuler& ruler, int number);
// A built-in text (0..8) or a text stored in the chart of the context.
std::string lcr_GetResourceText(const PltkChartCtx& ctx, const LucidorRuler& ruler, int index);
// Prefixes "[abbreviation]" and `spaces` spaces when the first object has
// `abrchr`; `added` tells whether it did.
void lcr_add_abbrvstr(const PltkChartCtx& ctx, const LucidorRuler& ruler, const PltkObjDescr& d,
                      std::string& sentence, bool& added, int spaces);
bool lcr_SearchMasterObject(int object);
bool lcr_SearchSlaveObject(int object);

}  // namespace Orvane
