/*
 * Renders a callout around a content view and watches where it stands. The constructor sizes the
 * view from the content, draws the body and the pointer as two bitmap layers and puts the content
 * above them. Showing is a chain of three short scale animations; hiding plays none and just tells
 * the delegate. When the map transforms, the frame is compared with the permitted rectangle and
 * the delegate hears if it sticks out, so the balloon never removes itself.
 */
#include "app/chart/overlays/pop_over_overlay_item_view.h"

#include <cmath>
#include <utility>

#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/quenmar.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/window/host_screen.h"

namespace brisel {

namespace {

// Practically nothing, yet still a transform that can be inverted.
constexpr double kHiddenScale = 0.000001;

// Used for both the view's frame and the content's frame, so that the two agree when there is no
// content.
host::Size ContentSize(const std::shared_ptr<host::View>& content) {
    if (!content) {
        return {PopOverOverlayItemView::kEmptyContentSidePt,
                PopOverOverlayItemView::kEmptyContentSidePt};
    }
    return content->frame().size;
}

// Content of 100 x 40 gives 112 x 65: 6 of margin on each side, and 13 more in height for the
// pointer.
host::Rect BalloonFrame(host::Size content) {
    return {0, 0, content.width + 2 * PopOverOverlayItemView::kMarginPt,
            content.height + 2 * PopOverOverlayItemView::kMarginPt +
                PopOverOverlayItemView::kPointerHeightPt};
}

double ScreenScale() { return host::Screen::main().scale(); }

}  // namespace

PopOverOverlayItemView::PopOverOverlayItemView(std::shared_ptr<host::View> content,
                                               ::OrviMercatorPoint geoCenter)
    : OrviOverlayItemView(BalloonFrame(ContentSize(content)), geoCenter, nullptr) {
    // 1, 2
    const host::Size size = ContentSize(content);
    content_ = content ? std::move(content)
                       : std::make_shared<host::View>(
                             host::Rect(0, 0, kEmptyContentSidePt, kEmptyContentSidePt));
    content_->setFrame({kMarginPt, content_->frame().origin.y, size.width, size.height});
    // 3
    shouldScale = false;
    setShouldScaleOnMpuChange(false);
    setEasyViewScaleFactor(1.0);
    // 4
    containerLayer_ = getPopupBalloonLayer();
    pointerLayer_ = getPopupBalloonPointer();
    const host::Rect b = bounds();
    // The pointer is placed by its tip. In a view 65 high the tip lands at 64 and the pointer's
    // top at 51, one point inside the 52-high body, so no gap opens between them.
    pointerLayer_->setPosition({std::round(b.width() / 2), std::round(b.height() - 1)});
    // 5
    layer().addSublayer(containerLayer_);
    // Added after the body, to be drawn over it where they overlap; the content goes on top of
    // both.
    layer().addSublayer(pointerLayer_);
    addSubview(content_);
    setAnchorPosition({0.5, 1.0});
}

std::shared_ptr<host::Layer> PopOverOverlayItemView::getPopupBalloonLayer() const {
    const double w = bounds().width();
    const double h = bounds().height() - kPointerHeightPt;
    auto body = std::make_shared<host::Layer>();
    host::GraphicsContext context({w, h}, ScreenScale());
    if (context.isValid()) {
        // From the middle of the left edge round the four corners.
        const double r = kCornerRadiusPt;
        host::Path path;
        // Starting in the middle of a straight side lets all four corners be drawn by the same
        // kind of arc; closing the path draws the rest of the left side.
        path.moveTo({0, h / 2});
        path.addArcToPoint({0, 0}, {w / 2, 0}, r);
        path.addArcToPoint({w, 0}, {w, h / 2}, r);
        path.addArcToPoint({w, h}, {w / 2, h}, r);
        path.addArcToPoint({0, h}, {0, h / 2}, r);
        path.closeSubpath();
        context.setFillColor(lumetta::CommonPalette::tertiary_grey());
        context.fillPath(path);
        body->setContents(context.makeImage());
        body->setContentsScale(ScreenScale());
    }
    body->setFrame({0, 0, w, h});
    // Stretched only in its middle fifth across and its middle line down.
    body->setContentsCenter({0.4, 0.5, 0.2, 0});
    body->setOpacity(kBodyOpacity);
    return body;
}

std::shared_ptr<host::Layer> PopOverOverlayItemView::getPopupBalloonPointer() const {
    auto pointer = std::make_shared<host::Layer>();
    host::GraphicsContext context({kPointerWidthPt, kPointerHeightPt}, ScreenScale());
    if (context.isValid()) {
        // A dark triangle under a grey one one step smaller: a thin edge
        // along the two lower sides.
        host::Path edge;
        edge.moveTo({0, 1});
        edge.lineTo({12, 13});
        edge.lineTo({24, 1});
        edge.closeSubpath();
        context.setFillColor(host::Color::rgba(0.3, 0.3, 0.3, 1));
        context.fillPath(edge);
        host::Path face;
        // Both triangles have 45-degree sides. The left ones run along y = x + 1 and y = x - 0.8,
        // which leaves 1.8 points of dark edge measured downwards, about 1.3 across.
        face.moveTo({0.8, 0});
        face.lineTo({12, 11.2});
        face.lineTo({23.2, 0});
        face.closeSubpath();
        context.setFillColor(lumetta::CommonPalette::tertiary_grey());
        context.fillPath(face);
        pointer->setContents(context.makeImage());
        pointer->setContentsScale(ScreenScale());
    }
    pointer->setAnchorPoint({0.5, 1.0});
    pointer->setFrame({0, 0, kPointerWidthPt, kPointerHeightPt});
    return pointer;
}

// Runs for 0.4 s in all: up to 1.2, back to 0.9, then to full size. The view must already be held
// by a shared_ptr, because shared_from_this() is called here.
void PopOverOverlayItemView::showAnimation() {
    setTransform(host::AffineTransform::scale(kHiddenScale, kHiddenScale));
    const std::weak_ptr<host::View> weak = shared_from_this();
    host::View::animate(
        0.2, [this] { setTransform(host::AffineTransform::scale(1.2, 1.2)); },
        [weak](bool) {
            // The balloon may be dropped between two stages, so the completions hold it weakly and
            // the chain ends once it is gone.
            const auto self = weak.lock();
            if (!self) return;
            host::View::animate(
                0.1,
                [raw = self.get()] { raw->setTransform(host::AffineTransform::scale(0.9, 0.9)); },
                [weak](bool) {
                    const auto again = weak.lock();
                    if (!again) return;
                    host::View::animate(0.1, [raw = again.get()] {
                        raw->setTransform(host::AffineTransform::identity());
                    });
                });
        });
}

// Touches no member after the call, since the delegate may drop the balloon in it.
void PopOverOverlayItemView::hideAnimation() {
    if (PopOverOverlayDelegate* delegate = popOverDelegate) delegate->popOverBalloonDidDisappear();
}

void PopOverOverlayItemView::mapIsGoingToTrasform(const host::AffineTransform& change) {
    OrviOverlayItemView::mapIsGoingToTrasform(change);
    const auto manager = Quenmar::getMapManagerIstance();
    if (!manager || !manager->mapView() || superview() == nullptr) return;
    // The permitted rectangle is in map view coordinates and the frame in those of the superview,
    // so the rectangle is converted first. Touching its edge still counts as inside. The delegate
    // is told again on each transform while the balloon is out.
    const host::Rect visible = manager->mapView()->convertRectTo(visibilityRect_, superview());
    const host::Rect f = frame();
    const bool inside = f.origin.x >= visible.origin.x && f.origin.y >= visible.origin.y &&
                        f.origin.x + f.width() <= visible.origin.x + visible.width() &&
                        f.origin.y + f.height() <= visible.origin.y + visible.height();
    if (!inside && popOverDelegate != nullptr)
        popOverDelegate->popOverBalloonGoingOutOfVisibilityRect();
}

}  // namespace brisel
