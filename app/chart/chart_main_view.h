#pragma once

#include <memory>

#include "host/ui/host_image_view.h"
#include "host/view/host_view.h"

// The chart screen's root view, which holds the engine's map view. Map
// touches are answered by this view so that they reach the chart screen,
// which hands them to the engine. The map view can be borrowed by other
// screens; on a pad a picture of the map stands in for it meanwhile.
namespace brisel {

class ChartMainView : public host::View {
public:
    ChartMainView();
    explicit ChartMainView(const host::Rect& frame);

    host::View* hitTest(host::Point p, const host::Event* event) override;
    // The map view comes back: the stand-in goes, the map takes this view's
    // frame and goes to the back. Any other view is added normally.
    void addSubview(std::shared_ptr<host::View> view) override;
    void willRemoveSubview(host::View& view) override;
    void recenterFakeMap();
    const std::shared_ptr<host::ImageView>& fakeMap() const { return fakeMap_; }

private:
    static bool IsMapView(const host::View* view);

    std::shared_ptr<host::ImageView> fakeMap_;
};

}  // namespace brisel
