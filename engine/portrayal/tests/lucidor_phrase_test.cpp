// The number format, unit conversion and language-independent sentences of
// the chart-object explanations.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/tests/pltk_descr_items.h"

namespace Orvane {
namespace lucidor_phrase_test {

using descr_items::EnumItem;
using descr_items::RealItem;

constexpr int kDRVAL1 = 82;
constexpr int kDRVAL2 = 83;
constexpr int kVERCLR = 148;
constexpr int kCATWRK = 70;
constexpr int kDEPARE = 42;
// Units as an item carries them. PltkChartCtx::depthUnit uses another scale, with metres 1, feet 2
// and fathoms 3, so a code from one must not be passed as the other.
constexpr int kUnitMetres = 2;
constexpr int kUnitFeet = 3;
constexpr int kUnitFathoms = 4;

// A positive decimal carries a leading space where a negative one has its minus sign, hence " 3.1"
// but "-2.5". Double precision matters at the limit: as a float, 3.1 is about 3.0999999, so its
// fraction would fall under 0.1 and it would print as 3. -0.05 must give "0" without a sign.
TEST(LucidorPhraseTest, NumberFormat) {
    struct Case {
        double value;
        const char* text;
    };
    // The fraction is taken from the magnitude in double precision: 3.1 and
    // -2.5 keep their decimal, fractions below 0.1 print whole.
    const Case kCases[] = {{4.0, "4"},     {4.05, "4"},       {3.05, "3"},    {10.05, "10"},
                           {3.1, " 3.1"},  {3.2, " 3.2"},     {2.5, " 2.5"},  {12.5, " 12.5"},
                           {-2.5, "-2.5"}, {-2.05, "-2"},     {-0.5, "-0.5"}, {-0.05, "0"},
                           {0.0, "0"},     {120.75, " 120.8"}};
    for (const Case& c : kCases) {
        EXPECT_EQ(lcr_formatfloat(c.value), c.text) << c.value;
    }
    // Non-finite input gives no text at all here, whereas lcr_ConvertUnits below turns infinity
    // into "0".
    EXPECT_EQ(lcr_formatfloat(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(lcr_formatfloat(std::numeric_limits<double>::infinity()), "");
}

TEST(LucidorPhraseTest, TextAndLineFormat) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A digit, '[' and the first byte of a two-byte UTF-8 letter must stay as they are; only the
    // plain "l" is raised. The accented literal is split because a hex escape swallows the hex
    // digits after it, and the c of "clat" is one.
    const Case kCases[] = {{"luce", "Luce"},
                           {"Luce", "Luce"},
                           {"4 seconds", "4 seconds"},
                           {"\xC3\xA9"
                            "clat",
                            "\xC3\xA9"
                            "clat"},
                           {"", ""},
                           {"[x", "[x"}};
    for (const Case& c : kCases) {
        std::string text = c.in;
        lcr_FormatTextString(text);
        EXPECT_EQ(text, c.out);
    }
    // An empty value drops the whole line, label included. At indent 1 a labelled line starts with
    // two spaces, an unlabelled one with a single space and no colon.
    EXPECT_EQ(lcr_FormatLineString("Colour", "Red", 1), "  Colour: Red");
    EXPECT_EQ(lcr_FormatLineString("", "Red", 1), " Red");
    EXPECT_EQ(lcr_FormatLineString("Colour", "", 1), "");
    EXPECT_EQ(lcr_FormatLineString("", "Red", 0), "Red");
}

TEST(LucidorPhraseTest, UnitsFollowTheUserDepthUnit) {
    struct Case {
        PltkObjectDescrItem item;
        int depthUnit;  // 1 metres, 2 feet, 3 fathoms
        const char* value;
        const char* unit;
    };
    // 12.34 m is 40.49 ft and shows as 40.5; 10 ft is 3.048 m, whose small fraction is dropped.
    // 12.96 rounds to 13.0 and so prints whole. 5.5 fathoms reads 5.3, that is 5 fathoms and 3
    // feet. Huge values are capped at 1e12. Unlike lcr_formatfloat, no leading space is left
    // before a decimal.
    const Case kCases[] = {
        {RealItem(kVERCLR, 12.34f, kUnitMetres), 2, "40.5", "ft"},
        {RealItem(kLcrVALSOU, 45.0f, kUnitMetres), 1, "45", "m"},
        {RealItem(kLcrVALSOU, 12.34f, kUnitMetres), 1, "12.3", "m"},
        {RealItem(kLcrVALSOU, 12.96f, kUnitMetres), 1, "13", "m"},
        {RealItem(kLcrVALSOU, -1.2f, kUnitMetres), 1, "-1.2", "m"},
        {RealItem(kLcrVALSOU, 10.0f, kUnitFeet), 1, "3", "m"},
        {RealItem(kLcrVALSOU, 5.5f, kUnitFathoms), 3, "5.3", "fms"},
        {RealItem(kLcrSIGPER, 2.5f, 10), 2, "2.5", "s"},  // not a length: kept
        {RealItem(kLcrVALNMR, 12.0f, 7), 3, "12", "NM"},
        {RealItem(kLcrVALSOU, std::numeric_limits<float>::infinity(), kUnitMetres), 1, "0", "m"},
        {RealItem(kLcrVALSOU, 3e38f, kUnitMetres), 1, "1000000000000", "m"},
    };
    for (const Case& c : kCases) {
        PltkChartCtx ctx;
        ctx.depthUnit = c.depthUnit;
        std::string value, unit;
        lcr_ConvertUnits(ctx, c.item, value, unit);
        EXPECT_EQ(value, c.value) << c.item.code;
        EXPECT_EQ(unit, c.unit) << c.item.code;
    }
}

// Expected texts are built from the same catalogue lookups the ruler uses, so these tests pin the
// order and punctuation of the parts, not the catalogue's wording.
class LucidorPhrases : public ::testing::Test {
protected:
    void SetUp() override { ruler.SetLanguageCode(kLucidorEnglish); }
    std::string D(int cls) const { return lcr_ch2_GetS57CodeTextShortDescription(ruler, cls); }
    LucidorRuler ruler;
    PltkChartCtx ctx;
    // A default-constructed item is how a phrase method is told that an attribute is absent.
    const PltkObjectDescrItem none{};
};

// With both limits the unit is written once, after the second number. A lone upper limit gets "<",
// while a lone lower limit stands without any mark.
TEST_F(LucidorPhrases, RangeOfDepths) {
    const PltkObjectDescrItem low = RealItem(kDRVAL1, 2.0f, kUnitMetres);
    const PltkObjectDescrItem high = RealItem(kDRVAL2, 5.0f, kUnitMetres);
    EXPECT_EQ(ruler.lang_idependent_phrase03(ctx, kDEPARE, "", low, high, none),
              D(kDEPARE) + " (2-5 m)");
    EXPECT_EQ(ruler.lang_idependent_phrase03(ctx, kDEPARE, "", none, high, none),
              D(kDEPARE) + " (<5 m)");
    EXPECT_EQ(ruler.lang_idependent_phrase03(ctx, kDEPARE, "", low, none, none),
              D(kDEPARE) + " (2 m)");
    // The brackets stay even with no depth to put in them, so a caller that wants the bare class
    // name has to test for depths before choosing this phrase.
    EXPECT_EQ(ruler.lang_idependent_phrase03(ctx, kDEPARE, "X", none, none, none),
              D(kDEPARE) + " ( ): X");
}

TEST_F(LucidorPhrases, SeparatorsOnlyBetweenPresentParts) {
    const PltkObjectDescrItem a = EnumItem(kCATWRK, 1);
    const PltkObjectDescrItem b = RealItem(kLcrVALSOU, 4.0f, kUnitMetres);
    const std::string wreck = D(159);
    const std::string kind = lcr_ch2_GetAttributeEnumText(ruler, kCATWRK, 1);
    // With an empty text the checks that expect just kind would pass without proving anything.
    ASSERT_FALSE(kind.empty());
    // phrase01 writes the attribute name in lower case, even directly after the dash, so the table
    // text is lowered before comparing.
    const std::string depthName =
        UNI::String(lcr_GetExtendS57AttributeEncodingText(ruler, kLcrVALSOU)).toLower().toUtf8();
    EXPECT_EQ(ruler.lang_idependent_phrase01(ctx, 159, "", none, b, none),
              wreck + " - " + depthName + ":4 m");
    EXPECT_EQ(ruler.lang_idependent_phrase01(ctx, 159, "", a, b, none),
              wreck + " - " + kind + ", " + depthName + ":4 m");
    EXPECT_EQ(ruler.lang_idependent_phrase01(ctx, 159, "Ada", none, none, none), wreck + ": Ada");
    EXPECT_EQ(ruler.lang_idependent_phrase05(ctx, 159, "", a), wreck + " - " + kind);
    EXPECT_EQ(ruler.lang_idependent_phrase06(ctx, 159, "", none, a), wreck + " - " + kind);
    EXPECT_EQ(ruler.lang_idependent_phrase06(ctx, 159, "", none, none), wreck);
    EXPECT_EQ(ruler.lang_idependent_phrase10(ctx, "", none, a), kind);
    EXPECT_EQ(ruler.lang_idependent_phrase10(ctx, "", a, a), kind + " - " + kind);
    // The flag decides whether the class name is written. Without it the leading space remains, so
    // the result is ready to follow other text.
    EXPECT_EQ(ruler.lang_idependent_phrase07(ctx, 159, false, "", b, none), " (4 m)");
    EXPECT_EQ(ruler.lang_idependent_phrase07(ctx, 159, true, "N", b, none), wreck + " (4 m): N");
    EXPECT_EQ(ruler.lang_idependent_phrase08(ctx), "");
    EXPECT_EQ(ruler.lang_idependent_phrase09(159, ""), wreck);
    EXPECT_EQ(ruler.lang_idependent_phrase09(159, "Ada"), wreck + ": Ada");
    EXPECT_EQ(ruler.lang_idependent_phrase12(ctx, none), "");
    EXPECT_EQ(ruler.lang_idependent_phrase12(ctx, a), kind);
    EXPECT_EQ(ruler.lang_idependent_phrase04(ctx, "N", a), kind + ": N");
}

TEST_F(LucidorPhrases, SoundingsAndRocks) {
    PltkObjDescr rock;
    PltkObjectDescrItem object;
    object.header = kPltkItemObject;
    object.code = kLcrUWTROC;
    rock.items = {object, EnumItem(kLcrWATLEV, 7), RealItem(kLcrVALSOU, 12.0f, kUnitMetres)};
    // Water level 7 is present but adds no word, which differs from a missing water level, where
    // "Rocks" is written instead.
    EXPECT_EQ(ruler.lang_idependent_phrase11(ctx, kLcrUWTROC, rock), " (12 m)");

    rock.items[1] = EnumItem(kLcrWATLEV, 3);
    const std::string level = lcr_ch2_GetAttributeEnumText(ruler, kLcrWATLEV, 3);
    ASSERT_NE(level.find('/'), std::string::npos);  // "always under water/submerged"
    // The text is cut at the first slash. The assertion above is needed because, with no slash,
    // substr would return the whole text and the cut would go untested.
    EXPECT_EQ(ruler.lang_idependent_phrase11(ctx, kLcrUWTROC, rock),
              level.substr(0, level.find('/')) + " (12 m)");

    rock.items.erase(rock.items.begin() + 1);
    EXPECT_EQ(ruler.lang_idependent_phrase11(ctx, kLcrUWTROC, rock), "Rocks (12 m)");
}

}  // namespace lucidor_phrase_test
}  // namespace Orvane
