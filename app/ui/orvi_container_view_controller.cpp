#include "app/ui/orvi_container_view_controller.h"

#include <utility>

#include "host/view/host_view.h"

namespace brisel {

void OrviContainerViewController::addViewController(
    const std::shared_ptr<host::ViewController>& controller, bool autoresize) {
    if (controller == nullptr) return;
    if (!children().empty()) {
        swapFromViewController(children().front(), controller);
        return;
    }
    addChild(controller);
    const auto& own = view();
    if (autoresize) {
        controller->view()->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                                host::AutoresizingFlexibleHeight);
        controller->view()->setFrame(
            host::Rect(0, 0, own->bounds().width(), own->bounds().height()));
    }
    own->addSubview(controller->view());
    controller->didMoveToParent(this);
}

void OrviContainerViewController::removeViewController(
    const std::shared_ptr<host::ViewController>& controller) {
    if (controller != nullptr) {
        if (controller->parent() != this) return;
        controller->willMoveToParent(nullptr);
        controller->view()->removeFromSuperview();
        controller->removeFromParent();
        return;
    }
    if (children().empty()) return;
    const auto last = children().back();
    last->willMoveToParent(nullptr);
    if (last->isViewLoaded()) last->view()->removeFromSuperview();
    last->removeFromParent();
}

void OrviContainerViewController::swapFromViewController(
    const std::shared_ptr<host::ViewController>& from,
    const std::shared_ptr<host::ViewController>& to) {
    if (to == nullptr) return;
    const auto& own = view();
    to->view()->setFrame(host::Rect(0, 0, own->bounds().width(), own->bounds().height()));
    if (from != nullptr) from->willMoveToParent(nullptr);
    addChild(to);
    if (from == nullptr || from->parent() != this) {
        own->addSubview(to->view());
        to->didMoveToParent(this);
        return;
    }
    // The old screen stays a child until the cross-fade ends, so that a
    // question asked meanwhile is answered by the screen coming in.
    std::weak_ptr<host::ViewController> self = weak_from_this();
    std::weak_ptr<host::ViewController> weakFrom = from;
    std::weak_ptr<host::ViewController> weakTo = to;
    to->view()->setAlpha(0);
    transition(
        *from, to, kContainerSwapDurationS,
        [from, to] {
            to->view()->setAlpha(1);
            from->view()->setAlpha(0);
        },
        [self, weakFrom, weakTo](bool /*finished*/) {
            const auto container = self.lock();
            if (const auto old = weakFrom.lock()) {
                old->view()->setAlpha(1);
                if (container != nullptr && old->parent() == container.get()) {
                    old->removeFromParent();
                }
            }
            const auto incoming = weakTo.lock();
            if (incoming != nullptr && container != nullptr)
                incoming->didMoveToParent(container.get());
        });
}

}  // namespace brisel
