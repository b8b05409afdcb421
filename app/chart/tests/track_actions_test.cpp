// The track button of the toolbar: what a tap means in each recording
// state, the sheets, the status bits, and the live graph panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/chart_account_prompts.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/invitation_banner_table_view.h"
#include "app/panels/console_view.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/chart_tutorial_calls.h"
#include "app/shell/pop_over_balloon_container_view.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/sync/update_map_message.h"
#include "app/tracks/console_graph_view.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/controller/host_alert_controller.h"
#include "host/window/host_window.h"

namespace {

using brisel::ApplicationStatus;
using brisel::ORVIAlertController;

// Fixture for the tests of toolbar button 1. A test puts the fakes into a state, taps or calls a
// chart action, and then reads the outcome from the fakes' call logs, the status bits and the
// console log. Alerts are found as what top_ presents, while action sheets are read from
// chart_->currentActionSheet().
class TrackActionsTest : public chart_test::ChartTest {
protected:
    // The base set-up has to run first, since chart_, fakes_ and folder_ are used right after it.
    void SetUp() override {
        ChartTest::SetUp();
        // Alerts go over the main window's screen.
        top_ = std::make_shared<host::ViewController>();
        mainWindow_ = std::make_shared<host::Window>(
            host::Rect(0, 0, chart_test::kScreenW, chart_test::kScreenH));
        mainWindow_->setRootViewController(top_);
        mainWindow_->makeKeyAndVisible();
        // The lambda holds its own shared pointer to the window, so the window lives until
        // TearDown replaces the provider, whatever happens to mainWindow_.
        brisel::SetMainWindowProvider([w = mainWindow_] { return w; });
        // An engaged location counts as a fix, even with default values. The test without a fix
        // resets this optional.
        fakes_->gps->location = host::Location{};
        // Online, the consent never answered, the track console's hint known
        // and the console shown with its cell.
        brisel::SetChartNetworkStatusForTests([] { return 1; });
        brisel::AuthenticationManager::defaultAuthenticationManager().resetAccountStateForTests();
        brisel::TutorialBalloonManager::SetDocumentsFolderForTests(
            (folder_.path() / "tutorials").string());
        auto tutorials = brisel::TutorialBalloonManager::defaultManager();
        tutorials->registerObjectForTutorial(brisel::kChartScreenTutorialClass);
        tutorials->setTutorialEnabled(true);
        console_ = std::make_shared<brisel::ConsoleView>(host::Rect(0, 700, 390, 100));
        // The cell is given in the console's coordinates. With the console at y 700 it covers x 60
        // to 180 and y 720 to 780 of the chart view, which is where the hint's expected position
        // comes from.
        console_->setTutorialCellFrame(host::Rect(60, 20, 120, 60));
        chart_->view()->addSubview(console_);
        fakes_->consoles->visible = console_;
        if (const auto& container = fakes_->consoles->consoleContainer()) {
            container->setHidden(false);
        }
        // Taken last, after the console was added, so that whatever is on the chart view by now is
        // not counted as a hint later.
        before_ = chart_->view()->subviews();
    }
    // The balloons on the chart view that were not there when it was set up.
    std::vector<std::shared_ptr<host::View>> HintBalloons() const {
        std::vector<std::shared_ptr<host::View>> found;
        for (const auto& v : chart_->view()->subviews()) {
            // Both conditions are needed: the cast drops views of other types, and the search by
            // pointer drops balloons that were there before the test acted.
            if (std::dynamic_pointer_cast<brisel::PopOverBalloonContainerView>(v) &&
                std::find(before_.begin(), before_.end(), v) == before_.end()) {
                found.push_back(v);
            }
        }
        return found;
    }
    std::vector<std::shared_ptr<host::View>> before_;
    // The banner counts as shown only if the chart accepted the invitation and the banner is on
    // screen after the main queue has run dry, so a test that relies on it can assert this one
    // result.
    bool ShowInvitation() {
        const bool shown =
            chart_->showBannerInvitationWithObjects({std::make_shared<chart_test::Invitation>()});
        host::main_queue::runUntilIdle();
        return shown && chart_->isInvitationBannerOnScreen();
    }
    // Gives an empty string when no alert is up, so a case that expects no question can be
    // compared in the same way as one that expects a title.
    std::string ConsentAlertTitle() {
        const auto alert = Alert();
        return alert ? alert->title() : "";
    }
    static bool Status(brisel::StatusMask mask) {
        return ApplicationStatus::defaultInstance().isStatusEnabled(mask);
    }
    // The points lie 10 units apart along x, all with an accuracy of 5. With n = 0 the track
    // exists but is empty, which the button treats differently from a track with points.
    std::shared_ptr<OrviItemAppTrack> TrackWithPoints(int n) {
        auto track = std::make_shared<OrviItemAppTrack>();
        for (int i = 0; i < n; ++i) {
            OrviTrackPoint p;
            p.position = {i * 10, 0};
            p.horizontalAccuracy = 5;
            track->appendPoint(p);
        }
        return track;
    }
    // Undoes the process-wide hooks so that the next test does not inherit them. The presented
    // controller goes first and the queue is drained while the window is still there; the base
    // class is torn down last, as it was set up first.
    void TearDown() override {
        if (top_->presentedViewController()) top_->dismiss(false);
        host::main_queue::runUntilIdle();
        brisel::SetMainWindowProvider({});
        brisel::SetChartNetworkStatusForTests({});
        brisel::AuthenticationManager::defaultAuthenticationManager().resetAccountStateForTests();
        brisel::TutorialBalloonManager::SetDocumentsFolderForTests(std::nullopt);
        mainWindow_->setRootViewController(nullptr);
        mainWindow_.reset();
        ChartTest::TearDown();
    }
    // Drains the main queue before looking, so an alert whose presentation was only queued is
    // found too. The result is null when top_ presents nothing or something other than an alert.
    std::shared_ptr<host::AlertController> Alert() {
        host::main_queue::runUntilIdle();
        auto* alert = dynamic_cast<host::AlertController*>(top_->presentedViewController());
        // The dynamic cast above has settled the type, so the static cast only turns the raw
        // pointer into an owning one that the test can keep after a dismissal.
        return alert ? std::static_pointer_cast<host::AlertController>(alert->shared_from_this())
                     : nullptr;
    }
    // Keeps the order of the buttons, so the comparisons in the tests fix their sequence as well
    // as their names. The sheet must still have its alert controller, as the pointer is not
    // checked.
    std::vector<std::string> Titles(const std::shared_ptr<ORVIAlertController>& sheet) {
        std::vector<std::string> titles;
        for (const auto& a : sheet->weakPresentedObjectStorage()->actions()) {
            titles.push_back(a->title());
        }
        return titles;
    }
    // Hides the base class's Tap by name, which is why the toolbar taps are written
    // ChartTest::Tap. It runs the handler of the first action with this title directly and does
    // not dismiss the sheet itself. An unknown title fails the test but does not end it.
    void Tap(const std::shared_ptr<ORVIAlertController>& sheet, const std::string& title) {
        for (const auto& a : sheet->weakPresentedObjectStorage()->actions()) {
            if (a->title() == title) {
                // An action may come without a handler; tapping it then only lets the queue run.
                if (a->handler()) a->handler()(*a);
                host::main_queue::runUntilIdle();
                return;
            }
        }
        ADD_FAILURE() << "no action " << title;
    }
    brisel::TracksModule& Module() { return brisel::TracksModule::defaultTracksModule(); }

    std::shared_ptr<brisel::ConsoleView> console_;
    std::shared_ptr<host::ViewController> top_;
    std::shared_ptr<host::Window> mainWindow_;
};

TEST_F(TrackActionsTest, WithoutLocationPermissionOnlyAnAlert) {
    for (const int authorization :
         {brisel::kGpsAuthorizationDenied, brisel::kGpsAuthorizationRestricted}) {
        fakes_->gps->authorization = authorization;
        ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
        host::main_queue::runUntilIdle();
        const auto alert = Alert();
        ASSERT_TRUE(alert) << authorization;
        EXPECT_EQ(alert->title(), "Gps");
        EXPECT_EQ(alert->message(),
                  "Allow this app to determine your location activating Location Services in "
                  "your device Settings menu.");
        // Dismissed within the loop, otherwise the alert of the first authorization value would
        // still be up and satisfy the checks for the second.
        top_->dismiss(false);
        host::main_queue::runUntilIdle();
    }
    // Checked after the loop, so the empty logs cover both taps: without permission neither the
    // GPS nor the track recorder is touched.
    EXPECT_TRUE(fakes_->gps->log.callsStartingWith("startGpsWithTime").empty());
    EXPECT_TRUE(fakes_->tracks->log.calls().empty());
}

TEST_F(TrackActionsTest, WithoutAFixTheGpsSaysSo) {
    fakes_->gps->location.reset();
    ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
    // The GPS is started even though there is no fix yet; only the track is held back. The single
    // call differs from the two that a successful new track makes.
    EXPECT_EQ(fakes_->gps->log.callsStartingWith("startGpsWithTime"),
              (std::vector<std::string>{"startGpsWithTime(30)"}));
    EXPECT_EQ(fakes_->gps->log.callsStartingWith("showNoLocationFixAlert").size(), 1u);
    EXPECT_TRUE(fakes_->tracks->log.calls().empty());
}

TEST_F(TrackActionsTest, ANewTrackStartsRecordingHidesTheInvitationAndHintsAtTheConsole) {
    ASSERT_TRUE(ShowInvitation());
    ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
    // The order matters here: the track has to exist before tracking starts, and the log
    // comparison also rules out further calls.
    EXPECT_EQ(fakes_->tracks->log.calls(),
              (std::vector<std::string>{"newUserTrack", "startTracking"}));
    EXPECT_EQ(Module().getUserTrackStatus(), 1);
    EXPECT_EQ(fakes_->consoles->log.calls().back(), "newOperation(5)");
    EXPECT_TRUE(Status(brisel::kStatusTrackRecording | brisel::kStatusTrackConsole));
    EXPECT_EQ(fakes_->gps->log.callsStartingWith("startGpsWithTime").size(), 2u);
    EXPECT_FALSE(chart_->currentActionSheet());
    host::main_queue::runUntilIdle();
    EXPECT_FALSE(chart_->isInvitationBannerOnScreen());
    // About 0.25 s have passed since the tap began when the hint must still be missing, and about
    // 0.45 s when it must be there. A change to the hint's delay has to stay between the two or
    // these waits must follow it.
    Wait(0.1);  // with the tap's own 0.15 s (the finger held, then the moment after)
    EXPECT_TRUE(HintBalloons().empty());
    Wait(0.2);
    // At the console's cell: a sixth of its width in, a sixth of its height up.
    const auto balloons = HintBalloons();
    ASSERT_EQ(balloons.size(), 1u);
    // Across: 60 + 120 / 6 = 80. Down: the cell ends at 700 + 20 + 60 = 780, and a sixth of its
    // height of 60 is 10, so the centre is at 770.
    EXPECT_EQ(balloons[0]->center(), (host::Point{60 + 20, 700 + 80 - 10}));
    EXPECT_FALSE(balloons[0]->isHidden());
}

TEST_F(TrackActionsTest, TheHintWaitsForAShownConsole) {
    fakes_->consoles->consoleContainer()->setHidden(true);
    chart_->newCurrentTrackAction();
    // Well past the delay after which the hint shows with a visible console, so an empty list
    // means it was refused and not merely late.
    Wait(1);
    EXPECT_TRUE(HintBalloons().empty());
    EXPECT_EQ(chart_->showTrackConsoleHint(brisel::kTrackConsoleHint), nullptr);
    fakes_->consoles->consoleContainer()->setHidden(false);
    // The refused attempts have not used the hint up: the same call gives a balloon as soon as the
    // container is visible.
    EXPECT_NE(chart_->showTrackConsoleHint(brisel::kTrackConsoleHint), nullptr);
}

TEST_F(TrackActionsTest, DeletingCancelsThePendingHint) {
    chart_->newCurrentTrackAction();
    // Follows at once, with no wait between, so the hint of the new track is still pending when
    // the track is deleted.
    chart_->deleteCurrentTrackAction();
    Wait(1);
    EXPECT_TRUE(HintBalloons().empty());
    // Each action leaves its own last console operation: 8 here, 5 for a new track, 7 for a save
    // and 9 when the track only comes to the front.
    EXPECT_EQ(fakes_->consoles->log.calls().back(), "newOperation(8)");
    EXPECT_TRUE(Status(brisel::kStatusTrackStopped));
    EXPECT_FALSE(Module().getUserTrack());
}

TEST_F(TrackActionsTest, TooManyStoredTracksRefuseANewOne) {
    const auto manager = Quenmar::getTrackManagerIstance();
    ASSERT_TRUE(manager);
    // Runs from 0 to 1000 inclusive and so stores 1001 tracks, each with its own uuid. The archive
    // is filled through the real manager, whose answer is checked before the tap.
    for (int i = 0; i <= 1000; ++i) {
        auto t = std::make_shared<OrviItemAppTrack>();
        t->uuid = std::to_string(i);
        ASSERT_TRUE(manager->addTrackToArchive(t, true));
    }
    EXPECT_FALSE(manager->canCreateNewTrack());
    ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
    host::main_queue::runUntilIdle();
    ASSERT_TRUE(Alert());
    EXPECT_EQ(Alert()->title(), "Too high number of saved tracks");
    EXPECT_EQ(Alert()->message(), "Please delete some saved tracks from Favorite");
    EXPECT_TRUE(fakes_->tracks->log.calls().empty());
}

TEST_F(TrackActionsTest, APausedTrackResumesWithoutASheet) {
    fakes_->tracks->loadUserTrackForTests(TrackWithPoints(3), 2);
    ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
    // There is no newUserTrack in the log, so the loaded track with its three points goes on
    // instead of being replaced.
    EXPECT_EQ(fakes_->tracks->log.calls(), (std::vector<std::string>{"startTracking"}));
    EXPECT_EQ(Module().getUserTrackStatus(), 1);
    EXPECT_TRUE(Status(brisel::kStatusTrackRecording));
    EXPECT_FALSE(chart_->currentActionSheet());
}

TEST_F(TrackActionsTest, AnEmptyRecordingTrackIsDeletedWithoutAsking) {
    // Status 1 is a running recording. With no points there is nothing to lose, so the tap goes
    // straight to the two calls that otherwise follow a confirmed delete.
    fakes_->tracks->loadUserTrackForTests(TrackWithPoints(0), 1);
    ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
    EXPECT_EQ(fakes_->tracks->log.calls(),
              (std::vector<std::string>{"stopTracking", "unloadUserTrackAndDelete(YES)"}));
    EXPECT_FALSE(chart_->currentActionSheet());
    EXPECT_TRUE(Status(brisel::kStatusTrackStopped));
}

TEST_F(TrackActionsTest, DeleteAsksOnceMoreAndCancelKeepsRecording) {
    fakes_->tracks->loadUserTrackForTests(TrackWithPoints(3), 1);
    ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
    const auto sheet = chart_->currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tag(), 33);
    EXPECT_EQ(Titles(sheet), (std::vector<std::string>{"Save", "Pause", "Delete", "Cancel"}));
    Tap(sheet, "Delete");
    const auto confirm = chart_->currentActionSheet();
    ASSERT_TRUE(confirm);
    // Both sheets carry tag 33, so only the pointer and the titles tell the question from the
    // sheet before it.
    ASSERT_NE(confirm, sheet);
    EXPECT_EQ(confirm->tag(), 33);
    EXPECT_EQ(Titles(confirm), (std::vector<std::string>{"Confirm Delete", "Cancel"}));
    EXPECT_EQ(confirm->weakPresentedObjectStorage()->actions()[0]->style(),
              host::AlertAction::Style::Destructive);
    Tap(confirm, "Cancel");
    EXPECT_EQ(Module().getUserTrackStatus(), 1);
    // Covers everything so far: neither Delete on the first sheet nor Cancel on the second has
    // reached the recorder.
    EXPECT_TRUE(fakes_->tracks->log.calls().empty());
    // Possible on a sheet already answered, because the helper calls the handler directly. The
    // same sheet thus shows both outcomes.
    Tap(confirm, "Confirm Delete");
    EXPECT_EQ(fakes_->tracks->log.calls(),
              (std::vector<std::string>{"stopTracking", "unloadUserTrackAndDelete(YES)"}));
}

TEST_F(TrackActionsTest, PauseFromTheSheet) {
    fakes_->tracks->loadUserTrackForTests(TrackWithPoints(3), 1);
    ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
    ASSERT_TRUE(chart_->currentActionSheet());
    Tap(chart_->currentActionSheet(), "Pause");
    // Status 2 is the paused state from which the next tap resumes without a sheet.
    EXPECT_EQ(Module().getUserTrackStatus(), 2);
    EXPECT_TRUE(Status(brisel::kStatusTrackPaused));
}

TEST_F(TrackActionsTest, WithTheRouteInFrontTheTrackOnlyComesToTheFront) {
    fakes_->tracks->loadUserTrackForTests(TrackWithPoints(3), 2);
    auto& status = ApplicationStatus::defaultInstance();
    status.setStatus(brisel::kStatusTrackPaused, true);
    status.setStatus(brisel::kStatusRouteConsole, true);
    // Makes sure the route console's bit was really set; without this, finding it cleared after
    // the tap would prove nothing.
    ASSERT_TRUE(Status(brisel::kStatusRouteConsole));
    ASSERT_TRUE(ChartTest::Tap(chart_->mainToolbar()->buttonAtIndex(1)));
    EXPECT_TRUE(Status(brisel::kStatusTrackPaused | brisel::kStatusTrackConsole));
    EXPECT_FALSE(Status(brisel::kStatusRouteConsole));
    EXPECT_EQ(fakes_->consoles->log.calls().back(), "newOperation(9)");
    // The same paused track would resume on this tap if the route were not in front. Here neither
    // the recorder nor the GPS is called, so resuming takes another tap.
    EXPECT_TRUE(fakes_->tracks->log.calls().empty());
    EXPECT_TRUE(fakes_->gps->log.callsStartingWith("startGpsWithTime").empty());
}

TEST_F(TrackActionsTest, SavingEndsTheRecordingAndAsksForConsentOnlyWhenUnansweredAndOnline) {
    // One row of the consent table. An empty consent means never answered, which is different from
    // an answer of false; network is the value the chart's network hook returns.
    struct Case {
        const char* name;
        std::optional<bool> consent;
        int network;
        bool asked;
    };
    const Case kCases[] = {
        {"unanswered, offline", std::nullopt, 0, false},
        {"allowed", true, 1, false},
        {"denied", false, 1, false},
        // Last: the alert stays with the alert queue once shown.
        {"unanswered, online", std::nullopt, 1, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto& authentication = brisel::AuthenticationManager::defaultAuthenticationManager();
        // Each row starts from an unanswered consent, so the answer set by the row before does not
        // carry over.
        authentication.resetAccountStateForTests();
        if (c.consent) authentication.setConsents({{"udsConsent", *c.consent}});
        brisel::SetChartNetworkStatusForTests([n = c.network] { return n; });
        fakes_->tracks->log.clear();
        // A save leaves no user track behind, so every row needs a fresh one to end.
        fakes_->tracks->loadUserTrackForTests(TrackWithPoints(3), 1);
        chart_->saveCurrentTrackAction();
        EXPECT_EQ(fakes_->tracks->log.calls(),
                  (std::vector<std::string>{"stopTracking", "saveUserTrack"}));
        EXPECT_FALSE(Module().getUserTrack());
        EXPECT_TRUE(Status(brisel::kStatusTrackStopped));
        EXPECT_EQ(fakes_->consoles->log.calls().back(), "newOperation(7)");
        // Reading the title drains the queue first, so an alert that was merely queued would show
        // up in the rows that expect none.
        EXPECT_EQ(ConsentAlertTitle(), c.asked ? "UDSConsentFirstAlertTitle" : "");
        if (top_->presentedViewController()) top_->dismiss(false);
        host::main_queue::runUntilIdle();
    }
}

TEST_F(TrackActionsTest, AFailedSaveStillEndsTheRecordingButSaysSo) {
    fakes_->tracks->loadUserTrackForTests(TrackWithPoints(3), 1);
    // The fixture leaves the network on and the consent unanswered, so a successful save would
    // bring the consent question here. The title checked below therefore tells which of the two
    // alerts won.
    fakes_->tracks->saveSucceeds = false;
    chart_->saveCurrentTrackAction();
    // The same status bit and console operation as after a successful save: the failure changes
    // only what the user is told.
    EXPECT_TRUE(Status(brisel::kStatusTrackStopped));
    EXPECT_EQ(fakes_->consoles->log.calls().back(), "newOperation(7)");
    host::main_queue::runUntilIdle();
    // The failure alert, not the consent one.
    const auto alert = Alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Track not saved");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Dismiss");
}

TEST_F(TrackActionsTest, TheGraphPanelStartsLeftOfTheView) {
    chart_->addTrackUIElements(true);
    const auto graph = chart_->consoleGraph();
    ASSERT_TRUE(graph);
    // The panel is as wide as the screen and starts one full width to the left, with its right
    // edge on the view's left edge. It stands on the bottom 130 points.
    EXPECT_EQ(graph->frame(), host::Rect(-chart_test::kScreenW, chart_test::kScreenH - 130,
                                         chart_test::kScreenW, 130));
    EXPECT_NE(graph->delegate(), nullptr);
    EXPECT_NE(graph->buttonsDelegate(), nullptr);
    EXPECT_EQ(graph->superview(), chart_->view().get());
    // Asking again replaces the panel instead of reusing it. With false the new one has no
    // delegate, no indicator and no interaction.
    chart_->addTrackUIElements(false);
    const auto recorded = chart_->consoleGraph();
    ASSERT_NE(recorded, graph);
    // The local pointer keeps the replaced panel alive, so it can be asked whether it really left
    // the view.
    EXPECT_EQ(graph->superview(), nullptr);
    EXPECT_EQ(recorded->delegate(), nullptr);
    EXPECT_TRUE(recorded->graphIndicator()->isHidden());
    EXPECT_FALSE(recorded->graphsInteractionEnabled());
    chart_->removeTrackUIElements();
    EXPECT_FALSE(chart_->consoleGraph());
    EXPECT_EQ(recorded->superview(), nullptr);
}

}  // namespace
