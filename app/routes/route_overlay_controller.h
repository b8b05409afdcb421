#pragma once

#include <functional>
#include <memory>

#include "app/objectinfo/quick_info_manager.h"
#include "app/routes/base_circular_progress_bar_view.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/features/orvi_item.h"
#include "host/view/host_view.h"

// What the chart screen asks of the route planning, editing and navigation
// screens: the route overlay on the map, the warning overlay, and the
// progress ring of a long press. The least route overlay has no route (mode
// 0), finds no leg or waypoint at a point and starts nothing; the routes
// screens complete it and install their overlays with the makers below.
// Main thread.
namespace host {
class ViewController;
}

namespace brisel {

// The route editor's top bar over the chart. The least bar only keeps the
// corner radius it is given and knows no console to lower.
class RouteDetailsTopBar : public host::View {
public:
    using host::View::View;
    // Lowers the bar's console (the route editor's own step).
    virtual void consoleDown() {}
    void addCorner(double radius) {
        layer().setCornerRadius(radius);
        layer().setMasksToBounds(radius > 0);
    }
};

// The navigation console's view class; the chart tells it apart from the
// other consoles by its class only.
class RouteNavigationConsoleView : public host::View {
public:
    using host::View::View;

    // The destination read-out on top of the console (a pad's replay console
    // stands above it); the route screens size it.
    const std::shared_ptr<host::View>& destinationView() const { return destinationView_; }

private:
    std::shared_ptr<host::View> destinationView_ =
        std::make_shared<host::View>(host::Rect(0, 0, 0, 0));
};

// Route modes: 0 none; 1 following with the map on the boat, 2 following
// with the map moved by the user; 8 editing by hand, 16 with auto-routing.
inline constexpr int kRouteModeNone = 0;
inline constexpr int kRouteModeFollowing = 1;
inline constexpr int kRouteModeFollowingMoved = 2;
inline constexpr int kRouteModeEditing = 8;
inline constexpr int kRouteModeAutoEditing = 16;

class RouteOverlayController : public OrviOverlayController, public QuickInfoSubscriber {
public:
    virtual int routeMode() const { return routeMode_; }
    virtual void setRouteMode(int mode) { routeMode_ = mode; }
    // Whether the point lies on a leg of the current route.
    virtual bool quickInfoCheckAtPoint(const NMercatorPoint& /*point*/) { return false; }
    virtual void startNewRouteToGeoPoint(const NMercatorPoint& /*point*/) {}
    virtual void editCurrentRouteAndAddWaypointAtPosition(const NMercatorPoint& /*point*/) {}
    virtual void updateNavigationUI() {}
    virtual bool navigationPause() const { return false; }
    virtual void pauseNavigation(bool /*pause*/) {}
    // The waypoint under the last touch, none when none.
    virtual std::shared_ptr<OrviItem> touchedWaypoint() { return nullptr; }
    // The navigation console over the chart, none while not navigating.
    virtual std::shared_ptr<host::View> routeNavigationConsole() { return nullptr; }
    // The route being followed or edited, none without one.
    virtual std::shared_ptr<OrviItem> currentRoute() const { return currentRoute_; }
    void setCurrentRoute(std::shared_ptr<OrviItem> route) { currentRoute_ = std::move(route); }
    // How the route is edited: kEditingModeAsk, kEditingModeManual or
    // kEditingModeAutomatic.
    virtual int editingMode() const { return kEditingModeAsk; }
    virtual void stopNavigatingCurrentRoute() {}
    virtual void reverseCurrentRoute() {}
    virtual void newCurrentRouteWithAutorouting(bool /*autorouting*/) {}
    virtual void editCurrentRouteWithAutorouting(bool /*autorouting*/) {}
    // Whether a route can be computed over navigable water here; the least
    // overlay has no routing data.
    virtual bool autoroutingCanBeAvailable() const { return false; }
    // Whether the route is edited in the side panel.
    virtual bool routeLateralEditing() const { return false; }
    // Asks for the boat's settings before an automatic route.
    virtual void displayBoatSettingsAlert() {}

    static constexpr int kEditingModeAsk = 0;
    static constexpr int kEditingModeManual = 1;
    static constexpr int kEditingModeAutomatic = 2;
    // Add a waypoint to the route being edited (the least overlay edits no
    // route, so there is none to add to).
    virtual void addWayPointFromSearchWithItem(const std::shared_ptr<OrviItem>& /*item*/) {}
    virtual void addWayPointFromGps() {}
    // Whether the editor's top bar with the route's details is shown, and
    // its bottom bar of delete and save taking the download bar in; the
    // least overlay has no editor bars.
    virtual bool isRouteDetailTopBarVisible() const { return false; }
    virtual void addWithProgressBar(const std::shared_ptr<host::View>& /*bar*/) {}

    // --- what the chart's layout reads of the route editor and the
    // navigation console; the least overlay has none of them.
    // Automatic routing waits for chart tiles to download.
    virtual bool isDownloadingTilesForAutorouting() const { return false; }
    // The route editor's top bar, none while not editing.
    virtual std::shared_ptr<RouteDetailsTopBar> routeDetailTopBarView() { return nullptr; }
    // The navigation console's destination strip, none while not navigating.
    virtual std::shared_ptr<host::View> routeNavigationDestinationView() { return nullptr; }
    // The route editor's delete/save bar, none while not editing.
    virtual std::shared_ptr<host::View> deleteSaveBar() { return nullptr; }
    virtual void layoutDeleteSaveBar() {}
    // The pad's side-panel editor of the route, none while not editing.
    virtual std::shared_ptr<host::ViewController> routeLateralEditing() { return nullptr; }

private:
    int routeMode_ = kRouteModeNone;
    std::shared_ptr<OrviItem> currentRoute_;
};

class WarningOverlayController : public OrviOverlayController {
public:
    void setWarningMessageDelegate(std::weak_ptr<RouteOverlayController> delegate) {
        warningMessageDelegate_ = std::move(delegate);
    }
    std::shared_ptr<RouteOverlayController> warningMessageDelegate() const {
        return warningMessageDelegate_.lock();
    }
    // The warning icon under the last touch, none when none.
    virtual std::shared_ptr<OrviItem> touchedWarningItem() { return nullptr; }

private:
    std::weak_ptr<RouteOverlayController> warningMessageDelegate_;
};

// The one-second ring under a long press: hidden until started, it fills
// over the duration and then tells its delegate, unless it was taken off
// the screen (or restarted) before.
class WaypointCircularProgressBarView : public host::View {
public:
    explicit WaypointCircularProgressBarView(const host::Rect& frame);
    ~WaypointCircularProgressBarView() override;

    void setCircleColor(host::Color color);
    void setPercent(int percent);
    int percent() const { return percent_; }
    void setDelegate(CircularProgressBarDelegate* delegate) { delegate_ = delegate; }
    CircularProgressBarDelegate* delegate() const { return delegate_; }
    void startProgressWithDuration(double seconds);
    void draw(host::GraphicsContext& context, const host::Rect& dirty) override;

protected:
    void willMoveToSuperview(host::View* newSuperview) override;

private:
    CircularProgressBarDelegate* delegate_ = nullptr;
    host::Color color_;
    int percent_ = 0;
};

std::shared_ptr<RouteOverlayController> MakeRouteOverlayController();
void SetRouteOverlayFactoryForTests(std::function<std::shared_ptr<RouteOverlayController>()> f);
std::shared_ptr<WarningOverlayController> MakeWarningOverlayController();
void SetWarningOverlayFactoryForTests(std::function<std::shared_ptr<WarningOverlayController>()> f);

}  // namespace brisel
