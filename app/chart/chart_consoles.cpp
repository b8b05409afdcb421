// The chart screen's consoles and external depth: the values it serves the
// consoles, the console transactions it answers, what an external depth
// device or a Wi-Fi sonar opens over the chart, and the start and stop of
// the tide correction of recorded depths.
#include <memory>
#include <string>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/devices/external_sources.h"
#include "app/settings/setup_model.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/tracks/consoles_controller.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/tracks_module.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/store/host_settings_store.h"

namespace brisel {

namespace {

constexpr const char* kSonarAlreadyConnected = "sonarAlreadyConnected";
constexpr int kTransactionTrackSelected = 9;
constexpr int kTransactionRouteSelected = 10;
constexpr int kTransactionExternalPreview = 11;
constexpr int kTransactionExternalStopped = 12;
// Bits that stand for a whole-screen mode over the chart; external depth
// shows nothing while one is on.
constexpr StatusMask kExternalSourceBlockers =
    kStatusMapOptions | kStatusPlayBack | kStatusUGCMove | kStatusTide | kStatusSonarGraph |
    kStatusCurrent | kStatusDownloadSquare | kStatusRouteEditing | kStatusTutorial | kStatusCamera;
constexpr StatusMask kPhoneExternalSourceBlockers = 0x8000000 | kStatusSearch;

bool AnyStatus(StatusMask mask) {
    return (ApplicationStatus::defaultInstance().currentStatus() & mask) != 0;
}
int SourceKind(const host::Notification& notification) {
    return static_cast<int>(notification.userInfo.getInt("sourceConnected").value_or(0));
}

}  // namespace

// --- console values and transactions

ChartViewController::ConsoleValue ChartViewController::getValueForKey(
    const std::string& key) const {
    if (key == "currentVelocity" || key == "currentHeading") {
        const std::optional<host::Location> location = SharedGpsService().currentLocation();
        if (!location) return std::monostate{};
        return key == "currentVelocity" ? location->speedMps : location->courseDeg;
    }
    if (key == "speedLimit" && currentSpeedLimit_) return *currentSpeedLimit_;
    return std::monostate{};
}

void ChartViewController::consoleViewChanged(const host::Notification& notification) {
    const std::optional<std::int64_t> transaction =
        notification.userInfo.getInt("kConsoleNewTransaction");
    if (!transaction) return;
    ApplicationStatus& status = ApplicationStatus::defaultInstance();
    if (*transaction == kTransactionTrackSelected) {
        if (status.isStatusEnabled(kStatusTrackRecording)) {
            status.setStatus(kStatusTrackRecording | kStatusTrackConsole, true);
        } else if (status.isStatusEnabled(kStatusTrackPaused)) {
            status.setStatus(kStatusTrackPaused | kStatusTrackConsole, true);
        }
    } else if (*transaction == kTransactionRouteSelected) {
        if (status.isStatusEnabled(kStatusRouteNavigation)) {
            status.setStatus(kStatusRouteNavigation | kStatusRouteConsole, true);
        } else if (status.isStatusEnabled(kStatusRouteEditing)) {
            status.setStatus(kStatusRouteEditing | kStatusRouteConsole, true);
        }
    }
}

// --- external depth

bool ChartViewController::showExternalSource() {
    if (AnyStatus(kExternalSourceBlockers)) return false;
    if (!host::Device::Current().IsPad() && AnyStatus(kPhoneExternalSourceBlockers)) return false;
    ExternalSourceManager& sources = ExternalSourceManager::defaultExternalSourceManager();
    if (shouldShowSonarGraph_ &&
        !sources.isExternalSourceConnected(ExternalSourceManager::kDepthDevice)) {
        if (tideCorrectionMediator_ && !tideCorrectionMediator_->isTideCorrectionCompleted()) {
            showExternalSourcePreview();
            return false;
        }
        shouldShowSonarGraph_ = false;
        showExternalSourceController();
        return true;
    }
    showExternalSourcePreview();
    return false;
}

void ChartViewController::showExternalSourceController() {
    ExternalSourceManager& sources = ExternalSourceManager::defaultExternalSourceManager();
    if (sources.getExternalSourceStatus() != ExternalSourceManager::kWifiSonar ||
        !sources.hasValidDepth()) {
        return;
    }
    ViVazeManager& sonar = ViVazeManager::defaultVivazeManager();
    sonar.setPreviewModeEnable(false);
    ApplicationStatus::defaultInstance().setStatus(kStatusSonarGraph, true);
    if (auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
        container->presentBottomController(sonar.getSonarGraphContainer(), true);
    }
}

void ChartViewController::showExternalSourcePreview() {
    ExternalSourceManager& sources = ExternalSourceManager::defaultExternalSourceManager();
    if (sources.getExternalSourceStatus() == ExternalSourceManager::kNoSource ||
        !sources.hasValidDepth()) {
        return;
    }
    if (consoles_) consoles_->newOperation(kTransactionExternalPreview);
    const bool routeBusy = AnyStatus(kStatusRouteNavigation | kStatusRouteEditing);
    const int track = TracksModule::defaultTracksModule().getUserTrackStatus();
    if (routeBusy || track == 1 || track == 2) return;
    if (!host::Device::Current().IsPad() && consoles_ && consoles_->isConsoleClosed()) {
        consoles_->openConsoleAnimated(true);
    }
}

void ChartViewController::externalSourceDidConnect(const host::Notification& /*notification*/) {
    if (defaults_.Bool(kSonarAlreadyConnected)) return;
    defaults_.SetBool(kSonarAlreadyConnected, true);
    (void)defaults_.Synchronize();
}

void ChartViewController::externalSourceHasValidDepth(const host::Notification& notification) {
    if (consoles_) consoles_->addSubscriber("ExternalSourceManager", {"currentDepth"});
    startTideCorrection();
    const int kind = SourceKind(notification);
    if (kind == ExternalSourceManager::kDepthDevice || kind == ExternalSourceManager::kWifiSonar) {
        shouldShowSonarGraph_ = true;
        showExternalSource();
    }
}

void ChartViewController::externalSourceDidDisconnect(const host::Notification& notification) {
    stopTideCorrection();
    const int kind = SourceKind(notification);
    if (kind == ExternalSourceManager::kDepthDevice || kind == ExternalSourceManager::kWifiSonar) {
        externalSonarConnectionLost(kind);
    }
}

void ChartViewController::externalSonarConnectionLost(int /*kind*/) {
    ExternalSourceManager& sources = ExternalSourceManager::defaultExternalSourceManager();
    ApplicationStatus& status = ApplicationStatus::defaultInstance();
    if (status.isStatusEnabled(kStatusSonarGraph) &&
        !sources.isExternalSourceConnected(ExternalSourceManager::kWifiSonar)) {
        if (auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
            container->dismissBottomControllerAnimated(true);
        }
        status.setStatus(kStatusSonarGraph, false);
    }
    if (sources.getExternalSourceStatus() == ExternalSourceManager::kNoSource && consoles_) {
        consoles_->newOperation(kTransactionExternalStopped);
    }
}

void ChartViewController::externalSourceNotReceiveDepthAnymore() {
    if (consoles_) consoles_->newOperation(kTransactionExternalStopped);
}

// --- tide correction

bool ChartViewController::canStartTideCorrection() const {
    if (!SetupModel::getWaterCorrectionStatus()) return false;
    const std::optional<Quenmar::Value> lsd = Quenmar::parameterValueForKey("lsdUpdatingEnable");
    if (!lsd || !lsd->ToBool().value_or(false)) return false;
    if (ExternalSourceManager::defaultExternalSourceManager().getExternalSourceStatus() ==
        ExternalSourceManager::kNoSource) {
        return false;
    }
    const GpsService& gps = SharedGpsService();
    return gps.accuracyAuthorization() == 0 || !gps.isInternalGPSSource();
}

void ChartViewController::tideCorrectionSwitchUpdated(const host::Notification& notification) {
    const bool chartUpdates = notification.userInfo.getBool("chartUpdatesSwitch").value_or(true);
    shouldShowSonarGraph_ = true;
    if (canStartTideCorrection()) {
        startTideCorrection();
    } else if (tideCorrectionMediator_) {
        tideCorrectionMediator_->stopTideCorrectionAndRestoreLSDEnableValue(chartUpdates);
    }
}

void ChartViewController::startTideCorrection() {
    if (!canStartTideCorrection()) return;
    if (!tideCorrectionMediator_) {
        tideCorrectionMediator_ = MakeTideCorrectionMediator();
        tideCorrectionMediator_->setContainer(getContainer());
        tideCorrectionMediator_->setPoiOverlayController(tideCorrection_);
        tideCorrectionMediator_->setDelegate(
            std::static_pointer_cast<TideCorrectionMediatorDelegate>(weakSelf_.lock()));
    }
    tideCorrectionMediator_->startTideCorrection();
}

void ChartViewController::stopTideCorrection() {
    if (tideCorrectionMediator_) {
        tideCorrectionMediator_->stopTideCorrectionAndRestoreLSDEnableValue(
            isTideCorrectionUndefined());
    }
}

bool ChartViewController::isTideCorrectionUndefined() const {
    return !tideCorrectionMediator_ || !tideCorrectionMediator_->isTideCorrectionCompleted();
}

void ChartViewController::tideCorrectionStopped() { tideCorrectionMediator_.reset(); }

void ChartViewController::showBottomSonarGraph() {
    if (ApplicationStatus::defaultInstance().isStatusEnabled(kStatusSonarGraph)) {
        shouldShowSonarGraph_ = false;
    }
    showExternalSource();
}

// --- plotter link

void ChartViewController::discoveryPlotter() {
    if (defaults_.Bool("PlotterSyncSwitchEnabled") && plotterLinkManager_) {
        plotterLinkManager_->refreshPlotterLinkStatus();
    }
}

}  // namespace brisel
