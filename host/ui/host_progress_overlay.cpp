#include "host/ui/host_progress_overlay.h"

#include <algorithm>
#include <utility>

#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"

namespace host {
namespace {

constexpr double kBoxMinSidePt = 120;
constexpr double kBarWidthPt = 120;
constexpr double kGapPt = 8;

}  // namespace

ProgressOverlay::ProgressOverlay(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clearColor());
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    box_ = std::make_shared<View>(Rect(0, 0, kBoxMinSidePt, kBoxMinSidePt));
    box_->setBackgroundColor(Color::rgba(0, 0, 0, 0.8));
    box_->layer().setCornerRadius(8);
    box_->setUserInteractionEnabled(false);
    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Large);
    indicator_->color = Color::whiteColor();
    bar_ = std::make_shared<ProgressView>(Rect(0, 0, kBarWidthPt, 4));
    bar_->progressTintColor = Color::whiteColor();
    bar_->trackTintColor = Color::rgba(1, 1, 1, 0.3);
    bar_->setHidden(true);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::whiteColor());
    label_->setTextAlignment(TextAlignment::Center);
    details_ = std::make_shared<Label>();
    details_->setFont(Font::boldSystemFont(12));
    details_->setTextColor(Color::whiteColor());
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    box_->addSubview(indicator_);
    box_->addSubview(bar_);
    box_->addSubview(label_);
    box_->addSubview(details_);
    addSubview(box_);
    indicator_->startAnimating();
}

ProgressOverlay::~ProgressOverlay() = default;

std::shared_ptr<ProgressOverlay> ProgressOverlay::showOverlayAddedTo(View& view, bool animated) {
    auto overlay = std::make_shared<ProgressOverlay>(view.bounds());
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::overlayForView(const View& view) {
    const auto& subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        auto overlay = std::dynamic_pointer_cast<ProgressOverlay>(*it);
        if (overlay && !overlay->hiding_) return overlay;
    }
    return nullptr;
}

bool ProgressOverlay::hideOverlayForView(View& view, bool animated) {
    const auto overlay = overlayForView(view);
    if (!overlay) return false;
    overlay->hide(animated);
    return true;
}

void ProgressOverlay::show(bool animated) {
    hiding_ = false;
    if (mode_ == Mode::Indeterminate) indicator_->startAnimating();
    if (!animated) {
        setAlpha(1);
        return;
    }
    setAlpha(0);
    View::animate(kFadeS, [this] { setAlpha(1); });
}

void ProgressOverlay::hide(bool animated) {
    if (hiding_) return;
    hiding_ = true;
    indicator_->stopAnimating();
    auto self = std::static_pointer_cast<ProgressOverlay>(shared_from_this());
    if (!animated) {
        removeFromSuperview();
        return;
    }
    View::animate(
        kFadeS, [this] { setAlpha(0); },
        [self](bool) {
            // Shown again during the fade: it stays.
            if (self->hiding_) self->removeFromSuperview();
        });
}

void ProgressOverlay::setMode(Mode mode) {
    mode_ = mode;
    const bool determinate = mode == Mode::Determinate;
    bar_->setHidden(!determinate);
    indicator_->setHidden(determinate);
    if (determinate) {
        indicator_->stopAnimating();
    } else if (!hiding_) {
        indicator_->startAnimating();
    }
    setNeedsLayout();
}

double ProgressOverlay::progress() const { return bar_->progress(); }
void ProgressOverlay::setProgress(double progress) { bar_->setProgress(progress); }

const std::string& ProgressOverlay::labelText() const { return label_->text(); }
void ProgressOverlay::setLabelText(std::string text) {
    label_->setText(std::move(text));
    setNeedsLayout();
}
const std::string& ProgressOverlay::detailsText() const { return details_->text(); }
void ProgressOverlay::setDetailsText(std::string text) {
    details_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressOverlay::layoutSubviews() {
    const Rect bounds = this->bounds();
    const double maxText = std::max(0.0, bounds.width() - 4 * kMarginPt);
    const Size partSize = mode_ == Mode::Determinate ? Size{kBarWidthPt, bar_->barHeightPt}
                                                     : indicator_->intrinsicContentSize();
    const Size labelSize = label_->text().empty() ? Size{} : label_->sizeThatFits({maxText, 1e6});
    const Size detailsSize =
        details_->text().empty() ? Size{} : details_->sizeThatFits({maxText, 1e6});
    double width = std::max(
        {partSize.width, std::min(labelSize.width, maxText), std::min(detailsSize.width, maxText)});
    double height = partSize.height;
    if (labelSize.height > 0) height += kGapPt + labelSize.height;
    if (detailsSize.height > 0) height += kGapPt + detailsSize.height;
    width = std::max(width + 2 * kMarginPt, kBoxMinSidePt);
    height = std::max(height + 2 * kMarginPt, kBoxMinSidePt);
    box_->setFrame(Rect(bounds.midX() - width / 2, bounds.midY() - height / 2, width, height));

    double content = partSize.height;
    if (labelSize.height > 0) content += kGapPt + labelSize.height;
    if (detailsSize.height > 0) content += kGapPt + detailsSize.height;
    double y = (height - content) / 2;
    const Rect partFrame(width / 2 - partSize.width / 2, y, partSize.width, partSize.height);
    indicator_->setFrame(partFrame);
    bar_->setFrame(partFrame);
    y += partSize.height;
    if (labelSize.height > 0) {
        y += kGapPt;
        label_->setFrame(Rect(kMarginPt, y, width - 2 * kMarginPt, labelSize.height));
        y += labelSize.height;
    }
    if (detailsSize.height > 0) {
        y += kGapPt;
        details_->setFrame(Rect(kMarginPt, y, width - 2 * kMarginPt, detailsSize.height));
    }
}

}  // namespace host
