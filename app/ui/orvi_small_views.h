#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/host_bar_items.h"
#include "host/foundation/host_error.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/graphics/host_image.h"
#include "host/text/host_font.h"
#include "host/text/host_text_layout.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"

// Small pieces used across the app: device questions, the top presented
// controller, the user-data managers' errors, text measuring, the bounce
// animation's steps, and a handful of view classes (a label with side
// insets, an outlined label, a button with a string tag, views that let
// touches through or swallow them, the app's bar button items and buttons,
// and the layout record of console cells).
namespace host {
class ViewController;
}

namespace brisel {

// --- device questions
bool IsIPad();
bool IsIPhone();
bool SupportsCall();  // "tel://" can be opened
bool HasCamera();

// With `recursive`, the last controller of the chain presented from
// `controller`; otherwise, or when it presents nothing, the controller.
host::ViewController* LastPresentedVCRecursive(host::ViewController& controller, bool recursive);

// --- errors of the user-data managers
inline constexpr const char* kOrvaneViewerErrorDomain = "OrvaneViewerErrorDomain";
host::Error ViewerErrorWithCode(std::int64_t code, const std::string& reason,
                                const host::UserInfo& otherUserInfo = {});

// --- text measuring, rounded up to whole points; no font: zero
host::Size OrviSizeWithFont(const std::string& text, const host::FontRef& font);
host::Size OrviSizeWithFont(const std::string& text, const host::FontRef& font,
                            host::Size constrainedTo,
                            host::LineBreakMode mode = host::LineBreakMode::WordWrap);
host::Size OrviSizeWithFont(const std::string& text, const host::FontRef& font, double forWidth,
                            host::LineBreakMode mode);

// --- the dock bounce: the vertical translations of its 22 key frames for a
// view of height h (it rises a full height, falls back and hops a quarter).
std::vector<double> DockBounceTranslations(double viewHeight);
inline constexpr double kDockBounceDurationS = 22.0 / 30.0;
inline constexpr const char* kBounceAnimationKey = "bouncing";
// The key-frame animation of "transform" through those translations: once,
// over 22/30 s, kept at its end until it is removed on completion.
host::KeyframeAnimation DockBounceAnimationWithViewHeight(double viewHeight);
// Bounces the view by its height times `factor` (under "bouncing", replacing
// a bounce still running).
void BounceAnimationWithFactor(host::View& view, float factor);

// --- images
// `image` drawn into the whole of a new image of `size` at the screen's
// scale, `color` made the current colour first; null without an image or
// with an empty size.
host::ImageRef ResizeImageFromImage(const host::ImageRef& image, host::Size size,
                                    const host::Color& color);

// A rotation that the other recognisers never keep from recognising, and
// that may keep any of them from recognising (the map turns under pans).
class RotateGesture : public host::RotationGestureRecognizer {
public:
    using host::RotationGestureRecognizer::RotationGestureRecognizer;
    bool canBePreventedByGestureRecognizer(const host::GestureRecognizer&) const override {
        return false;
    }
    bool canPreventGestureRecognizer(const host::GestureRecognizer&) const override { return true; }
};

// A label whose text keeps 5 points from its sides. The insets can be read
// and written, but every drawing puts them back to 0, 5, 0, 5 first.
class UIBorderLabel : public host::Label {
public:
    using host::Label::Label;
    double topInset = 0, leftInset = 0, bottomInset = 0, rightInset = 0;
    void draw(host::GraphicsContext& context, const host::Rect& dirty) override;
};

// A label whose text is stroked 2 points wide in the inverse of its colour,
// then filled in its colour, readable over any chart.
class OutLineLabel : public host::Label {
public:
    using host::Label::Label;
    void draw(host::GraphicsContext& context, const host::Rect& dirty) override;

private:
    std::optional<host::Color> appliedOutline_;
    double appliedWidth_ = 0;
};

class CustomButton : public host::Button {
public:
    using host::Button::Button;
    const std::string& stringTag() const { return stringTag_; }
    void setStringTag(std::string tag) { stringTag_ = std::move(tag); }

private:
    std::string stringTag_;
};

// Touches on its empty areas fall through to the views behind it.
class OrviNoTouchesView : public host::View {
public:
    using host::View::View;
    bool pointInside(host::Point p, const host::Event* event) const override;
};

// Swallows every touch.
class CancelTouchesView : public host::View {
public:
    using host::View::View;
    void touchesBegan(const host::TouchList&, const host::Event*) override {}
    void touchesMoved(const host::TouchList&, const host::Event*) override {}
    void touchesEnded(const host::TouchList&, const host::Event*) override {}
    void touchesCancelled(const host::TouchList&, const host::Event*) override {}
};

// The app's bar button items: 1 and 3 stop, 2 a "Back" item, 4 add, any
// other done; the symbols carry the navigation bar's identifiers.
std::optional<std::string> OrviBarButtonTitleForType(int type);
host::BarButtonItemRef MakeOrviUIBarButtonItem(int type, host::BarButtonItem::Action action);
host::BarButtonItemRef MakeOrviUIBarButtonItem(const std::string& title,
                                               host::BarButtonItem::Action action);

// The app's filled button: a background colour of eight (buttonColor), a
// 5-point corner, bold white titles sized by the height it was made with
// (up to 35 points small, 15; up to 45 medium, 20; above large, 25).
class OrviUIButton : public host::Button {
public:
    enum Size : int { kSmall = 0, kMedium = 1, kLarge = 2 };

    explicit OrviUIButton(const host::Rect& frame);

    void setTitle(std::optional<std::string> title,
                  std::uint32_t state = host::ControlStateNormal) override;
    void setTitleFontSize(double size);
    double fontSize() const { return fontSize_; }
    // Applies the frame and the colour again, unless the size class stayed
    // and a normal-state background image is set.
    void setFrame(const host::Rect& frame) override;
    void setButtonColor(int color);
    int buttonColor() const { return buttonColor_; }
    void setColor(int color);
    void resetButtonAspect() { setColor(buttonColor_); }

    static host::Color BackgroundForColor(int color);
    static host::Color TitleColorForColor(int color);
    static Size ButtonSizeForHeight(double height);
    static double FontSizeForButtonSize(Size size);
    Size getButtonSize() const { return ButtonSizeForHeight(frame().height()); }

private:
    double fontSize_ = 15;
    int buttonColor_ = 0;
};

// How a console cell is drawn.
struct OrviLayoutItem {
    bool isTutorialCell = false;
    std::string key;
    std::optional<host::Color> backgroundColor;
    std::optional<host::Color> borderColor;
    long borderType = 0;
    double borderWidth = 0;
    long cornerType = 0;
    double cornerRadius = 0;
    host::Size size;
};

}  // namespace brisel
