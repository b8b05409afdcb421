// The track button of the main toolbar and the live graph of the track:
// what a tap means in the current recording state, the confirmation sheets,
// and the application status bits of the track kept in step.
#include <memory>

#include "app/chart/chart_account_prompts.h"
#include "app/chart/chart_track_delegates.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/views/main_toolbar.h"
#include "app/panels/console_view.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/application_status.h"
#include "app/shell/chart_tutorial_calls.h"
#include "app/tracks/console_graph_view.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_support_utilities.h"
#include "app/ui/orvi_text_helpers.h"
#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/device/host_device.h"
#include "host/runloop/host_run_loop.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_scene.h"

namespace brisel {

namespace {

constexpr std::int64_t kTrackSheetTag = 33;
constexpr const char* kUdsConsentKey = "udsConsent";
// Names the delayed hint, so that newCurrentTrackAction can schedule it and
// deleteCurrentTrackAction can cancel it.
constexpr const char* kShowTutorialBalloon = "showTutorialBalloonWithEvent:";

// Console transactions of the track.
constexpr int kConsoleNewTrack = 5;
constexpr int kConsoleSaveTrack = 7;
constexpr int kConsoleDeleteTrack = 8;
constexpr int kConsoleTrackSelected = 9;

bool IsPadDevice() {
    return host::Device::Current().Profile().idiom == host::UserInterfaceIdiom::kPad;
}

void SetStatus(StatusMask mask) { ApplicationStatus::defaultInstance().setStatus(mask, true); }
bool StatusOn(StatusMask mask) {
    return ApplicationStatus::defaultInstance().isStatusEnabled(mask);
}

}  // namespace

// Finds the view that a sheet is anchored to. If the toolbar is of another type or has no button
// at index 1, the toolbar itself serves, and the result is null only when there is no toolbar.
host::View* ChartViewController::trackButton() const {
    if (const auto* toolbar = dynamic_cast<const MainToolbar*>(mainToolbar_.get())) {
        if (auto* button = toolbar->buttonAtIndex(1)) return button;
    }
    return mainToolbar_.get();
}

void ChartViewController::showTrackSheet(const std::shared_ptr<ORVIAlertController>& sheet) {
    std::shared_ptr<host::View> from;
    // The presenter takes a shared pointer, so the raw button is turned back into one. Without a
    // button the anchor stays null.
    if (host::View* button = trackButton()) from = button->shared_from_this();
    presentAlertController(sheet, from);
}

void ChartViewController::trackToolbarButtonPressed() {
    dismissSearch();
    // Dropping the previous sheet also matters for the last line of this method, which tags
    // whatever sheet is held. Branches that build none must leave it null.
    currentActionSheet_.reset();
    auto& module = TracksModule::defaultTracksModule();
    const int state = module.getUserTrackStatus();

    // With the route console showing, a tap only switches over to the track console. The recording
    // is left as it is: a paused track sets the paused and console bits and stays paused.
    if (StatusOn(kStatusRouteConsole) &&
        (StatusOn(kStatusTrackRecording) || StatusOn(kStatusTrackPaused))) {
        SetStatus(StatusOn(kStatusTrackRecording) ? kStatusTrackRecording | kStatusTrackConsole
                                                  : kStatusTrackPaused | kStatusTrackConsole);
        consoles_->newOperation(kConsoleTrackSelected);
        return;
    }
    hideCrossHairWithDuration(0.1);
    if (balloon_) balloon_->hideBalloon();

    GpsService& gps = SharedGpsService();
    const int authorization = gps.authorizationStatus();
    // Without permission the tap ends at the alert, before the service is started or the track is
    // touched.
    if (authorization == kGpsAuthorizationDenied || authorization == kGpsAuthorizationRestricted) {
        ORVIAlertController::presentDismissableAlertWithTitle(
            "Gps",
            LocalizedText("Allow this app to determine your location activating Location "
                          "Services in your device Settings menu."),
            nullptr);
        return;
    }
    if (gps.accuracyAuthorization() == 1) {
        ShowAccuracyAuthorizationAlert();
        return;
    }
    // The service is started before the fix is checked, so a tap that finds no location still sets
    // it running, and a later tap may succeed. The permission and fix checks come before every
    // branch below, resuming and saving included.
    gps.startGpsWithTime(30);
    if (!gps.currentLocation()) {
        gps.showNoLocationFixAlert();
        return;
    }

    const auto track = module.getUserTrack();
    // A new track starts when the state is neither 1 nor 2, and also when the state claims a track
    // but the module returns none.
    if ((state != 1 && state != 2) || !track) {
        const auto manager = Quenmar::getTrackManagerIstance();
        // The manager decides whether one more track may be stored. Having no manager counts as a
        // refusal and shows the same alert.
        if (manager && manager->canCreateNewTrack()) {
            newCurrentTrackAction();
            gps.startGpsWithTime(30);
        } else {
            ORVIAlertController::presentDismissableAlertWithTitle(
                LocalizedText("Too high number of saved tracks"),
                LocalizedText("Please delete some saved tracks from Favorite"), nullptr);
        }
    } else if (track->isTrackEmpty()) {
        // An empty track has nothing to lose, so it is deleted without a confirmation sheet.
        deleteCurrentTrackAction();
    } else if (state == 2) {
        // State 2 resumes at once. Only state 1 with a track that has content reaches the sheet
        // with its three choices.
        resumeCurrentTrackAction();
    } else {
        auto sheet = ORVIAlertController::actionSheetWithTitle("");
        // This object holds the sheet and the sheet holds its actions. Capturing a strong pointer
        // in them would form a cycle and keep the screen alive.
        std::weak_ptr<ChartViewController> weak = weakSelf_;
        sheet->addAction(ORVIAlertAction::actionWithTitle(
            LocalizedText("Save"), ORVIAlertAction::Style::Default, [weak](auto&) {
                if (auto self = weak.lock()) self->saveCurrentTrackAction();
            }));
        sheet->addAction(ORVIAlertAction::actionWithTitle(
            LocalizedText("Pause"), ORVIAlertAction::Style::Default, [weak](auto&) {
                if (auto self = weak.lock()) self->pauseCurrentTrackAction();
            }));
        sheet->addAction(ORVIAlertAction::actionWithTitle(
            LocalizedText("Delete"), ORVIAlertAction::Style::Destructive, [weak](auto&) {
                auto self = weak.lock();
                if (!self) return;
                // Delete only opens this second sheet, and the track is removed by its confirm
                // action. If the user leaves that sheet, the recording goes on.
                auto confirm = ORVIAlertController::actionSheetWithTitle("");
                confirm->addAction(ORVIAlertAction::actionWithTitle(
                    LocalizedText("Confirm Delete"), ORVIAlertAction::Style::Destructive,
                    [weak](auto&) {
                        if (auto s = weak.lock()) s->deleteCurrentTrackAction();
                    }));
                // The tag is set here because this closure runs after trackToolbarButtonPressed
                // has returned, so the tagging at its end cannot reach this sheet.
                confirm->setTag(kTrackSheetTag);
                self->currentActionSheet_ = confirm;
                self->showTrackSheet(confirm);
            }));
        currentActionSheet_ = sheet;
        showTrackSheet(sheet);
    }
    if (currentActionSheet_) currentActionSheet_->setTag(kTrackSheetTag);
}

void ChartViewController::newCurrentTrackAction() {
    auto& module = TracksModule::defaultTracksModule();
    // Tracking, console and status change only once the module has made the track. If it fails,
    // just the banner step below still runs.
    if (module.newUserTrack()) {
        module.startTracking();
        consoles_->newOperation(kConsoleNewTrack);
        SetStatus(kStatusTrackRecording | kStatusTrackConsole);
        if (consoleGraph_) consoleGraph_->drawGraphForTrack(module.getUserTrack(), true);
        std::weak_ptr<ChartViewController> weak = weakSelf_;
        // The hint waits 0.3 seconds. It is filed under this object, the name and the hint text,
        // which must match the cancel call in deleteCurrentTrackAction. The weak pointer covers a
        // screen closed in the meantime.
        host::RunLoop::main().performAfter(
            this, kShowTutorialBalloon, std::string(kTrackConsoleHint), host::seconds(0.3), [weak] {
                auto self = weak.lock();
                if (self) self->showTrackConsoleHint(kTrackConsoleHint);
            });
    }
    if (!IsPadDevice()) hideAndResetInvitationBanner();
}

void ChartViewController::pauseCurrentTrackAction() {
    // The module keeps its track while paused, so a later tap finds state 2 and resumes the same
    // one.
    TracksModule::defaultTracksModule().pauseTracking();
    SetStatus(kStatusTrackPaused);
}

void ChartViewController::resumeCurrentTrackAction() {
    // The same call as for a new track, but without newUserTrack before it, so recording goes on
    // in the existing track.
    TracksModule::defaultTracksModule().startTracking();
    SetStatus(kStatusTrackRecording);
}

void ChartViewController::saveCurrentTrackAction() {
    auto& module = TracksModule::defaultTracksModule();
    // Recording stops before the save, so no more points are added while the track is written. The
    // stopped status and the console change at the end follow whether or not the save succeeds.
    module.stopTracking();
    if (module.saveUserTrack()) {
        // The first consent alert only while the user has not answered and
        // the account service can be reached to take the answer.
        if (!AuthenticationManager::defaultAuthenticationManager().getConsents().contains(
                kUdsConsentKey) &&
            ChartNetworkStatus() != 0) {
            showFirstUDSConsentsAlert();
        }
    } else {
        // The recording ends all the same; the user must not think the track
        // was kept.
        ORVIAlertController::presentDismissableAlertWithTitle(
            LocalizedText("Track not saved"), LocalizedText("The track could not be saved."),
            nullptr);
    }
    SetStatus(kStatusTrackStopped);
    consoles_->newOperation(kConsoleSaveTrack);
}

void ChartViewController::deleteCurrentTrackAction() {
    // A track deleted within 0.3 seconds of its start still has its hint pending, and the balloon
    // would appear for a track that is gone.
    host::RunLoop::main().cancelPerforms(this, kShowTutorialBalloon,
                                         std::string(kTrackConsoleHint));
    auto& module = TracksModule::defaultTracksModule();
    // The module stops recording before the track is unloaded, so nothing is still writing to it.
    module.stopTracking();
    module.unloadUserTrackAndDelete(true);
    SetStatus(kStatusTrackStopped);
    consoles_->newOperation(kConsoleDeleteTrack);
}

// Gathers where the console and its tutorial cell lie in the root view, then hands these places to
// the balloon. With no console, or a hidden one, there is nothing to point at and the result is
// null.
std::shared_ptr<PopOverBalloonContainerView> ChartViewController::showTrackConsoleHint(
    const std::string& hint) {
    ChartConsolePlace place;
    const std::shared_ptr<host::View>& container =
        consoles_ ? consoles_->consoleContainer() : nullptr;
    host::View& root = *view();
    place.consoleVisible = container && !container->isHidden();
    if (!place.consoleVisible) return nullptr;
    if (container->superview()) {
        // A frame is given in its superview's coordinates, so the conversion starts from the
        // superview and not from the container.
        place.consoleContainer = container->superview()->convertRectTo(container->frame(), &root);
    } else {
        place.consoleContainer = container->frame();
    }
    if (const auto console = std::dynamic_pointer_cast<ConsoleView>(consoles_->visibleConsole())) {
        if (const auto cell = console->getTutorialCellFrame()) {
            // The cell frame is relative to the console, so it is converted from there. If the
            // console has no such cell, the field keeps its default.
            place.tutorialCell = console->convertRectTo(*cell, &root);
        }
    }
    const auto scenes = host::WindowScene::connectedScenes();
    // The first connected scene decides the orientation. With no scene the layout counts as
    // portrait.
    place.landscape = !scenes.empty() && host::IsLandscape(scenes.front()->statusBarOrientation());
    return ChartShowTutorialBalloonWithEvent(hint, root, place);
}

void ChartViewController::createGraphConsole(bool live) {
    // A graph from an earlier call is detached and removed first, so that two never lie on top of
    // each other.
    if (consoleGraph_) {
        consoleGraph_->setDelegate(nullptr);
        consoleGraph_->removeFromSuperview();
        consoleGraph_.reset();
    }
    host::View& chart = *view();
    const double w = chart.bounds().size.width;
    const double h = IsPadDevice() ? 230 : 130;
    consoleGraph_ = std::make_shared<ConsoleGraphView>(
        host::Rect(-w, chart.bounds().size.height - h, w, h), true, true);
    consoleGraph_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                       host::AutoresizingFlexibleTopMargin);
    // One adapter is made on first use and kept for later graphs. They get a plain pointer to it,
    // so trackDelegates_ has to outlive their use of it.
    if (!trackDelegates_) trackDelegates_ = std::make_shared<ChartTrackDelegates>(*this);
    consoleGraph_->setButtonsDelegate(trackDelegates_.get());
    // A live graph reports its moves and scaling to this screen. Otherwise only the button
    // delegate is set, the indicator is hidden and the plots do not react to touches.
    if (live) {
        consoleGraph_->setDelegate(trackDelegates_.get());
    } else {
        consoleGraph_->graphIndicator()->setHidden(true);
        consoleGraph_->setGraphsInteractionEnabled(false);
    }
    chart.addSubview(consoleGraph_);
}

void ChartViewController::addTrackUIElements(bool live) {
    // Clearing first makes the call repeatable and also removes the stats button, which
    // createGraphConsole does not touch.
    removeTrackUIElements();
    createGraphConsole(live);
    MakeVerticalValuesPlaybackConsole();
}

void ChartViewController::removeTrackUIElements() {
    if (statsButton_) {
        statsButton_->removeFromSuperview();
        statsButton_.reset();
    }
    if (consoleGraph_) {
        consoleGraph_->removeFromSuperview();
        // Both delegates are cleared before the reference is dropped, so a graph still held
        // elsewhere can no longer call back here.
        consoleGraph_->setButtonsDelegate(nullptr);
        consoleGraph_->setDelegate(nullptr);
        consoleGraph_.reset();
    }
}

void ChartViewController::graphShowButtonDidPress() {
    // Brings the graph above the other subviews of the chart. Without a graph the press does
    // nothing.
    if (consoleGraph_) view()->bringSubviewToFront(consoleGraph_.get());
}

}  // namespace brisel
