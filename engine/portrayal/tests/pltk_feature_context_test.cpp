// The feature context that an area delegate reads features through.

#include <gtest/gtest.h>

#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_feature_context.h"
#include "engine/portrayal/tests/pltk_fake_chart.h"

using namespace Orvane;
using pltk_test::EnumAttr;
using pltk_test::ListAttr;
using pltk_test::RealAttr;

namespace {

constexpr uint16_t kSTATUS = 131;
constexpr uint16_t kDRVAL1 = 82;
constexpr uint16_t kDRVAL2 = 83;
constexpr uint16_t kVERCLR = 146;
constexpr uint16_t kCATPRC = 267;
constexpr uint16_t kVALSOU = 143;

class FeatureContextTest : public ::testing::Test {
protected:
    pltk_test::FakeChartScope scope_;
    MapContext2_tag map_{};
    layercontext2_tag layer_{};
    featurecontext2_tag feature_{};
    FeatureContext context_{&map_, &layer_, &feature_};

    // This offset is the key under which Give stores attributes; if the two differed, every lookup
    // would answer "not found".
    void SetUp() override { feature_.featureOffset = 9; }
    // Replaces all attributes of the feature, so nothing is left from an earlier case. If a code
    // is given twice the last one wins, and an empty list makes every attribute absent.
    void Give(const std::vector<AttributeInfo_tag>& attrs) {
        auto& a = pltk_test::Fake().attributes[9];
        a.clear();
        for (const auto& x : attrs) a[x.code] = x;
    }
};

TEST_F(FeatureContextTest, BaseInfoIsTheLayerAndClass) {
    layer_.layerCode = 38;
    layer_.value1 = 20;
    layer_.value2 = 50;
    feature_.cls = 41;
    uint8_t code = 0, cls = 0;
    int32_t v1 = 0, v2 = 0;
    // The four expected values all differ, so outputs written in the wrong order would show.
    context_.GetBaseInfo(code, v1, v2, cls);
    EXPECT_EQ(code, 38);
    EXPECT_EQ(v1, 20);
    EXPECT_EQ(v2, 50);
    EXPECT_EQ(cls, 41);
}

TEST_F(FeatureContextTest, AttributeValueChecks) {
    std::vector<int> twenty(20, 1);
    twenty[15] = 7;  // the 16th value is not compared
    struct Case {
        const char* name;
        std::vector<AttributeInfo_tag> attrs;
        std::vector<uint16_t> values;
        bool isNot;
    };
    const Case cases[] = {
        {"absent", {}, {3}, true},
        {"enumerated in list", {EnumAttr(kSTATUS, 3)}, {1, 3}, false},
        {"list without the value", {ListAttr(kSTATUS, {1, 2})}, {3}, true},
        {"16th value not compared", {ListAttr(kSTATUS, twenty)}, {7}, true},
        {"15th value compared",
         {ListAttr(kSTATUS, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7})},
         {7},
         false},
        {"empty values", {ListAttr(kSTATUS, {1})}, {}, true},
        {"not a list", {RealAttr(kSTATUS, 3.0f)}, {3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Give(c.attrs);
        uint32_t status = 0;
        // With the last argument false, an absent attribute reports 0x10008117. With true, in the
        // opposite check below, the same absence is reported as success. The two answers stay
        // opposite in every case; a real 3.0 does not match the value 3, yet its status is
        // success.
        EXPECT_EQ(context_.CheckIsNotAttribute(kSTATUS, c.values, status, false), c.isNot);
        EXPECT_EQ(status, c.attrs.empty() ? 0x10008117u : 0x80000000u);
        EXPECT_EQ(context_.CheckIsAttribute(kSTATUS, c.values, status, true), !c.isNot);
        EXPECT_EQ(status, 0x80000000u);
    }
    Give({ListAttr(kSTATUS, twenty)});
    // The 9 put in beforehand must vanish: the call replaces the contents rather than appending.
    // Of 20 stored values 15 come back, and an absent attribute leaves the vector empty.
    std::vector<uint16_t> values{9};
    EXPECT_EQ(context_.GetAttributeValues(kSTATUS, values), 0x80000000u);
    EXPECT_EQ(values.size(), 15u);
    Give({});
    EXPECT_EQ(context_.GetAttributeValues(kSTATUS, values), 0x10008117u);
    EXPECT_TRUE(values.empty());
}

TEST_F(FeatureContextTest, DraughtComparedInWholeMillimetresAndMetres) {
    struct Case {
        std::vector<AttributeInfo_tag> attrs;
        float draught;
        bool passable;
    };
    // A depth equal to the draught passes, and fractions of a millimetre are dropped: 2.0004
    // counts as 2000 against 2000, but 1.9999 as 1999. Ten feet are 3.048 metres, enough for 3.0
    // but not for 3.1, and two fathoms are about 3.658. With no attribute the answer is no, even
    // for a draught of zero.
    const Case cases[] = {
        {{RealAttr(kVALSOU, 2.0004f)}, 2.0f, true},
        {{RealAttr(kVALSOU, 1.9999f)}, 2.0f, false},
        {{}, 0.0f, false},
        {{RealAttr(kVALSOU, 10.0f, 3)}, 3.0f, true},
        {{RealAttr(kVALSOU, 10.0f, 3)}, 3.1f, false},
        {{RealAttr(kVALSOU, 2.0f, 4)}, 3.6f, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that writes nothing fails the
        // case.
        bool passable = !c.passable;
        // A null output must be accepted. This call runs on the attributes left by the previous
        // case, or on none the first time.
        context_.CheckDraugthWithAttribute(kVALSOU, c.draught, nullptr);
        Give(c.attrs);
        context_.CheckDraugthWithAttribute(kVALSOU, c.draught, &passable);
        EXPECT_EQ(passable, c.passable) << c.draught;
    }
    // Here the unit comes from the feature, not from an attribute: 10 feet become 3.048 metres in
    // place.
    feature_.depthUnit = 3;
    float v = 10.0f;
    context_.ReturnFloatValueInMeter(v);
    EXPECT_NEAR(v, 3.048f, 1e-5);
}

TEST_F(FeatureContextTest, LayerChecksRecolourGradientEntries) {
    // In each entry, word 1 is the colour that gets rewritten, words 3 and 4 are the ends of the
    // gradient, and the last word is the kind: 2 is recoloured, 1 is not.
    PltkFeatureRuleEntry entries[2] = {{{0, 0x11111111u, 0, 0xFF000000u, 0xFFFFFFFFu, 2}},
                                       {{0, 0x22222222u, 0, 0xFF000000u, 0xFFFFFFFFu, 1}}};
    // The rule points at the local array, so the checks write into it. Entries are not reset
    // between steps, and each step starts from the colours the last one left.
    PltkFeatureRule rule{2, entries};
    bool out = true;
    // Between the two limits (class 2) with only class 1 and 4 allowed: untouched.
    Give({RealAttr(kDRVAL1, 1.0f), RealAttr(kDRVAL2, 5.0f)});
    // The third argument is a mask of allowed classes. A limit of 3 between 1 and 5 gives class 2,
    // and 5 allows only 1 and 4, so the flag stays true.
    EXPECT_EQ(context_.CheckNgsrLayer03(3.0f, &rule, 5, &out), 0x80000000u);
    EXPECT_TRUE(out);
    EXPECT_EQ(entries[0].words[1], 0x11111111u);
    // Class 2 allowed: level 1 of 6 with a category.
    Give({RealAttr(kDRVAL1, 1.0f), RealAttr(kDRVAL2, 5.0f), EnumAttr(kCATPRC, 1)});
    EXPECT_EQ(context_.CheckNgsrLayer03(3.0f, &rule, 2, &out), 0x80000000u);
    EXPECT_FALSE(out);
    EXPECT_EQ(entries[0].words[1],
              OrvPltkUtil::GetLinearInterpolatedColor(1, 6, 0xFF000000u, 0xFFFFFFFFu));
    EXPECT_EQ(entries[1].words[1], 0x22222222u);  // kind 1 is left alone
    // Class 4 with STATUS 3 and no clearance: level 6.
    Give({RealAttr(kDRVAL1, 5.0f), RealAttr(kDRVAL2, 8.0f), ListAttr(kSTATUS, {3})});
    // Both depths, 5 and 8, lie beyond the limit of 3, which makes class 4. Level 6 of 6 is the
    // far end of the gradient.
    context_.CheckNgsrLayer03(3.0f, &rule, 4, &out);
    EXPECT_EQ(entries[0].words[1], 0xFFFFFFFFu);
    Give({RealAttr(kDRVAL1, 5.0f), RealAttr(kDRVAL2, 8.0f), ListAttr(kSTATUS, {3}),
          RealAttr(kVERCLR, 3.0f)});
    // Adding a clearance of 3 to the same feature moves the colour to the near end of the
    // gradient.
    context_.CheckNgsrLayer03(3.0f, &rule, 4, &out);
    EXPECT_EQ(entries[0].words[1], 0xFF000000u);
    // Layer 01: the attribute's depth against the maximum.
    Give({RealAttr(kDRVAL1, 5.0f)});
    EXPECT_EQ(context_.CheckNgsrLayer01(kDRVAL1, 10.0f, &rule, &out, false), 0x80000000u);
    EXPECT_FALSE(out);
    // A depth of 5 against a maximum of 10 lands about halfway; the expected colour is computed
    // from a value a hair above 5.
    EXPECT_EQ(entries[0].words[1],
              OrvPltkUtil::GetLinearInterpolatedColor(5.0000005, 10, 0xFF000000u, 0xFFFFFFFFu));
    Give({});
    // With the last argument true, a missing attribute still returns the "not found" status, but
    // the entry is recoloured to the far end of the gradient.
    EXPECT_EQ(context_.CheckNgsrLayer01(kDRVAL1, 10.0f, &rule, &out, true), 0x10008117u);
    EXPECT_EQ(entries[0].words[1], 0xFFFFFFFFu);
}

}  // namespace
