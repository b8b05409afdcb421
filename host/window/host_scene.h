#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/foundation/host_weak_delegate.h"
#include "host/view/host_geometry.h"
#include "host/window/host_interface_orientation.h"

// Scenes: one window scene per place the app is shown, with its session, the
// options it was connected with (URLs to open, user activities to continue),
// its activation state and its windows. The app's scene delegate builds the
// windows when the scene connects and hears later URLs and activities.

namespace host {

class Window;
class WindowScene;

struct OpenURLContext {
    std::string url;
    std::string sourceApplication;
};

struct UserActivity {
    std::string activityType;
    std::optional<std::string> webpageURL;
};

struct SceneSession {
    std::string persistentIdentifier;
    std::string configurationName = "Default Configuration";
    std::optional<UserActivity> stateRestorationActivity;
};

struct SceneConnectionOptions {
    std::vector<OpenURLContext> urlContexts;
    std::vector<UserActivity> userActivities;
};

enum class SceneActivationState {
    Unattached = -1,
    ForegroundActive = 0,
    ForegroundInactive = 1,
    Background = 2
};

class SceneDelegate {
public:
    virtual ~SceneDelegate() = default;
    virtual void willConnect(WindowScene&, const SceneSession&, const SceneConnectionOptions&) {}
    virtual void didDisconnect(WindowScene&) {}
    virtual void didBecomeActive(WindowScene&) {}
    virtual void willResignActive(WindowScene&) {}
    virtual void willEnterForeground(WindowScene&) {}
    virtual void didEnterBackground(WindowScene&) {}
    virtual void openURLContexts(WindowScene&, const std::vector<OpenURLContext>&) {}
    virtual void continueUserActivity(WindowScene&, const UserActivity&) {}
};

class WindowScene : public std::enable_shared_from_this<WindowScene> {
public:
    explicit WindowScene(SceneSession session, Rect bounds);
    ~WindowScene();

    // Every connected scene of the app, oldest first.
    static std::vector<std::shared_ptr<WindowScene>> connectedScenes();
    // Connects: joins connectedScenes and tells the delegate (which builds
    // the windows). The delegate is kept for the scene's life.
    static std::shared_ptr<WindowScene> connect(SceneSession session,
                                                const SceneConnectionOptions& options,
                                                std::shared_ptr<SceneDelegate> delegate,
                                                Rect bounds);
    void disconnect();

    const SceneSession& session() const { return session_; }
    Rect coordinateSpaceBounds() const { return bounds_; }
    SceneActivationState activationState() const { return state_; }
    // Moves through the states the way the system does, telling the delegate
    // of each step (foreground, active, inactive, background).
    void setActivationState(SceneActivationState state);
    const std::shared_ptr<SceneDelegate>& delegate() const { return delegate_; }

    // Windows attach themselves with Window::setWindowScene through this.
    void attach(const std::shared_ptr<Window>& window);
    void detach(const Window* window);
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;

    // --- orientation. The scene starts in portrait; turned to landscape its
    // bounds and windows swap width and height.
    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    void setInterfaceOrientation(InterfaceOrientation orientation);
    // The device turned (a device orientation's number): the scene follows
    // when the orientation is one the app's delegate allows for the key
    // window, the window's root controller turns by itself and supports it,
    // and so does every controller presented over the whole window. True
    // when the scene turned.
    bool deviceDidRotate(int deviceOrientation);

    // --- the status bar: its orientation is the scene's; its frame the strip
    // above the safe area along the top (empty while hidden).
    InterfaceOrientation statusBarOrientation() const { return orientation_; }
    // The orientation the app sees as its status bar's: Unknown (0) unless
    // the scene is in the foreground and active.
    InterfaceOrientation activeInterfaceOrientation() const;
    // The same for the first connected scene that is foreground active;
    // Unknown when there is none.
    static InterfaceOrientation foregroundActiveInterfaceOrientation();
    Rect statusBarFrame() const;
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    // A controller asked for an update: the key window's top full-screen
    // controller (its root, or what covers it) gives the style and whether
    // the bar hides.
    void updateStatusBarAppearance();
    int statusBarAppearanceUpdates() const { return statusBarUpdates_; }

    // Later URLs and activities addressed to the scene.
    void open(const std::vector<OpenURLContext>& contexts);
    void continueActivity(const UserActivity& activity);

private:
    SceneSession session_;
    Rect bounds_;
    SceneActivationState state_ = SceneActivationState::Unattached;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    int statusBarUpdates_ = 0;
    std::shared_ptr<SceneDelegate> delegate_;
    std::vector<std::weak_ptr<Window>> windows_;
};

}  // namespace host
