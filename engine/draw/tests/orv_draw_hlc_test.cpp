// The community-markers layer over an in-memory points-of-interest manager:
// the range limits, grouping from range 0.5, the records it hands out and
// quick info at a point.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/community/poi/orv_hlc_manager.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"

namespace draw_hlc_layer {

using Orvane::HarborloreCommunity;
using Orvane::IHLCManager;
using Orvane::IHLCMarker;
using Orvane::OrvChartView;
using Orvane::OrvDrawHLC;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGeoPoint;
using Orvane::OrvPltk;
using Orvane::SPunctualData;
using Velmarsh::Daz::Image::PixelFormat;

// Runs the community-markers layer against a manager that keeps its markers in memory and is
// installed through a process-wide test hook. A test fills the marker list, sets the view by range
// and then asks the layer for punctual data or quick info. The layer turns the view into a search
// box, and the manager answers with newly allocated markers. Records and feature infos lead back
// to a marker through its unique id, which is how the tests recognise them.
constexpr double kRange1M = 42327.265625 / 4096.0;
constexpr int kSide = 256;

struct MarkerData {
    uint32_t id = 0;
    bool hasPosition = true;
    double lon = 0.0;
    double lat = 0.0;
    int icon = 3;
};

class Marker : public IHLCMarker {
public:
    explicit Marker(MarkerData data) : mData(data) {}
    // Without a position the outputs are left untouched, so a caller has to look at the return
    // value first.
    bool GetPositionInDegrees(double& lon, double& lat) const override {
        if (!mData.hasPosition) return false;
        lon = mData.lon;
        lat = mData.lat;
        return true;
    }
    uint32_t GetUniqueID() const override { return mData.id; }
    int GetType() const override { return 4; }
    int GetIconIndex() const override { return mData.icon; }

private:
    MarkerData mData;
};

// Markers in memory; the box search as the service's map-marker search.
class Manager : public IHLCManager {
public:
    std::vector<MarkerData> markers;
    // The last search is kept so that a test can inspect the box and the limit the layer asked
    // for.
    HlSearchFilter lastFilter;
    int searches = 0;

    // Each call returns a new object that the manager does not keep, so the caller owns it. An
    // unknown id gives null.
    IHLCMarker* GetMarker(uint32_t id) override {
        for (const MarkerData& m : markers)
            if (m.id == id) return new Marker(m);
        return nullptr;
    }
    // Results are added to the caller's list and belong to the caller. The box holds west, south,
    // east and north in degrees, edges included. Finding nothing is still a success.
    bool GetMarkers(const HlSearchFilter& filter, std::vector<IHLCMarker*>& out) override {
        lastFilter = filter;
        ++searches;
        for (const MarkerData& m : markers) {
            // The limit counts what the list already holds and is tested before adding, so a
            // maximum of zero returns no markers.
            if (static_cast<int>(out.size()) >= filter.maximum) break;
            // Markers without a position pass the box test, since otherwise the layer would never
            // receive one.
            const bool inside =
                !m.hasPosition || (m.lon >= filter.box[0] && m.lon <= filter.box[2] &&
                                   m.lat >= filter.box[1] && m.lat <= filter.box[3]);
            if (inside) out.push_back(new Marker(m));
        }
        return true;
    }
};

// A marker at map metres (x, y).
MarkerData At(uint32_t id, double x, double y, int icon = 3) {
    MarkerData m;
    m.id = id;
    m.icon = icon;
    // The conversion gives latitude first, whereas a marker reports longitude first.
    OrvGeoPoint(x, y).ToLatLon(m.lat, m.lon);
    return m;
}

class CommunityLayer : public ::testing::Test {
protected:
    void SetUp() override { HarborloreCommunity::SetManagerForTests(&manager_); }
    // The hook holds a plain pointer to a member of this fixture, so it must be cleared before the
    // fixture goes away.
    void TearDown() override { HarborloreCommunity::SetManagerForTests(nullptr); }

    // Sets a square view around the centre in map metres. At range 1 the scale is about 10.33 m a
    // pixel; with the factor 0.98 and 128 pixels to each side, half the view is about 1296 m. A
    // failed check in here ends only this helper, not the calling test.
    void View(double range, double cx = 2000.0, double cy = 2000.0) {
        // A little finer than the range, so the range does not round up.
        const double half = kRange1M * range * 0.98 * kSide / 2.0;
        ASSERT_TRUE(
            view_.SetView(OrvGeoPoint(cx - half, cy - half), OrvGeoPoint(cx + half, cy + half)));
        ASSERT_EQ(view_.GetOrvaneRange(), static_cast<float>(range));
    }

    Manager manager_;
    OrvChartView view_{kSide, kSide, OrvChartView::kZoomNormal};
    OrvPltk renderer_{kSide, kSide, PixelFormat::Argb8888, true, 1};
    // Declared last because it is built on the view and the renderer above.
    OrvDrawHLC layer_{view_, renderer_, false};
};

TEST_F(CommunityLayer, MarkersShowBelowRangeTwoAndGroupFromRangeHalf) {
    // Two markers 2 m apart: their icons overlap at every range.
    manager_.markers = {At(1, 2000, 2000, 5), At(2, 2002, 2001, 7)};
    // One inner list for each expected slot. At ranges 1 and 0.5 the first item carries the group
    // icon 13 and the second has 255 for both values. At 0.25 there is still one slot, but each
    // item shows its own icon, with marker 2 first because it lies 1 m further north.
    struct Case {
        double range;
        bool result;
        std::vector<std::vector<int>> icons;  // per slot: (iconTable, icon) pairs
    };
    const Case kCases[] = {
        {2.0, false, {}},
        {1.0, true, {{77, 13, 255, 255}}},
        {0.5, true, {{77, 13, 255, 255}}},
        {0.25, true, {{77, 7}, {77, 5}}},  // northernmost first
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.range);
        View(c.range);
        std::vector<SPunctualData> out(8);
        // The count goes in as the capacity of the buffer and comes back as the number of slots
        // filled.
        int count = 8;
        EXPECT_EQ(layer_.RetrievePunctualData(out.data(), count), c.result);
        // A wrong count must stop the test here, because the loop uses it to index the expected
        // lists.
        ASSERT_EQ(count, static_cast<int>(c.icons.size()));
        for (int i = 0; i < count; ++i) {
            const SPunctualData& slot = out[static_cast<std::size_t>(i)];
            EXPECT_EQ(slot.category, 356);
            EXPECT_EQ(slot.fileName, UNI::String("HLCdBName"));
            std::vector<int> icons;
            for (const auto& item : slot.items) {
                EXPECT_EQ(item.kind, 100);
                icons.push_back(item.iconTable);
                icons.push_back(item.icon);
            }
            EXPECT_EQ(icons, c.icons[static_cast<std::size_t>(i)]);
        }
    }
}

TEST_F(CommunityLayer, NoMarkerOrNoManagerIsAnEmptyAnswerBelowRangeTwo) {
    View(1.0);
    std::vector<SPunctualData> out(4);
    int count = 4;
    // An empty answer within the range limit is true with a count of zero, unlike the false
    // returned at range 2.
    EXPECT_TRUE(layer_.RetrievePunctualData(out.data(), count));
    EXPECT_EQ(count, 0);
    HarborloreCommunity::SetManagerForTests(nullptr);
    // The previous call has set the count to zero, so the capacity must be given again.
    count = 4;
    EXPECT_TRUE(layer_.RetrievePunctualData(out.data(), count));
    EXPECT_EQ(count, 0);
}

TEST_F(CommunityLayer, TheQueryAsksForTheViewBoxAndTheCapacity) {
    manager_.markers = {At(1, 2000, 2000)};
    View(1.0);
    std::vector<SPunctualData> out(3);
    int count = 3;
    ASSERT_TRUE(layer_.RetrievePunctualData(out.data(), count));
    EXPECT_EQ(manager_.lastFilter.kind, 7);
    EXPECT_TRUE(manager_.lastFilter.name.empty());
    // The capacity passed in becomes the search limit, so the manager returns no more markers than
    // there are slots.
    EXPECT_EQ(manager_.lastFilter.maximum, 3);
    EXPECT_LT(manager_.lastFilter.box[0], manager_.lastFilter.box[2]);  // west, then east
    EXPECT_LT(manager_.lastFilter.box[1], manager_.lastFilter.box[3]);
    ASSERT_EQ(count, 1);
    // Whole metres after the round trip through degrees.
    EXPECT_NEAR(out[0].x, 2000, 1);
    EXPECT_NEAR(out[0].y, 2000, 1);
    // The item's feature offset carries the marker's unique id.
    EXPECT_EQ(out[0].items.at(0).featureOffset, 1u);
}

TEST_F(CommunityLayer, AGroupWhoseFirstMemberHasNoPositionTakesItFromTheNext) {
    MarkerData lost;
    lost.id = 9;
    lost.hasPosition = false;
    // South of the equator the lost marker (read as latitude 0) sorts
    // first; its empty box at pixel (0, 0) touches the box of a marker on
    // the view's lower-left pixel, so they form one group.
    View(1.0, 0.0, -5000.0);
    QZ_MeterPoint lowerLeft{}, upperRight{};
    ASSERT_TRUE(view_.GetExtents(lowerLeft, upperRight));
    // One metre inside the corner is still the corner pixel at about 10 m a pixel. The lost marker
    // is listed second, so only the sorting can make it first in the group.
    manager_.markers = {At(2, lowerLeft.x + 1, lowerLeft.y + 1, 6), lost};
    std::vector<SPunctualData> out(4);
    int count = 4;
    ASSERT_TRUE(layer_.RetrievePunctualData(out.data(), count));
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(out[0].x, lowerLeft.x + 1, 1);
    EXPECT_NEAR(out[0].y, lowerLeft.y + 1, 1);
    ASSERT_EQ(out[0].items.size(), 1u);  // the lost member is left out
    EXPECT_EQ(out[0].items[0].featureOffset, 2u);
    EXPECT_EQ(out[0].items[0].icon, 13);  // still a group of two
}

TEST_F(CommunityLayer, QuickInfoListsEveryMemberOfAHitGroupLastFirst) {
    // Markers 1 to 3 lie within 3 m of each other and form one group, sorted from north to south
    // as 1, 2, 3. Marker 4 is 600 m away on both axes, about 59 pixels, and must stay out of the
    // answer.
    manager_.markers = {At(1, 2000, 2003), At(2, 2001, 2002), At(3, 2002, 2001), At(4, 2600, 2600)};
    View(1.0);
    Orvane::OrvList<OrvFeatureInfo*> list;
    layer_.QuickInfo(2001, 2001, 30, 10, list);
    std::vector<int64_t> ids;
    for (OrvFeatureInfo* info : list) {
        const Orvane::OrvURL url{UNI::String(info->GetUrl().c_str())};
        // The id is read back from the link in the info, which shows that the link identifies the
        // right marker.
        ids.push_back(url.GetLongAttrib("uid"));
        EXPECT_EQ(info->GetCategoryID(), 356);
        // The list holds plain pointers, and releasing the infos is left to the caller.
        delete info;
    }
    EXPECT_EQ(ids, (std::vector<int64_t>{3, 2, 1}));

    Orvane::OrvList<OrvFeatureInfo*> none;
    // A limit of zero gives no infos even on a hit; at range 2 the layer gives none whatever the
    // limit.
    layer_.QuickInfo(2001, 2001, 30, 0, none);
    EXPECT_TRUE(none.empty());
    View(2.0);
    layer_.QuickInfo(2001, 2001, 30, 10, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(CommunityLayer, FeatureInfosOfAHandedOutGroupReachEveryKnownMember) {
    manager_.markers = {At(1, 2000, 2000), At(2, 2001, 2001)};
    View(1.0);
    std::vector<SPunctualData> out(2);
    int count = 2;
    ASSERT_TRUE(layer_.RetrievePunctualData(out.data(), count));
    ASSERT_EQ(count, 1);
    // The group gains a third item with id 77, for which the manager returns null. The call must
    // skip it and still succeed, which gives two infos for three items.
    out[0].items.push_back(out[0].items.back());
    out[0].items.back().featureOffset = 77;  // no longer known
    Orvane::OrvList<OrvFeatureInfo*> list;
    EXPECT_TRUE(layer_.GetPunctualDataInfo(out[0], list));
    EXPECT_EQ(list.size(), 2u);
    for (OrvFeatureInfo* info : list) delete info;
}

}  // namespace draw_hlc_layer
