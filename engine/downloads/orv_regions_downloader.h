#pragma once
// Keeps the region files current for up to two region groups, each with its
// own folder: group 0 the app's regions, installed through the tile data set
// of its folder; group 1 the regions kept for a chart plotter's card, stored
// under "Regions/" of their folder with a regions cache of their own. A
// download first installs the archives embedded in the app that are newer
// than what is installed (IsEmbedded), then asks the service's "/regions"
// for each group's archive ("RPDs.zip", "RPDs_Plotter.zip") with
// "If-Modified-Since", unpacks a new one into a folder of its own under the
// destination folder and installs its region files. Transfers that fail, or
// answers other than 200, 304, 401, 403 and 404, are retried once; what
// stays missing is reported ([19] a failed transfer, [21] not found, [22]
// refused, [24] otherwise), then DOWNLOAD_ENDED. The owner also hears the
// codes each group-0 archive installed.
//
// One download at a time; the request identifier is always 0. Notices come
// from the network manager's thread (statuses, downloaded archives) and the
// utility thread (embedded archives); no lock is held while one is sent.
//
// A test may put a fake engine in with SetEngineFactory; without one the
// downloader does the work itself.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvNetworkRequest;

// Which regions a folder holds: the app's embedded data, or the files kept
// for chart plotters.
enum ORVNET_REGIONS_GROUP : std::int32_t {
    kRegionsGroupEmbedded = 0,
    kRegionsGroupPlotter = 1,
};

class OrvRegionsDownloader : public OrvDownloadManager {
public:
    using RegionsGroups = std::vector<std::pair<ORVNET_REGIONS_GROUP, UNI::String>>;
    struct Configuration {
        UNI::String appName;
        UNI::String appVersion;
        UNI::String language;
        UNI::String tempFolder;
        UNI::String appToken;
        std::int32_t applicationType = 0;
        UNI::String server;
        RegionsGroups groups;
    };

    class Engine {
    public:
        virtual ~Engine() = default;
        virtual DWNLMGR_STATUS_CODE Configure(const Configuration& configuration) = 0;
        virtual bool SetApplicationToken(const UNI::String& token) = 0;
        virtual OrvRequestReceipt Download() = 0;
        virtual bool GetToUpdateRegionsList(const UNI::String& cardFolder,
                                            ORVNET_REGIONS_GROUP group,
                                            OrvList<OrvPlotterLinkTransferItem>& items,
                                            const UNI::String& regionCode) = 0;
        virtual void Shutdown() = 0;
    };
    using EngineFactory = std::function<std::unique_ptr<Engine>(OrvRegionsDownloader& notices)>;
    // The engine of downloaders made from now on; empty puts the plain one back.
    static void SetEngineFactory(EngineFactory factory);

    OrvRegionsDownloader();
    // Stops the engine's thread first; subclasses call Shutdown in their
    // destructor so that no notice reaches them half destroyed.
    ~OrvRegionsDownloader() override;

    // 0 when configured.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& appName, const UNI::String& appVersion,
                                  const UNI::String& language, const UNI::String& tempFolder,
                                  const UNI::String& appToken, std::int32_t applicationType,
                                  const UNI::String& server, const RegionsGroups& groups);
    bool SetApplicationToken(const UNI::String& token);
    OrvRequestReceipt Download();
    // The transfer items of the group's regions that differ from the card
    // folder's (only `regionCode`'s when it is not empty); false when the
    // group is not configured or the records cannot be compared.
    bool GetToUpdateRegionsList(const UNI::String& cardFolder, ORVNET_REGIONS_GROUP group,
                                OrvList<OrvPlotterLinkTransferItem>& items,
                                const UNI::String& regionCode);
    void Shutdown();

    // Whether the named regions file ships with the app, with its path and date.
    virtual bool IsEmbedded(const UNI::String& /*fileName*/, UNI::String& /*path*/,
                            Velmarsh::UTL::DateTime& /*modified*/) {
        return false;
    }
    virtual void InstallRegionsComplete(const OrvList<UNI::String>& /*codes*/) {}

    static constexpr const char* kRegionsArchiveName = "RPDs.zip";
    static constexpr const char* kPlotterRegionsArchiveName = "RPDs_Plotter.zip";
    static constexpr OrvRequestType kRegionsRequestType = 16;
    static constexpr std::int32_t kConnectionTimeoutS = 20;
    static constexpr std::int32_t kOperationTimeoutS = 45;

    // The archive a download describes to the installer.
    struct RegionsArchiveInfo : OrvDownloadedResourceInfo {
        std::int32_t mGroup = kRegionsGroupEmbedded;
        Velmarsh::UTL::DateTime mDate;  // the archive's last modification
        bool mEmbedded = false;         // the app's copy: kept after installing
    };

    bool GetApplicationToken(UNI::String& token);
    // Installs the archive (network thread for downloads, utility thread
    // for embedded copies) and frees the description.
    void HandleDownloadedFile(OrvDownloadedResourceInfo* info) override;
    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE type) override;
    static UNI::String ArchiveNameOf(std::int32_t group);

private:
    DWNLMGR_STATUS_CODE OwnConfigure(const Configuration& configuration);
    OrvRequestReceipt OwnDownload();
    bool OwnGetToUpdateRegionsList(const UNI::String& cardFolder, ORVNET_REGIONS_GROUP group,
                                   OrvList<OrvPlotterLinkTransferItem>& items,
                                   const UNI::String& regionCode);
    bool CheckAndSetRequestInProgressIfNot();
    void SetNoRequestInProgress();
    bool RequestDownload(std::int32_t requestId, bool retry);
    OrvNetworkRequest* GetDownloadRequest(std::int32_t group, const UNI::String& folder);
    UNI::String GetDownloadPath(std::int32_t group, bool partial) const;
    void TryInstallEmbeddedRegions();
    void NotifyDownloadError(const OrvRequestRecord& record);
    void EndRequest(std::int32_t requestId);
    Velmarsh::UTL::DateTime InstalledDate(std::int32_t group, const UNI::String& folder) const;

    static void RequestStartedCb(void* self, std::int32_t requestId);
    static void RequestCompleteCb(void* self, std::int32_t requestId);
    static void RequestAbortedInQueueCb(void* self, std::int32_t requestId);
    static bool DownloadConnectionDoneCb(OrvRequestCaller& caller, int httpStatus,
                                         const char* data);
    static bool DownloadConnectionFailCb(OrvRequestCaller& caller, int transferError,
                                         const char* data);

    std::unique_ptr<Engine> mEngine;  // a test's fake; none: the work is done here
    OrvMutex mTokenMutex;             // guards mApplicationToken
    OrvMutex mInProgressMutex;        // guards mRequestInProgress
    bool mRequestInProgress = false;
    std::map<std::int32_t, UNI::String> mGroupFolders;  // set by Configure only
    std::int32_t mAppGroup = 0;
    bool mCallbacksRegistered = false;
};

}  // namespace Orvane
