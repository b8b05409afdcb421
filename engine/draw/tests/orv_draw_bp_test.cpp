// The port-services layer on port-services files written by the port writer:
// which ports each catalogue entry shows at which zoom, the search area,
// grouping and hand-out, quick info, drawing and the dynamic icons.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/draw/tests/support/recording_2d_engine.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_talvek_convert.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_bluep.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/engine_reference_image.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"
#include "tools/chartwriter/port_writer.h"

namespace draw_bp_layer {

// A current running the whole day in one direction at one rate.
CurrentSample_tag& CannedCurrent() {
    // One mutable sample stands for the whole prediction. A test overwrites it through the
    // returned reference before it asks for icons, and CannedCurrents then copies it into each
    // slot. It keeps its value from test to test, so a test that relies on it sets it first.
    static CurrentSample_tag current{4, 0, 0.0f, 0.0f};
    return current;
}
uint32_t CannedOffset(tag_BPTable*, int32_t) { return 0x80000000u; }
int32_t CannedGetFilter(const tag_BPTable*) { return 1; }
uint32_t CannedSetFilter(tag_BPTable*, int32_t) { return 0x80000000u; }
uint32_t CannedTides(tag_BPTable*, int32_t, const ut_datetime_tag*, int32_t, int32_t,
                     TideSample_tag*, int32_t) {
    return 0x8000u;
}
uint32_t CannedDailyTides(tag_BPTable*, int32_t, uint32_t, TideSample_tag*) { return 0x8000u; }
uint32_t CannedCurrents(tag_BPTable*, int32_t, const ut_datetime_tag*, int32_t hours, int32_t step,
                        CurrentSample_tag* out, int32_t capacity) {
    // Twenty samples an hour at step 1, one every three minutes: 24 hours at step 10 give 24 * 20
    // / 10 = 48. A buffer that is too small is refused before anything is written to it.
    const int32_t n = hours * 20 / step;
    if (n > capacity) return 0x8000u;
    for (int32_t i = 0; i < n; ++i) out[i] = CannedCurrent();
    return 0x80000000u;
}
// Reports success but leaves the sample untouched.
uint32_t CannedDailyCurrents(tag_BPTable*, int32_t, uint32_t, CurrentSample_tag*) {
    return 0x80000000u;
}
// The moment the last current prediction was asked for.
ut_datetime_tag& AskedMoment() {
    // Shared between RecordingCurrents, which writes it, and the test, which zeroes it before each
    // refresh. A zero date afterwards means that no prediction was asked for.
    static ut_datetime_tag moment{};
    return moment;
}
uint32_t RecordingCurrents(tag_BPTable* table, int32_t port, const ut_datetime_tag* moment,
                           int32_t hours, int32_t step, CurrentSample_tag* out, int32_t capacity) {
    // A null moment leaves the previous record standing. The answer itself comes from
    // CannedCurrents, so recording does not change what the icons show.
    if (moment != nullptr) AskedMoment() = *moment;
    return CannedCurrents(table, port, moment, hours, step, out, capacity);
}

using Orvane::OrvChart;
using Orvane::OrvChartView;
using Orvane::OrvContext;
using Orvane::OrvDrawBP;
using Orvane::OrvFeatureFilter;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGeoPoint;
using Orvane::OrvPltk;
using Orvane::SPunctualData;
using Velmarsh::Daz::Image::PixelFormat;

// Metres per pixel of range 1 (zoom level 3); zoom level = log2(range) + 3.
constexpr double kRange1M = 42327.265625 / 4096.0;
// The context, view and renderer of the fixture are all this many pixels square. At range 1 the
// view is 256 * 10.33, about 2645 m wide, so around the default centre 2000 it shows coordinates
// from about 677 to 3323. The ports in the tests are placed by these numbers.
constexpr int kSide = 256;
constexpr uint16_t kRange = 0x10;  // range class in the low bits: visible
// The kind bits leave the range class free, and Port() joins the two: a tide station gets 0x220 |
// 0x10 = 0x230. A plain port has no kind bit at all.
constexpr uint16_t kPortKind = 0x000;
constexpr uint16_t kTideKind = 0x220;
constexpr uint16_t kCurrentKind = 0x320;
constexpr uint16_t kTownKind = 0x040;

// A mainPort of 0 ties the port to no other. A member gives the number of its main port, counted
// from 1 in the order of the list: the grouping test passes 1 for the port listed first.
chartwriter::BPPort Port(const char* name, int32_t x, int32_t y, uint16_t kind, int mainPort = 0) {
    chartwriter::BPPort port;
    port.name = name;
    port.x = x;
    port.y = y;
    port.flags = static_cast<uint16_t>(kind | kRange);
    port.mainPort = mainPort;
    return port;
}

// Wraps the ports in the same small set of texts, icons, groups and items for each test, so that
// the tests differ in their ports alone.
chartwriter::BPTableSpec Table(std::vector<chartwriter::BPPort> ports) {
    chartwriter::BPTableSpec spec;
    spec.languages[0].texts = {"Fuel"};
    spec.graphicModes[0].icons = {{100, {1, 2, 3, 4}}};
    spec.groups = {{1, 1, 0}};
    spec.items = {{1, 1, 1}};
    spec.ports = std::move(ports);
    return spec;
}

// Reads the first part of each record, where the layer puts the port's name. Each of the first
// `count` records must have at least one part, since front() on an empty vector is undefined.
std::vector<std::string> Names(const SPunctualData* data, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(data[i].items.front().text.toUtf8());
    return out;
}

// Gives each test a layer over a chart it writes itself. The usual order is Load(), then View(),
// then a call on layer_: the layer was built on view_ beforehand and works with the area set last.
// The chart cache is started once for the suite, while the chart registry is emptied around each
// test because it is a singleton.
class PortLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        // The display mode is global to the process, so it is pinned here; a mode left by another
        // test could otherwise change which icons are chosen.
        Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Day);
    }
    void TearDown() override {
        // The layer goes before the chart it has read from is released. A slot of -1 means that
        // Load() was not called or did not get as far as registering, and there is nothing to
        // release.
        layer_.reset();
        if (slot_ >= 0) OrvChart::GetInstance().ReleaseChart(context_, slot_);
        OrvChart::GetInstance().ClearForTests();
    }

    // Writes a chart tile carrying the ports in its port-services section
    // (the file type every entry reads) and registers it in the context.
    void Load(std::vector<chartwriter::BPPort> ports, const char* stem = "harbour") {
        // The chart reaches 100000 units each way from the origin. Even the widest view used,
        // range 16 with about 21200 m on each side of 2000, stays inside it, so a missing port is
        // never due to the chart's edge.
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
        // The stem becomes the file name, which the quick info test looks for in the address of
        // each record as "harbour.qz3".
        const std::string path = (tmp_.path() / (std::string(stem) + ".qz3")).string();
        // A failed ASSERT leaves this helper alone and not the test that called it. The slot then
        // stays -1, so TearDown() does not try to release it.
        ASSERT_TRUE(chartwriter::WriteChartFile(
            path, chartwriter::WriteChartWithBPTable(Table(ports), chart, &address)));
        // Only one slot is remembered, so a test calls Load() once, with all the ports it needs.
        slot_ = OrvChart::GetInstance().AddChart(context_, UNI::String(path.c_str()), 0xFF,
                                                 Orvane::DataOrigin::Installed, false);
        ASSERT_GE(slot_, 0);
    }

    // A square view of range `range` centred on (cx, cy).
    void View(double range, double cx = 2000.0, double cy = 2000.0) {
        // Half the side in metres: at range 4 it is 10.33 * 4 * 256 / 2, about 5291, so the
        // default view runs from about -3291 to 7291 on both axes.
        const double half = kRange1M * range * kSide / 2.0;
        ASSERT_TRUE(
            view_.SetView(OrvGeoPoint(cx - half, cy - half), OrvGeoPoint(cx + half, cy + half)));
    }

    // The count goes in as the room in the array and comes back as the number of records filled
    // in. The layer's result is not checked here, so a test can see an empty answer as an empty
    // vector.
    std::vector<SPunctualData> Retrieve(int capacity = 50) {
        std::vector<SPunctualData> out(static_cast<std::size_t>(capacity));
        int count = capacity;
        layer_->RetrievePunctualData(out.data(), &count, true);
        out.resize(static_cast<std::size_t>(count));
        return out;
    }

    // Members are built in this order and destroyed in reverse. The context, view and renderer
    // must stand before layer_, which is constructed from them, and the directory with the chart
    // file is removed last.
    testsupport::TempDir tmp_;
    OrvContext context_{kSide, kSide};
    OrvChartView view_{kSide, kSide, OrvChartView::kZoomNormal};
    OrvPltk renderer_{kSide, kSide, PixelFormat::Argb8888, true, 1};
    std::unique_ptr<OrvDrawBP> layer_ =
        std::make_unique<OrvDrawBP>(context_, view_, renderer_, true, false);
    int slot_ = -1;
};

// The value is rounded up in place. Zero stays zero, an exact power is kept, and 0x40000001 goes
// to 0x80000000, the highest power that fits in 32 bits.
TEST(PortLayerMath, ToHighestPowerOfTwo) {
    const std::pair<unsigned, unsigned> kCases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {9, 16}, {0x40000001u, 0x80000000u}};
    for (const auto& [in, out] : kCases) {
        unsigned value = in;
        Orvane::toHighestPowerOfTwo(value);
        EXPECT_EQ(value, out) << in;
    }
}

// A visibility range of 1, 2 or 3 sets the highest zoom level to 3, 5 or 8. Other values, here 0
// and 7, bring back the limit of the catalogue entry, which is why 0 gives 5 for ports and 6 for
// tides.
TEST_F(PortLayer, ZoomLimitsFollowTheVisibilityRange) {
    struct Case {
        int range;
        int entry;
        int limit;
    };
    // Entry 0 (ports) has the catalogue's limit 5, entry 2 (tides) 6.
    for (const Case c : {Case{1, 0, 3}, Case{2, 0, 5}, Case{3, 0, 8}, Case{0, 0, 5}, Case{7, 0, 5},
                         Case{0, 2, 6}, Case{1, 2, 3}}) {
        // A new layer for each case, so that a limit set by the case before cannot be taken for
        // the fallback.
        OrvDrawBP layer(context_, view_, renderer_, true, false);
        // The setter takes a category number and the getter an entry index; GetConfigCategoryID
        // leads from the index to the category.
        ASSERT_TRUE(
            layer.SetBpIconVisibility(Orvane::OrvBPCatalog::GetConfigCategoryID(c.entry), c.range));
        EXPECT_EQ(layer.GetBpIconVisibility(c.entry), c.limit) << c.range << " " << c.entry;
    }
    // A category outside the catalogue is refused.
    EXPECT_FALSE(layer_->SetBpIconVisibility(999, 1));
}

TEST_F(PortLayer, PortsOfTheViewAreHandedOutByNameWithTheirIcons) {
    // Beta is written first, so the expected order can't come from the order in the file. The
    // names are also stored in lower case and handed out with a capital.
    Load({Port("beta", 2600, 2600, kPortKind), Port("alpha", 1400, 1400, kPortKind)});
    View(1.0);  // zoom level 3
    const std::vector<SPunctualData> got = Retrieve();
    ASSERT_EQ(got.size(), 2u);
    // Map order: by name ignoring case.
    EXPECT_EQ(Names(got.data(), 2), (std::vector<std::string>{"Alpha", "Beta"}));
    const SPunctualData& alpha = got[0];
    EXPECT_EQ(alpha.category, 258);
    EXPECT_EQ(alpha.x, 1400);
    EXPECT_EQ(alpha.y, 1400);
    EXPECT_EQ(alpha.layerOffset, 5);
    // The values of a record without extras: -1 for aux, and -999 where a station with a
    // prediction would carry its value.
    EXPECT_EQ(alpha.aux, -1);
    EXPECT_EQ(alpha.value, -999.0f);
    EXPECT_FALSE(alpha.fileName.empty());
    ASSERT_EQ(alpha.items.size(), 1u);  // icon at the port: no arrow part
    EXPECT_EQ(alpha.items[0].iconTable, 65);
    EXPECT_EQ(alpha.items[0].icon, 1);
    Orvane::Gr2D_RawImages info{};
    ASSERT_EQ(renderer_.GetContext()->GetBitmapInfo(65, info), 0x80000000u);
    // In the first part dx and dy are pixels, half the bitmap's size, which put the middle of the
    // icon on the port. An arrow part uses the same two fields for a map position instead.
    EXPECT_EQ(alpha.items[0].dx, info.width / 2);
    EXPECT_EQ(alpha.items[0].dy, info.height / 2);
}

TEST_F(PortLayer, EntriesByZoomSiteAndActivation) {
    // The four lie within about 141 m of each other, less than two pixels at range 8. Both
    // stations are still handed out there, because icons are grouped within one entry and not
    // across entries.
    Load({Port("harbour", 2000, 2000, kPortKind), Port("tide", 2050, 1950, kTideKind),
          Port("current", 1950, 2050, kCurrentKind), Port("town", 1990, 1990, kTownKind)});
    struct Case {
        double range;
        const char* activate;  // "all", "dynamic", "static"
        std::vector<int> categories;
    };
    // The zoom level is log2(range) + 3, and an entry shows while the level does not exceed its
    // limit. Range 8 gives level 6: over the 5 of ports, but not over the 6 of the stations. Range
    // 16 gives 7 and hides them too.
    const Case kCases[] = {
        {1.0, "all", {258, 259, 260}},  // towns: no entry of the layer
        {4.0, "all", {258, 259, 260}},  // zoom 5: every default limit holds
        {8.0, "all", {259, 260}},       // zoom 6: ports' limit 5 passed
        {16.0, "all", {}},              // zoom 7
        {1.0, "dynamic", {259, 260}},
        {1.0, "static", {258}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.activate);
        OrvDrawBP layer(context_, view_, renderer_, true, false);
        // With "all" neither call is made, so those cases also show that a new layer starts with
        // both kinds active.
        if (std::string(c.activate) == "dynamic") layer.ActivateDynamicIcon();
        if (std::string(c.activate) == "static") layer.ActivateStaticIcon();
        View(c.range);
        std::vector<SPunctualData> out(10);
        int count = 10;
        // The result is left unchecked because the case at range 16 rightly finds nothing; the
        // comparison of the categories covers it through an empty list.
        layer.RetrievePunctualData(out.data(), &count, true);
        std::vector<int> categories;
        for (int i = 0; i < count; ++i)
            categories.push_back(out[static_cast<std::size_t>(i)].category);
        EXPECT_EQ(categories, c.categories);
    }
}

TEST_F(PortLayer, MainPortMembersHideAboveZoomFive) {
    // The two are 4000 m apart on each axis, about 48 pixels at range 8. A member that is missing
    // there has been hidden and not merged into its main port's icon.
    Load({Port("Main", 2000, 2000, kPortKind), Port("Member", 6000, 6000, kPortKind, 1)});
    for (const auto& [range, expected] :
         {std::pair<double, std::vector<std::string>>{4.0, {"Main", "Member"}},
          std::pair<double, std::vector<std::string>>{8.0, {"Main"}}}) {
        OrvDrawBP layer(context_, view_, renderer_, true, false);
        // With the default limit of 5 both ports would vanish at range 8, which is zoom level 6.
        // The raised limit leaves the rule for members as the one thing that can hide a port.
        layer.SetBpIconVisibility(258, 3);  // limit 8
        View(range);
        std::vector<SPunctualData> out(10);
        int count = 10;
        ASSERT_TRUE(layer.RetrievePunctualData(out.data(), &count, true));
        // Far enough apart not to group at either range.
        EXPECT_EQ(Names(out.data(), count), expected) << range;
    }
}

TEST_F(PortLayer, SearchAreaOfPortsGrowsByHalfItsWidthButAtLeast150Metres) {
    // At range 0.0625 the view is about 165 m wide: ports just outside it
    // are read for site 1 (ports), never for tide stations.
    const double half = kRange1M * 0.0625 * kSide / 2.0;
    // Half the view is about 82.7 m, so its east edge is at about 2082.7. Half the width is less
    // than 150, so the search area reaches to about 2232.7. The port at 2202 is inside it and the
    // one at 2272 is not.
    const int32_t outside = static_cast<int32_t>(2000 + half + 120);
    Load({Port("Near port", outside, 2000, kPortKind), Port("Near tide", outside, 2000, kTideKind),
          Port("Far port", static_cast<int32_t>(2000 + half + 190), 2000, kPortKind)});
    View(0.0625);
    // Reads the ports and then looks at the clusters directly, so the check covers everything that
    // was read.
    layer_->Retrieve(OrvFeatureFilter(OrvFeatureFilter::kPortServicesMask), true);
    std::vector<std::string> read;
    // Goes through every entry, so a tide station read by mistake would appear in the list as
    // well.
    for (int entry = 0; entry < OrvDrawBP::kEntryCount; ++entry)
        for (const auto& cluster : layer_->GetClusters(entry))
            for (const SPunctualData* record : cluster)
                read.push_back(record->items[0].text.toUtf8());
    EXPECT_EQ(read, (std::vector<std::string>{"Near Port"}));
}

TEST_F(PortLayer, OnePortIsKeptOnceHoweverOftenItIsRead) {
    // The names differ in case alone, and the positions by 40 and 30, which is 50 m in a straight
    // line.
    Load({Port("Twin", 2000, 2000, kPortKind), Port("twin", 2040, 2030, kPortKind)});
    View(1.0);
    const OrvFeatureFilter filter(OrvFeatureFilter::kPortServicesMask);
    ASSERT_TRUE(layer_->Retrieve(filter, true));
    // A second read of the same view must find the record already held and add nothing.
    ASSERT_TRUE(layer_->Retrieve(filter, true));
    // One cluster alone proves little, since icons 50 m apart, about five pixels, could simply
    // have been grouped. The size of the cluster on the next line shows that the second record was
    // dropped.
    ASSERT_EQ(layer_->GetClusters(0).size(), 1u);
    EXPECT_EQ(layer_->GetClusters(0)[0].size(), 1u);  // same name within 64 m
}

TEST_F(PortLayer, CapacityLimitsTheHandOutAndOverlappingIconsGroup) {
    // A and B are about 14 m apart, less than two pixels at range 1, so their icons overlap. C and
    // D stand clear of them and of each other.
    Load({Port("A", 1000, 1000, kPortKind), Port("B", 1010, 1010, kPortKind),
          Port("C", 2000, 2000, kPortKind), Port("D", 3000, 3000, kPortKind)});
    View(1.0);
    std::vector<SPunctualData> out(2);
    // The capacity counts groups and not ports: A stands for itself and B, C takes the second
    // place, and D no longer fits.
    int count = 2;
    EXPECT_TRUE(layer_->RetrievePunctualData(out.data(), &count, true));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Names(out.data(), count), (std::vector<std::string>{"A", "C"}));  // B joined A
    // With no room at all the call fails, even though the view does hold ports.
    count = 0;
    EXPECT_FALSE(layer_->RetrievePunctualData(out.data(), &count, true));
    layer_->ActivateAll(false);
    // The count goes in as 2 so that the 0 afterwards is known to have been written by the layer.
    // Switching off all the entries also makes the whole layer count as off.
    count = 2;
    EXPECT_FALSE(layer_->RetrievePunctualData(out.data(), &count, true));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(layer_->IsLayerOn());
}

TEST_F(PortLayer, QuickInfoListsEveryRecordOfAHitGroupUpToTheLimit) {
    // A and B are about 7 m from the point asked for and share one icon. Far is 595 away on each
    // axis, some 58 pixels, so a reach of 20 misses it.
    Load({Port("A", 2000, 2000, kPortKind), Port("B", 2010, 2010, kPortKind),
          Port("Far", 2600, 2600, kPortKind)});
    View(1.0);
    const OrvFeatureFilter filter(OrvFeatureFilter::kPortServicesMask);
    struct Case {
        int maxCount;
        std::vector<std::string> names;
    };
    // The limit counts records and not groups: with 1 the list stops inside the group, after A.
    for (const Case& c : {Case{10, {"A", "B"}}, Case{1, {"A"}}}) {
        // The list holds plain pointers to infos that the caller owns, so the loop deletes each
        // one after looking at it.
        Orvane::OrvList<OrvFeatureInfo*> list;
        EXPECT_TRUE(layer_->QuickInfo(2005, 2005, 20, list, c.maxCount, filter, true));
        std::vector<std::string> names;
        for (OrvFeatureInfo* info : list) {
            names.push_back(info->GetName());
            EXPECT_EQ(info->GetCategoryID(), 258);
            EXPECT_NE(info->GetUrl().find("harbour.qz3"), std::string::npos) << info->GetUrl();
            ASSERT_NE(info->GetIconInfo(), nullptr);
            EXPECT_EQ(info->GetIconInfo()->points.at(0).icon.set, 65);
            delete info;
        }
        EXPECT_EQ(names, c.names);
    }
    // A miss returns false and appends nothing, so there is nothing to delete here.
    Orvane::OrvList<OrvFeatureInfo*> none;
    EXPECT_FALSE(layer_->QuickInfo(100, 100, 20, none, 10, filter, true));
    EXPECT_TRUE(none.empty());
}

// Each half breaks one condition. The first record has a file name but a category that is not the
// layer's, the second has a category of the layer but no file name.
TEST_F(PortLayer, FeatureInfoOfAForeignRecordFails) {
    SPunctualData record;
    record.category = 88;
    record.fileName = UNI::String("x.bp2");
    record.items.resize(1);
    OrvFeatureInfo info;
    EXPECT_FALSE(layer_->GetPunctualDataInfo(record, info));
    record.category = 258;
    record.fileName = UNI::String();
    EXPECT_FALSE(layer_->GetPunctualDataInfo(record, info));
}

TEST_F(PortLayer, DrawItemDrawsTheIconAndTheArrowFromTheIconPosition) {
    // The recorder is set up before the renderer is made, which is why this test builds a renderer
    // and a layer of its own and does not use those of the fixture.
    testsupport::RecordingEngines engines;
    OrvPltk renderer(kSide, kSide, PixelFormat::Argb8888, true, 1);
    OrvDrawBP layer(context_, view_, renderer, true, false);
    View(1.0);
    SPunctualData record;
    record.category = 258;
    record.x = 2000;
    record.y = 2000;
    Orvane::SPunctualItem icon;
    icon.iconTable = 65;
    icon.icon = 1;
    record.items.push_back(icon);
    Orvane::SPunctualItem arrow;
    // For an arrow part dx and dy are a map position, the other end of the line from the port at
    // 2000, 2000. Icon table 0 with icon 255 marks the part as an arrow.
    arrow.dx = 2200;
    arrow.dy = 2000;
    arrow.iconTable = 0;
    arrow.icon = 255;
    record.items.push_back(arrow);
    // Drops the calls made while the renderer and the layer were set up, so that only those of
    // DrawItem are counted.
    engines.Clear();
    ASSERT_TRUE(layer.DrawItem(record, Velmarsh::Daz::Image::Color(0xFFFFFFFFu)));
    std::vector<std::string> bitmaps;
    bool arrowDrawn = false;
    for (const std::string& call : engines.CallsOf("main")) {
        // The arrow may reach the engine through one of several calls, and any of the three is
        // accepted. The bitmaps are compared exactly, which also shows that the arrow part is not
        // printed as an icon.
        if (call.rfind("PrintBitmapWithType", 0) == 0) bitmaps.push_back(call);
        if (call.rfind("DrawLine", 0) == 0 || call.rfind("Polyline", 0) == 0 ||
            call.rfind("DrawArrow", 0) == 0)
            arrowDrawn = true;
    }
    EXPECT_EQ(bitmaps, (std::vector<std::string>{"PrintBitmapWithType 65 1"}));
    EXPECT_TRUE(arrowDrawn);

    // Outside the view or without parts nothing is drawn.
    record.x = 900000;
    EXPECT_FALSE(layer.DrawItem(record, Velmarsh::Daz::Image::Color(0xFFFFFFFFu)));
    // The position is put back, so the missing parts are the only reason left for the refusal.
    record.x = 2000;
    record.items.clear();
    EXPECT_FALSE(layer.DrawItem(record, Velmarsh::Daz::Image::Color(0xFFFFFFFFu)));
}

TEST_F(PortLayer, StationsWithoutPredictionShowTheirStaticIcons) {
    struct Case {
        int category;
        bool easy;
        int table;
    };
    // Icons come from table 65 in the normal view and from table 94 in the easy view.
    for (const Case c : {Case{259, false, 65}, Case{260, false, 65}, Case{259, true, 94}}) {
        Orvane::PL_BPCONTEXT context;
        context.easyView = c.easy ? Orvane::kToggleOn : Orvane::kToggleOff;
        int table = 0, icon = 0, width = 0, height = 0;
        float value = 0.0f;
        // Starts with some text so that the empty string checked below must come from the call.
        UNI::String text("x");
        // No port-services table: the prediction fails.
        ASSERT_TRUE(layer_->GetDynamicIconInfos(c.category, context, 1, renderer_, table, icon,
                                                width, height, value, text));
        EXPECT_EQ(table, c.table);
        // The first argument is the station's entry index, 2 for tides and 3 for currents, the
        // same numbers that SetCategoryAsDynamic returns for these categories.
        EXPECT_EQ(icon, OrvPltk::getIconIndexBP(c.category == 259 ? 2 : 3, context.easyView));
        EXPECT_EQ(value, -999.0f);
        EXPECT_TRUE(text.empty());
        EXPECT_GT(width, 0);
    }
    Orvane::PL_BPCONTEXT context;
    int table = 0, icon = 0, width = 0, height = 0;
    float value = 0.0f;
    UNI::String text;
    // Category 258 is a plain port and has no dynamic icon, so here the call fails instead of
    // falling back to a static one.
    EXPECT_FALSE(layer_->GetDynamicIconInfos(258, context, 1, renderer_, table, icon, width, height,
                                             value, text));
}

TEST_F(PortLayer, DynamicFlagsBelongToTheStationEntries) {
    // Nothing is dynamic until it is asked for. The setter answers with the index of the entry it
    // found, or -1 for a category it does not know, and each flag stands alone.
    EXPECT_FALSE(layer_->IsCategoryDynamic(259));
    EXPECT_EQ(layer_->SetCategoryAsDynamic(259, true), 2);
    EXPECT_EQ(layer_->SetCategoryAsDynamic(260, true), 3);
    EXPECT_EQ(layer_->SetCategoryAsDynamic(12345, true), -1);
    EXPECT_TRUE(layer_->IsCategoryDynamic(259));
    EXPECT_TRUE(layer_->IsCategoryDynamic(260));
    EXPECT_FALSE(layer_->IsCategoryDynamic(258));
    layer_->SetCategoryAsDynamic(259, false);
    EXPECT_FALSE(layer_->IsCategoryDynamic(259));
}

// The records a drawer hands back, drawn on a small white chart: a port with
// the arrow from its icon position, a tide station's static icon, a current
// station's arrow turned by its direction with its value label, and a
// resort's two-line name.
TEST_F(PortLayer, DrawnRecordsMatchTheirReferencePicture) {
    constexpr int kPx = 128;
    // A view of its own at half the fixture's size: half the side is 10.33 * 0.98 * 64, about 648
    // m, so it shows roughly 1352 to 2648 and holds all four records.
    OrvChartView view(kPx, kPx, OrvChartView::kZoomNormal);
    const double half = kRange1M * 0.98 * kPx / 2.0;  // range 1, zoom level 3
    ASSERT_TRUE(
        view.SetView(OrvGeoPoint(2000 - half, 2000 - half), OrvGeoPoint(2000 + half, 2000 + half)));
    // 16-bit, as on the device: turned icons are drawn in the 16-bit formats.
    OrvPltk renderer(kPx, kPx, PixelFormat::Rgb565, true, 1);
    OrvDrawBP layer(context_, view, renderer, true, false);
    layer.SetCategoryAsDynamic(260, true);
    // Paints the whole picture white first, since the comparison covers the background as well as
    // the icons.
    ASSERT_TRUE(
        renderer.ClearContext(renderer.GetContext(), Velmarsh::Daz::Image::Color(0xFFFFFFFFu)));

    // Builds a record with a single part and no value. The pixel offsets of that part are filled
    // in by the drawing loop below.
    auto record = [](int category, int32_t x, int32_t y, int set, int icon) {
        SPunctualData r;
        r.category = category;
        r.x = x;
        r.y = y;
        r.value = -999.0f;
        Orvane::SPunctualItem part;
        part.iconTable = set;
        part.icon = icon;
        r.items.push_back(part);
        return r;
    };
    Orvane::Gr2D_RawImages info{};
    // All four icons come from table 65, so one bitmap size serves for centring each of them.
    ASSERT_EQ(renderer.GetContext()->GetBitmapInfo(65, info), 0x80000000u);
    std::vector<SPunctualData> records;
    SPunctualData port = record(258, 1600, 2350, 65, 1);
    Orvane::SPunctualItem arrow;
    arrow.dx = 1750;
    arrow.dy = 2200;
    arrow.iconTable = 0;
    arrow.icon = 255;
    port.items.push_back(arrow);
    records.push_back(port);
    records.push_back(record(259, 2350, 2350, 65, OrvPltk::getIconIndexBP(2, Orvane::kToggleOff)));
    SPunctualData current =
        record(260, 1650, 1650, 65, OrvPltk::getIconIndexBP(3, Orvane::kToggleOff));
    current.value = 90.0f;
    current.items[0].text = UNI::String("1.5");
    records.push_back(current);
    SPunctualData resort = record(262, 1950, 1700, 65, 8);
    resort.items[0].text = UNI::String("Bay - Baie");
    records.push_back(resort);
    for (SPunctualData& r : records) {
        // Only the first part is centred. The arrow in the port's second part keeps its map
        // position.
        r.items[0].dx = info.width / 2;
        r.items[0].dy = info.height / 2;
        EXPECT_TRUE(layer.DrawItem(r, Velmarsh::Daz::Image::Color(0xFFFFFFFFu))) << r.category;
    }

    const Orvane::OrvImage& image = *renderer.GetImage();
    ASSERT_EQ(image.format, PixelFormat::Rgb565);
    std::vector<uint8_t> rgba(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The stride counts 16-bit pixels and not bytes, as the pointer is cast before it is
            // indexed. The output has no padding, so it is indexed by the width instead.
            const uint32_t pixel =
                reinterpret_cast<const uint16_t*>(image.pixels)[y * image.stride + x];
            const uint32_t argb = Velmarsh::Daz::Image::Color::FromPixel(pixel, image.format).argb;
            uint8_t* out = &rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // Splits ARGB into the byte order red, green, blue, alpha: 0xFFFF8000 becomes 255,
            // 128, 0, 255.
            out[0] = static_cast<uint8_t>(argb >> 16);
            out[1] = static_cast<uint8_t>(argb >> 8);
            out[2] = static_cast<uint8_t>(argb);
            out[3] = static_cast<uint8_t>(argb >> 24);
        }
    }
    testsupport::ExpectRgbaMatchesReference(
        rgba, image.width, image.height, "engine/draw/tests/references/port_layer_items.png", 0, 0);
}

// The value of a current station is where the current comes from on the
// chart's turn: 360 minus its direction, whole degrees.
TEST_F(PortLayer, CurrentDirectionBecomesTheIconsTurn) {
    const Orvane::PltkTideAccess canned{CannedOffset,       CannedGetFilter,  CannedSetFilter,
                                        CannedTides,        CannedDailyTides, CannedCurrents,
                                        CannedDailyCurrents};
    // Installs the canned functions and keeps the access that was there before, which goes back at
    // the end because it is shared by the whole process.
    const Orvane::PltkTideAccess before = Orvane::PltkSetTideAccess(&canned);
    struct Case {
        float direction;
        float value;
    };
    // A direction of 90 gives 360 - 90 = 270. Results of 360 wrap to 0, and 450 counts as 90. For
    // 45.7 the fraction goes before the subtraction: 360 - 45 = 315, where 360 - 45.7 would give
    // 314.3.
    for (const Case c : {Case{90.0f, 270.0f}, Case{0.0f, 0.0f}, Case{360.0f, 0.0f},
                         Case{45.7f, 315.0f}, Case{450.0f, 270.0f}}) {
        CannedCurrent() = CurrentSample_tag{4, 0, c.direction, 1.0f};
        Orvane::PL_BPCONTEXT context;
        // Any moment would do here, as the canned prediction does not look at it.
        context.date = 261218;
        context.time = 120000;
        int table = 0, icon = 0, width = 0, height = 0;
        // Not one of the expected values, so a call that leaves the value unset is noticed.
        float value = -1.0f;
        UNI::String text;
        ASSERT_TRUE(layer_->GetDynamicIconInfos(260, context, 1, renderer_, table, icon, width,
                                                height, value, text));
        EXPECT_EQ(value, c.value) << c.direction;
        EXPECT_FALSE(text.empty());
        EXPECT_NE(icon >> 24, 0) << "the current's state rides in the top byte";
    }
    Orvane::PltkSetTideAccess(&before);
}

// The drawer hands its moment to the port-services layer, which asks the
// current prediction for that day when the station's icons are refreshed.
TEST_F(PortLayer, DrawersMomentIsTheOneTheCurrentIconsAreComputedFor) {
    // Differs from the canned set in one function, RecordingCurrents, which notes the moment it is
    // asked for.
    const Orvane::PltkTideAccess recording{CannedOffset,       CannedGetFilter,  CannedSetFilter,
                                           CannedTides,        CannedDailyTides, RecordingCurrents,
                                           CannedDailyCurrents};
    const Orvane::PltkTideAccess before = Orvane::PltkSetTideAccess(&recording);
    CannedCurrent() = CurrentSample_tag{4, 0, 90.0f, 1.0f};
    Load({Port("narrows", 2000, 2000, kCurrentKind)});
    View(1.0);
    std::vector<SPunctualData> got = Retrieve();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].category, 260);

    // The drawer works on the fixture's context, where Load() registered the chart, so it can
    // refresh records that the fixture's own layer has retrieved.
    Orvane::OrvDraw draw(context_, false, true, true, PixelFormat::Argb8888, 1, false);
    // The current icons must be dynamic in the drawer too, or a refresh would have no reason to
    // ask for a prediction.
    draw.EnableDynamicIcon(260, true);
    // Two different days, so that a moment kept from the first round fails in the second.
    for (const Velmarsh::UTL::DateTime& moment :
         {Velmarsh::UTL::DateTime(2026, 3, 14, 9, 30, 0, 0),
          Velmarsh::UTL::DateTime(2031, 11, 2, 18, 5, 0, 0)}) {
        // Wipes the record of the round before. If the refresh asked nothing, the date would stay
        // zero and the comparison would fail.
        AskedMoment() = ut_datetime_tag{};
        draw.SetDateTime(moment);
        ASSERT_TRUE(draw.RefreshPunctualData(got.data(), 1));
        ut_datetime_tag expected{};
        OrvTalvekConvert::Import::DateTime(moment, expected);
        // The day's predictions are asked from its midnight.
        EXPECT_EQ(AskedMoment().date, expected.date);
    }
    Orvane::PltkSetTideAccess(&before);
}

// Current predictions inside region "TC_COPYRIGHT_001" may not be shown: a
// current station there keeps its static icon, one outside gets its
// prediction.
TEST_F(PortLayer, CurrentStationsInTheCopyrightRegionKeepTheirStaticIcon) {
    const Orvane::PltkTideAccess canned{CannedOffset,       CannedGetFilter,  CannedSetFilter,
                                        CannedTides,        CannedDailyTides, CannedCurrents,
                                        CannedDailyCurrents};
    const Orvane::PltkTideAccess before = Orvane::PltkSetTideAccess(&canned);
    CannedCurrent() = CurrentSample_tag{4, 0, 90.0f, 1.0f};
    // Installed regions are shared by the whole process. They are removed before the test, so that
    // no other region covers the stations, and again at its end.
    Orvane::OrvRegionsDataSet::UninstallAllRegions();
    regionkml::KmlSpec region;
    region.code = "TC_COPYRIGHT_001";
    OrvGeoPoint inside(2000, 2000);
    OrvGeoPoint outside(800, 800);
    double insideLat = 0, insideLon = 0, outsideLat = 0, outsideLon = 0;
    inside.ToLatLon(insideLat, insideLon);
    outside.ToLatLon(outsideLat, outsideLon);
    // A square around the first station that leaves the second out.
    const double margin = (insideLon - outsideLon) / 2;
    // The margin is half the longitude between the stations, so the square's west edge runs midway
    // between them, near x = 1400. The corners go in as west, south, east, north.
    region.rings = {regionkml::Square(insideLon - margin, insideLat - margin, insideLon + margin,
                                      insideLat + margin)};
    // The loader is given the directory above and finds the file in its "Regions" folder.
    std::filesystem::create_directories(tmp_.path() / "Regions");
    regionkml::WriteFile(tmp_.path() / "Regions" / "TC_COPYRIGHT_001.erpd", regionkml::Kml(region));
    std::vector<UNI::String> codes;
    ASSERT_TRUE(
        Orvane::OrvRegionsDataSet::LoadInstalledRegions(UNI::String(tmp_.path().string()), codes));
    // Checks the region itself before the layer is involved, so that a failure further down points
    // to the layer.
    ASSERT_TRUE(Orvane::OrvBPCatalog::FilterByCopyrightRegion(inside));
    ASSERT_FALSE(Orvane::OrvBPCatalog::FilterByCopyrightRegion(outside));

    // Both stations lie in the range 1 view, which starts at about 677, and both get the same
    // canned current. The region is the one thing that sets them apart.
    Load({Port("covered", 2000, 2000, kCurrentKind), Port("open", 800, 800, kCurrentKind)});
    View(1.0);
    // Must come before the records are retrieved, as their icons are worked out then.
    layer_->SetCategoryAsDynamic(260, true);
    const std::vector<SPunctualData> got = Retrieve();
    ASSERT_EQ(got.size(), 2u);
    for (const SPunctualData& station : got) {
        // The stations are told apart by position, so the check does not depend on the order in
        // which they are handed out.
        const bool covered = station.x == 2000;
        SCOPED_TRACE(covered);
        EXPECT_EQ(station.value == -999.0f, covered);
        // A predicted icon carries the current's state in its top byte.
        EXPECT_EQ((station.items.front().icon >> 24) != 0, !covered);
    }
    Orvane::OrvRegionsDataSet::UninstallAllRegions();
    Orvane::PltkSetTideAccess(&before);
}

}  // namespace draw_bp_layer
