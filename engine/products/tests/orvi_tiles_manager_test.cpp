/*
 * Drives the tiles manager through its public calls and plays the library's part with a fake,
 * comparing the library calls made and the delegate events recorded. Requests go down as masks and
 * corners, and the library's notices come back by request id. An id that matches the followed
 * manual download reaches the manual delegate, other download ids the automatic one, and an update
 * check's error has its own delegate. Active flag, background task and followed ids are shared
 * state, so many tests check them after each notice. A last test runs without the fake library.
 */
#include "engine/products/orvi_tiles_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/products/tests/orvi_tiles_manager_test_env.h"
#include "host/foundation/host_notification_center.h"

namespace tiles_manager_test {

using Orvane::OrvRequestReceipt;
using Strings = std::vector<std::string>;

// Reads the mask from the call the fake library logs, so the whole way from kind, scale and
// overlays to the request is covered.
TEST_F(TilesManagerTest, DownloadMasksFollowTheKindTheScaleAndTheOverlays) {
    struct Case {
        const char* what;
        std::int32_t type;
        std::int32_t overlays;
        float mpu;
        bool satelliteOnLand;
        const char* mask;
    };
    // Overlays 1, 2, 4 and 8 add 0x8000, 0x100, 0x200 and 0x1000. A manual request starts from
    // 0xc3f, so 1 | 8 gives 0x9c3f and 3 gives 0x8d3f. An automatic one starts from 0xc3a at a
    // scale of 61 or more and from 0xc3c below. There a single overlay counts and a pair adds
    // nothing: 2 with satellite on land gives 0xc3c + 0x100 + 0x1000 = 0x1d3c.
    const Case cases[] = {
        {"manual, fws and si", 1, 1 | 8, 100, false, "0x9c3f"},
        {"manual, two overlays at once", 1, 3, 100, false, "0x8d3f"},
        {"automatic zoomed out", 2, 0, 100, false, "0xc3a"},
        {"automatic at exactly 61", 2, 1, 61.0f, false, "0xc3a"},
        {"automatic just below 61", 2, 0, 60.99f, false, "0xc3c"},
        {"automatic rls with satellite on land", 2, 2, 20, true, "0x1d3c"},
        {"automatic ssm without satellite", 2, 4, 20, false, "0xe3c"},
        {"automatic fws alone adds no routing", 2, 1, 20, false, "0x8c3c"},
        {"automatic two overlays add nothing", 2, 3, 20, true, "0xc3c"},
    };
    for (const Case& c : cases) {
        environment->mpu = c.mpu;
        environment->satelliteOnLand = c.satelliteOnLand;
        ASSERT_TRUE(manager->downloadTilesArea({10, 20}, {30, 40}, c.type, c.overlays)) << c.what;
        const Strings calls = LibraryCalls("RequestAreaTiles");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), std::string("RequestAreaTiles 10.0,20.0 30.0,40.0 ") + c.mask)
            << c.what;
        // A manual download stays active until it ends: end it for the next case.
        if (manager->manualDownloadActive()) {
            // Without this the next case would be refused, since an active manual download blocks
            // both kinds.
            Status(manager->manualDownloadID(), Orvane::DOWNLOAD_ABORTED);
        }
    }
    // 0x8000 alone passes unchanged, but together with bit 0x1 the mask gains 0xc00, so 0x8001
    // becomes 0x8c01.
    EXPECT_EQ(OrviTilesManager::ConvertTilesDownloadMask(0x8000), 0x8000u);
    EXPECT_EQ(OrviTilesManager::ConvertTilesDownloadMask(0x8001), 0x8c01u);
}

TEST_F(TilesManagerTest, AManualDownloadAbortsRunningRequestsAndBlocksFurtherDownloads) {
    const std::int32_t id = StartManual();
    EXPECT_EQ(manager->manualDownloadID(), id);
    EXPECT_TRUE(manager->manualDownloadActive());
    EXPECT_TRUE(manager->backgroundTaskHeld());
    // Starting a manual download clears the library's other requests once; the refused attempts
    // below do not abort again.
    EXPECT_EQ(LibraryCalls("AbortAllRequests").size(), 1u);
    EXPECT_FALSE(manager->downloadTilesArea({0, 0}, {1, 1}, 1, 0));
    EXPECT_FALSE(manager->downloadTilesArea({0, 0}, {1, 1}, 2, 0));
    EXPECT_FALSE(manager->downloadAutoroutingDataForAlreadyDownloadedTiles());
    EXPECT_FALSE(manager->shouldPerformMapUpdate(true, manual));
    // Still one request: the refusals are decided in the manager, before the library is asked, and
    // the followed id stays as it was.
    EXPECT_EQ(LibraryCalls("RequestAreaTiles").size(), 1u);
    EXPECT_EQ(manager->manualDownloadID(), id);
}

TEST_F(TilesManagerTest, WithoutReachabilityNothingIsAskedOfTheLibrary) {
    // Zero stands for no connection, and the manager checks it before it changes any state of its
    // own.
    environment->reachability = 0;
    EXPECT_FALSE(manager->downloadTilesArea({0, 0}, {1, 1}, 1, 0));
    EXPECT_FALSE(manager->downloadAutoroutingDataForAlreadyDownloadedTiles());
    EXPECT_FALSE(manager->manualDownloadActive());
    EXPECT_TRUE(LibraryCalls("RequestAreaTiles").empty());
    EXPECT_TRUE(LibraryCalls("DownloadARdata").empty());
}

TEST_F(TilesManagerTest, ARefusedRequestTellsItsDelegateAtOnceExceptNothingToDo) {
    struct Case {
        std::int32_t type;
        std::int32_t status;
        Strings events;
    };
    // The request's type picks the delegate and the status picks the error bits: 0x10000 for not
    // configured, 0x20000 for outside the regions and 0x0 for other refusals. Nothing to do still
    // returns false but is not reported as an error.
    const Case cases[] = {
        {1, Orvane::eNOT_CONFIGURED, {"error 0x10000"}},
        {1, Orvane::eOUT_OF_REGIONS, {"error 0x20000"}},
        {1, Orvane::eREQUEST_REJECTED, {"error 0x0"}},
        {2, Orvane::eNOT_CONFIGURED, {"auto error 0x10000"}},
        {2, Orvane::eOUT_OF_REGIONS, {"auto error 0x20000"}},
        {2, Orvane::eREQUEST_INVALID, {"auto error 0x0"}},
        {2, Orvane::eNOTHING_TO_DO, {}},
    };
    for (const Case& c : cases) {
        events.all.clear();
        // Scripts the fake's answer to the next request; an error id marks it as refused.
        library.tiles->receipts.push_back({OrvRequestReceipt::REQID_ERR, c.status});
        EXPECT_FALSE(manager->downloadTilesArea({0, 0}, {1, 1}, c.type, 0));
        // At once, in the caller's thread: nothing is queued.
        EXPECT_EQ(events.all, c.events) << c.type << " " << c.status;
        EXPECT_FALSE(manager->manualDownloadActive());
        EXPECT_FALSE(manager->backgroundTaskHeld());
        host::main_queue::runUntilIdle();
        EXPECT_EQ(events.all, c.events);
    }
    library.tiles->receipts.push_back({OrvRequestReceipt::REQID_ERR, Orvane::eNOT_CONFIGURED});
    events.all.clear();
    EXPECT_FALSE(manager->downloadAutoroutingDataForAlreadyDownloadedTiles());
    // The routing data download has no type to choose by, and its refusal is told as a manual
    // error, without "auto".
    EXPECT_EQ(events.all, Strings{"error 0x10000"});
}

TEST(TilesManagerMasks, StatusCodesTranslateToTheChartErrorMask) {
    struct Case {
        std::int32_t code;
        std::int32_t bit;
    };
    // Codes 0 to 9 map to 1 shifted by the code, so 3 gives 0x8. Codes 18 to 22 go on from 0x400
    // to 0x4000, and 24 takes the next bit, 0x8000. The rest, negative and unknown codes included,
    // share 0x1 with code 0.
    const Case cases[] = {{0, 0x1},     {1, 0x2},     {2, 0x4},     {3, 0x8},    {4, 0x10},
                          {5, 0x20},    {6, 0x40},    {7, 0x80},    {8, 0x100},  {9, 0x200},
                          {10, 0x1},    {11, 0x1},    {12, 0x1},    {13, 0x1},   {14, 0x1},
                          {15, 0x1},    {16, 0x1},    {17, 0x1},    {18, 0x400}, {19, 0x800},
                          {20, 0x1000}, {21, 0x2000}, {22, 0x4000}, {23, 0x1},   {24, 0x8000},
                          {25, 0x1},    {-1, 0x1},    {1000, 0x1}};
    for (const Case& c : cases) {
        EXPECT_EQ(OrviTilesManager::translateTalVekStatusCode(c.code), c.bit) << c.code;
    }
    // The bits of several errors are combined: 0x800 for the connection, 0x1000 for the timeout
    // and 0x1 for the internal error make 0x1801.
    EXPECT_EQ(OrviTilesModule::ErrorsMask(
                  {Orvane::eCONNECTION_PROBLEM, Orvane::eTIMEOUT_PROBLEM, Orvane::eINTERNAL_ERROR}),
              0x1801);
}

TEST_F(TilesManagerTest, StatesOfTheFollowedDownloadBecomeManualDelegateCalls) {
    struct Case {
        Orvane::DWNLMGR_REQUEST_STATUS state;
        Strings events;
        bool stillActive;
    };
    // Caching goes off when the download starts and on again when it ends or aborts. A request
    // that stops at its description, or finds nothing to download, has not switched it off and so
    // leaves it alone. The last column also holds for the background task.
    const Case cases[] = {
        {Orvane::DESCRIPTION_REQUEST_STARTED, {"startJSON"}, true},
        {Orvane::DESCRIPTION_REQUEST_ENDED, {"finishJSON"}, true},
        {Orvane::DESCRIPTION_REQUEST_ABORTED, {"abortSync", "didAbort"}, false},
        {Orvane::NOTHING_TO_DOWNLOAD, {"endSync", "nothingToDownload"}, false},
        {Orvane::DOWNLOAD_STARTED, {"caching off", "didStart"}, true},
        {Orvane::DOWNLOAD_ENDED, {"caching on", "endSync", "setToSoftRedraw", "didFinish"}, false},
        {Orvane::DOWNLOAD_ABORTED, {"caching on", "abortSync", "didAbort"}, false},
        {Orvane::SUSPENDED, {}, true},
        {Orvane::STATUS_NONE, {}, true},
    };
    for (const Case& c : cases) {
        // The events are not cleared in this loop, so the comparison relies on StartManual leaving
        // the list empty.
        const std::int32_t id = StartManual();
        Status(id, c.state);
        EXPECT_EQ(events.all, c.events) << c.state;
        EXPECT_FALSE(events.offMain);
        EXPECT_EQ(manager->manualDownloadActive(), c.stillActive) << c.state;
        EXPECT_EQ(manager->backgroundTaskHeld(), c.stillActive) << c.state;
        // Ends what the case left running, so the next StartManual is not refused.
        if (c.stillActive) Status(id, Orvane::DOWNLOAD_ABORTED);
    }
}

TEST_F(TilesManagerTest, StatesOfOtherRequestsBecomeAutomaticDelegateCalls) {
    struct Case {
        Orvane::DWNLMGR_REQUEST_STATUS state;
        Strings events;
    };
    // Compared with the followed download, the caching calls and the description's start are
    // missing, and nothing to download is told as an ordinary finish, though without a redraw.
    const Case cases[] = {
        {Orvane::DESCRIPTION_REQUEST_STARTED, {}},
        {Orvane::DESCRIPTION_REQUEST_ABORTED, {"abortSync"}},
        {Orvane::NOTHING_TO_DOWNLOAD, {"endSync", "auto didFinish"}},
        {Orvane::DOWNLOAD_STARTED, {"auto didStart"}},
        {Orvane::DOWNLOAD_ENDED, {"endSync", "setToSoftRedraw", "auto didFinish"}},
        {Orvane::DOWNLOAD_ABORTED, {"abortSync", "auto didAbort"}},
    };
    ASSERT_TRUE(manager->downloadTilesArea({0, 0}, {1, 1}, 2, 0));
    // An automatic request is not followed, so there is no manual id for a later notice to match.
    EXPECT_EQ(manager->manualDownloadID(), OrviTilesManager::kNoRequest);
    for (const Case& c : cases) {
        events.all.clear();
        // 777 was not handed out for any followed request; being different from the manual id is
        // enough to count as automatic.
        Status(777, c.state);
        EXPECT_EQ(events.all, c.events) << c.state;
    }
}

// Kept as the library needs it: the synchronous callbacks of a state reach
// the manual delegate before the queued calls of the same state.
TEST_F(TilesManagerTest, SyncStatusCallbacksComeBeforeTheFinishAndTheAbort) {
    std::int32_t id = StartManual();
    // Sends the whole run in one go, so the queued calls of one state can meet the synchronous
    // ones of the next, which is the situation the order must survive.
    Notify([id](Orvane::OrvTilesManager& m) {
        m.StatusUpdate(id, Orvane::DOWNLOAD_STARTED);
        m.ProgressUpdate(id, 10, 40);
        m.ProgressUpdate(id + 1, 1, 2);  // not followed: no progress
        m.StatusUpdate(id, Orvane::DOWNLOAD_ENDED);
    });
    // Progress is queued twice, so where it falls against the end's
    // synchronous part depends on the threads; the end's own order does not.
    Strings end;
    // Takes out the one event whose place may vary, so the rest can be compared as an exact list.
    for (const std::string& e : events.all) {
        if (e != "progress 40/10") end.push_back(e);
    }
    EXPECT_EQ(end, (Strings{"caching off", "didStart", "caching on", "endSync", "setToSoftRedraw",
                            "didFinish"}));
    // Gives an event's index, or the list's size when it is missing. A lost progress call
    // therefore fails the second comparison below, as the size is not less than the index of
    // "didFinish".
    const auto at = [this](const char* e) {
        return std::find(events.all.begin(), events.all.end(), e) - events.all.begin();
    };
    EXPECT_LT(at("didStart"), at("progress 40/10"));
    EXPECT_LT(at("progress 40/10"), at("didFinish"));
    id = StartManual();
    Status(id, Orvane::DOWNLOAD_ABORTED);
    EXPECT_EQ(events.all, (Strings{"caching on", "abortSync", "didAbort"}));
}

// An error of the followed manual download ends it, its background task
// included: before, the task stayed begun until the app went to sleep.
TEST_F(TilesManagerTest, AnErrorOfTheFollowedDownloadEndsItsBackgroundTask) {
    const std::int32_t id = StartManual();
    ASSERT_TRUE(manager->backgroundTaskHeld());
    // Only an error is sent, with no aborted or ended state after it, so the error alone has to
    // clear the flag, the id and the background task.
    Notify([id](Orvane::OrvTilesManager& m) { m.ErrorUpdate(id, {Orvane::eCONNECTION_PROBLEM}); });
    EXPECT_EQ(events.all, (Strings{"caching on", "error 0x800"}));
    EXPECT_FALSE(manager->manualDownloadActive());
    EXPECT_EQ(manager->manualDownloadID(), OrviTilesManager::kNoRequest);
    EXPECT_FALSE(manager->backgroundTaskHeld());
}

// An automatic request's error while a manual download runs leaves the
// manual one active: before, it cleared the flag, so a second manual
// download could start over the first.
TEST_F(TilesManagerTest, AnAutomaticErrorDuringAManualDownloadLeavesItActive) {
    const std::int32_t id = StartManual();
    // 555 is not the followed id, so the error goes to the automatic delegate. Caching is still
    // switched on, although the manual download keeps running.
    Notify([](Orvane::OrvTilesManager& m) { m.ErrorUpdate(555, {Orvane::eTIMEOUT_PROBLEM}); });
    EXPECT_EQ(events.all, (Strings{"caching on", "auto error 0x1000"}));
    EXPECT_TRUE(manager->manualDownloadActive());
    EXPECT_TRUE(manager->backgroundTaskHeld());
    EXPECT_FALSE(manager->downloadTilesArea({0, 0}, {1, 1}, 1, 0));
    EXPECT_EQ(manager->manualDownloadID(), id);
    // The download can still finish by its own id, which shows that the foreign error did not
    // detach it.
    Status(id, Orvane::DOWNLOAD_ENDED);
    EXPECT_FALSE(manager->manualDownloadActive());
}

// Covers the three ways a check can end: an error, a result or a refusal. The first two must clear
// the check's id so that later notices are not taken for it.
TEST_F(TilesManagerTest, UpdateChecksPickTheirMaskAndTheirErrorsGoToTheMapUpdateDelegate) {
    struct Case {
        std::int32_t type;
        const char* call;
    };
    for (const Case& c :
         {Case{3, "CheckUpdates 5.0,6.0 0x1f38"}, Case{2, "CheckUpdates 5.0,6.0 0xc10"},
          Case{1, "CheckUpdates 5.0,6.0 0xc08"}, Case{9, "CheckUpdates 5.0,6.0 0xc08"},
          Case{4, "CheckUpdatesSpsl"}}) {
        ASSERT_TRUE(manager->checkForMapUpdateFromPoint({5, 6}, c.type, mapUpdate));
        EXPECT_EQ(library.tiles->log.Calls().back(), c.call);
    }
    // Each accepted check replaces the id of the one before, so this is the id of the last row's
    // check.
    const std::int32_t check = manager->checkUpdateID();
    Notify(
        [check](Orvane::OrvTilesManager& m) { m.ErrorUpdate(check, {Orvane::eFILES_NOT_FOUND}); });
    // The delegate gets the same kind of error bit as the others, but it is recorded in decimal:
    // 8192 is 0x2000.
    EXPECT_EQ(events.all, (Strings{"caching on", "update error 8192"}));
    EXPECT_EQ(manager->checkUpdateID(), OrviTilesManager::kNoRequest);

    // The error has ended the previous check, so a new one is needed before a result can arrive.
    ASSERT_TRUE(manager->checkForMapUpdateFromPoint({5, 6}, 1, mapUpdate));
    events.all.clear();
    // The result carries no request id; it is passed on to the delegate given with the current
    // check.
    Notify([](Orvane::OrvTilesManager& m) { m.UpdatesInfoReceived(3, 4096); });
    EXPECT_EQ(events.all, Strings{"updates 3/4096"});
    EXPECT_EQ(manager->checkUpdateID(), OrviTilesManager::kNoRequest);

    library.tiles->receipts.push_back({OrvRequestReceipt::REQID_ERR, Orvane::eREQUEST_REJECTED});
    EXPECT_FALSE(manager->checkForMapUpdateFromPoint({5, 6}, 1, mapUpdate));
}

TEST_F(TilesManagerTest, AnUpdateCheckDuringAManualDownloadStopsFollowingIt) {
    const std::int32_t id = StartManual();
    // Starting the check drops the manual id while the library's download goes on. Its next state
    // no longer matches a followed request and is therefore told to the automatic delegate.
    ASSERT_TRUE(manager->checkForMapUpdateFromPoint({0, 0}, 1, mapUpdate));
    EXPECT_EQ(manager->manualDownloadID(), OrviTilesManager::kNoRequest);
    Status(id, Orvane::DOWNLOAD_STARTED);
    EXPECT_EQ(events.all, Strings{"auto didStart"});
}

TEST_F(TilesManagerTest, AnUpdateDownloadEndsWithBothFinishCalls) {
    // The fake's next id is read before the call, because the call returns only whether the
    // request was accepted.
    const std::int32_t id = library.tiles->nextId;
    ASSERT_TRUE(manager->shouldPerformMapUpdate(true, manual));
    // One request is followed under both ids. The manual id makes its states reach the manual
    // delegate, and the update id adds the second finish call. Neither the active flag nor the
    // background task is set for it.
    EXPECT_EQ(manager->manualDownloadID(), id);
    EXPECT_EQ(manager->updateDownloadID(), id);
    EXPECT_FALSE(manager->manualDownloadActive());
    EXPECT_FALSE(manager->backgroundTaskHeld());
    Status(id, Orvane::DOWNLOAD_ENDED);
    EXPECT_EQ(events.all, (Strings{"caching on", "endSync", "setToSoftRedraw", "didFinish",
                                   "updateDidFinish"}));
    EXPECT_EQ(manager->updateDownloadID(), OrviTilesManager::kNoRequest);
    // A refused update download returns false whichever value the first argument has.
    library.tiles->receipts.push_back({OrvRequestReceipt::REQID_ERR, Orvane::eREQUEST_REJECTED});
    EXPECT_FALSE(manager->shouldPerformMapUpdate(false, manual));
}

TEST_F(TilesManagerTest, InstallCountsAccumulateUntilAFinishedInstall) {
    struct Step {
        std::uint32_t t08, t32;
        std::int32_t kind;
        Orvane::DWNLMGR_INSTALL_STATUS status;
        Strings calls;
    };
    // The steps build on each other. The manual counts add up to 2 + 1 + 4 = 7 and 3 + 0 + 1 = 4
    // and are told at the finished install, not at the pending one. Then they start from zero, so
    // the next install reports 1/1. The 5/5 of kind 2 is dropped as well, or the last step would
    // report 6/7.
    const Step steps[] = {
        {2, 3, Orvane::MANUAL, Orvane::RUNNING, {}},
        {1, 0, Orvane::MANUAL, Orvane::FINISHED_WITH_PENDING, {"install pending"}},
        {4, 1, Orvane::MANUAL, Orvane::FINISHED, {"install finish", "installed 7/4"}},
        {1, 1, Orvane::AUTOMATIC, Orvane::FINISHED, {"install finish", "auto installed 1/1"}},
        // Kind 2: no download delegate, the counts still start again.
        {5, 5, 2, Orvane::FINISHED, {"install finish"}},
        {1, 2, Orvane::AUTOMATIC, Orvane::FINISHED, {"install finish", "auto installed 1/2"}},
    };
    for (const Step& s : steps) {
        events.all.clear();
        Notify([s](Orvane::OrvTilesManager& m) {
            m.InstallTilesUpdate(s.t08, s.t32, static_cast<Orvane::DWNLMGR_DOWNLOAD_TYPE>(s.kind),
                                 s.status);
        });
        // The installer hears at once; the redraw and the download delegate
        // are queued.
        Strings expected = s.calls;
        // The redraw calls belong right after the installer's. The third step becomes "install
        // finish", the three redraw calls and then "installed 7/4".
        const auto at = expected.empty() ? expected.end() : expected.begin() + 1;
        if (s.status == Orvane::FINISHED || s.status == Orvane::FINISHED_WITH_PENDING) {
            expected.insert(at, {"deleteDBTiles", "emptyZoomCache", "setToSoftRedraw"});
        } else {
            // A running install calls neither the installer nor a download delegate, so the redraw
            // is all that is expected.
            expected = {"deleteDBTiles", "emptyZoomCache", "setToSoftRedraw"};
        }
        EXPECT_EQ(events.all, expected) << s.t08 << "/" << s.t32;
    }
}

TEST_F(TilesManagerTest, OverlayInstallsRedrawAndOverlaySizesArePostedByLayer) {
    // A finished overlay install redraws with "softReDrawAllTile", a running one with
    // "setToSoftRedraw"; both first delete the stored tiles and empty the zoom cache.
    Notify([](Orvane::OrvTilesManager& m) {
        m.InstallOverlayTilesUpdate(Orvane::FINISHED, "ap2");
        m.InstallOverlayTilesUpdate(Orvane::RUNNING, "ap2");
    });
    EXPECT_EQ(events.all, (Strings{"deleteDBTiles", "emptyZoomCache", "softReDrawAllTile",
                                   "deleteDBTiles", "emptyZoomCache", "setToSoftRedraw"}));
    std::vector<std::int64_t> layers;
    host::NotificationCenter::defaultCenter().addObserver(
        this, "overlayDataSizeNotification", nullptr, [&layers](const host::Notification& n) {
            // A missing entry reads as -1, which matches neither the expected layers nor the 9
            // bytes, so it fails the test.
            layers.push_back(n.userInfo.getInt("kOverlayType").value_or(-1));
            EXPECT_EQ(n.userInfo.getInt("kToDownloadBytes").value_or(-1), 9);
        });
    Notify([](Orvane::OrvTilesManager& m) {
        // The library's bits translate back to layer numbers: 0x100 to 2, 0x200 to 4, 0x1000 to 8
        // and 0x8000 to 1. A bit that belongs to no overlay, such as 0x4, is posted as layer 0.
        for (std::uint32_t mask : {0x100u, 0x200u, 0x1000u, 0x8000u, 0x4u}) {
            m.NotifyOverlayCoverageInfo(1, 9, mask);
        }
    });
    // The observer writes to a local vector, so it has to leave the shared center before the test
    // returns.
    host::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(layers, (std::vector<std::int64_t>{2, 4, 8, 1, 0}));
    // The same table the other way round: layers 1 and 8 become 0x8000 | 0x1000 = 0x9000.
    manager->getOverlayCoverageInfoForLayer(1 | 8, {1, 2}, {3, 4});
    EXPECT_EQ(library.tiles->log.Calls().back(), "GetCoverageInfo 1.0,2.0 3.0,4.0 0x9000");
}

TEST_F(TilesManagerTest, CoverageQuestionsWithoutLayersAskNothing) {
    EXPECT_EQ(manager->getEligibleOverlay(0, {0, 0}, {1, 1}), 0);
    EXPECT_EQ(manager->getTpgsInstalledInAllWorldForLayer(8), 0);
    // No regions loaded: nothing is eligible.
    EXPECT_EQ(manager->getEligibleOverlay(15, {0, 0}, {1, 1}), 0);
    // The fake now says yes to every coverage question. Even so, layers 1 | 2 bring back only 1,
    // after a single question about "ap".
    library.tiles->overlayHasCoverage = true;
    EXPECT_EQ(manager->getLayersCoverageToShow(1 | 2, {0, 0}, {1, 1}), 1);
    EXPECT_EQ(LibraryCalls("OverlayHasCoverage"), Strings{"OverlayHasCoverage ap"});
    EXPECT_EQ(manager->getLayersCoverageToShow(15), 0);  // no regions tile coverage
    // The same 61 at which the automatic download mask changes.
    EXPECT_EQ(OrviTilesManager::getT08zoomThreshold(), 61);
}

TEST_F(TilesManagerTest, TheConfigurationReachesTheLibraryWithTheDefaultTileLimits) {
    // Page size and parallel requests are left out here, so the 20000 and 1 checked below are the
    // manager's own defaults.
    const host::SettingValue::Dictionary parameters = {
        {"appName", host::SettingValue::String("Brisel")},
        {"appVersion", host::SettingValue::String("4.2")},
        {"language", host::SettingValue::String("en")},
        {"applicationToken", host::SettingValue::String("app-token")},
        {"serverUrl", host::SettingValue::String("https://127.0.0.1:9/")},
        {"appRegion", host::SettingValue::FromArray(
                          {host::SettingValue::Integer(7), host::SettingValue::Integer(3)})},
    };
    EXPECT_TRUE(manager->configureTilesManagerWithRequestParameters(parameters));
    // The configuration is read by reference, so the lock is kept until the last check.
    std::lock_guard lock(library.tiles->mutex);
    const auto& c = library.tiles->configuration;
    // The regions keep the order in which they were given and are not sorted.
    EXPECT_EQ(c.regions, (std::vector<std::uint32_t>{7, 3}));
    EXPECT_EQ(c.pagination.maxTilesPerPage, 20000);
    EXPECT_EQ(c.pagination.maxParallelRequests, 1);
    EXPECT_TRUE(c.regionRestricted);
    for (const UNI::String& server : c.servers.addresses) EXPECT_EQ(server, "https://127.0.0.1:9/");
    EXPECT_TRUE(c.tilesListPath.empty());
}

// Built without the fixture, because the fixture would put the fake library in place. The
// environment and the delegate are therefore made by hand.
TEST(TilesManagerPlainLibrary, ThePlainLibraryRefusesAsNotConfigured) {
    quenmar_test::Home();
    Events events;
    auto environment = std::make_shared<FakeEnvironment>(events);
    OrviTilesManager manager(environment);
    auto manual = std::make_shared<ManualDelegate>(events);
    manager.setManualDownloadDelegate(manual);
    const host::SettingValue::Dictionary parameters = {
        {"applicationToken", host::SettingValue::String("app-token")},
        {"appRegion", host::SettingValue::FromArray({host::SettingValue::Integer(7)})},
    };
    EXPECT_FALSE(manager.configureTilesManagerWithRequestParameters(parameters));
    // The failed configuration does not stop the manager from asking. The library's own refusal
    // comes back as 0x10000, the same error the scripted refusal gives.
    EXPECT_FALSE(manager.downloadTilesArea({0, 0}, {1, 1}, 1, 0));
    EXPECT_EQ(events.all, Strings{"error 0x10000"});
    EXPECT_FALSE(manager.manualDownloadActive());
}

}  // namespace tiles_manager_test
