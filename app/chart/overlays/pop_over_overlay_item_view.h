#pragma once

#include <memory>

#include "engine/api/map/orvi_overlay_item_view.h"

// The pop-over balloon on the map: a grey callout with a downward pointer
// around any content view, standing by its pointer's tip on a Mercator
// point. The info balloon overlay shows it, is told when it leaves its
// visible rectangle of the map view (and then hides it), and drops it once
// it has disappeared. Main thread.
namespace brisel {

class PopOverOverlayDelegate {
public:
    virtual ~PopOverOverlayDelegate() = default;
    virtual void popOverBalloonGoingOutOfVisibilityRect() = 0;
    virtual void popOverBalloonDidDisappear() = 0;
};

class PopOverOverlayItemView : public OrviOverlayItemView {
public:
    // The body's margin around the content and the pointer below it.
    static constexpr double kMarginPt = 6;
    static constexpr double kPointerHeightPt = 13;
    static constexpr double kPointerWidthPt = 24;
    static constexpr double kCornerRadiusPt = 5.8;
    static constexpr double kEmptyContentSidePt = 30;
    static constexpr double kBodyOpacity = 0.95;

    // Without content an empty 30 x 30 view stands in.
    PopOverOverlayItemView(std::shared_ptr<host::View> content, ::OrviMercatorPoint geoCenter);

    // The area of the map view (its coordinates) the balloon must stay in.
    void setVisibilityRect(const host::Rect& rect) { visibilityRect_ = rect; }
    const host::Rect& visibilityRect() const { return visibilityRect_; }
    const std::shared_ptr<host::View>& contentView() const { return content_; }
    // Pops up from nothing, overshooting a little.
    void showAnimation();
    // Gone at once: the delegate hears that it disappeared.
    void hideAnimation();
    // The rendered body and pointer.
    std::shared_ptr<host::Layer> getPopupBalloonLayer() const;
    std::shared_ptr<host::Layer> getPopupBalloonPointer() const;
    const std::shared_ptr<host::Layer>& containerLayer() const { return containerLayer_; }
    const std::shared_ptr<host::Layer>& pointerLayer() const { return pointerLayer_; }
    void mapIsGoingToTrasform(const host::AffineTransform& change) override;

    // The names the balloon overlay calls.
    void startShowAnimation() { showAnimation(); }
    void hide() { hideAnimation(); }

    PopOverOverlayDelegate* popOverDelegate = nullptr;

private:
    std::shared_ptr<host::View> content_;
    std::shared_ptr<host::Layer> containerLayer_;
    std::shared_ptr<host::Layer> pointerLayer_;
    host::Rect visibilityRect_;
};

}  // namespace brisel
