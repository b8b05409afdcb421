#pragma once
// Charts for the route checker's tests, written by the chart-file writer on
// the search map of the chart-library tests (map pixels of 200 m from the
// origin, 819 km square), and a checker with its chart added.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/search/tests/chartlib_search_fixture.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_feature_info.h"
#include "engine/routes/collision/orv_anti_collision_system.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace collisionfixture {

using System = Orvane::OrvAntiCollisionSystem;

// Object classes and attributes.
inline constexpr uint8_t kBOYLAT = 14;
inline constexpr uint8_t kLIGHTS = 71;
inline constexpr uint8_t kLNDARE = 74;
inline constexpr uint8_t kUWTROC = 154;
inline constexpr uint8_t kWRECKS = 159;
inline constexpr uint8_t kTSSLPT = 148;
inline constexpr int kCATWRK = 70;
inline constexpr int kVALSOU = 143;
// Layer codes (layer id plus geometry: 0 points, 1 lines, 2 areas).
inline constexpr uint8_t kNavaidLayer = 88;
inline constexpr uint8_t kLandAreaLayer = 62;
inline constexpr uint8_t kRockLayer = 124;
inline constexpr uint8_t kWreckLayer = 176;
inline constexpr uint8_t kTrafficAreaLayer = 150;

inline constexpr uint16_t kMapUpperLevel = 12;

// Map metres of a map pixel.
inline Orvane::OrvGeoPoint At(int px, int py) {
    return Orvane::OrvGeoPoint(px * searchfixture::kPixelM, py * searchfixture::kPixelM);
}

inline chartwriter::Feature PointAt(uint8_t cls, int px, int py, bool moreParts = false) {
    chartwriter::Feature f = searchfixture::Point(cls, searchfixture::Metres(px, py));
    f.rec.bit14 = moreParts;
    return f;
}

inline searchfixture::Spec Rock(int px, int py, double depthM) {
    return {PointAt(kUWTROC, px, py), {searchfixture::Num(kVALSOU, depthM)}};
}

class CheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override { Orvane::OrvChart::GetInstance().ClearForTests(); }
    void TearDown() override {
        for (System::OrvAntiCollisionFeature& f : found_) delete f.info;
        found_.clear();
        checker_.reset();
        Orvane::OrvChart::GetInstance().ClearForTests();
    }

    // A chart of one map with the layers; its path.
    using Layers = std::function<std::vector<chartwriter::Layer>(chartwriter::ChartSpec&)>;
    std::string WriteChart(const std::string& name, const Layers& layers, int32_t originX = 0) {
        chartwriter::ChartSpec spec;
        chartwriter::MapSpec map = searchfixture::SearchMap();
        map.x1 += originX;
        map.x2 += originX;
        // Selected for views up to level 12.
        map.upper = kMapUpperLevel;
        spec.info.extents = {map.x1, map.y1, map.x2, map.y2};
        map.layers = layers(spec);
        spec.maps = {map};
        const std::string path = (tmp_.path() / name).string();
        EXPECT_TRUE(chartwriter::WriteChartFile(path, chartwriter::WriteChart(spec, &layout_)));
        return path;
    }
    // A checker without tiles of its own, with the chart added.
    System& Checker(const std::string& path) {
        checker_ = std::make_unique<System>(false);
        EXPECT_TRUE(checker_->AddChart(UNI::String(path), Orvane::DataOrigin::Installed));
        return *checker_;
    }

    int32_t Check(const std::vector<Orvane::OrvGeoPoint>& route,
                  std::vector<System::orv_ac_category_type_tag> categories, double draft = 2.0,
                  double margin = 100.0, bool removeDuplicates = false) {
        for (System::OrvAntiCollisionFeature& f : found_) delete f.info;
        const System::SafetyValues values{draft, 0.0, margin, margin};
        return checker_->CheckRouteCollision(route, categories, values, found_, level_, zoom_,
                                             corridor_, removeDuplicates, 40.0f);
    }
    std::vector<System::OrvAntiCollisionFeature> Found() const {
        return {found_.begin(), found_.end()};
    }

    testsupport::TempDir tmp_;
    chartwriter::ChartLayout layout_;
    std::unique_ptr<System> checker_;
    System::FeatureList found_;
    uint32_t level_ = 99;
    uint32_t zoom_ = 99;
    std::vector<std::vector<Orvane::OrvGeoPoint>> corridor_;
};

}  // namespace collisionfixture
