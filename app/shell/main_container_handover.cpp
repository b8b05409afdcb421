/*
 * Replaces the window's root with a newly made container in a single job on the main queue. The
 * page, the window and the factory are all examined when the job runs, not at the call, so a page
 * destroyed in between cancels the handover.
 */
#include "app/shell/main_container_handover.h"

#include <utility>

#include "host/controller/host_view_controller.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_window.h"

namespace brisel {

void HandOverToMainContainer(std::weak_ptr<host::ViewController> page,
                             std::function<std::shared_ptr<host::Window>()> window,
                             std::function<std::shared_ptr<host::ViewController>()> makeContainer) {
    host::main_queue::post([page = std::move(page), window = std::move(window),
                            makeContainer = std::move(makeContainer)] {
        // Holding the page strongly keeps it alive past the root change, so its view can still be
        // removed afterwards.
        const std::shared_ptr<host::ViewController> shown = page.lock();
        if (!shown) return;
        const std::shared_ptr<host::Window> target = window ? window() : nullptr;
        if (target == nullptr || !makeContainer) return;
        auto container = makeContainer();
        container->setModalPresentationStyle(host::ModalPresentationStyle::FullScreen);
        target->setRootViewController(container);
        target->makeKeyAndVisible();
        if (shown->isViewLoaded()) shown->view()->removeFromSuperview();
    });
}

}  // namespace brisel
