/*
 * Lays a see-through guide over a screen, with a picture, a text, an arrow and a skip button as
 * its type asks, and keeps track of the one being shown. The creator fills in the overlay's
 * fields, and the presentation adds it to the screen's view, has updateAll turn the fields into
 * subviews, and fades it in. Layout then places the picture first and sets the arrow and text by
 * it. Dismissal frees the place for a new overlay at once, while the old one stays on screen until
 * its fade ends. Completed types are marked in the same defaults as the tutorials.
 */
#include "app/shell/tutorial_overlay.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "app/shell/application_status.h"
#include "app/shell/tutorial_manager.h"
#include "app/ui/app_images.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_view_controller.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"

namespace brisel {
namespace {

constexpr double kLabelHeightPt = 60;
// With the minimum scale of 0.5, text that is too wide may shrink from 25 points to 12.5.
constexpr double kLabelFontSizePt = 25;
constexpr double kLabelMinimumScale = 0.5;

// Rounding to the nearest whole number in single precision, before halving.
double RoundF(double v) { return static_cast<double>(std::round(static_cast<float>(v))); }

std::string OverlayText(const char* key) { return host::Bundle::Main().LocalizedString(key); }

}  // namespace

// --- the overlay

TutorialOverlay::TutorialOverlay(const host::Rect& frame) : host::View(frame) {
    setAutoresizingMask(host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight);
    setBackgroundColor(host::Color::clearColor());
    setOpaque(false);
    // Starts invisible so that onFadeIn has something to fade from.
    setAlpha(0);
}

// Type 1 gives "TutorialOverlay_1". The result is a key in the user defaults, so changing the
// prefix or a type's number loses the marks already saved.
std::string TutorialOverlay::keyFromType(int type) {
    return "TutorialOverlay_" + std::to_string(type);
}

// Places the picture at once if it exists; arrow and text are placed from it in layoutSubviews.
// Before updateAll has made the picture this just stores the number.
void TutorialOverlay::setTutorialImagePositionOffset(double offset) {
    offset_ = offset;
    layoutTutorialImage();
}

// May be called again after the fields change: each step makes, updates or removes its view to
// match them. The arrow has to exist before it can be turned, and the layout comes last because it
// needs the sizes set here.
void TutorialOverlay::updateAll() {
    addSkipButton();
    addCenterImageView();
    addCenterLabel();
    addArrow();
    rotateArrowIfNeeded();
    setNeedsLayout();
}

void TutorialOverlay::addSkipButton() {
    if (!isSkipButton) {
        if (skipButton_ != nullptr) skipButton_->removeFromSuperview();
        skipButton_.reset();
        return;
    }
    // An existing button is kept as it is, so its target is not added twice.
    if (skipButton_ != nullptr) return;
    const bool pad = IsIPad();
    auto button = std::make_shared<OrviUIButton>(host::Rect{});
    const std::string title = OverlayText("Skip");
    button->setTitle(title);
    button->addTarget(
        this, [this](host::Control&, const host::Event*) { skipButtonPressed(); },
        host::ControlEventTouchUpInside);
    button->setTitleFontSize(pad ? 18 : 14);
    // Measured after the font size is set, as the width depends on it. A title 40 points wide
    // gives a button of 100 by 45 at (20, 20) on a pad and of 60 by 30 at (10, 10) elsewhere.
    const double titleWidth = OrviSizeWithFont(title, button->titleLabel().font()).width;
    button->setFrame(
        {pad ? 20.0 : 10.0, pad ? 20.0 : 10.0, titleWidth + (pad ? 60 : 20), pad ? 45.0 : 30.0});
    button->setButtonColor(1);
    skipButton_ = std::move(button);
    addSubview(skipButton_);
}

void TutorialOverlay::addCenterImageView() {
    if (centerImage == nullptr) {
        if (centerImageView_ != nullptr) centerImageView_->removeFromSuperview();
        centerImageView_.reset();
        return;
    }
    if (centerImageView_ == nullptr) {
        centerImageView_ = std::make_shared<host::ImageView>();
        addSubview(centerImageView_);
    }
    const host::Size size = centerImage->size();
    // Sets the size alone in effect; layoutTutorialImage reads it back from the bounds and moves
    // the picture to its place.
    centerImageView_->setFrame({0, 0, size.width, size.height});
    centerImageView_->setImage(centerImage);
}

void TutorialOverlay::addCenterLabel() {
    // The label is built anew each time, unlike the picture and the arrow, and takes the overlay's
    // width at that moment.
    if (centerLabel_ != nullptr) centerLabel_->removeFromSuperview();
    centerLabel_.reset();
    if (!centerText.has_value()) return;
    centerLabel_ =
        std::make_shared<host::Label>(host::Rect{0, 0, bounds().width(), kLabelHeightPt});
    centerLabel_->setText(*centerText);
    centerLabel_->setNumberOfLines(2);
    centerLabel_->setAdjustsFontSizeToFitWidth(true);
    centerLabel_->setMinimumScaleFactor(kLabelMinimumScale);
    centerLabel_->setTextAlignment(host::TextAlignment::Center);
    centerLabel_->setTextColor(host::Color::whiteColor());
    centerLabel_->setBackgroundColor(host::Color::clearColor());
    centerLabel_->setFont(OrviUIFont::boldSystemFontOfSize(kLabelFontSizePt));
    addSubview(centerLabel_);
}

void TutorialOverlay::addArrow() {
    // Position 0 means no arrow, even when an image is set.
    if (arrowImage == nullptr || arrowPosition == 0) {
        if (arrowImageView_ != nullptr) arrowImageView_->removeFromSuperview();
        arrowImageView_.reset();
        return;
    }
    if (arrowImageView_ == nullptr) {
        arrowImageView_ = std::make_shared<host::ImageView>();
        addSubview(arrowImageView_);
    }
    const host::Size size = arrowImage->size();
    // A frame describes the turned box of a rotated view, so the old rotation is cleared before
    // the size is set. Otherwise a 40 by 20 image turned by 90 degrees would end up with bounds of
    // 20 by 40.
    arrowImageView_->setTransform({});
    arrowImageView_->setFrame({0, 0, size.width, size.height});
    arrowImageView_->setImage(arrowImage);
}

void TutorialOverlay::rotateArrowIfNeeded() {
    if (arrowImageView_ == nullptr) return;
    // Position 2 shows the image as it was drawn; the others turn it from there, position 4 by 90
    // degrees or pi / 2, for example.
    double degrees = 0;
    switch (arrowPosition) {
        case 1:
            degrees = 180;
            break;
        case 3:
            degrees = 270;
            break;
        case 4:
            degrees = 90;
            break;
        default:
            break;
    }
    arrowImageView_->setTransform(
        host::AffineTransform::rotation(degrees * std::numbers::pi / 180));
}

void TutorialOverlay::layoutSubviews() {
    host::View::layoutSubviews();
    // The picture has to be placed first, because its centre is the reference for the arrow and
    // the text. Without a picture that centre is (0, 0) and its height 0.
    layoutTutorialImage();
    const host::Point picture =
        centerImageView_ != nullptr ? centerImageView_->center() : host::Point{};
    layoutArrow(picture);
    if (centerLabel_ != nullptr) {
        const double pictureHeight =
            centerImageView_ != nullptr ? centerImageView_->bounds().height() : 0;
        const double labelHeight = centerLabel_->bounds().height();
        // Puts the label's top edge on the picture's bottom edge. For a picture 100 high centred
        // at y 300 and a label 60 high, the centre is 300 + 80 = 380, so the label starts at 350.
        centerLabel_->setCenter({picture.x, picture.y + (pictureHeight + labelHeight) / 2});
    }
}

void TutorialOverlay::layoutTutorialImage() {
    if (centerImageView_ == nullptr) return;
    const double W = bounds().width();
    const double H = bounds().height();
    const double w = centerImageView_->bounds().width();
    const double h = centerImageView_->bounds().height();
    const double d = offset_;
    // The offset sets the left edge for 1 and 2, counted from the left and right side, and the top
    // edge for 3 and 4, counted from the top and bottom. At a width of 320 and an offset of 100,
    // position 2 starts the picture at x 220. Position 5 ignores the offset, and other values
    // leave the picture where it is.
    switch (tutorialImagePosition) {
        case 1:
            // Rounding comes before halving, so half points can occur: 667 - 200 = 467 gives
            // 233.5.
            centerImageView_->setFrame({d, RoundF(H - h) * 0.5, w, h});
            break;
        case 2:
            centerImageView_->setFrame({W - d, RoundF(H - h) * 0.5, w, h});
            break;
        case 3:
            centerImageView_->setFrame({RoundF(W - w) * 0.5, d, w, h});
            break;
        case 4:
            centerImageView_->setFrame({RoundF(W - w) * 0.5, H - d, w, h});
            break;
        case 5:
            centerImageView_->setCenter({RoundF(W * 0.5), RoundF(H * 0.5)});
            break;
        default:
            break;
    }
}

void TutorialOverlay::layoutArrow(host::Point p) {
    if (arrowImageView_ == nullptr) return;
    const double M = kArrowMarginPt;
    // The arrow view's own size, not its turned box.
    const double aw = arrowImageView_->bounds().width();
    const double ah = arrowImageView_->bounds().height();
    // The bound view is held weakly. Once it is gone, or if none was given, the arrow is placed
    // against the overlay's own edges instead.
    const auto bound = bindView.lock();
    if (bound != nullptr && arrowImage != nullptr && arrowPosition != 0) {
        const host::Rect b = bound->bounds();
        // The centre is converted because the bound view may sit in another parent with its own
        // coordinates.
        const host::Point c = bound->convertPointTo(b.center(), this);
        host::Point shift;
        switch (arrowPosition) {
            case 1:
                // Half of both widths plus the margin leaves exactly the margin between the two
                // edges. With a bound view 60 wide and an arrow 40 wide the centres are 50 points
                // plus the margin apart.
                shift = {M + (b.width() + aw) / 2, 0};
                break;
            case 2:
                shift = {-(M + (b.width() + aw) / 2), 0};
                break;
            case 4:
                shift = {0, -(M + (b.height() + ah) / 2)};
                break;
            default:
                break;
        }
        arrowImageView_->setCenter({c.x + shift.x, c.y + shift.y});
        return;
    }
    const double W = bounds().width();
    const double H = bounds().height();
    host::Point origin;
    switch (arrowPosition) {
        case 1:
            origin = {M, p.y - aw / 2};
            break;
        case 2:
            origin = {W - ah - M, p.y - aw / 2};
            break;
        case 3:
            // An arrow 40 wide under a picture centred at x 160 starts at 140, so its centre is
            // again at 160.
            origin = {p.x - aw / 2, M};
            break;
        case 4:
            origin = {p.x - aw / 2, H - ah - M};
            break;
        default:
            // With no known position the arrow stays where it was.
            return;
    }
    // The origin of the untransformed view: its centre follows.
    arrowImageView_->setCenter({origin.x + aw / 2, origin.y + ah / 2});
}

void TutorialOverlay::onFadeIn() {
    // A fade still running is dropped first, and the new one starts from the current state, so
    // reversing halfway does not begin again from the far end.
    layer().removeAllAnimations();
    host::ViewAnimationOptions options;
    options.durationS = kFadeDurationS;
    options.beginFromCurrentState = true;
    host::View::animate(options, [this] { setAlpha(1); });
}

void TutorialOverlay::onFadeOut(std::function<void()> completion) {
    layer().removeAllAnimations();
    host::ViewAnimationOptions options;
    options.durationS = kFadeDurationS;
    options.beginFromCurrentState = true;
    host::View::animate(
        options, [this] { setAlpha(0); },
        [completion = std::move(completion)](bool) {
            // Runs whether or not the animation reports that it finished, so the clean-up in
            // dismissTutorial does not depend on an undisturbed fade.
            if (completion) completion();
        });
}

host::View* TutorialOverlay::hitTest(host::Point p, const host::Event* event) {
    host::View* hit = host::View::hitTest(p, event);
    // The overlay itself takes no touches, so they reach the screen beneath, while a hit on a
    // subview such as the skip button still counts.
    return hit == this ? nullptr : hit;
}

void TutorialOverlay::skipButtonPressed() {
    // The overlay does not dismiss itself; that is left to the delegate. If the delegate no longer
    // exists the tap has no effect.
    if (const auto d = delegate.lock()) d->tutorialOverlayDidSkip(*this);
}

void TutorialOverlay::changeViewOffset(double x, double y) {
    const host::View* parent = superview();
    if (parent == nullptr) return;
    // Moves the upper left corner and keeps the lower right one on the parent's. In a parent of
    // 320 by 480, (0, 64) gives a height of 416.
    setFrame({x, y, parent->bounds().width() - x, parent->bounds().height() - y});
}

// --- the creator

std::shared_ptr<TutorialOverlay> TutorialOverlayCreator::tutorialWithType(
    int type, host::ViewController& controller,
    const std::shared_ptr<TutorialOverlayDelegate>& delegate,
    const std::shared_ptr<host::View>& bindView, double tutorialImageOffset,
    std::function<void()> completionBlock) {
    // An unknown type gives null, which showTutorialWithType relies on to stop before it changes
    // its state.
    if (type != kTutorialOverlayZoomIn && type != kTutorialOverlayTapBanner) return nullptr;
    auto overlay = std::make_shared<TutorialOverlay>(controller.view()->bounds());
    if (type == kTutorialOverlayZoomIn) {
        overlay->centerImage = AppImage("icon_zoom_hand");
        overlay->centerText = OverlayText("Zoom In For \nDetailed Maps");
        overlay->isSkipButton = true;
        overlay->arrowPosition = 2;
        overlay->tutorialImagePosition = 5;
    } else {
        overlay->centerImage = AppImage("icon_zoom_hand_only");
        overlay->centerText = OverlayText("Tap Banner");
        overlay->isSkipButton = false;
        overlay->arrowPosition = 0;
        overlay->tutorialImagePosition = 3;
    }
    overlay->type = type;
    overlay->completionBlock = std::move(completionBlock);
    // Set for both types; with arrow position 0 addArrow makes no view from it.
    overlay->arrowImage = AppImage("icon_zoom_arrow");
    overlay->bindView = bindView;
    overlay->delegate = delegate;
    overlay->setTutorialImagePositionOffset(tutorialImageOffset);
    return overlay;
}

// --- the presentation

TutorialOverlayPresentation& TutorialOverlayPresentation::sharedInstance() {
    // Never deleted, so the pointer captured by a running fade stays valid until the program ends.
    static TutorialOverlayPresentation* presentation = new TutorialOverlayPresentation();
    return *presentation;
}

void TutorialOverlayPresentation::showTutorialWithType(
    int type, host::ViewController& controller,
    const std::shared_ptr<TutorialOverlayDelegate>& delegate,
    const std::shared_ptr<host::View>& bindView, double tutorialImageOffset,
    std::function<void()> completionBlock) {
    // While an overlay is active a further call is ignored, and its completion block is dropped
    // without being run.
    if (active_) return;
    auto overlay = TutorialOverlayCreator::tutorialWithType(
        type, controller, delegate, bindView, tutorialImageOffset, std::move(completionBlock));
    if (overlay == nullptr) return;
    overlay_ = overlay;
    const auto view = controller.view();
    view->addSubview(overlay);
    // Raises the bound view above the overlay, which was just added on top. This works on direct
    // children, so a bound view deeper in the tree stays covered.
    if (bindView != nullptr && bindView->superview() == view.get()) {
        view->bringSubviewToFront(bindView.get());
    }
    active_ = true;
    overlay->updateAll();
    overlay->onFadeIn();
    ApplicationStatus::defaultInstance().setStatus(kStatusTutorial, true);
}

void TutorialOverlayPresentation::dismissTutorial() {
    if (overlay_ == nullptr) return;
    // The block is taken out before anything else happens, so a second dismissal during the fade
    // finds none and it runs once at most.
    std::function<void()> completion = std::move(overlay_->completionBlock);
    // A moved-from std::function has no specified content, hence the explicit clearing.
    overlay_->completionBlock = nullptr;
    active_ = false;
    ApplicationStatus::defaultInstance().setStatus(kStatusTutorial, false);
    // Weak, so that the fade's callback does not keep the overlay alive by itself.
    const std::weak_ptr<TutorialOverlay> fading = overlay_;
    overlay_->onFadeOut([this, fading] {
        const auto overlay = fading.lock();
        if (overlay != nullptr) overlay->removeFromSuperview();
        // A newer overlay that became active meanwhile keeps its place.
        if (!active_ && overlay_ == overlay) overlay_.reset();
    });
    // Called last and without waiting for the fade. As active_ is already false, the block may
    // show the next overlay right away.
    if (completion) completion();
}

void TutorialOverlayPresentation::dismissTutorialWithType(int type) {
    if (overlay_ != nullptr && overlay_->type == type) dismissTutorial();
}

void TutorialOverlayPresentation::setCompletedTutorialWithType(int type) {
    if (overlay_ == nullptr || overlay_->type != type) return;
    host::SettingsStore& defaults = TutorialDefaults();
    // The mark is saved before the dismissal, so the completion block already sees this type as
    // completed. Without an overlay of this type nothing is written.
    defaults.SetBool(TutorialOverlay::keyFromType(type), true);
    (void)defaults.Synchronize();
    dismissTutorial();
}

bool TutorialOverlayPresentation::isTutorialCompletedWithType(int type) const {
    // While the overlays are disabled each type reports as completed, so a caller that checks
    // first has no reason to show one.
    if (!isTutorialEnabled()) return true;
    return TutorialDefaults().Bool(TutorialOverlay::keyFromType(type));
}

bool TutorialOverlayPresentation::isActiveWithType(int type) const {
    // Both tests are needed, because overlay_ stays set during the fade after active_ has gone
    // false.
    return overlay_ != nullptr && active_ && overlay_->type == type;
}

void TutorialOverlayPresentation::setTutorialImagePositionOffset(double offset) {
    if (overlay_ != nullptr) overlay_->setTutorialImagePositionOffset(offset);
}

void TutorialOverlayPresentation::ResetForTests() {
    // Removes the overlay at once, with no fade and without running its completion block.
    if (overlay_ != nullptr) overlay_->removeFromSuperview();
    overlay_.reset();
    active_ = false;
    enabledForTests_ = false;
}

}  // namespace brisel
