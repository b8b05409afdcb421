// The built-in object class, attribute and layer tables and their look-ups.

#include <gtest/gtest.h>

#include <string>

#include "engine/chartlib/reader/ch2_object_codes.h"

namespace {

// Checks the built-in object class, attribute and layer tables through their look-up functions,
// with no chart loaded. Several tests walk a local table of cases and print the case on failure;
// others sweep whole tables for rules that each row must keep. Three kinds of number appear and
// must not be mixed: table rows, the class codes stored in those rows, and layer numbers. Str
// keeps a null pointer apart from an empty text, since many look-ups use the two for different
// answers, and it keeps null away from the std::string constructor.
std::string Str(const char* s) { return s != nullptr ? std::string(s) : std::string("<null>"); }

// "DEPAREXX" finds 41 because its first six characters match, while "DEP" is too short to match. A
// miss, an empty text and null all give 0, so 0 cannot serve as a class code.
TEST(ObjectCodes, ClassCodeFromAcronym_IgnoresCaseAndUsesSixCharacters) {
    struct Case {
        const char* acronym;
        int code;
    };
    // C_ASSO and C_AGGR show that the answer is the code stored in the row and not the row's
    // index: C_ASSO sits in row 20 but gives 21.
    const Case kCases[] = {
        {"DEPARE", 41}, {"depare", 41}, {"DePaRe", 41},  {"DEPAREXX", 41}, {"C_ASSO", 21},
        {"C_AGGR", 20}, {"ACHARE", 1},  {"WRECKS", 159}, {"annote", 220},  {"PANPHO", 215},
        {"XXXXXX", 0},  {"DEP", 0},     {"", 0},         {nullptr, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(GetS57CodeNumberFromText(c.acronym), c.code) << Str(c.acronym);
    }
}

// DEPARE has base layer 36, so type 2 gives 38. A miss gives plain 0 and not 0 plus the type, as
// NOSUCH with type 2 shows.
TEST(ObjectCodes, LayerNumberFromAcronym_AddsTheLayerType) {
    EXPECT_EQ(GetS57CodeLayerNumberFromText("DEPCNT", 1), 37);
    EXPECT_EQ(GetS57CodeLayerNumberFromText("DEPARE", 2), 38);
    EXPECT_EQ(GetS57CodeLayerNumberFromText("proute", 0), 200);
    EXPECT_EQ(GetS57CodeLayerNumberFromText("NOSUCH", 2), 0);

    // The start value 99 occurs in no expected result, so the checks prove that the call writes
    // both outputs. The miss that follows must clear them to 0 and not leave 71 and 88 standing.
    unsigned char code = 99;
    unsigned char layer = 99;
    EXPECT_EQ(GetS57CodeAndLayerFromText("LIGHTS", &code, &layer), 1);
    EXPECT_EQ(code, 71);
    EXPECT_EQ(layer, 88);
    EXPECT_EQ(GetS57CodeAndLayerFromText("NOSUCH", &code, &layer), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(layer, 0);
}

// These look-ups take a row number. A row in the table without a class gives an empty acronym,
// while a number outside the table gives null, so callers have two cases to handle.
TEST(ObjectCodes, RowsByNumber_GiveLayerAcronymAndStayInTheTable) {
    EXPECT_EQ(ch2_GetS57CodeLayerNumberFromNumber(41), 36);
    EXPECT_EQ(ch2_GetS57CodeLayerNumberFromNumber(300), 0);
    EXPECT_EQ(Str(ch2_GetS57CodeTextPointer(41)), "DEPARE");
    EXPECT_EQ(Str(ch2_GetS57CodeTextPointer(20)), "C_ASSO");  // row 20 holds class code 21
    EXPECT_EQ(Str(ch2_GetS57CodeTextPointer(170)), "");       // undefined row
    EXPECT_EQ(ch2_GetS57CodeTextPointer(256), nullptr);
    EXPECT_EQ(ch2_GetS57CodeTextPointer(-1), nullptr);
}

// Descriptions are chosen by class code, and having a code does not ensure a description: annote
// resolves to 220 in the acronym test, yet 220 gets the unknown texts. Code 0 has texts of its own
// and does not fall back.
TEST(ObjectCodes, ClassDescriptions_FallBackToTheUnknownCodeTexts) {
    struct Case {
        int code;
        const char* shortName;
    };
    const Case kCases[] = {
        {0, "Invalid feature"},       {1, "Anchorage area"},
        {200, "Addresses"},           {205, "Generic navaid (Orvane specific) "},
        {219, "Precalculated Route"}, {220, "Unknown code"},
        {170, "Unknown code"},        {221, "Unknown code"},
        {-5, "Unknown code"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Str(ch2_GetS57CodeTextShortDescription(c.code)), c.shortName) << c.code;
    }
    EXPECT_EQ(Str(ch2_GetS57CodeTextDetailedDescription(0)), "A feature with no information");
    EXPECT_EQ(Str(ch2_GetS57CodeTextDetailedDescription(220)), "UNKNOWN S57 CODE");
    EXPECT_EQ(Str(ch2_GetS57CodeTextDetailedDescription(190)), "UNKNOWN S57 CODE");
}

// Positions count from 0, so 0 is a real find and only -1 means absent. A class with an empty list
// and a class number outside the table give -1 as well.
TEST(ObjectCodes, AttributeLists_GivePositionsAsStored) {
    EXPECT_EQ(ch2_PositionOfAttributeInList(41, 191), 0);    // DEPARE uniqid
    EXPECT_EQ(ch2_PositionOfAttributeInList(41, 83), 2);     // DRVAL2
    EXPECT_EQ(ch2_PositionOfAttributeInList(41, 194), 10);   // atrb2
    EXPECT_EQ(ch2_PositionOfAttributeInList(41, 143), -1);   // VALSOU not listed
    EXPECT_EQ(ch2_PositionOfAttributeInList(71, 142), 20);   // LIGHTS VALNMR
    EXPECT_EQ(ch2_PositionOfAttributeInList(203, 191), -1);  // c_mast lists nothing
    EXPECT_EQ(ch2_PositionOfAttributeInList(999, 191), -1);
    EXPECT_EQ(IsAttributeValidForS57Code(136, 88), 1);  // SOUNDG EXPSOU
    EXPECT_EQ(IsAttributeValidForS57Code(136, 82), 0);
    EXPECT_EQ(IsAttributeValidForS57Code(41, 0), 0);        // the list end is no attribute
    EXPECT_EQ(ch2_AttributeAtPositionForS57(215, 6), 213);  // panpho imgfil
    // The last DEPARE attribute, atrb2, is at position 10, so 11 meets the 0 that ends the list.
    // Positions further out, negative ones and a class number outside the table must give the same
    // 0.
    EXPECT_EQ(ch2_AttributeAtPositionForS57(41, 11), 0);
    EXPECT_EQ(ch2_AttributeAtPositionForS57(41, 64), 0);
    EXPECT_EQ(ch2_AttributeAtPositionForS57(41, -1), 0);
    EXPECT_EQ(ch2_AttributeAtPositionForS57(256, 0), 0);
}

TEST(ObjectCodes, EveryListStartsWithUniqidAndEndsWithTheTwoSpareAttributes) {
    int defined = 0;
    for (int row = 0; row < kS57ClassRows; ++row) {
        const S57CodeTranslation_tag& r = sglS57CodeTranslationTable[row];
        // Code 0 marks an undefined row, which has no list to check and is left out of the count.
        if (r.code == 0) {
            continue;
        }
        ++defined;
        int n = 0;
        // A list ends at its first 0 or at the full array size. The size is tested first so that a
        // completely filled list is not read past its end.
        while (n < kS57AttributeListSize && r.attributes[n] != 0) {
            // Storage type 0 is the answer for an attribute code without a row, so this ties each
            // listed code to a defined attribute.
            EXPECT_NE(ch2_GetAttributeStorageType(r.attributes[n]), 0) << r.acronym << " " << n;
            ++n;
        }
        // c_mast is the one class allowed an empty list. It must leave the loop here, because with
        // n at 0 the checks below would index before the array.
        if (std::string(r.acronym) == "c_mast") {
            EXPECT_EQ(n, 0);
            continue;
        }
        // Three is the smallest list that holds uniqid and the two spares. ASSERT stops the test
        // on a shorter one, so the reads at n - 2 and n - 1 stay inside the list.
        ASSERT_GE(n, 3) << r.acronym;
        EXPECT_EQ(r.attributes[0], kAttrUniqueId) << r.acronym;
        EXPECT_EQ(r.attributes[n - 2], 193) << r.acronym;
        EXPECT_EQ(r.attributes[n - 1], 194) << r.acronym;
    }
    // The count includes c_mast, as it is raised before that row is skipped. Adding or removing a
    // class means changing this number.
    EXPECT_EQ(defined, 180);
}

// The result is the first number of a layer's group, not the number that carries the matching
// name: "Swept Area" is the name of 182 but gives 180. "ILLEGAL Area" fails because its group has
// a point name, which keeps the other types from being compared. Since 0 is a valid result, no
// match is -1.
TEST(ObjectCodes, LayerCodeFromName_ComparesOtherTypesOnlyWithoutAPointName) {
    struct Case {
        const char* name;
        int id;
    };
    const Case kCases[] = {
        {"Depth", 36},        {"depth", 36},
        {"ILLEGAL Point", 0}, {"ILLEGAL Area", -1},
        {"Navaids", 88},      {"Swept Area", 180},
        {"Group", 52},        {"Admin Area", 8},
        {"Nowhere", -1},      {"", 4},  // the first empty point name              {nullptr, -1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ch2_GetLayerCodeFromString(c.name), c.id) << Str(c.name);
    }
}

// A name belongs to one layer number, group base plus type: 36 + 1 is "Depth", while 36 itself is
// unnamed and gives an empty text. Null is kept for numbers outside the table.
TEST(ObjectCodes, LayerNamesAndDrawingOrder) {
    EXPECT_EQ(Str(ch2_GetLayerTextDescription(37)), "Depth");
    EXPECT_EQ(Str(ch2_GetLayerTextDescription(36)), "");
    EXPECT_EQ(Str(ch2_GetLayerTextDescription(182)), "Swept Area");
    EXPECT_EQ(Str(ch2_GetLayerTextDescription(188)), "");
    EXPECT_EQ(ch2_GetLayerTextDescription(256), nullptr);
    EXPECT_EQ(GetLayerOrderS57(0), 55);
    EXPECT_EQ(GetLayerOrderS57(30), 34);
    // 101 still has an order and 102 does not; both 102 and -1 give 0 and must not be read as an
    // array index.
    EXPECT_EQ(GetLayerOrderS57(101), 188);
    EXPECT_EQ(GetLayerOrderS57(102), 0);
    EXPECT_EQ(GetLayerOrderS57(-1), 0);
}

TEST(ObjectCodes, AttributeRows_ByAcronymAndCode) {
    struct Case {
        const char* acronym;
        int code;
        char storage;
        int unit;
        int source;
        int divisor;
    };
    // The divisor is 0 in the rows stored as 'T', 'A', 'B', 'G' and 'S'. Code that scales a value
    // by it has to rule those out first.
    const Case kCases[] = {
        {"DRVAL1", 82, 'M', 2, 2, 10},    {"VALMAG", 140, 'H', 5, 0, 100},
        {"ELEVAT", 85, 'K', 2, 1, 10},    {"roalen", 243, 'K', 2, 4, 1000},
        {"SIGFRQ", 125, 'P', 12, 0, 1},   {"uniqid", 191, 'P', 0, 0, 1},
        {"OBJNAM", 109, 'T', 0, 0, 0},    {"NATION", 106, 'A', 0, 0, 0},
        {"SIGSEQ", 129, 'B', 10, 0, 0},   {"atrb1 ", 193, 'G', 0, 0, 0},
        {"dspcnt", 164, 'D', 0, 0, 1},    {"atedsp", 269, 'Q', 0, 0, 1},
        {"realen", 182, 'F', 0, 0, 1000}, {"grnend", 168, 'N', 0, 0, 1},
        {"ofsetx", 215, 'I', 0, 0, 1},    {"e_mail", 210, 'S', 0, 0, 0},
        {"sourid", 188, 'O', 0, 0, 1},    {"HEIGHT", 90, 'J', 2, 1, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.acronym);
        EXPECT_EQ(GetAttributeCodeNumberFromText(c.acronym), c.code);
        EXPECT_EQ(Str(ch2_GetAttributeCodeTextPointer(c.code)), c.acronym);
        EXPECT_EQ(Str(ch2_GetAttributeTextDescription(c.code)), c.acronym);
        EXPECT_EQ(ch2_GetAttributeStorageType(c.code), c.storage);
        EXPECT_EQ(ch2_GetAttributeDefaultUnits(c.code), c.unit);
        EXPECT_EQ(GetAttributeWhereUnitsComeFrom(c.code), c.source);
        // Starting both outputs at -7 shows that a successful call, which returns 0, really writes
        // them, even where the expected value is 0.
        int divisor = -7;
        short unit = -7;
        EXPECT_EQ(ch2_GetAttributeDetailsFromAttributeCode(c.code, &divisor, &unit), 0);
        EXPECT_EQ(divisor, c.divisor);
        // The unit output packs two values: the default unit in the low byte and the source in the
        // high byte. For DRVAL1 that is 2 | (2 << 8) = 514, so a caller must mask it before using
        // the unit.
        EXPECT_EQ(unit, static_cast<short>(c.unit | (c.source << 8)));
    }
    EXPECT_EQ(GetAttributeCodeNumberFromText("NOSUCH"), 0);
    EXPECT_EQ(GetAttributeCodeNumberFromText("atrb1"),
              0);  // the table's acronym is padded with a blank
    EXPECT_EQ(ch2_GetAttributeStorageType(0), 0);
    EXPECT_EQ(ch2_GetAttributeStorageType(270), 0);
    EXPECT_EQ(ch2_GetAttributeCodeTextPointer(270), nullptr);
    // An unknown code returns -1 and leaves both outputs as they were, unlike
    // GetS57CodeAndLayerFromText, which clears its outputs on a miss.
    int divisor = -7;
    short unit = -7;
    EXPECT_EQ(ch2_GetAttributeDetailsFromAttributeCode(270, &divisor, &unit), -1);
    EXPECT_EQ(divisor, -7);
    EXPECT_EQ(unit, -7);
}

// Values 254 and 255 have fixed names shared by the attributes with named values. An attribute
// without value names gives null, and so does value 0.
TEST(ObjectCodes, EnumeratedValueNames) {
    const int catach = 7;
    const int bcnshp = 1;
    const int drval1 = 82;
    EXPECT_EQ(Str(ch2_GetAttributeEnumText(catach, 255)), "Unknown");
    EXPECT_EQ(Str(ch2_GetAttributeEnumText(catach, 254)), "Data not available");
    EXPECT_EQ(ch2_GetAttributeEnumText(catach, 0), nullptr);
    EXPECT_EQ(Str(ch2_GetAttributeEnumText(bcnshp, 1)), "Stake, pole, perch, post");
    EXPECT_EQ(Str(ch2_GetAttributeEnumText(bcnshp, 3)), "Beacon tower");
    EXPECT_EQ(ch2_GetAttributeEnumText(drval1, 1), nullptr);
    EXPECT_EQ(ch2_GetAttributeEnumText(999, 1), nullptr);

    // A block of names is consecutive, so the text number is the block's first number plus value
    // minus 1: bcnshp starts at 3, and value 3 gives 5. Values 254 and 255 map to the shared texts
    // 1 and 2, and 0 means no name.
    EXPECT_EQ(ch2_GetAttributeEnumTextCode(bcnshp, 1), 3);
    EXPECT_EQ(ch2_GetAttributeEnumTextCode(bcnshp, 3), 5);
    EXPECT_EQ(ch2_GetAttributeEnumTextCode(catach, 254), 1);
    EXPECT_EQ(ch2_GetAttributeEnumTextCode(catach, 255), 2);
    EXPECT_EQ(ch2_GetAttributeEnumTextCode(catach, 0), 0);
    EXPECT_EQ(ch2_GetAttributeEnumTextCode(catach, 256), 0);
    EXPECT_EQ(ch2_GetAttributeEnumTextCode(drval1, 5), 0);
    // Every value name lies within the English text table.
    for (int code = 0; code < kAttributeRows; ++code) {
        // A block cannot begin below 3, since 0 is the error text and 1 and 2 are the shared
        // names. The upper bound keeps it clear of the class descriptions, one of which is text
        // 2837.
        const int first = ch2_GetAttributeEnumTextCode(code, 1);
        if (first != 0) {
            EXPECT_GE(first, 3) << code;
            EXPECT_LE(first, 2834) << code;
        }
    }
}

TEST(ObjectCodes, CatalogueClasses_ListTheirCatalogueAttributesOnce) {
    struct Case {
        const char* cls;
        const char* attribute;
        bool listed;
    };
    const Case kCases[] = {
        {"OBSTRN", "VALSOU", true},
        {"WRECKS", "VALSOU", true},
        {"UWTROC", "WATLEV", true},
        {"RESARE", "CATREA", true},
        {"RESARE", "RESTRN", true},
        {"BRIDGE", "VERCLR", true},
        {"BRIDGE", "VERCCL", true},
        {"CBLOHD", "VERCSA", true},
        {"ACHBRT", "CATACH", true},
        {"C_ASSO", "INFORM", true},
        {"OBSTRN", "SCAMIN", false},  // not in this system's attribute
                                      // table
        {"DEPARE", "VALSOU", false},  // a given list is kept as given
    };
    for (const Case& c : kCases) {
        const int cls = GetS57CodeNumberFromText(c.cls);
        // SCAMIN has no attribute row, so this gives 0, and the validity check answers 0 for
        // attribute 0. That case therefore passes through both steps.
        const int attribute = GetAttributeCodeNumberFromText(c.attribute);
        EXPECT_EQ(IsAttributeValidForS57Code(cls, attribute), c.listed ? 1 : 0)
            << c.cls << " " << c.attribute;
    }
    // INFORM and sourid follow the catalogue attributes, each once.
    const int obstrn = GetS57CodeNumberFromText("OBSTRN");
    // Were INFORM missing, this would be -1 and the next check would read position 0, which holds
    // uniqid and not sourid, so it would still fail.
    const int inform =
        ch2_PositionOfAttributeInList(obstrn, GetAttributeCodeNumberFromText("INFORM"));
    EXPECT_EQ(ch2_AttributeAtPositionForS57(obstrn, inform + 1),
              GetAttributeCodeNumberFromText("sourid"));
    // Compares each pair within a list. A repeated attribute would have two positions, while
    // ch2_PositionOfAttributeInList can give back just one.
    for (int row = 0; row < kS57ClassRows; ++row) {
        const S57CodeTranslation_tag& r = sglS57CodeTranslationTable[row];
        for (int i = 0; i < kS57AttributeListSize && r.attributes[i] != 0; ++i) {
            for (int j = i + 1; j < kS57AttributeListSize && r.attributes[j] != 0; ++j) {
                EXPECT_NE(r.attributes[i], r.attributes[j]) << r.acronym;
            }
        }
    }
}

TEST(ObjectCodes, CatalogueTexts_NameValuesAndClasses) {
    struct Case {
        const char* attribute;
        int value;
        const char* name;  // null: no value name
    };
    const Case kCases[] = {
        {"BCNSHP", 2, "Withy"},
        {"BUISHP", 5, "High-rise building"},
        {"CATACH", 1, "Unrestricted anchorage"},
        {"CATREA", 9, "Military area"},
        {"HORDAT", 13, "Astro beacon \"E\" 1945"},
        {"catbld", 1, nullptr},  // the system's own attribute: no catalogue source
        {"catbld", 255, nullptr},
    };
    for (const Case& c : kCases) {
        const int code = GetAttributeCodeNumberFromText(c.attribute);
        // An unknown acronym would turn into code 0, and the catbld rows, which expect null, could
        // then pass without testing catbld at all.
        ASSERT_NE(code, 0) << c.attribute;
        EXPECT_EQ(Str(ch2_GetAttributeEnumText(code, c.value)), Str(c.name))
            << c.attribute << " " << c.value;
    }
    // The value-name blocks follow one another in attribute-code order.
    int previous = 0;
    for (int code = 0; code < kAttributeRows; ++code) {
        const int first = ch2_GetAttributeEnumTextCode(code, 1);
        if (first != 0) {
            EXPECT_GT(first, previous) << code;
            previous = first;
        }
    }
    EXPECT_EQ(Str(ch2_GetS57CodeTextShortDescription(2)), "Anchor berth");
    EXPECT_EQ(Str(ch2_GetS57CodeTextShortDescription(20)), "Aggregation");  // class codes, not rows
    EXPECT_EQ(Str(ch2_GetS57CodeTextShortDescription(21)), "Association");
    EXPECT_EQ(Str(ch2_GetS57CodeTextShortDescription(159)), "Wreck");
    // A known class without a detailed text gives an empty one; the unknown-code text is kept for
    // codes that have no description.
    EXPECT_EQ(Str(ch2_GetS57CodeTextDetailedDescription(2)), "");
}

// Here a number outside the table gives an empty text and not null. kSystemTextCount is itself the
// first number outside, as the numbering starts at 0.
TEST(ObjectCodes, SystemTexts_OutsideTheTableAreEmpty) {
    EXPECT_EQ(Str(ch2_GetResourceTextSystem(0)), "ERROR TEXT (ENGLISH)");
    EXPECT_EQ(Str(ch2_GetResourceTextSystem(2837)), "Anchorage area");
    EXPECT_EQ(Str(ch2_GetResourceTextSystem(kSystemTextCount - 2)), "Unknown code");
    EXPECT_EQ(Str(ch2_GetResourceTextSystem(kSystemTextCount)), "");
    EXPECT_EQ(Str(ch2_GetResourceTextSystem(-1)), "");
}

}  // namespace
