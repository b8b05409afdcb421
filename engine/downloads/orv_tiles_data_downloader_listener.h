#pragma once
// How the tile-data adapter and the overlay image downloaders report to the
// tiles manager: statuses, errors, progress and update counts per module and
// request, overlay coverage sizes and overlay installs. The tiles manager
// implements it; the reporters never own it.

#include <cstdint>
#include <vector>

#include "engine/downloads/orv_download_types.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class ITilesDataDownloaderListener {
public:
    virtual void TilesDataDownloaderStatusUpdate(std::int32_t module, std::int32_t requestId,
                                                 DWNLMGR_REQUEST_STATUS state) = 0;
    virtual void TilesDataDownloaderErrorUpdate(std::int32_t module, std::int32_t requestId,
                                                const std::vector<DWNLMGR_STATUS_CODE>& codes) = 0;
    virtual void TilesDataDownloaderProgressUpdate(std::int32_t module, std::int32_t requestId,
                                                   std::uint64_t downloadedBytes,
                                                   std::uint64_t totalBytes) = 0;
    virtual void TilesDataDownloaderUpdatesInfo(std::int32_t module, std::int32_t requestId,
                                                std::uint64_t updates, std::uint64_t bytes) = 0;
    virtual void NotifyOverlayCoverageInfo(const OrvGeoRect& area, std::uint64_t downloadedBytes,
                                           std::uint64_t toDownloadBytes, std::int32_t module) = 0;
    virtual void NotifyOverlayCoverageInfo(std::int32_t downloadMask, std::uint64_t downloadedBytes,
                                           std::uint64_t toDownloadBytes) = 0;
    virtual void InstallOverlayTilesUpdate(DWNLMGR_INSTALL_STATUS status,
                                           const UNI::String& name) = 0;

protected:
    // Not deleted through this interface.
    ~ITilesDataDownloaderListener() = default;
};

}  // namespace Orvane
