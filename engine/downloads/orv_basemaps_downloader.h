#pragma once
// The downloader of basemaps. Given region codes it asks the basemaps
// service which basemaps belong to them (POST "/basemaps/info"), drops the
// ones the basemaps cache holds installed, complete and at least as new,
// installs the app's own embedded copies where they are newer than what is
// installed, downloads the rest in one pool ("/basemaps/<name>", retried
// twice for failed transfers), unpacks each archive into a folder of its
// own inside the destination folder and hands that folder to the subclass
// (InstallUpdate with RUNNING), then records the installed files in the
// cache ("basemaps.cache" in the destination folder). When processing ends
// the subclass hears InstallUpdate with FINISHED. It also lists, for the
// plotter link, the installed basemap files a card lacks or has older.
//
// One download at a time; the description and the download share one
// request identifier. Reports, in order: DESCRIPTION_REQUEST_STARTED,
// DESCRIPTION_REQUEST_ENDED, then NOTHING_TO_DOWNLOAD or DOWNLOAD_STARTED
// ... DOWNLOAD_ENDED (errors before the end: 18 some files arrived, 19
// connection, 20 time-out, 21 not found, 22 forbidden, 24 otherwise), or the
// aborted states. A file refused with 401/403/404 leaves the download for
// good; any other status but 200 and 304 is a failed transfer and retried.
//
// Names the service gives become file and folder names in the destination
// folder: only plain file names are taken (no separator, not "." or "..").
//
// Threads: the caller's (Configure, Download, GetToUpdateTilesList), the
// network worker (all request callbacks and reports) and the utility
// thread (unpacking, InstallUpdate, the cache's updates). No lock of the
// downloader is held while a report or hook runs, so the subclass may call
// back (AbortRequest, GetRequestRecordTotalBytes) from any of them. The
// download queue is touched only by the request that holds
// mRequestInProgress.
//
// The interface class's tests put a scripted engine in with
// SetEngineFactory; such an engine takes the place of every public
// operation below, and the downloader itself then runs nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/downloads/orv_basemaps_cache.h"
#include "engine/downloads/orv_download_manager.h"
#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {

class OrvNetworkRequest;
struct OrvRequestCaller;

class OrvBasemapsDownloader : public OrvDownloadManager {
public:
    struct BSDMdownload_NetworkServers {
        UNI::String primary;
        UNI::String secondary;  // the download server; empty: the main one
    };
    struct Configuration {
        UNI::String appName;
        UNI::String appVersion;
        UNI::String appToken;
        UNI::String tempFolder;
        UNI::String installFolder;
        std::int32_t applicationType = 0;  // the application group; 0 is refused
        BSDMdownload_NetworkServers servers;
    };
    // Bit 0: download the basemaps after their description.
    using OrvBasemapsDownloadMask = std::uint32_t;
    static constexpr OrvBasemapsDownloadMask kDownloadAfterDescription = 0x1;

    // Request kinds of the records.
    static constexpr OrvRequestType kDescriptionRequest = 1;
    static constexpr OrvRequestType kDownloadRequest = 19;

    static constexpr const char* JSON_ROOT = "basemaps";
    static constexpr const char* JSON_BASEMAP_NAME = "name";
    static constexpr const char* JSON_BASEMAP_LAST_UPDATE = "last_update";
    static constexpr const char* JSON_BASEMAP_SIZE = "size";
    static constexpr std::int32_t kFileConnectionTimeoutS = 25;

    class Engine {
    public:
        virtual ~Engine() = default;
        virtual DWNLMGR_STATUS_CODE Configure(const Configuration& configuration) = 0;
        virtual OrvRequestReceipt Download(const OrvList<UNI::String>& regionCodes) = 0;
        virtual bool GetToUpdateTilesList(const UNI::String& cardFolder,
                                          OrvList<OrvPlotterLinkTransferItem>& items) = 0;
        virtual void AbortRequest(std::int32_t requestId) = 0;
        virtual std::uint64_t GetRequestRecordTotalBytes(std::int32_t requestId) const = 0;
        virtual void Shutdown() = 0;
    };
    using EngineFactory = std::function<std::unique_ptr<Engine>(OrvBasemapsDownloader& notices)>;
    // The engine of downloaders made from now on; empty lets them do their
    // own work.
    static void SetEngineFactory(EngineFactory factory);

    OrvBasemapsDownloader();
    // Subclasses call Shutdown in their destructor, so that no report or
    // hook reaches them half destroyed.
    ~OrvBasemapsDownloader() override;

    // 0 when configured; else the common configuration's code, 8 for no
    // installation folder, 9 for an empty token, 11 for group 0. The cache
    // is read from the destination folder.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& appName, const UNI::String& appVersion,
                                  const UNI::String& appToken, const UNI::String& tempFolder,
                                  const UNI::String& installFolder, std::int32_t applicationType,
                                  const BSDMdownload_NetworkServers& servers);
    // {id, eREQUEST_OK, 4}; refused: eNOT_CONFIGURED, eNOTHING_TO_DO (no
    // codes, nothing sent) or eREQUEST_REJECTED (a download runs).
    OrvRequestReceipt Download(const OrvList<UNI::String>& regionCodes);
    // Appends, per basemap in name order, the chart-tile, "bp", "bp2" and
    // "psg" files of the installed basemaps that the card's cache lacks or
    // holds older (only basemaps with a chart tile). The card's cache is
    // read, never changed or deleted.
    bool GetToUpdateTilesList(const UNI::String& cardFolder,
                              OrvList<OrvPlotterLinkTransferItem>& items);
    void AbortRequest(std::int32_t requestId);
    std::uint64_t GetRequestRecordTotalBytes(std::int32_t requestId) const;
    void Shutdown();

    // The description's body: {"regions": [codes in order]}.
    static UNI::String GetRegionCodesJSONStr(const OrvList<UNI::String>& regionCodes);
    // The service's answer; false when it is no JSON. Elements without a
    // name or a full date, or with a name that is not a plain file name,
    // are skipped.
    static bool ParseReceivedDescription(const std::string& text,
                                         std::vector<OrvBasemapInfo>& basemaps);
    // Destination folder + name, + "_part" when partial.
    UNI::String GetPathForResourceDownload(const UNI::String& name, bool partial) const;

    void HandleDownloadedFile(OrvDownloadedResourceInfo* resource) override;
    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE /*type*/) override {}
    void HandleProcessingEndedSignal() override;
    // Whether the named basemap ships with the app, with its path and date.
    virtual bool IsEmbedded(const UNI::String& /*fileName*/, UNI::String& /*path*/,
                            Velmarsh::UTL::DateTime& /*modified*/) {
        return false;
    }
    // RUNNING: install the files unpacked in the folder, true when
    // installed. FINISHED (type 0, empty folder): processing ended.
    virtual bool InstallUpdate(std::int32_t /*resourceType*/, const UNI::String& /*folder*/,
                               DWNLMGR_INSTALL_STATUS /*status*/) {
        return false;
    }

protected:
    OrvBasemapsCache& Cache() { return *mCache; }

private:
    OrvRequestReceipt RequestDescription(const OrvList<UNI::String>& regionCodes,
                                         OrvBasemapsDownloadMask mask);
    OrvNetworkRequest* SetupNetworkRequestForDescription(const OrvList<UNI::String>& regionCodes);
    std::int32_t AddResourceToDownloadQueue(const OrvBasemapInfo& basemap);
    bool FindResourceInDownloadQueue(std::int32_t key, OrvBasemapInfo& basemap) const;
    bool RemoveResourceFromDownloadQueue(std::int32_t key);
    // The identifier in use, or -1 when nothing is queued.
    std::int32_t DownloadResources(std::int32_t requestId, bool isRetry);
    OrvNetworkRequest* SetupDownloadRequestForResource(const OrvBasemapInfo& basemap,
                                                       std::int32_t poolIndex);
    void CheckEmbeddedBasemapsBeforeDownload(std::vector<OrvBasemapInfo>& basemaps);
    bool ProcessEmbeddedBasemap(const UNI::String& path, const Velmarsh::UTL::DateTime& date);
    void NotifyDownloadError(const OrvRequestRecord& record);
    void NotifyDownloadEndedWithCode(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state);
    void CleanForRequestEnd(std::int32_t requestId);
    void CleanDownloadPrivateData();
    bool CheckAndSetRequestInProgressIfNot();
    void SetRequestInProgress(bool inProgress);
    void DescriptionCompleted(const OrvRequestRecord& record);
    void DownloadCompleted(const OrvRequestRecord& record);

    static void RequestStartedCb(void* self, std::int32_t requestId);
    static void RequestCompleteCb(void* self, std::int32_t requestId);
    static void RequestAbortedInQueueCb(void* self, std::int32_t requestId);
    static bool DescriptionRequestDoneCb(OrvRequestCaller& caller, int httpStatus, const char* url);
    static bool DescriptionRequestFailCb(OrvRequestCaller& caller, int transferError,
                                         const char* url);
    static bool DownloadConnectionDoneCb(OrvRequestCaller& caller, int httpStatus, const char* url);
    static bool DownloadConnectionFailCb(OrvRequestCaller& caller, int transferError,
                                         const char* url);

    std::unique_ptr<Engine> mEngine;  // a test's; none in the shipped library
    std::map<std::int32_t, OrvBasemapInfo> mDownloadQueue;
    std::int32_t mNextQueueKey = 0;
    // Answers of description requests by identifier; network worker only.
    std::map<std::int32_t, std::string> mDescriptionAnswers;
    UNI::String mDownloadServer;
    mutable OrvMutex mInProgressMutex;  // guards mRequestInProgress
    bool mRequestInProgress = false;
    std::unique_ptr<OrvBasemapsCache> mCache;
    UNI::String mInstallFolder;
    std::int32_t mAppGroup = 0;
};

}  // namespace Orvane
