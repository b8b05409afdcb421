// The demo chart set as the build wrote it, read back through the chart
// library the way the drawing reads a chart: every map's layers and features,
// the land rings, where soundings and buoys lie, the coastline against the
// committed geometry, the thinning from map to map, the port's tide station;
// and the writer's own promises (same bytes twice, the tile's name, the
// geometry grammar's errors).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/ch2_blue_pages_dir.h"
#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_port_queries.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_chart_types.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/orv_data_origin.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/foundation/formats/orv_coverage.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "tools/demochart/demo_chart_set.h"
#include "tools/demochart/demo_geometry.h"

using namespace demochart;

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

// Reads the bytes unformatted, so nothing is skipped or translated. A path that cannot be opened
// gives an empty vector rather than an error, and a byte comparison with a non-empty expected file
// then fails.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// The conversion hands back latitude first, while GeoPoint is filled longitude first, so the two
// swap places here. Takes map metres, not map pixels: pixel coordinates must be scaled and moved
// to the map's corner before they come in.
GeoPoint ToGeo(int32_t x, int32_t y) {
    double lat = 0, lon = 0;
    Orvane::OrvGeoPoint(x, y).ToLatLon(lat, lon);
    return {lon, lat};
}

// One feature as the walk returns it.
struct Walked {
    // Both codes come from the feature itself; tests tell features apart by cls, while the layer
    // code says which chain entry carried it.
    uint8_t layerCode = 0;
    uint8_t cls = 0;
    int32_t x = 0, y = 0;          // points, map metres
    float value = 0;               // soundings
    std::vector<Points> segments;  // lines and areas, map pixels
    std::string name;              // the OBJNAM text, when the class has one
    // Stays 0 when the feature has no display-control attribute, a number no map's inclusive level
    // span can equal, so a missing attribute fails the annotation test.
    int displayLevels = 0;         // entries of "dspcnt" (annotations)
};

// Fixture over the one generated chart tile. SetUp registers the tile in the chart cache and loads
// its map directory; Walk then turns a map into plain data through ViewOf, VectorsOf and NameOf,
// so that the tests compare values and need not touch the library's contexts or locks.
class DemoCharts : public ::testing::Test {
protected:
    // The cache is started once for the whole suite and shared by its tests; each test adds its
    // own chart in SetUp and removes it in TearDown, so none of them depends on another's chart
    // id.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    // The steps build on each other: the chart must be in the cache before its id can be used to
    // load the directory. A failed ASSERT ends SetUp and skips the test body, but TearDown still
    // runs, so the members must hold usable defaults from the start.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadDemoGeometry(QUENMAR_DEMO_GEOMETRY, &geometry_, &error)) << error;
        // The search is recursive because the tile lies one folder further down, in a folder named
        // for its grid row.
        for (const auto& e : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(QUENMAR_DEMO_CHARTS_DIR) / "T32")) {
            if (e.path().extension() == ".qz2") {
                charts_.push_back(e.path());
            }
        }
        // More than one tile would leave open which chart charts_[0] is, and every test works on
        // that one.
        ASSERT_EQ(charts_.size(), 1u);
        {
            // The inner block limits the lock to the registration; it is released before the
            // directory is loaded below.
            ChartCacheLock lock(ch2_ChartCache());
            id_ = add_chart(ch2_ChartCache(), charts_[0].c_str());
        }
        // Zero is a valid id, so the test is against negative values, and -1 serves as "no chart"
        // in id_.
        ASSERT_GE(id_, 0);
        RecordContext2_tag chart{};
        chart.pos.chartId = static_cast<uint32_t>(id_);
        ch2_ClearMapDirectory(&dir_);
        int n = 0;
        ASSERT_EQ(ch2_LoadMapDirectory(&chart, &dir_, &n), CH2_SUCCESS);
        // Equal counts let the tests use one index for both dir_.entries and kDemoMaps, as Pixel
        // and the level checks do. ASSERT matters here, since a shorter table would otherwise be
        // read past its end.
        ASSERT_EQ(n, static_cast<int>(std::size(kDemoMaps)));
    }

    void TearDown() override {
        // The directory goes before the chart it was loaded from. When SetUp stopped early, dir_
        // is still in its zeroed state.
        ch2_FreeMapDirectory(&dir_);
        ChartCacheLock lock(ch2_ChartCache());
        // Skips the removal when SetUp failed before or while adding the chart and id_ is still
        // negative.
        if (id_ >= 0) {
            remove_chart_by_id(ch2_ChartCache(), id_);
        }
    }

    // The whole of map `index` at a range its zoom range draws natively.
    ViewExtents2_tag ViewOf(int index) const {
        const MapHeader2_tag& m = dir_.entries[index];
        ViewExtents2_tag v{};
        // The corners are the map's own, so the view filter used in Walk has the whole map in view
        // and does not thin the features the tests count.
        v.corners = ViewCorners_tag{m.x1, m.y1, m.x2, m.y2};
        v.screenWidth = 1000;
        v.screenHeight = 800;
        // Map metres per screen pixel, taken from the width alone: a map 50,000 m wide on the 1000
        // pixel screen gives 50. It must follow screenWidth if that changes.
        v.resolution = static_cast<float>(m.x2 - m.x1) / 1000.0f;
        // Two to the power of mapLevel - 3: level 3 gives a range of 1, level 5 gives 4, level 2
        // gives 0.5.
        v.range = std::ldexp(1.0f, static_cast<int>(m.mapLevel) - 3);  // range level = mapLevel
        return v;
    }

    // Every layer of the map with its features, in chain order.
    std::vector<std::pair<uint8_t, std::vector<Walked>>> Walk(int index) {
        // Two nested walks, layers outside and features inside. A layer without features still
        // gets an entry with an empty list, which is how a test can notice it.
        std::vector<std::pair<uint8_t, std::vector<Walked>>> out;
        const ViewExtents2_tag view = ViewOf(index);
        MapContext2_tag ctx{};
        ctk2r_InitMapContext(&ctx, view.screenWidth, view.screenHeight);
        // EXPECT instead of ASSERT, here and below, because ASSERT can only return from a function
        // without a result.
        EXPECT_EQ(cq_SetupView(&ctx, &dir_, &view, index), CH2_SUCCESS);
        layercontext2_tag layer{};
        // The first call starts the layer chain and the later ones, with first at 0, go on from
        // what the layer context holds, so ctx and layer must outlive the loop. The limit of 100
        // layers keeps a chain that never ends from hanging the test.
        for (int first = 1; out.size() < 100; first = 0) {
            // Taken anew for each layer and held through all its features, vectors and names,
            // since the calls inside, NameOf among them, rely on the caller's lock.
            ChartCacheLock lock(ch2_ChartCache());
            const uint32_t ls = ch2_GetLayer(&ctx, &layer, first);
            if (ls != CH2_SUCCESS) {
                // The end of the chain has a status of its own. Any other one fails the test, but
                // the loop still ends and the layers read so far are returned.
                EXPECT_EQ(ls, CH2_END_OF_LAYERS);
                break;
            }
            // The reference points into the last element of out and stays valid through the
            // feature loop, because out grows only at the next layer.
            auto& features = out.emplace_back(layer.layerCode, std::vector<Walked>{}).second;
            // Zeroed for each layer, so that the feature walk starts afresh there instead of
            // continuing from the previous layer.
            featurecontext2_tag f{};
            for (;;) {
                const uint32_t fs =
                    ch2_GetFeature(&ctx, &layer, &f, CH2_FILTER_VIEW | CH2_NO_SCALE);
                if (fs != CH2_SUCCESS) {
                    EXPECT_EQ(fs, CH2_END_OF_FEATURES);
                    break;
                }
                Walked w;
                w.layerCode = f.layerCode;
                w.cls = f.cls;
                w.x = f.x;
                w.y = f.y;
                w.value = f.value;
                // Vectors are read for these two record types only. Other features keep an empty
                // segment list, which the ring test rejects for land and depth areas.
                if (f.recordType == 24 || f.recordType == 32) {
                    w.segments = Vectors(&ctx, &layer, f);
                }
                w.name = NameOf(f);
                // The count is read only once the lookup has succeeded and the kind says that the
                // value is a display control; for another kind the value would mean something
                // else.
                AttributeInfo_tag control{};
                if (ch2_GetSpecificAttribute(id_, &f, &control, Attribute("dspcnt")) ==
                        CH2_SUCCESS &&
                    control.kind == kAttrKindDisplayControl) {
                    w.displayLevels = static_cast<int>(control.value.count);
                }
                features.push_back(std::move(w));
            }
        }
        return out;
    }

    static int Attribute(const char* acronym) { return GetAttributeCodeNumberFromText(acronym); }

    // The feature's name as the chart's texts give it; empty without one.
    // Called inside the cache lock.
    std::string NameOf(const featurecontext2_tag& f) const {
        AttributeInfo_tag name{};
        // A feature without the attribute is an ordinary case, as is one whose value is not a text
        // id; both give an empty name and no failure.
        if (ch2_GetSpecificAttribute(id_, &f, &name, Attribute("OBJNAM")) != CH2_SUCCESS ||
            name.kind != kAttrKindTextId) {
            return {};
        }
        auto resources = std::make_unique<ResourceContext2_tag>();
        ctk2r_InitResourceContext(resources.get());
        // The plain variant without "WithLock" is used because Walk already holds the cache lock.
        // The chart information tests, which hold none, call the locking variants.
        if (ctk2r_LoadResourceContext(resources.get(), id_, nullptr) != CH2_SUCCESS) return {};
        char text[200] = {};
        // Goes in as the room for text, 199 bytes, which leaves the last zero byte untouched, and
        // comes back as the length of the name, from which the string is built.
        unsigned short length = sizeof text - 1;
        if (ch2_GetUTF8ResourceText(static_cast<int>(name.value.uinteger), resources.get(), text,
                                    &length) != CH2_SUCCESS) {
            return {};
        }
        return std::string(text, length);
    }

    // One point list per segment; a chunk after a full one repeats its
    // last point first.
    static std::vector<Points> Vectors(MapContext2_tag* ctx, layercontext2_tag* layer,
                                       const featurecontext2_tag& f) {
        // Keeps the fixture's own name for the walk; the work is in VectorsOf, which is public
        // because the WorldOverview fixture does not derive from this one and needs it too.
        return VectorsOf(ctx, layer, f);
    }

public:
    static std::vector<Points> VectorsOf(MapContext2_tag* ctx, layercontext2_tag* layer,
                                         const featurecontext2_tag& f) {
        // Starts with one empty segment so that back() is valid before the first chunk arrives.
        std::vector<Points> segments(1);
        vectorcontext2_tag v{};
        mapdata2_tag data{};
        // True when the chunk before ended with CH2_MORE_DATA, meaning that the next one carries
        // on the same segment.
        bool continued = false;
        // Bounds the number of calls, so that a walk that never reports its end cannot hang the
        // test.
        for (int guard = 0; guard < 100000; ++guard) {
            const uint32_t st = ch2_GetVectorNoScale(ctx, layer, &f, &v, &data);
            EXPECT_FALSE(ch2_IsError(st)) << std::hex << st;
            // An error ends the walk, since the state it leaves in v is no basis for another call;
            // the points gathered until then are still returned.
            if (ch2_IsError(st)) {
                break;
            }
            // count is in single values, two to a point, so a count of 6 is three points. After a
            // chunk ending in (9,3) with more to come, the next one begins with (9,3) again;
            // starting at 2 steps over it, and (9,3), (12,4) adds only (12,4). Without that each
            // join would double a point.
            for (int i = continued ? 2 : 0; i + 1 < data.count; i += 2) {
                segments.back().emplace_back(data.data[i], data.data[i + 1]);
            }
            continued = st == CH2_MORE_DATA;
            // Success by itself only closes a segment; together with this walk state it closes the
            // feature. The test stands before the new segment is opened, so a normal end adds no
            // empty one.
            if (st == CH2_SUCCESS && layer->walkState == 3) {
                break;
            }
            // The segment is complete, so the next chunk's points go into a new list. With more
            // data to come the current list stays open.
            if (!continued) {
                segments.emplace_back();
            }
        }
        // Drops a segment that was opened but never filled. A feature without any points therefore
        // gives an empty list and not one empty segment.
        while (!segments.empty() && segments.back().empty()) {
            segments.pop_back();
        }
        return segments;
    }

protected:
    // Map pixels of a committed point in map `index`.
    std::pair<int32_t, int32_t> Pixel(int index, const GeoPoint& g) const {
        const MapHeader2_tag& m = dir_.entries[index];
        Orvane::OrvGeoPoint p;
        // Only records the failure, as this function returns a value; the result is then of no
        // use, but the test is already marked as failed.
        EXPECT_TRUE(p.FromLatLon(g.lat, g.lon));
        const int32_t unit = kDemoMaps[index].unitM;
        // Rounds twice on purpose of the grid: first to whole metres, then to pixels from the
        // map's corner. With x1 = 1000, a unit of 2 and p.x = 1002.6 the first rounding gives 1003
        // and the second turns 1.5 into 2; a single rounding of 1.3 would give 1. The unit is made
        // a double because whole-number division would cut 1.5 to 1 before the rounding.
        return {static_cast<int32_t>(std::lround((std::lround(p.x) - m.x1) / double(unit))),
                static_cast<int32_t>(std::lround((std::lround(p.y) - m.y1) / double(unit)))};
    }

    static int Class(const char* acronym) { return GetS57CodeNumberFromText(acronym); }
    // The layer code depends on the geometry type as well as on the class: the callers pass 1 for
    // lines such as COALNE and 2 for areas such as LNDARE. Narrowed to eight bits to match the
    // code in the layer context.
    static uint8_t Layer(const char* acronym, int type) {
        return static_cast<uint8_t>(GetS57CodeLayerNumberFromText(acronym, type));
    }

    DemoGeometry geometry_;
    std::vector<std::filesystem::path> charts_;
    int id_ = -1;
    MapDirectory2_tag dir_{};
};

TEST_F(DemoCharts, EveryLayerOfEveryMapHasFeatures_AndZoomingOutThinsThem) {
    // The largest value there is, so the first map passes the comparison and sets the mark for the
    // next.
    size_t previous = SIZE_MAX;
    for (int i = 0; i < dir_.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dir_.entries[i].mapLevel, kDemoMaps[i].mapLevel);
        EXPECT_EQ(dir_.entries[i].upperLevel, kDemoMaps[i].upperLevel);
        const auto layers = Walk(i);
        std::map<uint8_t, size_t> byCode;
        size_t total = 0;
        for (const auto& [code, features] : layers) {
            EXPECT_FALSE(features.empty()) << "layer " << int(code);
            // Adds up, because nothing here requires a layer code to appear only once in a map's
            // chain.
            byCode[code] += features.size();
            total += features.size();
        }
        // Land, coastline and depth areas at every zoom.
        for (uint8_t code :
             {Layer("LNDARE", 2), Layer("COALNE", 1), Layer("DEPARE", 2), Layer("DEPCNT", 1)}) {
            // Looking up a missing code creates it with 0, so an absent layer shows as a failed
            // expectation.
            EXPECT_GT(byCode[code], 0u) << int(code);
        }
        std::printf("map %u (range levels %u-%u): %zu features in %zu layers\n",
                    dir_.entries[i].mapNumber, dir_.entries[i].mapLevel, dir_.entries[i].upperLevel,
                    total, layers.size());
        // Strictly fewer features than the map before, so this depends on the maps standing in
        // kDemoMaps from the most detailed to the coarsest.
        EXPECT_LT(total, previous);
        previous = total;
    }
    // The harbour map carries everything.
    std::map<int, size_t> classes;
    // Counted by class and not by layer, over all layers of map 0.
    for (const auto& [code, features] : Walk(0)) {
        for (const Walked& w : features) {
            ++classes[w.cls];
        }
    }
    for (const char* cls : {"LNDARE", "COALNE", "DEPARE", "DEPCNT", "SOUNDG", "BOYLAT", "BOYCAR",
                            "LIGHTS", "annota"}) {
        EXPECT_GT(classes[Class(cls)], 0u) << cls;
    }
}

// The names are text annotations, the features the drawer writes names from:
// each carries its name and one display entry for every level of its map.
TEST_F(DemoCharts, NamesAreAnnotationsWithTheirTextAndAnEntryForEveryLevelOfTheirMap) {
    for (int i = 0; i < dir_.count; ++i) {
        SCOPED_TRACE(i);
        // Both end levels count: a map for levels 4 to 6 needs three display entries.
        const int levels =
            static_cast<int>(dir_.entries[i].upperLevel - dir_.entries[i].mapLevel + 1);
        std::vector<std::string> names;
        for (const auto& [code, features] : Walk(i)) {
            for (const Walked& w : features) {
                // Only annotations are checked here; other features may have a name too, or none.
                if (w.cls != Class("annota")) continue;
                names.push_back(w.name);
                EXPECT_EQ(w.displayLevels, levels) << w.name;
            }
        }
        EXPECT_FALSE(names.empty());
        if (i == 0) {
            // An exact count for the harbour map, so adding or removing a place name there means
            // changing this number as well.
            EXPECT_EQ(names.size(), 19u);
            for (const char* name : {"Golden Gate", "Alcatraz Island", "Sausalito"}) {
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
            }
        }
    }
}

TEST_F(DemoCharts, LandAreasAreClosedRings_SoundingsAndBuoysLieInWater) {
    for (int i = 0; i < dir_.count; ++i) {
        SCOPED_TRACE(i);
        for (const auto& [code, features] : Walk(i)) {
            for (const Walked& w : features) {
                if (w.cls == Class("LNDARE") || w.cls == Class("DEPARE")) {
                    // An area whose vectors could not be read must not pass merely because the
                    // loop below has no rings to look at.
                    ASSERT_FALSE(w.segments.empty());
                    for (const Points& ring : w.segments) {
                        // The smallest closed ring is a triangle with its first point repeated,
                        // four points. The check also has to come before front() and back(), which
                        // need a point to be there.
                        ASSERT_GE(ring.size(), 4u);
                        EXPECT_EQ(ring.front(), ring.back());
                    }
                } else if (w.cls == Class("SOUNDG")) {
                    // Compared with the committed land outlines and not with the land drawn in the
                    // same map, so every map's soundings are held to the same shore.
                    EXPECT_FALSE(InsideAreas(geometry_, "land", ToGeo(w.x, w.y)))
                        << w.x << "," << w.y;
                    EXPECT_GT(w.value, 0.0f);
                    // The demo's own limit, much tighter than the 0 to 800 m the geometry grammar
                    // accepts.
                    EXPECT_LE(w.value, 50.0f);
                } else if (w.cls == Class("BOYLAT") || w.cls == Class("BOYCAR")) {
                    EXPECT_FALSE(InsideAreas(geometry_, "land", ToGeo(w.x, w.y)))
                        << w.x << "," << w.y;
                }
            }
        }
    }
}

TEST_F(DemoCharts, HarbourCoastlineIsTheCommittedGeometry) {
    // The expected outlines are worked out from the geometry alone, one list for each coast line
    // in file order. Order and direction count too, as whole lists are compared.
    std::vector<Points> expected;
    for (const Line& l : geometry_.lines) {
        if (l.kind != "coast") {
            continue;
        }
        Points p;
        for (const GeoPoint& g : l.points) {
            const auto px = Pixel(0, g);
            // Neighbouring points can round to the same pixel and are kept once: (3,4), (3,4),
            // (4,4) becomes (3,4), (4,4). Only direct repeats go, so a line that returns to an
            // earlier pixel keeps both visits.
            if (p.empty() || p.back() != px) {
                p.push_back(px);
            }
        }
        expected.push_back(p);
    }
    std::vector<Points> walked;
    for (const auto& [code, features] : Walk(0)) {
        for (const Walked& w : features) {
            if (w.cls == Class("COALNE")) {
                // Segments of all coastline features are strung together, so how the chart divides
                // the lines among features does not matter, only their sequence.
                walked.insert(walked.end(), w.segments.begin(), w.segments.end());
            }
        }
    }
    // Two empty lists would compare equal, so the geometry must have given at least one coast
    // line.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(walked, expected);
}

TEST_F(DemoCharts, ChartInformationSaysTheDepthsAreGeneratedAndNotForNavigation) {
    EChartInfo2_tag info{};
    ASSERT_EQ(ch2_ChartInfo(static_cast<uint32_t>(id_), &info), CH2_SUCCESS);
    auto resources = std::make_unique<ResourceContext2_tag>();
    ctk2r_InitResourceContext(resources.get());
    // No cache lock is held in this test, hence the locking variants of the resource calls.
    ASSERT_EQ(ctk2r_LoadResourceContextWithLock(resources.get(), id_, nullptr), CH2_SUCCESS);
    char text[256] = {};
    unsigned short length = sizeof text - 1;
    ASSERT_EQ(ch2_GetUTF8ResourceTextWithLock(info.nameTextId, resources.get(), text, &length),
              CH2_SUCCESS);
    // Built up to the first zero byte; the buffer starts zeroed and its last byte is kept out of
    // the length passed in.
    const std::string name(text);
    // Looks for three phrases and not for the whole title, so the wording around them can change
    // while the warning must stay.
    EXPECT_NE(name.find("San Francisco Bay"), std::string::npos) << name;
    EXPECT_NE(name.find("generated depths"), std::string::npos) << name;
    EXPECT_NE(name.find("not for navigation"), std::string::npos) << name;
}

TEST_F(DemoCharts, PortOffersTheSanFranciscoTideStation) {
    BluePagesDirectory_tag directory{};
    // The calls form a chain: the directory gives the address, the address is set in the freshly
    // reset table, and only then is the table read. The tide queries further down work on that
    // filled table.
    ASSERT_EQ(ch2_LoadBluePagesDirectory(id_, &directory), CH2_SUCCESS);
    int address = 0;
    ASSERT_EQ(ch2_GetBluePagesAddress(&directory, &address, 1), CH2_SUCCESS);
    auto table = std::make_unique<tag_BPTable>();
    bp_ResetBPTable(table.get());
    bp_SetBluePagesStatus(table.get(), 2, address);
    ASSERT_EQ(bp_ReadBPTableAddr(table.get(), id_), BP_OK);
    bp_SetLanguageWithLock(table.get(), 1);
    EXPECT_EQ(table->ports.count, 1);

    // Heights of a day against mean lower low water: the constants' mean
    // level is 0.95 m and the range about 1.8 m.
    float lowest = 100, highest = -100;
    for (uint32_t hour = 0; hour < 24; ++hour) {
        // The hour sits in the ten-thousands of the time value: 7 becomes 70000 and 23 becomes
        // 230000, on the full hour.
        const ut_datetime_tag when{150624, hour * 10000};
        TideSample_tag sample{};
        // Stops at the first hour that fails, because an unfilled sample would otherwise enter the
        // extremes as height 0.
        ASSERT_EQ(tc_GetTideByPortName(table.get(), "San Francisco", &when, &sample), TC_OK)
            << hour;
        lowest = std::min(lowest, sample.height);
        highest = std::max(highest, sample.height);
    }
    // The mean of 0.95 m and half the range, 0.9 m, put the day between about 0.05 m and 1.85 m.
    // The limits leave some 0.8 m on either side, as the range differs from day to day and hourly
    // samples can miss the turn of the tide.
    EXPECT_GT(lowest, -0.8f);
    EXPECT_LT(highest, 2.6f);
    // Catches a curve that is flat or nearly so, which would pass both limits above.
    EXPECT_GT(highest - lowest, 0.8f);
}

// Installed charts reach the drawing through the registry: it takes the
// tile with its port-services section and reads the extents from the chart.
TEST_F(DemoCharts, RegistryLoadsTheTileWithItsPortSection) {
    // The registry is one object for the whole process, so what this test adds has to be released
    // and cleared at its end or later tests would find it.
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    Orvane::OrvContext context;
    const int handle =
        registry.AddChart(context, UNI::String(charts_[0].string()),
                          Orvane::OrvChart::kDataVector | Orvane::OrvChart::kDataPortSection,
                          Orvane::DataOrigin::Installed, false);
    ASSERT_GE(handle, 0);
    // Both kinds of file are looked up under the one handle that AddChart returned, which shows
    // that the port section was taken along with the chart.
    EXPECT_GE(registry.GetChartHandle(context, handle, Orvane::kFileTypeChart), 0);
    EXPECT_GE(registry.GetChartHandle(context, handle, Orvane::kFileTypePortSection), 0);
    Orvane::OrvGeoPoint southWest, northEast, expectedSouthWest, expectedNorthEast;
    ASSERT_TRUE(registry.ChartExtents(context, handle, southWest, northEast));
    ASSERT_TRUE(expectedSouthWest.FromLatLon(geometry_.south, geometry_.west));
    ASSERT_TRUE(expectedNorthEast.FromLatLon(geometry_.north, geometry_.east));
    // A metre of tolerance, because the chart's corners and the corners converted from the
    // geometry may be rounded differently.
    EXPECT_NEAR(southWest.x, expectedSouthWest.x, 1.0);
    EXPECT_NEAR(southWest.y, expectedSouthWest.y, 1.0);
    EXPECT_NEAR(northEast.x, expectedNorthEast.x, 1.0);
    EXPECT_NEAR(northEast.y, expectedNorthEast.y, 1.0);
    registry.ReleaseChart(context, handle);
    registry.ClearForTests();
}

// The tile lies where its name puts it, and the coverage lists its cell.
TEST_F(DemoCharts, TileIsNamedForItsCellAndCovered) {
    int row = -1, column = -1;
    // Row and column come back through the pointers and are the reference for the folder name and
    // the coverage lookup below. They start at -1 so that values left unset would show.
    const std::string name = TileName(1, geometry_.south, geometry_.west, &row, &column);
    EXPECT_EQ(charts_[0].filename().string(), name + ".qz2");
    EXPECT_EQ(charts_[0].parent_path().filename().string(), std::to_string(row));
    EXPECT_EQ(charts_[0].parent_path().parent_path().filename().string(), "T32");

    Orvane::OrvCoverage coverage("T32");
    const std::string path = std::string(QUENMAR_DEMO_CHARTS_DIR) + "/T32/coverage.xml";
    ASSERT_TRUE(coverage.Load(UNI::String(path), UNI::String("T32")));
    EXPECT_EQ(coverage.IsPresent(static_cast<uint64_t>(row), static_cast<uint64_t>(column)),
              Orvane::OrvCoverage::CellCovered);
    // The neighbour one column east must be absent, otherwise a coverage that reports every cell
    // as covered would pass too.
    EXPECT_EQ(coverage.IsPresent(static_cast<uint64_t>(row), static_cast<uint64_t>(column + 1)),
              Orvane::OrvCoverage::CellNotCovered);
}

TEST_F(DemoCharts, WrittenTwice_TheSameBytesAsTheBuildWrote) {
    std::vector<DemoFile> first, second;
    std::string error;
    // Two builds in one process show whether the writer's output depends on anything but its
    // input; the comparison with the file on disk shows whether the build produced the same.
    ASSERT_TRUE(BuildDemoChartSet(geometry_, &first, &error)) << error;
    ASSERT_TRUE(BuildDemoChartSet(geometry_, &second, &error)) << error;
    // Has to stop the test on a mismatch, because the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].relativePath);
        EXPECT_EQ(first[i].relativePath, second[i].relativePath);
        EXPECT_EQ(first[i].bytes, second[i].bytes);
        EXPECT_EQ(ReadFile(std::filesystem::path(QUENMAR_DEMO_CHARTS_DIR) / first[i].relativePath),
                  first[i].bytes);
    }
}

// The world overview as the build wrote it, read back through the chart
// library and the registry the way a drawing context reads a basemap.
class WorldOverview : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        {
            ChartCacheLock lock(ch2_ChartCache());
            id_ = add_chart(ch2_ChartCache(), Path().c_str());
        }
        ASSERT_GE(id_, 0);
        RecordContext2_tag chart{};
        chart.pos.chartId = static_cast<uint32_t>(id_);
        ch2_ClearMapDirectory(&dir_);
        int n = 0;
        ASSERT_EQ(ch2_LoadMapDirectory(&chart, &dir_, &n), CH2_SUCCESS);
        // The directory adds to each map reaching round the globe a copy one
        // circumference east (for views past the antimeridian).
        for (int i = 0; i < n; ++i) {
            // A map starting at or beyond this easting is taken for one of the added copies. What
            // is kept is the position in the directory, so tests must reach the file's own maps
            // through maps_ and not by counting through dir_.entries.
            if (dir_.entries[i].x1 < 20038300) {
                maps_.push_back(i);
            }
        }
        ASSERT_EQ(maps_.size(), static_cast<size_t>(kWorldMapCount));
    }

    void TearDown() override {
        ch2_FreeMapDirectory(&dir_);
        ChartCacheLock lock(ch2_ChartCache());
        if (id_ >= 0) {
            remove_chart_by_id(ch2_ChartCache(), id_);
        }
    }

    static std::string Path() {
        // One place for the file's location, used for the cache, the registry and the byte
        // comparison alike.
        return (std::filesystem::path(QUENMAR_DEMO_CHARTS_DIR) / kWorldOverviewFile).string();
    }

    // The land rings of map `index` in map metres, as the drawing walks
    // them over a view of the whole map at its own range level.
    std::vector<std::vector<GeoPoint>> LandRings(int index) {
        // The index is a directory position as stored in maps_. The view is set up as in
        // DemoCharts::ViewOf, with the whole map in its corners, so no ring is left out for lying
        // outside it.
        const MapHeader2_tag& m = dir_.entries[index];
        ViewExtents2_tag view{};
        view.corners = ViewCorners_tag{m.x1, m.y1, m.x2, m.y2};
        view.screenWidth = 1000;
        view.screenHeight = 800;
        view.resolution = static_cast<float>(m.x2 - m.x1) / 1000.0f;
        view.range = std::ldexp(1.0f, static_cast<int>(m.mapLevel) - 3);
        MapContext2_tag ctx{};
        ctk2r_InitMapContext(&ctx, view.screenWidth, view.screenHeight);
        EXPECT_EQ(cq_SetupView(&ctx, &dir_, &view, index), CH2_SUCCESS);
        // Map numbers start at 1 and each resolution has two maps, so numbers 1 and 2 give entry
        // 0, and 3 and 4 give entry 1.
        const double unit = kWorldResolutions[(m.mapNumber - 1) / 2].unitM;
        std::vector<std::vector<GeoPoint>> rings;
        layercontext2_tag layer{};
        for (int first = 1;; first = 0) {
            // Held for one layer with its features and vectors, then released before the next.
            ChartCacheLock lock(ch2_ChartCache());
            if (ch2_GetLayer(&ctx, &layer, first) != CH2_SUCCESS) {
                break;
            }
            featurecontext2_tag f{};
            while (ch2_GetFeature(&ctx, &layer, &f, CH2_FILTER_VIEW | CH2_NO_SCALE) ==
                   CH2_SUCCESS) {
                if (f.cls != GetS57CodeNumberFromText("LNDARE")) {
                    continue;
                }
                for (const Points& ring : DemoCharts::VectorsOf(&ctx, &layer, f)) {
                    std::vector<GeoPoint>& out = rings.emplace_back();
                    for (const auto& [x, y] : ring) {
                        // Pixels become metres from the map's south-west corner before ToGeo: with
                        // x1 = 1000 and a unit of 50, pixel 3 lies at 1150. The cast drops
                        // fractions of a metre.
                        out.push_back(ToGeo(static_cast<int32_t>(m.x1 + x * unit),
                                            static_cast<int32_t>(m.y1 + y * unit)));
                    }
                }
            }
        }
        return rings;
    }

    // Wraps each ring in a land area of its own, so that rings read back from the chart are judged
    // by the same InsideAreas as the committed geometry.
    static bool Inside(const std::vector<std::vector<GeoPoint>>& rings, const GeoPoint& p) {
        DemoGeometry g;
        for (const auto& ring : rings) {
            g.areas.push_back(Area{"land", 0, 0, {ring}});
        }
        return InsideAreas(g, "land", p);
    }

    int id_ = -1;
    MapDirectory2_tag dir_{};
    std::vector<int> maps_;  // the directory's entries of the file's own maps, in file order
};

TEST_F(WorldOverview, MapsFollowTheDemoChartsCoarsestLevelAndReachTheWidestZoom) {
    for (int i = 0; i < kWorldMapCount; ++i) {
        SCOPED_TRACE(i);
        const MapHeader2_tag& m = dir_.entries[maps_[i]];
        EXPECT_EQ(m.mapNumber, i + 1);
        // Maps come in pairs of one resolution, so i / 2 picks the entry: 0 and 1 share the first,
        // 2 and 3 the second.
        EXPECT_EQ(m.mapLevel, kWorldResolutions[i / 2].mapLevel);
        EXPECT_EQ(m.upperLevel, kWorldResolutions[i / 2].upperLevel);
        // Index -1 from the end is the last, coarsest demo map. Starting above its upper level
        // keeps the two charts from claiming the same zoom level.
        EXPECT_GT(m.mapLevel, std::end(kDemoMaps)[-1].upperLevel);
        // West of the prime meridian, then east of it, edge to edge.
        EXPECT_LE(std::abs(i % 2 == 0 ? m.x2 : m.x1), 4096) << m.x1 << " " << m.x2;
    }
    // The chart library's widest range level is 15.
    EXPECT_EQ(dir_.upperLevel, 15u);
}

// Far from the demo area the overview still knows land from sea: points
// inland of far-away coasts are land at both resolutions, the open ocean is
// not.
TEST_F(WorldOverview, FarAwayCoastsAreLandAndTheOpenOceanIsNot) {
    struct Case {
        const char* where;
        GeoPoint at;
        bool land;
    };
    const Case kCases[] = {
        {"Honshu, Japan, near Tokyo Bay's shore", {139.9, 35.9}, true},
        {"central Australia", {134.0, -25.0}, true},
        {"Australia's coast near Sydney", {150.9, -33.8}, true},
        {"California near the demo area", {-121.5, 38.5}, true},
        {"Chile near Valparaiso", {-71.0, -33.2}, true},
        {"the central Pacific", {-150.0, 0.0}, false},
        {"the Tasman Sea", {160.0, -38.0}, false},
        {"Sagami Bay", {139.4, 35.1}, false},
    };
    for (int resolution = 0; resolution < kWorldMapCount / 2; ++resolution) {
        // The two maps of a resolution each hold one side of the prime meridian, so both are
        // needed: the Chilean point can only be in the western one, the Japanese only in the
        // eastern.
        auto rings = LandRings(maps_[2 * resolution]);
        const auto east = LandRings(maps_[2 * resolution + 1]);
        // Checked before the halves are joined, as one filled half would otherwise hide an empty
        // one.
        ASSERT_FALSE(rings.empty()) << resolution;
        ASSERT_FALSE(east.empty()) << resolution;
        rings.insert(rings.end(), east.begin(), east.end());
        for (const Case& c : kCases) {
            // The crude shore leaves small bays out.
            if (resolution == 1 && std::string(c.where) == "Sagami Bay") {
                // Only for the second, cruder resolution; the first one must still show the bay as
                // water.
                continue;
            }
            EXPECT_EQ(Inside(rings, c.at), c.land) << c.where << " at resolution " << resolution;
        }
    }
}

TEST_F(WorldOverview, ChartInformationSaysItIsNotForNavigation) {
    EChartInfo2_tag info{};
    ASSERT_EQ(ch2_ChartInfo(static_cast<uint32_t>(id_), &info), CH2_SUCCESS);
    auto resources = std::make_unique<ResourceContext2_tag>();
    ctk2r_InitResourceContext(resources.get());
    ASSERT_EQ(ctk2r_LoadResourceContextWithLock(resources.get(), id_, nullptr), CH2_SUCCESS);
    char text[256] = {};
    unsigned short length = sizeof text - 1;
    ASSERT_EQ(ch2_GetUTF8ResourceTextWithLock(info.nameTextId, resources.get(), text, &length),
              CH2_SUCCESS);
    const std::string name(text);
    EXPECT_NE(name.find("World overview"), std::string::npos) << name;
    EXPECT_NE(name.find("not for navigation"), std::string::npos) << name;
}

// The app hands the overview to the engine as a basemap: the registry must
// give the drawing its map directory, over the whole world.
TEST_F(WorldOverview, RegistryLoadsItAsABasemapWithItsMaps) {
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    Orvane::OrvContext context;
    const int handle =
        registry.AddChart(context, UNI::String(Path()), Orvane::OrvChart::kDataVector,
                          Orvane::DataOrigin::Basemap, false);
    ASSERT_GE(handle, 0);
    // A view far from the demo area, in map metres, so that only a chart of the whole world can
    // answer it.
    const ViewCorners_tag tokyo{15500000, 4200000, 15700000, 4400000};
    MapDirectory2_tag* list = nullptr;
    int count = 0;
    EXPECT_TRUE(
        context.GetMapDirectoryList(Orvane::kFileTypeChart, &tokyo, 0, 0, &list, &count, false));
    ASSERT_EQ(count, 1);
    // This count includes the eastward copies, unlike maps_, which leaves them out.
    EXPECT_EQ(list[0].count, 2 * kWorldMapCount);  // each with its copy one circumference east
    registry.ReleaseChart(context, handle);
    registry.ClearForTests();
}

TEST_F(WorldOverview, WrittenTwice_TheSameBytesAsTheBuildWrote) {
    DemoGeometry low, crude;
    std::string error;
    ASSERT_TRUE(LoadDemoGeometry(QUENMAR_WORLD_LOW_GEOMETRY, &low, &error)) << error;
    ASSERT_TRUE(LoadDemoGeometry(QUENMAR_WORLD_CRUDE_GEOMETRY, &crude, &error)) << error;
    DemoFile first, second;
    ASSERT_TRUE(BuildWorldOverview(low, crude, &first, &error)) << error;
    ASSERT_TRUE(BuildWorldOverview(low, crude, &second, &error)) << error;
    EXPECT_EQ(first.relativePath, kWorldOverviewFile);
    EXPECT_EQ(first.bytes, second.bytes);
    // The file on disk must equal a build from the same two geometries, so a change to the writer
    // or to either geometry needs the charts built again.
    EXPECT_EQ(ReadFile(Path()), first.bytes);
    // Two resolutions of different extents are refused.
    crude.north = 70;
    // One changed edge is enough for the refusal. This stands last because it alters crude, which
    // the builds above need as it was loaded.
    EXPECT_FALSE(BuildWorldOverview(low, crude, &first, &error));
    EXPECT_EQ(error, "the world overview's resolutions differ in their extent");
}

TEST(DemoTileName, GridCellsAreNamedAsTheTileDataSetNamesThem) {
    struct Case {
        int grid;
        double lat, lon;
        const char* name;
        int row, column;
    };
    // An empty name means that only the prefix is checked. The neighbouring cases fix the
    // direction of counting: 0.3 degrees further east is the next column, 0.2 degrees further
    // north the next row. The last case has the same corner in grid 1, where row 224 becomes 56, a
    // quarter of it.
    const Case kCases[] = {
        {0, -60.0, -180.0, "T0857SYR", 224, 0},
        {0, -60.0, -179.7, "T0857SZ7", 224, 1},
        {0, -59.8, -180.0, "T0858NT5", 225, 0},
        {1, -60.0, -180.0, "", 56, 0},
    };
    for (const Case& c : kCases) {
        int row = -1, column = -1;
        const std::string name = TileName(c.grid, c.lat, c.lon, &row, &column);
        if (c.name[0] != '\0') {
            EXPECT_EQ(name, c.name);
        } else {
            EXPECT_EQ(name.substr(0, 3), "T32");
        }
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
    int row = 0, column = 0;
    // A grid number or a latitude outside what the naming covers gives an empty name, which
    // callers have to check for.
    EXPECT_EQ(TileName(2, 0, 0, &row, &column), "");
    EXPECT_EQ(TileName(0, 83, 0, &row, &column), "");
}

TEST(DemoGeometryGrammar, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case kCases[] = {
        {"", "no extent record"},
        {"extent 1 2 0 3\n", "line 1: expected 'extent west south east north'"},
        {"extent 0 0 1 1\nlake 1 2\n", "line 2: unknown record 'lake'"},
        {"extent 0 0 1 1\nline coast 0 2\n0 0\n", "line 3: a point is missing at the end"},
        {"extent 0 0 1 1\nline coast 0 2\n0 0\n0 x\n", "line 4: expected a point 'lon lat'"},
        {"extent 0 0 1 1\nline road 0 2\n0 0\n1 1\n",
         "line 2: expected 'line coast|contour value n' with n of 2 or more"},
        {"extent 0 0 1 1\narea land 0 0 1\nring 4\n0 0\n1 0\n1 1\n0 1\n",
         "line 7: the ring does not close"},
        {"extent 0 0 1 1\narea land 0 0 1\nring 3\n",
         "line 3: expected 'ring n' with n of 4 or more"},
        {"extent 0 0 1 1\nsounding 0.5 0.5 -2\n",
         "line 2: expected 'sounding lon lat depth' with a depth of 0 to 800 m"},
        {"extent 0 0 1 1\n# note\n\nsounding 0.5 0.5 2 9\n",
         "line 4: expected 'sounding lon lat depth' with a depth of 0 to 800 m"},
    };
    for (const Case& c : kCases) {
        DemoGeometry g;
        std::string error;
        EXPECT_FALSE(ParseDemoGeometry(c.text, &g, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    DemoGeometry g;
    std::string error;
    ASSERT_TRUE(ParseDemoGeometry(
        "extent 0 0 2 2\narea land 0 0 1\nring 4\n0 0\n1 0\n0 1\n0 0\nsounding 1.5 1.5 3\n", &g,
        &error))
        << error;
    // The ring is the triangle (0,0), (1,0), (0,1). The point (0.2, 0.2) lies below its slanted
    // side, as 0.4 is less than 1, while (0.9, 0.9) lies beyond it though still within the
    // triangle's bounding box, so a mere box test would fail here.
    EXPECT_TRUE(InsideAreas(g, "land", {0.2, 0.2}));
    EXPECT_FALSE(InsideAreas(g, "land", {0.9, 0.9}));
    ASSERT_EQ(g.soundings.size(), 1u);
    EXPECT_EQ(g.soundings[0].depthM, 3.0);
}

TEST(DemoSimplify, KeepsEndsAndCornersDropsPointsWithinTolerance) {
    const std::vector<std::pair<int, int>> line = {{0, 0}, {5, 1}, {10, 0}, {10, 10}};
    // The point (5,1) is 1 away from the straight line between (0,0) and (10,0): within a
    // tolerance of 2 it goes, with 0.5 it stays. The corner (10,0) is about 7 away from the line
    // between the two ends and is kept in both cases.
    EXPECT_EQ(Simplify(line, 2.0), (std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(Simplify(line, 0.5), line);
    // A closed ring, whose first and last points coincide, so the line between its ends has no
    // length to measure from. The four corners must survive all the same and the ring must stay
    // closed; only (10,1), which lies on the side from (10,0) to (10,10), is dropped.
    const std::vector<std::pair<int, int>> ring = {{0, 0},   {10, 0}, {10, 1},
                                                   {10, 10}, {0, 10}, {0, 0}};
    EXPECT_EQ(Simplify(ring, 2.0),
              (std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
}

}  // namespace
