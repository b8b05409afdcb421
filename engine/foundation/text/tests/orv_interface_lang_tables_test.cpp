/*
 * Checks the built-in interface texts, one array of C strings per language, in which the same row
 * number means the same text. The first test covers the choice of a table by locale code, and the
 * others read the arrays directly. They pin exact texts in chosen rows, then sweep all rows for
 * valid UTF-8 and for a sufficient share of translated text.
 */
#include "engine/foundation/text/orv_interface_lang_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/text/orv_locales.h"
#include "engine/foundation/text/orv_utf8.h"

namespace {

using Table = const char* const*;

// Pairs a table with a short name that appears in failure messages only.
struct Language {
    const char* name;
    Table table;
};

// In the order of the telling rows below.
const Language kLanguages[] = {
    {"eng", orvinterface_engTable}, {"dan", orvinterface_danTable}, {"deu", orvinterface_deuTable},
    {"spa", orvinterface_spaTable}, {"fin", orvinterface_finTable}, {"fra", orvinterface_fraTable},
    {"ita", orvinterface_itaTable}, {"nld", orvinterface_nldTable}, {"nor", orvinterface_norTable},
    {"por", orvinterface_porTable}, {"rus", orvinterface_rusTable}, {"swe", orvinterface_sweTable},
    {"zho", orvinterface_zhoTable},
};

// A table is chosen by the full locale, not by its language part: fr_FR gives French, while fr and
// fr_CA both give English. The comparison is between array addresses, so two tables with equal
// texts would still be told apart.
TEST(OrvInterfaceLangTables, LocaleCodesPickTheirLanguageAndAllOthersEnglish) {
    struct Case {
        const char* locale;
        Table table;
    };
    const Case kCases[] = {
        {"da_DK", orvinterface_danTable}, {"de_DE", orvinterface_deuTable},
        {"es_ES", orvinterface_spaTable}, {"fi_FI", orvinterface_finTable},
        {"fr_FR", orvinterface_fraTable}, {"it_IT", orvinterface_itaTable},
        {"nl_NL", orvinterface_nldTable}, {"no_NO", orvinterface_norTable},
        {"pt_PT", orvinterface_porTable}, {"ru_RU", orvinterface_rusTable},
        {"sv_SE", orvinterface_sweTable}, {"zh_CN", orvinterface_zhoTable},
        {"en_GB", orvinterface_engTable}, {"en_US", orvinterface_engTable},
        {"fr", orvinterface_engTable},    {"de", orvinterface_engTable},
        {"fr_CA", orvinterface_engTable}, {"de_AT", orvinterface_engTable},
        {"pt_BR", orvinterface_engTable}, {"ja_JP", orvinterface_engTable},
        {"", orvinterface_engTable},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(orvGetOrvInterfaceLangTable(Orvane::OrvLanguageCodeOf(c.locale)), c.table)
            << c.locale;
    }
    // A number that belongs to none of the table locales must also end at English, not at a null
    // pointer.
    EXPECT_EQ(orvGetOrvInterfaceLangTable(12345), orvinterface_engTable);
    EXPECT_STREQ(orvGetOrvInterfaceLangTable(Orvane::OrvLanguageCodeOf("fr_FR"))[198], "Lundi");
}

// Rows in which some languages differ and others keep the English text, such as row 0 in the
// Portuguese and Russian tables. A table wired to the wrong language or shifted by a row would
// show here.
TEST(OrvInterfaceLangTables, TellingRowsHoldTheirExactTexts) {
    struct Row {
        int index;
        // One text per language, in the order of kLanguages; a new language must be added at the
        // same position in both, and the loop bound below must grow with them.
        const char* texts[13];
    };
    // Texts are spelled as UTF-8 bytes. A hex escape takes in every hex digit after it, so the
    // French "Mar\xC3\xA9" has to end its literal before the "e" that follows.
    const Row kRows[] = {
        {0,
         {"Other elements", "\xC3\x98vrige Elementer", "Andere Elemente", "Otros elementos",
          "Muut tekij\xC3\xA4t", "Autre \xC3\xA9l\xC3\xA9ment", "Altri elementi",
          "Overige elementen", "Andre element", "Other elements", "Other elements", "Andra element",
          "\xE5\x85\xB6\xE4\xBB\x96\xE5\x85\x83\xE7\xB4\xA0"}},
        {20,
         {"Spot Soundings", "Spot Dybder", "Untiefen", "Sondas", "Paik. syvyydet", "Points de Prof",
          "Fondali", "Dieptepunten", "Dybde Visning", "Spot Soundings", "Spot Soundings",
          "Djupmarkering", "\xE7\x82\xB9\xE6\xB5\x8B\xE6\xB7\xB1"}},
        {116,
         {"flood", "flood", "Flut", "marea alta", "flood",
          "Mar\xC3\xA9"
          "e montante",
          "marea crescente", "flood", "flood", "flood", "flood", "flood",
          "\xE6\xB4\xAA\xE6\xB0\xB4"}},
        {198,
         {"Monday", "Mandag", "Montag", "Lunes", "Maanantai", "Lundi", "Luned\xC3\xAC", "Maandag",
          "Mandag", "Segunda-feira",
          "\xD0\x9F\xD0\xBE\xD0\xBD\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xB8\xD0"
          "\xBA",
          "M\xC3\xA5ndag", "\xE5\x91\xA8\xE4\xB8\x80"}},
    };
    for (const Row& row : kRows) {
        for (int lang = 0; lang < 13; ++lang) {
            EXPECT_STREQ(kLanguages[lang].table[row.index], row.texts[lang])
                << kLanguages[lang].name << " row " << row.index;
        }
    }
}

TEST(OrvInterfaceLangTables, EnglishRowsKeepTheirExactSpelling) {
    struct Case {
        int index;
        const char* text;
    };
    // Blanks at the end are part of the stored text, and the comparison counts them: "Navaids "
    // without its last blank would fail.
    const Case kCases[] = {
        {13, "Navaids "},
        {23, "Hiking Trails   "},
        {32, "Land Coverage "},
        {195, "Unable to calculate a path through this area.  "},
        {54, "Depth Objects"},
        {55, "Route Marker"},
        {104, "Hazardous water"},
        {105, "Try adding intermediate waypoints."},
        {111, "Unable to calculate route."},
        {115, "Airport"},
        {119, "high"},
        {134, "slack"},
        {142, "Last update:"},
        {158, "Weather Buoy"},
        {162, "Traffic separation zone"},
        {163, "Power Zazuzov"},
        {192, "Snowboard"},
        {194, "Obstruction"},
        {196, "Download maps again. Menu>Download Maps."},
        {204, "Sunday"},
    };
    for (const Case& c : kCases) EXPECT_STREQ(orvinterface_engTable[c.index], c.text) << c.index;
}

TEST(OrvInterfaceLangTables, EveryRowIsWellFormedUtf8AndWeekdaysAreTranslated) {
    for (const Language& lang : kLanguages) {
        for (unsigned row = 0; row < kOrvInterfaceTextCount; ++row) {
            const char* text = lang.table[row];
            // Stops the test at a null entry, because the conversions below need a real string.
            ASSERT_NE(text, nullptr) << lang.name << " row " << row;
            // Malformed UTF-8 would be re-read as Latin-1 and come back changed.
            EXPECT_EQ(Orvane::ToUTF8(Orvane::FromUTF8(text)), UNI::String(text))
                << lang.name << " row " << row;
        }
        // The English table would be compared with itself and fail on each weekday.
        if (lang.table == orvinterface_engTable) continue;
        // Rows 198 to 204 run from Monday to Sunday.
        for (unsigned row = 198; row <= 204; ++row) {
            EXPECT_STRNE(lang.table[row], orvinterface_engTable[row])
                << lang.name << " row " << row;
        }
    }
}

TEST(OrvInterfaceLangTables, MainEuropeanTablesTranslateMostRows) {
    for (Table table : {orvinterface_deuTable, orvinterface_spaTable, orvinterface_fraTable,
                        orvinterface_itaTable}) {
        unsigned translated = 0;
        for (unsigned row = 0; row < kOrvInterfaceTextCount; ++row) {
            // One side has to be a std::string: comparing two plain pointers would compare
            // addresses, which differ even for equal texts.
            if (std::string(table[row]) != orvinterface_engTable[row]) ++translated;
        }
        EXPECT_GT(translated, kOrvInterfaceTextCount / 2);
    }
}

}  // namespace
