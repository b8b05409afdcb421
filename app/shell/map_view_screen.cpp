/*
 * Puts the engine's single map view on a registered screen and answers questions about it from
 * outside. The queries go through ShownMap, which gives the manager only while its view sits in a
 * window, so they share one test of "shown". The manager is fetched anew for each query, and only
 * the screen keeps a reference to the view.
 */
#include "app/shell/map_view_screen.h"

#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "host/controller/host_view_controller.h"
#include "host/view/host_view.h"
#include "host/window/host_screen_registry.h"

namespace brisel {
namespace {

class MapViewScreen final : public host::ViewController {
public:
    void viewDidLoad() override {
        host::ViewController::viewDidLoad();
        if (const auto manager = Quenmar::getMapManagerIstance()) {
            map_ = manager->mapView();
            if (map_) {
                map_->setFrame(view()->bounds());
                view()->addSubview(map_);
            }
        }
    }

    // The frame is set only when it differs from the bounds, so a layout pass that changes nothing
    // does not touch the map view.
    void viewDidLayoutSubviews() override {
        host::ViewController::viewDidLayoutSubviews();
        if (map_ && map_->frame() != view()->bounds()) map_->setFrame(view()->bounds());
    }

private:
    std::shared_ptr<host::View> map_;
};

std::shared_ptr<OrviMapManager> ShownMap() {
    auto manager = Quenmar::getMapManagerIstance();
    if (!manager || !manager->mapView() || manager->mapView()->window() == nullptr) return nullptr;
    return manager;
}

}  // namespace

void RegisterMapViewScreen() {
    host::ScreenRegistry::shared().registerController(
        kMapViewScreenStoryboard, kMapViewScreenIdentifier,
        [] { return std::make_shared<MapViewScreen>(); });
}

bool MapViewIsOnScreen() { return ShownMap() != nullptr; }

// Drawing in progress answers first; otherwise an unfinished tile grid or a busy text context
// counts as busy. Without a drawing thread the answer is false.
bool MapSideBusy() {
    // A map that is not shown draws nothing anyone waits for.
    const auto manager = ShownMap();
    if (!manager) return false;
    if (manager->isMapDrawing()) return true;
    const auto& thread = manager->drawingThread();
    // Between two tiles the drawing queue may be empty for a moment: the
    // grid tells whether every tile of the square is done.
    return thread && (!thread->tilesGrid().isCompleted() || thread->isTextContextBusy());
}

// Only the parameters, centre and scale are filled in; the remaining fields keep the defaults of
// MapStateSnapshot.
std::optional<MapStateSnapshot> ReadMapSideState() {
    const auto manager = ShownMap();
    if (!manager) return std::nullopt;
    MapStateSnapshot state;
    state.parameters = Quenmar::persistableParameters();
    state.centerX = manager->geoCenter().x;
    state.centerY = manager->geoCenter().y;
    state.metersPerUnit = manager->metersPerUnits();
    return state;
}

}  // namespace brisel
