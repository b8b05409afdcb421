#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/view/host_color.h"
#include "host/view/host_geometry.h"
#include "host/view/host_layer.h"
#include "host/view/host_responder.h"

// A view: a node of the window's tree that owns a layer, lays out and draws
// its subviews, converts coordinates and answers hit tests. Views are held by
// shared_ptr: a superview owns its subviews, the superview link is borrowed.
// The geometry lives in the layer: frame, bounds, centre and transform are
// the layer's frame, bounds, position and affine transform.

namespace host {

class GestureRecognizer;
class GraphicsContext;
class View;

// The controller side of a view it manages: called around the view's layout
// and when the view joins or leaves a window.
class ViewOwner {
public:
    virtual ~ViewOwner() = default;
    virtual Responder* ownerResponder() = 0;
    virtual void ownedViewWillLayoutSubviews() {}
    virtual void ownedViewDidLayoutSubviews() {}
    virtual void ownedViewDidMoveToWindow(View* /*window*/) {}
};

// How a view fits its content (an image view's image, a layer's contents).
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// Which margins and sides follow the superview when it changes size.
enum AutoresizingMask : std::uint32_t {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1u << 0,
    AutoresizingFlexibleWidth = 1u << 1,
    AutoresizingFlexibleRightMargin = 1u << 2,
    AutoresizingFlexibleTopMargin = 1u << 3,
    AutoresizingFlexibleHeight = 1u << 4,
    AutoresizingFlexibleBottomMargin = 1u << 5,
};

// Options of a view animation block.
struct ViewAnimationOptions {
    double durationS = 0.25;
    double delayS = 0;
    TimingCurve curve = TimingCurve::EaseInEaseOut;
    double repeatCount = 0;  // kRepeatForever for an endless repeat
    bool autoreverses = false;
    bool beginFromCurrentState = true;
};

class View : public Responder, public LayerDelegate, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    // For views backed by a special layer (a shape, gradient or text layer).
    View(const Rect& frame, std::shared_ptr<Layer> layer);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerRef() const { return layer_; }

    // --- geometry
    Rect frame() const { return layer_->frame(); }
    // Virtual so that a view can cap or follow its frame; autoresizing goes
    // through it too.
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(Point center) { layer_->setPosition(center); }
    AffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const AffineTransform& transform) { layer_->setAffineTransform(transform); }

    // --- appearance
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    std::optional<Color> backgroundColor() const { return layer_->backgroundColor(); }
    // Virtual so that a view with a fixed look can refuse or replace a colour.
    virtual void setBackgroundColor(std::optional<Color> color) {
        layer_->setBackgroundColor(color);
    }
    // A pattern colour as the background: the image tiled over the bounds.
    const ImageRef& backgroundPattern() const { return layer_->backgroundPattern(); }
    void setBackgroundPattern(ImageRef image) { layer_->setBackgroundPattern(std::move(image)); }
    // A drawing hint: an opaque view promises to fill its bounds.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    // 64-bit, as the platform's tags: callers keep record numbers in them.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    // The own tint colour, else the superview's, else the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    // Called on this view and its subtree when the inherited tint changes.
    virtual void tintColorDidChange() {}

    // --- tree
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adding a view takes it from its previous superview first; adding a
    // view to itself or to one of its descendants is refused. Virtual so that
    // a view can route some subviews elsewhere (the insert forms are not).
    virtual void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(std::size_t first, std::size_t second);
    bool isDescendantOf(const View* view) const;
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(std::int64_t tag);
    // The window this view is in (the nearest ancestor, or itself, that is a
    // window root); null when it is in none.
    View* window() const;
    virtual bool isWindowRoot() const { return false; }

    // Tree hooks for subclasses.
    virtual void didAddSubview(View& /*view*/) {}
    virtual void willRemoveSubview(View& /*view*/) {}
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(View* /*newWindow*/) {}
    virtual void didMoveToWindow() {}

    // --- layout
    std::uint32_t autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(std::uint32_t mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
    // Marks the view for layout; a view in a window is laid out on the next
    // turn of the main queue, any view by layoutIfNeeded(). A layout that
    // keeps asking for layout gets kMaxChainedLayoutPasses passes in a row,
    // then waits for the next request from outside layout, so that a layout
    // loop cannot keep the main queue busy for ever.
    void setNeedsLayout();
    static constexpr int kMaxChainedLayoutPasses = 32;
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view if marked, then its subviews, top-down.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    // The natural size; components of -1 mean "none".
    virtual Size intrinsicContentSize() const { return {-1, -1}; }
    // The area not covered by bars and the screen's cut-outs: a window
    // root's own insets, for others the part of them that overlaps the view.
    virtual EdgeInsets safeAreaInsets() const;
    void setRootSafeAreaInsets(const EdgeInsets& insets);
    virtual void safeAreaInsetsDidChange() {}
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const EdgeInsets& margins) { layoutMargins_ = margins; }

    // --- coordinates (null `other` means the window or the tree's root)
    Point convertPointTo(Point p, const View* other) const;
    Point convertPointFrom(Point p, const View* other) const;
    Rect convertRectTo(const Rect& r, const View* other) const;
    Rect convertRectFrom(const Rect& r, const View* other) const;

    // --- touches
    // The deepest visible, interactive view under `p` (in this view's bounds
    // space), front subviews first; null when the point is outside.
    virtual View* hitTest(Point p, const Event* event);
    virtual bool pointInside(Point p, const Event* event) const;
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestures_;
    }
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    // --- responder chain: the owning controller, else the superview
    Responder* nextResponder() const override;
    ViewOwner* owner() const { return owner_; }
    void setOwner(ViewOwner* owner) { owner_ = owner; }

    // --- drawing: the view draws into its layer's context in bounds space
    virtual void draw(GraphicsContext& context, const Rect& dirty);
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    void drawLayer(Layer& layer, GraphicsContext& context) override;

    // --- accessibility
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setIsAccessibilityElement(bool element) { accessibilityElement_ = element; }
    // This view or the first descendant (depth first) with the identifier.
    View* findByAccessibilityIdentifier(const std::string& id);

    // --- animation blocks
    // Runs `changes`, animating every animatable property they change from
    // what is presented to the new value; `completion` runs on the main
    // queue once every animation started has stopped (finished is false
    // when one was removed early), or at the next turn when none started.
    static void animate(const ViewAnimationOptions& options, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double durationS, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    // Key-frame animation: inside `frames`, each addKeyframe() applies its
    // changes over a stretch of the total duration given in fractions.
    static void animateKeyframes(const ViewAnimationOptions& options,
                                 const std::function<void()>& frames,
                                 std::function<void(bool finished)> completion = {});
    static void addKeyframe(double relativeStart, double relativeDuration,
                            const std::function<void()>& changes);
    // The no-animation mode: changes apply at once and completions still run.
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const std::function<void()>& changes);

private:
    void attachSubview(std::shared_ptr<View> view, std::size_t index);
    void detachFromSuperview();
    void notifyMovedToWindow(View* oldWindow, View* newWindow);
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    void layoutSubtree();
    void propagateTintChange();
    void scheduleLayoutPass();

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    ViewOwner* owner_ = nullptr;
    bool appearanceTaken_ = false;  // the registry's values, on first joining a window
    std::int64_t tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    bool opaque_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tintColor_;
    std::uint32_t autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool layoutPassPending_ = false;  // on a window root: a pass is queued
    int chainedLayoutPasses_ = 0;     // on a window root: passes asked for by passes
    EdgeInsets rootSafeAreaInsets_;
    EdgeInsets layoutMargins_{8, 8, 8, 8};
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    bool accessibilityElement_ = false;
};

}  // namespace host
