/*
 * Stacks two host sliders of one range so that a draggable thumb and a separate progress fill
 * share one bar. The caller moves the fill through setProgress, while a drag on the thumb slider
 * raises its value-changed event, which sliderDidChangeValue passes to the delegate as whole
 * numbers, raw values or both. Objects must come from Make, because the two sliders are built
 * after construction and the setters need them.
 */
#include "app/ui/orvi_progress_slider.h"

#include <cmath>

#include "host/ui/host_value_controls.h"
#include "host/window/host_screen.h"

namespace brisel {

std::shared_ptr<OrviProgressSlider> OrviProgressSlider::Make(const host::Rect& frame) {
    auto slider = std::make_shared<OrviProgressSlider>(frame);
    // setUp takes a weak reference to the slider, which exists once a shared_ptr owns it, so this
    // cannot move into the constructor.
    slider->setUp();
    return slider;
}

OrviProgressSlider::OrviProgressSlider(const host::Rect& frame)
    : host::View(host::Rect{frame.origin, {frame.width(), kHeightPt}}) {}

OrviProgressSlider::~OrviProgressSlider() { delegate_.reset(); }

void OrviProgressSlider::setUp() {
    const double width = bounds().width();
    // The host draws a control inside its bounds only, so both sliders are
    // as high as the bar (the platform's sliders, given no height, overflow
    // theirs).
    const host::Rect sliderFrame{0, 0, width, kHeightPt};
    thumbSlider_ = std::make_shared<host::Slider>(sliderFrame);
    thumbSlider_->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    thumbSlider_->maximumTrackTintColor = host::Color::clearColor();
    // Held weakly by the handler, so the child slider does not keep its parent alive in a cycle.
    std::weak_ptr<host::View> weakSelf = weak_from_this();
    thumbSlider_->addTarget(
        this,
        [weakSelf](host::Control& sender, const host::Event*) {
            if (auto self = std::static_pointer_cast<OrviProgressSlider>(weakSelf.lock())) {
                self->sliderDidChangeValue(static_cast<host::Slider&>(sender));
            }
        },
        host::ControlEventValueChanged);
    progressSlider_ = std::make_shared<host::Slider>(sliderFrame);
    progressSlider_->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    progressSlider_->setThumbImage(getThumbEmptyImage());
    // The progress bar only shows; the thumb slider above takes the touches.
    progressSlider_->setUserInteractionEnabled(false);
    // The order matters: the later subview lies on top, so the thumb is drawn over the fill.
    addSubview(progressSlider_);
    addSubview(thumbSlider_);
}

// With different limits, equal values would sit at different places along the bar.
void OrviProgressSlider::setMinimumValue(float value) {
    thumbSlider_->setMinimumValue(value);
    progressSlider_->setMinimumValue(value);
}

void OrviProgressSlider::setMaximumValue(float value) {
    thumbSlider_->setMaximumValue(value);
    progressSlider_->setMaximumValue(value);
}

void OrviProgressSlider::setThumbProgress(float value, bool animated) {
    thumbSlider_->setValue(value, animated);
}

void OrviProgressSlider::setProgress(float value, bool animated) {
    progressSlider_->setValue(value, animated);
}

float OrviProgressSlider::getThumbValueContinuos() const {
    return static_cast<float>(thumbSlider_->value());
}

float OrviProgressSlider::getProgressValue() const {
    return static_cast<float>(progressSlider_->value());
}

// Zero when the thumb slider has no current thumb image.
float OrviProgressSlider::getThumbImageWidth() const {
    const host::ImageRef thumb = thumbSlider_->currentThumbImage();
    return thumb ? static_cast<float>(thumb->size().width) : 0.0f;
}

void OrviProgressSlider::setMinimumTrackImage(host::ImageRef image) {
    thumbSlider_->setMinimumTrackImage(std::move(image));
}

void OrviProgressSlider::setMaximumTrackImage(host::ImageRef image) {
    thumbSlider_->setMaximumTrackImage(image);
    progressSlider_->setMaximumTrackImage(std::move(image));
}

void OrviProgressSlider::setProgressImage(host::ImageRef image) {
    progressSlider_->setMinimumTrackImage(std::move(image));
}

host::ImageRef OrviProgressSlider::getThumbEmptyImage() {
    const double scale = host::Screen::main().scale();
    // Points become pixels here: 30 points at scale 2 give 60 pixels.
    const int side = static_cast<int>(std::lround(kEmptyThumbSidePt * scale));
    return host::Image::blank(side, side, scale);
}

void OrviProgressSlider::resetSlider() {
    // Going back to 0 here means that after a reset a drag to 0.8 sends no filtered value and one
    // to 1.2 sends 1.
    lastSliderValueSent_ = 0;
    setProgress(0, false);
    setThumbProgress(0, true);
}

void OrviProgressSlider::sliderDidChangeValue(host::Slider& slider) {
    const auto value = static_cast<float>(slider.value());
    std::shared_ptr<OrviProgressSliderDelegate> d = delegate_.lock();
    if (!d) return;
    if (d->respondsToThumbSliderDidChangeValueFiltered()) {
        // Truncated towards zero in range of the stored whole number.
        const double whole = std::trunc(static_cast<double>(value));
        // The range is tested before the cast because converting a NaN or out-of-range double to
        // an integer is undefined. With 3 stored, 3.9 sends nothing and 4.1 sends 4.
        if (std::isfinite(whole) && whole >= INT32_MIN && whole <= INT32_MAX &&
            static_cast<std::int32_t>(whole) != lastSliderValueSent_) {
            // Stored before the call, so a delegate reading getThumbValueFiltered gets the new
            // number.
            lastSliderValueSent_ = static_cast<std::int32_t>(whole);
            d->thumbSliderDidChangeValueFiltered(static_cast<float>(lastSliderValueSent_));
        }
    }
    if (d->respondsToThumbSliderDidChangeValueContinuous()) {
        d->thumbSliderDidChangeValueContinuous(static_cast<float>(slider.value()));
    }
}

}  // namespace brisel
