/*
 * Picks one of thirteen built-in text tables by comparing the language code with locale hashes
 * worked out at compile time.
 */
#include "engine/foundation/text/orv_interface_lang_tables.h"

#include "engine/foundation/text/orv_locales.h"

const char* const* orvGetOrvInterfaceLangTable(int languageCode) {
    // Only the full locale of each translated language picks its table; bare
    // languages ("de") and the other countries ("fr_CA") read English.
    switch (languageCode) {
        // The hash function is constexpr, so its result can be a case label; two listed locales
        // with equal codes would be duplicate labels and fail to compile.
        case Orvane::OrvLanguageCodeOf("da_DK"):
            return orvinterface_danTable;
        case Orvane::OrvLanguageCodeOf("de_DE"):
            return orvinterface_deuTable;
        case Orvane::OrvLanguageCodeOf("es_ES"):
            return orvinterface_spaTable;
        case Orvane::OrvLanguageCodeOf("fi_FI"):
            return orvinterface_finTable;
        case Orvane::OrvLanguageCodeOf("fr_FR"):
            return orvinterface_fraTable;
        case Orvane::OrvLanguageCodeOf("it_IT"):
            return orvinterface_itaTable;
        case Orvane::OrvLanguageCodeOf("nl_NL"):
            return orvinterface_nldTable;
        case Orvane::OrvLanguageCodeOf("no_NO"):
            return orvinterface_norTable;
        case Orvane::OrvLanguageCodeOf("pt_PT"):
            return orvinterface_porTable;
        case Orvane::OrvLanguageCodeOf("ru_RU"):
            return orvinterface_rusTable;
        case Orvane::OrvLanguageCodeOf("sv_SE"):
            return orvinterface_sweTable;
        case Orvane::OrvLanguageCodeOf("zh_CN"):
            return orvinterface_zhoTable;
        // Also takes "en_GB", "ja_JP" and the code 0 that the localization manager reports before
        // a language is set, so callers get a table for every code.
        default:
            return orvinterface_engTable;
    }
}
