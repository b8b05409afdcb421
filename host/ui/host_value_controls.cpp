#include "host/ui/host_value_controls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_layer.h"

namespace host {

namespace {

const Color kTrackGrey = Color::white(0.9);
const Color kSwitchGreen = Color::rgba(0.2, 0.78, 0.35);

void fillRounded(GraphicsContext& c, const Rect& r, double radius, const Color& color) {
    c.setFillColor(color);
    c.fillPath(Path::roundedRect(r, radius));
}

}  // namespace

// ---- Switch -------------------------------------------------------------------------------

Switch::Switch() : Switch(Rect{{0, 0}, kSizePt}) {}

Switch::Switch(const Rect& frame) : Control(Rect{frame.origin, kSizePt}) {}

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch* touch, const Event* event) {
    if (touch != nullptr && isInsideWithSlop(touch->locationInView(this))) {
        setOn(!on_);
        sendActionsForControlEvents(ControlEventValueChanged, event);
    }
}

void Switch::draw(GraphicsContext& c, const Rect&) {
    const Rect b{{0, 0}, kSizePt};
    fillRounded(c, b, b.height() / 2, on_ ? onTintColor.value_or(kSwitchGreen) : kTrackGrey);
    const double d = b.height() - 4;
    const double x = on_ ? b.maxX() - 2 - d : 2;
    c.setFillColor(thumbTintColor.value_or(Color::whiteColor()));
    c.fillEllipse({x, 2, d, d});
}

// ---- Slider -------------------------------------------------------------------------------

Slider::Slider() : Slider(Rect{0, 0, 118, 31}) {}

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(double value, bool) {
    value_ = std::clamp(value, min_, std::max(min_, max_));
    setNeedsDisplay();
}

void Slider::setMinimumValue(double v) {
    min_ = v;
    max_ = std::max(max_, v);
    setValue(value_);
}

void Slider::setMaximumValue(double v) {
    max_ = v;
    min_ = std::min(min_, v);
    setValue(value_);
}

namespace {
constexpr double kThumbRadiusPt = 14;

// The state's own image, else the normal state's.
ImageRef ForState(const std::map<std::uint32_t, ImageRef>& images, std::uint32_t state) {
    if (auto it = images.find(state); it != images.end()) {
        return it->second;
    }
    if (auto it = images.find(ControlStateNormal); it != images.end()) {
        return it->second;
    }
    return nullptr;
}

void SetForState(std::map<std::uint32_t, ImageRef>& images, ImageRef image, std::uint32_t state) {
    if (image) {
        images[state] = std::move(image);
    } else {
        images.erase(state);
    }
}
}  // namespace

void Slider::setThumbImage(ImageRef image, std::uint32_t state) {
    SetForState(thumbImages_, std::move(image), state);
    setNeedsDisplay();
}

ImageRef Slider::thumbImage(std::uint32_t state) const { return ForState(thumbImages_, state); }

void Slider::setMinimumTrackImage(ImageRef image, std::uint32_t state) {
    SetForState(minimumTrackImages_, std::move(image), state);
    setNeedsDisplay();
}

ImageRef Slider::minimumTrackImage(std::uint32_t state) const {
    return ForState(minimumTrackImages_, state);
}

void Slider::setMaximumTrackImage(ImageRef image, std::uint32_t state) {
    SetForState(maximumTrackImages_, std::move(image), state);
    setNeedsDisplay();
}

ImageRef Slider::maximumTrackImage(std::uint32_t state) const {
    return ForState(maximumTrackImages_, state);
}

double Slider::thumbRadius() const {
    const ImageRef thumb = currentThumbImage();
    return thumb ? thumb->size().width / 2 : kThumbRadiusPt;
}

double Slider::valueForX(double x) const {
    const Rect b = bounds();
    const double radius = thumbRadius();
    const double track = b.width() - 2 * radius;
    if (track <= 0 || max_ <= min_) {
        return min_;
    }
    const double t = std::clamp((x - b.minX() - radius) / track, 0.0, 1.0);
    return min_ + t * (max_ - min_);
}

double Slider::thumbCenterX() const {
    const Rect b = bounds();
    const double radius = thumbRadius();
    const double t = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
    return b.minX() + radius + t * (b.width() - 2 * radius);
}

void Slider::track(const Touch& touch, bool send) {
    const double before = value_;
    setValue(valueForX(touch.locationInView(this).x));
    if (value_ != before) {
        changedWhileTracking_ = true;
        if (send) {
            sendActionsForControlEvents(ControlEventValueChanged);
        }
    }
}

bool Slider::beginTracking(const Touch& touch, const Event*) {
    changedWhileTracking_ = false;
    track(touch, continuous_);
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event*) {
    track(touch, continuous_);
    return true;
}

void Slider::endTracking(const Touch* touch, const Event* event) {
    if (touch != nullptr) {
        track(*touch, continuous_);
    }
    if (!continuous_ && changedWhileTracking_) {
        sendActionsForControlEvents(ControlEventValueChanged, event);
    }
}

void Slider::draw(GraphicsContext& c, const Rect&) {
    const Rect b = bounds();
    const double y = b.midY() - 2;
    const double x = thumbCenterX();
    const Rect whole{b.minX() + 2, y, std::max(0.0, b.width() - 4), 4};
    const Rect before{b.minX() + 2, y, std::max(0.0, x - b.minX() - 2), 4};
    const Rect beyond{x, y, std::max(0.0, b.maxX() - 2 - x), 4};
    const std::uint32_t s = state();
    // A track image is drawn at its own height, centred on the track.
    auto drawTrack = [&](const ImageRef& image, Rect r) {
        const double h = image->size().height;
        c.drawImage(*image, {r.minX(), b.midY() - h / 2, r.width(), h});
    };
    if (ImageRef image = maximumTrackImage(s)) {
        drawTrack(image, beyond);
    } else {
        fillRounded(c, whole, 2, maximumTrackTintColor.value_or(kTrackGrey));
    }
    if (ImageRef image = minimumTrackImage(s)) {
        drawTrack(image, before);
    } else {
        fillRounded(c, before, 2, minimumTrackTintColor.value_or(tintColor()));
    }
    if (ImageRef thumb = thumbImage(s)) {
        const Size size = thumb->size();
        c.drawImage(*thumb,
                    {x - size.width / 2, b.midY() - size.height / 2, size.width, size.height});
    } else {
        c.setFillColor(Color::whiteColor());
        c.fillEllipse({x - kThumbRadiusPt, b.midY() - kThumbRadiusPt, 2 * kThumbRadiusPt,
                       2 * kThumbRadiusPt});
        c.setStrokeColor(Color::white(0.8));
        c.setLineWidth(0.5);
        c.strokeEllipse({x - kThumbRadiusPt, b.midY() - kThumbRadiusPt, 2 * kThumbRadiusPt,
                         2 * kThumbRadiusPt});
    }
}

// ---- ProgressView ----------------------------------------------------------------------------

ProgressView::ProgressView() : ProgressView(Rect{0, 0, 150, 4}) {}

ProgressView::ProgressView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void ProgressView::setProgress(double progress, bool) {
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::draw(GraphicsContext& c, const Rect&) {
    const Rect b = bounds();
    const double y = b.midY() - barHeightPt / 2;
    const Rect track{b.minX(), y, b.width(), barHeightPt};
    const Rect done{b.minX(), y, b.width() * progress_, barHeightPt};
    if (trackImage) {
        c.drawImage(*trackImage, track);
    } else {
        fillRounded(c, track, barHeightPt / 2, trackTintColor.value_or(kTrackGrey));
    }
    if (progressImage) {
        if (done.width() > 0) c.drawImage(*progressImage, done);
    } else {
        fillRounded(c, done, barHeightPt / 2, progressTintColor.value_or(tintColor()));
    }
}

// ---- ActivityIndicatorView ----------------------------------------------------------------------

ActivityIndicatorView::ActivityIndicatorView(Style style) : View(Rect{}), style_(style) {
    const Size s = sizeThatFits({});
    setFrame({{0, 0}, s});
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() { timer_.cancel(); }

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return style_ == Style::Large ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) {
        setHidden(hides);
    }
}

void ActivityIndicatorView::startAnimating() {
    if (animating_) {
        return;
    }
    animating_ = true;
    setHidden(false);
    timer_ = main_queue::postAfter(seconds(kStepS), [this] { step(); });
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    timer_.cancel();
    if (hidesWhenStopped_) {
        setHidden(true);
    }
}

void ActivityIndicatorView::step() {
    if (!animating_) {
        return;
    }
    phase_ = (phase_ + 1) % 8;
    setNeedsDisplay();
    timer_ = main_queue::postAfter(seconds(kStepS), [this] { step(); });
}

void ActivityIndicatorView::draw(GraphicsContext& c, const Rect&) {
    const Rect b = bounds();
    const double r = std::min(b.width(), b.height()) / 2;
    const Color base = color.value_or(Color::grayColor());
    c.setLineWidth(r / 5);
    c.setLineCap(LineCap::Round);
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        const int age = (phase_ - i + 8) % 8;
        c.setStrokeColor(base.withAlpha(base.alpha * (1.0 - age / 9.0)));
        Path spoke;
        spoke.moveTo({b.midX() + std::cos(a) * r * 0.45, b.midY() + std::sin(a) * r * 0.45});
        spoke.lineTo({b.midX() + std::cos(a) * r * 0.9, b.midY() + std::sin(a) * r * 0.9});
        c.strokePath(spoke);
    }
}

// ---- PageControl
// -------------------------------------------------------------------------------------

PageControl::PageControl() : PageControl(Rect{0, 0, 100, 26}) {}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    setHidden(hidesForSinglePage && pages_ <= 1);
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

Size PageControl::sizeThatFits(Size) const { return {kDotSpacingPt * pages_, 26}; }

void PageControl::endTracking(const Touch* touch, const Event* event) {
    if (touch == nullptr || pages_ <= 1 || !isInsideWithSlop(touch->locationInView(this))) {
        return;
    }
    const double dotsWidth = kDotSpacingPt * pages_;
    const double currentX = bounds().midX() - dotsWidth / 2 + kDotSpacingPt * (current_ + 0.5);
    const int next = touch->locationInView(this).x > currentX ? current_ + 1 : current_ - 1;
    if (next >= 0 && next < pages_) {
        current_ = next;
        setNeedsDisplay();
        sendActionsForControlEvents(ControlEventValueChanged, event);
    }
}

void PageControl::draw(GraphicsContext& c, const Rect&) {
    const Rect b = bounds();
    const double start = b.midX() - kDotSpacingPt * pages_ / 2;
    for (int i = 0; i < pages_; ++i) {
        c.setFillColor(i == current_ ? currentPageIndicatorTintColor.value_or(Color::whiteColor())
                                     : pageIndicatorTintColor.value_or(Color::white(1, 0.3)));
        c.fillEllipse({start + kDotSpacingPt * i + kDotSpacingPt / 2 - 3.5, b.midY() - 3.5, 7, 7});
    }
}

}  // namespace host
