#pragma once
// The locale texts the engine knows, their language codes, and the hash that
// turns a locale text into its code.
//
// A language code is the signed 32-bit hash h = 31 * h + c over the bytes of
// the locale text (c read as a signed byte, h starting at 0, wrapping modulo
// 2^32). The chart text, explanation, search and community modules key their
// language choices on it, so it must never change.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

constexpr int OrvLanguageCodeOf(std::string_view localeText) noexcept {
    uint32_t h = 0;
    for (char c : localeText) {
        h = 31u * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return static_cast<int>(static_cast<int32_t>(h));
}

// One constant per known locale, named after the locale text in capitals.
// Hebrew and Indonesian keep their old codes ("iw", "in"); "ja_JP_JP",
// "th_TH_TH" and "no_NO_NY" are variant locales; "hi_IN" has no bare "hi".
// clang-format off
#define ORV_LOCALE_LIST(X)                                                                        \
    X(AR, "ar") X(AR_AE, "ar_AE") X(AR_BH, "ar_BH") X(AR_DZ, "ar_DZ") X(AR_EG, "ar_EG")          \
    X(AR_IQ, "ar_IQ") X(AR_JO, "ar_JO") X(AR_KW, "ar_KW") X(AR_LB, "ar_LB") X(AR_LY, "ar_LY")    \
    X(AR_MA, "ar_MA") X(AR_OM, "ar_OM") X(AR_QA, "ar_QA") X(AR_SA, "ar_SA") X(AR_SD, "ar_SD")    \
    X(AR_SY, "ar_SY") X(AR_TN, "ar_TN") X(AR_YE, "ar_YE") X(BE, "be") X(BE_BY, "be_BY")          \
    X(BG, "bg") X(BG_BG, "bg_BG") X(CA, "ca") X(CA_ES, "ca_ES") X(CS, "cs") X(CS_CZ, "cs_CZ")    \
    X(DA, "da") X(DA_DK, "da_DK") X(DE, "de") X(DE_AT, "de_AT") X(DE_CH, "de_CH")                \
    X(DE_DE, "de_DE") X(DE_LU, "de_LU") X(EL, "el") X(EL_CY, "el_CY") X(EL_GR, "el_GR")          \
    X(EN, "en") X(EN_AU, "en_AU") X(EN_CA, "en_CA") X(EN_GB, "en_GB") X(EN_IE, "en_IE")          \
    X(EN_IN, "en_IN") X(EN_MT, "en_MT") X(EN_NZ, "en_NZ") X(EN_PH, "en_PH") X(EN_SG, "en_SG")    \
    X(EN_US, "en_US") X(EN_ZA, "en_ZA") X(ES, "es") X(ES_AR, "es_AR") X(ES_BO, "es_BO")          \
    X(ES_CL, "es_CL") X(ES_CO, "es_CO") X(ES_CR, "es_CR") X(ES_DO, "es_DO") X(ES_EC, "es_EC")    \
    X(ES_ES, "es_ES") X(ES_GT, "es_GT") X(ES_HN, "es_HN") X(ES_MX, "es_MX") X(ES_NI, "es_NI")    \
    X(ES_PA, "es_PA") X(ES_PE, "es_PE") X(ES_PR, "es_PR") X(ES_PY, "es_PY") X(ES_SV, "es_SV")    \
    X(ES_US, "es_US") X(ES_UY, "es_UY") X(ES_VE, "es_VE") X(ET, "et") X(ET_EE, "et_EE")          \
    X(FI, "fi") X(FI_FI, "fi_FI") X(FR, "fr") X(FR_BE, "fr_BE") X(FR_CA, "fr_CA")                \
    X(FR_CH, "fr_CH") X(FR_FR, "fr_FR") X(FR_LU, "fr_LU") X(GA, "ga") X(GA_IE, "ga_IE")          \
    X(HI_IN, "hi_IN") X(HR, "hr") X(HR_HR, "hr_HR") X(HU, "hu") X(HU_HU, "hu_HU") X(IN, "in")    \
    X(IN_ID, "in_ID") X(IS, "is") X(IS_IS, "is_IS") X(IT, "it") X(IT_CH, "it_CH")                \
    X(IT_IT, "it_IT") X(IW, "iw") X(IW_IL, "iw_IL") X(JA, "ja") X(JA_JP, "ja_JP")                \
    X(JA_JP_JP, "ja_JP_JP") X(KO, "ko") X(KO_KR, "ko_KR") X(LT, "lt") X(LT_LT, "lt_LT")          \
    X(LV, "lv") X(LV_LV, "lv_LV") X(MK, "mk") X(MK_MK, "mk_MK") X(MS, "ms") X(MS_MY, "ms_MY")    \
    X(MT, "mt") X(MT_MT, "mt_MT") X(NL, "nl") X(NL_BE, "nl_BE") X(NL_NL, "nl_NL") X(NO, "no")    \
    X(NO_NO, "no_NO") X(NO_NO_NY, "no_NO_NY") X(PL, "pl") X(PL_PL, "pl_PL") X(PT, "pt")          \
    X(PT_BR, "pt_BR") X(PT_PT, "pt_PT") X(RO, "ro") X(RO_RO, "ro_RO") X(RU, "ru")                \
    X(RU_RU, "ru_RU") X(SK, "sk") X(SK_SK, "sk_SK") X(SL, "sl") X(SL_SI, "sl_SI") X(SQ, "sq")    \
    X(SQ_AL, "sq_AL") X(SR, "sr") X(SR_BA, "sr_BA") X(SR_CS, "sr_CS") X(SR_ME, "sr_ME")          \
    X(SR_RS, "sr_RS") X(SV, "sv") X(SV_SE, "sv_SE") X(TH, "th") X(TH_TH, "th_TH")                \
    X(TH_TH_TH, "th_TH_TH") X(TR, "tr") X(TR_TR, "tr_TR") X(UK, "uk") X(UK_UA, "uk_UA")          \
    X(VI, "vi") X(VI_VN, "vi_VN") X(ZH, "zh") X(ZH_CN, "zh_CN") X(ZH_HK, "zh_HK")                \
    X(ZH_SG, "zh_SG") X(ZH_TW, "zh_TW")
// clang-format on

#define ORV_LOCALE_DECLARE(name, text) extern const UNI::String ORV_LOCALE_##name;
ORV_LOCALE_LIST(ORV_LOCALE_DECLARE)
#undef ORV_LOCALE_DECLARE

// Every locale constant above, in list order.
std::span<const UNI::String* const> OrvKnownLocales() noexcept;

// The locale constant whose language code is `code`; null when none has it.
const UNI::String* OrvFindLocaleByCode(int code) noexcept;

}  // namespace Orvane
