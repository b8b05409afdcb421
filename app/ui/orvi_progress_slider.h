#pragma once

#include <cstdint>
#include <memory>

#include "host/foundation/host_weak_delegate.h"
#include "host/graphics/host_image.h"
#include "host/view/host_view.h"

// A draggable thumb slider over a progress slider of the same range: the
// thumb slider's track beyond the thumb is clear, so the progress fill of
// the slider below shows through. The thumb's value goes to the delegate
// continuously and, filtered to whole numbers (truncated towards zero), only
// when the whole number changes.
namespace host {
class Control;
class Slider;
}  // namespace host

namespace brisel {

// Both operations are optional: a delegate overrides the ones it has and
// says so in the matching respondsTo…().
class OrviProgressSliderDelegate {
public:
    virtual ~OrviProgressSliderDelegate() = default;
    virtual bool respondsToThumbSliderDidChangeValueFiltered() const { return false; }
    virtual void thumbSliderDidChangeValueFiltered(float /*value*/) {}
    virtual bool respondsToThumbSliderDidChangeValueContinuous() const { return false; }
    virtual void thumbSliderDidChangeValueContinuous(float /*value*/) {}
};

class OrviProgressSlider : public host::View {
public:
    static constexpr double kHeightPt = 23;
    static constexpr int kEmptyThumbSidePt = 30;

    // Any height given becomes kHeightPt.
    static std::shared_ptr<OrviProgressSlider> Make(const host::Rect& frame);
    explicit OrviProgressSlider(const host::Rect& frame);
    ~OrviProgressSlider() override;

    void setMinimumValue(float value);
    void setMaximumValue(float value);
    // Neither tells the delegate.
    void setThumbProgress(float value, bool animated);
    void setProgress(float value, bool animated);

    float getThumbValueContinuos() const;
    float getThumbValueFiltered() const { return static_cast<float>(lastSliderValueSent_); }
    float getProgressValue() const;
    float getThumbImageWidth() const;

    void setMinimumTrackImage(host::ImageRef image);
    // The track beyond the thumb of both sliders.
    void setMaximumTrackImage(host::ImageRef image);
    // The progress fill.
    void setProgressImage(host::ImageRef image);
    // A clear 30 by 30 point image at the main screen's scale.
    static host::ImageRef getThumbEmptyImage();

    void resetSlider();
    void sliderDidChangeValue(host::Slider& slider);

    host::WeakDelegate<OrviProgressSliderDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<OrviProgressSliderDelegate>& d) { delegate_ = d; }

    host::Slider& thumbSlider() const { return *thumbSlider_; }
    host::Slider& progressSlider() const { return *progressSlider_; }

private:
    void setUp();

    std::int32_t lastSliderValueSent_ = 0;
    host::WeakDelegate<OrviProgressSliderDelegate> delegate_;
    std::shared_ptr<host::Slider> thumbSlider_;
    std::shared_ptr<host::Slider> progressSlider_;
};

}  // namespace brisel
