/*
 * Exercises the chart registry's bookkeeping: telling a chart's type, handing out slots per
 * context, forced failures, chart corners and the release of slots when a context dies. Charts are
 * small files written to a temporary folder, and their paths are the keys by which the registry's
 * test hooks find them. AddChart returns a slot that later calls take together with the same
 * context. Since the registry is a singleton, it is cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvChart;
using Orvane::OrvContext;

namespace {

class ChartRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { OrvChart::GetInstance().ClearForTests(); }
    void TearDown() override { OrvChart::GetInstance().ClearForTests(); }

    UNI::String Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return UNI::String((dir / name).string());
    }
    // Gives a path without creating the file, for the cases where it must be missing.
    UNI::String PathOf(const std::string& name) { return UNI::String((dir / name).string()); }

    testsupport::TempDir dir;
    OrvChart& registry = OrvChart::GetInstance();
};

TEST_F(ChartRegistryTest, GetChartType_ByExtensionOrByByteEight) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no such file
        bool ok;
        uint32_t type;
    };
    // Byte 8 is the ninth byte: in "12345678 rest" it is a space, giving type 1, while the x in
    // "12345678xrest" gives 0. b.QZ3 has an x there and is still type 1, because the known
    // extension decides first.
    const Case kCases[] = {
        {"a.qz3", nullptr, true, 1},  // known by its extension, not read
        {"b.QZ3", "12345678x", true, 1},
        {"c.ugd", "12345678 ", true, 0},  // never a fishing chart, whatever byte 8 holds
        {"d.UGD", nullptr, true, 0},
        {"e.img", "12345678 rest", true, 1},
        {"f.img", "12345678xrest", true, 0},
        {"g", "ABCDEFGH ", true, 1},      // no extension: read
        {"h.Qz3", "12345678 ", true, 1},  // mixed case is not the known extension: read
        {"i.Qz3", nullptr, false, 7},
        {"j.img", "1234", false, 7},  // shorter than nine bytes
        {"k.img", nullptr, false, 7},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const UNI::String path = c.bytes != nullptr ? Write(c.name, c.bytes) : PathOf(c.name);
        OrvChart::ChartTypeInfo type;
        // 7 is neither of the expected types, so finding it afterwards shows that a failed call
        // left the output untouched.
        type.type = 7;
        EXPECT_EQ(registry.getChartType(path, type), c.ok);
        EXPECT_EQ(type.type, c.type);
    }
}

TEST_F(ChartRegistryTest, AddChart_GivesFreeSlotsAndFailsForMissingFiles) {
    const UNI::String a = Write("a.img", "chart a");
    const UNI::String b = Write("b.img", "chart b");
    OrvContext context;
    EXPECT_EQ(context.GetWidth(), OrvContext::kDefaultSidePx);

    EXPECT_EQ(registry.AddChart(context, a, 223, DataOrigin::Basemap, false), 0);
    EXPECT_EQ(registry.AddChart(context, b, 223, DataOrigin::Installed, false), 1);
    // Freeing slot 0 while slot 1 stays in use makes the next add return 0 and not 2: the free
    // slot is reused.
    registry.ReleaseChart(context, 0);
    EXPECT_EQ(registry.AddChart(context, b, 223, DataOrigin::Installed, false), 0);

    EXPECT_LT(registry.AddChart(context, PathOf("missing.img"), 223, DataOrigin::Installed, false),
              0);
    // A failed add leaves no trace in the data set, whereas a stays in it although its only slot
    // was released.
    EXPECT_FALSE(registry.IsInDataSetForTests(PathOf("missing.img")));
    EXPECT_TRUE(registry.IsInDataSetForTests(a));
}

TEST_F(ChartRegistryTest, FailAddChart_FailsTheNextAddOnly) {
    const UNI::String a = Write("a.img", "chart a");
    OrvContext first, second;
    // The failure is bound to both path and context. Adding a in the first context succeeds
    // without using it up, the second context then gets -5, and its retry gets slot 0, so the
    // failed add took no slot.
    registry.FailAddChartForTests(a, &second, -5);
    EXPECT_EQ(registry.AddChart(first, a, 1, DataOrigin::Basemap, false), 0);
    EXPECT_EQ(registry.AddChart(second, a, 1, DataOrigin::Basemap, false), -5);
    EXPECT_EQ(registry.AddChart(second, a, 1, DataOrigin::Basemap, false), 0);
}

TEST_F(ChartRegistryTest, ChartExtents_OnlyForLoadedSlotsWithKnownCorners) {
    const UNI::String a = Write("a.img", "chart a");
    const UNI::String b = Write("b.img", "chart b");
    // Corners are stored by path, so they can be set before the chart has a slot.
    registry.SetChartExtentsForTests(a, -100, 200, 300, 400);
    OrvContext context(64, 32);
    const int ha = registry.AddChart(context, a, 0, DataOrigin::Basemap, false);
    const int hb = registry.AddChart(context, b, 0, DataOrigin::Basemap, false);

    // Both points start at (1, 1) so that a refused call can be seen to leave the south-west one
    // alone. hb is loaded but has no known corners, and slot 99 was never given out.
    Orvane::OrvGeoPoint southWest(1, 1), northEast(1, 1);
    EXPECT_FALSE(registry.ChartExtents(context, hb, southWest, northEast));
    EXPECT_FALSE(registry.ChartExtents(context, 99, southWest, northEast));
    EXPECT_EQ(southWest, Orvane::OrvGeoPoint(1, 1));
    ASSERT_TRUE(registry.ChartExtents(context, ha, southWest, northEast));
    EXPECT_EQ(southWest, Orvane::OrvGeoPoint(-100, 200));
    EXPECT_EQ(northEast, Orvane::OrvGeoPoint(300, 400));
}

TEST_F(ChartRegistryTest, ContextDestructor_ReleasesEverySlot) {
    const UNI::String a = Write("a.img", "chart a");
    // Kept only to compare with the recorded calls; the context it points to is gone by then and
    // must not be read.
    const OrvContext* address = nullptr;
    {
        OrvContext context;
        address = &context;
        // The same file added twice takes two slots, so two releases are expected, not one per
        // file.
        registry.AddChart(context, a, 0, DataOrigin::Basemap, false);
        registry.AddChart(context, a, 0, DataOrigin::Basemap, false);
    }
    int released = 0;
    // The inner scope has ended, so the context's destructor has already run and its releases are
    // in the call record.
    for (const auto& call : registry.GetCallsForTests()) {
        if (call.kind == OrvChart::CallForTests::Release && call.context == address &&
            call.path == a)
            ++released;
    }
    EXPECT_EQ(released, 2);
}

}  // namespace
