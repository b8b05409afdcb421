#pragma once
// The tiles manager's road to the chart-files service's tile-data files:
// translates download masks, request identifiers and listener reports to
// and from the tile-data library's boxes, content kinds and callbacks. It
// merges the tile-data download of an area with the area's overlay images
// of layer "ap2" (its own DAZ downloader, module 3) into one download per
// request, checks the installed files for updates in clusters of one zoom-6
// web-map tile, installs the files an update check found, and removes the
// overlay images that installed files replace (through its update planner).
// Every report to the listener carries module 6.
//
// Threads: the tiles manager's (requests), the library's executor (area,
// coverage and check callbacks), the update download's own executor, the
// planner's thread (overlay check answers) and the DAZ downloader's.
//
// Locks: mMutex before mStatusMutex; both are taken only for bookkeeping.
// No report leaves and no request of the library, the planner or the DAZ
// downloader is aborted while either is held, so a listener may call any
// operation from inside a report (an Update from the update summary, say).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/downloads/orv_download_types.h"
#include "engine/downloads/orv_tiles_data_downloader_listener.h"
#include "engine/downloads/orv_tiles_manager.h"
#include "engine/downloads/tiles_data_library.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_css_rest_client.h"
#include "engine/products/tiles_data_downloader_types.h"

namespace OrvNetwork {
class RegionsTileCoverage;
}
namespace vmh {
class IJWTsUserInterface;
}

namespace Orvane {

class OrvDAZDownloader;
class TPGsToUpdate;
class TilesDataInstaller;

// The library's settings, read from the process-wide network settings at
// every call: the charts service's address, the user agent, the signed-in
// user's JWT and GUID; empty when unset.
class NetworkSettings : public TilesDataDownloader::INetworkSettings {
public:
    // Creates the download folder with its parents; a failure shows in the
    // downloads that follow.
    NetworkSettings();
    std::string GetServiceURL() override;
    std::string GetUserAgent() override;
    std::string GetJWTToken() override;
    std::string GetGUID() override;
    // "INTERNAL_DATA_PATH" followed by "/data/tmp/", normalised.
    std::string GetDownloadPath() override;
    static std::string GetTmpPath() { return "/data/tmp/"; }
};

// The content kinds of a download mask's bits: 0x800 → 2, 0x100 → 4,
// 0x200 → 16, 0x1000 → 8; the other bits name none.
TilesDataDownloader::DownloadContentType FromDownloadMaskToContentType(int mask);

class TilesDataDownloaderAdapter : public ITilesDataDownloaderListener {
public:
    using Mask = OrvTilesManager::OrvTilesDownloadMask;

    // What the adapter runs on; the engine's are made by the first
    // constructor, tests give their own.
    struct Services {
        std::shared_ptr<TilesDataInstaller> installer;
        std::shared_ptr<TilesDataLibrary> library;
        std::shared_ptr<TilesDataDownloader::INetworkSettings> settings;
    };

    TilesDataDownloaderAdapter(const std::shared_ptr<vmh::IJWTsUserInterface>& user,
                               ITilesDataDownloaderListener& listener);
    TilesDataDownloaderAdapter(Services services, ITilesDataDownloaderListener& listener);
    // Shuts the DAZ downloader down first.
    virtual ~TilesDataDownloaderAdapter();
    TilesDataDownloaderAdapter(const TilesDataDownloaderAdapter&) = delete;
    TilesDataDownloaderAdapter& operator=(const TilesDataDownloaderAdapter&) = delete;

    void SetRegionTilesCoverage(std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage);
    DWNLMGR_STATUS_CODE Configure(const UNI::String& bundleName, const UNI::String& bundleVersion,
                                  const UNI::String& language, const UNI::String& serverAddress,
                                  const UNI::String& destinationFolder);

    bool TriggerRLS_Downloader(Mask mask, const OrvGeoRect& rect);
    OrvRequestReceipt DownloadRLS_Area(std::int32_t id, Mask mask, const OrvGeoRect& rect);
    // The tile-data files of the mask's content and the chart files of an
    // area aligned to tile boundaries.
    void DownloadArea(std::int32_t id, const OrvGeoRect& rect, int mask, bool invalidateCoverage);
    // One final report follows each check: the update summary, the error
    // list [eCONNECTION_PROBLEM] or DESCRIPTION_REQUEST_ABORTED.
    void CheckSpslUpdates(std::int32_t id);
    void CheckUpdates(std::int32_t id, Mask mask);
    // False, reporting nothing, when the last check found nothing.
    bool Update(std::int32_t id);
    // The installed files by zoom-6 web-map tile, in the order of each
    // tile's first file in the manifest.
    std::vector<std::vector<TilesDataDownloader::TileManifestRequestInfo>>
    GetInstalledTilesClusteredOsm();

    void GetCoverageInfo(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight);
    std::uint64_t GetTotalBytesToDownload(TilesDataDownloader::DownloadContentType content,
                                          const Velmarsh::Razurarez::Semicircles::BoundingBox& box);
    // Every update check, the planner's search, the area download of the
    // identifier with every overlay image request, and the update download.
    void Abort(std::int32_t id);
    void AbortAll();
    void Shutdown();

    // The DAZ downloader's reports, and the adapter's own merged ones.
    void TilesDataDownloaderStatusUpdate(std::int32_t module, std::int32_t id,
                                         DWNLMGR_REQUEST_STATUS status) override;
    void TilesDataDownloaderErrorUpdate(std::int32_t module, std::int32_t id,
                                        const std::vector<DWNLMGR_STATUS_CODE>& codes) override;
    void TilesDataDownloaderProgressUpdate(std::int32_t module, std::int32_t id,
                                           std::uint64_t downloadedBytes,
                                           std::uint64_t totalBytes) override;
    void TilesDataDownloaderUpdatesInfo(std::int32_t module, std::int32_t id, std::uint64_t updates,
                                        std::uint64_t bytes) override;
    void NotifyOverlayCoverageInfo(const OrvGeoRect& area, std::uint64_t downloadedBytes,
                                   std::uint64_t toDownloadBytes, std::int32_t module) override;
    void NotifyOverlayCoverageInfo(std::int32_t downloadMask, std::uint64_t downloadedBytes,
                                   std::uint64_t toDownloadBytes) override;
    void InstallOverlayTilesUpdate(DWNLMGR_INSTALL_STATUS status, const UNI::String& name) override;

    // The merged state of one request's downloaders (modules 6 and 3).
    class DownloadersStatus {
    public:
        enum State : int { kAdded = 0, kStarted = 1, kCompleted = 2 };
        void AddDownloader(std::int32_t module) { mStates[module] = kAdded; }
        void ResetAll() {
            mStates.clear();
            mProgress.clear();
        }
        // Whether the status is passed on.
        bool UpdateStatus(std::int32_t module, DWNLMGR_REQUEST_STATUS status);
        // Whether the sums are passed on.
        bool UpdateProgress(std::int32_t module, std::uint64_t downloaded, std::uint64_t total);
        void GetAllProgresses(std::uint64_t& downloaded, std::uint64_t& total) const;
        bool AllDownloadersCompleted() const;
        bool AllDownloadersStarted() const;

        bool installFailed = false;  // a downloaded file did not install

    private:
        std::map<std::int32_t, TilesDataDownloader::TilesDataDownloader::TilesDownloadProgressSt>
            mProgress;
        std::map<std::int32_t, State> mStates;
    };

private:
    enum class CheckStatus : int { kPending = 0, kDone = 1, kFailed = 2, kAborted = 3 };
    using Reports = std::vector<std::function<void()>>;
    using RequestPtr = std::shared_ptr<TilesDataLibrary::Request>;

    void ExecuteCheckUpdateSpsl(std::int32_t id, Mask mask, std::uint64_t generation);
    void ExecuteCheckUpdateAll(std::int32_t id);
    void OnOverlayAnswer(std::int32_t id, std::uint64_t generation, int result,
                         std::vector<TilesDataDownloader::CoverageTileInfo> tiles,
                         TilesDataDownloader::DownloadContentType content);
    void OnClusterAnswer(std::int32_t id, int requestId,
                         const std::vector<TilesDataDownloader::TileManifestRequestInfo>& sent,
                         TilesDataDownloader::TilesDataDownloader::TilesUpdateResponseSt response,
                         TilesDataDownloader::TilesDataDownloader::eOpResult result);
    // The check's final report once both halves answered; the caller holds
    // mMutex and sends it after releasing.
    void FinalCheckReportNoLock(std::int32_t id, Reports& reports);
    void OnAreaStatus(std::int32_t id, Mask mask, const OrvGeoRect& rect,
                      TilesDataDownloader::TilesDataDownloader::eTilesDownloadStatus previous,
                      TilesDataDownloader::TilesDataDownloader::eTilesDownloadStatus next);
    void MarkInstallFailed(std::int32_t id);
    bool TakeInstallFailed(std::int32_t id);
    std::string DownloadedPath(const std::string& storedName) const;
    static void Send(const Reports& reports);

    std::mutex mMutex;
    std::shared_ptr<TilesDataDownloader::INetworkSettings> mNetworkSettings;
    std::shared_ptr<TilesDataInstaller> mInstaller;
    std::shared_ptr<TilesDataLibrary> mLibrary;
    ITilesDataDownloaderListener& mListener;
    Mask mCheckMask = 0;
    std::map<std::string, TilesDataDownloader::CoverageTileInfo> mTilesToUpdate;
    std::map<std::int32_t, RequestPtr> mDownloadRequests;
    std::map<int, std::pair<RequestPtr, CheckStatus>> mUpdateRequests;
    RequestPtr mUpdateDownload;
    bool mUpdateInstallFailed = false;
    std::int32_t mCoverageInfoId = 0;
    RequestPtr mCoverageRequest;
    std::shared_ptr<TPGsToUpdate> mTpgsToUpdate;
    // One merged status per area download: requests may overlap.
    std::mutex mStatusMutex;
    std::map<std::int32_t, DownloadersStatus> mStatus;
    std::unique_ptr<OrvDAZDownloader> mDazDownloader;
    bool mTilesCheckDone = false;
    bool mOverlayCheckDone = false;
    // The check the answers belong to; answers of an earlier one are dropped.
    std::uint64_t mCheckGeneration = 0;
    int mOverlayResult = 0;
    bool mCheckHasClusters = false;
};

}  // namespace Orvane
