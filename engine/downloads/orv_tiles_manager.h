#pragma once
// The library's tiles manager: chart tiles, overlays and auto-routing data
// of an area downloaded and installed, updates checked and fetched. A
// subclass receives the notices, on the library's threads (never the main
// thread), by overriding the virtual operations.
//
// The requests run in the manager's private part, its engine. The plain
// engine downloads nothing: it never becomes configured, refuses every
// request with eNOT_CONFIGURED and sends no notice. The download library puts
// its engine in with SetEngineFactory, as tests put their fakes.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/downloads/orv_download_types.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/text/orv_identifier.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace OrvNetwork {
class RegionsTileCoverage;
}
namespace vmh {
class IJWTsUserInterface;
}

namespace Orvane {

class OrvTilesManager {
public:
    // Bits of a download mask: what a request downloads or checks.
    using OrvTilesDownloadMask = std::uint32_t;
    static constexpr OrvTilesDownloadMask kMaskManual = 0x1;  // the area's description first
    static constexpr OrvTilesDownloadMask kMaskT32 = 0x2;
    static constexpr OrvTilesDownloadMask kMaskT08 = 0x4;
    static constexpr OrvTilesDownloadMask kMaskChart = 0x8;
    static constexpr OrvTilesDownloadMask kMaskUserGenerated = 0x10;
    static constexpr OrvTilesDownloadMask kMaskS57 = 0x20;
    static constexpr OrvTilesDownloadMask kMaskRelief = 0x100;         // "rls"
    static constexpr OrvTilesDownloadMask kMaskSsm = 0x200;            // "ssm"
    static constexpr OrvTilesDownloadMask kMaskAutorouting = 0x400;    // auto-routing data
    static constexpr OrvTilesDownloadMask kMaskCompanion = 0x800;      // always with 0x400
    static constexpr OrvTilesDownloadMask kMaskSatellite = 0x1000;     // "si"
    static constexpr OrvTilesDownloadMask kMaskDepthShading = 0x8000;  // "fws"

    // The download module that reports.
    enum NETWORK_INTERNAL_MODULE : std::int32_t {
        kModuleTiles = 0,           // the private tiles part
        kModuleAutorouting = 1,     // the auto-routing data downloader
        kModuleOverlayAp = 2,       // the overlay image downloader of layer "ap"
        kModuleAdapterOverlay = 3,  // the adapter's own overlay image downloader
        kModuleTilesData = 6,       // the adapter's tile-data downloads
    };

    struct TMGR_NetworkServers {
        std::array<UNI::String, 3> addresses;
    };
    // Tiles per listing page, listing requests at once.
    struct Pagination {
        std::int32_t maxTilesPerPage = 0;
        std::int32_t maxParallelRequests = 0;
    };
    // Everything Configure was given, as the engine receives it.
    struct Configuration {
        UNI::String appName;
        UNI::String appVersion;
        UNI::String language;
        UNI::String tempFolder;
        UNI::String appToken;
        TMGR_NetworkServers servers;
        std::vector<std::uint32_t> regions;
        Pagination pagination;
        bool regionRestricted = false;
        UNI::String tilesListPath;
    };
    // How the manager was made.
    struct Setup {
        std::shared_ptr<vmh::IJWTsUserInterface> tokens;  // none: no chart-files downloader
        bool keepPartialFiles = false;
        bool installThroughInstaller = true;
    };

    // The private part that runs the requests. It calls the manager's
    // notices from its own threads and stops them in Shutdown.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual DWNLMGR_STATUS_CODE Configure(const Configuration& configuration) = 0;
        virtual OrvRequestReceipt RequestAreaTiles(const OrvGeoPoint& lowerLeft,
                                                   const OrvGeoPoint& upperRight,
                                                   OrvTilesDownloadMask mask) = 0;
        virtual OrvRequestReceipt CheckUpdates(const OrvGeoPoint& point,
                                               OrvTilesDownloadMask mask) = 0;
        virtual OrvRequestReceipt CheckUpdatesSpsl() = 0;
        virtual OrvRequestReceipt Update(bool perform) = 0;
        virtual OrvRequestReceipt DownloadARdata() = 0;
        virtual void GetCoverageInfo(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                                     OrvTilesDownloadMask mask) = 0;
        virtual bool OverlayHasCoverage(const UNI::String& extension, const OrvGeoRect& rect) = 0;
        virtual void SetRegionTilesCoverage(
            std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage) = 0;
        virtual void AbortAllRequests() = 0;
        virtual void Suspend() = 0;
        virtual void Resume() = 0;
        virtual void Shutdown() = 0;
    };
    using EngineFactory =
        std::function<std::unique_ptr<Engine>(OrvTilesManager& notices, const Setup& setup)>;
    // The engine of managers made from now on; an empty factory puts the
    // plain engine back.
    static void SetEngineFactory(EngineFactory factory);

    OrvTilesManager(std::shared_ptr<vmh::IJWTsUserInterface> tokens, bool keepPartialFiles,
                    bool installThroughInstaller);
    // Stops the engine's threads first, so that no notice reaches a
    // subclass already gone: subclasses call Shutdown in their destructor.
    virtual ~OrvTilesManager();
    OrvTilesManager(const OrvTilesManager&) = delete;
    OrvTilesManager& operator=(const OrvTilesManager&) = delete;

    // 0 (eCONFIG_OK) when configured; eAPPREGION_INVALID for no region,
    // eAPPTOKEN_INVALID for no token, otherwise the engine's answer.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& appName, const UNI::String& appVersion,
                                  const UNI::String& language, const UNI::String& tempFolder,
                                  const UNI::String& appToken, const TMGR_NetworkServers& servers,
                                  const OrvList<std::uint32_t>& regions,
                                  const Pagination& pagination, bool regionRestricted,
                                  const UNI::String& tilesListPath);
    OrvRequestReceipt RequestAreaTiles(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                                       OrvTilesDownloadMask mask);
    OrvRequestReceipt CheckUpdates(const OrvGeoPoint& point, OrvTilesDownloadMask mask);
    OrvRequestReceipt CheckUpdatesSpsl();
    OrvRequestReceipt Update(bool perform);
    OrvRequestReceipt DownloadARdata();
    // The sizes arrive as NotifyOverlayCoverageInfo.
    void GetCoverageInfo(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                         OrvTilesDownloadMask mask);
    // Whether the rectangle meets a region of the PREMIUM subset; the mask
    // is not looked at.
    bool IsEligibleForOverlay(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                              OrvTilesDownloadMask mask) const;
    bool OverlayHasCoverage(const UNI::String& extension, const OrvGeoRect& rect);
    void SetRegionTilesCoverage(std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage);
    void AbortAllRequests();
    void Suspend();
    void Resume();
    // Stops the engine's threads; no notice comes afterwards. Once is
    // enough; later calls do nothing.
    void Shutdown();

    // Notices, on the library's threads.
    virtual void InstallTilesUpdate(std::uint32_t /*t08Count*/, std::uint32_t /*t32Count*/,
                                    DWNLMGR_DOWNLOAD_TYPE /*kind*/,
                                    DWNLMGR_INSTALL_STATUS /*status*/) {}
    virtual void InstallOverlayTilesUpdate(DWNLMGR_INSTALL_STATUS /*status*/,
                                           const UNI::String& /*overlay*/) {}
    virtual void InstallPRouteUpdate(DWNLMGR_INSTALL_STATUS /*status*/) {}
    virtual void UpdatesInfoReceived(std::uint64_t /*updates*/, std::uint64_t /*bytes*/) {}
    virtual void ErrorUpdate(std::int32_t /*requestId*/,
                             const std::vector<DWNLMGR_STATUS_CODE>& /*codes*/) {}
    virtual void StatusUpdate(std::int32_t /*requestId*/, DWNLMGR_REQUEST_STATUS /*state*/) {}
    virtual void ProgressUpdate(std::int32_t /*requestId*/, std::uint64_t /*downloadedBytes*/,
                                std::uint64_t /*totalBytes*/) {}
    virtual void NotifyOverlayCoverageInfo(std::uint64_t /*downloadedBytes*/,
                                           std::uint64_t /*toDownloadBytes*/,
                                           OrvTilesDownloadMask /*mask*/) {}

    // What the download modules call on their tiles manager. Identifiers
    // come from the manager's one pool (the smallest freed first, else the
    // next from 0), so that a module's own requests share the identifier
    // space of the manager's. The reports are merged per request; one for an
    // identifier the manager does not know is dropped, and this manager
    // registers no request yet, so it drops them all. Modules call these
    // holding no lock that their own request operations take.
    virtual std::int32_t GetRequestIdentifier();
    virtual void ReleaseRequestIdentifier(std::int32_t identifier);
    virtual void StatusUpdatePrivate(std::int32_t module, std::int32_t requestId,
                                     DWNLMGR_REQUEST_STATUS state);
    virtual void ErrorUpdatePrivate(std::int32_t module, std::int32_t requestId,
                                    const std::vector<DWNLMGR_STATUS_CODE>& codes);
    virtual void ProgressUpdatePrivate(std::int32_t module, std::int32_t requestId,
                                       std::uint64_t downloadedBytes, std::uint64_t totalBytes);
    virtual void UpdatesInfoReceivedPrivate(std::int32_t module, std::int32_t requestId,
                                            std::uint64_t updates, std::uint64_t bytes);
    virtual void NotifyOverlayCoverageInfoPrivate(std::uint64_t downloadedBytes,
                                                  std::uint64_t toDownloadBytes,
                                                  std::int32_t module);

private:
    std::unique_ptr<Engine> mEngine;
    std::mutex mIdentifiersMutex;  // guards mIdentifiers
    OrvIdentifier mIdentifiers;
};

}  // namespace Orvane
