// The chart screen's downloads: the purge through the area square, the
// shared progress bar and its tokens, the tiles manager's statuses and
// update messages, the first-installation offer and the download
// notifications.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/chart/tests/chart_window_test_env.h"
#include "app/routes/route_overlay_controller.h"
#include "app/shell/application_status.h"
#include "app/sync/download_bar.h"
#include "app/sync/tiles_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"

namespace {

using brisel::ChartNeighbourCalls;

// Takes the place of the real tiles manager and writes down what the chart screen asks of it. Just
// these three methods are replaced; the rest of the base class, setDownload included, runs as it
// is.
class RecordingTilesManager final : public brisel::TilesManager {
public:
    // Tells the chart whether the last check was a timed one, which decides between a banner and
    // no message at all.
    bool isTimedDownloadCheckJustPerformed() const override { return timed; }
    void shouldPerformMapUpdate(bool perform) override { performAnswers.push_back(perform); }
    // Counts the handover without keeping the corners, and starts no download.
    void startDownloadAreaWithlowerLeftCorner(::OrviMercatorPoint, ::OrviMercatorPoint,
                                              std::int32_t) override {
        ++areaDownloads;
    }
    bool timed = false;
    std::vector<bool> performAnswers;
    int areaDownloads = 0;
};

// A route overlay that claims its top bar is visible and keeps the views it is handed. It does not
// add them to any view, so a bar found in the list was offered by the chart screen.
class EditingRouteOverlay final : public brisel::RouteOverlayController {
public:
    bool isRouteDetailTopBarVisible() const override { return true; }
    void addWithProgressBar(const std::shared_ptr<host::View>& bar) override {
        bars.push_back(bar);
    }
    std::vector<std::shared_ptr<host::View>> bars;
};

// Adds nothing to its base: each object stands for one holder of the bar, known by the token the
// chart screen gives it.
struct Subscriber : brisel::ProgressBarSubscriber {};

class DownloadsTest : public chart_test::WindowChartTest {
protected:
    // Call this once per test, after filling any further entries of calls, because Start hands
    // calls over before it makes the chart screen. The lambdas read the fixture's members when
    // they are called, so reachability or signedIn may still be changed later.
    void StartRecording(bool pad = false, const std::function<void()>& more = {}) {
        calls.reachabilityStatus = [this] { return reachability; };
        // A negative offset makes the map smaller and a positive one gives the space back.
        calls.moveMapWithOffset = [this](brisel::ChartViewController&, double offset, int) {
            moves.push_back(offset);
        };
        calls.logEvent = [this](const std::string& name,
                                const std::map<std::string, std::string>& params) {
            events.emplace_back(name, params);
        };
        // Nothing is uninstalled. The completion is kept so that the test can play the uninstaller
        // and report as many results as it likes; while it is empty, no uninstall has been asked
        // for.
        calls.uninstallByArea = [this](::OrviMercatorPoint, ::OrviMercatorPoint, float,
                                       std::function<void(std::int32_t)> completion) {
            uninstall = std::move(completion);
        };
        calls.showUpdatesAvailableDialog = [this](const ChartNeighbourCalls::UpdatesDialogInfo& i) {
            dialogs.push_back(i);
        };
        calls.shouldShowBanners = [this] { return bannersAllowed; };
        calls.showBannerInvitation = [this](const std::map<std::string, double>& values) {
            banners.push_back(values);
        };
        // An empty controller stands for the dialog that waits for the check's answer.
        calls.presentCheckForUpdatesDialog = [] {
            return std::make_shared<host::ViewController>();
        };
        calls.userIsLoggedWithFunctionality = [this](const std::string&) { return signedIn; };
        calls.showLoginPageWithFunctionality = [this](brisel::ChartViewController&,
                                                      const std::string& functionality) {
            logins.push_back(functionality);
        };
        // The recording manager has to be installed before the chart screen exists, as the screen
        // already deals with the tiles manager while it is being made.
        Start(pad, [this, more] {
            brisel::SetTilesManagerForTests(tiles);
            if (more) more();
        });
        // Taken before the test changes any setting; TearDown puts this copy back.
        savedSettings_ = Quenmar::mapSettings();
    }
    // The map settings outlive the test's engine; later tests draw with
    // them.
    void TearDown() override {
        if (savedSettings_) Quenmar::setMapSettings(*savedSettings_);
        WindowChartTest::TearDown();
    }
    // Stays empty when a test ends before StartRecording got this far, and TearDown then restores
    // nothing.
    std::optional<OrviMapSettings> savedSettings_;

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.first);
        return names;
    }

    // 1 is connected and 0 is no connection.
    std::int32_t reachability = 1;
    bool bannersAllowed = false;
    bool signedIn = false;
    std::vector<double> moves;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    std::function<void(std::int32_t)> uninstall;
    std::vector<ChartNeighbourCalls::UpdatesDialogInfo> dialogs;
    std::vector<std::map<std::string, double>> banners;
    std::vector<std::string> logins;
    std::shared_ptr<RecordingTilesManager> tiles = std::make_shared<RecordingTilesManager>();
};

// --- purge

struct PurgeCase {
    // Must not be empty: the last entry is the final result and those before it are intermediate
    // ones.
    std::vector<std::int32_t> results;  // as the uninstaller reports them
    const char* analyticsType;          // of "purge_dialog_shown"; none
    const char* alertTitle;             // none: no result alert
};

class PurgeResults : public DownloadsTest, public testing::WithParamInterface<PurgeCase> {};

// The order is confirmation, waiting alert, uninstaller, result. The waits let one alert go and
// the next one come up, since one controller is presented at a time.
TEST_P(PurgeResults, EachFinalResultClosesTheWaitingAlertWithItsMessage) {
    const PurgeCase& c = GetParam();
    StartRecording();
    chart_->squareViewStartPurgeWithLLCorner({0, 0}, {1000, 1000});
    Wait(1);
    // The title and the message end in a zero-width space, which has to be part of the comparison.
    ASSERT_EQ(AlertTitle(), "Want to delete?\u200B");
    EXPECT_EQ(Alert()->message(), "wantToDeleteMsg\u200B");
    ASSERT_TRUE(Alert()->preferredAction());
    EXPECT_EQ(Alert()->preferredAction()->title(), "OK");
    ASSERT_TRUE(Alert()->pressAction("OK"));
    Wait(1);
    ASSERT_TRUE(Alert());
    EXPECT_EQ(Alert()->message(), "Please wait...\n\n\n");
    ASSERT_TRUE(uninstall) << "the uninstaller runs once the waiting alert is up";
    EXPECT_EQ(EventNames(), std::vector<std::string>{"purge_confirm_tap"});

    // Goes through the results but the last. The form i + 1 < size avoids subtracting from an
    // unsigned size.
    for (std::size_t i = 0; i + 1 < c.results.size(); ++i) {
        uninstall(c.results[i]);
        Wait(1);
        ASSERT_TRUE(Alert());
        EXPECT_EQ(Alert()->message(), "Please wait...\n\n\n") << "an intermediate result";
    }
    uninstall(c.results.back());
    Wait(1);
    if (c.alertTitle) {
        EXPECT_EQ(AlertTitle(), c.alertTitle);
    } else {
        EXPECT_EQ(Presented(), nullptr);
    }
    std::vector<std::string> expected{"purge_confirm_tap"};
    // The confirming tap is logged in each case, the result only when the case names a type:
    // result 5 shows an alert and logs nothing more.
    if (c.analyticsType) expected.push_back("purge_dialog_shown");
    EXPECT_EQ(EventNames(), expected);
    if (c.analyticsType) {
        EXPECT_EQ(events.back().second.at("type"), c.analyticsType);
    }
}

// Result 0 closes the waiting alert silently, and 3 keeps it open until another result arrives. So
// {3, 3, 4} has to end just like {4}, with one alert and one event.
INSTANTIATE_TEST_SUITE_P(
    Uninstall, PurgeResults,
    testing::Values(PurgeCase{{0}, nullptr, nullptr}, PurgeCase{{1}, "partial", "eIncompleteTitle"},
                    PurgeCase{{2}, "not_purged", "eNotEligibleTitle"},
                    PurgeCase{{4}, "tile_blocked", "eFileBlockedTitle"},
                    PurgeCase{{5}, nullptr, "eGenericErrorTitle"},
                    PurgeCase{{3, 0}, nullptr, nullptr},
                    PurgeCase{{3, 3, 4}, "tile_blocked", "eFileBlockedTitle"}));

TEST_F(DownloadsTest, CancellingThePurgeDeletesNothing) {
    StartRecording();
    chart_->squareViewStartPurgeWithLLCorner({0, 0}, {1000, 1000});
    Wait(1);
    ASSERT_TRUE(Alert());
    ASSERT_TRUE(Alert()->pressAction("Cancel"));
    Wait(1);
    EXPECT_EQ(Presented(), nullptr);
    // Still empty, so the uninstaller was never called, and no confirming tap was logged either.
    EXPECT_FALSE(uninstall);
    EXPECT_TRUE(events.empty());
}

// --- the progress bar

TEST_F(DownloadsTest, TheBarIsSharedByTokensAndReleasedByTheLastOne) {
    StartRecording();
    Subscriber first;
    Subscriber second;
    // This subscriber asks for a cancel button and the second one does not. The button is hidden
    // while the second one's message shows and returns with the first one's progress, so message
    // and button change together.
    chart_->showProgressBar("first", first, 7, true);
    ASSERT_TRUE(chart_->progressBar());
    // The bar takes 62 points from the map when it first appears.
    EXPECT_EQ(moves, std::vector<double>{-62}) << "the map makes room once";
    chart_->showProgressBar("second", second);
    EXPECT_EQ(moves, std::vector<double>{-62}) << "a second subscriber moves nothing";
    EXPECT_NE(first.getToken(), second.getToken());
    EXPECT_EQ(chart_->progressBar()->subscriberCount(), 2u);
    EXPECT_EQ(chart_->progressBar()->message(), "second");
    EXPECT_TRUE(chart_->progressBar()->cancelButton().isHidden());

    // Progress from the first token brings its text to the front, although the second subscriber
    // came later.
    chart_->setProgressValue(0.5f, "half", first.getToken());
    EXPECT_EQ(chart_->progressBar()->message(), "half");
    EXPECT_FLOAT_EQ(chart_->progressBar()->progress(), 0.5f);
    EXPECT_FALSE(chart_->progressBar()->cancelButton().isHidden());

    // The message on show belonged to the released token, so the bar falls back to the text of the
    // one that remains.
    chart_->hideAndReleaseProgressBar(first.getToken());
    ASSERT_TRUE(chart_->progressBar()) << "the second token still holds it";
    EXPECT_EQ(chart_->progressBar()->message(), "second");
    // Holds the bar beyond its release, so that it can still be asked whether it left the view and
    // is no longer visible.
    auto bar = chart_->progressBar();
    chart_->hideAndReleaseProgressBar(second.getToken());
    EXPECT_FALSE(chart_->progressBar());
    EXPECT_EQ(bar->view()->superview(), nullptr);
    EXPECT_FALSE(bar->visible());
}

TEST_F(DownloadsTest, TheSameSubscriberKeepsItsToken) {
    StartRecording();
    Subscriber only;
    chart_->showProgressBar("a", only);
    const std::int64_t token = only.getToken();
    chart_->showProgressBar("b", only);
    EXPECT_EQ(only.getToken(), token);
    // One release is enough after two calls to showProgressBar, since the second call replaced the
    // text and added no holder.
    chart_->hideAndReleaseProgressBar(token);
    EXPECT_FALSE(chart_->progressBar());
}

TEST_F(DownloadsTest, ThePhoneRouteEditorTakesTheBarIntoItsBottomBar) {
    auto route = std::make_shared<EditingRouteOverlay>();
    route->setRouteMode(brisel::kRouteModeEditing);
    // The factory is set in the hook because the chart screen makes its route overlay while it is
    // being made; set afterwards, the test's overlay would not be used.
    StartRecording(false,
                   [route] { brisel::SetRouteOverlayFactoryForTests([route] { return route; }); });
    Subscriber s;
    chart_->showProgressBar("editing", s);
    ASSERT_TRUE(chart_->progressBar());
    ASSERT_EQ(route->bars.size(), 1u);
    EXPECT_EQ(route->bars[0], chart_->progressBar()->view());
    EXPECT_TRUE(chart_->progressBar()->routeEditingAppearance());
    // The editor's bottom bar has the room, so the 62 points are not taken from the map.
    EXPECT_TRUE(moves.empty()) << "the map keeps its size";
}

TEST_F(DownloadsTest, ThePadPutsTheBarOverTheChartEvenWhileEditing) {
    auto route = std::make_shared<EditingRouteOverlay>();
    route->setRouteMode(brisel::kRouteModeEditing);
    StartRecording(true,
                   [route] { brisel::SetRouteOverlayFactoryForTests([route] { return route; }); });
    Subscriber s;
    chart_->showProgressBar("editing", s);
    EXPECT_TRUE(route->bars.empty());
    EXPECT_EQ(chart_->progressBar()->view()->superview(), chart_->view().get());
    // The overlay is in the same editing mode as in the phone test; on the pad the bar still goes
    // into the chart's view and takes its 62 points.
    EXPECT_EQ(moves, std::vector<double>{-62});
}

struct StatusCase {
    int status;
    bool bar;             // a bar is up afterwards
    const char* message;  // its message when up
};

class RestoreStatus : public DownloadsTest, public testing::WithParamInterface<StatusCase> {};

// Statuses 5, 1 and 3 put up a bar for the manager, 3 with an empty message. From a chart without
// a bar, the other statuses listed must not create one.
TEST_P(RestoreStatus, TheTilesManagersStatusDrivesItsBar) {
    const StatusCase& c = GetParam();
    StartRecording();
    chart_->restoreProgressBarWithStatus(c.status, *tiles);
    ASSERT_EQ(static_cast<bool>(chart_->progressBar()), c.bar);
    if (c.bar) {
        EXPECT_EQ(chart_->progressBar()->message(), c.message);
        EXPECT_EQ(chart_->progressBar()->cancelButton().tag(), 126);
        EXPECT_FALSE(chart_->progressBar()->cancelButton().isHidden());
        // The manager is both the subscriber and the delegate of its bar.
        EXPECT_EQ(chart_->progressBar()->delegate().get(), tiles.get());
    }
    // The statuses that end the manager's work release its token.
    chart_->restoreProgressBarWithStatus(6, *tiles);
    EXPECT_FALSE(chart_->progressBar());
}

// 9 is a status the chart screen has no bar for and is ignored, as 2 is.
INSTANTIATE_TEST_SUITE_P(Statuses, RestoreStatus,
                         testing::Values(StatusCase{5, true, "Checking Updates"},
                                         StatusCase{1, true, "Requesting Map"},
                                         StatusCase{3, true, ""}, StatusCase{0, false, ""},
                                         StatusCase{4, false, ""}, StatusCase{6, false, ""},
                                         StatusCase{2, false, ""}, StatusCase{9, false, ""}));

TEST_F(DownloadsTest, EndingStatusesReleaseAShownBar) {
    StartRecording();
    for (int end : {0, 4, 6}) {
        // Status 5 puts the bar up again in each round, because the ending status before it
        // released the token.
        chart_->restoreProgressBarWithStatus(5, *tiles);
        ASSERT_TRUE(chart_->progressBar());
        chart_->restoreProgressBarWithStatus(end, *tiles);
        EXPECT_FALSE(chart_->progressBar()) << "status " << end;
    }
}

// --- update messages

struct UpdateCase {
    const char* name;
    std::uint32_t updates;
    std::uint64_t bytes;
    // Whether the check was a timed one; otherwise the user asked for it.
    bool timed;
    bool waitingDialog;
    bool bannersAllowed;
    // What follows.
    bool noUpdatesStored;
    int dialogs;  // updates dialogs shown
    bool dialogSaysAvailable;
    int banners;
    // Counts the times the manager was told not to update. It stays 0 when a dialog or a banner
    // leaves the answer to the user.
    int refusals;  // shouldPerformMapUpdate: NO
};

class UpdateMessages : public DownloadsTest, public testing::WithParamInterface<UpdateCase> {};

// Updates count as available only when both the number and the size are above zero. They go to the
// waiting dialog if there is one, otherwise to a banner if the check was timed and banners are
// allowed, and otherwise the manager is told no.
TEST_P(UpdateMessages, TheAnswerGoesToTheWaitingDialogTheBannerOrBackToTheManager) {
    const UpdateCase& c = GetParam();
    bannersAllowed = c.bannersAllowed;
    StartRecording();
    // The chart screen's construction records what it found; only the
    // answer counts here.
    defaults_->Remove("OvUpdateChartsAvailable");
    tiles->timed = c.timed;
    if (c.waitingDialog) chart_->mapUpdateOrviSheet();
    ASSERT_EQ(static_cast<bool>(chart_->updatesInvitationDialog()), c.waitingDialog);
    chart_->downloadManagerDidReceiveUpdateMessage(c.updates, c.bytes);
    // The value under this key is true when the answer brought no updates and false when it did.
    EXPECT_EQ(defaults_->Bool("OvUpdateChartsAvailable"), c.noUpdatesStored);
    ASSERT_EQ(static_cast<int>(dialogs.size()), c.dialogs);
    if (c.dialogs > 0) {
        EXPECT_EQ(dialogs[0].dialogType, "DIALOG_TYPE_UPDATES_AVAILABLE");
        EXPECT_EQ(dialogs[0].updatesAvailable, c.dialogSaysAvailable);
        EXPECT_FALSE(dialogs[0].errorHappened);
        // The size is given in units of 1048576 bytes: 3145728 bytes become 3. It is 0 when
        // nothing is available, even if the answer named a size, as the 5 bytes of nothing_dialog
        // do.
        EXPECT_DOUBLE_EQ(dialogs[0].totalSize,
                         c.dialogSaysAvailable ? static_cast<double>(c.bytes) / 1048576 : 0);
        EXPECT_FALSE(chart_->updatesInvitationDialog()) << "the waiting dialog is released";
    }
    ASSERT_EQ(static_cast<int>(banners.size()), c.banners);
    if (c.banners > 0) {
        EXPECT_DOUBLE_EQ(banners[0].at("totalSize"), c.bytes / 1048576.0);
    }
    // With nothing to update the manager gets no answer at all, so nothing_waiting expects no
    // refusal.
    EXPECT_EQ(static_cast<int>(tiles->performAnswers.size()), c.refusals);
    for (bool answer : tiles->performAnswers) EXPECT_FALSE(answer);
}

// Two rows lack one half of an update: nothing_dialog has a size but no count, zero_bytes_dialog a
// count but no size. Both must tell the dialog that nothing is available.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateMessages,
    testing::Values(
        UpdateCase{"nothing_waiting", 0, 0, false, false, false, true, 0, false, 0, 0},
        UpdateCase{"nothing_dialog", 0, 5, false, true, false, true, 1, false, 0, 0},
        UpdateCase{"zero_bytes_dialog", 3, 0, false, true, false, true, 1, false, 0, 0},
        UpdateCase{"user_dialog", 3, 3145728, false, true, false, false, 1, true, 0, 0},
        UpdateCase{"user_no_dialog", 3, 3145728, false, false, false, false, 0, false, 0, 1},
        UpdateCase{"timed_banner", 3, 2097152, true, false, true, false, 0, false, 1, 0},
        UpdateCase{"timed_no_banners", 3, 2097152, true, false, false, false, 0, false, 0, 1}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadsTest, NoTimedBannerWhileAPageCoversTheChart) {
    bannersAllowed = true;
    StartRecording();
    tiles->timed = true;
    // The check is timed and banners are allowed, which gives a banner in timed_banner above; the
    // page on top is what turns it into a refusal.
    ASSERT_TRUE(root_->present(std::make_shared<host::ViewController>(), false));
    Wait(1);
    chart_->downloadManagerDidReceiveUpdateMessage(3, 2097152);
    EXPECT_TRUE(banners.empty());
    ASSERT_EQ(tiles->performAnswers.size(), 1U);
    EXPECT_FALSE(tiles->performAnswers[0]);
    // The page is taken down again so that the window closes with nothing presented.
    DismissPresented();
}

TEST_F(DownloadsTest, AnUpdateErrorReleasesTheWaitingDialogAndSaysSo) {
    StartRecording();
    chart_->mapUpdateOrviSheet();
    ASSERT_TRUE(chart_->updatesInvitationDialog());
    chart_->downloadManagerDidReceiveMapUpdateError();
    EXPECT_FALSE(chart_->updatesInvitationDialog());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].errorHappened);
    EXPECT_FALSE(dialogs[0].updatesAvailable);
}

// --- area mode and the first installation

TEST_F(DownloadsTest, TheAreaModeShowsTheSquareAndShrinksTheMap) {
    StartRecording();
    // The mode is switched on through the manager and not on the chart screen, so this also covers
    // the way from the one to the other.
    brisel::DefaultTilesManager().setDownload(true, true);
    Wait(1);
    ASSERT_TRUE(chart_->squareView());
    EXPECT_TRUE(brisel::ApplicationStatus::defaultInstance().isStatusEnabled(
        brisel::kStatusDownloadSquare));
    // The square's controls take 177 points from the map, and the start gives exactly these back.
    EXPECT_EQ(moves, std::vector<double>{-177});
    // The square's start: the download is handed over and the map regains
    // its size.
    chart_->squareView()->startPressed({0, 0}, {5000, 5000});
    Wait(1);
    EXPECT_FALSE(chart_->squareView());
    EXPECT_EQ(tiles->areaDownloads, 1);
    EXPECT_EQ(moves, (std::vector<double>{-177, 177}));
    EXPECT_FALSE(brisel::ApplicationStatus::defaultInstance().isStatusEnabled(
        brisel::kStatusDownloadSquare));
    EXPECT_EQ(EventNames(), std::vector<std::string>{"download_square_tap"});
}

TEST_F(DownloadsTest, AnAreaDownloadWithoutConnectionIsStillHandedOverAndTold) {
    reachability = 0;
    StartRecording();
    // Called directly, without entering the area mode first, so no -177 comes before the positive
    // moves below.
    chart_->performDownlodOperationWithLLCorner({0, 0}, {10, 10});
    Wait(1);
    EXPECT_EQ(tiles->areaDownloads, 1);
    EXPECT_EQ(AlertTitle(), "Connection failed");
    EXPECT_EQ(moves, (std::vector<double>{177, 147}));
}

TEST_F(DownloadsTest, TheAreaModeDoesNothingVisibleUnderTheWindPlayer) {
    StartRecording();
    // While this status is on, switching the mode on neither brings up the square nor resizes the
    // map.
    brisel::ApplicationStatus::defaultInstance().setStatus(brisel::kStatusWind, true);
    brisel::DefaultTilesManager().setDownload(true, true);
    Wait(1);
    EXPECT_FALSE(chart_->squareView());
    EXPECT_TRUE(moves.empty());
}

TEST_F(DownloadsTest, TheFirstInstallationOffersTheAreaOnceAndOnlyWithAFix) {
    StartRecording();
    fakes_->gps->gpsOn = true;
    fakes_->gps->location = host::Location{{43.7, 7.4}};
    // The window's first appearance used the offer up without a fix.
    ASSERT_TRUE(defaults_->Bool("hideTutorialKey"));
    // With the key set the offer counts as made, so it is removed to let the offer run again, this
    // time with a fix.
    defaults_->Remove("hideTutorialKey");
    chart_->performFirstInstallationOperations();
    Wait(1);
    EXPECT_TRUE(chart_->squareView());
    EXPECT_TRUE(defaults_->Bool("hideTutorialKey"));
    // The offer also changes the global map mode, one of the settings TearDown has to put back.
    EXPECT_EQ(Quenmar::mapSettings().mapMode(), 1);

    // Cancelling closes the square but leaves the key set, which is why the next call offers
    // nothing.
    chart_->squareViewCancelButtonPressed();
    Wait(1);
    ASSERT_FALSE(chart_->squareView());
    chart_->performFirstInstallationOperations();
    Wait(1);
    EXPECT_FALSE(chart_->squareView()) << "the offer is made once";
}

TEST_F(DownloadsTest, WithoutAFixTheOfferIsStillUsedUp) {
    StartRecording();
    fakes_->gps->gpsOn = true;
    fakes_->gps->location.reset();
    chart_->performFirstInstallationOperations();
    Wait(1);
    EXPECT_FALSE(chart_->squareView());
    EXPECT_TRUE(defaults_->Bool("hideTutorialKey"));
}

// --- download notifications

TEST_F(DownloadsTest, TheSignInOfferComesTwoSecondsAfterTheFirstStartOnly) {
    StartRecording();
    chart_->setNeedToDisplayLoginInvitation(true);
    host::NotificationCenter::defaultCenter().post("StartDownload");
    // The two waits straddle the delay of two seconds: nothing has come at 1.9, and the offer is
    // there at 2.1.
    Wait(1.9);
    EXPECT_TRUE(logins.empty());
    Wait(0.2);
    EXPECT_EQ(logins, std::vector<std::string>{"FathomweavesKey"});
    // The first start used up the request for the offer, so even a wait longer than the delay
    // brings no second one.
    host::NotificationCenter::defaultCenter().post("StartDownload");
    Wait(3);
    EXPECT_EQ(logins.size(), 1u);
}

TEST_F(DownloadsTest, NoSignInOfferWithoutConnectionOrForASignedInUser) {
    reachability = 0;
    StartRecording();
    chart_->setNeedToDisplayLoginInvitation(true);
    host::NotificationCenter::defaultCenter().post("StartDownload");
    Wait(3);
    EXPECT_TRUE(logins.empty());
    // The request is cleared although no offer was made, so the second half of the test has to set
    // it again.
    EXPECT_FALSE(chart_->needToDisplayLoginInvitation()) << "not kept for later";

    // Connected now, so that being signed in is the one thing left to hold the offer back.
    reachability = 1;
    signedIn = true;
    chart_->setNeedToDisplayLoginInvitation(true);
    host::NotificationCenter::defaultCenter().post("FinishDownload");
    Wait(3);
    EXPECT_TRUE(logins.empty());
}

TEST_F(DownloadsTest, EveryInterruptionShowsTheAlertUntilTheUserTapsOK) {
    StartRecording();
    chart_->setNeedToDisplayInterruptDownloadAlert(true);
    host::NotificationCenter::defaultCenter().post("InterruptDownload");
    Wait(1);
    EXPECT_EQ(AlertTitle(), "Download interrupted");
    // Closing the alert without its button leaves the request set, so the next interruption shows
    // it again. Pressing OK below is what clears it.
    DismissPresented();
    host::NotificationCenter::defaultCenter().post("InterruptDownload");
    Wait(1);
    ASSERT_EQ(AlertTitle(), "Download interrupted");
    EXPECT_EQ(Alert()->message(), "To complete the download, go to Menu and tap Update All.");
    ASSERT_TRUE(Alert()->pressAction("OK"));
    Wait(1);
    EXPECT_FALSE(chart_->needToDisplayInterruptDownloadAlert());
    host::NotificationCenter::defaultCenter().post("InterruptDownload");
    Wait(1);
    EXPECT_EQ(Presented(), nullptr);
}

TEST_F(DownloadsTest, ANormalEndClearsThePendingInterruptionAlert) {
    StartRecording();
    chart_->setNeedToDisplayInterruptDownloadAlert(true);
    // Posted without a TypeErrorAlert entry, which makes it a normal end; with one, the map gets
    // 62 points back.
    host::NotificationCenter::defaultCenter().post("FinishDownload");
    Wait(1);
    EXPECT_FALSE(chart_->needToDisplayInterruptDownloadAlert());
    EXPECT_TRUE(moves.empty()) << "a normal end leaves the map size to the layout";
    host::NotificationCenter::defaultCenter().post("InterruptDownload");
    Wait(1);
    EXPECT_EQ(Presented(), nullptr);
}

struct EndCase {
    const char* notification;
    // Sent in the notification's user info under TypeErrorAlert.
    std::int64_t type;
    bool connectionAlert;
};

class DownloadEnds : public DownloadsTest, public testing::WithParamInterface<EndCase> {};

// The 62 points returned are those the progress bar takes when it appears. No bar was shown here,
// so the single move comes from the notification alone.
TEST_P(DownloadEnds, ErrorTypesGiveTheMapBackAndConnectionFailuresAreTold) {
    const EndCase& c = GetParam();
    StartRecording();
    host::UserInfo info;
    info.setInt("TypeErrorAlert", c.type);
    host::NotificationCenter::defaultCenter().post(c.notification, nullptr, info);
    Wait(1);
    EXPECT_EQ(moves, std::vector<double>{62});
    if (c.connectionAlert) {
        EXPECT_EQ(AlertTitle(), "Connection failed");
    } else {
        EXPECT_EQ(Presented(), nullptr);
    }
}

// The type decides about the alert and not the notification's name: 0 and 2 are told as connection
// failures, 2 under two different names, while 1 and 3 are not.
INSTANTIATE_TEST_SUITE_P(Types, DownloadEnds,
                         testing::Values(EndCase{"ErrorDownload", 0, true},
                                         EndCase{"ErrorDownload", 2, true},
                                         EndCase{"FinishDownload", 1, false},
                                         EndCase{"EmptyDownload", 3, false},
                                         EndCase{"CanceDownload", 2, true}));

TEST_F(DownloadsTest, AFinishedBasemapIsRemembered) {
    StartRecording();
    EXPECT_FALSE(chart_->isBasemapDownloadFinished());
    // Observers run within post, so the flag can be read without a wait.
    host::NotificationCenter::defaultCenter().post("failedBMHLCDownload");
    EXPECT_TRUE(chart_->isBasemapDownloadFinished());
}

TEST_F(DownloadsTest, AutomaticDownloadsRunTheThinBarAndTellItsState) {
    StartRecording();
    std::vector<bool> told;
    host::NotificationCenter::defaultCenter().addObserver(
        this, "STARTANIMATING", nullptr, [&told](const host::Notification& n) {
            // A notification without the entry counts as false, so a missing value cannot pass for
            // a start.
            told.push_back(n.userInfo.getBool("STARTANIMATING").value_or(false));
        });
    chart_->downloadManagerAutoDownloadDidStart();
    ASSERT_TRUE(chart_->infiniteProgressView());
    // The abort and the error each send one false, and the start between them sends true again.
    chart_->downloadManagerAutoDownloadDidAbort();
    chart_->downloadManagerAutoDownloadDidStart();
    chart_->downloadManagerAutoDownloadDidReceiveError();
    // The observer writes to a local vector by reference, so it has to go before the vector does.
    host::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

// --- the shading invitations before an automatic download

struct ShadingCase {
    const char* name;
    std::uint32_t topdown;
    std::uint32_t installedLayer3;
    std::uint32_t eligible;
    // 0 sets no status.
    brisel::StatusMask busy;  // a status that holds the invitation back
    bool tutorial;
    const char* title;  // none: no invitation
};

class ShadingInvitations : public DownloadsTest, public testing::WithParamInterface<ShadingCase> {};

TEST_P(ShadingInvitations, TheInvitationSuitsTheShadingInUse) {
    const ShadingCase& c = GetParam();
    std::vector<std::string> shown;
    std::vector<int> told;
    // Only layer 3 has a count to report; the other layers answer 0.
    calls.tpgsInstalledInAllWorldForLayer = [&c](std::int32_t layer) {
        return layer == 3 ? c.installedLayer3 : 0u;
    };
    calls.eligibleOverlay = [&c](std::int32_t, ::OrviMercatorPoint, ::OrviMercatorPoint) {
        return c.eligible;
    };
    // Agrees to every kind, so that the chart screen's own conditions decide the outcome.
    calls.shouldShowShadingInvitation = [](int) { return true; };
    calls.shadingInvitationShown = [&told](int kind) { told.push_back(kind); };
    calls.showShadingInvitation = [&shown](const std::string& title, const std::string&,
                                           const std::string& image) {
        EXPECT_EQ(image, "spsl_thumb");
        shown.push_back(title);
    };
    calls.isTutorialEnabled = [&c] { return c.tutorial; };
    StartRecording();
    // Changed after StartRecording, so the copy saved there still holds the earlier settings.
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setMapOverlayMode(1);
    settings.setTopdownIndex(c.topdown);
    Quenmar::setMapSettings(settings);
    if (c.busy) brisel::ApplicationStatus::defaultInstance().setStatus(c.busy, true);
    chart_->downloadManagerAutoDownloadWillStart();
    if (c.title) {
        EXPECT_EQ(shown, std::vector<std::string>{c.title});
        // The kind reported is 0 for shading index 0 and 1 for the relief. It is reported once,
        // together with the invitation.
        EXPECT_EQ(told, std::vector<int>{c.topdown == 0 ? 0 : 1});
    } else {
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(told.empty());
    }
}

// The last four rows each change one condition of depth_layer (eligibility, a busy status or the
// tutorial), and that alone must suppress the invitation. other_shading changes the shading index
// instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadingInvitations,
    testing::Values(
        ShadingCase{"depth_layer", 0, 1, 1, 0, false, "Get a Better Overlay"},
        ShadingCase{"relief", 1, 2, 1, 0, false, "New, Improved Relief Shading"},
        ShadingCase{"other_shading", 2, 1, 1, 0, false, nullptr},
        ShadingCase{"nothing_installed", 0, 4, 1, 0, false, nullptr},
        ShadingCase{"not_eligible", 0, 1, 0, 0, false, nullptr},
        ShadingCase{"editing_route", 0, 1, 1, brisel::kStatusRouteEditing, false, nullptr},
        ShadingCase{"manual_download", 0, 1, 1, brisel::kStatusChartDownload, false, nullptr},
        ShadingCase{"tutorial", 0, 1, 1, 0, true, nullptr}),
    [](const testing::TestParamInfo<ShadingCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadsTest, TheAreaModeHidesTheConsolesAndTheRouteAndGivesThemBack) {
    StartRecording();
    // Called on the chart screen directly, so hiding and showing are checked without the manager
    // or the square's start.
    chart_->downloadManagerEnabled();
    EXPECT_TRUE(chart_->routeOverlayController()->hidden());
    EXPECT_TRUE(chart_->consoleController()->consoleContainer()->isHidden());
    chart_->downloadManagerDisabled();
    EXPECT_FALSE(chart_->routeOverlayController()->hidden());
    EXPECT_FALSE(chart_->consoleController()->consoleContainer()->isHidden());
}

}  // namespace
