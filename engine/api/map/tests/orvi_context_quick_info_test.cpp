// Quick info on a drawing context: the drawer is asked at the point
// truncated toward zero, the caller's list receives what it found, the
// answer is always false and the call is reported with its method code;
// without a drawer nothing happens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/orvi_context.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_feature_detailed_info.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace context_quick_info {

using Orvane::OrvFeatureFilter;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGeoPoint;
using Orvane::OrvList;

// With 1000 metres to a pixel, the 256 pixels of the view cover the 256,000 metres of the map
// exactly.
constexpr int kSide = 256;         // view pixels and map pixels
constexpr int kPx = 1000;          // metres per map pixel
constexpr int kBuoyM = 100 * kPx;  // the buoy at (100, 100) km
constexpr std::uint8_t kBOYLAT = 14;

// Notes each reported method code in order, so a test can show that a call was reported exactly
// once or not at all.
class Owner : public OrviContextOwner {
public:
    void contextDidCallMethod(OrviContext&, std::int32_t code) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

// One map of 256 x 256 km holding one lateral buoy.
chartwriter::ChartSpec BuoyChart() {
    chartwriter::ChartSpec spec;
    // The chart's extents equal those of its single map, so selecting maps over the whole square
    // finds it.
    spec.info.extents = {0, 0, kSide * kPx, kSide * kPx};
    chartwriter::MapSpec m;
    m.number = 1;
    m.x2 = kSide * kPx;
    m.y2 = kSide * kPx;
    m.s1 = kSide + 1;
    m.s2 = kSide + 1;
    m.upper = 15;
    m.level = 3;
    chartwriter::Layer navaids;
    // The filter test switches off this layer code, and the buoy is the only feature in it.
    navaids.code = 88;
    // The class is listed for the layer and given to the buoy below; the two have to agree, and
    // the tests look for the same number as the category of what was found.
    navaids.classes = {{kBOYLAT, 0, 0}};
    chartwriter::Feature buoy;
    buoy.type = chartwriter::kPoint;
    buoy.cls = kBOYLAT;
    buoy.x = kBuoyM;
    buoy.y = kBuoyM;
    navaids.features = {buoy};
    m.layers = {navaids};
    spec.maps = {m};
    return spec;
}

class ContextQuickInfo : public testing::Test {
protected:
    // The chart cache is started once for the whole suite, while the charts themselves are cleared
    // around each test.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void SetUp() override {
        // The chart registry is a singleton; clearing it first keeps charts and recorded calls of
        // earlier tests out of this one.
        Orvane::OrvChart::GetInstance().ClearForTests();
        const std::string path = (dir_.path() / "buoy.qz2").string();
        ASSERT_TRUE(chartwriter::WriteChartFile(path, chartwriter::WriteChart(BuoyChart())));
        context_ = std::make_unique<OrviContext>(kSide, kSide, owner_, false);
        // Added before any drawer exists, so the test without a drawer shows that a loaded chart
        // alone is not enough.
        ASSERT_TRUE(context_->addChart(path, "Buoy", false));
    }
    void TearDown() override {
        // The list holds plain pointers and the caller owns the records it receives, so they are
        // deleted here, before the context and the charts go.
        for (OrvFeatureInfo* info : list_) delete info;
        context_.reset();
        Orvane::OrvChart::GetInstance().ClearForTests();
    }
    void MakeDrawerOverTheChart() {
        ASSERT_TRUE(context_->orvDraw_Create(false, true, true, 1.0f, 7, false));
        // Quick info needs maps to look in, so the whole chart is selected after the drawer is
        // made. A result of zero or more counts as success.
        ASSERT_GE(context_->orvDraw_SelectMapsFrom(OrvGeoPoint(0, 0),
                                                   OrvGeoPoint(kSide * kPx, kSide * kPx)),
                  0);
        // Drops the codes of creation and selection, leaving only those of the quick info call.
        owner_->codes.clear();
    }

    testsupport::TempDir dir_;
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    std::unique_ptr<OrviContext> context_;
    OrvList<OrvFeatureInfo*> list_;
};

TEST_F(ContextQuickInfo, WithoutADrawerNothingHappens) {
    const OrvGeoPoint point(kBuoyM, kBuoyM);
    EXPECT_FALSE(context_->orvDraw_QuickInfoInPoint(&point, 4000, nullptr, &list_, true));
    EXPECT_TRUE(list_.empty());
    EXPECT_TRUE(owner_->codes.empty());
}

TEST_F(ContextQuickInfo, TheListReceivesWhatLiesAtThePointAndTheAnswerIsNo) {
    MakeDrawerOverTheChart();
    // 1.5 km off in both directions is about 2.1 km from the buoy, well inside the radius of 4000.
    const OrvGeoPoint point(kBuoyM + 1500, kBuoyM - 1500);
    // A filter left as constructed lets the buoy through, unlike the one below that switches layer
    // 88 off.
    const OrvFeatureFilter filter;
    EXPECT_FALSE(context_->orvDraw_QuickInfoInPoint(&point, 4000, &filter, &list_));
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_EQ(list_.front()->GetCategoryID(), kBOYLAT);
    EXPECT_EQ(owner_->codes, std::vector<std::int32_t>{OrviContext::kQuickInfoInPoint});
}

TEST_F(ContextQuickInfo, ThePointIsTruncatedTowardZero) {
    MakeDrawerOverTheChart();
    // With no radius only a point exactly at the truncated position is
    // kept: rounding would move the tap off the buoy.
    const OrvGeoPoint justPast(kBuoyM + 0.9, kBuoyM + 0.9);
    context_->orvDraw_QuickInfoInPoint(&justPast, 0, nullptr, &list_);
    ASSERT_EQ(list_.size(), 1u);
    // 99999.9 is cut to 99999 and misses, where rounding would hit. The size stays at 1 because
    // the call adds to the list without emptying it.
    const OrvGeoPoint before(kBuoyM - 0.1, kBuoyM);
    context_->orvDraw_QuickInfoInPoint(&before, 0, nullptr, &list_);
    EXPECT_EQ(list_.size(), 1u);
}

TEST_F(ContextQuickInfo, AFilterWithoutTheNavaidLayerFindsNothing) {
    MakeDrawerOverTheChart();
    OrvFeatureFilter filter;
    filter.SetLayerActive(88, false);
    const OrvGeoPoint point(kBuoyM, kBuoyM);
    EXPECT_FALSE(context_->orvDraw_QuickInfoInPoint(&point, 4000, &filter, &list_, true));
    EXPECT_TRUE(list_.empty());
}

TEST_F(ContextQuickInfo, TheFoundRecordOpensItsDetailsAndItsIcon) {
    MakeDrawerOverTheChart();
    const OrvGeoPoint point(kBuoyM, kBuoyM);
    context_->orvDraw_QuickInfoInPoint(&point, 4000, nullptr, &list_);
    ASSERT_EQ(list_.size(), 1u);
    const OrvFeatureInfo& record = *list_.front();

    // The record's URL opens the buoy's details from the chart the context
    // loaded, in a slot of their own that goes with them.
    const std::size_t callsBefore = Orvane::OrvChart::GetInstance().GetCallsForTests().size();
    {
        // The inner block ends the life of the details before the calls are read again; their
        // release has to be the last one recorded.
        std::unique_ptr<Orvane::OrvFeatureDetailedInfo> details(
            Orvane::OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String(record.GetUrl())));
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->GetCategoryID(), kBOYLAT);
        EXPECT_EQ(details->GetCategory(), record.GetCategory());
        auto* object = dynamic_cast<Orvane::OrvXF2Object*>(details.get());
        ASSERT_NE(object, nullptr);
        UNI::String sentence;
        ASSERT_TRUE(object->GetObjectDescription(sentence, false));
        EXPECT_FALSE(sentence.empty());
        std::vector<UNI::String> lines;
        object->GetAttributeDetails(lines, false);
        // Attribute details come in pairs of lines, so the count must be even; no attributes at
        // all would pass too.
        EXPECT_EQ(lines.size() % 2, 0u);
    }
    const auto calls = Orvane::OrvChart::GetInstance().GetCallsForTests();
    // Both an add and a release must be new, which also makes the two lookups below valid.
    ASSERT_GE(calls.size(), callsBefore + 2);
    EXPECT_EQ(calls[callsBefore].kind, Orvane::OrvChart::CallForTests::Add);
    EXPECT_EQ(calls.back().kind, Orvane::OrvChart::CallForTests::Release);

    // Its icon is written as a PNG file that pngcheck accepts.
    UNI::String name;
    ASSERT_TRUE(record.CreateIconFile(UNI::String(dir_.path().string()), name, 2));
    const std::string icon = (dir_.path() / name.toUtf8()).string();
    ASSERT_TRUE(std::filesystem::is_regular_file(icon));
    // pngcheck has to be installed, since a command that cannot be run does not give 0 either. The
    // quotes keep a path with spaces in one piece.
    EXPECT_EQ(std::system(("pngcheck -q '" + icon + "' > /dev/null 2>&1").c_str()), 0);
}

}  // namespace context_quick_info
