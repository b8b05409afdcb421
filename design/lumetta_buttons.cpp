/*
 * Sizes and shapes the button, runs its actions and shows its progress indicator. buttonSize_
 * holds the height from which insets, frame and corner radius follow, so a size must be set before
 * applyStyle() for the insets to match it. An action travels from the control event through a
 * ClosureSleeve to the main queue. loadingIndicator() marks its view with a tag, by which
 * layoutSubviews() centres it and a later stop finds it.
 */
#include "design/lumetta_buttons.h"

#include "design/lumetta_typography.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/ui/host_value_controls.h"

namespace lumetta {
namespace {

// Heights by raw value: large, medium, small.
constexpr double kButtonHeightsPt[] = {48, 40, 32};
constexpr double kVerticalInsetPt = 8;
constexpr double kInProgressAlpha = 0.6;

}  // namespace

std::optional<Buttons::ButtonSize> Buttons::ButtonSizeFromRawValue(int raw) {
    // The same bounds as the height table, so an accepted value is also a valid index into it.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<ButtonSize>(raw);
}

void Buttons::ClosureSleeve::invoke() {
    // A holder that no shared owner keeps (made by hand) hands over a copy
    // of its block instead of itself.
    if (std::shared_ptr<ClosureSleeve> self = weak_from_this().lock()) {
        // The lambda owns a reference, so the block can still run if the button and its sleeves_
        // are gone by then.
        host::main_queue::post([self] {
            // Calling an empty std::function would throw, so an action without a block does
            // nothing.
            if (self->closure) self->closure();
        });
    } else if (closure) {
        host::main_queue::post(closure);
    }
}

Buttons::Buttons(const host::Rect& frame) : host::Button(frame, host::ButtonType::System) {}

Buttons::~Buttons() = default;

void Buttons::prepareForInterfaceBuilder() { applyStyle(); }

double Buttons::getButtonHeight(ButtonSize size) {
    const int raw = static_cast<int>(size);
    return raw >= 0 && raw <= 2 ? kButtonHeightsPt[raw] : kDefaultHeightPt;
}

void Buttons::applyStyle() {
    const double h = buttonSize_;
    setExclusiveTouch(true);
    setOpaque(false);
    // At height 40 the insets are 8, 20, 8, 20 and the radius below is 20, which makes the ends
    // half circles.
    setContentEdgeInsets({kVerticalInsetPt, h / 2, kVerticalInsetPt, h / 2});
    layer().setMasksToBounds(false);
    setClipsToBounds(false);
    host::Rect frame = this->frame();
    frame.size.height = h;
    setFrame(frame);
    layer().setCornerRadius(h / 2);
}

void Buttons::setTitleFontToButtonStyle() { titleLabel().setFont(Typography::button()); }

void Buttons::setButtonSize(ButtonSize size) {
    // Without this check getButtonHeight would turn a bad value into 48 and resize the button.
    if (!ButtonSizeFromRawValue(static_cast<int>(size))) return;
    const double h = getButtonHeight(size);
    buttonSize_ = h;
    // One height constraint at a time: the earlier one gives way.
    if (heightConstraint_) heightConstraint_->setActive(false);
    heightConstraint_ = std::make_shared<host::LayoutConstraint>("height", h, this);
    heightConstraint_->setActive(true);
    host::Rect frame = this->frame();
    frame.size.height = h;
    setFrame(frame);
    layer().setCornerRadius(h / 2);
}

void Buttons::setTitle(std::optional<std::string> title, std::uint32_t state) {
    // Copied before the title is moved from in the next line. The blank title of loadingIndicator
    // is recorded here too.
    if (state == host::ControlStateDisabled) disabledTitle_ = title;
    host::Button::setTitle(std::move(title), state);
    setTitleFontToButtonStyle();
}

void Buttons::addAction(std::uint32_t events, std::function<void()> action) {
    // Only the registration goes; the old holders stay in sleeves_, so raw pointers registered for
    // other events remain valid.
    removeTarget(nullptr, host::ControlEventTouchUpInside);
    auto sleeve = std::make_shared<ClosureSleeve>(std::move(action));
    // The control borrows the holder; the button keeps it.
    ClosureSleeve* holder = sleeve.get();
    addTarget(
        holder, [holder](host::Control&, const host::Event*) { holder->invoke(); }, events);
    sleeves_.push_back(std::move(sleeve));
}

void Buttons::loadingIndicator(bool on) {
    if (on) {
        // Saved before setTitle overwrites disabledTitle_ with the blank. The outer optional tells
        // whether a title was saved, the inner one whether there was any. With "Wait" set, a
        // second start keeps "Wait" instead of saving the blank.
        if (!replacedDisabledTitle_) replacedDisabledTitle_ = disabledTitle_;
        setTitle(std::string(), host::ControlStateDisabled);
        setEnabled(false);
        setAlpha(kInProgressAlpha);
        auto indicator = std::make_shared<host::ActivityIndicatorView>();
        imageView().setHidden(true);
        addSubview(indicator);
        // Read after setEnabled(false), so it is the title colour for the state the button is in
        // now.
        indicator->color = titleColor(state());
        indicator->setTag(kActivityIndicatorTag);
        indicator->startAnimating();
        setNeedsLayout();
        return;
    }
    titleLabel().setHidden(false);
    imageView().setHidden(false);
    setEnabled(true);
    setAlpha(1.0);
    // The cast gives null when no view has the tag, so a stop without a start skips the removal.
    if (auto* indicator =
            dynamic_cast<host::ActivityIndicatorView*>(viewWithTag(kActivityIndicatorTag))) {
        indicator->stopAnimating();
        indicator->removeFromSuperview();
    }
    if (replacedDisabledTitle_) {
        setTitle(*replacedDisabledTitle_, host::ControlStateDisabled);
        replacedDisabledTitle_.reset();
    }
}

void Buttons::layoutSubviews() {
    host::Button::layoutSubviews();
    // The indicators sit at the button's centre (its centring constraints).
    const host::Rect b = bounds();
    // Several starts leave several indicators, so the loop does not end at the first.
    for (const auto& view : subviews()) {
        if (view->tag() != kActivityIndicatorTag) continue;
        const host::Size s = view->intrinsicContentSize();
        // With bounds of 100 x 48 from the origin and a 20 x 20 indicator, the frame starts at 40,
        // 14.
        view->setFrame({b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
    }
}

}  // namespace lumetta
