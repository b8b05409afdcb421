#pragma once

#include <memory>

#include "host/text/host_attributed_string.h"
#include "host/view/host_view.h"

// Full-screen messages that ask the user to choose: a message, an activity
// indicator for work in progress and one, two or three buttons in the
// design system's styles. The layout lives in each class's interface file;
// the view loads it with itself as owner, keeps its outlets and pins the
// content to its safe area. Callers set the titles, the actions, the
// message and the indicator; the views change none of them. Main thread
// only.

namespace host {
class ActivityIndicatorView;
class Label;
class LayoutConstraint;
}  // namespace host

namespace lumetta {

class Buttons;
class Plain;
class Primary;
class Secondary;

// What the four views share: the content view pinned to the safe area by
// four constraints (leading, top, trailing, bottom; constant 0).
class FullScreenOptionView : public host::View {
public:
    ~FullScreenOptionView() override;

    std::shared_ptr<host::View> contentView;
    std::shared_ptr<Primary> mainActionButton;
    std::shared_ptr<host::Label> messageText;
    std::shared_ptr<host::ActivityIndicatorView> activityIndicator;

    // Replaces the whole attributed text of the message label (which the
    // interface file connects).
    void setMessage(const host::AttributedString& attributedString);
    void setMessageWithAttributedString(const host::AttributedString& attributedString) {
        setMessage(attributedString);
    }

    // The four safe-area constraints, in the order activated.
    const std::shared_ptr<host::LayoutConstraint>& leadingConstraint() const { return pins_[0]; }
    const std::shared_ptr<host::LayoutConstraint>& topConstraint() const { return pins_[1]; }
    const std::shared_ptr<host::LayoutConstraint>& trailingConstraint() const { return pins_[2]; }
    const std::shared_ptr<host::LayoutConstraint>& bottomConstraint() const { return pins_[3]; }

    void layoutSubviews() override;
    void safeAreaInsetsDidChange() override { setNeedsLayout(); }

protected:
    explicit FullScreenOptionView(const host::Rect& frame);
    // The common set-up: load the file with this view as owner, take its
    // first top-level view as the content view, add it and pin it.
    void setUp(const char* interfaceFile);

private:
    std::shared_ptr<host::LayoutConstraint> pins_[4];
};

class OneOptionFullScreen : public FullScreenOptionView {
public:
    static constexpr char kInterfaceFile[] = "OneOptionFullScreen";
    explicit OneOptionFullScreen(const host::Rect& frame = {});
};

class TwoOptionsFullScreen : public FullScreenOptionView {
public:
    static constexpr char kInterfaceFile[] = "TwoOptionsFullScreen";
    explicit TwoOptionsFullScreen(const host::Rect& frame = {});
    std::shared_ptr<Secondary> secondaryActionButton;
};

class TwoOptionsFullScreenWithPlainButton : public FullScreenOptionView {
public:
    static constexpr char kInterfaceFile[] = "TwoOptionsFullScreenWithPlainButton";
    explicit TwoOptionsFullScreenWithPlainButton(const host::Rect& frame = {});
    std::shared_ptr<Plain> secondaryActionButton;
};

// Its file is "ThreeOptionsFullScreen", one letter longer than the class.
class ThreeOptionFullScreen : public FullScreenOptionView {
public:
    static constexpr char kInterfaceFile[] = "ThreeOptionsFullScreen";
    explicit ThreeOptionFullScreen(const host::Rect& frame = {});
    std::shared_ptr<Secondary> secondaryActionButton;
    std::shared_ptr<Plain> thirdActionButton;
};

}  // namespace lumetta
