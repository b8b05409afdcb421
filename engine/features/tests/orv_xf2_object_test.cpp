// Chart objects read back from a chart the chart-file writer made: opening
// only charts the registry knows, names and category texts, attribute
// values as numbers and text, depths by unit, trail types and difficulty,
// navigation to points of interest, geometry joined from segments,
// descriptions with and without community records, and the details factory
// and data provider over them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_url.h"
#include "engine/features/orv_feature_detailed_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_price_list.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/features/tests/support/feature_chart_fixture.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_lucidor.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace xf2_object {

using namespace featurefixture;
using Orvane::OrvChart;
using Orvane::OrvFeatureDetailedInfo;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGeoPoint;
using Orvane::OrvXF2Object;
using Orvane::OrvXF2URL;

// Writes a chart file for each test and uses the writer's layout to build the addresses by which
// objects are opened. SetUp empties the process-wide registry, writes the chart and registers its
// folder last; Url then turns a fixture name into an address and Open loads it. Several addresses
// joined by blanks stand for one object, the master first and its parts after it. DescriptionTest
// adds a community manager, whose records are joined to an object in the same way. The tests of
// trail values, segment joining and address splitting use plain values and need no chart.
class ChartObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        path_ = (tmp_.path() / "features.qz2").string();
        chartwriter::ChartSpec spec = FeatureChart();
        // WriteChart fills the layout with the offsets of layers and features in the file. Url
        // depends on them, so chart and layout must come from the same call.
        ASSERT_TRUE(chartwriter::WriteChartFile(path_, chartwriter::WriteChart(spec, &layout_)));
        for (std::size_t i = 0; i < spec.maps[0].layers.size(); ++i) {
            const chartwriter::Layer& layer = spec.maps[0].layers[i];
            for (std::size_t f = 0; f < layer.features.size(); ++f) {
                // The class is kept by layer code and place within the layer, and the next map
                // turns a layer code into its index in the layout. Url needs both, since a named
                // object gives only its code and place.
                classes_[{layer.code, static_cast<int>(f)}] = layer.features[f].cls;
                layerIndex_[layer.code] = static_cast<int>(i);
            }
        }
        // Without a registered folder the registry does not know the chart, and opening an object
        // from it is refused.
        ASSERT_TRUE(OrvChart::GetInstance().AddChartFolder(UNI::String(tmp_.path().string())));
    }
    void TearDown() override {
        // DescriptionTest points this singleton at a member of its own, which dies with the test,
        // so the pointer must be taken back here.
        Orvane::OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
        OrvChart::GetInstance().ClearForTests();
    }

    // The object address of a named object of the fixture chart.
    std::string Url(const std::string& name, const std::string& file = "") const {
        // An unknown name throws here and fails the test, so a misspelt name cannot pass as an
        // address.
        const Named at = Objects().at(name);
        const chartwriter::LayerLayout& layer = layout_.maps[0].layers[layerIndex_.at(at.layer)];
        // An empty file name stands for the fixture's own chart. The path tests pass another one
        // and keep the rest of the address valid, so that only the path can be the reason for a
        // refusal.
        return OrvXF2URL(UNI::String(file.empty() ? path_ : file),
                         classes_.at({at.layer, at.index}), at.layer, 0, layer.offset,
                         layer.features[at.index].offset, 0)
            .Text();
    }
    std::unique_ptr<OrvXF2Object> Open(const std::string& url) {
        auto object = std::make_unique<OrvXF2Object>();
        // EXPECT and not ASSERT, because a function that returns a value cannot use the latter.
        // The pointer is never null, but after a failure the object behind it is not loaded.
        EXPECT_TRUE(object->Initialize(UNI::String(url))) << url;
        return object;
    }

    testsupport::TempDir tmp_;
    std::string path_;
    chartwriter::ChartLayout layout_;
    std::map<std::pair<int, int>, int> classes_;
    std::map<int, int> layerIndex_;
};

TEST_F(ChartObjectTest, OpensOnlyChartsTheRegistryKnows) {
    OrvChart& registry = OrvChart::GetInstance();
    // SetUp registered the folder, so it has to go first to make the chart unknown.
    ASSERT_TRUE(registry.RemoveChartFolder(UNI::String(tmp_.path().string())));
    OrvXF2Object outside;
    EXPECT_FALSE(outside.Initialize(UNI::String(Url("buoy"))));
    EXPECT_FALSE(outside.IsLoaded());
    // No call reached the registry's chart functions: the refusal comes before the chart is taken.
    EXPECT_TRUE(registry.GetCallsForTests().empty());

    // Inside a registered folder it opens; a path that climbs out does not,
    // nor a relative one.
    testsupport::TempDir other;
    ASSERT_TRUE(registry.AddChartFolder(UNI::String(other.path().string())));
    // The path begins with the registered folder and yet leads to the chart in the other one. A
    // plain comparison of beginnings would accept it.
    const std::string climbing =
        other.path().string() + "/../" + tmp_.path().filename().string() + "/features.qz2";
    OrvXF2Object escaped;
    EXPECT_FALSE(escaped.Initialize(UNI::String(Url("buoy", climbing))));
    OrvXF2Object relative;
    EXPECT_FALSE(relative.Initialize(UNI::String(Url("buoy", "features.qz2"))));
    EXPECT_TRUE(registry.GetCallsForTests().empty());

    ASSERT_TRUE(registry.AddChartFolder(UNI::String(tmp_.path().string())));
    OrvXF2Object inside;
    EXPECT_TRUE(inside.Initialize(UNI::String(Url("buoy"))));
    // Once in the data set the chart is known by its path alone.
    ASSERT_TRUE(registry.RemoveChartFolder(UNI::String(tmp_.path().string())));
    // The object opened above brought the chart into the data set, and that is what keeps it
    // allowed after its folder is gone.
    EXPECT_TRUE(registry.IsChartFileAllowed(UNI::String(path_)));
    OrvXF2Object again;
    EXPECT_TRUE(again.Initialize(UNI::String(Url("buoy"))));
}

TEST_F(ChartObjectTest, ReleasesItsChartOnReset) {
    auto object = Open(Url("buoy"));
    ASSERT_GE(object->GetChartId(), 0);
    // The reset must return the chart to the registry, forget its id and leave the object
    // unloaded. The last recorded call shows that the return really happened.
    object->ResetObject();
    EXPECT_FALSE(object->IsLoaded());
    EXPECT_EQ(object->GetChartId(), -1);
    const auto calls = OrvChart::GetInstance().GetCallsForTests();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, OrvChart::CallForTests::Release);
}

TEST_F(ChartObjectTest, NamesAndCategories) {
    Orvane::OrvLucidor explainer;
    // The explainer must speak the language the objects use, or the expected texts below would
    // differ from theirs.
    explainer.SetLanguage(Orvane::OrvGlobalSettings::GetInstance().GetLucidorLangCode());
    auto buoy = Open(Url("buoy"));
    EXPECT_EQ(buoy->GetCategoryID(), kBOYLAT);
    EXPECT_FALSE(buoy->GetCategory().empty());
    // No name is made up from a missing text resource.
    EXPECT_EQ(buoy->GetName(), buoy->GetCategory());

    // An unnamed wreck has its short description as category and no name.
    auto unnamed = Open(Url("wreck unnamed"));
    // With no name stored, GetName falls back to the category text, so the two are equal both here
    // and for the buoy.
    EXPECT_EQ(unnamed->GetCategory(), explainer.GetS57CodeTextShortDescription(kWRECKS).toUtf8());
    EXPECT_FALSE(unnamed->GetCategory().empty());
    EXPECT_EQ(unnamed->GetName(), unnamed->GetCategory());

    // A chair lift is merged under the lift category with its master alone;
    // a belt conveyor keeps its class.
    const std::string liftUrl = Url("chair lift") + " " + Url("belt conveyor");
    // Two addresses go in, but the object keeps only the master: its own address holds no blank
    // any more, and the category in it has become 257. The category text comes from value 3 of the
    // kCATCON attribute, not from the class.
    auto lift = Open(liftUrl);
    EXPECT_EQ(lift->GetCategoryID(), OrvFeatureInfo::ONS_LIFT_ID);
    EXPECT_EQ(lift->GetUrl().find(' '), std::string::npos);
    EXPECT_EQ(Orvane::OrvFeatureURL(UNI::String(lift->GetUrl())).GetCategoryID(), 257);
    EXPECT_EQ(lift->GetCategory(), explainer.GetAttributeEnumText(kCATCON, 3).toUtf8());
    // The same conveyor opened on its own is not merged and stays under its class.
    auto belt = Open(Url("belt conveyor"));
    EXPECT_EQ(belt->GetCategoryID(), kCONVYR);
}

TEST_F(ChartObjectTest, SoundingNamesByItsSentenceOnlyWhenTheCallerSaysSo) {
    auto sounding = Open(Url("sounding"));
    EXPECT_EQ(sounding->GetName(), sounding->GetCategory());  // no name of its own

    Orvane::OrvContext context;
    // The static loaders below work on a context and a chart handle and not on an opened object.
    // The slot is taken here by hand and must be released at the end of the test.
    const int slot = OrvChart::GetInstance().AddChart(context, UNI::String(path_), 1,
                                                      Orvane::DataOrigin::Installed, false);
    ASSERT_GE(slot, 0);
    const int handle = OrvChart::GetInstance().GetChartHandle(context, slot, 0);
    OrvFeatureInfo info;
    // This is how the caller asks for the sentence as a name: the category is already set to
    // sounding when the base data is loaded. The object opened above did not get such a name.
    info.SetCategoryID(kSOUNDG);
    // The point 0, 0 counts as no position given.
    ASSERT_TRUE(OrvXF2Object::LoadBaseInfo(context, handle, UNI::String(Url("sounding")), info,
                                           OrvGeoPoint(0, 0)));
    std::vector<UNI::String> lines;
    ASSERT_TRUE(OrvXF2Object::LoadDescription(context, handle, true, UNI::String(Url("sounding")),
                                              lines, Orvane::kUgcInvalid, UNI::String()));
    std::string first = lines.front().toUtf8();
    // The description line ends in a full stop, which the name does not carry, so it is removed
    // before the two are compared.
    if (!first.empty() && first.back() == '.') first.pop_back();
    EXPECT_EQ(info.GetName(), first);
    EXPECT_FALSE(first.empty());
    // The position comes from the feature when none is given.
    EXPECT_EQ(info.GetGeoPositionX(), 60 * searchfixture::kPixelM);
    OrvChart::GetInstance().ReleaseChart(context, slot);
}

TEST_F(ChartObjectTest, MoreDetailsWhenTheSentenceSaysMoreThanNameAndCategory) {
    Orvane::OrvContext context;
    const int slot = OrvChart::GetInstance().AddChart(context, UNI::String(path_), 1,
                                                      Orvane::DataOrigin::Installed, false);
    ASSERT_GE(slot, 0);
    const int handle = OrvChart::GetInstance().GetChartHandle(context, slot, 0);
    // The drawer calls in the middle of its own walk: its map context keeps
    // the chart it was on.
    context.GetMapContext()->record.pos.chartId = 4321;

    // The first line comes back whatever the answer.
    UNI::String line;
    // The answer does not matter here. The call is made for the line, which then serves as the
    // category in the next call.
    OrvXF2Object::HasMoreDetails(context, handle, UNI::String(Url("wreck unnamed")),
                                 UNI::String("zzz"), UNI::String(), line);
    ASSERT_FALSE(line.empty());
    // A sentence of nothing but the category (or the name), blanks, stops
    // and brackets says no more.
    const std::string category = line.toUtf8();
    // The category is now the whole sentence, so nothing is left that it does not say already, and
    // the answer turns to false.
    EXPECT_FALSE(OrvXF2Object::HasMoreDetails(context, handle, UNI::String(Url("wreck unnamed")),
                                              UNI::String(category), UNI::String(), line));
    // The same as a name, in other letter case.
    std::string upper = category;
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char holds for bytes above 127 where char is signed.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(OrvXF2Object::HasMoreDetails(context, handle, UNI::String(Url("wreck unnamed")),
                                              UNI::String(), UNI::String(upper), line));
    // The buoy's sentence tells of its light.
    const std::string buoy = Url("buoy") + " " + Url("topmark") + " " + Url("light");
    EXPECT_TRUE(OrvXF2Object::HasMoreDetails(context, handle, UNI::String(buoy),
                                             UNI::String(Open(Url("buoy"))->GetCategory()),
                                             UNI::String(), line));
    EXPECT_EQ(context.GetMapContext()->record.pos.chartId, 4321u);
    OrvChart::GetInstance().ReleaseChart(context, slot);
}

TEST_F(ChartObjectTest, SoundingDepthAsText) {
    UNI::String text;
    // A whole depth is written without decimals, 3 as "3", while 3.5 gets two and becomes "3.50".
    ASSERT_TRUE(Open(Url("sounding"))->RetrieveAttribute(143, text));
    EXPECT_EQ(text.toUtf8(), "3");
    ASSERT_TRUE(Open(Url("sounding 3.5"))->RetrieveAttribute(143, text));
    EXPECT_EQ(text.toUtf8(), "3.50");
    // Other objects have no such attribute.
    EXPECT_FALSE(Open(Url("buoy"))->RetrieveAttribute(143, text));
    // An acronym that does not exist and one that the buoy merely lacks are answered alike, with
    // false.
    EXPECT_FALSE(Open(Url("buoy"))->GetAttributeDetail("NOSUCH", text, false));
    EXPECT_FALSE(Open(Url("buoy"))->GetAttributeDetail("VALSOU", text, false));
}

TEST_F(ChartObjectTest, DepthInMetresFromTheChartsUnit) {
    double metres = 0.0;
    ASSERT_TRUE(Open(Url("contour fathoms"))->GetDepthValue(metres));
    // The contour holds 5 in fathoms of 1.8288 metres, so 9.144 is expected.
    EXPECT_NEAR(metres, 5 * 1.8288, 1e-3);
    // A sounding does have a depth, but it is given through RetrieveAttribute; this call answers
    // false for it.
    EXPECT_FALSE(Open(Url("sounding"))->GetDepthValue(metres));
    EXPECT_FALSE(Open(Url("buoy"))->GetDepthValue(metres));
}

TEST(TrailValues, TypeBitsOfOnstrt) {
    // Each value adds a bit or nothing, and the bits are joined: 3 gives 2 and 10 gives 4, while 1
    // with 8 gives 5 and 1, 3 and 8 together give 7. Values of the same kind do not add up, so 22
    // with 23 stays 1, and 5 or 255 give no type.
    struct Case {
        std::vector<unsigned short> values;
        int type;
    };
    const Case kCases[] = {{{1, 8}, 5},   {{5}, 0}, {{3}, 2},       {{6, 18}, 2}, {{10}, 4},
                           {{22, 23}, 1}, {{}, 0},  {{1, 3, 8}, 7}, {{255}, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(OrvXF2Object::TrailTypeOf(c.values), c.type) << c.values.size();
}

TEST(TrailValues, DifficultyOfOnstry) {
    for (int value = -1; value <= 15; ++value) {
        // -1 belongs to no difficulty, so an output that was left untouched can be told from one
        // that was set.
        auto difficulty = static_cast<OrvXF2Object::TrailDifficulty>(-1);
        const bool has = OrvXF2Object::TrailDifficultyOf(value, difficulty);
        const bool expected = (value >= 1 && value <= 8) || (value >= 10 && value <= 13);
        EXPECT_EQ(has, expected) << value;
        // 9 has no difficulty, which leaves a gap: 1 to 8 map to 0 to 7, and 10 to 13 close up
        // behind them as 8 to 11. Hence one is subtracted below the gap and two above it.
        const int wanted = !expected ? -1 : value <= 8 ? value - 1 : value - 2;
        EXPECT_EQ(static_cast<int>(difficulty), wanted) << value;
    }
    auto nine = OrvXF2Object::kBlue;
    // A refusal leaves the caller's value alone, so the answer must be checked before the value is
    // used.
    EXPECT_FALSE(OrvXF2Object::TrailDifficultyOf(9, nine));
    EXPECT_EQ(nine, OrvXF2Object::kBlue);
    auto thirteen = OrvXF2Object::kTourist;
    ASSERT_TRUE(OrvXF2Object::TrailDifficultyOf(13, thirteen));
    EXPECT_EQ(thirteen, OrvXF2Object::kTripleBlackDiamond);
}

TEST(GotoCategories, PlayAndRaceAreasAreNoDestination) {
    // The refused categories do not form one range: 62 lies between the allowed 61 and 63, and 102
    // is allowed between 101 and 103. Zero and negative values are refused too.
    for (int category : {-1, 0, 62, 100, 101, 103, 104, 108, 110, 113, 120})
        EXPECT_FALSE(OrvXF2Object::IsGotoServiceCategory(category)) << category;
    for (int category : {1, 21, 61, 63, 102, 255})
        EXPECT_TRUE(OrvXF2Object::IsGotoServiceCategory(category)) << category;
}

TEST_F(ChartObjectTest, ChartObjectsWithoutTrailDataOrServices) {
    auto buoy = Open(Url("buoy"));
    int type = 7;
    EXPECT_FALSE(buoy->GetTrailType(type));
    // The type is reset to 0 on a refusal, whereas the difficulty below keeps what the caller put
    // in.
    EXPECT_EQ(type, 0);
    auto difficulty = OrvXF2Object::kBlue;
    EXPECT_FALSE(buoy->GetTrailDifficulty(difficulty));
    EXPECT_EQ(difficulty, OrvXF2Object::kBlue);
    EXPECT_FALSE(buoy->IsGotoAllowed());
    Orvane::OrvPriceList list;
    // An object without prices is no failure: the list initialises and is simply empty.
    ASSERT_TRUE(list.Initialize(*buoy));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ChartObjectTest, GeometryJoinsSegmentsThatShareAnEnd) {
    // Both contours are given as one object, which makes GetSpatialData join their segments.
    auto contour = Open(Url("contour fathoms") + " " + Url("contour fathoms 2"));
    // The stray line must be gone afterwards: the call replaces the content and does not append.
    std::vector<std::vector<OrvGeoPoint>> lines{{OrvGeoPoint(1, 1)}};
    Orvane::OrvGeoRect extent;
    ASSERT_TRUE(contour->GetSpatialData(lines, extent));
    ASSERT_EQ(lines.size(), 1u);
    // Three points remain in one line, as the end that both segments share is kept only once.
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_TRUE(extent.Contains(lines[0][1]));
    // A point has no geometry to give.
    std::vector<std::vector<OrvGeoPoint>> none;
    EXPECT_FALSE(Open(Url("buoy"))->GetSpatialData(none, extent));
}

std::vector<OrvGeoPoint> Pts(std::initializer_list<std::pair<int, int>> xy) {
    std::vector<OrvGeoPoint> out;
    for (const auto& [x, y] : xy) out.emplace_back(x, y);
    return out;
}

TEST(JoinSegment, FourOrientationsAndNoSharedEnd) {
    // Each row gives the segment, whether it can be joined and the line that must result. A
    // refused segment leaves the line as it was.
    struct Case {
        const char* what;
        std::vector<OrvGeoPoint> segment;
        bool joined;
        std::vector<OrvGeoPoint> line;
    };
    // The start is 0, 0 and the end is 1, 0. A segment touching the start goes in front and one
    // touching the end goes behind, turned round where needed: 0,0 to 0,2 is reversed, so that the
    // new line begins at 0,2.
    const std::vector<OrvGeoPoint> line = Pts({{0, 0}, {1, 0}});
    const Case kCases[] = {
        {"start at start", Pts({{0, 0}, {0, 1}, {0, 2}}), true,
         Pts({{0, 2}, {0, 1}, {0, 0}, {1, 0}})},
        {"end at start", Pts({{0, 2}, {0, 1}, {0, 0}}), true,
         Pts({{0, 2}, {0, 1}, {0, 0}, {1, 0}})},
        {"start at end", Pts({{1, 0}, {2, 0}, {3, 0}}), true,
         Pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
        {"end at end", Pts({{3, 0}, {2, 0}, {1, 0}}), true, Pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
        {"no shared end", Pts({{5, 5}, {6, 6}}), false, line},
        {"one point at an end", Pts({{1, 0}}), true, line},
        {"one point elsewhere", Pts({{7, 7}}), false, line},
    };
    for (const Case& c : kCases) {
        // Line and segment are copied for each row because JoinSegment takes both by changeable
        // reference, and the rows are constant.
        std::vector<OrvGeoPoint> joined = line;
        std::vector<OrvGeoPoint> segment = c.segment;
        EXPECT_EQ(OrvXF2Object::JoinSegment(joined, segment), c.joined) << c.what;
        EXPECT_EQ(joined, c.line) << c.what;
    }
    // A line of one point is no line yet. The segment replaces it although they share no end, and
    // the answer is true.
    std::vector<OrvGeoPoint> shortLine = Pts({{9, 9}});
    std::vector<OrvGeoPoint> segment = Pts({{1, 1}, {2, 2}});
    EXPECT_TRUE(OrvXF2Object::JoinSegment(shortLine, segment));
    EXPECT_EQ(shortLine, segment);
}

TEST(ObjectUrls, SplitAtBlanks) {
    // The entry already there stays in front: ExtractUrl appends and does not clear.
    std::vector<UNI::String> parts{UNI::String("kept")};
    OrvXF2Object::ExtractUrl(UNI::String("a=1 b=2"), parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].toUtf8(), "a=1");
    EXPECT_EQ(parts[2].toUtf8(), "b=2");
    std::vector<UNI::String> empty;
    OrvXF2Object::ExtractUrl(UNI::String(), empty);
    // An empty text gives one empty part and not none, so a caller cannot tell from the count
    // alone that there is no address.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].empty());
    OrvFeatureInfo info;
    info.SetUrl("m=1");
    // The reverse of ExtractUrl: the parts are put behind the master, each after a blank, and the
    // master must remain first.
    OrvXF2Object::AddSlavesToUrl(std::vector<UNI::String>{UNI::String("s=1"), UNI::String("s=2")},
                                 info);
    EXPECT_EQ(info.GetUrl(), "m=1 s=1 s=2");
    // The two numbers after the category id are x and y. They serve as the position of both the
    // icon and the object, so the checks take x from one and y from the other.
    ASSERT_TRUE(OrvXF2Object::SetFeatureInfo(UNI::String("n"), UNI::String("c"), UNI::String("u"),
                                             7, 10, 20, info));
    EXPECT_EQ(info.GetGeoIconPosX(), 10);
    EXPECT_EQ(info.GetGeoPositionY(), 20);
    EXPECT_EQ(info.GetCategoryID(), 7);
}

// ---- descriptions, with community records

class DescriptionTest : public ChartObjectTest {
protected:
    void SetUp() override {
        ChartObjectTest::SetUp();
        manager_.ClearRecordsForTests();
        // Comes after the base SetUp. The singleton only points at the member here, and the base
        // TearDown takes the pointer back before the member is destroyed.
        Orvane::OrvUGCChart::GetInstance().SetManagerForTests(&manager_);
    }
    // A community record of the fixture's buoy; its handle is its index.
    std::string AddRecord(Orvane::UgcStatus status, const std::string& name) {
        Orvane::OrvUGCRecord record;
        record.status = status;
        record.x = 100 * searchfixture::kPixelM;
        record.y = 100 * searchfixture::kPixelM;
        Orvane::OrvUGCData master;
        // The first object of a record is its master. Its class has to match the one in the
        // address, and its name is what the tests later look for in the texts.
        master.objectCode = kBOYLAT;
        master.SetAttribute(kOBJNAM, UNI::String(name));
        record.objects.push_back(master);
        manager_.AddRecordForTests(record);
        // The counter must step with each record added, also in the test that fills the manager
        // itself. Otherwise the next address would point to the wrong record.
        return Orvane::OrvUGCurl(UNI::String(), kBOYLAT, records_++, status).Text();
    }
    static std::string Joined(const std::vector<UNI::String>& lines) {
        std::string out;
        for (const UNI::String& line : lines) out += line.toUtf8() + "|";
        return out;
    }

    Orvane::OrvUGCManager manager_;
    int records_ = 0;
};

TEST_F(DescriptionTest, ChartObjectWithoutCommunityRecord) {
    auto buoy = Open(Url("buoy") + " " + Url("topmark") + " " + Url("light"));
    UNI::String text;
    ASSERT_TRUE(buoy->GetObjectDescription(text, true));
    // One sentence for the buoy with its topmark and light.
    const std::string sentence = text.toUtf8();
    // A sentence ends in one line break, so a single break proves that topmark and light were
    // worked into the buoy's sentence and got none of their own.
    EXPECT_EQ(std::count(sentence.begin(), sentence.end(), '\n'), 1) << sentence;
    std::vector<UNI::String> lines;
    ASSERT_TRUE(buoy->GetAttributeDetails(lines, false));
    // Label and value lines alternate.
    ASSERT_FALSE(lines.empty());
    // Callers may read the lines in pairs: the label at an even index, its value right after it.
    ASSERT_EQ(lines.size() % 2, 0u);
    Orvane::OrvLucidor explainer;
    explainer.SetLanguage(Orvane::OrvGlobalSettings::GetInstance().GetLucidorLangCode());
    EXPECT_EQ(lines[0].toUtf8(), explainer.GetExtendS57AttributeEncodingText(kCATLAM).toUtf8());
}

TEST_F(DescriptionTest, ALightGroupListsItsNameOnceInFront) {
    // A community-added buoy with its light, both named alike.
    Orvane::OrvUGCRecord record;
    record.status = Orvane::kUgcCreate;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (const int cls : {int(kBOYLAT), int(kLIGHTS)}) {
        Orvane::OrvUGCData set;
        set.objectCode = cls;
        set.SetAttribute(kOBJNAM, UNI::String("Golden Gate 1"));
        record.objects.push_back(set);
    }
    manager_.AddRecordForTests(record);
    // This record was added without AddRecord, so the counter is stepped here.
    const std::string ugc =
        Orvane::OrvUGCurl(UNI::String(), kBOYLAT, records_++, Orvane::kUgcCreate).Text();
    std::unique_ptr<OrvFeatureDetailedInfo> object(
        OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String(ugc)));
    ASSERT_NE(object, nullptr);
    std::vector<UNI::String> lines;
    ASSERT_TRUE(dynamic_cast<OrvXF2Object*>(object.get())->GetAttributeDetails(lines, true));
    Orvane::OrvLucidor explainer;
    explainer.SetLanguage(Orvane::OrvGlobalSettings::GetInstance().GetLucidorLangCode());
    ASSERT_GE(lines.size(), 2u);
    // The name leads the list, label first and value second, ahead of the attributes of both
    // objects.
    EXPECT_EQ(lines[0].toUtf8(), explainer.GetExtendS57AttributeEncodingText(kOBJNAM).toUtf8());
    EXPECT_EQ(lines[1].toUtf8(), "Golden Gate 1");
    // Buoy and light carry the same name, and it must not be repeated for the second one.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), UNI::String("Golden Gate 1")), 1)
        << Joined(lines);
    UNI::String sentence;
    ASSERT_TRUE(dynamic_cast<OrvXF2Object*>(object.get())->GetObjectDescription(sentence, true));
    const std::string text = sentence.toUtf8();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_F(DescriptionTest, AnObjectAddedByTheCommunityNeverReadsTheChart) {
    const std::string ugc = AddRecord(Orvane::kUgcCreate, "New pier buoy");
    // The address holds only the community part and no chart file, so everything shown has to come
    // from the record.
    auto object = std::unique_ptr<OrvFeatureDetailedInfo>(
        OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String(ugc)));
    ASSERT_NE(object, nullptr);
    auto* chartObject = dynamic_cast<OrvXF2Object*>(object.get());
    ASSERT_NE(chartObject, nullptr);
    // Not being loaded is normal for such an object. It still describes itself, and the check at
    // the end proves that no chart was touched for it.
    EXPECT_FALSE(chartObject->IsLoaded());
    EXPECT_EQ(object->GetUgcStatus(), Orvane::kUgcCreate);
    UNI::String text;
    ASSERT_TRUE(chartObject->GetObjectDescription(text, true));
    EXPECT_NE(text.toUtf8().find("New pier buoy"), std::string::npos) << text.toUtf8();
    EXPECT_TRUE(OrvChart::GetInstance().GetCallsForTests().empty());
}

TEST_F(DescriptionTest, ChangedAndDeletedObjectsShowTheCommunityValue) {
    for (const Orvane::UgcStatus status : {Orvane::kUgcModify, Orvane::kUgcDelete}) {
        // Each round adds a record of its own, so the second address uses the next handle and the
        // status in it agrees with the record it points to.
        const std::string ugc = AddRecord(status, "Renamed buoy");
        std::unique_ptr<OrvFeatureDetailedInfo> object(
            OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String(Url("buoy") + " " + ugc)));
        ASSERT_NE(object, nullptr) << status;
        EXPECT_EQ(object->GetUgcStatus(), status);
        auto* chartObject = dynamic_cast<OrvXF2Object*>(object.get());
        std::vector<UNI::String> lines;
        // With true the community's values are laid over those of the chart. Even an object marked
        // as deleted still lists them.
        ASSERT_TRUE(chartObject->GetAttributeDetails(lines, true)) << status;
        const std::string all = Joined(lines);
        EXPECT_NE(all.find("Renamed buoy"), std::string::npos) << all;
        // Without the community the chart's values alone show.
        ASSERT_TRUE(chartObject->GetAttributeDetails(lines, false));
        EXPECT_EQ(Joined(lines).find("Renamed buoy"), std::string::npos);
    }
}

TEST_F(DescriptionTest, ARecordThatNoLongerMatchesIsDiscarded) {
    const std::string ugc = AddRecord(Orvane::kUgcModify, "Renamed buoy");
    // The URL says deleted, the record says modified.
    const std::string stale =
        Orvane::OrvUGCurl(UNI::String(), kBOYLAT, records_ - 1, Orvane::kUgcDelete).Text();
    // The handle is valid, but its status does not fit the record. The factory then gives up the
    // whole object and does not fall back to the chart part, which could be read on its own.
    EXPECT_EQ(OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String(Url("buoy") + " " + stale)),
              nullptr);
    (void)ugc;
    // Without a community manager a community part cannot be applied.
    Orvane::OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
    // This community part does fit its record, so the refusal is due to the missing manager alone.
    EXPECT_EQ(OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String(Url("buoy") + " " + ugc)),
              nullptr);
}

TEST_F(DescriptionTest, RatingsWithoutARecord) {
    auto buoy = Open(Url("buoy"));
    float rating = 0;
    int ratings = 0;
    int reviews = 0;
    // The answer is true although there is no rating; only the -1 in all three values says so.
    // Callers have to look at the values before showing them.
    EXPECT_TRUE(buoy->GetRateAndReviews(rating, ratings, reviews));
    EXPECT_EQ(rating, -1.0f);
    EXPECT_EQ(ratings, -1);
    EXPECT_EQ(reviews, -1);
    Velmarsh::UTL::DateTime when;
    UNI::String text;
    // Date and text behave differently: without a record the call itself answers false.
    EXPECT_FALSE(buoy->GetUGCInfos(when, text));
}

// ---- the factory and the data provider

TEST_F(ChartObjectTest, FactoryByCategory) {
    // No category falls to the chart object.
    Orvane::OrvXF2URL noCategory(UNI::String(Url("buoy")));
    noCategory.RemoveAttrib(UNI::String("category"));
    std::unique_ptr<OrvFeatureDetailedInfo> none(
        OrvFeatureDetailedInfo::CreateDetailedInfo(noCategory.Serialize()));
    ASSERT_NE(none, nullptr);
    EXPECT_NE(dynamic_cast<OrvXF2Object*>(none.get()), nullptr);
    // A missing category reads as 0, and the class of the buoy is not put in its place.
    EXPECT_EQ(none->GetCategoryID(), 0);

    // A resort has port details, which this engine does not build yet.
    Orvane::OrvXF2URL resort(UNI::String(Url("buoy")));
    resort.SetCategoryID(262);
    // Only the category was changed, and the rest still names the buoy. The category alone decides
    // which kind of details the factory makes, and for 262 it makes none.
    EXPECT_EQ(OrvFeatureDetailedInfo::CreateDetailedInfo(resort.Serialize()), nullptr);
    Orvane::OrvXF2URL beyond(UNI::String(Url("buoy")));
    // 268 gets a chart object again, unlike 262 above.
    beyond.SetCategoryID(268);
    std::unique_ptr<OrvFeatureDetailedInfo> chart(
        OrvFeatureDetailedInfo::CreateDetailedInfo(beyond.Serialize()));
    ASSERT_NE(chart, nullptr);
    EXPECT_NE(dynamic_cast<OrvXF2Object*>(chart.get()), nullptr);
    // The record keeps the whole URL it was made from.
    EXPECT_EQ(chart->GetUrl(), beyond.Serialize().toUtf8());

    // An unreadable address gives nothing, and an empty one names nothing.
    EXPECT_EQ(OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String("category=14")), nullptr);
    EXPECT_EQ(OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String()), nullptr);
    // A lone blank is treated like an empty address and does not become two empty parts to open.
    EXPECT_EQ(OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String(" ")), nullptr);
}

TEST_F(ChartObjectTest, ProviderDropsItsDetailsToAPlainRecord) {
    Orvane::FeatureDataProvider provider{UNI::String(Url("buoy"))};
    ASSERT_NE(provider.GetDetailedInfo(), nullptr);
    // While details are loaded, both getters lead to the same object; there is no second record
    // beside it.
    EXPECT_EQ(static_cast<OrvFeatureInfo*>(provider.GetDetailedInfo()), provider.GetFeatureInfo());
    // Copied beforehand, because ClearDetailedInfo replaces the detailed object and pointers to it
    // must not be used afterwards.
    const OrvFeatureInfo before(*provider.GetFeatureInfo());
    provider.ClearDetailedInfo();
    const OrvFeatureInfo* record = provider.GetFeatureInfo();
    ASSERT_NE(record, nullptr);
    // What remains is a plain record with the same name, category, address and position, and the
    // details part is gone.
    EXPECT_EQ(dynamic_cast<const OrvFeatureDetailedInfo*>(record), nullptr);
    EXPECT_EQ(record->GetName(), before.GetName());
    EXPECT_EQ(record->GetCategory(), before.GetCategory());
    EXPECT_EQ(record->GetUrl(), before.GetUrl());
    EXPECT_EQ(record->GetGeoPositionX(), before.GetGeoPositionX());
    // The chart was released with the details.
    EXPECT_EQ(OrvChart::GetInstance().GetCallsForTests().back().kind,
              OrvChart::CallForTests::Release);

    // A copy never carries details; they load again on demand.
    ASSERT_NE(provider.GetDetailedInfo(), nullptr);
    Orvane::FeatureDataProvider copy(provider);
    // The copy has a record of its own with equal content, so neither provider depends on the life
    // of the other.
    EXPECT_NE(copy.GetFeatureInfo(), provider.GetFeatureInfo());
    EXPECT_EQ(copy.GetFeatureInfo()->GetName(), before.GetName());
    ASSERT_NE(copy.GetDetailedInfo(), nullptr);
    // Each provider loads its own details, so dropping them in one leaves the other untouched.
    EXPECT_NE(copy.GetDetailedInfo(), provider.GetDetailedInfo());

    // The cast picks the constructor that takes a record. A provider without one answers null to
    // both getters, and so does its copy.
    Orvane::FeatureDataProvider empty(static_cast<OrvFeatureInfo*>(nullptr));
    EXPECT_EQ(empty.GetDetailedInfo(), nullptr);
    Orvane::FeatureDataProvider emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetFeatureInfo(), nullptr);
    // An address that cannot be read gives a provider without a record and no exception, so
    // callers must check for null.
    Orvane::FeatureDataProvider failed{UNI::String("category=14")};
    EXPECT_EQ(failed.GetFeatureInfo(), nullptr);
}

}  // namespace xf2_object
