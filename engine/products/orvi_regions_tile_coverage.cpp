/*
 * Reads two coverage texts from the remote configuration, builds one shared coverage object from
 * them and answers whether the "spsl" overlay covers a whole region subset. The controller gets
 * that same object, the shared bus and, when a manager is followed, a callback that fetches both
 * texts afresh. The coverage must therefore exist before the controller is made, and both
 * constructors create them in that order.
 */
#include "engine/products/orvi_regions_tile_coverage.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/api/map/orvi_remote_configuration_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/downloads/regions_tile_coverage.h"
#include "engine/downloads/topdown_overlay.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/mwc_remote_config_controller.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace {

using Texts = std::pair<std::string, std::string>;

// The two coverage texts of the remote configuration (empty when missing).
Texts RemoteTexts(const OrviRemoteConfigurationManager* remote) {
    // The first text is the no-full-coverage one, the second the coverage one. Both are plain
    // strings, so swapping them would still compile while reversing their meaning for the
    // RegionsTileCoverage constructor.
    if (remote == nullptr) return {};
    return {remote->getValueForKey(mwc::RemoteConfigController::key_no_full_coverage_regions)
                .value_or(std::string()),
            remote->getValueForKey(mwc::RemoteConfigController::key_coverage_regions)
                .value_or(std::string())};
}

}  // namespace

OrviRegionsTileCoverage::OrviRegionsTileCoverage()
    : OrviRegionsTileCoverage(Quenmar::getRemoteConfigurationManager()) {}

OrviRegionsTileCoverage::OrviRegionsTileCoverage(
    const std::shared_ptr<OrviRemoteConfigurationManager>& remote) {
    const Texts texts = RemoteTexts(remote.get());
    mRegionsTileCoverage =
        std::make_shared<OrvNetwork::RegionsTileCoverage>(texts.first, texts.second);
    // Held weakly, and not looked up through the facade on the bus's
    // thread: the facade's lock may be held by an engine end that waits for
    // this delivery.
    const std::weak_ptr<OrviRemoteConfigurationManager> weak = remote;
    mRegionsTileCoverageController = std::make_unique<mwc::RegionsTileCoverageController>(
        mRegionsTileCoverage, OrviBus::GetSharedBus(), [weak]() -> std::optional<Texts> {
            const auto manager = weak.lock();
            // No value means that the manager is gone; a living manager without the keys gives two
            // empty texts instead.
            if (!manager) return std::nullopt;
            return RemoteTexts(manager.get());
        });
}

OrviRegionsTileCoverage::OrviRegionsTileCoverage(
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage)
    : mRegionsTileCoverage(std::move(coverage)),
      mRegionsTileCoverageController(std::make_unique<mwc::RegionsTileCoverageController>(
          mRegionsTileCoverage, OrviBus::GetSharedBus())) {}

OrviRegionsTileCoverage::~OrviRegionsTileCoverage() = default;

bool OrviRegionsTileCoverage::hasSPSLCoverage(bool allRegions) const {
    // Without a coverage object, or when the subset can't be selected, the answer is yes, as for
    // an empty list.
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
        // One region without full coverage settles the answer, so the remaining codes are not
        // looked up.
        if (!mRegionsTileCoverage->HasRegionFullCoverage(code, ext)) return false;
    }
    return true;
}
