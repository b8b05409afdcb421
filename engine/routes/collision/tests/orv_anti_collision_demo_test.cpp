// The route checker with tiles of its own over the demo chart set installed
// as the app lays out tiles: a route from the bay out through the Golden
// Gate finds the demo marks near its legs and no land; bent over Alcatraz it
// meets land on that leg only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_feature_info.h"
#include "engine/routes/collision/orv_anti_collision_system.h"
#include "engine/tiles/orv_tile.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"
#include "tools/demochart/demo_chart_set.h"
#include "tools/demochart/demo_geometry.h"

namespace {

using Orvane::OrvGeoPoint;
using System = Orvane::OrvAntiCollisionSystem;

// Seamarks are looked for wide of the legs, land close to them: the strait
// is 1.6 km wide.
constexpr double kMarginM = 800.0;
constexpr double kLandMarginM = 200.0;

OrvGeoPoint Place(double lon, double lat) {
    OrvGeoPoint p;
    EXPECT_TRUE(p.FromLatLon(lat, lon));
    return p;
}

// True metres from the point to the leg, measured on the Mercator plane and
// scaled at the point's latitude.
double TrueDistanceToLeg(const OrvGeoPoint& p, const OrvGeoPoint& a, const OrvGeoPoint& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double mercator = std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    float factor = 0;
    p.DistanceMultiFactor(factor);
    return mercator * factor;
}

class DemoCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        Orvane::OrvChart::GetInstance().ClearForTests();
        demochart::DemoGeometry geometry;
        std::vector<demochart::DemoFile> files;
        std::string error;
        ASSERT_TRUE(demochart::LoadDemoGeometry(
            testsupport::SourcePath("tools/data/demo_coast.txt").string(), &geometry, &error))
            << error;
        ASSERT_TRUE(demochart::BuildDemoChartSet(geometry, &files, &error)) << error;
        const std::string charts = (tmp_.path() / "Charts").string();
        ASSERT_TRUE(demochart::WriteDemoChartSet(files, charts, &error)) << error;
        folder_ = UNI::String(charts + "/");
        ASSERT_TRUE(Orvane::OrvTile::AddDataSet(folder_, Orvane::DataOrigin::Installed));
    }
    void TearDown() override {
        for (auto& f : found_) delete f.info;
        Orvane::OrvTile::RemoveDataSet(folder_);
        Orvane::OrvChart::GetInstance().ClearForTests();
    }

    int32_t Check(System& checker, const std::vector<OrvGeoPoint>& route,
                  System::orv_ac_category_type_tag category) {
        for (auto& f : found_) delete f.info;
        const double margin = category == System::AC_LAND ? kLandMarginM : kMarginM;
        const System::SafetyValues values{2.0, 0.0, margin, margin};
        return checker.CheckRouteCollision(route, {category}, values, found_, level_, zoom_,
                                           corridor_, false, 40.0f);
    }

    testsupport::TempDir tmp_;
    UNI::String folder_;
    System::FeatureList found_;
    uint32_t level_ = 0;
    uint32_t zoom_ = 0;
    std::vector<std::vector<OrvGeoPoint>> corridor_;
};

TEST_F(DemoCheckerTest, MarksAlongTheGoldenGateAndNoLand) {
    System checker(true);
    const std::vector<OrvGeoPoint> route = {Place(-122.445, 37.817), Place(-122.478, 37.815),
                                            Place(-122.495, 37.809), Place(-122.545, 37.805)};
    ASSERT_EQ(Check(checker, route, System::AC_LAND), System::kCheckCompleted);
    EXPECT_TRUE(found_.empty());

    ASSERT_EQ(Check(checker, route, System::AC_SEAMARKS), System::kCheckCompleted);
    int expected = 0;
    for (const demochart::DemoMark& mark : demochart::DemoMarks()) {
        SCOPED_TRACE(mark.name);
        const OrvGeoPoint at = Place(mark.at.lon, mark.at.lat);
        for (uint32_t leg = 0; leg + 1 < route.size(); ++leg) {
            const double d = TrueDistanceToLeg(at, route[leg], route[leg + 1]);
            // Marks close to the corridor's edge are left out of the count.
            if (d > 0.8 * kMarginM && d < 1.25 * kMarginM) continue;
            const bool reported = std::any_of(
                found_.begin(), found_.end(), [&](const System::OrvAntiCollisionFeature& f) {
                    return f.legIndex == leg && std::hypot(f.info->GetGeoPositionX() - at.x,
                                                           f.info->GetGeoPositionY() - at.y) < 30.0;
                });
            EXPECT_EQ(reported, d <= 0.8 * kMarginM) << "leg " << leg << " at " << d << " m";
            if (reported) ++expected;
        }
    }
    // The four channel marks, the pair off the strait's mouth on both legs
    // that meet there.
    EXPECT_EQ(expected, 6);
    for (const auto& f : found_) EXPECT_EQ(f.category, System::AC_SEAMARKS);
}

TEST_F(DemoCheckerTest, ALegOverAlcatrazMeetsLandOnThatLegOnly) {
    System checker(true);
    const std::vector<OrvGeoPoint> route = {Place(-122.400, 37.830), Place(-122.445, 37.822),
                                            Place(-122.478, 37.815), Place(-122.495, 37.809)};
    ASSERT_EQ(Check(checker, route, System::AC_LAND), System::kCheckCompleted);
    ASSERT_FALSE(found_.empty());
    for (const auto& f : found_) {
        EXPECT_EQ(f.legIndex, 0u);
        EXPECT_EQ(f.category, System::AC_LAND);
    }
    // The tiles the check loaded went with it: every chart slot it took is
    // given back.
    int added = 0;
    int released = 0;
    for (const auto& call : Orvane::OrvChart::GetInstance().GetCallsForTests()) {
        if (call.kind == Orvane::OrvChart::CallForTests::Add && call.handle >= 0) ++added;
        if (call.kind == Orvane::OrvChart::CallForTests::Release) ++released;
    }
    EXPECT_GT(added, 0);
    EXPECT_EQ(released, added);
}

TEST_F(DemoCheckerTest, ARegionAroundAlcatrazHoldsLandOneInTheStraitNone) {
    System checker(true);
    const System::SafetyValues values{2.0, 0.0, kLandMarginM, kLandMarginM};
    const std::vector<OrvGeoPoint> island = {Place(-122.428, 37.823), Place(-122.418, 37.823),
                                             Place(-122.418, 37.830), Place(-122.428, 37.830)};
    ASSERT_TRUE(checker.CheckRegion(island, {System::AC_LAND}, values, found_, level_, zoom_));
    ASSERT_FALSE(found_.empty());
    for (const auto& f : found_) EXPECT_EQ(f.legIndex, 0u);
    for (auto& f : found_) delete f.info;
    const std::vector<OrvGeoPoint> strait = {Place(-122.482, 37.814), Place(-122.474, 37.814),
                                             Place(-122.474, 37.818), Place(-122.482, 37.818)};
    ASSERT_TRUE(checker.CheckRegion(strait, {System::AC_LAND}, values, found_, level_, zoom_));
    EXPECT_TRUE(found_.empty());
}

}  // namespace
