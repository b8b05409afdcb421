#pragma once
// The text tables of the chart-object explanations: phrase tables (the words
// the sentence rules join), attribute-name tables and system-text tables, and
// the choice of tables and rule set by language code.
//
// So far English, French and German have their own phrases; every other
// language reads the English phrases, and every language reads the English
// attribute names and system texts. Texts are UTF-8.

#include <cstdint>

namespace Orvane {

inline constexpr int kLucidorPhraseCount = 198;       // phrases 0..197
inline constexpr int kLucidorAttributeRows = 271;     // attribute codes 0..270
inline constexpr int kLucidorTextNumberCount = 3198;  // text numbers 0..3197

// Lucidor language codes.
inline constexpr int32_t kLucidorEnglish = 96646193;
inline constexpr int32_t kLucidorFrench = 97688863;
inline constexpr int32_t kLucidorSpanish = 96795103;
inline constexpr int32_t kLucidorGerman = 95454463;
inline constexpr int32_t kLucidorItalian = 100519103;

// System-text rows the explanations name.
inline constexpr int kLucidorTextError = 1;
inline constexpr int kLucidorTextNotAvailable = 2;
inline constexpr int kLucidorTextUnknown = 3;
inline constexpr int kLucidorTextRocks = 1407;
inline constexpr int kLucidorTextMountainPeak = 2569;
inline constexpr int kLucidorTextRoute = 2575;

using LucidorPhraseTable = const char* const*;     // kLucidorPhraseCount texts
using LucidorAttributeTable = const char* const*;  // kLucidorAttributeRows texts
// A system-text table answers a row; rows it does not hold give "".
using LucidorSystemTextTable = const char* (*)(int row);

extern const char* const lcr_engTable[kLucidorPhraseCount];
extern const char* const lcr_fraTable[kLucidorPhraseCount];
extern const char* const lcr_deuTable[kLucidorPhraseCount];
extern const char* const lcr_engAttributeTable[kLucidorAttributeRows];
const char* lcr_engSystemTextResourcesTable(int row);

// The rule set a language code selects.
enum class LucidorRuleSet { English, French, German, Italian, Spanish };

// Tables of a Lucidor code; a code not in the language table gets English.
LucidorPhraseTable lcr_tlangGetLangTable(int32_t code);
LucidorAttributeTable lcr_attrGetLangTable(int32_t code);
LucidorSystemTextTable lcr_s57GetLangTable(int32_t code);
LucidorRuleSet lcr_RuleSetOf(int32_t code);

// The Lucidor code of a global-settings language ("EN", "fr", ...); English
// for a null, unknown or malformed code.
int32_t lcr_LanguageCodeFromSetting(const char* language);

}  // namespace Orvane
