#pragma once
// Downloads the terrain tiles (".tdm" files of the installed terrain data
// sets) that an area lacks, from the terrain service path "ski/" of the
// server, and installs each arrived tile through the terrain data manager on
// the utility thread. The owner derives from it and hears, per request,
// DOWNLOAD_STARTED, install counts at most once a second while tiles install
// (RUNNING) and once after the last (FINISHED), an error list when tiles did
// not arrive, then DOWNLOAD_ENDED or DOWNLOAD_ABORTED. A new area request
// aborts the terrain requests still running.
//
// The service binds the application token to the tile URL's query, so it
// travels there: the transfer always goes over https, the token comes from
// the configuration only, and neither the URL nor the token is logged. Every
// value of the URL is percent-encoded; reading an answered URL back undoes
// the encoding.

#include <cstdint>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_dam_manager.h"

class OrvAuthorizedNetworkRequest;

// One arrived tile, as the utility thread receives it.
struct OrvDownloadedDamTileInfo : Orvane::OrvDownloadedResourceInfo {
    bool mInMemory = false;
    char* mMemoryBuffer = nullptr;  // not used: tiles kept in memory are not installed
    std::uint64_t mBufferSize = 0;
    Orvane::OrvDamManager::TileInfo mTile;
};

namespace Orvane {

class OrvDamTilesManager : public OrvDownloadManager {
public:
    using OrvDamTilesDownloadMask = std::uint32_t;  // accepted, not used
    static constexpr OrvRequestType kTerrainRequestType = 11;
    static constexpr const char* kSkiPath = "ski/";
    static constexpr const char* kTileExt = ".tdm";
    // Install notices while tiles install come at most this often.
    static constexpr std::uint32_t kInstallNoticeIntervalMs = 1000;

    // skiMode: tile URLs use "ski/"; without it no URL is built and no answer
    // recognised. downloadInMemory: answers stay in memory and nothing is
    // installed.
    OrvDamTilesManager(bool skiMode, bool downloadInMemory);
    ~OrvDamTilesManager() override;

    // 0 when configured; BasicConfigure's code, 5 (no application regions
    // without ski mode) or 9 (no token) otherwise.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& bundleName, const UNI::String& bundleVersion,
                                  const UNI::String& language, const UNI::String& applicationToken,
                                  const UNI::String& destinationFolder,
                                  const UNI::String& serverAddress,
                                  const OrvList<std::uint32_t>& appRegions,
                                  DWNLMGR_USER_TYPE userType);
    // (-1, 12, 2) unconfigured, (-1, 17, 2) when no tile of the area is
    // missing, else the request's identifier with 13.
    OrvRequestReceipt RequestAreaTiles(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                                       OrvDamTilesDownloadMask mask);
    OrvRequestReceipt RequestAutomaticDownload(const std::vector<OrvDamManager::TileInfo>& tiles);

    // Owned by the caller; null when no URL can be built.
    OrvAuthorizedNetworkRequest* GetDownloadRequest(const OrvDamManager::TileInfo& tile) const;
    UNI::String GetDownloadURL(const UNI::String& name, const UNI::String& dataSet) const;
    // The tile name and data set of an answered URL (https or not); false
    // without ski mode, when the URL is not a tile URL of this server, or
    // when either value is not a plain file name.
    bool GetTileInfoFromURL(const UNI::String& url, UNI::String& name, UNI::String& dataSet) const;

    // For an owner that installs tiles itself: counts one and sends a
    // RUNNING notice when due.
    void InstalledDamTile();
    // Sends the count now; status RUNNING with nothing counted sends nothing.
    void NotifyInstallUpdate(DWNLMGR_INSTALL_STATUS status);
    void NotifyDownloadError(const OrvRequestRecord& record);
    void LogRequestEvent(int, int, OrvRequestType) {}

    // Tiles installed since the previous notice; on the utility thread
    // (RUNNING, FINISHED) or the caller's (NotifyInstallUpdate).
    virtual void InstallUpdate(std::uint32_t installedCount, DWNLMGR_DOWNLOAD_TYPE type,
                               DWNLMGR_INSTALL_STATUS status) = 0;

    void HandleDownloadedFile(OrvDownloadedResourceInfo* info) override;
    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE type) override;
    void HandleProcessingEndedSignal() override;

private:
    static void RequestStartedCb(void* self, std::int32_t requestId);
    static void RequestCompleteCb(void* self, std::int32_t requestId);
    static void RequestAbortedInQueueCb(void* self, std::int32_t requestId);
    static bool DownloadConnectionDoneCb(OrvRequestCaller& caller, int httpStatus, const char* url);
    static bool DownloadConnectionFailCb(OrvRequestCaller& caller, int transferError,
                                         const char* url);
    UNI::String PartPath(const UNI::String& name) const;
    UNI::String TilePath(const UNI::String& name) const;
    void CountInstall();

    bool mSkiMode;
    OrvList<std::uint32_t> mAppRegions;
    std::uint32_t mLastInstallNotice;
    std::uint32_t mInstalledCount = 0;
    bool mDownloadInMemory;
};

}  // namespace Orvane
