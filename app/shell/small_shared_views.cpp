/*
 * Builds the controls from the view and layer primitives and keeps their look in step with their
 * state. The progress bar is driven by a repeating timer on the main run loop, and its running
 * flag keeps a second timer from being scheduled. The gradient view only stores colours and asks
 * for layout; the layout pass replaces the gradient layer. The selection mark loads its interface
 * file in the constructor, which fills its outlets through the setters, and each later state
 * change paints whichever outlets are present.
 */
#include "app/shell/small_shared_views.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "design/lumetta_palettes.h"
#include "host/runloop/host_run_loop.h"
#include "host/runloop/host_timer.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen_registry.h"

namespace brisel {
namespace {

constexpr unsigned kFlexibleSize =
    host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight;

// The app's own "RadioButton": a container with the ring filling it and the
// mark a quarter in from every side, both growing with it.
std::vector<std::shared_ptr<host::View>> BuildRadioButtonNib(host::Responder* owner) {
    // With a side of 24 the mark starts at (6, 6) and is 12 wide and 12 high, so it ends at 18 and
    // sits centred.
    constexpr double kSide = 24;
    auto container = std::make_shared<host::View>(host::Rect(0, 0, kSide, kSide));
    auto radio = std::make_shared<host::View>(host::Rect(0, 0, kSide, kSide));
    radio->setAutoresizingMask(kFlexibleSize);
    radio->layer().setBorderWidth(1);
    radio->layer().setBorderColor(lumetta::TextPalette::secondary_font_color());
    auto check =
        std::make_shared<host::View>(host::Rect(kSide / 4, kSide / 4, kSide / 2, kSide / 2));
    check->setAutoresizingMask(kFlexibleSize);
    container->addSubview(radio);
    container->addSubview(check);
    // The outlets are connected only for an owner that is a RadioButton; for another owner, or
    // none, the views are built and returned unconnected.
    if (auto* button = dynamic_cast<RadioButton*>(owner)) {
        button->setContainer(container);
        button->setRadio(radio);
        button->setCheck(check);
    }
    // The container alone is returned, because the ring and the mark are reached through it as
    // subviews.
    return {container};
}

}  // namespace

InfiniteProgressView::InfiniteProgressView(const host::Rect& frame) : host::ProgressView(frame) {}

InfiniteProgressView::~InfiniteProgressView() {
    // The timer's closure holds a raw this, so a bar destroyed while the timer still exists must
    // end it here.
    if (progressBarTimer_) progressBarTimer_->invalidate();
}

// Progress and colours are reset before the running check, so a second call restarts the sweep
// from empty but leaves the timer and its rhythm alone.
void InfiniteProgressView::startAnimating() {
    setProgress(0);
    progressTintColor = lumetta::CommonPalette::blue();
    trackTintColor = lumetta::CommonPalette::grey();
    setNeedsDisplay();
    if (isAnimating_) return;
    isAnimating_ = true;
    // The timer holds the bar while it runs (a bar nobody owns through a
    // shared pointer is held by no one; its destructor ends the timer).
    std::shared_ptr<host::View> keep = weak_from_this().lock();
    // The closure owns the bar and the bar owns the timer, so a running bar held by a shared
    // pointer lives on until stopAnimating breaks that ring.
    progressBarTimer_ = host::Timer::schedule(
        std::chrono::duration_cast<host::Duration>(std::chrono::duration<double>(kTickS)), true,
        [this, keep = std::move(keep)](host::Timer&) { updateProgressView(); },
        &host::RunLoop::main());
    setHidden(false);
}

void InfiniteProgressView::stopAnimating() {
    if (!isAnimating_) return;
    isAnimating_ = false;
    // Invalidating comes before dropping the pointer, because progressBarTimer() hands the shared
    // pointer out and another holder could keep the timer in being.
    if (progressBarTimer_) progressBarTimer_->invalidate();
    progressBarTimer_.reset();
    setHidden(true);
}

void InfiniteProgressView::updateProgressView() {
    // From 0, the 34th step raises the value to about 1.02, which passes 1.0 and resets the bar;
    // at 0.03 s a tick one sweep lasts about a second.
    const double raised = progress() + kStep;
    setProgress(raised);
    setProgress(raised, true);
    // Compared with the raised value, not the clamped one, so that a full
    // bar starts again on the same tick.
    if (raised >= 1.0) setProgress(0);
}

GradientView::GradientView(const host::Rect& frame) : host::View(frame) {}

void GradientView::setStartColor(host::Color color) {
    startColor_ = color;
    // The colour reaches the screen only with the next layout pass, which reads both stored
    // colours again.
    setNeedsLayout();
}

void GradientView::setEndColor(host::Color color) {
    endColor_ = color;
    setNeedsLayout();
}

void GradientView::layoutSubviews() {
    host::View::layoutSubviews();
    // The layers to remove are gathered first, since removing one inside the loop would change the
    // list being walked. Every gradient layer directly under this view's layer is taken, whoever
    // added it.
    std::vector<std::shared_ptr<host::Layer>> stale;
    for (const auto& sublayer : layer().sublayers()) {
        if (std::dynamic_pointer_cast<host::GradientLayer>(sublayer)) stale.push_back(sublayer);
    }
    for (const auto& sublayer : stale) sublayer->removeFromSuperlayer();
    auto gradient = std::make_shared<host::GradientLayer>();
    gradient->colors = {startColor_, endColor_};
    gradient->startPoint = {0, 0};
    gradient->endPoint = {1, 1};
    // The frame is copied from the bounds of this pass, so a new size shows only once layout runs
    // again.
    gradient->setFrame(bounds());
    layer().insertSublayer(std::move(gradient), 0);
}

RadioButton::RadioButton(const host::Rect& frame)
    : host::View(frame), selectedColor_(lumetta::CommonPalette::blue()) {
    host::ScreenRegistry& screens = host::ScreenRegistry::shared();
    if (!screens.containsNib(kNibName)) screens.registerOwnedNib(kNibName, &BuildRadioButtonNib);
    // Loading passes this button as owner, and the builder calls its setters during the call. That
    // works in the constructor body because the members are already initialised and the object
    // already counts as a RadioButton.
    screens.loadNib(kNibName, this);
    // An interface file registered by the app may leave outlets unset, so here and in the setters
    // below each one is tested before use.
    if (container_) {
        addSubview(container_);
        container_->setFrame(bounds());
        container_->setAutoresizingMask(kFlexibleSize);
    }
}

// Colours are applied here and not in the colour setters, so a colour changed later shows on the
// mark only at the next setOn.
void RadioButton::setOn(bool on) {
    on_ = on;
    if (check_) check_->setBackgroundColor(on ? selectedColor_ : deselectedColor_);
    if (radio_) {
        radio_->layer().setBorderColor(on ? selectedColor_
                                          : lumetta::TextPalette::secondary_font_color());
    }
}

// The radii are taken from the heights at the time of the call: a ring 24 high gets 12, a mark 12
// high gets 6. Call it once the button has its size.
void RadioButton::setIsRounded(bool rounded) {
    isRounded_ = rounded;
    if (!rounded) return;
    if (radio_) {
        host::Layer& ring = radio_->layer();
        ring.setCornerRadius(radio_->bounds().height() / 2);
        // A button already on keeps its selected ring.
        ring.setBorderColor(on_ ? selectedColor_ : lumetta::TextPalette::secondary_font_color());
        ring.setBorderWidth(1);
        ring.setMasksToBounds(true);
    }
    if (check_) {
        check_->layer().setCornerRadius(check_->bounds().height() / 2);
        check_->layer().setMasksToBounds(true);
    }
}

}  // namespace brisel
