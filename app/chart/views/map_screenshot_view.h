#pragma once

#include "host/view/host_view.h"

// A container that shows the engine's map view as a picture: a touch that
// would reach the map inside it reaches the container instead, while other
// views laid over the map (buttons) keep theirs. Main thread.
namespace brisel {

class MapScreenshotView : public host::View {
public:
    using host::View::View;
    host::View* hitTest(host::Point p, const host::Event* event) override;
};

}  // namespace brisel
