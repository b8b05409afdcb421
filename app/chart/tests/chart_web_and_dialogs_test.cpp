// Web pages and tutorials of the chart screen, its chart update dialogs and
// the links to a connection's shared item.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "app/chart/chart_neighbour_calls.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/panels/console_view.h"
#include "app/shell/brisel_application.h"
#include "app/shell/chart_tutorial_calls.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/shell/tutorial_manager.h"
#include "app/shell/tutorial_overlay.h"
#include "app/social/public_profile_table_view_controller.h"
#include "app/sync/invitation_dialog_creator.h"
#include "app/sync/invitation_dialog_presentation_manager.h"
#include "app/sync/tiles_manager.h"
#include "app/ui/invitation_dialog_controller.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/web_view_controller.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/tests/demo_chart_test.h"
#include "host/controller/host_alert_controller.h"
#include "host/device/host_application.h"
#include "host/services/host_analytics.h"
#include "host/window/host_window.h"
#include "tests/support/app_fakes/live_layer_fakes.h"
#include "tests/support/fixture_files.h"
#include "tests/support/generous_wait.h"

namespace {

// Takes the place of the tiles manager and writes down each call as text, in order, so that a test
// can compare the whole list. Flags are written as 1 or 0, which lets one string hold the call and
// its argument.
class RecordingTiles final : public brisel::TilesManager {
public:
    void shouldPerformMapUpdate(bool perform) override {
        log.add(std::string("shouldPerformMapUpdate ") + (perform ? "1" : "0"));
    }
    void updateMapsLaterOnNextTimeout() override { log.add("updateMapsLaterOnNextTimeout"); }
    void cancelDownload() override { log.add("cancelDownload"); }
    app_fakes::CallLog log;
};

// A dialog builder of a type that shows nothing of its own.
class PlainBuilder final : public brisel::BaseInvitationDialogUIBuilder {};

// A press of the button with the tag in a dialog of the type; kind: the
// dialog's "dialogTypeKey", none when empty.
void PressDialogButton(brisel::ChartViewController& chart, int type, const std::string& kind,
                       std::int64_t tag) {
    // The type goes in through the builder and the kind through the user info. The chart's handler
    // is called directly and the dialog is not presented, so a controller that a test finds on top
    // afterwards was not put there by this helper.
    auto dialog = std::make_shared<brisel::InvitationDialogController>();
    auto builder = std::make_unique<PlainBuilder>();
    builder->setType(type);
    dialog->setBuilder(std::move(builder));
    host::UserInfo info;
    // An empty kind leaves the key out altogether instead of storing an empty text.
    if (!kind.empty()) info.setString("dialogTypeKey", kind);
    chart.invitationDialogControllerClickedButton(*dialog, info, tag);
}

std::shared_ptr<brisel::ORVIAlertController> ORVIAlertControllerFor(const std::string& title) {
    return brisel::ORVIAlertController::alertWithTitle(title, "");
}

// A fixture that starts nothing by itself: each test, or a derived SetUp, calls Start with the
// network state and the kind of device it needs, after setting whatever must be known before the
// engine starts. Start builds the fakes, engine, chart and window in that order; TearDown closes
// what is presented before it takes the window and the engine apart.
class ChartPagesTest : public chart_test::ChartTest {
protected:
    void SetUp() override {}
    // The chart screen in the main container in a window, with the network
    // state and the connections the test sets made at the engine's start.
    void Start(bool online, host::UserInterfaceIdiom idiom = host::UserInterfaceIdiom::kPhone) {
        saved_ = quenmar_test::UsePortraitScreen(idiom, chart_test::kScreenW, chart_test::kScreenH);
        InitializeGlobalContextVars();
        // Goes straight to the engine fixture's SetUp, past ChartTest's, because Start does the
        // chart's part itself with its own hooks and container.
        quenmar_test::FacadeTest::SetUp();
        brisel::ChartViewController::resetForTests();
        brisel::OrviMapController::resetForTests();
        ClearStatus();
        fakes_ = std::make_unique<app_fakes::AppFakes>();
        fakes_->registerEngineHooks();
        reachability_->status = online ? 1 : 0;
        // Both hooks must be in place before the engine is started below, so that what it creates
        // through them are the test's own objects. This one holds the shared pointer by value, so
        // the test can still change or read the same network state.
        QuenmarHooks::setCreationHook<Reachability, std::string, std::vector<std::string>>(
            QuenmarHooks::Hook<Reachability, std::string, std::vector<std::string>>(
                [r = reachability_](std::string, std::vector<std::string>) { return r; }));
        // Holds the fixture itself and reads the fakes when the engine asks for the connections,
        // so the fakes must exist by then and the fixture must outlive the hook's use.
        QuenmarHooks::setCreationHook<OrviConnectionsController, bool>(
            QuenmarHooks::Hook<OrviConnectionsController, bool>([this](bool) {
                return std::make_shared<app_fakes::FakeConnections>(fakes_->profile, nullptr,
                                                                    marine_);
            }));
        // One settings store in the test's folder serves the lessons, the chart and the main
        // container. A flag or counter that a test writes there is therefore the one the lessons
        // read, and the other way round.
        defaults_ =
            std::make_unique<host::SettingsStore>((folder_.path() / "defaults.plist").string());
        brisel::SetTutorialDefaultsForTests(defaults_.get());
        brisel::TutorialOverlayPresentation::sharedInstance().ResetForTests();
        // Has to come before the engine starts, since the charts are meant to be found as already
        // installed.
        if (installCharts_) InstallDemoCharts();
        OrviRegisterMapHooks();
        quenmar_test::ConfigureAndStart();
        manager_ = Quenmar::getMapManagerIstance();
        ASSERT_TRUE(manager_);
        // Each tile is a plain 2 x 2 image, so no test depends on chart drawing or its cost.
        manager_->drawingThread()->setTileDrawFunction(
            [](OrviContext&, const GridElement&, const std::function<bool()>&) {
                return host::Image::filled(2, 2, host::Color::rgba(0, 0, 1));
            });
        manager_->setTileType();
        // Set before the chart is created, so that the chart meets the recorder from its first
        // call on.
        brisel::SetTilesManagerForTests(tiles_);
        chart_ = brisel::ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart_);
        window_ = std::make_shared<host::Window>(
            host::Rect(0, 0, chart_test::kScreenW, chart_test::kScreenH));
        root_ = brisel::InstantiateMainContainer(defaults_.get());
        Window().setRootViewController(root_);
        Window().makeKeyAndVisible();
        root_->view()->layoutIfNeeded();
        // The provider holds a strong reference to the window and so keeps it alive until TearDown
        // puts in an empty one.
        brisel::SetMainWindowProvider(
            [w = std::static_pointer_cast<host::Window>(window_)] { return w; });
        started_ = true;
        // Drops the events logged while starting, so that a test comparing the whole event list
        // does not find them in it.
        host::Analytics::Shared().Reset();
        Wait(1);
    }
    void TearDown() override {
        if (!started_) return;
        // The application is shared by the tests and may hold the delegate with its pending link,
        // so that is let go first.
        host::Application::Shared().SetDelegate(nullptr);
        // Whatever the container or the chart still presents is closed while the window is there
        // to do it, and the wait lets running animations and delayed work end before the views are
        // taken apart.
        root_->dismiss(false);
        root_->dismissAllContainersAnimated(false);
        chart_->dismiss(false);
        Wait(1);
        if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
        Window().setRootViewController(nullptr);
        brisel::SetMainWindowProvider({});
        root_.reset();
        // The lessons are reset before their settings store is taken away, and both happen while
        // defaults_ still exists.
        brisel::TutorialOverlayPresentation::sharedInstance().ResetForTests();
        brisel::SetTutorialDefaultsForTests(nullptr);
        brisel::SetChartWebSites({});
        host::Analytics::Shared().Reset();
        // Tiles drawn over installed charts go to the map's tile cache: it
        // goes with the charts, so that no later test draws this test's
        // tiles.
        std::string cache;
        // Waits for tile writes still under way, as a late one could bring files back after the
        // folder is removed. The folder's path is copied now, while the map manager is at hand,
        // and used after the base has torn down.
        if (!charts_.empty() && manager_ && manager_->tileCache()) {
            (void)manager_->tileCache()->waitUntilIdle(testsupport::kGenerousWait);
            cache = manager_->tileCache()->directory();
        }
        ChartTest::TearDown();
        // With an error code, remove_all reports a failure there instead of throwing, so a folder
        // that cannot be removed does not break the tear-down.
        std::error_code ignored;
        if (!charts_.empty()) std::filesystem::remove_all(charts_, ignored);
        if (!cache.empty()) std::filesystem::remove_all(cache, ignored);
    }
    // The demo chart set where the app keeps installed charts, so that the
    // engine finds chart tiles installed.
    void InstallDemoCharts() {
        charts_ = quenmar_test::Home() + "/Library/Charts";
        quenmar_test::WriteDemoCharts(charts_);
    }
    // The lessons' master switch on: the app keeps it off.
    static brisel::TutorialOverlayPresentation& LessonsOn() {
        auto& tutorials = brisel::TutorialOverlayPresentation::sharedInstance();
        tutorials.setTutorialEnabledForTests(true);
        return tutorials;
    }
    host::Window& Window() { return static_cast<host::Window&>(*window_); }
    // A borrowed pointer to whatever is on top at the moment of the call. Tests ask again after
    // each wait, since a presentation or dismissal changes the answer.
    host::ViewController* Top() { return Window().topViewController(); }
    // An app delegate holding a pending dynamic link.
    void PendingLink(std::optional<std::string> link) {
        brisel::AppDelegateServices services;
        services.defaults = defaults_.get();
        // Kept in the fixture too, so that a test can look at the delegate after the chart's call
        // and see whether the link was dropped.
        app_ = std::make_shared<brisel::BriselApplicationDelegate>(std::move(services));
        app_->appDelegate().setDynamicLinkURL(std::move(link));
        host::Application::Shared().SetDelegate(app_);
    }

    std::shared_ptr<app_fakes::FakeNetworkReachability> reachability_ =
        std::make_shared<app_fakes::FakeNetworkReachability>();
    std::shared_ptr<app_fakes::FakeMarineConnections> marine_ =
        std::make_shared<app_fakes::FakeMarineConnections>();
    std::shared_ptr<RecordingTiles> tiles_ = std::make_shared<RecordingTiles>();
    std::shared_ptr<brisel::OrviMainViewContainer> root_;
    std::shared_ptr<brisel::BriselApplicationDelegate> app_;
    // Set at the end of Start and read by TearDown, which has nothing to close without it. A test
    // that loops over cases also uses it to start just once.
    bool started_ = false;
    // Start reads this once, so it has to be set before the call.
    bool installCharts_ = false;
    // Empty unless the demo charts were written. TearDown takes a path here as the sign that the
    // charts and the tile cache have to be removed.
    std::string charts_;
};

TEST_F(ChartPagesTest, OfflineAWebPageGivesTheConnectionFailedAlertInstead) {
    Start(false);
    chart_->openWebPage("http://127.0.0.1:1/page");
    Wait(1);
    auto* alert = dynamic_cast<host::AlertController*>(Top());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Connection failed");
    EXPECT_EQ(alert->message(), "Please check your connection and try again later");
    // The alert must come instead of the page, not on top of it, so the page's navigation
    // controller must not be there.
    EXPECT_EQ(dynamic_cast<brisel::OrviUINavigationController*>(Top()), nullptr);
}

// The page itself loads from a port where nothing listens: it may tell of
// its own failure over itself, so the page is looked for in the chain.
TEST_F(ChartPagesTest, OnlineAWebPageIsPresentedOverTheChart) {
    Start(true);
    chart_->openWebPage("http://127.0.0.1:1/page");
    Wait(1);
    // Either the main container or the chart may be the one presenting; the test accepts both and
    // cares only for what is presented.
    host::ViewController* presented = root_->presentedViewController();
    if (presented == nullptr) presented = chart_->presentedViewController();
    auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(presented);
    ASSERT_NE(navigation, nullptr);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(navigation->viewControllers().empty());
    EXPECT_NE(dynamic_cast<brisel::WebViewController*>(navigation->viewControllers().front().get()),
              nullptr);
}

TEST_F(ChartPagesTest, OnAPadAWebPageClosesAnOpenSearch) {
    Start(true, host::UserInterfaceIdiom::kPad);
    brisel::ApplicationStatus::defaultInstance().setStatus(brisel::kStatusSearch, true);
    chart_->openWebPage("http://127.0.0.1:1/page");
    // Checked without a wait: the search must be closed by the time the call returns, not when the
    // page has appeared.
    EXPECT_FALSE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusSearch));
}

// The counter as stored before the check, and whether the lesson must be marked completed after
// it.
struct CounterCase {
    std::int64_t counter;
    bool completed;
};

class TutorialCounterTest : public ChartPagesTest,
                            public testing::WithParamInterface<CounterCase> {};

// Once prepared twice, a check marks the map-details tutorial completed; before
// that it only dismisses it.
TEST_P(TutorialCounterTest, TheMapDetailsCheckDismissesOrCompletesByTheCounter) {
    Start(true);
    // Written straight into the settings, so a case can start from a count that would otherwise
    // take several preparations.
    defaults_->SetInteger(brisel::kMapsDetailsTutorialCounterKey, GetParam().counter);
    auto& tutorials = brisel::TutorialOverlayPresentation::sharedInstance();
    auto banner = std::make_shared<host::View>(host::Rect(0, 0, 390, 60));
    chart_->view()->addSubview(banner);
    // Shown through the overlays and not through the chart's own method for this banner, which may
    // count a preparation and so shift the counter the case has just set.
    tutorials.showTutorialWithType(brisel::kTutorialOverlayTapBanner, *chart_, nullptr, banner, 20,
                                   {});
    ASSERT_TRUE(tutorials.isActiveWithType(brisel::kTutorialOverlayTapBanner));
    chart_->checkAndDismissTutorialWithType(brisel::kTutorialOverlayTapBanner);
    Wait(1);
    EXPECT_FALSE(tutorials.isActive());
    // The key ending in 2 is the completed flag of the map-details lesson; the one ending in 1,
    // used further down, is that of the zoom-in lesson. Being dismissed leaves the flag false, so
    // the lesson may come back.
    EXPECT_EQ(defaults_->Bool("TutorialOverlay_2"), GetParam().completed);
}

// 0 and 1 lie below the limit, 2 is the first count that completes the lesson, and 5 shows that a
// higher count does so too, not just the exact number.
INSTANTIATE_TEST_SUITE_P(Counters, TutorialCounterTest,
                         testing::Values(CounterCase{0, false}, CounterCase{1, false},
                                         CounterCase{2, true}, CounterCase{5, true}));

TEST_F(ChartPagesTest, PreparingTheMapDetailsTutorialCountsWhileItIsNotCompleted) {
    Start(true);
    auto banner = std::make_shared<host::View>(host::Rect(0, 0, 390, 60));
    chart_->showTutorialMapDetailsBindView(banner);
    // The overlays' master switch is off: every lesson counts as completed,
    // so nothing is prepared.
    EXPECT_EQ(defaults_->Integer(brisel::kMapsDetailsTutorialCounterKey), 0);
    EXPECT_FALSE(brisel::TutorialOverlayPresentation::sharedInstance().isActive());
}

// The four flags after the name are the conditions a case sets up; shown is the outcome expected
// from them. The lesson appears when the chart is online and the other three are false, and each
// further case upsets that in at least one flag.
struct ZoomInCase {
    const char* name;
    bool online;
    bool charts;
    bool completed;
    bool otherLessonShown;
    bool shown;
};

class ZoomInTutorialTest : public ChartPagesTest, public testing::WithParamInterface<ZoomInCase> {};

// The zoom-in lesson is for a first run online without charts: then it points
// at the plus button with the other map buttons out of its way until it ends.
TEST_P(ZoomInTutorialTest, TheZoomInLessonOnlyOnAFirstRunOnlineWithoutCharts) {
    const ZoomInCase& c = GetParam();
    installCharts_ = c.charts;
    Start(c.online);
    // Checks the setup itself: if the engine saw the charts differently from the case, the result
    // below would say nothing about the lesson.
    ASSERT_EQ(Quenmar::isTilesDataPresent(), c.charts);
    auto& tutorials = LessonsOn();
    // Written after Start but before the lesson is asked for, which is early enough, as the flag
    // counts at that moment.
    if (c.completed) defaults_->SetBool("TutorialOverlay_1", true);
    if (c.otherLessonShown) {
        // The status alone stands for another lesson here; no overlay is put up, so the zoom-in
        // lesson must be held back by the status.
        brisel::ApplicationStatus::defaultInstance().setStatus(brisel::kStatusTutorial, true);
    }
    chart_->showTutorialZoomIn();
    Wait(1);
    EXPECT_EQ(tutorials.isActiveWithType(brisel::kTutorialOverlayZoomIn), c.shown);
    // The search button stands for the map buttons that make way: it is hidden exactly when the
    // lesson is up.
    EXPECT_EQ(chart_->searchButton()->isHidden(), c.shown);
    // The zoom buttons stay.
    EXPECT_FALSE(chart_->plusButton()->isHidden());
    EXPECT_FALSE(chart_->minusButton()->isHidden());
    // The rest follows the lesson to its end, which makes sense just for the case that shows it.
    if (!c.shown) return;
    ASSERT_TRUE(tutorials.currentTutorial());
    // The lesson holds its target weakly, so it has to be locked before it can be compared with
    // the button.
    EXPECT_EQ(tutorials.currentTutorial()->bindView.lock(), chart_->plusButton());
    EXPECT_DOUBLE_EQ(tutorials.currentTutorial()->tutorialImagePositionOffset(), 0);
    chart_->checkAndDismissTutorialWithType(brisel::kTutorialOverlayZoomIn);
    Wait(1);
    EXPECT_FALSE(tutorials.isActive());
    EXPECT_FALSE(chart_->searchButton()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomInTutorialTest,
    testing::Values(ZoomInCase{"FirstRunOnline", true, false, false, false, true},
                    ZoomInCase{"WithCharts", true, true, false, false, false},
                    ZoomInCase{"Offline", false, false, false, false, false},
                    ZoomInCase{"OfflineWithCharts", false, true, false, false, false},
                    ZoomInCase{"Completed", true, false, true, false, false},
                    ZoomInCase{"AnotherLessonUp", true, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartPagesTest, TheMapDetailsLessonIsCountedOnceAndFollowsItsBanner) {
    Start(true);
    auto& tutorials = LessonsOn();
    // The zoom-in lesson is up when the banner comes: the banner's lesson
    // settles it and takes its place.
    chart_->showTutorialZoomIn();
    Wait(1);
    ASSERT_TRUE(tutorials.isActiveWithType(brisel::kTutorialOverlayZoomIn));
    auto banner = std::make_shared<host::View>(host::Rect(0, 0, 390, 60));
    chart_->view()->addSubview(banner);
    chart_->showTutorialMapDetailsBindView(banner);
    Wait(1);
    EXPECT_EQ(defaults_->Integer(brisel::kMapsDetailsTutorialCounterKey), 1);
    // The zoom-in lesson is marked completed here, not merely dismissed, so it does not return
    // after the banner's lesson.
    EXPECT_TRUE(defaults_->Bool("TutorialOverlay_1"));
    ASSERT_TRUE(tutorials.isActiveWithType(brisel::kTutorialOverlayTapBanner));
    EXPECT_EQ(tutorials.currentTutorial()->bindView.lock(), banner);
    // On a phone the offset is a fixed 20; the pad test further down expects the banner's height
    // on top of it.
    EXPECT_DOUBLE_EQ(tutorials.currentTutorial()->tutorialImagePositionOffset(), 20);
    // The buttons stay out of the way through the change of lessons: the end of the first must not
    // leave them visible under the second.
    EXPECT_TRUE(chart_->searchButton()->isHidden());
    // Bound again while up: moved, not counted.
    chart_->showTutorialMapDetailsBindView(banner);
    EXPECT_EQ(defaults_->Integer(brisel::kMapsDetailsTutorialCounterKey), 1);
    EXPECT_TRUE(tutorials.isActiveWithType(brisel::kTutorialOverlayTapBanner));
    chart_->checkAndDismissTutorialWithType(brisel::kTutorialOverlayTapBanner);
    Wait(1);
    EXPECT_FALSE(tutorials.isActive());
    EXPECT_FALSE(chart_->searchButton()->isHidden());
    // Dismissed after one preparation, not completed: it comes back.
    EXPECT_FALSE(defaults_->Bool("TutorialOverlay_2"));
}

TEST_F(ChartPagesTest, OnAPadTheMapDetailsLessonStandsBelowItsBanner) {
    Start(true, host::UserInterfaceIdiom::kPad);
    auto& tutorials = LessonsOn();
    auto banner = std::make_shared<host::View>(host::Rect(0, 0, 500, 60));
    chart_->view()->addSubview(banner);
    chart_->showTutorialMapDetailsBindView(banner);
    Wait(1);
    ASSERT_TRUE(tutorials.isActiveWithType(brisel::kTutorialOverlayTapBanner));
    // On a pad the banner's height of 60 is added to the phone's 20, which gives 80.
    EXPECT_DOUBLE_EQ(tutorials.currentTutorial()->tutorialImagePositionOffset(), 20 + 60);
}

TEST_F(ChartPagesTest, ACompletedMapDetailsLessonIsNotPrepared) {
    Start(true);
    auto& tutorials = LessonsOn();
    // The master switch is on in this test, so it is this flag that holds the lesson back. The
    // counter must stay at 0 as well, since a completed lesson is not prepared at all.
    defaults_->SetBool("TutorialOverlay_2", true);
    auto banner = std::make_shared<host::View>(host::Rect(0, 0, 390, 60));
    chart_->view()->addSubview(banner);
    chart_->showTutorialMapDetailsBindView(banner);
    Wait(1);
    EXPECT_EQ(defaults_->Integer(brisel::kMapsDetailsTutorialCounterKey), 0);
    EXPECT_FALSE(tutorials.isActive());
    EXPECT_FALSE(chart_->searchButton()->isHidden());
}

// A data console whose second row the track hint points at.
class HintedConsole final : public brisel::ConsoleView {
public:
    explicit HintedConsole(const host::Rect& frame) : ConsoleView(frame) {
        // The frame is in the console's own coordinates. With the console at y 10 in a container
        // at y 600, the cell starts at 600 + 10 + 30 = 640 in the chart's view. A sixth of 120 x
        // 60 is 20 x 10, so the hint's centre is expected at (32, 690).
        setTutorialCellFrame(host::Rect(12, 30, 120, 60));
    }
};

// Starts the chart with a visible console whose cell frame is known, and switches the hints on, so
// that each test has a hint ready to be shown unless it takes one of these conditions away.
class ChartBalloonTest : public ChartPagesTest {
protected:
    void SetUp() override {
        // Set before the balloon manager is first asked for in this fixture, so that what it keeps
        // about hints goes to the test's folder.
        brisel::TutorialBalloonManager::SetDocumentsFolderForTests(folder_.path().string());
        Start(true);
        brisel::TutorialBalloonManager::defaultManager()->registerObjectForTutorial(
            brisel::kChartScreenTutorialClass);
        brisel::TutorialBalloonManager::defaultManager()->setTutorialEnabled(true);
        container_ = fakes_->consoles->consoleContainer();
        container_->setFrame(host::Rect(0, 600, 390, 120));
        chart_->view()->addSubview(container_);
        console_ = std::make_shared<HintedConsole>(host::Rect(0, 10, 390, 100));
        container_->addSubview(console_);
        // The fakes name this console as the visible one, and its container is unhidden just
        // below; a test that hides the container gets no hint.
        fakes_->consoles->visible = console_;
        container_->setHidden(false);
    }
    void TearDown() override {
        ChartPagesTest::TearDown();
        // Lifted after the base tear-down, so that the manager still works in the test's folder
        // while the chart closes.
        brisel::TutorialBalloonManager::SetDocumentsFolderForTests(std::nullopt);
    }
    // Null when the chart's view holds no balloon, which is how the tests tell that a hint was
    // held back.
    host::View* Balloon() { return chart_->view()->viewWithTag(brisel::kTutorialBalloonTag); }

    std::shared_ptr<host::View> container_;
    std::shared_ptr<HintedConsole> console_;
};

TEST_F(ChartBalloonTest, TheTrackHintPointsAtTheConsolesCellAndPopsIn) {
    chart_->showTutorialBalloonWithEvent(brisel::kTrackConsoleHint);
    host::View* balloon = Balloon();
    ASSERT_NE(balloon, nullptr);
    // The last subview is drawn in front, so the hint must not lie under the map's buttons or the
    // console.
    EXPECT_EQ(chart_->view()->subviews().back().get(), balloon);
    // A sixth of the cell in from its left and up from its foot, in the
    // chart's view: cell (12, 640) 120 x 60.
    EXPECT_EQ(balloon->center(), host::Point(12 + 20, 640 + 60 - 10));
    // Hiding keeps the balloon in the view; showing it again uses the same one, so the pointer
    // taken above stays good for the checks that follow.
    chart_->hideTutorialBalloon();
    EXPECT_TRUE(balloon->isHidden());
    chart_->showTutorialBalloon();
    EXPECT_FALSE(balloon->isHidden());
    Wait(0.05);
    // Growing from nothing: still well below full size early on.
    EXPECT_LT(balloon->layer().presentedTransform().affine().a, 1.0);
    Wait(1);
    EXPECT_DOUBLE_EQ(balloon->layer().affineTransform().a, 1.0);
}

TEST_F(ChartBalloonTest, NoHintForAnotherEventOrAHiddenConsole) {
    chart_->showTutorialBalloonWithEvent("GpsHint");
    EXPECT_EQ(Balloon(), nullptr);
    // Now the event is the right one and the console itself is not hidden, yet its hidden
    // container is enough to hold the hint back.
    container_->setHidden(true);
    chart_->showTutorialBalloonWithEvent(brisel::kTrackConsoleHint);
    EXPECT_EQ(Balloon(), nullptr);
}

TEST_F(ChartBalloonTest, ARemovedHintIsNotShownAgain) {
    // Removed before it was ever shown, so the limit on how often a hint appears plays no part in
    // the result.
    brisel::ChartViewControllerWrapper::removeTutorialHint(brisel::kTrackConsoleHint);
    chart_->showTutorialBalloonWithEvent(brisel::kTrackConsoleHint);
    EXPECT_EQ(Balloon(), nullptr);
}

// A hint is shown twice at most; once the user has chosen an item of a
// console (the console's layout view tells the chart), the console hint is
// not offered again.
TEST_F(ChartBalloonTest, ChoosingAConsoleItemRetiresTheConsoleHint) {
    chart_->showTutorialBalloonWithEvent(brisel::kTrackConsoleHint);
    host::View* first = Balloon();
    ASSERT_NE(first, nullptr);
    // Taken out by hand, or the last check would still find this first balloon. One showing is
    // below the limit of two, so it must be the chosen item that retires the hint.
    first->removeFromSuperview();
    chart_->didSelectItem("key_LastPointSpeed", 0, *console_);
    chart_->showTutorialBalloonWithEvent(brisel::kTrackConsoleHint);
    EXPECT_EQ(Balloon(), nullptr);
}

TEST_F(ChartPagesTest, TheLiveLayerPageIsAWebPageAndNeedsTheNetwork) {
    Start(false);
    for (const bool beta : {false, true}) {
        // The network decides before the choice of site matters, so both settings of the beta flag
        // must end in the same alert.
        brisel::SetChartWebSites({"https://www.maker.invalid", "https://test.maker.invalid", beta});
        EXPECT_EQ(brisel::GetChartWebSites().betaServer, beta);
        chart_->showShopifyWebPage();
        Wait(0.5);
        // Offline: the alert, nothing opened.
        EXPECT_NE(dynamic_cast<host::AlertController*>(Top()), nullptr);
        // Closed before the next round, because an alert left over from the first would make the
        // second pass without doing anything.
        if (auto* alert = dynamic_cast<host::AlertController*>(Top())) alert->dismiss(false);
        Wait(0.5);
    }
}

TEST_F(ChartPagesTest, PopOversStayPopOversOnAPhone) {
    Start(true);
    EXPECT_EQ(chart_->adaptivePresentationStyleForPresentationController(), -1);
}

// --- update dialogs

struct ButtonCase {
    const char* name;
    int type;
    std::string kind;
    std::int64_t tag;
    bool downloadRunning;
    bool online;
    std::vector<std::string> tiles;
    std::vector<std::string> events;
    bool alert;
};

class DialogButtonTest : public ChartPagesTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(DialogButtonTest, EachButtonDoesWhatItsDialogAsks) {
    const ButtonCase& c = GetParam();
    Start(c.online);
    if (c.downloadRunning) {
        brisel::ApplicationStatus::defaultInstance().setStatus(brisel::kStatusChartDownload, true);
    }
    // The press comes after the download status is set, since that status decides whether a
    // running download is cancelled first.
    PressDialogButton(*chart_, c.type, c.kind, c.tag);
    Wait(1);
    EXPECT_EQ(tiles_->log.calls(), c.tiles);
    std::vector<std::string> events;
    for (const auto& e : host::Analytics::Shared().Events()) events.push_back(e.name);
    EXPECT_EQ(events, c.events);
    // An alert is expected just where an update is asked for without a network, and the event is
    // logged even then.
    EXPECT_EQ(dynamic_cast<host::AlertController*>(Top()) != nullptr, c.alert);
    // Worked out from the case instead of stored in it: the flag must rise for the update button
    // of the updates-available dialog, and stay down for the same tag with another kind or another
    // type.
    EXPECT_EQ(chart_->needToDisplayInterruptDownloadAlert(),
              c.type == 0 && c.tag == 10 && c.kind == "DIALOG_TYPE_UPDATES_AVAILABLE");
}

// In these cases tag 300 is the button for not now in both dialog types, while the update button
// is 10 in type 0 and 124 in type 2. Type 0 depends on its kind as well: with 300, the check
// dialog cancels the download, whereas the updates dialog refuses the update and puts it off,
// cancelling first if a download is running. Type 2 calls no tiles at all and logs an event.
// Unknown kinds, other tags and other types must leave no trace.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DialogButtonTest,
    testing::Values(
        ButtonCase{"CheckNotNowCancels",
                   0,
                   "DIALOG_TYPE_CHECK_FOR_UPDATES",
                   300,
                   false,
                   true,
                   {"cancelDownload"},
                   {},
                   false},
        ButtonCase{
            "CheckOtherTag", 0, "DIALOG_TYPE_CHECK_FOR_UPDATES", 10, false, true, {}, {}, false},
        ButtonCase{"UpdateNow",
                   0,
                   "DIALOG_TYPE_UPDATES_AVAILABLE",
                   10,
                   false,
                   true,
                   {"shouldPerformMapUpdate 1", "updateMapsLaterOnNextTimeout"},
                   {},
                   false},
        ButtonCase{"NotNow",
                   0,
                   "DIALOG_TYPE_UPDATES_AVAILABLE",
                   300,
                   false,
                   true,
                   {"shouldPerformMapUpdate 0", "updateMapsLaterOnNextTimeout"},
                   {},
                   false},
        ButtonCase{"NotNowCancelsARunningDownload",
                   0,
                   "DIALOG_TYPE_UPDATES_AVAILABLE",
                   300,
                   true,
                   true,
                   {"cancelDownload", "shouldPerformMapUpdate 0", "updateMapsLaterOnNextTimeout"},
                   {},
                   false},
        ButtonCase{"UnknownKind", 0, "", 10, false, true, {}, {}, false},
        ButtonCase{"ShadingNotNow",
                   2,
                   "",
                   300,
                   false,
                   true,
                   {},
                   {"layer_FWS_RFS_migration_not_now"},
                   false},
        ButtonCase{"ShadingUpdateOnline",
                   2,
                   "",
                   124,
                   false,
                   true,
                   {},
                   {"layer_FWS_RFS_migration_update"},
                   false},
        ButtonCase{"ShadingUpdateOffline",
                   2,
                   "",
                   124,
                   false,
                   false,
                   {},
                   {"layer_FWS_RFS_migration_update"},
                   true},
        ButtonCase{"ShadingOtherTag", 2, "", 10, false, true, {}, {}, false},
        ButtonCase{
            "OtherType", 1, "DIALOG_TYPE_UPDATES_AVAILABLE", 10, false, true, {}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartPagesTest, AfterUpdatingWithAnAutomaticRouteTheBoatSettingsAreAsked) {
    Start(true);
    fakes_->route->setRouteMode(brisel::kRouteModeAutoEditing);
    PressDialogButton(*chart_, 0, "DIALOG_TYPE_UPDATES_AVAILABLE", 10);
    // Checked straight after the press, so the boat settings have to be asked for within the
    // handler and not after a delay.
    EXPECT_EQ(fakes_->route->log.callsStartingWith("displayBoatSettingsAlert").size(), 1u);
}

TEST_F(ChartPagesTest, UpdatingNowClosesWhatTheChartScreenShows) {
    Start(true);
    auto page = std::make_shared<host::ViewController>();
    ASSERT_TRUE(chart_->present(page, false));
    Wait(1);
    ASSERT_EQ(Top(), page.get());
    PressDialogButton(*chart_, 0, "DIALOG_TYPE_UPDATES_AVAILABLE", 10);
    Wait(1);
    EXPECT_NE(Top(), page.get());
    // Not being on top could also mean that something covers the page; having no presenter shows
    // that it was really closed.
    EXPECT_EQ(page->presentingViewController(), nullptr);
}

// --- connection links

TEST_F(ChartPagesTest, AConnectionLinkOpensTheBoatersProfile) {
    Start(true);
    // The fake finds a boater's guid by connection id. The id in the link below is the same one,
    // so the profile must open with guid-7.
    marine_->boaters["c-1"] = "guid-7";
    PendingLink("https://link.invalid/?type=SHARE_ITEM&connection_id=c-1");
    chart_->fetchConnectionSuccess();
    Wait(1);
    auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Top());
    ASSERT_NE(navigation, nullptr);
    auto* profile = dynamic_cast<brisel::PublicProfileTableViewController*>(
        navigation->viewControllers().front().get());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->guid(), "guid-7");
    EXPECT_EQ(profile->title(), "Profile");
    // The link is used up once the profile is open, so that a later fetch does not open it again.
    EXPECT_FALSE(app_->appDelegate().dynamicLinkURL());
}

TEST_F(ChartPagesTest, AConnectionWithoutBoaterTellsTheItemIsGone) {
    Start(true);
    // The fake has no boater under this id. The fetch itself succeeds, so the chart has to notice
    // the missing boater by itself, tell the user, and still drop the link.
    PendingLink("https://link.invalid/?type=SHARE_ITEM&connection_id=c-unknown");
    chart_->fetchConnectionSuccess();
    Wait(1);
    auto* alert = dynamic_cast<host::AlertController*>(Top());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "This Item Isn't Available Anymore");
    EXPECT_FALSE(app_->appDelegate().dynamicLinkURL());
}

TEST_F(ChartPagesTest, ALinkWithoutConnectionIdOnlyDropsTheLinkAndKeepsTheWaitingAlert) {
    // A missing parameter and one with an empty value both count as no connection id.
    for (const char* link : {"https://link.invalid/?type=SHARE_ITEM",
                             "https://link.invalid/?type=SHARE_ITEM&connection_id="}) {
        // The engine starts for the first link and the second runs on the same chart, because
        // TearDown undoes just one start.
        if (!started_) Start(true);
        PendingLink(std::string(link));
        auto waiting = ORVIAlertControllerFor("Opening");
        chart_->setDeepLinkForSharedItemAlert(waiting);
        chart_->fetchConnectionSuccess();
        Wait(1);
        EXPECT_EQ(chart_->deepLinkForSharedItemAlert(), waiting) << link;
        EXPECT_FALSE(app_->appDelegate().dynamicLinkURL()) << link;
        // Neither a profile nor an alert may open: the waiting alert is stored but not presented,
        // so the main container is still on top.
        EXPECT_EQ(Top(), root_.get());
    }
}

TEST_F(ChartPagesTest, ARemovalWithNoAlertOnScreenRunsTheCompletionAtOnce) {
    Start(true);
    PendingLink("https://link.invalid/?connection_id=c-1");
    chart_->setDeepLinkForSharedItemAlert(ORVIAlertControllerFor("Opening"));
    bool ran = false;
    chart_->removeDeepLinkAlertAndCancelAction(true, [&] { ran = true; });
    // Read without a wait: with no alert on screen there is no dismissal to wait for, so the
    // completion must run before the call returns.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(chart_->deepLinkForSharedItemAlert());
    EXPECT_FALSE(app_->appDelegate().dynamicLinkURL());
}

TEST_F(ChartPagesTest, AFailedFetchDropsTheLinkAndTheWaitingAlert) {
    Start(true);
    PendingLink("https://link.invalid/?connection_id=c-1");
    chart_->setDeepLinkForSharedItemAlert(ORVIAlertControllerFor("Opening"));
    chart_->fetchConnectionError();
    // Unlike a link without an id, which leaves the waiting alert in place, a failed fetch clears
    // both the alert and the link, and does so before the call returns.
    EXPECT_FALSE(chart_->deepLinkForSharedItemAlert());
    EXPECT_FALSE(app_->appDelegate().dynamicLinkURL());
}

}  // namespace

namespace {

// Works with the registered dialog services and the shared presentation manager instead of calling
// the chart's handler directly. These outlive a test, so the dialog is closed first, while the
// window and the chart still stand. Then the builder for type 0 and the services are replaced by
// empty ones, and the base tears down the rest.
class UpdatesDialogTest : public ChartPagesTest {
protected:
    void TearDown() override {
        if (started_) {
            brisel::InvitationDialogController::dismissDiallogAnimated(false);
            Wait(1);
        }
        brisel::InvitationDialogCreator::registerBuilderForType(0, {});
        brisel::SetInvitationDialogServices({});
        ChartPagesTest::TearDown();
    }
};

TEST_F(UpdatesDialogTest, ASecondUpdatesReportRefreshesTheShownDialog) {
    Start(true);
    brisel::RegisterInvitationDialogServices();
    // Without a builder for type 0 there would be nothing to make the dialog from; the plain one
    // is enough, as the test reads the dialog's data and not its looks.
    ASSERT_TRUE(brisel::InvitationDialogCreator::registerBuilderForType(
        0, [] { return std::make_unique<PlainBuilder>(); }));
    host::UserInfo first;
    first.setString("dialogTypeKey", "DIALOG_TYPE_UPDATES_AVAILABLE");
    first.setInt("updatesAvailable", 3);
    chart_->showUpdatesAvailableDialog(first);
    Wait(2);
    auto& manager = brisel::InvitationDialogPresentationManager::sharedManager();
    brisel::InvitationDialogController* shown = manager.heldController();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->infoDictionary().getInt("updatesAvailable"), 3);

    // A copy with the same kind and a new count, so the second report differs from the first in
    // the number alone.
    host::UserInfo second = first;
    second.setInt("updatesAvailable", 5);
    chart_->showUpdatesAvailableDialog(second);
    Wait(2);
    // The same controller must now carry 5 instead of 3: the open dialog takes the new data in
    // place, and no second one is put over it or in its stead.
    EXPECT_EQ(manager.heldController(), shown);
    EXPECT_EQ(shown->infoDictionary().getInt("updatesAvailable"), 5);
}

// The downloads' report of updates reaches the chart screen's own dialog.
TEST_F(UpdatesDialogTest, TheDownloadsUpdatesReportOpensTheChartsDialog) {
    Start(true);
    brisel::RegisterInvitationDialogServices();
    ASSERT_TRUE(brisel::InvitationDialogCreator::registerBuilderForType(
        0, [] { return std::make_unique<PlainBuilder>(); }));
    // The report does not name the chart and must reach it through the table of neighbour calls.
    // Its four values come back below in the same order, under the keys for the kind, the updates,
    // the size and the error. Here updatesAvailable is a flag, while the test above stores a count
    // under that key.
    brisel::NeighbourCalls().showUpdatesAvailableDialog(
        {"DIALOG_TYPE_UPDATES_AVAILABLE", true, 12.5, false});
    Wait(2);
    brisel::InvitationDialogController* shown =
        brisel::InvitationDialogPresentationManager::sharedManager().heldController();
    ASSERT_NE(shown, nullptr);
    const host::UserInfo& info = shown->infoDictionary();
    EXPECT_EQ(info.getString("dialogTypeKey"), "DIALOG_TYPE_UPDATES_AVAILABLE");
    EXPECT_EQ(info.getBool("updatesAvailable"), true);
    EXPECT_EQ(info.getDouble("totalSize"), 12.5);
    EXPECT_EQ(info.getBool("errorHappened"), false);
}

}  // namespace
