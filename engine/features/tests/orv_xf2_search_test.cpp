// The chart-object search over a chart the chart writer made with wrecks and
// an obstruction: categories of the option filter, objects by category
// inside the square, the community's deletions and renames (found by their
// new name), the result limit and the abort flag, and the square across the
// 180° meridian.

#include "engine/features/orv_xf2_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/tests/support/feature_chart_fixture.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_lucidor.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace xf2_search {

using Orvane::OrvChart;
using Orvane::OrvContext;
using Orvane::OrvFeatureInfo;
using Orvane::OrvFeatureInfoList;
using Orvane::OrvGeoPoint;
using Orvane::OrvList;
using Orvane::OrvSearch;
using Orvane::OrvXF2Search;
using searchfixture::Num;

constexpr uint8_t kOBSTRN = 96;
// Half the map's width in metres. The full turn of 40076600 that the extents test adds is twice
// this number.
constexpr int32_t kWorldHalfWidth = 20038300;

// The point layer the chart library keeps a class in.
uint8_t PointLayerOf(int cls) {
    // The mask clears the two lowest bits, so layer numbers that differ only there share one
    // layer: 0x2B and 0x28 both give 0x28. The result must fit in eight bits.
    return static_cast<uint8_t>(ch2_GetS57CodeLayerNumberFromNumber(cls) & 0xFC);
}

// Unnamed wrecks at map pixels (300, 300), (310, 300) and (320, 300), an
// unnamed obstruction at (340, 300), and a wreck at (330, 300) whose name is
// a text of the chart's resources, which charts of this writer cannot carry
// beside their maps: its name cannot be read, so it is never a result.
std::vector<uint8_t> WreckChart() {
    using featurefixture::PointAt;
    chartwriter::ChartSpec spec;
    chartwriter::MapSpec map = searchfixture::SearchMap();
    map.upper = 9;
    spec.info.extents = {map.x1, map.y1, map.x2, map.y2};
    map.layers = {
        searchfixture::MakeLayer(
            PointLayerOf(featurefixture::kWRECKS),
            {{PointAt(featurefixture::kWRECKS, 300, 300), {}},
             {PointAt(featurefixture::kWRECKS, 310, 300), {}},
             {PointAt(featurefixture::kWRECKS, 320, 300), {}},
             {PointAt(featurefixture::kWRECKS, 330, 300), {Num(featurefixture::kOBJNAM, 20)}}}),
        searchfixture::MakeLayer(PointLayerOf(kOBSTRN), {{PointAt(kOBSTRN, 340, 300), {}}}),
    };
    // The map is copied into the spec here, so its layers and bounds must be complete before this
    // line.
    spec.maps = {map};
    return chartwriter::WriteChart(spec);
}

// Each test gets its own folder with the wreck chart, registered and opened in context_, and a
// search built over it. Results gather in list_ as raw pointers that the fixture must delete.
class XF2SearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    // The chart registry and the community chart are singletons that outlive a test, so both are
    // emptied first. The folder is registered before the chart is added, because a chart of an
    // unknown folder does not open; a negative handle means failure.
    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        Orvane::OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
        ASSERT_TRUE(chartwriter::WriteChartFile(Path("wrecks.qz3"), WreckChart()));
        ASSERT_TRUE(OrvChart::GetInstance().AddChartFolder(UNI::String(tmp_.path().string())));
        context_ = std::make_unique<OrvContext>();
        ASSERT_GE(OrvChart::GetInstance().AddChart(*context_, UNI::String(Path("wrecks.qz3")), 1,
                                                   Orvane::DataOrigin::Installed, false),
                  0);
        // The limit of 50 is far above the five objects of the chart, so a test sees every result
        // unless it makes a search with a smaller limit.
        Make(2, 50);
        // The expected category names are asked for in the user's language instead of being
        // written out, so the tests hold whatever language the settings choose.
        Orvane::OrvLucidor lucidor;
        lucidor.SetLanguage(Orvane::OrvGlobalSettings::GetInstance().GetLucidorLangCode());
        wrecks_ = lucidor.GetS57CodeTextShortDescription(featurefixture::kWRECKS).toUtf8();
        obstructions_ = lucidor.GetS57CodeTextShortDescription(kOBSTRN).toUtf8();
    }
    void TearDown() override {
        // A manager installed by a test is a local of the test body and no longer exists here, so
        // the pointer to it is dropped before anything else.
        Orvane::OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
        Clear();
        // Taken down in the reverse order of building: the search was given a reference to the
        // owner, and the owner one to the context.
        search_.reset();
        owner_.reset();
        context_.reset();
        OrvChart::GetInstance().ClearForTests();
    }
    // The old search goes first because it was built over the owner that the next line replaces.
    // The names listed at the end are thrown away; the call puts a category listing before each
    // Find.
    void Make(int32_t option, uint32_t maxResults) {
        search_.reset();
        owner_ = std::make_unique<OrvSearch>(*context_, maxResults, false, option);
        search_ = std::make_unique<OrvXF2Search>(*owner_, option);
        OrvList<UNI::String> names;
        search_->GetCategoryList(names, OrvSearch::kChartObjectCategories);
    }
    std::string Path(const std::string& name) const { return (tmp_.path() / name).string(); }
    // The default centre is the middle of the five objects at pixels 300 to 340, and the default
    // radius takes in all of them. list_ is not emptied here, so a test that counts the results of
    // a second find calls Clear first.
    int Find(const std::string& text, const std::string& category,
             OrvGeoPoint centre = OrvGeoPoint(searchfixture::Metres(320, 300).x,
                                              searchfixture::Metres(320, 300).y),
             int32_t radius = 20000) {
        return search_->Search(UNI::String(text), UNI::String(category), centre, radius, list_);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const OrvFeatureInfo* info : list_) out.push_back(info->GetName());
        return out;
    }
    void Clear() {
        for (OrvFeatureInfo* info : list_) delete info;
        // Emptied as well as deleted, because TearDown calls Clear again and would otherwise
        // delete the same objects twice.
        list_.clear();
    }

    // Declared first and so destroyed last: the folder with the chart file outlives what was
    // opened from it.
    testsupport::TempDir tmp_;
    std::unique_ptr<OrvContext> context_;
    std::unique_ptr<OrvSearch> owner_;
    std::unique_ptr<OrvXF2Search> search_;
    OrvFeatureInfoList list_;
    std::string wrecks_;
    std::string obstructions_;
};

TEST_F(XF2SearchTest, ChartTileCategoriesComeWithTheirOption) {
    OrvList<UNI::String> names;
    search_->GetCategoryList(names, OrvSearch::kChartObjectCategories);
    std::vector<std::string> listed;
    for (const UNI::String& name : names) listed.push_back(name.toUtf8());
    std::vector<std::string> expected{wrecks_, obstructions_};
    // The list is expected in the order of the names, not of the class codes, so the two names are
    // sorted before comparing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    OrvList<OrvSearch::OrvCategoryInfo> icons;
    search_->GetCategoryIcons(icons, false, OrvSearch::kChartObjectCategories);
    EXPECT_EQ(icons.size(), names.size());

    Make(1, 50);
    // Emptied so that an empty list afterwards shows that the call added nothing.
    names.clear();
    search_->GetCategoryList(names, OrvSearch::kChartObjectCategories | OrvSearch::kPsgCategories);
    // No chart-tile categories without the option, and no point-of-interest
    // file to list groups from.
    EXPECT_TRUE(names.empty());
}

TEST_F(XF2SearchTest, ObjectsOfACategoryInTheSquare) {
    EXPECT_EQ(Find("", wrecks_), OrvSearch::kGoOn);
    // Three unnamed wrecks; the one whose name cannot be read is left out.
    ASSERT_EQ(list_.size(), 3u);
    for (const OrvFeatureInfo* info : list_) {
        EXPECT_EQ(info->GetCategoryID(), featurefixture::kWRECKS);
        EXPECT_EQ(info->GetCategory(), wrecks_);
        // With an empty search text the distance is 0. With a text it is the place where the match
        // begins in the name, as the community test shows.
        EXPECT_FLOAT_EQ(info->GetDistance(), 0);
        const Orvane::OrvXF2URL url{UNI::String(info->GetUrl())};
        EXPECT_EQ(url.GetFileName().toUtf8(), Path("wrecks.qz3"));
        EXPECT_GT(url.GetFeatureOffset(), 0);
        EXPECT_NE(info->GetIconInfo(), nullptr);
    }
    // The order of the results is not part of what is tested, so the positions are sorted before
    // they are compared.
    std::vector<double> xs;
    for (const OrvFeatureInfo* info : list_) xs.push_back(info->GetGeoIconPosX());
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{double(searchfixture::Metres(300, 300).x),
                                       double(searchfixture::Metres(310, 300).x),
                                       double(searchfixture::Metres(320, 300).x)}));
    Clear();
    // Every chart-tile category: the wrecks and the obstruction.
    EXPECT_EQ(Find("", ""), OrvSearch::kGoOn);
    // Three wrecks and one obstruction; the fifth object, whose name cannot be read, is left out
    // here too.
    EXPECT_EQ(list_.size(), 4u);
    Clear();
    // A text no unnamed object matches.
    EXPECT_EQ(Find("WRECK", wrecks_), OrvSearch::kGoOn);
    EXPECT_TRUE(list_.empty());
}

TEST_F(XF2SearchTest, OnlyTheSquareIsSearched) {
    // The radius is half the side of the square, which here reaches 1000 to each side of the wreck
    // at pixel 300. The nearest other wreck, ten pixels to the right, already lies outside.
    EXPECT_EQ(
        Find("", wrecks_,
             OrvGeoPoint(searchfixture::Metres(300, 300).x, searchfixture::Metres(300, 300).y),
             1000),
        OrvSearch::kGoOn);
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_DOUBLE_EQ(list_.front()->GetGeoIconPosX(), searchfixture::Metres(300, 300).x);
}

TEST_F(XF2SearchTest, AnUnlistedCategoryFindsNothing) {
    // An unknown category is no error: the search returns the same answer as an ordinary one and
    // adds nothing.
    EXPECT_EQ(Find("", "No Such Category"), OrvSearch::kGoOn);
    EXPECT_TRUE(list_.empty());
}

TEST_F(XF2SearchTest, TheLimitEndsTheSearchAndAFullListIsNotSearched) {
    Make(2, 1);
    // With a limit of 1 the first wreck fills the list, and the search says so instead of going on
    // to the other two.
    EXPECT_EQ(Find("", wrecks_), OrvSearch::kLimitReached);
    EXPECT_EQ(list_.size(), 1u);
    // list_ is left full on purpose: the limit counts what the caller's list already holds, so
    // nothing is added.
    EXPECT_EQ(Find("", wrecks_), OrvSearch::kLimitReached);
    EXPECT_EQ(list_.size(), 1u);
    Make(2, 50);
    // The flag is set on the owner and obeyed by the search built over it. It is set before the
    // search starts, so not even the first wreck is added.
    owner_->AbortSearch(true);
    Clear();
    EXPECT_EQ(Find("", wrecks_), OrvSearch::kAborted);
    EXPECT_TRUE(list_.empty());
}

TEST_F(XF2SearchTest, CommunityDeletionsAndRenamesApply) {
    Orvane::OrvUGCManager manager;
    Orvane::OrvUGCChart::GetInstance().SetManagerForTests(&manager);
    // A record carries no link to a chart object, only a class and a position, so px decides what
    // it applies to: 300 and 310 are wrecks of the chart, and at 315 there is nothing.
    const auto record = [&](Orvane::UgcStatus status, int px, const std::string& name) {
        Orvane::OrvUGCRecord r;
        r.status = status;
        r.x = searchfixture::Metres(px, 300).x;
        r.y = searchfixture::Metres(px, 300).y;
        Orvane::OrvUGCData data;
        data.objectCode = featurefixture::kWRECKS;
        // Without a name no attribute is written, so the deletion carries nothing but the class
        // and the position.
        if (!name.empty()) data.SetAttribute(109, UNI::String(name));
        r.objects.push_back(data);
        manager.AddRecordForTests(r);
    };
    record(Orvane::kUgcDelete, 300, "");
    record(Orvane::kUgcModify, 310, "Sunken Barge");
    record(Orvane::kUgcCreate, 315, "New Wreck");
    Make(2, 50);
    // Of the chart's three unnamed wrecks, the one at 300 is deleted, the one at 310 renamed and
    // the one at 320 untouched; the added one at 315 makes three results again.
    EXPECT_EQ(Find("", wrecks_), OrvSearch::kGoOn);
    std::vector<std::string> names = Names();
    // The expected names are written in sorted order, so the category name must sort after "Sunken
    // Barge".
    std::sort(names.begin(), names.end());
    // The deleted one is gone; the unnamed one is named by its category.
    EXPECT_EQ(names, (std::vector<std::string>{"New Wreck", "Sunken Barge", wrecks_}));
    Clear();
    // The text is in capitals and the name is not: the match ignores case.
    EXPECT_EQ(Find("BARGE", wrecks_), OrvSearch::kGoOn);
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_EQ(list_.front()->GetName(), "Sunken Barge");
    EXPECT_EQ(list_.front()->GetUgcStatus(), Orvane::kUgcModify);
    // "Barge" begins at index 7 of "Sunken Barge", after six letters and a space.
    EXPECT_FLOAT_EQ(list_.front()->GetDistance(), 7);
    Clear();
    // What the community added is found by its name too.
    EXPECT_EQ(Find("NEW", wrecks_), OrvSearch::kGoOn);
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_EQ(list_.front()->GetUgcStatus(), Orvane::kUgcCreate);
    EXPECT_DOUBLE_EQ(list_.front()->GetGeoIconPosX(), searchfixture::Metres(315, 300).x);
}

TEST(XF2SearchExtents, TheSquareMovesAcrossTheDateLine) {
    ViewCorners_tag corners{};
    // The centre is 500 m inside the western edge, so a radius of 1000 reaches 500 m beyond it.
    // The whole square then moves one turn east, to x from 20037800 to 20039800, and x1 stays
    // below x2.
    OrvXF2Search::GetSearchExtents(OrvGeoPoint(-kWorldHalfWidth + 500, 17779000), 1000, &corners);
    EXPECT_EQ(corners.x1, -kWorldHalfWidth - 500 + 40076600);
    EXPECT_EQ(corners.x2, -kWorldHalfWidth + 1500 + 40076600);
    EXPECT_EQ(corners.y1, 17778000);
    // 17779000 + 1000 would be 17780000; the square is cut at 17779935 instead. The southern edge
    // below is cut in the same way, from -17781000 to -17779935.
    EXPECT_EQ(corners.y2, 17779935);
    OrvXF2Search::GetSearchExtents(OrvGeoPoint(1000, -17779000), 2000, &corners);
    // This square crosses x = 0 but not the edge of the map, so it is not moved.
    EXPECT_EQ(corners.x1, -1000);
    EXPECT_EQ(corners.x2, 3000);
    EXPECT_EQ(corners.y1, -17779935);
}

TEST(XF2SearchPier, OnlyFuelStationsMustLieOnThePier) {
    // Both the category and the last argument count: the next two lines change one of them each,
    // and either change turns the answer to false.
    EXPECT_TRUE(Orvane::ShouldFindOnlyOnDockResults(214, 0, 21));
    EXPECT_FALSE(Orvane::ShouldFindOnlyOnDockResults(214, 0, 41));
    EXPECT_FALSE(Orvane::ShouldFindOnlyOnDockResults(208, 0, 21));
}

}  // namespace xf2_search
