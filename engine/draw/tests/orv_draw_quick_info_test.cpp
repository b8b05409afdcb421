// Quick info through the chart drawer on a chart written by the chart-file
// writer and loaded through the chart registry: what lies under a point
// (a buoy with its topmark and light, a lone named buoy, a sounding, a
// contour line and a depth area), in the order points, lines, areas; the
// result limit, the feature filter, a tap on nothing and at the edge of the
// chart; and the conversions between map metres and drawn pixels on a
// rotated, scaled view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/search/tests/chartlib_search_fixture.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_draw.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/tests/pltk_harbour_chart.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace draw_quick_info {

using namespace chartwriter;
using Orvane::OrvChart;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvFeatureFilter;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGeoPoint;
using Orvane::OrvList;
using searchfixture::AttrValue;
using searchfixture::MakeLayer;
using Velmarsh::Daz::Image::PixelFormat;

constexpr int kTile = 256;     // view pixels, and map pixels of one kilometre
constexpr int kPx = 1000;      // metres per map pixel
constexpr int kRadius = 4000;  // metres: four pixels of the whole-chart view

constexpr uint8_t kBOYLAT = 14;
constexpr uint8_t kTOPMAR = 143;
constexpr uint8_t kLIGHTS = 71;
constexpr uint8_t kSOUNDG = 136;
constexpr uint8_t kDEPCNT = 42;
constexpr uint8_t kDEPARE = 41;
constexpr int kCATLAM = 34;
constexpr int kCOLOUR = 72;

// Map pixels to metres.
constexpr int M(int px) { return px * kPx; }

Feature PointAt(uint8_t cls, int px, int py, bool moreParts = false) {
    Feature f = searchfixture::Point(cls, CH2_Point{M(px), M(py)});
    f.rec.bit14 = moreParts;
    return f;
}

// One map of 256 x 256 km drawn natively at levels 3 to 15: a buoy with its
// topmark and light at (100, 100), a red port-hand buoy at (180, 60), two
// identical starboard-hand buoys at (200, 200) and (201, 200), a sounding
// at (60, 180), a contour along y = 122 from x = 20 to 120 and a depth area
// over (20, 20)-(120, 120).
ChartSpec QuickChart() {
    ChartSpec spec;
    spec.info.extents = {0, 0, M(kTile), M(kTile)};
    MapSpec m;
    m.number = 1;
    m.x2 = M(kTile);
    m.y2 = M(kTile);
    m.s1 = kTile + 1;
    m.s2 = kTile + 1;
    m.upper = 15;
    m.level = 3;
    m.layers = {
        MakeLayer(37, {{searchfixture::Line(spec, kDEPCNT, {{20, 122}, {120, 122}}), {}}}),
        MakeLayer(
            38,
            {{searchfixture::Area(spec, kDEPARE, {searchfixture::Square(20, 20, 120, 120)}), {}}}),
        MakeLayer(88, {{PointAt(kBOYLAT, 100, 100, true), {}},
                       {PointAt(kTOPMAR, 100, 100, true), {}},
                       {PointAt(kLIGHTS, 100, 100, false), {}},
                       {PointAt(kBOYLAT, 180, 60),
                        {searchfixture::Num(kCATLAM, 1), searchfixture::List(kCOLOUR, {3})}},
                       {PointAt(kBOYLAT, 200, 200), {searchfixture::Num(kCATLAM, 2)}},
                       {PointAt(kBOYLAT, 201, 200), {searchfixture::Num(kCATLAM, 2)}}}),
        MakeLayer(140, {{PointAt(kSOUNDG, 60, 180), {}}}),
    };
    spec.maps = {m};
    return spec;
}

class QuickInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        const std::string path = (tmp_.path() / "quick.qz2").string();
        ASSERT_TRUE(WriteChartFile(path, WriteChart(QuickChart())));
        handle_ = OrvChart::GetInstance().AddChart(context_, UNI::String(path), 1,
                                                   Orvane::DataOrigin::Installed, false);
        ASSERT_GE(handle_, 0);
        draw_ =
            std::make_unique<OrvDraw>(context_, false, true, true, PixelFormat::Rgb565, 1, false);
        std::vector<Orvane::OrvChartDetail> details = draw_->SetChartDetailsAll(true);
        ASSERT_FALSE(details.empty());
        ASSERT_EQ(draw_->SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(M(kTile), M(kTile)), false), 0);
    }
    void TearDown() override {
        Clear();
        draw_.reset();
        OrvChart::GetInstance().ReleaseChart(context_, handle_);
        OrvChart::GetInstance().ClearForTests();
    }

    void Clear() {
        for (OrvFeatureInfo* info : list_) delete info;
        list_.clear();
    }
    // The category ids found at a map pixel, in list order.
    std::vector<int> At(int px, int py, const OrvFeatureFilter& filter = OrvFeatureFilter()) {
        Clear();
        found_ = draw_->QuickInfo(M(px), M(py), kRadius, list_, filter, false);
        std::vector<int> ids;
        for (const OrvFeatureInfo* info : list_) ids.push_back(info->GetCategoryID());
        return ids;
    }

    testsupport::TempDir tmp_;
    OrvContext context_{kTile, kTile};
    int handle_ = -1;
    std::unique_ptr<OrvDraw> draw_;
    OrvList<OrvFeatureInfo*> list_;
    bool found_ = false;
};

TEST_F(QuickInfoTest, WhatLiesUnderAPoint_PointsThenLinesThenAreas) {
    struct Case {
        const char* what;
        int px;
        int py;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {"buoy group over the depth area", 100, 100, {kBOYLAT, kDEPARE}},
        {"port-hand buoy alone", 180, 60, {kBOYLAT}},
        {"two identical buoys side by side, told once", 200, 200, {kBOYLAT}},
        {"sounding alone", 60, 180, {kSOUNDG}},
        {"contour alone", 70, 125, {kDEPCNT}},
        {"depth area alone", 50, 50, {kDEPARE}},
        {"contour beside the depth area's edge", 70, 119, {kDEPCNT, kDEPARE}},
        {"open water", 220, 220, {}},
        {"the chart's corner", 0, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(c.px, c.py), c.ids) << c.what;
        EXPECT_EQ(found_, !c.ids.empty()) << c.what;
    }
}

TEST_F(QuickInfoTest, BuoyWithTopmarkAndLight_OneInformationWithTwoDependentParts) {
    ASSERT_EQ(At(100, 100).front(), kBOYLAT);
    const OrvFeatureInfo& buoy = *list_.front();
    std::vector<std::string> parts;
    Orvane::ExtractUrl(buoy.GetUrl(), parts);
    ASSERT_EQ(parts.size(), 3u) << buoy.GetUrl();
    EXPECT_EQ(Orvane::OrvFeatureURL(parts[0]).GetCategoryID(), kBOYLAT);
    EXPECT_NE(Orvane::OrvFeatureURL(parts[0]).GetFileName().toUtf8().find("quick.qz2"),
              std::string::npos);
    EXPECT_EQ(Orvane::OrvFeatureURL(parts[1]).GetCategoryID(), kTOPMAR);
    EXPECT_EQ(Orvane::OrvFeatureURL(parts[2]).GetCategoryID(), kLIGHTS);
    // Dependent parts name no file; the master's map and offsets address it.
    EXPECT_TRUE(Orvane::OrvFeatureURL(parts[1]).GetFileName().toUtf8().empty());
    const Orvane::OrvXF2URL master(parts[0]);
    EXPECT_EQ(master.GetMapId(), 0);
    EXPECT_GT(master.GetFeatureOffset(), 0);
    EXPECT_EQ(Orvane::OrvFeatureURL(parts[0]).GetCodeID(), 88);
    EXPECT_DOUBLE_EQ(buoy.GetGeoPositionX(), M(100));
    EXPECT_DOUBLE_EQ(buoy.GetGeoPositionY(), M(100));
    EXPECT_EQ(buoy.LayerGroup(), OrvFeatureInfo::kLayerGroupPoints);
    ASSERT_NE(buoy.GetIconInfo(), nullptr);
}

TEST_F(QuickInfoTest, CategoryTextAndMoreDetails_FromTheObjectsDescription) {
    ASSERT_EQ(At(180, 60), std::vector<int>{kBOYLAT});
    const OrvFeatureInfo& described = *list_.front();
    EXPECT_FALSE(described.GetCategory().empty());
    // Its category and colour say more than a name would.
    EXPECT_TRUE(described.GetMore());
    // The chart holds no text resources, so no name: the record answers
    // with its category.
    EXPECT_EQ(described.GetName(), described.GetCategory());
    const std::string buoyCategory = described.GetCategory();
    // A sounding of a layer without attributes has nothing more to tell.
    ASSERT_EQ(At(60, 180), std::vector<int>{kSOUNDG});
    EXPECT_FALSE(list_.front()->GetMore());
    EXPECT_EQ(list_.front()->GetCategory(), "Sounding");
    EXPECT_NE(buoyCategory, "Sounding");
}

TEST_F(QuickInfoTest, MagnifiedAnswersCarryTheEasyViewIcons) {
    const auto iconSet = [&](bool magnify) {
        Clear();
        EXPECT_TRUE(draw_->QuickInfo(M(180), M(60), kRadius, list_, OrvFeatureFilter(), magnify));
        EXPECT_EQ(list_.size(), 1u);
        const Orvane::PltkLegendInfo* legend = list_.front()->GetIconInfo();
        return legend != nullptr && !legend->points.empty() ? legend->points.front().icon.set : -1;
    };
    Orvane::PltkConstDatabase& settings = draw_->GetPltk().GetSettings();
    for (const Orvane::PL_TOGGLE own : {Orvane::kToggleOff, Orvane::kToggleOn}) {
        settings.easyView = own;
        const int plain = iconSet(false);
        const int magnified = iconSet(true);
        EXPECT_EQ(settings.easyView, own);
        // The plain icon is the one the collected buoy's information has,
        // which is drawn outside easy view.
        std::vector<Orvane::SPunctualData> records(16);
        int count = 16;
        ASSERT_TRUE(draw_->RetrievePunctualDataWithFishingLogic(
            records.data(), &count, 0, OrvDraw::kDrawQuickRetrieval, true, false));
        OrvList<const Orvane::SPunctualData*> buoy;
        for (int i = 0; i < count; ++i) {
            if (records[i].x == M(180) && records[i].y == M(60)) buoy.push_back(&records[i]);
        }
        ASSERT_EQ(buoy.size(), 1u);
        Clear();
        ASSERT_TRUE(draw_->GetPunctualDataInfo(buoy, list_));
        ASSERT_EQ(list_.size(), 1u);
        ASSERT_NE(list_.front()->GetIconInfo(), nullptr);
        EXPECT_EQ(plain, list_.front()->GetIconInfo()->points.at(0).icon.set);
        EXPECT_NE(magnified, plain);
    }
}

TEST_F(QuickInfoTest, LinesAndAreasWithoutAPointTakeTheTapPosition) {
    ASSERT_EQ(At(70, 119), (std::vector<int>{kDEPCNT, kDEPARE}));
    for (const OrvFeatureInfo* info : list_) {
        EXPECT_DOUBLE_EQ(info->GetGeoPositionX(), M(70));
        EXPECT_DOUBLE_EQ(info->GetGeoPositionY(), M(119));
    }
    EXPECT_EQ(list_.front()->LayerGroup(), OrvFeatureInfo::kLayerGroupLines);
    EXPECT_EQ(list_.back()->LayerGroup(), OrvFeatureInfo::kLayerGroupAreas);
}

TEST_F(QuickInfoTest, ResultLimit_CutsFromTheEndAndZeroSearchesNoChart) {
    // Lines and areas are searched first into the limited room, points in
    // what they leave.
    draw_->SetMaxQuickInfoResults(1);
    EXPECT_EQ(At(100, 100), std::vector<int>{kDEPARE});
    // The buoy's three parts need room of their own; a group cut short by
    // the limit is dropped.
    draw_->SetMaxQuickInfoResults(3);
    EXPECT_EQ(At(100, 100), std::vector<int>{kDEPARE});
    draw_->SetMaxQuickInfoResults(4);
    EXPECT_EQ(At(100, 100), (std::vector<int>{kBOYLAT, kDEPARE}));
    // With no room the answer is true at once and nothing was searched.
    draw_->SetMaxQuickInfoResults(0);
    EXPECT_TRUE(At(100, 100).empty());
    EXPECT_TRUE(found_);
}

TEST_F(QuickInfoTest, FeatureFilter_HidesTheLayersItExcludes) {
    OrvFeatureFilter noNavaids;
    noNavaids.SetLayerActive(88, false);
    EXPECT_EQ(At(100, 100, noNavaids), std::vector<int>{kDEPARE});
    // The drawer's layer set is back for the next search.
    EXPECT_EQ(At(100, 100), (std::vector<int>{kBOYLAT, kDEPARE}));
}

TEST_F(QuickInfoTest, AppendsAfterWhatTheListHeld) {
    auto* earlier = new OrvFeatureInfo();
    earlier->SetCategoryID(999);
    list_.push_back(earlier);
    ASSERT_TRUE(draw_->QuickInfo(M(180), M(60), kRadius, list_, OrvFeatureFilter(), false));
    ASSERT_EQ(list_.size(), 2u);
    EXPECT_EQ(list_.front(), earlier);
    EXPECT_EQ(list_.back()->GetCategoryID(), kBOYLAT);
}

TEST_F(QuickInfoTest, WithoutAViewNothingIsAppended) {
    OrvContext other(kTile, kTile);
    OrvDraw fresh(other, false, true, true, PixelFormat::Rgb565, 1, false);
    EXPECT_FALSE(fresh.QuickInfo(M(100), M(100), kRadius, list_, OrvFeatureFilter(), false));
    EXPECT_TRUE(list_.empty());
}

TEST_F(QuickInfoTest, SelectedMapIds_LimitedToTheSelection) {
    int ids[4] = {-7, -7, -7, -7};
    int count = 4;
    draw_->GetSelectedMapIds(ids, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], -7);
}

TEST_F(QuickInfoTest, MeterToViewAndBack_OnRotatedAndScaledViews) {
    struct Case {
        int angle;
        int ratio;
        bool centred;
    };
    const std::vector<Case> cases = {{0, 1, false}, {0, 2, false},  {90, 1, false},
                                     {30, 2, true}, {180, 2, true}, {0, 1, true}};
    for (const Case& c : cases) {
        draw_->SetRotationAngle(c.angle);
        draw_->SetPixelRatio(c.ratio);
        int vx = 0;
        int vy = 0;
        ASSERT_TRUE(draw_->Meter2View(M(100), M(60), vx, vy, c.centred)) << c.angle;
        int x = 0;
        int y = 0;
        ASSERT_TRUE(draw_->View2Meter(vx, vy, x, y, c.centred)) << c.angle;
        // Back within a pixel of the view (one kilometre here).
        EXPECT_NEAR(x, M(100), 2 * kPx) << c.angle << " " << c.ratio;
        EXPECT_NEAR(y, M(60), 2 * kPx) << c.angle << " " << c.ratio;
        float fx = 0;
        float fy = 0;
        ASSERT_TRUE(draw_->Meter2View(M(100), M(60), fx, fy, c.centred));
        EXPECT_NEAR(fx, vx, 1.0f * c.ratio);
        EXPECT_NEAR(fy, vy, 1.0f * c.ratio);
        OrvGeoPoint point;
        ASSERT_TRUE(draw_->View2Meter(vx, vy, point, c.centred));
        EXPECT_DOUBLE_EQ(point.x, x);
    }
    // At pixel ratio 2 the drawn point is twice as far from the origin.
    draw_->SetRotationAngle(0);
    int v1x = 0, v1y = 0, v2x = 0, v2y = 0;
    draw_->SetPixelRatio(1);
    draw_->Meter2View(M(100), M(60), v1x, v1y, false);
    draw_->SetPixelRatio(2);
    draw_->Meter2View(M(100), M(60), v2x, v2y, false);
    EXPECT_EQ(v2x, 2 * v1x);
    EXPECT_EQ(v2y, 2 * v1y);
}

TEST_F(QuickInfoTest, QuickInfoOnARotatedView_FindsTheSameFeatures) {
    draw_->SetRotationAngle(45);
    EXPECT_EQ(At(100, 100), (std::vector<int>{kBOYLAT, kDEPARE}));
}

// ---------------------------------------------------------------- punctual data back to
// information

// The harbour chart, whose lit buoy is one grouped record of three parts.
class PunctualDataInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        const std::string path = (tmp_.path() / "harbour.qz2").string();
        ASSERT_TRUE(WriteChartFile(path, WriteChart(harbour::HarbourChart())));
        handle_ = OrvChart::GetInstance().AddChart(context_, UNI::String(path), 1,
                                                   Orvane::DataOrigin::Installed, false);
        ASSERT_GE(handle_, 0);
        draw_ =
            std::make_unique<OrvDraw>(context_, false, true, true, PixelFormat::Rgb565, 1, false);
        std::vector<Orvane::OrvChartDetail> details = draw_->SetChartDetailsAll(true);
        draw_->SetChartDetails(details);
        ASSERT_EQ(draw_->SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(harbour::kSide, harbour::kSide),
                                    false),
                  0);
        collected_.resize(32);
        int count = static_cast<int>(collected_.size());
        ASSERT_TRUE(draw_->RetrievePunctualDataWithFishingLogic(
            collected_.data(), &count, 0, OrvDraw::kDrawQuickRetrieval, true, false));
        collected_.resize(static_cast<std::size_t>(count));
    }
    void TearDown() override {
        Clear();
        draw_.reset();
        OrvChart::GetInstance().ReleaseChart(context_, handle_);
        OrvChart::GetInstance().ClearForTests();
    }
    void Clear() {
        for (OrvFeatureInfo* info : list_) delete info;
        list_.clear();
    }

    // The collected record of a category whose first part is of that class.
    const Orvane::SPunctualData& Collected(int category, int cls) const {
        for (const Orvane::SPunctualData& r : collected_) {
            if (r.category == category && !r.items.empty() && r.items.front().kind == cls) return r;
        }
        ADD_FAILURE() << "no record " << category << "/" << cls;
        return collected_.front();
    }
    bool Info(const std::vector<const Orvane::SPunctualData*>& records) {
        Clear();
        OrvList<const Orvane::SPunctualData*> in;
        for (const Orvane::SPunctualData* r : records) in.push_back(r);
        return draw_->GetPunctualDataInfo(in, list_);
    }
    static std::vector<std::string> Parts(const OrvFeatureInfo& info) {
        std::vector<std::string> parts;
        Orvane::ExtractUrl(info.GetUrl(), parts);
        return parts;
    }

    testsupport::TempDir tmp_;
    OrvContext context_{harbour::kTile, harbour::kTile};
    int handle_ = -1;
    std::unique_ptr<OrvDraw> draw_;
    OrvList<OrvFeatureInfo*> list_;
    std::vector<Orvane::SPunctualData> collected_;
};

TEST_F(PunctualDataInfoTest, EachCollectedRecordGivesOneInformation_AnAidWithItsPartsInItsUrl) {
    const Orvane::SPunctualData& group = Collected(Orvane::kPunctualSymbol, kBOYLAT);
    ASSERT_EQ(group.items.size(), 3u);
    const Orvane::SPunctualData& sounding = Collected(Orvane::kPunctualSounding, kSOUNDG);
    draw_->GetPltk().GetSettings().easyView = Orvane::kToggleExtended;
    ASSERT_TRUE(Info({&group, &sounding}));
    EXPECT_EQ(draw_->GetPltk().GetSettings().easyView, Orvane::kToggleExtended);
    ASSERT_EQ(list_.size(), 2u);
    const OrvFeatureInfo& buoy = *list_.front();
    EXPECT_EQ(buoy.GetCategoryID(), kBOYLAT);
    const std::vector<std::string> parts = Parts(buoy);
    ASSERT_EQ(parts.size(), 3u) << buoy.GetUrl();
    EXPECT_EQ(Orvane::OrvFeatureURL(parts[1]).GetCategoryID(), kTOPMAR);
    EXPECT_EQ(Orvane::OrvFeatureURL(parts[2]).GetCategoryID(), kLIGHTS);
    EXPECT_TRUE(Orvane::OrvFeatureURL(parts[1]).GetFileName().toUtf8().empty());
    EXPECT_DOUBLE_EQ(buoy.GetGeoPositionX(), group.x);
    EXPECT_DOUBLE_EQ(buoy.GetGeoPositionY(), group.y);
    // The icon is drawn from all three parts' symbols.
    ASSERT_NE(buoy.GetIconInfo(), nullptr);
    EXPECT_EQ(buoy.GetIconInfo()->points.size(), 3u);
    const OrvFeatureInfo& depth = *list_.back();
    EXPECT_EQ(depth.GetCategoryID(), kSOUNDG);
    EXPECT_EQ(depth.GetCategory(), "Sounding");
    EXPECT_FALSE(depth.GetMore());
    EXPECT_EQ(Parts(depth).size(), 1u);
}

TEST_F(PunctualDataInfoTest, WhichPartsOfARecordAreFeatures) {
    const Orvane::SPunctualData& buoy = Collected(Orvane::kPunctualSymbol, kBOYLAT);
    // A part the chart has no feature for: reading it would fail.
    Orvane::SPunctualItem missing = buoy.items.front();
    missing.featureOffset = 0x7FFFFFF0u;
    const auto record = [&](int category, int aux, std::vector<Orvane::SPunctualItem> items) {
        Orvane::SPunctualData r = buoy;
        r.category = category;
        r.aux = aux;
        r.items = std::move(items);
        return r;
    };
    const auto kind = [](Orvane::SPunctualItem item, int k) {
        item.kind = static_cast<uint8_t>(k);
        return item;
    };
    const Orvane::SPunctualItem part = buoy.items.front();
    struct Case {
        const char* what;
        Orvane::SPunctualData record;
        bool ok;
        std::size_t infos;
        std::size_t parts;
    };
    const Case kCases[] = {
        {"an annotation's diamond stands for it, its text is none",
         record(16, 220, {kind(part, 0), kind(missing, 220)}), true, 1, 1},
        {"a diamond of a record without one is no feature",
         record(16, 0, {kind(missing, 0), kind(part, 14)}), true, 1, 1},
        {"annotation texts are no features", record(16, 0, {kind(missing, 201)}), true, 0, 0},
        {"a light vessel in an annotation record is not read",
         record(16, 0, {kind(missing, 75), kind(part, 14)}), true, 1, 1},
        {"a light vessel elsewhere is", record(88, 0, {kind(part, 14), kind(part, 75)}), true, 1,
         2},
        {"a part that cannot be read ends the answer", record(88, 0, {kind(missing, 14)}), false, 0,
         0},
        {"a category that is no chart's, port's or group's", record(300, 0, {part}), true, 0, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Info({&c.record}), c.ok) << c.what;
        ASSERT_EQ(list_.size(), c.infos) << c.what;
        if (c.infos > 0) {
            EXPECT_EQ(Parts(*list_.front()).size(), c.parts) << c.what;
        }
    }
    // What was appended before a failure stays.
    const Orvane::SPunctualData broken = record(88, 0, {kind(missing, 14)});
    EXPECT_FALSE(Info({&buoy, &broken, &buoy}));
    EXPECT_EQ(list_.size(), 1u);
}

TEST_F(PunctualDataInfoTest, PortServicesAndUserContentGoToTheirLayers) {
    Orvane::SPunctualData port;
    port.category = Orvane::kPunctualPortWithIcon;
    port.x = 300;
    port.y = 400;
    port.mapId = 7;
    port.fileName = UNI::String("harbour.qz3");
    Orvane::SPunctualItem icon;
    icon.iconTable = 65;
    icon.icon = 1;
    icon.text = UNI::String("Marina");
    port.items = {icon};
    // User content names no chart; with the user-content layer off nothing
    // answers for it.
    Orvane::SPunctualData user;
    user.category = 14;
    user.mapId = -1;
    user.items = {icon};
    ASSERT_TRUE(Info({&port, &user}));
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_EQ(list_.front()->GetCategoryID(), Orvane::kPunctualPortWithIcon);
    EXPECT_EQ(list_.front()->GetName(), "Marina");
    EXPECT_DOUBLE_EQ(list_.front()->GetGeoPositionX(), 300);
    // A port record without its icon's set is refused by its layer.
    port.items.front().iconTable = 255;
    ASSERT_TRUE(Info({&port}));
    EXPECT_TRUE(list_.empty());
}

}  // namespace draw_quick_info

namespace draw_quick_info_grouped {

// Aids written as one grouped point record (a lit buoy with its parts as
// elements) far from the chart's origin: found where it lies, as one
// information whose URL carries the later elements, as the collection draws
// it as one aid.
class GroupedAidsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void TearDown() override {
        for (Orvane::OrvFeatureInfo* info : list_) delete info;
        Orvane::OrvChart::GetInstance().ClearForTests();
    }
    testsupport::TempDir tmp_;
    Orvane::OrvList<Orvane::OrvFeatureInfo*> list_;
};

TEST_F(GroupedAidsTest, AGroupedRecordIsOneInformationAtItsPlace) {
    using namespace harbour;
    constexpr int kView = 512;
    constexpr int kViewM = kView * kMetresPerPixel;
    ChartSpec spec;
    spec.info.extents = {0, 0, kViewM, kViewM};
    MapSpec m;
    m.number = 1;
    m.x2 = kViewM;
    m.y2 = kViewM;
    m.s1 = kView + 1;
    m.s2 = kView + 1;
    m.upper = 15;
    m.level = 3;
    m.layers = {NavaidLayer({LitBuoy(300, 200)})};
    spec.maps = {m};
    Orvane::OrvChart::GetInstance().ClearForTests();
    const std::string path = (tmp_.path() / "aids.qz2").string();
    ASSERT_TRUE(WriteChartFile(path, WriteChart(spec)));
    Orvane::OrvContext context(kView, kView);
    const int handle = Orvane::OrvChart::GetInstance().AddChart(
        context, UNI::String(path), 1, Orvane::DataOrigin::Installed, false);
    ASSERT_GE(handle, 0);
    {
        Orvane::OrvDraw draw(context, false, true, true, Velmarsh::Daz::Image::PixelFormat::Rgb565,
                             1, false);
        std::vector<Orvane::OrvChartDetail> details = draw.SetChartDetailsAll(true);
        draw.SetChartDetails(details);
        ASSERT_GE(
            draw.SelectMaps(Orvane::OrvGeoPoint(0, 0), Orvane::OrvGeoPoint(kViewM, kViewM), false),
            0);
        const int x = 300 * kMetresPerPixel;
        const int y = 200 * kMetresPerPixel;
        ASSERT_TRUE(
            draw.QuickInfo(x, y, 16 * kMetresPerPixel, list_, Orvane::OrvFeatureFilter(), false));
        ASSERT_EQ(list_.size(), 1u);
        const Orvane::OrvFeatureInfo& buoy = *list_.front();
        EXPECT_EQ(buoy.GetCategoryID(), BOYLAT);
        EXPECT_DOUBLE_EQ(buoy.GetGeoPositionX(), x);
        EXPECT_DOUBLE_EQ(buoy.GetGeoPositionY(), y);
        std::vector<std::string> parts;
        Orvane::ExtractUrl(buoy.GetUrl(), parts);
        ASSERT_EQ(parts.size(), 3u) << buoy.GetUrl();
        EXPECT_EQ(Orvane::OrvFeatureURL(parts[1]).GetCategoryID(), TOPMAR);
        EXPECT_EQ(Orvane::OrvFeatureURL(parts[2]).GetCategoryID(), LIGHTS);
    }
    Orvane::OrvChart::GetInstance().ReleaseChart(context, handle);
}

}  // namespace draw_quick_info_grouped

namespace draw_quick_info_dense {

using namespace chartwriter;
using draw_quick_info::kBOYLAT;
using draw_quick_info::kPx;
using draw_quick_info::kRadius;
using draw_quick_info::kSOUNDG;
using draw_quick_info::kTile;
using draw_quick_info::M;
using draw_quick_info::PointAt;

// Points come from the chart's search in file order. Around a buoy written
// after more soundings than the result limit, all of them within the square
// that the point search widens to but outside the tap's own square, the buoy
// and the one sounding under the finger are still found.
class DensePointsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void TearDown() override {
        for (Orvane::OrvFeatureInfo* info : list_) delete info;
        Orvane::OrvChart::GetInstance().ClearForTests();
    }
    testsupport::TempDir tmp_;
    Orvane::OrvList<Orvane::OrvFeatureInfo*> list_;
};

TEST_F(DensePointsTest, ThePointsUnderTheFingerAreNotCrowdedOutByFartherOnes) {
    constexpr int kAt = 128;
    std::vector<searchfixture::Spec> soundings = {{PointAt(kSOUNDG, kAt + 1, kAt), {}}};
    // 11 x 11 soundings 8 pixels apart, the centre left out: 120 of them
    // between 8 and 57 pixels away.
    for (int i = -5; i <= 5; ++i) {
        for (int j = -5; j <= 5; ++j) {
            if (i != 0 || j != 0)
                soundings.push_back({PointAt(kSOUNDG, kAt + 8 * i, kAt + 8 * j), {}});
        }
    }
    ChartSpec spec;
    spec.info.extents = {0, 0, M(kTile), M(kTile)};
    MapSpec m;
    m.number = 1;
    m.x2 = M(kTile);
    m.y2 = M(kTile);
    m.s1 = kTile + 1;
    m.s2 = kTile + 1;
    m.upper = 15;
    m.level = 3;
    m.layers = {searchfixture::MakeLayer(140, soundings),
                searchfixture::MakeLayer(88, {{PointAt(kBOYLAT, kAt, kAt), {}}})};
    spec.maps = {m};
    Orvane::OrvChart::GetInstance().ClearForTests();
    const std::string path = (tmp_.path() / "dense.qz2").string();
    ASSERT_TRUE(WriteChartFile(path, WriteChart(spec)));
    Orvane::OrvContext context(kTile, kTile);
    const int handle = Orvane::OrvChart::GetInstance().AddChart(
        context, UNI::String(path), 1, Orvane::DataOrigin::Installed, false);
    ASSERT_GE(handle, 0);
    {
        Orvane::OrvDraw draw(context, false, true, true, Velmarsh::Daz::Image::PixelFormat::Rgb565,
                             1, false);
        std::vector<Orvane::OrvChartDetail> details = draw.SetChartDetailsAll(true);
        ASSERT_FALSE(details.empty());
        ASSERT_EQ(draw.SelectMaps(Orvane::OrvGeoPoint(0, 0),
                                  Orvane::OrvGeoPoint(M(kTile), M(kTile)), false),
                  0);
        ASSERT_GT(soundings.size(), static_cast<std::size_t>(draw.GetMaxQuickInfoResults()));
        ASSERT_TRUE(
            draw.QuickInfo(M(kAt), M(kAt), kRadius, list_, Orvane::OrvFeatureFilter(), false));
        std::vector<int> ids;
        for (const Orvane::OrvFeatureInfo* info : list_) ids.push_back(info->GetCategoryID());
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{kBOYLAT, kSOUNDG}));
        ASSERT_FALSE(list_.empty());
        EXPECT_LE(std::abs(list_.front()->GetGeoPositionX() - M(kAt)), kPx);
    }
    Orvane::OrvChart::GetInstance().ReleaseChart(context, handle);
}

}  // namespace draw_quick_info_dense
