/*
 * Runs the chart controller inside the main container, once as a phone and once as a pad, and
 * checks which page, panel or balloon each console action leads to. A test first sets the state
 * the chart reads (a track and its status in the fakes, the external source, the application
 * status bits), then calls the chart or posts a notification, waits, and looks at what is
 * presented or placed. Status bits, the source manager and the notification centre are shared by
 * the process, so a loop over cases has to put back what it changed before the next case. A last
 * test, on a phone only, compares the open balloon with a stored picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_view_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/console_balloon_view.h"
#include "app/devices/depth_view.h"
#include "app/devices/external_sources.h"
#include "app/panels/console_collection_view_cell.h"
#include "app/panels/console_view.h"
#include "app/panels/track_console_delegate.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/tutorial_overlay.h"
#include "app/social/search_user_view_controller.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/tracks/track_records_view_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/controller/host_alert_controller.h"
#include "host/render/host_compositor.h"
#include "host/view/host_color.h"
#include "host/window/host_scene.h"
#include "tests/support/host_reference_image.h"

// What the consoles open from the chart in the main container: the track
// console balloon's buttons, the track's details and statistics pages, the
// console balloon, the sonar graph over the map buttons, the pad's depth
// console, the plotter link's bar, and the connections page.
namespace {

using brisel::ApplicationStatus;
using brisel::ExternalSourceManager;

// The overrides read the plain fields on every call, so a test changes what the chart is told by
// assigning a field, even after the chart has been built.
struct PagesSources final : ExternalSourceManager {
    int getExternalSourceStatus() const override { return status; }
    bool hasValidDepth() const override { return validDepth; }
    // One field serves as both the source status and the connected kind, so at most one kind of
    // source counts as connected at a time: with the status at kWifiSonar, asking for kDepthDevice
    // gives false.
    bool isExternalSourceConnected(int kind) const override { return kind == status; }
    int status = kNoSource;
    bool validDepth = false;
};

constexpr const char* kSpeedKey = "key_LastPointSpeed";
constexpr const char* kDistanceKey = "key_Distance";

// The points lie 100 units apart along x, one a minute: three points stand at x 0, 100 and 200
// with times 0, 60 and 120. Zero points gives a track that exists but is empty, which the chart
// treats differently from having no track.
std::shared_ptr<OrviItemAppTrack> PagesTrack(int points, const std::string& name = "Evening sail") {
    auto track = std::make_shared<OrviItemAppTrack>(name);
    for (int i = 0; i < points; ++i) {
        OrviTrackPoint p;
        p.position = {i * 100, 0};
        p.horizontalAccuracy = 5;
        p.time = i * 60.0;
        track->appendPoint(p);
    }
    return track;
}

// Only the key is set, and everything else in the item keeps its default. The balloon tests then
// find the same key as the balloon's identifier and in its single layout item.
brisel::OrviLayoutItem LayoutItem(const std::string& key) {
    brisel::OrviLayoutItem item;
    item.key = key;
    return item;
}

// A vertical playback console (it stands for the track consoles) with a
// speed and a distance, over the bottom of the chart.
std::shared_ptr<brisel::ConsoleView> PlaceTrackConsole(brisel::ChartViewController& chart,
                                                       double width, int columns) {
    // The top is 120 above the chart's bottom edge and the height is 100, which leaves 20 free
    // below the console and the room above it for the balloon.
    auto console = std::make_shared<brisel::ConsoleView>(
        host::Rect(0, chart.view()->bounds().height() - 120, width, 100), "verticalPlayback");
    console->setLayoutItems({LayoutItem(kSpeedKey), LayoutItem(kDistanceKey)}, columns);
    console->prepareView();
    chart.view()->addSubview(console);
    // Adding the subview alone does not tell the chart which role the console has; this entry
    // does. Tests that open balloons clear it again before they end.
    chart.placedViews().verticalValuesPlaybackConsole = console;
    return console;
}

class ChartConsolePagesTest : public chart_test::ChartTest,
                              public ::testing::WithParamInterface<host::UserInterfaceIdiom> {
protected:
    // The source manager is installed before the chart is built, so whatever the chart asks during
    // its set-up is already answered by this one. The container is shown last because pages,
    // panels and balloons are all looked up through it.
    void SetUp() override {
        sources_ = std::make_shared<PagesSources>();
        brisel::SetExternalSourceManagerForTests(sources_);
        SetUpChart(GetParam(), false);
        ShowInMainContainer();
        Wait(1);
    }
    // Takes things down in the reverse order: the container closes first, then the chart goes, and
    // the test source manager is removed only when no chart is left to ask it.
    void TearDown() override {
        CloseMainContainer();
        ChartTest::TearDown();
        brisel::SetExternalSourceManagerForTests(nullptr);
    }
    bool Pad() const { return GetParam() == host::UserInterfaceIdiom::kPad; }
    // The page presented over the chart, out of its navigation controller.
    template <class Page>
    Page* PresentedPage() const {
        // Gives null when nothing is presented, when the presented controller is not a navigation
        // controller (an alert, for example), when its stack is empty, or when its first page is
        // of another type. The pointer is borrowed from the navigation controller, so it must not
        // be used after the page is dismissed.
        auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return dynamic_cast<Page*>(navigation->viewControllers().front().get());
    }
    // One column stacks the two items, so the speed fills the upper half and the distance the
    // lower half.
    std::shared_ptr<brisel::ConsoleView> TrackConsole() {
        return PlaceTrackConsole(*chart_, 200, 1);
    }
    // The open balloon's cell of its one item.
    std::shared_ptr<brisel::ConsoleCollectionViewCell> BalloonCell() const {
        // Both layouts have to run before the cell is asked for: the first gives the collection
        // view its frame, the second makes its cells. The result is null when no balloon is open,
        // which is why callers assert it before reading labels.
        auto* balloon = dynamic_cast<brisel::OrviLayoutView*>(chart_->trackConsoleBalloon().get());
        if (!balloon || !balloon->collectionView()) return nullptr;
        balloon->layoutIfNeeded();
        balloon->collectionView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<brisel::ConsoleCollectionViewCell>(
            balloon->collectionView()->cellForItem({0, 0}));
    }
    // Calls the chart's handler directly with the same payload a posted notification would carry,
    // then waits so that a presentation started by the button is in place when the caller looks.
    void BalloonButton(const std::string& action) {
        host::Notification n{"balloonButtonPressed", nullptr, {}};
        n.userInfo.setString("balloonAction", action);
        chart_->trackBalloonButtonPressed(n);
        Wait(1);
    }

    // Shared with the global source manager slot, so a field changed here is seen by the chart at
    // its next question.
    std::shared_ptr<PagesSources> sources_;
};

// Each case loads a track with a status, presses a balloon button and compares what is presented.
// A track with points opens its details whatever its status, an empty one brings the alert, and a
// missing track or another button brings nothing.
TEST_P(ChartConsolePagesTest, DetailButtonOpensTheRecordingTracksDetailsOrSaysTheyAreNotReady) {
    struct Case {
        const char* name;
        const char* action;
        int points;  // -1: no track
        // As the case names show, 1 is recording, 2 paused and 3 stopped; 0 goes with having no
        // track.
        int status;
        bool details;
        bool notReadyAlert;
    };
    const Case cases[] = {
        {"recording", "detailButton", 3, 1, true, false},
        {"paused", "detailButton", 3, 2, true, false},
        {"stopped", "detailButton", 3, 3, true, false},
        {"empty", "detailButton", 0, 1, false, true},
        {"no track", "detailButton", -1, 0, false, false},
        {"another button", "closeButton", 3, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A count of -1 becomes a null track and 0 an existing track without points. The two must
        // stay apart, because only the second one brings the "not available yet" alert.
        const auto track = c.points < 0 ? nullptr : PagesTrack(c.points);
        fakes_->tracks->loadUserTrackForTests(track, c.status);
        BalloonButton(c.action);
        auto* details = PresentedPage<brisel::TrackDetailsViewController>();
        EXPECT_EQ(details != nullptr, c.details);
        if (details) {
            EXPECT_EQ(details->track(), track);
            // A paused track still counts as live, so statuses 1 and 2 give true, while the
            // stopped track's details open as those of a finished one.
            EXPECT_EQ(details->isLive(), c.status == 1 || c.status == 2);
            // The phone's page carries its own console and track header; on a pad both are off.
            EXPECT_EQ(details->showsConsole(), !Pad());
            EXPECT_EQ(details->trackHeaderEnabled(), !Pad());
            // Details opened from the balloon report their events back. Details opened by the run
            // console, in a later test, have no such receiver.
            EXPECT_TRUE(details->trackDetailsEvents());
            auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
            EXPECT_TRUE(navigation->selectorsEnabled());
            // Compares two truth values, so the page sheet style is required on a pad and ruled
            // out on a phone, without naming the style a phone uses.
            EXPECT_EQ(
                navigation->modalPresentationStyle() == host::ModalPresentationStyle::PageSheet,
                Pad());
        }
        // An alert is not a navigation controller, so the page lookup above gave null for it; the
        // same presented controller is now tested as an alert. No case can therefore pass with
        // both a page and an alert.
        auto* alert = dynamic_cast<host::AlertController*>(Presented());
        EXPECT_EQ(alert != nullptr, c.notReadyAlert);
        if (alert) {
            EXPECT_EQ(alert->title(), "");
            EXPECT_EQ(alert->message(), "Track details are not available yet");
            ASSERT_EQ(alert->actions().size(), 1U);
            EXPECT_EQ(alert->actions()[0]->title(), "OK");
        }
        // The page or alert must be gone before the next case, or a case that expects nothing
        // would find the one left over from this case.
        if (Presented()) Presented()->dismiss(false);
        Wait(1);
    }
}

TEST_P(ChartConsolePagesTest, DuringAReplayTheDetailButtonShowsTheReplayedTrack) {
    const auto replayed = PagesTrack(4, "Replayed");
    // A recording track is loaded beside the replayed one, so the test can tell which of them the
    // button picks. With the replay alone, a chart that ignored replays could not be told from a
    // correct one.
    fakes_->tracks->loadUserTrackForTests(PagesTrack(3), 1);
    fakes_->tracks->startPlaybackTrack(replayed);
    ApplicationStatus::defaultInstance().setStatus(brisel::kStatusPlayBack, true);
    std::shared_ptr<brisel::TrackDetailsViewController> left;
    if (Pad()) {
        // On a pad the replay's details are the left panel already.
        left = std::make_shared<brisel::TrackDetailsViewController>(
            replayed, false, nullptr, host::ObjectHandle{}, host::ObjectHandle{});
        // The page shown in the left panel is kept in a variable, because the pad's result is read
        // from that same object after the button is pressed.
        root_->presentLeftController(std::make_shared<brisel::OrviUINavigationController>(left),
                                     false);
        Wait(1);
    }
    // The console balloon open over the replay goes first.
    auto console = TrackConsole();
    chart_->didSelectItem(kSpeedKey, 0, *console);
    // A second owner keeps the balloon alive after the chart lets it go, so its superview can
    // still be read below.
    const std::shared_ptr<host::View> balloon = chart_->trackConsoleBalloon();
    ASSERT_TRUE(balloon);
    BalloonButton("detailButton");
    EXPECT_FALSE(chart_->trackConsoleBalloon());
    EXPECT_EQ(balloon->superview(), nullptr);
    if (Pad()) {
        EXPECT_EQ(Presented(), nullptr);
        // With the replay's details already in the left panel, the pad presents nothing new; the
        // page there is scrolled to its top once instead.
        EXPECT_EQ(left->scrollsToTop(), 1);
    } else {
        auto* details = PresentedPage<brisel::TrackDetailsViewController>();
        ASSERT_TRUE(details);
        EXPECT_EQ(details->track(), replayed);
    }
}

TEST_P(ChartConsolePagesTest, StatisticsAndTheRunConsoleOpenTheirTrackPages) {
    // Nothing to show without a track.
    chart_->showStatsForCurrentTrack();
    // The run console reaches the chart by notification, while the statistics are asked for by a
    // direct call. Without a track neither of them may present anything.
    host::NotificationCenter::defaultCenter().post("runConsolePressed");
    Wait(1);
    EXPECT_EQ(Presented(), nullptr);

    const auto track = PagesTrack(3);
    // Status 2 is a paused track, and the details further down still count it as live.
    fakes_->tracks->loadUserTrackForTests(track, 2);
    chart_->showStatsForCurrentTrack();
    Wait(1);
    auto* records = PresentedPage<brisel::TrackRecordsViewController>();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->track(), track);
    // The page's own title is fixed, while the navigation bar shows the track's name, so the two
    // are checked separately.
    EXPECT_EQ(records->title(), "Details");
    EXPECT_EQ(records->navigationItem().title, "Evening sail");
    // The statistics page is dismissed first, so that the page found after the next notification
    // can only come from that notification.
    Presented()->dismiss(false);
    Wait(1);

    // The run console opens the track the chart shows, without telling the
    // chart of its events.
    host::NotificationCenter::defaultCenter().post("runConsolePressed");
    Wait(1);
    auto* details = PresentedPage<brisel::TrackDetailsViewController>();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->track(), track);
    EXPECT_TRUE(details->isLive());
    EXPECT_FALSE(details->trackDetailsEvents());
}

// Follows one balloon from opening to being replaced: where it is placed, which item it holds,
// where its values come from, and what it shows once it has been put away.
TEST_P(ChartConsolePagesTest, ATrackConsoleItemOpensItsBalloonFilledFromTheTrackValues) {
    const auto console = TrackConsole();
    // This console has another identifier and is not among the chart's placed views. A tap on its
    // item must open no balloon and must not create the values delegate either.
    auto otherConsole = std::make_shared<brisel::ConsoleView>(host::Rect(0, 0, 100, 40), "other");
    chart_->didSelectItem(kSpeedKey, 0, *otherConsole);
    EXPECT_FALSE(chart_->trackConsoleBalloon());
    EXPECT_FALSE(chart_->trackConsoleBalloonDelegate());

    chart_->didSelectItem(kSpeedKey, 0, *console);
    const auto first =
        std::dynamic_pointer_cast<brisel::ConsoleBalloonView>(chart_->trackConsoleBalloon());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->identifier(), kSpeedKey);
    // Over the whole screen in the main container, growing with it.
    EXPECT_EQ(first->superview(), root_->view().get());
    EXPECT_EQ(first->frame(), chart_->view()->bounds());
    EXPECT_EQ(first->autoresizingMask(),
              host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight);
    // Clear over the chart; its plate centred over the speed (the upper half
    // of the console) just above the console.
    EXPECT_EQ(first->backgroundColor(), host::Color::clearColor());
    // The balloon is a child of the container's root view and the console a child of the chart's,
    // so the console's frame is converted to the root's coordinates before the two are compared.
    const host::Rect consoleInRoot =
        chart_->view()->convertRectTo(console->frame(), root_->view().get());
    const host::Size plate = brisel::ConsoleBalloonView::kPlateSize;
    // The content frame is in the balloon's own coordinates, hence the balloon's origin is
    // subtracted. The console is 200 wide, so the plate's middle lies 100 from the console's left
    // edge, with its left side rounded to a whole point. The console's top is 120 above the
    // chart's bottom edge, and a gap of 6 puts the plate's bottom 126 above it.
    EXPECT_EQ(first->contentFrame(),
              host::Rect(std::round(consoleInRoot.midX() - plate.width / 2) - first->frame().minX(),
                         consoleInRoot.minY() - 6 - plate.height - first->frame().minY(),
                         plate.width, plate.height));
    ASSERT_TRUE(chart_->balloonHandler());
    // The handler keeps its own record of the open balloon beside the chart's, and opening and
    // closing have to keep both in step.
    EXPECT_EQ(chart_->balloonHandler()->currentBalloon(), first);
    ASSERT_EQ(first->layoutItems().size(), 1U);
    EXPECT_EQ(first->layoutItems()[0].key, kSpeedKey);
    ASSERT_TRUE(BalloonCell());
    EXPECT_EQ(BalloonCell()->reuseIdentifier(), brisel::ConsoleBalloonView::kCellIdentifier);
    // No track has been loaded yet, so the speed has no value and the cell shows the placeholder.
    EXPECT_EQ(BalloonCell()->valueLabel()->text(), "--");

    // The balloon's values come from one delegate, made once, over what the
    // recording track holds: here a minute at 6.5 knots along the equator.
    const auto delegate = chart_->trackConsoleBalloonDelegate();
    ASSERT_TRUE(delegate);
    auto recording = std::make_shared<OrviItemAppTrack>("Morning sail");
    OrviTrackPoint from;
    from.position = {0, 0};
    OrviTrackPoint to;
    // 201 units in 60 seconds is 3.35 a second; taken as metres this is about 6.51 knots, so the
    // text checked below starts with "6.5".
    to.position = {201, 0};
    to.time = 60;
    recording->appendPoint(from);
    recording->appendPoint(to);
    fakes_->tracks->loadUserTrackForTests(recording, 1);
    // Choosing another item while a balloon is open replaces the balloon: the old one leaves its
    // superview and a new one is made, but the values delegate stays the same object.
    chart_->didSelectItem(kDistanceKey, 0, *console);
    EXPECT_EQ(chart_->trackConsoleBalloonDelegate(), delegate);
    EXPECT_EQ(first->superview(), nullptr);
    ASSERT_TRUE(chart_->trackConsoleBalloon());
    EXPECT_NE(chart_->trackConsoleBalloon(), first);
    EXPECT_EQ(BalloonCell()->valueLabel()->text(), "--");
    chart_->didSelectItem(kSpeedKey, 0, *console);
    ASSERT_TRUE(BalloonCell());
    // A reverse search limited to position 0 tests that the text starts with "6.5", so digits that
    // may follow do not matter. The text itself is printed if the test fails.
    EXPECT_EQ(BalloonCell()->valueLabel()->text().rfind("6.5", 0), 0U)
        << BalloonCell()->valueLabel()->text();
    EXPECT_EQ(BalloonCell()->unitLabel()->text(), "kn");
    fakes_->tracks->loadUserTrackForTests(nullptr, 0);
    // The balloon put away reads nothing any more.
    first->reloadContent();
    // The fixture's cell helper looks only at the balloon that is open now, so the old one is laid
    // out by hand here; after a reload its cell has to be made again before it can be read.
    first->collectionView()->layoutIfNeeded();
    const auto oldCell = std::dynamic_pointer_cast<brisel::ConsoleCollectionViewCell>(
        first->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(oldCell);
    EXPECT_EQ(oldCell->valueLabel()->text(), "--");
    // The console was registered by hand, so the test also takes it out of the chart's placed
    // views.
    chart_->placedViews().verticalValuesPlaybackConsole.reset();
}

TEST_P(ChartConsolePagesTest, TheBalloonClosesByAFingerOnItOrATouchOnItsContainer) {
    const auto console = TrackConsole();
    // Real touches go through the window here, so hit testing decides which view gets the finger.
    // This shows that the balloon really lies on top, which a direct call to its handler would
    // not.
    host::TouchDispatcher dispatcher(*window_);
    host::TouchDriver fingers(dispatcher);
    // A finger on the balloon's own item closes it (the chart is its action
    // delegate).
    chart_->didSelectItem(kSpeedKey, 0, *console);
    const std::shared_ptr<host::View> balloon = chart_->trackConsoleBalloon();
    ASSERT_TRUE(balloon);
    // The balloon has just been added, so a layout pass must place it before the point to tap is
    // worked out from its frames.
    root_->view()->layoutIfNeeded();
    auto* layout = dynamic_cast<brisel::OrviLayoutView*>(balloon.get());
    ASSERT_TRUE(layout);
    // The plate's centre is in the balloon's coordinates; a null target converts it to the
    // window's, which is what the touch driver takes.
    const host::Point onPlate = balloon->convertPointTo(layout->contentFrame().center(), nullptr);
    fingers.tap(onPlate);
    Wait(1);
    EXPECT_FALSE(chart_->trackConsoleBalloon());
    EXPECT_EQ(balloon->superview(), nullptr);
    EXPECT_FALSE(chart_->balloonHandler()->currentBalloon());

    // A finger on the chart beside the plate closes it too: the clear
    // balloon still catches it.
    chart_->didSelectItem(kSpeedKey, 0, *console);
    const std::shared_ptr<host::View> again = chart_->trackConsoleBalloon();
    ASSERT_TRUE(again);
    root_->view()->layoutIfNeeded();
    // The point is in the middle across, 40 below the balloon's top. The plate sits just above the
    // console near the bottom, so this touch lands on the clear part.
    fingers.tap(again->convertPointTo(host::Point{again->bounds().midX(), 40}, nullptr));
    Wait(1);
    EXPECT_FALSE(chart_->trackConsoleBalloon());
    EXPECT_EQ(again->superview(), nullptr);

    chart_->didSelectItem(kSpeedKey, 0, *console);
    ASSERT_TRUE(chart_->trackConsoleBalloon());
    // The close is finished when this call returns: the checks follow without a wait, and both the
    // chart's balloon and the handler's must be gone already.
    chart_->didTouchContainerView();
    EXPECT_FALSE(chart_->trackConsoleBalloon());
    EXPECT_FALSE(chart_->balloonHandler()->currentBalloon());

    // Nothing opens while tide correction runs.
    ApplicationStatus::defaultInstance().setStatus(brisel::kStatusTideCorrection, true);
    chart_->didSelectItem(kSpeedKey, 0, *console);
    EXPECT_FALSE(chart_->trackConsoleBalloon());
    chart_->placedViews().verticalValuesPlaybackConsole.reset();
}

// Tells a real layout pass from none by the cell's size. The balloon is laid out large and then
// shrunk without layout, so the cell takes the small size only if the event lays the balloon out
// again.
TEST_P(ChartConsolePagesTest, AReplaysBalloonButtonOrANewConfigurationLaysTheBalloonOutAgain) {
    const auto console = TrackConsole();
    chart_->didSelectItem(kSpeedKey, 0, *console);
    ASSERT_TRUE(BalloonCell());
    const std::shared_ptr<host::View> balloon = chart_->trackConsoleBalloon();
    // Smaller than the plate, which shrinks to stay inside the balloon.
    const host::Size resized(120, 50);
    struct Case {
        const char* name;
        bool replay;
        bool configuration;  // "balloonConfigurationChanged", else a balloon button
        bool laidOut;
    };
    const Case cases[] = {
        {"a button", false, false, false},
        {"a button during a replay", true, false, true},
        {"a new configuration", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationStatus::defaultInstance().setStatus(brisel::kStatusPlayBack, c.replay);
        balloon->setFrame(host::Rect(0, 0, 320, 240));
        // Called for its side effect: the layout at 320 by 240 gives the cell its size from the
        // large frame, whatever size the previous case left behind.
        BalloonCell();
        balloon->setFrame(host::Rect(host::Point(0, 0), resized));
        if (c.configuration) {
            chart_->trackBalloonConfigurationChanged({"balloonConfigurationChanged", nullptr, {}});
        } else {
            // The handler is called here without the fixture's button helper, whose wait could let
            // a layout pass run by itself and hide the difference being tested. The close action
            // is used because it opens no details page.
            host::Notification n{"balloonButtonPressed", nullptr, {}};
            n.userInfo.setString("balloonAction", "closeButton");
            chart_->trackBalloonButtonPressed(n);
        }
        auto* layout = dynamic_cast<brisel::OrviLayoutView*>(balloon.get());
        ASSERT_TRUE(layout);
        const auto cell = layout->collectionView()->cellForItem({0, 0});
        ASSERT_TRUE(cell);
        // After a button without a replay the cell keeps the size from the large layout, so the
        // comparison is false. In the other two cases the balloon was laid out at 120 by 50 and
        // the cell fills it.
        EXPECT_EQ(cell->frame().size == resized, c.laidOut);
    }
    chart_->placedViews().verticalValuesPlaybackConsole.reset();
}

TEST_P(ChartConsolePagesTest, TheSonarGraphHidesTheButtonsItCoversAndClipsALandscapePhone) {
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        std::shared_ptr<host::WindowScene> scene;
        if (landscape) {
            // The landscape pass connects a scene with the screen's width and height swapped and a
            // landscape orientation. The portrait pass connects none, so the pointer stays null.
            scene = host::WindowScene::connect(
                host::SceneSession{"consoles", "Default Configuration", std::nullopt}, {},
                std::make_shared<host::SceneDelegate>(),
                host::Rect(0, 0, chart_test::kScreenH, chart_test::kScreenW));
            scene->setInterfaceOrientation(host::InterfaceOrientation::LandscapeLeft);
        }
        // Clipping is switched off at the start of each pass, so a true value found later was set
        // by opening the graph in this pass.
        manager_->mapView()->layer().setMasksToBounds(false);
        // The graph opened in the first pass hides some of these buttons, so they are all shown
        // again before each opening.
        chart_->showMapButtons(brisel::ChartViewController::kMapButtonsAll);
        sources_->status = ExternalSourceManager::kWifiSonar;
        sources_->validDepth = true;
        chart_->showExternalSourceController();
        Wait(1);
        EXPECT_TRUE(
            ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusSonarGraph));
        EXPECT_TRUE(root_->isBottomContainerViewOpen());
        // 1008: toolbar, GPS, map options, warning and add-marker buttons.
        EXPECT_TRUE(chart_->gpsButton()->isHidden());
        EXPECT_TRUE(chart_->mapOptionButton()->isHidden());
        EXPECT_TRUE(chart_->addMarkerOnTheFly()->isHidden());
        EXPECT_TRUE(chart_->warningButtonContainerView()->isHidden());
        // These two buttons are not covered by the graph and stay in sight, which shows that the
        // chart hides chosen buttons and not the whole set.
        EXPECT_FALSE(chart_->searchButton()->isHidden());
        EXPECT_FALSE(chart_->plusButton()->isHidden());
        // True in just one of the four combinations, a phone in landscape. On a pad, and on a
        // phone in portrait, the map layer stays unclipped.
        EXPECT_EQ(manager_->mapView()->layer().masksToBounds(), landscape && !Pad());
        // Closes the panel and clears the graph's status bit by hand, so the second pass opens the
        // graph from the same state as the first.
        root_->dismissBottomControllerAnimated(false);
        ApplicationStatus::defaultInstance().setStatus(brisel::kStatusSonarGraph, false);
        Wait(1);
        // Disconnected before the next step, so the landscape scene does not remain connected for
        // later checks or tests.
        if (scene) scene->disconnect();
    }
    // Without valid depth the page does not open.
    sources_->validDepth = false;
    chart_->showExternalSourceController();
    Wait(1);
    EXPECT_FALSE(ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusSonarGraph));
}

// The test has no branch for the device, so showing, hiding and tapping this console are checked
// with both idioms.
TEST_P(ChartConsolePagesTest, ThePadsDepthConsoleSitsBesideTheGpsButtonAndOpensTheSonar) {
    chart_->showDepthConsoleIpad();
    const auto depth = chart_->depthView();
    ASSERT_TRUE(depth);
    chart_->showDepthConsoleIpad();
    EXPECT_EQ(chart_->depthView(), depth);  // one console
    EXPECT_EQ(depth->superview(), chart_->view().get());
    EXPECT_DOUBLE_EQ(depth->frame().minX(), chart_->gpsButton()->frame().minX());
    // Together with the left edge shared with the GPS button, this puts the console in the chart's
    // bottom corner, 5 above the edge.
    EXPECT_DOUBLE_EQ(depth->frame().maxY(), chart_->view()->bounds().height() - 5);
    EXPECT_EQ(chart_->placedViews().depthView, depth);

    sources_->status = ExternalSourceManager::kWifiSonar;
    sources_->validDepth = true;
    // The helper sends a touch to the console and reports whether it could, so a covered or
    // missing console fails here and not at the status check below.
    ASSERT_TRUE(Tap(depth));
    Wait(1);
    EXPECT_TRUE(ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusSonarGraph));

    // A lost sonar while a depth device stays reloads the console.
    sources_->status = ExternalSourceManager::kDepthDevice;
    // The remaining source is set before the loss is reported, because the chart then asks the
    // manager what is left. With a depth device still there, the console stays and reloads once
    // while the sonar graph's status bit goes off.
    chart_->externalSonarConnectionLost(ExternalSourceManager::kWifiSonar);
    Wait(1);
    EXPECT_EQ(depth->reloads(), 1);
    EXPECT_FALSE(ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusSonarGraph));

    chart_->hideDepthConsoleIpad();
    // The chart must drop its own pointer, the superview link and the placed views entry together.
    // The local pointer keeps the view alive so its superview can be checked.
    EXPECT_FALSE(chart_->depthView());
    EXPECT_EQ(depth->superview(), nullptr);
    EXPECT_FALSE(chart_->placedViews().depthView);

    // The consoles reach it through the shell's chart-screen facade.
    brisel::ChartScreen& screen = *chart_;
    // The facade takes an operation value in place of a method name, so each operation must both
    // be reported as supported and do the same as the direct call.
    EXPECT_TRUE(screen.respondsTo(brisel::ChartOperation::showDepthConsoleIpad));
    EXPECT_TRUE(screen.respondsTo(brisel::ChartOperation::hideDepthConsoleIpad));
    screen.action(brisel::ChartOperation::showDepthConsoleIpad);
    EXPECT_TRUE(chart_->depthView());
    screen.action(brisel::ChartOperation::hideDepthConsoleIpad);
    EXPECT_FALSE(chart_->depthView());
}

// Three entry points lead to the same sonar graph: a notification and two direct calls. The loop
// opens it through each of them, and the last part covers the velocity view while another panel is
// open.
TEST_P(ChartConsolePagesTest, DepthConsoleTapsOpenTheSonarUnlessAPhonesBottomPanelIsOpen) {
    sources_->status = ExternalSourceManager::kWifiSonar;
    sources_->validDepth = true;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the chart is
        // handed in as the argument.
        void (*tap)(brisel::ChartViewController&);
    };
    const Case cases[] = {
        {"depth console",
         [](brisel::ChartViewController& c) {
             host::NotificationCenter::defaultCenter().post("depthConsolePressed");
             (void)c;
         }},
        {"route console",
         [](brisel::ChartViewController& c) { c.routeNavigationConsoleDepthViewTapped(); }},
        {"velocity view", [](brisel::ChartViewController& c) { c.velocityViewDepthViewTapped(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.tap(*chart_);
        Wait(1);
        EXPECT_TRUE(
            ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusSonarGraph));
        // The panel and the status bit are both put back, otherwise the next case would find the
        // bit already set and pass without opening anything.
        root_->dismissBottomControllerAnimated(false);
        ApplicationStatus::defaultInstance().setStatus(brisel::kStatusSonarGraph, false);
        Wait(1);
    }
    // The velocity view leaves a phone's open bottom panel alone.
    root_->presentBottomController(std::make_shared<host::ViewController>(), false);
    Wait(1);
    // Makes sure the panel is really open, since without it the check below would not be testing
    // the case it is meant for.
    ASSERT_TRUE(root_->isBottomContainerViewOpen());
    chart_->velocityViewDepthViewTapped();
    Wait(1);
    // On a phone the bit must stay off because the open panel wins; on a pad the same tap still
    // opens the graph.
    EXPECT_EQ(ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusSonarGraph),
              Pad());
}

TEST_P(ChartConsolePagesTest, APreviewOpensThePhonesConsolesUnlessARouteIsFollowedOrEdited) {
    sources_->status = ExternalSourceManager::kDepthDevice;
    sources_->validDepth = true;
    // Pairs a route mode with whether the phone's consoles open. No route and the bare value 4 let
    // them open, while the two following modes and the two editing modes keep them closed.
    struct Case {
        int routeMode;
        bool opens;
    };
    // The route's own mode decides, whatever the status bits say.
    for (const Case c :
         {Case{brisel::kRouteModeNone, true}, Case{brisel::kRouteModeFollowing, false},
          Case{brisel::kRouteModeFollowingMoved, false}, Case{brisel::kRouteModeEditing, false},
          Case{brisel::kRouteModeAutoEditing, false}, Case{4, true}}) {
        SCOPED_TRACE(c.routeMode);
        fakes_->route->setRouteMode(c.routeMode);
        // An earlier case may have opened the console, so it is marked closed and the log emptied;
        // what is logged afterwards belongs to this case alone.
        fakes_->consoles->setConsoleClosed(true);
        fakes_->consoles->log.clear();
        chart_->showExternalSourcePreview();
        // Operation 11 is sent in every case on both devices. The route mode and the device decide
        // only whether the console is also opened.
        EXPECT_EQ(fakes_->consoles->log.callsStartingWith("newOperation"),
                  std::vector<std::string>{"newOperation(11)"});
        EXPECT_EQ(!fakes_->consoles->log.callsStartingWith("openConsoleAnimated").empty(),
                  c.opens && !Pad());
    }
    // The route fake is put back to no route before the fixture takes the chart down.
    fakes_->route->setRouteMode(brisel::kRouteModeNone);
}

TEST_P(ChartConsolePagesTest, APlotterThatDisconnectsTakesItsProgressBarAway) {
    // Adds nothing to the base; it only gives the test two separate subscribers, each with the
    // token its base provides.
    struct Subscriber final : brisel::ProgressBarSubscriber {};
    Subscriber plotter;
    Subscriber other;
    // Two subscribers hold the one progress bar, so it may go only after both have let go.
    chart_->showProgressBar("Syncing", plotter);
    chart_->showProgressBar("Downloading", other);
    host::Notification gone{"PlotterDidDisconnect", nullptr, {}};
    // The notification names the subscriber by token, so only that one's hold on the bar is
    // released.
    gone.userInfo.setInt("token", plotter.getToken());
    host::NotificationCenter::defaultCenter().post(gone);
    EXPECT_TRUE(chart_->progressBar());  // another download still holds it
    gone.userInfo.setInt("token", other.getToken());
    host::NotificationCenter::defaultCenter().post(gone);
    EXPECT_FALSE(chart_->progressBar());
    // A notification without a token changes nothing.
    chart_->showProgressBar("Syncing", plotter);
    host::NotificationCenter::defaultCenter().post("PlotterDidDisconnect");
    EXPECT_TRUE(chart_->progressBar());
    // Releases the hold taken just above, because the notification without a token left the bar in
    // place.
    chart_->hideAndReleaseProgressBar(plotter.getToken());
}

TEST_P(ChartConsolePagesTest, AConnectedPlotterEndsTheTutorialOnScreen) {
    auto& tutorials = brisel::TutorialOverlayPresentation::sharedInstance();
    // The tutorial presentation is a single shared object, so it is reset here and again at the
    // end; a tutorial left by another test would otherwise count as active.
    tutorials.ResetForTests();
    auto banner = std::make_shared<host::View>(host::Rect(0, 0, 390, 60));
    chart_->view()->addSubview(banner);
    // The pass without the bit comes first and leaves the tutorial running; the second pass shows
    // it again and this time expects the connection to end it.
    for (const bool tutorialStatus : {false, true}) {
        SCOPED_TRACE(tutorialStatus);
        tutorials.showTutorialWithType(brisel::kTutorialOverlayTapBanner, *chart_, nullptr, banner,
                                       20, {});
        ASSERT_TRUE(tutorials.isActive());
        // The status bit says a tutorial is over the chart; without it the
        // connection leaves it alone.
        ApplicationStatus::defaultInstance().setStatus(brisel::kStatusTutorial, tutorialStatus);
        host::NotificationCenter::defaultCenter().post("PlotterDidConnected");
        Wait(1);
        EXPECT_EQ(tutorials.isActive(), !tutorialStatus);
    }
    tutorials.ResetForTests();
}

TEST_P(ChartConsolePagesTest, TheConnectionsPageIsThePadsLeftPanelAndAPhonesModalPage) {
    chart_->openConnectionPage();
    Wait(1);
    if (Pad()) {
        auto* navigation =
            dynamic_cast<brisel::OrviUINavigationController*>(root_->leftBarViewController().get());
        ASSERT_TRUE(navigation);
        EXPECT_TRUE(dynamic_cast<brisel::SearchUserViewController*>(
            navigation->viewControllers().front().get()));
        // The pad's panel lies beside the map and needs no way back to it, whereas the phone's
        // modal page covers the chart and has one.
        EXPECT_FALSE(navigation->returnToMap());
        EXPECT_EQ(Presented(), nullptr);
    } else {
        auto* page = PresentedPage<brisel::SearchUserViewController>();
        ASSERT_TRUE(page);
        auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
        EXPECT_TRUE(navigation->selectorsEnabled());
        EXPECT_TRUE(navigation->returnToMap());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ChartConsolePagesTest,
                         ::testing::Values(host::UserInterfaceIdiom::kPhone,
                                           host::UserInterfaceIdiom::kPad),
                         [](const ::testing::TestParamInfo<host::UserInterfaceIdiom>& info) {
                             // The returned word becomes the last part of the test's name, as in
                             // "/Phone" or "/Pad", where GoogleTest would otherwise use an index.
                             // Such names must be unique and hold only letters, digits and
                             // underscores.
                             return info.param == host::UserInterfaceIdiom::kPad ? "Pad" : "Phone";
                         });

}  // namespace

namespace {

// The console balloon open over the chart on a phone, from the replay's
// speed: the picture is of what lies over the chart, so the chart shows a
// plain sea, in sight around the one balloon above the console.
using ChartConsoleBalloonPictureTest = chart_test::PhoneMainContainerChartTest;

TEST_F(ChartConsoleBalloonPictureTest, TheOpenBalloonStandsAboveTheConsolesItemWithTheChosenValue) {
    // Two columns over a width of 390 put the items side by side, so the speed takes the left half
    // and the balloon has to stand over that half.
    const auto console = PlaceTrackConsole(*chart_, 390, 2);
    chart_->didSelectItem(kSpeedKey, 0, *console);
    ASSERT_TRUE(chart_->trackConsoleBalloonDelegate());
    // The values are given straight to the delegate, without a track, so the picture does not
    // depend on any calculation of speed. The delegate exists only after a first balloon has been
    // opened.
    chart_->trackConsoleBalloonDelegate()->setValues(
        {{kSpeedKey, OrviTrackInfoData(1, {{1, "6"}, {2, "5"}, {3, "kn"}})}});
    auto* balloon = dynamic_cast<brisel::OrviLayoutView*>(chart_->trackConsoleBalloon().get());
    ASSERT_TRUE(balloon);
    // The balloon was filled when it opened, before the values were set, so it has to be reloaded
    // to show them.
    balloon->reloadContent();
    manager_->mapView()->setHidden(true);
    chart_->view()->setBackgroundColor(host::Color::rgba(0.55, 0.72, 0.86));
    // Nothing waits for a layout pass in this test, so the window and then the collection view are
    // laid out by hand before the picture is taken.
    window_->layoutIfNeeded();
    balloon->collectionView()->layoutIfNeeded();
    host::RenderOptions options;
    // One pixel for each point, which keeps the picture's size independent of the screen's scale;
    // the reference must be made at the same scale.
    options.scale = 1;
    testsupport::ExpectImageMatchesReference(host::RenderView(*window_, options),
                                             "app/chart/tests/data/chart_console_balloon_open.png");
    chart_->didTouchContainerView();
    chart_->placedViews().verticalValuesPlaybackConsole.reset();
}

}  // namespace
