/*
 * Taps, or posts the notifications of, the chart screen's controls and then reads what came of it:
 * the presented sheet or panel, the bits in the shared ApplicationStatus and the calls logged by
 * the fakes. A test on the contained chart picks phone or pad with Start, fills the fakes, acts,
 * lets the clock run with Wait and checks; loops over cases end each round with Stop, so that a
 * case begins on a fresh screen. The later tests use a bare chart with a toolbar installed on it,
 * and look at how the route and track buttons follow the status and at the static calls other
 * screens use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/tests/chart_actions_env.h"
#include "app/panels/search_view_controller.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/shell/main_menu_view_controller.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/api/map/quenmar.h"
#include "host/bundle/host_bundle.h"

// The toolbar's route, track and menu buttons, the route sheet and the edit
// choice, the distance button and the search, driven by fingers on the
// chart screen in the main container of a window.
namespace {

using brisel::ApplicationStatus;
using brisel::StatusMask;
using chart_test::ContainedChartTest;

// Goes through the shared default instance, which the chart screen under test also works with, so
// a bit set here acts like one set by the app. The mask may join several bits, as
// kStatusTrackRecording | kStatusTrackConsole does below.
void SetStatus(StatusMask mask, bool on) {
    ApplicationStatus::defaultInstance().setStatus(mask, on);
}
using chart_test::StatusOn;

using Titles = std::vector<std::string>;

// A new item on each call, so cases share none. The name is all that is filled in: these tests
// need a route to be there, not its points.
std::shared_ptr<OrviItem> ARoute() {
    auto route = std::make_shared<OrviItem>();
    route->itemName = "Harbour loop";
    return route;
}

// Adds nothing to its base; the tests call Start themselves because the choice of phone or pad
// differs from test to test and even from case to case.
class ToolbarActionsTest : public ContainedChartTest {};

TEST_F(ToolbarActionsTest, RouteSheetOffersWhatTheRouteAndTheDeviceAllow) {
    struct Case {
        const char* name;
        bool pad;
        bool route;
        bool autorouting;
        // Handed to the fake route manager as its number of stored routes; the sheet takes it into
        // account when deciding on "My Routes Archive".
        std::size_t storedRoutes;
        Titles titles;
    };
    // Two rules show best by comparing rows. With a route the archive is listed even at 0 stored
    // routes, while without one it takes at least 1. "Automatic Route" needs autorouting and no
    // current route: the second row has autorouting on and still does not list it.
    const std::vector<Case> cases = {
        {"phone with a route",
         false,
         true,
         false,
         0,
         {"Stop", "Reverse", "Edit", "Details", "My Routes Archive", "Cancel"}},
        {"pad with a route: no details",
         true,
         true,
         true,
         4,
         {"Stop", "Reverse", "Edit", "My Routes Archive", "Cancel"}},
        {"phone, nothing stored, no routing", false, false, false, 0, {"Manual Route", "Cancel"}},
        {"pad, nothing stored, no routing", true, false, false, 0, {"Manual Route", "Cancel"}},
        {"routes stored", false, false, false, 1, {"Manual Route", "My Routes Archive", "Cancel"}},
        {"routing offered", true, false, true, 0, {"Automatic Route", "Manual Route", "Cancel"}},
        {"everything",
         false,
         false,
         true,
         999,
         {"Automatic Route", "Manual Route", "My Routes Archive", "Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.pad);
        // The fakes are filled after Start and before the tap, because the tap is what builds the
        // sheet from them.
        if (c.route) fakes_->route->route = ARoute();
        fakes_->route->autorouting = c.autorouting;
        fakes_->routeManager->routes = c.storedRoutes;
        TapToolbarButton(0);
        EXPECT_EQ(SheetTitles(), c.titles);
        const host::AlertController* sheet = PresentedSheet();
        // Fatal on null, since the checks below go through the pointer.
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->preferredStyle(), host::AlertControllerStyle::ActionSheet);
        EXPECT_EQ(sheet->title(), "");
        EXPECT_EQ(sheet->actions().back()->style(), host::AlertAction::Style::Cancel);
        // With a route the first entry is "Stop", which ends something and so is marked
        // destructive; without one it is a way to start a route, in the default style.
        EXPECT_EQ(sheet->actions().front()->style(), c.route ? host::AlertAction::Style::Destructive
                                                             : host::AlertAction::Style::Default);
        ASSERT_TRUE(chart_->currentActionSheet());
        // Tag 22 marks the route sheet; the edit choice, kept in the same currentActionSheet(),
        // carries 23.
        EXPECT_EQ(chart_->currentActionSheet()->tag(), 22);
        Stop();
    }
}

// A translation of every entry: only "Stop" stays as written.
TEST_F(ToolbarActionsTest, RouteSheetStopIsShownUntranslated) {
    Start(false);
    fakes_->route->route = ARoute();
    {
        // Holds for this block alone, while the tap builds the sheet. The titles are read after it
        // has gone, so they must have been translated at building time. "Stop" has an entry of its
        // own here, which rules out a missing translation as the reason it stays as it is.
        const chart_test::ScopedTranslation german({{"Stop", "Halt"},
                                                    {"Reverse", "Umkehren"},
                                                    {"Edit", "Bearbeiten"},
                                                    {"Details", "Einzelheiten"},
                                                    {"My Routes Archive", "Routenarchiv"},
                                                    {"Cancel", "Abbrechen"}});
        TapToolbarButton(0);
    }
    EXPECT_EQ(SheetTitles(), (Titles{"Stop", "Umkehren", "Bearbeiten", "Einzelheiten",
                                     "Routenarchiv", "Abbrechen"}));
}

TEST_F(ToolbarActionsTest, RouteSheetEntriesReachTheRouteOverlay) {
    struct Case {
        const char* entry;
        bool route;
        std::size_t storedRoutes;
        Titles calls;  // of the route overlay, after the sheet's own
    };
    // 999 and 1000 stand on either side of the route limit: with 999 stored a new manual route is
    // still begun, with 1000 the overlay gets no call.
    const std::vector<Case> cases = {
        {"Stop", true, 0, {"stopNavigatingCurrentRoute"}},
        {"Reverse", true, 0, {"reverseCurrentRoute"}},
        {"Automatic Route", false, 0, {"newCurrentRouteWithAutorouting(1)"}},
        {"Manual Route", false, 999, {"newCurrentRouteWithAutorouting(0)"}},
        // The archive is full: the limit alert instead of a new route.
        {"Manual Route", false, 1000, {}},
        {"Cancel", true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Start(false);
        if (c.route) fakes_->route->route = ARoute();
        // On for all cases, so that "Automatic Route" can be pressed where there is no route; with
        // a route it has no effect on the entries.
        fakes_->route->autorouting = true;
        fakes_->routeManager->routes = c.storedRoutes;
        TapToolbarButton(0);
        ASSERT_NE(PresentedSheet(), nullptr);
        // Opening the sheet may itself call the overlay. Clearing here leaves just what the
        // pressed entry causes.
        fakes_->route->log.clear();
        EXPECT_TRUE(PresentedSheet()->pressAction(c.entry));
        Wait(1);
        EXPECT_EQ(fakes_->route->log.calls(), c.calls);
        if (c.storedRoutes >= 1000) {
            // The route limit's alert stands in the sheet's place.
            ASSERT_NE(PresentedSheet(), nullptr);
            EXPECT_EQ(PresentedSheet()->title(), "Error");
            // The typed zero asks for the action by its position, where the other presses name a
            // title.
            EXPECT_TRUE(PresentedSheet()->pressAction(std::size_t{0}));
            Wait(1);
        }
        // Holds for both paths: an ordinary entry closes the sheet, and at the limit the alert has
        // been pressed away first.
        EXPECT_EQ(PresentedSheet(), nullptr);
        Stop();
    }
}

// "Stop" brings the map back to the boat only while the map follows it.
TEST_F(ToolbarActionsTest, StoppingTheRouteReturnsAFollowingMapToTheBoat) {
    // The map scale used for the whole test. The boat's 20 points become 20 * 16 = 320 Mercator
    // units, and dividing a shift by 16 gives points again.
    constexpr float kMpu = 16;
    // 3 is the mode in which the map follows the boat, 2 one in which it stays where it was put;
    // the expected shift at the end depends on this alone.
    for (const std::int32_t mode : {3, 2}) {
        SCOPED_TRACE(mode);
        Start(false);
        fakes_->route->route = ARoute();
        fakes_->gps->gpsOn = true;
        // Not following while the map is being centred, so that the boat cannot pull it away from
        // the chosen point. The mode under test is set afterwards.
        brisel::OrviMapController::setLinkMapMode(2);
        Wait(1);
        CenterAt(OrviMercatorPointFromCLLocation(0.0, 10.0), kMpu);
        // Read back from the map, not taken from the point asked for, so the later shifts are
        // measured from where the map really stands.
        const ::OrviMercatorPoint centre = manager_->extents().center;
        brisel::OrviMapController::setLinkMapMode(mode);
        // A stopped boat 20 points east: inside the following's dead band.
        const auto ll = LatLongFromOrviMercatorPoint(
            {centre.x + static_cast<std::int32_t>(20 * kMpu), centre.y});
        fakes_->gps->postFix(ll[0], ll[1], 0, -1);
        Wait(2);
        // The fix by itself must not have moved the map by more than one point (16 units);
        // otherwise the shift measured below could not be put down to "Stop".
        ASSERT_NEAR(manager_->extents().center.x, centre.x, kMpu);
        TapToolbarButton(0);
        ASSERT_TRUE(PresentedSheet()->pressAction("Stop"));
        Wait(2);
        // In mode 3 the centre moves the boat's 320 units, 320 / 16 = 20 points; in mode 2 it
        // stays at 0. One point of tolerance absorbs rounding.
        EXPECT_NEAR((manager_->extents().center.x - centre.x) / kMpu, mode == 3 ? 20 : 0, 1.0);
        EXPECT_EQ(fakes_->route->log.callsStartingWith("stop"),
                  Titles{"stopNavigatingCurrentRoute"});
        Stop();
    }
}

TEST_F(ToolbarActionsTest, RouteButtonBringsAFollowedOrEditedRouteInFrontOfTheTrack) {
    // A route being followed and one being edited are treated alike, so both bits run through the
    // same steps.
    for (const StatusMask route : {brisel::kStatusRouteNavigation, brisel::kStatusRouteEditing}) {
        SCOPED_TRACE(route);
        Start(false);
        fakes_->route->route = ARoute();
        SetStatus(brisel::kStatusTrackRecording | brisel::kStatusTrackConsole, true);
        SetStatus(route, true);
        // Makes sure that setting the route's bit has not already taken the track's console away,
        // which would leave the tap nothing to do.
        ASSERT_TRUE(StatusOn(brisel::kStatusTrackConsole));
        // The status changes above may have logged console calls; the comparison below is for the
        // tap alone.
        fakes_->consoles->log.clear();
        TapToolbarButton(0);
        EXPECT_EQ(PresentedSheet(), nullptr);
        EXPECT_TRUE(StatusOn(route | brisel::kStatusRouteConsole));
        EXPECT_FALSE(StatusOn(brisel::kStatusTrackConsole));
        // Just the console changes hands: the recording goes on behind the route.
        EXPECT_TRUE(StatusOn(brisel::kStatusTrackRecording));
        EXPECT_EQ(fakes_->consoles->log.calls(), Titles{"newOperation(10)"});
        // In front already: the next tap offers the sheet.
        TapToolbarButton(0);
        EXPECT_EQ(SheetTitles().front(), "Stop");
        Stop();
    }
}

TEST_F(ToolbarActionsTest, RouteButtonWaitsForAChartDownload) {
    // Either download bit is enough by itself to hold the sheet back; the route balloon then gives
    // the reason in its place.
    for (const StatusMask download :
         {brisel::kStatusChartDownload, brisel::kStatusBasemapDownload}) {
        SCOPED_TRACE(download);
        Start(false);
        SetStatus(download, true);
        TapToolbarButton(0);
        EXPECT_EQ(PresentedSheet(), nullptr);
        EXPECT_EQ(chart_->routeBalloonText(), "Waiting for Map Download");
        Stop();
    }
}

TEST_F(ToolbarActionsTest, EditFollowsTheRoutesEditingMode) {
    struct Case {
        const char* name;
        bool route;
        // The fake overlay's editing mode: 0 asks the user, 1 edits by hand, 2 with autorouting.
        // With 3 nothing is edited and nothing asked.
        int mode;
        Titles sheet;  // empty: none shown
        // Null where no second sheet is expected; it is used only inside the check for a non-empty
        // sheet.
        const char* press;
        Titles calls;
    };
    const std::vector<Case> cases = {
        {"ask",
         true,
         0,
         {"Automatic Edit", "Manual Edit", "Cancel"},
         "Automatic Edit",
         {"editCurrentRouteWithAutorouting(1)"}},
        {"ask, manual chosen",
         true,
         0,
         {"Automatic Edit", "Manual Edit", "Cancel"},
         "Manual Edit",
         {"editCurrentRouteWithAutorouting(0)"}},
        {"manual", true, 1, {}, nullptr, {"editCurrentRouteWithAutorouting(0)"}},
        {"automatic", true, 2, {}, nullptr, {"editCurrentRouteWithAutorouting(1)"}},
        {"unknown mode", true, 3, {}, nullptr, {}},
        // The route ended while the route sheet was up.
        {"no route", false, 2, {}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(false);
        // Set for the "no route" case too, as the sheet has no "Edit" entry without a route. That
        // case takes it away again once the sheet is up.
        fakes_->route->route = ARoute();
        fakes_->route->editing = c.mode;
        TapToolbarButton(0);
        ASSERT_NE(PresentedSheet(), nullptr);
        if (!c.route) fakes_->route->route.reset();
        EXPECT_TRUE(PresentedSheet()->pressAction("Edit"));
        Wait(1);
        // With nothing presented the titles come back empty, so for an empty c.sheet this also
        // proves that no choice was shown.
        EXPECT_EQ(SheetTitles(), c.sheet);
        if (!c.sheet.empty()) {
            EXPECT_EQ(PresentedSheet()->title(),
                      "Edit your route manually or allow the system to automatically recalculate "
                      "selected legs");
            ASSERT_TRUE(chart_->currentActionSheet());
            EXPECT_EQ(chart_->currentActionSheet()->tag(), 23);
            EXPECT_TRUE(PresentedSheet()->pressAction(c.press));
            Wait(1);
        }
        // Filtered by prefix, because the log also holds whatever opening the route sheet called.
        EXPECT_EQ(fakes_->route->log.callsStartingWith("edit"), c.calls);
        Stop();
    }
}

// The sheet's "Edit" leads to the same choice.
TEST_F(ToolbarActionsTest, SheetEditOpensTheEditChoice) {
    // No editing mode is set here: the fake's own default has to be the one that asks.
    Start(false);
    fakes_->route->route = ARoute();
    TapToolbarButton(0);
    ASSERT_TRUE(PresentedSheet()->pressAction("Edit"));
    Wait(1);
    EXPECT_EQ(SheetTitles(), (Titles{"Automatic Edit", "Manual Edit", "Cancel"}));
}

TEST_F(ToolbarActionsTest, EachButtonsIndexReachesItsAction) {
    Start(false);
    // Track (its actions are the track screens'): no sheet, no menu.
    TapToolbarButton(1);
    // Presented() covers anything put over the chart, not just sheets.
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_FALSE(StatusOn(brisel::kStatusMenu));
    // Route: the sheet.
    TapToolbarButton(0);
    EXPECT_EQ(SheetTitles(), (Titles{"Manual Route", "Cancel"}));
    // The sheet has to be gone before the menu can be presented in its place.
    ASSERT_TRUE(PresentedSheet()->pressAction("Cancel"));
    Wait(1);
    // Menu: a phone shows it over the chart, with its selectors and the
    // return to the chart.
    TapToolbarButton(2);
    auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
    // Null when nothing is presented and also when something of another class is, so this one
    // check covers both.
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(dynamic_cast<brisel::MainMenuViewController*>(navigation->topViewController()));
    EXPECT_TRUE(navigation->selectorsEnabled());
    EXPECT_TRUE(navigation->returnToMap());
    EXPECT_TRUE(StatusOn(brisel::kStatusMenu));
    // Never selected on a phone.
    EXPECT_FALSE(toolbar_->buttonAtIndex(2)->isSelected());
}

TEST_F(ToolbarActionsTest, AnIndexOutsideTheRowOpensTheMenuAndNoneTheRouteSheet) {
    Start(false);
    host::UserInfo info;
    // The row's buttons are 0, 1 and 2. No finger can produce a 7, which is why the notification
    // is posted by hand.
    info.setInt(brisel::kMainToolbarButtonIndex, 7);
    host::NotificationCenter::defaultCenter().post(brisel::kMainToolbarButtonDidPressNotification,
                                                   nullptr, info);
    Wait(0.5);
    EXPECT_TRUE(StatusOn(brisel::kStatusMenu));
    // Takes the menu down, and its status bit with it, so that the second post starts from a bare
    // chart.
    root_->dismiss(false);
    Wait(1);
    EXPECT_FALSE(StatusOn(brisel::kStatusMenu));
    // Sent without user info: a missing index counts as 0, the route button, whereas an index out
    // of range went to the menu.
    host::NotificationCenter::defaultCenter().post(brisel::kMainToolbarButtonDidPressNotification);
    Wait(0.5);
    EXPECT_EQ(SheetTitles(), (Titles{"Manual Route", "Cancel"}));
}

TEST_F(ToolbarActionsTest, MenuTogglesThePadsLeftPanel) {
    Start(true);
    TapToolbarButton(2);
    // On a pad the menu sits in the root's left panel, not over the chart. The pointer is borrowed
    // from that panel, so its checks come before the second press closes it.
    auto* navigation =
        dynamic_cast<brisel::OrviUINavigationController*>(root_->leftBarViewController().get());
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(dynamic_cast<brisel::MainMenuViewController*>(navigation->topViewController()));
    // Both are on when a phone shows the same menu over its chart.
    EXPECT_FALSE(navigation->selectorsEnabled());
    EXPECT_FALSE(navigation->returnToMap());
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_TRUE(StatusOn(brisel::kStatusMenu));
    EXPECT_TRUE(toolbar_->buttonAtIndex(2)->isSelected());
    // The second tap (the open panel covers the button on this narrow pad)
    // closes it; the menu's going clears its bit.
    host::UserInfo info;
    info.setInt(brisel::kMainToolbarButtonIndex, 2);
    host::NotificationCenter::defaultCenter().post(brisel::kMainToolbarButtonDidPressNotification,
                                                   nullptr, info);
    Wait(1);
    EXPECT_FALSE(root_->isLeftContainerViewOpen());
    EXPECT_FALSE(StatusOn(brisel::kStatusMenu));
    EXPECT_FALSE(toolbar_->buttonAtIndex(2)->isSelected());
}

TEST_F(ToolbarActionsTest, SearchTogglesThePadsLeftPanel) {
    Start(true);
    TapView(*chart_->searchButton());
    auto* navigation =
        dynamic_cast<brisel::OrviUINavigationController*>(root_->leftBarViewController().get());
    ASSERT_NE(navigation, nullptr);
    auto* search = dynamic_cast<brisel::SearchViewController*>(navigation->topViewController());
    ASSERT_NE(search, nullptr);
    // The chart screen is its search's delegate. The cast turns it into the delegate base, so that
    // two pointers of one type are compared.
    EXPECT_EQ(search->delegate().get(),
              static_cast<brisel::SearchViewControllerDelegate*>(chart_.get()));
    // Opening by the button leaves this section out; it appears when
    // searchButtonPressedForLocation is given true.
    EXPECT_FALSE(search->locationSectionShown());
    EXPECT_FALSE(navigation->selectorsEnabled());
    EXPECT_FALSE(navigation->returnToMap());
    EXPECT_TRUE(StatusOn(brisel::kStatusSearch));
    EXPECT_TRUE(root_->isLeftContainerViewOpen());
    // While the search is open the toolbar gives way to a close button,
    // which the user taps to put the search away.
    ASSERT_TRUE(chart_->closeButton());
    TapView(*chart_->closeButton());
    Wait(1);
    EXPECT_FALSE(StatusOn(brisel::kStatusSearch));
    EXPECT_FALSE(root_->isLeftContainerViewOpen());
}

TEST_F(ToolbarActionsTest, PhonePresentsTheSearchWithItsLocationSection) {
    Start(false);
    // Called directly, since tapping the button does not ask for the location section.
    chart_->searchButtonPressedForLocation(true);
    Wait(1);
    auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
    ASSERT_NE(navigation, nullptr);
    auto* search = dynamic_cast<brisel::SearchViewController*>(navigation->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->locationSectionShown());
    EXPECT_FALSE(navigation->returnToMap());
    EXPECT_TRUE(StatusOn(brisel::kStatusSearch));
}

TEST_F(ToolbarActionsTest, DismissingTheSearchRunsTheBlockOnlyWhileOneIsShown) {
    Start(true);
    int announced = 0;
    // The counter is a local captured by reference, so this registration must not outlive the
    // test.
    host::NotificationCenter::defaultCenter().addObserver(
        this, "willDismissSearchController", nullptr,
        [&announced](const host::Notification&) { ++announced; });
    int ran = 0;
    // No search shown: the block is dropped.
    chart_->dismissSearchWithCompletion([&ran] { ++ran; });
    Wait(1);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(announced, 0);
    // A search shown with a map style set: the block runs once the panel
    // has closed, and the style goes back to 0.
    Quenmar::setParameterValue(host::SettingValue::Integer(3), "mapStyle");
    // The default of -1 tells a missing value from a stored one. Further down it shows that the
    // style was set to 0 and not just removed.
    ASSERT_EQ(Quenmar::integerParameter("mapStyle", -1), 3);
    TapView(*chart_->searchButton());
    ASSERT_TRUE(StatusOn(brisel::kStatusSearch));
    // Noted inside the block, because once the wait is over the order of the two events can no
    // longer be seen.
    bool statusClearedFirst = false;
    chart_->dismissSearchWithCompletion([&] {
        ++ran;
        statusClearedFirst = !StatusOn(brisel::kStatusSearch);
    });
    // Checked before any Wait: the announcement and the style's reset take place within the call,
    // without waiting for the panel to close.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Quenmar::integerParameter("mapStyle", -1), 0);
    Wait(1);
    // One in total, so the block dropped at the start has not run late either.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(statusClearedFirst);
    EXPECT_FALSE(root_->isLeftContainerViewOpen());
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

// The button's look, the status bit and the overlay must change together, on with the first tap
// and off with the second.
TEST_F(ToolbarActionsTest, DistanceButtonStartsAndStopsTheTool) {
    Start(false);
    const auto& button = chart_->distanceButton();
    TapView(*button);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(StatusOn(brisel::kStatusDistanceTool));
    EXPECT_TRUE(chart_->distanceOverlayController()->isEnabled());
    TapView(*button);
    EXPECT_FALSE(button->isSelected());
    EXPECT_FALSE(StatusOn(brisel::kStatusDistanceTool));
    EXPECT_FALSE(chart_->distanceOverlayController()->isEnabled());
}

// The route and track buttons' looks and titles for each status.
class TrackRouteUITest : public chart_test::ChartTest {
protected:
    // The base's SetUp must come first: it makes the chart_ on which the toolbar is installed.
    void SetUp() override {
        ChartTest::SetUp();
        toolbar_ = chart_test::InstallToolbar(*chart_, row_);
    }
    // Declared before toolbar_, so it is destroyed after this fixture's hold on the toolbar has
    // been released.
    chart_test::ToolbarRow row_;
    std::shared_ptr<brisel::MainToolbar> toolbar_;
};

// The three looks a button can have here: Plain when its activity is not under way, Selected when
// it runs behind the other's console, Outlined when its own console is in front.
enum class Look { Plain, Selected, Outlined };
// Outlined is asked first and wins: a button both outlined and selected counts as Outlined.
Look LookOf(const brisel::OrviUIToolbarButton& b) {
    if (b.isOutlined()) return Look::Outlined;
    return b.isSelected() ? Look::Selected : Look::Plain;
}

TEST_F(TrackRouteUITest, ButtonsFollowTheStatus) {
    using namespace brisel;
    struct Case {
        StatusMask status;
        Look before;  // of both buttons
        Look track;
        std::string trackTitle;  // shown; empty: unchanged
        Look route;
    };
    // A track's title depends on its state and on whether its console is in front: recording in
    // front reads "StopTracking", paused in front "Resume", either one behind "Track", stopped
    // "Start". So paused with the track's console and a followed route gives an outlined "Resume"
    // next to a selected route button.
    const std::vector<Case> cases = {
        {kStatusTrackStopped | kStatusNoRoute, Look::Outlined, Look::Plain, "Start", Look::Plain},
        {kStatusTrackStopped | kStatusNoRoute, Look::Selected, Look::Plain, "Start", Look::Plain},
        {kStatusTrackRecording | kStatusTrackConsole | kStatusNoRoute, Look::Plain, Look::Outlined,
         "StopTracking", Look::Plain},
        {kStatusTrackRecording | kStatusNoRoute, Look::Outlined, Look::Selected, "Track",
         Look::Plain},
        {kStatusTrackPaused | kStatusTrackConsole | kStatusRouteNavigation, Look::Plain,
         Look::Outlined, "Resume", Look::Selected},
        {kStatusTrackPaused | kStatusRouteNavigation | kStatusRouteConsole, Look::Plain,
         Look::Selected, "Track", Look::Outlined},
        {kStatusTrackStopped | kStatusRouteEditing, Look::Outlined, Look::Plain, "Start",
         Look::Selected},
        {kStatusTrackStopped | kStatusRouteEditing | kStatusRouteConsole, Look::Selected,
         Look::Plain, "Start", Look::Outlined},
        // No track or route bit: nothing changes.
        {0, Look::Selected, Look::Selected, "", Look::Selected},
    };
    OrviUIToolbarButton& route = *toolbar_->buttonAtIndex(0);
    OrviUIToolbarButton& track = *toolbar_->buttonAtIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The same two buttons serve all rows, so each row first puts them into a known look. The
        // starting look differs from the expected one in places, to show that an old outline or
        // selection is really taken off.
        for (OrviUIToolbarButton* b : {&route, &track}) {
            b->setOutlined(c.before == Look::Outlined);
            b->setSelected(c.before == Look::Selected);
        }
        // A known title to start from: the last row, with an empty trackTitle, expects to find it
        // still there.
        track.setTitle("Track", host::ControlStateNormal);
        // The mask is handed over directly and ApplicationStatus is left alone, which allows sets
        // of bits that are awkward to reach by real changes.
        chart_->updateTrackRouteUI(c.status);
        EXPECT_EQ(LookOf(track), c.track);
        EXPECT_EQ(LookOf(route), c.route);
        EXPECT_EQ(track.currentTitle(), c.trackTitle.empty() ? "Track" : c.trackTitle);
    }
}

// Every status change refreshes them with the new set.
TEST_F(TrackRouteUITest, AStatusChangeRefreshesTheButtons) {
    // updateTrackRouteUI is not called here: the status change itself has to bring the refresh
    // about, within the short wait.
    SetStatus(brisel::kStatusTrackRecording | brisel::kStatusTrackConsole, true);
    Wait(0.1);
    EXPECT_TRUE(toolbar_->buttonAtIndex(1)->isOutlined());
    EXPECT_EQ(toolbar_->buttonAtIndex(1)->currentTitle(), "StopTracking");
    // The test does not clear the recording and console bits itself; setting the stopped bit has
    // to be enough to bring back the plain "Start" button.
    SetStatus(brisel::kStatusTrackStopped, true);
    Wait(0.1);
    EXPECT_EQ(LookOf(*toolbar_->buttonAtIndex(1)), Look::Plain);
    EXPECT_EQ(toolbar_->buttonAtIndex(1)->currentTitle(), "Start");
}

}  // namespace

namespace {

// Other screens reach the search, the map options and the distance tool
// through the shell's chart-screen facade.
TEST_F(TrackRouteUITest, TheShellsFacadeReachesTheSearchMapOptionsAndDistanceTool) {
    // Just the bits are set, without opening either screen from here; the dismissals must clear
    // them all the same.
    SetStatus(brisel::kStatusMapOptions | brisel::kStatusSearch, true);
    brisel::ChartViewControllerWrapper::dismissMapOption();
    EXPECT_FALSE(StatusOn(brisel::kStatusMapOptions));
    brisel::ChartViewControllerWrapper::dismissSearch();
    // The map options' bit was checked straight after its call, while the search's is given time
    // to go.
    Wait(0.5);
    EXPECT_FALSE(StatusOn(brisel::kStatusSearch));
    // As if the button was pressed: it shows the tool on.
    brisel::ChartViewControllerWrapper::distanceButtonPressed();
    // The same three signs as after a finger's tap on the button.
    EXPECT_TRUE(chart_->distanceButton()->isSelected());
    EXPECT_TRUE(chart_->distanceOverlayController()->isEnabled());
    EXPECT_TRUE(StatusOn(brisel::kStatusDistanceTool));
}

}  // namespace
