/*
 * Keeps the list of connected scenes and drives each scene through connection, activation,
 * rotation and disconnection, telling its delegate along the way. Scenes and windows are held
 * weakly here, so their owners decide how long they live and lookups drop or skip the expired
 * ones. Orientation and bounds change together before the windows are rotated. Status bar and
 * rotation decisions both start from the key window's root controller and walk its chain of
 * presented controllers.
 */
#include "host/window/host_scene.h"

#include <algorithm>

#include "host/controller/host_view_controller.h"
#include "host/device/host_application.h"
#include "host/device/host_application_main.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace host {

namespace {

// The list does not keep a scene alive: whoever calls connect must hold the returned pointer, or
// the scene is destroyed and its entry expires.
std::vector<std::weak_ptr<WindowScene>>& sceneList() {
    static std::vector<std::weak_ptr<WindowScene>> scenes;
    return scenes;
}

}  // namespace

WindowScene::WindowScene(SceneSession session, Rect bounds)
    : session_(std::move(session)), bounds_(bounds) {}

WindowScene::~WindowScene() {
    for (const auto& w : windows_) {
        // A window may outlive the scene or have moved to another one, so its back pointer is
        // cleared only while it still points here; otherwise it would dangle or lose its new
        // scene.
        if (auto window = w.lock(); window && window->windowScene() == this) {
            window->setWindowScene(nullptr);
        }
    }
}

std::vector<std::shared_ptr<WindowScene>> WindowScene::connectedScenes() {
    std::vector<std::shared_ptr<WindowScene>> out;
    auto& list = sceneList();
    // Expired entries go first, so the locked pointers below are not null and dead scenes do not
    // pile up.
    std::erase_if(list, [](const auto& w) { return w.expired(); });
    for (const auto& w : list) {
        out.push_back(w.lock());
    }
    return out;
}

InterfaceOrientation WindowScene::activeInterfaceOrientation() const {
    return state_ == SceneActivationState::ForegroundActive ? orientation_
                                                            : InterfaceOrientation::Unknown;
}

InterfaceOrientation WindowScene::foregroundActiveInterfaceOrientation() {
    for (const auto& scene : connectedScenes()) {
        if (scene && scene->activationState() == SceneActivationState::ForegroundActive) {
            return scene->orientation_;
        }
    }
    return InterfaceOrientation::Unknown;
}

std::shared_ptr<WindowScene> WindowScene::connect(SceneSession session,
                                                  const SceneConnectionOptions& options,
                                                  std::shared_ptr<SceneDelegate> delegate,
                                                  Rect bounds) {
    auto scene = std::make_shared<WindowScene>(std::move(session), bounds);
    scene->delegate_ = std::move(delegate);
    scene->state_ = SceneActivationState::ForegroundInactive;
    // The scene is listed and already inactive in the foreground before the delegate hears of it,
    // so willConnect can find it through connectedScenes.
    sceneList().push_back(scene);
    if (scene->delegate_) {
        scene->delegate_->willConnect(*scene, scene->session_, options);
    }
    return scene;
}

void WindowScene::disconnect() {
    // Holds the scene through the callback, in case the delegate drops the last other reference.
    // The scene must be owned by a shared_ptr, or this throws.
    auto self = shared_from_this();
    std::erase_if(sceneList(), [this](const auto& w) {
        auto s = w.lock();
        return !s || s.get() == this;
    });
    state_ = SceneActivationState::Unattached;
    if (delegate_) {
        delegate_->didDisconnect(*this);
    }
}

void WindowScene::setActivationState(SceneActivationState target) {
    // Unattached is refused as a target; disconnect is the way to that state.
    if (target == state_ || target == SceneActivationState::Unattached) {
        return;
    }
    auto self = shared_from_this();
    // One step at a time: background <-> inactive <-> active.
    while (state_ != target) {
        // The delegate is told before state_ changes, so inside a callback activationState still
        // gives the state being left. Going from active to background takes two passes:
        // willResignActive, then didEnterBackground.
        SceneActivationState next = state_;
        switch (state_) {
            case SceneActivationState::Background:
                next = SceneActivationState::ForegroundInactive;
                if (delegate_) {
                    delegate_->willEnterForeground(*this);
                }
                break;
            case SceneActivationState::ForegroundInactive:
                // The target is neither inactive nor unattached here, so it is a direct neighbour,
                // active or background.
                next = target;
                if (target == SceneActivationState::ForegroundActive && delegate_) {
                    delegate_->didBecomeActive(*this);
                } else if (target == SceneActivationState::Background && delegate_) {
                    delegate_->didEnterBackground(*this);
                }
                break;
            case SceneActivationState::ForegroundActive:
                next = SceneActivationState::ForegroundInactive;
                if (delegate_) {
                    delegate_->willResignActive(*this);
                }
                break;
            case SceneActivationState::Unattached:
                // Leaving Unattached makes no delegate call; a further step to the target does.
                next = SceneActivationState::ForegroundInactive;
                break;
        }
        state_ = next;
    }
}

void WindowScene::attach(const std::shared_ptr<Window>& window) {
    if (!window) {
        return;
    }
    // Removing the window first prevents a duplicate entry, and attaching it again moves it to the
    // end of the list.
    detach(window.get());
    windows_.push_back(window);
    window->setWindowScene(this);
}

void WindowScene::detach(const Window* window) {
    // Expired windows are swept out in the same pass; a null argument removes only those.
    std::erase_if(windows_, [window](const auto& w) {
        auto s = w.lock();
        return !s || s.get() == window;
    });
}

std::vector<std::shared_ptr<Window>> WindowScene::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& w : windows_) {
        if (auto s = w.lock()) {
            out.push_back(s);
        }
    }
    return out;
}

std::shared_ptr<Window> WindowScene::keyWindow() const {
    for (const auto& w : windows()) {
        if (w->isKeyWindow()) {
            return w;
        }
    }
    return nullptr;
}

void WindowScene::open(const std::vector<OpenURLContext>& contexts) {
    if (delegate_ && !contexts.empty()) {
        delegate_->openURLContexts(*this, contexts);
    }
}

void WindowScene::continueActivity(const UserActivity& activity) {
    if (delegate_) {
        delegate_->continueUserActivity(*this, activity);
    }
}

void WindowScene::setInterfaceOrientation(InterfaceOrientation orientation) {
    if (orientation == InterfaceOrientation::Unknown || orientation == orientation_) return;
    // Only a change between portrait and landscape swaps the sides: 390 by 844 becomes 844 by 390,
    // while landscape left to right keeps the bounds.
    const bool turned = IsLandscape(orientation) != IsLandscape(orientation_);
    const InterfaceOrientation from = orientation_;
    orientation_ = orientation;
    if (turned) bounds_ = Rect{bounds_.origin, Size{bounds_.height(), bounds_.width()}};
    // The loop runs over a copy holding strong references, so a window that detaches while
    // rotating does not disturb it.
    for (const auto& window : windows()) window->rotate(from, orientation, bounds_);
}

void WindowScene::updateStatusBarAppearance() {
    // Requests are counted even when no key window or root controller exists, in which case the
    // style and hidden flag keep their values.
    ++statusBarUpdates_;
    const std::shared_ptr<Window> window = keyWindow();
    if (!window || !window->rootViewController()) return;
    // What covers the whole window speaks for the bar; a sheet does not.
    const ViewController* speaker = window->rootViewController().get();
    for (const ViewController* c = speaker->presentedViewController(); c != nullptr;
         c = c->presentedViewController()) {
        const ModalPresentationStyle style = c->presentedStyle();
        if (style == ModalPresentationStyle::FullScreen ||
            style == ModalPresentationStyle::OverFullScreen) {
            // The walk goes on to the end, so the topmost covering controller wins: with a
            // full-screen page over the root and a sheet over that, the page speaks.
            speaker = c;
        }
    }
    statusBarStyle_ = speaker->preferredStatusBarStyle();
    statusBarHidden_ = speaker->prefersStatusBarHidden();
}

bool WindowScene::deviceDidRotate(int deviceOrientation) {
    const InterfaceOrientation wanted = InterfaceOrientationForDevice(deviceOrientation);
    if (wanted == InterfaceOrientation::Unknown || wanted == orientation_) return false;
    const std::shared_ptr<Window> window = keyWindow();
    std::uint32_t allowed = kInterfaceOrientationMaskAllButUpsideDown;
    if (auto delegate = Application::Shared().Delegate()) {
        // The application delegate's mask replaces the default, and it is asked even when there is
        // no key window, with a null pointer. Every later mask can only narrow the result.
        allowed = delegate->supportedInterfaceOrientationsForWindow(window.get());
    }
    if (window && window->rootViewController()) {
        const ViewController& root = *window->rootViewController();
        if (!root.shouldAutorotate()) return false;
        allowed &= root.supportedInterfaceOrientations();
        // What covers the whole window (an alert, a full-screen page) has
        // its say too; a sheet or a popover does not.
        for (const ViewController* c = root.presentedViewController(); c != nullptr;
             c = c->presentedViewController()) {
            const ModalPresentationStyle style = c->presentedStyle();
            if (style == ModalPresentationStyle::FullScreen ||
                style == ModalPresentationStyle::OverFullScreen) {
                allowed &= c->supportedInterfaceOrientations();
            }
        }
    }
    // Device orientation 3 wants LandscapeRight, bit 8; the default mask is 2 + 8 + 16 = 26, so it
    // passes. Orientation 2 wants bit 4, which 26 lacks, and the scene stays as it is.
    if ((allowed & OrientationMask(wanted)) == 0) return false;
    // The masks are checked only here; calling setInterfaceOrientation directly turns the scene
    // without asking them.
    setInterfaceOrientation(wanted);
    return true;
}

Rect WindowScene::statusBarFrame() const {
    if (statusBarHidden_) return {};
    const EdgeInsets safe = Screen::main().safeAreaInsets();
    // In landscape the notch is at a side and the bar is gone on a phone.
    const double height = IsLandscape(orientation_) ? 0 : safe.top;
    return {bounds_.origin, Size{bounds_.width(), height}};
}

}  // namespace host
