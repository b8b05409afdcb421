/*
 * Makes consoles controllers through one process-wide factory slot, so an installed maker affects
 * later calls to MakeConsolesController. Each controller starts with an empty, zero-sized
 * container view.
 */
#include "app/tracks/consoles_controller.h"

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
FactorySlot<ConsolesController>& ConsolesSlot() {
    static FactorySlot<ConsolesController> slot(
        [] { return std::make_shared<ConsolesController>(); });
    return slot;
}
}  // namespace

ConsolesController::ConsolesController()
    : container_(std::make_shared<host::View>(host::Rect(0, 0, 0, 0))) {}

// Entries keep the order of the calls and are not merged: a subscriber added twice appears twice,
// each time with its own keys.
void ConsolesController::addSubscriber(const std::string& subscriber,
                                       std::vector<std::string> keys) {
    subscriptions_.push_back({subscriber, std::move(keys)});
}

std::shared_ptr<ConsolesController> MakeConsolesController() { return ConsolesSlot().make(); }

void SetConsolesControllerFactoryForTests(std::function<std::shared_ptr<ConsolesController>()> f) {
    ConsolesSlot().install(std::move(f));
}

}  // namespace brisel
