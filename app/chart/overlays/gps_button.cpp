/*
 * Turns taps on a round button into GPS and map link mode changes and shows the GPS state on it.
 * SetTapAction keeps one of two tap handlers installed: gpsButtonSelector starts the GPS or steps
 * the mode, gpsButtonFixingSelector switches the button off during the search for a fix.
 * highlightButton is where gpsButtonEnabled_ changes, and it sets selection, indicator and handler
 * along with it. The link mode itself is held by OrviMapController and read anew at each tap.
 */
#include "app/chart/overlays/gps_button.h"

#include "app/chart/chart_images.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/shell/application_status.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/tracks/gps_service.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_common_utilities.h"
#include "app/ui/orvi_support_utilities.h"
#include "host/bundle/host_bundle.h"
#include "host/runloop/host_delayed_perform.h"

namespace brisel {
namespace {

constexpr const char* kStartIndicator = "startIndicator";

bool LocationRefused(const GpsService& gps) {
    const int status = gps.authorizationStatus();
    return status == kGpsAuthorizationDenied || status == kGpsAuthorizationRestricted;
}

}  // namespace

GpsButton::GpsButton(const host::Rect& frame)
    : host::Button(frame, host::ButtonType::Custom),
      indicator_(std::make_shared<host::ActivityIndicatorView>()) {
    setBackgroundImage(ChartImage("button_round_enabled"), host::ControlStateNormal);
    setBackgroundImage(ChartImage("button_round_selected"),
                       host::ControlStateSelected | host::ControlStateHighlighted);
    setImage(ChartImage("icon_current_location.png"), host::ControlStateNormal);
    indicator_->color = host::Color::whiteColor();
    indicator_->setHidesWhenStopped(true);
    indicator_->sizeToFit();
    indicator_->setCenter({frame.width() / 2, frame.height() / 2 - 1});
    addSubview(indicator_);
    const GpsService& gps = SharedGpsService();
    // A refused authorization dims the button but leaves it tappable, because the tap is what
    // brings up the explaining alert.
    setAlpha(LocationRefused(gps) || gps.accuracyAuthorization() == 1 ? 0.6 : 1.0);
    SetTapAction(TapAction::Selector);
}

// The delayed start of the indicator captures this, so it must not outlive the button.
GpsButton::~GpsButton() { host::cancelPreviousPerformRequests(this); }

void GpsButton::SetTapAction(TapAction action) {
    // The old target goes first; otherwise handlers would add up and one tap could run both
    // selectors.
    removeTarget(this, host::ControlEventTouchUpInside);
    addTarget(
        this,
        [this, action](host::Control&, const host::Event*) {
            if (action == TapAction::Selector) {
                gpsButtonSelector();
            } else {
                gpsButtonFixingSelector();
            }
        },
        host::ControlEventTouchUpInside);
}

void GpsButton::StopIndicator() {
    // The queued start has to go as well: after a fix that arrives 0.2 s into the search, the
    // indicator would otherwise still start at 0.5 s and keep spinning.
    host::cancelPreviousPerformRequests(this, kStartIndicator, {});
    indicator_->stopAnimating();
}

void GpsButton::gpsButtonSelector() {
    GpsService& gps = SharedGpsService();
    if (LocationRefused(gps)) {
        ORVIAlertController::presentDismissableAlertWithTitle(
            "Gps",
            host::Bundle::Main().LocalizedString("Allow this app to determine your location "
                                                 "activating Location Services in your device "
                                                 "Settings menu."),
            nullptr);
        return;
    }
    // This alert does not end the tap; the steps below still run.
    if (gps.accuracyAuthorization() == 1) ShowAccuracyAuthorizationAlert();
    // With a heading available and no wind animation, taps lead from north up to compass, to
    // course up and back to north up. Without a heading, the compass step is skipped.
    const std::int32_t mode = OrviMapController::getCurrentMapLinkMode();
    const bool windRuns = ApplicationStatus::defaultInstance().isStatusEnabled(kStatusWind);
    auto courseUpFromCompass = [this] {
        ChartViewControllerWrapper::stopCompass();
        OrviMapController::setLinkMapMode(kLinkCourseUp | kLinkFollow);
        setImage(ChartImage("icon_course_up.png"), host::ControlStateNormal);
    };
    if (!gpsButtonEnabled_) {
        // With a location at hand the button goes straight to its selected look; without one it
        // shows the search, and a tap during it goes to gpsButtonFixingSelector.
        highlightButton(true, !gps.currentLocation().has_value());
        ChartViewControllerWrapper::startGps();
    } else if (gps.isCompassOn()) {
        courseUpFromCompass();
    } else if ((mode & kLinkCourseUp) != 0 && !windRuns) {
        if ((mode & kLinkFollow) != 0) {
            setImage(ChartImage("icon_current_location.png"), host::ControlStateSelected);
            OrviMapController::setLinkMapMode(kLinkNorthUp | kLinkFollow);
        } else {
            // Course up had lost its follow bit, so this tap only restores it; the next one leads
            // to north up.
            OrviMapController::setLinkMapMode(kLinkCourseUp | kLinkFollow);
        }
    } else if (windRuns) {
        // While the wind animation runs the modes stay as they are.
    } else if (gps.headingAvailable()) {
        OrviMapController::setLinkMapMode(kLinkCompass | kLinkFollow);
        ChartViewControllerWrapper::startCompass();
        setImage(ChartImage("icon_compass.png"), host::ControlStateNormal);
    } else {
        courseUpFromCompass();
    }
}

// Clears gpsButtonEnabled_, so the next tap starts over in the first branch of gpsButtonSelector.
void GpsButton::gpsButtonFixingSelector() { highlightButton(false, false); }

void GpsButton::highlightButton(bool on, bool withIndicator) {
    gpsButtonEnabled_ = on;
    const std::int32_t mode = OrviMapController::getCurrentMapLinkMode();
    if (on && !withIndicator) {
        setSelected(true);
        StopIndicator();
        const char* image = SharedGpsService().isCompassOn() ? "icon_compass.png"
                            : (mode & kLinkCourseUp) != 0    ? "icon_course_up.png"
                                                             : "icon_current_location.png";
        setImage(ChartImage(image), host::ControlStateSelected);
        SetTapAction(TapAction::Selector);
    } else if (on) {
        setSelected(true);
        // Cancelling first leaves a single pending start when the search is reported repeatedly.
        // The half second keeps the indicator from flashing when a fix comes quickly.
        host::cancelPreviousPerformRequests(this, kStartIndicator, {});
        host::performAfterDelay(this, kStartIndicator, {}, host::seconds(0.5),
                                [this] { indicator_->startAnimating(); });
        setImage(nullptr, host::ControlStateNormal);
        SetTapAction(TapAction::Fixing);
    } else {
        setSelected(false);
        StopIndicator();
        setImage(ChartImage((mode & kLinkCourseUp) != 0 ? "icon_course_up.png"
                                                        : "icon_current_location.png"),
                 host::ControlStateNormal);
        SetTapAction(TapAction::Selector);
    }
}

}  // namespace brisel
