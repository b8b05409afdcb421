#include "engine/products/orvi_products_services.h"

#include <utility>

#include "engine/api/map/orvi_mercator.h"
#include "engine/products/orvi_region_filter.h"
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"

bool OrviRegionsFiller::geoPointContainedInSet(const OrviMercatorPoint& /*point*/,
                                               std::int32_t /*regionSet*/) const {
    return false;
}

bool OrviRegionsFiller::centerForRegion(std::int32_t /*region*/,
                                        OrviMercatorPoint& /*centre*/) const {
    return false;
}

void OrviTileUninstallManager::UninstallByArea(const OrviMercatorPoint& /*lowerLeft*/,
                                               const OrviMercatorPoint& /*upperRight*/,
                                               float /*heading*/, Completion completion) {
    if (!completion) return;
    // The answer goes through the worker like a real uninstall, so callers
    // never see it before the call returns.
    host::global_queue::async(host::QueuePriority::Default, [completion = std::move(completion)] {
        host::main_queue::post([completion] { completion(kUninstallNotEligible); });
    });
}

bool OrviRegionFilter::geoPoint(const OrviMercatorPoint& point, std::int32_t containedInSet) const {
    return mFiller && mFiller->geoPointContainedInSet(point, containedInSet);
}

OrviMercatorPoint OrviRegionFilter::getCenterForRegion(std::int32_t region) const {
    OrviMercatorPoint centre{0, 0};
    if (mFiller && !mFiller->centerForRegion(region, centre)) centre = {0, 0};
    return centre;
}

std::map<std::string, std::vector<std::int32_t>> OrviRegionFilter::getVisibleRegions() const {
    return mFiller ? mFiller->visibleRegions() : std::map<std::string, std::vector<std::int32_t>>{};
}
