// The chart screen follows the application status: each change of the set
// of modes and panels over the chart (map options, playback, menu, search,
// the download square, information panels, tide correction ...) shows or
// hides its buttons, overlays and consoles and switches the live depth
// layer off while a track plays back or a community object is moved.
#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/views/main_toolbar.h"
#include "app/devices/external_sources.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/tutorial_overlay.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/store/host_settings_store.h"

namespace brisel {
using chart_internal::StatusSet;
namespace {

// Map-button masks.
constexpr std::uint64_t kAllButtons = 0x3ff;
constexpr std::uint64_t kAllButZoomAndGps = 0x3b3;
constexpr std::uint64_t kBottomButtons = 0x3f0;
constexpr std::uint64_t kBottomButtonsSearchCamera = 0x3f3;
constexpr std::uint64_t kWarningCameraSearch = 0x103;
constexpr std::uint64_t kMarkerWarningOptionsCameraSearch = 0x383;
constexpr std::uint64_t kSearchCameraZoom = 0xf;

// The information panels: quick info, object info, marker info.
constexpr StatusMask kInfoPanels = kStatusQuickInfo | kStatusObjectInfo | kStatusMarkerInfo;
// The modes that take the live depth layer off the chart.
constexpr StatusMask kLiveDepthOff = kStatusPlayBack | kStatusUGCMove;
// Set by other screens that want the route overlay off the chart.
constexpr StatusMask kHidesRouteOverlay = 0x8000000;

// The console transactions of the external depth preview.
constexpr int kConsoleExternalPreview = 11;
constexpr int kConsoleExternalStopped = 12;

bool StatusHas(StatusMask set, StatusMask mask) { return (set & mask) == mask; }
bool StatusHasAny(StatusMask set, StatusMask mask) { return (set & mask) != 0; }
// Any one of the bits is set in the application status now.
bool StatusAnyNow(StatusMask mask) {
    for (StatusMask bit = 1; bit != 0 && bit <= mask; bit <<= 1) {
        if ((mask & bit) != 0 && StatusSet(bit)) return true;
    }
    return false;
}

bool ExternalDepthConnected() {
    return ExternalSourceManager::defaultExternalSourceManager().getExternalSourceStatus() !=
           ExternalSourceManager::kNoSource;
}

void SetViewHidden(const std::shared_ptr<host::View>& view, bool hidden) {
    if (view) view->setHidden(hidden);
}

}  // namespace

void ChartViewController::applicationStatusDidChange(const host::Notification& notification) {
    const StatusMask O = notification.userInfo.getInt(kOldStatusKey).value_or(0);
    const StatusMask C = notification.userInfo.getInt(kCurrentStatusKey).value_or(0);
    const bool pad = host::Device::Current().IsPad();
    const std::shared_ptr<host::View> navigationConsole =
        route_ ? route_->routeNavigationConsole() : nullptr;
    const auto layout = [this] {
        if (isViewLoaded()) view()->setNeedsLayout();
    };
    const auto hideForPanel = [&] {
        dismissBanner();
        hideMapButtons(kAllButtons);
        SetViewHidden(navigationConsole, true);
        layout();
    };
    const auto restoreAfterPanel = [&] {
        setMapButtonsVisible();
        SetViewHidden(mainToolbar_, false);
        if (!StatusSet(kStatusRouteEditing)) SetViewHidden(navigationConsole, false);
        handleWarningButton();
        layout();
    };

    // 1, 2
    if (StatusHas(C, kStatusTideCorrection)) {
        dismissActionSheet();
        hideRouteBalloon();
    }
    if (StatusHas(C, kStatusRouteEditing)) {
        closeBanner();
        layout();
    }
    // 3, 4: map options and the information panels cover the buttons.
    if (StatusSet(kStatusMapOptions)) {
        hideForPanel();
    } else if (StatusHas(O, kStatusMapOptions)) {
        restoreAfterPanel();
    }
    if (StatusAnyNow(kInfoPanels)) {
        hideForPanel();
    } else if (StatusHasAny(O, kInfoPanels)) {
        restoreAfterPanel();
    }
    // 5
    if (StatusSet(kHidesRouteOverlay) && C != 0 && route_) route_->setHidden(true);
    // 6: a phone's menu is a screen of its own, never a toggled button.
    if (MainToolbar* toolbar = mainToolbar()) {
        if (OrviUIToolbarButton* menu = toolbar->buttonAtIndex(2)) {
            menu->setSelected(StatusSet(kStatusMenu) && pad);
        }
    }
    // 7: moving a community object.
    if (StatusSet(kStatusUGCMove)) {
        if (route_) route_->setHidden(true);
        SetViewHidden(statsButton_, true);
        SetViewHidden(consoleGraph_, true);
        SetViewHidden(verticalValuesConsole_, true);
        if (ExternalDepthConnected() && consoles_) consoles_->newOperation(kConsoleExternalStopped);
    }
    // 8: the download square.
    if (StatusSet(kStatusDownloadSquare)) {
        setMapTilesButtonPressed(false);
        hideMapButtons(kAllButZoomAndGps);
        if (tracksAndPlayback_) tracksAndPlayback_->setHidden(true);
        if (route_) route_->setHidden(true);
        if (balloon_ && balloon_->balloonIsOnView()) balloon_->hideBalloon();
        dismissActionSheet();
        hideRouteBalloon();
        if (distanceButton_) distanceButton_->setSelected(false);
        if (distance_) distance_->setHidden(true);
        if (pad && ExternalDepthConnected() && consoles_) {
            consoles_->newOperation(kConsoleExternalStopped);
        }
        if (defaults_.Integer("kDownloadBigAreaBannerDidShowCounter") >= 2) {
            defaults_.SetBool("kDownloadBigAreaBannerDidShow", true);
            (void)defaults_.Synchronize();
        }
    } else if (StatusHas(O, kStatusDownloadSquare)) {
        setMapTilesButtonPressed(true);
        setMapButtonsVisible();
        if (tracksAndPlayback_) tracksAndPlayback_->setHidden(false);
        if (route_) route_->setHidden(false);
        if (StatusSet(kStatusDistanceTool)) {
            if (distanceButton_) distanceButton_->setSelected(true);
            if (distance_) distance_->setHidden(false);
        }
        if (ExternalDepthConnected() && consoles_) consoles_->newOperation(kConsoleExternalPreview);
    }
    // 9: the community object's move bar went.
    if (StatusHas(O, kStatusUGCMove)) {
        if (route_) route_->setHidden(false);
        setMapButtonsVisible();
        SetViewHidden(statsButton_, false);
        SetViewHidden(consoleGraph_, false);
        SetViewHidden(verticalValuesConsole_, false);
    }
    // 10
    if (pad) {
        if (StatusHas(C, kStatusPlayBack)) {
            SetViewHidden(verticalValuesConsole_, true);
        } else if (StatusHas(O, kStatusPlayBack)) {
            SetViewHidden(verticalValuesConsole_, false);
        }
        if (StatusHas(C, kStatusSearch)) {
            hideMapButtons(kWarningCameraSearch);
            addToolbarCloseButton();
        } else if (StatusHas(O, kStatusSearch)) {
            removeToolbarCloseButton();
            setMapButtonsVisible();
        }
    } else if (StatusHas(O, kStatusSearch)) {
        setMapButtonsVisible();
    }
    // 11: the tide correction ended.
    if (StatusHas(O, kStatusTideCorrection)) {
        showMapButtons(kSearchCameraZoom);
        const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
        const bool panelOpen = container && container->isBottomContainerViewOpen() &&
                               !std::dynamic_pointer_cast<DFPBannerViewController>(
                                   container->bottomBarViewController());
        if (!panelOpen) showMapButtons(kBottomButtons);
    }
    // 12
    if (StatusHasAny(C, kStatusTideCorrection | kStatusTide | kStatusCurrent)) {
        hideMapButtons(kBottomButtonsSearchCamera);
    }
    // 13: the live depth layer is off while either mode lasts and comes back
    // as it was when the first of them began.
    if (StatusHasAny(C, kLiveDepthOff)) {
        if (!StatusHasAny(O, kLiveDepthOff)) {
            const auto lsd = Quenmar::parameterValueForKey("lsdEnable");
            isLSDEnabled_ = lsd && lsd->ToBool().value_or(false);
        }
        Quenmar::setParameterValue(host::SettingValue::Bool(false), "lsdEnable");
    } else if (StatusHasAny(O, kLiveDepthOff)) {
        Quenmar::setParameterValue(host::SettingValue::Bool(isLSDEnabled_), "lsdEnable");
    }
    // 14
    if (StatusSet(kStatusPlayBack) && pad) hideMapButtons(kMarkerWarningOptionsCameraSearch);
    // 15: modes that cover the chart end a tutorial shown over it.
    if (StatusAnyNow(kStatusPlayBack | kStatusUGCMove | kStatusTide | kStatusCurrent |
                     kStatusRouteEditing | kHidesRouteOverlay) &&
        StatusSet(kStatusTutorial)) {
        if (const auto& tutorial =
                TutorialOverlayPresentation::sharedInstance().currentTutorial()) {
            checkAndDismissTutorialWithType(tutorial->type);
        }
    }
    // 16
    showExternalSource();
    updateTrackRouteUI(C);
}

}  // namespace brisel
