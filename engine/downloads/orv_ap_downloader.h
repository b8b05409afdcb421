#pragma once
// The aerial-photo (".ap") packages of one overlay layer, kept up to date
// for the layer's overlay image downloader, its owner. The overlay service
// describes the layer's photos per region ("indexes"); the descriptions are
// cached per region, so that an automatic area request asks the service only
// until every region has been described once. An area's photos that are
// missing or older than the described version are downloaded in one pool of
// parallel transfers and installed into the layer's overlay data set.
//
// Every status and error goes to the owner (StatusUpdatePrivate,
// ErrorUpdatePrivate) with this downloader's own request identifier, after
// mAPMutex is released and never from inside DownloadAPs or AbortRequest.
//
// Threads: the owner's (requests and aborts, several with the owner's
// mutex held) and the network worker (every callback).
//
// Locks: the owner's mutex -> mAPMutex -> the base's mRecordsMutex. The move
// and install of an arrived photo run outside mAPMutex.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/downloads/orv_daz_downloader.h"
#include "engine/downloads/orv_download_manager.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_overlay_types.h"
#include "engine/tiles/orv_tile_overlay.h"

namespace Orvane {

class OverlayCoverage;
class OrvNetworkRequest;
struct OrvRequestCaller;

class OrvAPDownloader : public OrvDownloadManager, public OrvDAZDownloader::IAPDownloader {
public:
    // Kinds of this downloader's records.
    static constexpr OrvRequestType kDescriptionRequest = 2;
    static constexpr OrvRequestType kCoverageRequest = 3;
    static constexpr OrvRequestType kPhotoDownload = 18;

    // The layer's coverage fetch: asked once per process unless it failed.
    enum CoverageState : int { kCoverageIdle = 0, kCoverageRequested = 1, kCoverageReceived = 2 };

    struct APDownloadRequest_t {
        OrvGeoRect area;
        int nextIndex = 0;
        std::map<int, OverlayInfo> photos;  // still to arrive, by pool index
    };

    struct APInfo_st {
        bool upToDate = true;
        OrvGeoRect extent;
        int version = 0;
    };

    // One photo of an indexes answer and the regions it lies in.
    struct DescribedPhoto {
        OverlayInfo info;
        std::vector<UNI::String> regions;
    };

    // `coverage` may be null: the coverage answer then updates nothing.
    OrvAPDownloader(OrvDAZDownloader& owner, const UNI::String& layer,
                    std::shared_ptr<OverlayCoverage> coverage);
    ~OrvAPDownloader() override;

    // `destinationFolder` is the owner's folder followed by "tmp_ap_data/".
    // Always eCONFIG_OK once the callbacks are registered: a refused folder
    // shows as failed transfers.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& bundleName, const UNI::String& bundleVersion,
                                  const UNI::String& language, const UNI::String& serverAddress,
                                  const UNI::String& destinationFolder) override;
    // Brings the area's photos up to date: (-1, eNOTHING_TO_DO) when the
    // cache says they are, (identifier, eREQUEST_OK) for a description or
    // download started, (-1, eREQUEST_REJECTED) when none could be sent.
    // `force` asks the service afresh whatever the cache says.
    OrvRequestReceipt DownloadAPs(const OrvGeoRect& area, bool force) override;
    void RequestTopdownOverlayCoverage() override;
    void AbortRequest(std::int32_t id) override;
    // The caller holds mAPMutex.
    void AbortRequestNoLock(std::int32_t id);
    void AbortAllRequests() override;
    void Shutdown() override;

    CoverageState GetCoverageState() const {
        return static_cast<CoverageState>(mCoverageState.load());
    }
    bool IsCacheValid() const;

    // Reads an indexes answer: false when it is not a JSON object. Photos
    // whose name is no plain file name (a "/", "\" or "..") are skipped:
    // the name becomes a path and an address.
    static bool ParseIndexes(const std::string& answer, std::vector<DescribedPhoto>& photos);

    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<DWNLMGR_STATUS_CODE>& codes) override;
    void StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) override;
    void ProgressUpdate(std::int32_t, std::uint64_t, std::uint64_t) override {}
    void HandleDownloadedFile(OrvDownloadedResourceInfo* resource) override;
    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE) override {}
    void HandleProcessingEndedSignal() override {}

private:
    // What a callback decided under mAPMutex, reported after it.
    struct Reports {
        std::int32_t requestId = -1;
        std::vector<DWNLMGR_REQUEST_STATUS> statuses;
        std::vector<DWNLMGR_STATUS_CODE> errors;
    };

    static void RequestCompleteCb(void* context, std::int32_t id);
    static void RequestAbortedInQueueCb(void* context, std::int32_t id);
    static void RequestStartedCb(void* context, std::int32_t id);
    static bool DescriptionConnectionDoneCb(OrvRequestCaller& caller, int status, const char* url);
    static bool DescriptionConnectionFailCb(OrvRequestCaller& caller, int code, const char* url);
    static bool DownloadConnectionDoneCb(OrvRequestCaller& caller, int status, const char* url);
    static bool DownloadConnectionFailCb(OrvRequestCaller& caller, int code, const char* url);

    // These run with mAPMutex held.
    bool MustPerformDescriptionRequest(const OrvGeoRect& area, std::vector<OverlayInfo>& photos);
    std::int32_t RequestAPsDescription(const std::vector<UNI::String>& regionCodes);
    std::int32_t RequestAPDownload(const APDownloadRequest_t& request, std::int32_t id, bool retry);
    // The caller holds mRecordsMutex as well.
    std::int32_t ExecuteIndexesRequest(const std::vector<UNI::String>& regionCodes,
                                       OrvNetworkRequest*& request);
    OrvNetworkRequest* SetupDownloadRequestForResource(const OverlayInfo& photo, int index);
    void CleanRequestRecord(std::int32_t id);
    void CleanForRequestEnd(std::int32_t id);
    std::vector<OverlayInfo> ParseReceivedDescription(const std::string& answer);
    void ParseReceivedDescriptionForCoverage(const std::string& answer);
    void UpdateAPCache(const std::vector<OverlayInfo>& photos);
    bool FindResourceInDownloadQueue(std::int32_t id, int index, OverlayInfo& photo);
    void RemoveResourceFromDownloadQueue(std::int32_t id, int index);
    void CompleteDescription(const OrvRequestRecord& record, Reports& reports);
    void CompletePhotoDownload(const OrvRequestRecord& record, Reports& reports);

    UNI::String GetPathForResourceDownload(const UNI::String& name, bool partial) const;
    void Send(const Reports& reports);

    OrvDAZDownloader& mOwner;
    UNI::String mLayer;
    OrvTileOverlay mTileOverlay;
    mutable OrvMutex mAPMutex;  // the requests, the cache, the answers, the counter
    std::int32_t mNextIdentifier = 0;
    std::map<std::int32_t, APDownloadRequest_t> mRequests;
    std::map<UNI::String, std::map<UNI::String, APInfo_st>> mAPCache;  // region -> photo
    bool mCacheValid = false;
    // Answers of description and coverage requests, by identifier, until
    // their request completes.
    std::map<std::int32_t, std::string> mAnswers;
    std::atomic<int> mCoverageState{kCoverageIdle};
    std::shared_ptr<OverlayCoverage> mOverlayCoverage;
};

}  // namespace Orvane
