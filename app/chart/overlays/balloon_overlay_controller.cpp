/*
 * Shows an item's details in a balloon that points at its place on the map, and runs the pop-over
 * that can carry a view instead. The controller keeps one balloon view and adds it to or takes it
 * from the overlay, while each pop-over is made anew. The balloon view works out its side, its
 * pointer's place and whether it is collapsed from where its centre lies in the visible rectangle,
 * so that rectangle has to be kept current. Taps are acted on after a delay, so that a second tap
 * can cancel them.
 */
#include "app/chart/overlays/balloon_overlay_controller.h"

#include <algorithm>
#include <cmath>

#include "app/chart/chart_images.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/ui/orvi_accessibility.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_map_view.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/text/host_font.h"

namespace brisel {
namespace {

constexpr double kShowHideS = 0.2;
constexpr double kFlipHalfS = 0.1;
constexpr const char* kHideBalloon = "hideBalloon";
constexpr const char* kSingleTap = "overlayReceivedSingleTapAtPoint:";
constexpr const char* kViewInfo = "viewInfo";

host::ViewAnimationOptions Options(double seconds) {
    host::ViewAnimationOptions options;
    options.durationS = seconds;
    return options;
}

}  // namespace

// --- content

BalloonOverlayContentView::BalloonOverlayContentView(const host::Rect& frame,
                                                     BalloonOverlayController* controller)
    : host::View(frame), controller_(controller) {
    setBackgroundColor(host::Color::clearColor());
    setOpaque(false);
    icon_ = std::make_shared<host::ImageView>(host::Rect(0, 0, 0, 0));
    button_ = std::make_shared<host::Button>(host::Rect(0, 0, 32, 32), host::ButtonType::Custom);
    button_->setAccessibilityIdentifier(BalloonAccessibility::infoButtonID());
    button_->setBackgroundColor(host::Color::clearColor());
    // The picture, 22 points wide in a button of 32, leaves 5 on each side, and the radius of 11
    // makes it a circle. It takes no touches, so they reach the button under it.
    auto indicatorImage = std::make_shared<host::ImageView>(host::Rect(5, 5, 22, 22));
    indicatorImage->setImage(ChartImage("objectInfoIndicator.png"));
    indicatorImage->setContentMode(host::ContentMode::ScaleAspectFit);
    indicatorImage->layer().setCornerRadius(11);
    indicatorImage->setUserInteractionEnabled(false);
    button_->addSubview(indicatorImage);
    button_->addTarget(
        this, [this](host::Control&, const host::Event*) { viewInfoBalloon(); },
        host::ControlEventTouchDown);
    name_ = std::make_shared<host::Label>(host::Rect(0, 0, 0, 0));
    name_->setTextAlignment(host::TextAlignment::Center);
    name_->setTextColor(host::Color::whiteColor());
    name_->setNumberOfLines(0);
    name_->setFont(OrviUIFont::boldSystemFontOfSize(14));
    position_ = std::make_shared<host::Label>(host::Rect(0, 0, 0, 0));
    position_->setTextAlignment(host::TextAlignment::Center);
    position_->setTextColor(host::Color::whiteColor());
    position_->setFont(OrviUIFont::boldSystemFontOfSize(11));
    indicator_ = std::make_shared<host::ActivityIndicatorView>();
    indicator_->color = host::Color::whiteColor();
    for (const auto& v :
         std::vector<std::shared_ptr<host::View>>{icon_, button_, name_, position_, indicator_}) {
        addSubview(v);
    }
}

// Lays the content out from its current bounds and makes it taller when the name needs more than
// 40 points. The growth adds to the present height, so the content must be back at its default
// size before a new item is set, or the heights would add up.
void BalloonOverlayContentView::setViewForItem(const OrviItem& item) {
    double W = bounds().width();
    double H = bounds().height();
    icon_->setFrame(host::Rect(5, std::floor((H - 47) / 2), 32, 32));
    button_->setFrame(host::Rect(W - 37, std::floor((H - 47) / 2), 32, 32));
    name_->setFrame(host::Rect(39, std::floor((H - 55) / 2), W - 78, 40));
    const host::Size needed =
        OrviSizeWithFont(item.itemName, name_->font(), host::Size{W - 78, 9999});
    if (needed.height > 40) {
        // The name keeps the y of the old height, which makes it end where the position row
        // starts. With H 65 and a name of 60 it starts at 5, the new height is 60 + 65 - 40 = 85,
        // and the name ends at 65, which is 85 - 20. The icon and the button are centred again
        // below with the new H.
        name_->setFrame(host::Rect(39, std::floor((H - 55) / 2), W - 78, needed.height));
        setFrame(host::Rect(0, 0, W, needed.height + H - 40));
        H = bounds().height();
    }
    name_->setText(item.itemName);
    icon_->setFrame(host::Rect(5, std::floor((H - 47) / 2), 32, 32));
    icon_->setImage(item.loadIconImageFromResources());
    icon_->setContentMode(host::ContentMode::ScaleAspectFit);
    position_->setFrame(host::Rect(0, H - 20, W, 15));
    const auto texts = stringLLFromOrviMercatorPoint(item.geoPoint);
    position_->setText(texts[0] + " \u2022 " + texts[1]);
    position_->setHidden(!(item.itemType == kOrviItemMarker && item.markerType == 3));
    button_->setFrame(host::Rect(W - 37, std::floor((H - 47) / 2), 32, 32));
    // The indicator shares the button's frame because it is shown in the button's place.
    indicator_->setFrame(button_->frame());
    button_->setHidden(!item.moreDetail);
}

void BalloonOverlayContentView::viewInfoBalloon() {
    if (controller_) controller_->viewInfo();
}

// --- the balloon view

host::Path BalloonOverlayItemView::BodyOutline(double w, double h, double borderWidth) {
    // The inset leaves room for the widest stroke, borderWidth + 2, half of which falls outside
    // the path. With a border of 1 the inset is 2 and the stroke reaches 1.5 outwards, so half a
    // point stays free at the image's edge.
    const double m = (borderWidth + 3) / 2;
    return host::Path::roundedRect(host::Rect(m, m, w - 2 * m, h - 2 * m), 5);
}

host::Path BalloonOverlayItemView::BodyHighlight(double w, double, double borderWidth) {
    const double m = (borderWidth + 3) / 2;
    host::Path p;
    p.moveTo({m, m + 20});
    // The radius is matched to a body about 200 wide. With m = 2 the arc touches its lines about
    // 100.6 points from the corner (100, 42), and the band's ends lie about 100 away, so the curve
    // runs nearly from side to side and dips some 10 points in the middle. A wider body gets
    // straight runs before and after the arc.
    p.addArcToPoint({w / 2, m + 40}, {w - m, m + 20}, 493);
    p.addArcToPoint({w - m, m}, {m, m}, 5);
    p.addArcToPoint({m, m}, {m, m + 20}, 5);
    p.closeSubpath();
    return p;
}

host::Path BalloonOverlayItemView::PointerShape() {
    host::Path p;
    p.moveTo({0, 0});
    // Both arcs round the corner at (10, 0) with a radius of 12, so they meet at (10, 12) and
    // their outer ends fall at x -2 and 22, just outside the image of 20. The line from (10, 10)
    // to (10, 15) then draws the tip.
    p.addArcToPoint({10, 0}, {10, 10}, 12);
    p.addArcToPoint({10, 0}, {20, 0}, 12);
    p.moveTo({10, 10});
    p.lineTo({10, 15});
    p.closeSubpath();
    return p;
}

BalloonOverlayItemView::BalloonOverlayItemView(BalloonOverlayController* controller)
    : OrviOverlayItemView(host::Rect(0, 0, 200, 80)),
      controller_(controller),
      body_(std::make_shared<host::Layer>()),
      pointer_(std::make_shared<host::Layer>()),
      balloonColor_(lumetta::CommonPalette::tertiary_grey()),
      bordersColor_(lumetta::CommonPalette::tertiary_grey()) {
    setShouldScaleOnMpuChange(false);
    shouldSelect = true;
    timeToSelectS = 0.2f;
    delegate = controller;
    // The anchor is the pointer's tip, so scaling the layer shrinks the balloon towards the point
    // it marks. It is set before RenderPointer, which reads it to place the pointer.
    layer().setAnchorPoint({0.5, 1.0});
    RenderBody(200, 80 - kPointerHeight);
    RenderPointer();
    layer().setBackgroundColor(host::Color::clearColor());
    layer().addSublayer(body_);
    layer().addSublayer(pointer_);
    fakeIdentityUP_ = isEasyViewActive() ? host::AffineTransform::scale(easyViewScaleFactor(),
                                                                        easyViewScaleFactor())
                                         : host::AffineTransform::identity();
    setFakeIdentity(fakeIdentityUP_);
    anchorPointToSet_ = layer().anchorPoint();
    content_ = std::make_shared<BalloonOverlayContentView>(body_->frame(), controller);
    addSubview(content_);
    // The default frame comes before the reset, which draws the body again at the default size and
    // moves the pointer to match.
    defaultFrame_ = host::Rect(0, 0, kDefaultWidth, 80);
    resetContentsBounds();
}

// Draws the body's image and puts the layer at y 0; a caller that needs the body below the pointer
// must move it afterwards. Without a valid context the layer keeps its earlier image but still
// takes the new frame.
void BalloonOverlayItemView::RenderBody(double w, double h) {
    host::GraphicsContext context({w, h}, 2.0);
    if (context.isValid()) {
        const host::Path outline = BodyOutline(w, h, bordersWidth_);
        context.setFillColor(balloonColor_);
        context.fillPath(outline);
        context.fillPath(BodyHighlight(w, h, bordersWidth_));
        // The first stroke is 2 points wider than the second, so a rim of 1 point in the balloon's
        // colour stays visible on each side of the border.
        context.setStrokeColor(balloonColor_);
        context.setLineWidth(bordersWidth_ + 2);
        context.strokePath(outline);
        context.setStrokeColor(bordersColor_);
        context.setLineWidth(bordersWidth_);
        context.strokePath(outline);
        body_->setContents(context.makeImage());
    }
    body_->setFrame(host::Rect(0, 0, w, h));
    // Only the middle 80 percent of the width and a single line at half height stretch, so the
    // rounded corners keep their shape when the layer's size differs from the image's.
    body_->setContentsCenter(host::Rect(0.1, 0.5, 0.8, 0));
    body_->setOpacity(opacityBallon_);
}

void BalloonOverlayItemView::RenderPointer() {
    host::GraphicsContext context({20, 15}, 2.0);
    if (context.isValid()) {
        const host::Path shape = PointerShape();
        context.setLineWidth(1);
        context.setFillColor(bordersColor_);
        context.fillPath(shape);
        context.setStrokeColor(balloonColor_);
        context.strokePath(shape);
        host::Path line;
        line.moveTo({0, 0.5});
        line.lineTo({20, 0.5});
        context.setLineWidth(0.5);
        context.setStrokeColor(bordersColor_);
        context.strokePath(line);
        pointer_->setContents(context.makeImage());
    }
    // With its own anchor at the bottom middle, the pointer's position is the position of its tip.
    // In a frame of 200 by 80 with the view's anchor at (0.5, 1) the tip goes to (100, 80).
    pointer_->setAnchorPoint({0.5, 1.0});
    pointer_->setFrame(host::Rect(0, 0, 20, 14.5));
    pointer_->setOpacity(0.8);
    const host::Point a = layer().anchorPoint();
    pointer_->setPosition({a.x * defaultFrame_.width(), a.y * defaultFrame_.height()});
}

// These rectangles hold the centres for which a placement works, and must be computed again
// whenever the visible rectangle or the balloon's size changes. For a visible area of 320 by 480
// at the origin and a balloon of 200 by 80, the pointer can stay in the middle for x from 100 to
// 220, and the balloon fits above its point from y 80 down.
void BalloonOverlayItemView::ComputeReferenceRects() {
    const double W = defaultFrame_.width();
    const double H = defaultFrame_.height();
    const host::Rect& V = visible_;
    inView_ = host::Rect(V.minX() + kSideMargin, V.minY(), V.width() - 2 * kSideMargin, V.height());
    centeredPointer_ = host::Rect(V.minX() + W / 2, V.minY(), V.width() - W, V.height());
    upFlippedRect_ = host::Rect(V.minX(), V.minY() + H, V.width(), V.height() - H);
}

void BalloonOverlayItemView::setVisibilityRect(const host::Rect& visible) {
    visible_ = visible;
    ComputeReferenceRects();
}

// Turning by the opposite of the map's angle keeps the balloon upright while the map under it is
// rotated.
host::AffineTransform BalloonOverlayItemView::getTransformForUp() const {
    return fakeIdentityUP_.rotated(-mapRotationAngle());
}
host::AffineTransform BalloonOverlayItemView::getTransformForDown() const {
    return fakeIdentityDOWN_.rotated(-mapRotationAngle());
}

// Moves the anchor and arranges the parts for the present side. The side is read from upFlipped_
// and not from the anchor's y, so a caller that changes sides must set upFlipped_ first, as Flip
// does.
void BalloonOverlayItemView::setBalloonAnchor(host::Point anchor) {
    setAnchorPosition(anchor);
    const host::Point a = layer().anchorPoint();
    const double w = body_->frame().width();
    const double h = body_->frame().height();
    if (upFlipped_) {
        pointer_->setAffineTransform(host::AffineTransform::identity());
        body_->setFrame(host::Rect(0, 0, w, h));
        content_->setFrame(
            host::Rect(0, 0, content_->bounds().width(), content_->bounds().height()));
    } else {
        // Below its point the balloon has the pointer on top: mirrored about its tip at y 0 it
        // reaches down to the body, which makes room by the pointer's height.
        pointer_->setAffineTransform(host::AffineTransform::scale(1, -1));
        body_->setFrame(host::Rect(0, kPointerHeight, w, h));
        content_->setFrame(
            host::Rect(0, kPointerHeight, content_->bounds().width(), content_->bounds().height()));
    }
    pointer_->setPosition({a.x * defaultFrame_.width(), a.y * defaultFrame_.height()});
}

// Changes sides in two halves: shrink, swap the anchor and the parts while small, grow again.
// animating_ stays true through both, which keeps a collapse or a second flip from starting in
// between.
void BalloonOverlayItemView::Flip(bool up) {
    animating_ = true;
    setFakeIdentityForDown();
    host::View::animate(
        Options(kFlipHalfS), [this] { setTransform(getTransformForDown()); },
        [weak = weak_from_this(), this, up](bool) {
            // The view may be gone when the animation ends, so the weak pointer is tested before
            // anything is reached through this.
            if (weak.expired()) return;
            setFakeIdentityForUp();
            upFlipped_ = up;
            setBalloonAnchor({layer().anchorPoint().x, up ? 1.0 : 0.0});
            host::View::animate(
                Options(kFlipHalfS), [this] { setTransform(getTransformForUp()); },
                [weak, this](bool) {
                    if (weak.expired()) return;
                    animating_ = false;
                    // A balloon that was collapsed before the flip still has its flag set; this
                    // clears it. Otherwise the call returns at once.
                    GrowBack();
                });
            // An anchor put aside earlier may still hold the old side's y and would undo the flip.
            shouldResetAnchorPoint_ = false;
        });
}

// Does nothing unless the balloon is collapsed and at rest, so it can be called after any check
// that found the centre visible.
void BalloonOverlayItemView::GrowBack() {
    if (!isOutOfVisibilityRect_ || animating_) return;
    setFakeIdentityForUp();
    animating_ = true;
    isOutOfVisibilityRect_ = false;
    host::View::animate(
        Options(kShowHideS), [this] { setTransform(getTransformForUp()); },
        [weak = weak_from_this(), this](bool) {
            if (weak.expired()) return;
            animating_ = false;
            // Checks were held back while the animation ran and the map may have moved, so the
            // current centre is tested again. Collapse ends in the same way, and its flag keeps
            // the two from repeating without end.
            updateVisibilityWithCenter(center());
        });
}

void BalloonOverlayItemView::Collapse() {
    setFakeIdentityForDown();
    animating_ = true;
    isOutOfVisibilityRect_ = true;
    host::View::animate(
        Options(kShowHideS), [this] { setTransform(getTransformForDown()); },
        [weak = weak_from_this(), this](bool) {
            if (weak.expired()) return;
            animating_ = false;
            updateVisibilityWithCenter(center());
        });
}

// Decides in a fixed order: a centre outside the visible rectangle collapses the balloon, then the
// pointer's x is chosen, then the side, and last a collapsed balloon is grown. The centre must be
// in the same coordinates as the visible rectangle.
void BalloonOverlayItemView::updateVisibilityWithCenter(host::Point c) {
    const double W = defaultFrame_.width();
    const host::Rect& V = visible_;
    if (!V.contains(c)) {
        if (!isOutOfVisibilityRect_ && !animating_) Collapse();
        return;
    }
    double x = 0.5;
    if (centeredPointer_.contains(c)) {
        x = 0.5;
    } else if (inView_.contains(c)) {
        // The pointer slides along the balloon so that the nearer edge stays on the view's edge.
        // In a view from 0 to 320 with a width of 200, a centre at 60 gives 60 / 200 = 0.3 and a
        // left edge at 0; a centre at 260 gives 140 / 200 = 0.7 and a right edge at 320.
        x = c.x - W / 2 < V.minX() ? (c.x - V.minX()) / W : (W - (V.maxX() - c.x)) / W;
    } else {
        // Within the side margin the pointer stops at that distance from the balloon's edge, so it
        // keeps clear of the rounded corner and the balloon runs a little past the view instead.
        x = c.x - V.minX() < V.maxX() - c.x ? kSideMargin / W : (W - kSideMargin) / W;
    }
    const double y = layer().anchorPoint().y;
    if (!mapIsChangingWithAnimation) {
        shouldResetAnchorPoint_ = false;
        setBalloonAnchor(mapIsRotatingWithAnimation ? host::Point{0.5, y} : host::Point{x, y});
    } else {
        // While the map animates, the anchor is only noted; GeoPointDidUpdate applies it when the
        // point's position is next updated.
        anchorPointToSet_ = {x, y};
        shouldResetAnchorPoint_ = true;
    }
    const bool fitsAbove = upFlippedRect_.contains(c);
    if (fitsAbove != upFlipped_) {
        if (animating_) return;
        Flip(fitsAbove);
        return;
    }
    GrowBack();
}

// Resizes every part to a body of this size. A size below the default or above 300 on either side
// is ignored and leaves the balloon as it was.
void BalloonOverlayItemView::setContentsBounds(host::Size size) {
    const double w = size.width;
    const double h = size.height;
    if (w < kDefaultWidth || w > 300 || h < kDefaultBodyHeight || h > 300) return;
    // An anchor y of 0 means that the balloon hangs below its point, so the body starts under the
    // pointer. RenderBody puts it at 0, which is why the frame is set again after it.
    const double y0 = layer().anchorPoint().y == 0 ? kPointerHeight : 0;
    RenderBody(w, h);
    body_->setFrame(host::Rect(0, y0, w, h));
    content_->setFrame(host::Rect(0, y0, w, h));
    setBounds(host::Rect(0, 0, w, h + kPointerHeight));
    // The pointer's position and the reference rectangles are both derived from this frame, so it
    // is updated before them.
    defaultFrame_ = host::Rect(0, 0, w, h + kPointerHeight);
    const host::Point a = layer().anchorPoint();
    pointer_->setPosition({a.x * defaultFrame_.width(), a.y * defaultFrame_.height()});
    ComputeReferenceRects();
}

void BalloonOverlayItemView::resetContentsBounds() {
    setContentsBounds({kDefaultWidth, kDefaultBodyHeight});
}

void BalloonOverlayItemView::startIndicatorAnimation() {
    content_->disclosureButton().setHidden(true);
    content_->indicator().setHidden(false);
    content_->indicator().startAnimating();
}

void BalloonOverlayItemView::stopIndicatorAnimation() {
    content_->indicator().stopAnimating();
    content_->disclosureButton().setHidden(false);
}

void BalloonOverlayItemView::mapIsGoingToTrasform(const host::AffineTransform& change) {
    OrviOverlayItemView::mapIsGoingToTrasform(change);
    host::Point c = center();
    // The visible rectangle does not turn with the map, so the centre is turned about the middle
    // of the superview before the two are compared. At half a turn about (100, 100), a centre at
    // (100, 50) is tested as (100, 150).
    if (mapRotationAngle() != 0 && superview() != nullptr) {
        const host::Rect sb = superview()->bounds();
        const host::Point o{sb.midX(), sb.midY()};
        const host::Point d = host::AffineTransform::rotation(mapRotationAngle())
                                  .apply(host::Point{c.x - o.x, c.y - o.y});
        c = {o.x + d.x, o.y + d.y};
    }
    updateVisibilityWithCenter(c);
    // Cleared only after the check, which reads it to decide whether to put the anchor aside.
    mapIsChangingWithAnimation = false;
}

void BalloonOverlayItemView::GeoPointDidUpdate() {
    // The anchor put aside during the map's animation is applied before the base class acts on the
    // new position, and the flag is dropped first so that it is used once.
    if (shouldResetAnchorPoint_) {
        shouldResetAnchorPoint_ = false;
        setBalloonAnchor(anchorPointToSet_);
    }
    OrviOverlayItemView::GeoPointDidUpdate();
    // The base rests the view at the reference transform; a collapsed or
    // grown balloon keeps its own.
    setTransform(isOutOfVisibilityRect_ ? getTransformForDown() : getTransformForUp());
    updateVisibilityWithCenter(center());
}

void BalloonOverlayItemView::setIsEasyViewActive(bool active) {
    OrviOverlayItemView::setIsEasyViewActive(active);
    fakeIdentityUP_ =
        active ? host::AffineTransform::scale(easyViewScaleFactor(), easyViewScaleFactor())
               : host::AffineTransform::identity();
}

void BalloonOverlayItemView::setEasyViewScaleFactor(double factor) {
    if (factor == easyViewScaleFactor()) return;
    OrviOverlayItemView::setEasyViewScaleFactor(factor);
    fakeIdentityUP_ = isEasyViewActive() ? host::AffineTransform::scale(factor, factor)
                                         : host::AffineTransform::identity();
    setFakeIdentity(fakeIdentityUP_);
    setTransform(fakeIdentityUP_);
}

void BalloonOverlayItemView::itemDidChange(const std::shared_ptr<OrviItem>& item) {
    if (item) {
        setGeoPosition(item->geoPoint);
        content_->setViewForItem(*item);
        // A long name has made the content taller, so the body, the pointer and the bounds follow.
        // With no item the old content stays and only a redraw is asked for.
        if (body_->frame().size != content_->frame().size) {
            setContentsBounds(content_->frame().size);
        }
    }
    setNeedsDisplay();
}

// --- the controller

BalloonOverlayController::BalloonOverlayController() {
    balloon_ = std::make_shared<BalloonOverlayItemView>(this);
    balloon_->setEasyViewScaleFactor(1.0);
    easyViewScaleFactor = 1.0;
    SetBalloonIsOnView(false);
}

BalloonOverlayController::~BalloonOverlayController() {
    // The overlay may hold the pop-over longer than this object lives, so its pointers back are
    // cleared. The delayed calls are cancelled because some of them capture this.
    if (popOver_) {
        popOver_->popOverDelegate = nullptr;
        popOver_->delegate = nullptr;
    }
    host::cancelPreviousPerformRequests(this);
    for (const auto& owner : Owners()) host::cancelPreviousPerformRequests(owner.get());
}

void BalloonOverlayController::SetItem(std::shared_ptr<OrviItem> item) {
    item_ = std::move(item);
    balloon_->itemDidChange(item_);
}

// The flag stands for both the info balloon and the pop-over. Each call posts the notification,
// even when the value has not changed.
void BalloonOverlayController::SetBalloonIsOnView(bool on) {
    balloonIsOnView_ = on;
    host::UserInfo info;
    info.set(kBalloonIsOnViewKey, on);
    host::NotificationCenter::defaultCenter().post(kBalloonIsOnViewValueChangedNotification, this,
                                                   std::move(info));
}

// Asks about the info balloon alone, by its presence in the overlay. During an animated hide it
// stays true until the view is removed, although balloonIsOnView_ is already false.
bool BalloonOverlayController::BalloonOnChart() {
    for (const auto& view : overlayItems()) {
        if (view == balloon_) return true;
    }
    return false;
}

void BalloonOverlayController::controllerDidSuscribed() {
    resetVisibilityRect();
    ownListMade_ = true;
    // Owners added before this call are dropped, so they must subscribe after it.
    ownList_.clear();
}

void BalloonOverlayController::resetVisibilityRect() {
    OrviOverlayHost* host = rootController();
    if (host == nullptr || host->overlayView() == nullptr) return;
    host::View* overlay = host->overlayView();
    // The nearest map view above the overlay gives the visible area, converted to the overlay's
    // coordinates because the balloon's centre is expressed in them. Without a map view the
    // overlay's own bounds serve.
    host::View* map = overlay->superview();
    while (map != nullptr && dynamic_cast<OrviMapView*>(map) == nullptr) map = map->superview();
    const host::Rect visible =
        map != nullptr ? map->convertRectTo(map->bounds(), overlay) : overlay->bounds();
    balloon_->setVisibilityRect(visible);
    if (BalloonOnChart()) balloon_->updateVisibilityWithCenter(balloon_->center());
}

void BalloonOverlayController::overlayViewDidRotateFromInterfaceOrientation(std::int32_t) {
    resetVisibilityRect();
}

void BalloonOverlayController::setIsEasyViewActive(bool active) {
    if (active == isEasyViewActive()) return;
    OrviOverlayController::setIsEasyViewActive(active);
    balloon_->setIsEasyViewActive(active);
    if (popOver_) popOver_->setIsEasyViewActive(active);
}

void BalloonOverlayController::showBalloonForItem(const std::shared_ptr<OrviItem>& item) {
    if (BalloonOnChart()) {
        // The size goes back to the default before the new item is set, since its layout grows
        // from the present height.
        balloon_->resetContentsBounds();
        shoulSetItem_ = item;
        host::View::animate(
            Options(kShowHideS),
            [this] { balloon_->setTransform(balloon_->getTransformForDown()); },
            [weak = weak_from_this(), this](bool) {
                // The item is swapped here, when the balloon has finished shrinking, so the old
                // text does not change in full view.
                if (weak.expired()) return;
                balloon_->mapIsChanging = false;
                SetItem(shoulSetItem_);
                shoulSetItem_.reset();
                balloon_->updateVisibilityWithCenter(balloon_->center());
                host::View::animate(Options(kShowHideS), [this] {
                    balloon_->setTransform(balloon_->getTransformForUp());
                });
                balloon_->setFakeIdentityForUp();
            });
        balloon_->setFakeIdentityForDown();
    } else {
        balloon_->mapIsChanging = false;
        SetItem(item);
        OrviOverlayHost* host = rootController();
        if (host != nullptr && host->overlayView() != nullptr) {
            // A balloon outside the overlay has not followed the map's turns. Its angle is taken
            // from the overlay first, because the transforms set below are computed from it.
            balloon_->resetMapRotationAngle(
                OrviCGUtilities::getAngleForTransform(host->overlayView()->transform()));
        }
        balloon_->setFakeIdentityForDown();
        balloon_->setTransform(balloon_->getTransformForDown());
        addSubviewToOverlayView(balloon_);
        balloon_->GeoPointDidUpdate();
        balloon_->setFakeIdentityForUp();
        host::View::animate(Options(kShowHideS),
                            [this] { balloon_->setTransform(balloon_->getTransformForUp()); });
    }
    SetBalloonIsOnView(true);
}

// The flag turns false at once, but the item and the view are let go only when the shrinking ends.
// The size is then reset, ready for the next item's layout.
void BalloonOverlayController::HideInfoBalloonAnimated() {
    if (!BalloonOnChart()) return;
    balloon_->stopIndicatorAnimation();
    balloon_->setFakeIdentityForDown();
    host::View::animate(
        Options(kShowHideS), [this] { balloon_->setTransform(balloon_->getTransformForDown()); },
        [weak = weak_from_this(), this](bool) {
            if (weak.expired()) return;
            item_.reset();
            removeSubviewFromOverlayView(balloon_);
            balloon_->resetContentsBounds();
        });
    SetBalloonIsOnView(false);
}

// The notification is posted when the hiding starts and does not wait for the animation; it is
// also posted when nothing was shown.
void BalloonOverlayController::hideBalloon() {
    HideInfoBalloonAnimated();
    // Both kinds go: a pop-over leaving its rectangle asks for this.
    if (popOver_) popOver_->hide();
    host::NotificationCenter::defaultCenter().post(kBalloonDidHideNotification, this);
    overlayItemViewSource.reset();
}

void BalloonOverlayController::hideBalloonAnimated(bool animated) {
    if (animated) {
        hideBalloon();
        return;
    }
    // Here the info balloon is removed within the call, with no animation to wait for.
    if (BalloonOnChart()) {
        balloon_->stopIndicatorAnimation();
        balloon_->setFakeIdentityForDown();
        balloon_->setTransform(balloon_->getTransformForDown());
        SetBalloonIsOnView(false);
        item_.reset();
        removeSubviewFromOverlayView(balloon_);
        balloon_->resetContentsBounds();
    } else if (popOver_) {
        popOver_->hide();
    }
    host::NotificationCenter::defaultCenter().post(kBalloonDidHideNotification, this);
    overlayItemViewSource.reset();
}

// Type 0 hides the info balloon and type 1 the pop-over; other values do nothing. Unlike
// hideBalloon, it does not post that the balloon was hidden.
void BalloonOverlayController::hideBalloonWithType(int type) {
    if (type == 0) HideInfoBalloonAnimated();
    if (type == 1 && popOver_) popOver_->hide();
}

void BalloonOverlayController::showPopOverBalloonForView(const std::shared_ptr<host::View>& content,
                                                         const host::Rect& visibilityRect,
                                                         ::OrviMercatorPoint geoCenter) {
    // The old pop-over is cut off before the new one is stored: popOverBalloonDidDisappear acts on
    // whatever popOver_ holds, so a late call from the old one would remove its successor.
    if (popOver_) {
        popOver_->popOverDelegate = nullptr;
        popOver_->delegate = nullptr;
        removeSubviewFromOverlayView(popOver_);
        popOver_.reset();
    }
    popOver_ = std::make_shared<PopOverOverlayItemView>(content, geoCenter);
    popOver_->setVisibilityRect(visibilityRect);
    popOver_->popOverDelegate = this;
    popOver_->delegate = this;
    popOver_->setIsEasyViewActive(isEasyViewActive());
    addSubviewToOverlayView(popOver_);
    popOver_->startShowAnimation();
    SetBalloonIsOnView(true);
}

void BalloonOverlayController::showPopOverBalloonFromOverlayItemView(
    const std::shared_ptr<OrviOverlayItemView>& itemView,
    const std::shared_ptr<host::View>& content, const host::Rect& visibilityRect) {
    if (!itemView) return;
    showPopOverBalloonForView(content, visibilityRect, itemView->geoPosition());
    overlayItemViewSource = itemView;
}

void BalloonOverlayController::popOverBalloonGoingOutOfVisibilityRect() { hideBalloon(); }

void BalloonOverlayController::popOverBalloonDidDisappear() {
    if (!popOver_) return;
    // Moving the pointer out empties popOver_ first, so a call made again during the removal
    // returns at the check, while the local copy keeps the view alive to the end.
    const auto gone = std::move(popOver_);
    removeSubviewFromOverlayView(gone);
    gone->popOverDelegate = nullptr;
    SetBalloonIsOnView(false);
}

// Gives strong pointers to the owners still alive. Callers walk this copy, so an owner may
// subscribe or leave meanwhile.
std::vector<std::shared_ptr<BalloonOverlayOwner>> BalloonOverlayController::Owners() const {
    std::vector<std::shared_ptr<BalloonOverlayOwner>> out;
    for (const auto& weak : ownList_) {
        if (auto owner = weak.lock()) out.push_back(std::move(owner));
    }
    return out;
}

bool BalloonOverlayController::addSubscriberController(
    const std::shared_ptr<BalloonOverlayOwner>& owner) {
    if (!owner) return false;
    // Duplicates are not filtered: an owner added twice gets each tap twice. Removal takes out all
    // its entries.
    ownList_.push_back(owner);
    return true;
}

bool BalloonOverlayController::removeSubscriberController(
    const std::shared_ptr<BalloonOverlayOwner>& owner) {
    const auto before = ownList_.size();
    std::erase_if(ownList_, [&](const auto& w) { return w.lock() == owner; });
    return ownList_.size() != before;
}

bool BalloonOverlayController::orviTouchesBegan(const host::TouchList& touches,
                                                const host::Event* event) {
    const host::TouchList& all = event != nullptr ? event->allTouches() : touches;
    // A second finger means a gesture, so the owners' waiting taps are dropped.
    if (all.size() >= 2) {
        for (const auto& owner : Owners()) host::cancelPreviousPerformRequests(owner.get());
        return true;
    }
    if (all.empty()) return true;
    const host::Touch& touch = *all.front();
    // A first tap at 0 s waits until 0.4 s; a second one at 0.25 s arrives here with a count of 2
    // and cancels both the hiding and the owners' taps.
    if (touch.tapCount() == 2) {
        host::cancelPreviousPerformRequests(this);
        for (const auto& owner : Owners()) host::cancelPreviousPerformRequests(owner.get());
    } else if (touch.tapCount() == 1) {
        if (balloonIsOnView_) {
            host::performAfterDelay(this, kHideBalloon, {}, host::seconds(0.4),
                                    [this] { hideBalloon(); });
        }
        OrviOverlayHost* host = rootController();
        if (host != nullptr && host->overlayView() != nullptr && host->containerView() != nullptr) {
            const host::Point p = touch.locationInView(host->overlayView());
            const host::Point inContainer =
                host->overlayView()->convertPointTo(p, host->containerView());
            // The place is worked out at the touch and not when the delay ends, so a map that
            // moves in those 0.4 s does not shift it. The weak pointer lets an owner go away
            // before then.
            const ::OrviMercatorPoint at = host->containerView()->geoPointForViewPoint(inContainer);
            for (const auto& owner : Owners()) {
                std::weak_ptr<BalloonOverlayOwner> weak = owner;
                host::performAfterDelay(
                    owner.get(), kSingleTap, {}, host::seconds(0.4), [weak, at] {
                        if (const auto o = weak.lock()) {
                            o->overlayReceivedSingleTapAtPoint(NMercatorPoint(at.x, at.y));
                        }
                    });
            }
        }
    }
    return true;
}

bool BalloonOverlayController::orviTouchesMoved(const host::TouchList& touches,
                                                const host::Event* event) {
    // A moving finger is a drag, so the owners' waiting taps no longer count.
    for (const auto& owner : Owners()) host::cancelPreviousPerformRequests(owner.get());
    return OrviOverlayController::orviTouchesMoved(touches, event);
}

void BalloonOverlayController::iconDidSelect(OrviOverlayItemView& view) {
    if (&view != balloon_.get()) return;
    if (item_ && item_->itemType == kBalloonClosingItemType) {
        hideBalloon();
    } else {
        viewInfo();
    }
}

void BalloonOverlayController::iconDidTouchBegan(OrviOverlayItemView& item) {
    // Only the pop-over closes on a touch; the info balloon waits for its
    // selection.
    if (!popOver_ || &item != popOver_.get()) return;
    // The source is sent before hideBalloon, which lets go of it.
    if (overlayItemViewSource) {
        host::UserInfo info;
        info.set("kBalloonOverlayItemViewSource", host::ObjectHandle(overlayItemViewSource));
        host::NotificationCenter::defaultCenter().post(kBalloonWasTappedNotification, this,
                                                       std::move(info));
    }
    hideBalloon();
}

void BalloonOverlayController::iconDidTouchEnd(OrviOverlayItemView& item) {
    // The tap on the pop-over is not a tap on the chart.
    if (!popOver_ || &item != popOver_.get()) return;
    for (const auto& owner : Owners()) {
        // Only requests under the single-tap name are cancelled; the owner's other delayed calls
        // stay.
        host::cancelPreviousPerformRequests(owner.get(), kSingleTap, {});
    }
}

// Starts the indicator, then chooses by item: a point is loaded through the chart wrapper, an item
// without more detail closes the balloon, and others go to the delegate or, without one, to the
// wrapper.
void BalloonOverlayController::viewInfo() {
    balloon_->startIndicatorAnimation();
    if (!item_) return;
    if (item_->itemType == kOrviItemPoint) {
        auto point = NMercatorPoint::mercatorPointWithOrviMercatorPoint(item_->geoPoint);
        host::performAfterDelay(this, kViewInfo, {}, host::seconds(0.2), [point] {
            ChartViewControllerWrapper::quickInfoLoad(host::ObjectHandle(point));
        });
        return;
    }
    if (!item_->moreDetail) {
        hideBalloon();
        return;
    }
    // The copy keeps the item alive for the delayed call even if hiding the balloon clears item_
    // first. Capturing this is possible because the destructor cancels the request.
    auto item = item_;
    host::performAfterDelay(this, kViewInfo, {}, host::seconds(0.2), [this, item] {
        if (delegate != nullptr) {
            delegate->quickInfoDelegate(item);
        } else {
            ChartViewControllerWrapper::quickObjectInfo(host::ObjectHandle(item));
        }
    });
}

}  // namespace brisel
