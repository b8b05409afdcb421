// Sentences and detail lines of the chart-object explanations, checked
// against the wording the rules are written to produce in English, French
// and German.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/lucidor_tables.h"
#include "engine/portrayal/orv_lucidor.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/tests/pltk_descr_items.h"

namespace Orvane {
namespace lucidor_test {

// These names are references to the shared item builders, so a case table below reads as a flat
// list of items. An Object item opens an object, and the attribute items after it belong to that
// object until the next Object item.
constexpr auto& Object = descr_items::ObjectItem;
constexpr auto& Enum = descr_items::EnumItem;
constexpr auto& List = descr_items::ListItem;
// `unit`: 2 metres, 3 feet, 4 fathoms, 10 seconds, 7 nautical miles.
constexpr auto& Real = descr_items::RealItem;
constexpr auto& Text = descr_items::TextItem;

constexpr int kBOYLAT = 14;
// Used as the class that has no sentence rule. If it were given one,
// ClassWithoutRuleReadsShortDescriptionAndName would need another code, since it expects the plain
// description followed by the name.
constexpr int kLNDMRK = 76;
constexpr int kVERCLR = 148;

// Shared by the single and the composite cases, so changing one value here changes many expected
// sentences. Colour 3 reads as "red", character 2 as "flashing", 4.0 as "4 seconds" and 3.0 as "3
// miles".
std::vector<PltkObjectDescrItem> RedFlashingLight() {
    return {Object(kLcrLIGHTS), List(kLcrCOLOUR, {3}), Enum(kLcrLITCHR, 2),
            Real(kLcrSIGPER, 4.0f, 10), Real(kLcrVALNMR, 3.0f, 7)};
}

// The colour order matters: {3, 1} gives "Red-white", in the order of the list. Shape 2 gives the
// "can, i.e. cylindrical shape" part in brackets.
std::vector<PltkObjectDescrItem> RedWhiteCanBuoy() {
    return {Object(kBOYLAT), List(kLcrCOLOUR, {3, 1}), Enum(kLcrBOYSHP, 2)};
}

// Sets nothing but the items, so master and the attachment flags keep their defaults. That shows
// in the punctuation: this buoy ends without a full stop, while the same buoy through Composite
// ends with one.
PltkObjDescr Single(std::vector<PltkObjectDescrItem> items) {
    PltkObjDescr d;
    d.items = std::move(items);
    return d;
}

// A master with attached objects, in the order the object-details code
// lists them.
PltkObjDescr Composite(std::vector<std::vector<PltkObjectDescrItem>> objects, bool light, bool fog,
                       bool topmark) {
    PltkObjDescr d;
    d.master = 1;
    // The flags come from the caller and are not derived from the objects, so each case has to
    // keep them in step with its list. A buoy with a light and a bell, for example, passes true,
    // true, false.
    d.hasLight = light;
    d.hasFogSignal = fog;
    d.hasTopmark = topmark;
    // The first entry is the master and the rest are its slaves, so three objects give a count of
    // 2. The list must hold at least the master: size() is unsigned, and subtracting 1 from zero
    // would wrap to a huge count.
    d.slaveCount = static_cast<uint32_t>(objects.size() - 1);
    for (auto& object : objects) {
        // Flattens the objects into one list with no separator. Each inner list must therefore
        // start with its Object item, the only mark of where one object ends and the next begins.
        d.items.insert(d.items.end(), object.begin(), object.end());
    }
    return d;
}

// Builds a new OrvLucidor on each call, so no language carries over from one case to the next. The
// abbreviation flag goes in as false, which keeps the "[...]" prefix out of the compared text.
std::string Sentence(int32_t language, const PltkObjDescr& d, int depthUnit = 1) {
    OrvLucidor lucidor;
    lucidor.SetLanguage(language);
    PltkChartCtx ctx;
    ctx.depthUnit = depthUnit;
    bool abbreviation = false;
    return lucidor.GetNaturalLanguageString(ctx, d, abbreviation, 1).toUtf8();
}

// make is a plain function pointer, so the lambdas in the table must not capture anything. The
// descriptors are then built when the test calls make, and not while the static table is
// initialised.
struct GoldenCase {
    const char* what;
    int32_t language;
    PltkObjDescr (*make)();
    const char* sentence;
};

// The sentences are compared byte for byte, including spaces, capitals and full stops. A change to
// a shared phrase can therefore move several rows at once, because the composite cases reuse the
// phrases of the single ones with a small first letter: "Red flashing light" becomes "having red
// flashing light".
const GoldenCase kGolden[] = {
    {"light", kLucidorEnglish, [] { return Single(RedFlashingLight()); },
     "Red flashing light with a period of 4 seconds and a range of 3 miles"},
    {"light", kLucidorFrench, [] { return Single(RedFlashingLight()); },
     "Un feu à éclats rouge avec une période de 4 secondes et une portée de 3 milles"},
    {"light", kLucidorGerman, [] { return Single(RedFlashingLight()); },
     "Rotem Blitzfeuer alle 4 Sekunden sichtbar auf 3 Meilen"},
    {"buoy", kLucidorEnglish, [] { return Single(RedWhiteCanBuoy()); },
     "Red-white lateral buoy (can, i.e. cylindrical shape)"},
    {"buoy", kLucidorFrench, [] { return Single(RedWhiteCanBuoy()); },
     "Bouée latérale (forme: cylindrique) rouge-blanche"},
    {"buoy", kLucidorGerman, [] { return Single(RedWhiteCanBuoy()); },
     "Rote-weisse Lateraltonne (Form: zylindrisch)"},
    {"named buoy", kLucidorEnglish,
     [] {
         // Works on its own copy of the shared buoy and adds the name as the last item. The name
         // is expected in quotes after the shape, with the rest of the sentence unchanged.
         auto items = RedWhiteCanBuoy();
         items.push_back(Text(kLcrOBJNAM, "Nab 3"));
         return Single(items);
     },
     "Red-white lateral buoy (can, i.e. cylindrical shape) \"Nab 3\""},
    {"bell", kLucidorEnglish,
     [] {
         return Single({Object(kLcrFOGSIG), Enum(kLcrCATFOG, 7)});
     },
     "A bell as fog signal"},
    {"bell", kLucidorFrench,
     [] {
         return Single({Object(kLcrFOGSIG), Enum(kLcrCATFOG, 7)});
     },
     "Un signal de brume à cloche"},
    {"bell", kLucidorGerman,
     [] {
         return Single({Object(kLcrFOGSIG), Enum(kLcrCATFOG, 7)});
     },
     "Einer Glocke als Nebelsignal"},
    {"fog signal without kind", kLucidorEnglish, [] { return Single({Object(kLcrFOGSIG)}); },
     "Fog signal"},
    {"topmark", kLucidorEnglish,
     [] {
         // A topmark carries its own full stop even as a single object, unlike the buoy and light
         // cases above. In a composite it can therefore follow as a separate sentence.
         return Single({Object(kLcrTOPMAR), List(kLcrCOLOUR, {3}), Enum(kLcrTOPSHP, 5)});
     },
     "Red topmark; shape: cylinder (can)."},
    {"topmark", kLucidorFrench,
     [] {
         return Single({Object(kLcrTOPMAR), List(kLcrCOLOUR, {3}), Enum(kLcrTOPSHP, 5)});
     },
     "Voyant rouge; forme: cylindrique."},
    {"topmark of other shape", kLucidorEnglish,
     [] {
         return Single({Object(kLcrTOPMAR), Enum(kLcrTOPSHP, 33)});
     },
     "TopmarkOther Info."},
    {"topmark without shape", kLucidorEnglish, [] { return Single({Object(kLcrTOPMAR)}); }, ""},
    {"daymark", kLucidorGerman,
     [] {
         return Single({Object(kLcrDAYMAR), List(kLcrCOLOUR, {4, 1}), Text(kLcrOBJNAM, "D1")});
     },
     "Grüne-weisse Seezeichen \"D1\""},
    {"fixed light", kLucidorEnglish,
     [] {
         // With neither period nor range among the items, both clauses drop out together with
         // their joining words, leaving just colour and character.
         return Single({Object(kLcrLIGHTS), List(kLcrCOLOUR, {3}), Enum(kLcrLITCHR, 1)});
     },
     "Red fixed light"},
    {"fixed light", kLucidorFrench,
     [] {
         return Single({Object(kLcrLIGHTS), List(kLcrCOLOUR, {3}), Enum(kLcrLITCHR, 1)});
     },
     "Un feu fixe rouge"},
    {"fixed light with range", kLucidorGerman,
     [] {
         // A value with a fraction is written with an extra space before it, so "auf  12.5" has
         // two spaces while the whole value 3.0 gives "auf 3". The comparison is exact, so tidying
         // the double space here would fail the test.
         return Single({Object(kLcrLIGHTS), List(kLcrCOLOUR, {1}), Enum(kLcrLITCHR, 1),
                        Real(kLcrVALNMR, 12.5f, 7)});
     },
     "Weisses Festfeuer sichtbar auf  12.5 Meilen"},
    {"light of character only", kLucidorGerman,
     [] {
         return Single({Object(kLcrLIGHTS), Enum(kLcrLITCHR, 2)});
     },
     "Blitzfeuer"},
    {"light of character only", kLucidorEnglish,
     [] {
         return Single({Object(kLcrLIGHTS), Enum(kLcrLITCHR, 2)});
     },
     "Flashing light"},
    {"light without character", kLucidorFrench,
     [] {
         // The colour is present but does not reach the sentence: without a character the French
         // rule stops at "Un feu". Compare the fixed light above, where the same colour gives "Un
         // feu fixe rouge".
         return Single({Object(kLcrLIGHTS), List(kLcrCOLOUR, {3})});
     },
     "Un feu"},
    {"character 25", kLucidorEnglish,
     [] {
         return Single({Object(kLcrLIGHTS), Enum(kLcrLITCHR, 25)});
     },
     "Quick-flashing plus long flashing light"},
    {"character 20", kLucidorEnglish,
     [] {
         return Single({Object(kLcrLIGHTS), Enum(kLcrLITCHR, 20)});
     },
     "Group alternating light"},
    {"colours in stored order", kLucidorFrench,
     [] {
         // The list is neither sorted nor put in a fixed order: 4, 3, 1 reads vert, rouge, blanc.
         // The fractional period 2.5 again brings the second space.
         return Single({Object(kLcrLIGHTS), List(kLcrCOLOUR, {4, 3, 1}), Enum(kLcrLITCHR, 4),
                        Real(kLcrSIGPER, 2.5f, 10)});
     },
     "Un feu scintillant vert-rouge-blanc avec une période de  2.5 secondes"},
    {"buoy with light and bell", kLucidorEnglish,
     [] {
         // The first attached object follows "having" and the second follows "and", with one full
         // stop closing the whole sentence. The bell phrase is the single one with its first
         // letter made small.
         return Composite(
             {RedWhiteCanBuoy(), RedFlashingLight(), {Object(kLcrFOGSIG), Enum(kLcrCATFOG, 7)}},
             true, true, false);
     },
     "Red-white lateral buoy (can, i.e. cylindrical shape) having red flashing light with a period "
     "of 4 seconds and a range of 3 miles and "
     "a bell as fog signal."},
    {"buoy with light", kLucidorEnglish,
     [] {
         return Composite(
             {{Object(kBOYLAT), List(kLcrCOLOUR, {3}), Enum(kLcrBOYSHP, 2)}, RedFlashingLight()},
             true, false, false);
     },
     "Red lateral buoy (can, i.e. cylindrical shape) having red flashing light with a period of 4 "
     "seconds and a range of 3 miles."},
    {"buoy with everything", kLucidorGerman,
     [] {
         // The light and the bell are joined to the master with "mit", but the topmark comes after
         // the full stop as a sentence of its own. German "Einer Glocke" from the single case fits
         // here unchanged apart from the capital.
         return Composite({RedWhiteCanBuoy(),
                           RedFlashingLight(),
                           {Object(kLcrFOGSIG), Enum(kLcrCATFOG, 7)},
                           {Object(kLcrTOPMAR), List(kLcrCOLOUR, {3}), Enum(kLcrTOPSHP, 5)}},
                          true, true, true);
     },
     "Rote-weisse Lateraltonne (Form: zylindrisch) mit rotem Blitzfeuer alle 4 Sekunden sichtbar "
     "auf 3 Meilen mit einer Glocke als Nebelsignal. Rotes Toppzeichen;Zylinderform."},
    {"buoy with fog signal and topmark", kLucidorFrench,
     [] {
         return Composite({RedWhiteCanBuoy(),
                           {Object(kLcrFOGSIG), Enum(kLcrCATFOG, 7)},
                           {Object(kLcrTOPMAR), Enum(kLcrTOPSHP, 1)}},
                          false, true, true);
     },
     "Bouée latérale (forme: cylindrique) rouge-blanche ayant un signal de brume à cloche. "
     "Voyant; forme: cône, pointe en haut."},
    {"master alone", kLucidorEnglish,
     [] { return Composite({RedWhiteCanBuoy()}, false, false, false); },
     "Red-white lateral buoy (can, i.e. cylindrical shape)."},
    {"cardinal buoy with light", kLucidorEnglish,
     [] {
         // A cardinal mark puts the side to keep to first, as a sentence of its own: category 1
         // gives "Keep North." before the description. The topmark is attached and flagged, yet no
         // topmark sentence is expected, unlike the lateral buoys above.
         return Composite({{Object(kLcrBOYCAR), Enum(kLcrCATCAM, 1), Text(kLcrOBJNAM, "Ower")},
                           RedFlashingLight(),
                           {Object(kLcrTOPMAR), Enum(kLcrTOPSHP, 13)}},
                          true, false, true);
     },
     "Keep North. Cardinal buoy \"Ower\" having red flashing light with a period of 4 seconds and "
     "a range of 3 miles."},
    {"cardinal buoy with only a topmark", kLucidorEnglish,
     [] {
         // With no light or fog signal, just the instruction remains. Neither the class name nor
         // the topmark is mentioned, so category 3 yields "Keep South." and nothing after it.
         return Composite({{Object(kLcrBOYCAR), Enum(kLcrCATCAM, 3)},
                           {Object(kLcrTOPMAR), Enum(kLcrTOPSHP, 14)}},
                          false, false, true);
     },
     "Keep South."},
    {"single cardinal beacon", kLucidorGerman,
     [] {
         return Single({Object(kLcrBCNCAR), Enum(kLcrCATCAM, 2)});
     },
     "Östlich halten"},
};

TEST(OrvLucidorTest, GoldenSentences) {
    for (const GoldenCase& c : kGolden) {
        // Several rows share the same label and differ in language, so the language code is
        // printed as well to tell which one failed.
        EXPECT_EQ(Sentence(c.language, c.make()), c.sentence) << c.what << " in " << c.language;
    }
}

TEST(OrvLucidorTest, ClassWithoutRuleReadsShortDescriptionAndName) {
    OrvLucidor lucidor;
    lucidor.SetLanguage(kLucidorEnglish);
    const std::string landmark = lucidor.GetS57CodeTextShortDescription(kLNDMRK).toUtf8();
    // Guards the comparisons below, whose expected text is built from this lookup. With an empty
    // description they could pass without showing that the class was described at all.
    ASSERT_FALSE(landmark.empty());
    EXPECT_EQ(Sentence(kLucidorEnglish, Single({Object(kLNDMRK), Text(kLcrOBJNAM, "Tower")})),
              landmark + ": Tower");
    EXPECT_EQ(Sentence(kLucidorEnglish, Single({Object(kLNDMRK)})), landmark);
    // A light whose colour list is empty falls back to the same form.
    EXPECT_EQ(Sentence(kLucidorEnglish,
                       Single({Object(kLcrLIGHTS), List(kLcrCOLOUR, {}), Enum(kLcrLITCHR, 2)})),
              lucidor.GetS57CodeTextShortDescription(kLcrLIGHTS).toUtf8());
    EXPECT_EQ(lucidor.GetS57CodeTextShortDescription(kLcrUWTROC).toUtf8(), "Rocks");
    // Three ways for a code to have no ordinary description: 0 is named invalid, 221 is named
    // unknown, and 180 gives an empty text. Callers that test for emptiness alone would miss the
    // first two.
    EXPECT_EQ(lucidor.GetS57CodeTextShortDescription(0).toUtf8(), "Invalid feature");
    EXPECT_EQ(lucidor.GetS57CodeTextShortDescription(221).toUtf8(), "Unknown code");
    EXPECT_EQ(lucidor.GetS57CodeTextShortDescription(180).toUtf8(), "");
    EXPECT_EQ(Sentence(kLucidorEnglish, PltkObjDescr{}), "");
}

TEST(OrvLucidorTest, AbbreviationPrefixesTheSentenceOnRequest) {
    OrvLucidor lucidor;
    lucidor.SetLanguage(kLucidorEnglish);
    const PltkChartCtx ctx;
    PltkObjDescr d = Single(RedFlashingLight());
    d.items.push_back(Text(kLcrABRCHR, "Fl R 4s 3M"));
    // This argument works both ways. Going in, it asks for the prefix; coming out, it tells
    // whether one was written. It has to be set again before each call, because the previous call
    // may have changed it.
    bool abbreviation = true;
    EXPECT_EQ(lucidor.GetNaturalLanguageString(ctx, d, abbreviation, 1).toUtf8(),
              "[Fl R 4s 3M] Red flashing light with a period of 4 seconds and a range of 3 miles");
    EXPECT_TRUE(abbreviation);

    abbreviation = false;  // not asked for: no prefix
    EXPECT_EQ(lucidor.GetNaturalLanguageString(ctx, d, abbreviation, 1).toUtf8().front(), 'R');
    EXPECT_FALSE(abbreviation);

    abbreviation = true;  // asked for, but the object has none
    const PltkObjDescr plain = Single(RedFlashingLight());
    EXPECT_EQ(lucidor.GetNaturalLanguageString(ctx, plain, abbreviation, 1).toUtf8().front(), 'R');
    EXPECT_FALSE(abbreviation);
}

TEST(OrvLucidorTest, LanguageCodesChooseTablesAndRules) {
    struct Case {
        const char* setting;
        int32_t code;
    };
    // Lower-case "de" gives the same code as "DE". An unknown pair, an empty string, a
    // three-letter setting and a null pointer each fall back to the code of "EN", so the caller
    // needs no check of its own.
    const Case kCases[] = {
        {"EN", 96646193},  {"FR", 97688863},  {"ES", 96795103},   {"DE", 95454463},
        {"IT", 100519103}, {"DA", 95335305},  {"PT", 106983967},  {"NL", 104898527},
        {"NO", 104987903}, {"FI", 97420735},  {"SV", 109814190},  {"ZH", 115861276},
        {"RU", 108860863}, {"JA", 100876622}, {"de", 95454463},   {"XX", 96646193},
        {"", 96646193},    {"DEU", 96646193}, {nullptr, 96646193}};
    for (const Case& c : kCases) {
        EXPECT_EQ(lcr_LanguageCodeFromSetting(c.setting), c.code)
            << (c.setting ? c.setting : "null");
    }
    // Japanese, Danish and an unknown code read English sentences; the code is kept.
    for (int32_t code : {100876622, 95335305, 12345}) {
        OrvLucidor lucidor;
        EXPECT_TRUE(lucidor.SetLanguage(code));
        // The fallback to English affects the wording and not the stored code: after
        // SetLanguage(12345) the getter still returns 12345, and SetLanguage has reported success.
        EXPECT_EQ(lucidor.GetLanguageCode(), code);
        EXPECT_EQ(Sentence(code, Single(RedWhiteCanBuoy())),
                  "Red-white lateral buoy (can, i.e. cylindrical shape)");
    }
    // The language can change at any time.
    OrvLucidor lucidor;
    // Binds German first and then French on the same object. The French sentence at the end shows
    // that the second call replaced the tables and the rules of the first.
    lucidor.SetLanguage(kLucidorGerman);
    lucidor.SetLanguage(kLucidorFrench);
    bool abbreviation = false;
    EXPECT_EQ(
        lucidor
            .GetNaturalLanguageString(
                PltkChartCtx{}, Single({Object(kLcrLIGHTS), Enum(kLcrLITCHR, 1)}), abbreviation, 1)
            .toUtf8(),
        "Un feu fixe");
}

TEST(OrvLucidorTest, NothingIsBoundBeforeTheFirstLanguage) {
    // A new ruler already reports the English code although no table is bound yet. Lookups must
    // then return empty text, so the language code alone does not show that SetLanguageCode has
    // been called.
    const LucidorRuler ruler;
    EXPECT_EQ(ruler.GetLanguageCode(), kLucidorEnglish);
    EXPECT_EQ(ruler.GetLangString(2), "");
    EXPECT_EQ(ruler.GetLangSystemTextResourcesString(kLucidorTextUnknown), "");
}

TEST(OrvLucidorTest, PhraseTablesHoldEveryIndex) {
    for (LucidorPhraseTable table : {lcr_engTable, lcr_fraTable, lcr_deuTable}) {
        for (int i = 0; i < kLucidorPhraseCount; ++i) {
            // This has to be an ASSERT, because the next line reads through the pointer. A null
            // entry ends the test here instead of being dereferenced.
            ASSERT_NE(table[i], nullptr) << i;
            EXPECT_NE(table[i][0], '\0') << i;
        }
    }
    LucidorRuler ruler;
    ruler.SetLanguageCode(kLucidorFrench);
    EXPECT_EQ(ruler.GetLangString(128), "bouée d\\'installation");  // stored with its backslash
    EXPECT_EQ(ruler.GetLangString(11), "ayant");
    // The loop above found no empty phrase from 0 up to kLucidorPhraseCount, so the empty results
    // for 198 and -1 mean an index outside the table.
    EXPECT_EQ(ruler.GetLangString(198), "");
    EXPECT_EQ(ruler.GetLangString(-1), "");
    ruler.SetLanguageCode(kLucidorGerman);
    EXPECT_EQ(ruler.GetLangString(77), "oranges");  // the neuter block of daymarks only
    EXPECT_EQ(ruler.GetLangString(25), "orange");
}

TEST(OrvLucidorTest, DetailLines) {
    OrvLucidor lucidor;
    lucidor.SetLanguage(kLucidorEnglish);
    PltkChartCtx ctx;
    struct Case {
        const char* what;
        int object;
        PltkObjectDescrItem item;
        bool firstOnly;
        bool withLabel;
        const char* line;
    };
    // The builder sets the header of an ordinary attribute, and replacing it selects another way
    // of reading the same value. As a raw attribute, colour 7 is printed with its acronym and
    // number, "COLOUR: 7", without a lookup of the value.
    PltkObjectDescrItem raw = Enum(kLcrCOLOUR, 7);
    raw.header = kPltkItemAttributeRaw;
    PltkObjectDescrItem acronym = Object(kLcrLIGHTS);
    acronym.header = kPltkItemObjectAcronym;
    PltkObjectDescrItem textNumber = Enum(kLcrCOLOUR, 2);
    textNumber.header = 2;
    // With header 2 or 3 the value is used as a text number and not as a colour. A number outside
    // the table, such as 99999 or -5, empties the whole line, label included.
    PltkObjectDescrItem badTextNumber = Enum(kLcrCOLOUR, 99999);
    badTextNumber.header = 3;
    PltkObjectDescrItem negativeTextNumber = Enum(kLcrCOLOUR, -5);
    negativeTextNumber.header = 3;
    // withLabel adds two leading spaces and the attribute name; firstOnly cuts {3, 1, 4} down to
    // "Red". In a full list just the first value keeps its capital. The object code matters too: a
    // name gives "  Name: Nab" on a buoy but "Mountain Peak" for kLcrLNDELV.
    const Case kCases[] = {
        {"colour labelled", kBOYLAT, List(kLcrCOLOUR, {3}), false, true, "  Colour: Red"},
        {"colour alone", kBOYLAT, List(kLcrCOLOUR, {3}), false, false, "Red"},
        {"list, all values", kBOYLAT, List(kLcrCOLOUR, {3, 1, 4}), false, true,
         "  Colour: Red, white, green"},
        {"list, first value", kBOYLAT, List(kLcrCOLOUR, {3, 1, 4}), true, true, "  Colour: Red"},
        {"value 255", kBOYLAT, Enum(kLcrBOYSHP, 255), false, true,
         "  Buoy shape: Data not available"},
        {"value above range", kBOYLAT, List(kLcrCOLOUR, {14}), false, false, "Unknown"},
        {"value 0", kBOYLAT, Enum(kLcrBOYSHP, 0), false, true,
         "  Buoy shape: ERROR TEXT (ENGLISH)"},
        {"empty list", kBOYLAT, List(kLcrCOLOUR, {}), false, true, ""},
        {"name", kBOYLAT, Text(kLcrOBJNAM, "Nab"), false, true, "  Name: Nab"},
        {"peak name", kLcrLNDELV, Text(kLcrOBJNAM, "Ben Nevis"), false, true, "Mountain Peak"},
        {"period", kLcrLIGHTS, Real(kLcrSIGPER, 2.5f, 10), false, true, "  Signal period: 2.5 s"},
        {"object", kBOYLAT, Object(kLcrUWTROC), false, true, "Rocks"},
        {"object acronym", kBOYLAT, acronym, false, true, ""},
        {"raw number", kBOYLAT, raw, false, true, "  COLOUR: 7"},
        {"text number", kBOYLAT, textNumber, false, true, "  Colour: Unknown"},
        {"text number outside the table", kBOYLAT, badTextNumber, false, true, ""},
        {"negative text number", kBOYLAT, negativeTextNumber, false, true, ""},
    };
    for (const Case& c : kCases) {
        std::string expected = c.line;
        // This row's text depends on a lookup that needs the lucidor object, so the table leaves
        // it empty and it is filled in here. The match is on the label, so renaming the row means
        // changing this string as well.
        if (std::string(c.what) == "object acronym") {
            expected = "  LIGHTS: " + lucidor.GetS57CodeTextShortDescription(kLcrLIGHTS).toUtf8();
        }
        EXPECT_EQ(
            lucidor.GetDetailedLanguageStrings(ctx, c.object, c.item, c.firstOnly, c.withLabel)
                .toUtf8(),
            expected)
            << c.what;
    }
    EXPECT_EQ(lucidor.GetExtendS57AttributeEncodingText(270).toUtf8(), "Unknown");
    EXPECT_EQ(lucidor.GetExtendS57AttributeEncodingText(0).toUtf8(), "Unknown");
    EXPECT_EQ(lucidor.GetAttributeEnumText(kLcrOBJNAM, 3).toUtf8(), "");  // a text attribute
}

TEST(OrvLucidorTest, MasterAndSlaveClasses) {
    for (int code : {5,  6,  7,  8,  9,  11, 12, 13, 14,  15,  16, 17,
                     19, 40, 71, 72, 73, 76, 94, 97, 101, 131, 159}) {
        EXPECT_TRUE(OrvLucidor::isMasterObject(code)) << code;
    }
    for (int code : {0, 10, 18, 56, 143, 213, 255, -1}) {
        EXPECT_FALSE(OrvLucidor::isMasterObject(code)) << code;
    }
    // 71 is in the master list above too, so the two predicates do not exclude each other: one
    // class may carry attachments or be one.
    for (int code : {56, 71, 124, 143, 213}) {
        EXPECT_TRUE(OrvLucidor::isSlaveObject(code)) << code;
    }
    // 212 and 214 lie on either side of the slave class 213, which catches a test written as a
    // range.
    for (int code : {0, 5, 14, 72, 212, 214}) {
        EXPECT_FALSE(OrvLucidor::isSlaveObject(code)) << code;
    }
}

TEST(OrvLucidorTest, SearchAttribCodeStaysUnderItsObject) {
    const PltkObjDescr d = Composite({RedWhiteCanBuoy(), RedFlashingLight()}, true, false, false);
    EXPECT_TRUE(d.SearchAttribCode(kBOYLAT, kLcrBOYSHP).found());
    // The flat list does contain this character, but after the light's Object item. The search for
    // the buoy has to stop there, or a buoy would take on the attributes of its light.
    EXPECT_FALSE(d.SearchAttribCode(kBOYLAT, kLcrLITCHR).found());  // the light's, not the buoy's
    EXPECT_TRUE(d.SearchAttribCode(kLcrLIGHTS, kLcrLITCHR).found());
    std::vector<int> colours;
    d.SearchAttribCode(kLcrLIGHTS, kLcrCOLOUR).value.getValue(colours);
    // Both objects have a colour, {3, 1} on the buoy and {3} on the light. Getting just 3 shows
    // that the search started at the light and did not return the first colour in the list.
    EXPECT_EQ(colours, std::vector<int>{3});
    // A miss returns an item by value instead of failing: header and code are -1 and the value
    // type is 0. Zero would not do as the mark, since 0 is a code the other tests pass in.
    const PltkObjectDescrItem none = d.SearchAttribCode(kLcrFOGSIG, kLcrCATFOG);
    EXPECT_EQ(none.header, -1);
    EXPECT_EQ(none.code, -1);
    EXPECT_EQ(none.valueType, 0);
}

}  // namespace lucidor_test
}  // namespace Orvane
