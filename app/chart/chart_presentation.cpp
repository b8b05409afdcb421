// The chart screen as the place other screens are presented from: the
// top-most screen, presentation on it with a wait while it is busy, and the
// chart screen's small reactions (favourites, compass, fuel unit, easy view,
// the distance to a point, balloons during playback, settings changes).

#include <memory>
#include <string>
#include <utility>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/objectinfo/quick_info_screens.h"
#include "app/panels/console_view.h"
#include "app/settings/setup_model.h"
#include "app/tracks/console_graph_view.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/playback_manager.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/weather/tide_details.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "host/controller/host_alert_controller.h"
#include "host/controller/host_share_controllers.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_button.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// Shows other screens above whatever is front-most in the main window and carries the chart
// screen's smaller state changes. A request to present walks from the window's root to the last
// presented screen; if that one is busy the request waits and re-enters the same method, otherwise
// a main-queue post looks the presenter up afresh and wraps the new screen in a navigation
// controller. The smaller methods write to shared places such as the settings store, the map
// settings or the application status, and some then post a notification for listeners. The two
// notification handlers at the end branch on the playback status.
constexpr const char* kPresentOnTop = "presentViewControllerOnTopViewController:";

}  // namespace

// Follows the chain of presented screens to its end: with a root that presents a navigation
// controller that presents an alert, the alert is returned. The result is null without a window or
// a root. The pointer owns nothing, so look it up again after a wait instead of keeping it.
host::ViewController* ChartViewController::fetchTopViewController() const {
    const std::shared_ptr<host::Window> window = MainWindow();
    host::ViewController* top = window ? window->rootViewController().get() : nullptr;
    while (top != nullptr && top->presentedViewController() != nullptr) {
        top = top->presentedViewController();
    }
    return top;
}

// The type checks hold for as long as such a screen is up, and match derived classes too. The four
// transition flags hold for a screen of whatever type just while it is coming or going, so a wait
// caused by them ends without the user doing anything.
bool ChartViewController::isBusyTopViewController(const host::ViewController& top) {
    // The platform's own navigation controller of the share sheet's
    // settings has no counterpart here: the share sheet covers it.
    return dynamic_cast<const host::ActivityViewController*>(&top) != nullptr ||
           dynamic_cast<const host::SocialComposeViewController*>(&top) != nullptr ||
           dynamic_cast<const host::MailComposeViewController*>(&top) != nullptr ||
           dynamic_cast<const host::AlertController*>(&top) != nullptr ||
           dynamic_cast<const TideDetails*>(&top) != nullptr || top.isBeingDismissed() ||
           top.isBeingPresented() || top.isMovingToParent() || top.isMovingFromParent();
}

// While the top screen is busy this schedules itself again, and each retry repeats the whole
// check. There is no limit on retries: behind an alert the request waits until the user closes it.
void ChartViewController::presentViewControllerOnTopViewController(
    const std::shared_ptr<host::ViewController>& controller) {
    if (!controller) return;
    host::ViewController* top = fetchTopViewController();
    // Without a window or root the request is dropped, not queued.
    if (top == nullptr) return;
    // The address is just the key that tells one waiting request from another. The lambda below
    // holds the controller strongly, so the address cannot pass to another object during the wait.
    const host::PerformArgument argument = static_cast<const void*>(controller.get());
    if (isBusyTopViewController(*top)) {
        // One waiting request per controller: a second caller replaces the
        // first one's instead of presenting the same controller twice.
        host::cancelPreviousPerformRequests(this, kPresentOnTop, argument);
        // The chart is held weakly, so a waiting request does not keep it alive; if it has gone,
        // the retry does nothing.
        std::weak_ptr<ChartViewController> weak = weakSelf_;
        host::performAfterDelay(this, kPresentOnTop, argument, host::seconds(kPresentRetryS),
                                [weak, controller] {
                                    if (const auto self = weak.lock()) {
                                        self->presentViewControllerOnTopViewController(controller);
                                    }
                                });
        return;
    }
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The block runs in a later turn of the main queue, when the screen found above may have been
    // dismissed, so the presenter is looked up again rather than captured.
    host::main_queue::post([weak, controller] {
        const auto self = weak.lock();
        host::ViewController* presenter = self ? self->fetchTopViewController() : nullptr;
        if (presenter != nullptr) {
            self->presentViewControllerOnViewController(controller, *presenter, {});
        }
    });
}

// With a null controller nothing is presented and the completion is not called either, so do not
// hang required work on it.
void ChartViewController::presentViewControllerOnViewController(
    const std::shared_ptr<host::ViewController>& controller, host::ViewController& presenter,
    std::function<void()> completion) {
    if (!controller) return;
    // The controller is the navigation's first screen, as a push onto an
    // empty navigation controller makes it.
    auto navigation = std::make_shared<OrviUINavigationController>(controller, false);
    navigation->setNavigationBarHidden(true, false);
    navigation->setReturnToMap(false);
    presenter.present(navigation, true, std::move(completion));
}

void ChartViewController::presentAlertOnRouteNumberLimit() {
    ORVIAlertController::presentDismissableAlertWithTitle(
        chart_internal::Localized("Error"),
        chart_internal::Localized(
            "Too many Routes, please delete some before creating another Route"),
        this);
}

void ChartViewController::saveFavorite() {
    host::Archiver archiver;
    const std::vector<std::uint8_t> bytes = archiver.ArchiveObjects(favorites_);
    defaults_.SetData("favoritesArray", host::SettingValue::Bytes(bytes.begin(), bytes.end()));
    (void)defaults_.Synchronize();
    // Posted after the list is stored, so a listener that reads the setting finds the new
    // favourites.
    host::NotificationCenter::defaultCenter().post("favoritesHasChanged", this);
}

// Starts the compass but does not stop it: when the GPS service reports it off, nothing happens
// here.
void ChartViewController::manageCompassStatus() {
    if (SharedGpsService().isCompassOn()) startCompass();
}

void ChartViewController::showDistanceToPoint(OrviMercatorPoint point) {
    if (distanceButton_) distanceButton_->setSelected(true);
    ApplicationStatus::defaultInstance().setStatus(kStatusDistanceTool, true);
    // The leading colons pick the global point type the distance tool takes; the coordinates are
    // carried over unchanged.
    if (distance_) distance_->orvTo(::OrviMercatorPoint{point.x, point.y});
}

void ChartViewController::setFuelUnit(int unit) {
    // An unchanged unit is not written to the engine again.
    if (unit == fuelUnit_) return;
    fuelUnit_ = unit;
    Quenmar::setParameterValue(host::SettingValue::Integer(unit), "fuelUnit");
}

void ChartViewController::setEasyViewStatus(bool on) {
    // This is a local copy: the change takes effect when the whole settings object is handed back
    // below.
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setEasyViewEnabled(on);
    Quenmar::setMapSettings(settings);
    if (const auto manager = mapManager()) {
        // The cached zooms and stored tiles were made under the former setting. They go first, so
        // the redraw cannot pick them up again.
        manager->emptyZoomCache();
        manager->deleteDBTiles();
        manager->reDrawAllTiles();
    }
    host::NotificationCenter::defaultCenter().post("easyViewChanged", this);
}

// Read from the engine's settings on each call; the chart screen keeps no copy that could differ.
bool ChartViewController::getEasyViewStatus() const {
    return Quenmar::mapSettings().easyViewEnabled();
}

void ChartViewController::dismissSearchQuickObjectInfo() {
    // Both a missing top screen and one that is not a navigation controller give null here. The
    // kind is judged by the first screen of the navigation, so an info page counts even after
    // further screens were pushed on it.
    const auto* navigation = dynamic_cast<OrviUINavigationController*>(fetchTopViewController());
    if (navigation != nullptr && !navigation->viewControllers().empty()) {
        switch (SharedQuickInfoScreens().detailScreenKind(*navigation->viewControllers().front())) {
            case QuickInfoDetailScreen::ObjectInfo:
            case QuickInfoDetailScreen::ObjectDetails:
            case QuickInfoDetailScreen::RouteDetails:
                dismiss(false);
                break;
            default:
                break;
        }
    }
    if (chart_internal::StatusSet(kStatusUGCMove) && ugc_) ugc_->setHidden(true);
    // On a pad just the search is closed and the method ends; the balloon and the overlay's views
    // are cleared on a phone alone.
    if (host::Device::Current().IsPad()) {
        if (chart_internal::StatusSet(kStatusSearch)) dismissSearch();
        return;
    }
    if (balloon_) balloon_->hideBalloonAnimated(false);
    if (poi_) poi_->removeAllSubviewFromOverlayView();
}

void ChartViewController::balloonISOnViewValueChanged(const host::Notification& notification) {
    // A notification without this key counts as no balloon.
    const bool balloonOnView = notification.userInfo.getBool("kBalloonIsOnView").value_or(false);
    const bool playing = chart_internal::StatusSet(kStatusPlayBack);
    // A balloon over the replay pauses it: the user reads the balloon.
    if (balloonOnView && playing) {
        if (playbackPlayButton_) playbackPlayButton_->setSelected(false);
        if (playBackManager_) playBackManager_->stopSimulation();
    }
    // Clearing waits until the balloon is gone and no replay runs: if a balloon closes during
    // playback, neither branch is taken and the track's points stay.
    if (!balloonOnView && !playing && trackPoi_) {
        trackPoi_->setHidden(true);
        trackPoi_->removeAllSubviewFromOverlayView();
    }
}

void ChartViewController::setupDidChange(const host::Notification& notification) {
    // Compared by identity: a notification of the same name from another sender is ignored.
    if (notification.object != &SetupModel::sharedInstance()) return;
    // Handled before the graph check, because the warning button must follow the water level even
    // when there is no graph.
    if (notification.userInfo.contains("WaterLevel_key")) handleWarningButton();
    if (!consoleGraph_) return;
    if (chart_internal::StatusSet(kStatusPlayBack)) {
        // New units: the replayed track's graph, values and console again.
        if (notification.userInfo.contains("DepthUnit_key") ||
            notification.userInfo.contains("DistanceUnit_key")) {
            if (playBackManager_)
                consoleGraph_->drawGraphForTrack(playBackManager_->mTrack(), false);
        }
        // Runs for each settings change during a replay, while the graph above is redrawn just for
        // depth or distance units.
        if (playBackManager_) playBackManager_->reloadValues();
        if (trackPlaybackConsole_) trackPlaybackConsole_->invalidateLayout();
        return;
    }
    // Outside a replay the user's own track is redrawn whatever setting changed; without one the
    // graph is left as it is.
    if (const auto track = TracksModule::defaultTracksModule().getUserTrack()) {
        consoleGraph_->drawGraphForTrack(track, true);
    }
}

}  // namespace brisel
