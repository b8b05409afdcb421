#pragma once
// Which regions the data of each top-down overlay covers, from two texts of
// the remote configuration: the regions an overlay does not cover fully, and
// the regions it covers only in part. The tiles manager and the regions
// tile coverage of the programming interface ask it; its controller keeps it
// up to date.
//
// The plain coverage reads neither text: it has no entries, so every region
// counts as fully covered and no region is listed with coverage. Tests
// derive from it to answer otherwise.

#include <memory>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace orv_bus::Detail {
class OrvEventBus;
}

namespace OrvNetwork {

class RegionsTileCoverage {
public:
    RegionsTileCoverage(const UNI::String& noFullCoverageRegions,
                        const UNI::String& partialCoverageRegions);
    virtual ~RegionsTileCoverage() = default;

    // True unless the region is listed as not fully covered by the overlay.
    virtual bool HasRegionFullCoverage(const UNI::String& regionCode,
                                       const UNI::String& overlayExtension) const;
    // Whether a region of the subset has coverage of the overlay.
    virtual bool CheckRegionsWithCoverage(const UNI::String& overlayExtension,
                                          Orvane::OrvRegionsDataSet::OrvRegionsSubset subset) const;
    // Whether a region of every region (the ALL subset) that meets the
    // rectangle has coverage of the overlay.
    virtual bool CheckAllRegionsWithCoverage(const UNI::String& overlayExtension,
                                             const Orvane::OrvGeoRect& rect) const;

    const UNI::String& NoFullCoverageText() const { return mNoFullCoverage; }
    const UNI::String& PartialCoverageText() const { return mPartialCoverage; }

private:
    UNI::String mNoFullCoverage;
    UNI::String mPartialCoverage;
};

}  // namespace OrvNetwork

namespace mwc {

// Keeps the coverage in step with the remote configuration. The plain
// controller only holds the coverage: the texts it was made from stay.
class RegionsTileCoverageController {
public:
    RegionsTileCoverageController(std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage,
                                  orv_bus::Detail::OrvEventBus* bus);
    const std::shared_ptr<OrvNetwork::RegionsTileCoverage>& Coverage() const { return mCoverage; }

private:
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> mCoverage;
};

}  // namespace mwc
