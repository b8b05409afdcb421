#pragma once
// The chart-products services that the engine start makes and the facade
// reaches, with only the operations the facade calls. The products subsystem
// builds them and registers their creation hooks with the facade; until then
// the facade's references stay null and calls on them are skipped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct OrviMercatorPoint;

// Told by the tiles manager of tiles-module installs (the context manager).
class OrviChartInstallerDelegate {
public:
    virtual ~OrviChartInstallerDelegate() = default;
    virtual void chartInstallerDidReceiveInstallPending() = 0;
    virtual void chartInstallerDidReceiveInstallFinish() = 0;
};

class OrviTilesManager {
public:
    virtual ~OrviTilesManager() = default;
    // Held weakly: the delegate outlives nothing of the tiles manager.
    virtual void setInstallerDelegate(std::weak_ptr<OrviChartInstallerDelegate> delegate) = 0;

    // What the chart screen asks. The plain manager downloads nothing, so
    // there is nothing to resume, no tiled image of any layer is installed
    // and no overlay is eligible anywhere.
    virtual void resume() {}
    // A bit mask of the tiled images of `layer` installed anywhere.
    virtual std::int64_t getTpgsInstalledInAllWorldForLayer(std::int32_t /*layer*/) { return 0; }
    // A bit mask of the overlays of `layer` that may be downloaded for the area.
    virtual std::int64_t getEligibleOverlay(std::int32_t /*layer*/,
                                            const OrviMercatorPoint& /*lowerLeft*/,
                                            const OrviMercatorPoint& /*upperRight*/) {
        return 0;
    }
};

// Providers and managers the start makes and hands out as they are.
class OrviRegionsFiller {
public:
    virtual ~OrviRegionsFiller() = default;
    // The region answers the region filter passes on; without regions data
    // no point is in any set, no region has a centre and none is visible.
    virtual bool geoPointContainedInSet(const OrviMercatorPoint& point,
                                        std::int32_t regionSet) const;
    virtual bool centerForRegion(std::int32_t region, OrviMercatorPoint& centre) const;
    // Region kind ("kRegionStandard", "kRegionBasic") to the codes of the
    // regions visible on the chart.
    virtual std::map<std::string, std::vector<std::int32_t>> visibleRegions() const { return {}; }
};
class OrviBasemapDownloader {
public:
    virtual ~OrviBasemapDownloader() = default;
};
class OrviTileUninstallManager {
public:
    // The results an uninstall reports.
    static constexpr std::int32_t kUninstallDone = 0;
    static constexpr std::int32_t kUninstallIncomplete = 1;
    static constexpr std::int32_t kUninstallNotEligible = 2;
    // The uninstaller retries: a final result follows.
    static constexpr std::int32_t kUninstallIntermediate = 3;
    static constexpr std::int32_t kUninstallFileBlocked = 4;
    static constexpr std::int32_t kUninstallOtherError = 5;
    using Completion = std::function<void(std::int32_t result)>;

    virtual ~OrviTileUninstallManager() = default;
    // Uninstalls the chart tiles of the area on the engine's worker and
    // calls `completion` on the main queue with each result, intermediate
    // ones first. The plain uninstaller knows no installed tile: its one
    // answer is "not eligible".
    virtual void UninstallByArea(const OrviMercatorPoint& lowerLeft,
                                 const OrviMercatorPoint& upperRight, float heading,
                                 Completion completion);
};
class OrviPPDownloader {
public:
    virtual ~OrviPPDownloader() = default;
};
class OrviRegionsTileCoverage {
public:
    virtual ~OrviRegionsTileCoverage() = default;
    // Whether the regions data covers the Mercator point with the special
    // (SPSL) region set; without regions data nothing is covered.
    virtual bool hasSPSLCoverage(std::int32_t /*x*/, std::int32_t /*y*/) const { return false; }
};
