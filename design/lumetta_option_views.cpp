/*
 * Loads the content of the full-screen option views and keeps it within the safe area. Each
 * concrete constructor calls setUp, which registers the builders, loads the file with the view as
 * owner and creates the four pins; layoutSubviews then turns insets and pin constants into the
 * content's frame.
 */
#include "design/lumetta_option_views.h"

#include "design/lumetta_button_variants.h"
#include "design/lumetta_interface_files.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_screen_registry.h"

namespace lumetta {

FullScreenOptionView::FullScreenOptionView(const host::Rect& frame) : host::View(frame) {}

FullScreenOptionView::~FullScreenOptionView() = default;

// Must be called from the concrete class's constructor, not the base's: only there does the
// builder's dynamic_cast see the concrete type, and only then do that class's own button fields
// exist to be filled.
void FullScreenOptionView::setUp(const char* interfaceFile) {
    RegisterInterfaceFiles();
    const std::vector<std::shared_ptr<host::View>> top =
        host::ScreenRegistry::shared().loadNib(interfaceFile, this);
    if (!top.empty()) contentView = top.front();
    // A missing file leaves the view without content: a packaging fault.
    if (!contentView) return;
    addSubview(contentView);
    const char* const names[] = {"leading", "top", "trailing", "bottom"};
    for (int i = 0; i < 4; ++i) {
        pins_[i] = std::make_shared<host::LayoutConstraint>(names[i], 0, this);
        pins_[i]->setActive(true);
    }
    setNeedsLayout();
}

void FullScreenOptionView::layoutSubviews() {
    // The pins are created together, so checking the first covers all four.
    if (!contentView || !pins_[0]) return;
    // The content's edges equal the safe area's, moved by the constants.
    const host::EdgeInsets safe = safeAreaInsets();
    const host::Rect b = bounds();
    // Constants are added on all sides, so a positive trailing or bottom one moves that edge
    // outwards. With height 800, insets of 44 and 34 and constants of 0, the content runs from 44
    // to 766.
    const double left = b.minX() + safe.left + pins_[0]->constant();
    const double top = b.minY() + safe.top + pins_[1]->constant();
    const double right = b.maxX() - safe.right + pins_[2]->constant();
    const double bottom = b.maxY() - safe.bottom + pins_[3]->constant();
    contentView->setFrame({left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)});
}

void FullScreenOptionView::setMessage(const host::AttributedString& attributedString) {
    if (messageText) messageText->setAttributedText(attributedString);
}

OneOptionFullScreen::OneOptionFullScreen(const host::Rect& frame) : FullScreenOptionView(frame) {
    setUp(kInterfaceFile);
}

TwoOptionsFullScreen::TwoOptionsFullScreen(const host::Rect& frame) : FullScreenOptionView(frame) {
    setUp(kInterfaceFile);
}

TwoOptionsFullScreenWithPlainButton::TwoOptionsFullScreenWithPlainButton(const host::Rect& frame)
    : FullScreenOptionView(frame) {
    setUp(kInterfaceFile);
}

ThreeOptionFullScreen::ThreeOptionFullScreen(const host::Rect& frame)
    : FullScreenOptionView(frame) {
    setUp(kInterfaceFile);
}

}  // namespace lumetta
