// Marker clustering: the greedy grouping and the port-services item boxes.

#include "engine/draw/orv_clusterize.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_clusters.h"
#include "engine/draw/orv_draw_punctual.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/portrayal/orv_pltk.h"

using namespace Orvane;

namespace {

// Carries its own box, so the grouping can be tested without a view or bitmaps. The one-letter
// name lets a cluster be written as a short string.
struct ClusterBox {
    char name;
    ItemInfo info;
};

// Clusterize gets each item's box through this callback. The second argument is the caller's
// context, which is null in these tests because the box is already stored.
ItemInfo BoxProperty(ClusterBox* box, void*) { return box->info; }

// The clusters as names, e.g. {"AB", "C"}.
std::vector<std::string> Names(const std::vector<std::vector<ClusterBox*>>& clusters) {
    std::vector<std::string> out;
    for (const auto& cluster : clusters) {
        std::string s;
        for (const ClusterBox* b : cluster) s += b->name;
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> ClusterNames(std::vector<ClusterBox>& boxes) {
    // The pointers refer into the caller's vector, so it must not grow until the names have been
    // collected.
    std::vector<ClusterBox*> items;
    for (ClusterBox& b : boxes) items.push_back(&b);
    std::vector<std::vector<ClusterBox*>> clusters;
    Clusterize(items, clusters, BoxProperty, static_cast<void*>(nullptr));
    return Names(clusters);
}

TEST(Clusterize, EmptyInputClearsThePreviousResult) {
    ClusterBox a{'A', ItemInfo(0, 0, 10, 10, 1.0f)};
    // The result starts out filled, so this fails if an empty input returns early without clearing
    // it.
    std::vector<std::vector<ClusterBox*>> clusters = {{&a}, {&a}};
    std::vector<ClusterBox*> none;
    Clusterize(none, clusters, BoxProperty, static_cast<void*>(nullptr));
    EXPECT_TRUE(clusters.empty());
}

TEST(Clusterize, GroupsByTheFirstMemberOnly) {
    struct Case {
        const char* what;
        std::vector<ClusterBox> boxes;
        std::vector<std::string> clusters;
    };
    // Boxes are x, y, width, height and scale, and touching edges count as a collision. In the
    // chain, A covers 0 to 10, B 8 to 18 and C 16 to 26, so C meets only B and opens its own
    // cluster. At scale 0.5 the tested boxes are 5 wide, so origins 9 apart leave a gap. In the
    // last case C ends at 30 where B begins and joins it, while D overlaps A, and clusters keep
    // the order of their first members.
    std::vector<Case> cases = {
        {"a chain: C touches B but not A, the cluster's first member",
         {{'A', ItemInfo(0, 0, 10, 10, 1.0f)},
          {'B', ItemInfo(8, 0, 10, 10, 1.0f)},
          {'C', ItemInfo(16, 0, 10, 10, 1.0f)}},
         {"AB", "C"}},
        {"a shared edge collides",
         {{'A', ItemInfo(0, 0, 10, 10, 1.0f)}, {'B', ItemInfo(10, 0, 10, 10, 1.0f)}},
         {"AB"}},
        {"a shared corner pixel collides",
         {{'A', ItemInfo(0, 0, 10, 10, 1.0f)}, {'B', ItemInfo(10, 10, 10, 10, 1.0f)}},
         {"AB"}},
        {"one pixel apart does not",
         {{'A', ItemInfo(0, 0, 10, 10, 1.0f)}, {'B', ItemInfo(11, 0, 10, 10, 1.0f)}},
         {"A", "B"}},
        {"a smaller tested box lets near icons stand apart",
         {{'A', ItemInfo(0, 0, 10, 10, 0.5f)}, {'B', ItemInfo(9, 0, 10, 10, 0.5f)}},
         {"A", "B"}},
        {"an item joins the first cluster it touches, in input order",
         {{'A', ItemInfo(0, 0, 10, 10, 1.0f)},
          {'B', ItemInfo(30, 0, 10, 10, 1.0f)},
          {'C', ItemInfo(20, 0, 10, 10, 1.0f)},
          {'D', ItemInfo(5, 5, 10, 10, 1.0f)}},
         {"AD", "BC"}},
    };
    for (Case& c : cases) EXPECT_EQ(ClusterNames(c.boxes), c.clusters) << c.what;
}

// ---- port-services items

class PortServiceBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // 4096 m on 256 pixels makes 16 m per pixel, a whole number, so the integer division below
        // loses nothing.
        ASSERT_TRUE(view_.SetView(OrvGeoPoint(0, 0), OrvGeoPoint(4096, 4096)));
        context_.view = &view_;
        context_.renderer = &pltk_;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(view_.ToPixels(OrvGeoPoint(0, 0), x0, y0));
        ASSERT_TRUE(view_.ToPixels(OrvGeoPoint(4096, 0), x1, y1));
        metresPerPixel_ = 4096 / (x1 - x0);
        // With a zero here Station would put all stations in one place and the spacing tests would
        // mean nothing.
        ASSERT_GT(metresPerPixel_, 0);
    }

    SPunctualData Station(int category, int pixelsRight) {
        SPunctualData d;
        d.category = category;
        // Offsets are whole pixels, so rounding cannot change a gap: 62 pixels right is 1024 + 62
        // * 16 = 2016 m, pixel 126, against pixel 64 for offset 0.
        d.x = 1024 + pixelsRight * metresPerPixel_;
        d.y = 1024;
        return d;
    }

    std::vector<std::size_t> ClusterSizes(std::vector<SPunctualData>& records) {
        std::vector<SPunctualData*> items;
        for (auto& r : records) items.push_back(&r);
        std::vector<std::vector<SPunctualData*>> clusters;
        // Runs the real box callback, which needs the view and renderer that SetUp placed in the
        // context.
        Clusterize(items, clusters, getProperty, &context_);
        std::vector<std::size_t> sizes;
        for (const auto& c : clusters) sizes.push_back(c.size());
        return sizes;
    }

    OrvChartView view_{256, 256, OrvChartView::kZoomNormal};
    OrvPltk pltk_;
    // Holds pointers to the view and renderer above, so it is usable only after SetUp and while
    // the fixture lives.
    ClusterContest_t context_;
    int metresPerPixel_ = 1;
};

TEST_F(PortServiceBoxes, TideStationsTouchAt62PixelsNotAt63) {
    // The first box spans pixels 33 to 95 and the second starts at 126 - 31 = 95, so they share an
    // edge. One pixel further it starts at 96 and they part.
    std::vector<SPunctualData> touching = {Station(259, 0), Station(259, 62)};
    EXPECT_EQ(ClusterSizes(touching), (std::vector<std::size_t>{2}));
    std::vector<SPunctualData> apart = {Station(259, 0), Station(259, 63)};
    EXPECT_EQ(ClusterSizes(apart), (std::vector<std::size_t>{1, 1}));
    // Current stations are 71 pixels wide.
    std::vector<SPunctualData> currents = {Station(260, 0), Station(260, 71)};
    EXPECT_EQ(ClusterSizes(currents), (std::vector<std::size_t>{2}));
}

TEST_F(PortServiceBoxes, BoxesAreCentredOnTheStation) {
    SPunctualData tide = Station(259, 0);
    int px = 0, py = 0;
    ASSERT_TRUE(view_.ToPixels(OrvGeoPoint(tide.x, tide.y), px, py));
    const ItemInfo box = getProperty(&tide, &context_);
    // Half of the 62-pixel width is taken off the station's pixel, so the box origin is its corner
    // and not the station itself.
    EXPECT_EQ(box.x, px - 31);
    EXPECT_EQ(box.y, py - 31);
    EXPECT_EQ(box.width, 62);
    EXPECT_EQ(box.scale, 1.0f);

    // Other categories take the size of their first part's bitmap set.
    SPunctualData port = Station(258, 0);
    SPunctualItem icon;
    icon.iconTable = 65;
    port.items.push_back(icon);
    Gr2D_RawImages info{};
    // The expected size is read from the same context the callback uses, so the test follows the
    // bitmap data instead of fixed numbers.
    ASSERT_EQ(pltk_.GetContext()->GetBitmapInfo(65, info), 0x80000000u);
    const ItemInfo portBox = getProperty(&port, &context_);
    EXPECT_EQ(portBox.width, info.width);
    EXPECT_EQ(portBox.height, info.height);

    port.items.front().iconTable = 250;  // no such set
    const ItemInfo none = getProperty(&port, &context_);
    EXPECT_EQ(none.width, 0);
    // Without a bitmap set the box is not placed at all: x is 0 although the station lies at pixel
    // 64.
    EXPECT_EQ(none.x, 0);
}

}  // namespace
