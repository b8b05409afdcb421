#pragma once

#include <map>
#include <optional>

#include "host/graphics/host_image.h"
#include "host/runloop/host_perform_token.h"
#include "host/ui/host_control.h"

// The small controls and indicators that hold a value: a switch, a slider,
// a progress bar, a spinning activity indicator and a page control. Each
// keeps its state, draws it, and the controls send value-changed when the
// user (a touch, or code acting as the user) changes it.

namespace host {

class Switch : public Control {
public:
    static constexpr Size kSizePt{51, 31};

    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    // Code changes send no event.
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor;
    std::optional<Color> thumbTintColor;

    // A tap flips it and sends value-changed.
    void endTracking(const Touch* touch, const Event* event) override;
    Size sizeThatFits(Size) const override { return kSizePt; }
    Size intrinsicContentSize() const override { return kSizePt; }
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    bool on_ = false;
};

class Slider : public Control {
public:
    Slider();
    explicit Slider(const Rect& frame);

    double value() const { return value_; }
    // Clamped to the range; code changes send no event.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v);
    double maximumValue() const { return max_; }
    void setMaximumValue(double v);
    // Value-changed while dragging (true) or only when the finger lifts.
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    // Without track images the track is drawn in these (a clear colour
    // leaves that part of the track empty, so what lies below shows).
    std::optional<Color> minimumTrackTintColor;
    std::optional<Color> maximumTrackTintColor;

    // Images per control state; a state without its own uses the normal
    // state's. The track images stretch by their cap insets over the track
    // before and beyond the thumb and replace the tints; the thumb image
    // replaces the drawn thumb, and its half width is the thumb's radius.
    void setThumbImage(ImageRef image, std::uint32_t state = ControlStateNormal);
    ImageRef thumbImage(std::uint32_t state = ControlStateNormal) const;
    ImageRef currentThumbImage() const { return thumbImage(state()); }
    void setMinimumTrackImage(ImageRef image, std::uint32_t state = ControlStateNormal);
    ImageRef minimumTrackImage(std::uint32_t state = ControlStateNormal) const;
    void setMaximumTrackImage(ImageRef image, std::uint32_t state = ControlStateNormal);
    ImageRef maximumTrackImage(std::uint32_t state = ControlStateNormal) const;

    // The value at a point along the track (bounds coordinates).
    double valueForX(double x) const;
    // The thumb's centre for the current value.
    double thumbCenterX() const;

    bool beginTracking(const Touch& touch, const Event* event) override;
    bool continueTracking(const Touch& touch, const Event* event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : 118, 31}; }
    void stateDidChange() override { setNeedsDisplay(); }
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    void track(const Touch& touch, bool send);
    double thumbRadius() const;

    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
    bool continuous_ = true;
    bool changedWhileTracking_ = false;
    std::map<std::uint32_t, ImageRef> thumbImages_;
    std::map<std::uint32_t, ImageRef> minimumTrackImages_;
    std::map<std::uint32_t, ImageRef> maximumTrackImages_;
};

class ProgressView : public View {
public:
    ProgressView();
    explicit ProgressView(const Rect& frame);

    double progress() const { return progress_; }
    // Clamped to 0..1.
    void setProgress(double progress, bool animated = false);
    std::optional<Color> progressTintColor;
    std::optional<Color> trackTintColor;
    // Images drawn (stretched by their cap insets) instead of the tints.
    ImageRef trackImage;
    ImageRef progressImage;
    // The bar is this high whatever the frame says (a settable fixed height).
    double barHeightPt = 4;

    Size sizeThatFits(Size size) const override { return {size.width, barHeightPt}; }
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    double progress_ = 0;
};

class ActivityIndicatorView : public View {
public:
    enum class Style { Medium = 100, Large = 101 };
    static constexpr double kStepS = 1.0 / 12;  // one spoke a step

    explicit ActivityIndicatorView(Style style = Style::Medium);
    ~ActivityIndicatorView() override;

    Style style() const { return style_; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // Hidden while stopped (the default).
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    std::optional<Color> color;
    // The spoke drawn brightest; moves on every step while animating.
    int phase() const { return phase_; }

    Size sizeThatFits(Size) const override;
    Size intrinsicContentSize() const override { return sizeThatFits({}); }
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    void step();

    Style style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    int phase_ = 0;
    PerformToken timer_;
};

class PageControl : public Control {
public:
    static constexpr double kDotSpacingPt = 16;

    PageControl();
    explicit PageControl(const Rect& frame);

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Clamped to the pages.
    void setCurrentPage(int page);
    bool hidesForSinglePage = false;
    std::optional<Color> pageIndicatorTintColor;
    std::optional<Color> currentPageIndicatorTintColor;

    // A tap right of the current dot goes one page on, left goes one back,
    // and sends value-changed.
    void endTracking(const Touch* touch, const Event* event) override;
    Size sizeThatFits(Size) const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    int pages_ = 0;
    int current_ = 0;
};

}  // namespace host
