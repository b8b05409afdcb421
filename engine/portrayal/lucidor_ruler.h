#pragma once
// The rule engine of the chart-object explanations: it holds the current
// language's tables and rule set, picks the rule for an object by its class
// code, reads the attributes that rule needs and builds the
// language-independent sentences itself; the words of marks, lights, fog
// signals and topmarks come from the language's rule set.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/portrayal/lucidor_tables.h"

namespace Orvane {

struct PltkChartCtx;
struct PltkObjDescr;
struct PltkObjectDescrItem;
class LucidorLanguage;

// Object class codes (positions in the chart library's class table).
inline constexpr int kLcrACHARE = 1;
inline constexpr int kLcrBCNCAR = 5;
inline constexpr int kLcrBCNISD = 6;
inline constexpr int kLcrBCNSPP = 9;
inline constexpr int kLcrBOYCAR = 11;
inline constexpr int kLcrBOYINB = 12;
inline constexpr int kLcrBOYSPP = 16;
inline constexpr int kLcrBRIDGE = 17;
inline constexpr int kLcrBUISGL = 19;
inline constexpr int kLcrCONVYR = 30;
inline constexpr int kLcrCRANES = 33;
inline constexpr int kLcrDAYMAR = 40;
inline constexpr int kLcrDEPCNT = 42;
inline constexpr int kLcrFOGSIG = 56;
inline constexpr int kLcrLIGHTS = 71;
inline constexpr int kLcrLNDELV = 75;
inline constexpr int kLcrLNDMRK = 76;
inline constexpr int kLcrMORFAC = 94;
inline constexpr int kLcrOBSTRN = 96;
inline constexpr int kLcrOFSPLF = 97;
inline constexpr int kLcrPILPNT = 101;
inline constexpr int kLcrRCRTCL = 115;
inline constexpr int kLcrRESARE = 120;
inline constexpr int kLcrSLCONS = 131;
inline constexpr int kLcrSOUNDG = 136;
inline constexpr int kLcrSWPARE = 141;
inline constexpr int kLcrTOPMAR = 143;
inline constexpr int kLcrUWTROC = 154;
inline constexpr int kLcrWRECKS = 159;
inline constexpr int kLcrANNOTA = 201;
inline constexpr int kLcrROAEDG = 208;
inline constexpr int kLcrMNVPR = 212;
inline constexpr int kLcrPOIWRK = 213;
inline constexpr int kLcrPSGIIO = 214;
inline constexpr int kLcrHOTSPT = 218;
inline constexpr int kLcrANNOTE = 220;
// Attribute codes (positions in lcr_sglAttributeEncodingTable).
inline constexpr int kLcrBCNSHP = 1;
inline constexpr int kLcrBOYSHP = 2;
inline constexpr int kLcrCATACH = 7;
inline constexpr int kLcrCATCAM = 11;
inline constexpr int kLcrCATCON = 16;
inline constexpr int kLcrCATCRN = 18;
inline constexpr int kLcrCATFOG = 26;
inline constexpr int kLcrCATLMK = 36;
inline constexpr int kLcrCATMFA = 38;
inline constexpr int kLcrCATMOR = 39;
inline constexpr int kLcrCATMPA = 40;
inline constexpr int kLcrCATOBS = 42;
inline constexpr int kLcrCATOFP = 43;
inline constexpr int kLcrCATPLE = 47;
inline constexpr int kLcrCATPRA = 48;
inline constexpr int kLcrCATREA = 52;
inline constexpr int kLcrCATSLC = 62;
inline constexpr int kLcrCATWRK = 70;
inline constexpr int kLcrCOLOUR = 72;
inline constexpr int kLcrCONDTN = 75;
inline constexpr int kLcrDRVAL1 = 82;
inline constexpr int kLcrDRVAL2 = 83;
inline constexpr int kLcrDUNITS = 84;
inline constexpr int kLcrELEVAT = 85;
inline constexpr int kLcrFUNCTN = 89;
inline constexpr int kLcrHORCLR = 92;
inline constexpr int kLcrHUNITS = 96;
inline constexpr int kLcrLITCHR = 101;
inline constexpr int kLcrNATION = 106;
inline constexpr int kLcrOBJNAM = 109;
inline constexpr int kLcrRESTRN = 120;
inline constexpr int kLcrSIGPER = 128;
inline constexpr int kLcrTOPSHP = 135;
inline constexpr int kLcrVALDCO = 138;
inline constexpr int kLcrVALNMR = 142;
inline constexpr int kLcrVALSOU = 143;
inline constexpr int kLcrVERCLR = 146;
inline constexpr int kLcrWATLEV = 151;
inline constexpr int kLcrABRCHR = 152;
inline constexpr int kLcrCATROA = 158;
inline constexpr int kLcrZIPCDE = 202;
inline constexpr int kLcrCATSER = 204;
inline constexpr int kLcrTELNUM = 221;
inline constexpr int kLcrSTRNAM = 223;
inline constexpr int kLcrCITYNM = 224;
inline constexpr int kLcrCOUNTY = 225;
inline constexpr int kLcrSTANAM = 226;
inline constexpr int kLcrONSTRT = 230;
inline constexpr int kLcrCATMRK = 257;
inline constexpr int kLcrCATSPT = 258;
inline constexpr int kLcrSPDARE = 264;

class LucidorRuler {
public:
    // English code and rule set; no tables bound until SetLanguageCode.
    LucidorRuler();
    ~LucidorRuler();
    LucidorRuler(const LucidorRuler&) = delete;
    LucidorRuler& operator=(const LucidorRuler&) = delete;

    // Binds the code's tables and rule set (English for a code not listed);
    // the code itself is kept as given. Always 1.
    int32_t SetLanguageCode(int32_t code);
    int32_t GetLanguageCode() const { return m_code; }

    // Phrase `index` of the bound table; "" above 197, below 0 or unbound.
    std::string GetLangString(int index) const;
    // System-text row 0..2714 of the bound table; "" outside or unbound.
    std::string GetLangSystemTextResourcesString(int row) const;
    // Attribute-name row 0..270 of the bound table; "" outside or unbound.
    std::string GetLangAttributeString(int index) const;
    std::string GetAttributeName(int code) const { return GetLangAttributeString(code); }

    std::string SingleObject(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    std::string MasterSlaveObject(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    // The sentence of a cardinal buoy or beacon.
    std::string process_LD12andLD13(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    // The sentence of object class `code` of the description, by the rule
    // its class code selects.
    std::string IdentifyTextStringRule(const PltkChartCtx& ctx, int code,
                                       const PltkObjDescr& d) const;

    // The attribute each class of a rule reads; "" for a class the rule
    // does not know.
    std::string process_rule21_22_Objects(const PltkChartCtx& ctx, int code,
                                          const PltkObjDescr& d) const;
    std::string process_rule25_26_Objects(const PltkChartCtx& ctx, int code,
                                          const PltkObjDescr& d) const;
    std::string process_rule28_Objects(const PltkChartCtx& ctx, int code,
                                       const PltkObjDescr& d) const;
    std::string process_rule31_Objects(const PltkChartCtx& ctx, int code,
                                       const PltkObjDescr& d) const;
    std::string process_rule32_Objects(const PltkChartCtx& ctx, int code,
                                       const PltkObjDescr& d) const;
    std::string process_rule33_Objects(const PltkChartCtx& ctx, int code,
                                       const PltkObjDescr& d) const;
    std::string process_rule34_Objects(const PltkChartCtx& ctx, int code,
                                       const PltkObjDescr& d) const;

    // ---- single-object rules (attribute codes after the class code)
    using Ctx = PltkChartCtx;
    using Descr = PltkObjDescr;
    std::string single_object_rule01(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule02(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule03(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule04(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule05(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule06_15(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule16_17(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule18(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule19_20(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule21_22(const Ctx& ctx, int code, int x, const Descr& d) const;
    std::string single_object_rule23_24(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule25_26(const Ctx& ctx, int code, int x, const Descr& d) const;
    std::string single_object_rule27(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule28(const Ctx& ctx, int code, int category, int value, int level,
                                     const Descr& d) const;
    std::string single_object_rule29(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule30(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule31(const Ctx& ctx, int code, int x, const Descr& d) const;
    std::string single_object_rule32(const Ctx& ctx, int code, int x, const Descr& d) const;
    std::string single_object_rule33(const Ctx& ctx, int code, int b, int c, int f,
                                     const Descr& d) const;
    std::string single_object_rule34(const Ctx& ctx, int code, int b, int c, const Descr& d) const;
    std::string single_object_rule35(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule36(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule37(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule38(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_rule39(const Ctx& ctx, int code, const Descr& d) const;
    std::string single_object_ruleONS01(const Ctx& ctx, int code, const Descr& d) const;

    // ---- master/slave rules: the master's sentence joined with its light
    // (01, 02, 04, 05), fog signal (01, 03, 04, 06) and topmark (01, 02, 03,
    // 07) sentences; 09 adds a wreck point of interest.
    std::string masterslave_object_rule01(const Ctx& ctx, const Descr& d) const;
    std::string masterslave_object_rule02(const Ctx& ctx, const Descr& d) const;
    std::string masterslave_object_rule03(const Ctx& ctx, const Descr& d) const;
    std::string masterslave_object_rule04(const Ctx& ctx, const Descr& d) const;
    std::string masterslave_object_rule05(const Ctx& ctx, const Descr& d) const;
    std::string masterslave_object_rule06(const Ctx& ctx, const Descr& d) const;
    std::string masterslave_object_rule07(const Ctx& ctx, const Descr& d) const;
    std::string masterslave_object_rule08(const Ctx& ctx, const Descr& d) const;
    std::string masterslave_object_rule09(const Ctx& ctx, const Descr& d) const;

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
    std::string NameOf(const PltkChartCtx& ctx, const PltkObjDescr& d, int cls) const;
    // The slave sentences of the master/slave rules.
    std::string Joined(const Ctx& ctx, const Descr& d, bool light, bool fog, bool topmark) const;

    int32_t m_code = kLucidorEnglish;
    LucidorPhraseTable m_phrases = nullptr;
    LucidorAttributeTable m_attributes = nullptr;
    LucidorSystemTextTable m_systemTexts = nullptr;
    std::unique_ptr<LucidorLanguage> m_language;
};

// ---- text helpers

// The number format of the sentences: the whole part when the fraction of
// the magnitude is below 0.1, else "% 4.1f" (a leading space for a positive
// number); "" for a non-finite value.
std::string lcr_formatfloat(double value);
// Upper-cases the first byte when it is an ASCII "a" to "z".
void lcr_FormatTextString(std::string& text);
// "" for an empty value; else `indent` spaces, " " + label + ": " when the
// label is not empty, then the value.
std::string lcr_FormatLineString(const std::string& label, const std::string& value, int indent);
// Label of a unit code 0..12 ("" outside).
const char* lcr_GetsPlUnitLabel(int unit);
// Point layer of an object class; 255 outside 1..217.
int lcr_GetLayerCodeFromS57Code(int object);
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
// A built-in text (0..8) or a text stored in the chart that holds the
// context's map, read under the cache lock; "" when there is none.
std::string lcr_GetResourceText(const PltkChartCtx& ctx, const LucidorRuler& ruler, int index);
// Prefixes "[abbreviation]" and `spaces` spaces when the first object has
// `abrchr`; `added` tells whether it did.
void lcr_add_abbrvstr(const PltkChartCtx& ctx, const LucidorRuler& ruler, const PltkObjDescr& d,
                      std::string& sentence, bool& added, int spaces);
bool lcr_SearchMasterObject(int object);
bool lcr_SearchSlaveObject(int object);

}  // namespace Orvane
