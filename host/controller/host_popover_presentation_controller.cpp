/*
 * Places a popover bubble beside its anchor and decides when it adapts or closes. Placement
 * resolves the anchor to window coordinates, picks an arrow direction by free room, shrinks the
 * bubble if nothing fits and records the direction in arrow_, so arrowDirection() reflects the
 * latest placement. The delegate is held weakly and locked at each use, with defaults standing in
 * when it is gone.
 */
#include "host/controller/host_popover_presentation_controller.h"

#include <algorithm>

#include "host/controller/host_view_controller.h"
#include "host/view/host_view.h"

namespace host {

ModalPresentationStyle PopoverPresentationDelegate::adaptivePresentationStyle(
    PopoverPresentationController&, const TraitCollection&) {
    return ModalPresentationStyle::FullScreen;
}

PopoverPresentationController::PopoverPresentationController(ViewController& presented)
    : presented_(presented) {}

// A live bar button item takes precedence over the source view. If its view is not in a window the
// result is empty, with no fall back to the source view.
std::optional<Rect> PopoverPresentationController::anchorInWindow() const {
    if (auto item = barButtonItem()) {
        if (auto v = item->viewInBar(); v && v->window() != nullptr) {
            return v->convertRectTo(v->bounds(), nullptr);
        }
        return std::nullopt;
    }
    if (auto v = sourceView(); v && v->window() != nullptr) {
        return v->convertRectTo(sourceRect_.value_or(v->bounds()), nullptr);
    }
    return std::nullopt;
}

Rect PopoverPresentationController::frameInWindow(Size content, const Rect& window) {
    const double m = kScreenMarginPt;
    // Capping both dimensions here also keeps the upper bound of the clamps below from dropping
    // under the lower one, which std::clamp requires.
    content.width = std::min(content.width, window.width() - 2 * m);
    content.height = std::min(content.height, window.height() - 2 * m);
    const auto anchor = anchorInWindow();
    if (!anchor) {
        arrow_ = PopoverArrowUnknown;
        return {window.midX() - content.width / 2, window.midY() - content.height / 2,
                content.width, content.height};
    }
    const Rect a = *anchor;
    const double need = kArrowHeightPt;
    struct Option {
        std::uint32_t arrow;
        double room;
    };
    // The arrow points at the anchor: "up" puts the bubble below it.
    const Option options[] = {
        {PopoverArrowUp, window.maxY() - a.maxY() - m},
        {PopoverArrowDown, a.minY() - window.minY() - m},
        {PopoverArrowLeft, window.maxX() - a.maxX() - m},
        {PopoverArrowRight, a.minX() - window.minX() - m},
    };
    // The first permitted side that fits wins, even if a later one is roomier. In a 320x480 window
    // with a 200x300 bubble and an anchor at (100, 50) sized 40x30, Up has 480 - 80 - 10 = 390 of
    // room and needs 313, so the frame becomes (20, 93, 200, 300).
    std::uint32_t chosen = PopoverArrowUnknown;
    for (const Option& o : options) {
        const bool vertical = o.arrow == PopoverArrowUp || o.arrow == PopoverArrowDown;
        const double size = (vertical ? content.height : content.width) + need;
        if ((permitted_ & o.arrow) != 0 && o.room >= size) {
            chosen = o.arrow;
            break;
        }
    }
    if (chosen == PopoverArrowUnknown) {
        // Nothing fits: take the permitted side with the most room, shrinking the bubble.
        double best = -1;
        for (const Option& o : options) {
            // Strict comparison keeps the earlier side on a tie.
            if ((permitted_ & o.arrow) != 0 && o.room > best) {
                best = o.room;
                chosen = o.arrow;
            }
        }
        if (chosen == PopoverArrowUnknown) {
            chosen = PopoverArrowUp;
        }
        const bool vertical = chosen == PopoverArrowUp || chosen == PopoverArrowDown;
        // Only the dimension along the arrow shrinks: with 100 points of room, 87 remain after the
        // arrow's 13.
        double& side = vertical ? content.height : content.width;
        side = std::max(0.0, std::min(side, best - need));
    }
    arrow_ = chosen;
    // Clamping slides the bubble along the anchor's edge, so near a screen edge it is no longer
    // centred on the anchor.
    auto clampX = [&](double x) {
        return std::clamp(x, window.minX() + m, window.maxX() - m - content.width);
    };
    auto clampY = [&](double y) {
        return std::clamp(y, window.minY() + m, window.maxY() - m - content.height);
    };
    switch (chosen) {
        case PopoverArrowUp:
            return {clampX(a.midX() - content.width / 2), a.maxY() + need, content.width,
                    content.height};
        case PopoverArrowDown:
            return {clampX(a.midX() - content.width / 2), a.minY() - need - content.height,
                    content.width, content.height};
        case PopoverArrowLeft:
            return {a.maxX() + need, clampY(a.midY() - content.height / 2), content.width,
                    content.height};
        default:
            return {a.minX() - need - content.width, clampY(a.midY() - content.height / 2),
                    content.width, content.height};
    }
}

ModalPresentationStyle PopoverPresentationController::adaptedStyle(const TraitCollection& traits) {
    // Any width class other than Compact keeps the popover without asking the delegate.
    if (traits.horizontalSizeClass != SizeClass::Compact) {
        return ModalPresentationStyle::Popover;
    }
    ModalPresentationStyle style = ModalPresentationStyle::FullScreen;
    if (auto d = delegate_.lock()) {
        style = d->adaptivePresentationStyle(*this, traits);
    }
    return style == ModalPresentationStyle::None ? ModalPresentationStyle::Popover : style;
}

bool PopoverPresentationController::tapOutside() {
    // Stops repeated taps during a dismissal, and taps on a presentation that adapted to another
    // style, from reaching the delegate.
    if (presented_.presentingViewController() == nullptr || presented_.isBeingDismissed() ||
        presented_.presentedStyle() != ModalPresentationStyle::Popover) {
        return false;
    }
    auto d = delegate_.lock();
    if (d && !d->popoverShouldDismiss(*this)) {
        return false;
    }
    // Captured by the completion so that the presented controller outlives the dismissal; the
    // delegate is locked afresh there because it may go away in the meantime.
    auto keep = presented_.shared_from_this();
    return presented_.dismiss(true, [this, keep] {
        if (auto dd = delegate_.lock()) {
            dd->popoverDidDismiss(*this);
        }
    });
}

}  // namespace host
