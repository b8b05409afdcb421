/*
 * Implements a slider in two styles: style 1 draws and tracks two thumbs itself, the other wraps
 * the platform slider. Values live as fractions from 0 to 1, which convert to the caller's scale
 * and to stops numbered from 1 to the number of steps plus one. In the range style a touch picks a
 * thumb, a queued drag moves its frame, the frames are turned back into fractions, and these are
 * snapped and written to the frames again. Changes then pass through notifyValueChanged(), which
 * runs the single action only when something differs from last time. Create sliders with
 * initWithStyle(), as the setup needs a shared owner.
 */
#include "app/ui/orvi_slider.h"

#include <algorithm>
#include <cmath>

#include "app/ui/orvi_control_artwork.h"
#include "app/ui/orvi_ui_color.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_screen.h"

namespace brisel {
namespace {

constexpr double kFrameLiftPt = 12;  // the control starts 12 points above the given frame
constexpr double kRangeWideningPt = 12;
constexpr double kInnerSliderYPt = 12;
constexpr double kInnerSliderHeightPt = 25;
constexpr double kNotchRowYPt = 37;
constexpr double kNotchRowHeightPt = 11;
constexpr double kNotchWidthPt = 2;
constexpr double kNotchMarginPt = 10;
constexpr double kTrackXPt = 14;
constexpr double kTrackYPt = 22;
constexpr double kTrackHeightPt = 4;
constexpr double kThumbYPt = 10;
constexpr double kLowerThumbOffsetPt = 12;
constexpr double kUpperThumbOffsetPt = 40;
constexpr double kTravelMarginPt = 80;
constexpr double kHitSidePt = 60;
constexpr double kHitLeftPt = 20;
constexpr double kHitTopPt = 22;
constexpr double kSplitHitWidthPt = 48;
constexpr host::Size kCapsuleSizePt{17, 12};
// Half of the capsule's height, so both ends come out as half circles.
constexpr double kCapsuleRadiusPt = 6;
constexpr double kCapsuleLeftCapPt = 7;

// NaN needs its own test because every comparison with it is false and std::clamp would hand it
// back unchanged.
double Limit01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// The platform's left-cap stretching: the column after the cap repeats, and
// so does the row after the top cap (the whole height when it is 0).
host::ImageRef Stretchable(const host::ImageRef& image, double leftCap, double topCap) {
    if (!image) return nullptr;
    const host::Size size = image->size();
    // One column is left between the caps to be stretched: an image 17 wide with a left cap of 7
    // gets a right inset of 17 - 7 - 1 = 9. The lower bound of 0 covers images smaller than their
    // cap.
    return image->withCapInsets({topCap, leftCap,
                                 topCap > 0 ? std::max(0.0, size.height - topCap - 1) : 0,
                                 std::max(0.0, size.width - leftCap - 1)});
}

}  // namespace

// Creates in two steps, because weak_from_this(), on which the handlers made in setUp() rely, is
// still empty while a constructor runs.
std::shared_ptr<OrviSlider> OrviSlider::initWithStyle(std::int32_t style, const host::Rect& frame,
                                                      bool trackStepsEnabled, std::int64_t numSteps,
                                                      bool gridDisplayed,
                                                      std::uint64_t numNotches) {
    auto slider = std::make_shared<OrviSlider>(style, frame, trackStepsEnabled, numSteps,
                                               gridDisplayed, numNotches);
    slider->setUp(frame);
    return slider;
}

// Lifts the control by 12 points, and the inner slider sits 12 points down inside it, so the
// slider lands at the requested height: for a frame at y 100 the control starts at 88 and the
// inner slider at 100.
OrviSlider::OrviSlider(std::int32_t style, const host::Rect& frame, bool trackStepsEnabled,
                       std::int64_t numSteps, bool gridDisplayed, std::uint64_t numNotches)
    : host::Control(
          host::Rect{frame.minX(), frame.minY() - kFrameLiftPt, frame.width(), kControlHeightPt}),
      style_(style),
      isTrackStepsEnabled_(trackStepsEnabled),
      isGridDisplayed_(gridDisplayed),
      numSteps_(numSteps),
      numNotches_(numNotches),
      trackImageColor_(OrviUIColor::deptPinkColor()) {}

OrviSlider::~OrviSlider() = default;

void OrviSlider::setUp(const host::Rect& frame) {
    setAutoresizingMask(host::AutoresizingFlexibleWidth);
    if (style_ == 1) {
        prepareRangeSliderWithFrame(frame);
    } else {
        prepareDefaultSliderWithFrame(frame);
    }
    // A pan that starts on the slider is the slider's, not an enclosing
    // scroll view's; the control still receives the touches.
    auto pan = std::make_shared<host::PanGestureRecognizer>();
    pan->setCancelsTouchesInView(false);
    addGestureRecognizer(pan);
}

void OrviSlider::prepareDefaultSliderWithFrame(const host::Rect& frame) {
    defaultSlider_ = std::make_shared<host::Slider>(
        host::Rect{0, kInnerSliderYPt, frame.width(), kInnerSliderHeightPt});
    defaultSlider_->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    defaultSlider_->setMinimumValue(0);
    defaultSlider_->setMaximumValue(1);
    defaultSlider_->setContinuous(true);
    defaultSlider_->setExclusiveTouch(true);
    // The handlers hold the control weakly. The control owns the inner slider, which stores the
    // handlers, so a strong reference would form a cycle and neither would be freed.
    std::weak_ptr<host::View> weakSelf = weak_from_this();
    auto self = [weakSelf] { return std::static_pointer_cast<OrviSlider>(weakSelf.lock()); };
    defaultSlider_->addTarget(
        this,
        [self](host::Control&, const host::Event*) {
            if (auto s = self()) s->notifyValueChanged();
        },
        host::ControlEventValueChanged);
    defaultSlider_->addTarget(
        this,
        [self](host::Control&, const host::Event*) {
            if (auto s = self()) s->notifySliderTouchUp();
        },
        host::ControlEventTouchUpInside | host::ControlEventTouchUpOutside);
    oldPosition_ = 0;
    addSubview(defaultSlider_);
    drawGridWithFrame(this->frame());
}

// Sets the starting range to the full 0 to 1 before any view exists, since setupSliders() places
// the thumbs from these values. The views are added as track, coloured bar, thumbs, so the thumbs
// lie on top.
void OrviSlider::prepareRangeSliderWithFrame(const host::Rect& frame) {
    minControl_ = 0;
    maxControl_ = 1;
    minimumRangeLength_ = 0;
    minScaledAllowed_ = 0;
    maxScaledAllowed_ = 1;
    host::Rect widened = this->frame();
    // Widens the control by 12 points on each side: x 20 with width 300 becomes x 8 with width
    // 324. The lifted y from the constructor stays.
    widened.origin.x = frame.minX() - kRangeWideningPt;
    widened.size.width = frame.width() + 2 * kRangeWideningPt;
    setFrame(widened);
    std::weak_ptr<host::View> weakSelf = weak_from_this();
    auto self = [weakSelf] { return std::static_pointer_cast<OrviSlider>(weakSelf.lock()); };
    // The base class is named explicitly because this class has an addTarget() of its own with
    // other parameters, which hides the inherited one. These two handlers answer the events that
    // dragTo() and endRangeTouch() send.
    host::Control::addTarget(
        this,
        [self](host::Control&, const host::Event*) {
            if (auto s = self()) s->notifyValueChanged();
        },
        host::ControlEventValueChanged);
    host::Control::addTarget(
        this,
        [self](host::Control&, const host::Event*) {
            if (auto s = self()) s->notifySliderTouchUp();
        },
        host::ControlEventTouchUpInside);
    const double w = widened.width();
    track_ = std::make_shared<host::View>(
        host::Rect{kTrackXPt, kTrackYPt, w - 2 * kTrackXPt, kTrackHeightPt});
    track_->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    track_->setUserInteractionEnabled(false);
    addSubview(track_);
    inRange_ = std::make_shared<host::ImageView>();
    inRange_->setUserInteractionEnabled(false);
    addSubview(inRange_);
    setupSliders();
    // Needs the track, the bar and both thumbs to exist and returns without effect otherwise, so
    // it comes after setupSliders().
    updateTrackImageViews();
    setRS_inRangeTrackImg(
        Stretchable(getRangeTrackImageWithColor(trackImageColor_), kCapsuleLeftCapPt, 0));
    drawGridWithFrame(this->frame());
}

// At the starting values 0 and 1 the thumbs stand at x 12 and at the width less 40, the same
// places updateThumbViews() later computes for those values.
void OrviSlider::setupSliders() {
    const double w = frame().width();
    auto thumb = [](double x) {
        auto view =
            std::make_shared<host::ImageView>(host::Rect{x, kThumbYPt, kThumbSidePt, kThumbSidePt});
        view->setBackgroundColor(host::Color::clearColor());
        view->setImage(ControlArtwork("handler.png"));
        view->setUserInteractionEnabled(false);
        return view;
    };
    minSlider_ = thumb(minControl_ * (w - 24) + kLowerThumbOffsetPt);
    maxSlider_ = thumb(maxControl_ * (w - kUpperThumbOffsetPt));
    addSubview(minSlider_);
    addSubview(maxSlider_);
}

// The distance a thumb covers as its value goes from 0 to 1. A control 324 wide has 244, so the
// lower thumb runs from 12 to 256 and the upper one from 40 to 284. A control of 80 points or less
// gives zero or a negative number, which calculateMinMax() has to reject.
double OrviSlider::travel() const { return frame().width() - kTravelMarginPt; }

void OrviSlider::drawGridWithFrame(const host::Rect& frame) {
    if (!isGridDisplayed_) return;
    // The row is rebuilt at every layout, so the former one must go first or the marks would pile
    // up.
    if (notches_) notches_->removeFromSuperview();
    notches_ =
        std::make_shared<host::View>(host::Rect{0, kNotchRowYPt, frame.width(), kNotchRowHeightPt});
    notches_->setUserInteractionEnabled(false);
    // One notch has no spacing: it sits at the first notch's place.
    const float spacing = numNotches_ > 1
                              ? static_cast<float>((frame.width() - 2 * kNotchMarginPt) /
                                                   static_cast<double>(numNotches_ - 1))
                              : 0.0f;
    const host::ImageRef mark = ControlArtwork("notch.png");
    for (std::uint64_t i = 0; i < numNotches_; ++i) {
        auto notch = std::make_shared<host::ImageView>(
            host::Rect{kNotchMarginPt + static_cast<double>(i) * spacing, 0, kNotchWidthPt,
                       kNotchRowHeightPt});
        notch->setImage(mark);
        notch->setContentMode(host::ContentMode::ScaleToFill);
        notches_->addSubview(notch);
    }
    addSubview(notches_);
}

// After a change of width the notches are redrawn and the thumbs are placed again from the stored
// fractions, which do not depend on the width. The coloured bar follows from the thumbs.
void OrviSlider::layoutSubviews() {
    host::Control::layoutSubviews();
    drawGridWithFrame(frame());
    if (style_ == 1) {
        setRSStepValueMin();
        setRSStepValueMax();
        updateTrackImageViews();
    }
}

// Keeps one target only: a second call replaces the first.
void OrviSlider::addTarget(std::weak_ptr<const void> target, Action action,
                           std::shared_ptr<const void> owner) {
    target_ = std::move(target);
    action_ = std::move(action);
    owner_ = std::move(owner);
}

void OrviSlider::sendAction() {
    auto keep = shared_from_this();  // the action may drop the slider's last owner
    // Locking the target keeps it alive during the call; once it is gone the action is skipped.
    if (std::shared_ptr<const void> target = target_.lock(); target && action_) action_(*this);
}

// Turning this on also replaces the number of steps and moves to the last stop. Turning it off
// changes only the flag, so the step count stays at the reset value.
void OrviSlider::setResetSliderToMax(bool reset) {
    resetSliderToMax_ = reset;
    if (!reset) return;
    numSteps_ = kResetSteps;
    setNewPositionValue(static_cast<std::uint64_t>(kResetSteps) + 1, false);
}

void OrviSlider::resetSliderToMaxPosition() {
    // There is one stop more than there are steps, so 10 steps end at position 11; a negative
    // count is treated as 0 and gives position 1.
    setNewPositionValue(static_cast<std::uint64_t>(std::max<std::int64_t>(numSteps_, 0)) + 1,
                        false);
}

void OrviSlider::setRangeColor(const host::Color& color) {
    if (track_) track_->setBackgroundColor(color);
}

void OrviSlider::setMinTrackTintColor(const host::Color& color) {
    if (defaultSlider_) defaultSlider_->minimumTrackTintColor = color;
}

void OrviSlider::setMaxTrackTintColor(const host::Color& color) {
    if (defaultSlider_) defaultSlider_->maximumTrackTintColor = color;
}

void OrviSlider::setRS_minThumbImg(host::ImageRef image) {
    if (!minSlider_) return;
    minSlider_->setImage(std::move(image));
    minSlider_->setBackgroundColor(host::Color::clearColor());
}

void OrviSlider::setRS_maxThumbImg(host::ImageRef image) {
    if (!maxSlider_) return;
    maxSlider_->setImage(std::move(image));
    maxSlider_->setBackgroundColor(host::Color::clearColor());
}

void OrviSlider::setRS_inRangeTrackImg(host::ImageRef image) {
    if (!inRange_ || !image) return;
    const host::Size size = image->size();
    // Chooses the caps from the image itself: one of 17 by 12 gets a left cap of 6 and a top cap
    // of 10, and Stretchable() then leaves 10 on the right and 1 at the bottom.
    inRange_->setImage(
        Stretchable(image, std::trunc(size.width / 2 - 2), std::trunc(size.height - 2)));
}

// Draws the capsule at the screen's scale so that its edges stay sharp. It returns null if no
// drawing context can be made, and setRS_inRangeTrackImg() then keeps the image it has.
host::ImageRef OrviSlider::getRangeTrackImageWithColor(const host::Color& color) {
    host::GraphicsContext context(kCapsuleSizePt, host::Screen::main().scale());
    if (!context.isValid()) return nullptr;
    context.setFillColor(color);
    context.fillPath(host::Path::roundedRect({{0, 0}, kCapsuleSizePt}, kCapsuleRadiusPt));
    return context.makeImage();
}

// Besides redrawing the bar, this runs the action and posts the touch-up notification, so
// listeners react as they do after a touch.
void OrviSlider::setRSTrackImage() {
    setRS_inRangeTrackImg(
        Stretchable(getRangeTrackImageWithColor(trackImageColor_), kCapsuleLeftCapPt, 0));
    sendAction();
    host::NotificationCenter::defaultCenter().post(kOrviSliderTouchUp, this);
}

// Requires at least one step, since a count of 0 would give infinity; the callers here test
// numSteps_ first.
float OrviSlider::step() const { return 1.0f / static_cast<float>(numSteps_); }

// Maps a fraction linearly onto the scale: with limits 10 and 50, 0.25 becomes 10 + 0.25 * 40 =
// 20. getNormalizedValue() is the inverse.
double OrviSlider::getScaledValue(double v) const {
    if (style_ == 1) return minScaledAllowed_ + v * (maxScaledAllowed_ - minScaledAllowed_);
    if (style_ == 0 && defaultSlider_) {
        return defaultSlider_->minimumValue() +
               v * (defaultSlider_->maximumValue() - defaultSlider_->minimumValue());
    }
    return 0;
}

double OrviSlider::getNormalizedValue(double x) const {
    double left = 0;
    double right = 0;
    if (style_ == 1) {
        left = minScaledAllowed_;
        right = maxScaledAllowed_;
    } else if (style_ == 0 && defaultSlider_) {
        left = defaultSlider_->minimumValue();
        right = defaultSlider_->maximumValue();
    } else {
        return 0;
    }
    // Equal ends have no scale between them.
    if (right == left) return 0;
    return (x - left) / (right - left);
}

// Finds the first stop at or above v and returns the stop before it, the lower end of the interval
// v lies in. With 4 steps and v 0.6 the stop 0.75 is the first to reach it, so the result is 0.5.
// A value exactly on a stop gives the one below, and snappedValue() brings it back up.
double OrviSlider::getMinPositionRangeForSnapPosition(double v) const {
    if (numSteps_ < 1) return 0;
    const float s = step();
    for (std::int64_t k = 0; k < numSteps_; ++k) {
        if (static_cast<double>(static_cast<float>(k + 1) * s) >= v) {
            return static_cast<float>(k) * s;
        }
    }
    return 0;
}

double OrviSlider::snappedValue(double v) const {
    // Without steps every value snaps to the start.
    if (numSteps_ < 1) return 0;
    const double s = step();
    const double b = getMinPositionRangeForSnapPosition(v);
    // Rounds to the nearer end of the interval, and the exact middle goes down. With 4 steps, 0.6
    // and 0.625 become 0.5, while 0.65 becomes 0.75.
    return v > b + s - s / 2 ? b + s : b;
}

std::uint64_t OrviSlider::getPosFromNormalizedValue(double v) const {
    if (numSteps_ < 1) return 1;
    const float s = step();
    // Stops are float products, so an exact comparison could miss; a quarter step of tolerance
    // absorbs the rounding and still cannot match two stops. With 4 steps, 0.75 matches k = 3 and
    // gives position 4.
    const double quarter = static_cast<double>(s) / 4;
    for (std::int64_t k = 0; k <= numSteps_; ++k) {
        const double stop = static_cast<float>(k) * s;
        if (stop > v - quarter && stop < v + quarter) return static_cast<std::uint64_t>(k) + 1;
    }
    return 1;
}

// Limits the position to the existing stops and moves the inner slider there: with 4 steps,
// position 3 is the value 0.5. Without steps the slider goes to its end. In the range style only
// the stored position changes, as there is no inner slider.
void OrviSlider::setNewPositionValue(std::uint64_t p, bool animated) {
    const std::uint64_t last = static_cast<std::uint64_t>(std::max<std::int64_t>(numSteps_, 0)) + 1;
    p = std::clamp<std::uint64_t>(p, 1, last);
    position_ = p;
    setNewPos_ = true;
    if (!defaultSlider_) return;
    const double v =
        numSteps_ >= 1 ? static_cast<double>(step()) * static_cast<double>(p - 1) : 1.0;
    defaultSlider_->setValue(getScaledValue(Limit01(v)), animated);
}

void OrviSlider::setRSNewMinPositionValue(std::uint64_t p) {
    const std::uint64_t last = static_cast<std::uint64_t>(std::max<std::int64_t>(numSteps_, 0)) + 1;
    minPosition_ = std::clamp<std::uint64_t>(p, 1, last);
    // Without steps the lower thumb stays at the start.
    setMin(numSteps_ >= 1 ? static_cast<double>(step()) * static_cast<double>(minPosition_ - 1)
                          : 0.0);
}

void OrviSlider::setRSNewMaxPositionValue(std::uint64_t p) {
    const std::uint64_t last = static_cast<std::uint64_t>(std::max<std::int64_t>(numSteps_, 0)) + 1;
    maxPosition_ = std::clamp<std::uint64_t>(p, 1, last);
    // Without steps the upper thumb stays at the end.
    setMax(numSteps_ >= 1 ? static_cast<double>(step()) * static_cast<double>(maxPosition_ - 1)
                          : 1.0);
}

// The one way to move the lower value: it limits the value, updates the scaled copy and places the
// views. The thumbs come before the bar because the bar is measured from their frames.
void OrviSlider::setMin(double value) {
    minControl_ = Limit01(value);
    if (style_ == 1) minPositionScaled_ = getScaledValue(minControl_);
    updateThumbViews();
    updateTrackImageViews();
}

void OrviSlider::setMax(double value) {
    maxControl_ = Limit01(value);
    if (style_ == 1) maxPositionScaled_ = getScaledValue(maxControl_);
    updateThumbViews();
    updateTrackImageViews();
}

void OrviSlider::setRS_minScaledVal(double value) {
    // Refuses a lower value above the current upper one. To move a range from 10 to 20 up to 30 to
    // 40, set the upper value first.
    if (value > maxPositionScaled_) return;
    minControl_ = Limit01(getNormalizedValue(value));
    setMin(minControl_);
}

void OrviSlider::setRS_maxScaledVal(double value) {
    // The mirror case: to move both values down, set the lower one first.
    if (value < minPositionScaled_) return;
    maxControl_ = Limit01(getNormalizedValue(value));
    setMax(maxControl_);
}

void OrviSlider::setMinimumRangeLength(double length) {
    minimumRangeLength_ = Limit01(length);
    updateThumbViews();
    updateTrackImageViews();
}

void OrviSlider::setRS_minRangeLenght(double length) {
    // The length is in the caller's scale. The negated comparison rejects NaN as well as negative
    // numbers, and a length greater than the present range is ignored too.
    if (!(length >= 0) || maxPositionScaled_ - minPositionScaled_ < length) return;
    // Turns the length into a fraction by measuring back from the upper limit: on a scale from 0
    // to 200 a length of 50 gives 1 - 0.75 = 0.25.
    minimumRangeLength_ = Limit01(getNormalizedValue(maxScaledAllowed_) -
                                  getNormalizedValue(maxScaledAllowed_ - length));
}

void OrviSlider::updateThumbViews() {
    if (!minSlider_ || !maxSlider_) return;
    const double l = travel();
    // The upper thumb is placed from its value alone; the lower one then gives way if it would
    // come closer than the minimum range allows. With a travel of 244, an upper value of 0.75
    // gives 183 + 40 = 223.
    const double upper = maxControl_ * l + kUpperThumbOffsetPt;
    const double lower =
        std::min(minControl_ * l + kLowerThumbOffsetPt,
                 (upper - kThumbSidePt) - minimumRangeLength_ * l + kLowerThumbOffsetPt);
    maxSlider_->setFrame({upper, kThumbYPt, kThumbSidePt, kThumbSidePt});
    minSlider_->setFrame({lower, kThumbYPt, kThumbSidePt, kThumbSidePt});
}

void OrviSlider::updateTrackImageViews() {
    if (!inRange_ || !minSlider_ || !maxSlider_ || !track_) return;
    const double lower = minSlider_->frame().minX();
    const double upper = maxSlider_->frame().minX();
    // The bar starts at the middle of the lower thumb, and its width is the distance between the
    // thumbs, so it ends at the middle of the upper one. Crossed thumbs give width 0.
    inRange_->setFrame({lower + kThumbSidePt / 2, track_->frame().minY(),
                        std::max(0.0, upper - lower), track_->frame().height()});
}

// With steps on, the value moves to its nearest stop and the matching position is stored. With
// steps off, the value is merely applied again, which refreshes its scaled copy and the views.
void OrviSlider::setRSStepValueMin() {
    if (!isTrackStepsEnabled_) {
        setMin(minControl_);
        return;
    }
    const double snapped = snappedValue(minControl_);
    setMin(snapped);
    minPosition_ = getPosFromNormalizedValue(snapped);
}

void OrviSlider::setRSStepValueMax() {
    if (!isTrackStepsEnabled_) {
        setMax(maxControl_);
        return;
    }
    const double snapped = snappedValue(maxControl_);
    setMax(snapped);
    maxPosition_ = getPosFromNormalizedValue(snapped);
}

// Reads the values back from the thumbs' frames, reversing the placement in updateThumbViews():
// with a travel of 244, an upper thumb at 223 gives 183 / 244 = 0.75. Without positive travel the
// old values stay, which also avoids a division by zero.
void OrviSlider::calculateMinMax() {
    const double l = travel();
    if (l <= 0) return;
    maxControl_ =
        static_cast<float>(Limit01((maxSlider_->frame().minX() - kUpperThumbOffsetPt) / l));
    minControl_ =
        static_cast<float>(Limit01((minSlider_->frame().minX() - kLowerThumbOffsetPt) / l));
}

void OrviSlider::notifyValueChanged() {
    if (style_ == 1) {
        minPositionScaled_ = getScaledValue(minControl_);
        maxPositionScaled_ = getScaledValue(maxControl_);
        // Several moves can snap to the same stop, and endRangeTouch() sends the event once more;
        // comparing with the last reported pair keeps these repeats from running the action.
        if (minPositionScaled_ == oldMinPositionScaled_ &&
            maxPositionScaled_ == oldMaxPositionScaled_) {
            return;
        }
        oldMinPositionScaled_ = minPositionScaled_;
        oldMaxPositionScaled_ = maxPositionScaled_;
        sendAction();
        return;
    }
    if (!defaultSlider_) return;
    setNewPos_ = false;
    if (isTrackStepsEnabled_) {
        // The inner slider's value is turned into a fraction, snapped and written back, so its
        // thumb jumps from stop to stop during the drag. With 4 steps a value of 0.6 is set to 0.5
        // and gives position 3.
        const double snapped = snappedValue(Limit01(getNormalizedValue(defaultSlider_->value())));
        defaultSlider_->setValue(getScaledValue(snapped), false);
        position_ = getPosFromNormalizedValue(snapped);
    }
    if (position_ != oldPosition_) {
        oldPosition_ = position_;
        sendAction();
    }
}

void OrviSlider::notifySliderTouchUp() {
    if (resetSliderToMax_) {
        // The delayed reset holds the slider weakly, so a slider released in the meantime is
        // simply not reset. The notification below does not wait for it.
        std::weak_ptr<host::View> weak = weak_from_this();
        resetToken_ = host::main_queue::postAfter(host::seconds(kResetDelayS), [weak] {
            if (auto self = std::static_pointer_cast<OrviSlider>(weak.lock())) {
                self->resetSliderToMaxPosition();
            }
        });
    }
    host::NotificationCenter::defaultCenter().post(kOrviSliderTouchUp, this);
}

// Picks the thumb to drag. Each one answers within a 60 by 60 area that reaches 20 points left of
// it and 22 above. A touch in neither area clears the choice, so the moves that follow are
// ignored.
void OrviSlider::touchesBegan(const host::TouchList& touches, const host::Event* event) {
    if (style_ != 1 || touches.empty() || !minSlider_) {
        host::Control::touchesBegan(touches, event);
        return;
    }
    const host::Point p = touches.front()->locationInView(this);
    const host::Rect lowerFrame = minSlider_->frame();
    const host::Rect upperFrame = maxSlider_->frame();
    host::Rect lower{lowerFrame.minX() - kHitLeftPt, lowerFrame.minY() - kHitTopPt, kHitSidePt,
                     kHitSidePt};
    host::Rect upper{upperFrame.minX() - kHitLeftPt, upperFrame.minY() - kHitTopPt, kHitSidePt,
                     kHitSidePt};
    // Thumbs close together get narrower areas so that each can still be grabbed. With thumbs at
    // 73 and 101 the areas 53 to 113 and 81 to 141 overlap; they become 53 to 101 and 101 to 149.
    if (lower.intersects(upper)) {
        lower.size.width = kSplitHitWidthPt;
        upper = {upperFrame.minX(), upper.minY(), kSplitHitWidthPt, kHitSidePt};
    }
    if (lower.contains(p)) {
        trackingSlider_ = minSlider_.get();
    } else if (upper.contains(p)) {
        trackingSlider_ = maxSlider_.get();
    } else {
        trackingSlider_ = nullptr;
    }
}

void OrviSlider::touchesMoved(const host::TouchList& touches, const host::Event* event) {
    if (style_ != 1 || touches.empty()) {
        host::Control::touchesMoved(touches, event);
        return;
    }
    if (trackingSlider_ == nullptr) return;
    // The position is read now, as the touch object may have moved on by the time the queued step
    // runs.
    const double x = touches.front()->locationInView(this).x;
    // The drag step runs after the touch handler has returned.
    std::weak_ptr<host::View> weak = weak_from_this();
    host::main_queue::post([weak, x] {
        if (auto self = std::static_pointer_cast<OrviSlider>(weak.lock())) self->dragTo(x);
    });
}

void OrviSlider::dragTo(double touchX) {
    // A queued step can arrive after endRangeTouch() has cleared the choice; it must then leave
    // the final values alone.
    if (trackingSlider_ == nullptr) return;
    const double l = travel();
    const double x = static_cast<float>(touchX - kLowerThumbOffsetPt);
    host::Rect f = trackingSlider_->frame();
    // The dragged thumb stops at the other one, one thumb width plus the minimum range away, so
    // the two cannot change places.
    if (trackingSlider_ == minSlider_.get()) {
        f.origin.x =
            std::min(x, (maxSlider_->frame().minX() - kThumbSidePt) - minimumRangeLength_ * l);
    } else {
        f.origin.x =
            std::max(x, (minSlider_->frame().minX() + kThumbSidePt) + minimumRangeLength_ * l);
    }
    trackingSlider_->setFrame(f);
    // The values have to be read from the frames before snapping, because the two calls below
    // write the frames again from those values.
    calculateMinMax();
    setRSStepValueMin();
    setRSStepValueMax();
    sendActionsForControlEvents(host::ControlEventValueChanged);
}

// Settles both thumbs on their stops, then sends the value change before the touch-up, so the
// action has seen the final values when the touch-up notification goes out.
void OrviSlider::endRangeTouch() {
    setRSStepValueMin();
    setRSStepValueMax();
    updateTrackImageViews();
    sendActionsForControlEvents(host::ControlEventValueChanged);
    sendActionsForControlEvents(host::ControlEventTouchUpInside);
    trackingSlider_ = nullptr;
}

void OrviSlider::touchesEnded(const host::TouchList& touches, const host::Event* event) {
    if (style_ != 1) {
        host::Control::touchesEnded(touches, event);
        return;
    }
    endRangeTouch();
}

// A cancelled touch ends like a lifted finger: the range keeps the values reached so far and
// listeners still get the touch-up.
void OrviSlider::touchesCancelled(const host::TouchList& touches, const host::Event* event) {
    if (style_ != 1) {
        host::Control::touchesCancelled(touches, event);
        return;
    }
    endRangeTouch();
}

}  // namespace brisel
