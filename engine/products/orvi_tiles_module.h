#pragma once
// The library tiles manager as the programming interface's tiles manager
// uses it: it takes the library's notices on the library's threads and
// hands each to its listener on the main queue, values copied. A status
// notice goes to both status methods, the queued handler first and then the
// synchronous callback, on the main queue while the library's thread waits
// (so the library must never send one on the main thread).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/downloads/orv_tiles_manager.h"

// What OrviTilesModule calls, always on the main thread.
class OrviTilesModuleDelegate {
public:
    virtual ~OrviTilesModuleDelegate() = default;
    virtual void tilesModuleDiReceiveProgressUpdate(std::int32_t requestId,
                                                    std::uint64_t downloadedBytes,
                                                    std::uint64_t totalBytes) = 0;
    virtual void tilesModuleDiReceiveStatusUpdate(std::int32_t requestId, std::int32_t state) = 0;
    virtual void tilesModuleStatusUpdateSyncCallback(std::int32_t requestId,
                                                     std::int32_t state) = 0;
    virtual void tilesModuleDiReceiveInstallUpdate(std::uint32_t t08Count, std::uint32_t t32Count,
                                                   std::int32_t downloadType,
                                                   std::int32_t installStatus) = 0;
    virtual void tilesModuleDidReceiveInstallOverlayTilesUpdate(std::int32_t installStatus) = 0;
    virtual void tilesOverlayCoverage(std::uint64_t downloadedBytes, std::uint64_t toDownloadBytes,
                                      std::int32_t mask) = 0;
    virtual void tilesModuleDiReceiveErrorUpdate(std::int32_t requestId,
                                                 std::int32_t errorsMask) = 0;
    virtual void tilesModuleDiReceiveMapUpdates(std::uint64_t updates, std::uint64_t bytes) = 0;
};

class OrviTilesModule final : public Orvane::OrvTilesManager {
public:
    // The listener is not owned; it is told on the main thread only, and
    // forgotten by Shutdown.
    OrviTilesModule(OrviTilesModuleDelegate* listener,
                    std::shared_ptr<vmh::IJWTsUserInterface> tokens, bool keepPartialFiles,
                    bool installThroughInstaller);
    ~OrviTilesModule() override;

    // Forgets the listener, then stops the library (main thread).
    void Shutdown();

    // The library's status codes as one chart error mask.
    static std::int32_t ErrorsMask(const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes);

    void InstallTilesUpdate(std::uint32_t t08Count, std::uint32_t t32Count,
                            Orvane::DWNLMGR_DOWNLOAD_TYPE kind,
                            Orvane::DWNLMGR_INSTALL_STATUS status) override;
    void InstallOverlayTilesUpdate(Orvane::DWNLMGR_INSTALL_STATUS status,
                                   const UNI::String& overlay) override;
    void UpdatesInfoReceived(std::uint64_t updates, std::uint64_t bytes) override;
    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) override;
    void StatusUpdate(std::int32_t requestId, Orvane::DWNLMGR_REQUEST_STATUS state) override;
    void ProgressUpdate(std::int32_t requestId, std::uint64_t downloadedBytes,
                        std::uint64_t totalBytes) override;
    void NotifyOverlayCoverageInfo(std::uint64_t downloadedBytes, std::uint64_t toDownloadBytes,
                                   OrvTilesDownloadMask mask) override;

private:
    // Read and cleared on the main thread only; the posted blocks share it
    // so that a block queued before Shutdown finds no listener afterwards.
    struct Slot {
        OrviTilesModuleDelegate* listener = nullptr;
    };
    std::shared_ptr<Slot> mSlot;
};
