// A chart feature from the tap to the screen's item, over the real engine:
// the facade configured and started with the demo chart set installed as
// the app installs it, a drawing context taken from the context manager,
// the drawer's quick info at the buoy "Golden Gate 1", the map item over
// its record, the details the factory opens for it under the shared item
// lock, its icon file read back by pngcheck, and the item's archive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/demo_chart_test.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/features/orv_feature_detailed_info.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/features/orvi_item_geo.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace features_end_to_end {

using Orvane::OrvChart;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGeoPoint;

constexpr double kBuoyLat = 37.8140;
constexpr double kBuoyLon = -122.4950;
constexpr const char* kBuoyName = "Golden Gate 1";
// The lateral buoy's object class.
constexpr std::int32_t kBOYLAT = 14;
// The view over the buoy: metres a pixel of the harbour map's range, and
// how far from the buoy a tap still finds it.
constexpr double kViewMetresPerPixel = 4;
constexpr std::int32_t kTapRadiusM = 40;

std::string Texts(const std::vector<UNI::String>& lines) {
    std::string out;
    for (const UNI::String& line : lines) out += line.toUtf8() + "\n";
    return out;
}

class FeaturesEndToEndTest : public quenmar_test::DemoChartTest {
protected:
    void TearDown() override {
        for (OrvFeatureInfo* record : found_) delete record;
        found_.clear();
        if (context_ != nullptr) {
            context_->orvTile_UnLoadType(OrviContext::kTilesAll);
            if (auto manager = Quenmar::getContextManagerIstance())
                manager->dismissContext(context_);
        }
        context_.reset();
        DemoChartTest::TearDown();
    }

    // The app's start with the demo set installed: parameters, the
    // configuration, the tile coverage restored over the installed charts,
    // then the start.
    void StartTheEngine() {
        Quenmar::setDefaultParameters({});
        Quenmar::configure(R"({"platform":"ios","server_url":"https://127.0.0.1:9/"})");
        ASSERT_TRUE(Quenmar::restoreTileCoverageWithPath(charts_ + "/"));
        Quenmar::start();
        ASSERT_TRUE(Quenmar::isStarted());
    }

    // What a tap at the buoy finds on a context of the context manager,
    // drawn over a view of the buoy's surroundings with the tiles of the
    // view loaded, as the quick info of the map does it.
    void QuickInfoAtTheBuoy() {
        const auto manager = Quenmar::getContextManagerIstance();
        ASSERT_NE(manager, nullptr);
        context_ = manager->getContext(CHART_VIEW_SIDE, CHART_VIEW_SIDE, owner_);
        ASSERT_NE(context_, nullptr);
        ASSERT_TRUE(context_->orvDraw_Create(false, true, true, 1.0f, 7, false));
        context_->orvTile_Create();
        OrvGeoPoint buoy;
        buoy.FromLatLon(kBuoyLat, kBuoyLon);
        buoy_ = buoy;
        const double half = CHART_VIEW_SIDE * kViewMetresPerPixel / 2;
        const OrvGeoPoint from(buoy.x - half, buoy.y - half);
        const OrvGeoPoint to(buoy.x + half, buoy.y + half);
        ASSERT_TRUE(context_->orvTile_LoadFrom(from, to, true));
        ASSERT_GE(context_->orvDraw_SelectMapsFrom(from, to), 0);
        context_->orvDraw_QuickInfoInPoint(&buoy, kTapRadiusM, nullptr, &found_);
    }

    // The found record of the buoy; null (with a failure) when none is.
    const OrvFeatureInfo* Buoy() const {
        std::string names;
        for (const OrvFeatureInfo* record : found_) {
            if (record->GetName() == kBuoyName) return record;
            names += "'" + record->GetName() + "' ";
        }
        ADD_FAILURE() << "no " << kBuoyName << " among " << found_.size() << ": " << names;
        return nullptr;
    }

    std::shared_ptr<OrviContextOwner> owner_ = std::make_shared<OrviContextOwner>();
    std::shared_ptr<OrviContext> context_;
    Orvane::OrvList<OrvFeatureInfo*> found_;
    OrvGeoPoint buoy_;
};

TEST_F(FeaturesEndToEndTest, TheBuoyTappedBecomesAnItemWithDetailsIconAndArchive) {
    ASSERT_NO_FATAL_FAILURE(StartTheEngine());
    ASSERT_NO_FATAL_FAILURE(QuickInfoAtTheBuoy());
    const OrvFeatureInfo* record = Buoy();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetCategoryID(), kBOYLAT);

    // The map item over the record answers what the record says.
    OrviItemGeo item(*record);
    EXPECT_EQ(item.getItemName(), kBuoyName);
    EXPECT_EQ(item.getFeatureId(), kBOYLAT);
    EXPECT_FALSE(item.getCategoryString().empty());
    EXPECT_EQ(item.getCategoryString(), record->GetCategory());
    EXPECT_FALSE(item.isPOI());
    // The chart's harbour map keeps positions to the metre.
    const OrviMercatorPoint at = item.getGeoPoint();
    EXPECT_NEAR(at.x, buoy_.x, 2.0);
    EXPECT_NEAR(at.y, buoy_.y, 2.0);
    const std::string url = item.getURLString();
    EXPECT_EQ(url, record->GetUrl());
    EXPECT_EQ(Orvane::OrvFeatureURL(UNI::String(url)).GetCategoryID(), kBOYLAT);
    // The installed tile the drawer read the buoy from.
    const std::string chart = Orvane::OrvFeatureURL(UNI::String(url)).GetFileName().toUtf8();
    EXPECT_EQ(chart.rfind(charts_ + "/T32/", 0), 0u) << chart;

    // Its details, opened by the factory from the URL under the shared item
    // lock, in a chart slot of their own that goes when they are cleared.
    const std::size_t callsBefore = OrvChart::GetInstance().GetCallsForTests().size();
    const Orvane::OrvContext* detailsContext = nullptr;
    {
        std::lock_guard shared(OrviItemGeo::getSharedSemaphore());
        const std::shared_ptr<Orvane::FeatureDataProvider> provider = item.featureDataProvider();
        ASSERT_NE(provider, nullptr);
        auto* object = dynamic_cast<Orvane::OrvXF2Object*>(provider->GetDetailedInfo());
        ASSERT_NE(object, nullptr);
        detailsContext = &object->GetContext();
        EXPECT_EQ(object->GetName(), kBuoyName);
        EXPECT_EQ(object->GetCategoryID(), kBOYLAT);
        UNI::String sentence;
        ASSERT_TRUE(object->GetObjectDescription(sentence, false));
        EXPECT_NE(sentence.toUtf8().find(kBuoyName), std::string::npos) << sentence.toUtf8();
        std::vector<UNI::String> lines;
        ASSERT_TRUE(object->GetAttributeDetails(lines, false));
        // Title and value alternate; the buoy's name and its category of
        // lateral mark are among them.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.size() % 2, 0u) << Texts(lines);
        const std::string text = Texts(lines);
        EXPECT_NE(text.find(kBuoyName), std::string::npos) << text;
        provider->ClearDetailedInfo();
        EXPECT_NE(provider->GetFeatureInfo(), nullptr);  // the record stays
    }
    const auto calls = OrvChart::GetInstance().GetCallsForTests();
    ASSERT_GT(calls.size(), callsBefore);
    const auto isAdd = [&](const OrvChart::CallForTests& call) {
        return call.kind == OrvChart::CallForTests::Add && call.context == detailsContext &&
               call.handle >= 0;
    };
    const auto added = std::find_if(calls.begin() + callsBefore, calls.end(), isAdd);
    ASSERT_NE(added, calls.end());
    EXPECT_EQ(added->path.toUtf8(), Orvane::OrvXF2URL(UNI::String(url)).GetFileName().toUtf8());
    EXPECT_EQ(calls.back().kind, OrvChart::CallForTests::Release);
    EXPECT_EQ(calls.back().context, detailsContext);

    // A buoy is no destination: the go-to answer is known once and kept.
    EXPECT_EQ(item.goToInfo(), OrviItemGeo::kGoToNotAllowed);

    // The record's icon as a PNG file that pngcheck accepts.
    testsupport::TempDir icons;
    UNI::String name;
    ASSERT_TRUE(record->CreateIconFile(UNI::String(icons.path().string()), name, 2));
    const auto iconPath = icons.path() / name.toUtf8();
    const auto check = testsupport::RunProgram({"/usr/bin/pngcheck", iconPath.string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("OK"), std::string::npos) << check.output;

    // The item archived and decoded: the same feature, answering the kept
    // values and marked serialised.
    const std::vector<std::uint8_t> bytes = item.archive();
    ASSERT_FALSE(bytes.empty());
    const auto decoded = std::dynamic_pointer_cast<OrviItemGeo>(OrviItem::fromArchive(bytes));
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->getIsSerialized());
    EXPECT_EQ(decoded->uuid, item.uuid);
    EXPECT_EQ(decoded->getFeatureId(), kBOYLAT);
    EXPECT_EQ(decoded->getCategoryString(), item.getCategoryString());
    EXPECT_EQ(decoded->getItemName(), kBuoyName);
    EXPECT_EQ(decoded->getGeoPoint(), at);
    EXPECT_EQ(decoded->featureDataProvider()->GetFeatureInfo(), nullptr);
    // Without its record it is the live item by position, category and name.
    EXPECT_TRUE(decoded->isEqual(item));
}

}  // namespace features_end_to_end
