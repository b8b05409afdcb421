#include "app/ui/orvi_small_views.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ui/orvi_accessibility.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "host/controller/host_view_controller.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/graphics/host_graphics_context.h"
#include "host/text/host_attributed_string.h"
#include "host/view/host_animation.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen.h"

namespace brisel {

bool IsIPad() { return host::Device::Current().IsPad(); }
bool IsIPhone() { return host::Device::Current().IsPhone(); }
bool SupportsCall() { return host::Application::Shared().CanOpenURL("tel://"); }
bool HasCamera() { return host::Device::Current().Profile().hasCamera; }

host::ViewController* LastPresentedVCRecursive(host::ViewController& controller, bool recursive) {
    host::ViewController* last = &controller;
    if (!recursive) return last;
    while (last->presentedViewController() != nullptr) last = last->presentedViewController();
    return last;
}

host::Error ViewerErrorWithCode(std::int64_t code, const std::string& reason,
                                const host::UserInfo& otherUserInfo) {
    host::UserInfo info = otherUserInfo;
    info.setString(host::kErrorFailureReasonKey, reason);
    return host::Error(kOrvaneViewerErrorDomain, code, {}, std::move(info));
}

namespace {

host::Size RoundedUp(host::Size size) {
    return {std::ceil(static_cast<float>(size.width)), std::ceil(static_cast<float>(size.height))};
}

}  // namespace

host::Size OrviSizeWithFont(const std::string& text, const host::FontRef& font) {
    if (font == nullptr) return {};
    return RoundedUp(host::MeasureSingleLine(text, font));
}

host::Size OrviSizeWithFont(const std::string& text, const host::FontRef& font,
                            host::Size constrainedTo, host::LineBreakMode mode) {
    if (font == nullptr) return {};
    host::TextAttributes attributes;
    attributes.font = font;
    attributes.paragraph.lineBreakMode = mode;
    host::TextLayoutLimits limits;
    limits.width = constrainedTo.width;
    limits.height = constrainedTo.height;
    return RoundedUp(host::MeasureText(host::AttributedString(text, attributes), limits));
}

host::Size OrviSizeWithFont(const std::string& text, const host::FontRef& font, double forWidth,
                            host::LineBreakMode mode) {
    return OrviSizeWithFont(text, font, host::Size{forWidth, 0}, mode);
}

std::vector<double> DockBounceTranslations(double viewHeight) {
    static constexpr int kSteps[] = {0,  60, 83, 100, 114, 124, 128, 128, 124, 114, 100,
                                     83, 60, 32, 0,   0,   18,  28,  32,  28,  18,  0};
    std::vector<double> values;
    values.reserve(std::size(kSteps));
    for (const int k : kSteps) values.push_back(-(viewHeight / 128.0) * k);
    return values;
}

host::KeyframeAnimation DockBounceAnimationWithViewHeight(double viewHeight) {
    host::KeyframeAnimation animation;
    animation.keyPath = "transform";
    for (const double dy : DockBounceTranslations(viewHeight)) {
        animation.values.emplace_back(host::Transform3D::translation(0, dy, 0));
    }
    animation.durationS = kDockBounceDurationS;
    animation.repeatCount = 1;
    animation.fillsForwards = true;
    animation.removedOnCompletion = true;
    animation.autoreverses = false;
    return animation;
}

void BounceAnimationWithFactor(host::View& view, float factor) {
    const double height = view.frame().height() * static_cast<double>(factor);
    view.layer().addAnimation(DockBounceAnimationWithViewHeight(height), kBounceAnimationKey);
}

host::ImageRef ResizeImageFromImage(const host::ImageRef& image, host::Size size,
                                    const host::Color& color) {
    if (image == nullptr || !(size.width > 0) || !(size.height > 0)) return nullptr;
    host::GraphicsContext context(size, host::Screen::main().scale());
    context.setFillColor(color);
    context.setStrokeColor(color);
    context.drawImage(*image, host::Rect{{0, 0}, size});
    return context.makeImage();
}

void UIBorderLabel::draw(host::GraphicsContext& context, const host::Rect& dirty) {
    topInset = 0;
    leftInset = 5;
    bottomInset = 0;
    rightInset = 5;
    // The text is laid out in the bounds; shifting and clipping it keeps it
    // clear of both sides.
    const host::Rect b = bounds();
    context.saveState();
    context.clipToRect(
        host::Rect{{b.origin.x + leftInset, b.origin.y + topInset},
                   {b.width() - leftInset - rightInset, b.height() - topInset - bottomInset}});
    context.translate(leftInset, topInset);
    host::Label::draw(context, dirty);
    context.restoreState();
}

void OutLineLabel::draw(host::GraphicsContext& context, const host::Rect& dirty) {
    const host::Color c = textColor();
    const host::Color inverse{1.0 - c.red, 1.0 - c.green, 1.0 - c.blue, c.alpha};
    const double size = font() != nullptr && font()->pointSize() > 0 ? font()->pointSize() : 17.0;
    // Negative: stroked, then filled in the text colour; 2 points wide.
    const double width = -200.0 / size;
    if (appliedOutline_ != inverse || appliedWidth_ != width) {
        appliedOutline_ = inverse;
        appliedWidth_ = width;
        setOutline(inverse, width);
    }
    host::Label::draw(context, dirty);
}

bool OrviNoTouchesView::pointInside(host::Point p, const host::Event* event) const {
    for (const auto& sub : subviews()) {
        if (sub->hitTest(sub->convertPointFrom(p, this), event) != nullptr) return true;
    }
    return false;
}

std::optional<std::string> OrviBarButtonTitleForType(int type) {
    if (type == 2) return OrviUINavigationBarAccessibility::backButtonLabel();
    return std::nullopt;
}

host::BarButtonItemRef MakeOrviUIBarButtonItem(int type, host::BarButtonItem::Action action) {
    if (const auto title = OrviBarButtonTitleForType(type)) {
        return MakeOrviUIBarButtonItem(*title, std::move(action));
    }
    host::BarButtonItem::SystemItem item = host::BarButtonItem::SystemItem::Done;
    std::string identifier = OrviUINavigationBarAccessibility::doneButtonID();
    if (type == 1 || type == 3) {
        item = host::BarButtonItem::SystemItem::Stop;
        identifier = OrviUINavigationBarAccessibility::stopButtonID();
    } else if (type == 4) {
        item = host::BarButtonItem::SystemItem::Add;
        identifier = OrviUINavigationBarAccessibility::addButtonID();
    }
    auto result = std::make_shared<host::BarButtonItem>(item, std::move(action));
    result->accessibilityIdentifier = std::move(identifier);
    return result;
}

host::BarButtonItemRef MakeOrviUIBarButtonItem(const std::string& title,
                                               host::BarButtonItem::Action action) {
    return std::make_shared<host::BarButtonItem>(title, host::BarButtonItem::Style::Plain,
                                                 std::move(action));
}

OrviUIButton::OrviUIButton(const host::Rect& frame)
    : host::Button(frame, host::ButtonType::Custom) {
    setExclusiveTouch(true);
    setBackgroundColor(host::Color::clearColor());
    setOpaque(false);
    setTitleEdgeInsets(host::EdgeInsets{0, 5, 0, 5});
    titleLabel().setNumberOfLines(1);
    titleLabel().setAdjustsFontSizeToFitWidth(true);
    titleLabel().setTextAlignment(host::TextAlignment::Center);
    setClipsToBounds(false);
    layer().setMasksToBounds(false);
    setColor(0);
    fontSize_ = FontSizeForButtonSize(ButtonSizeForHeight(frame.height()));
}

host::Color OrviUIButton::BackgroundForColor(int color) {
    switch (color) {
        case 1:
            return OrviUIColor::blueOrvaneColor();
        case 2:
            return OrviUIColor::greenColor();
        case 3:
            return lumetta::CommonPalette::red();
        case 4:
            return lumetta::CommonPalette::grey();
        case 5:
            return host::Color::clearColor();
        case 6:
            return lumetta::ButtonPalette::button_primary_normal();
        case 7:
            return lumetta::ButtonPalette::button_secondary_normal();
        case 8:
            return lumetta::CommonPalette::green();
        default:
            return OrviUIColor::lightBlueColor();
    }
}

host::Color OrviUIButton::TitleColorForColor(int color) {
    if (color == 5) return lumetta::TextPalette::primary_font_color();
    if (color == 7) return lumetta::ButtonPalette::secondary_button_text();
    return host::Color::whiteColor();
}

OrviUIButton::Size OrviUIButton::ButtonSizeForHeight(double height) {
    if (height <= 35) return kSmall;
    if (height <= 45) return kMedium;
    return kLarge;
}

double OrviUIButton::FontSizeForButtonSize(Size size) {
    switch (size) {
        case kMedium:
            return 20;
        case kLarge:
            return 25;
        default:
            return 15;
    }
}

void OrviUIButton::setColor(int color) {
    setBackgroundColor(BackgroundForColor(color));
    layer().setCornerRadius(5);
    for (const std::uint32_t state : {host::ControlStateNormal, host::ControlStateHighlighted,
                                      host::ControlStateDisabled, host::ControlStateSelected}) {
        host::Button::setTitleColor(TitleColorForColor(color), state);
    }
}

void OrviUIButton::setButtonColor(int color) {
    buttonColor_ = color;
    setColor(color);
}

void OrviUIButton::setTitle(std::optional<std::string> title, std::uint32_t state) {
    if (!title) return;
    host::Button::setTitle(std::move(title), state);
    titleLabel().setFont(OrviUIFont::boldSystemFontOfSize(fontSize_));
    titleLabel().setMinimumScaleFactor(10.0 / fontSize_);
}

void OrviUIButton::setTitleFontSize(double size) {
    fontSize_ = size;
    setTitle(host::Button::title(host::ControlStateNormal), host::ControlStateNormal);
}

void OrviUIButton::setFrame(const host::Rect& frame) {
    const Size before = getButtonSize();
    host::View::setFrame(frame);
    if (before == getButtonSize() && backgroundImage(host::ControlStateNormal) != nullptr) return;
    setColor(buttonColor_);
}

}  // namespace brisel
