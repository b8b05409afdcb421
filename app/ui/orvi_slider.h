#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/graphics/host_image.h"
#include "host/runloop/host_perform_token.h"
#include "host/ui/host_control.h"

// The app's stepped slider. Style 0 is a platform slider whose thumb snaps
// to n + 1 evenly spaced stops and reports the chosen stop (1 to n + 1),
// with an optional row of notches under the track; style 1 is a range
// slider with two drawn thumbs, a coloured bar between them, a minimum
// distance, optional snapping and values mapped onto a caller-given scale.
// Both report changes to one target and action with an owner object the
// caller attaches, post "orviSliderTouchUp" when a touch ends, and can
// spring back to the maximum after every touch.
//
// Where the product divides by zero (one notch, zero steps, equal scale
// ends) this slider shows the first notch at x 10, keeps every value it
// hands to the thumbs inside 0 … 1, and maps values of equal ends to 0.
namespace host {
class ImageView;
class Slider;
}  // namespace host

namespace brisel {

inline constexpr const char* kOrviSliderTouchUp = "orviSliderTouchUp";

class OrviSlider : public host::Control {
public:
    using Action = std::function<void(OrviSlider& sender)>;

    static constexpr double kControlHeightPt = 49;
    static constexpr double kThumbSidePt = 28;
    static constexpr double kResetDelayS = 0.1;
    static constexpr std::int64_t kResetSteps = 100;

    // Style 0 single, 1 range; any other value a single slider whose value
    // conversions give 0. The frame's height is ignored.
    static std::shared_ptr<OrviSlider> initWithStyle(std::int32_t style, const host::Rect& frame,
                                                     bool trackStepsEnabled, std::int64_t numSteps,
                                                     bool gridDisplayed, std::uint64_t numNotches);
    OrviSlider(std::int32_t style, const host::Rect& frame, bool trackStepsEnabled,
               std::int64_t numSteps, bool gridDisplayed, std::uint64_t numNotches);
    ~OrviSlider() override;

    void drawGridWithFrame(const host::Rect& frame);
    void layoutSubviews() override;
    void setNewValueForNumSteps(std::int64_t steps) { numSteps_ = steps; }
    std::int64_t numSteps() const { return numSteps_; }

    // The action runs while the target lives; the owner is kept.
    void addTarget(std::weak_ptr<const void> target, Action action,
                   std::shared_ptr<const void> owner);
    const std::shared_ptr<const void>& getOwner() const { return owner_; }

    bool resetSliderToMax() const { return resetSliderToMax_; }
    void setResetSliderToMax(bool reset);
    void resetSliderToMaxPosition();

    // Appearance.
    void setRangeColor(const host::Color& color);
    void setMinTrackTintColor(const host::Color& color);
    void setMaxTrackTintColor(const host::Color& color);
    void setRS_minThumbImg(host::ImageRef image);
    void setRS_maxThumbImg(host::ImageRef image);
    void setRS_inRangeTrackImg(host::ImageRef image);
    static host::ImageRef getRangeTrackImageWithColor(const host::Color& color);
    void setRSTrackImage();
    host::Color trackImageColor() const { return trackImageColor_; }
    void setTrackImageColor(const host::Color& color) { trackImageColor_ = color; }

    // Programmatic moves; none sends the action.
    void setNewPositionValue(std::uint64_t position, bool animated);
    void setRSNewMinPositionValue(std::uint64_t position);
    void setRSNewMaxPositionValue(std::uint64_t position);
    void setMin(double value);
    void setMax(double value);
    void setRS_minScaledVal(double value);
    void setRS_maxScaledVal(double value);
    void setMinimumRangeLength(double length);
    void setRS_minRangeLenght(double length);
    void setRS_minScaledValAllowed(double value) { minScaledAllowed_ = value; }
    void setRS_maxScaledValAllowed(double value) { maxScaledAllowed_ = value; }

    // Read-back.
    std::int32_t sliderStyle() const { return style_; }
    std::uint64_t position() const { return position_; }
    std::uint64_t RS_min_position() const { return minPosition_; }
    std::uint64_t RS_max_position() const { return maxPosition_; }
    double RS_minPositionScaled() const { return minPositionScaled_; }
    double RS_maxPositionScaled() const { return maxPositionScaled_; }
    double RS_minControl() const { return minControl_; }
    double RS_maxControl() const { return maxControl_; }
    double RS_minScaledValAllowed() const { return minScaledAllowed_; }
    double RS_maxScaledValAllowed() const { return maxScaledAllowed_; }
    double minimumRangeLength() const { return minimumRangeLength_; }
    bool isNewPositionSet() const { return setNewPos_; }

    // Stops and scales.
    double getScaledValue(double normalized) const;
    double getNormalizedValue(double scaled) const;
    double getMinPositionRangeForSnapPosition(double value) const;
    double snappedValue(double value) const;
    std::uint64_t getPosFromNormalizedValue(double value) const;

    // Events of the inner slider (style 0) or of the control itself (style 1).
    void notifyValueChanged();
    void notifySliderTouchUp();

    // Style 1 touches.
    void touchesBegan(const host::TouchList& touches, const host::Event* event) override;
    void touchesMoved(const host::TouchList& touches, const host::Event* event) override;
    void touchesEnded(const host::TouchList& touches, const host::Event* event) override;
    void touchesCancelled(const host::TouchList& touches, const host::Event* event) override;

    host::Slider* default_slider() const { return defaultSlider_.get(); }
    host::View* notchesContainer() const { return notches_.get(); }
    host::ImageView* minSlider() const { return minSlider_.get(); }
    host::ImageView* maxSlider() const { return maxSlider_.get(); }
    host::View* doubleSliderView() const { return track_.get(); }
    host::ImageView* inRangeTrackImageView() const { return inRange_.get(); }
    // The thumbs' travel in points (style 1).
    double travel() const;

private:
    void setUp(const host::Rect& frame);
    void prepareDefaultSliderWithFrame(const host::Rect& frame);
    void prepareRangeSliderWithFrame(const host::Rect& frame);
    void setupSliders();
    void updateThumbViews();
    void updateTrackImageViews();
    void setRSStepValueMin();
    void setRSStepValueMax();
    void calculateMinMax();
    void dragTo(double touchX);
    void endRangeTouch();
    void sendAction();
    float step() const;

    Action action_;
    std::weak_ptr<const void> target_;
    std::shared_ptr<const void> owner_;
    std::int32_t style_ = 0;
    bool isTrackStepsEnabled_ = false;
    bool isGridDisplayed_ = false;
    std::int64_t numSteps_ = 0;
    std::uint64_t numNotches_ = 0;
    std::shared_ptr<host::View> notches_;
    std::shared_ptr<host::Slider> defaultSlider_;
    std::uint64_t oldPosition_ = 0;
    std::uint64_t position_ = 1;
    bool setNewPos_ = false;
    double minControl_ = 0;
    double maxControl_ = 1;
    double minScaledAllowed_ = 0;
    double maxScaledAllowed_ = 1;
    double oldMinPositionScaled_ = 0;
    double oldMaxPositionScaled_ = 0;
    double minPositionScaled_ = 0;
    double maxPositionScaled_ = 1;
    std::uint64_t minPosition_ = 1;
    std::uint64_t maxPosition_ = 1;
    double minimumRangeLength_ = 0;
    std::shared_ptr<host::ImageView> minSlider_;
    std::shared_ptr<host::ImageView> maxSlider_;
    std::shared_ptr<host::View> track_;
    std::shared_ptr<host::ImageView> inRange_;
    host::ImageView* trackingSlider_ = nullptr;
    bool resetSliderToMax_ = false;
    host::Color trackImageColor_;
    host::PerformToken resetToken_;
};

}  // namespace brisel
