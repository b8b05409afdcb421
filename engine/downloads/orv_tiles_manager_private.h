#pragma once
// Module 0 of the tiles manager: the client of the tiles service for chart,
// community and S57 tiles. It describes an area's tiles (one description
// request per kind, chained), downloads them in pools of at most 300 files
// with up to two retries of the failed files, downloads an area's missing
// tiles without a description (automatic), checks installed tiles for
// updates page by page and installs them, and fetches the published
// community coverage once per session. Every downloaded tile is installed on
// the utility thread, by unzipping it into its kind's folder or through the
// tile store; installs that find their target file open are queued again
// after a pause, for at most 100 passes.
//
// Reports go to the tiles manager as module 0, install counts to its
// owner's InstallTilesUpdate. One request identifier serves a manual
// download from its first description to its last batch.
//
// Threads: the callers' (configuration and requests), the network worker
// (request callbacks), the utility thread (every install, in memory mode
// too, and the processing signals), the update session's executor (update
// pages) and the pause timer (queues blocked installs again).
//
// Locks: mStateMutex guards the manual-download slot, the download list
// during a retry, the collected updates and the update tasks. It may be
// taken before the base's mRecordsMutex, never after it; no report leaves
// while it is held, so an owner may call back from any report.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/downloads/orv_tiles_manager.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/net/vmh_ijwts_user_interface.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_tile_types.h"

namespace Orvane {

class OrvTileStore;
class OrvTilesFilter;
struct OrvRequestCaller;

// One downloaded tile as the installer receives it.
struct OrvDownloadedTileInfo : OrvDownloadedResourceInfo {
    OrvDownloadedTileInfo() : OrvDownloadedResourceInfo(UNI::String(), kChartTile, kInstall) {}
    ~OrvDownloadedTileInfo() override { delete[] mData; }
    OrvDownloadedTileInfo(const OrvDownloadedTileInfo&) = delete;
    OrvDownloadedTileInfo& operator=(const OrvDownloadedTileInfo&) = delete;

    int mTileType = kTileChartData;
    std::uint32_t mVersion = 0;
    bool mInMemory = false;
    char* mData = nullptr;  // owned, in memory mode
    std::uint32_t mDataSize = 0;
};

// The downloaded published community coverage.
struct OrvDownloadedUGDcoverageInfo : OrvDownloadedResourceInfo {
    OrvDownloadedUGDcoverageInfo(const UNI::String& path, const UNI::String& lastModified)
        : OrvDownloadedResourceInfo(path, kCommunityCoverage, kInstall),
          mLastModified(lastModified) {}
    UNI::String mLastModified;
};

// The POST of one coverage page to the update list of a kind ("qz2", "ugd",
// "s57") at the checked point, with every identification header.
std::unique_ptr<vmh::Net::HttpRequest> CreateHttpRequest(const UNI::String& page,
                                                         const char* urlKind, const UNI::String& x,
                                                         const UNI::String& y);

class OrvTilesManagerPrivate : public OrvDownloadManager {
public:
    using Mask = OrvTilesManager::OrvTilesDownloadMask;
    // Internal mask bits of the batches this part starts itself.
    static constexpr Mask kMaskRetry = 0x20000;
    static constexpr Mask kMaskFirstBatch = 0x40000;
    static constexpr Mask kMaskMapUpdate = 0x80000;  // also the chart kind of a check
    static constexpr Mask kMaskUpdateCommunity = 0x100000;
    static constexpr Mask kMaskUpdateS57 = 0x200000;
    static constexpr Mask kMaskUpdateKinds = 0x380000;

    static constexpr std::uint32_t kFilesPerPool = 300;
    static constexpr std::uint32_t kInstallReportIntervalMs = 1000;
    static constexpr std::int32_t kMaxReschedulePasses = 100;
    static constexpr std::uint32_t kDefaultReschedulePauseMs = 1000;

    static constexpr const char* JSON_TNAME_TAG = "name";
    static constexpr const char* JSON_TSIZE_TAG = "bytes";
    static constexpr const char* JSON_TVERSION_TAG = "version";
    static constexpr const char* QZ2_EXT = ".qz2";
    static constexpr const char* UGD_EXT = ".ugd";
    static constexpr const char* S57_EXT = ".s57";
    static constexpr const char* UGD_SERVER_COVERAGE_IDENTIFIER = "UGD08";
    static constexpr const char* UGD_SERVER_COVERAGE_FILE_NAME = "ugd_server_coverage";
    static constexpr const char* DWNL_TYPE_PARAM_KEY = "dtype";
    static constexpr const char* DWNL_TYPE_PARAM_VAL_AUTO = "auto";
    static constexpr const char* DWNL_TYPE_PARAM_VAL_MANUAL = "manual";
    static constexpr const char* RETRY_PARAM_KEY = "retry";
    static constexpr const char* UPDATE_PARAM_KEY = "isUpdate";

    // The state of one update-list task.
    enum Status : std::int32_t { kPending = 0, kRunning = 1, kDone = 2 };

    // Runs `task` after `delayMs` on a thread of its own choosing; never on
    // the caller's stack. Tests put a manual one in.
    using PauseScheduler = std::function<void(std::uint32_t delayMs, std::function<void()> task)>;

    // The JWT provider is mandatory: it gives the update session.
    OrvTilesManagerPrivate(OrvTilesManager& owner, std::shared_ptr<vmh::IJWTsUserInterface> jwt,
                           bool downloadInMemory, bool useSingleInstall);
    ~OrvTilesManagerPrivate() override;

    DWNLMGR_STATUS_CODE Configure(const UNI::String& bundleName, const UNI::String& bundleVersion,
                                  const UNI::String& language, const UNI::String& applicationToken,
                                  const UNI::String& destinationFolder,
                                  const OrvTilesManager::TMGR_NetworkServers& servers,
                                  const std::vector<std::uint32_t>& applicationRegions,
                                  const OrvTilesManager::Pagination& pagination,
                                  DWNLMGR_USER_TYPE userType, const UNI::String& tilesListPath);
    void SetUserType(DWNLMGR_USER_TYPE type);

    OrvRequestReceipt RequestAreaTiles(std::int32_t requestId, const OrvGeoPoint& lowerLeft,
                                       const OrvGeoPoint& upperRight, Mask mask);
    // The mask is not looked at: the three kinds are always checked.
    OrvRequestReceipt CheckUpdates(std::int32_t requestId, const OrvGeoPoint& point, Mask mask);
    OrvRequestReceipt Update(std::int32_t requestId, bool install);
    // Aborts the pages of the running check; each then completes aborted.
    void AbortUpdate();
    void AbortAllRequests() override;

    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<DWNLMGR_STATUS_CODE>& codes) override;
    void StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) override;
    void ProgressUpdate(std::int32_t requestId, std::uint64_t done, std::uint64_t total) override;
    void HandleDownloadedFile(OrvDownloadedResourceInfo* resource) override;
    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE type) override;
    void HandleProcessingEndedSignal() override;

    // Seams and settings; set before Configure.
    void SetTileStoreForTests(std::shared_ptr<OrvTileStore> store);
    void SetPauseSchedulerForTests(PauseScheduler scheduler);
    // The pause before blocked installs are tried again (1 s unless set).
    void SetReschedulePauseMs(std::uint32_t pauseMs);
    // A whole-transfer time-out of the tile downloads in seconds (0: the
    // request's default).
    void SetTransferTimeoutS(std::int32_t seconds) { mTransferTimeoutS = seconds; }
    OrvTilesFilter& Filter() { return *mFilter; }

    // The answer readers, for tests and fuzzing. `Parse` reads the "list"
    // array of an answer into descriptors of the kind; names that are not
    // tile names are skipped. `family` empty: both families.
    static bool ParseTilesDescription(const std::string& answer, OrvRequestType type,
                                      const UNI::String& family,
                                      std::vector<OrvTileDescriptor>& tiles,
                                      std::uint64_t& totalBytes);
    static bool ParseTilesCheckUpdates(const std::string& answer, int kind,
                                       const UNI::String& family,
                                       std::vector<OrvTileDescriptor>& tiles,
                                       std::uint64_t& totalBytes, std::uint32_t& count);
    static void MergeDownloadLists(std::vector<OrvTileDescriptor>& first,
                                   std::vector<OrvTileDescriptor>& second,
                                   std::vector<OrvTileDescriptor>& merged,
                                   std::uint64_t& totalBytes, bool appendRest);
    // Kind and name of a tile download address; false when either is
    // missing (kind 0, empty name). A name that is not a tile name counts as
    // missing.
    static bool GetTileDetailsFromURL(const UNI::String& url, UNI::String& name, int& kind);
    // "T08" or "T32" followed by five characters of the tile-name set.
    static bool IsTileName(const UNI::String& name);
    // Whole minutes from 25 October 2011 00:00 to the date.
    static std::uint32_t GetVersion(const Velmarsh::UTL::DateTime& date);
    static std::uint32_t GetTimeNowVersion();

private:
    using DescriptorList = std::vector<OrvTileDescriptor>;
    // A page of the update check: its task and its state.
    struct UpdateTask {
        std::unique_ptr<vmh::Net::NetworkManager::Task> task;
        Status status = kPending;
    };
    class PauseTimer;

    // Network manager notices and callbacks (context: this part).
    static void RequestStartedCb(void* self, std::int32_t requestId);
    static void RequestAbortedCb(void* self, std::int32_t requestId);
    static void RequestCompleteCb(void* self, std::int32_t requestId);
    static bool SingleConnectionDoneCb(OrvRequestCaller& caller, int status, const char* url);
    static bool SingleConnectionFailCb(OrvRequestCaller& caller, int code, const char* url);
    static bool DownloadConnectionDoneCb(OrvRequestCaller& caller, int status, const char* url);
    static bool DownloadConnectionFailCb(OrvRequestCaller& caller, int code, const char* url);
    static bool PublishedUGDcoverageDownloadConnectionEstablishedCb(OrvRequestCaller& caller,
                                                                    int status, const char* url);
    static bool PublishedUGDcoverageDownloadConnectionFailedCb(OrvRequestCaller& caller, int code,
                                                               const char* url);

    OrvRequestReceipt RequestTilesDescription(std::int32_t requestId, const OrvGeoPoint& lowerLeft,
                                              const OrvGeoPoint& upperRight, OrvRequestType type,
                                              Mask mask);
    void DescriptionRequestCompleted(OrvRequestRecord& record);
    OrvRequestReceipt RequestManualDownload(std::int32_t requestId, DescriptorList& list,
                                            std::uint64_t totalBytes, Mask mask);
    OrvRequestReceipt RequestAutomaticDownload(std::int32_t requestId, Mask mask,
                                               std::vector<UNI::String>& chart,
                                               std::vector<UNI::String>& community,
                                               std::vector<UNI::String>& s57);
    OrvNetworkRequest* GetDownloadRequestForTile(const UNI::String& name, int kind,
                                                 std::uint32_t version, bool automatic, bool retry,
                                                 bool update);
    void DownloadRequestCompleted(OrvRequestRecord& record);
    void NotifyDownloadError(const OrvRequestRecord& record);
    void RequestPublishedUGDcoverageDownload();
    void InstallDownloadedTile(OrvDownloadedTileInfo& tile);
    void InstallDownloadedPublishedUGDcoverage(const OrvDownloadedUGDcoverageInfo& info);
    void InstalledTile(const UNI::String& name, int kind);
    void RescheduleBlockedTilesInstallation();
    void DeletePartialDownloads();

    UNI::String GetUnzipPathForType(int kind) const;
    UNI::String PartialTilePath(const UNI::String& name, int kind) const;
    UNI::String GetPublishedUGDcoverageDownloadPath(bool partial) const;
    bool SetManualDownloadInProgress(std::int32_t requestId);
    bool IsManualDownloadInProgress();
    void ResetManualDownloadInProgress(std::int32_t requestId);
    void DeleteRequestRecordAndReleaseID(std::int32_t requestId);

    // Update check (the caller holds mStateMutex where the name says NoLock
    // or the comment says so).
    OrvRequestReceipt RequestUpdatesListPaginated(std::int32_t requestId, const OrvGeoPoint& point,
                                                  Mask mask);
    void ExecutePendingRequests();
    // False when the answer is not JSON (it then adds nothing).
    bool ManageSuccessRequest(const std::string& answer, int kind);
    void OnUpdatePageDone(std::uint32_t task, int kind, std::int32_t requestId,
                          const std::string& answer, std::int64_t httpStatus, int result);
    void DiscardUpdatesInfoNoLock();
    std::uint32_t GetNumberOfRequestInProgress() const;

    OrvTilesManager& mOwner;
    std::uint32_t mUpdateTaskCounter = 0;
    std::map<std::uint32_t, std::unique_ptr<UpdateTask>> mUpdateTasks;
    // Answers that finished with no page counted as usable (200 or 304 and
    // JSON); a check that ends without any reports [24].
    std::uint32_t mUsablePages = 0;
    bool mUpdateFailureReported = false;
    std::shared_ptr<vmh::IJWTsUserInterface> mJwt;
    std::unique_ptr<vmh::IJWTsUserInterface::IAuthNetworkSession> mAuthSession;
    UNI::String mUgdFolder;
    UNI::String mS57Folder;
    std::unique_ptr<OrvTilesFilter> mFilter;
    std::shared_ptr<OrvTileStore> mStore;
    std::uint32_t mLastInstallReportMs = 0;
    std::uint32_t mInstalledT08 = 0;
    std::uint32_t mInstalledT32 = 0;
    OrvTilesManager::Pagination mPagination;
    bool mDownloadInMemory;
    bool mUseSingleInstall;
    DescriptorList mDownloadList;
    std::uint64_t mDownloadBytes = 0;
    DescriptorList mUpdatesList;
    std::uint32_t mUpdatesCount = 0;
    std::uint64_t mUpdatesBytes = 0;
    bool mUpdatesReady = false;
    Mask mUpdateMask = 0;
    std::int32_t mManualDownloadId = -1;
    std::atomic<bool> mCoverageUpdatedInSession{false};
    DescriptorList mBlockedInstalls;  // name: the path to install again
    std::int32_t mReschedulePasses = 0;
    std::uint32_t mReschedulePauseMs = kDefaultReschedulePauseMs;
    PauseScheduler mPauseScheduler;
    std::unique_ptr<PauseTimer> mPauseTimer;
    std::int32_t mTransferTimeoutS = 0;
    // Description answers by request, between their done callback and the
    // request's end; the network worker's own.
    std::map<std::int32_t, std::string> mDescriptionAnswers;
    // Set in the destructor: page completions that still arrive do nothing.
    bool mClosing = false;
    OrvMutex mStateMutex;
};

}  // namespace Orvane
