// The chart screen's share of chart downloads: the tiles manager's
// callbacks, the one progress bar that several downloads share, the area
// square for downloading and deleting charts, the first-installation offer
// and the download notifications.

#include <cmath>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_neighbour_calls.h"
#include "app/chart/chart_view_controller.h"
#include "app/devices/external_sources.h"
#include "app/settings/setup_model.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/small_shared_views.h"
#include "app/tracks/gps_service.h"
#include "app/ui/invitation_dialog_controller.h"
#include "app/ui/orvi_alert_controller.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace brisel {

using chart_internal::Localized;
using chart_internal::StatusSet;

namespace {

// The same amount leaves the map when the area square opens and returns when it closes, so both
// directions go through SquareShrink. A device keeps one answer to Pad() for both calls, which is
// what makes them cancel out.
constexpr double kSquareShrinkPhone = 177;
constexpr double kSquareShrinkPad = 147;
// The map regains less after a refused area download: the bar it expected
// never came.
constexpr double kNoConnectionGrowPhone = 147;
constexpr double kNoConnectionGrowPad = 117;
// Put on the cancel button of each bar that restoreProgressBarWithStatus shows; the plain
// showProgressBar overload uses tag 0 instead.
constexpr std::int64_t kTilesManagerCancelTag = 126;
// ShowPurgeResult drops this code without touching the waiting alert, because the deletion is
// still running.
constexpr std::int32_t kUninstallIntermediate = 3;
// The login check and the login page must be given the same key, or the page would open for
// something other than what was tested.
constexpr const char* kFathomweavesFunctionality = "FathomweavesKey";

bool Pad() { return host::Device::Current().IsPad(); }
double SquareShrink() { return Pad() ? kSquareShrinkPad : kSquareShrinkPhone; }

// The offset is negative when something takes room from the map and positive when the room is
// given back. The shifts add up, so an opening needs a closing of equal size.
void MoveMap(ChartViewController& chart, double offset) {
    NeighbourCalls().moveMapWithOffset(chart, offset, 0);
}

// Null when the chart has no container or sits in one of another type. Callers must test the
// result, and then simply leave the strip below the chart uncoloured.
OrviMainViewContainer* MainContainer(ChartViewController& chart) {
    return dynamic_cast<OrviMainViewContainer*>(chart.getContainer().get());
}

}  // namespace

// The square's buttons reach the chart screen through this.
struct ChartViewController::SquareDelegate final : SquareViewDelegate {
    // Holds a plain reference and owns nothing. The controller creates one delegate on first use,
    // keeps it in squareDelegate_ and hands it to each later square, so it must not be called
    // after the controller is gone.
    explicit SquareDelegate(ChartViewController& c) : chart(c) {}
    void squareViewCancelButtonPressed() override { chart.squareViewCancelButtonPressed(); }
    void squareViewStartDownloadWithLLCorner(::OrviMercatorPoint ll,
                                             ::OrviMercatorPoint ur) override {
        chart.squareViewStartDownloadWithLLCorner(ll, ur);
    }
    void squareViewStartPurgeWithLLCorner(::OrviMercatorPoint ll, ::OrviMercatorPoint ur) override {
        chart.squareViewStartPurgeWithLLCorner(ll, ur);
    }
    ChartViewController& chart;
};

bool ChartViewController::WindBarShown() const { return StatusSet(kStatusWind); }

// Shifts the wind player's bar and balloon together; a negative dy moves them up. showProgressBar
// lifts them by the bar's height and hideAndReleaseProgressBar lowers them by the same height.
void ChartViewController::MoveWindPlayer(double dy) {
    // The cast gives both list entries the type host::View*, without which the braced list has no
    // common type to deduce. Either view may be missing, hence the null test in the loop.
    for (host::View* v :
         {weatherProgressBarView_.get(), static_cast<host::View*>(weatherTimeBalloon_.get())}) {
        if (!v) continue;
        host::Rect frame = v->frame();
        frame.origin.y += dy;
        v->setFrame(frame);
    }
}

void ChartViewController::ShowDismissableAlert(const std::string& title,
                                               const std::string& message) {
    ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(title, message, this);
}

// --- area mode

void ChartViewController::downloadManagerEnabled() {
    // Counterpart of downloadManagerDisabled: whatever is hidden here has to be shown again there.
    if (consoles_ && consoles_->consoleContainer()) consoles_->consoleContainer()->setHidden(true);
    if (route_) route_->setHidden(true);
}

void ChartViewController::downloadManagerDisabled() {
    if (consoles_) {
        if (consoles_->consoleContainer()) consoles_->consoleContainer()->setHidden(false);
        // Runs after the container is visible again and is called even when there is no container
        // to unhide.
        consoles_->showConsoleByOrientation();
    }
    if (route_) route_->setHidden(false);
    const int mode = route_ ? route_->routeMode() : kRouteModeNone;
    // The toolbar stays as it is while a route is being edited by hand or automatically. Without a
    // route object the mode is kRouteModeNone, so the toolbar comes back.
    if (mainToolbar_ && !(mode & (kRouteModeEditing | kRouteModeAutoEditing))) {
        mainToolbar_->setHidden(false);
    }
}

void ChartViewController::mapTilesButtonAction() {
    // The flag is read as the new state of the button: true opens the square, false closes it.
    // purgeMapButtonAction reads the same flag, so the two actions share one open or closed state.
    if (mapTilesButtonPressed_) {
        // The square is not opened while the wind player is on screen, and the map keeps its size
        // as well.
        if (WindBarShown()) return;
        // Passing the current centre back in keeps the place and changes only the scale, to 300.
        if (OrviMapView* map = MapView()) map->animatedSetGeoCenterWithMpu(map->geoCenter(), 300);
        addSquareView();
        MoveMap(*this, -SquareShrink());
    } else {
        MoveMap(*this, SquareShrink());
        removeSquareView();
    }
}

void ChartViewController::purgeMapButtonAction() {
    if (mapTilesButtonPressed_) {
        if (WindBarShown()) return;
        if (OrviMapView* map = MapView()) map->animatedSetGeoCenterWithMpu(map->geoCenter(), 300);
        // Same path as the download button except for the modality. Both kinds use squareView_, so
        // a download square and a purge square cannot be open together.
        addSquareViewWithMod(SquareView::kModalityPurge);
        MoveMap(*this, -SquareShrink());
    } else {
        MoveMap(*this, SquareShrink());
        removeSquareView();
    }
}

void ChartViewController::addSquareView() { addSquareViewWithMod(SquareView::kModalityDownload); }

void ChartViewController::addSquareViewWithMod(int modality) {
    // An open square is kept whatever its modality; a caller that wants the other kind must remove
    // it first.
    if (squareView_) return;
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The square is built in a callback, after the invitation banner has been dismissed, so
    // squareView_ may still be empty when this method returns. The weak pointer lets the
    // controller go away in the meantime.
    NeighbourCalls().dismissBannerAndStopTimer([weak, modality] {
        auto self = weak.lock();
        // The test for an existing square is repeated because two requests can both pass the first
        // one before either callback has run. The view must be loaded, since it becomes the
        // square's parent.
        if (!self || self->squareView_ || !self->isViewLoaded()) return;
        self->squareView_ = SquareView::loadSquareView(*self->view(), modality);
        if (!self->squareDelegate_) self->squareDelegate_ = std::make_shared<SquareDelegate>(*self);
        self->squareView_->setDelegate(self->squareDelegate_);
        // Keeps the plus button above the square. Inserting below it only makes sense when it is a
        // direct child of the same view; otherwise the square goes on top.
        if (self->plusButton_ && self->plusButton_->superview() == self->view().get()) {
            self->view()->insertSubviewBelow(self->squareView_, self->plusButton_.get());
        } else {
            self->view()->addSubview(self->squareView_);
        }
        // Set only once the square really exists; removeSquareView clears it again.
        ApplicationStatus::defaultInstance().setStatus(kStatusDownloadSquare, true);
        if (OrviMainViewContainer* main = MainContainer(*self)) {
            main->setBottomUnsafeAreaBackgroundColor(lumetta::CommonPalette::secondary_background(),
                                                     StripEffect::None);
        }
    });
}

void ChartViewController::removeSquareView() {
    // Without a square nothing happens, so the status and the banner timer change only when one
    // was really open.
    if (!squareView_) return;
    squareView_->removeFromSuperview();
    // Clearing the delegate before releasing the pointer means a square still held elsewhere can
    // no longer call into the chart.
    squareView_->setDelegate({});
    squareView_.reset();
    if (OrviMainViewContainer* main = MainContainer(*this)) {
        main->setBottomUnsafeAreaBackgroundColor(host::Color::clearColor(), StripEffect::None);
    }
    ApplicationStatus::defaultInstance().setStatus(kStatusDownloadSquare, false);
    // Restarts the timer that was stopped when the square was requested.
    NeighbourCalls().startBannerTimer();
}

void ChartViewController::squareViewCancelButtonPressed() {
    // Takes back the download state that performFirstInstallationOperations switches on before it
    // opens the square.
    DefaultTilesManager().setDownload(false, true);
    removeSquareView();
    host::NotificationCenter::defaultCenter().post("CanceDownload", nullptr);
}

void ChartViewController::squareViewStartDownloadWithLLCorner(::OrviMercatorPoint ll,
                                                              ::OrviMercatorPoint ur) {
    performDownlodOperationWithLLCorner(ll, ur);
}

void ChartViewController::performDownlodOperationWithLLCorner(::OrviMercatorPoint ll,
                                                              ::OrviMercatorPoint ur) {
    const ChartNeighbourCalls& calls = NeighbourCalls();
    calls.logEvent("download_square_tap", {});
    // The square goes first and the map regains its height, so that a progress bar for the
    // download finds the layout without a square. showProgressBar takes a different path while
    // squareView_ is set.
    removeSquareView();
    MoveMap(*this, SquareShrink());
    // The request is made before the connection is looked at. The reachability status only chooses
    // what the user sees next: 0 leads to the alert, and other values bring back the route and the
    // tracks and resume the tiles.
    DefaultTilesManager().startDownloadAreaWithlowerLeftCorner(ll, ur, 0);
    if (calls.reachabilityStatus() != 0) {
        if (route_) route_->setHidden(false);
        if (tracksAndPlayback_) tracksAndPlayback_->setHidden(false);
        // The consoles are told of the new operation only when an external source reports a status
        // other than 0.
        if (ExternalSourceManager::defaultExternalSourceManager().getExternalSourceStatus() != 0 &&
            consoles_) {
            consoles_->newOperation(11);
        }
        calls.resumeTiles();
    } else {
        ShowDismissableAlert(Localized("Connection failed"),
                             Localized("Please check your connection and try again later"));
        MoveMap(*this, Pad() ? kNoConnectionGrowPad : kNoConnectionGrowPhone);
    }
    // Runs with and without a connection, so the map buttons return in both cases.
    setMapButtonsVisible();
}

void ChartViewController::squareViewStartPurgeWithLLCorner(::OrviMercatorPoint ll,
                                                           ::OrviMercatorPoint ur) {
    // Both keys end in a zero-width space, as the string tables have them.
    auto alert = ORVIAlertController::alertControllerWithTitle(Localized("Want to delete?\u200B"),
                                                               Localized("wantToDeleteMsg\u200B"),
                                                               host::AlertControllerStyle::Alert);
    alert->addAction(
        ORVIAlertAction::actionWithTitle("Cancel", ORVIAlertAction::Style::Default, nullptr));
    // The alerts and queued blocks below can outlive the chart screen, so each one locks a weak
    // pointer again instead of keeping the controller alive.
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    alert->addAsPreferredAction(ORVIAlertAction::actionWithTitle(
        "OK", ORVIAlertAction::Style::Default, [weak, ll, ur](ORVIAlertAction&) {
            auto self = weak.lock();
            if (!self) return;
            NeighbourCalls().logEvent("purge_confirm_tap", {});
            // The trailing line breaks in the message make the alert taller and leave room for the
            // activity indicator that is placed there below.
            auto waiting = ORVIAlertController::alertControllerWithTitle(
                "", Localized("Please wait") + "...\n\n\n", host::AlertControllerStyle::Alert);
            // Kept in the member so that ShowPurgeResult can find the alert and dismiss it when
            // the deletion ends.
            self->purgeWaitingAlert_ = waiting;
            // The alert is shown once the OK alert has gone.
            host::main_queue::post([weak, waiting, ll, ur] {
                auto chart = weak.lock();
                if (!chart) return;
                // The deletion is started from the callback of this presentation. Starting it
                // earlier could bring the result before there is an alert to dismiss.
                waiting->showWithSender({}, chart.get(), true, [weak, waiting, ll, ur] {
                    // Without a presented alert only the indicator is left out; the deletion below
                    // still starts.
                    if (auto* alertView = waiting->weakPresentedObjectStorage().get()) {
                        auto indicator = std::make_shared<host::ActivityIndicatorView>(
                            host::ActivityIndicatorView::Style::Large);
                        indicator->setUserInteractionEnabled(false);
                        const host::Rect bounds = alertView->view()->bounds();
                        const double h = indicator->frame().height();
                        // Full width, with the lower edge 20 above the bottom of the alert. With
                        // an alert 160 high and an indicator 40 high, y is 160 - 20 - 40 = 100.
                        indicator->setFrame(
                            host::Rect(0, bounds.height() - 20 - h, bounds.width(), h));
                        alertView->view()->addSubview(indicator);
                        indicator->startAnimating();
                    }
                    NeighbourCalls().uninstallByArea(ll, ur, 0.0f, [weak](std::int32_t result) {
                        if (auto c = weak.lock()) c->ShowPurgeResult(result);
                    });
                });
            });
        }));
    alert->showWithSender({}, this, true);
}

void ChartViewController::ShowPurgeResult(std::int32_t result) {
    if (result == kUninstallIntermediate) return;  // a final result follows
    const OrviMapSettings settings = Quenmar::mapSettings();
    // Bit 0 of the answer for layer 1 is tested after the deletion. If it is clear while overlay
    // mode 1 with topdown index 0 is selected, the map type falls back to 0. An answer of 2 gives
    // 2 & 1 = 0 and resets the type; 3 gives 1 and keeps it.
    if (settings.mapOverlayMode() == 1 && settings.topdownIndex() == 0 &&
        (NeighbourCalls().tpgsInstalledInAllWorldForLayer(1) & 1u) == 0) {
        SetupModel().updateMapType(0);
    }
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The remaining steps touch views, so they run on the main queue whichever thread delivered
    // the result.
    host::main_queue::post([weak, result] {
        auto self = weak.lock();
        if (!self) return;
        // A square may have been opened again by now, and its free space figure changes with the
        // deletion.
        if (self->squareView_) self->squareView_->updateFreeSpaceLabel();
        // Moving the alert out of the member leaves nothing behind for a later result to dismiss a
        // second time.
        auto waiting = std::move(self->purgeWaitingAlert_);
        // The outcome dialog waits until the waiting alert has been dismissed, as the screen
        // should not present one alert while another is leaving. With no waiting alert it runs at
        // once.
        auto after = [weak, result] {
            auto chart = weak.lock();
            if (!chart) return;
            struct Outcome {
                std::int32_t code;
                const char* type;
                const char* title;
                const char* message;
            };
            // Codes without a row, such as 0, end silently once the waiting alert is gone. A null
            // type means the dialog is shown but not logged: code 2 logs "not_purged" and shows
            // its text, while code 5 only shows its text.
            static constexpr Outcome kOutcomes[] = {
                {1, "partial", "eIncompleteTitle", "eIncompleteMessage"},
                {2, "not_purged", "eNotEligibleTitle", "eNotEligibleMessage"},
                {4, "tile_blocked", "eFileBlockedTitle", "eFileBlockedMessage"},
                {5, nullptr, "eGenericErrorTitle", "eGenericErrorMessage"},
            };
            for (const Outcome& o : kOutcomes) {
                if (o.code != result) continue;
                if (o.type) NeighbourCalls().logEvent("purge_dialog_shown", {{"type", o.type}});
                const std::string title = Localized(o.title);
                const std::string message = Localized(o.message);
                // A dialog needs both texts; if either comes back empty, none is shown.
                if (!title.empty() && !message.empty()) chart->ShowDismissableAlert(title, message);
            }
        };
        if (waiting) {
            waiting->dismissAnimated(true, after);
        } else {
            after();
        }
    });
}

// --- the progress bar

void ChartViewController::showProgressBar(const std::string& message,
                                          ProgressBarSubscriber& subscriber) {
    // Short form for subscribers without a cancel button.
    showProgressBar(message, subscriber, 0, false);
}

void ChartViewController::showProgressBar(const std::string& message,
                                          ProgressBarSubscriber& subscriber, std::int64_t tag,
                                          bool cancelButton) {
    // Only the first subscriber builds and places the bar. Later ones skip this block and just
    // register below, so the map and the wind player are shifted once per bar and not once per
    // subscriber.
    if (!progressBar_) {
        progressBar_ = std::make_shared<DownloadBarViewController>();
        const int mode = route_ ? route_->routeMode() : kRouteModeNone;
        const bool editing = (mode & (kRouteModeEditing | kRouteModeAutoEditing)) != 0;
        // On a phone with the route's detail bar visible during editing, the route takes in the
        // progress bar. The map is then not moved and placed_ is not filled in.
        if (!Pad() && editing && route_ && route_->isRouteDetailTopBarVisible()) {
            progressBar_->setAppereanceForRouteEditing();
            route_->addWithProgressBar(progressBar_->view());
            addChild(progressBar_);
        } else {
            const double h = DownloadBarViewController::kBarHeight;
            const host::Rect bounds = view()->bounds();
            // The bar lies along the bottom edge: in a view 800 high its top is at 800 minus the
            // bar's height.
            progressBar_->view()->setFrame(host::Rect(0, bounds.height() - h, bounds.width(), h));
            view()->addSubview(progressBar_->view());
            addChild(progressBar_);
            if (OrviMainViewContainer* main = MainContainer(*this)) {
                // The strip under the chart takes the bar's own colour, so the two look like one
                // surface; a bar without a background leaves the strip clear.
                main->setBottomUnsafeAreaBackgroundColor(
                    progressBar_->view()->backgroundColor().value_or(host::Color::clearColor()),
                    StripEffect::None);
            }
            placed_.progressBar = progressBar_->view();
            placed_.progressBarVisible = true;
            const bool wind = WindBarShown();
            // An open square has already taken height from the map, so the bar takes none. In the
            // other cases, no square or the wind bar showing, the map gives up the bar's height.
            if (!(squareView_ && !wind)) MoveMap(*this, -DownloadBarViewController::kBarHeight);
            // The wind player's bar and balloon sit on top of the download bar.
            if (wind) MoveWindPlayer(-DownloadBarViewController::kBarHeight);
        }
    }
    // The tiles manager cancels its own statuses; nobody else's bar has a
    // cancel that reaches anyone yet.
    if (dynamic_cast<TilesManager*>(&subscriber)) {
        progressBar_->setDelegate(DefaultTilesManagerShared());
    } else {
        progressBar_->setDelegate({});
    }
    progressBar_->cancelButton().setTag(tag);
    // The token identifies this subscriber on the shared bar. The message, the cancel button and
    // the reset below are all addressed by it, so it has to be obtained first.
    const std::int64_t token = progressBar_->showProgressBar(subscriber);
    progressBar_->setMessage(message, token);
    if (!cancelButton) progressBar_->hideCancelButton(token);
    progressBar_->resetProgressBar(token);
}

void ChartViewController::hideAndReleaseProgressBar(std::int64_t token) {
    // Token 0 stands for a subscriber that has no place on the bar, so there is nothing to
    // release.
    if (token == 0 || !progressBar_) return;
    // The bar is taken down only when hideProgressBar answers true. Otherwise it stays, with its
    // delegate and position, for the subscribers that remain.
    if (progressBar_->hideProgressBar(token)) {
        progressBar_->setDelegate({});
        progressBar_->view()->removeFromSuperview();
        progressBar_->removeFromParent();
        progressBar_.reset();
        placed_.progressBar.reset();
        placed_.progressBarVisible = false;
        // Undoes the lift from showProgressBar. The map is not moved here; manageFinishDownload
        // returns the bar's height to it when the notification carries user info.
        if (WindBarShown()) MoveWindPlayer(DownloadBarViewController::kBarHeight);
    }
}

void ChartViewController::setProgressValue(float value, std::uint64_t downloaded,
                                           std::uint64_t total, std::int64_t token) {
    // Progress can still arrive after the bar has been released; it is then ignored. The token
    // says whose progress it is, here and in the other setters.
    if (progressBar_) progressBar_->setProgressValue(value, downloaded, total, token);
}
void ChartViewController::setProgressValue(float value, const std::string& message,
                                           std::int64_t token) {
    if (progressBar_) progressBar_->setProgressValue(value, message, token);
}
void ChartViewController::setProgressValue(float value, std::int64_t token) {
    if (progressBar_) progressBar_->setProgressValue(value, token);
}
void ChartViewController::setProgressMessage(const std::string& message, std::int64_t token) {
    if (progressBar_) progressBar_->setMessage(message, token);
}

void ChartViewController::restoreProgressBarWithStatus(int status,
                                                       ProgressBarSubscriber& subscriber) {
    const int plotter = plotterLinkManager_ ? plotterLinkManager_->getPlotterStatus() : 0;
    // With plotter status 3 or 4 the bar is neither shown nor hidden from here, whatever the tiles
    // status is.
    if (plotter == 3 || plotter == 4) return;
    switch (status) {
        case 5:
            showProgressBar(Localized("Checking Updates"), subscriber, kTilesManagerCancelTag,
                            true);
            break;
        case 1:
            showProgressBar(Localized("Requesting Map"), subscriber, kTilesManagerCancelTag, true);
            // With the distance tool active, its button and view are brought back along with the
            // bar.
            if (StatusSet(kStatusDistanceTool)) {
                if (distanceButton_) distanceButton_->setSelected(true);
                if (distance_) distance_->setHidden(false);
            }
            break;
        case 3:
            // The bar starts without text; setProgressMessage or a setProgressValue call can
            // supply it later.
            showProgressBar("", subscriber, kTilesManagerCancelTag, true);
            break;
        case 0:
        case 4:
        case 6:
            // A subscriber that never got a token passes 0, which makes this a no-op. Status 2 is
            // not listed and leaves the bar alone.
            hideAndReleaseProgressBar(subscriber.getToken());
            break;
        default:
            break;
    }
}

// --- update checks

void ChartViewController::downloadManagerDidReceiveUpdateMessage(std::uint32_t updates,
                                                                 std::uint64_t bytes) {
    const ChartNeighbourCalls& calls = NeighbourCalls();
    TilesManager& tiles = DefaultTilesManager();
    if (updates == 0 || bytes == 0) {
        defaults_.SetBool("OvUpdateChartsAvailable", true);
        // An open dialog means the user asked for this check and is waiting for an answer. Without
        // it, finding no updates is not reported. The pointer is cleared before the result is
        // shown, so the next check can open a fresh dialog.
        if (updatesInvitationDialog_) {
            updatesInvitationDialog_.reset();
            calls.showUpdatesAvailableDialog({"DIALOG_TYPE_UPDATES_AVAILABLE", false, 0, false});
        }
        return;
    }
    // Converts bytes to units of 1048576, so 5242880 bytes are shown as 5.0.
    const double megabytes = static_cast<double>(bytes) / 1048576.0;
    // After a timed check nobody is waiting, so the news comes as a banner, and only if banners
    // are allowed, no dialog or other screen is up and the chart is on screen. Otherwise the tiles
    // manager is told not to update.
    if (tiles.isTimedDownloadCheckJustPerformed()) {
        const bool inWindow = isViewLoaded() && view()->superview() != nullptr;
        if (calls.shouldShowBanners() && !InvitationDialogController::isDialogOnScreen() &&
            !PresentsSomething() && inWindow) {
            calls.showBannerInvitation({{"updatesAvailable", 1.0}, {"totalSize", megabytes}});
        } else {
            tiles.shouldPerformMapUpdate(false);
        }
        return;
    }
    // After a check by hand the dialog gives way to the result with its size. If the dialog is
    // gone, the update is declined.
    if (updatesInvitationDialog_) {
        updatesInvitationDialog_.reset();
        calls.showUpdatesAvailableDialog({"DIALOG_TYPE_UPDATES_AVAILABLE", true, megabytes, false});
    } else {
        tiles.shouldPerformMapUpdate(false);
    }
}

void ChartViewController::downloadManagerDidReceiveMapUpdateError() {
    updatesInvitationDialog_.reset();
    // The last field marks the failure; the two calls that report a successful check pass false
    // there.
    NeighbourCalls().showUpdatesAvailableDialog({"DIALOG_TYPE_UPDATES_AVAILABLE", false, 0, true});
}

void ChartViewController::mapUpdateOrviSheet() {
    const ChartNeighbourCalls& calls = NeighbourCalls();
    if (calls.isMapUpdateBannerVisible()) calls.hideAndResetInvitationBanner();
    // A second request while the dialog is open reuses it instead of stacking another one.
    if (!updatesInvitationDialog_) updatesInvitationDialog_ = calls.presentCheckForUpdatesDialog();
}

void ChartViewController::checkMapUpdates() {
    if (NeighbourCalls().reachabilityStatus() == 0 || !Quenmar::isTilesDataPresent()) return;
    // The dialog has to be up before the check starts, because
    // downloadManagerDidReceiveUpdateMessage uses its presence to tell whether an answer is
    // awaited.
    mapUpdateOrviSheet();
    DefaultTilesManager().checkForMapUpdateIsAutomaticType(false);
}

// --- automatic downloads

void ChartViewController::downloadManagerAutoDownloadWillStart() {
    const ChartNeighbourCalls& calls = NeighbourCalls();
    if (calls.isTutorialEnabled()) return;
    const OrviMapSettings settings = Quenmar::mapSettings();
    const bool shadingA = settings.mapOverlayMode() == 1 && settings.topdownIndex() == 0;
    const bool shadingB = settings.mapOverlayMode() == 1 && settings.topdownIndex() == 1;
    // Either of the two lowest bits for layer 3 is enough to go on. An answer of 4 gives 4 & 3 = 0
    // and ends here.
    if (!(calls.tpgsInstalledInAllWorldForLayer(3) & 0x3u)) return;
    OrviMapView* map = MapView();
    const auto manager = mapManager();
    if (!map || !manager) return;
    const ::OrviMercatorPoint c = map->geoCenter();
    // Half the map's width in metres, used in both directions, so the area tested is a square even
    // if the view is not. At 10 metres per unit and a width of 400, half is 2000 and the square
    // reaches 2000 to each side of the centre.
    const double half = manager->metersPerUnits() * map->bounds().width() / 2;
    const ::OrviMercatorPoint ll{static_cast<std::int32_t>(c.x - half),
                                 static_cast<std::int32_t>(c.y - half)};
    const ::OrviMercatorPoint ur{static_cast<std::int32_t>(c.x + half),
                                 static_cast<std::int32_t>(c.y + half)};
    if (!calls.eligibleOverlay(3, ll, ur)) return;
    // The offer is for overlay mode 1 with topdown index 0 or 1, and only where the centre of the
    // map is not covered already.
    if (!(shadingA || shadingB) || Quenmar::hasSPSLCoverageWith(c.x, c.y)) return;
    // Chart and basemap downloads, route editing and a move in progress all take precedence over
    // the invitation.
    if (StatusSet(kStatusChartDownload) || StatusSet(kStatusBasemapDownload) ||
        StatusSet(kStatusRouteEditing) || StatusSet(kStatusUGCMove)) {
        return;
    }
    if (shadingA) {
        // Each kind of shading has its own index for asking and for recording, so having seen one
        // invitation does not use up the other. It is recorded only after being shown.
        if (!calls.shouldShowShadingInvitation(0)) return;
        calls.showShadingInvitation(Localized("Get a Better Overlay"),
                                    "UpdateFWSShadingDescriptionKey", "spsl_thumb");
        calls.shadingInvitationShown(0);
    } else {
        if (!calls.shouldShowShadingInvitation(1)) return;
        calls.showShadingInvitation(Localized("New, Improved Relief Shading"),
                                    "UpdateReliefShadingDescriptionKey", "spsl_thumb");
        calls.shadingInvitationShown(1);
    }
}

void ChartViewController::downloadManagerAutoDownloadDidStart() {
    const ChartNeighbourCalls& calls = NeighbourCalls();
    // During the tutorial the start of a download completes step 1 and a large indicator on the
    // chart replaces the thin progress line.
    if (calls.isTutorialEnabled()) {
        calls.tutorialCompleted(1);
        if (!activityView_) {
            activityView_ = std::make_shared<host::ActivityIndicatorView>(
                host::ActivityIndicatorView::Style::Large);
        }
        if (activityView_->superview() != view().get()) view()->addSubview(activityView_);
        // An indicator that is already running keeps its layout, so a repeated start does not
        // disturb it.
        if (!activityView_->isAnimating()) {
            activityView_->setFrame(host::Rect(0, 0, 50, 50));
            activityView_->setHidesWhenStopped(true);
            activityView_->layer().setCornerRadius(8);
            activityView_->setTransform(host::AffineTransform::scale(1.5, 1.5));
            activityView_->setBackgroundColor(host::Color::rgba(0, 0, 0, 0.1));
            activityView_->setCenter(view()->bounds().center());
            activityView_->startAnimating();
        }
        return;
    }
    if (!infiniteProgressView_) {
        infiniteProgressView_ =
            std::make_shared<InfiniteProgressView>(host::Rect(0, 0, view()->bounds().width(), 2));
    }
    infiniteProgressView_->startAnimating();
    // Start and finish post the same notification name, so an observer has to read the flag and
    // not rely on the name.
    host::UserInfo info;
    info.set("STARTANIMATING", true);
    host::NotificationCenter::defaultCenter().post("STARTANIMATING", nullptr, info);
}

void ChartViewController::downloadManagerAutoDownloadDidFinish() {
    if (infiniteProgressView_) infiniteProgressView_->stopAnimating();
    host::UserInfo info;
    info.set("STARTANIMATING", false);
    host::NotificationCenter::defaultCenter().post("STARTANIMATING", nullptr, info);
}

void ChartViewController::downloadManagerAutoDownloadDidAbort() {
    const ChartNeighbourCalls& calls = NeighbourCalls();
    // Outside the tutorial an abort looks just like a normal finish. In the tutorial the step is
    // still marked completed, so a failed download does not hold the user there, and the indicator
    // is removed but kept for reuse.
    if (!calls.isTutorialEnabled()) {
        downloadManagerAutoDownloadDidFinish();
        return;
    }
    calls.tutorialCompleted(1);
    if (activityView_) {
        activityView_->stopAnimating();
        activityView_->removeFromSuperview();
    }
}

void ChartViewController::downloadManagerAutoDownloadDidReceiveError() {
    // Errors of automatic downloads show no message; they only clear the progress display.
    downloadManagerAutoDownloadDidAbort();
}

// --- the first installation

void ChartViewController::performFirstInstallationOperations() {
    // The key doubles as the record that this method has already run; it is set at the end.
    if (defaults_.Bool("hideTutorialKey")) return;
    GpsService& gps = SharedGpsService();
    const std::optional<host::Location> location = gps.currentLocation();
    if (gps.isGpsOn() && location) {
        // The map is unlinked from the GPS before it is given a centre of its own below.
        unlinkGps();
        const ChartNeighbourCalls& calls = NeighbourCalls();
        const ::OrviMercatorPoint p = OrviMercatorPointFromCLLocation(
            location->coordinate.latitude, location->coordinate.longitude);
        // The position itself is used when the region contains it; otherwise the map goes to the
        // centre of a region near it, so the square opens where there is something to offer.
        const ::OrviMercatorPoint c = calls.regionContains(p, 4) ? p : calls.centerForRegionNear(p);
        if (OrviMapView* map = MapView()) map->setGeoCenter(c);
        OrviMapSettings settings = Quenmar::mapSettings();
        settings.setMapMode(1);
        Quenmar::setMapSettings(settings);
        // The centre and map mode are set even with the wind player open, but the download square
        // is then left out.
        if (!WindBarShown()) {
            DefaultTilesManager().setDownload(true, true);
            addSquareView();
        }
    }
    // Also without a fix: the offer is made at most once.
    defaults_.SetBool("hideTutorialKey", true);
    (void)defaults_.Synchronize();
}

// --- download notifications

void ChartViewController::ShowLoginInvitationIfNeeded() {
    if (!needToDisplayLoginInvitation_) return;
    // Cleared before the connection is checked, so an invitation that comes up offline is dropped
    // and not kept for later.
    needToDisplayLoginInvitation_ = false;
    if (NeighbourCalls().reachabilityStatus() == 0) return;
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::main_queue::postAfter(std::chrono::seconds(2), [weak] {
        auto self = weak.lock();
        if (!self) return;
        const ChartNeighbourCalls& calls = NeighbourCalls();
        // Checked after the two seconds and not before, so a user who has logged in meanwhile is
        // not asked.
        if (!calls.userIsLoggedWithFunctionality(kFathomweavesFunctionality)) {
            calls.showLoginPageWithFunctionality(*self, kFathomweavesFunctionality);
        }
    });
}

void ChartViewController::manageStartDownload() {
    ShowLoginInvitationIfNeeded();
    if (consoles_) consoles_->showConsoleByOrientation();
}

void ChartViewController::manageInterruptDownload() {
    // Only tapping OK, or a later successful finish, clears the flag, so further interruptions
    // show the alert again until then.
    if (needToDisplayInterruptDownloadAlert_) {
        auto alert = ORVIAlertController::alertControllerWithTitle(
            Localized("Download interrupted"),
            Localized("To complete the download, go to Menu and tap Update All."),
            host::AlertControllerStyle::Alert);
        std::weak_ptr<ChartViewController> weak = weakSelf_;
        alert->addAction(ORVIAlertAction::actionWithTitle(
            "OK", ORVIAlertAction::Style::Default, [weak](ORVIAlertAction&) {
                if (auto self = weak.lock()) self->needToDisplayInterruptDownloadAlert_ = false;
            }));
        host::main_queue::post([weak, alert] {
            if (auto self = weak.lock()) alert->showWithSender({}, self.get(), true);
        });
    }
    hideRouteBalloon();
}

void ChartViewController::manageFinishDownload(const host::Notification& notification) {
    // Empty user info means the download succeeded: the interruption alert is no longer needed and
    // the login invitation may follow. Anything else is handled as an error below.
    if (notification.userInfo.empty()) {
        if (Pad()) dismissActionSheet();
        needToDisplayInterruptDownloadAlert_ = false;
        ShowLoginInvitationIfNeeded();
        hideRouteBalloon();
        return;
    }
    const std::optional<std::int64_t> type = notification.userInfo.getInt("TypeErrorAlert");
    // Only types 0 and 2 raise the connection alert. Another type, or none at all, goes straight
    // on to the map.
    if (type && (*type == 0 || *type == 2)) {
        ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(
            Localized("Connection failed"),
            Localized("Please check your connection and try again later"),
            chart_internal::TopMostScreen(*this));
    }
    MoveMap(*this, DownloadBarViewController::kBarHeight);
}

void ChartViewController::basemapDownloadDidFinish() {
    // On a tablet an open action sheet is closed when the download ends; on a phone it is left
    // open.
    if (Pad()) dismissActionSheet();
    isBasemapDownloadFinished_ = true;
}

void ChartViewController::dismissActionSheet() {
    if (currentActionSheet_) currentActionSheet_->dismissAnimated(false);
}

}  // namespace brisel
