#include "engine/downloads/regions_tile_coverage.h"

#include <utility>

namespace OrvNetwork {

RegionsTileCoverage::RegionsTileCoverage(const UNI::String& noFullCoverageRegions,
                                         const UNI::String& partialCoverageRegions)
    : mNoFullCoverage(noFullCoverageRegions), mPartialCoverage(partialCoverageRegions) {}

bool RegionsTileCoverage::HasRegionFullCoverage(const UNI::String& /*regionCode*/,
                                                const UNI::String& /*overlayExtension*/) const {
    return true;
}

bool RegionsTileCoverage::CheckRegionsWithCoverage(
    const UNI::String& /*overlayExtension*/,
    Orvane::OrvRegionsDataSet::OrvRegionsSubset /*subset*/) const {
    return false;
}

bool RegionsTileCoverage::CheckAllRegionsWithCoverage(const UNI::String& /*overlayExtension*/,
                                                      const Orvane::OrvGeoRect& /*rect*/) const {
    return false;
}

}  // namespace OrvNetwork

namespace mwc {

RegionsTileCoverageController::RegionsTileCoverageController(
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage,
    orv_bus::Detail::OrvEventBus* /*bus*/)
    : mCoverage(std::move(coverage)) {}

}  // namespace mwc
