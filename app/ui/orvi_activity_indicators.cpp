/*
 * Builds the views that show the user a wait: a dimmed layer over the window, a wheel beside a
 * title, a ring that empties while a number counts down, and a rounded box with wheel and text.
 * The box's factories fill it through build(), then either follow orientation changes or take the
 * caller's frame; layoutSubviews later places everything by style_. The ring runs an animation and
 * a chain of one-second steps side by side, and run_ ties each animation's end to the start it
 * belongs to. The box blocks touches on its superview from its layout until it leaves. Two image
 * helpers close the file.
 */
#include "app/ui/orvi_activity_indicators.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// The layer last shown; the window owns it while it is up.
std::weak_ptr<host::View>& StandAloneLayer() {
    static std::weak_ptr<host::View> layer;
    return layer;
}

// The wheel is sized here because later code depends on it: the titled wheel measures its frame,
// and box styles 3 and 4 only set its centre.
std::shared_ptr<host::ActivityIndicatorView> MakeWheel(host::ActivityIndicatorView::Style style,
                                                       const host::Color& color) {
    auto wheel = std::make_shared<host::ActivityIndicatorView>(style);
    wheel->color = color;
    wheel->sizeToFit();
    return wheel;
}

std::shared_ptr<host::Label> MakeLabel() {
    auto label = std::make_shared<host::Label>();
    label->setBackgroundColor(host::Color::clearColor());
    label->setTextColor(host::Color::whiteColor());
    label->setLineBreakMode(host::LineBreakMode::WordWrap);
    return label;
}

// Accepts null because a box built without a title has no title label.
void PlaceLabel(host::Label* label, host::TextAlignment alignment, double fontSize) {
    if (label == nullptr) return;
    label->setTextAlignment(alignment);
    label->setFont(OrviUIFont::boldSystemFontOfSize(fontSize));
}

// The frame only sets the size; the centre then moves it. A size of 198x40 centred at (100, 90)
// ends with its origin at (1, 70).
void SetSizeAndCenter(host::View& view, host::Size size, host::Point center) {
    view.setFrame(host::Rect{{0, 0}, size});
    view.setCenter(center);
}

}  // namespace

// --- the stand-alone waiting layer

void ActivityIndicatorViewStandAlone::showLoaderStandAlone() {
    std::shared_ptr<host::View> window = host::Window::keyWindow();
    if (window == nullptr) window = MainWindow();
    // With no window at all nothing is shown, and a layer already up isn't touched.
    if (window == nullptr) return;
    // One layer at a time: a layer left up by a caller that never hid it
    // would otherwise cover the window and swallow every touch for good.
    hideLoaderStandAlone();

    auto wheel = MakeWheel(host::ActivityIndicatorView::Style::Large, host::Color::blackColor());
    auto layer = std::make_shared<host::View>(window->bounds());
    layer->setBackgroundColor(host::Color::blackColor().withAlpha(0.1));
    layer->setTag(kLayerTag);
    layer->setCenter(window->bounds().center());
    wheel->setCenter(layer->bounds().center());
    layer->addSubview(wheel);
    window->addSubview(layer);
    wheel->startAnimating();
    // Only a weak reference is kept, so it must be taken while the local pointer still holds the
    // layer; after the return the window's hold is what keeps it valid.
    StandAloneLayer() = layer;
}

// Calling this with no layer up does nothing, since the lock then gives null.
void ActivityIndicatorViewStandAlone::hideLoaderStandAlone() {
    if (const auto layer = StandAloneLayer().lock()) layer->removeFromSuperview();
    StandAloneLayer().reset();
}

std::shared_ptr<host::View> ActivityIndicatorViewStandAlone::currentLoaderStandAlone() {
    const auto layer = StandAloneLayer().lock();
    // A layer someone still holds but which has been taken out of its window counts as not shown.
    return layer != nullptr && layer->superview() != nullptr ? layer : nullptr;
}

ActivityIndicatorViewStandAlone::ActivityIndicatorViewStandAlone(const std::string& title)
    : wheel_(MakeWheel(host::ActivityIndicatorView::Style::Medium, host::Color::grayColor())),
      label_(std::make_shared<host::Label>()) {
    const host::FontRef font = OrviUIFont::boldSystemFontOfSize(14);
    const host::Size text = OrviSizeWithFont(title, font, host::Size{0, 0});
    const host::Size wheel = wheel_->frame().size;
    // The wheel stands left, then a gap of 5, then the text. A 20x20 wheel and a 60x17 text give a
    // frame of 85x20, with the label starting at x = 25.
    setFrame(host::Rect{0, 0, text.width + wheel.width + 5, std::max(wheel.height, text.height)});
    wheel_->setFrame(host::Rect{{0, 0}, wheel});
    label_->setFrame(host::Rect{wheel.width + 5, 0, text.width, text.height});
    // Only the vertical centre changes, lining the text up with the wheel; in that example the
    // label moves from y = 0 to 1.5.
    label_->setCenter(host::Point{label_->center().x, wheel_->center().y});
    label_->setBackgroundColor(host::Color::clearColor());
    label_->setText(title);
    // Must be the font the title was measured with, or the label's width wouldn't match its text.
    label_->setFont(font);
    addSubview(wheel_);
    addSubview(label_);
    wheel_->startAnimating();
}

// --- the count-down ring

TimedCircularProgressBarView::TimedCircularProgressBarView(const host::Rect& frame)
    : BaseCircularProgressBarView(frame), countDownLabel_(std::make_shared<host::Label>()) {
    const double w = frame.width();
    const double h = frame.height();
    // The number takes the middle half of the ring both ways: a 100x100 frame puts it at (25, 25),
    // 50x50.
    countDownLabel_->setFrame(host::Rect{w / 4, h / 4, w / 2, h / 2});
    countDownLabel_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                         host::AutoresizingFlexibleHeight);
    countDownLabel_->setAdjustsFontSizeToFitWidth(true);
    countDownLabel_->setMinimumScaleFactor(0.1);
    countDownLabel_->setTextColor(host::Color::whiteColor());
    countDownLabel_->setTextAlignment(host::TextAlignment::Center);
    countDownLabel_->setBackgroundColor(host::Color::clearColor());
    addSubview(countDownLabel_);

    host::ShapeLayer& ring = progressCircularShapeLayer();
    ring.setBounds(host::Rect{0, 0, w, h});
    ring.setPosition(host::Point{w / 2, h / 2});
    // The two angles are a full turn apart, so the arc closes. In a 100 wide frame the radius is
    // 41, and the stroke of 3 covers 39.5 to 42.5 from the centre.
    auto path = std::make_shared<host::Path>();
    // Counter-clockwise from the top round to the top again.
    path->addArc(host::Point{w / 2, h / 2}, w / 2 - 9, 3 * std::numbers::pi / 2,
                 -std::numbers::pi / 2, false);
    ring.setPath(path);
    ring.setFillColor(std::nullopt);
    ring.setLineWidth(3);
    ring.setOpacity(1);
    ring.setShouldRasterize(true);
    // Rasterized at twice the screen's scale, so a screen of scale 3 draws the ring at 6.
    ring.setRasterizationScale(2 * host::Screen::main().scale());

    // Runs after the label and ring are set up because it colours both; the number therefore
    // starts out black.
    setCircleColor(OrviUIColor::blackColor());
    layer().setShouldRasterize(true);
    layer().setRasterizationScale(2 * host::Screen::main().scale());
}

TimedCircularProgressBarView::~TimedCircularProgressBarView() {
    // A step still pending would run on a ring that is gone.
    host::cancelPreviousPerformRequests(this);
}

void TimedCircularProgressBarView::setCircleColor(const host::Color& color) {
    BaseCircularProgressBarView::setCircleColor(color);
    countDownLabel_->setTextColor(color);
    progressCircularShapeLayer().setStrokeColor(color);
}

void TimedCircularProgressBarView::startProgress() {
    // The end of an earlier run hid the view.
    setHidden(false);
    // Raised before the new animation is added, so a late stop of the old one carries another
    // number. After a restart from run 1 to run 2, a stop reporting 1 is ignored.
    const unsigned run = ++run_;
    host::BasicAnimation empty;
    // Moving the stroke's end from 1 to 0 shortens the drawn arc until nothing is left.
    empty.keyPath = "strokeEnd";
    empty.from = 1.0;
    empty.to = 0.0;
    empty.durationS = duration_;
    empty.timing = host::TimingCurve::EaseIn;
    empty.removedOnCompletion = true;
    // A weak pointer neither keeps the view alive for the animation nor reaches it once destroyed.
    // It is empty unless the view is owned by a shared_ptr, and then no stop would be handled.
    std::weak_ptr<host::View> weak = weak_from_this();
    empty.didStop = [weak, run](bool finished) {
        if (const auto self = weak.lock()) {
            static_cast<TimedCircularProgressBarView&>(*self).animationDidStop(run, finished);
        }
    };
    progressCircularShapeLayer().addAnimation(empty, kAnimationKey);
    // The fraction is cut off: a duration of 4.5 starts the count at 4, while the ring still takes
    // the full 4.5 seconds.
    countDwn_ = static_cast<int>(duration_);
    showCount();
    // A restart counts from the top again instead of running two counts.
    host::cancelPreviousPerformRequests(this);
    scheduleCountDown();
}

// Each step books the next one, so the chain goes on until stopProgress, a restart or the
// destructor cancels the pending step.
void TimedCircularProgressBarView::countDown() {
    --countDwn_;
    showCount();
    scheduleCountDown();
}

void TimedCircularProgressBarView::scheduleCountDown() {
    // The step captures a bare this, unlike the animation's weak pointer, which is why the
    // destructor has to cancel it.
    host::performAfterDelay(this, kCountDownName, std::monostate{}, std::chrono::seconds(1),
                            [this] { countDown(); });
}

// Leaves run_ alone, so a stop reported for the removed animation still counts as the current
// run's and hides the view.
void TimedCircularProgressBarView::stopProgress() {
    host::cancelPreviousPerformRequests(this);
    progressCircularShapeLayer().removeAllAnimations();
}

void TimedCircularProgressBarView::animationDidStop(unsigned run, bool finished) {
    // The stop of a ring replaced by a restart says nothing of the new one.
    if (run != run_) return;
    setHidden(true);
    // An interrupted run hides the ring too, but only a completed one is reported to the delegate.
    if (finished) delegate().call(&CircularProgressBarDelegate::progressDidEnd);
}

void TimedCircularProgressBarView::showCount() {
    countDownLabel_->setText(std::to_string(countDwn_));
}

// --- the waiting box

ActivityIndicatorView::ActivityIndicatorView() : host::View(host::Rect{}) {}

ActivityIndicatorView::~ActivityIndicatorView() {
    // Only boxes that called observeOrientation are registered. Their observer captures a bare
    // this, so it must not outlive the box.
    if (observing_) host::NotificationCenter::defaultCenter().removeObserver(this);
}

// The limit itself counts as small: a height of 70 gets the small wheel, 71 the large one.
ActivityIndicatorView::Wheel ActivityIndicatorView::WheelForFrame(const host::Rect& frame) {
    return frame.height() <= 70 ? Wheel::Small : Wheel::Large;
}

// Must run before the first layout, because layoutSubviews uses wheel_ and mylabel_ without
// checking them. The factories call it straight after construction.
void ActivityIndicatorView::build(int style, std::optional<std::string> title,
                                  const std::string& message, bool withPoints, int messageLines,
                                  std::optional<host::Color> wheelColor, Wheel wheel) {
    style_ = style;
    // Only stored here; layoutSubviews paints it, which lets setTransparentLayout replace it
    // later.
    bkgColor_ = host::Color::blackColor().withAlpha(0.7);
    string_ = message;
    if (withPoints) points_ = kPoints;
    mylabel_ = MakeLabel();
    mylabel_->setText(message + points_);
    mylabel_->setNumberOfLines(messageLines);
    // Only a titled box with a line limit cuts its message short; the others keep the word wrap
    // from MakeLabel.
    if (messageLines > 0 && title) mylabel_->setLineBreakMode(host::LineBreakMode::TruncateTail);
    // Without a title titleLabel_ stays null, and the layouts check for that.
    if (title) {
        title_ = *title;
        titleLabel_ = MakeLabel();
        titleLabel_->setText(*title);
    }
    wheel_ = MakeWheel(wheel == Wheel::Large ? host::ActivityIndicatorView::Style::Large
                                             : host::ActivityIndicatorView::Style::Medium,
                       wheelColor.value_or(host::Color::whiteColor()));
    addSubview(wheel_);
    if (titleLabel_) addSubview(titleLabel_);
    addSubview(mylabel_);
    wheel_->startAnimating();
}

void ActivityIndicatorView::observeOrientation() {
    observing_ = true;
    host::NotificationCenter::defaultCenter().addObserver(
        this, kOrientationChangedNotification, nullptr,
        [this](const host::Notification&) { orientationChangedNotification(); });
}

// Layout styles 3 and 4 never set the box's frame, so the one given here stays.
void ActivityIndicatorView::useCustomFrame(const host::Rect& frame) {
    setFrame(frame);
    layer().setCornerRadius(10);
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::initWithWaitedApplication(
    const std::string& message, int style) {
    auto view = std::make_shared<ActivityIndicatorView>();
    view->build(style, std::nullopt, message, true, 0, lumetta::TextPalette::primary_font_color(),
                Wheel::Large);
    view->observeOrientation();
    return view;
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::initWithWaitedApplicationWhitTitle(
    const std::string& title, const std::string& message, int style) {
    auto view = std::make_shared<ActivityIndicatorView>();
    view->build(style, title, message, false, 3, std::nullopt, Wheel::Large);
    view->observeOrientation();
    return view;
}

std::shared_ptr<ActivityIndicatorView>
ActivityIndicatorView::initWithCustomFrameAndWaitedApplicationWhitTitle(
    const host::Rect& frame, const std::string& title, const std::string& message) {
    auto view = std::make_shared<ActivityIndicatorView>();
    view->build(3, title, message, false, 3, std::nullopt, WheelForFrame(frame));
    view->useCustomFrame(frame);
    return view;
}

std::shared_ptr<ActivityIndicatorView>
ActivityIndicatorView::initWithCustomFrameAndWaitedApplication(const host::Rect& frame,
                                                               const std::string& message) {
    auto view = std::make_shared<ActivityIndicatorView>();
    view->build(4, std::nullopt, message, true, 2, std::nullopt, WheelForFrame(frame));
    view->useCustomFrame(frame);
    return view;
}

std::shared_ptr<ActivityIndicatorView>
ActivityIndicatorView::initWithCustomFrameAndWaitedApplicationWhitTitleAndStyle(
    const host::Rect& frame, const std::string& title, const std::string& message, int /*style*/) {
    auto view = std::make_shared<ActivityIndicatorView>();
    // The platform's wheel styles these two ask for have no size of their
    // own; they spin as the small wheel.
    view->build(0, title, message, false, 3, std::nullopt, Wheel::Small);
    // The title is passed to build() just above, so the label exists.
    view->titleLabel_->setTextColor(lumetta::Palette::primary1());
    view->useCustomFrame(frame);
    return view;
}

std::shared_ptr<ActivityIndicatorView>
ActivityIndicatorView::initWithCustomFrameAndWaitedApplicationAndStyle(const host::Rect& frame,
                                                                       const std::string& message,
                                                                       int /*style*/) {
    auto view = std::make_shared<ActivityIndicatorView>();
    view->build(0, std::nullopt, message, true, 2, std::nullopt, Wheel::Small);
    view->mylabel_->setTextColor(lumetta::Palette::primary1());
    view->useCustomFrame(frame);
    return view;
}

void ActivityIndicatorView::setTransparentLayout() {
    bkgColor_ = host::Color::clearColor();
    // The colour reaches the screen only through layoutSubviews, so a layout is requested and then
    // run at once.
    setNeedsLayout();
    layoutIfNeeded();
}

void ActivityIndicatorView::layoutSubviews() {
    setBackgroundColor(bkgColor_);
    host::View* parent = superview();
    // Blocks touches on everything in the superview while the box is up; willMoveToSuperview lifts
    // the block.
    if (parent != nullptr) parent->setUserInteractionEnabled(false);
    const host::Size s = parent != nullptr ? parent->frame().size : host::Size{};
    // The superview's frame turned once more by its own transform, as the
    // turned pages of a phone in landscape measure it.
    const host::Size t =
        parent != nullptr ? parent->transform().apply(parent->frame()).size : host::Size{};
    host::Label* title = titleLabel_.get();
    host::Label& message = *mylabel_;
    switch (style_) {
        case 0: {
            // In a 400x800 superview the box lies at (40, 350). The label starts at 120, right of
            // the wheel's end at 85, and reaches the box's right edge at 320.
            setFrame(host::Rect{s.width / 2 - 160, s.height / 2 - 50, 320, 100});
            layer().setCornerRadius(20);
            const host::Size v = frame().size;
            wheel_->setFrame(host::Rect{50, v.height / 2 - 17, 35, 35});
            PlaceLabel(&message, host::TextAlignment::Left, 16);
            message.setFrame(host::Rect{120, v.height / 2 - 20, 200, 40});
            // Leaves before the reordering at the end, so this style keeps the order in which
            // build() added the subviews.
            return;
        }
        case 1: {
            // Its centre lies 20 below the middle: with a height of 800 the box spans 330 to 510,
            // centred at 420.
            setFrame(host::Rect{t.width / 2 - 90, t.height / 2 - 70, 180, 180});
            layer().setCornerRadius(20);
            const host::Size v = frame().size;
            wheel_->setFrame(host::Rect{v.width / 2 - 20, 45, 40, 40});
            PlaceLabel(&message, host::TextAlignment::Center, 13);
            message.setFrame(host::Rect{0, 115, 180, 40});
            break;
        }
        case 2: {
            // Sits in the lower part of the superview: a height of 800 puts the top at 490 and the
            // bottom at 740.
            setFrame(host::Rect{s.width / 2 - 125, s.height * 0.625 - 10, 250, 250});
            layer().setCornerRadius(20);
            const host::Size v = frame().size;
            wheel_->setFrame(host::Rect{v.width / 2 - 20, v.height / 2 - 30, 40, 40});
            PlaceLabel(title, host::TextAlignment::Center, 20);
            if (title != nullptr) title->setFrame(host::Rect{0, 20, 250, 40});
            PlaceLabel(&message, host::TextAlignment::Center, 20);
            message.setFrame(host::Rect{0, v.height / 2, v.width - 2, v.height / 2});
            break;
        }
        case 3: {
            // Everything is a share of the caller's frame. At 200x120 the wheel is centred at y =
            // 50, the title's text at 24, and the message covers 70 to 110.
            const host::Size v = frame().size;
            wheel_->setCenter(host::Point{v.width / 2, v.height / 2 - 10});
            PlaceLabel(title, host::TextAlignment::Center, 13);
            if (title != nullptr) SetSizeAndCenter(*title, v, {v.width / 2, v.height / 5});
            PlaceLabel(&message, host::TextAlignment::Center, 13);
            SetSizeAndCenter(message, {v.width - 2, v.height / 3}, {v.width / 2, v.height * 0.75});
            break;
        }
        case 4: {
            // Without a title the wheel moves up to a third of the height: at 200x120 it is
            // centred at y = 40, above a message covering 70 to 110.
            const host::Size v = frame().size;
            wheel_->setCenter(host::Point{v.width / 2, v.height / 3});
            PlaceLabel(&message, host::TextAlignment::Center, 16);
            SetSizeAndCenter(message, {v.width, v.height / 3}, {v.width / 2, v.height * 0.75});
            break;
        }
        default:
            // An unknown style still gets the background and the touch block, but nothing is
            // placed.
            return;
    }
    // The last one brought forward ends on top, so the message lies over the title and both over
    // the wheel.
    bringSubviewToFront(wheel_.get());
    if (title != nullptr) bringSubviewToFront(title);
    bringSubviewToFront(&message);
}

void ActivityIndicatorView::orientationChangedNotification() {
    host::View* parent = superview();
    // Style 0 is the only one moved on a turn, and without a superview there is nothing to measure
    // against.
    if (style_ != 0 || parent == nullptr) return;
    const host::DeviceOrientation orientation = host::Device::Current().Profile().orientation;
    double across = 0;
    switch (orientation) {
        case host::DeviceOrientation::kPortrait:
        case host::DeviceOrientation::kPortraitUpsideDown:
            across = parent->frame().width();
            break;
        case host::DeviceOrientation::kLandscapeLeft:
        case host::DeviceOrientation::kLandscapeRight:
            across = parent->frame().height();
            break;
        default:
            // Any orientation that is neither upright nor sideways leaves the frame as it is.
            return;
    }
    const host::Size v = frame().size;
    setFrame(host::Rect{0, across / 2 - v.height / 2, parent->frame().height(), v.height});
}

// superview() is still the old parent here. Its touches come back when the box is removed
// (newSuperview is null) or moves elsewhere; without this the old parent would stay blocked. A
// move within the same parent changes nothing.
void ActivityIndicatorView::willMoveToSuperview(host::View* newSuperview) {
    host::View* parent = superview();
    if (parent != nullptr && parent != newSuperview) parent->setUserInteractionEnabled(true);
}

// --- image helpers

host::ImageRef ImageForResourcePath(const std::string& name, const std::string& type,
                                    const host::Bundle& bundle) {
    const auto path = bundle.PathForResource(name, type);
    // A name the bundle doesn't have gives null instead of an image.
    return path ? host::Image::fromFile(*path) : nullptr;
}

host::ImageRef ClearImageWithSize(host::Size size) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(size.width > 0) || !(size.height > 0)) return nullptr;
    const double scale = host::Screen::main().scale();
    // Rounds up to whole pixels so the image is never smaller than asked: 10.2x5 at scale 3 gives
    // 31x15 pixels.
    return host::Image::blank(static_cast<int>(std::ceil(size.width * scale)),
                              static_cast<int>(std::ceil(size.height * scale)), scale);
}

}  // namespace brisel
