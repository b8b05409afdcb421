/*
 * Records a removal request without answering it; the answer waits until the test calls finish().
 */
#include "tests/support/app_fakes/live_layer_fakes.h"

namespace app_fakes {

void FakeLiveLayerEditing::removePointsInTrack(const std::vector<OrviMercatorPoint>& points) {
    removals.push_back(points);
    log.add("removePointsInTrack " + std::to_string(points.size()));
}

}  // namespace app_fakes
