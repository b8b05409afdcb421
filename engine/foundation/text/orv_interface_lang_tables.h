#pragma once
// The interface texts built into the program: legend groups, search
// categories, weather, tides, activities and route messages. Every language
// has the same rows by index; a row a language does not translate holds the
// English text. The tables are constant data for the life of the process.

inline constexpr unsigned kOrvInterfaceTextCount = 205;

extern const char* const orvinterface_engTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_danTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_deuTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_spaTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_finTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_fraTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_itaTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_nldTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_norTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_porTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_rusTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_sweTable[kOrvInterfaceTextCount];
extern const char* const orvinterface_zhoTable[kOrvInterfaceTextCount];

// The table of a language code (see orv_locales.h): the codes of "da_DK",
// "de_DE", "es_ES", "fi_FI", "fr_FR", "it_IT", "nl_NL", "no_NO", "pt_PT",
// "ru_RU", "sv_SE" and "zh_CN" pick their language; every other code picks
// English. Index the result with a row below kOrvInterfaceTextCount.
const char* const* orvGetOrvInterfaceLangTable(int languageCode);
