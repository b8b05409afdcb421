#include "engine/portrayal/lucidor_tables.h"

#include <cctype>

namespace Orvane {

namespace {

struct LcrLanguageRow {
    const char* setting;  // the global settings' two-letter code
    int32_t code;
    LucidorRuleSet rules;
    LucidorPhraseTable phrases;
    LucidorSystemTextTable systemTexts = lcr_engSystemTextResourcesTable;
};

// The other languages build English word order from the English phrases
// (their own phrase tables hold the English texts; the Chinese one is not
// written), around their own class and value names where they have them.
const LcrLanguageRow kLcrLanguages[] = {
    {"EN", kLucidorEnglish, LucidorRuleSet::English, lcr_engTable, lcr_engSystemTextResourcesTable},
    {"FR", kLucidorFrench, LucidorRuleSet::French, lcr_fraTable, lcr_engSystemTextResourcesTable},
    {"ES", kLucidorSpanish, LucidorRuleSet::Spanish, lcr_spaTable, lcr_spaSystemTextResourcesTable},
    {"DE", kLucidorGerman, LucidorRuleSet::German, lcr_deuTable, lcr_engSystemTextResourcesTable},
    {"IT", kLucidorItalian, LucidorRuleSet::Italian, lcr_itaTable, lcr_itaSystemTextResourcesTable},
    {"DA", kLucidorDanish, LucidorRuleSet::English, lcr_engTable},
    {"PT", 106983967, LucidorRuleSet::English, lcr_engTable},
    {"NL", 104898527, LucidorRuleSet::English, lcr_engTable},
    {"NO", 104987903, LucidorRuleSet::English, lcr_engTable},
    {"FI", 97420735, LucidorRuleSet::English, lcr_engTable},
    {"SV", 109814190, LucidorRuleSet::English, lcr_engTable},
    {"ZH", 115861276, LucidorRuleSet::English, lcr_engTable},
    {"RU", 108860863, LucidorRuleSet::English, lcr_engTable},
    {"JA", kLucidorJapanese, LucidorRuleSet::English, lcr_engTable},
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

LucidorPhraseTable lcr_tlangGetLangTable(int32_t code) { return LcrRowOf(code).phrases; }

// Attribute names are English in every language: no translation is written.
LucidorAttributeTable lcr_attrGetLangTable(int32_t) { return lcr_engAttributeTable; }

LucidorSystemTextTable lcr_s57GetLangTable(int32_t code) { return LcrRowOf(code).systemTexts; }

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
