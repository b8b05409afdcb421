// What the chart screen presents itself, and its dismissals: the shell and
// other screens put their own pages over the main container, and a chart
// screen that closes "its" page must never take one of theirs down.
#include <functional>
#include <memory>
#include <utility>

#include "app/chart/chart_view_controller.h"

namespace brisel {

bool ChartViewController::present(std::shared_ptr<host::ViewController> controller, bool animated,
                                  std::function<void()> completion) {
    std::weak_ptr<host::ViewController> shown = controller;
    if (!host::ViewController::present(std::move(controller), animated, std::move(completion))) {
        return false;
    }
    ownPresented_ = std::move(shown);
    return true;
}

bool ChartViewController::PresentsSomething() const {
    // Presentations from inside the main container are held by its root, so
    // the chart screen's own presentedViewController stays empty there.
    const host::ViewController* context = this;
    while (context->parent() != nullptr) context = context->parent();
    return context->presentedViewController() != nullptr;
}

bool ChartViewController::dismiss(bool animated, std::function<void()> completion) {
    const std::shared_ptr<host::ViewController> own = ownPresented_.lock();
    // Held by the chart screen's presentation context (the main container
    // when it is inside one), which takes it down with whatever it shows.
    host::ViewController* context = own ? own->presentingViewController() : nullptr;
    if (context == nullptr || context->presentedViewController() != own.get() ||
        own->isBeingDismissed()) {
        return false;
    }
    // A chart screen that is its own context dismisses as any controller.
    if (context == this) return host::ViewController::dismiss(animated, std::move(completion));
    return context->dismiss(animated, std::move(completion));
}

}  // namespace brisel
