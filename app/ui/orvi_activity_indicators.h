#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/routes/base_circular_progress_bar_view.h"
#include "host/graphics/host_image.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"
#include "host/view/host_view.h"

// Views that tell the user something is running: the full-window waiting
// layer and the titled wheel, the count-down ring of the tide pages, and the
// rounded waiting box with its five layouts; and two small image helpers.
namespace host {
class Bundle;
}

namespace brisel {

// A waiting layer over the whole window, shown and hidden by class calls,
// and, as an instance, a small grey wheel with a title beside it.
class ActivityIndicatorViewStandAlone : public host::View {
public:
    static constexpr std::int64_t kLayerTag = 101;

    // A layer of the key window's bounds (else the main window's) dimmed to
    // black at 0.1, with a large black wheel spinning in its middle. Only one
    // is ever up: a layer shown before and not hidden goes first, so a
    // forgotten one cannot keep blocking the window's touches. Nothing
    // without a window.
    static void showLoaderStandAlone();
    // Takes the layer last shown off its window.
    static void hideLoaderStandAlone();
    // The layer now up, for the screens that need to know (null when none).
    static std::shared_ptr<host::View> currentLoaderStandAlone();

    // The titled wheel: wheel at the origin, the title (bold 14) 5 points
    // right of it, centred on the wheel's height; the view as high as the
    // higher of the two. The wheel spins from the start.
    explicit ActivityIndicatorViewStandAlone(const std::string& title);
    void hideLoader() { removeFromSuperview(); }

    host::ActivityIndicatorView& wheel() const { return *wheel_; }
    host::Label& titleLabel() const { return *label_; }

private:
    std::shared_ptr<host::ActivityIndicatorView> wheel_;
    std::shared_ptr<host::Label> label_;
};

// A ring that empties over `duration` while the number in its middle counts
// the seconds down; once empty it hides and tells its delegate. The count
// keeps stepping once a second until stopProgress, also after the ring has
// emptied; a ring that goes away takes its pending step with it.
class TimedCircularProgressBarView : public BaseCircularProgressBarView {
public:
    static constexpr const char* kAnimationKey = "drawCircleAnimation";
    static constexpr const char* kCountDownName = "countDown";

    explicit TimedCircularProgressBarView(const host::Rect& frame);
    ~TimedCircularProgressBarView() override;

    // Seconds; 0.5 after creation.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

    host::Label& countDownLabel() const { return *countDownLabel_; }
    int countDwn() const { return countDwn_; }

    // Also the count's colour.
    void setCircleColor(const host::Color& color) override;

    // Shows the ring and runs it from full to empty; the count starts at
    // the whole seconds of the duration. Starting again restarts both.
    void startProgress();
    // Ends the count and the ring; the ring hides without telling the delegate.
    void stopProgress();

private:
    void countDown();
    void scheduleCountDown();
    void animationDidStop(unsigned run, bool finished);
    void showCount();

    std::shared_ptr<host::Label> countDownLabel_;
    double duration_ = 0.5;
    int countDwn_ = 0;
    unsigned run_ = 0;  // the ring animation now running; older stops are ignored
};

// The rounded "waiting" box over a screen whose touches it blocks while it
// is up. Made by the initialisers below; laid out by style in layoutSubviews.
class ActivityIndicatorView : public host::View {
public:
    static constexpr const char* kOrientationChangedNotification = "orientationChanged";
    static constexpr const char* kPoints = "...";

    // Message + "...", any number of lines; a large wheel in the design
    // system's primary font colour. Follows "orientationChanged".
    static std::shared_ptr<ActivityIndicatorView> initWithWaitedApplication(
        const std::string& message, int style);
    // A title; the message on 3 lines, cut at the tail; a large white wheel.
    // Follows "orientationChanged".
    static std::shared_ptr<ActivityIndicatorView> initWithWaitedApplicationWhitTitle(
        const std::string& title, const std::string& message, int style);
    // Style 3 in the given frame (corner radius 10): title, message on 3 lines;
    // the wheel small up to 70 points of height, large above.
    static std::shared_ptr<ActivityIndicatorView> initWithCustomFrameAndWaitedApplicationWhitTitle(
        const host::Rect& frame, const std::string& title, const std::string& message);
    // Style 4 in the given frame: message + "..." on 2 lines; the wheel as above.
    static std::shared_ptr<ActivityIndicatorView> initWithCustomFrameAndWaitedApplication(
        const host::Rect& frame, const std::string& message);
    // The same parts with the title (resp. the message) in the design
    // system's primary colour. The style argument is not used: the layout
    // stays style 0, so the box replaces the custom frame.
    static std::shared_ptr<ActivityIndicatorView>
    initWithCustomFrameAndWaitedApplicationWhitTitleAndStyle(const host::Rect& frame,
                                                             const std::string& title,
                                                             const std::string& message, int style);
    static std::shared_ptr<ActivityIndicatorView> initWithCustomFrameAndWaitedApplicationAndStyle(
        const host::Rect& frame, const std::string& message, int style);

    ActivityIndicatorView();
    ~ActivityIndicatorView() override;

    int style() const { return style_; }
    const std::string& string() const { return string_; }
    const std::string& title() const { return title_; }
    const std::string& points() const { return points_; }
    host::Label& mylabel() const { return *mylabel_; }
    // Null for the message-only boxes.
    host::Label* titleLabel() const { return titleLabel_.get(); }
    host::ActivityIndicatorView& wheel() const { return *wheel_; }
    const std::optional<host::Color>& bkgColor() const { return bkgColor_; }

    // A clear box, laid out again.
    void setTransparentLayout();
    // Style 0 only: a full-width strip across the middle of the superview.
    void orientationChangedNotification();

    void layoutSubviews() override;
    // Leaving the superview gives it its touches back.
    void willMoveToSuperview(host::View* newSuperview) override;

private:
    enum class Wheel { Small, Large };
    void build(int style, std::optional<std::string> title, const std::string& message,
               bool withPoints, int messageLines, std::optional<host::Color> wheelColor,
               Wheel wheel);
    void observeOrientation();
    void useCustomFrame(const host::Rect& frame);
    static Wheel WheelForFrame(const host::Rect& frame);

    int style_ = 0;
    std::string string_;
    std::string title_;
    std::string points_;
    std::shared_ptr<host::Label> mylabel_;
    std::shared_ptr<host::Label> titleLabel_;
    std::shared_ptr<host::ActivityIndicatorView> wheel_;
    std::optional<host::Color> bkgColor_;
    bool observing_ = false;
};

// The image of the bundle's resource "<name>.<type>"; null when it is not
// there or does not decode.
host::ImageRef ImageForResourcePath(const std::string& name, const std::string& type,
                                    const host::Bundle& bundle);
// A fully transparent image of `size` points at the screen's scale; null for
// an empty size.
host::ImageRef ClearImageWithSize(host::Size size);

}  // namespace brisel
