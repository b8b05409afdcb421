// The port-services catalogue: its configuration table, category names,
// name sets, service groups and attribute vocabulary.

#include "engine/features/orv_bp_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/text/orv_locales.h"

using Orvane::OrvBPCatalog;

namespace {

// Pins the port-services catalogue to literal values and checks how its two mutable name sets
// behave. The configuration lookups are static and take an entry index from 0 to 6, while the name
// sets live in the one shared instance, so the cases that change them run in a fixture that
// empties both sets before and after. The last group reads the service groups and attribute
// vocabulary, turning codes into texts and texts back into codes. What an unknown index, name or
// code returns is checked beside the good values, since callers can tell a miss by that alone.
TEST(OrvBPCatalog, EntriesAsConfigured) {
    struct Case {
        int entry;
        int site;
        int files;
        int category;
        int iconTable;
        int icon;
        int oeIconTable;
        int zoom;
    };
    // Entries 0 and 5 share site 1 but differ in category, 258 and 265, so a lookup by site has to
    // pick one of them. Entry 6 carries -1000, the value of ALL_CATEGORIES_ID.
    const Case kCases[] = {
        {0, 1, 2, 258, 65, 1, 65, 5},      {1, 12, 2, 267, 65, 4, 65, 5},
        {2, 5, 1, 259, 65, 2, 94, 6},      {3, 6, 1, 260, 65, 3, 94, 6},
        {4, 3, 2, 264, 65, 8, 94, 0},      {5, 1, 2, 265, 65, 1, 94, 5},
        {6, 11, 2, -1000, 0, 255, 255, 5},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(OrvBPCatalog::GetConfigSiteID(c.entry), c.site) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigNumFiles(c.entry), c.files) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigCategoryID(c.entry), c.category) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigIconTableIndex(c.entry), c.iconTable) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigIconID(c.entry), c.icon) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigOE_IconTableIndex(c.entry), c.oeIconTable) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigZoomLevel(c.entry), c.zoom) << c.entry;
    }
    // The second argument is the file's slot within the entry. Entry 2 has one file, so slot 1 is
    // past its end and gives -1; entry 0 has two, so slot 1 still answers.
    EXPECT_EQ(OrvBPCatalog::GetConfigFileType(2, 0), 5);
    EXPECT_EQ(OrvBPCatalog::GetConfigFileType(2, 1), -1);
    EXPECT_EQ(OrvBPCatalog::GetConfigFileType(0, 1), 5);
}

TEST(OrvBPCatalog, CategoriesAndIndicesOutsideTheTable) {
    EXPECT_EQ(OrvBPCatalog::GetConfigIndexByCategoryID(259), 2);
    EXPECT_EQ(OrvBPCatalog::GetConfigIndexByCategoryID(260), 3);
    EXPECT_EQ(OrvBPCatalog::GetConfigIndexByCategoryID(999), -1);
    // The two indices just outside the table's 0 to 6. A missing entry reports 0 files rather than
    // -1, so a loop over its files does nothing.
    for (int entry : {-1, 7}) {
        EXPECT_EQ(OrvBPCatalog::GetConfigSiteID(entry), -1);
        EXPECT_EQ(OrvBPCatalog::GetConfigNumFiles(entry), 0);
        EXPECT_EQ(OrvBPCatalog::GetConfigCategoryID(entry), -1);
    }
    EXPECT_EQ(&OrvBPCatalog::GetInstance(), &OrvBPCatalog::GetInstance());
}

TEST(OrvBPCatalog, QualifiersAndFileCounts) {
    EXPECT_EQ(OrvBPCatalog::GetConfigCategoryIDByQualifier(1), 258);  // entry 0 before 5
    EXPECT_EQ(OrvBPCatalog::GetConfigCategoryIDByQualifier(12), 267);
    // No entry in the table has site 2.
    EXPECT_EQ(OrvBPCatalog::GetConfigCategoryIDByQualifier(2), -1);
    for (int entry = 0; entry < OrvBPCatalog::kConfigCount; ++entry) {
        // The conditional binds looser than ||, so this reads as 1 for entries 2 and 3 and 2 for
        // the rest, the same counts as in the table above.
        EXPECT_EQ(OrvBPCatalog::GetConfigNumFiles(entry), entry == 2 || entry == 3 ? 1 : 2)
            << entry;
    }
    // Indexed by entry, so it needs a value for each of the kConfigCount entries; a longer table
    // without a new value here would read past the end.
    const int languages[] = {57, 66, 58, 59, 63, 64, 65};
    for (int entry = 0; entry < OrvBPCatalog::kConfigCount; ++entry)
        EXPECT_EQ(OrvBPCatalog::GetConfigLanguageID(entry), languages[entry]) << entry;
    EXPECT_EQ(OrvBPCatalog::ALL_CATEGORIES_ID, -1000);
    EXPECT_EQ(OrvBPCatalog::GetBPLangCode(), 1);  // the tests run in English
    // Without the region loaded no station is withheld.
    EXPECT_FALSE(OrvBPCatalog::FilterByCopyrightRegion(Orvane::OrvGeoPoint(0, 0)));
}

// Each case starts with empty name sets: the singleton outlives the tests.
class OrvBPCatalogNames : public ::testing::Test {
protected:
    void SetUp() override {
        catalog.Clear(OrvBPCatalog::kCategoryNames);
        catalog.Clear(OrvBPCatalog::kServiceNames);
    }
    // Clears again so that names a case added do not reach later tests that use the same instance.
    void TearDown() override { SetUp(); }

    // The set's display names in the order the catalogue lists them, copied into std::string for
    // comparing. The call's result is dropped; an empty set shows as an empty vector.
    static std::vector<std::string> Listed(int kind) {
        Orvane::OrvList<UNI::String> list;
        OrvBPCatalog::GetInstance().GetCategoryList(kind, list);
        std::vector<std::string> names;
        for (const UNI::String& name : list) names.emplace_back(name.cString());
        return names;
    }

    OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
};

TEST_F(OrvBPCatalogNames, CategoryNamesInEnglish) {
    struct Case {
        int id;
        const char* name;
    };
    // 267 and 265 share the name "Port", so a name does not lead back to one category. The ids -1
    // and 42 belong to no entry and give an empty string.
    const Case kCases[] = {{258, "Marinas & Moorings"},
                           {267, "Port"},
                           {259, "Tides"},
                           {260, "Currents"},
                           {264, "Lakes"},
                           {265, "Port"},
                           {-1000, "All"},
                           {-1, ""},
                           {42, ""}};
    for (const Case& c : kCases)
        EXPECT_STREQ(OrvBPCatalog::GetCategoryName(c.id).cString(), c.name) << c.id;
}

// A name is looked up among the entries' own names first, in entry order, and then in the
// service-name set, where a match answers 265, the category of entry 5. "Fuel Dock" therefore goes
// from -1 to 265 once it is added.
TEST_F(OrvBPCatalogNames, CategoryIdOfANameTakesTheFirstEntryThenTheServiceNames) {
    EXPECT_EQ(catalog.GetCategoryID("Port"), 267);  // entry 1, never 265
    EXPECT_EQ(catalog.GetCategoryID("Tides"), 259);
    EXPECT_EQ(catalog.GetCategoryID("All"), -1000);
    EXPECT_EQ(catalog.GetCategoryID("tides"), -1);  // byte for byte
    EXPECT_EQ(catalog.GetCategoryID("Fuel Dock"), -1);
    ASSERT_TRUE(catalog.AddCategory(OrvBPCatalog::kServiceNames, "Fuel Dock"));
    EXPECT_EQ(catalog.GetCategoryID("Fuel Dock"), 265);
    // A category name only counts for the service names' answer in kind 1.
    ASSERT_TRUE(catalog.AddCategory(OrvBPCatalog::kCategoryNames, "Slipway"));
    EXPECT_EQ(catalog.GetCategoryID("Slipway"), -1);
}

TEST_F(OrvBPCatalogNames, NameSetsRefuseGroupNamesAndOtherKinds) {
    // Service group names are reserved in both sets, whatever their case. Spaces do count: "other
    // data" is refused and "OtherData" goes in.
    EXPECT_FALSE(catalog.AddCategory(OrvBPCatalog::kServiceNames, "DOCKAGE"));
    EXPECT_FALSE(catalog.AddCategory(OrvBPCatalog::kCategoryNames, "other data"));
    EXPECT_FALSE(catalog.AddCategory(OrvBPCatalog::kCategoryNames, "t&C"));
    EXPECT_TRUE(catalog.AddCategory(OrvBPCatalog::kCategoryNames, "OtherData"));
    EXPECT_FALSE(catalog.AddCategory(2, "Tides"));
    EXPECT_FALSE(catalog.IsValid(2, "Tides", 0));
    EXPECT_TRUE(catalog.AddCategory(OrvBPCatalog::kCategoryNames, "Tides"));
    // A name already in the set is refused, so false does not by itself mean that the name is
    // invalid.
    EXPECT_FALSE(catalog.AddCategory(OrvBPCatalog::kCategoryNames, "Tides"));
    // The group names of another language are that language's.
    const int french = Orvane::OrvLanguageCodeOf("fr_FR");
    EXPECT_FALSE(catalog.IsValid(OrvBPCatalog::kCategoryNames, "amarrage", french));
    EXPECT_TRUE(catalog.IsValid(OrvBPCatalog::kCategoryNames, "Dockage", french));

    EXPECT_TRUE(catalog.RemoveCategory(OrvBPCatalog::kCategoryNames, "Tides"));
    // Removal looks in the given kind alone; "Tides" was added to the category names, not to
    // these.
    EXPECT_FALSE(catalog.RemoveCategory(OrvBPCatalog::kServiceNames, "Tides"));
    EXPECT_FALSE(catalog.RemoveCategory(2, "Tides"));
    EXPECT_FALSE(catalog.Clear(2));
    EXPECT_TRUE(catalog.Clear(OrvBPCatalog::kCategoryNames));
    EXPECT_FALSE(catalog.RemoveCategory(OrvBPCatalog::kCategoryNames, "Tides"));
}

TEST_F(OrvBPCatalogNames, CategoryListGivesDisplayNamesInNameOrder) {
    // Added in reverse of the expected order, so a list in insertion order would fail.
    catalog.AddCategory(OrvBPCatalog::kCategoryNames, "Tides");
    catalog.AddCategory(OrvBPCatalog::kCategoryNames, "Currents");
    EXPECT_EQ(Listed(OrvBPCatalog::kCategoryNames),
              (std::vector<std::string>{"Currents", "Tides"}));
    // A service name lists as entry 5's name.
    catalog.AddCategory(OrvBPCatalog::kServiceNames, "Showers");
    EXPECT_EQ(Listed(OrvBPCatalog::kServiceNames), (std::vector<std::string>{"Port"}));

    Orvane::OrvList<UNI::String> list;
    EXPECT_FALSE(catalog.GetCategoryList(2, list));
    catalog.Clear(OrvBPCatalog::kServiceNames);
    EXPECT_FALSE(catalog.GetCategoryList(OrvBPCatalog::kServiceNames, list));
    list.push_back("kept");
    // The result tells whether the list ends up non-empty, not whether names were added. Pass an
    // empty list to learn if the set holds something.
    EXPECT_TRUE(
        catalog.GetCategoryList(OrvBPCatalog::kServiceNames, list));  // counts what was there
}

TEST(OrvBPCatalogServices, TextsAndCodesOfTheServiceGroups) {
    const OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
    struct Case {
        const char* group;
        uint16_t code;
        const char* text;
    };
    // An empty group looks through all groups, while a named one answers for its own codes.
    // "Diesel" has code 28 under Fuel and 122 under Repair, so 122 asked of Fuel gives an empty
    // text.
    const Case kCases[] = {
        {"", 122, "Diesel"},
        {"", 28, "Diesel"},
        {"Fuel", 122, ""},
        {"Repair", 122, "Diesel"},
        {"Vav Services", 216, "Sunny Terrace"},
        {"fuel", 25, ""},
        {"", 999, ""},
        {"Police", 207, "Fire Brigade"},
    };
    for (const Case& c : kCases) {
        EXPECT_STREQ(catalog.GetPortServiceText(c.group, c.code).cString(), c.text)
            << c.group << " " << c.code;
    }
    // The way back from text to code needs the group, as the same text has a different code in
    // each. 0 means not found, and case matters.
    EXPECT_EQ(catalog.GetPortServiceCode("Repair", "Diesel"), 122);
    EXPECT_EQ(catalog.GetPortServiceCode("Repair", "diesel"), 0);
    EXPECT_EQ(catalog.GetPortServiceCode("Fuel", "Diesel"), 28);
    EXPECT_EQ(catalog.GetPortServiceCode("Nowhere", "Diesel"), 0);
}

TEST(OrvBPCatalogServices, CodesAreUniqueAcrossTheGroups) {
    const OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
    int listed = 0;
    // The counter is an int because a uint16_t would wrap from 0xFFFF to 0 and never end the loop.
    // Each code counts once at most, so two services sharing one would lower the total.
    for (int code = 0; code <= 0xFFFF; ++code)
        if (!catalog.GetPortServiceText("", static_cast<uint16_t>(code)).empty()) ++listed;
    EXPECT_EQ(listed, 71);
}

TEST(OrvBPCatalogServices, AttributeVocabulary) {
    const OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
    // Starts at a value neither lookup returns, so that a write shows. TELNUM's code is 0, so
    // success has to be read from the result and not from the code; a failed lookup leaves the
    // variable as it was.
    uint16_t code = 7;
    EXPECT_TRUE(catalog.GetAttributeCode("SRVLST", code));
    EXPECT_EQ(code, 255);
    EXPECT_TRUE(catalog.GetAttributeCode("TELNUM", code));
    EXPECT_EQ(code, 0);
    code = 7;
    EXPECT_FALSE(catalog.GetAttributeCode("telnum", code));
    EXPECT_EQ(code, 7);
    // An empty display text does not prove a code unknown: 215 has none and still has the code
    // text "ofsetx".
    EXPECT_STREQ(catalog.GetAttributeText(215).cString(), "");
    EXPECT_STREQ(catalog.GetAttributeCodeText(215).cString(), "ofsetx");
    EXPECT_STREQ(catalog.GetAttributeCodeText(109).cString(), "OBJNAM");
    EXPECT_STREQ(catalog.GetAttributeText(13).cString(), "Docksite Depth");
    EXPECT_STREQ(catalog.GetAttributeText(300).cString(), "");
}

}  // namespace
