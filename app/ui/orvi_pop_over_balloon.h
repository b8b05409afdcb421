#pragma once

#include <cstdint>
#include <memory>

#include "host/foundation/host_weak_delegate.h"
#include "host/view/host_color.h"
#include "host/view/host_view.h"

// The app's speech bubble: a rounded body with a triangular pointer around
// one content view. Body and pointer are bitmaps drawn once at the screen's
// scale and stretched (the body through its contents centre), so moving or
// resizing a balloon never redraws it. Its centre is the pointer's tip:
// callers place a balloon by setting its centre on the target point, and
// hiding shrinks it towards that point. A balloon can tell a delegate of
// every tap in the app's first window, which is how screens close their
// balloons on a touch elsewhere.
namespace host {
class Layer;
class TapGestureRecognizer;
class Window;
}  // namespace host

namespace brisel {

class PopOverBalloon;

class PopOverBalloonTouchDelegate {
public:
    virtual ~PopOverBalloonTouchDelegate() = default;
    // Optional: the default ignores the tap.
    virtual void popOverBalloonDidInterceptTouch(PopOverBalloon& /*balloon*/,
                                                 host::TapGestureRecognizer& /*tap*/) {}
};

class PopOverBalloon : public host::View {
public:
    static constexpr double kDefaultPointerHeightPt = 13;
    static constexpr double kDefaultPointerWidthPt = 24;
    // The pointer reaches this far into the body.
    static constexpr double kPointerOverlapPt = 3;
    // Width and height taken when there is no content.
    static constexpr double kEmptyContentWidthPt = 70;
    static constexpr double kEmptyContentHeightPt = 35;
    static constexpr double kHideDurationS = 0.2;
    static constexpr const char* kAccessibilityLabel = "PopOverBalloonElement";

    // A balloon is always made from its content (null: an empty balloon of
    // the fixed empty size). Orientation up puts the body below the target.
    static std::shared_ptr<PopOverBalloon> initWithContent(std::shared_ptr<host::View> content,
                                                           bool orientationUp);
    // The older forms: the position and height are ignored, the pointer is
    // down unless said otherwise.
    static std::shared_ptr<PopOverBalloon> initWithContentAndPosition(
        std::shared_ptr<host::View> content, host::Point position);
    static std::shared_ptr<PopOverBalloon> initWithContentAndPositionAndHeight(
        std::shared_ptr<host::View> content, host::Point position, double height);
    static std::shared_ptr<PopOverBalloon> initWithContentPositionAndOrientationUp(
        std::shared_ptr<host::View> content, host::Point position, bool orientationUp);
    // The fixed-height form, 50 points high with the content inset by 3 and
    // the pointer down, centred on `position`.
    static std::shared_ptr<PopOverBalloon> initForSkiWithContent(
        std::shared_ptr<host::View> content, host::Point position);

    ~PopOverBalloon() override;

    // Rebuilds the balloon around new content, keeping its centre; null
    // changes nothing.
    void setContentView(std::shared_ptr<host::View> content);
    const std::shared_ptr<host::View>& contentView() const { return content_; }

    // 1 bottom near the left end, 2 bottom at five sixths, 3 left side,
    // 4 right side, 5 top centre, 6 top at one sixth, 7 top at five sixths;
    // any other value changes nothing. The balloon moves so that the tip
    // stays on the point its centre was on.
    void setPointerPosition(int position);

    // Spelled so: screens call it by this name.
    void setBallonColor(const host::Color& color);
    void setPointerColor(const host::Color& color);
    host::Color balloonColor() const { return balloonColor_; }
    host::Color pointerColor() const { return pointerColor_; }

    double myLayerPointerHeight() const { return pointerHeight_; }
    void setMyLayerPointerHeight(double height);
    double myLayerPointerWidth() const { return pointerWidth_; }
    void setMyLayerPointerWidth(double width);
    const std::shared_ptr<host::Layer>& myLayerPointer() const { return pointerLayer_; }
    void setMyLayerPointer(std::shared_ptr<host::Layer> layer) { pointerLayer_ = std::move(layer); }
    const std::shared_ptr<host::Layer>& myLayerBalloon() const { return bodyLayer_; }
    double myBalloonHeight() const { return balloonHeight_; }
    bool orientationUp() const { return orientationUp_; }
    double offSet() const { return offSet_; }

    // Not owned. The first delegate set also puts a tap recogniser on the
    // app's first window (when there is one), which stays until the balloon
    // goes.
    void setTapDelegate(const std::shared_ptr<PopOverBalloonTouchDelegate>& delegate);
    std::shared_ptr<PopOverBalloonTouchDelegate> tapDelegate() const { return tapDelegate_.lock(); }
    void tapReceived(host::TapGestureRecognizer& tap);
    const std::shared_ptr<host::TapGestureRecognizer>& tap() const { return tap_; }

    // Shrinks the balloon to its tip in 0.2 s and then takes it from its
    // superview; nothing when it has none or is already shrinking.
    void hideAnimatedBalloon();

    // An outline around the body and along the pointer's sides on the side
    // the position names (3 left, 4 right, 5 to 7 top, 0 to 2 bottom, above
    // 7 none), `offset` outside the body.
    void addBorderLayerWithColor(const host::Color& color, double width, double offset,
                                 int pointerPosition, int zPosition);

    // The appearance changed: both images are drawn again in their colours.
    void traitCollectionDidChange();

    // Constructed by the factories only.
    struct Token {};
    explicit PopOverBalloon(Token) {}

private:
    void build(std::shared_ptr<host::View> content, bool orientationUp);
    void buildSki(std::shared_ptr<host::View> content, host::Point position);
    std::shared_ptr<host::Layer> getPopupBalloonLayer() const;
    std::shared_ptr<host::Layer> getPopupBalloonPointer() const;
    host::ImageRef bodyImage() const;
    host::ImageRef pointerImage() const;
    // Moves the balloon so that the point `tip` of its bounds lands where
    // its anchor (the target) is now.
    void keepTipOnTarget(host::Point tip);

    std::shared_ptr<host::Layer> pointerLayer_;
    std::shared_ptr<host::Layer> bodyLayer_;
    std::shared_ptr<host::View> content_;
    host::Color balloonColor_;
    host::Color pointerColor_;
    double balloonHeight_ = 0;
    double offSet_ = 0;
    bool orientationUp_ = false;
    std::shared_ptr<host::TapGestureRecognizer> tap_;
    std::weak_ptr<host::Window> tapWindow_;
    host::WeakDelegate<PopOverBalloonTouchDelegate> tapDelegate_;
    double pointerHeight_ = kDefaultPointerHeightPt;
    double pointerWidth_ = kDefaultPointerWidthPt;
};

// The balloons' default fill: the design system's tertiary grey at 0.95.
host::Color PopOverBalloonDefaultColor();

}  // namespace brisel
