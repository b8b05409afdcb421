#pragma once
// Removes the installed chart tiles of an area shown on the map (a view
// rectangle, possibly turned) and reports each request's outcome to its
// completion block on the main queue. The uninstall controller does the
// work and publishes the outcomes on the event bus; this class keeps one
// block per request and refreshes the drawing contexts and the map when a
// request ends.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/api/map/orvi_mercator.h"

class TileUninstallController;
namespace orv_bus::Detail {
class OrvSubscriber;
}

class OrviTileUninstallManager {
public:
    // Outcomes a block receives.
    static constexpr std::int32_t kUninstallDone = 0;
    static constexpr std::int32_t kUninstallIncomplete = 1;
    static constexpr std::int32_t kUninstallNotEligible = 2;
    // Pending: a final outcome follows; never given to a block.
    static constexpr std::int32_t kUninstallIntermediate = 3;
    static constexpr std::int32_t kUninstallFileBlocked = 4;
    static constexpr std::int32_t kUninstallOtherError = 5;
    using Completion = std::function<void(std::int32_t result)>;

    OrviTileUninstallManager();
    virtual ~OrviTileUninstallManager();
    OrviTileUninstallManager(const OrviTileUninstallManager&) = delete;
    OrviTileUninstallManager& operator=(const OrviTileUninstallManager&) = delete;

    // Main thread. Starts the removal; `completion` is called once, on the
    // main queue, with the final outcome. A block kept under the same
    // request id is replaced.
    virtual void UninstallByArea(const OrviMercatorPoint& lowerLeft,
                                 const OrviMercatorPoint& upperRight, float heading,
                                 Completion completion);
    // The outcome of a request, from the bus's delivery thread.
    void uninstallDidCompleteWithError(std::int32_t code, std::int32_t requestId);

    // Requests waiting for their outcome (main thread).
    std::size_t pendingRequests() const { return mRequests->size(); }

private:
    std::unique_ptr<TileUninstallController> mUninstallController;
    // Read and changed on the main queue only; shared with the queued work
    // so that an outcome arriving after the manager went finds it alive.
    std::shared_ptr<std::map<std::int32_t, Completion>> mRequests;
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> mSubscriber;
};
