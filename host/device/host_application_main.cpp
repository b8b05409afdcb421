/*
 * Takes an app from launch to the end of its main loop and passes system events to its delegate or
 * scene. ApplicationMain() goes through launch, scene configuration, connection and activation in
 * that order. The manifest, the first scene and the requested exit code sit in one locked state
 * shared by these functions, so a configuration must be registered before the launch looks it up.
 * The Deliver functions find their target at the time of the call.
 */
#include "host/device/host_application_main.h"

#include <map>
#include <mutex>
#include <utility>

#include "host/device/host_application.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_screen.h"

namespace host {
namespace {

// mutex guards the other three fields. The manifest stays registered across launches, while the
// scene and exit code belong to one run; an empty exitCode means no exit was asked, which 0 could
// not express.
struct MainState {
    std::mutex mutex;
    std::map<std::string, std::function<std::shared_ptr<SceneDelegate>()>> manifest;
    std::shared_ptr<WindowScene> scene;
    std::optional<int> exitCode;
};

MainState& State() {
    static MainState state;
    return state;
}

std::shared_ptr<ApplicationDelegate> AppDelegate() { return Application::Shared().Delegate(); }

}  // namespace

void RegisterSceneConfiguration(const std::string& name,
                                std::function<std::shared_ptr<SceneDelegate>()> makeDelegate) {
    std::lock_guard lock(State().mutex);
    State().manifest[name] = std::move(makeDelegate);
}

void UnregisterSceneConfigurations() {
    std::lock_guard lock(State().mutex);
    State().manifest.clear();
}

int ApplicationMain(std::shared_ptr<ApplicationDelegate> delegate,
                    const ApplicationMainOptions& options) {
    MainState& state = State();
    {
        std::lock_guard lock(state.mutex);
        // A code left from an earlier run would end the new loop at once; one set from here on,
        // even during launching, is kept.
        state.exitCode.reset();
        state.scene.reset();
    }
    if (!delegate) return 1;
    Application& application = Application::Shared();
    application.SetDelegate(delegate);
    if (!delegate->didFinishLaunching(options.launchOptions)) return 1;
    application.FinishLaunching();

    const SceneConfiguration configuration =
        delegate->configurationForConnectingSceneSession(options.session);
    // The maker is copied out and called after the lock is released, so it may use functions here
    // that lock. An unknown name leaves it empty, which ends the launch.
    std::function<std::shared_ptr<SceneDelegate>()> make;
    {
        std::lock_guard lock(state.mutex);
        auto it = state.manifest.find(configuration.name);
        if (it != state.manifest.end()) make = it->second;
    }
    if (!make) return 1;
    SceneSession session = options.session;
    // The delegate may name another configuration than the session asked for; the scene gets the
    // one chosen.
    session.configurationName = configuration.name;
    const Rect bounds = options.sceneBounds.value_or(Screen::main().bounds());
    auto scene =
        WindowScene::connect(std::move(session), options.connectionOptions, make(), bounds);
    {
        std::lock_guard lock(state.mutex);
        // Stored before activation, so code reacting to it can already call
        // ApplicationMainScene().
        state.scene = scene;
    }
    scene->setActivationState(SceneActivationState::ForegroundActive);
    application.BecomeActive();

    const auto exitRequested = [&state] {
        std::lock_guard lock(state.mutex);
        return state.exitCode.has_value();
    };
    // options.runUntil runs without the lock, so it may itself call ExitApplicationMain().
    const bool ended = main_queue::runUntil(
        [&] { return exitRequested() || (options.runUntil && options.runUntil()); },
        options.timeout);
    std::lock_guard lock(state.mutex);
    // A requested code wins however the loop ended. Otherwise a yes from runUntil gives 0 and the
    // timeout 1.
    if (state.exitCode) return *state.exitCode;
    return ended ? 0 : 1;
}

void ExitApplicationMain(int code) {
    {
        std::lock_guard lock(State().mutex);
        State().exitCode = code;
    }
    main_queue::post([] {});  // wakes the loop
}

std::shared_ptr<WindowScene> ApplicationMainScene() {
    std::lock_guard lock(State().mutex);
    return State().scene;
}

void ReleaseApplicationMainScene() {
    std::shared_ptr<WindowScene> scene;
    {
        std::lock_guard lock(State().mutex);
        // Moving leaves the stored pointer null, as before a launch.
        scene = std::move(State().scene);
    }
    // Released outside the lock: the scene's teardown may ask for it.
    scene.reset();
}

void DeliverURL(const std::string& url, const std::string& sourceApplication) {
    // Without a scene the URL is dropped; the local pointer keeps the scene alive during the call.
    if (auto scene = ApplicationMainScene()) scene->open({OpenURLContext{url, sourceApplication}});
}

void DeliverUserActivity(const UserActivity& activity) {
    if (auto scene = ApplicationMainScene()) scene->continueActivity(activity);
}

void DeliverNotificationResponse(const PushPayload& userInfo, std::function<void()> completion) {
    if (auto delegate = AppDelegate()) {
        delegate->didReceiveNotificationResponse(userInfo, std::move(completion));
    } else if (completion) {
        // With no delegate the completion still runs, so the caller is not left waiting.
        completion();
    }
}

void DeliverForegroundNotification(const PushPayload& userInfo,
                                   std::function<void(std::uint32_t options)> completion) {
    if (auto delegate = AppDelegate()) {
        delegate->willPresentNotification(userInfo, std::move(completion));
    } else if (completion) {
        // 0 sets none of the badge, sound and alert options.
        completion(0);
    }
}

void DeliverRemoteNotification(const PushPayload& userInfo,
                               std::function<void(BackgroundFetchResult)> completion) {
    if (auto delegate = AppDelegate()) {
        delegate->didReceiveRemoteNotification(userInfo, std::move(completion));
    } else if (completion) {
        completion(BackgroundFetchResult::NoData);
    }
}

void DeliverBackgroundFetch(std::function<void(BackgroundFetchResult)> completion) {
    if (auto delegate = AppDelegate()) {
        delegate->performFetch(std::move(completion));
    } else if (completion) {
        completion(BackgroundFetchResult::NoData);
    }
}

void DeliverDeviceToken(const std::vector<std::uint8_t>& token) {
    if (auto delegate = AppDelegate()) delegate->didRegisterForRemoteNotifications(token);
}

}  // namespace host
