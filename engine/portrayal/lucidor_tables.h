#pragma once
// The text tables of the chart-object explanations: phrase tables (the words
// the sentence rules join), attribute-name tables and system-text tables, and
// the choice of tables and rule set by language code.
//
// English, French, German, Italian and Spanish have phrases of their own; the
// other languages read the English phrases with English word order. System
// texts are English with the Italian and Spanish rows that have their own
// wording; attribute names are English in every language. Texts are UTF-8.

#include <cstdint>

namespace Orvane {

inline constexpr int kLucidorPhraseCount = 198;       // phrases 0..197
inline constexpr int kLucidorAttributeRows = 271;     // attribute codes 0..270
inline constexpr int kLucidorTextNumberCount = 3198;  // text numbers 0..3197
inline constexpr int kLucidorSystemTextRows = 2715;   // system-text rows 0..2714
inline constexpr int kLucidorAttributeCodes = 270;    // attribute codes 0..269
inline constexpr int kLucidorLayerCodes = 218;        // object classes 0..217

// Lucidor language codes.
inline constexpr int32_t kLucidorEnglish = 96646193;
inline constexpr int32_t kLucidorFrench = 97688863;
inline constexpr int32_t kLucidorSpanish = 96795103;
inline constexpr int32_t kLucidorGerman = 95454463;
inline constexpr int32_t kLucidorItalian = 100519103;
inline constexpr int32_t kLucidorDanish = 95335305;
inline constexpr int32_t kLucidorJapanese = 100876622;

// System-text rows the explanations name.
inline constexpr int kLucidorTextError = 1;
inline constexpr int kLucidorTextNotAvailable = 2;
inline constexpr int kLucidorTextUnknown = 3;
inline constexpr int kLucidorTextRocks = 1407;
inline constexpr int kLucidorTextMountainPeak = 2569;
inline constexpr int kLucidorTextRoute = 2575;

using LucidorPhraseTable = const char* const*;      // kLucidorPhraseCount texts
using LucidorAttributeTable = const char* const*;   // kLucidorAttributeRows texts
using LucidorSystemTextTable = const char* const*;  // kLucidorSystemTextRows texts

extern const char* const lcr_engTable[kLucidorPhraseCount];
extern const char* const lcr_fraTable[kLucidorPhraseCount];
extern const char* const lcr_deuTable[kLucidorPhraseCount];
extern const char* const lcr_itaTable[kLucidorPhraseCount];
extern const char* const lcr_spaTable[kLucidorPhraseCount];
extern const char* const lcr_engAttributeTable[kLucidorAttributeRows];
extern const char* const lcr_engSystemTextResourcesTable[kLucidorSystemTextRows];
extern const char* const lcr_itaSystemTextResourcesTable[kLucidorSystemTextRows];
extern const char* const lcr_spaSystemTextResourcesTable[kLucidorSystemTextRows];

// Text number -> system-text row: 0..2 the fixed texts, then the value names
// of each enumerated or list attribute (value v at the attribute's first
// number + v - 1), then the class names at 2834 + 2 * class (classes 0..159)
// and 2754 + 2 * class (classes 200..221).
extern const int32_t lcr_SystemTextResourcesLL[kLucidorTextNumberCount];

// How an attribute's values are stored and named.
struct LcrAttributeEncoding {
    uint32_t index;   // attribute-name row (the attribute code)
    char acronym[7];  // NUL-terminated
    char type;        // 'E' enumerated, 'L' list, 'T', 'A' texts, 'J', 'K', 'M', ... numbers
    uint8_t unit;     // unit label index of a number
    uint8_t kind;     // where a number's unit comes from
    int32_t first;    // 'E', 'L': text number of value 1; numbers: scale of the stored integer
    int32_t count;    // 'E', 'L': number of values
};
extern const LcrAttributeEncoding lcr_sglAttributeEncodingTable[kLucidorAttributeCodes];

// Point layer of each object class 0..217 (its line and area layers follow
// it); 255 for a class without one.
extern const int32_t lcr_LayerCodeTable[kLucidorLayerCodes];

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
