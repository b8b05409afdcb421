#pragma once
// The programming interface's chart-tile downloads: a manual download of a
// rectangle the user chose, the automatic download of the area on screen,
// update checks and update downloads, and the overlays' coverage questions.
// A thin layer over the library tiles manager (OrviTilesModule): it turns
// the app's download kinds and overlay bits into the library's download
// mask, follows the requests it started and turns the library's request
// states into calls on four delegates.
//
// Threads: the app calls every operation on the main thread, and every
// field is read and written there without a lock. Delegate calls from the
// library's notices are queued again on the main queue; the installer
// delegate and the synchronous status callbacks are called at once on the
// main thread, the refusal errors of a request in the caller's thread. The
// coverage questions run in the caller's thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/api/map/orvi_mercator.h"
#include "engine/products/orvi_tiles_module.h"
#include "host/store/host_setting_value.h"

class BackgroundTaskHandler;
namespace OrvNetwork {
class RegionsTileCoverage;
}

// Told by the tiles manager of installs (the drawing-context manager).
class OrviChartInstallerDelegate {
public:
    virtual ~OrviChartInstallerDelegate() = default;
    virtual void chartInstallerDidReceiveInstallPending() = 0;
    virtual void chartInstallerDidReceiveInstallFinish() = 0;
};

// The app's delegates; a method left as it is does nothing.
class OrviChartManualDownloadDelegate {
public:
    virtual ~OrviChartManualDownloadDelegate() = default;
    virtual void chartManualDownloadDidReceiveProgressUpdate(std::uint64_t /*totalBytes*/,
                                                             std::uint64_t /*downloadedBytes*/) {}
    virtual void chartManualDownloadDidStart() {}
    virtual void chartManualDownloadDidFinish() {}
    virtual void chartUpdateDownloadDidFinish() {}
    virtual void chartManualDownloadDidAbort() {}
    virtual void chartManualDownloadDidFinishWithNothingToDownload() {}
    virtual void chartManualDownloadDidStartJSONRequest() {}
    virtual void chartManualDownloadDidFinishJSONRequest() {}
    virtual void chartManualDownloadDidReceiveError(std::int32_t /*errorMask*/) {}
    virtual void chartManualDownloadDidInstallTiles(std::uint32_t /*t08Count*/,
                                                    std::uint32_t /*t32Count*/) {}
    virtual void chartDownloadDidEndSyncCallback() {}
    virtual void chartDownloadDidAbortSyncCallback() {}
};

class OrviChartAutoDownloadDelegate {
public:
    virtual ~OrviChartAutoDownloadDelegate() = default;
    virtual void chartAutoDownloadDidStart() {}
    virtual void chartAutoDownloadDidFinish() {}
    virtual void chartAutoDownloadDidAbort() {}
    virtual void chartAutoDownloadDidReceiveError(std::int32_t /*errorMask*/) {}
    virtual void chartAutoDownloadDidInstallTiles(std::uint32_t /*t08Count*/,
                                                  std::uint32_t /*t32Count*/) {}
};

class OrviTilesManagerMapUpdateDelegate {
public:
    virtual ~OrviTilesManagerMapUpdateDelegate() = default;
    virtual void orviTilesManagerDidReceiveUpdateMessage(std::uint64_t /*updates*/,
                                                         std::uint64_t /*totalBytes*/) {}
    virtual void orviTilesManagerDidReceiveMapUpdateError(std::int32_t /*errorMask*/) {}
};

// What the tiles manager asks of the rest of the engine; by default the
// facade's map manager, reachability, parameters, remote configuration and
// region filter.
class OrviTilesManagerEnvironment {
public:
    virtual ~OrviTilesManagerEnvironment() = default;
    // 0 not reachable; a missing reachability reports 2.
    virtual std::int32_t reachabilityStatus() const;
    // The map's scale in metres per screen unit.
    virtual float metersPerUnits() const;
    virtual bool satelliteImageryOnLand() const;
    // The engine parameter "enableMapCaching".
    virtual void setEnableMapCaching(bool on);
    virtual void setToSoftRedraw();
    virtual void softReDrawAllTile();
    virtual void deleteDBTiles();
    virtual void emptyZoomCache();
    // A remote-configuration value; none when there is none.
    virtual std::optional<std::string> remoteValue(const std::string& key) const;
    // Whether the region filter restricts downloads and updates.
    virtual bool downloadsRestrictedByRegion() const;
    // The authentication manager's token source (the sign-on controller once
    // the sign-on is configured); none without an authentication manager.
    virtual std::shared_ptr<vmh::IJWTsUserInterface> tokens() const;
    virtual std::shared_ptr<OrvNetwork::RegionsTileCoverage> regionsTileCoverage() const;
};

class OrviTilesManager : public OrviTilesModuleDelegate {
public:
    // The request id followed when none is.
    static constexpr std::int32_t kNoRequest = -5;
    static constexpr std::int32_t kDownloadTypeAutomatic = 2;
    // The zoom threshold (metres per screen unit) below which the automatic
    // download takes T08 tiles.
    static constexpr float kT08ZoomThresholdMpu = 61.0f;
    // Error-mask bits of a request refused at once.
    static constexpr std::int32_t kErrorNotConfigured = 0x10000;
    static constexpr std::int32_t kErrorOutOfRegions = 0x20000;

    // The single instance, made on first use.
    static std::shared_ptr<OrviTilesManager> defaultTilesManager();
    // The chart error-mask bit of a library status code.
    static std::int32_t translateTalVekStatusCode(std::int32_t statusCode);
    // Adds auto-routing data and its companion content to a mask naming any
    // tile or overlay but the depth shading.
    static std::uint32_t ConvertTilesDownloadMask(std::uint32_t mask);

    explicit OrviTilesManager(std::shared_ptr<OrviTilesManagerEnvironment> environment = nullptr);
    ~OrviTilesManager() override;
    OrviTilesManager(const OrviTilesManager&) = delete;
    OrviTilesManager& operator=(const OrviTilesManager&) = delete;

    // Keys: "deviceID", "appName", "appVersion", "language", "osVersion",
    // "applicationToken", "serverUrl", "tilesListPath" (optional), "appRegion"
    // (array of numbers). True when the library took the configuration.
    bool configureTilesManagerWithRequestParameters(const host::SettingValue::Dictionary& p);
    // Download type 2 is automatic, any other manual; overlay bits 1 "fws",
    // 2 "rls", 4 "ssm", 8 "si".
    bool downloadTilesArea(const OrviMercatorPoint& lowerLeft, const OrviMercatorPoint& upperRight,
                           std::int32_t downloadType, std::int32_t overlayType);
    bool downloadAutoroutingDataForAlreadyDownloadedTiles();
    bool checkForMapUpdateFromPoint(const OrviMercatorPoint& point, std::int32_t type,
                                    std::weak_ptr<OrviTilesManagerMapUpdateDelegate> delegate);
    bool shouldPerformMapUpdate(bool perform,
                                std::weak_ptr<OrviChartManualDownloadDelegate> delegate);
    void abortAllRequests();
    void suspend();
    virtual void resume();
    static std::int64_t getT08zoomThreshold() { return 61; }

    void setManualDownloadDelegate(std::weak_ptr<OrviChartManualDownloadDelegate> delegate) {
        mManualDelegate = std::move(delegate);
    }
    void setAutoDownloadDelegate(std::weak_ptr<OrviChartAutoDownloadDelegate> delegate) {
        mAutoDelegate = std::move(delegate);
    }
    void setMapUpdateDelegate(std::weak_ptr<OrviTilesManagerMapUpdateDelegate> delegate) {
        mMapUpdateDelegate = std::move(delegate);
    }
    // Held weakly: the delegate outlives nothing of the tiles manager.
    virtual void setInstallerDelegate(std::weak_ptr<OrviChartInstallerDelegate> delegate) {
        mInstallerDelegate = std::move(delegate);
    }
    std::shared_ptr<OrviChartManualDownloadDelegate> manualDownloadDelegate() const {
        return mManualDelegate.lock();
    }
    std::shared_ptr<OrviChartAutoDownloadDelegate> autoDownloadDelegate() const {
        return mAutoDelegate.lock();
    }
    std::shared_ptr<OrviTilesManagerMapUpdateDelegate> mapUpdateDelegate() const {
        return mMapUpdateDelegate.lock();
    }
    std::shared_ptr<OrviChartInstallerDelegate> installerDelegate() const {
        return mInstallerDelegate.lock();
    }

    // Coverage questions; layer bits are overlay bits as above.
    bool existsTileDataInsideRegion(const std::string& regionCode) const;
    virtual std::int64_t getEligibleOverlay(std::int32_t layer, const OrviMercatorPoint& lowerLeft,
                                            const OrviMercatorPoint& upperRight);
    // The sizes arrive as "overlayDataSizeNotification".
    void getOverlayCoverageInfoForLayer(std::int32_t layer, const OrviMercatorPoint& lowerLeft,
                                        const OrviMercatorPoint& upperRight);
    virtual std::int64_t getTpgsInstalledInAllWorldForLayer(std::int32_t layer);
    std::int32_t getPremiumLayersInstalledForLayers(std::int32_t layer,
                                                    const OrviMercatorPoint& lowerLeft,
                                                    const OrviMercatorPoint& upperRight);
    std::int32_t getLayersCoverageToShow(std::int32_t layer);
    std::int32_t getLayersCoverageToShow(std::int32_t layer, const OrviMercatorPoint& lowerLeft,
                                         const OrviMercatorPoint& upperRight);
    void resetTpgsInstallDate();

    // What the manager follows (main thread), for its tests.
    std::int32_t manualDownloadID() const { return mManualDownloadID; }
    std::int32_t checkUpdateID() const { return mCheckUpdateID; }
    std::int32_t updateDownloadID() const { return mUpdateDownloadID; }
    bool manualDownloadActive() const { return mManualDownloadActive; }
    bool backgroundTaskHeld() const;

    // OrviTilesModuleDelegate, on the main thread.
    void tilesModuleDiReceiveProgressUpdate(std::int32_t requestId, std::uint64_t downloadedBytes,
                                            std::uint64_t totalBytes) override;
    void tilesModuleDiReceiveStatusUpdate(std::int32_t requestId, std::int32_t state) override;
    void tilesModuleStatusUpdateSyncCallback(std::int32_t requestId, std::int32_t state) override;
    void tilesModuleDiReceiveInstallUpdate(std::uint32_t t08Count, std::uint32_t t32Count,
                                           std::int32_t downloadType,
                                           std::int32_t installStatus) override;
    void tilesModuleDidReceiveInstallOverlayTilesUpdate(std::int32_t installStatus) override;
    void tilesOverlayCoverage(std::uint64_t downloadedBytes, std::uint64_t toDownloadBytes,
                              std::int32_t mask) override;
    void tilesModuleDiReceiveErrorUpdate(std::int32_t requestId, std::int32_t errorsMask) override;
    void tilesModuleDiReceiveMapUpdates(std::uint64_t updates, std::uint64_t bytes) override;

private:
    void refuse(const Orvane::OrvRequestReceipt& receipt, bool manual);

    std::shared_ptr<OrviTilesManagerEnvironment> mEnvironment;
    std::unique_ptr<OrviTilesModule> mTilesModule;
    std::weak_ptr<OrviChartManualDownloadDelegate> mManualDelegate;
    std::weak_ptr<OrviChartAutoDownloadDelegate> mAutoDelegate;
    std::weak_ptr<OrviTilesManagerMapUpdateDelegate> mMapUpdateDelegate;
    std::weak_ptr<OrviChartInstallerDelegate> mInstallerDelegate;
    std::int32_t mManualDownloadID = kNoRequest;
    std::int32_t mCheckUpdateID = kNoRequest;
    std::int32_t mUpdateDownloadID = kNoRequest;
    bool mManualDownloadActive = false;
    std::uint32_t mT08Installed = 0;
    std::uint32_t mT32Installed = 0;
    std::shared_ptr<BackgroundTaskHandler> mBgTask;
    // The overlay-size notice and the coverage request run under it.
    std::mutex mCoverageMutex;
};
