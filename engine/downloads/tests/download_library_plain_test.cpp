// The download library's classes as the engine has them before the
// downloads subsystem is complete: nothing is configured, every request is
// refused as not configured, and no notice is ever sent; and the regions
// downloader before it is configured.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/downloads/orv_regions_downloader.h"
#include "engine/downloads/orv_tiles_manager.h"
#include "engine/downloads/tests/support/counting_tiles.h"
#include "engine/downloads/tests/support/fake_download_library.h"
#include "engine/downloads/topdown_overlay.h"
#include "engine/downloads/visible_regions_controller.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace download_library_plain_test {

using Orvane::OrvRequestReceipt;

// None of the notices may come from a plain manager.
using downloads_fakes::CountingTiles;

// Each Configure call mends the argument refused by the call before it, so the three status codes
// show that the arguments are checked even though a plain manager ends in eNOT_CONFIGURED.
TEST(PlainTilesManager, RefusesEveryRequestAsNotConfigured) {
    CountingTiles tiles;
    Orvane::OrvList<std::uint32_t> regions;
    const Orvane::OrvTilesManager::TMGR_NetworkServers servers;
    EXPECT_EQ(
        tiles.Configure("a", "1", "en", "/tmp/", "token", servers, regions, {20000, 1}, false, ""),
        Orvane::eAPPREGION_INVALID);
    // With a region in the list, the empty token is what remains to be refused.
    regions.push_back(7);
    EXPECT_EQ(tiles.Configure("a", "1", "en", "/tmp/", "", servers, regions, {20000, 1}, false, ""),
              Orvane::eAPPTOKEN_INVALID);
    EXPECT_EQ(
        tiles.Configure("a", "1", "en", "/tmp/", "token", servers, regions, {20000, 1}, false, ""),
        Orvane::eNOT_CONFIGURED);
    const Orvane::OrvGeoPoint p(0, 0);
    // The five request kinds must fail alike, with the error id as well as the status, so a caller
    // can test either one.
    for (const OrvRequestReceipt r :
         {tiles.RequestAreaTiles(p, p, 0x3f), tiles.CheckUpdates(p, 0xc08),
          tiles.CheckUpdatesSpsl(), tiles.Update(true), tiles.DownloadARdata()}) {
        EXPECT_EQ(r.requestId, OrvRequestReceipt::REQID_ERR);
        EXPECT_EQ(r.statusCode, Orvane::eNOT_CONFIGURED);
    }
    EXPECT_FALSE(tiles.OverlayHasCoverage("ap", Orvane::OrvGeoRect(0, 0, 1, 1)));
    EXPECT_FALSE(tiles.IsEligibleForOverlay(p, Orvane::OrvGeoPoint(1, 1), 0x8000));
    // These calls have no request to act on; they must return and, as the last check shows, send
    // no notice.
    tiles.AbortAllRequests();
    tiles.Suspend();
    tiles.Resume();
    tiles.Shutdown();
    tiles.Shutdown();  // twice is harmless
    // Shutdown does not change the refusal: a request made afterwards gets the same status as
    // before.
    EXPECT_EQ(tiles.RequestAreaTiles(p, p, 0x3f).statusCode, Orvane::eNOT_CONFIGURED);
    // Checked last so that the count takes in the calls above, the two shutdowns included.
    EXPECT_EQ(tiles.notices, 0);
}

TEST(RegionsDownloader, RefusesDownloadsUntilConfiguredAndComparesNoUnknownGroup) {
    testsupport::TempDir temp;
    Orvane::OrvRegionsDownloader regions;
    EXPECT_EQ(regions.Download().statusCode, Orvane::eNOT_CONFIGURED);
    // This Configure fails, which the second Download below relies on to find the downloader still
    // unconfigured.
    EXPECT_EQ(regions.Configure("a", "1", "en", UNI::String(temp.path().string()), "token", 1,
                                "https://127.0.0.1:1/", {}),
              Orvane::eDESTFOLDER_PATH_ERROR);
    EXPECT_TRUE(regions.SetApplicationToken("token"));
    EXPECT_FALSE(regions.SetApplicationToken(""));
    // An accepted token alone does not configure the downloader, so the status is the same as
    // before it was set.
    EXPECT_EQ(regions.Download().statusCode, Orvane::eNOT_CONFIGURED);
    Orvane::OrvList<Orvane::OrvPlotterLinkTransferItem> items;
    EXPECT_FALSE(regions.GetToUpdateRegionsList("/card", Orvane::kRegionsGroupPlotter, items, ""));
    EXPECT_TRUE(items.empty());
}

// The index is not the number in the extension: index 3 is "ap5" and index 4 is "ap4". Sorting
// this list would break code that goes by index.
TEST(TopdownOverlays, ExtensionsByIndex) {
    const char* expected[] = {"ap", "ap2", "ap3", "ap5", "ap4"};
    for (unsigned i = 0; i < 5; ++i) {
        UNI::String ext;
        ASSERT_TRUE(TopdownOverlay::GetOverlayExt(i, ext));
        EXPECT_EQ(ext, expected[i]);
    }
    // Index 5 is the first one past the end. The string starts as "x" to show that a refused call
    // leaves its output alone.
    UNI::String untouched("x");
    EXPECT_FALSE(TopdownOverlay::GetOverlayExt(5, untouched));
    EXPECT_EQ(untouched, "x");
}

TEST(PlainVisibleRegions, KeepsThresholdsAndCustomChecks) {
    VisibleRegionsController controller(OrviBus::GetSharedBus());
    controller.SetCheckThresholds(1, 2, 3);
    EXPECT_EQ(controller.GetCheckThresholds(), (std::array<float, 3>{1, 2, 3}));
    EXPECT_FALSE(controller.AddCustomIntersectionCheck(""));
    EXPECT_TRUE(controller.AddCustomIntersectionCheck("b"));
    EXPECT_TRUE(controller.AddCustomIntersectionCheck("a"));
    EXPECT_FALSE(controller.AddCustomIntersectionCheck("a"));
    // The names went in as "b" then "a", and the refused empty name and second "a" left no trace.
    EXPECT_EQ(controller.GetCustomIntersectionChecks(), (std::set<UNI::String>{"a", "b"}));
    EXPECT_TRUE(controller.RemoveCustomIntersectionCheck("a"));
    EXPECT_FALSE(controller.RemoveCustomIntersectionCheck("a"));
}

TEST(FakeTilesLibrary, NotifiesFromItsOwnThread) {
    // Declared before tiles and so destroyed after it: the manager's Shutdown still runs within
    // the scope.
    downloads_fakes::FakeLibraryScope scope;
    struct Listening final : Orvane::OrvTilesManager {
        Listening() : Orvane::OrvTilesManager(nullptr, false, true) {}
        // Shutdown is called in this destructor, while mutex and ids still exist, because
        // ProgressUpdate uses them from another thread.
        ~Listening() override { Shutdown(); }
        void ProgressUpdate(std::int32_t id, std::uint64_t, std::uint64_t) override {
            std::lock_guard lock(mutex);
            ids.push_back(id);
            offCaller = std::this_thread::get_id() != caller;
        }
        std::mutex mutex;
        std::vector<std::int32_t> ids;
        // Set when tiles is built, on the test's own thread; ProgressUpdate compares its thread
        // with this one.
        std::thread::id caller = std::this_thread::get_id();
        bool offCaller = false;
    } tiles;
    const OrvRequestReceipt r = tiles.RequestAreaTiles({0, 0}, {1, 1}, 0x3f);
    EXPECT_EQ(r.statusCode, Orvane::eREQUEST_OK);
    scope.tiles->Notify(
        [id = r.requestId](Orvane::OrvTilesManager& m) { m.ProgressUpdate(id, 1, 2); });
    // The notice arrives on another thread, so the test polls. The predicate takes the lock anew
    // on each try, which lets ProgressUpdate in between.
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::lock_guard lock(tiles.mutex);
        return !tiles.ids.empty();
    }));
    // Taken only after the polling, since the predicate locks the same non-recursive mutex. It is
    // released before tiles is destroyed, so Shutdown does not run with it held.
    std::lock_guard lock(tiles.mutex);
    EXPECT_EQ(tiles.ids, std::vector<std::int32_t>{r.requestId});
    EXPECT_TRUE(tiles.offCaller);
    EXPECT_EQ(scope.tiles->log.Calls(),
              std::vector<std::string>{"RequestAreaTiles 0.0,0.0 1.0,1.0 0x3f"});
}

}  // namespace download_library_plain_test
