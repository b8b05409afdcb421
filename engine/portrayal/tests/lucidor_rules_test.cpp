// The rule engine of the chart-object explanations: which rule each object
// class gets, every row of the light decision table, the Italian and Spanish
// rule sets, the master/slave sentences, the language tables and the code
// tables the text functions read.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/lucidor_tables.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/tests/pltk_descr_items.h"

namespace Orvane {
namespace lucidor_rules_test {

using Items = std::vector<PltkObjectDescrItem>;

// References to the shared item builders, kept short so that a table row reads as one object. Mind
// the case: En builds an enumeration item, while EN further down is a language code.
constexpr auto& Obj = descr_items::ObjectItem;
constexpr auto& En = descr_items::EnumItem;
constexpr auto& Li = descr_items::ListItem;
// `unit`: 2 metres, 3 feet, 7 nautical miles, 10 seconds.
constexpr auto& Re = descr_items::RealItem;
constexpr auto& Tx = descr_items::TextItem;

// The object's own name. The English sentences mostly append it after a colon, while the Italian
// buoy sentence and the route sentence put it in double quotes.
PltkObjectDescrItem Name(const char* text) { return Tx(kLcrOBJNAM, text); }

constexpr int32_t EN = kLucidorEnglish;
constexpr int32_t IT = kLucidorItalian;
constexpr int32_t ES = kLucidorSpanish;

// The first five are object class codes, for Obj; kCATAIR and kCATCOA are attribute codes, for En.
// The compiler can't catch a mix-up, since they are all plain int.
constexpr int kBOYLAT = 14;
constexpr int kLITFLT = 72;
constexpr int kDEPARE = 41;
constexpr int kAIRARE = 4;
constexpr int kCOALNE = 29;
constexpr int kCATAIR = 8;
constexpr int kCATCOA = 15;

// The unit code has to match the attribute: 10 makes the number seconds and 7 nautical miles.
// Neither follows the user's depth unit.
PltkObjectDescrItem Period(float s) { return Re(kLcrSIGPER, s, 10); }
PltkObjectDescrItem Range(float nm) { return Re(kLcrVALNMR, nm, 7); }

// One object and the exact sentence expected for it. The object item comes first in items and its
// attributes follow; what only labels a failure.
struct Case {
    const char* what;
    int32_t language;
    Items items;
    const char* sentence;
};

// Builds a new ruler and a default context on each call, so no language or unit setting can leak
// from one row to the next. The master field alone picks between the two entry points of the
// ruler.
std::string Explain(int32_t language, const PltkObjDescr& d) {
    LucidorRuler ruler;
    ruler.SetLanguageCode(language);
    PltkChartCtx ctx;
    return d.master != 0 ? ruler.MasterSlaveObject(ctx, d) : ruler.SingleObject(ctx, d);
}

// Leaves master at its default, which sends Explain to SingleObject. EXPECT_EQ does not stop the
// loop, so one run reports all the rows that a change has broken.
void RunSingle(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        PltkObjDescr d;
        d.items = c.items;
        EXPECT_EQ(Explain(c.language, d), c.sentence) << c.what;
    }
}

// The character decides first: without one the sentence is just "light", whatever else is known.
// Character 1, fixed, ignores the period. With another character, colours allow period and range
// in any combination, but without colours the range is dropped: character 2, period 4 and range 3
// give only "flashing light with a period of 4 seconds".
TEST(LucidorRulesTest, LightDecisionTable) {
    const int L = kLcrLIGHTS;
    // A colour list that is present but empty is not the same as no list. It abandons the phrase
    // for the class description, as in "Light: Nab", while a missing list still gives "flashing
    // light". A list holding an unknown colour such as 14 keeps the phrase and merely loses the
    // colour word.
    RunSingle({
        {"character, colours, period, range",
         EN,
         {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {3}), Period(4), Range(3)},
         "red flashing light with a period of 4 seconds and a range of 3 miles"},
        {"character, colours, period",
         EN,
         {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {3}), Period(4)},
         "red flashing light with a period of 4 seconds"},
        {"character, colours, range (not the period form)",
         EN,
         {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {3}), Range(3)},
         "red flashing light with a range of 3 miles"},
        {"character, colours",
         EN,
         {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {3})},
         "red flashing light"},
        {"character, empty colour list",
         EN,
         {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {}), Period(4), Name("Nab")},
         "Light: Nab"},
        {"character, period",
         EN,
         {Obj(L), En(kLcrLITCHR, 2), Period(4), Range(3)},
         "flashing light with a period of 4 seconds"},
        {"character only", EN, {Obj(L), En(kLcrLITCHR, 2), Range(3)}, "flashing light"},
        {"fixed, colours, range",
         EN,
         {Obj(L), En(kLcrLITCHR, 1), Li(kLcrCOLOUR, {3}), Period(4), Range(3)},
         "red fixed light with a range of 3 miles"},
        {"fixed, colours",
         EN,
         {Obj(L), En(kLcrLITCHR, 1), Li(kLcrCOLOUR, {3}), Period(4)},
         "red fixed light"},
        {"fixed, empty colour list", EN, {Obj(L), En(kLcrLITCHR, 1), Li(kLcrCOLOUR, {})}, "Light"},
        {"fixed without colours", EN, {Obj(L), En(kLcrLITCHR, 1), Range(3)}, "fixed light"},
        {"no character", EN, {Obj(L), Li(kLcrCOLOUR, {3}), Period(4), Range(3)}, "light"},
        // A value outside its phrase group gives no word.
        {"character 22", EN, {Obj(L), En(kLcrLITCHR, 22)}, "light"},
        {"character 30", EN, {Obj(L), En(kLcrLITCHR, 30)}, "light"},
        {"colour 14", EN, {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {14})}, "flashing light"},
    });
}

// These languages have their own word order, with the noun first, then the character, then the
// colours joined by hyphens. Colour words agree with the noun, so colour 3 is "rossa" for a buoy
// but "rosso" for a daymark. Reusing one adjective form for all the classes would break these
// rows.
TEST(LucidorRulesTest, ItalianAndSpanishSentences) {
    const int L = kLcrLIGHTS;
    // Numbers go through the same format as elsewhere: 10.05 miles prints as 10, and 2.5 seconds
    // brings its own leading space, which explains the double space after "periodo". Values past
    // the end of a list give no words: topmark shape 34 leaves "Miraglio." and cardinal category 5
    // leaves an empty sentence. Spanish literals are split after \xB1 where the next letter is a,
    // which would otherwise extend the escape.
    RunSingle({
        {"flashing, two colours, period, range",
         IT,
         {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {1, 3}), Period(5), Range(12)},
         "luce lampeggiante bianca-rossa di periodo 5 secondi e portata 12 miglia"},
        {"fixed, range under 0.1 of a whole",
         IT,
         {Obj(L), En(kLcrLITCHR, 1), Li(kLcrCOLOUR, {1, 3}), Range(10.05f)},
         "luce fissa bianca-rossa di portata 10 miglia"},
        {"period with a decimal",
         IT,
         {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {1}), Period(2.5)},
         "luce lampeggiante bianca di periodo  2.5 secondi"},
        {"character, period",
         IT,
         {Obj(L), En(kLcrLITCHR, 8), Period(6)},
         "luce intermittente di periodo 6 secondi"},
        {"character 25", IT, {Obj(L), En(kLcrLITCHR, 25)}, "luce scintillante e a lampi lunghi"},
        {"fixed without colours", IT, {Obj(L), En(kLcrLITCHR, 1)}, "luce fissa"},
        {"no character", IT, {Obj(L)}, "luce"},
        {"buoy",
         IT,
         {Obj(kBOYLAT), Li(kLcrCOLOUR, {3}), En(kLcrBOYSHP, 2), Name("Nab")},
         "boa laterale (forma cilindrica) rossa \"Nab\""},
        {"beacon",
         IT,
         {Obj(7), Li(kLcrCOLOUR, {4, 1}), En(kLcrBCNSHP, 3)},
         "meda laterale (con forma a dromo) verde-bianca"},
        {"daymark", IT, {Obj(kLcrDAYMAR), Li(kLcrCOLOUR, {3})}, "segnalamento diurno rosso"},
        {"bell", IT, {Obj(kLcrFOGSIG), En(kLcrCATFOG, 7)}, "segnale da nebbia a campana"},
        {"fog signal without kind", IT, {Obj(kLcrFOGSIG)}, "segnale da nebbia"},
        {"topmark",
         IT,
         {Obj(kLcrTOPMAR), Li(kLcrCOLOUR, {2}), En(kLcrTOPSHP, 3)},
         "Miraglio nero; forma: sfera."},
        {"topmark 33", IT, {Obj(kLcrTOPMAR), En(kLcrTOPSHP, 33)}, "MiraglioOther Info."},
        {"topmark 34", IT, {Obj(kLcrTOPMAR), En(kLcrTOPSHP, 34)}, "Miraglio."},
        {"single cardinal buoy", IT, {Obj(kLcrBOYCAR), En(kLcrCATCAM, 1)}, "Passa a nord"},
        {"flashing, period, range",
         ES,
         {Obj(L), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {1}), Period(5), Range(12)},
         "una luz de destellos blanca con periodo de 5 segundos y alcance de 12 millas"},
        {"fixed with range",
         ES,
         {Obj(L), En(kLcrLITCHR, 1), Li(kLcrCOLOUR, {3}), Range(8)},
         "una luz fija roja con alcance de 8 millas"},
        {"fixed without colours", ES, {Obj(L), En(kLcrLITCHR, 1)}, "una luz fija"},
        {"character only", ES, {Obj(L), En(kLcrLITCHR, 4)}, "una luz centelleante"},
        {"no character", ES, {Obj(L), Li(kLcrCOLOUR, {1})}, "una luz"},
        {"topmark",
         ES,
         {Obj(kLcrTOPMAR), Li(kLcrCOLOUR, {2, 13}), En(kLcrTOPSHP, 3)},
         "marca de tope negra-rosa; forma: esfera."},
        {"buoy", ES, {Obj(13), Li(kLcrCOLOUR, {2, 3})}, "boya de precauci\xC3\xB3n negra-roja"},
        {"cardinal with CATCAM 61", ES, {Obj(kLcrBOYCAR), En(kLcrCATCAM, 61)}, ""},
        {"cardinal with CATCAM 5", IT, {Obj(kLcrBOYCAR), En(kLcrCATCAM, 5)}, ""},
        {"siren",
         ES,
         {Obj(kLcrFOGSIG), En(kLcrCATFOG, 3)},
         "tipo de se\xC3\xB1"
         "al de niebla de sirena"},
    });
}

// The usual shape is class description, " - ", attribute texts joined by commas, then ": " and the
// name. The first attribute text starts with a capital and later ones are lowered, as in
// "Anchoring prohibited, deep water anchorage". Some classes, such as cranes and moorings, drop
// the class description and let the category speak for the object.
TEST(LucidorRulesTest, SingleObjectRules) {
    // Shared by the obstruction and wreck rows. A wreck without a category ignores it and stays
    // "Wreck", while an obstruction prints it among its attributes.
    const PltkObjectDescrItem depth = Re(kLcrVALSOU, 4.0f, 2);
    // Several rows pin a choice between two forms. An obstruction whose category list starts with
    // 14 loses class, category and name, and gives water level and depth only. Road category 8
    // shows the street text, and falls back to "Road: A1" when there is none. Spaces count too: in
    // "Cafe  - Rome " the missing phone and postal code each leave their space behind, so trimming
    // the result would change the text.
    RunSingle({
        {"meta object", EN, {Obj(85), Name("x")}, ""},
        {"code 0", EN, {Obj(0)}, "Invalid feature"},
        {"code 221", EN, {Obj(221)}, "Unknown code"},
        {"code 180", EN, {Obj(180), Name("x")}, ": x"},
        {"lateral buoy without colours", EN, {Obj(kBOYLAT), Name("Nab")}, "Buoy, lateral: Nab"},
        {"lateral buoy with empty colours",
         EN,
         {Obj(kBOYLAT), Li(kLcrCOLOUR, {})},
         "Buoy, lateral"},
        {"buoy colour 14", EN, {Obj(kBOYLAT), Li(kLcrCOLOUR, {14})}, "lateral buoy"},
        {"cardinal without category", EN, {Obj(kLcrBCNCAR)}, "Beacon, cardinal"},
        {"topmark without shape", EN, {Obj(kLcrTOPMAR), Li(kLcrCOLOUR, {2})}, ""},
        {"topmark shape 34", EN, {Obj(kLcrTOPMAR), En(kLcrTOPSHP, 34)}, "topmark."},
        {"anchorage, category only",
         EN,
         {Obj(kLcrACHARE), En(kLcrCATACH, 1)},
         "Anchorage area - Unrestricted anchorage"},
        {"anchorage, restriction and category",
         EN,
         {Obj(kLcrACHARE), Li(kLcrRESTRN, {1}), En(kLcrCATACH, 2), Name("A")},
         "Anchorage area - Anchoring prohibited, deep water anchorage: A"},
        {"restricted area: category then every speed value",
         EN,
         {Obj(kLcrRESARE), Li(kLcrCATREA, {4}), Li(kLcrSPDARE, {1, 2})},
         "Restricted area - Nature reserve, unknown, unknown"},
        {"restricted area: restriction then the speed values",
         EN,
         {Obj(kLcrRESARE), Li(kLcrRESTRN, {7}), Li(kLcrSPDARE, {1, 2})},
         "Restricted area - Entry prohibited, unknown, unknown"},
        {"restricted area: speed values alone",
         EN,
         {Obj(kLcrRESARE), Li(kLcrSPDARE, {1})},
         "Restricted area - Unknown"},
        {"restricted area without attributes", EN, {Obj(kLcrRESARE)}, "Restricted area"},
        {"obstruction",
         EN,
         {Obj(kLcrOBSTRN), Li(kLcrCATOBS, {6}), depth, En(kLcrWATLEV, 3), Name("X")},
         "Obstruction - Foul area, value of sounding:4 m, always under water/submerged: X"},
        {"obstruction of category 14",
         EN,
         {Obj(kLcrOBSTRN), Li(kLcrCATOBS, {14, 1}), depth, En(kLcrWATLEV, 3), Name("X")},
         "Always under water/submerged - 4 m"},
        {"wreck without category", EN, {Obj(kLcrWRECKS), depth}, "Wreck"},
        {"wreck", EN, {Obj(kLcrWRECKS), En(kLcrCATWRK, 2)}, "Wreck - Dangerous wreck"},
        {"bridge",
         EN,
         {Obj(kLcrBRIDGE), Re(kLcrVERCLR, 12.34f, 2), Re(kLcrHORCLR, 20.0f, 2)},
         "Bridge - Vertical clearance:12.3 m, horizontal clearance:20 m"},
        {"bridge without clearance", EN, {Obj(kLcrBRIDGE), Name("Tower")}, "Bridge: Tower"},
        {"overhead cable",
         EN,
         {Obj(25), Re(kLcrVERCLR, 30.0f, 2)},
         "Cable, overhead - Vertical clearance:30 m"},
        {"overhead cable without clearance", EN, {Obj(25)}, "Cable, overhead"},
        {"depth area",
         EN,
         {Obj(kDEPARE), Re(kLcrDRVAL1, 2.0f, 2), Re(kLcrDRVAL2, 5.0f, 2)},
         "Depth area (2-5 m)"},
        {"depth area without depths", EN, {Obj(kDEPARE)}, "Depth area"},
        {"depth contour", EN, {Obj(kLcrDEPCNT), Re(kLcrVALDCO, 10.0f, 2)}, "Depth contour (10 m)"},
        {"land elevation",
         EN,
         {Obj(kLcrLNDELV), Re(kLcrELEVAT, 300.0f, 2), En(kLcrHUNITS, 1)},
         " (300 Metres m)"},
        {"swept area without depth", EN, {Obj(kLcrSWPARE)}, "Swept Area"},
        {"sounding", EN, {Obj(kLcrSOUNDG), Re(kLcrVALSOU, 12.0f, 2)}, "Sounding (12 m)"},
        {"building with function",
         EN,
         {Obj(kLcrBUISGL), En(kLcrFUNCTN, 5), Name("St Mary")},
         "Hospital: St Mary"},
        {"building without function",
         EN,
         {Obj(kLcrBUISGL), Name("St Mary")},
         "Building, single: St Mary"},
        {"crane", EN, {Obj(kLcrCRANES), En(kLcrCATCRN, 3)}, "Sheerlegs"},
        {"mooring", EN, {Obj(kLcrMORFAC), En(kLcrCATMOR, 3)}, "Bollard"},
        {"landmark with category",
         EN,
         {Obj(kLcrLNDMRK), Li(kLcrCATLMK, {3}), Li(kLcrFUNCTN, {5})},
         "Chimney - Hospital"},
        {"landmark without category",
         EN,
         {Obj(kLcrLNDMRK), Li(kLcrFUNCTN, {5})},
         "Landmark - Hospital"},
        {"light float", EN, {Obj(kLITFLT), Name("Nore")}, "Light float: Nore"},
        {"category-only class", EN, {Obj(kAIRARE), En(kCATAIR, 2)}, "Civil aeroplane airport"},
        {"category-only class without it", EN, {Obj(kAIRARE)}, "Airport / airfield"},
        {"class and attribute", EN, {Obj(kCOALNE), En(kCATCOA, 1)}, "Coastline - Steep coast"},
        {"conveyor", EN, {Obj(kLcrCONVYR), En(16, 1)}, "Aerial cableway (telepheric)"},
        {"route with name", EN, {Obj(kLcrRCRTCL), Name("Alpha")}, "Route \"Alpha\""},
        {"route", EN, {Obj(kLcrRCRTCL)}, "Route"},
        {"road of category 8 reads its street",
         EN,
         {Obj(kLcrROAEDG), En(kLcrCATROA, 8), Tx(kLcrONSTRT, "Main St")},
         "Main St"},
        {"road of category 8 without street",
         EN,
         {Obj(kLcrROAEDG), En(kLcrCATROA, 8), Name("A1")},
         "Road: A1"},
        {"road without category or name", EN, {Obj(kLcrROAEDG)}, ""},
        {"road without category", EN, {Obj(kLcrROAEDG), Name("A1")}, "Road: A1"},
        {"contact: name and city",
         EN,
         {Obj(kLcrPSGIIO), Name("Cafe"), Tx(kLcrCITYNM, "Rome")},
         "Cafe  - Rome "},
        {"contact: everything",
         EN,
         {Obj(kLcrPSGIIO), Name("Cafe"), Tx(kLcrTELNUM, "555"), Tx(kLcrZIPCDE, "00100"),
          Tx(kLcrSTRNAM, "Via Roma"), Tx(kLcrCITYNM, "Rome"), Tx(kLcrCOUNTY, "RM"),
          Tx(kLcrSTANAM, "Lazio"), Tx(kLcrNATION, "IT")},
         "Cafe 555 - Via Roma Rome Lazio RM IT 00100"},
        {"contact: phone only", EN, {Obj(kLcrPSGIIO), Tx(kLcrTELNUM, "555")}, "555"},
        {"annotation", EN, {Obj(kLcrANNOTE), Name("Hello")}, "Hello"},
        {"annotation without text", EN, {Obj(kLcrANNOTE)}, ""},
        {"rock in Italian", IT, {Obj(kLcrUWTROC)}, "Scogli"},
        {"rock in Spanish", ES, {Obj(kLcrUWTROC), Re(kLcrVALSOU, 2.0f, 2)}, "Rocas (2 m)"},
    });
}

// Calls the table-driven rules directly, without the class dispatch that SingleObject does first,
// to fix what each of them answers for a class it does not handle.
TEST(LucidorRulesTest, ProcessTablesAnswerOnlyTheirClasses) {
    LucidorRuler ruler;
    ruler.SetLanguageCode(EN);
    PltkChartCtx ctx;
    PltkObjDescr d;
    // This list describes a shoreline construction throughout the next checks, although most of
    // them pass the lights class. The class argument selects the table entry; the object item in
    // the list does not override it.
    d.items = {Obj(kLcrSLCONS), En(kLcrCATSLC, 1)};
    EXPECT_EQ(ruler.process_rule21_22_Objects(ctx, kLcrSLCONS, d),
              lcr_ch2_GetAttributeEnumText(ruler, kLcrCATSLC, 1));
    // An empty string means that the rule has nothing to say about the class. A caller cannot tell
    // this from a sentence that came out empty.
    EXPECT_EQ(ruler.process_rule21_22_Objects(ctx, kLcrLIGHTS, d), "");
    EXPECT_EQ(ruler.process_rule25_26_Objects(ctx, kLcrLIGHTS, d), "");
    EXPECT_EQ(ruler.process_rule28_Objects(ctx, kLcrLIGHTS, d), "");
    EXPECT_EQ(ruler.process_rule31_Objects(ctx, kLcrLIGHTS, d), "");
    EXPECT_EQ(ruler.process_rule32_Objects(ctx, kLcrLIGHTS, d), "");
    // Rules 33 and 34 fall back to the class's short description.
    EXPECT_EQ(ruler.process_rule33_Objects(ctx, kLcrLIGHTS, d), "Light");
    EXPECT_EQ(ruler.process_rule34_Objects(ctx, kLcrLIGHTS, d), "Light");
    // For a class it does handle, rule 33 puts the category text after the description, while rule
    // 21/22 above returned the category text alone.
    EXPECT_EQ(ruler.process_rule33_Objects(ctx, kLcrSLCONS, d),
              "Shoreline Construction - " + lcr_ch2_GetAttributeEnumText(ruler, kLcrCATSLC, 1));
    // An attribute item of code 0 never stands in for "no attribute".
    d.items = {Obj(kLcrLIGHTS), En(0, 1)};
    EXPECT_EQ(ruler.process_rule33_Objects(ctx, kLcrLIGHTS, d), "Light");
}

// ---- master/slave

Items LightItems() { return {Obj(kLcrLIGHTS), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {1})}; }
// Category 7 is the bell, so the composite sentences carry "a bell as fog signal" whenever this
// slave is present.
Items BellItems() { return {Obj(kLcrFOGSIG), En(kLcrCATFOG, 7)}; }
// Colour 2 and shape 3 give "Black topmark; shape: sphere." in English. The colour differs from
// that of the light and of the buoy on purpose of the checks: a value read from the wrong object
// shows up as a wrong word.
Items TopmarkItems() { return {Obj(kLcrTOPMAR), Li(kLcrCOLOUR, {2}), En(kLcrTOPSHP, 3)}; }

// Builds a composite as one flat list: the master's items, then those of each slave, each group
// opened by its own object item. A light float with all three slaves has 1 + 3 + 2 + 3 = 9 items
// and a slaveCount of 3.
PltkObjDescr Composite(Items master, bool light, bool fog, bool topmark) {
    PltkObjDescr d;
    d.master = 1;
    d.items = std::move(master);
    // The order here is the order of the groups in the list: light, fog signal, topmark. The
    // sentences name them in the same order.
    const std::pair<bool, Items> slaves[] = {
        {light, LightItems()}, {fog, BellItems()}, {topmark, TopmarkItems()}};
    for (const auto& [present, items] : slaves) {
        if (present) {
            d.items.insert(d.items.end(), items.begin(), items.end());
            // Counts slave objects, not the items they bring along.
            ++d.slaveCount;
        }
    }
    // The flags repeat what the list already holds. Both must describe the same slaves, so they
    // are set from the same arguments that chose the groups.
    d.hasLight = light;
    d.hasFogSignal = fog;
    d.hasTopmark = topmark;
    return d;
}

// Light and fog signal share one clause, joined by "and", while a topmark gets a sentence of its
// own. Cardinal masters instead open with the side to pass on, such as "Keep North.", and then
// describe the buoy and its signals without any topmark part.
TEST(LucidorRulesTest, MasterSlaveRules) {
    // The three flags go straight to Composite, so a row states which slaves exist and never lists
    // their items.
    struct MsCase {
        const char* what;
        int32_t language;
        Items master;
        bool light, fog, topmark;
        const char* sentence;
    };
    // The underscore is there because float is a keyword. This master has no attributes, so
    // differences between its rows come from the slaves alone.
    const Items float_ = {Obj(kLITFLT)};
    // Red master, white light and black topmark: the list then holds three colour items. Each part
    // of the sentence has to take the one from its own group, or the buoy row below would mix the
    // colours.
    const Items buoy = {Obj(kBOYLAT), Li(kLcrCOLOUR, {3}), En(kLcrBOYSHP, 2)};
    const Items cardinal = {Obj(kLcrBOYCAR), En(kLcrCATCAM, 1), Name("Nab")};
    // Rows 01 to 08 run through all eight combinations of the three flags: three slaves, then the
    // pairs, then single ones, with 08 having none. Even 08 ends with a full stop, which
    // SingleObject does not add. A cardinal buoy with nothing but a topmark stops after "Keep
    // North.", without its name.
    const MsCase kCases[] = {
        {"01", EN, float_, true, true, true,
         "Light float having white flashing light and a bell as fog signal. Black topmark; "
         "shape: sphere."},
        {"02", EN, float_, true, false, true,
         "Light float having white flashing light. Black topmark; shape: sphere."},
        {"03", EN, float_, false, true, true,
         "Light float having a bell as fog signal. Black topmark; shape: sphere."},
        {"04", EN, float_, true, true, false,
         "Light float having white flashing light and a bell as fog signal."},
        {"05", EN, float_, true, false, false, "Light float having white flashing light."},
        {"06", EN, float_, false, true, false, "Light float having a bell as fog signal."},
        {"07", EN, float_, false, false, true, "Light float. Black topmark; shape: sphere."},
        {"08", EN, float_, false, false, false, "Light float."},
        {"lateral buoy with light and topmark", IT, buoy, true, false, true,
         "boa laterale (forma cilindrica) rossa con luce lampeggiante bianca. Miraglio nero; "
         "forma: sfera."},
        {"04 in Spanish", ES, float_, true, true, false,
         "Light float habiente una luz de destellos blanca y tipo de se\xC3\xB1"
         "al de niebla de campana."},
        {"cardinal master with light: no topmark part", EN, cardinal, true, false, true,
         "Keep North. Cardinal buoy \"Nab\" having white flashing light."},
        {"cardinal master in Italian", IT, cardinal, true, false, false,
         "Passa a nord. Boa cardinale \"Nab\" con luce lampeggiante bianca."},
        {"cardinal buoy with only a topmark", EN, cardinal, false, false, true, "Keep North."},
        {"cardinal beacon with a fog signal",
         EN,
         {Obj(kLcrBCNCAR), En(kLcrCATCAM, 4)},
         false,
         true,
         false,
         "Keep West. Cardinal buoy having a bell as fog signal."},
    };
    for (const MsCase& c : kCases) {
        // Composite sets master to 1, so Explain takes the MasterSlaveObject path for all of these
        // rows, including those without slaves.
        EXPECT_EQ(Explain(c.language, Composite(c.master, c.light, c.fog, c.topmark)), c.sentence)
            << c.what;
    }
}

// Covers states that the table above cannot express, because Composite gives its topmark both a
// colour and a shape.
TEST(LucidorRulesTest, MasterSlaveEdges) {
    LucidorRuler ruler;
    ruler.SetLanguageCode(EN);
    PltkChartCtx ctx;
    // A topmark without a shape still gets its separator.
    PltkObjDescr d = Composite({Obj(kLITFLT)}, false, false, false);
    // Adds a topmark group consisting of its object item alone, then updates flag and count by
    // hand to keep them in step with the list.
    d.items.push_back(Obj(kLcrTOPMAR));
    d.hasTopmark = 1;
    d.slaveCount = 1;
    // The trailing space is part of the result: the separator is written because a topmark exists,
    // before it is known that its text is empty.
    EXPECT_EQ(ruler.MasterSlaveObject(ctx, d), "Light float. ");
    // Called directly with a composite that has no slaves at all. The closing words therefore come
    // from the rule itself and not from the items.
    EXPECT_EQ(ruler.masterslave_object_rule09(ctx, Composite({Obj(kLITFLT)}, false, false, false)),
              "Light float. Point of Interest - Wreck");
    // The two searches are separate lists: a wreck can be a master, a fog signal can't, and a
    // lateral buoy is not accepted as a slave.
    EXPECT_TRUE(lcr_SearchMasterObject(kLcrWRECKS));
    EXPECT_FALSE(lcr_SearchMasterObject(kLcrFOGSIG));
    EXPECT_TRUE(lcr_SearchSlaveObject(kLcrPOIWRK));
    EXPECT_TRUE(lcr_SearchSlaveObject(kLcrLIGHTS));
    EXPECT_FALSE(lcr_SearchSlaveObject(kBOYLAT));
}

// ---- languages and tables

TEST(LucidorRulesTest, LanguagesChooseTablesAndRuleSets) {
    // Starts without a SetLanguageCode call, so the next check fixes English as the language of a
    // new ruler.
    LucidorRuler ruler;
    EXPECT_EQ(ruler.GetLanguageCode(), kLucidorEnglish);
    PltkObjDescr light;
    light.items = {Obj(kLcrLIGHTS), En(kLcrLITCHR, 2), Li(kLcrCOLOUR, {3}), Period(4)};
    // Taken from the ruler instead of written out, since the point below is that other languages
    // give the same sentence as English.
    const std::string english = Explain(EN, light);
    // Danish: English word order with the Danish phrase table (English texts).
    EXPECT_EQ(Explain(kLucidorDanish, light), english);
    EXPECT_EQ(ruler.SetLanguageCode(kLucidorDanish), 1);
    EXPECT_EQ(ruler.GetLangString(2), "light");
    // Japanese has no tables: English throughout, the code kept as given.
    ruler.SetLanguageCode(kLucidorJapanese);
    // The ruler reports the code it was given, not the language it fell back to. Code that wants
    // to know which texts are in use has to look at the tables.
    EXPECT_EQ(ruler.GetLanguageCode(), kLucidorJapanese);
    EXPECT_EQ(Explain(kLucidorJapanese, light), english);
    // These compare table addresses, not contents: the fallback must be the English table itself
    // and not a copy of it.
    EXPECT_EQ(lcr_tlangGetLangTable(kLucidorJapanese), lcr_engTable);
    EXPECT_EQ(lcr_s57GetLangTable(kLucidorJapanese), lcr_engSystemTextResourcesTable);
    // Tables fall back one by one. Italian has its own phrase table, yet its attribute names come
    // from the English one.
    EXPECT_EQ(lcr_attrGetLangTable(kLucidorItalian), lcr_engAttributeTable);
    EXPECT_EQ(lcr_tlangGetLangTable(kLucidorItalian), lcr_itaTable);
    EXPECT_EQ(lcr_tlangGetLangTable(kLucidorSpanish), lcr_spaTable);
    // Indexes outside a table give an empty string rather than a read beyond it. The row counts
    // used below are the nearest such case, one past the last row.
    EXPECT_EQ(ruler.GetLangString(198), "");
    EXPECT_EQ(ruler.GetLangString(-1), "");
    EXPECT_EQ(ruler.GetLangSystemTextResourcesString(kLucidorSystemTextRows), "");
    EXPECT_EQ(ruler.GetLangAttributeString(kLucidorAttributeRows), "");

    struct Row {
        int32_t language;
        const char* notAvailable;
        const char* unknown;
        const char* error;
    };
    // Three kinds of missing text must stay apart: a value marked as not available, a value or
    // attribute that is unknown, and a value the catalogue lists without a name.
    const Row kRows[] = {
        {EN, "Data not available", "Unknown", "ERROR TEXT (ENGLISH)"},
        {IT, "Nessun dato disponibile", "Sconosciuto", "ERRORE NEL TESTO (ITALIANO)"},
        {ES, "Datos no disponibles", "Desconocido", "ERROR TEXTO (ESPA\xC3\x91OL)"},
    };
    // One ruler is reused for the three languages, so this also checks that a switch replaces the
    // texts of the language before it.
    for (const Row& r : kRows) {
        ruler.SetLanguageCode(r.language);
        // Value 255 is answered as "not available", while 9, which is merely not a known buoy
        // shape, is "unknown".
        EXPECT_EQ(lcr_ch2_GetAttributeEnumText(ruler, kLcrBOYSHP, 255), r.notAvailable);
        EXPECT_EQ(lcr_ch2_GetAttributeEnumText(ruler, kLcrBOYSHP, 9), r.unknown);
        EXPECT_EQ(lcr_GetExtendS57AttributeEncodingText(ruler, 270), r.unknown);
        // CATREA 2 has no name in the catalogue: the language's error text.
        PltkObjectDescrItem unnamed = En(kLcrCATREA, 2);
        EXPECT_EQ(lcr_getstring_from_attrib_value(PltkChartCtx(), ruler, unnamed, true), r.error);
    }
}

// The text functions reach these tables by position. A row inserted or removed would shift the
// ones after it and silently give wrong words, so a few positions are pinned along the tables.
TEST(LucidorRulesTest, CodeTablesKeepTheirFixedPositions) {
    struct Pin {
        int attribute;
        char type;
        int first;
        int count;
    };
    // Each row gives the type letter, the first position and the number of values. Colour is a
    // list and has type L, while the single-valued attributes have E. The count matches the last
    // named value: light character has 29, and value 29 is still found below.
    const Pin kPins[] = {{kLcrCOLOUR, 'L', 953, 13},
                         {kLcrLITCHR, 'E', 1290, 29},
                         {kLcrTOPSHP, 'E', 1876, 33},
                         {kLcrCATCAM, 'E', 195, 4}};
    for (const Pin& p : kPins) {
        const LcrAttributeEncoding& r = lcr_sglAttributeEncodingTable[p.attribute];
        EXPECT_EQ(r.type, p.type) << p.attribute;
        EXPECT_EQ(r.first, p.first) << p.attribute;
        EXPECT_EQ(r.count, p.count) << p.attribute;
        // Each row stores its own attribute code, which proves that the table can be indexed by
        // code without a search.
        EXPECT_EQ(r.index, static_cast<uint32_t>(p.attribute));
    }
    const LcrAttributeEncoding& valsou = lcr_sglAttributeEncodingTable[kLcrVALSOU];
    EXPECT_EQ(valsou.type, 'M');
    // Unit 2 is metres on the item scale, the same code that the sounding items in these tests
    // carry.
    EXPECT_EQ(valsou.unit, 2);
    EXPECT_EQ(valsou.kind, 2);
    EXPECT_EQ(valsou.first, 100);
    EXPECT_EQ(lcr_sglAttributeEncodingTable[kLcrSIGPER].unit, 10);
    EXPECT_EQ(lcr_sglAttributeEncodingTable[kLcrSIGPER].first, 100);
    // Code 0 has a row of its own with six blanks for the acronym, so real attributes can sit at
    // the position equal to their code.
    EXPECT_STREQ(lcr_sglAttributeEncodingTable[0].acronym, "      ");
    EXPECT_STREQ(lcr_sglAttributeEncodingTable[269].acronym, "atedsp");

    // The first 18 entries count from 1, so entry 0 holds 1 and entry 17 holds 18. The four
    // entries after them must be 0.
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(lcr_SystemTextResourcesLL[i], i + 1) << i;
    }
    for (int i = 18; i < 22; ++i) {
        EXPECT_EQ(lcr_SystemTextResourcesLL[i], 0) << i;
    }
    struct RowText {
        int row;
        const char* text;
    };
    // Some of these are texts the rules fall back on: "Invalid feature" is what class code 0
    // gives, "Unknown code" what 221 gives, and "Rocks" what a rock without a water level gives.
    const RowText kRows[] = {{0, ""},
                             {4, "Stake, pole, perch, post"},
                             {5, "Withy"},
                             {1201, "Invalid feature"},
                             {1375, "Unknown code"},
                             {1407, "Rocks"},
                             {2569, "Mountain Peak"},
                             {2575, "Route"}};
    for (const RowText& r : kRows) {
        EXPECT_STREQ(lcr_engSystemTextResourcesTable[r.row], r.text) << r.row;
    }
    LucidorRuler ruler;
    ruler.SetLanguageCode(EN);
    EXPECT_EQ(lcr_ch2_GetAttributeEnumText(ruler, kLcrCOLOUR, 3), "Red");
    EXPECT_EQ(lcr_ch2_GetAttributeEnumText(ruler, kLcrLITCHR, 29),
              "Fixed and alternating flashing");
    EXPECT_EQ(lcr_ch2_GetAttributeEnumText(ruler, kLcrCATCAM, 4), "West cardinal mark");
    EXPECT_EQ(lcr_ch2_GetS57CodeTextShortDescription(ruler, 212), "Suitable Navigational Purpose");
    // Code 160 lies between codes that have a description and still has none, so an empty result
    // does not mean that the code is past the end. A caller must be ready for it at any code.
    EXPECT_EQ(lcr_ch2_GetS57CodeTextShortDescription(ruler, 160), "");
    EXPECT_EQ(lcr_ch2_GetS57CodeTextShortDescription(ruler, 222), "");
    EXPECT_EQ(lcr_ch2_GetS57CodeTextShortDescription(ruler, -1), "");
    EXPECT_EQ(lcr_ch2_GetResourceTextSystem(ruler, kLucidorTextNumberCount), "");

    struct Layer {
        int object;
        int layer;
    };
    // 255 is the answer for a code without a layer, be it 0, negative, past the end or a gap such
    // as 160 next to 159. Several classes may share a layer, as 5 and 71 do with 88, so the
    // mapping can't be reversed.
    const Layer kLayers[] = {{0, 255},   {1, 12},    {5, 88},    {71, 88},   {81, 76},
                             {212, 76},  {78, 68},   {159, 176}, {160, 255}, {199, 255},
                             {217, 196}, {218, 255}, {-3, 255}};
    for (const Layer& l : kLayers) {
        EXPECT_EQ(lcr_GetLayerCodeFromS57Code(l.object), l.layer) << l.object;
    }
}

// The unit index comes from the item, so one without a label has to be handled. The number is kept
// and only the label stays empty: 2.5 with unit 13 gives "2.5" and "".
TEST(LucidorRulesTest, UnitIndexBeyondTheLabelTableGivesNoLabel) {
    for (int unit = 13; unit <= 15; ++unit) {
        PltkChartCtx ctx;
        std::string value, label;
        lcr_ConvertUnits(ctx, Re(kLcrSIGPER, 2.5f, unit), value, label);
        EXPECT_EQ(value, "2.5") << unit;
        EXPECT_EQ(label, "") << unit;
    }
    EXPECT_STREQ(lcr_GetsPlUnitLabel(13), "");
    EXPECT_STREQ(lcr_GetsPlUnitLabel(-1), "");
    // Index 12 is the last one with a label, so together with the check on 13 this pins the upper
    // limit exactly.
    EXPECT_STREQ(lcr_GetsPlUnitLabel(12), "Hz");
}

}  // namespace lucidor_rules_test
}  // namespace Orvane
