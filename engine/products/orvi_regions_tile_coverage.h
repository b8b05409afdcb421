#pragma once
// Owns the regions tile coverage (which regions each overlay's data covers,
// from the remote configuration) and its controller, made once at engine
// start before the tiles manager, which takes the coverage from it. The
// coverage object stays the same for the engine's life: when the remote
// configuration announces new values, the controller gives it the new
// texts, so every holder sees them.

#include <memory>

namespace OrvNetwork {
class RegionsTileCoverage;
}
namespace mwc {
class RegionsTileCoverageController;
}

class OrviRemoteConfigurationManager;

class OrviRegionsTileCoverage {
public:
    // Reads "no_full_coverage_regions" and "partial_coverage_regions" from
    // the facade's remote configuration (empty when missing).
    OrviRegionsTileCoverage();
    // Reads and follows the values of that manager (none: empty texts, kept).
    explicit OrviRegionsTileCoverage(const std::shared_ptr<OrviRemoteConfigurationManager>& remote);
    // Over a given coverage that nothing updates (tests).
    explicit OrviRegionsTileCoverage(std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage);
    virtual ~OrviRegionsTileCoverage();
    OrviRegionsTileCoverage(const OrviRegionsTileCoverage&) = delete;
    OrviRegionsTileCoverage& operator=(const OrviRegionsTileCoverage&) = delete;

    std::shared_ptr<OrvNetwork::RegionsTileCoverage> get() const { return mRegionsTileCoverage; }
    // Whether the "spsl" overlay fully covers every region of the ALL
    // subset (true) or of the PREMIUM subset (false); yes for no region.
    virtual bool hasSPSLCoverage(bool allRegions) const;

private:
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> mRegionsTileCoverage;
    std::unique_ptr<mwc::RegionsTileCoverageController> mRegionsTileCoverageController;
};
