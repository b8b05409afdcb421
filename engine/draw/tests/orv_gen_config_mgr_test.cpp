// Visibility and attribute-filter rules read from inline documents.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/draw/orv_gen_config_mgr.h"

namespace Orvane {
namespace gen_config_test {

// Feeds short XML documents to OrvGenConfigMgr and checks which rules come out. For visibility
// rules, RecordingConfig overrides the three Apply hooks, so each rule the loader reads becomes a
// Call in a list, and tests compare that list, order included, with the expected one. Attribute
// filters have no such hook: they are checked through the static setters and queries, which share
// one table across the process. AttributeFilterTest therefore clears that table before and after
// each of its tests, and also removes a replaced position lookup.
struct Call {
    char kind;  // 'D' defaults, 'L' layer, 'F' feature
    int code;
    float minScale;
    float maxScale;
    // Scales are compared exactly. That holds because the values used, such as 0.5 and 4, have
    // exact float representations.
    bool operator==(const Call&) const = default;
};

// GoogleTest finds this through the namespace of Call and uses it to print the lists when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.kind << "(" << c.code << ", " << c.minScale << ", " << c.maxScale << ")";
}

// Records the rules instead of changing the renderer's class-wide tables.
class RecordingConfig : public OrvGenConfigMgr {
public:
    std::vector<Call> calls;

protected:
    // The defaults have no code or scales, so the rule flag is stored as code 1 or 0 to let tests
    // see which value arrived.
    void ApplyDefaults(bool rule) override { calls.push_back({'D', rule ? 1 : 0, 0, 0}); }
    void ApplyLayer(int code, float minScale, float maxScale) override {
        calls.push_back({'L', code, minScale, maxScale});
    }
    void ApplyFeature(int code, float minScale, float maxScale) override {
        calls.push_back({'F', code, minScale, maxScale});
    }
};

// "Cables" has no point layer; its layer id is found by its line and area names.
constexpr int kCablesP = 24;
// The codes of a layer lie side by side, P, L, A; the letter O gives the one after A, 27.
constexpr int kCablesL = 25;
constexpr int kCablesA = 26;

// Puts types between the quotes of the LAYTYP value as it stands, so it must hold no XML special
// characters. The scales are fixed at 0.5 and 4, which the tests using this expect back.
std::string LayerDoc(const char* types) {
    return std::string(
               "<root><layer><rule min=\"0.5\" max=\"4\"><tag k=\"LAYCOD\" v=\"Cables\"/>"
               "<tag k=\"LAYTYP\" v=\"") +
           types + "\"/></rule></layer></root>";
}

TEST(OrvGenConfigMgrTest, LayerTypesChooseTheCodes) {
    struct Case {
        const char* types;
        std::vector<int> codes;
    };
    // The number of letters decides first: one letter is looked up, two and three give the first
    // two or three codes, and none or four give no layer call. A single unknown letter is still
    // passed on, as -1. The load succeeds in all of these cases.
    const Case kCases[] = {
        {"P", {kCablesP}},
        {"L", {kCablesL}},
        {"O", {kCablesA + 1}},
        {"PL", {kCablesP, kCablesL}},
        {"PLA", {kCablesP, kCablesL, kCablesA}},
        {"AAA", {kCablesP, kCablesL, kCablesA}},  // any three letters: all three
        {"PLAO", {}},
        {"", {}},
        {"X", {-1}},
    };
    for (const Case& c : kCases) {
        RecordingConfig config;
        EXPECT_TRUE(config.LoadVisibilityRuleFromBuffer(true, LayerDoc(c.types).c_str()))
            << c.types;
        // The defaults are applied once, before any layer, even when the document yields no layer
        // call.
        std::vector<Call> expected = {{'D', 1, 0, 0}};
        for (int code : c.codes) {
            expected.push_back({'L', code, 0.5f, 4.0f});
        }
        EXPECT_EQ(config.calls, expected) << c.types;
    }
}

// A rule that leaves out a scale, name or type takes the last one read. The second rule gives only
// max, so it keeps min 1 and type L and yields (25, 1, 8); the last gives only min and yields (25,
// 3, 8). The element named skipped makes no call, and its 9s do not carry over. Layer names match
// in any case, as "cables" shows.
TEST(OrvGenConfigMgrTest, RulesCarryScalesNamesAndTypesOver) {
    RecordingConfig config;
    const char* doc =
        "<root><layer>"
        "<first min=\"1\" max=\"2\"><tag k=\"LAYCOD\" v=\"Nowhere\"/><tag k=\"LAYTYP\" "
        "v=\"L\"/></first>"
        "<rule max=\"8\"><tag k=\"LAYCOD\" v=\"cables\"/><tag k=\"other\" v=\"x\"/></rule>"
        "<skipped min=\"9\" max=\"9\"/>"
        "<rule min=\"3\"/>"
        "</layer>"
        "<feature><rule min=\"0\" max=\"2\"><tag k=\"OBJCOD\" v=\"LNDRGN\"/><tag k=\"OBJCOD\" "
        "v=\"ZZZZZZ\"/></rule></feature>"
        "</root>";
    EXPECT_TRUE(config.LoadVisibilityRuleFromBuffer(false, doc));
    const std::vector<Call> expected = {
        {'D', 0, 0, 0},
        {'L', -1, 1, 2},  // an unknown name is passed on as -1
        {'L', kCablesL, 1, 8},
        {'L', kCablesL, 3, 8},
        {'F', GetS57CodeNumberFromText("LNDRGN"), 0, 2},
        {'F', 0, 0, 2},
    };
    EXPECT_EQ(config.calls, expected);
}

// Rules are applied while the document is walked and are not rolled back on failure, so the call
// count shows how far the loader got. The text is parsed before the defaults are applied:
// malformed XML leaves no call, whereas a wrong root still leaves the defaults.
TEST(OrvGenConfigMgrTest, FailuresKeepWhatWasApplied) {
    struct Case {
        const char* what;
        const char* doc;
        bool result;
        size_t calls;
    };
    const Case kCases[] = {
        {"empty root", "<root/>", true, 1},
        {"no root", "<rules><layer/></rules>", false, 1},
        {"not XML", "<root><layer>", false, 0},
        {"unknown element after a layer",
         "<root><layer><rule min=\"0\" max=\"1\"><tag k=\"LAYCOD\" v=\"Cables\"/><tag k=\"LAYTYP\" "
         "v=\"A\"/>"
         "</rule></layer><lights/></root>",
         false, 2},
        {"tag without k",
         "<root><feature><rule min=\"0\" max=\"1\"><tag k=\"OBJCOD\" v=\"LNDRGN\"/><tag v=\"x\"/>"
         "</rule></feature></root>",
         false, 2},
        {"tag without v", "<root><feature><rule><tag k=\"OBJCOD\"/></rule></feature></root>", false,
         1},
    };
    for (const Case& c : kCases) {
        RecordingConfig config;
        EXPECT_EQ(config.LoadVisibilityRuleFromBuffer(true, c.doc), c.result) << c.what;
        EXPECT_EQ(config.calls.size(), c.calls) << c.what;
    }
    RecordingConfig config;
    // A null buffer is refused before the defaults are applied, just like text that does not
    // parse.
    EXPECT_FALSE(config.LoadVisibilityRuleFromBuffer(true, nullptr));
    EXPECT_TRUE(config.calls.empty());
    EXPECT_FALSE(
        config.LoadVisibilityRuleFromFile(true, UNI::String("/nonexistent/visibility.xml")));
}

// Takes exactly one upper-case type letter. Combinations such as "PL", which the loader accepts in
// LAYTYP, give -1 here, as do null arguments, an empty name and an unknown one.
TEST(OrvGenConfigMgrTest, LayerTableCodes) {
    EXPECT_EQ(OrvGenConfigMgr::CheckLayerTableForCode("Cables", "P"), kCablesP);
    EXPECT_EQ(OrvGenConfigMgr::CheckLayerTableForCode("Cables", "A"), kCablesA);
    EXPECT_EQ(OrvGenConfigMgr::CheckLayerTableForCode("Cables", "PL"), -1);
    EXPECT_EQ(OrvGenConfigMgr::CheckLayerTableForCode("Cables", "p"), -1);
    EXPECT_EQ(OrvGenConfigMgr::CheckLayerTableForCode("Cables", nullptr), -1);
    EXPECT_EQ(OrvGenConfigMgr::CheckLayerTableForCode("Nowhere", "P"), -1);
    EXPECT_EQ(OrvGenConfigMgr::CheckLayerTableForCode(nullptr, "P"), -1);
    EXPECT_EQ(OrvGenConfigMgr::CheckLayerTableForCode("", "P"), -1);
}

class AttributeFilterTest : public ::testing::Test {
protected:
    void SetUp() override { OrvGenConfigMgr::initAttributeFilter(); }
    void TearDown() override {
        OrvGenConfigMgr::SetAttributePositionForTests(nullptr);
        OrvGenConfigMgr::initAttributeFilter();
    }
};

// A stand-in class list of 64 attributes: attribute 1000 + p at position p
// for class 7 only (the library's lists end before position 32).
int StandInPosition(int classCode, int attribute) {
    // Accepts attributes 1000 to 1063, giving positions 0 to 63; anything else is -1, meaning the
    // class lacks the attribute.
    if (classCode != 7 || attribute < 1000 || attribute >= 1064) {
        return -1;
    }
    return attribute - 1000;
}

TEST_F(AttributeFilterTest, PositionsFrom32UseTheSecondMask) {
    OrvGenConfigMgr::SetAttributePositionForTests(&StandInPosition);
    constexpr int kCls = 7;
    // The filter functions take the attribute as a short, hence the cast.
    const auto at = [](int position) { return static_cast<short>(1000 + position); };
    EXPECT_FALSE(OrvGenConfigMgr::IsAttributeVisible(at(33), kCls));
    EXPECT_TRUE(OrvGenConfigMgr::SetFilterForFeature(at(33), kCls));
    EXPECT_TRUE(OrvGenConfigMgr::IsAttributeVisible(at(33), kCls));
    // Position 33 is bit 31 of the second mask: no other position shares it
    // (31 is bit 31 of the first mask, 32 bit 0 and 34 bit 30 of the second).
    for (int position : {0, 1, 31, 32, 34, 63}) {
        EXPECT_FALSE(OrvGenConfigMgr::IsAttributeVisible(at(position), kCls)) << position;
    }
    // Bits add up: 32 becomes visible on top of 33. Position 0 must stay hidden, which shows that
    // the two masks are kept apart.
    EXPECT_TRUE(OrvGenConfigMgr::SetFilterForFeature(at(32), kCls));
    EXPECT_TRUE(OrvGenConfigMgr::IsAttributeVisible(at(32), kCls));
    EXPECT_FALSE(OrvGenConfigMgr::IsAttributeVisible(at(0), kCls));
    // Every position from 32 to 63 has a bit of its own.
    OrvGenConfigMgr::initAttributeFilter();
    // The table is cleared at the end of each pass, so exactly one of the 64 positions may be
    // visible at a time.
    for (int position = 32; position < 64; ++position) {
        EXPECT_TRUE(OrvGenConfigMgr::SetFilterForFeature(at(position), kCls));
        for (int other = 0; other < 64; ++other) {
            EXPECT_EQ(OrvGenConfigMgr::IsAttributeVisible(at(other), kCls), other == position)
                << position << " " << other;
        }
        OrvGenConfigMgr::initAttributeFilter();
    }

    // Class codes run from 0 to 255. Outside that range setting fails and queries answer false.
    EXPECT_FALSE(OrvGenConfigMgr::SetFilterForFeature(at(33), 256));
    EXPECT_FALSE(OrvGenConfigMgr::SetFilterForFeature(at(33), -1));
    EXPECT_FALSE(OrvGenConfigMgr::IsAttributeVisible(at(33), 256));
    EXPECT_FALSE(OrvGenConfigMgr::SetFilterForFeature(999, kCls));  // not in the class
    OrvGenConfigMgr::SetAttributePositionForTests(nullptr);

    // The library's own lists: a class's first attribute reaches the first mask.
    const short first = static_cast<short>(ch2_AttributeAtPositionForS57(71, 0));
    ASSERT_NE(first, 0);
    EXPECT_TRUE(OrvGenConfigMgr::SetFilterForFeature(first, 71));
    EXPECT_TRUE(OrvGenConfigMgr::IsAttributeVisible(first, 71));
}

TEST_F(AttributeFilterTest, AllAttributesFlag) {
    // The first argument works in reverse of what the query returns: false turns the
    // all-attributes flag on for the class, true turns it off.
    EXPECT_TRUE(OrvGenConfigMgr::SetFiltersForAll(false, 14));
    EXPECT_TRUE(OrvGenConfigMgr::CheckAttributeFilter(14));
    EXPECT_TRUE(OrvGenConfigMgr::SetFiltersForAll(true, 14));
    EXPECT_FALSE(OrvGenConfigMgr::CheckAttributeFilter(14));
    EXPECT_FALSE(OrvGenConfigMgr::SetFiltersForAll(false, 256));
    EXPECT_FALSE(OrvGenConfigMgr::CheckAttributeFilter(256));
    EXPECT_FALSE(OrvGenConfigMgr::CheckAttributeFilter(-1));

    // With true as first argument the text is not parsed, so even a non-XML string succeeds, and
    // the flag is set for all 256 classes.
    EXPECT_TRUE(OrvGenConfigMgr::GetInstance().LoadAttributesRuleFromBuffer(true, "not even XML"));
    for (int c = 0; c < 256; ++c) {
        EXPECT_TRUE(OrvGenConfigMgr::CheckAttributeFilter(c)) << c;
    }
}

// Tags act in document order. In the last rule, ALL comes before OBJCOD, so it still applies to
// BOYLAT, the class carried over from earlier rules, and LIGHTS gets nothing. An unknown
// six-letter attribute does not fail the load.
TEST_F(AttributeFilterTest, FilterDocument) {
    OrvGenConfigMgr& config = OrvGenConfigMgr::GetInstance();
    const int boylat = GetS57CodeNumberFromText("BOYLAT");
    const int lights = GetS57CodeNumberFromText("LIGHTS");
    const short colour = static_cast<short>(GetAttributeCodeNumberFromText("COLOUR"));
    const short boyshp = static_cast<short>(GetAttributeCodeNumberFromText("BOYSHP"));
    const short catlam = static_cast<short>(GetAttributeCodeNumberFromText("CATLAM"));
    const char* doc =
        "<root><a><rule><tag k=\"OBJCOD\" v=\"BOYLAT\"/><tag k=\"ATTVAL\" v=\"COLOUR\"/></rule>"
        "<rule><tag k=\"ATTVAL\" v=\"BOYSHP\"/><tag k=\"other\" v=\"1\"/></rule></a>"
        "<b><rule><tag k=\"ATTVAL\" v=\"ALL\"/><tag k=\"OBJCOD\" v=\"LIGHTS\"/>"
        "<tag k=\"ATTVAL\" v=\"ZZZZZZ\"/></rule></b></root>";
    ASSERT_TRUE(config.LoadAttributesRuleFromBuffer(false, doc));
    EXPECT_TRUE(OrvGenConfigMgr::IsAttributeVisible(colour, boylat));
    EXPECT_TRUE(OrvGenConfigMgr::IsAttributeVisible(boyshp, boylat));  // the class carries over
    // The all-attributes flag does not set the single attribute bits: CATLAM stays hidden here
    // although the flag is on for BOYLAT.
    EXPECT_FALSE(OrvGenConfigMgr::IsAttributeVisible(catlam, boylat));
    EXPECT_TRUE(OrvGenConfigMgr::CheckAttributeFilter(boylat));
    EXPECT_FALSE(OrvGenConfigMgr::CheckAttributeFilter(lights));
    EXPECT_FALSE(OrvGenConfigMgr::IsAttributeVisible(colour, lights));

    // A value that is neither ALL nor six letters fails, keeping what came before.
    const char* bad =
        "<root><a><rule><tag k=\"OBJCOD\" v=\"LIGHTS\"/><tag k=\"ATTVAL\" v=\"COLOUR\"/>"
        "<tag k=\"ATTVAL\" v=\"COLOURS\"/><tag k=\"ATTVAL\" v=\"LITCHR\"/></rule></a></root>";
    // COLOURS has seven letters and stops the load. COLOUR before it stays set, and LITCHR after
    // it is never reached.
    EXPECT_FALSE(config.LoadAttributesRuleFromBuffer(false, bad));
    EXPECT_TRUE(OrvGenConfigMgr::IsAttributeVisible(colour, lights));
    EXPECT_FALSE(OrvGenConfigMgr::IsAttributeVisible(
        static_cast<short>(GetAttributeCodeNumberFromText("LITCHR")), lights));
    EXPECT_FALSE(OrvGenConfigMgr::IsAttributeVisible(colour, boylat));  // the table was replaced

    // A root of another name fails, and so does a tag without k.
    EXPECT_FALSE(config.LoadAttributesRuleFromBuffer(false, "<other/>"));
    EXPECT_FALSE(config.LoadAttributesRuleFromBuffer(
        false, "<root><a><rule><tag v=\"x\"/></rule></a></root>"));
}

}  // namespace gen_config_test
}  // namespace Orvane
