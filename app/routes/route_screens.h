#pragma once

#include <functional>
#include <memory>

#include "host/controller/host_view_controller.h"

// The routes screens the chart screen opens: the list of the stored routes
// and the details of one route. The least screens show the route count and
// the route they were given; the routes UI completes them. The chart screen
// gets them from the makers below, which tests replace. Main thread.
class OrviItem;

namespace brisel {

class RouteOverlayController;
class SearchViewControllerDelegate;

// The stored routes (the engine's route manager).
class RouteListTableViewController : public host::ViewController {
public:
    RouteListTableViewController();
    // The count shown, read when the screen is made.
    std::size_t routeCount() const { return routeCount_; }

private:
    std::size_t routeCount_ = 0;
};

// One route, from the interface file "RouteDetailsViewController", with the
// route overlay as its delegate and a search delegate for its search field.
class RouteDetailsViewController : public host::ViewController {
public:
    static constexpr const char* kNibName = "RouteDetailsViewController";

    RouteDetailsViewController(std::shared_ptr<OrviItem> route,
                               std::weak_ptr<RouteOverlayController> delegate,
                               std::weak_ptr<SearchViewControllerDelegate> searchDelegate);
    const std::shared_ptr<OrviItem>& route() const { return route_; }
    std::shared_ptr<RouteOverlayController> delegate() const { return delegate_.lock(); }
    std::shared_ptr<SearchViewControllerDelegate> searchDelegate() const {
        return searchDelegate_.lock();
    }

private:
    std::shared_ptr<OrviItem> route_;
    std::weak_ptr<RouteOverlayController> delegate_;
    std::weak_ptr<SearchViewControllerDelegate> searchDelegate_;
};

// The makers of the two screens; by default the least screens above.
struct RouteScreenMakers {
    std::function<std::shared_ptr<RouteListTableViewController>()> routeList;
    std::function<std::shared_ptr<RouteDetailsViewController>(
        std::shared_ptr<OrviItem>, std::weak_ptr<RouteOverlayController>,
        std::weak_ptr<SearchViewControllerDelegate>)>
        routeDetails;
};
const RouteScreenMakers& RouteScreens();
// An empty maker keeps the default one; an empty set restores both.
void SetRouteScreensForTests(RouteScreenMakers makers);

}  // namespace brisel
