/*
 * Shows at most one balloon per presenter, as a plain view over the receiver, and keeps the shared
 * presenter. balloon_ holds the view on screen, and presenting always goes through dismissal
 * first.
 */
#include "app/panels/console_balloon_presenter.h"

#include <utility>

namespace brisel {
namespace {

std::shared_ptr<ConsoleBalloonPresenter>& Installed() {
    static std::shared_ptr<ConsoleBalloonPresenter> presenter;
    return presenter;
}

}  // namespace

std::shared_ptr<host::View> ConsoleBalloonPresenter::presentBalloon(const std::string& identifier,
                                                                    host::View& /*console*/,
                                                                    host::View& receiver,
                                                                    const host::Rect& frame) {
    // Must come before balloon_ is overwritten, or the old view would stay in its parent with no
    // way left here to remove it.
    dismissCurrentBalloon();
    balloon_ = std::make_shared<host::View>(frame);
    balloon_->setAccessibilityIdentifier(identifier);
    // The margins stay fixed, so the balloon stretches with the receiver.
    balloon_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                  host::AutoresizingFlexibleHeight);
    receiver.addSubview(balloon_);
    return balloon_;
}

void ConsoleBalloonPresenter::dismissCurrentBalloon() {
    if (balloon_) balloon_->removeFromSuperview();
    balloon_.reset();
}

ConsoleBalloonPresenter& SharedConsoleBalloonPresenter() {
    std::shared_ptr<ConsoleBalloonPresenter>& installed = Installed();
    // Also reached after a null presenter was installed, which is how the default one comes back.
    if (!installed) installed = std::make_shared<ConsoleBalloonPresenter>();
    return *installed;
}

void SetConsoleBalloonPresenter(std::shared_ptr<ConsoleBalloonPresenter> presenter) {
    Installed() = std::move(presenter);
}

}  // namespace brisel
