// Search results and points of interest on the chart: the results' pins,
// the chosen result with its balloon, waypoints from the search while a
// route is edited, and centring a point in the part of the chart the panels
// leave visible.
#include <cmath>
#include <sstream>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/panels/container_floating_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_scene.h"

namespace brisel {

namespace {

// The cancel and the delayed perform must use this same name, because a pending request is matched
// by its name and its list key together.
constexpr const char* kShowItemsRequest = "showItems:";
constexpr double kShowResultsDelayS = 1.0;
constexpr double kCentreAfterSelectS = 0.01;
constexpr double kPadCentringS = 0.3;

// The first connected scene decides. With no scene connected the answer is portrait, so callers
// always get a usable orientation.
host::InterfaceOrientation StatusBarOrientation() {
    const auto scenes = host::WindowScene::connectedScenes();
    return scenes.empty() ? host::InterfaceOrientation::Portrait
                          : scenes.front()->statusBarOrientation();
}

bool IsPortrait(host::InterfaceOrientation o) {
    return o == host::InterfaceOrientation::Portrait ||
           o == host::InterfaceOrientation::PortraitUpsideDown;
}

// A delayed `showItems:` is known by the list it shows (its items by
// identity).
host::PerformArgument ListArgument(const std::vector<std::shared_ptr<OrviItem>>& items) {
    // The key is the items' addresses in order, so the same items in another order give another
    // key. The pending block holds its own copy of the list, which keeps those addresses from
    // being reused while it waits.
    std::ostringstream key;
    for (const auto& item : items) key << item.get() << ',';
    return key.str();
}

// Either editing bit is enough, and a missing route overlay counts as not editing.
bool RouteBeingEdited(const RouteOverlayController* route) {
    return route != nullptr &&
           (route->routeMode() & (kRouteModeEditing | kRouteModeAutoEditing)) != 0;
}

}  // namespace

// There are three cases: an empty list clears the pins and the balloon, the list already shown
// only gets its icons reloaded, and a new list replaces the old pins after a delay.
void ChartViewController::searchResultsHighlight(
    const std::vector<std::shared_ptr<OrviItem>>& items) {
    if (items.empty()) {
        // The tiles are thrown away only when the style really changes; clearing results with the
        // style already 0 costs no redraw.
        if (Quenmar::integerParameter("mapStyle", 0) != 0) {
            Quenmar::setParameterValue(host::SettingValue::Integer(0), "mapStyle");
            resetAndRedrawMap();
        }
        balloon_->hideBalloonAnimated(false);
        poi_->enableOverlay = false;
        poi_->removeItemsFromOverlayView();
        return;
    }
    unlinkGps();
    // The comparison is by item identity and order. A match returns before the clearing below, so
    // the selection and the balloon survive a repeated call.
    if (poi_->itemList() == items) {
        poi_->reloadIcons();
        return;
    }
    balloon_->hideBalloonAnimated(false);
    poi_->deselectSelectedItem();
    poi_->removeItemsFromOverlayView();
    poi_->setAutoZoomWithItems(items);
    const host::PerformArgument argument = ListArgument(items);
    // A repeat of the same list drops its pending request first, so the one-second wait starts
    // again instead of the list being shown twice.
    host::cancelPreviousPerformRequests(poi_.get(), kShowItemsRequest, argument);
    // The block must not keep the overlay alive; if the overlay is gone when the delay ends,
    // nothing is shown.
    const std::weak_ptr<POIOverlayController> weak = poi_;
    host::performAfterDelay(poi_.get(), kShowItemsRequest, argument,
                            host::seconds(kShowResultsDelayS), [weak, items] {
                                if (const auto poi = weak.lock()) poi->showItems(items);
                            });
    poi_->enableOverlay = true;
}

void ChartViewController::searchResultItemDidSelect(const std::shared_ptr<OrviItem>& item) {
    if (!item) return;
    // A result without a pin is put on the overlay first, so that POIItemSelected has something to
    // select.
    if (poi_->doesNotContainItem(item)) {
        poi_->enableOverlay = true;
        poi_->showItems({item});
    }
    // The search status is read before dismissSearch closes the search. While a route is edited
    // the tap adds a waypoint and returns, so no balloon opens.
    if (RouteBeingEdited(route_.get()) && chart_internal::StatusSet(kStatusSearch)) {
        dismissSearch();
        route_->addWayPointFromSearchWithItem(item);
        return;
    }
    POIItemSelected(item);
}

// Makes the same choice as searchResultItemDidSelect, but the tapped pin is already on the overlay
// and needs no showing.
void ChartViewController::poiOverlayItemDidSelect(const std::shared_ptr<OrviItem>& item) {
    if (RouteBeingEdited(route_.get()) && chart_internal::StatusSet(kStatusSearch)) {
        dismissSearch();
        route_->addWayPointFromSearchWithItem(item);
        return;
    }
    POIItemSelected(item);
}

// The GPS row acts only while a route is edited with the search open; otherwise the tap does
// nothing and the search stays.
void ChartViewController::searchDidTapGPSection() {
    if (!RouteBeingEdited(route_.get()) || !chart_internal::StatusSet(kStatusSearch)) return;
    dismissSearch();
    route_->addWayPointFromGps();
}

void ChartViewController::searchDidTapDoneButton() { dismissSearch(); }

void ChartViewController::deselectSearchItemCell(const host::Notification& /*notification*/) {
    poi_->removeItemsFromOverlayView();
}

void ChartViewController::POIItemSelected(const std::shared_ptr<OrviItem>& item) {
    // Selecting the current item again neither reopens its balloon nor moves the map.
    if (!item || item == poi_->currentSelectedItem()) return;
    poi_->selectItem(item);
    balloon_->hideBalloonAnimated(false);
    balloon_->showBalloonForItem(item);
    ::OrviMercatorPoint p = item->geoPoint;
    const auto manager = mapManager();
    const float mpu = manager ? manager->metersPerUnits() : 0.0f;
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    if (container && container->isLeftContainerViewOpen() && IsPortrait(StatusBarOrientation())) {
        // The centre moves by half the covered width, so the item lands in the middle of the
        // uncovered part. A panel 320 wide at 2 metres per unit gives 320 / 2 * 2 = 320 metres.
        // Without a map manager the scale is 0 and so is the shift.
        p.x -= static_cast<std::int32_t>(container->getLeftContainerWidth() / 2 * mpu);
    }
    const bool pad = host::Device::Current().IsPad();
    const std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The target is fixed now, but the controller and its map are looked up when the block runs,
    // so a chart closed meanwhile is left alone.
    host::main_queue::postAfter(host::seconds(kCentreAfterSelectS), [weak, p, pad] {
        const auto self = weak.lock();
        OrviMapView* map = self ? self->MapView() : nullptr;
        if (map == nullptr) return;
        if (pad) {
            map->animatedSetGeoCenter(p, kPadCentringS);
        } else {
            map->setGeoCenter(p);
        }
    });
    unlinkGps();
}

::OrviMercatorPoint ChartViewController::VisibleMapCentreFor(::OrviMercatorPoint p) {
    const auto manager = mapManager();
    const double m = manager ? manager->metersPerUnits() : 0.0;
    const host::DeviceProfile& profile = host::Device::Current().Profile();
    const host::InterfaceOrientation orientation = StatusBarOrientation();
    const bool landscape = host::IsLandscape(orientation);
    // The profile gives the screen size for portrait, so width and height swap in landscape.
    const double W = landscape ? profile.screenHeightPt : profile.screenWidthPt;
    const double H = landscape ? profile.screenWidthPt : profile.screenHeightPt;
    const bool pad = host::Device::Current().IsPad();
    const auto panel = ContainerFloatingViewController::shared();
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    double A = 0;
    double Hp = H;
    double P = 0;
    if (pad) {
        A = W;
        P = container ? container->getLeftContainerWidth() : 0;
    } else {
        A = landscape ? W : H;
        Hp = H - (panel ? panel->getPortraitHalfHeight() : 0);
        P = panel ? panel->getLanscapeWidht() : 0;
    }
    // On a pad or a landscape phone A equals W and this comes to P / 2 * m. On a portrait phone A
    // is the height, and dx is not used.
    const double dx = (A / 2 - (W - P) / 2) * m;
    if (!pad && panel && panel->isContainerOnScreen()) {
        if (landscape) {
            p.x = static_cast<std::int32_t>(p.x - dx);
        } else {
            // With a height of 800, a panel half height of 300 and 2 metres per unit, this is (400
            // - 250) * 2 = 300 metres.
            p.y = static_cast<std::int32_t>(p.y - (A / 2 - Hp / 2) * m);
        }
    } else if (pad && container && container->isLeftContainerViewOpen() && !landscape) {
        p.x = static_cast<std::int32_t>(p.x - dx);
    }
    return p;
}

void ChartViewController::centerGeoPointOnVisibleMap(::OrviMercatorPoint point,
                                                     const std::shared_ptr<OrviItem>& item) {
    unlinkGps();
    const auto manager = mapManager();
    // The current scale is passed along with the new centre, so the move keeps the zoom.
    const float m = manager ? manager->metersPerUnits() : 0.0f;
    const ::OrviMercatorPoint p = VisibleMapCentreFor(point);
    if (OrviMapView* map = MapView()) map->animatedSetGeoCenterWithMpu(p, m);
    if (item) highlightItemForFloatingContainer(item);
}

void ChartViewController::highlightItemForFloatingContainer(const std::shared_ptr<OrviItem>& item) {
    // The old pins go first, so the test below asks about an emptied overlay. A null item
    // therefore just clears; a real one gets a pin but no selection or balloon.
    deselectItem();
    if (item && poi_->doesNotContainItem(item)) {
        poi_->enableOverlay = true;
        poi_->showItems({item});
    }
}

void ChartViewController::deselectItem() {
    balloon_->hideBalloonAnimated(false);
    poi_->deselectSelectedItem();
    poi_->removeItemsFromOverlayView();
}

void ChartViewController::resetAndRedrawMap() {
    const std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::main_queue::post([weak] {
        const auto self = weak.lock();
        const auto manager = self ? self->mapManager() : nullptr;
        if (!manager) return;
        // Stored tiles and the zoom cache must go before the redraw, or it could reuse tiles drawn
        // with the old settings.
        manager->deleteDBTiles();
        manager->emptyZoomCache();
        manager->softReDrawAllTile();
    });
}

}  // namespace brisel
