/*
 * Paints a glossy button from three stored numbers, hue, saturation and brightness, without
 * images. A colour enters whole through setColor, which converts it with RGB2HSV, or piecewise
 * through the single setters, and draw derives its shades by scaling the brightness. The touch
 * overrides let the base handle the touch first, then ask for a redraw, because draw reads the
 * highlighted state to choose the pressed look. When a touch ends or is cancelled, a second redraw
 * is also scheduled.
 */
#include "app/ui/orvi_button.h"

#include <algorithm>
#include <vector>

#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_text_helpers.h"
#include "host/graphics/host_graphics_context.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

constexpr double kCornerRadiusPt = 6;
constexpr double kOuterInsetPt = 5;
// This inset and the gloss inset are measured from the outer shape, not from the bounds, so the
// inner box lies 5 + 3 = 8 points inside the view.
constexpr double kInnerInsetPt = 3;
constexpr double kGlossInsetPt = 2;
constexpr double kLineWidthPt = 2;
constexpr double kBackTipPt = 15;

// Runs twice for a back button: the constructor sets 18 points, then the factory replaces it with
// 12. The view can't be opaque, because draw leaves the margin around the outline unpainted.
void Style(OrviButton& button, double fontSize) {
    button.setOpaque(false);
    button.setBackgroundColor(host::Color::clearColor());
    button.titleLabel().setFont(host::Font::named("HelveticaNeue-Bold", fontSize));
}

}  // namespace

OrviButton::OrviButton(const host::Rect& frame) : host::Button(frame, host::ButtonType::Custom) {
    Style(*this, 18);
}

std::shared_ptr<OrviButton> OrviButton::initForBackButtonType() {
    const std::string title = LocalizedText("Back");
    // Measured in the same font and size that Style sets below; if they differ, the frame no
    // longer fits the title. Text 30 points wide gives a frame 70 wide.
    const host::Size text = OrviSizeWithFont(title, host::Font::named("HelveticaNeue-Bold", 12));
    auto button = std::make_shared<OrviButton>(host::Rect{80, 10, text.width + 40, 40});
    Style(*button, 12);
    button->titleLabel().setTextAlignment(host::TextAlignment::Center);
    // The 15 equals kBackTipPt, the depth of the arrow's point, so a change to one calls for a
    // look at the other.
    button->setTitleEdgeInsets({0, 15, 0, 0});
    button->setTitle(title);
    button->setColor(host::Color::rgba(0, 140 / 255.0, 1.0));
    button->drawOuterStroke = true;
    button->isBackButton = true;
    return button;
}

// For (0, 140/255, 1) the maximum is 1 and the minimum 0, so saturation and value are 1. Blue is
// largest, so hue is 4 - 0.549 = 3.451 sextants, or 207 degrees, stored as about 0.575.
hsvColor_tag OrviButton::RGB2HSV(const host::Color& color) {
    double r = 0;
    double g = 0;
    double b = 0;
    const std::vector<double> components = color.components();
    if (color.spaceKind == host::ColorSpaceKind::Monochrome && !components.empty()) {
        r = g = b = components[0];
    } else if (color.spaceKind == host::ColorSpaceKind::Rgb && components.size() >= 3) {
        r = components[0];
        g = components[1];
        b = components[2];
    }
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    hsvColor_tag hsv;
    hsv.saturation = max != 0 ? delta / max : 0;
    // Black and greys have no saturation and keep hue 0. The test also avoids dividing by a zero
    // delta.
    if (hsv.saturation != 0) {
        double hue = 0;
        // Exact comparison works because max is a copy of one of the three. On a tie either branch
        // gives the same hue: for yellow (1, 1, 0) both yield 1.
        if (r == max) {
            hue = (g - b) / delta;
        } else if (g == max) {
            hue = 2 + (b - r) / delta;
        } else {
            hue = 4 + (r - g) / delta;
        }
        hue *= 60;
        // Negative when red is largest and blue exceeds green: (1, 0, 0.5) gives -30 degrees,
        // which wraps to 330.
        if (hue < 0) hue += 360;
        hsv.hue = hue / 360;
    }
    hsv.value = max;
    return hsv;
}

// Alpha is dropped, and a grey resets the hue to 0. To change a button already on screen, follow
// this with something that redraws, as the single setters do.
void OrviButton::setColor(const host::Color& color) {
    const hsvColor_tag hsv = RGB2HSV(color);
    hue_ = hsv.hue;
    saturation_ = hsv.saturation;
    brightness_ = hsv.value;
}

void OrviButton::setHue(double hue) {
    hue_ = hue;
    setNeedsDisplay();
}

void OrviButton::setSaturation(double saturation) {
    saturation_ = saturation;
    setNeedsDisplay();
}

void OrviButton::setBrightness(double brightness) {
    brightness_ = brightness;
    setNeedsDisplay();
}

void OrviButton::touchesBegan(const host::TouchList& touches, const host::Event* event) {
    host::Button::touchesBegan(touches, event);
    setNeedsDisplay();
}

void OrviButton::touchesMoved(const host::TouchList& touches, const host::Event* event) {
    host::Button::touchesMoved(touches, event);
    setNeedsDisplay();
}

void OrviButton::touchesEnded(const host::TouchList& touches, const host::Event* event) {
    host::Button::touchesEnded(touches, event);
    setNeedsDisplay();
    hesitateUpdate();
}

void OrviButton::touchesCancelled(const host::TouchList& touches, const host::Event* event) {
    host::Button::touchesCancelled(touches, event);
    setNeedsDisplay();
    hesitateUpdate();
}

void OrviButton::hesitateUpdate() {
    // A weak pointer, so the pending callback doesn't keep the button alive; if the button has
    // gone by then, the callback does nothing.
    std::weak_ptr<host::View> weak = weak_from_this();
    hesitate_ = host::main_queue::postAfter(host::seconds(kHesitateS), [weak] {
        if (auto self = weak.lock()) self->setNeedsDisplay();
    });
}

// Both gradient points share one x, so the colour changes only with height. The saved state
// confines the clip to this call, and a path clip set by the caller still applies.
void OrviButton::fillVerticalGradient(host::GraphicsContext& c, const host::Rect& rect,
                                      const host::Color& start, const host::Color& end) {
    c.saveState();
    c.clipToRect(rect);
    c.drawLinearGradient({start, end}, {0, 1}, {rect.midX(), rect.minY()},
                         {rect.midX(), rect.maxY()}, false, false);
    c.restoreState();
}

void OrviButton::fillGlossyGradient(host::GraphicsContext& c, const host::Rect& rect,
                                    const host::Color& start, const host::Color& end) {
    fillVerticalGradient(c, rect, start, end);
    // A white film over the upper half only, fading from 0.35 to 0.1 alpha. It stops abruptly at
    // mid-height, which makes the edge of the shine.
    const host::Rect upper{rect.minX(), rect.minY(), rect.width(), rect.height() / 2};
    fillVerticalGradient(c, upper, host::Color::white(1, 0.35), host::Color::white(1, 0.1));
}

host::Path OrviButton::makeRoundedBoxPath(const host::Rect& r, double radius) {
    host::Path path;
    // Starts in the middle of the top edge, not at a corner, so that all four corners can be
    // rounded alike; each arc call also draws the straight run leading to it.
    path.moveTo({r.midX(), r.minY()});
    path.addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.midY()}, radius);
    path.addArcToPoint({r.maxX(), r.maxY()}, {r.midX(), r.maxY()}, radius);
    path.addArcToPoint({r.minX(), r.maxY()}, {r.minX(), r.midY()}, radius);
    path.addArcToPoint({r.minX(), r.minY()}, {r.midX(), r.minY()}, radius);
    path.closeSubpath();
    return path;
}

// Like the rounded box on the right, but the left corners move in by kBackTipPt and the sides meet
// in a point at mid-height. With minX 5, the shoulders turn near x = 20 and the tip is at 5. The
// shoulders use twice the radius for a softer bend.
host::Path OrviButton::makeBackArrowPath(const host::Rect& r, double radius) {
    host::Path path;
    path.moveTo({r.midX(), r.minY()});
    path.addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.midY()}, radius);
    path.addArcToPoint({r.maxX(), r.maxY()}, {r.midX(), r.maxY()}, radius);
    path.addArcToPoint({r.minX() + kBackTipPt, r.maxY()}, {r.minX(), r.midY()}, 2 * radius);
    // The arc ends soon after the shoulder, so this line carries the outline to the sharp tip.
    path.lineTo({r.minX(), r.midY()});
    path.addArcToPoint({r.minX() + kBackTipPt, r.minY()}, {r.midX(), r.minY()}, 2 * radius);
    path.closeSubpath();
    return path;
}

void OrviButton::draw(host::GraphicsContext& c, const host::Rect& dirty) {
    const bool pressed = isHighlighted();
    const double b = brightness_ - (pressed ? kPressedDarkeningBrightness : 0);
    const host::Color outerTop = host::Color::hsb(hue_, saturation_, b);
    const host::Color outerBottom = host::Color::hsb(hue_, saturation_, 0.8 * b);
    const host::Color innerLine = host::Color::hsb(hue_, saturation_, 0.8 * b);
    const host::Color innerTop = host::Color::hsb(hue_, saturation_, 0.9 * b);
    const host::Color innerBottom = host::Color::hsb(hue_, saturation_, 0.7 * b);

    // For bounds of 70 by 40, outer is 60 by 30, gloss 56 by 26 and inner 54 by 24. The 5-point
    // margin leaves room for the half of the black outline that falls outside the outer shape.
    const host::Rect outer = bounds().insetBy(kOuterInsetPt, kOuterInsetPt);
    const host::Rect inner = outer.insetBy(kInnerInsetPt, kInnerInsetPt);
    const host::Rect gloss = outer.insetBy(kGlossInsetPt, kGlossInsetPt);
    auto outline = [this](const host::Rect& r) {
        return isBackButton ? makeBackArrowPath(r, kCornerRadiusPt)
                            : makeRoundedBoxPath(r, kCornerRadiusPt);
    };
    const host::Path outerPath = outline(outer);
    const host::Path innerPath = outline(inner);
    const host::Path glossPath = outline(gloss);

    if (!pressed) {
        c.saveState();
        c.setFillColor(outerTop);
        c.fillPath(outerPath);
        c.restoreState();
    }
    c.saveState();
    // The gradient helpers fill whole rectangles; this clip gives them the button's shape.
    c.clipToPath(outerPath, host::FillRule::NonZero);
    fillGlossyGradient(c, outer, outerTop, outerBottom);
    c.restoreState();

    c.saveState();
    c.clipToPath(innerPath, host::FillRule::NonZero);
    fillGlossyGradient(c, inner, innerTop, innerBottom);
    c.restoreState();

    if (!pressed) {
        // Under the even-odd rule the area inside both outlines is excluded, leaving a 2-point
        // band between them. Both outlines run the same way round, so the non-zero rule would fill
        // the whole shape.
        host::Path ring = outerPath;
        ring.addPath(glossPath);
        c.saveState();
        c.clipToPath(ring, host::FillRule::EvenOdd);
        fillVerticalGradient(c, outer, host::Color::white(1, 0.4), host::Color::white(1, 0.1));
        c.restoreState();
    }
    if (drawOuterStroke) {
        c.saveState();
        c.setStrokeColor(host::Color::blackColor());
        c.setLineWidth(kLineWidthPt);
        c.strokePath(outerPath);
        c.restoreState();
    }
    c.saveState();
    c.clipToPath(innerPath, host::FillRule::NonZero);
    c.setStrokeColor(innerLine);
    c.setLineWidth(kLineWidthPt);
    c.strokePath(innerPath);
    c.restoreState();
    host::Button::draw(c, dirty);
}

}  // namespace brisel
