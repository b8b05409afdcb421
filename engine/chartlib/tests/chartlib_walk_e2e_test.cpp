// End to end: charts written by the chart writer, registered with the read
// cache, and read the way the chart drawing reads them for a view: map
// selection, map set-up, the map-to-view transform, then per layer under the
// cache lock the layer, feature and vector walk. Every feature and coordinate
// that comes back must be exactly what the writer wrote for the part of the
// chart the view shows, nothing more and nothing less.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/orv_data_origin.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

using namespace chartwriter;

namespace {

constexpr int32_t kHalf = 20038300;  // 180 degrees in map metres
constexpr int32_t kCircumference = 40076600;

constexpr uint8_t kPointLayer = 0x04;   // layer id 1, point type
constexpr uint8_t kLineLayer = 0x05;    // layer id 1, line type
constexpr uint8_t kAreaLayer = 0x06;    // layer id 1, area type
constexpr uint8_t kHiddenLayer = 0x08;  // layer id 2, point type

using Points = std::vector<std::pair<int32_t, int32_t>>;

// One feature as the drawing walk sees it: identifier, type, point position
// (map metres) or the points of each segment (map pixels).
struct Walked {
    uint16_t mapNumber = 0;
    uint8_t layerCode = 0;
    uint8_t recordType = 0;
    uint32_t featureOffset = 0;
    uint32_t elementOffset = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<Points> segments;

    bool operator==(const Walked&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Walked& w) {
    os << "{map " << w.mapNumber << " layer 0x" << std::hex << int(w.layerCode) << std::dec
       << " type " << int(w.recordType) << " @" << w.featureOffset << "/" << w.elementOffset;
    if (w.segments.empty()) {
        os << " at (" << w.x << ", " << w.y << ")";
    }
    for (const Points& s : w.segments) {
        os << " [";
        for (const auto& [x, y] : s) os << "(" << x << "," << y << ")";
        os << "]";
    }
    return os << "}";
}

bool HasGeometry(uint8_t type) {
    return type == kArea || type == kAreasOwnZoom || type == kAreasSharedZoom || type == kLine ||
           type == kLinesOwnZoom || type == kLinesSharedZoom;
}

// A map of 1000 m coarse units: `width` x `height` metres from (x1, y1); x2
// wraps past 180 degrees when the map crosses it.
MapSpec Map(uint16_t number, int32_t x1, int32_t y1, int32_t width, int32_t height,
            uint32_t level) {
    MapSpec m;
    m.number = number;
    m.x1 = x1;
    m.y1 = y1;
    int64_t x2 = static_cast<int64_t>(x1) + width;
    if (x2 > kHalf) x2 -= kCircumference;
    m.x2 = static_cast<int32_t>(x2);
    m.y2 = y1 + height;
    m.s1 = static_cast<uint32_t>(width / 1000 + 1);
    m.s2 = static_cast<uint32_t>(height / 1000 + 1);
    m.upper = 15;
    m.level = level;
    return m;
}

Feature PointAt(int32_t x, int32_t y, uint8_t type = kPoint) {
    Feature f;
    f.type = type;
    f.cls = 3;
    f.x = x;
    f.y = y;
    f.value = 0x4123;
    f.attributes = {0x11, 0x22};
    return f;
}

Feature LineIn(Box16 box, SegmentList segments, uint8_t type = kLine) {
    Feature f;
    f.type = type;
    f.cls = 5;
    f.box = box;
    f.seg1 = std::move(segments);
    f.attributes = {0x33};
    return f;
}

Feature PixelBox(Box16 box, int covers) {
    Feature f;
    f.type = kSpatialBox;
    f.box = box;
    f.covers = covers;
    return f;
}

Layer LayerOf(uint8_t code, std::vector<Feature> features) {
    Layer l;
    l.code = code;
    l.classes = {{3, 0x80000000u, 0}, {5, 0x40000000u, 0}};
    l.features = std::move(features);
    return l;
}

Layer MetreBox(BoxM box, int covers) {
    Layer l;
    l.type = kSpatialBox;
    l.box = box;
    l.covers = covers;
    return l;
}

ViewExtents2_tag View(int32_t x1, int32_t y1) {
    ViewExtents2_tag v{};
    v.corners = ViewCorners_tag{x1, y1, x1 + 100000, y1 + 100000};
    v.resolution = 1000.0f;
    v.range = 128.0f;  // range level 10: every map of these charts is native
    v.screenWidth = 100;
    v.screenHeight = 100;
    return v;
}

class ChartWalkE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        harbour_ = HarbourChart();
        dateLine_ = DateLineChart();
        Load(harbour_, "harbour.qz2", &harbourLayout_, 0);
        Load(dateLine_, "dateline.qz2", &dateLineLayout_, 1);
    }

    void TearDown() override {
        for (MapDirectory2_tag& d : dirs_) ch2_FreeMapDirectory(&d);
        ChartCacheLock lock(ch2_ChartCache());
        for (int id : ids_) {
            if (id >= 0) remove_chart_by_id(ch2_ChartCache(), id);
        }
    }

    // Coarse maps and a finer one west of 180 degrees, and a map far away.
    static ChartSpec HarbourChart() {
        ChartSpec spec;
        spec.coords = {
            CoordStream(160, 30).Delta(10, 0).Delta(10, 20),  // 0
            CoordStream(300, 150).Delta(50, 30),              // 1
            CoordStream(10, 10).Delta(40, 10),                // 2
            CoordStream(150, 60),                             // 3: long, below
            CoordStream(200, 100).Delta(5, 5),                // 4
            CoordStream(210, 100).Delta(-5, 5),               // 5
            CoordStream(170, 70).Delta(30, 0).Delta(0, 30).Delta(-30, 0).Delta(0, -30),  // 6
            CoordStream(0, 150).Delta(40, 40),                                           // 7
            CoordStream(20, 40).Delta(30, 10).Delta(30, 10),                             // 8
            CoordStream(60, 10).Delta(30, 20),                                           // 9
        };
        for (int i = 0; i < 99; ++i)
            spec.coords[3].Delta(1, (i % 3) - 1);  // 100 points: more than one chunk

        Feature points42 = PointAt(0, 0, kPointsSharedClass);
        points42.origin = {140000, 50000, 30000, 10};
        points42.elements = {PointElement(5000, 1), PointElement(15000, 2), PointElement(25000, 3)};
        Feature lines34 = LineIn({150, 60, 249, 110}, {}, kLinesSharedZoom);
        lines34.elements = {LineElement({Seg(3)}), LineElement({Seg(4), Seg(5)})};
        Feature ring = LineIn({170, 70, 200, 100}, {Seg(6)}, kArea);
        Feature farRing = LineIn({0, 150, 40, 190}, {Seg(7)}, kArea);

        MapSpec a = Map(1, 0, 0, 400000, 200000, 3);
        a.layers = {
            LayerOf(kPointLayer, {PointAt(160000, 30000), PointAt(10000, 10000),
                                  PointAt(240000, 110000, kPointValue), points42}),
            LayerOf(kLineLayer,
                    {LineIn({160, 30, 180, 50}, {Seg(0)}), PixelBox({300, 150, 390, 190}, 1),
                     LineIn({300, 150, 350, 180}, {Seg(1)}), LineIn({10, 10, 50, 20}, {Seg(2)}),
                     lines34}),
            LayerOf(kAreaLayer, {ring, farRing}),
            MetreBox({300000, 150000, 400000, 200000}, 1),
            LayerOf(kHiddenLayer, {PointAt(350000, 170000)}),
        };
        MapSpec b = Map(2, 200000, 0, 200000, 100000, 7);
        b.layers = {
            LayerOf(kPointLayer, {PointAt(230000, 60000), PointAt(350000, 50000)}),
            LayerOf(kLineLayer,
                    {LineIn({20, 40, 80, 60}, {Seg(8)}), LineIn({60, 10, 90, 30}, {Seg(9)})}),
        };
        MapSpec c = Map(3, 5000000, 0, 100000, 100000, 5);
        c.layers = {LayerOf(kPointLayer, {PointAt(5050000, 50000)})};
        spec.maps = {a, b, c};
        return spec;
    }

    // A map across 180 degrees with a finer map on each side of it.
    static ChartSpec DateLineChart() {
        ChartSpec spec;
        spec.coords = {
            CoordStream(90, 50).Delta(20, 0).Delta(0, 10),  // 0: crosses 180
            CoordStream(5, 5).Delta(25, 5),                 // 1
            CoordStream(60, 20).Delta(70, 0).Delta(0, 20).Delta(-70, 0).Delta(0, -20),  // 2
            CoordStream(145, 10).Delta(10, 10),                                         // 3
            CoordStream(10, 10).Delta(40, 10),                                          // 4
            CoordStream(5, 5).Delta(15, 20),                                            // 5
            CoordStream(35, 5).Delta(10, 5),                                            // 6
        };
        Feature points42 = PointAt(0, 0, kPointsSharedClass);
        points42.origin = {kHalf - 40000, 80000, 40000, 10};
        points42.elements = {PointElement(10000, 1), PointElement(25000, 2),
                             PointElement(39000, 3)};

        MapSpec d = Map(11, kHalf - 100000, 0, 200000, 100000, 5);
        d.layers = {
            LayerOf(kLineLayer,
                    {LineIn({90, 50, 110, 60}, {Seg(0)}), LineIn({5, 5, 30, 10}, {Seg(1)})}),
            LayerOf(kAreaLayer, {LineIn({60, 20, 130, 40}, {Seg(2)}, kArea)}),
            LayerOf(kPointLayer, {PointAt(-kHalf + 30000, 30000), PointAt(kHalf - 38300, 70000),
                                  PointAt(-kHalf + 90000, 50000), points42}),
        };
        MapSpec e = Map(12, kHalf - 200000, 0, 160000, 100000, 8);
        e.layers = {
            LayerOf(kPointLayer, {PointAt(kHalf - 48300, 40000), PointAt(kHalf - 138300, 40000)}),
            LayerOf(kLineLayer,
                    {LineIn({145, 10, 155, 20}, {Seg(3)}), LineIn({10, 10, 50, 20}, {Seg(4)})}),
        };
        MapSpec f = Map(13, -kHalf + 10000, 0, 50000, 100000, 9);
        f.layers = {
            MetreBox({-kHalf + 10000, 0, -kHalf + 38300, 100000}, 1),
            LayerOf(kLineLayer,
                    {LineIn({5, 5, 20, 25}, {Seg(5)}), LineIn({35, 5, 45, 10}, {Seg(6)})}),
            LayerOf(kPointLayer, {PointAt(-kHalf + 18300, 90000), PointAt(-kHalf + 48300, 90000)}),
        };
        spec.maps = {d, e, f};
        return spec;
    }

    void Load(const ChartSpec& spec, const std::string& name, ChartLayout* layout, int slot) {
        const std::string path = (tmp_ / name).string();
        ASSERT_TRUE(WriteChartFile(path, WriteChart(spec, layout)));
        {
            ChartCacheLock lock(ch2_ChartCache());
            ids_[slot] = add_chart(ch2_ChartCache(), path.c_str());
        }
        ASSERT_GE(ids_[slot], 0);
        RecordContext2_tag chart{};
        chart.pos.chartId = static_cast<uint32_t>(ids_[slot]);
        ch2_ClearMapDirectory(&dirs_[slot]);
        int n = 0;
        ASSERT_EQ(ch2_LoadMapDirectory(&chart, &dirs_[slot], &n), CH2_SUCCESS);
        ASSERT_EQ(n, static_cast<int>(spec.maps.size()));
        dirs_[slot].key = static_cast<uint16_t>(slot);
    }

    // The maps that the drawing would draw for the view, in selection order.
    std::vector<MapSelect_tag> Select(const ViewExtents2_tag& view) {
        MapContext2_tag ctx{};
        ctk2r_InitMapContext(&ctx, view.screenWidth, view.screenHeight);
        auto selection = std::make_unique<MapSelect_tag[]>(16);
        int count = 16;
        EXPECT_EQ(cq_SelectMaps(&ctx, dirs_, 2, &view, selection.get(), &count), CH2_OK);
        return std::vector<MapSelect_tag>(selection.get(), selection.get() + count);
    }

    // The drawing walk of one selected map: set-up, then per layer (under the
    // cache lock) its features and their vectors. The layer codes met go to
    // *layers; the transform of the map to *transform.
    // dirs: the directories the selection was made over (the fixture's own
    // when null).
    std::vector<Walked> WalkMap(const MapSelect_tag& m, const ViewExtents2_tag& view,
                                std::vector<uint8_t>* layers, MapToView_tag* transform,
                                MapDirectory2_tag* dirs = nullptr) {
        std::vector<Walked> out;
        MapContext2_tag ctx{};
        ctk2r_InitMapContext(&ctx, view.screenWidth, view.screenHeight);
        MapDirectory2_tag* from = dirs != nullptr ? dirs : dirs_;
        EXPECT_EQ(cq_SetupView(&ctx, &from[m.directoryIndex], &view, m.mapIndex), CH2_SUCCESS);
        EXPECT_EQ(ch2_MapToViewInit(transform, &ctx, &view), CH2_OK);
        layercontext2_tag layer{};
        for (int first = 1;; first = 0) {
            ChartCacheLock lock(ch2_ChartCache());
            const uint32_t ls = ch2_GetLayer(&ctx, &layer, first);
            if (ls == CH2_END_OF_LAYERS) break;
            EXPECT_EQ(ls, CH2_SUCCESS);
            if (ls != CH2_SUCCESS || layers->size() > 100) break;
            layers->push_back(layer.layerCode);
            featurecontext2_tag f{};
            for (int guard = 0; guard < 1000; ++guard) {
                const uint32_t fs =
                    ch2_GetFeature(&ctx, &layer, &f, CH2_FILTER_VIEW | CH2_NO_SCALE);
                if (fs == CH2_END_OF_FEATURES) break;
                EXPECT_EQ(fs, CH2_SUCCESS);
                if (fs != CH2_SUCCESS) break;
                Walked w;
                w.mapNumber = ctx.map.mapNumber;
                w.layerCode = f.layerCode;
                w.recordType = f.recordType;
                w.featureOffset = f.featureOffset;
                w.elementOffset = f.elementOffset;
                if (HasGeometry(f.recordType))
                    w.segments = Vectors(&ctx, &layer, f);
                else {
                    w.x = f.x;
                    w.y = f.y;
                }
                out.push_back(std::move(w));
            }
        }
        return out;
    }

    // The points of the feature, one list per segment. A chunk that follows a
    // full one starts with the last point of that one again.
    static std::vector<Points> Vectors(MapContext2_tag* ctx, layercontext2_tag* layer,
                                       const featurecontext2_tag& f) {
        std::vector<Points> segments(1);
        vectorcontext2_tag v{};
        mapdata2_tag data{};
        bool continued = false;
        for (int guard = 0; guard < 1000; ++guard) {
            const uint32_t st = ch2_GetVectorNoScale(ctx, layer, &f, &v, &data);
            EXPECT_FALSE(ch2_IsError(st)) << std::hex << st;
            if (ch2_IsError(st)) break;
            for (int i = continued ? 2 : 0; i + 1 < data.count; i += 2)
                segments.back().emplace_back(data.data[i], data.data[i + 1]);
            continued = st == CH2_MORE_DATA;
            if (st == CH2_SUCCESS && layer->walkState == 3) break;
            if (!continued) segments.emplace_back();  // a segment ended
        }
        return segments;
    }

    // What the walk should give for a feature the writer wrote.
    Walked Expect(const ChartSpec& spec, const ChartLayout& layout, int map, int layer, int feature,
                  int element = -1) const {
        const Feature& f = spec.maps[map].layers[layer].features[feature];
        const FeatureLayout& fl = layout.maps[map].layers[layer].features[feature];
        Walked w;
        w.mapNumber = spec.maps[map].number;
        w.layerCode = spec.maps[map].layers[layer].code;
        w.recordType = f.type;
        w.featureOffset = fl.offset;
        w.elementOffset = element > 0 ? fl.elements[static_cast<size_t>(element)] : 0;
        const SegmentList& segs =
            element >= 0 ? f.elements[static_cast<size_t>(element)].seg1 : f.seg1;
        if (HasGeometry(f.type)) {
            for (const Segment& s : segs)
                w.segments.push_back(spec.coords[static_cast<size_t>(s.coord)].points());
        } else if (element >= 0) {
            w.x = f.origin.x + f.elements[static_cast<size_t>(element)].dx;
            w.y = f.origin.y + f.elements[static_cast<size_t>(element)].dy;
        } else {
            w.x = f.x;
            w.y = f.y;
        }
        return w;
    }

    static std::vector<Points> ToViewPixels(const MapToView_tag& t,
                                            const std::vector<Points>& segments) {
        std::vector<Points> out;
        for (const Points& s : segments) {
            Points p;
            for (const auto& [x, y] : s) {
                CH2_Point q{x, y};
                ch2_MapToViewTransform(&t, &q);
                p.emplace_back(q.x, q.y);
            }
            out.push_back(p);
        }
        return out;
    }

    testsupport::TempDir tmp_;
    ChartSpec harbour_;
    ChartSpec dateLine_;
    ChartLayout harbourLayout_;
    ChartLayout dateLineLayout_;
    MapDirectory2_tag dirs_[2]{};
    int ids_[2] = {-1, -1};
};

std::vector<uint16_t> MapNumbers(const std::vector<MapSelect_tag>& selection,
                                 const MapDirectory2_tag* dirs) {
    std::vector<uint16_t> numbers;
    for (const MapSelect_tag& m : selection)
        numbers.push_back(dirs[m.directoryIndex].entries[m.mapIndex].mapNumber);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TEST_F(ChartWalkE2E, ViewOverTwoMaps_ReturnsExactlyTheFeaturesAndPointsInTheView) {
    // 100 km square from (150 km, 20 km): map 1 (level 3) covers it, map 2
    // (level 7) its eastern half; the map far away is no candidate.
    const ViewExtents2_tag view = View(150000, 20000);
    const std::vector<MapSelect_tag> selection = Select(view);
    ASSERT_EQ(MapNumbers(selection, dirs_), (std::vector<uint16_t>{1, 2}));

    const ChartSpec& s = harbour_;
    const ChartLayout& l = harbourLayout_;
    for (const MapSelect_tag& m : selection) {
        const uint16_t number = dirs_[m.directoryIndex].entries[m.mapIndex].mapNumber;
        SCOPED_TRACE(number);
        std::vector<uint8_t> layers;
        MapToView_tag t{};
        const std::vector<Walked> walked = WalkMap(m, view, &layers, &t);
        if (number == 1) {
            // The layer after the metre box lies outside the view and is
            // passed over; in the line layer the pixel box hides the line it
            // covers; grouped points outside the view are left out.
            EXPECT_EQ(layers, (std::vector<uint8_t>{kPointLayer, kLineLayer, kAreaLayer}));
            const std::vector<Walked> expected = {
                Expect(s, l, 0, 0, 0),    Expect(s, l, 0, 0, 2), Expect(s, l, 0, 0, 3, 1),
                Expect(s, l, 0, 0, 3, 2), Expect(s, l, 0, 1, 0), Expect(s, l, 0, 1, 4, 0),
                Expect(s, l, 0, 1, 4, 1), Expect(s, l, 0, 2, 0),
            };
            EXPECT_EQ(walked, expected);
            // The long line of the grouped record came in more than one chunk.
            ASSERT_EQ(walked.size(), expected.size());
            EXPECT_EQ(walked[5].segments.at(0).size(), 100u);
            EXPECT_EQ(walked[6].segments.size(), 2u);
            // Map units are view pixels here, shifted by the view's corner.
            EXPECT_EQ(ToViewPixels(t, walked[4].segments),
                      (std::vector<Points>{{{10, 10}, {20, 10}, {30, 30}}}));
        } else {
            EXPECT_EQ(layers, (std::vector<uint8_t>{kPointLayer, kLineLayer}));
            // The line leaving the view to the east comes whole.
            const std::vector<Walked> expected = {Expect(s, l, 1, 0, 0), Expect(s, l, 1, 1, 0)};
            EXPECT_EQ(walked, expected);
        }
    }
}

TEST_F(ChartWalkE2E, ViewAcrossTheDateLine_ReturnsTheFeaturesOnBothSides) {
    // 60 km west to 40 km east of 180 degrees. Map 11 crosses the line, map
    // 12 ends west of it (20 km into the view), map 13 starts 10 km east of it.
    const ViewExtents2_tag view = View(kHalf - 60000, 0);
    const std::vector<MapSelect_tag> selection = Select(view);
    ASSERT_EQ(MapNumbers(selection, dirs_), (std::vector<uint16_t>{11, 12, 13}));

    const ChartSpec& s = dateLine_;
    const ChartLayout& l = dateLineLayout_;
    // Points east of the line come back on the view's copy of the axis, one
    // circumference east of where they were written.
    auto east = [](Walked w) {
        w.x += kCircumference;
        return w;
    };
    for (const MapSelect_tag& m : selection) {
        const uint16_t number = dirs_[m.directoryIndex].entries[m.mapIndex].mapNumber;
        SCOPED_TRACE(number);
        std::vector<uint8_t> layers;
        MapToView_tag t{};
        const std::vector<Walked> walked = WalkMap(m, view, &layers, &t);
        if (number == 11) {
            EXPECT_EQ(layers, (std::vector<uint8_t>{kLineLayer, kAreaLayer, kPointLayer}));
            const std::vector<Walked> expected = {
                Expect(s, l, 0, 0, 0),    Expect(s, l, 0, 1, 0),    east(Expect(s, l, 0, 2, 0)),
                Expect(s, l, 0, 2, 1),    Expect(s, l, 0, 2, 3, 0), Expect(s, l, 0, 2, 3, 1),
                Expect(s, l, 0, 2, 3, 2),
            };
            EXPECT_EQ(walked, expected);
            ASSERT_FALSE(walked.empty());
            // The line over 180 degrees is drawn without a jump.
            EXPECT_EQ(ToViewPixels(t, walked[0].segments),
                      (std::vector<Points>{{{50, 50}, {70, 50}, {70, 60}}}));
        } else if (number == 12) {
            EXPECT_EQ(layers, (std::vector<uint8_t>{kPointLayer, kLineLayer}));
            const std::vector<Walked> expected = {Expect(s, l, 1, 0, 0), Expect(s, l, 1, 1, 0)};
            EXPECT_EQ(walked, expected);
            ASSERT_EQ(walked.size(), 2u);
            EXPECT_EQ(ToViewPixels(t, walked[1].segments),
                      (std::vector<Points>{{{5, 10}, {15, 20}}}));
        } else {
            // The metre box east of the line meets the view: its layer is kept.
            EXPECT_EQ(layers, (std::vector<uint8_t>{kLineLayer, kPointLayer}));
            const std::vector<Walked> expected = {Expect(s, l, 2, 1, 0),
                                                  east(Expect(s, l, 2, 2, 0))};
            EXPECT_EQ(walked, expected);
            ASSERT_FALSE(walked.empty());
            EXPECT_EQ(ToViewPixels(t, walked[0].segments),
                      (std::vector<Points>{{{75, 5}, {90, 25}}}));
        }
    }
}

TEST_F(ChartWalkE2E, ViewAwayFromEveryMap_SelectsNothing) {
    const ViewExtents2_tag view = View(-10000000, 0);
    MapContext2_tag ctx{};
    ctk2r_InitMapContext(&ctx, 100, 100);
    auto selection = std::make_unique<MapSelect_tag[]>(16);
    int count = 16;
    EXPECT_EQ(cq_SelectMaps(&ctx, dirs_, 2, &view, selection.get(), &count), CQ_NOTHING_SELECTED);
    EXPECT_EQ(count, 0);
}

// The drawing's own path: the chart registry adds the files for a view and
// hands out its map-directory list; selection and walk over that list give
// the same maps and the same features as over directories loaded by hand.
TEST_F(ChartWalkE2E, ChartsAddedThroughTheRegistry_SelectAndWalkTheSameFeatures) {
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    Orvane::OrvContext context;
    ASSERT_GE(registry.AddChart(context, UNI::String((tmp_ / "harbour.qz2").string()), 1,
                                Orvane::DataOrigin::Installed, false),
              0);
    ASSERT_GE(registry.AddChart(context, UNI::String((tmp_ / "dateline.qz2").string()), 1,
                                Orvane::DataOrigin::Installed, false),
              0);
    MapDirectory2_tag* list = nullptr;
    int count = 0;
    ASSERT_TRUE(context.GetMapDirectoryList(0, nullptr, 0, 0, &list, &count, false));
    ASSERT_EQ(count, 2);

    for (const ViewExtents2_tag& view : {View(kHalf - 60000, 0), View(150000, 20000)}) {
        const std::vector<MapSelect_tag> byHand = Select(view);
        MapContext2_tag ctx{};
        ctk2r_InitMapContext(&ctx, view.screenWidth, view.screenHeight);
        auto selection = std::make_unique<MapSelect_tag[]>(16);
        int selected = 16;
        ASSERT_EQ(cq_SelectMaps(&ctx, list, count, &view, selection.get(), &selected), CH2_OK);
        const std::vector<MapSelect_tag> viaRegistry(selection.get(), selection.get() + selected);
        ASSERT_EQ(MapNumbers(viaRegistry, list), MapNumbers(byHand, dirs_));

        for (const MapSelect_tag& m : viaRegistry) {
            const uint16_t number = list[m.directoryIndex].entries[m.mapIndex].mapNumber;
            SCOPED_TRACE(number);
            const auto same =
                std::find_if(byHand.begin(), byHand.end(), [&](const MapSelect_tag& h) {
                    return dirs_[h.directoryIndex].entries[h.mapIndex].mapNumber == number;
                });
            ASSERT_NE(same, byHand.end());
            std::vector<uint8_t> layersA, layersB;
            MapToView_tag ta{}, tb{};
            const std::vector<Walked> walked = WalkMap(m, view, &layersA, &ta, list);
            EXPECT_FALSE(walked.empty());
            EXPECT_EQ(walked, WalkMap(*same, view, &layersB, &tb));
            EXPECT_EQ(layersA, layersB);
        }
    }
    registry.ClearForTests();
}

}  // namespace
