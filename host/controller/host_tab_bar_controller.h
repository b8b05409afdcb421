#pragma once

#include <memory>
#include <vector>

#include "host/controller/host_view_controller.h"
#include "host/foundation/host_weak_delegate.h"

// A tab bar controller: one child per tab, the selected one shown above the
// tab bar. Selecting another tab swaps the shown child with appearance calls
// (the old one disappears first).

namespace host {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked before a tap on the tab bar selects a tab.
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    const std::vector<ViewControllerRef>& viewControllers() const { return tabs_; }
    // Selects the first tab (or keeps the selected one when it stays).
    void setViewControllers(std::vector<ViewControllerRef> controllers);
    std::size_t selectedIndex() const { return selected_; }
    ViewController* selectedViewController() const;
    // Out-of-range indices are ignored. The delegate is not asked.
    void setSelectedIndex(std::size_t index);
    // A tap on the tab: asks the delegate, selects, reports.
    void tapTab(std::size_t index);

    TabBar& tabBar() const { return *tabBar_; }
    WeakDelegate<TabBarControllerDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& d) { delegate_ = d; }

    Rect contentFrame() const;
    void loadView() override;

private:
    void show(ViewController* old, ViewController* next);
    void layout();
    void refreshBar();

    std::vector<ViewControllerRef> tabs_;
    std::size_t selected_ = 0;
    std::shared_ptr<TabBar> tabBar_;
    WeakDelegate<TabBarControllerDelegate> delegate_;
};

}  // namespace host
