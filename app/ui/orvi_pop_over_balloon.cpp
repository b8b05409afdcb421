/*
 * Draws a balloon with a pointer around a content view and keeps the pointer's tip on a target
 * point. Body and pointer are two layers filled with pictures drawn from the stored sizes and
 * colours, so those fields must be set before a layer is made, and changing one means drawing
 * again. The view's anchor is moved to its tip edge, which makes the view's centre the tip's place
 * in the superview; the sizing and placing code depends on that. Place the balloon first, then
 * choose the pointer's side, then add an outline, which reads the final layer positions.
 */
#include "app/ui/orvi_pop_over_balloon.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "app/ui/orvi_main_window.h"
#include "design/lumetta_palettes.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// The picture has this width whatever the balloon's; the layer stretches it to fit.
constexpr double kBodyImageWidthPt = 50;
constexpr double kBodyCornerRadiusPt = 5.8;
constexpr double kOutlineCornerRadiusPt = 5;
// The triangle's corners sit this far inside the pointer image.
constexpr double kPointerSideInsetPt = 0.8;
// The drawn tip ends this far short of the layer's bottom edge, and so of the point the layer is
// positioned by.
constexpr double kPointerTipInsetPt = 1.8;
// Padding on each side of the content, kept in offSet_ so that setContentView applies it again.
constexpr double kSkiOffsetPt = 3;
constexpr double kSkiHeightPt = 50;
constexpr double kSkiBodyHeightPt = 39;
constexpr double kSkiContentCentreYPt = 19;
constexpr double kSetContentBodyInsetPt = 11;
constexpr double kSetContentTextRaisePt = 7;
// A scale the platform still inverts, so the shrunk balloon keeps its tip.
constexpr double kHiddenScale = 0.000001;

double Round(double v) { return std::round(v); }

// Origin and size are rounded separately, so the far edge is not itself rounded: x 0.4 with width
// 10.4 ends at 10, although 10.8 would round to 11.
host::Rect RoundedRect(const host::Rect& r) {
    return {Round(r.origin.x), Round(r.origin.y), Round(r.width()), Round(r.height())};
}

double ScreenScale() { return host::Screen::main().scale(); }

}  // namespace

host::Color PopOverBalloonDefaultColor() {
    return lumetta::CommonPalette::tertiary_grey().withAlpha(0.95);
}

std::shared_ptr<PopOverBalloon> PopOverBalloon::initWithContent(std::shared_ptr<host::View> content,
                                                                bool orientationUp) {
    auto balloon = std::make_shared<PopOverBalloon>(Token{});
    balloon->build(std::move(content), orientationUp);
    return balloon;
}

// The position is ignored: the balloon starts at the origin with its tip down, and the caller
// places it through its centre.
std::shared_ptr<PopOverBalloon> PopOverBalloon::initWithContentAndPosition(
    std::shared_ptr<host::View> content, host::Point) {
    return initWithContent(std::move(content), false);
}

// Position and height are both ignored; the height follows from the content.
std::shared_ptr<PopOverBalloon> PopOverBalloon::initWithContentAndPositionAndHeight(
    std::shared_ptr<host::View> content, host::Point, double) {
    return initWithContent(std::move(content), false);
}

// Only the orientation is used, not the position.
std::shared_ptr<PopOverBalloon> PopOverBalloon::initWithContentPositionAndOrientationUp(
    std::shared_ptr<host::View> content, host::Point, bool orientationUp) {
    return initWithContent(std::move(content), orientationUp);
}

// Unlike the other makers, this one does use the position: it is where the tip goes.
std::shared_ptr<PopOverBalloon> PopOverBalloon::initForSkiWithContent(
    std::shared_ptr<host::View> content, host::Point position) {
    auto balloon = std::make_shared<PopOverBalloon>(Token{});
    balloon->buildSki(std::move(content), position);
    return balloon;
}

// The window holds the recogniser, whose handler has a bare pointer to this balloon, so the target
// has to go before the balloon does. The window is held weakly and may already be gone.
PopOverBalloon::~PopOverBalloon() {
    if (tap_ != nullptr) {
        tap_->removeTarget(this);
        if (const auto window = tapWindow_.lock()) window->removeGestureRecognizer(tap_.get());
    }
    tapDelegate_.reset();
}

void PopOverBalloon::build(std::shared_ptr<host::View> content, bool orientationUp) {
    setAccessibilityLabel(kAccessibilityLabel);
    content_ = std::move(content);
    // The height is the content's own (none: 0), so an empty balloon is only
    // the pointer's height high; the width and the body take the fixed
    // empty size.
    const host::Size contentSize = content_ != nullptr
                                       ? content_->frame().size
                                       : host::Size{kEmptyContentWidthPt, kEmptyContentHeightPt};
    const double measuredHeight = content_ != nullptr ? content_->frame().height() : 0;
    pointerHeight_ = kDefaultPointerHeightPt;
    pointerWidth_ = kDefaultPointerWidthPt;
    orientationUp_ = orientationUp;
    // The overlap pushes the pointer's base into the body. Content of 100 by 40 gives a body of
    // 112 by 40 and a view 112 wide, with the pointer's base kPointerOverlapPt above the body's
    // lower edge.
    balloonHeight_ = pointerHeight_ + measuredHeight - kPointerOverlapPt;
    setFrame({0, 0, contentSize.width + 12, balloonHeight_});

    // Colours and heights must be in place before the layers are made, since the pictures are
    // drawn from them at once.
    balloonColor_ = PopOverBalloonDefaultColor();
    pointerColor_ = balloonColor_;
    bodyLayer_ = getPopupBalloonLayer();
    bodyLayer_->setFrame({0, 0, bounds().width(), contentSize.height});
    pointerLayer_ = getPopupBalloonPointer();

    const double w = bounds().width();
    const double h = bounds().height();
    const double bodyHeight = bodyLayer_->bounds().height();
    if (!orientationUp_) {
        if (content_ != nullptr) content_->setCenter({w / 2, contentSize.height / 2});
        pointerLayer_->setPosition({w / 2, h});
        bodyLayer_->setPosition({w / 2, bodyHeight / 2});
        // From here on the centre means the tip, at the middle of the bottom edge, or of the top
        // edge for a balloon that points up. Callers should set the centre after this, not before.
        layer().setAnchorPoint({0.5, 1});
    } else {
        if (content_ != nullptr) content_->setCenter({w / 2, h - contentSize.height / 2});
        pointerLayer_->setPosition({w / 2, 0});
        bodyLayer_->setPosition({w / 2, h - bodyHeight / 2});
        layer().setAnchorPoint({0.5, 0});
    }
    // The content is added last so that it lies over the body and pointer.
    layer().addSublayer(bodyLayer_);
    layer().addSublayer(pointerLayer_);
    if (content_ != nullptr) addSubview(content_);
}

// Builds the fixed-height form: content 60 wide gives a view of 66 by 50, a body of 66 by 39 and
// the tip at (33, 50), whatever the content's height.
void PopOverBalloon::buildSki(std::shared_ptr<host::View> content, host::Point position) {
    content_ = std::move(content);
    offSet_ = kSkiOffsetPt;
    const double width =
        (content_ != nullptr ? content_->frame().width() : kEmptyContentWidthPt) + 2 * offSet_;
    setFrame({0, 0, width, kSkiHeightPt});
    balloonHeight_ = kSkiHeightPt;
    pointerHeight_ = kDefaultPointerHeightPt;
    pointerWidth_ = kDefaultPointerWidthPt;
    balloonColor_ = PopOverBalloonDefaultColor();
    pointerColor_ = balloonColor_;
    bodyLayer_ = getPopupBalloonLayer();
    bodyLayer_->setFrame({0, 0, Round(width), kSkiBodyHeightPt});
    pointerLayer_ = getPopupBalloonPointer();
    pointerLayer_->setPosition({Round(width / 2), kSkiHeightPt});
    // The anchor comes before setCenter, so that the position names the tip and not the balloon's
    // middle.
    layer().setAnchorPoint({0.5, 1});
    setCenter(position);
    layer().addSublayer(bodyLayer_);
    layer().addSublayer(pointerLayer_);
    if (content_ != nullptr) {
        content_->setCenter({bounds().width() / 2, kSkiContentCentreYPt});
        content_->setFrame(RoundedRect(content_->frame()));
        addSubview(content_);
    }
    // Rounding comes last, once size, anchor and centre are settled, and may move the tip by a
    // fraction of a point.
    setFrame(RoundedRect(frame()));
    setUserInteractionEnabled(true);
}

host::ImageRef PopOverBalloon::bodyImage() const {
    const double w = kBodyImageWidthPt;
    const double h = balloonHeight_ - pointerHeight_;
    // A balloon lower than its pointer (one without content) has no body
    // picture: its body layer stays empty rather than the drawing failing.
    if (h <= 0) return nullptr;
    host::GraphicsContext context({w, h}, ScreenScale());
    if (!context.isValid()) return nullptr;
    host::Path path;
    // Starting halfway up the left side leaves every corner to an arc; the straight edges come
    // from the lines that join one arc to the next.
    path.moveTo({0, h / 2});
    path.addArcToPoint({0, h}, {w / 2, h}, kBodyCornerRadiusPt);
    path.addArcToPoint({w, h}, {w, h / 2}, kBodyCornerRadiusPt);
    path.addArcToPoint({w, 0}, {w / 2, 0}, kBodyCornerRadiusPt);
    path.addArcToPoint({0, 0}, {0, h / 2}, kBodyCornerRadiusPt);
    path.closeSubpath();
    context.setFillColor(balloonColor_);
    context.fillPath(path);
    return context.makeImage();
}

host::ImageRef PopOverBalloon::pointerImage() const {
    const double w = pointerWidth_;
    const double h = pointerHeight_;
    // The size setters accept any number, so a zero or negative size ends here as an empty pointer
    // layer.
    if (w <= 0 || h <= 0) return nullptr;
    host::GraphicsContext context({w, h}, ScreenScale());
    if (!context.isValid()) return nullptr;
    host::Path path;
    // The base lies along the top and the tip at the bottom: unturned, the pointer points down,
    // and setPointerPosition turns it from there.
    path.moveTo({kPointerSideInsetPt, 0});
    path.lineTo({w / 2, h - kPointerTipInsetPt});
    path.lineTo({w - kPointerSideInsetPt, 0});
    path.closeSubpath();
    context.setFillColor(pointerColor_);
    context.fillPath(path);
    return context.makeImage();
}

// The stretched part is given in fractions of the picture: 0.4 and 0.2 of 50 points make the
// column from 20 to 30, leaving 20 points at each end unstretched, well beyond the 5.8 corner
// radius. The frame set here is provisional; callers replace it with the balloon's real width.
std::shared_ptr<host::Layer> PopOverBalloon::getPopupBalloonLayer() const {
    auto body = std::make_shared<host::Layer>();
    body->setContentsScale(ScreenScale());
    body->setContents(bodyImage());
    body->setFrame({0, 0, kBodyImageWidthPt, balloonHeight_ - pointerHeight_});
    // Only the middle column stretches, so the corners keep their shape.
    body->setContentsCenter({0.4, 0.5, 0.2, 0});
    return body;
}

std::shared_ptr<host::Layer> PopOverBalloon::getPopupBalloonPointer() const {
    auto pointer = std::make_shared<host::Layer>();
    pointer->setContentsScale(ScreenScale());
    pointer->setContents(pointerImage());
    // With the anchor at the bottom middle, the layer's position is the tip and a rotation turns
    // the pointer about it. It is set before the frame, which is worked out from the anchor.
    pointer->setAnchorPoint({0.5, 1});
    pointer->setFrame({0, 0, pointerWidth_, pointerHeight_});
    return pointer;
}

// Moves the balloon so that the given tip, in its own coordinates, lands where the anchor is now.
// With bounds 120 by 50 and the anchor at (0.5, 1), the target is (60, 50); a tip at (100, 50)
// moves the centre 40 to the left. The shift is added to the current centre, so that centre must
// be on the target beforehand.
void PopOverBalloon::keepTipOnTarget(host::Point tip) {
    const host::Point anchor = layer().anchorPoint();
    const host::Point target{bounds().width() * anchor.x, bounds().height() * anchor.y};
    const host::Point c = center();
    setCenter({c.x + target.x - tip.x, c.y + target.y - tip.y});
}

// Puts the pointer on a side: 1 and 2 at the bottom, 3 left, 4 right, 5 to 7 on top; other numbers
// change nothing. The transform is set before the frame is read, because a turned layer reports a
// turned frame.
void PopOverBalloon::setPointerPosition(int position) {
    if (position < 1 || position > 7 || pointerLayer_ == nullptr) return;
    const double w = bounds().width();
    const double bodyHeight = bodyLayer_ != nullptr ? bodyLayer_->bounds().height() : 0;
    host::Point tip = pointerLayer_->position();
    switch (position) {
        case 1:
            // Positions 1 and 2 change only x and keep the tip's present height.
            pointerLayer_->setAffineTransform({});
            tip.x = Round(pointerLayer_->frame().width() / 2) + 2;
            break;
        case 2:
            pointerLayer_->setAffineTransform({});
            tip.x = Round(w * 5 / 6);
            break;
        case 3:
            pointerLayer_->setAffineTransform(
                host::AffineTransform::rotation(std::numbers::pi / 2));
            // Turned, the pointer's frame is as wide as the pointer is high:
            // its base then touches the body's left edge.
            tip = {1 - pointerLayer_->frame().width(), Round(bodyHeight / 2)};
            break;
        case 4:
            // Mirrors the left side: for a balloon 120 wide and a pointer 11 high the tip is at
            // 130 and the base at 119, one point inside the body.
            pointerLayer_->setAffineTransform(
                host::AffineTransform::rotation(-std::numbers::pi / 2));
            tip = {w - 1 + pointerLayer_->frame().width(), Round(bodyHeight / 2)};
            break;
        case 5:
        case 6:
        case 7: {
            // A half turn makes the pointer point up, with its tip on the top edge. For a width of
            // 120 the tip is at 60, 20 or 100 for positions 5, 6 and 7.
            pointerLayer_->setAffineTransform(host::AffineTransform::rotation(std::numbers::pi));
            const double x = position == 5   ? w / 2
                             : position == 6 ? Round(w / 6)
                                             : Round(w * 5 / 6);
            tip = {x, 0};
            break;
        }
        default:
            return;
    }
    pointerLayer_->setPosition(tip);
    keepTipOnTarget(tip);
}

// Swaps the content and rebuilds both layers. The width follows the new content but the height
// stays, and null leaves the old content in place. The new pointer is unturned and centred, and
// outlines go with the old layers, so setPointerPosition and addBorderLayerWithColor have to be
// called again.
void PopOverBalloon::setContentView(std::shared_ptr<host::View> content) {
    if (content == nullptr) return;
    content_ = std::move(content);
    const double width = content_->frame().width() + 2 * offSet_;
    const double height = balloonHeight_;
    const host::Point oldCenter = center();
    // The frame is set with the anchor at the centre, so the old centre is
    // given back once the anchor is the tip again.
    layer().setAnchorPoint({0.5, 0.5});
    setFrame({0, 0, width, height});
    // Loops over a copy, as each removal changes the view's own list; the same holds for the
    // layers below.
    for (const auto& subview : std::vector<std::shared_ptr<host::View>>(subviews())) {
        subview->removeFromSuperview();
    }
    for (const auto& sublayer : std::vector<std::shared_ptr<host::Layer>>(layer().sublayers())) {
        sublayer->removeFromSuperlayer();
    }
    bodyLayer_ = getPopupBalloonLayer();
    // For the 50-point form this gives 39 again, the body height buildSki used.
    bodyLayer_->setFrame({0, 0, Round(width), Round(height - kSetContentBodyInsetPt)});
    pointerLayer_ = getPopupBalloonPointer();
    pointerLayer_->setPosition(orientationUp_ ? host::Point{Round(width / 2), 2}
                                              : host::Point{Round(width / 2), Round(height)});
    layer().addSublayer(bodyLayer_);
    layer().addSublayer(pointerLayer_);
    layer().setAnchorPoint(orientationUp_ ? host::Point{0.5, 0} : host::Point{0.5, 1});
    setCenter(oldCenter);
    // For the 50-point form the centre is at 3 + 25 - 7 = 21. Content 20 high then spans 11 to 31,
    // and the cut below keeps its top and ends it at 24.
    content_->setCenter(
        {bounds().width() / 2, offSet_ + bounds().height() / 2 - kSetContentTextRaisePt});
    host::Rect f = RoundedRect(content_->frame());
    f.size.height -= kSetContentTextRaisePt;
    content_->setFrame(f);
    addSubview(content_);
}

void PopOverBalloon::setBallonColor(const host::Color& color) {
    balloonColor_ = color;
    if (bodyLayer_ != nullptr) bodyLayer_->setContents(bodyImage());
}

void PopOverBalloon::setPointerColor(const host::Color& color) {
    pointerColor_ = color;
    if (pointerLayer_ != nullptr) pointerLayer_->setContents(pointerImage());
}

// The pictures are fixed pixels, so a colour that depends on the traits shows its new value only
// after they are drawn again.
void PopOverBalloon::traitCollectionDidChange() {
    if (bodyLayer_ != nullptr) bodyLayer_->setContents(bodyImage());
    if (pointerLayer_ != nullptr) pointerLayer_->setContents(pointerImage());
}

void PopOverBalloon::setMyLayerPointerHeight(double height) {
    // Must run before pointerHeight_ changes, as it takes the old pointer off: 50 with a pointer
    // of 11 becomes 59 with one of 20. The body's share stays 39, so its picture needs no new
    // drawing.
    balloonHeight_ = balloonHeight_ - pointerHeight_ + height;
    pointerHeight_ = height;
    // The centre is the tip and stays on its target: the balloon grows away
    // from it, the longer pointer between the target and the body.
    setBounds({bounds().origin, {bounds().width(), balloonHeight_}});
    if (pointerLayer_ != nullptr) {
        pointerLayer_->setContents(pointerImage());
        // The frame keeps its top edge. In a tip-down balloon 50 high with a pointer of 11 that
        // edge is at 39, so a height of 20 ends at 59, exactly the new bottom.
        host::Rect pf = pointerLayer_->frame();
        pf.size.height = height;
        pointerLayer_->setFrame(pf);
    }
    const double h = bounds().height();
    if (bodyLayer_ != nullptr) {
        host::Rect bf = bodyLayer_->frame();
        // The body stays on the edge away from the tip: the top when pointing down, the bottom
        // when pointing up. The content is put on the same edge.
        bf.origin.y = orientationUp_ ? h - bf.height() : 0;
        bodyLayer_->setFrame(bf);
    }
    if (content_ != nullptr) {
        host::Rect cf = content_->frame();
        cf.origin.y = orientationUp_ ? h - cf.height() : 0;
        content_->setFrame(cf);
    }
}

// Centres the pointer again (width 20 in a balloon of 120 starts at 50), which gives up a sideways
// place chosen earlier. Call it before setPointerPosition.
void PopOverBalloon::setMyLayerPointerWidth(double width) {
    pointerWidth_ = width;
    if (pointerLayer_ == nullptr) return;
    pointerLayer_->setContents(pointerImage());
    const host::Rect pf = pointerLayer_->frame();
    pointerLayer_->setFrame({(bounds().width() - width) / 2, pf.origin.y, width, pf.height()});
}

void PopOverBalloon::setTapDelegate(const std::shared_ptr<PopOverBalloonTouchDelegate>& delegate) {
    tapDelegate_ = delegate;
    // One recogniser serves every later delegate. If there is no main window yet, tap_ stays null
    // and the next call tries again.
    if (tap_ != nullptr) return;
    const auto window = MainWindow();
    if (window == nullptr) return;
    tap_ = std::make_shared<host::TapGestureRecognizer>();
    // The tap only listens: the views under it still get their touches.
    tap_->setCancelsTouchesInView(false);
    tap_->addTarget(this, [this](host::GestureRecognizer& recognizer) {
        if (recognizer.state() == host::GestureState::Ended) {
            tapReceived(static_cast<host::TapGestureRecognizer&>(recognizer));
        }
    });
    window->addGestureRecognizer(tap_);
    tapWindow_ = window;
}

void PopOverBalloon::tapReceived(host::TapGestureRecognizer& tap) {
    if (const auto delegate = tapDelegate_.lock()) {
        // The delegate may let the balloon go; it lives until the call ends.
        const auto self = std::static_pointer_cast<PopOverBalloon>(shared_from_this());
        delegate->popOverBalloonDidInterceptTouch(*self, tap);
    }
}

void PopOverBalloon::hideAnimatedBalloon() {
    // Any transform counts as a hide already under way, so a second call does nothing. The tiny
    // scale remains after removal; a balloon to be shown again needs its transform reset.
    if (superview() == nullptr || !transform().isIdentity()) return;
    const std::weak_ptr<host::View> weak = shared_from_this();
    host::View::animate(
        kHideDurationS,
        [this] { setTransform(host::AffineTransform::scale(kHiddenScale, kHiddenScale)); },
        [weak](bool) {
            if (const auto self = weak.lock(); self != nullptr && self->superview() != nullptr) {
                self->removeFromSuperview();
            }
        });
}

// Strokes an outline around body and pointer, offset / 2 outside the body: a body of 120 by 40
// with offset 2 gives a box from (-1, -1) to (121, 41). The layer is not remembered, so each call
// adds another.
void PopOverBalloon::addBorderLayerWithColor(const host::Color& color, double width, double offset,
                                             int pointerPosition, int zPosition) {
    if (bodyLayer_ == nullptr) return;
    auto outline = std::make_shared<host::ShapeLayer>();
    outline->setFillColor(std::nullopt);
    outline->setStrokeColor(color);
    outline->setLineWidth(width);
    outline->setLineCap(host::LineCap::Round);
    outline->setLineJoin(host::LineJoin::Round);
    // An empty frame at the origin makes the path's coordinates those of the balloon.
    outline->setFrame({});
    outline->setZPosition(zPosition);

    const host::Rect body = bodyLayer_->frame();
    const double left = body.origin.x - offset / 2;
    const double top = body.origin.y - offset / 2;
    const double right = body.origin.x + body.width() + offset / 2;
    const double bottom = body.origin.y + body.height() + offset / 2;
    const double r = kOutlineCornerRadiusPt;
    const double halfBase = pointerWidth_ / 2;
    const double reach = pointerHeight_ - kPointerOverlapPt;
    // Top and bottom notches follow the pointer layer's x, so the pointer must already be in
    // place; the side notches are put at the body's mid-height.
    const host::Point tip = pointerLayer_ != nullptr ? pointerLayer_->position() : host::Point{};
    // Each side runs clockwise; the side with the pointer goes out to the
    // tip and back on its way.
    const bool onTop = pointerPosition >= 5 && pointerPosition <= 7;
    const bool onRight = pointerPosition == 4;
    // Here 0 also counts, for the bottom pointer that setPointerPosition never moved. A number
    // outside 0 to 7 gives a plain outline without a notch.
    const bool onBottom = pointerPosition >= 0 && pointerPosition <= 2;
    const bool onLeft = pointerPosition == 3;
    host::Path path;
    path.moveTo({left, (top + bottom) / 2});
    path.addArcToPoint({left, top}, {(left + right) / 2, top}, r);
    if (onTop) {
        path.lineTo({tip.x - halfBase, top});
        path.lineTo({tip.x, top - reach});
        path.lineTo({tip.x + halfBase, top});
    }
    path.addArcToPoint({right, top}, {right, (top + bottom) / 2}, r);
    if (onRight) {
        const double y = (top + bottom) / 2;
        path.lineTo({right, y - halfBase});
        path.lineTo({right + reach, y});
        path.lineTo({right, y + halfBase});
    }
    path.addArcToPoint({right, bottom}, {(left + right) / 2, bottom}, r);
    if (onBottom) {
        path.lineTo({tip.x + halfBase, bottom});
        path.lineTo({tip.x, bottom + reach});
        path.lineTo({tip.x - halfBase, bottom});
    }
    path.addArcToPoint({left, bottom}, {left, (top + bottom) / 2}, r);
    if (onLeft) {
        const double y = (top + bottom) / 2;
        path.lineTo({left, y + halfBase});
        path.lineTo({left - reach, y});
        path.lineTo({left, y - halfBase});
    }
    path.closeSubpath();
    outline->setPath(std::make_shared<host::Path>(std::move(path)));
    layer().addSublayer(outline);
}

}  // namespace brisel
