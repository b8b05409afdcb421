#pragma once

#include <functional>
#include <memory>

#include "app/objectinfo/quick_info_manager.h"
#include "engine/api/map/orvi_overlay_controller.h"

// The AIS targets overlay as the chart screen makes it: registered with the
// map and as a real-time quick-info subscriber, otherwise only hidden and
// shown. The least overlay knows no target; the devices screens complete it
// and install their overlay with the maker below. Main thread.
namespace brisel {

class AISOverlayController : public OrviOverlayController, public QuickInfoSubscriber {};

std::shared_ptr<AISOverlayController> MakeAISOverlayController();
void SetAISOverlayFactoryForTests(std::function<std::shared_ptr<AISOverlayController>()> f);

}  // namespace brisel
