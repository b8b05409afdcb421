/*
 * Builds the route list and route details screens through a replaceable set of makers. One
 * process-wide set starts with the default makers; callers read it through a const reference, and
 * tests swap its entries. The list screen shows a count taken from the route manager, while the
 * details screen keeps the route and delegates it is given.
 */
#include "app/routes/route_screens.h"

#include <string>
#include <utility>

#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/ui/host_label.h"
#include "host/view/host_color.h"

namespace brisel {
namespace {

RouteScreenMakers DefaultMakers() {
    RouteScreenMakers makers;
    makers.routeList = [] { return std::make_shared<RouteListTableViewController>(); };
    makers.routeDetails = [](std::shared_ptr<OrviItem> route,
                             std::weak_ptr<RouteOverlayController> delegate,
                             std::weak_ptr<SearchViewControllerDelegate> search) {
        return std::make_shared<RouteDetailsViewController>(std::move(route), std::move(delegate),
                                                            std::move(search));
    };
    return makers;
}

RouteScreenMakers& Makers() {
    static RouteScreenMakers makers = DefaultMakers();
    return makers;
}

}  // namespace

RouteListTableViewController::RouteListTableViewController() {
    // The count is read once, here, so routes added later leave the label unchanged; without a
    // manager the member keeps its initial value.
    if (const auto manager = Quenmar::getRouteManagerIstance()) {
        routeCount_ = manager->getRouteCount();
    }
    setTitle("Routes");
    auto label = std::make_shared<host::Label>(host::Rect(16, 16, 288, 24));
    // Only 1 is singular: a count of 0 reads "0 routes".
    label->setText(std::to_string(routeCount_) + (routeCount_ == 1 ? " route" : " routes"));
    view()->setBackgroundColor(host::Color::whiteColor());
    view()->addSubview(label);
}

RouteDetailsViewController::RouteDetailsViewController(
    std::shared_ptr<OrviItem> route, std::weak_ptr<RouteOverlayController> delegate,
    std::weak_ptr<SearchViewControllerDelegate> searchDelegate)
    : route_(std::move(route)),
      delegate_(std::move(delegate)),
      searchDelegate_(std::move(searchDelegate)) {
    setTitle("Route");
    view()->setBackgroundColor(host::Color::whiteColor());
}

const RouteScreenMakers& RouteScreens() { return Makers(); }

void SetRouteScreensForTests(RouteScreenMakers makers) {
    RouteScreenMakers defaults = DefaultMakers();
    // An empty maker falls back to its default, so neither entry is left uncallable, and passing
    // both empty undoes an earlier replacement.
    Makers().routeList = makers.routeList ? std::move(makers.routeList) : defaults.routeList;
    Makers().routeDetails =
        makers.routeDetails ? std::move(makers.routeDetails) : defaults.routeDetails;
}

}  // namespace brisel
