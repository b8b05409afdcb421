/*
 * Builds a white bar of three equal buttons under a thin separator and passes each touch to one
 * delegate method. The constructor makes the subviews, ties each button to its method through a
 * weak pointer and lays them out once; later layout passes work the frames out again from the
 * bounds.
 */
#include "app/sync/ugc_menu_buttons_view.h"

#include <functional>
#include <string>
#include <utility>

#include "host/bundle/host_bundle.h"
#include "host/ui/host_button.h"

namespace brisel {
namespace {

std::shared_ptr<host::Button> MakeButton(const char* key, const char* identifier,
                                         std::function<void()> action) {
    auto button = std::make_shared<host::Button>(host::ButtonType::System);
    button->setTitle(host::Bundle::Main().LocalizedString(key));
    button->setAccessibilityIdentifier(identifier);
    button->addTarget(
        button.get(),
        [action = std::move(action)](host::Control&, const host::Event*) { action(); },
        host::ControlEventTouchUpInside);
    return button;
}

}  // namespace

UgcMenuButtonsView::UgcMenuButtonsView(const host::Rect& frame,
                                       std::weak_ptr<UgcMenuButtonsDelegate> delegate)
    : host::View(frame), delegate_(std::move(delegate)) {
    setBackgroundColor(host::Color::whiteColor());
    separator_ = std::make_shared<host::View>(host::Rect(0, 0, frame.width(), 1));
    separator_->setBackgroundColor(host::Color::rgba(0.8, 0.8, 0.8, 1));
    addSubview(separator_);
    // The returned closure copies the weak pointer and the method, not the view, so a touch after
    // the delegate has gone does nothing and the bar never keeps its delegate alive. It reads the
    // member because the constructor's parameter has already been moved from.
    auto tell = [this](void (UgcMenuButtonsDelegate::*what)()) {
        return [weak = delegate_, what] {
            if (const auto d = weak.lock()) ((*d).*what)();
        };
    };
    cancel_ = MakeButton("Cancel", "ugcCancelButton", tell(&UgcMenuButtonsDelegate::cancelAction));
    toGps_ =
        MakeButton("To GPS", "ugcToGpsButton", tell(&UgcMenuButtonsDelegate::confirmActionGPS));
    apply_ = MakeButton("Apply", "ugcApplyButton", tell(&UgcMenuButtonsDelegate::confirmAction));
    addSubview(cancel_);
    addSubview(toGps_);
    addSubview(apply_);
    // Must come after all four subviews are made, since the layout dereferences each of them.
    layoutSubviews();
}

void UgcMenuButtonsView::hideSeparator(bool hidden) { separator_->setHidden(hidden); }
bool UgcMenuButtonsView::isSeparatorHidden() const { return separator_->isHidden(); }

void UgcMenuButtonsView::layoutSubviews() {
    const host::Rect b = bounds();
    // With bounds 300 by 50 the buttons start at x 0, 100 and 200, each 100 wide and 49 high,
    // leaving the top line to the separator.
    const double third = b.width() / 3;
    separator_->setFrame(host::Rect(0, 0, b.width(), 1));
    cancel_->setFrame(host::Rect(0, 1, third, b.height() - 1));
    toGps_->setFrame(host::Rect(third, 1, third, b.height() - 1));
    apply_->setFrame(host::Rect(2 * third, 1, third, b.height() - 1));
}

}  // namespace brisel
