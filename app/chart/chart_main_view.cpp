/*
 * Keeps the chart's map behind the other subviews and takes the touches that land on the map
 * itself. An added map goes to the back and removes any screenshot left by the one before. On a
 * pad, removing a map puts a centred screenshot of it in its place until the next map arrives.
 */
#include "app/chart/chart_main_view.h"

#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"

namespace brisel {

ChartMainView::ChartMainView() : ChartMainView(host::Rect(0, 0, 0, 0)) {}

ChartMainView::ChartMainView(const host::Rect& frame) : host::View(frame) {
    setMultipleTouchEnabled(true);
    setAutoresizesSubviews(true);
    setAutoresizingMask(host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight |
                        host::AutoresizingFlexibleLeftMargin |
                        host::AutoresizingFlexibleBottomMargin);
}

bool ChartMainView::IsMapView(const host::View* view) {
    return view != nullptr && dynamic_cast<const OrviMapView*>(view) != nullptr;
}

host::View* ChartMainView::hitTest(host::Point p, const host::Event* event) {
    host::View* hit = host::View::hitTest(p, event);
    // Touches on other subviews still go to those subviews.
    return IsMapView(hit) ? this : hit;
}

void ChartMainView::addSubview(std::shared_ptr<host::View> view) {
    if (!IsMapView(view.get())) {
        host::View::addSubview(std::move(view));
        return;
    }
    if (fakeMap_) {
        // This calls willRemoveSubview again, which stops at its map check because the picture is
        // not a map.
        fakeMap_->removeFromSuperview();
        fakeMap_.reset();
    }
    view->setFrame(frame());
    // The raw pointer is taken before the move empties view.
    host::View* raw = view.get();
    host::View::addSubview(std::move(view));
    sendSubviewToBack(raw);
}

void ChartMainView::willRemoveSubview(host::View& view) {
    host::View::willRemoveSubview(view);
    if (!IsMapView(&view)) return;
    if (host::Device::Current().Profile().idiom != host::UserInterfaceIdiom::kPad) return;
    auto& map = static_cast<OrviMapView&>(view);
    // Taken here because the map is still in the hierarchy at this point.
    fakeMap_ = std::make_shared<host::ImageView>(map.getScreenshotForFakeMap());
    fakeMap_->sizeToFit();
    fakeMap_->setAutoresizingMask(
        host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleRightMargin |
        host::AutoresizingFlexibleTopMargin | host::AutoresizingFlexibleBottomMargin);
    recenterFakeMap();
    host::View::addSubview(fakeMap_);
    sendSubviewToBack(fakeMap_.get());
}

void ChartMainView::recenterFakeMap() {
    if (fakeMap_) fakeMap_->setCenter({bounds().midX(), bounds().midY()});
}

}  // namespace brisel
