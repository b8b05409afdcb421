#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/shell/starting_page.h"
#include "host/window/host_scene.h"

// The delegate of the app's only scene configuration: when the window scene
// connects it makes the app's one window with the first screen inside the
// app's navigation controller, and hands the URL or user activity that came
// with the connection, and later ones, to the application delegate. The
// scene's life cycle reaches the application delegate through the
// application's notifications instead.
namespace host {
class ViewController;
class Window;
}  // namespace host

namespace brisel {

// What the scene hands on: the application delegate's entries. An empty one
// stands for an entry the delegate does not have; the item is then dropped.
struct SceneForwarding {
    std::function<bool(const std::string& url)> openURL;
    std::function<bool(const std::string& webpageURL)> continueUserActivity;
    std::function<bool()> userIsCorrectlyLogged;
    LogoPageFactory makeLogoPage;
};

class SceneDelegate : public host::SceneDelegate {
public:
    explicit SceneDelegate(SceneForwarding forwarding) : forwarding_(std::move(forwarding)) {}

    const std::shared_ptr<host::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<host::Window> window) { window_ = std::move(window); }

    void willConnect(host::WindowScene& scene, const host::SceneSession& session,
                     const host::SceneConnectionOptions& options) override;
    void openURLContexts(host::WindowScene& scene,
                         const std::vector<host::OpenURLContext>& contexts) override;
    void continueUserActivity(host::WindowScene& scene,
                              const host::UserActivity& activity) override;

private:
    // Nothing is handed on while another scene of the app is in front.
    bool anotherSceneIsActive(const host::WindowScene& scene) const;
    void forwardURL(const host::WindowScene& scene, const std::string& url);
    void forwardActivity(const host::WindowScene& scene, const host::UserActivity& activity);

    SceneForwarding forwarding_;
    std::shared_ptr<host::Window> window_;
};

// The app's window as the application delegate answers it: the window of the
// first connected scene's delegate; none before a scene has connected.
std::shared_ptr<host::Window> GetOrviWindows();

}  // namespace brisel
