// What the chart's toolbar and its action buttons do: the route button's
// sheet (or bringing a route in front of a recording track), the menu, the
// edit-route choice, the distance tool, the search with its opening and
// closing, and the route and track buttons' looks, which follow the
// application status.
#include <memory>
#include <utility>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/views/main_toolbar.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/shell/application_status.h"
#include "app/shell/main_menu_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/pop_over_balloon_container_view.h"
#include "app/sync/tiles_manager.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/store/host_settings_store.h"

namespace brisel {
using chart_internal::Localized;
using chart_internal::StatusSet;
namespace {

// Tags of the toolbar's sheets.
constexpr std::int64_t kRouteSheetTag = 22;
constexpr std::int64_t kEditRouteSheetTag = 23;

// Posted by dismissSearchWithCompletion before the search panel starts to leave, while the search
// status is still set.
constexpr const char* kWillDismissSearchControllerNotification = "willDismissSearchController";

bool ActionsOnPad() { return host::Device::Current().IsPad(); }

void SetAppStatus(StatusMask mask, bool on) {
    ApplicationStatus::defaultInstance().setStatus(mask, on);
}

using SheetStyle = ORVIAlertAction::Style;

}  // namespace

// --- the toolbar

MainToolbar* ChartViewController::mainToolbar() const {
    // Null when the stored view is missing or is not a MainToolbar, so callers test the result
    // before using it.
    return dynamic_cast<MainToolbar*>(mainToolbar_.get());
}

void ChartViewController::setMainToolbarForTests(const std::shared_ptr<MainToolbar>& toolbar) {
    if (!toolbar) return;
    // The parent must be read before the old toolbar is removed, because removal clears its
    // superview. The new toolbar then takes over frame, resizing mask and parent; if the old one
    // had no parent, the new one is stored without being added anywhere.
    host::View* parent = mainToolbar_ ? mainToolbar_->superview() : nullptr;
    if (mainToolbar_) {
        toolbar->setFrame(mainToolbar_->frame());
        toolbar->setAutoresizingMask(mainToolbar_->autoresizingMask());
        mainToolbar_->removeFromSuperview();
    }
    mainToolbar_ = toolbar;
    if (parent != nullptr) parent->addSubview(toolbar);
}

void ChartViewController::toolbarButtonPressed(const host::Notification& notification) {
    // A notification without an index reads as the first button, as a
    // missing number reads 0.
    switch (notification.userInfo.getInt(kMainToolbarButtonIndex).value_or(0)) {
        case 1:
            trackToolbarButtonPressed();
            break;
        case 0:
            routeToolbarButtonPressed();
            break;
        default:
            // Any index other than 0 and 1 opens the menu, 2 and -1 alike.
            menuToolbarButtonPressed();
            break;
    }
}

// Wires up the buttons that exist and skips missing ones. The handlers hold a bare `this`, so the
// buttons must not fire after the screen has been destroyed.
void ChartViewController::ConnectActionButtons() {
    if (searchButton_) {
        searchButton_->addTarget(
            this, [this](host::Control&, const host::Event*) { searchButtonPressed(); },
            host::ControlEventTouchUpInside);
    }
    if (cameraButton_) {
        cameraButton_->addTarget(
            this, [this](host::Control&, const host::Event*) { cameraButtonPressed(); },
            host::ControlEventTouchUpInside);
    }
    if (addMarker_) {
        addMarker_->addTarget(
            this, [this](host::Control&, const host::Event*) { addMarkerToGPS(); },
            host::ControlEventTouchUpInside);
    }
    if (mapOptionButton_) {
        mapOptionButton_->addTarget(
            this, [this](host::Control&, const host::Event*) { mapOptionButtonPressed(); },
            host::ControlEventTouchUpInside);
    }
    if (distanceButton_) {
        distanceButton_->addTarget(
            this, [this](host::Control&, const host::Event*) { distanceButtonPressed(); },
            host::ControlEventTouchUpInside);
    }
    if (warningButton_) {
        warningButton_->addTarget(
            this, [this](host::Control&, const host::Event*) { warningButtonAction(); },
            host::ControlEventTouchUpInside);
    }
    if (auto* container =
            dynamic_cast<PopOverBalloonContainerView*>(warningButtonContainer_.get())) {
        container->ballonMustDisappear = true;
    }
}

// Takes the looks from the mask passed in, not from the current application status, so the caller
// must hand over the complete status. A missing toolbar or button is skipped.
void ChartViewController::updateTrackRouteUI(StatusMask s) {
    MainToolbar* toolbar = mainToolbar();
    if (toolbar == nullptr) return;
    if (OrviUIToolbarButton* t = toolbar->buttonAtIndex(1)) {
        // The console bit tells whether the track holds the front: outlined if it does, merely
        // selected if it is behind.
        const bool inFront = (s & kStatusTrackConsole) != 0;
        if (s & kStatusTrackStopped) {
            t->setOutlined(false);
            t->setSelected(false);
            t->setTitle(Localized("Start"), host::ControlStateNormal);
        }
        // A title is stored per control state, so it must go to the state the button is about to
        // take, or the new text would not be the one displayed.
        const std::uint32_t titleState =
            inFront ? kToolbarButtonStateOutlined : host::ControlStateSelected;
        // Recording with the console bit gives an outlined button with the "StopTracking" title;
        // recording without it gives a selected button titled "Track". The title passed in is used
        // only in front, as a press from behind does not stop or resume but concerns the track as
        // a whole.
        const auto activeLook = [&](const char* frontTitle) {
            if (inFront) {
                t->setOutlined(true);
                t->setTitle(Localized(frontTitle), titleState);
            } else {
                t->setSelected(true);
                t->setTitle(Localized("Track"), titleState);
            }
        };
        if (s & kStatusTrackRecording) activeLook("StopTracking");
        // Runs after the recording case, so if a mask carried both bits in front, "Resume" would
        // be the title that stays.
        if (s & kStatusTrackPaused) activeLook("Resume");
    }
    if (OrviUIToolbarButton* r = toolbar->buttonAtIndex(0)) {
        if (s & kStatusNoRoute) {
            r->setOutlined(false);
            r->setSelected(false);
        }
        // Navigating and editing look the same on the button; what differs is whether the route
        // console is in front.
        if (s & (kStatusRouteNavigation | kStatusRouteEditing)) {
            if (s & kStatusRouteConsole) {
                r->setOutlined(true);
            } else {
                r->setSelected(true);
            }
        }
    }
}

// --- the route button

void ChartViewController::routeToolbarButtonPressed() { marineRouteModuleManagement(); }

// Handles a press in order of urgency: a route hidden behind the track console is brought forward,
// a running download is explained with a balloon, and otherwise the sheet of route actions opens.
// The first two cases return without a sheet.
void ChartViewController::marineRouteModuleManagement() {
    // Comes first in every case, so the search and its highlighted results do not stay up with the
    // consoles or the sheet.
    dismissSearch();
    // Drops the previous sheet, so the early returns below leave no stale one in the member.
    currentActionSheet_.reset();
    // A route shares the consoles with a recording track: the button first
    // brings the route in front.
    if (StatusSet(kStatusTrackConsole) &&
        (StatusSet(kStatusRouteNavigation) || StatusSet(kStatusRouteEditing))) {
        // Navigation and editing are tested separately, and each is set together with the console
        // bit, so the status says both what the route is doing and that it is in front.
        if (StatusSet(kStatusRouteNavigation)) {
            SetAppStatus(kStatusRouteNavigation | kStatusRouteConsole, true);
        }
        if (StatusSet(kStatusRouteEditing)) {
            SetAppStatus(kStatusRouteEditing | kStatusRouteConsole, true);
        }
        if (consoles_) consoles_->newOperation(10);
        return;
    }
    // While charts or the basemap are downloading, no route action is offered; the balloon names
    // the reason and later goes by itself.
    if (StatusSet(kStatusChartDownload) || StatusSet(kStatusBasemapDownload)) {
        showRouteBalloonWithString(Localized("Waiting for Map Download"));
        return;
    }
    hideCrossHairWithDuration(0.1);
    if (balloon_) balloon_->hideBalloon();
    currentActionSheet_ = alertControllerForLeftPanelButton();
    // The sheet is null when there is no route controller, and then nothing is shown.
    if (!currentActionSheet_) return;
    currentActionSheet_->setTag(kRouteSheetTag);
    // The sheet points at the route button, the first in the toolbar. Without a usable button it
    // points at the whole toolbar.
    std::shared_ptr<host::View> anchor = mainToolbar_;
    if (const MainToolbar* toolbar = mainToolbar(); toolbar && !toolbar->toolbarButtons().empty()) {
        anchor = toolbar->toolbarButtons().front();
    }
    presentAlertController(currentActionSheet_, anchor);
}

// Builds one of two sheets: actions on the current route if there is one, otherwise ways to make
// or open a route. It adds no "Cancel"; presentAlertController does that, so show the sheet
// through that method.
std::shared_ptr<ORVIAlertController> ChartViewController::alertControllerForLeftPanelButton() {
    if (!route_) return nullptr;
    auto sheet = ORVIAlertController::alertControllerWithTitle(
        "", "", ORVIAlertController::Style::ActionSheet);
    const std::weak_ptr<ChartViewController> weak = weakSelf_;
    // Each entry runs on its chart screen while it lives.
    const auto entry = [&](std::string title, SheetStyle style, void (*run)(ChartViewController&)) {
        // `run` is a plain function pointer, so an entry cannot capture anything and must work
        // through the chart it receives. The locked pointer keeps that chart alive until the entry
        // has finished.
        sheet->addAction(ORVIAlertAction::actionWithTitle(std::move(title), style,
                                                          [weak, run](ORVIAlertAction&) {
                                                              if (const auto chart = weak.lock()) {
                                                                  run(*chart);
                                                              }
                                                          }));
    };
    if (route_->currentRoute()) {
        // "Stop" is shown as written, in every language.
        entry("Stop", SheetStyle::Destructive, [](ChartViewController& c) {
            c.dismissMenu();
            c.route_->stopNavigatingCurrentRoute();
            // After stopping, the map moves back to the GPS position only if it was following it.
            // With the follow bit clear, or without a GPS controller, the view stays where the
            // user left it.
            if ((OrviMapController::getCurrentMapLinkMode() & kLinkFollow) == 0 || !c.gps_) return;
            OrviMapView* map = c.MapView();
            const auto target = c.gps_->gpsMovedGeoCenterForZoomWithRatio(1.0f);
            // The target is optional: without a computed centre, or without a map view, nothing
            // moves.
            if (map != nullptr && target) map->animatedSetGeoCenter(*target);
        });
        entry(Localized("Reverse"), SheetStyle::Default, [](ChartViewController& c) {
            c.dismissMenu();
            c.route_->reverseCurrentRoute();
        });
        entry(Localized("Edit"), SheetStyle::Default, [](ChartViewController& c) {
            c.dismissMenu();
            c.editRouteButtonPressed();
        });
        // "Details" is offered on phones but not on a pad.
        if (!ActionsOnPad()) {
            entry(Localized("Details"), SheetStyle::Default, [](ChartViewController& c) {
                c.dismissMenu();
                c.showRouteDetails();
            });
        }
        entry(Localized("My Routes Archive"), SheetStyle::Default, [](ChartViewController& c) {
            c.dismissMenu();
            c.showRoutesArchieve();
        });
        return sheet;
    }
    // "Automatic Route" appears only while the route controller reports that autorouting can be
    // available; "Manual Route" is added either way.
    if (route_->autoroutingCanBeAvailable()) {
        entry(Localized("Automatic Route"), SheetStyle::Default, [](ChartViewController& c) {
            // The route is begun before the look for chart updates, so the early return below
            // skips just the update check, not the route.
            c.route_->newCurrentRouteWithAutorouting(true);
            // If an update is already recorded as available, there is no need to look for one
            // again.
            if (c.defaults_.Bool("OvUpdateChartsAvailable")) return;
            const auto reachability = Quenmar::getReachability();
            // The check needs both chart tiles on the device and a connection; status 0 means
            // there is none.
            if (Quenmar::isTilesDataPresent() && reachability &&
                reachability->currentReachabilityStatus() != 0) {
                // The update sheet is opened before the check is started.
                c.mapUpdateOrviSheet();
                DefaultTilesManager().checkForMapUpdateIsAutomaticType(false);
            }
        });
    }
    entry(Localized("Manual Route"), SheetStyle::Default, [](ChartViewController& c) {
        const auto routes = Quenmar::getRouteManagerIstance();
        // The limit is asked when the entry is tapped, not when the sheet is built. At the limit
        // an alert replaces the new route; without a route manager the limit is not applied.
        if (routes && !routes->canCreateNewRoute()) {
            c.presentAlertOnRouteNumberLimit();
            return;
        }
        c.route_->newCurrentRouteWithAutorouting(false);
    });
    // With no saved routes the archive entry is left out, so a user with 0 routes and no
    // autorouting sees "Manual Route" and "Cancel".
    if (const auto routes = Quenmar::getRouteManagerIstance();
        routes && routes->getRouteCount() > 0) {
        entry(Localized("My Routes Archive"), SheetStyle::Default, [](ChartViewController& c) {
            c.dismissMenu();
            c.showRoutesArchieve();
        });
    }
    return sheet;
}

void ChartViewController::presentAlertController(const std::shared_ptr<ORVIAlertController>& sheet,
                                                 const std::shared_ptr<host::View>& view) {
    if (!sheet) return;
    // Each call adds a "Cancel" entry to the sheet it gets, so pass a given sheet here once. Being
    // added last, it follows the sheet's own entries.
    sheet->addAction(ORVIAlertAction::actionWithTitle(Localized("Cancel"), SheetStyle::Cancel, {}));
    sheet->showWithSender(view, this, true, {});
}

void ChartViewController::editRouteButtonPressed() {
    // Editing needs a current route; without one the press does nothing.
    if (!route_ || !route_->currentRoute()) return;
    // A fixed mode starts editing at once, manually or automatically. The ask mode puts the choice
    // to the user first, and an unknown mode is ignored.
    switch (route_->editingMode()) {
        case RouteOverlayController::kEditingModeAsk: {
            currentActionSheet_.reset();
            auto sheet = ORVIAlertController::alertControllerWithTitle(
                Localized("Edit your route manually or allow the system to automatically "
                          "recalculate selected legs"),
                "", ORVIAlertController::Style::ActionSheet);
            const std::weak_ptr<ChartViewController> weak = weakSelf_;
            // The loop order is the order on the sheet: "Automatic Edit" first, then "Manual
            // Edit".
            for (const bool automatic : {true, false}) {
                sheet->addAction(ORVIAlertAction::actionWithTitle(
                    Localized(automatic ? "Automatic Edit" : "Manual Edit"), SheetStyle::Default,
                    [weak, automatic](ORVIAlertAction&) {
                        // The route controller is tested again, because the user may answer long
                        // after the sheet was built.
                        if (const auto chart = weak.lock(); chart && chart->route_) {
                            chart->route_->editCurrentRouteWithAutorouting(automatic);
                        }
                    }));
            }
            sheet->setTag(kEditRouteSheetTag);
            currentActionSheet_ = sheet;
            std::shared_ptr<host::View> anchor = mainToolbar_;
            if (const MainToolbar* toolbar = mainToolbar();
                toolbar && !toolbar->toolbarButtons().empty()) {
                anchor = toolbar->toolbarButtons().front();
            }
            presentAlertController(sheet, anchor);
            break;
        }
        case RouteOverlayController::kEditingModeManual:
            route_->editCurrentRouteWithAutorouting(false);
            break;
        case RouteOverlayController::kEditingModeAutomatic:
            route_->editCurrentRouteWithAutorouting(true);
            break;
        default:
            break;
    }
}

// --- the menu and the distance tool

void ChartViewController::menuToolbarButtonPressed() {
    hideCrossHairWithDuration(0.1);
    if (balloon_) balloon_->hideBalloon();
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    const bool pad = ActionsOnPad();
    // On a pad the status bit tells that the menu is open, so a second press asks the container to
    // close it and builds no new menu.
    if (pad && StatusSet(kStatusMenu)) {
        // The button toggles the menu on a pad.
        if (container) container->dismissLeftControllerAnimated(true);
        return;
    }
    auto navigation = std::make_shared<OrviUINavigationController>(
        std::make_shared<MainMenuViewController>(), false);
    SetAppStatus(kStatusMenu, true);
    // On a pad with the main container the menu slides in as a left panel beside the map, without
    // selectors or a way back to it. On a phone, or on a pad without the container, it is
    // presented over the chart and gets both.
    if (pad && container) {
        navigation->setSelectorsEnabled(false);
        navigation->setReturnToMap(false);
        container->presentLeftController(navigation, true);
    } else {
        navigation->setSelectorsEnabled(true);
        navigation->setReturnToMap(true);
        present(navigation, true);
    }
}

void ChartViewController::distanceButtonPressed() {
    hideCrossHairWithDuration(0.1);
    if (balloon_) balloon_->hideBalloon();
    // The cross-hair and the balloon have already been hidden by now, even if there is no distance
    // tool to switch.
    if (!distance_) return;
    // The tool's own state decides the direction, not the button's look. Button and status bit are
    // changed along with it so the three stay in step.
    if (distance_->isEnabled()) {
        if (distanceButton_) distanceButton_->setSelected(false);
        SetAppStatus(kStatusDistanceTool, false);
        distance_->stop();
    } else {
        if (distanceButton_) distanceButton_->setSelected(true);
        SetAppStatus(kStatusDistanceTool, true);
        // Starts from the GPS position only when the GPS button exists and is enabled.
        distance_->startFromGpsPosition(gpsButton_ && gpsButton_->gpsButtonEnabled());
    }
}

// --- the search

void ChartViewController::searchButtonPressedForLocation(bool showLocationSection) {
    // These preparations run before the toggle test below, so they also take place when the press
    // is about to close the search.
    if (!searchPreliminaryOperations()) return;
    // An empty list clears the highlights left by an earlier search.
    searchResultsHighlight({});
    auto search = std::make_shared<SearchViewController>();
    // The delegate is weak, so the search page does not keep the chart alive.
    search->setDelegate(std::weak_ptr<SearchViewControllerDelegate>(weakSelf_));
    if (showLocationSection) search->showLocationSection(true);
    auto navigation = std::make_shared<OrviUINavigationController>(search, false);
    navigation->setSelectorsEnabled(false);
    navigation->setReturnToMap(false);
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    if (ActionsOnPad() && container) {
        // The button toggles the search on a pad.
        if (StatusSet(kStatusSearch)) {
            dismissSearch();
            return;
        }
        // Setting the bit here is what makes the next press on a pad take the closing branch
        // above.
        SetAppStatus(kStatusSearch, true);
        container->presentLeftController(navigation, true);
        return;
    }
    present(navigation, true);
    SetAppStatus(kStatusSearch, true);
}

// Clears the screen for the search: ends edit mode, closes the bottom panel and hides the small
// overlays. It returns true on every path, so the caller's test does not stop a search at present.
bool ChartViewController::searchPreliminaryOperations() {
    if (lsd_ && lsd_->lsdEditMode()) lsd_->cancelEditMode();
    if (const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
        container && container->isBottomContainerViewOpen()) {
        const auto bottom = container->bottomBarViewController();
        // A bottom panel that holds the banner stays open; any other content is dismissed.
        if (!std::dynamic_pointer_cast<DFPBannerViewController>(bottom)) {
            container->dismissBottomControllerAnimated(true);
        }
    }
    operationsClosingTCView();
    if (balloon_) balloon_->hideBalloon();
    hideCrossHairWithDuration(0.1);
    return true;
}

void ChartViewController::dismissSearch() { dismissSearchWithCompletion({}); }

// The balloon, the highlighted places and the pin are cleared even if no search is open. In that
// case the method then returns without running `completion`, so do not put work there that must
// happen regardless.
void ChartViewController::dismissSearchWithCompletion(std::function<void()> completion) {
    if (balloon_) balloon_->hideBalloon();
    if (poi_) poi_->removeItemsFromOverlayView();
    if (sharedLocation_) sharedLocation_->unhighlightPin();
    if (!StatusSet(kStatusSearch)) return;
    host::NotificationCenter::defaultCenter().post(kWillDismissSearchControllerNotification);
    // The search status is cleared before the caller's completion runs, so that code already sees
    // the search as closed and may open something else.
    auto finish = [completion = std::move(completion)] {
        SetAppStatus(kStatusSearch, false);
        if (completion) completion();
    };
    if (const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer())) {
        container->dismissLeftControllerAnimated(true, std::move(finish));
    } else {
        // Without the main container there is no panel to wait for.
        finish();
    }
    // Puts the map style back to 0 and redraws only if it was something else: a style of 3 becomes
    // 0 with a redraw, while 0, an absent value or one that is no integer costs nothing. This does
    // not wait for the panel to finish closing.
    const auto style = Quenmar::parameterValueForKey("mapStyle");
    if (style && style->ToInteger().value_or(0) != 0) {
        Quenmar::setParameterValue(host::SettingValue::Integer(0), "mapStyle");
        resetAndRedrawMap();
    }
}

void ChartViewController::dismissMapOption() {
    // The status is written only if the bit is set, which avoids a needless status change.
    if (StatusSet(kStatusMapOptions)) SetAppStatus(kStatusMapOptions, false);
}

}  // namespace brisel
