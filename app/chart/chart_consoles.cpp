// The chart screen's consoles and external depth: the values it serves the
// consoles, the console transactions it answers, what an external depth
// device or a Wi-Fi sonar opens over the chart, and the start and stop of
// the tide correction of recorded depths.
#include <memory>
#include <string>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_track_delegates.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/views/console_balloon_view.h"
#include "app/devices/depth_view.h"
#include "app/devices/external_sources.h"
#include "app/panels/console_view.h"
#include "app/panels/track_console_delegate.h"
#include "app/settings/setup_model.h"
#include "app/shell/application_status.h"
#include "app/shell/chart_tutorial_calls.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/tutorial_overlay.h"
#include "app/tracks/consoles_controller.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/tracks/track_records_view_controller.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_scene.h"

namespace brisel {
using chart_internal::Localized;
using chart_internal::StatusSet;

namespace {

// Serves the consoles around the chart and reacts to depth devices. A valid depth subscribes the
// consoles to it, starts the tide correction where allowed, and then has showExternalSource choose
// between the sonar graph and a console preview. shouldShowSonarGraph_ carries the wish for the
// graph between calls, and an unfinished tide correction holds it back. The rest opens track pages
// and a single item balloon from the track consoles, with ConsoleNeighbours passing taps to the
// chart. Shared application status bits decide what may open.
constexpr const char* kSonarAlreadyConnected = "sonarAlreadyConnected";
// 9 and 10 are read from console notifications in consoleViewChanged; 11 and 12 go the other way,
// to the consoles through newOperation.
constexpr int kTransactionTrackSelected = 9;
constexpr int kTransactionRouteSelected = 10;
constexpr int kTransactionExternalPreview = 11;
constexpr int kTransactionExternalStopped = 12;
// Bits that stand for a whole-screen mode over the chart; external depth
// shows nothing while one is on.
constexpr StatusMask kExternalSourceBlockers =
    kStatusMapOptions | kStatusPlayBack | kStatusUGCMove | kStatusTide | kStatusSonarGraph |
    kStatusCurrent | kStatusDownloadSquare | kStatusRouteEditing | kStatusTutorial | kStatusCamera;
// Tested on top of the list above on a phone; on a pad these two bits do not hold external depth
// back.
constexpr StatusMask kPhoneExternalSourceBlockers = 0x8000000 | kStatusSearch;
// The floating buttons the sonar graph covers: the toolbar, the GPS, map
// options, warning and add-marker buttons.
constexpr int kSonarGraphCoveredButtons = 1008;
// A route being followed or edited keeps the console container as it is.
constexpr int kRouteModesFollowedOrEdited =
    kRouteModeFollowing | kRouteModeFollowingMoved | kRouteModeEditing | kRouteModeAutoEditing;
constexpr double kPadDepthConsoleBottomPt = 5;
bool ConsolePad() { return host::Device::Current().IsPad(); }

// The first connected scene's status bar; portrait without a scene.
bool ConsoleStatusBarLandscape() {
    // Asks the scene's status bar, not the device's position, so a device lying flat still gives
    // the orientation the interface has.
    const auto scenes = host::WindowScene::connectedScenes();
    return !scenes.empty() && host::IsLandscape(scenes.front()->statusBarOrientation());
}

// The track the consoles speak of: the replayed one during a playback,
// otherwise the one being recorded.
std::shared_ptr<OrviItemAppTrack> ConsoleTrack() {
    // May be null, for instance when nothing is being recorded, so callers test the result.
    TracksModule& tracks = TracksModule::defaultTracksModule();
    return StatusSet(kStatusPlayBack) ? tracks.getPlaybackTrack() : tracks.getUserTrack();
}

// A track page in a navigation controller with its extra buttons, a sheet
// on a pad.
std::shared_ptr<OrviUINavigationController> ConsoleTrackPage(
    const std::shared_ptr<host::ViewController>& page) {
    auto navigation = std::make_shared<OrviUINavigationController>(page, true);
    if (ConsolePad())
        navigation->setModalPresentationStyle(host::ModalPresentationStyle::PageSheet);
    return navigation;
}

// The details page of a track opened from a console: live while the track
// records, with its header on a phone.
std::shared_ptr<TrackDetailsViewController> ConsoleTrackDetails(
    const std::shared_ptr<OrviItemAppTrack>& track) {
    const bool phone = !ConsolePad();
    auto details = MakeTrackDetailsViewController(track, phone, nullptr, {}, {});
    // Statuses 1 and 2 both make the page live; the same pair keeps showExternalSourcePreview from
    // opening the console.
    const int status = TracksModule::defaultTracksModule().getUserTrackStatus();
    details->setLive(status == 1 || status == 2);
    details->setTrackHeaderEnabled(phone);
    return details;
}

// One set bit of the mask is enough; the bits need not all be on.
bool AnyStatus(StatusMask mask) {
    return (ApplicationStatus::defaultInstance().currentStatus() & mask) != 0;
}
// A notification without the entry gives 0 rather than failing.
int SourceKind(const host::Notification& notification) {
    return static_cast<int>(notification.userInfo.getInt("sourceConnected").value_or(0));
}

}  // namespace

// --- console values and transactions

ChartViewController::ConsoleValue ChartViewController::getValueForKey(
    const std::string& key) const {
    // An empty value (monostate) means there is nothing to show: no location yet, no known speed
    // limit, or a key this chart does not serve. It differs from a real 0, such as the speed of a
    // boat at rest.
    if (key == "currentVelocity" || key == "currentHeading") {
        const std::optional<host::Location> location = SharedGpsService().currentLocation();
        if (!location) return std::monostate{};
        // The location's own units are passed on, metres per second and degrees; nothing is
        // converted here.
        return key == "currentVelocity" ? location->speedMps : location->courseDeg;
    }
    if (key == "speedLimit" && currentSpeedLimit_) return *currentSpeedLimit_;
    return std::monostate{};
}

// Brings the status bits in line with the console the user has chosen. Transactions other than 9
// and 10, and notifications without a number, change nothing.
void ChartViewController::consoleViewChanged(const host::Notification& notification) {
    const std::optional<std::int64_t> transaction =
        notification.userInfo.getInt("kConsoleNewTransaction");
    if (!transaction) return;
    ApplicationStatus& status = ApplicationStatus::defaultInstance();
    if (*transaction == kTransactionTrackSelected) {
        // The mode bit is passed together with the console bit, so the running mode is restated as
        // the console comes forward. Recording is tested before paused; with neither on, the
        // console bit is not set.
        if (status.isStatusEnabled(kStatusTrackRecording)) {
            status.setStatus(kStatusTrackRecording | kStatusTrackConsole, true);
        } else if (status.isStatusEnabled(kStatusTrackPaused)) {
            status.setStatus(kStatusTrackPaused | kStatusTrackConsole, true);
        }
    } else if (*transaction == kTransactionRouteSelected) {
        // The same for routes, with navigation tested before editing.
        if (status.isStatusEnabled(kStatusRouteNavigation)) {
            status.setStatus(kStatusRouteNavigation | kStatusRouteConsole, true);
        } else if (status.isStatusEnabled(kStatusRouteEditing)) {
            status.setStatus(kStatusRouteEditing | kStatusRouteConsole, true);
        }
    }
}

// --- external depth

bool ChartViewController::showExternalSource() {
    // Chooses between graph and preview. True means the graph path was taken, though
    // showExternalSourceController makes its own tests and may still return early.
    // kStatusSonarGraph is itself among the blockers, so a graph already up ends the call here.
    if (AnyStatus(kExternalSourceBlockers)) return false;
    if (!host::Device::Current().IsPad() && AnyStatus(kPhoneExternalSourceBlockers)) return false;
    ExternalSourceManager& sources = ExternalSourceManager::defaultExternalSourceManager();
    // The graph needs a standing wish for it and no connected depth device; in the other cases the
    // call falls through to the preview.
    if (shouldShowSonarGraph_ &&
        !sources.isExternalSourceConnected(ExternalSourceManager::kDepthDevice)) {
        // While a tide correction is unfinished the preview stands in. The flag is left set, so a
        // later call, once the correction is complete, can still open the graph.
        if (tideCorrectionMediator_ && !tideCorrectionMediator_->isTideCorrectionCompleted()) {
            showExternalSourcePreview();
            return false;
        }
        // The wish is used up by one attempt, so later calls give the preview until a new valid
        // depth or the tide switch sets it again.
        shouldShowSonarGraph_ = false;
        showExternalSourceController();
        return true;
    }
    showExternalSourcePreview();
    return false;
}

// The shared way to the full graph for the depth taps and showExternalSource. It does nothing
// unless the current source is a Wi-Fi sonar with a valid depth, so callers need no test of their
// own.
void ChartViewController::showExternalSourceController() {
    ExternalSourceManager& sources = ExternalSourceManager::defaultExternalSourceManager();
    if (sources.getExternalSourceStatus() != ExternalSourceManager::kWifiSonar ||
        !sources.hasValidDepth()) {
        return;
    }
    ViVazeManager& sonar = ViVazeManager::defaultVivazeManager();
    // The sonar leaves preview mode before its graph container is put on screen.
    sonar.setPreviewModeEnable(false);
    ApplicationStatus::defaultInstance().setStatus(kStatusSonarGraph, true);
    auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get());
    if (!container) return;
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The callback holds the chart weakly, since the screen may have gone by the time it runs.
    container->presentBottomController(sonar.getSonarGraphContainer(), true, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->hideMapButtons(kSonarGraphCoveredButtons);
        const bool landscape = ConsoleStatusBarLandscape();
        // The graph shortens the map; a landscape phone's tiles would show
        // past the map's frame.
        if (!ConsolePad() && landscape) {
            if (const auto manager = self->mapManager(); manager && manager->mapView()) {
                manager->mapView()->layer().setMasksToBounds(true);
            }
        }
    });
}

// Shows the depth in the consoles instead of a graph. The consoles are told in each case with a
// source and a valid depth; opening a closed console is a further step with its own conditions.
void ChartViewController::showExternalSourcePreview() {
    ExternalSourceManager& sources = ExternalSourceManager::defaultExternalSourceManager();
    if (sources.getExternalSourceStatus() == ExternalSourceManager::kNoSource ||
        !sources.hasValidDepth()) {
        return;
    }
    if (consoles_) consoles_->newOperation(kTransactionExternalPreview);
    // A chart without a route controller counts as having no route mode, so it does not keep the
    // console closed.
    const int mode = route_ ? route_->routeMode() : kRouteModeNone;
    const bool routeBusy = (mode & kRouteModesFollowedOrEdited) != 0;
    const int track = TracksModule::defaultTracksModule().getUserTrackStatus();
    // A followed or edited route, or a track in status 1 or 2, already decides what the console
    // container shows, so it is left as it is.
    if (routeBusy || track == 1 || track == 2) return;
    if (!host::Device::Current().IsPad() && consoles_ && consoles_->isConsoleClosed()) {
        consoles_->openConsoleAnimated(true);
    }
}

// Records once, in the stored settings, that a device has ever connected. Later connections find
// the flag and skip the write.
void ChartViewController::externalSourceDidConnect(const host::Notification& /*notification*/) {
    if (defaults_.Bool(kSonarAlreadyConnected)) return;
    defaults_.SetBool(kSonarAlreadyConnected, true);
    (void)defaults_.Synchronize();
}

// The order matters: the tide correction starts before showExternalSource, which looks at the
// mediator to decide whether the graph must wait. Reversed, the graph could open ahead of the
// correction.
void ChartViewController::externalSourceHasValidDepth(const host::Notification& notification) {
    if (consoles_) consoles_->addSubscriber("ExternalSourceManager", {"currentDepth"});
    startTideCorrection();
    const int kind = SourceKind(notification);
    // Depth from other kinds of source still reaches the consoles and the tide correction, but
    // does not ask for the graph.
    if (kind == ExternalSourceManager::kDepthDevice || kind == ExternalSourceManager::kWifiSonar) {
        shouldShowSonarGraph_ = true;
        showExternalSource();
    }
}

// The tide correction stops for any kind of source, while the graph and consoles are tidied up for
// a depth device or Wi-Fi sonar.
void ChartViewController::externalSourceDidDisconnect(const host::Notification& notification) {
    stopTideCorrection();
    const int kind = SourceKind(notification);
    if (kind == ExternalSourceManager::kDepthDevice || kind == ExternalSourceManager::kWifiSonar) {
        externalSonarConnectionLost(kind);
    }
}

// Goes by the manager's present state, not by the kind in the notification, so one source may drop
// while another stays in use.
void ChartViewController::externalSonarConnectionLost(int /*kind*/) {
    ExternalSourceManager& sources = ExternalSourceManager::defaultExternalSourceManager();
    ApplicationStatus& status = ApplicationStatus::defaultInstance();
    // The graph belongs to the Wi-Fi sonar: it closes when that has gone, and stays when a
    // different device was lost. Clearing the bit lets showExternalSource work again.
    if (status.isStatusEnabled(kStatusSonarGraph) &&
        !sources.isExternalSourceConnected(ExternalSourceManager::kWifiSonar)) {
        if (auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
            container->dismissBottomControllerAnimated(true);
        }
        status.setStatus(kStatusSonarGraph, false);
    }
    // With no source left the consoles are told to stop; if another one remains, the depth
    // console, where shown, reloads to show its values.
    if (sources.getExternalSourceStatus() == ExternalSourceManager::kNoSource) {
        if (consoles_) consoles_->newOperation(kTransactionExternalStopped);
    } else if (depthView_) {
        depthView_->reload();
    }
}

// The source may still be connected here, so the consoles stop showing its depth but the graph and
// the tide correction are left as they are.
void ChartViewController::externalSourceNotReceiveDepthAnymore() {
    if (consoles_) consoles_->newOperation(kTransactionExternalStopped);
}

// --- tide correction

bool ChartViewController::canStartTideCorrection() const {
    // Four things must hold together: the water correction setting, the map's lsdUpdatingEnable
    // parameter, a connected source, and a position that is good enough.
    if (!SetupModel::getWaterCorrectionStatus()) return false;
    const std::optional<Quenmar::Value> lsd = Quenmar::parameterValueForKey("lsdUpdatingEnable");
    // A missing parameter, or one that does not convert to a boolean, counts as off.
    if (!lsd || !lsd->ToBool().value_or(false)) return false;
    if (ExternalSourceManager::defaultExternalSourceManager().getExternalSourceStatus() ==
        ExternalSourceManager::kNoSource) {
        return false;
    }
    const GpsService& gps = SharedGpsService();
    // An external GPS passes whatever the authorization says; the internal one needs an
    // accuracyAuthorization of 0.
    return gps.accuracyAuthorization() == 0 || !gps.isInternalGPSSource();
}

// Sets the wish for the graph again, then starts or stops the correction to match the new
// settings. Without a chartUpdatesSwitch entry the value given to the mediator on a stop is true.
void ChartViewController::tideCorrectionSwitchUpdated(const host::Notification& notification) {
    const bool chartUpdates = notification.userInfo.getBool("chartUpdatesSwitch").value_or(true);
    shouldShowSonarGraph_ = true;
    if (canStartTideCorrection()) {
        startTideCorrection();
    } else if (tideCorrectionMediator_) {
        tideCorrectionMediator_->stopTideCorrectionAndRestoreLSDEnableValue(chartUpdates);
    }
}

// May be called again at any time: the conditions are tested anew, and an existing mediator is
// started again rather than rebuilt. It is built and wired once, and lives until
// DropTideCorrectionMediator.
void ChartViewController::startTideCorrection() {
    if (!canStartTideCorrection()) return;
    if (!tideCorrectionMediator_) {
        tideCorrectionMediator_ = MakeTideCorrectionMediator();
        tideCorrectionMediator_->setContainer(getContainer());
        // The stations the flow offers on the overlay are picked by a tap.
        if (tideCorrection_) tideCorrection_->delegate = tideCorrectionMediator_.get();
        tideCorrectionMediator_->setPoiOverlayController(tideCorrection_);
        // The cast gives the delegate's base type while sharing ownership with the chart's own
        // pointer. weakSelf_ must be set by now, or the mediator gets an empty delegate.
        tideCorrectionMediator_->setDelegate(
            std::static_pointer_cast<TideCorrectionMediatorDelegate>(weakSelf_.lock()));
    }
    tideCorrectionMediator_->startTideCorrection();
}

void ChartViewController::stopTideCorrection() {
    if (tideCorrectionMediator_) {
        // With a mediator present, the argument is true while the correction is unfinished and
        // false once it has completed.
        tideCorrectionMediator_->stopTideCorrectionAndRestoreLSDEnableValue(
            isTideCorrectionUndefined());
    }
}

// No mediator counts as undefined too, so true does not prove that a correction is running.
bool ChartViewController::isTideCorrectionUndefined() const {
    return !tideCorrectionMediator_ || !tideCorrectionMediator_->isTideCorrectionCompleted();
}

// After this the next startTideCorrection builds and wires a fresh mediator.
void ChartViewController::tideCorrectionStopped() { DropTideCorrectionMediator(); }

void ChartViewController::DropTideCorrectionMediator() {
    // The overlay outlives the flow: it must not tell a mediator that is gone.
    if (tideCorrection_ && tideCorrection_->delegate == tideCorrectionMediator_.get()) {
        tideCorrection_->delegate = nullptr;
    }
    // Released last: the test above needs the mediator's address to tell whether the overlay's raw
    // delegate pointer is the one to clear.
    tideCorrectionMediator_.reset();
}

// With the graph already up, the status bit makes showExternalSource return at once, so the sole
// effect is to drop the wish for another graph.
void ChartViewController::showBottomSonarGraph() {
    if (ApplicationStatus::defaultInstance().isStatusEnabled(kStatusSonarGraph)) {
        shouldShowSonarGraph_ = false;
    }
    showExternalSource();
}

// --- plotter link

void ChartViewController::plotterLinkDidAbort(const host::Notification& notification) {
    // The token names the progress bar to remove; 0 is used when the notification has none.
    hideAndReleaseProgressBar(notification.userInfo.getInt("token").value_or(0));
}

// A successful link ends whichever tutorial is showing, as its own type is passed back to the
// dismissal. The pointer is tested because the status bit alone does not prove there is a current
// one.
void ChartViewController::plotterLinkDidConnect() {
    if (!StatusSet(kStatusTutorial)) return;
    if (const auto& tutorial = TutorialOverlayPresentation::sharedInstance().currentTutorial()) {
        checkAndDismissTutorialWithType(tutorial->type);
    }
}

// Refreshes the link when the user's sync switch is on and a link manager exists; otherwise
// nothing is searched for.
void ChartViewController::discoveryPlotter() {
    if (defaults_.Bool("PlotterSyncSwitchEnabled") && plotterLinkManager_) {
        plotterLinkManager_->refreshPlotterLinkStatus();
    }
}

// What the pad's depth console and the console balloon tell the chart
// screen.
struct ChartViewController::ConsoleNeighbours final : DepthViewDelegate, OrviLayoutActionDelegate {
    explicit ConsoleNeighbours(ChartViewController& c) : chart(c) {}
    void depthConsoleIPadPressed() override { chart.depthConsoleIPadPressed(); }
    void layoutViewDidSelectItem(OrviLayoutView& view, const OrviLayoutItem& item) override {
        // The chart takes the item's key and the view it came from, and uses the view to tell a
        // console tap from a balloon tap.
        chart.didSelectItem(item.key, 0, view);
    }
    void layoutViewDidTouchContainerView(OrviLayoutView& view) override {
        // A touch beside the items of another layout view is ignored; only the balloon closes this
        // way.
        if (&view == chart.trackConsoleBalloon_.get()) chart.didTouchContainerView();
    }
    // A plain reference, because the chart owns this object through consoleNeighbours_. It must
    // not be called once the chart has gone.
    ChartViewController& chart;
};

// --- the track console's balloon and the track pages

bool ChartViewController::TrackConsole(const host::View& view) const {
    // Compares addresses, so a console that does not exist is a null pointer and matches nothing.
    // The cast gives the list one element type.
    for (const host::View* console :
         {verticalValuesConsole_.get(), placed_.verticalValuesPlaybackConsole.get(),
          static_cast<host::View*>(trackPlaybackConsole_.get())}) {
        if (console == &view) return true;
    }
    return false;
}

// The balloon is laid out along with the playback console, so both follow a change of values or
// configuration. Missing ones are skipped.
void ChartViewController::invalidateTrackConsoleLayout() {
    if (auto* balloon = dynamic_cast<OrviLayoutView*>(trackConsoleBalloon_.get())) {
        balloon->invalidateLayout();
    }
    if (trackPlaybackConsole_) trackPlaybackConsole_->invalidateLayout();
}

void ChartViewController::trackBalloonConfigurationChanged(
    const host::Notification& /*notification*/) {
    invalidateTrackConsoleLayout();
}

// Handles the balloon's buttons. Each press may refresh the layout, but "detailButton" alone goes
// on to the track's details.
void ChartViewController::trackBalloonButtonPressed(const host::Notification& notification) {
    const bool playback = StatusSet(kStatusPlayBack);
    if (playback || verticalValuesConsole_) invalidateTrackConsoleLayout();
    if (notification.userInfo.getString("balloonAction").value_or("") != "detailButton") return;
    const std::shared_ptr<OrviItemAppTrack> track = ConsoleTrack();
    // A track without points has nothing to show, so the user gets a message and the balloon stays
    // open. No track at all passes this test and ends quietly in showDetailsForCurrentTrack.
    if (track && track->pointCount() == 0) {
        auto alert = ORVIAlertController::alertControllerWithTitle(
            "", Localized("Track details are not available yet"),
            host::AlertControllerStyle::Alert);
        alert->addAction(ORVIAlertAction::actionWithTitle(
            Localized("OK"), ORVIAlertAction::Style::Default, nullptr));
        alert->showWithSender({}, this, true);
        return;
    }
    CloseConsoleBalloon();
    // A phone, or a pad outside a replay, presents the details as a page. What follows is for a
    // pad in a replay.
    if (!ConsolePad() || !playback) {
        showDetailsForCurrentTrack();
        return;
    }
    // On a pad the replay's details are already the left panel: back to
    // their top.
    auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get());
    host::ViewController* left = container ? container->leftBarViewController().get() : nullptr;
    // The panel may hold the page directly or inside a navigation controller, so the top page is
    // taken out first. If another page is on top, the last cast gives null and nothing scrolls.
    if (auto* navigation = dynamic_cast<host::NavigationController*>(left)) {
        left = navigation->topViewController();
    }
    if (auto* details = dynamic_cast<TrackDetailsViewController*>(left)) details->scrollToTop();
}

void ChartViewController::showDetailsForCurrentTrack() {
    const std::shared_ptr<OrviItemAppTrack> track = ConsoleTrack();
    if (!track) return;
    auto details = ConsoleTrackDetails(track);
    // Made once and kept in a member, so details pages opened later report their events to the
    // same object.
    if (!trackDelegates_) trackDelegates_ = std::make_shared<ChartTrackDelegates>(*this);
    details->setTrackDetailsEventsProtocol(trackDelegates_);
    present(ConsoleTrackPage(details), true);
}

// Takes the track visible on the chart, not the recorded or replayed one ConsoleTrack gives, and
// sets no events receiver on the page.
void ChartViewController::runConsolePressed(const host::Notification& /*notification*/) {
    const std::shared_ptr<OrviItemAppTrack> track =
        tracksAndPlayback_ ? tracksAndPlayback_->getVisibleTrack() : nullptr;
    if (!track) return;
    present(ConsoleTrackPage(ConsoleTrackDetails(track)), true);
}

void ChartViewController::showStatsForCurrentTrack() {
    const std::shared_ptr<OrviItemAppTrack> track = ConsoleTrack();
    if (!track) return;
    auto records = std::make_shared<TrackRecordsViewController>(track);
    records->setTitle(Localized("Details"));
    // The bar names the track; the page keeps its own title.
    records->navigationItem().title = track->itemName;
    present(ConsoleTrackPage(records), true);
}

void ChartViewController::didSelectItem(const std::string& itemKey, int /*group*/,
                                        host::View& layoutView) {
    // The user has found the console's data: its hint has done its work.
    removeTutorialHint(kTrackConsoleHint);
    // During a tide correction a tap still removes the hint above but opens no balloon.
    if (StatusSet(kStatusTideCorrection)) return;
    if (TrackConsole(layoutView)) {
        OpenConsoleBalloon(itemKey, layoutView);
        return;
    }
    // An item tapped inside the balloon itself closes it; items of other layout views do nothing
    // more.
    if (trackConsoleBalloon_ && &layoutView == trackConsoleBalloon_.get()) CloseConsoleBalloon();
}

void ChartViewController::didTouchContainerView() { CloseConsoleBalloon(); }

void ChartViewController::OpenConsoleBalloon(const std::string& itemKey, host::View& console) {
    // Outside a replay the balloon shows the recording track's values as
    // they stand; a replay fills the same delegate with its own as they come.
    const bool replay = StatusSet(kStatusPlayBack);
    if (!trackConsoleBalloonDelegate_) {
        trackConsoleBalloonDelegate_ = std::make_shared<TrackConsoleBalloonDelegate>(
            replay ? TrackConsoleDelegate::Values{}
                   : TracksModule::defaultTracksModule().getValues());
    } else if (!replay) {
        // The delegate is kept between balloons, so its values are refreshed here; otherwise it
        // would show those of the previous opening.
        trackConsoleBalloonDelegate_->setValues(TracksModule::defaultTracksModule().getValues());
    }
    // At most one balloon is up. The old one goes before the new one is stored, since closing
    // clears the same member.
    CloseConsoleBalloon();
    // The balloon covers the screen, clear, so that a tap beside its plate
    // closes it; the plate shows the chosen item as the console has it, and
    // the handler puts it above the console's item.
    OrviLayoutItem item;
    // The key is set first, so the plate still has an item to ask for when the console's layout
    // does not contain it.
    item.key = itemKey;
    if (const auto* layout = dynamic_cast<const OrviLayoutView*>(&console)) {
        for (const OrviLayoutItem& own : layout->layoutItems()) {
            if (own.key == itemKey) item = own;
        }
    }
    // The console's size for the item is dropped, as the plate has its own layout of one item in
    // one column.
    item.size = {};
    auto balloon = std::make_shared<ConsoleBalloonView>(view()->bounds(), itemKey);
    balloon->setLayoutItems({item}, 1);
    balloon->setDelegate(trackConsoleBalloonDelegate_);
    if (!consoleNeighbours_) consoleNeighbours_ = std::make_shared<ConsoleNeighbours>(*this);
    balloon->setActionDelegate(consoleNeighbours_);
    balloon->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                 host::AutoresizingFlexibleHeight);
    balloon->prepareView();
    if (!balloonHandler_) balloonHandler_ = std::make_shared<ConsoleBalloonHandler>();
    auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get());
    // The container's view is preferred over the chart's own, because the balloon must reach over
    // the whole screen; without a container the chart's view serves.
    host::View& receiver = container ? *container->view() : *view();
    balloonHandler_->presentBalloon(balloon, console, receiver);
    // Kept so that later taps can be recognised as coming from the balloon and so that
    // CloseConsoleBalloon can detach it.
    trackConsoleBalloon_ = std::move(balloon);
}

// Safe to repeat: without a balloon it does no more than ask the handler to dismiss. Both
// delegates are cleared before the view is removed, so a late touch cannot reach the chart through
// it.
void ChartViewController::CloseConsoleBalloon() {
    if (balloonHandler_) balloonHandler_->dismissCurrentBalloon();
    if (!trackConsoleBalloon_) return;
    if (auto* balloon = dynamic_cast<OrviLayoutView*>(trackConsoleBalloon_.get())) {
        balloon->setDelegate(nullptr);
        balloon->setActionDelegate(nullptr);
    }
    trackConsoleBalloon_->removeFromSuperview();
    trackConsoleBalloon_.reset();
}

// --- the depth consoles

void ChartViewController::depthConsolePressed(const host::Notification& /*notification*/) {
    showExternalSourceController();
}

void ChartViewController::routeNavigationConsoleDepthViewTapped() {
    showExternalSourceController();
}

void ChartViewController::velocityViewDepthViewTapped() {
    // Search closes first, even when the next test then keeps the graph from opening.
    dismissSearch();
    auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get());
    // On a phone an open bottom panel is left in place rather than replaced by the graph.
    if (!ConsolePad() && container && container->isBottomContainerViewOpen()) return;
    showExternalSourceController();
}

void ChartViewController::depthConsoleIPadPressed() { showExternalSourceController(); }

// Does nothing when the console already exists, so repeated calls add one view. The chart's view
// must be loaded, as the position comes from its bounds.
void ChartViewController::showDepthConsoleIpad() {
    if (depthView_ || !isViewLoaded()) return;
    depthView_ = DepthView::loadDepthConsoleView();
    host::Rect frame = depthView_->frame();
    // Lines up with the left edge of the GPS button, or with the screen's edge when there is no
    // button.
    frame.origin.x = gpsButton_ ? gpsButton_->frame().origin.x : 0;
    // Sits 5 points above the bottom: a view 768 high and a console 60 high give y = 768 - 5 - 60
    // = 703.
    frame.origin.y = view()->bounds().height() - kPadDepthConsoleBottomPt - frame.height();
    depthView_->setFrame(frame);
    if (!consoleNeighbours_) consoleNeighbours_ = std::make_shared<ConsoleNeighbours>(*this);
    depthView_->setDelegate(consoleNeighbours_);
    view()->addSubview(depthView_);
    placed_.depthView = depthView_;
}

// Both references, the member and the one in placed_, are dropped; a leftover in placed_ would
// keep the removed view alive.
void ChartViewController::hideDepthConsoleIpad() {
    if (!depthView_) return;
    depthView_->removeFromSuperview();
    depthView_.reset();
    placed_.depthView.reset();
}

}  // namespace brisel
