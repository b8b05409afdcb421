/*
 * Runs the chart manager against the process-wide OrvChart registry, whose test hooks set the
 * extents of a chart, make loads fail and record loads and releases. ChartManagerTest clears that
 * shared state around a test, writes small chart files into a temporary folder and attaches a
 * RecordingChartListener, so a test can compare what the manager asked of the registry, in which
 * context, with what it told its listeners, in which order. BasemapInstallTest adds a download and
 * a target folder for installs that succeed or are rolled back. The last two tests call the
 * manager from several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/middleware/orv_chart_manager.h"
#include "engine/foundation/middleware/orv_safe_context.h"
#include "engine/tiles/orv_geo_rect_conversion.h"
#include "tests/support/temp_dir.h"

using mw::COrvaneChartManager;
using mw::COrvaneChartManagerListener;
using Orvane::DataOrigin;
using Orvane::OrvChart;
using Orvane::OrvSafeContext;
namespace stdfs = std::filesystem;

namespace {

// Bounds only a thread that hangs: a wait that succeeds returns as soon as its condition holds, so
// the long time does not slow a passing run.
constexpr auto kGenerousWait = std::chrono::seconds(30);

// Every call as one line of text, in order; threads may wait for a count.
class RecordingChartListener : public COrvaneChartManagerListener {
public:
    void OnChartsAdded(const uv::CXPeriodicRect& area) override {
        Record("added", area);
        if (onAdded) onAdded();
    }
    void OnChartsReleased(const uv::CXPeriodicRect& area) override { Record("released", area); }
    void OnChartUpdated(ERefreshNeed need) override {
        Record("updated " + std::to_string(need));
        if (onUpdated) onUpdated();
    }
    void OnRefreshRect(const Orvane::OrvGeoRect& rect) override {
        // One coordinate from each corner; std::to_string writes six decimals, so -5 is recorded
        // as -5.000000.
        Record("refresh " + std::to_string(rect.lowerLeft.x) + " " +
               std::to_string(rect.upperRight.y));
    }
    void OnAnnotationsDetail(AnnotationDetail detail) override {
        Record("detail " + std::to_string(detail));
    }
    void OnNavaidsVisible(bool visible) override {
        Record(std::string("navaids ") + (visible ? "1" : "0"));
    }
    void OnSpotSoundingsVisible(bool visible) override {
        Record(std::string("soundings ") + (visible ? "1" : "0"));
    }
    void OnFishingDataChanged(bool loaded) override {
        // Recorded first, so that an event caused by the hook's calls into the manager comes later
        // in the list.
        Record(std::string("fishing ") + (loaded ? "1" : "0"));
        if (onFishing) onFishing(loaded);
    }

    std::vector<std::string> Events() const {
        std::lock_guard<std::mutex> guard(mutex);
        return events;
    }
    std::vector<uv::CXPeriodicRect> Areas() const {
        std::lock_guard<std::mutex> guard(mutex);
        return areas;
    }
    bool WaitForEvents(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kGenerousWait, [&] { return events.size() >= count; });
    }

    std::function<void()> onAdded;
    std::function<void()> onUpdated;
    std::function<void(bool)> onFishing;

private:
    // The inner block gives the mutex up before the other Record takes it, since a std::mutex must
    // not be locked twice by one thread. The area is stored before its event, so whoever sees an
    // added or released event also finds its area.
    void Record(const std::string& event, const uv::CXPeriodicRect& area) {
        {
            std::lock_guard<std::mutex> guard(mutex);
            areas.push_back(area);
        }
        Record(event);
    }
    void Record(const std::string& event) {
        {
            std::lock_guard<std::mutex> guard(mutex);
            events.push_back(event);
        }
        changed.notify_all();
    }

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<uv::CXPeriodicRect> areas;
};

using Events = std::vector<std::string>;

class ChartManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The community library takes the manager's community-content charts.
        Orvane::HarborloreCommunity::PowerUp();
        // The manager of the test before was destroyed after its TearDown and released its charts
        // into the registry then, so clearing in TearDown alone would leave those calls behind.
        registry.ClearForTests();
        Orvane::OrvUGCChart::GetInstance().ClearForTests();
        manager.addListener(&listener);
    }
    void TearDown() override {
        // The listener is declared after the manager and destroyed before it, so it is taken out
        // while both are alive.
        manager.removeListener(&listener);
        registry.ClearForTests();
        Orvane::OrvUGCChart::GetInstance().ClearForTests();
        Orvane::HarborloreCommunity::PowerDown();
    }

    static void WriteFile(const stdfs::path& path, const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the manager looks at it. Writing to an existing name replaces its
        // content.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const stdfs::path& path) {
        // A missing file reads as an empty text, which then differs from the expected content.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static UNI::String Text(const stdfs::path& path) { return UNI::String(path.string()); }

    // A chart file whose area the registry will report. Fishing-map charts
    // carry a blank at byte 8.
    UNI::String Chart(const std::string& name, bool fishing = false, int32_t westX = -1000,
                      int32_t southY = 2000, int32_t eastX = 3000, int32_t northY = 5000) {
        // FISHMAP! fills bytes 0 to 7 and puts the blank at byte 8; ORDINARY is as long but is
        // followed by a hyphen, so it is no fishing-map chart.
        WriteFile(dir / name, fishing ? "FISHMAP! chart" : "ORDINARY-chart");
        registry.SetChartExtentsForTests(Text(dir / name), westX, southY, eastX, northY);
        return Text(dir / name);
    }

    std::vector<OrvChart::CallForTests> Calls(OrvChart::CallForTests::Kind kind) const {
        std::vector<OrvChart::CallForTests> calls;
        for (const auto& call : registry.GetCallsForTests()) {
            if (call.kind == kind) calls.push_back(call);
        }
        return calls;
    }

    OrvChart& registry = OrvChart::GetInstance();
    testsupport::TempDir dir;
    // The side of contexts made without a size: 512 by 512.
    COrvaneChartManager manager{512};
    RecordingChartListener listener;
};

// Holds 42s that no test chart yields; an area still equal to it after a call was not written to.
uv::CXPeriodicRect Sentinel() {
    uv::CXPeriodicRect area;
    area.rect.left = 42.0;
    area.periodWidth = 42.0;
    return area;
}

// ---------------------------------------------------------------- contexts

TEST(OrvSafeContextTest, DefaultsToFlags223AndTheRegistrySize) {
    OrvSafeContext plain;
    OrvSafeContext sized(300, 200);
    EXPECT_EQ(plain.LoadFlags(), 223u);
    EXPECT_EQ(plain.GetWidth(), Orvane::OrvContext::kDefaultSidePx);
    EXPECT_EQ(sized.GetWidth(), 300);
    EXPECT_EQ(sized.GetHeight(), 200);
}

TEST(CXPeriodicRectTest, DefaultIsZeroWithUnitPeriod) {
    const uv::CXPeriodicRect area;
    EXPECT_EQ(area.rect, nml::TmplRect<double>{});
    EXPECT_EQ(area.period, (nml::TmplRect<double>{0, 0, 0.0, 0.0, 1.0, 1.0}));
    EXPECT_EQ(area.periodWidth, 1.0);
    // Its width, 2 x 20038300 = 40076600, is the period width that the reported areas carry below.
    EXPECT_EQ(uv::OrvGeoRectConversion::kOrvaneWorldRect,
              (nml::TmplRect<double>{0, 0, -20038300.0, -17779936.0, 20038300.0, 17779936.0}));
}

TEST_F(ChartManagerTest, CreateContext_LoadsEveryChartWithTheContextFlagsAndSize) {
    const UNI::String a = Chart("a.img");
    const UNI::String b = Chart("b.img");
    // No context exists yet, so both charts are only recorded; the contexts made below load them.
    ASSERT_TRUE(manager.AddChart(a, DataOrigin::Origin4, nullptr));
    ASSERT_TRUE(manager.AddChart(b, DataOrigin::Basemap, nullptr));

    OrvSafeContext* square = manager.CreateOrvSafeContext(77u);
    OrvSafeContext* wide = manager.CreateOrvSafeContext(640, 480, 5u);
    EXPECT_EQ(square->GetWidth(), 512);
    EXPECT_EQ(square->GetHeight(), 512);
    EXPECT_EQ(square->LoadFlags(), 77u);
    EXPECT_EQ(wide->GetWidth(), 640);
    EXPECT_EQ(wide->LoadFlags(), 5u);

    const auto adds = Calls(OrvChart::CallForTests::Add);
    // Two charts in two contexts, one context after the other, so the last two loads belong to
    // wide.
    ASSERT_EQ(adds.size(), 4u);
    // Map order, with the origin each chart was added with.
    EXPECT_EQ(adds[0].path, a);
    EXPECT_EQ(adds[0].origin, DataOrigin::Origin4);
    EXPECT_EQ(adds[0].loadFlags, 77u);
    EXPECT_EQ(adds[1].path, b);
    EXPECT_EQ(adds[1].origin, DataOrigin::Basemap);
    EXPECT_EQ(adds[3].context, wide);
    EXPECT_EQ(adds[3].loadFlags, 5u);
    EXPECT_TRUE(listener.Events().empty());
}

TEST_F(ChartManagerTest, ReleaseContext_LeavesTheOtherContextsHandles) {
    const UNI::String a = Chart("a.img");
    const UNI::String b = Chart("b.img");
    manager.AddChart(a, DataOrigin::Basemap, nullptr);
    manager.AddChart(b, DataOrigin::Basemap, nullptr);
    OrvSafeContext* first = manager.CreateOrvSafeContext(1u);  // a: 0, b: 1
    ASSERT_TRUE(manager.ReleaseChart(a, nullptr));
    OrvSafeContext* second = manager.CreateOrvSafeContext(1u);  // b: 0

    // b has handle 1 in first and 0 in second. Dropping first must remove its own entry, so the
    // later release of b goes to second with handle 0; taking the wrong entry out would leave
    // handle 1.
    manager.ReleaseOrvSafeContext(first);
    // Forgets the releases so far, so that the one from ReleaseChart stands alone.
    registry.ClearForTests();
    ASSERT_TRUE(manager.ReleaseChart(b, nullptr));

    const auto releases = Calls(OrvChart::CallForTests::Release);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].context, second);
    EXPECT_EQ(releases[0].handle, 0);
    EXPECT_EQ(releases[0].path, b);
}

TEST_F(ChartManagerTest, ReleaseContext_IgnoresAContextItDoesNotHold) {
    OrvSafeContext foreign;
    manager.CreateOrvSafeContext(1u);
    // foreign lives on the stack, so a manager that deleted whatever it is given would bring the
    // test down.
    manager.ReleaseOrvSafeContext(&foreign);
    manager.ReleaseOrvSafeContext(nullptr);
    EXPECT_TRUE(Calls(OrvChart::CallForTests::Release).empty());
}

TEST_F(ChartManagerTest, Destructor_ReleasesChartsInEveryContextAndCallsNoListener) {
    RecordingChartListener quiet;
    // Only compared below, not followed, because the manager that made the contexts is gone by
    // then.
    std::vector<const Orvane::OrvContext*> contexts;
    {
        COrvaneChartManager local(64);
        local.addListener(&quiet);
        contexts.push_back(local.CreateOrvSafeContext(1u));
        contexts.push_back(local.CreateOrvSafeContext(1u));
        ASSERT_TRUE(local.AddChart(Chart("a.img"), DataOrigin::Basemap, nullptr));
        local.removeListener(&quiet);
        // Attached again, so quiet is a listener when local is destroyed and would hear of the
        // releases.
        local.addListener(&quiet);
    }
    const auto releases = Calls(OrvChart::CallForTests::Release);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].context, contexts[0]);
    EXPECT_EQ(releases[1].context, contexts[1]);
    EXPECT_EQ(quiet.Events(), Events{"added"});
}

// ---------------------------------------------------------------- adding and releasing

TEST_F(ChartManagerTest, AddChart_WithoutContextOnlyRecordsTheChart) {
    const UNI::String a = Chart("a.img");
    uv::CXPeriodicRect area = Sentinel();
    EXPECT_TRUE(manager.AddChart(a, DataOrigin::Basemap, &area));
    // Without a load there is no area to report: the result is true, but the out parameter stays
    // as it was and the listener hears nothing.
    EXPECT_EQ(area, Sentinel());
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_TRUE(registry.GetCallsForTests().empty());

    manager.CreateOrvSafeContext(1u);
    ASSERT_EQ(Calls(OrvChart::CallForTests::Add).size(), 1u);
    EXPECT_GE(Calls(OrvChart::CallForTests::Add)[0].handle, 0);
}

TEST_F(ChartManagerTest, AddChart_KeepsOriginsZeroToFourAndMakesOthersTwo) {
    struct Case {
        int32_t given;
        DataOrigin kept;
    };
    const Case kCases[] = {{0, DataOrigin::Basemap},   {1, DataOrigin::Origin1},
                           {4, DataOrigin::Origin4},   {5, DataOrigin::Installed},
                           {7, DataOrigin::Installed}, {-1, DataOrigin::Installed}};
    OrvSafeContext* context = manager.CreateOrvSafeContext(1u);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.given);
        const UNI::String path = Chart("origin" + std::to_string(c.given) + ".img");
        // Leaves only this case's calls to count; the extents are set again after it.
        registry.ClearForTests();
        registry.SetChartExtentsForTests(path, 0, 0, 10, 10);
        ASSERT_TRUE(manager.AddChart(path, static_cast<DataOrigin>(c.given), nullptr));
        const auto adds = Calls(OrvChart::CallForTests::Add);
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_EQ(adds[0].origin, c.kept);
        EXPECT_EQ(adds[0].context, context);
    }
    // A context made later loads each chart with its recorded origin.
    registry.ClearForTests();
    manager.CreateOrvSafeContext(1u);
    std::set<int32_t> origins;
    for (const auto& add : Calls(OrvChart::CallForTests::Add))
        origins.insert(static_cast<int32_t>(add.origin));
    // 0, 1 and 4 were kept, while 5, 7 and -1 became 2, so six charts leave four origins.
    EXPECT_EQ(origins, (std::set<int32_t>{0, 1, 2, 4}));
}

TEST_F(ChartManagerTest, AddChart_ReportsTheChartAreaWithTheWorldPeriod) {
    struct Case {
        const char* name;
        int32_t westX, southY, eastX, northY;
        nml::TmplRect<double> expected;
    };
    // The y axis is turned over: north 5000 becomes -5000 and south 2000 becomes -2000. The second
    // chart's east edge, -19500000, is smaller than its west edge, so one world width is added:
    // -19500000 + 40076600 = 20576600.
    const Case kCases[] = {
        {"plain.img", -1000, 2000, 3000, 5000, {0, 0, -1000.0, -5000.0, 3000.0, -2000.0}},
        // Across the 180th meridian the east edge runs past the world's right edge.
        {"dateline.img",
         19000000,
         -300,
         -19500000,
         400,
         {0, 0, 19000000.0, -400.0, 20576600.0, 300.0}},
    };
    // With two contexts a chart is loaded twice, but the listener is told once.
    manager.CreateOrvSafeContext(1u);
    manager.CreateOrvSafeContext(1u);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const UNI::String path = Chart(c.name, false, c.westX, c.southY, c.eastX, c.northY);
        uv::CXPeriodicRect area;
        ASSERT_TRUE(manager.AddChart(path, DataOrigin::Installed, &area));
        EXPECT_EQ(area.rect, c.expected);
        EXPECT_EQ(area.period, uv::OrvGeoRectConversion::kOrvaneWorldRect);
        EXPECT_EQ(area.periodWidth, 40076600.0);
        ASSERT_FALSE(listener.Areas().empty());
        EXPECT_EQ(listener.Areas().back(), area);

        uv::CXPeriodicRect releasedArea;
        ASSERT_TRUE(manager.ReleaseChart(path, &releasedArea));
        EXPECT_EQ(releasedArea, area);
        EXPECT_EQ(listener.Areas().back(), area);
    }
    EXPECT_EQ(listener.Events(), (Events{"added", "released", "added", "released"}));
}

TEST_F(ChartManagerTest, AddChart_FailingInOneContextReleasesItEverywhere) {
    const UNI::String a = Chart("a.img");
    OrvSafeContext* first = manager.CreateOrvSafeContext(1u);
    OrvSafeContext* second = manager.CreateOrvSafeContext(1u);
    OrvSafeContext* third = manager.CreateOrvSafeContext(1u);
    // The middle one of three, so the test sees both a load before the failure and one after it.
    registry.FailAddChartForTests(a, second);

    uv::CXPeriodicRect area = Sentinel();
    EXPECT_FALSE(manager.AddChart(a, DataOrigin::Installed, &area));
    EXPECT_EQ(area, Sentinel());
    EXPECT_TRUE(listener.Events().empty());
    // The loop goes on past the failure; both loaded copies are released.
    EXPECT_EQ(Calls(OrvChart::CallForTests::Add).size(), 3u);
    const auto releases = Calls(OrvChart::CallForTests::Release);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].context, first);
    EXPECT_EQ(releases[1].context, third);
    // The failed chart was taken off the manager's record too, so there is nothing left to
    // release.
    EXPECT_FALSE(manager.ReleaseChart(a, nullptr));
}

TEST_F(ChartManagerTest, AddChart_WithoutExtentsFails) {
    // Written without Chart(), so the registry is given no extents for it.
    WriteFile(dir / "noarea.img", "no area");
    const UNI::String path = Text(dir / "noarea.img");
    manager.CreateOrvSafeContext(1u);
    EXPECT_FALSE(manager.AddChart(path, DataOrigin::Installed, nullptr));
    // The load itself worked and only the area was missing, so that load has to be undone.
    EXPECT_EQ(Calls(OrvChart::CallForTests::Release).size(), 1u);
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_FALSE(manager.ReleaseChart(path, nullptr));
}

TEST_F(ChartManagerTest, AddChart_AgainReloadsWithoutLeavingSlotsBehind) {
    const UNI::String a = Chart("a.img");
    OrvSafeContext* context = manager.CreateOrvSafeContext(1u);
    ASSERT_TRUE(manager.AddChart(a, DataOrigin::Basemap, nullptr));
    ASSERT_TRUE(manager.AddChart(a, DataOrigin::Origin1, nullptr));
    ASSERT_TRUE(manager.ReleaseChart(a, nullptr));
    // Two adds under one path count as one chart, so a single release is enough.
    EXPECT_FALSE(manager.ReleaseChart(a, nullptr));

    // Every slot handed out was released again.
    int loaded = 0;
    for (const auto& call : registry.GetCallsForTests()) {
        if (call.context != context) continue;
        // An add counts 1, a release with a path -1 and one without a path 0.
        loaded += call.kind == OrvChart::CallForTests::Add ? 1 : (call.path.empty() ? 0 : -1);
    }
    EXPECT_EQ(loaded, 0);
}

TEST_F(ChartManagerTest, ReleaseChart_OfUnknownPathReturnsFalseAndKeepsArea) {
    manager.CreateOrvSafeContext(1u);
    uv::CXPeriodicRect area = Sentinel();
    EXPECT_FALSE(manager.ReleaseChart(Text(dir / "unknown.img"), &area));
    EXPECT_EQ(area, Sentinel());
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_TRUE(Calls(OrvChart::CallForTests::Release).empty());
}

// ---------------------------------------------------------------- fishing data

TEST_F(ChartManagerTest, Fishing_NotifiesOnlyWhenTheFirstLoadsAndTheLastGoes) {
    manager.CreateOrvSafeContext(1u);
    const UNI::String one = Chart("one.img", true);
    const UNI::String two = Chart("two.img", true);
    const UNI::String plain = Chart("plain.img");

    ASSERT_TRUE(manager.AddChart(one, DataOrigin::Installed, nullptr));
    ASSERT_TRUE(manager.AddChart(two, DataOrigin::Installed, nullptr));
    ASSERT_TRUE(manager.AddChart(plain, DataOrigin::Installed, nullptr));
    ASSERT_TRUE(manager.ReleaseChart(one, nullptr));
    ASSERT_TRUE(manager.ReleaseChart(plain, nullptr));
    ASSERT_TRUE(manager.ReleaseChart(two, nullptr));
    // The fishing event comes ahead of the chart's own. Releasing one tells nothing about fishing
    // because two is still there; releasing two, the last one, does.
    EXPECT_EQ(listener.Events(), (Events{"fishing 1", "added", "added", "added", "released",
                                         "released", "fishing 0", "released"}));
}

TEST_F(ChartManagerTest, Fishing_AChartThatFailsToLoadIsNotCounted) {
    manager.CreateOrvSafeContext(1u);
    const UNI::String broken = Chart("broken.qz3", true);
    const UNI::String good = Chart("good.img", true);
    registry.FailAddChartForTests(broken);

    ASSERT_FALSE(manager.AddChart(broken, DataOrigin::Installed, nullptr));
    // Not even a passing fishing 1 may be sent for a load that fails.
    EXPECT_TRUE(listener.Events().empty());
    ASSERT_TRUE(manager.AddChart(good, DataOrigin::Installed, nullptr));
    ASSERT_TRUE(manager.ReleaseChart(good, nullptr));
    // Had the broken chart stayed on the list, the last release would not end the fishing data.
    EXPECT_EQ(listener.Events(), (Events{"fishing 1", "added", "fishing 0", "released"}));
}

TEST_F(ChartManagerTest, Fishing_CountsChartsAddedBeforeAnyContext) {
    const UNI::String one = Chart("one.qz3", true);
    ASSERT_TRUE(manager.AddChart(one, DataOrigin::Installed, nullptr));
    EXPECT_EQ(listener.Events(), Events{"fishing 1"});
    ASSERT_TRUE(manager.ReleaseChart(one, nullptr));
    // The fishing event does not depend on a load, so it comes without a context. There is no
    // added event because no area is known, yet the release is reported.
    EXPECT_EQ(listener.Events(), (Events{"fishing 1", "fishing 0", "released"}));
}

TEST_F(ChartManagerTest, Fishing_ListenerMayCallBackIntoTheManager) {
    manager.CreateOrvSafeContext(1u);
    const UNI::String one = Chart("one.img", true);
    // The manager's lock is not held while listeners run, so this returns.
    listener.onFishing = [&](bool loaded) {
        if (loaded) manager.ReleaseChart(one, nullptr);
    };
    ASSERT_TRUE(manager.AddChart(one, DataOrigin::Installed, nullptr));
    // The release inside the listener call is reported once that call is
    // over; its own area notification is dropped as nested.
    EXPECT_EQ(listener.Events(), (Events{"fishing 1", "fishing 0", "added"}));
    // AddChart still returned true, although the listener had released the chart by then.
    EXPECT_FALSE(manager.ReleaseChart(one, nullptr));
}

// ---------------------------------------------------------------- relays

TEST_F(ChartManagerTest, ChartUpdated_NotifiesEveryListenerUnlessNothingIsNeeded) {
    RecordingChartListener second;
    manager.addListener(&second);
    manager.ChartUpdated(COrvaneChartManagerListener::kRefreshNone);
    EXPECT_TRUE(listener.Events().empty());
    manager.ChartUpdated(COrvaneChartManagerListener::kRefreshTiles);
    manager.ChartUpdated(COrvaneChartManagerListener::kRefreshCommunityData);
    // The numbers are the enum's values: 3 for kRefreshTiles, 2 for kRefreshCommunityData;
    // kRefreshNone is not passed on.
    EXPECT_EQ(listener.Events(), (Events{"updated 3", "updated 2"}));
    EXPECT_EQ(second.Events(), (Events{"updated 3", "updated 2"}));
    manager.removeListener(&second);
}

TEST_F(ChartManagerTest, DisplayChanges_AreRelayedUnchanged) {
    // The corners are lower left (-5, -6) and upper right (7, 8), of which the listener records -5
    // and 8.
    manager.RefreshRect(Orvane::OrvGeoRect(-5.0, -6.0, 7.0, 8.0));
    manager.SetAnnotationsDetail(static_cast<AnnotationDetail>(3));
    manager.SetNavaidsVisible(false);
    manager.SetSpotSoundingsVisible(true);
    EXPECT_EQ(listener.Events(),
              (Events{"refresh -5.000000 8.000000", "detail 3", "navaids 0", "soundings 1"}));
}

TEST_F(ChartManagerTest, AddUgcChart_JoinsTheIndexFileAndPassesTheResult) {
    struct Case {
        bool result;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        Orvane::OrvUGCChart::GetInstance().ClearForTests();
        Orvane::OrvUGCChart::GetInstance().SetAddResultForTests(c.result);
        EXPECT_EQ(manager.AddUgcChart("/data/ugc", "/data/ugc/db/"), c.result);
    }
    Orvane::OrvUGCChart::GetInstance().ClearForTests();
    ASSERT_TRUE(manager.AddUgcChart("/data/ugc/", "/data/db"));
    const auto charts = Orvane::OrvUGCChart::GetInstance().GetChartsForTests();
    ASSERT_EQ(charts.size(), 1u);
    // Joined with a single slash, as the folder already ended in one.
    EXPECT_EQ(charts[0].indexFile, "/data/ugc/UgcDump.xml");
    EXPECT_EQ(charts[0].dataPath, "/data/db");
    EXPECT_EQ(charts[0].origin, DataOrigin::Installed);
    // Community charts go past the registry and the listeners.
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_TRUE(registry.GetCallsForTests().empty());
}

TEST_F(ChartManagerTest, AddUgcChart_WithoutTheCommunityLibraryAddsNothing) {
    Orvane::HarborloreCommunity::PowerDown();
    // With the community chart set to answer true, a false can only come from the adder that
    // PowerDown took out.
    Orvane::OrvUGCChart::GetInstance().SetAddResultForTests(true);
    EXPECT_FALSE(manager.AddUgcChart("/data/ugc/", "/data/db"));
    EXPECT_TRUE(Orvane::OrvUGCChart::GetInstance().GetChartsForTests().empty());
    // Powered up again, the charts reach it.
    Orvane::HarborloreCommunity::PowerUp();
    EXPECT_TRUE(manager.AddUgcChart("/data/ugc/", "/data/db"));
    EXPECT_EQ(Orvane::OrvUGCChart::GetInstance().GetChartsForTests().size(), 1u);
}

// ---------------------------------------------------------------- basemaps

class BasemapInstallTest : public ChartManagerTest {
protected:
    void SetUp() override {
        // Goes first because it clears the registry, and the extents for chart are set after that.
        ChartManagerTest::SetUp();
        stdfs::create_directory(source);
        stdfs::create_directory(target);
        // The path the map will have after the install; the file is not there yet. Extents belong
        // to a path, so an old and a new map under this name share them.
        chart = Text(target / "world.img");
        registry.SetChartExtentsForTests(chart, -100, -200, 300, 400);
    }

    // A set, because the order of a directory listing is not fixed; folders are listed too.
    std::set<std::string> Names(const stdfs::path& folder) const {
        std::set<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    bool Install() { return manager.InstallBasemaps("world.img", Text(source), Text(target)); }

    stdfs::path source = dir / "download";
    stdfs::path target = dir / "maps";
    UNI::String chart;
};

TEST_F(BasemapInstallTest, GetBasemapFiles_SplitsByNameWithoutExtension) {
    for (const char* name :
         {"world.img", "world.idx", "world", "worldx.img", "WORLD.img", "notes.txt"}) {
        WriteFile(source / name, "x");
    }
    stdfs::create_directory(source / "world.dir");
    std::vector<UNI::String> matching, others;
    COrvaneChartManager::GetBasemapFiles("world.img", Text(source) + "/", matching, others);
    std::set<std::string> m, o;
    for (const auto& n : matching) m.insert(n.cString());
    for (const auto& n : others) o.insert(n.cString());
    // The part before the extension has to be world exactly, with the case counting, so a bare
    // world matches and worldx.img does not. The folder world.dir is in neither list. On a file
    // system that ignores case, world.img and WORLD.img would be one file and the test could not
    // tell them apart.
    EXPECT_EQ(m, (std::set<std::string>{"world.img", "world.idx", "world"}));
    EXPECT_EQ(o, (std::set<std::string>{"worldx.img", "WORLD.img", "notes.txt"}));
}

TEST_F(BasemapInstallTest, FirstInstall_MovesEverythingAndLoads) {
    manager.CreateOrvSafeContext(1u);
    WriteFile(source / "world.img", "new map");
    WriteFile(source / "world.idx", "new index");
    WriteFile(source / "readme.txt", "notes");

    ASSERT_TRUE(Install());
    // The readme moves along although it is no part of the map.
    EXPECT_TRUE(Names(source).empty());
    EXPECT_EQ(Names(target), (std::set<std::string>{"world.img", "world.idx", "readme.txt"}));
    const auto adds = Calls(OrvChart::CallForTests::Add);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].path, chart);
    EXPECT_EQ(adds[0].origin, DataOrigin::Basemap);
    EXPECT_EQ(listener.Events(), Events{"added"});
    // North 400 turns into -400 and south -200 into 200.
    EXPECT_EQ(listener.Areas().back().rect,
              (nml::TmplRect<double>{0, 0, -100.0, -400.0, 300.0, 200.0}));
}

TEST_F(BasemapInstallTest, Replace_DropsTheOldFilesAfterTheNewLoads) {
    manager.CreateOrvSafeContext(1u);
    WriteFile(target / "world.img", "old map");
    WriteFile(target / "world.dat", "old data");
    WriteFile(target / "other.img", "another chart");
    ASSERT_TRUE(manager.AddChart(chart, DataOrigin::Basemap, nullptr));
    WriteFile(source / "world.img", "new map");

    ASSERT_TRUE(Install());
    // world.dat has no new counterpart but shares the name before the extension, so it goes with
    // the old map; other.img stays.
    EXPECT_EQ(Names(target), (std::set<std::string>{"world.img", "other.img"}));
    EXPECT_EQ(ReadFile(target / "world.img"), "new map");
    // The old map's release within the install is not announced; the listener sees only a second
    // added.
    EXPECT_EQ(listener.Events(), (Events{"added", "added"}));
    EXPECT_TRUE(manager.ReleaseChart(chart, nullptr));
}

TEST_F(BasemapInstallTest, WithoutContext_NotifiesTheDefaultArea) {
    WriteFile(source / "world.img", "new map");
    ASSERT_TRUE(Install());
    EXPECT_EQ(listener.Events(), Events{"added"});
    // No load means no area, so the default one is sent; a plain AddChart without a context stays
    // silent instead.
    EXPECT_EQ(listener.Areas().back(), uv::CXPeriodicRect{});
}

TEST_F(BasemapInstallTest, NewFailsWithoutOld_LeavesNoBasemapInTarget) {
    manager.CreateOrvSafeContext(1u);
    WriteFile(source / "world.img", "new map");
    WriteFile(source / "world.idx", "new index");
    WriteFile(source / "readme.txt", "notes");
    registry.FailAddChartForTests(chart);

    EXPECT_FALSE(Install());
    EXPECT_TRUE(Names(target).empty());
    // The new map files are deleted and not moved back, so another try needs a new download; only
    // the readme is still in the source folder.
    EXPECT_EQ(Names(source), std::set<std::string>{"readme.txt"});
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_FALSE(manager.ReleaseChart(chart, nullptr));
}

TEST_F(BasemapInstallTest, NewFailsWithOld_RestoresAndReloadsTheOld) {
    manager.CreateOrvSafeContext(1u);
    WriteFile(target / "world.img", "old map");
    WriteFile(target / "world.dat", "old data");
    ASSERT_TRUE(manager.AddChart(chart, DataOrigin::Basemap, nullptr));
    WriteFile(source / "world.img", "new map");
    // Has no old file that would replace it, so the roll-back must remove it by itself.
    WriteFile(source / "world.new", "new only");
    WriteFile(source / "readme.txt", "notes");
    registry.FailAddChartForTests(chart);

    EXPECT_FALSE(Install());
    // world.dat is back as well, so the whole old set was restored and not only the map file.
    EXPECT_EQ(Names(target), (std::set<std::string>{"world.img", "world.dat"}));
    EXPECT_EQ(ReadFile(target / "world.img"), "old map");
    EXPECT_EQ(ReadFile(target / "world.dat"), "old data");
    EXPECT_EQ(Names(source), std::set<std::string>{"readme.txt"});
    EXPECT_EQ(listener.Events(), Events{"added"});      // the first AddChart only
    EXPECT_TRUE(manager.ReleaseChart(chart, nullptr));  // the old basemap is loaded again
}

TEST_F(BasemapInstallTest, RejectsNamesThatLeaveTheTargetFolder) {
    manager.CreateOrvSafeContext(1u);
    WriteFile(source / "world.img", "new map");
    stdfs::create_directory(dir / "elsewhere");
    WriteFile(dir / "elsewhere" / "world.img", "victim");
    // If this name were taken as it is, it would reach the file written above, whose content is
    // checked at the end.
    const std::string absolute = (dir / "elsewhere" / "world.img").string();
    // Both kinds of slash are refused, and so are a single dot, a double dot and the empty name.
    // world..img stays inside the folder and is refused all the same.
    for (const std::string& name :
         {std::string("../world.img"), std::string("sub/world.img"), absolute,
          std::string("..\\world.img"), std::string("sub\\world.img"), std::string(".."),
          std::string("."), std::string("world..img"), std::string()}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(manager.InstallBasemaps(UNI::String(name), Text(source), Text(target)));
    }
    // The name is refused before a file is moved or a chart loaded, so source, target and registry
    // are untouched.
    EXPECT_EQ(Names(source), std::set<std::string>{"world.img"});
    EXPECT_TRUE(Names(target).empty());
    EXPECT_EQ(ReadFile(dir / "elsewhere" / "world.img"), "victim");
    EXPECT_TRUE(registry.GetCallsForTests().empty());
    EXPECT_TRUE(listener.Events().empty());
}

// A folder in the way (and another where the rename would set it aside)
// makes one rename fail; the install then puts everything back as it was
// and reports failure.
TEST_F(BasemapInstallTest, FailedRename_PutsEverythingBack) {
    struct Case {
        const char* name;
        stdfs::path blocker;  // a non-empty folder where a file must go
    };
    // Each blocker stops a different step: the first sits on the unloaded_ name that the old map
    // is renamed to, the others where a new map file and an extra file must go.
    const Case kCases[] = {
        {"old file to backup", "maps/unloaded_world.img"},
        {"new file into target", "maps/world.idx"},
        {"other file into target", "maps/readme.txt"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Also clears away the blockers of the case before, which lie in the target folder.
        stdfs::remove_all(source);
        stdfs::remove_all(target);
        stdfs::create_directory(source);
        stdfs::create_directory(target);
        COrvaneChartManager local(16);
        RecordingChartListener events;
        local.CreateOrvSafeContext(1u);
        WriteFile(target / "world.img", "old map");
        ASSERT_TRUE(local.AddChart(chart, DataOrigin::Basemap, nullptr));
        // Attached after the first AddChart, so an empty list at the end means that the install
        // told nobody.
        local.addListener(&events);
        WriteFile(source / "world.img", "new map");
        WriteFile(source / "world.idx", "new index");
        WriteFile(source / "readme.txt", "notes");
        // For maps/world.idx this is maps/world.idxtmp.
        const stdfs::path aside = dir / (c.blocker.string() + "tmp");
        for (const stdfs::path& folder : {dir / c.blocker, aside}) {
            stdfs::create_directories(folder);
            // A folder with a file in it can be neither replaced by a rename nor deleted by a
            // plain remove.
            WriteFile(folder / "keep", "x");
        }

        EXPECT_FALSE(local.InstallBasemaps("world.img", Text(source), Text(target)));
        // Unlike after a failed load, the new files are back in the source folder, so the install
        // can be tried again.
        EXPECT_EQ(Names(source), (std::set<std::string>{"world.img", "world.idx", "readme.txt"}));
        EXPECT_EQ(ReadFile(source / "world.img"), "new map");
        EXPECT_EQ(ReadFile(target / "world.img"), "old map");
        EXPECT_EQ(Names(target), (std::set<std::string>{"world.img", c.blocker.filename().string(),
                                                        aside.filename().string()}));
        EXPECT_TRUE(events.Events().empty());
        // The old basemap is loaded again.
        EXPECT_TRUE(local.ReleaseChart(chart, nullptr));
        local.removeListener(&events);
    }
}

// ---------------------------------------------------------------- threads

// A listener on one thread calls into the manager while another thread adds
// and releases charts; neither may wait for the other for ever.
TEST_F(ChartManagerTest, ListenersCallingBack_DoNotDeadlockAcrossThreads) {
    manager.CreateOrvSafeContext(1u);
    const UNI::String fishing = Chart("fishing.img", true);
    const UNI::String other = Chart("other.img");
    // Runs on the updater's thread inside a listener call and takes the manager's lock from there,
    // while the adder's thread wants to notify. If the manager kept its lock while notifying, the
    // two threads could wait for each other.
    listener.onUpdated = [&] {
        manager.AddChart(other, DataOrigin::Installed, nullptr);
        manager.ReleaseChart(other, nullptr);
    };
    constexpr int kRounds = 300;
    auto adder = std::async(std::launch::async, [&] {
        for (int i = 0; i < kRounds; ++i) {
            manager.AddChart(fishing, DataOrigin::Installed, nullptr);
            manager.ReleaseChart(fishing, nullptr);
        }
    });
    auto updater = std::async(std::launch::async, [&] {
        for (int i = 0; i < kRounds; ++i)
            manager.ChartUpdated(COrvaneChartManagerListener::kRefreshTiles);
    });
    auto contexts = std::async(std::launch::async, [&] {
        // 30 contexts come and go, so the adds meet a list of contexts that keeps changing.
        for (int i = 0; i < kRounds / 10; ++i)
            manager.ReleaseOrvSafeContext(manager.CreateOrvSafeContext(1u));
    });
    for (auto* task : {&adder, &updater, &contexts}) {
        if (task->wait_for(kGenerousWait) != std::future_status::ready) {
            std::fprintf(stderr, "chart manager deadlocked\n");
            // The futures of std::async wait for their tasks when destroyed, so a failed assertion
            // would hang here for ever; _Exit leaves without running destructors.
            std::_Exit(1);
        }
    }
    // No thread uses the hook any more. It refers to the local other, which ends before the
    // listener does.
    listener.onUpdated = nullptr;
    // Whatever the interleaving, the listener was last told the true state.
    std::string lastFishing = "fishing 0";
    for (const auto& event : listener.Events()) {
        if (event.rfind("fishing", 0) == 0) lastFishing = event;
    }
    // The adder's last call was a release, so no fishing chart is left.
    EXPECT_EQ(lastFishing, "fishing 0");
    EXPECT_FALSE(manager.ReleaseChart(fishing, nullptr));
}

TEST_F(ChartManagerTest, ReleaseContext_FromAnotherThreadWaitsForTheReader) {
    OrvSafeContext* context = manager.CreateOrvSafeContext(1u);
    ASSERT_TRUE(manager.AddChart(Chart("a.img"), DataOrigin::Basemap, nullptr));
    std::atomic<bool> readerDone{false};
    // The test thread plays the reader: while it holds the mutex, the release must not destroy the
    // context.
    context->Mutex().Lock();
    auto releaser = std::async(std::launch::async, [&] {
        manager.ReleaseOrvSafeContext(context);
        // Read after the release has returned: true means that it ended after the reader did.
        return readerDone.load();
    });
    // Set before the unlock, since the release can finish at once afterwards; from then on the
    // context must not be touched here.
    readerDone = true;
    context->Mutex().Unlock();
    ASSERT_EQ(releaser.wait_for(kGenerousWait), std::future_status::ready);
    EXPECT_TRUE(releaser.get());
    EXPECT_EQ(Calls(OrvChart::CallForTests::Release).size(), 1u);
}

}  // namespace
