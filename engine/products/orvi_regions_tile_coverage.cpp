#include "engine/products/orvi_regions_tile_coverage.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/api/map/orvi_remote_configuration_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/downloads/regions_tile_coverage.h"
#include "engine/downloads/topdown_overlay.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace {

std::string RemoteText(const char* key) {
    const auto remote = Quenmar::getRemoteConfigurationManager();
    const std::optional<std::string> value = remote ? remote->getValueForKey(key) : std::nullopt;
    return value.value_or(std::string());
}

}  // namespace

OrviRegionsTileCoverage::OrviRegionsTileCoverage()
    : OrviRegionsTileCoverage(std::make_shared<OrvNetwork::RegionsTileCoverage>(
          RemoteText("no_full_coverage_regions"), RemoteText("partial_coverage_regions"))) {}

OrviRegionsTileCoverage::OrviRegionsTileCoverage(
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage)
    : mRegionsTileCoverage(std::move(coverage)),
      mRegionsTileCoverageController(std::make_unique<mwc::RegionsTileCoverageController>(
          mRegionsTileCoverage, OrviBus::GetSharedBus())) {}

OrviRegionsTileCoverage::~OrviRegionsTileCoverage() = default;

bool OrviRegionsTileCoverage::hasSPSLCoverage(bool allRegions) const {
    if (!mRegionsTileCoverage) return true;
    Orvane::OrvRegionsDataSet regions;
    if (!regions.SetRegionSubSet(allRegions ? Orvane::OrvRegionsDataSet::kAll
                                            : Orvane::OrvRegionsDataSet::kPremium)) {
        return true;
    }
    Orvane::OrvList<UNI::String> codes;
    regions.GetRegionsList(codes);
    UNI::String ext;
    (void)TopdownOverlay::GetOverlayExt(TopdownOverlay::kIndex_SPSL, ext);
    for (const UNI::String& code : codes) {
        if (!mRegionsTileCoverage->HasRegionFullCoverage(code, ext)) return false;
    }
    return true;
}
