/*
 * Both functions go through one slot, built on first use around a maker of the least mediator, so
 * a maker a test installs is in place for later calls.
 */
#include "app/weather/tide_correction_mediator.h"

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
FactorySlot<TideCorrectionMediator>& MediatorSlot() {
    static FactorySlot<TideCorrectionMediator> slot(
        [] { return std::make_shared<TideCorrectionMediator>(); });
    return slot;
}
}  // namespace

std::shared_ptr<TideCorrectionMediator> MakeTideCorrectionMediator() {
    return MediatorSlot().make();
}
void SetTideCorrectionMediatorFactoryForTests(
    std::function<std::shared_ptr<TideCorrectionMediator>()> maker) {
    MediatorSlot().install(std::move(maker));
}

}  // namespace brisel
