/*
 * Starts the removal of chart tiles in a map rectangle and later hands the outcome to the block
 * stored for that request. The controller returns a request id, under which the block is kept; the
 * outcome comes back through the bus with the same id. The handler updates the contexts at once,
 * then moves to the main queue, where the block is found, removed and called. The map is refreshed
 * after the block has run.
 */
#include "engine/products/orvi_tile_uninstall_manager.h"

#include <utility>
#include <vector>

#include "engine/api/map/orvi_context_action.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/downloads/tile_uninstall_controller.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "host/runloop/host_main_queue.h"

namespace {

// Mercator metres (integers) straight to double: every one is exact there,
// where a detour through single precision moves corners by up to 2 m.
Orvane::OrvGeoPoint Corner(std::int32_t x, std::int32_t y) {
    return Orvane::OrvGeoPoint(static_cast<double>(x), static_cast<double>(y));
}

}  // namespace

OrviTileUninstallManager::OrviTileUninstallManager()
    : mUninstallController(std::make_unique<TileUninstallController>(OrviBus::GetSharedBus())),
      mRequests(std::make_shared<std::map<std::int32_t, Completion>>()),
      mSubscriber(std::make_unique<orv_bus::Detail::OrvSubscriber>(*OrviBus::GetSharedBus())) {
    // The handler captures the bare manager, so the subscription must not outlive it; the
    // destructor ends it explicitly.
    mSubscriber->subscribe<TileUninstallController::sUninstallErrorNotification>(
        [this](const TileUninstallController::sUninstallErrorNotification& event) {
            uninstallDidCompleteWithError(event.errorCode, event.requestId);
        });
}

// The subscription goes first: no handler runs once it is gone.
OrviTileUninstallManager::~OrviTileUninstallManager() { mSubscriber.reset(); }

void OrviTileUninstallManager::UninstallByArea(const OrviMercatorPoint& lowerLeft,
                                               const OrviMercatorPoint& upperRight, float heading,
                                               Completion completion) {
    // Corners run from upper left clockwise: (0,0) and (10,20) give (0,20), (10,20), (10,0),
    // (0,0).
    const std::int32_t id = mUninstallController->UninstallByArea(
        Corner(lowerLeft.x, upperRight.y), Corner(upperRight.x, upperRight.y),
        Corner(upperRight.x, lowerLeft.y), Corner(lowerLeft.x, lowerLeft.y), heading);
    (*mRequests)[id] = std::move(completion);
}

void OrviTileUninstallManager::uninstallDidCompleteWithError(std::int32_t code,
                                                             std::int32_t requestId) {
    // Codes outside 0 to 4 become 5, so 7 and -1 both arrive as kUninstallOtherError.
    const std::int32_t outcome = (code >= 0 && code <= 4) ? code : kUninstallOtherError;
    const bool pending = outcome == kUninstallIntermediate;
    // The contexts hold their tiles back while the removal is pending.
    if (const auto contexts = Quenmar::getContextManagerIstance()) {
        auto action =
            std::make_shared<OrviContextAction>(OrviContextAction::kChartInstallation,
                                                std::vector<OrviContextAction::Parameter>{pending});
        action->setSynch(true);
        contexts->enqueueAction(action);
    }
    // Going through the main queue lets UninstallByArea, which runs there too, store its block
    // before the lookup, even if the outcome arrives very early.
    host::main_queue::post([requests = mRequests, outcome, requestId] {
        const auto found = requests->find(requestId);
        if (found == requests->end() || outcome == kUninstallIntermediate) return;
        Completion completion = std::move(found->second);
        // The entry goes before the call, so a block that starts another removal finds the map
        // already free of its own request.
        requests->erase(found);
        if (completion) completion(outcome);
        if (const auto map = Quenmar::getMapManagerIstance()) {
            map->deleteDBTiles();
            map->emptyZoomCache();
            map->softReDrawAllTile();
        }
    });
}
