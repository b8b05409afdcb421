#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_bar_items.h"
#include "host/view/host_geometry.h"
#include "host/view/host_responder.h"
#include "host/view/host_view.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_trait_collection.h"

// A view controller: manages one view (made on first use), takes part in
// containment (parent and children), presents other controllers modally and
// follows the appearance of its view.
//
// Life cycle, in order: loadView, viewDidLoad once; then for every showing
// viewWillAppear, viewWillLayoutSubviews / viewDidLayoutSubviews (on layout),
// viewDidAppear; on hiding viewWillDisappear, viewDidDisappear. Appearance
// calls are forwarded to the children whose views lie in this controller's
// view. Transitions run on the installed clock: an animated presentation,
// dismissal, push or pop completes kTransitionDurationS later (under a virtual
// clock, when the test advances it); an unanimated one completes before the
// call returns.

namespace host {

class Window;
class NavigationController;
class TabBarController;
class PopoverPresentationController;

// The platform's numbers, which callers store and compare.
enum class ModalPresentationStyle {
    Automatic = -2,
    None = -1,
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
};

inline constexpr double kTransitionDurationS = 0.35;

// How an animated presentation brings the screen in: a cross-dissolve fades
// it in over the presenter in place; the others slide or turn it in, which
// the host shows as the screen simply appearing at the end.
enum class ModalTransitionStyle {
    CoverVertical = 0,
    FlipHorizontal = 1,
    CrossDissolve = 2,
    PartialCurl = 3,
};
// The identifier of the view that holds a sheet and its dimming view, the
// platform's class name, which code that tells the dimmed area from the
// sheet compares.
inline constexpr const char* kTransitionViewIdentifier = "UITransitionView";
inline constexpr const char* kDimmingViewIdentifier = "UIDimmingView";
inline constexpr double kRotationDurationS = 0.4;

class ViewController : public Responder,
                       public ViewOwner,
                       public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // --- the view
    // Loads the view on first use (loadView, then viewDidLoad).
    const std::shared_ptr<View>& view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Replaces the view (it becomes owned and managed by this controller).
    void setView(std::shared_ptr<View> view);

    // --- life cycle, for subclasses
    // Makes the view; the default is a plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // The view is about to take `size`; the default forwards to the children.
    virtual void viewWillTransitionToSize(Size size);
    // The traits changed; the default does nothing (the change is forwarded
    // to children and presented controllers whatever a subclass does).
    virtual void traitCollectionDidChange(const TraitCollection& /*previous*/) {}
    virtual void didReceiveMemoryWarning() {}

    // --- editing: a screen's edit mode; the default only records it.
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool /*animated*/) { editing_ = editing; }

    // --- orientation: what the controller allows; a scene asks its key
    // window's root controller before it turns with the device.
    virtual bool shouldAutorotate() const { return true; }
    // Every orientation on a pad; all but upside down elsewhere.
    virtual std::uint32_t supportedInterfaceOrientations() const;
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return InterfaceOrientation::Portrait;
    }
    // The older rotation callbacks, told by the window as its scene turns:
    // will rotate before the window takes its new frame, will animate with
    // the new frame in place, did rotate after.
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation /*to*/,
                                                  double /*durationS*/) {}
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation /*to*/,
                                                           double /*durationS*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*from*/) {}

    // --- status bar: asked by the window scene when a controller requests an
    // update; the window's top full-screen controller decides.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate();

    // --- appearance
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    bool isVisible() const { return appearance_ == Appearance::Appeared; }
    // For containers: wrap a child's showing or hiding in will/did calls.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // --- titles and items
    const std::string& title() const { return title_; }
    // Also the navigation item's and the tab bar item's title.
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }
    std::vector<BarButtonItemRef>& toolbarItems() { return toolbarItems_; }
    void setToolbarItems(std::vector<BarButtonItemRef> items);
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    // --- containment
    ViewController* parent() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    // Calls willMoveToParent(this) on the child; the caller adds its view and
    // then calls didMoveToParent(this).
    void addChild(std::shared_ptr<ViewController> child);
    // Calls didMoveToParent(nullptr); the caller called willMoveToParent(nullptr)
    // and removed the view.
    void removeFromParent();
    virtual void willMoveToParent(ViewController* /*parent*/) {}
    virtual void didMoveToParent(ViewController* /*parent*/) {}
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }
    // Swaps two children: `to`'s view replaces `from`'s in the same superview,
    // `animations` run in an animation block of `durationS`; both children
    // get appearance calls and `completion` runs at the end.
    void transition(ViewController& from, const std::shared_ptr<ViewController>& to,
                    double durationS, const std::function<void()>& animations,
                    std::function<void(bool finished)> completion);
    // The nearest ancestor (or itself) of each container kind.
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // --- presentation
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style);
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    // Non-null once the style is Popover (and while it is).
    PopoverPresentationController* popoverPresentationController() const { return popover_.get(); }
    // Whether a presentation over the current context covers this
    // controller's view (true) or goes further up.
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }
    // Refused (false, no completion) when this controller is not in a
    // visible window, already presents one, or `controller` is shown elsewhere.
    bool present(std::shared_ptr<ViewController> controller, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this controller presents (and everything over it), or,
    // when it presents nothing, itself from its presenter. False (and no
    // completion) when there is nothing to dismiss or a transition runs.
    virtual bool dismiss(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    // The style in effect for the running presentation (after adaptation).
    ModalPresentationStyle presentedStyle() const { return effectiveStyle_; }
    // Not to be dismissed interactively while presented.
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }

    // --- environment
    // The window's traits, or the phone's while in no window.
    TraitCollection traitCollection() const;
    Window* window() const;

    // --- responder chain: a controller's next responder is its view's superview,
    // or its presenter when its view is a window's top.
    Responder* nextResponder() const override;
    Responder* ownerResponder() override { return this; }
    void ownedViewWillLayoutSubviews() override { viewWillLayoutSubviews(); }
    void ownedViewDidLayoutSubviews() override { viewDidLayoutSubviews(); }
    void ownedViewDidMoveToWindow(View* window) override;

    // For the window and the containers.
    void notifyTraitCollectionChanged(const TraitCollection& previous);
    void setMovingToParent(bool moving) { movingToParent_ = moving; }
    void setMovingFromParent(bool moving) { movingFromParent_ = moving; }
    // The frame a presented controller's view takes in the window.
    Rect frameForPresentation(ModalPresentationStyle style, const ViewController& context) const;

protected:
    // Children whose views are in this controller's view tree.
    std::vector<ViewController*> childrenInView() const;

private:
    void forwardAppearance(bool appearing, bool animated);
    ViewController& presentationContextFor(ModalPresentationStyle style);
    bool coversPresenter(ModalPresentationStyle style) const;
    void finishPresentation(ViewController& presenter, std::function<void()> completion);
    void finishDismissal(std::vector<std::shared_ptr<ViewController>> chain,
                         ViewController* uncovered, std::function<void()> completion);

    std::shared_ptr<View> view_;
    bool loading_ = false;
    bool editing_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    std::string title_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    std::vector<BarButtonItemRef> toolbarItems_;
    Size preferredContentSize_;
    bool hidesBottomBarWhenPushed_ = false;

    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle effectiveStyle_ = ModalPresentationStyle::FullScreen;
    std::unique_ptr<PopoverPresentationController> popover_;
    bool definesPresentationContext_ = false;
    bool modalInPresentation_ = false;
    // Holds a sheet's view over its dimming view while it is presented.
    std::shared_ptr<View> transitionView_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool transitionRunning_ = false;  // a presentation or dismissal of what this one presents
};

using ViewControllerRef = std::shared_ptr<ViewController>;

}  // namespace host
