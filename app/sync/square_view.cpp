/*
 * Draws a centred, bordered square over its owner and turns its two buttons into delegate calls.
 * The modality given at construction fixes both the border colour and which start call is made.
 * The delegate is held weakly, so taps after it has gone do nothing.
 */
#include "app/sync/square_view.h"

#include <algorithm>

namespace brisel {

SquareView::SquareView(const host::Rect& frame, int modality)
    : host::View(frame), modality_(modality), frame_(std::make_shared<host::View>()) {
    // Downloading frames the area in white, deleting in red.
    frame_->layer().setBorderWidth(2);
    frame_->layer().setBorderColor(modality == kModalityPurge ? host::Color::rgba(0.9, 0.2, 0.2)
                                                              : host::Color::rgba(1, 1, 1));
    frame_->setBackgroundColor(host::Color::rgba(1, 1, 1, 0.12));
    frame_->setUserInteractionEnabled(false);
    // The frame must be a child before the first layout, which is run here so the square has its
    // place at once.
    addSubview(frame_);
    layoutSubviews();
}

void SquareView::layoutSubviews() {
    const host::Rect b = bounds();
    // The shorter side decides: bounds of 300 by 500 at the origin give a side of 240 with its
    // corner at (30, 130).
    const double side = std::min(b.width(), b.height()) * 0.8;
    frame_->setFrame(host::Rect(b.midX() - side / 2, b.midY() - side / 2, side, side));
}

std::shared_ptr<SquareView> SquareView::loadSquareView(const host::View& owner, int modality) {
    return std::make_shared<SquareView>(owner.bounds(), modality);
}

void SquareView::cancelPressed() {
    if (auto d = delegate()) d->squareViewCancelButtonPressed();
}

void SquareView::startPressed(::OrviMercatorPoint ll, ::OrviMercatorPoint ur) {
    auto d = delegate();
    if (!d) return;
    if (modality_ == kModalityPurge) {
        d->squareViewStartPurgeWithLLCorner(ll, ur);
    } else {
        d->squareViewStartDownloadWithLLCorner(ll, ur);
    }
}

}  // namespace brisel
