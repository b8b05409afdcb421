// The community's edits of a chart object of the fixture chart: unit
// attributes, names, editor fields within length and range, the price list,
// and slaves the chart has or lacks.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/community/poi/orv_ugc_field.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_price_list.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/features/tests/support/feature_chart_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace xf2_object_ugc {

using Orvane::OrvChart;
using Orvane::OrvList;
using Orvane::OrvUGCData;
using Orvane::OrvXF2Object;
using Orvane::OrvXF2URL;

// Attribute numbers are unsigned short, the type that GetEditedAttributes collects. The three int
// constants below are object numbers, which go to SetUgcSlave and IsFeaturePresent instead.
constexpr unsigned short kDUNITS = 84;
constexpr unsigned short kHUNITS = 96;
constexpr int kLIGHTS = 71;
constexpr int kTOPMAR = 143;
constexpr int kFOGSIG = 58;

// Texts({}) gives an empty list, which the field test uses for the case of no value.
OrvList<UNI::String> Texts(std::initializer_list<const char*> texts) {
    OrvList<UNI::String> out;
    for (const char* text : texts) out.push_back(UNI::String(text));
    return out;
}

class ChartObjectEditsTest : public ::testing::Test {
protected:
    // The chart cache lives for the whole suite, while each test registers its own chart in SetUp.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void SetUp() override {
        // The registry is a singleton, so charts left by an earlier test in this process would
        // still be in it.
        OrvChart::GetInstance().ClearForTests();
        path_ = (tmp_.path() / "features.qz2").string();
        spec_ = featurefixture::FeatureChart();
        // WriteChart also fills layout_, whose offsets Url() needs. The file has to exist before
        // its folder is added on the next line.
        ASSERT_TRUE(chartwriter::WriteChartFile(path_, chartwriter::WriteChart(spec_, &layout_)));
        ASSERT_TRUE(OrvChart::GetInstance().AddChartFolder(UNI::String(tmp_.path().string())));
    }
    // Runs before the fixture's members are destroyed, so the registry is emptied while tmp_ still
    // exists.
    void TearDown() override { OrvChart::GetInstance().ClearForTests(); }
    // Builds the URL of a named fixture object. The name gives a layer code and a feature index.
    // The loop turns the code into a position i, which must mean the same layer in spec_ (for the
    // class) and in layout_ (for the offsets). Without a matching layer the result is an empty
    // string.
    std::string Url(const std::string& name) const {
        const featurefixture::Named at = featurefixture::Objects().at(name);
        for (std::size_t i = 0; i < spec_.maps[0].layers.size(); ++i) {
            const chartwriter::Layer& layer = spec_.maps[0].layers[i];
            if (layer.code != at.layer) continue;
            const chartwriter::LayerLayout& placed = layout_.maps[0].layers[i];
            return OrvXF2URL(UNI::String(path_), layer.features[at.index].cls, at.layer, 0,
                             placed.offset, placed.features[at.index].offset, 0)
                .Text();
        }
        return {};
    }
    // The buoy with its topmark and light.
    std::unique_ptr<OrvXF2Object> Buoy() {
        auto object = std::make_unique<OrvXF2Object>();
        // Three URLs joined by spaces load as one object, with the buoy first and the other two as
        // its slaves. EXPECT is used because ASSERT macros need a function that returns void.
        EXPECT_TRUE(object->Initialize(
            UNI::String(Url("buoy") + " " + Url("topmark") + " " + Url("light"))));
        return object;
    }

    testsupport::TempDir tmp_;
    std::string path_;
    chartwriter::ChartSpec spec_;
    chartwriter::ChartLayout layout_;
};

TEST_F(ChartObjectEditsTest, UnitAttributesTakeOnlyTheirOwnValues) {
    auto buoy = Buoy();
    ASSERT_TRUE(buoy->SetUgcAttribute(kDUNITS, UNI::String("2")));
    // The value is translated both ways: "2" goes in and reads back as "2", while the set holds
    // the number 3.
    EXPECT_EQ(buoy->GetUgcAttribute(kDUNITS).toUtf8(), "2");
    std::vector<OrvUGCData> sets;
    buoy->GetUgcData(sets);
    ASSERT_EQ(sets.size(), 1u);
    uint16_t stored = 0;
    UNI::String text;
    ASSERT_NE(sets.front().GetAttribute(kDUNITS, stored, text), 0);
    EXPECT_EQ(stored, 3);  // feet, as the chart codes it
    ASSERT_TRUE(buoy->SetUgcAttribute(kDUNITS, UNI::String("3")));
    EXPECT_EQ(buoy->GetUgcAttribute(kDUNITS).toUtf8(), "3");
    // Covers numbers on both sides of the accepted ones, no text, a word, and a digit with a
    // trailing letter, so a parse that stops at the first bad character is not enough.
    for (const char* bad : {"4", "0", "", "two", "2x"})
        EXPECT_FALSE(buoy->SetUgcAttribute(kDUNITS, UNI::String(bad))) << bad;
    // The same "3" was accepted for kDUNITS above: the allowed values belong to the attribute.
    EXPECT_FALSE(buoy->SetUgcAttribute(kHUNITS, UNI::String("3")));
    ASSERT_TRUE(buoy->SetUgcAttribute(kHUNITS, UNI::String("2")));
    EXPECT_EQ(buoy->GetUgcAttribute(kHUNITS).toUtf8(), "2");
    EXPECT_EQ(buoy->GetEditedAttributes(), (std::set<unsigned short>{kDUNITS, kHUNITS}));
}

TEST_F(ChartObjectEditsTest, ANameEditOfAChartObjectKeepsItsChartName) {
    auto buoy = Buoy();
    const std::string name = buoy->GetName();
    ASSERT_TRUE(buoy->SetUgcAttribute(109, UNI::String("Harbour Entrance")));
    EXPECT_EQ(buoy->GetUgcAttribute(109).toUtf8(), "Harbour Entrance");
    // The edit is readable as attribute 109, but GetName still answers from the chart.
    EXPECT_EQ(buoy->GetName(), name);
    // A cleared value reads empty.
    ASSERT_TRUE(buoy->SetUgcAttribute(109, UNI::String(" ")));
    // A single space is accepted as a value here and comes back as an empty string.
    EXPECT_EQ(buoy->GetUgcAttribute(109).toUtf8(), "");

    // An object that is no chart object takes the name.
    OrvXF2Object added;
    ASSERT_TRUE(added.SetUgcAttribute(109, UNI::String("New Mark")));
    EXPECT_EQ(added.GetName(), "New Mark");
}

TEST_F(ChartObjectEditsTest, FieldsKeepTheirLengthRangeAndKind) {
    auto buoy = Buoy();
    // Attribute 95 with a range of 0 to 100 and at most 6 characters. The two limits act
    // differently: "250" fits the length and is stored as "100", while the seven characters of
    // "1234567" are refused outright.
    const Orvane::OrvUGCNumericTextField height(95, UNI::String("Height"), 0, 100, 6);
    auto values = Texts({"250"});
    ASSERT_TRUE(buoy->SetUgcField(height, values));
    OrvList<UNI::String> read;
    ASSERT_TRUE(buoy->GetUgcField(height, read));
    EXPECT_EQ(read.front().toUtf8(), "100");
    values = Texts({"1234567"});
    EXPECT_FALSE(buoy->SetUgcField(height, values));
    values = Texts({});
    EXPECT_FALSE(buoy->SetUgcField(height, values));

    const Orvane::OrvUGCSelectionField colours(72, UNI::String("Colour"));
    values = Texts({"3", "1"});
    ASSERT_TRUE(buoy->SetUgcField(colours, values));
    ASSERT_TRUE(buoy->GetUgcField(colours, read));
    std::vector<std::string> got;
    for (const UNI::String& v : read) got.push_back(v.toUtf8());
    // Several values are kept in the order given, not sorted.
    EXPECT_EQ(got, (std::vector<std::string>{"3", "1"}));
    values = Texts({"red"});
    EXPECT_FALSE(buoy->SetUgcField(colours, values));

    // A field the chart has a value for reads it until edited.
    const Orvane::OrvUGCSelectionField category(34, UNI::String("Category"));
    ASSERT_TRUE(buoy->GetUgcField(category, read));
    // The list still held the two colours, so a size of 1 shows that GetUgcField replaces its
    // contents.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front().toUtf8(), "1");
    // Reading attribute 34 does not mark it as edited, and the refused values leave the earlier
    // edits of 72 and 95 listed.
    EXPECT_EQ(buoy->GetEditedAttributes(), (std::set<unsigned short>{72, 95}));
}

TEST_F(ChartObjectEditsTest, APriceListIsClearedOnlyWhenOneWasSet) {
    auto buoy = Buoy();
    Orvane::OrvPriceList empty;
    EXPECT_FALSE(buoy->SetPriceList(empty));
    // Attribute 219 is where the price list is kept; setting it as plain text is enough for the
    // clearing call to succeed.
    ASSERT_TRUE(buoy->SetUgcAttribute(219, UNI::String("something")));
    EXPECT_TRUE(buoy->SetPriceList(empty));
    EXPECT_EQ(buoy->GetUgcAttribute(219).toUtf8(), "");
}

TEST_F(ChartObjectEditsTest, SlavesFollowTheChartAndTheEdits) {
    auto buoy = Buoy();
    EXPECT_TRUE(buoy->IsFeaturePresent(kLIGHTS));
    EXPECT_FALSE(buoy->IsFeaturePresent(kFOGSIG));
    // The chart has the light: asking for it makes no set.
    buoy->SetUgcSlave(kLIGHTS, true);
    std::vector<OrvUGCData> sets;
    buoy->GetUgcData(sets);
    // The one set is the object's own, at index 0; slave sets follow from index 1.
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_TRUE(buoy->GetChangedSlaves().empty());
    // Removing it makes a set of status 2; asking for it again drops it.
    buoy->SetUgcSlave(kLIGHTS, false);
    buoy->GetUgcData(sets);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].objectCode, kLIGHTS);
    EXPECT_EQ(sets[1].slaveStatus, OrvUGCData::kSlaveRemoved);
    EXPECT_FALSE(buoy->GetUgcSlave(kLIGHTS));
    buoy->SetUgcSlave(kLIGHTS, true);
    buoy->GetUgcData(sets);
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_TRUE(buoy->GetUgcSlave(kLIGHTS));
    // The light stays listed as changed although its set is gone, unlike the first request above,
    // which changed nothing.
    EXPECT_EQ(buoy->GetChangedSlaves(), (std::set<int>{kLIGHTS}));
    // A fog signal the chart lacks is added.
    buoy->SetUgcSlave(kFOGSIG, true);
    EXPECT_TRUE(buoy->GetUgcSlave(kFOGSIG));
}

TEST_F(ChartObjectEditsTest, ALightOnALateralBuoyNeedsItsColour) {
    // The lone buoy carries no colour in the chart or the sets.
    auto buoy = std::make_unique<OrvXF2Object>();
    // Loaded from its own URL alone, so unlike Buoy() it has no topmark or light as slaves.
    ASSERT_TRUE(buoy->Initialize(UNI::String(Url("buoy"))));
    EXPECT_FALSE(buoy->IsFeaturePresent(kLIGHTS));
    buoy->SetUgcSlave(kLIGHTS, true);
    std::vector<OrvUGCData> sets;
    buoy->GetUgcData(sets);
    // The refusal shows in the sets: just the buoy's own is there.
    EXPECT_EQ(sets.size(), 1u);
    // With a colour it is added.
    auto colours = Texts({"3"});
    // A colour from an edit is enough; the chart need not have one. The light is then requested
    // again.
    ASSERT_TRUE(
        buoy->SetUgcField(Orvane::OrvUGCSelectionField(72, UNI::String("Colour")), colours));
    buoy->SetUgcSlave(kLIGHTS, true);
    buoy->GetUgcData(sets);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].objectCode, kLIGHTS);
    EXPECT_EQ(sets[1].slaveStatus, OrvUGCData::kSlavePresent);
}

TEST_F(ChartObjectEditsTest, CloneCopiesTheChartObjectOrItsEditsOverIt) {
    auto buoy = Buoy();
    std::vector<OrvUGCData> sets;
    // With no edits the sets come from the chart, in the order of the URLs given to Initialize.
    ASSERT_TRUE(buoy->Clone(sets, false));
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].objectCode, featurefixture::kBOYLAT);
    EXPECT_EQ(sets[1].objectCode, featurefixture::kTOPMAR);
    EXPECT_EQ(sets[2].objectCode, featurefixture::kLIGHTS);
    uint16_t value = 0;
    UNI::String text;
    ASSERT_NE(sets[0].GetAttribute(featurefixture::kCATLAM, value, text), 0);
    EXPECT_EQ(value, 1);

    // Changed: the edits first, the chart's values elsewhere, the light the
    // community removed left out.
    buoy->SetUgcStatus(Orvane::kUgcModify);
    ASSERT_TRUE(buoy->SetUgcAttribute(109, UNI::String("Edited")));
    buoy->SetUgcSlave(kLIGHTS, false);
    ASSERT_TRUE(buoy->Clone(sets, false));
    ASSERT_EQ(sets.size(), 2u);
    // The return value tells the kind of value found: kText means the answer is in text, and zero
    // means no such attribute.
    EXPECT_EQ(sets[0].GetAttribute(109, value, text), OrvUGCData::kText);
    EXPECT_EQ(text.toUtf8(), "Edited");
    // value may still hold the 1 read earlier, so the non-zero return is what proves the attribute
    // is present.
    ASSERT_NE(sets[0].GetAttribute(featurefixture::kCATLAM, value, text), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(sets[1].objectCode, featurefixture::kTOPMAR);

    // Added by the community: its own sets, removed slaves left out.
    OrvXF2Object added;
    added.SetUgcStatus(Orvane::kUgcCreate);
    // With no URL, the object code has to be given by hand.
    added.SetCategoryID(featurefixture::kBOYLAT);
    ASSERT_TRUE(added.SetUgcAttribute(109, UNI::String("New Mark")));
    added.SetUgcSlave(kFOGSIG, true);
    ASSERT_TRUE(added.Clone(sets, false));
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].objectCode, kFOGSIG);
}

TEST_F(ChartObjectEditsTest, CloneOfAnUnreadableObjectFails) {
    OrvXF2Object object;
    // SetUrl without Initialize leaves the object knowing its address but with nothing loaded.
    object.SetUrl(Url("buoy"));
    std::vector<OrvUGCData> sets;
    // Not loaded: no chart to read it from.
    EXPECT_FALSE(object.Clone(sets, false));
    EXPECT_TRUE(sets.empty());
}

// Uses TEST rather than the fixture, as it needs no chart: the object is described by its category
// alone.
TEST(ChartObjectEdits, ATopmarkOnAnIsolatedDangerBuoyHasTwoSpheres) {
    OrvXF2Object mark;
    mark.SetCategoryID(13);
    mark.SetUgcSlave(kTOPMAR, true);
    std::vector<OrvUGCData> sets;
    mark.GetUgcData(sets);
    ASSERT_EQ(sets.size(), 2u);
    uint16_t shape = 0;
    UNI::String text;
    // Nothing here sets attribute 135, so the topmark's shape was filled in from the master's
    // category, 13.
    ASSERT_NE(sets[1].GetAttribute(135, shape, text), 0);
    EXPECT_EQ(shape, 4);
}

TEST(ChartObjectEdits, ANewObjectNeedsTheCataloguesDefaults) {
    // No catalogue is loaded: there are no default sets to start from.
    OrvXF2Object added;
    // This form of Initialize takes numbers instead of URLs. The expected failure depends on no
    // catalogue having been loaded earlier in the same process.
    EXPECT_FALSE(added.Initialize(100, 200, 3, 1));
}

}  // namespace xf2_object_ugc
