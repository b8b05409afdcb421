#pragma once
// The DAZ top-down images of one overlay layer ("ap", "ap2"): downloads an
// area's images that have a newer edition than the installed one, or every
// known update, in batches of at most 45 transfers under one request
// identifier, installs them on the utility thread and reports sizes of what
// is installed and what is left to download.
//
// Before an area's images it brings the layer's aerial-photo packages of the
// area up to date through its aerial-photo phase (an IAPDownloader, by
// default the layer's OrvAPDownloader); the images follow once that phase
// has ended. Every report goes to the listener with this downloader's module
// number.
//
// Busy state: one request is current at a time. A manual one (bit 0x1 of the
// mask, or an update) refuses every new request; an automatic one is aborted
// and replaced.
//
// Threads: the callers', the network worker (transfer and request
// callbacks), the utility thread (installs), the aerial-photo phase's (its
// results) and the coverage updater (sizes and their report).
//
// Locks: mMutex may be taken before the base's mRecordsMutex, the
// aerial-photo phase's own lock and the coverage updater's queue lock, never
// after them; no report leaves while it is held, so a listener may call back
// from any report.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/downloads/orv_tiles_data_downloader_listener.h"
#include "engine/downloads/orv_tiles_manager.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_overlay_types.h"
#include "engine/tiles/orv_tile_overlay.h"

namespace Orvane {

class OverlayCoverage;
class OrvNetworkRequest;
struct OrvRequestCaller;

class OrvDAZDownloader : public OrvDownloadManager {
public:
    static constexpr const char* mDAZFilenameExtension = ".daz";
    static constexpr int kMaxTPGsPerDownloadRequest = 45;
    static constexpr int kDAZInstallNotifyInterval = 1;  // seconds
    static constexpr std::int32_t kDazResourceKind = 10;
    // Passes of re-installing files whose target was locked, after which
    // they stay in the destination folder.
    static constexpr int kMaxReschedulePasses = 100;

    enum eRequestType : int { kCoverageInformation = 0, kAreaDownload = 1 };

    // Says whether a DAZ is left out of every download and size (the tile
    // data that replaces it is installed).
    class IDazApFilter {
    public:
        virtual ~IDazApFilter() = default;
        virtual bool IsTileToFilter(const DazDescriptor& descriptor) = 0;
    };

    // The aerial-photo phase of the layer. It reports the results of the
    // requests it started through StatusUpdatePrivate and ErrorUpdatePrivate
    // of its owner, after releasing its own lock and never from inside
    // DownloadAPs or AbortRequest (its owner holds its own lock there).
    class IAPDownloader {
    public:
        virtual ~IAPDownloader() = default;
        virtual DWNLMGR_STATUS_CODE Configure(const UNI::String& bundleName,
                                              const UNI::String& bundleVersion,
                                              const UNI::String& language,
                                              const UNI::String& serverAddress,
                                              const UNI::String& folder) = 0;
        // eNOTHING_TO_DO when the area's packages are up to date, eREQUEST_OK
        // with the phase's own identifier when it started a request.
        virtual OrvRequestReceipt DownloadAPs(const OrvGeoRect& area, bool manual) = 0;
        virtual void AbortRequest(std::int32_t apRequestId) = 0;
        virtual void RequestTopdownOverlayCoverage() = 0;
        virtual void Shutdown() = 0;
    };

    struct OrvDAZResourceInfo {
        UNI::String name;  // descriptor name + ".daz", or the full path once downloaded
        std::int32_t kind = kDazResourceKind;
        std::int32_t operation = 0;
        std::uint32_t size = 0;
        bool flag = true;
        std::int32_t date = 0;
    };

    struct DAZDownloadRequest_st {
        std::int32_t requestId = -1;
        bool startedReported = false;
        std::map<int, OrvDAZResourceInfo> resources;  // files not yet finished, by list position
        std::set<int> batch;                          // keys now on the network
        std::uint64_t totalBytes = 0;
    };

    struct APDownloadRequest_t {
        std::int32_t dazRequestId = -1;  // -1 for a coverage-information request
        eRequestType type = kAreaDownload;
        OrvGeoRect area;
        bool descriptionStartedReported = false;
    };

    // A downloaded DAZ as the utility thread receives it.
    struct OrvDownloadedDazInfo : OrvDownloadedResourceInfo {
        OrvDownloadedDazInfo(const UNI::String& path, std::uint32_t bytes, std::int32_t day)
            : OrvDownloadedResourceInfo(path, kDazResourceKind, kInstall), size(bytes), date(day) {}
        std::uint32_t size = 0;
        std::int32_t date = 0;
    };

    class OverlayCoverageUpdater;

    // `coverage` may be null. `apDownloader` null: the layer's own
    // aerial-photo downloader (OrvAPDownloader) against the overlay service.
    OrvDAZDownloader(ITilesDataDownloaderListener& listener,
                     OrvTilesManager::NETWORK_INTERNAL_MODULE module, const UNI::String& layer,
                     std::shared_ptr<OverlayCoverage> coverage,
                     std::unique_ptr<IAPDownloader> apDownloader = nullptr);
    ~OrvDAZDownloader() override;

    DWNLMGR_STATUS_CODE Configure(const UNI::String& bundleName, const UNI::String& bundleVersion,
                                  const UNI::String& language, const UNI::String& serverAddress,
                                  const UNI::String& destinationFolder);
    void SetDazApFilter(std::shared_ptr<IDazApFilter> filter);
    void Shutdown();

    OrvRequestReceipt DownloadAreaTPGs(std::int32_t id, const OrvGeoPoint& lowerLeft,
                                       const OrvGeoPoint& upperRight,
                                       OrvTilesManager::OrvTilesDownloadMask mask);
    OrvRequestReceipt Update(std::int32_t id, bool install);
    void AbortRequest(std::int32_t id);
    void AbortAllRequests() override;
    bool IsManualDownloadInProgress() const;
    bool SetManualDownloadInProgress(std::int32_t id);

    bool IsEligible(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight) const;
    bool GetOverlayCoverageInfo(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight);
    void RequestTopdownOverlayCoverage();
    void GetTPGsToUpdateInfo(std::uint64_t& count, std::uint64_t& bytes);
    void CalculateOverlaySize(const OrvGeoRect& area, std::uint64_t& downloaded,
                              std::uint64_t& toDownload);
    void NotifyOverlaySize(const OrvGeoRect& area, std::uint64_t downloaded,
                           std::uint64_t toDownload, std::int32_t module);

    static bool IsAreaToBeFiltered(const OrvGeoRect& area);
    // The extent's test point lies half a unit past its midpoint.
    static bool IsDAZAreaInRegionSubset(const OrvGeoRect& extent);
    static OrvGeoPoint DazTestPoint(const OrvGeoRect& extent);
    std::vector<DazDescriptor> FilterDazDescriptorsByRegionSubset(const OrvGeoRect& area);
    static bool IsDAZToBeDownloaded(const DazDescriptor& descriptor);
    bool IsDAZTileToFilter(const DazDescriptor& descriptor) const;
    UNI::String GetPathForResourceDownload(const UNI::String& name, bool partial) const;

    // Results of the aerial-photo phase's requests.
    void StatusUpdatePrivate(std::int32_t apRequestId, DWNLMGR_REQUEST_STATUS status);
    void ErrorUpdatePrivate(std::int32_t apRequestId,
                            const std::vector<DWNLMGR_STATUS_CODE>& codes);

    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<DWNLMGR_STATUS_CODE>& codes) override;
    void StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) override;
    void ProgressUpdate(std::int32_t requestId, std::uint64_t downloadedBytes,
                        std::uint64_t totalBytes) override;
    void HandleDownloadedFile(OrvDownloadedResourceInfo* resource) override;
    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE /*type*/) override {}
    void HandleProcessingEndedSignal() override;

    const UNI::String& GetLayer() const { return mLayer; }

private:
    // What a request callback decided under mMutex, reported after it.
    struct Reports {
        std::int32_t requestId = -1;
        std::vector<DWNLMGR_STATUS_CODE> errors;
        std::vector<DWNLMGR_REQUEST_STATUS> statuses;
    };

    static void RequestCompleteCb(void* context, std::int32_t id);
    static void RequestAbortedCb(void* context, std::int32_t id);
    static void RequestStartedCb(void* context, std::int32_t id);
    static bool DownloadConnectionDoneCb(OrvRequestCaller& caller, int status, const char* url);
    static bool DownloadConnectionFailCb(OrvRequestCaller& caller, int code, const char* url);

    // The caller holds mMutex.
    OrvRequestReceipt DownloadDAZPrivate(std::int32_t id,
                                         const std::vector<DazDescriptor>& descriptors);
    static void PrepareTPGsRequest(DAZDownloadRequest_st& request);
    void ExecuteTPGsDownload(const DAZDownloadRequest_st& request, bool retry);
    OrvNetworkRequest* SetupDownloadRequestForResource(const UNI::String& name, int key);
    OrvDAZResourceInfo GetDownloadingDAZ(std::int32_t id, int key) const;
    void SetDAZDownloadedForRequest(std::int32_t id, int key);
    static std::vector<DWNLMGR_STATUS_CODE> DownloadErrors(const OrvRequestRecord& record);
    void ManageRequestEnded(std::int32_t id);
    void AbortCurrentNoLock();
    void AbortDAZDownloadRequestNoLock(std::int32_t id);
    void AbortAPDownloadRequest(eRequestType type);
    void ReleaseBusyNoLock();
    void Send(const Reports& reports);
    void RescheduleBlockedResourcesOperations();

    ITilesDataDownloaderListener& mListener;
    OrvTilesManager::NETWORK_INTERNAL_MODULE mModule;
    UNI::String mLayer;
    OrvTileOverlay mTileOverlay;
    mutable OrvMutex mMutex;  // the busy state and both request maps
    bool mManualDownloadInProgress = false;
    std::int32_t mCurrentRequest = -1;
    std::map<std::int32_t, DAZDownloadRequest_st> mRequests;
    // Utility thread only.
    std::int64_t mLastInstallNotification = 0;
    int mReschedulePasses = 0;
    std::list<OrvDownloadedDazInfo> mBlockedResources;
    std::uint64_t mBlockedCount = 0;
    std::unique_ptr<IAPDownloader> mAPDownloader;
    std::map<std::int32_t, APDownloadRequest_t> mAPRequests;
    std::unique_ptr<OverlayCoverageUpdater> mCoverageUpdater;
    // Its own lock: the filter is asked with and without mMutex held.
    mutable OrvMutex mFilterMutex;
    std::shared_ptr<IDazApFilter> mFilter;  // guarded by mFilterMutex
    std::shared_ptr<OverlayCoverage> mCoverage;
};

}  // namespace Orvane
