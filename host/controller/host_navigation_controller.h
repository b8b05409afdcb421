#pragma once

#include <memory>
#include <vector>

#include "host/controller/host_view_controller.h"
#include "host/foundation/host_weak_delegate.h"

// A navigation controller: a stack of controllers of which the top one is
// shown below a navigation bar (and above a toolbar when that is on). Push and
// pop swap the top with appearance calls in the platform's order: the old top
// hears viewWillDisappear, the new one viewWillAppear, and after the
// transition the old one viewDidDisappear and the new one viewDidAppear. A
// pushed controller becomes a child at once (willMoveToParent) and hears
// didMoveToParent at the end; a popped one hears willMoveToParent(null) at
// once and didMoveToParent(null) at the end.

namespace host {

class NavigationBar;
class Toolbar;
class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) {
    }
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
};

class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(ViewControllerRef root);
    ~NavigationController() override;

    const std::vector<ViewControllerRef>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<ViewControllerRef> controllers, bool animated);
    ViewController* topViewController() const;
    // What the user sees: what the top presents, else the top.
    ViewController* visibleViewController() const;

    // Refused (false) while a transition runs or for a controller already
    // on a stack or in another container.
    bool pushViewController(ViewControllerRef controller, bool animated);
    // Null when only the root is left or a transition runs.
    ViewControllerRef popViewController(bool animated);
    std::vector<ViewControllerRef> popToRootViewController(bool animated);
    // Empty when `controller` is not on the stack.
    std::vector<ViewControllerRef> popToViewController(ViewController& controller, bool animated);
    bool isTransitioning() const { return transitioning_; }

    NavigationBar& navigationBar() const { return *bar_; }
    Toolbar& toolbar() const { return *toolbar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated);

    WeakDelegate<NavigationControllerDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& d) { delegate_ = d; }

    // Shows the top controller's title, items and toolbar items.
    void updateBars();
    // The area the top controller's view fills, in the container's view.
    Rect contentFrame() const;

    void loadView() override;
    // A top that came onto the stack while the controller was off screen is
    // announced to the delegate (will show, did show) as it appears.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(Size size) override;

private:
    void replaceTop(const std::vector<ViewControllerRef>& removed, ViewController* oldTop,
                    bool animated, bool forward);
    void layoutBars();

    std::vector<ViewControllerRef> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    bool transitioning_ = false;
    // The top last announced to the delegate; the one being announced.
    const ViewController* announcedTop_ = nullptr;
    const ViewController* announcingTop_ = nullptr;
    WeakDelegate<NavigationControllerDelegate> delegate_;
};

}  // namespace host
