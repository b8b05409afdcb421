// The route checker over charts written by the chart-file writer: corridors
// leg by leg, categories and depth tests, aborts and the chart range, leg
// indices, pieces of long legs, duplicates, full result buffers, unreadable
// charts and regions.

#include "engine/routes/collision/orv_anti_collision_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/routes/collision/orv_anti_collision_seam.h"
#include "engine/routes/collision/tests/collision_chart_fixture.h"

namespace {

using namespace collisionfixture;
using Orvane::OrvChart;
using Orvane::OrvGeoPoint;
using searchfixture::MakeLayer;
using searchfixture::Num;

// At a draught of 2 m the rocks at 1.0 and 1.5 m are hazards and the one at 5.0 m is not. The
// first two lie along x = 500 and the third along y = 650, so one route can meet them on different
// legs.
std::vector<chartwriter::Layer> RocksChart(chartwriter::ChartSpec&) {
    return {MakeLayer(kRockLayer, {Rock(500, 550, 1.0), Rock(500, 600, 5.0), Rock(600, 650, 1.5)})};
}

// The zoom level of the view square over a leg of that many metres.
int ZoomOfSquare(double sideM) {
    Orvane::OrvChartView view(512, 512, Orvane::OrvChartView::kZoomNormal);
    view.SetView(OrvGeoPoint(100000, 100000), OrvGeoPoint(100000 + sideM, 100000 + sideM));
    return view.GetZoomLevel();
}

// The single point is the position of the 1.0 m rock, so an empty result shows that nothing was
// searched, not that nothing was there. 15 and 0 are the level and zoom seen when no search has
// run.
TEST_F(CheckerTest, EmptyAndOnePointRoutesCompleteWithoutSearching) {
    Checker(WriteChart("rocks.qz2", RocksChart));
    for (const std::vector<OrvGeoPoint>& route :
         {std::vector<OrvGeoPoint>{}, std::vector<OrvGeoPoint>{At(500, 550)}}) {
        EXPECT_EQ(Check(route, {System::AC_ROCKS}), System::kCheckCompleted);
        EXPECT_TRUE(found_.empty());
        EXPECT_EQ(level_, 15u);
        EXPECT_EQ(zoom_, 0u);
    }
}

TEST_F(CheckerTest, RocksShallowerThanTheDraughtAreFoundOnTheirLegs) {
    Checker(WriteChart("rocks.qz2", RocksChart));
    // Leg 0 runs over the rocks at 1.0 and 5.0 m, leg 1 over the one at 1.5 m, so with 2.0 m of
    // draught each leg gives one find.
    ASSERT_EQ(Check({At(500, 500), At(500, 650), At(650, 650)}, {System::AC_ROCKS}, 2.0),
              System::kCheckCompleted);
    const auto found = Found();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].category, System::AC_ROCKS);
    EXPECT_EQ(found[0].legIndex, 0u);
    EXPECT_EQ(found[0].info->GetCategoryID(), kUWTROC);
    EXPECT_EQ(OrvGeoPoint(found[0].info->GetGeoPositionX(), found[0].info->GetGeoPositionY()),
              At(500, 550));
    EXPECT_EQ(found[1].legIndex, 1u);
    EXPECT_EQ(OrvGeoPoint(found[1].info->GetGeoPositionX(), found[1].info->GetGeoPositionY()),
              At(600, 650));
    EXPECT_EQ(zoom_, searchfixture::SearchMap().level);
    EXPECT_EQ(level_, kMapUpperLevel);
    // The corridor of the last leg only: 100 m around the leg from (500, 650)
    // to (650, 650) and beyond its ends.
    ASSERT_EQ(corridor_.size(), 1u);
    ASSERT_EQ(corridor_[0].size(), 4u);
    for (const OrvGeoPoint& p : corridor_[0]) {
        EXPECT_NEAR(p.y, At(0, 650).y, 101.0);
        EXPECT_GE(p.x, At(500, 0).x - 102.0);
        EXPECT_LE(p.x, At(650, 0).x + 102.0);
    }

    // A deeper draught finds the rock at 5 m too.
    ASSERT_EQ(Check({At(500, 500), At(500, 650)}, {System::AC_ROCKS}, 6.0),
              System::kCheckCompleted);
    // Both rocks on this leg, at 1.0 and 5.0 m, are now shallower than the draught. The count is 2
    // and not 4 because the finds of the check before are not carried over.
    EXPECT_EQ(found_.size(), 2u);
    // Another category does not.
    ASSERT_EQ(Check({At(500, 500), At(500, 650)}, {System::AC_SEAMARKS}, 6.0),
              System::kCheckCompleted);
    EXPECT_TRUE(found_.empty());
}

TEST_F(CheckerTest, AbortedCheckReturnsBeforeAnySearch) {
    System& checker = Checker(WriteChart("rocks.qz2", RocksChart));
    // Set before the check begins, so this also requires that a check does not clear the flag at
    // its start.
    checker.Abort(true);
    EXPECT_EQ(Check({At(500, 500), At(500, 650)}, {System::AC_ROCKS}), System::kCheckAborted);
    EXPECT_TRUE(found_.empty());
    EXPECT_EQ(level_, 15u);
    // The flag stays until it is taken back.
    EXPECT_EQ(Check({At(500, 500), At(500, 650)}, {System::AC_ROCKS}), System::kCheckAborted);
    checker.Abort(false);
    EXPECT_EQ(Check({At(500, 500), At(500, 650)}, {System::AC_ROCKS}), System::kCheckCompleted);
    EXPECT_EQ(found_.size(), 1u);
}

TEST_F(CheckerTest, PointsBeyondTheChartRangeFailAfterTruncation) {
    // A chart that reaches the antimeridian.
    const int32_t origin = 20038300 - 4095 * searchfixture::kPixelM;
    Checker(WriteChart(
        "edge.qz2", [](chartwriter::ChartSpec&) { return std::vector<chartwriter::Layer>{}; },
        origin));
    const OrvGeoPoint inside(20038300 - 5000, 300000);
    // Coordinates are cut to whole metres before they are compared: 20038300.9 becomes 20038300
    // and is still in range, while 20038301 is one metre too far.
    EXPECT_EQ(Check({OrvGeoPoint(20038300.9, 300000), inside}, {System::AC_ROCKS}),
              System::kCheckCompleted);
    EXPECT_EQ(Check({OrvGeoPoint(20038301, 300000), inside}, {System::AC_ROCKS}),
              System::kCheckFailed);
    EXPECT_EQ(Check({inside, OrvGeoPoint(20038301.5, 300000)}, {System::AC_ROCKS}),
              System::kCheckFailed);
}

TEST_F(CheckerTest, LongLegsAreSearchedInPiecesFromZoomLevelFive) {
    // A land strip under the whole leg is met once by every piece.
    Checker(WriteChart("strip.qz2", [](chartwriter::ChartSpec& spec) {
        // The strip runs from y = 400 to 800 and both legs start at 450 and end inside it, so
        // every piece lies over land and the number of finds equals the number of searches.
        return std::vector<chartwriter::Layer>{MakeLayer(
            kLandAreaLayer,
            {{searchfixture::Area(spec, kLNDARE, {searchfixture::Square(498, 400, 502, 800)}),
              {}}})};
    }));
    const double shortLeg = 50 * searchfixture::kPixelM;  // 10 km, 5.4 nautical miles
    const double longLeg = 150 * searchfixture::kPixelM;  // 30 km, 16.2 nautical miles
    // Guards the premise of the counts below: the side is the leg plus 100 m of corridor at both
    // ends and 1 m more. A change of the fixture's scale fails here first.
    ASSERT_EQ(ZoomOfSquare(shortLeg + 200 + 1), 4);
    ASSERT_GE(ZoomOfSquare(longLeg + 200 + 1), 5);

    ASSERT_EQ(Check({At(500, 450), OrvGeoPoint(At(500, 450).x, At(500, 450).y + shortLeg)},
                    {System::AC_LAND}),
              System::kCheckCompleted);
    // At most five nautical miles a piece would cut 5.4 in two, yet there is one find: at level 4
    // the leg is searched whole.
    EXPECT_EQ(found_.size(), 1u);
    ASSERT_EQ(Check({At(500, 450), OrvGeoPoint(At(500, 450).x, At(500, 450).y + longLeg)},
                    {System::AC_LAND}),
              System::kCheckCompleted);
    // 16.2 nautical miles in pieces of at most five need four pieces, as three reach only 15, and
    // each piece reports the strip once.
    EXPECT_EQ(found_.size(), 4u);
    for (const auto& f : Found()) {
        EXPECT_EQ(f.category, System::AC_LAND);
        EXPECT_EQ(f.legIndex, 0u);
    }
    // The duplicates of one leg go with the duplicate rules.
    ASSERT_EQ(Check({At(500, 450), OrvGeoPoint(At(500, 450).x, At(500, 450).y + longLeg)},
                    {System::AC_LAND}, 2.0, 100.0, true),
              System::kCheckCompleted);
    EXPECT_EQ(found_.size(), 1u);
}

TEST_F(CheckerTest, AnAreaMetOnTwoLegsIsReportedOnTheFirstWhenDuplicatesAreRemoved) {
    Checker(WriteChart("land.qz2", [](chartwriter::ChartSpec& spec) {
        return std::vector<chartwriter::Layer>{MakeLayer(
            kLandAreaLayer,
            {{searchfixture::Area(spec, kLNDARE, {searchfixture::Square(480, 520, 520, 560)}),
              {}}})};
    }));
    // The turn at (500, 540) lies inside the square, which spans 520 to 560 in y, so both
    // corridors meet the same area and it is reported twice unless duplicates are removed.
    const std::vector<OrvGeoPoint> route = {At(500, 500), At(500, 540), At(500, 580)};
    ASSERT_EQ(Check(route, {System::AC_LAND}), System::kCheckCompleted);
    auto found = Found();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].legIndex, 0u);
    EXPECT_EQ(found[1].legIndex, 1u);
    // The later leg gives up the area and the earlier one keeps it, so the hazard stays where the
    // route first meets it.
    ASSERT_EQ(Check(route, {System::AC_LAND}, 2.0, 100.0, true), System::kCheckCompleted);
    found = Found();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].legIndex, 0u);
    EXPECT_EQ(found[0].info->LayerGroup(), Orvane::OrvFeatureInfo::LAYER_GROUP_AREAS);
    // An area is reported where the corridor's first edge crosses it.
    EXPECT_GT(found[0].info->GetGeoPositionY(), At(0, 520).y - 1);
}

TEST_F(CheckerTest, MoreObjectsThanTheResultBufferHoldsAreAllFound) {
    Checker(WriteChart("reef.qz2", [](chartwriter::ChartSpec&) {
        std::vector<searchfixture::Spec> rocks;
        // The rocks stand 50 m apart on the leg itself, the last at 100100 + 50 * 159 = 108050,
        // short of the route's end at 109000, so all 160 must be found.
        for (int i = 0; i < 160; ++i)
            rocks.push_back({searchfixture::Point(kUWTROC, CH2_Point{100000, 100100 + 50 * i}),
                             {Num(kVALSOU, 0.5)}});
        return std::vector<chartwriter::Layer>{MakeLayer(kRockLayer, rocks)};
    }));
    // 9 km: one search.
    ASSERT_EQ(Check({OrvGeoPoint(100000, 100000), OrvGeoPoint(100000, 109000)}, {System::AC_ROCKS}),
              System::kCheckCompleted);
    ASSERT_EQ(found_.size(), 160u);
    int32_t y = 100100;
    for (const auto& f : Found()) {
        EXPECT_EQ(f.info->GetGeoPositionY(), y);
        y += 50;
    }
}

TEST_F(CheckerTest, ABuoyCarriesItsLightInItsAddress) {
    Checker(WriteChart("buoy.qz2", [](chartwriter::ChartSpec&) {
        // The light shares the first buoy's position and is reported within that buoy's find, so
        // three objects give two finds.
        return std::vector<chartwriter::Layer>{
            MakeLayer(kNavaidLayer, {{PointAt(kBOYLAT, 500, 550, true), {}},
                                     {PointAt(kLIGHTS, 500, 550), {}},
                                     {PointAt(kBOYLAT, 500, 600), {}}})};
    }));
    ASSERT_EQ(Check({At(500, 500), At(500, 650)}, {System::AC_SEAMARKS}), System::kCheckCompleted);
    const auto found = Found();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].category, System::AC_SEAMARKS);
    std::vector<std::string> addresses;
    // Splits the find's URL into one address for each object it names, here the buoy first and its
    // light second.
    Orvane::ExtractUrl(found[0].info->GetUrl(), addresses);
    ASSERT_EQ(addresses.size(), 2u);
    EXPECT_EQ(Orvane::OrvXF2URL(UNI::String(addresses[1])).GetCategoryID(), kLIGHTS);
    EXPECT_EQ(Orvane::OrvXF2URL(UNI::String(addresses[0])).GetFileName().toUtf8(),
              (tmp_.path() / "buoy.qz2").string());
    addresses.clear();
    Orvane::ExtractUrl(found[1].info->GetUrl(), addresses);
    EXPECT_EQ(addresses.size(), 1u);
}

TEST_F(CheckerTest, RoutingTestsWrecksOfASafeKindForDepthAndOthersByPresence) {
    Checker(WriteChart("wrecks.qz2", [](chartwriter::ChartSpec&) {
        return std::vector<chartwriter::Layer>{
            MakeLayer(kWreckLayer,
                      {// Not dangerous, 10 m over it: no hazard for 2 m.
                       {PointAt(kWRECKS, 500, 520), {Num(kCATWRK, 1), Num(kVALSOU, 10)}},
                       // Masts showing, 1 m over it: a hazard.
                       {PointAt(kWRECKS, 500, 530), {Num(kCATWRK, 3), Num(kVALSOU, 1)}},
                       // Dangerous: a hazard whatever its depth.
                       {PointAt(kWRECKS, 500, 560), {Num(kCATWRK, 2), Num(kVALSOU, 10)}}})};
    }));
    // The first and third wrecks both have 10 m over them and only the third is found, so it is
    // the kind of wreck that decides whether depth can clear it.
    ASSERT_EQ(Check({At(500, 500), At(500, 580)}, {System::AC_AUTOROUTING}, 2.0),
              System::kCheckCompleted);
    const auto found = Found();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].info->GetGeoPositionY(), At(0, 530).y);
    EXPECT_EQ(found[1].info->GetGeoPositionY(), At(0, 560).y);
    // The request names AC_AUTOROUTING, but the find carries the narrower category that its object
    // falls under.
    EXPECT_EQ(found[0].category, System::AC_SUBMERGED_OBSTRUCTIONS);
}

TEST_F(CheckerTest, RegionsAreSearchedWholeAndKeepOnlyWhatMeetsThem) {
    System& checker = Checker(WriteChart("region.qz2", [](chartwriter::ChartSpec&) {
        return std::vector<chartwriter::Layer>{
            MakeLayer(kRockLayer, {Rock(450, 550, 1.0), Rock(550, 550, 1.0), Rock(550, 450, 1.0)})};
    }));
    // An L: the rock at (450, 550) lies beyond its first four corners, the
    // one at (550, 550) in its notch.
    const std::vector<OrvGeoPoint> l = {At(400, 400), At(600, 400), At(600, 500),
                                        At(500, 500), At(500, 600), At(400, 600)};
    const System::SafetyValues values{2.0, 0.0, 10.0, 10.0};
    // The rock at (450, 550) is in the L's upper arm and the one at (550, 450) in its foot. A test
    // against the bounding box alone would keep all three rocks, and one against the first four
    // corners would lose the upper arm.
    ASSERT_TRUE(checker.CheckRegion(l, {System::AC_ROCKS}, values, found_, level_, zoom_));
    std::vector<double> xs;
    for (const auto& f : Found()) {
        EXPECT_EQ(f.legIndex, 0u);
        // One sum stands for a position: in the fixture's coordinates both expected rocks give 450
        // + 550 = 1000, while the one in the notch would give 1100.
        xs.push_back(f.info->GetGeoPositionX() + f.info->GetGeoPositionY());
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{At(450, 550).x + At(450, 550).y,
                                       At(550, 450).x + At(550, 450).y}));
    EXPECT_EQ(zoom_, searchfixture::SearchMap().level);

    // A four-corner region is searched as it is.
    for (auto& f : found_) delete f.info;
    const std::vector<OrvGeoPoint> square = {At(540, 540), At(560, 540), At(560, 560),
                                             At(540, 560)};
    // found_ still holds two entries whose infos have just been deleted, so the call has to drop
    // them without reading them. A size of 1 afterwards shows that it does not append.
    ASSERT_TRUE(checker.CheckRegion(square, {System::AC_ROCKS}, values, found_, level_, zoom_));
    EXPECT_EQ(found_.size(), 1u);
}

TEST_F(CheckerTest, ChartsAreAddedOnceAndReleasedWithTheChecker) {
    const std::string path = WriteChart("rocks.qz2", RocksChart);
    OrvChart& registry = OrvChart::GetInstance();
    {
        System checker(false);
        EXPECT_TRUE(checker.AddChart(UNI::String(path), Orvane::DataOrigin::Installed));
        // Adding the same path again also succeeds but must not reach the registry a second time,
        // which the count of adds below checks.
        EXPECT_TRUE(checker.AddChart(UNI::String(path), Orvane::DataOrigin::Installed));
        EXPECT_FALSE(checker.AddChart(UNI::String((tmp_.path() / "missing.qz2").string()),
                                      Orvane::DataOrigin::Installed));
        checker.ReleaseChart(UNI::String("never added"));
    }
    int adds = 0;
    int releases = 0;
    int handle = -1;
    // Calls are recorded in order, so the handle taken from the add is known by the time its
    // release comes. Matching path and handle keeps other charts out of the counts.
    for (const auto& call : registry.GetCallsForTests()) {
        if (call.kind == OrvChart::CallForTests::Add && call.path.toUtf8() == path) {
            ++adds;
            handle = call.handle;
            EXPECT_EQ(call.loadFlags, 1u);
        }
        if (call.kind == OrvChart::CallForTests::Release && call.handle == handle) ++releases;
    }
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(releases, 1);
}

// Takes the place of the real search and fails with an internal I/O error, so that the test needs
// no damaged chart file. No parameter is used.
uint32_t ThrowingSearch(MapContext2_tag*, int, ac_search_category_tag* const*, const SafetyValues*,
                        const ac_polygon_tag*, ac_search_result_tag*, int*) {
    throw Orvane::OrvGenericException<Orvane::eInternalErrorType>("test", __LINE__,
                                                                  Orvane::eInternalIoError);
}

TEST_F(CheckerTest, AnUnreadableChartFailsTheCheckAndIsReleasedOnce) {
    const std::string path = WriteChart("rocks.qz2", RocksChart);
    System& checker = Checker(path);
    // Search() returns a reference to the pointer the checker calls through, so assigning to it
    // redirects searches until it is put back. That happens before the first expectation, so a
    // failing one cannot leave the replacement in place for later tests.
    auto& search = Orvane::CollisionInternal::Search();
    const auto real = search;
    search = &ThrowingSearch;
    const int32_t result = Check({At(500, 500), At(500, 650)}, {System::AC_ROCKS});
    search = real;
    EXPECT_EQ(result, System::kCheckFailed);
    EXPECT_TRUE(found_.empty());
    // The checker has let the chart go: neither a release by name nor the
    // checker's end releases it again.
    checker.ReleaseChart(UNI::String(path));
    // Destroys the object that the reference checker stands for, which must not be used from here
    // on.
    checker_.reset();
    int releases = 0;
    for (const auto& call : OrvChart::GetInstance().GetCallsForTests())
        if (call.kind == OrvChart::CallForTests::Release) ++releases;
    EXPECT_EQ(releases, 1);
    // Another checker reads the chart again.
    Checker(path);
    EXPECT_EQ(Check({At(500, 500), At(500, 650)}, {System::AC_ROCKS}), System::kCheckCompleted);
    EXPECT_EQ(found_.size(), 1u);
}

// A search that, the first time, has another thread abort the check it runs
// in before it searches.
System* gAborted = nullptr;
// A plain function pointer cannot capture anything, so AbortingSearch gets the checker to abort
// and the real search through globals. Both must be set before it is installed.
Orvane::CollisionInternal::SearchFunction gRealSearch = nullptr;
uint32_t AbortingSearch(MapContext2_tag* context, int count, ac_search_category_tag* const* records,
                        const SafetyValues* safety, const ac_polygon_tag* polygon,
                        ac_search_result_tag* results, int* found) {
    if (gAborted != nullptr) {
        // The join makes sure that the flag is set before the search goes on, so the abort comes
        // from another thread but the outcome does not depend on timing.
        std::thread other([] { gAborted->Abort(true); });
        other.join();
        gAborted = nullptr;
    }
    return gRealSearch(context, count, records, safety, polygon, results, found);
}

TEST_F(CheckerTest, AnAbortFromAnotherThreadEndsTheCheckAtTheNextLegKeepingTheLegsDone) {
    System& checker = Checker(WriteChart("rocks.qz2", RocksChart));
    auto& search = Orvane::CollisionInternal::Search();
    gRealSearch = search;
    gAborted = &checker;
    search = &AbortingSearch;
    // Short legs, one search each.
    const int32_t result = Check({At(500, 540), At(500, 560), At(600, 650)}, {System::AC_ROCKS});
    search = gRealSearch;
    EXPECT_EQ(result, System::kCheckAborted);
    // Leg 0 passes the rock at (500, 550), and its search runs to the end although the flag is
    // already set. Leg 1 ends on the 1.5 m rock at (600, 650), so a second find would mean that it
    // had been searched too.
    ASSERT_EQ(found_.size(), 1u);
    EXPECT_EQ(Found()[0].legIndex, 0u);
    checker.Abort(false);
}

TEST(SplitIntoEquiDistanceLegs, PiecesOfAtMostFiveNauticalMiles) {
    const OrvGeoPoint from(100000, 100000);
    struct Case {
        float nm;
        size_t points;
    };
    // 10 nautical miles make two pieces of 5 and so three points, 12 make three of 4 and so four
    // points, and 4 fits in one piece. A leg without length still gives its two equal ends.
    const Case kCases[] = {{10.0f, 3}, {12.0f, 4}, {4.0f, 2}, {0.0f, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nm);
        OrvGeoPoint to = from;
        if (c.nm > 0) ASSERT_TRUE(from.Target(OrvGeoPoint::ConvertNMToTrueMeters(c.nm), 90.0f, to));
        std::vector<OrvGeoPoint> points;
        System::SplitIntoEquiDistanceLegs(from, to, points);
        ASSERT_EQ(points.size(), c.points);
        EXPECT_EQ(points.front(), from);
        EXPECT_EQ(points.back(), to);
        // Stops before the last point, so the closing piece is not measured and a leg of one piece
        // skips the loop. For 12 the first two pieces must each be 12 / 3 = 4.
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            float d = 0;
            ASSERT_TRUE(
                points[i - 1].DistanceTo(points[i], d, Orvane::DistanceUnit::NauticalMiles));
            EXPECT_NEAR(d, c.nm / static_cast<float>(c.points - 1), 0.01f);
        }
    }
}

// A feature of a chart object, built as the checker fills one.
System::OrvAntiCollisionFeature Feature(int categoryId, int layerCode, double x, double y,
                                        System::orv_ac_category_type_tag category,
                                        uint32_t index = 0) {
    auto* info = new Orvane::OrvFeatureInfo();
    // The address is made of path, category, layer and index but not of the position, so features
    // that agree in these share a URL however far apart they are.
    const UNI::String url =
        Orvane::OrvXF2URL(UNI::String("/charts/a.qz2"), categoryId, layerCode, 0, 1, index, 0)
            .Serialize();
    Orvane::OrvXF2Object::SetFeatureInfo(UNI::String("object"), UNI::String("kind"), url,
                                         categoryId, static_cast<int>(x), static_cast<int>(y),
                                         *info);
    return {info, category, 0};
}

class DuplicateTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Deletes only what the lists still hold, so the infos of features removed during a test
        // are not freed here.
        for (auto* list : {&current_, &previous_})
            for (auto& f : *list) delete f.info;
    }
    std::vector<int> Kept() const {
        std::vector<int> ids;
        for (const auto& f : current_) ids.push_back(static_cast<int>(f.info->GetGeoPositionX()));
        return ids;
    }
    System::FeatureList current_;
    System::FeatureList previous_;
};

TEST_F(DuplicateTest, PointsMustMatchExactlyLinesAndAreasWithinTheDistance) {
    previous_.push_back(Feature(154, kRockLayer, 1000, 1000, System::AC_ROCKS));
    previous_.push_back(Feature(74, kLandAreaLayer, 5000, 5000, System::AC_LAND, 1));
    current_.push_back(Feature(154, kRockLayer, 1000, 1000, System::AC_ROCKS));       // dropped
    current_.push_back(Feature(154, kRockLayer, 1001, 1000, System::AC_ROCKS));       // kept
    current_.push_back(Feature(42, kRockLayer, 1000, 1000, System::AC_SEABED));       // other id
    // 40 m off in x and 40 m in y still counts as near at a distance of 40. Each axis is compared
    // on its own and the limit itself is included, as the straight line would be about 57 m.
    current_.push_back(Feature(74, kLandAreaLayer, 5040, 4960, System::AC_LAND, 2));  // near
    current_.push_back(Feature(74, kLandAreaLayer, 5041, 5000, System::AC_LAND, 3));  // kept
    // 4 km away on both axes, but with index 1 like the earlier area, so the equal address alone
    // drops it.
    current_.push_back(Feature(74, kLandAreaLayer, 9000, 9000, System::AC_LAND, 1));  // same URL
    System::RemoveDuplicatedCollisions(current_, previous_, 40.0f);
    // 1001 stays although its address equals that of the earlier rock, so for points the position
    // decides. The 1000 after it is the feature with id 42, not the dropped rock.
    EXPECT_EQ(Kept(), (std::vector<int>{1001, 1000, 5041}));
}

TEST_F(DuplicateTest, OneTrafficSeparationPerLegAndNoRadar) {
    current_.push_back(Feature(109, kNavaidLayer, 1, 0, System::AC_SEAMARKS));
    current_.push_back(Feature(148, kTrafficAreaLayer, 2, 0, System::AC_TRAFFIC_SEPARATION, 1));
    current_.push_back(Feature(111, kNavaidLayer, 3, 0, System::AC_SEAMARKS));
    // Far from the first one and with another address, so only the rule of one traffic separation
    // per leg can drop it.
    current_.push_back(Feature(148, kTrafficAreaLayer, 9000, 0, System::AC_TRAFFIC_SEPARATION, 2));
    current_.push_back(Feature(154, kRockLayer, 5, 0, System::AC_ROCKS));
    // previous_ is empty, so ids 109 and 111 are dropped without any counterpart. The features
    // that stay keep their order.
    System::RemoveDuplicatedCollisions(current_, previous_, 40.0f);
    EXPECT_EQ(Kept(), (std::vector<int>{2, 5}));
}

}  // namespace
