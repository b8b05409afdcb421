/*
 * Builds the app's window when its scene connects and passes incoming links on to the application.
 * willConnect first puts the window up and then looks at what came with the connection;
 * openURLContexts and continueUserActivity go to the same two forwarding helpers later on. Both
 * helpers drop the item while another scene is active in the foreground or when the matching
 * callback is unset. GetOrviWindows finds the window again from outside, through the first
 * connected scene.
 */
#include "app/shell/scene_delegate.h"

#include <utility>

#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_small_views.h"
#include "host/controller/host_view_controller.h"
#include "host/window/host_window.h"

namespace brisel {
void SceneDelegate::willConnect(host::WindowScene& scene, const host::SceneSession& session,
                                const host::SceneConnectionOptions& options) {
    const StartingPage starting(forwarding_.userIsCorrectlyLogged, forwarding_.makeLogoPage);
    auto navigation = std::make_shared<OrviUINavigationController>(starting.loadMainView());
    navigation->setEnableAutoRotation(IsIPad());

    window_ = std::make_shared<host::Window>(scene.coordinateSpaceBounds());
    scene.attach(window_);
    window_->setRootViewController(navigation);
    window_->makeKeyAndVisible();
    // The toolkit's alerts find their presenter in this window.
    SetMainWindowProvider(&GetOrviWindows);

    // One item at most is passed on. A URL wins over any activity, an activity that came with the
    // connection wins over the one saved in the session, and of several only the first counts.
    if (!options.urlContexts.empty()) {
        forwardURL(scene, options.urlContexts.front().url);
        return;
    }
    std::optional<host::UserActivity> activity;
    if (!options.userActivities.empty()) {
        activity = options.userActivities.front();
    } else {
        activity = session.stateRestorationActivity;
    }
    if (activity && activity->webpageURL) forwardActivity(scene, *activity);
}

void SceneDelegate::openURLContexts(host::WindowScene& scene,
                                    const std::vector<host::OpenURLContext>& contexts) {
    if (!contexts.empty()) forwardURL(scene, contexts.front().url);
}

void SceneDelegate::continueUserActivity(host::WindowScene& scene,
                                         const host::UserActivity& activity) {
    if (activity.webpageURL) forwardActivity(scene, activity);
}

bool SceneDelegate::anotherSceneIsActive(const host::WindowScene& scene) const {
    for (const auto& other : host::WindowScene::connectedScenes()) {
        // The asking scene is left out by address; otherwise a scene in the foreground would block
        // its own links.
        if (other.get() != &scene &&
            other->activationState() == host::SceneActivationState::ForegroundActive) {
            return true;
        }
    }
    return false;
}

void SceneDelegate::forwardURL(const host::WindowScene& scene, const std::string& url) {
    if (anotherSceneIsActive(scene) || !forwarding_.openURL) return;
    forwarding_.openURL(url);  // the context's own options are not passed on
}

// Callers must have checked webpageURL, since it is dereferenced here without a test.
void SceneDelegate::forwardActivity(const host::WindowScene& scene,
                                    const host::UserActivity& activity) {
    if (anotherSceneIsActive(scene) || !forwarding_.continueUserActivity) return;
    forwarding_.continueUserActivity(*activity.webpageURL);
}

std::shared_ptr<host::Window> GetOrviWindows() {
    const auto scenes = host::WindowScene::connectedScenes();
    if (scenes.empty()) return nullptr;
    // The cast gives null both for a missing delegate and for one of another type, and the answer
    // is then no window.
    const auto* delegate = dynamic_cast<const SceneDelegate*>(scenes.front()->delegate().get());
    return delegate != nullptr ? delegate->window() : nullptr;
}

}  // namespace brisel
