// The port-services search over tables the port writer made: sites by
// category, name and area, one result for a site listed twice, the
// community's removals, renames and additions, the result limit and the
// abort flag, port-service searches, category and service listings, and
// squares across the 180° meridian.

#include "engine/features/orv_bp_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/portrayal/pltk_legend.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"
#include "tools/chartwriter/port_writer.h"

namespace bp_search {

using Orvane::OrvBPCatalog;
using Orvane::OrvBPSearch;
using Orvane::OrvBpServiceURL;
using Orvane::OrvChart;
using Orvane::OrvContext;
using Orvane::OrvFeatureInfo;
using Orvane::OrvFeatureInfoList;
using Orvane::OrvFeatureURL;
using Orvane::OrvGeoPoint;
using Orvane::OrvList;
using Orvane::OrvSearch;

// Runs the port-services search over small table files that each case writes into its own
// temporary folder. Open loads them into a fresh context and builds an OrvSearch, which holds the
// limit, the ordering and the abort flag, with the port search on top of it; Find then searches a
// square around a centre and adds records to list_. The chart registry and the community chart are
// shared by the whole process, so the fixture resets both around each case. Records in list_ are
// raw pointers that the cases free between searches and TearDown frees at the end.
constexpr int32_t kWorldHalfWidth = 20038300;
// The bit 0x10 is in all three values, and the added bits set the category a site comes back with:
// 0x10 alone is a port, 0x130 a lake and 0x230 a tide station.
constexpr uint16_t kPortFlags = 0x10;
constexpr uint16_t kLakeFlags = 0x120 | 0x10;
constexpr uint16_t kTideFlags = 0x220 | 0x10;

chartwriter::BPPort Site(const std::string& name, int32_t x, int32_t y, uint16_t flags,
                         std::vector<chartwriter::BPServiceEntry> services = {}) {
    chartwriter::BPPort port;
    port.name = name;
    port.x = x;
    port.y = y;
    port.flags = flags;
    port.services = std::move(services);
    return port;
}

// Groups Fuel (Diesel) and Repair; Harbour One offers Fuel, North Harbour
// Repair, the lake and the tide station nothing.
chartwriter::BPTableSpec Table(std::vector<chartwriter::BPPort> ports) {
    // Texts are referred to by number from 1, so the 3 in the item is DIESEL and its last 1 puts
    // it in the Fuel group. The group names are stored in capitals but come back from the search
    // as "Fuel" and "Repair".
    chartwriter::BPTableSpec spec;
    spec.languages[0].texts = {"FUEL", "REPAIR", "DIESEL"};
    spec.groups = {{1, 1, 0}, {2, 2, 0}};
    spec.items = {{1, 3, 1}};
    spec.ports = std::move(ports);
    return spec;
}

chartwriter::BPTableSpec HarbourTable() {
    // The sites lie 2000 apart on one line, all inside the square that Find searches by default.
    return Table({Site("Harbour One", 1000, 2000, kPortFlags, {{1, 0}}),
                  Site("North Harbour", 3000, 2000, kPortFlags, {{2, 0}}),
                  Site("Still Lake", 5000, 2000, kLakeFlags),
                  Site("Tide Point", 7000, 2000, kTideFlags)});
}

struct Result {
    std::string name;
    int32_t category;
    float distance;
    // Lets whole result vectors be compared. The distance is compared exactly, which suits the
    // whole numbers of text matches; distances in miles need a tolerance instead.
    bool operator==(const Result&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Result; without it a failed comparison prints raw bytes.
void PrintTo(const Result& r, std::ostream* os) {
    *os << r.name << "/" << r.category << "/" << r.distance;
}

class BPSearchTest : public ::testing::Test {
protected:
    // The chart cache is started once for the suite; SetUp then empties the registry for each
    // case.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        Orvane::OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
    }
    void TearDown() override {
        // Goes first because a case's manager is a local of its body and is already destroyed
        // here, so nothing below may reach it.
        Orvane::OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
        // Released in reverse of Open: the search refers to its owner and the owner to the
        // context. The registry is emptied after the context has gone.
        search_.reset();
        owner_.reset();
        context_.reset();
        OrvChart::GetInstance().ClearForTests();
        for (OrvFeatureInfo* info : list_) delete info;
    }
    std::string Path(const std::string& name) const { return (tmp_.path() / name).string(); }
    // An ASSERT in a helper leaves the helper alone, so a failed write marks the case as failed
    // but the case runs on to Open.
    void WriteBP2(const chartwriter::BPTableSpec& spec, const std::string& name) {
        ASSERT_TRUE(chartwriter::WriteChartFile(Path(name), chartwriter::WriteBP2File(spec)));
    }
    // Writes a chart tile that carries the port table inside it, unlike the separate file of
    // WriteBP2. The single map spans the same square as the chart's extents, which takes in the
    // sites placed on it.
    void WriteTile(const chartwriter::BPTableSpec& spec, const std::string& name) {
        chartwriter::ChartSpec chart;
        chart.info.extents = {-100000, -100000, 100000, 100000};
        chart.info.editionDate = "20230704";
        chartwriter::MapSpec map;
        map.number = 1;
        map.x1 = map.y1 = -100000;
        map.x2 = map.y2 = 100000;
        map.s1 = map.s2 = 4096;
        map.upper = 3;
        map.level = 5;
        chart.maps.push_back(map);
        uint32_t address = 0;
        ASSERT_TRUE(chartwriter::WriteChartFile(
            Path(name), chartwriter::WriteChartWithBPTable(spec, chart, &address)));
    }
    // Loads the files into a new context and makes the search over it.
    void Open(const std::vector<std::pair<std::string, unsigned>>& files,
              uint32_t maxResults = 50) {
        ASSERT_TRUE(OrvChart::GetInstance().AddChartFolder(UNI::String(tmp_.path().string())));
        context_ = std::make_unique<OrvContext>();
        // AddChart returns a handle, negative on failure. The load set is given per file: 0x10 for
        // a port file and 0x18 for a tile in these cases.
        for (const auto& [name, loadSet] : files)
            ASSERT_GE(OrvChart::GetInstance().AddChart(*context_, UNI::String(Path(name)), loadSet,
                                                       Orvane::DataOrigin::Installed, false),
                      0)
                << name;
        owner_ = std::make_unique<OrvSearch>(*context_, maxResults, false, 0);
        // The search reads its settings from the owner, so a case may change the limit, the order
        // or the abort flag on owner_ after Open and the next search follows it.
        search_ = std::make_unique<OrvBPSearch>(*owner_);
    }
    // Adds to list_ without emptying it, and what is already there counts towards the limit, so a
    // case frees and clears the list between searches. The default square runs from -6000 to 14000
    // in x and from -8000 to 12000 in y.
    int Find(const std::string& text, const std::string& category,
             OrvGeoPoint centre = OrvGeoPoint(4000, 2000), int32_t radius = 10000) {
        return search_->Search(UNI::String(text), UNI::String(category), centre, radius, list_);
    }
    std::vector<Result> Results() const {
        std::vector<Result> out;
        for (const OrvFeatureInfo* info : list_)
            out.push_back({info->GetName(), info->GetCategoryID(), info->GetDistance()});
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const OrvFeatureInfo* info : list_) out.push_back(info->GetName());
        return out;
    }
    // Search takes a category by its display name, which depends on the language, so the cases ask
    // the catalogue for it instead of spelling it out.
    static std::string Name(int category) {
        return OrvBPCatalog::GetCategoryName(category).toUtf8();
    }

    testsupport::TempDir tmp_;
    // Each of these three refers to the one before it, so their order matters: members are
    // destroyed from the last to the first.
    std::unique_ptr<OrvContext> context_;
    std::unique_ptr<OrvSearch> owner_;
    std::unique_ptr<OrvBPSearch> search_;
    OrvFeatureInfoList list_;
};

TEST_F(BPSearchTest, EmptyCategoryAndTextFindEverySiteWithItsOwnCategory) {
    WriteBP2(HarbourTable(), "ports.bp2");
    Open({{"ports.bp2", 0x10}});
    EXPECT_EQ(Find("", ""), OrvSearch::kGoOn);
    std::vector<Result> found = Results();
    // Without a text all distances are 0 and give no order to check, so the results are sorted by
    // name before comparing.
    std::sort(found.begin(), found.end(),
              [](const Result& a, const Result& b) { return a.name < b.name; });
    EXPECT_EQ(found, (std::vector<Result>{{"Harbour One", OrvFeatureInfo::PORT_ID, 0},
                                          {"North Harbour", OrvFeatureInfo::PORT_ID, 0},
                                          {"Still Lake", OrvFeatureInfo::LAKE_ID, 0},
                                          {"Tide Point", OrvFeatureInfo::TIDE_ID, 0}}));
    // The address opens the site again: the file, the category, the code.
    const OrvFeatureURL url{UNI::String(list_.front()->GetUrl())};
    EXPECT_EQ(url.GetFileName().toUtf8(), Path("ports.bp2"));
    EXPECT_GT(url.GetCodeID(), 0);
    ASSERT_NE(list_.front()->GetIconInfo(), nullptr);
    EXPECT_EQ(list_.front()->GetIconInfo()->points.size(), 1u);
}

TEST_F(BPSearchTest, CategoryAndTextNarrowTheSitesAndTheMatchIsTheDistance) {
    WriteBP2(HarbourTable(), "ports.bp2");
    Open({{"ports.bp2", 0x10}});
    // Case is ignored in the match. The distance is the offset at which the text begins in the
    // name: 0 in "Harbour One" and 6 in "North Harbour", after the five letters and the space.
    EXPECT_EQ(Find("HARBOUR", Name(OrvFeatureInfo::PORT_ID)), OrvSearch::kGoOn);
    // Best textual matches first: the name that begins with the text.
    EXPECT_EQ(Results(), (std::vector<Result>{{"Harbour One", OrvFeatureInfo::PORT_ID, 0},
                                              {"North Harbour", OrvFeatureInfo::PORT_ID, 6}}));
    for (OrvFeatureInfo* info : list_) delete info;
    list_.clear();
    EXPECT_EQ(Find("LAKE", Name(OrvFeatureInfo::PORT_ID)), OrvSearch::kGoOn);
    EXPECT_TRUE(list_.empty());
    EXPECT_EQ(Find("LAKE", Name(OrvFeatureInfo::LAKE_ID)), OrvSearch::kGoOn);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Still Lake"}));
}

TEST_F(BPSearchTest, OrderedByDistanceTheResultsCarryNauticalMiles) {
    WriteBP2(HarbourTable(), "ports.bp2");
    Open({{"ports.bp2", 0x10}});
    // In this mode the distance is measured from the central point set on the owner, here Harbour
    // One itself. The centre passed by Find still bounds the square but does not enter the
    // distance.
    owner_->SetTypeOfSearch(OrvSearch::kOrderByDistance);
    owner_->SetCentralPoint(1000, 2000);
    EXPECT_EQ(Find("", Name(OrvFeatureInfo::PORT_ID)), OrvSearch::kGoOn);
    ASSERT_EQ(list_.size(), 2u);
    for (const OrvFeatureInfo* info : list_) {
        // The records are picked by name, so the case fixes their distances and not their order.
        // North Harbour is 2000 m away, and 2000 / 1852 gives 1.08.
        if (info->GetName() == "Harbour One") EXPECT_FLOAT_EQ(info->GetDistance(), 0);
        // 2 km along the equator is a little over one nautical mile.
        if (info->GetName() == "North Harbour") EXPECT_NEAR(info->GetDistance(), 1.08, 0.01);
    }
}

TEST_F(BPSearchTest, UnknownCategoryFindsNothingAndLeavesTheCountAlone) {
    WriteBP2(HarbourTable(), "ports.bp2");
    Open({{"ports.bp2", 0x10}});
    // A value other than 0, so that a reset by the search would show. This form of Search counts
    // matches instead of handing out records.
    uint32_t count = 7;
    EXPECT_EQ(search_->Search(UNI::String(""), UNI::String("No Such Category"),
                              OrvGeoPoint(4000, 2000), 10000, count),
              OrvSearch::kGoOn);
    EXPECT_EQ(count, 7u);
    // A service that was never listed is no category either.
    EXPECT_EQ(Find("", "Fuel"), OrvSearch::kGoOn);
    EXPECT_TRUE(list_.empty());
}

TEST_F(BPSearchTest, ASiteInTheChartsFileAndItsTileIsListedOnce) {
    // The tile's own table also lists a port the separate file does not.
    WriteTile(Table({Site("Harbour One", 1000, 2000, kPortFlags),
                     Site("Tile Harbour", 1500, 2000, kPortFlags)}),
              "harbour.qz3");
    // The same name 10 and 20 units away from the tile's site, near enough to count as one.
    // Opening harbour.qz3 alone brings this file in too, as it lies beside the tile under the same
    // stem.
    WriteBP2(Table({Site("Harbour One", 1010, 2020, kPortFlags)}), "harbour.bp2");
    Open({{"harbour.qz3", 0x18}});
    // Ports come from the separate file alone where a chart has one.
    EXPECT_EQ(Find("", Name(OrvFeatureInfo::PORT_ID)), OrvSearch::kGoOn);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Harbour One"}));
    EXPECT_EQ(OrvFeatureURL(UNI::String(list_.front()->GetUrl())).GetFileName().toUtf8(),
              Path("harbour.bp2"));
    for (OrvFeatureInfo* info : list_) delete info;
    list_.clear();
    // Every category reads both; the site near itself in both is one result.
    EXPECT_EQ(Find("", ""), OrvSearch::kGoOn);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Harbour One", "Tile Harbour"}));
}

TEST_F(BPSearchTest, LimitAndAbortEndTheSearchWithTheirOwnStatus) {
    WriteBP2(HarbourTable(), "ports.bp2");
    Open({{"ports.bp2", 0x10}}, 2);
    uint32_t count = 0;
    // Four sites match and the limit is 2, so the search stops early and says so in its status.
    EXPECT_EQ(
        search_->Search(UNI::String(""), UNI::String(""), OrvGeoPoint(4000, 2000), 10000, count),
        OrvSearch::kLimitReached);
    EXPECT_EQ(count, 2u);
    // Already at the limit: neither form searches or changes what it holds.
    count = 9;
    EXPECT_EQ(
        search_->Search(UNI::String(""), UNI::String(""), OrvGeoPoint(4000, 2000), 10000, count),
        OrvSearch::kLimitReached);
    EXPECT_EQ(count, 9u);
    // The limit applies to the records the caller already holds, even if they come from elsewhere.
    // These two are not in list_, so the case frees them itself.
    OrvFeatureInfoList full;
    full.push_back(new OrvFeatureInfo());
    full.push_back(new OrvFeatureInfo());
    EXPECT_EQ(
        search_->Search(UNI::String(""), UNI::String(""), OrvGeoPoint(4000, 2000), 10000, full),
        OrvSearch::kLimitReached);
    EXPECT_EQ(full.size(), 2u);
    for (OrvFeatureInfo* info : full) delete info;
    // The refused searches did not discard what the first one found, so its two results can still
    // be fetched.
    EXPECT_EQ(search_->GetResults(list_, 0), OrvSearch::kGoOn);
    EXPECT_EQ(list_.size(), 2u);

    // The limit is raised first, so that the abort is what ends the next search.
    owner_->SetMaxResults(50);
    owner_->AbortSearch(true);
    count = 0;
    EXPECT_EQ(
        search_->Search(UNI::String(""), UNI::String(""), OrvGeoPoint(4000, 2000), 10000, count),
        OrvSearch::kAborted);
    // The flag was set before the search began and one site is still counted, so an aborted search
    // can hold a result.
    EXPECT_EQ(count, 1u);
}

TEST_F(BPSearchTest, TheFilledListStopsAtTheLimitCountingWhatTheCallerHolds) {
    WriteBP2(HarbourTable(), "ports.bp2");
    Open({{"ports.bp2", 0x10}}, 3);
    uint32_t count = 0;
    ASSERT_EQ(
        search_->Search(UNI::String(""), UNI::String(""), OrvGeoPoint(4000, 2000), 10000, count),
        OrvSearch::kLimitReached);
    ASSERT_EQ(count, 3u);
    // The second argument is how many records the caller already has. With a limit of 3 and 2 held
    // there is room for one, though the search has three results ready; the return value is the
    // number added.
    EXPECT_EQ(search_->FillOrvFeatureList(list_, 2), 1);
    EXPECT_EQ(list_.size(), 1u);
}

TEST_F(BPSearchTest, CommunityRecordsRemoveRenameAndAddSites) {
    WriteBP2(HarbourTable(), "ports.bp2");
    Orvane::OrvUGCManager manager;
    Orvane::OrvUGCChart::GetInstance().SetManagerForTests(&manager);
    // Makes a community record for a port at a position. An empty name leaves out attribute 109,
    // whose code text in the catalogue is OBJNAM, so the record carries no name.
    const auto record = [&](Orvane::UgcStatus status, int32_t x, int32_t y,
                            const std::string& name) {
        Orvane::OrvUGCRecord r;
        r.status = status;
        r.x = x;
        r.y = y;
        Orvane::OrvUGCData data;
        data.objectCode = OrvFeatureInfo::PORT_ID;
        if (!name.empty()) data.SetAttribute(109, UNI::String(name));
        r.objects.push_back(data);
        manager.AddRecordForTests(r);
    };
    // A record is tied to a site by position: these coordinates are those of North Harbour, and
    // the next record's are those of Harbour One. The third lies where the table has no site and
    // so adds one.
    record(Orvane::kUgcDelete, 3000, 2000, "");
    record(Orvane::kUgcModify, 1000, 2000, "Renamed Haven");
    record(Orvane::kUgcCreate, 2000, 2500, "New Harbour");
    Open({{"ports.bp2", 0x10}});
    EXPECT_EQ(Find("", Name(OrvFeatureInfo::PORT_ID)), OrvSearch::kGoOn);
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"New Harbour", "Renamed Haven"}));
    for (OrvFeatureInfo* info : list_) delete info;
    list_.clear();
    // The renamed site is found by its new name only.
    EXPECT_EQ(Find("HARBOUR ONE", ""), OrvSearch::kGoOn);
    EXPECT_TRUE(list_.empty());
}

TEST_F(BPSearchTest, PortServicesAreListedOnceAndFindThePortsOfferingThem) {
    WriteBP2(HarbourTable(), "ports.bp2");
    WriteBP2(Table({Site("Other Harbour", 9000, 2000, kPortFlags, {{1, 0}})}), "more.bp2");
    Open({{"ports.bp2", 0x10}, {"more.bp2", 0x10}});
    OrvList<UNI::String> names;
    // Listing comes before the search for "Fuel" below, because a service name works as a category
    // once it has been listed. Both files offer Fuel, yet it appears once, after the categories.
    search_->GetCategoryList(names, OrvSearch::kPortServiceCategories | OrvSearch::kPortServices);
    std::vector<std::string> listed;
    for (const UNI::String& name : names) listed.push_back(name.toUtf8());
    // Tide stations are listed from chart tiles only, which these charts
    // are not.
    EXPECT_EQ(listed, (std::vector<std::string>{Name(OrvFeatureInfo::PORT_ID),
                                                Name(OrvFeatureInfo::LAKE_ID), "Fuel", "Repair"}));
    OrvList<OrvSearch::OrvCategoryInfo> icons;
    // The icons run parallel to the names, one for each in the same order, so the last belongs to
    // "Repair".
    search_->GetCategoryIcons(names, icons, false);
    ASSERT_EQ(icons.size(), names.size());
    EXPECT_EQ(icons.front().categoryId, OrvFeatureInfo::PORT_ID);
    EXPECT_EQ(icons.back().categoryId, OrvFeatureInfo::PORT_SERVICE_ID);

    EXPECT_EQ(Find("", "Fuel"), OrvSearch::kGoOn);
    std::vector<std::string> found = Names();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Harbour One", "Other Harbour"}));
    const OrvFeatureURL url{UNI::String(list_.front()->GetUrl())};
    // The address stands for the service at the port and not for the port alone. Its code 1 is
    // Fuel's number in Table, the same in both files, so it does not matter which port comes
    // first.
    EXPECT_EQ(url.GetCategoryID(), OrvFeatureInfo::PORT_SERVICE_ID);
    EXPECT_EQ(url.GetIntAttrib(UNI::String(OrvBpServiceURL::SERVICE_TYPE)), 0);
    EXPECT_EQ(url.GetIntAttrib(UNI::String(OrvBpServiceURL::SERVICE_CODE)), 1);
}

TEST_F(BPSearchTest, ASquareAcrossTheDateLineSearchesBothSides) {
    // The two sites are 400 apart across the 180° meridian, but almost a whole world width apart
    // in x.
    WriteBP2(Table({Site("East Edge", kWorldHalfWidth - 200, 0, kPortFlags),
                    Site("West Edge", -kWorldHalfWidth + 200, 0, kPortFlags)}),
             "edge.bp2");
    Open({{"edge.bp2", 0x10}});
    // One centre on each side of the meridian. From the eastern one, a radius of 1000 reaches 900
    // past the edge, which continues on the western side up to -kWorldHalfWidth + 900 and takes in
    // West Edge.
    for (const int32_t x : {kWorldHalfWidth - 100, -kWorldHalfWidth + 100}) {
        SCOPED_TRACE(x);
        for (OrvFeatureInfo* info : list_) delete info;
        list_.clear();
        EXPECT_EQ(Find("", "", OrvGeoPoint(x, 0), 1000), OrvSearch::kGoOn);
        std::vector<std::string> names = Names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"East Edge", "West Edge"}));
    }
}

TEST(BPSearchRects, TheSquareStaysOnTheWorld) {
    // The square would reach 400 past the eastern edge, so it is cut there and the rest becomes a
    // second rectangle from the western edge to 400 inside it. In y nothing wraps: 17779900 + 500
    // would be 17780400 and is held at 17779935.
    const auto rects = OrvBPSearch::SearchRects(OrvGeoPoint(kWorldHalfWidth - 100, 17779900), 500);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x1, kWorldHalfWidth - 600);
    EXPECT_EQ(rects[0].x2, kWorldHalfWidth);
    EXPECT_EQ(rects[1].x1, -kWorldHalfWidth);
    EXPECT_EQ(rects[1].x2, -kWorldHalfWidth + 400);
    EXPECT_EQ(rects[0].y2, 17779935);
    const auto inside = OrvBPSearch::SearchRects(OrvGeoPoint(0, 0), 500);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].x1, -500);
    EXPECT_EQ(inside[0].y2, 500);
}

}  // namespace bp_search
