#pragma once
// The chart-products services that the engine start makes and the facade
// reaches, with only the operations the facade calls. The products subsystem
// builds them and registers their creation hooks with the facade; until then
// the facade's references stay null and calls on them are skipped.

#include <cstdint>
#include <memory>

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
};

// Providers and managers the start makes and hands out as they are.
class OrviRegionsFiller {
public:
    virtual ~OrviRegionsFiller() = default;
};
class OrviBasemapDownloader {
public:
    virtual ~OrviBasemapDownloader() = default;
};
class OrviTileUninstallManager {
public:
    virtual ~OrviTileUninstallManager() = default;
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
