#pragma once

#include <memory>

#include "engine/features/orvi_item.h"

// Told when the user taps an icon of a points-of-interest overlay: the
// chart screen for its results, the tide-correction flow for the stations
// it offers. Main thread.
namespace brisel {

class POIOverlayControllerDelegate {
public:
    virtual ~POIOverlayControllerDelegate() = default;
    virtual void poiOverlayItemDidSelect(const std::shared_ptr<OrviItem>& item) = 0;
};

}  // namespace brisel
