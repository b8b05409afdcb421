/*
 * Drives a region filter against the process's region tables, with a fake download library
 * standing behind its download calls. The fixture writes two small KML region files, loads them
 * into the static tables of OrvRegionsDataSet and sorts them into subsets, so that queries by
 * index, point and rectangle have known answers. Events sent on the shared bus and notices of
 * installed regions are looked at after the host main queue has run, because the filter's delegate
 * is called from there. The download tests set the fake's answers first, call the filter, and then
 * compare what it returned with what the fake recorded.
 */
#include "engine/products/orvi_region_filter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/downloads/tests/support/fake_download_library.h"
#include "engine/downloads/visible_regions_controller.h"
#include "engine/foundation/bus/orv_dispatcher_base.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/plotter/orvi_transfer_item_info.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/tests/region_kml.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/temp_dir.h"

namespace region_filter_test {

using Orvane::OrvRegionsDataSet;
using Codes = OrviRegionFilter::RegionCodes;

// Degrees to the filter's Mercator metres.
OrviMercatorPoint At(double lat, double lon) { return OrviMercatorPointFromCLLocation(lat, lon); }
// The arguments run south, west, north, east in degrees, and the lower left corner is stored
// first. Box(1.4, 1.8, 1.6, 2.2) therefore spans latitudes 1.4 to 1.6 and longitudes 1.8 to 2.2.
OrviMercatorRect Box(double south, double west, double north, double east) {
    return {At(south, west), At(north, east)};
}

// Regions "A" (1..2 degrees) in STANDARD and PREMIUM, "B" (3..4) in BASIC
// and PREMIUM, both in ALL; every test starts and ends with empty tables.
class RegionFilterTest : public testing::Test {
protected:
    void SetUp() override {
        // The configuration makes its folder under the program's own home.
        quenmar_test::Home();
        // The tables are static, so a region left by another test in the same process would turn
        // up in the lists compared below.
        OrvRegionsDataSet::UninstallAllRegions();
        Load("A", 1, 2);
        Load("B", 3, 4);
        // Loading alone puts a region in ALL: nothing here adds one to it, yet index 0 lists both.
        OrvRegionsDataSet::AddRegionToSet("A", OrvRegionsDataSet::kStandard);
        OrvRegionsDataSet::AddRegionToSet("A", OrvRegionsDataSet::kPremium);
        OrvRegionsDataSet::AddRegionToSet("B", OrvRegionsDataSet::kBasic);
        OrvRegionsDataSet::AddRegionToSet("B", OrvRegionsDataSet::kPremium);
        filter = std::make_unique<OrviRegionFilter>(OrviRegionFilter::kDownloadUpdate,
                                                    std::make_shared<OrviRegionsFiller>());
    }
    void TearDown() override {
        // The filter goes first, so that work it has left on the main queue runs here and not
        // during a later test, and so that the tables are emptied when no filter is there to query
        // them.
        filter.reset();
        host::main_queue::runUntilIdle();
        OrvRegionsDataSet::UninstallAllRegions();
    }
    // Writes a square that runs from one number to the other in both latitude and longitude, in a
    // file named after the code, and loads it. A failed ASSERT leaves this helper and not SetUp,
    // but GoogleTest then skips the test body.
    void Load(const char* code, double from, double to) {
        regionkml::KmlSpec spec;
        spec.code = code;
        spec.rings = {regionkml::Square(from, from, to, to)};
        const auto path = dir.path() / (std::string(code) + ".erpd");
        regionkml::WriteFile(path, regionkml::Kml(spec));
        UNI::String loaded;
        ASSERT_TRUE(OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
    }

    // Declared before the filter, so that the fake is in place when SetUp makes the filter and is
    // destroyed after it.
    downloads_fakes::FakeLibraryScope library;
    testsupport::TempDir dir;
    std::unique_ptr<OrviRegionFilter> filter;
};

// The subset number differs from the index at the low end: 0 gives 1 and 1 gives 0. The indexes 2
// to 5 keep their number, and those outside 0 to 5 fall back to 0, the empty subset, instead of
// failing.
TEST_F(RegionFilterTest, SubsetIndexOneAndUnknownIndexesSelectTheEmptySubset) {
    struct Case {
        std::int32_t index;
        std::int32_t subset;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 5},
                          Case{6, 0}, Case{7, 0}, Case{-1, 0}}) {
        EXPECT_EQ(OrviRegionFilter::convertSubset(c.index), c.subset) << c.index;
    }
    // Index 1 (EMPTY) and 7 answer nothing although both regions are loaded.
    for (std::int32_t index : {1, 7}) {
        EXPECT_FALSE(filter->getRegionListInSet(index)) << index;
        EXPECT_FALSE(filter->getRegionListForPoint(At(1.5, 1.5), index));
        EXPECT_FALSE(filter->getRegionListForRect(Box(0, 0, 5, 5), index));
        EXPECT_FALSE(filter->getRegionsListSortedByDistanceForPoint(At(0, 0), index));
        EXPECT_FALSE(filter->geoPointContainedInSet(At(1.5, 1.5), index));
        EXPECT_FALSE(filter->geoRectIntersectSet(Box(0, 0, 5, 5), index));
        EXPECT_FALSE(filter->isSetContainsRegion(index, "A"));
    }
    // The indexes that do select something: 0 is ALL with both regions, 2 is STANDARD with A
    // alone, and 3 is BASIC with B alone.
    EXPECT_EQ(filter->getRegionListInSet(0), (Codes{"A", "B"}));
    EXPECT_EQ(filter->getRegionListInSet(2), (Codes{"A"}));
    EXPECT_TRUE(filter->isSetContainsRegion(3, "B"));
    EXPECT_FALSE(filter->isSetContainsRegion(3, "A"));
}

TEST_F(RegionFilterTest, ARectangleOnlyCrossingABorderIntersectsButAPointCountsOnlyInside) {
    // Across A's eastern border: the check gives 2, not 4.
    const OrviMercatorRect across = Box(1.4, 1.8, 1.6, 2.2);
    // The data set is asked directly first, to pin down that this rectangle really gives the
    // border answer 2. Without that, the filter's yes below could come from a rectangle that lies
    // inside.
    OrvRegionsDataSet set;
    ASSERT_TRUE(set.SetRegionSubSet(OrvRegionsDataSet::kStandard));
    ASSERT_EQ(set.CheckRect(
                  Orvane::OrvGeoRect(Orvane::OrvGeoPoint(across.lowerLeft.x, across.lowerLeft.y),
                                     Orvane::OrvGeoPoint(across.upperRight.x, across.upperRight.y)),
                  UNI::String()),
              2);
    // For a rectangle the filter counts both 2 and 4 as a hit. A ends at longitude 2, so the part
    // from 1.8 to 2 is enough to list it.
    EXPECT_TRUE(filter->geoRectIntersectSet(across, 2));
    EXPECT_EQ(filter->getRegionListForRect(across, 2), (Codes{"A"}));
    EXPECT_TRUE(filter->geoRectIntersectSet(Box(1.4, 1.4, 1.6, 1.6), 2));   // inside: 4
    EXPECT_FALSE(filter->geoRectIntersectSet(Box(5.4, 5.4, 5.6, 5.6), 2));  // outside: 1

    EXPECT_TRUE(filter->geoPointContainedInSet(At(1.5, 1.5), 2));
    // The point (2.5, 2.5) lies in the gap between A, which ends at 2, and B, which begins at 3.
    EXPECT_FALSE(filter->geoPointContainedInSet(At(2.5, 2.5), 2));
    EXPECT_EQ(filter->getRegionListForPoint(At(3.5, 3.5), 4), (Codes{"B"}));
    // PREMIUM holds both regions, so the missing list is due to the point and not to the subset.
    EXPECT_FALSE(filter->getRegionListForPoint(At(2.5, 2.5), 4));
}

TEST_F(RegionFilterTest, CentresAndDistancesComeFromTheDataSet) {
    const OrviMercatorPoint centre = filter->getCenterForRegion("A");
    const OrviMercatorPoint mid = At(1.5, 1.5);
    // One degree is about 111 km here, so 2000 metres allow an error of less than 0.02 degrees
    // around the middle of A.
    EXPECT_NEAR(centre.x, mid.x, 2000);
    EXPECT_NEAR(centre.y, mid.y, 2000);
    // An unknown code gives the zero point and no error.
    EXPECT_EQ(filter->getCenterForRegion("Z"), (OrviMercatorPoint{0, 0}));
    // The nearest region comes first: (4.5, 4.5) is just beyond B's corner at 4, and (0.5, 0.5)
    // just before A's corner at 1. The order thus follows the point and not the order of loading.
    EXPECT_EQ(filter->getRegionsListSortedByDistanceForPoint(At(4.5, 4.5), 0), (Codes{"B", "A"}));
    EXPECT_EQ(filter->getRegionsListSortedByDistanceForPoint(At(0.5, 0.5), 4), (Codes{"A", "B"}));
}

// The given bits must all be among the filter's own. This filter has bit 2 but not bit 1, so
// asking for 3 fails, while 0 asks for nothing and passes.
TEST_F(RegionFilterTest, AFeatureIsFilteredOnlyWhenEveryGivenBitIsSet) {
    EXPECT_TRUE(filter->isFeatureFiltered(0));
    EXPECT_TRUE(filter->isFeatureFiltered(2));
    EXPECT_FALSE(filter->isFeatureFiltered(3));
    // The feature check works without a regions filler, so none is given.
    const OrviRegionFilter both(3, nullptr);
    EXPECT_TRUE(both.isFeatureFiltered(3));
}

// What reached "GeoRegionDidUpdate" observers, on the main thread.
struct Posted {
    int count = 0;
    // Once a notification arrives off the main thread this turns false and stays so, whatever
    // follows.
    bool onMain = true;
    // Replaced at each notification, so it describes the latest one, in the order in which the
    // observer looks the keys up.
    std::vector<std::string> keys;
    std::shared_ptr<const Codes> basic;
};

class VisibleRegionsTest : public RegionFilterTest {
protected:
    // The base set-up has to run first, because the observer is registered for the filter made
    // there. TearDown goes the other way and removes the observer before that filter is destroyed.
    void SetUp() override {
        RegionFilterTest::SetUp();
        host::NotificationCenter::defaultCenter().addObserver(
            this, "GeoRegionDidUpdate", filter.get(), [this](const host::Notification& n) {
                ++posted.count;
                posted.onMain = posted.onMain && host::main_queue::isMainThread();
                posted.keys.clear();
                for (const char* key : {"kRegionAll", "kRegionBasic", "kRegionStandard",
                                        "kRegionPremium", "kRegionHidden", "custom"}) {
                    if (n.userInfo.contains(key)) posted.keys.push_back(key);
                }
                posted.basic = n.userInfo.getObject<const Codes>("kRegionBasic");
            });
    }
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        RegionFilterTest::TearDown();
    }
    // Sends the event on the synchronous queue and then runs the main queue until it is idle, so
    // that whatever the event left there is done before the test reads the results.
    void Publish(const VisibleRegions& event) {
        orv_bus::Detail::OrvPublisher publisher(*OrviBus::GetSharedBus(),
                                                orv_bus::Detail::kSynchronousQueue);
        ASSERT_TRUE(publisher.send(event));
        host::main_queue::runUntilIdle();
    }

    Posted posted;
};

TEST_F(VisibleRegionsTest, TheEventBecomesTheDictionaryGroupsFirstThenCustomChecks) {
    EXPECT_FALSE(filter->getVisibleRegions());  // none before the first event
    VisibleRegions event;
    // The codes keep the order of the event: B stays before A in the map below.
    event.groups[RegionSubset::kAll] = {"B", "A"};
    event.groups[RegionSubset::kBasic] = {"B"};
    // A group with an empty list gets no key, so kRegionHidden is missing from both the map and
    // the notification.
    event.groups[RegionSubset::kHidden] = {};
    // A custom check comes after the groups: its list replaces the group's.
    event.customChecks["kRegionBasic"] = {"A", "B"};
    event.customChecks["custom"] = {"A"};
    Publish(event);

    const auto visible = filter->getVisibleRegions();
    ASSERT_TRUE(visible);
    EXPECT_EQ(*visible,
              (OrviRegionFilter::VisibleRegionsMap{
                  {"kRegionAll", {"B", "A"}}, {"kRegionBasic", {"A", "B"}}, {"custom", {"A"}}}));
    EXPECT_EQ(posted.count, 1);
    EXPECT_TRUE(posted.onMain);
    EXPECT_EQ(posted.keys, (std::vector<std::string>{"kRegionAll", "kRegionBasic", "custom"}));
    ASSERT_TRUE(posted.basic);
    EXPECT_EQ(*posted.basic, (Codes{"A", "B"}));
}

// A first event with a region makes sure that there is something to clear. The second one replaces
// the whole map and does not merge into it, so kRegionStandard disappears.
TEST_F(VisibleRegionsTest, AnEventOfEmptyListsClearsTheRegionsAndIsStillPosted) {
    VisibleRegions first;
    first.groups[RegionSubset::kStandard] = {"A"};
    Publish(first);
    VisibleRegions empty;
    empty.groups[RegionSubset::kStandard] = {};
    empty.customChecks["custom"] = {};
    Publish(empty);
    EXPECT_EQ(posted.count, 2);
    EXPECT_TRUE(posted.keys.empty());
    const auto visible = filter->getVisibleRegions();
    // The map is present but empty, unlike the missing one that the filter answers before its
    // first event.
    ASSERT_TRUE(visible);
    EXPECT_TRUE(visible->empty());
}

// The answer tells whether the call changed anything: adding a name twice gives true then false,
// and so does removing it twice.
TEST_F(RegionFilterTest, CustomChecksGoToTheVisibleRegionsController) {
    EXPECT_TRUE(filter->addRegionToCustomIntersectionCheck("harbour"));
    EXPECT_FALSE(filter->addRegionToCustomIntersectionCheck("harbour"));
    EXPECT_TRUE(filter->removeRegionFromCustomIntersectionCheck("harbour"));
    EXPECT_FALSE(filter->removeRegionFromCustomIntersectionCheck("harbour"));
}

// Two outcomes must stay apart: a comparison that finds nothing to update gives an empty list, and
// one that could not be made gives no list.
TEST_F(RegionFilterTest, PlotterRegionsToUpdateAreNoneWhenTheDownloaderCannotCompare) {
    library.regions->toUpdate = {Orvane::OrvPlotterLinkTransferItem(
        Orvane::OrvPlotterLinkTransferItem::kRegion, "/plotter/Regions/A.erpd", 42u)};
    auto items = filter->getToUpdateRegionsList("/card", "A");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0]->path(), "/plotter/Regions/A.erpd");
    EXPECT_EQ((*items)[0]->type(), 3);
    EXPECT_EQ((*items)[0]->version(), 42u);

    library.regions->toUpdate.clear();
    items = filter->getToUpdateRegionsList("/card", "");
    ASSERT_TRUE(items);  // an empty list, not none
    EXPECT_TRUE(items->empty());
    library.regions->compareAnswer = false;
    EXPECT_FALSE(filter->getToUpdateRegionsList("/card", ""));
    // The failed comparison is logged like the others. An empty code is passed on as it is, which
    // leaves the trailing space in the last two entries.
    EXPECT_EQ(library.regions->log.Calls(),
              (std::vector<std::string>{"GetToUpdateRegionsList /card 1 A",
                                        "GetToUpdateRegionsList /card 1 ",
                                        "GetToUpdateRegionsList /card 1 "}));
}

TEST_F(RegionFilterTest, ConfigurationPassesTheGroupsAndTheDownloadAnswers) {
    const host::SettingValue::Dictionary parameters = {
        {"appName", host::SettingValue::String("Brisel")},
        {"appVersion", host::SettingValue::String("4.2")},
        {"language", host::SettingValue::String("en")},
        {"applicationToken", host::SettingValue::String("app-token")},
        {"serverUrl", host::SettingValue::String("https://127.0.0.1:1/")},
        {"embeddedRegionsPath", host::SettingValue::String("/bundle/regions.erpd")},
        {"embeddedRegionsDate", host::SettingValue::Date({1700000000.75})},
    };
    EXPECT_TRUE(filter->configureWithRequestParameters(parameters));
    {
        // The fake's configuration is read under its mutex, and the block releases it before the
        // filter is called again.
        std::lock_guard lock(library.regions->mutex);
        const auto& c = library.regions->configuration;
        EXPECT_EQ(c.appToken, "app-token");
        EXPECT_EQ(c.server, "https://127.0.0.1:1/");
        ASSERT_EQ(c.groups.size(), 2u);
        EXPECT_EQ(c.groups[0].first, Orvane::kRegionsGroupEmbedded);
        EXPECT_EQ(c.groups[1].first, Orvane::kRegionsGroupPlotter);
    }
    std::string path;
    host::SettingDate date;
    // The lookup goes by file name: "regions.erpd" matches the last part of the configured path,
    // and the full path and the date come back through the arguments.
    EXPECT_TRUE(filter->regionsModuleIsEmbedded("regions.erpd", path, date));
    EXPECT_EQ(path, "/bundle/regions.erpd");
    // The date is cut to whole seconds: 1700000000.75 was configured and 1700000000.0 comes back.
    EXPECT_EQ(date.secondsSince1970, 1700000000.0);
    EXPECT_FALSE(filter->regionsModuleIsEmbedded("other.erpd", path, date));

    // The two answers are independent. A refused configuration makes
    // configureWithRequestParameters false, yet downloadRegions still answers true, because it
    // goes by the receipt of the download request; an error receipt then turns it false.
    library.regions->configureAnswer = Orvane::eAPPTOKEN_INVALID;
    EXPECT_FALSE(filter->configureWithRequestParameters(parameters));
    EXPECT_TRUE(filter->downloadRegions());
    library.regions->downloadReceipt = {Orvane::OrvRequestReceipt::REQID_ERR,
                                        Orvane::eREQUEST_REJECTED};
    EXPECT_FALSE(filter->downloadRegions());
}

struct LoadedRegions final : OrviRegionFilterDelegate {
    void orviRegionFilterDidLoadRegions(const std::vector<std::string>& codes) override {
        onMain = host::main_queue::isMainThread();
        loaded.push_back(codes);
    }
    std::vector<std::vector<std::string>> loaded;
    bool onMain = false;
};

TEST_F(RegionFilterTest, InstalledRegionsReachTheDelegateOnTheMainQueueAndTheAnswerIsNo) {
    const auto delegate = std::make_shared<LoadedRegions>();
    filter->setDelegate(delegate);
    filter->regionsModuleDidLoadRegions({"A", "B"});
    EXPECT_TRUE(delegate->loaded.empty());  // queued, not called at once
    host::main_queue::runUntilIdle();
    ASSERT_EQ(delegate->loaded.size(), 1u);
    EXPECT_EQ(delegate->loaded[0], (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(delegate->onMain);
    // The false does not mean that nothing happened: the call still leads to a second notice to
    // the delegate once the main queue has run.
    EXPECT_FALSE(filter->loadInstalledRegions());
    host::main_queue::runUntilIdle();
    EXPECT_EQ(delegate->loaded.size(), 2u);
}

}  // namespace region_filter_test
