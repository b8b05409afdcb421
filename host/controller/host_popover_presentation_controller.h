#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/controller/host_bar_items.h"
#include "host/foundation/host_weak_delegate.h"
#include "host/view/host_color.h"
#include "host/view/host_geometry.h"
#include "host/window/host_trait_collection.h"

// The popover of a controller presented with the popover style: a bubble of
// the controller's preferred content size next to an anchor (a view and a
// rectangle in it, or a bar button item), with an arrow pointing at the
// anchor from one of the permitted directions. On a compact-width screen a
// popover adapts to full screen unless its delegate keeps it.

namespace host {

class View;
class ViewController;
enum class ModalPresentationStyle;

// The platform's bits.
enum PopoverArrowDirection : std::uint32_t {
    PopoverArrowUp = 1u << 0,
    PopoverArrowDown = 1u << 1,
    PopoverArrowLeft = 1u << 2,
    PopoverArrowRight = 1u << 3,
    PopoverArrowAny = 0xF,
    PopoverArrowUnknown = 0xFFFFFFFF,
};

class PopoverPresentationController;

class PopoverPresentationDelegate {
public:
    virtual ~PopoverPresentationDelegate() = default;
    // The style used instead of the popover on `traits`; FullScreen by default
    // (None keeps the popover).
    virtual ModalPresentationStyle adaptivePresentationStyle(PopoverPresentationController&,
                                                             const TraitCollection& traits);
    // Asked before a tap outside closes the popover.
    virtual bool popoverShouldDismiss(PopoverPresentationController&) { return true; }
    // The user closed the popover (not called when the app dismisses it).
    virtual void popoverDidDismiss(PopoverPresentationController&) {}
};

class PopoverPresentationController {
public:
    static constexpr double kArrowHeightPt = 13;
    static constexpr double kScreenMarginPt = 10;

    explicit PopoverPresentationController(ViewController& presented);

    ViewController& presentedViewController() const { return presented_; }

    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<View>& view) { sourceView_ = view; }
    // In the source view's coordinates; its bounds when not set.
    std::optional<Rect> sourceRect() const { return sourceRect_; }
    void setSourceRect(const Rect& rect) { sourceRect_ = rect; }
    BarButtonItemRef barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(const BarButtonItemRef& item) { barButtonItem_ = item; }

    std::uint32_t permittedArrowDirections() const { return permitted_; }
    void setPermittedArrowDirections(std::uint32_t directions) { permitted_ = directions; }
    // The direction chosen when shown; Unknown before, or without an anchor.
    std::uint32_t arrowDirection() const { return arrow_; }
    std::optional<Color> backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> color) { background_ = color; }
    // Views that still take touches while the popover is up.
    std::vector<std::weak_ptr<View>>& passthroughViews() { return passthrough_; }

    WeakDelegate<PopoverPresentationDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<PopoverPresentationDelegate>& d) { delegate_ = d; }

    // The anchor in window coordinates; empty without a usable anchor.
    std::optional<Rect> anchorInWindow() const;
    // Places a bubble of `contentSize` in `windowBounds` next to the anchor
    // and records the arrow direction; centred without an arrow when there is
    // no anchor.
    Rect frameInWindow(Size contentSize, const Rect& windowBounds);
    // The style the presentation takes on `traits`.
    ModalPresentationStyle adaptedStyle(const TraitCollection& traits);
    // A tap outside the bubble: closes it (animated) unless the delegate
    // objects; true when it closed.
    bool tapOutside();

private:
    ViewController& presented_;
    std::weak_ptr<View> sourceView_;
    std::optional<Rect> sourceRect_;
    std::weak_ptr<BarButtonItem> barButtonItem_;
    std::uint32_t permitted_ = PopoverArrowAny;
    std::uint32_t arrow_ = PopoverArrowUnknown;
    std::optional<Color> background_;
    std::vector<std::weak_ptr<View>> passthrough_;
    WeakDelegate<PopoverPresentationDelegate> delegate_;
};

}  // namespace host
