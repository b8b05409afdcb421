// The routes screens opened from the chart (the stored routes, one route's
// details) and closing the menu beside the chart.
#include <memory>

#include "app/chart/chart_view_controller.h"
#include "app/chart/views/main_toolbar.h"
#include "app/routes/route_overlay_controller.h"
#include "app/routes/route_screens.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/ui/orvi_navigation_controller.h"
#include "host/device/host_device.h"

namespace brisel {
namespace {

// The menu button of the main toolbar.
constexpr int kMenuButtonIndex = 2;

}  // namespace

// Also the pad's way into a route's details, since showRouteDetails hands over to it there.
// Without a list screen nothing is presented.
void ChartViewController::showRoutesArchieve() {
    auto list = RouteScreens().routeList();
    if (!list) return;
    auto navigation = std::make_shared<OrviUINavigationController>(list, true);
    navigation->setToolbarHidden(false, false);
    navigation->setReturnToMap(true);
    // Only the pad asks for a form sheet; a phone keeps the navigation controller's own style.
    if (host::Device::Current().IsPad()) {
        navigation->setModalPresentationStyle(host::ModalPresentationStyle::FormSheet);
    }
    present(navigation, true);
}

void ChartViewController::showRouteDetails() {
    if (host::Device::Current().IsPad()) {
        showRoutesArchieve();
        return;
    }
    // This can be null, with no route overlay or no current route. It is passed on as it is, and
    // the screen is skipped only if routeDetails returns nothing.
    const std::shared_ptr<OrviItem> route = route_ ? route_->currentRoute() : nullptr;
    std::weak_ptr<SearchViewControllerDelegate> search;
    // The weak reference lets the details screen call back without keeping the chart alive.
    if (const auto self = weakSelf_.lock()) {
        search = std::static_pointer_cast<SearchViewControllerDelegate>(self);
    }
    auto details = RouteScreens().routeDetails(route, route_, search);
    if (!details) return;
    auto navigation = std::make_shared<OrviUINavigationController>(details, false);
    navigation->setModalPresentationStyle(host::ModalPresentationStyle::PageSheet);
    present(navigation, true);
}

void ChartViewController::dismissMenu() {
    const MainToolbar* toolbar = mainToolbar();
    const auto* menu = toolbar ? toolbar->buttonAtIndex(kMenuButtonIndex) : nullptr;
    // applicationStatusDidChange selects this button from the menu status on a pad only, so a
    // selected button stands for an open menu.
    if (!menu || !menu->isSelected()) return;
    if (const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer())) {
        container->dismissLeftControllerAnimated(false);
    }
}

}  // namespace brisel
