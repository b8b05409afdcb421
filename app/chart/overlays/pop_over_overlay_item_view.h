#pragma once

#include <memory>

#include "engine/api/map/orvi_overlay_item_view.h"

// The pop-over balloon on the map: a content view pinned to a Mercator point
// inside a visible rectangle of the map view. The info balloon overlay shows
// and hides it. This least pop-over stands with its content at once and is
// gone at once when hidden (telling its delegate so); the animated balloon
// with its pointer completes it. Main thread.
namespace brisel {

class PopOverOverlayDelegate {
public:
    virtual ~PopOverOverlayDelegate() = default;
    virtual void popOverBalloonGoingOutOfVisibilityRect() = 0;
    virtual void popOverBalloonDidDisappear() = 0;
};

class PopOverOverlayItemView : public OrviOverlayItemView {
public:
    PopOverOverlayItemView(std::shared_ptr<host::View> content, ::OrviMercatorPoint geoCenter);

    void setVisibilityRect(const host::Rect& rect) { visibilityRect_ = rect; }
    const host::Rect& visibilityRect() const { return visibilityRect_; }
    const std::shared_ptr<host::View>& contentView() const { return content_; }
    virtual void startShowAnimation() {}
    // Takes the balloon away; the delegate hears that it disappeared.
    virtual void hide();

    PopOverOverlayDelegate* popOverDelegate = nullptr;

private:
    std::shared_ptr<host::View> content_;
    host::Rect visibilityRect_;
};

}  // namespace brisel
