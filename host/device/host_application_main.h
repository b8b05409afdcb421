#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/runloop/host_clock.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_scene.h"

// The application main: what the system does from the app's entry to its
// main loop. The app's delegate becomes the application's, finishes
// launching, the first scene connects with the delegate of the configuration
// the app delegate names (from the scene manifest) and becomes active, and
// the main loop runs. Later system events (URLs, activities, fetches,
// pushes, tokens) reach the delegate through the driver functions below, as
// the system would deliver them; tests drive all of it on the virtual clock.

namespace host {

class Window;

enum class BackgroundFetchResult : int { NewData = 0, NoData = 1, Failed = 2 };

// Presentation options of a notification shown while the app is in front.
enum NotificationPresentation : std::uint32_t {
    NotificationPresentationBadge = 1,
    NotificationPresentationSound = 2,
    NotificationPresentationAlert = 4,
};

struct LaunchOptions {
    // The application that opened the app, when one did.
    std::optional<std::string> sourceApplication;
    std::optional<std::string> url;
};

struct SceneConfiguration {
    std::string name;
    std::string sessionRole = "UIWindowSceneSessionRoleApplication";
};

using PushPayload = std::map<std::string, std::string, std::less<>>;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // False refuses the launch (the main then ends).
    virtual bool didFinishLaunching(const LaunchOptions&) { return true; }
    virtual bool openURL(const std::string& /*url*/,
                         const std::map<std::string, std::string>& /*options*/) {
        return false;
    }
    // Whether the delegate takes the activity; the restoration handler may
    // be called with nothing.
    virtual bool continueUserActivity(const UserActivity&, std::function<void()> /*restore*/) {
        return false;
    }
    virtual void performFetch(std::function<void(BackgroundFetchResult)> completion) {
        completion(BackgroundFetchResult::NoData);
    }
    virtual void handleEventsForBackgroundURLSession(const std::string& /*identifier*/,
                                                     std::function<void()> completion) {
        completion();
    }
    virtual void didRegisterForRemoteNotifications(const std::vector<std::uint8_t>& /*token*/) {}
    virtual void didFailToRegisterForRemoteNotifications(const std::string& /*error*/) {}
    virtual void didReceiveRemoteNotification(
        const PushPayload& /*userInfo*/, std::function<void(BackgroundFetchResult)> completion) {
        completion(BackgroundFetchResult::NoData);
    }
    // The notification centre's delegate: a notification arriving while the
    // app is in front, and one the user tapped.
    virtual void willPresentNotification(const PushPayload& /*userInfo*/,
                                         std::function<void(std::uint32_t options)> completion) {
        completion(0);
    }
    virtual void didReceiveNotificationResponse(const PushPayload& /*userInfo*/,
                                                std::function<void()> completion) {
        completion();
    }
    virtual SceneConfiguration configurationForConnectingSceneSession(const SceneSession& session) {
        return {session.configurationName};
    }
    virtual std::uint32_t supportedInterfaceOrientationsForWindow(const Window*) {
        return kInterfaceOrientationMaskAllButUpsideDown;
    }
};

// The scene manifest: the delegate each named configuration makes.
void RegisterSceneConfiguration(const std::string& name,
                                std::function<std::shared_ptr<SceneDelegate>()> makeDelegate);
void UnregisterSceneConfigurations();

struct ApplicationMainOptions {
    LaunchOptions launchOptions;
    // The scene the system connects first, and what came with it.
    SceneSession session;
    SceneConnectionOptions connectionOptions;
    // The main screen's bounds when empty.
    std::optional<Rect> sceneBounds;
    // The loop runs until this answers yes or ExitApplicationMain is called;
    // without it, until ExitApplicationMain.
    std::function<bool()> runUntil;
    // A bound on the loop in machine time (a safety net for tests).
    Duration timeout = std::chrono::hours(24 * 365);
};

// Runs the app to the end of its main loop: 0 when it ended as asked (or
// with ExitApplicationMain's code), 1 when the delegate refused the launch,
// no scene configuration was found or the timeout passed.
int ApplicationMain(std::shared_ptr<ApplicationDelegate> delegate,
                    const ApplicationMainOptions& options);
// Ends a running ApplicationMain's loop after the current task.
void ExitApplicationMain(int code);
// The first connected scene made by ApplicationMain (null before).
std::shared_ptr<WindowScene> ApplicationMainScene();
// Lets go of that scene, its delegate and window (a test ends a launch with
// it while the services its screens call on the way out still exist).
void ReleaseApplicationMainScene();

// --- the system's deliveries to the running app
// A URL addressed to the app: to the first scene's delegate.
void DeliverURL(const std::string& url, const std::string& sourceApplication = {});
// A user activity (a universal link): to the first scene's delegate.
void DeliverUserActivity(const UserActivity& activity);
// A push tapped by the user; the completion runs when the delegate is done.
void DeliverNotificationResponse(const PushPayload& userInfo, std::function<void()> completion);
void DeliverForegroundNotification(const PushPayload& userInfo,
                                   std::function<void(std::uint32_t options)> completion);
void DeliverRemoteNotification(const PushPayload& userInfo,
                               std::function<void(BackgroundFetchResult)> completion);
void DeliverBackgroundFetch(std::function<void(BackgroundFetchResult)> completion);
void DeliverDeviceToken(const std::vector<std::uint8_t>& token);

}  // namespace host
