#pragma once
// The replay's pin on the chart: an overlay item at the replayed position,
// drawn as a ringed dot. Main thread.

#include "engine/api/map/orvi_overlay_item_view.h"

namespace brisel {

class PlaybackOverlayItemView : public OrviOverlayItemView {
public:
    static constexpr double kSide = 22;
    PlaybackOverlayItemView(const host::Rect& frame, ::OrviMercatorPoint geoPoint);
};

}  // namespace brisel
