#pragma once
// Which engine features the user's region subsets narrow: a feature mask
// (bit 0 search, bit 1 download and update, bit 2 quick info and drawing,
// bit 3 auto-routing) and the provider of the region sets. Made once by the
// engine start from the "regionFilter..." parameters; immutable afterwards.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/products/orvi_products_services.h"

class OrviRegionFilter {
public:
    static constexpr std::int32_t kSearch = 1;
    static constexpr std::int32_t kDownloadUpdate = 2;
    static constexpr std::int32_t kQuickInfoAndDraw = 4;
    static constexpr std::int32_t kAutorouting = 8;

    OrviRegionFilter(std::int32_t mask, std::shared_ptr<OrviRegionsFiller> filler)
        : mMask(mask), mFiller(std::move(filler)) {}

    // True when every bit of `mask` is set in the feature mask (so mask 0 is
    // always filtered).
    bool isFeatureFiltered(std::int32_t mask) const { return (mMask & mask) == mask; }
    std::int32_t featureMask() const { return mMask; }
    const std::shared_ptr<OrviRegionsFiller>& regionsFiller() const { return mFiller; }

    // The region questions of the chart screen, answered from the regions
    // filler (none: no point in any set, no centre, nothing visible).
    bool geoPoint(const OrviMercatorPoint& point, std::int32_t containedInSet) const;
    // The region's Mercator centre; (0, 0) for a region without one.
    OrviMercatorPoint getCenterForRegion(std::int32_t region) const;
    // Region kind ("kRegionStandard", "kRegionBasic") to the visible regions.
    std::map<std::string, std::vector<std::int32_t>> getVisibleRegions() const;

private:
    std::int32_t mMask;
    std::shared_ptr<OrviRegionsFiller> mFiller;
};
