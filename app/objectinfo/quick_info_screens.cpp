/*
 * Supplies the shared object-info screens and the plain default list screen, which shows only a
 * count in its title. The setter swaps the instance behind the same slot that the shared accessor
 * reads.
 */
#include "app/objectinfo/quick_info_screens.h"

#include <string>

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
SharedSlot<QuickInfoScreens>& ScreensSlot() {
    static SharedSlot<QuickInfoScreens> slot([] { return std::make_shared<QuickInfoScreens>(); });
    return slot;
}
}  // namespace

std::shared_ptr<host::ViewController> QuickInfoScreens::quickInfoViewController(
    const std::optional<std::vector<std::shared_ptr<OrviItem>>>& objects, ::OrviMercatorPoint) {
    auto screen = std::make_shared<host::ViewController>();
    // An absent list counts as zero and gives "0 objects"; three entries give "3 objects".
    screen->setTitle(std::to_string(objects ? objects->size() : 0) + " objects");
    return screen;
}

QuickInfoScreens& SharedQuickInfoScreens() { return *ScreensSlot().get(); }
void SetQuickInfoScreensForTests(std::shared_ptr<QuickInfoScreens> screens) {
    ScreensSlot().set(std::move(screens));
}

}  // namespace brisel
