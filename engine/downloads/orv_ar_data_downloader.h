#pragma once
// The device's auto-routing data: one ZIP archive ("proute") per route
// network. The auto-routing data service lists the proutes it has
// ("/ar/proutes"); those missing or outdated on the device that lie where
// the user has charts, or in a requested area, are downloaded in parallel
// ("/ar/proutes/download") and installed on the utility thread through
// OrvARDataManager. Installed proutes the service no longer lists are
// removed. Update checks answer a count and a byte size; the updates found
// by the last check are installed on request.
//
// The tiles manager owns it as its module 1 and receives every report.
//
// Busy state: a manual list request, an update check and an update install
// hold the downloader until they end (mRequestInProgress); automatic area
// downloads neither need nor take it.
//
// Threads: the callers' (the tiles manager's), the network worker (every
// transfer and request callback), the utility thread (installs).
//
// Locks: mDescriptionMutex, mRequestsMutex, mInProgressMutex and
// mUpdatesMutex each guard their own members and are never held while
// calling out, except that starting a download takes mRequestsMutex inside
// the base's mRecordsMutex (records first). No report leaves while any of
// them is held.

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/downloads/orv_tiles_manager.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

struct OrvRequestCaller;

class OrvARDataDownloader : public OrvDownloadManager {
public:
    // Kinds of this downloader's records.
    static constexpr OrvRequestType kListForDownload = 1;
    static constexpr OrvRequestType kListForUpdateCheck = 9;
    static constexpr OrvRequestType kAreaDownload = 22;     // no outdated proutes
    static constexpr OrvRequestType kUpdatesDownload = 23;  // outdated ones too; retried
    // How a list request's result is used (its record's mDownloadMask).
    static constexpr std::uint32_t kMaskLimitToArea = 0x20000;
    static constexpr std::uint32_t kMaskIncludeOutdated = 0x40000;
    // Passes of re-installing files whose network was in use, after which
    // they stay where they are.
    static constexpr int kMaxReschedulePasses = 100;
    // A transfer that moves no byte for this long fails as timed out.
    static constexpr std::int32_t kDefaultStallTimeoutS = 60;

    struct OrvARresourceInfo {
        UNI::String mName;  // the file name the service gives
        std::int32_t mResourceType = OrvDownloadedResourceInfo::kAutoroutingData;
        Velmarsh::UTL::DateTime mLastUpdate{0UL};  // UTC; 1970-01-01 when unknown
        std::uint32_t mSize = 0;
        std::uint32_t mPending = 0;  // 1 while chosen and not arrived
        OrvGeoRect mBoundingBox;
    };

    // A downloaded or blocked proute as the utility thread receives it; the
    // path is the file's full path.
    struct OrvDownloadedProuteInfo : OrvDownloadedResourceInfo {
        OrvDownloadedProuteInfo(const UNI::String& path, std::int32_t operation,
                                const OrvARresourceInfo& proute)
            : OrvDownloadedResourceInfo(path, kAutoroutingData, operation),
              mLastUpdate(proute.mLastUpdate),
              mSize(proute.mSize),
              mBoundingBox(proute.mBoundingBox) {}
        Velmarsh::UTL::DateTime mLastUpdate;
        std::uint32_t mSize = 0;
        OrvGeoRect mBoundingBox;
    };

    // Registers the embedded data folder as the (unnamed) auto-routing data
    // set every later call names.
    explicit OrvARDataDownloader(OrvTilesManager& tilesManager);
    ~OrvARDataDownloader() override;

    // `destinationFolder`: the tiles manager's folder followed by
    // "tmp_ar_data/". The base's first invalid argument gives its code; an
    // empty token eAPPTOKEN_INVALID.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& bundleName, const UNI::String& bundleVersion,
                                  const UNI::String& language, const UNI::String& serverAddress,
                                  const UNI::String& applicationToken,
                                  const UNI::String& destinationFolder);
    // Seconds without progress after which a transfer fails; for later
    // transfers.
    void SetStallTimeoutS(std::int32_t seconds);

    OrvRequestReceipt DownloadProutes(std::int32_t id, bool includeOutdated);
    OrvRequestReceipt DownloadAreaProutes(std::int32_t id, const OrvGeoPoint& lowerLeft,
                                          const OrvGeoPoint& upperRight,
                                          OrvTilesManager::OrvTilesDownloadMask mask);
    OrvRequestReceipt CheckUpdates(std::int32_t id);
    OrvRequestReceipt Update(std::int32_t id, bool install);

    bool IsProutesDescriptionReceived() const;
    bool GetUpdatesInfo(std::list<OrvARresourceInfo>& updates) const;
    void SaveUpdatesInfo(const std::list<OrvARresourceInfo>& updates);
    void DiscardUpdatesInfo();
    static std::uint32_t CalculateTotalBytesToDownload(const std::list<OrvARresourceInfo>& list);
    bool CheckAndSetRequestInProgressIfNot(std::int32_t id);
    void ResetRequestInProgress(std::int32_t id);
    void ManageRequestEnded(std::int32_t id);
    void InstallUpdate(std::int32_t resourceType, const UNI::String& path,
                       const std::vector<UNI::String>& files, DWNLMGR_INSTALL_STATUS status);
    void NotifyStatusUpdate(std::int32_t id, DWNLMGR_REQUEST_STATUS status);

    // Reads a proutes list: false when the text is not a JSON object whose
    // "proutes" is an array (an error object is no list; an empty array
    // is). Elements whose name is no plain file name (a "/", "\" or "..")
    // are skipped: the name becomes a path.
    static bool ParseProutesDescription(const std::string& answer,
                                        std::list<OrvARresourceInfo>& proutes);

    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<DWNLMGR_STATUS_CODE>& codes) override;
    void StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) override;
    void ProgressUpdate(std::int32_t requestId, std::uint64_t downloadedBytes,
                        std::uint64_t totalBytes) override;
    void HandleDownloadedFile(OrvDownloadedResourceInfo* resource) override;
    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE) override {}
    void HandleProcessingEndedSignal() override;

private:
    using IndexMap = std::map<int, OrvARresourceInfo>;

    static void RequestCompleteCb(void* context, std::int32_t id);
    static void RequestAbortedCb(void* context, std::int32_t id);
    static void RequestStartedCb(void* context, std::int32_t id);
    static bool ProutesListRequestDoneCb(OrvRequestCaller& caller, int status, const char* url);
    static bool ProutesListRequestFailCb(OrvRequestCaller& caller, int code, const char* url);
    static bool DownloadConnectionDoneCb(OrvRequestCaller& caller, int status, const char* url);
    static bool DownloadConnectionFailCb(OrvRequestCaller& caller, int code, const char* url);

    OrvRequestReceipt RequestProutesDescription(std::int32_t id, OrvRequestType type,
                                                bool limitToArea, bool includeOutdated,
                                                const OrvGeoPoint& lowerLeft,
                                                const OrvGeoPoint& upperRight);
    std::list<OrvARresourceInfo> SelectPRoutesToDownload(bool limitToArea, bool includeOutdated,
                                                         const OrvGeoPoint& lowerLeft,
                                                         const OrvGeoPoint& upperRight);
    OrvRequestReceipt StartProutesDownload(OrvRequestType type, std::int32_t id,
                                           const std::list<OrvARresourceInfo>& proutes, bool retry);
    OrvNetworkRequest* GetDownloadRequest(int index, const OrvARresourceInfo& proute);
    void CheckPRoutesToUninstall();
    void NotifyDownloadError(const OrvRequestRecord& record);
    void CompleteList(const OrvRequestRecord& record);
    void CompleteDownload(const OrvRequestRecord& record);

    void SetRequestToDownloadPRoutes(std::int32_t id, const IndexMap& proutes);
    OrvARresourceInfo GetDownloadingProute(std::int32_t id, int index) const;
    void SetProuteDownloadedForRequest(std::int32_t id, int index);
    std::list<OrvARresourceInfo> GetRequestToDownloadPRoutes(std::int32_t id) const;
    void ClearRequestToDownloadPRoutes(std::int32_t id);
    UNI::String PartialPath(const OrvARresourceInfo& proute) const;
    std::string TakeAnswer(std::int32_t id);

    OrvTilesManager& mTilesManager;
    mutable OrvMutex mDescriptionMutex;  // guards mDescriptionReceived and mProutes
    bool mDescriptionReceived = false;
    std::list<OrvARresourceInfo> mProutes;
    mutable OrvMutex mRequestsMutex;  // guards mRequestProutes
    std::map<std::int32_t, IndexMap> mRequestProutes;
    // Utility thread only.
    std::list<OrvDownloadedProuteInfo> mBlockedProutes;
    int mRescheduleCount = 0;
    mutable OrvMutex mInProgressMutex;  // guards mRequestInProgress
    std::int32_t mRequestInProgress = -1;
    mutable OrvMutex mUpdatesMutex;  // guards mUpdatesInfo
    std::list<OrvARresourceInfo> mUpdatesInfo;
    mutable OrvMutex mAnswersMutex;                // guards mAnswers
    std::map<std::int32_t, std::string> mAnswers;  // list answers until their request ends
    std::atomic<std::int32_t> mStallTimeoutS{kDefaultStallTimeoutS};
};

}  // namespace Orvane
