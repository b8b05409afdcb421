#include "engine/portrayal/lucidor_tables.h"

#include <cctype>

namespace Orvane {

namespace {

struct LcrLanguageRow {
    const char* setting;  // the global settings' two-letter code
    int32_t code;
    LucidorRuleSet rules;
    LucidorPhraseTable phrases;
};

// Languages without phrases of their own read the English ones until their
// tables are written.
const LcrLanguageRow kLcrLanguages[] = {
    {"EN", kLucidorEnglish, LucidorRuleSet::English, lcr_engTable},
    {"FR", kLucidorFrench, LucidorRuleSet::French, lcr_fraTable},
    {"ES", kLucidorSpanish, LucidorRuleSet::Spanish, lcr_engTable},
    {"DE", kLucidorGerman, LucidorRuleSet::German, lcr_deuTable},
    {"IT", kLucidorItalian, LucidorRuleSet::Italian, lcr_engTable},
    {"DA", 95335305, LucidorRuleSet::English, lcr_engTable},
    {"PT", 106983967, LucidorRuleSet::English, lcr_engTable},
    {"NL", 104898527, LucidorRuleSet::English, lcr_engTable},
    {"NO", 104987903, LucidorRuleSet::English, lcr_engTable},
    {"FI", 97420735, LucidorRuleSet::English, lcr_engTable},
    {"SV", 109814190, LucidorRuleSet::English, lcr_engTable},
    {"ZH", 115861276, LucidorRuleSet::English, lcr_engTable},
    {"RU", 108860863, LucidorRuleSet::English, lcr_engTable},
    {"JA", 100876622, LucidorRuleSet::English, lcr_engTable},
};

const LcrLanguageRow& LcrRowOf(int32_t code) {
    for (const LcrLanguageRow& row : kLcrLanguages) {
        if (row.code == code) {
            return row;
        }
    }
    return kLcrLanguages[0];
}

}  // namespace

const char* lcr_engSystemTextResourcesTable(int row) {
    switch (row) {
        case kLucidorTextError:
            return "ERROR TEXT (ENGLISH)";
        case kLucidorTextNotAvailable:
            return "Data not available";
        case kLucidorTextUnknown:
            return "Unknown";
        case kLucidorTextRocks:
            return "Rocks";
        case kLucidorTextMountainPeak:
            return "Mountain Peak";
        case kLucidorTextRoute:
            return "Route";
        default:
            return "";
    }
}

LucidorPhraseTable lcr_tlangGetLangTable(int32_t code) { return LcrRowOf(code).phrases; }

// Every language reads the English attribute names and system texts until
// their translations are written.
LucidorAttributeTable lcr_attrGetLangTable(int32_t) { return lcr_engAttributeTable; }

LucidorSystemTextTable lcr_s57GetLangTable(int32_t) { return &lcr_engSystemTextResourcesTable; }

LucidorRuleSet lcr_RuleSetOf(int32_t code) { return LcrRowOf(code).rules; }

int32_t lcr_LanguageCodeFromSetting(const char* language) {
    if (language == nullptr || language[0] == '\0' || language[1] == '\0' || language[2] != '\0') {
        return kLucidorEnglish;
    }
    const char upper[2] = {
        static_cast<char>(std::toupper(static_cast<unsigned char>(language[0]))),
        static_cast<char>(std::toupper(static_cast<unsigned char>(language[1])))};
    for (const LcrLanguageRow& row : kLcrLanguages) {
        if (row.setting[0] == upper[0] && row.setting[1] == upper[1]) {
            return row.code;
        }
    }
    return kLucidorEnglish;
}

}  // namespace Orvane
