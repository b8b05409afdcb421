/*
 * Drives the drawing profiler with a virtual clock and checks its statistics and its JSON report.
 * A measurement starts with BeginMap or BeginPunctualDataProfiling; the clock is then moved, and
 * Add calls book the elapsed time. For charts they go from the inside out, features before their
 * layer and layers before their map, because each level measures from its own last mark. The
 * report combines these statistics with view data and chart details supplied by the caller.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/portrayal/pltk_profiler.h"
#include "engine/portrayal/tests/pltk_fake_chart.h"

using Orvane::PltkProfiler;

namespace {

// A virtual millisecond clock that the test moves.
struct Clock {
    // Shared ownership lets the function handed to the profiler read the same counter that the
    // test moves, and keeps it alive for as long as the profiler holds that function.
    std::shared_ptr<uint32_t> now = std::make_shared<uint32_t>(1000);
    PltkProfiler::Clock Function() const {
        auto n = now;
        return [n] { return *n; };
    }
    // Unsigned addition wraps past 0xFFFFFFFF to 0, which the clock wrap test relies on.
    void Advance(uint32_t ms) { *now += ms; }
};

// A parse failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns
// a value. The text is copied first, so that both ends of the range belong to one buffer.
Json::Value Parse(const UNI::String& text) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string s = text.cString();
    EXPECT_TRUE(reader->parse(s.data(), s.data() + s.size(), &root, &errors)) << errors;
    return root;
}

// Lookup passed to ToJson, which needs name, edition and date for a chart known to the statistics
// only by its id.
PltkProfiler::ChartDetails Details(int chart) {
    return {UNI::String(("chart" + std::to_string(chart) + ".qz2").c_str()), 7,
            UNI::String("2026-01-02")};
}

// While disabled, each Add call returns false and the report is an empty string, not an empty JSON
// object.
TEST(PltkProfilerTest, DisabledRecordsNothing) {
    Clock clock;
    PltkProfiler p(clock.Function());
    EXPECT_FALSE(p.IsEnable());
    p.BeginMap();
    EXPECT_FALSE(p.AddMap(1, 2));
    EXPECT_FALSE(p.AddLayer(1, 2, 3));
    EXPECT_FALSE(p.AddFeature(1, 2, 3, 4));
    EXPECT_FALSE(p.AddPunctualData(UNI::String("a/b.qz2"), 259, 1));
    EXPECT_TRUE(p.GetChartStatistics().empty());
    EXPECT_TRUE(p.ToJson({}, Details).empty());
}

TEST(PltkProfilerTest, TimesAddUpPerMapLayerAndFeature) {
    Clock clock;
    PltkProfiler p(clock.Function());
    p.Enable(true);
    EXPECT_TRUE(p.ToJson({}, Details).empty());  // enabled, nothing drawn yet
    p.BeginMap();
    clock.Advance(5);
    EXPECT_TRUE(p.AddFeature(1, 2, 62, 30));
    clock.Advance(3);
    EXPECT_TRUE(p.AddFeature(1, 2, 62, 30));
    clock.Advance(2);
    EXPECT_TRUE(p.AddLayer(1, 2, 62));
    clock.Advance(4);
    EXPECT_TRUE(p.AddLayer(1, 2, 37));
    clock.Advance(1);
    EXPECT_TRUE(p.AddMap(1, 2));
    // This refers into the live statistics, which the next Enable(true) empties, so it must not be
    // used after that.
    const auto& map = p.GetChartStatistics().at(1).at(2);
    // The map covers 5 + 3 + 2 + 4 + 1 = 15. Layer 62 takes the first three steps, 10, of which
    // its features booked 5 + 3 = 8; layer 37 takes the next 4. The last 1 belongs to the map
    // alone.
    EXPECT_EQ(map.time, 15);
    EXPECT_EQ(map.layers.at(62).time, 10);
    EXPECT_EQ(map.layers.at(62).count, 1);
    EXPECT_EQ(map.layers.at(62).features.at(30).time, 8);
    EXPECT_EQ(map.layers.at(62).features.at(30).count, 2);
    EXPECT_EQ(map.layers.at(37).time, 4);

    // Enabling again starts from empty statistics; disabling keeps them.
    p.Enable(true);
    EXPECT_TRUE(p.GetChartStatistics().empty());
    p.BeginMap();
    p.AddMap(1, 2);
    p.Enable(false);
    EXPECT_EQ(p.GetChartStatistics().size(), 1u);
    // Reset leaves the statistics alone while the profiler is disabled, so the entry is still
    // there.
    p.Reset();
    EXPECT_EQ(p.GetChartStatistics().size(), 1u);
}

TEST(PltkProfilerTest, ElapsedTimesAreRightAcrossAClockWrap) {
    Clock clock;
    *clock.now = 0xFFFFFFF0u;
    PltkProfiler p(clock.Function());
    p.Enable(true);
    p.BeginMap();
    clock.Advance(0x20);  // wraps to 0x10
    p.AddLayer(4, 5, 88);
    p.AddMap(4, 5);
    // Unsigned subtraction bridges the wrap: 0x10 - 0xFFFFFFF0 is 0x20 in 32 bits. A signed or
    // wider difference would be wrong here.
    EXPECT_EQ(p.GetChartStatistics().at(4).at(5).time, 0x20);
    EXPECT_EQ(p.GetChartStatistics().at(4).at(5).layers.at(88).time, 0x20);
}

TEST(PltkProfilerTest, PunctualDataIsKeyedByFileName) {
    Clock clock;
    PltkProfiler p(clock.Function());
    p.Enable(true);
    // Category 0 and an empty file name are both refused, and neither leaves an entry: the size
    // checked further down is 1.
    EXPECT_FALSE(p.AddPunctualData(UNI::String("/x/y.qz2"), 0, 1));
    EXPECT_FALSE(p.AddPunctualData(UNI::String(""), 259, 1));
    p.BeginPunctualDataProfiling();
    clock.Advance(6);
    EXPECT_TRUE(p.AddPunctualData(UNI::String("/data/charts/T32/tide.qz2"), 259, 0));
    const auto& stats = p.GetPunctualStatistics();
    ASSERT_EQ(stats.size(), 1u);
    // The directory is cut off, so the three different paths in this test all end up in one entry.
    EXPECT_EQ(stats.begin()->first, UNI::String("tide.qz2"));
    EXPECT_TRUE(stats.begin()->second.empty());  // a new entry of count 0 is not stored
    clock.Advance(4);
    EXPECT_TRUE(p.AddPunctualData(UNI::String("charts/tide.qz2"), 258, 3));
    clock.Advance(5);
    EXPECT_TRUE(p.AddPunctualData(UNI::String("tide.qz2"), 258, 0));
    // The time is 4 + 5 = 9. The first 6 ms are not in it: that call stored nothing but still
    // moved the mark. The last call has count 0, yet it adds its time because category 258 already
    // exists.
    EXPECT_EQ(stats.at(UNI::String("tide.qz2")).at(258).time, 9);
    EXPECT_EQ(stats.at(UNI::String("tide.qz2")).at(258).count, 3);

    struct Case {
        int category;
        const char* name;
    };
    // The known categories are not contiguous: 265 lies between lake and marina and gets the
    // fallback name, like the values outside the range.
    const Case kCases[] = {{258, "port"},   {259, "tide"}, {260, "current"}, {261, "hut"},
                           {262, "resort"}, {263, "park"}, {264, "lake"},    {267, "marina"},
                           {265, "undf"},   {300, "undf"}, {-1, "undf"}};
    for (const Case& c : kCases)
        EXPECT_EQ(PltkProfiler::CategoryName(c.category), UNI::String(c.name)) << c.category;
}

TEST(PltkProfilerTest, ReportParsesWithItsMembers) {
    pltk_test::FakeChartScope fake;
    Clock clock;
    PltkProfiler p(clock.Function());
    p.Enable(true);
    p.BeginMap();
    clock.Advance(7);
    // The code is looked up from its name, and the report must turn it back into SOUNDG.
    p.AddFeature(2, 9, 140, GetS57CodeNumberFromText("SOUNDG"));
    p.AddLayer(2, 9, 140);
    clock.Advance(3);
    p.AddMap(2, 9);
    // Restarts the map timing, so chart 1 gets only its own 11 ms. It is drawn after chart 2 but
    // has the lower id, which puts the report's ordering to the test.
    p.BeginMap();
    clock.Advance(11);
    p.AddMap(1, 4);
    p.BeginPunctualDataProfiling();
    clock.Advance(2);
    p.AddPunctualData(UNI::String("/a/ports.qz2"), 258, 2);
    // No time has passed since the ports call and the count is 0, so this file appears in the
    // report with no data and a time of 0.
    p.AddPunctualData(UNI::String("/a/empty.qz2"), 259, 0);

    PltkProfiler::ProfilerView view;
    view.lowerLeft = UNI::String("37 N ,122 W");
    view.upperRight = UNI::String("38 N ,121 W");
    view.screenWidth = 256;
    view.screenHeight = 128;
    const Json::Value r = Parse(p.ToJson(view, Details));
    EXPECT_EQ(r["pointLL"].asString(), "37 N ,122 W");
    EXPECT_EQ(r["pointUR"].asString(), "38 N ,121 W");
    // Only its presence is checked, so a new version number does not break the test.
    EXPECT_FALSE(r["versionSDK"].asString().empty());
    EXPECT_EQ(r["screenWidth"].asInt(), 256);
    EXPECT_EQ(r["screenHeight"].asInt(), 128);
    ASSERT_EQ(r["charts"].size(), 2u);
    const Json::Value& first = r["charts"][0];  // ascending chart ids
    EXPECT_EQ(first["chartName"].asString(), "chart1.qz2");
    EXPECT_EQ(first["chartEditionNumber"].asUInt(), 7u);
    EXPECT_EQ(first["chartEditionDate"].asString(), "2026-01-02");
    EXPECT_EQ(first["chartTime"].asUInt(), 11u);
    const Json::Value& second = r["charts"][1];
    EXPECT_EQ(second["maps"][0]["mapDrawTime"].asInt(), 10);
    EXPECT_EQ(second["maps"][0]["mapName"].asString(), "map 9");
    EXPECT_EQ(first["maps"][0]["mapName"].asString(), "");  // its texts cannot be read
    const Json::Value& layer = second["maps"][0]["layers"][0];
    EXPECT_EQ(layer["layerID"].asInt(), 140);
    EXPECT_EQ(layer["count"].asUInt(), 1u);
    EXPECT_EQ(layer["time"].asInt(), 7);
    EXPECT_EQ(layer["s57feature"][0]["featureName"].asString(), "SOUNDG");
    EXPECT_EQ(layer["s57feature"][0]["count"].asUInt(), 1u);
    // Files are listed by name, so empty.qz2 comes before ports.qz2 although it was added later.
    ASSERT_EQ(r["punctualChart"].size(), 2u);
    const Json::Value& empty = r["punctualChart"][0];
    EXPECT_EQ(empty["name"].asString(), "empty.qz2");
    EXPECT_EQ(empty["punctualData"].size(), 0u);
    EXPECT_EQ(empty["chartTime"].asUInt(), 0u);
    const Json::Value& ports = r["punctualChart"][1];
    EXPECT_EQ(ports["punctualData"][0]["punctualData"].asString(), "port");
    EXPECT_EQ(ports["punctualData"][0]["count"].asInt(), 2);
    EXPECT_EQ(ports["chartTime"].asUInt(), 2u);
    // The view time sums both charts and the punctual data: 10 + 11 + 2 = 23.
    EXPECT_EQ(r["viewTime"].asUInt(), 10u + 11u + 2u);
}

}  // namespace
