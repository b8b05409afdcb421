/*
 * Checks how OrvCategoryCatalog ties category ids 0 to 25 to localised names, through its static
 * map, its full listing, its mapping of given names and its lookup of the last mapping. Each test
 * builds its own catalog where it needs one, because a mapping stays in the object and later
 * lookups answer from it. Results are mostly turned into plain Record values, so whole lists can
 * be compared in order. Id 25 takes the names that match no other category, which is why many
 * expectations end with it.
 */
#include "engine/foundation/text/orv_category_catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/text/orv_interface_lang_tables.h"
#include "engine/foundation/text/orv_locales.h"

namespace {

using Orvane::OrvCategoryCatalog;
using Orvane::OrvImage;
using Orvane::OrvList;
using Orvane::SearchCategoryId;
using Orvane::SearchCategoryInfo;

// Looked up by locale name, so the tests do not depend on the numeric codes.
const int kEnglish = Orvane::OrvLanguageCodeOf("en_GB");
const int kGerman = Orvane::OrvLanguageCodeOf("de_DE");

// The cast also lets a test form ids outside the categories, such as -1 and 26.
SearchCategoryId Id(int category) { return static_cast<SearchCategoryId>(category); }

OrvList<UNI::String> Names(std::initializer_list<const char*> names) {
    OrvList<UNI::String> list;
    for (const char* name : names) {
        list.push_back(UNI::String(name));
    }
    return list;
}

// The name and category of a SearchCategoryInfo, without secondary text and icon; the defaulted
// comparison lets GoogleTest compare whole vectors.
struct Record {
    std::string name;
    int category;
    bool operator==(const Record&) const = default;
};

std::vector<Record> Records(const OrvList<SearchCategoryInfo>& list) {
    std::vector<Record> records;
    for (const SearchCategoryInfo& info : list) {
        // Built from pointer and size, so a zero byte inside a name stays visible to the
        // comparison.
        records.push_back(
            {std::string(info.name.cString(), info.name.size()), static_cast<int>(info.category)});
    }
    return records;
}

// Found by GoogleTest through the argument's namespace, so a failed comparison prints names and
// numbers rather than raw bytes.
std::ostream& operator<<(std::ostream& os, const Record& r) {
    return os << "{" << r.name << ", " << r.category << "}";
}

TEST(OrvCategoryCatalog, InitCategoryMap_TwentySixCategoriesWithTheirTextRows) {
    // The position in this array is the category id, so the order must stay as it is: "Harbor
    // Master" is 0, "Hotel" 19 and "Other Poi" 25.
    const char* const kEnglishNames[] = {
        "Harbor Master",
        "Marinas & Moorings",
        "Resort",
        "Fuel Station",
        "Restaurants & Bars",
        "Lift",
        "Refuge",
        "Shops",
        "Taxi & Launch Services",
        "Repairs",
        "Tides",
        "Currents",
        "Dealers",
        "Lakes",
        "Ticket Office",
        "Vav School",
        "Vav Rental",
        "First Aid",
        "Snow Park",
        "Hotel",
        "Mountain Peak",
        "Vav Trail",
        "Airport",
        "Wreck",
        "Obstruction",
        "Other Poi",
    };
    const std::map<SearchCategoryId, int> map = OrvCategoryCatalog::InitCategoryMap();
    // Fatal on a mismatch, since a larger map would make the loop below index past the 26 names.
    ASSERT_EQ(map.size(), 26u);
    int expected = 0;
    // std::map iterates in key order, so counting along proves that the ids run from 0 to 25
    // without a gap. The row is checked through the English text it selects, not as a number.
    for (const auto& [category, row] : map) {
        EXPECT_EQ(static_cast<int>(category), expected);
        EXPECT_STREQ(orvinterface_engTable[row], kEnglishNames[expected]) << expected;
        ++expected;
    }
}

TEST(OrvCategoryCatalog, GetAllCategories_EveryCategoryInOrderInTheLanguage) {
    struct Case {
        int language;
        const char* first;
        const char* wreck;
    };
    const Case cases[] = {
        {kEnglish, "Harbor Master", "Wreck"},
        {kGerman, "Hafenmeister", "Wrack"},
        {12345, "Harbor Master", "Wreck"},  // unknown codes read English
    };
    for (const Case& c : cases) {
        // A fresh catalog for each case, so the lookup at the end of the loop starts from an
        // object that has had no mapping.
        OrvCategoryCatalog catalog;
        OrvList<SearchCategoryInfo> out;
        // If this entry were kept, the size below would be 27 instead of 26.
        out.push_back(SearchCategoryInfo{});  // emptied first
        catalog.GetAllCategories(out, c.language);
        ASSERT_EQ(out.size(), 26u);
        int expected = 0;
        for (const SearchCategoryInfo& info : out) {
            EXPECT_EQ(static_cast<int>(info.category), expected);
            EXPECT_FALSE(info.name.empty());
            EXPECT_TRUE(info.secondaryText.empty());
            EXPECT_EQ(info.icon.pixels, nullptr);
            ++expected;
        }
        EXPECT_EQ(out.front().name, c.first);
        // Ids start at 0 and are listed in order, so 23 steps from the first entry reach the wreck
        // category.
        EXPECT_EQ(std::next(out.begin(), 23)->name, c.wreck);
        // The German name is read from row 30 of the table, while the other two languages are
        // expected to give the English text.
        EXPECT_EQ(out.back().name,
                  c.language == kGerman ? UNI::String(orvinterface_deuTable[30]) : "Other Poi");
        // Listing touches no mapping.
        EXPECT_TRUE(catalog.GetLocalizedCategoryName(Id(0)).empty());
    }
}

TEST(OrvCategoryCatalog, CreateCategoryMapping_MatchesAndSortsByCategory) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> names;
        int language;
        std::vector<Record> expected;
    };
    // Expected lists are sorted by category, with input order kept among equals: "Wreck", "Hotel",
    // "Somewhere Else" and "Harbor Master" map to 23, 19, 25 and 0 and come out as 0, 19, 23, 25.
    // A name without an exact match in the chosen language keeps its own text under 25, even when
    // empty, so "Wreck" falls there in German, where the text is "Wrack". A repeated name gives
    // one entry for each occurrence.
    const Case cases[] = {
        {"known and unknown names",
         {"Wreck", "Hotel", "Somewhere Else", "Harbor Master"},
         kEnglish,
         {{"Harbor Master", 0}, {"Hotel", 19}, {"Wreck", 23}, {"Somewhere Else", 25}}},
        {"letter case differs: no match",
         {"harbor master", "HOTEL", "Hotel"},
         kEnglish,
         {{"Hotel", 19}, {"harbor master", 25}, {"HOTEL", 25}}},
        {"unmatched names keep their order",
         {"b", "Other Poi", "a", ""},
         kEnglish,
         {{"b", 25}, {"Other Poi", 25}, {"a", 25}, {"", 25}}},
        {"the language's own texts",
         {"Wrack", "Wreck", "Hafenmeister"},
         kGerman,
         {{"Hafenmeister", 0}, {"Wrack", 23}, {"Wreck", 25}}},
        {"one category twice",
         {"Tides", "Lift", "Tides"},
         kEnglish,
         {{"Lift", 5}, {"Tides", 10}, {"Tides", 10}}},
    };
    for (const Case& c : cases) {
        OrvCategoryCatalog catalog;
        OrvList<UNI::String> names = Names(c.names);
        OrvList<SearchCategoryInfo> out;
        out.push_back(SearchCategoryInfo{});  // dropped by the mapping
        catalog.CreateCategoryMapping(names, out, c.language);
        EXPECT_EQ(Records(out), c.expected) << c.what;
        // Checks the list's own count as well as the entries reached by walking it.
        EXPECT_EQ(out.size(), c.expected.size()) << c.what;
    }
}

TEST(OrvCategoryCatalog, CreateCategoryMapping_NameWithZeroByteInsideIsNoMatch) {
    OrvCategoryCatalog catalog;
    OrvList<UNI::String> names;
    // The length of 7 takes in the zero byte and the "x" after it. A comparison that stopped at
    // the zero would see "Hotel" and give 19 instead of 25.
    names.push_back(UNI::String("Hotel\0x", 7));
    OrvList<SearchCategoryInfo> out;
    catalog.CreateCategoryMapping(names, out, kEnglish);
    EXPECT_EQ(Records(out), (std::vector<Record>{{std::string("Hotel\0x", 7), 25}}));
}

TEST(OrvCategoryCatalog, CreateCategoryMapping_IconsTravelWithTheirNames) {
    OrvCategoryCatalog catalog;
    OrvList<std::pair<UNI::String, OrvImage>> input;
    // The two images differ in their first byte, 1 against 9, so pixels[0] tells which one arrived
    // with a name.
    const uint8_t red[4] = {1, 2, 3, 4};
    const uint8_t blue[4] = {9, 8, 7, 6};
    input.push_back({UNI::String("Other Poi"),
                     OrvImage(1, 1, Velmarsh::Daz::Image::PixelFormat::Argb8888, red)});
    input.push_back({UNI::String("Airport"),
                     OrvImage(1, 1, Velmarsh::Daz::Image::PixelFormat::Argb8888, blue)});
    // A default image stands for a name without an icon; its entry is expected to have null
    // pixels.
    input.push_back({UNI::String("Lakes"), OrvImage()});
    OrvList<SearchCategoryInfo> out;
    catalog.CreateCategoryMapping(input, out, kEnglish);
    // The input runs 25, 22, 13, so sorting reverses it and an icon left at its old position would
    // show. Fatal on a mismatch, because the iterator steps below rely on three entries.
    ASSERT_EQ(Records(out),
              (std::vector<Record>{{"Lakes", 13}, {"Airport", 22}, {"Other Poi", 25}}));
    auto it = out.begin();
    EXPECT_EQ(it->icon.pixels, nullptr);
    ++it;
    // Fatal, since the next line reads through the pointer.
    ASSERT_NE(it->icon.pixels, nullptr);
    EXPECT_EQ(it->icon.pixels[0], 9);
    ++it;
    ASSERT_NE(it->icon.pixels, nullptr);
    EXPECT_EQ(it->icon.pixels[0], 1);
    // Copies: the caller's images keep their own pixels.
    EXPECT_NE(it->icon.pixels, input.front().second.pixels);
}

TEST(OrvCategoryCatalog, EmptyInput_LeavesOutputAndLastMappingAlone) {
    OrvCategoryCatalog catalog;
    OrvList<UNI::String> names = Names({"Hotel", "Nowhere"});
    OrvList<SearchCategoryInfo> out;
    catalog.CreateCategoryMapping(names, out, kEnglish);
    // Holds its own strings, so later changes to out cannot alter what it is compared with.
    const std::vector<Record> before = Records(out);

    OrvList<UNI::String> none;
    // Empty input returns with out untouched, whereas a non-empty one replaces the list's content.
    // Both overloads are tried, as each takes its own list type.
    catalog.CreateCategoryMapping(none, out, kEnglish);
    EXPECT_EQ(Records(out), before);
    OrvList<std::pair<UNI::String, OrvImage>> noIcons;
    catalog.CreateCategoryMapping(noIcons, out, kEnglish);
    EXPECT_EQ(Records(out), before);
    // Still answered from the first call, which shows that neither empty call reset the stored
    // names.
    EXPECT_EQ(catalog.GetLocalizedCategoryName(Id(19)), "Hotel");
    EXPECT_EQ(catalog.GetLocalizedCategoryName(Id(25)), "Nowhere");
}

TEST(OrvCategoryCatalog, GetLocalizedCategoryName_LastGivenNameOfTheCategory) {
    OrvCategoryCatalog catalog;
    EXPECT_TRUE(catalog.GetLocalizedCategoryName(Id(25)).empty());  // before any mapping

    OrvList<UNI::String> names = Names({"First Unknown", "Wreck", "Second Unknown"});
    OrvList<SearchCategoryInfo> out;
    catalog.CreateCategoryMapping(names, out, kEnglish);
    // Both unknown names fall under 25, and the one given later wins.
    EXPECT_EQ(catalog.GetLocalizedCategoryName(Id(25)), "Second Unknown");
    EXPECT_EQ(catalog.GetLocalizedCategoryName(Id(23)), "Wreck");
    // Id 0 is a real category that this mapping did not name, while -1 and 26 lie just outside the
    // range; in each case the result is an empty text.
    EXPECT_TRUE(catalog.GetLocalizedCategoryName(Id(0)).empty());
    EXPECT_TRUE(catalog.GetLocalizedCategoryName(Id(-1)).empty());
    EXPECT_TRUE(catalog.GetLocalizedCategoryName(Id(26)).empty());

    // A new mapping replaces the last one.
    OrvList<UNI::String> next = Names({"Hotel"});
    catalog.CreateCategoryMapping(next, out, kEnglish);
    // "Second Unknown" was stored under 25 before, so an empty answer shows that the new mapping
    // replaced the old one and was not merged into it.
    EXPECT_TRUE(catalog.GetLocalizedCategoryName(Id(25)).empty());
    EXPECT_EQ(catalog.GetLocalizedCategoryName(Id(19)), "Hotel");
}

}  // namespace
