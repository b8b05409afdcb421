#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/runloop/host_clock.h"
#include "host/runloop/host_perform_token.h"

// The application object. Opening URLs hands them to no one on this machine:
// they are recorded, and which schemes "can be opened" is a settable answer.
// Background tasks expire on the installed clock a fixed allowance after the
// app went to the background, their expiry handlers running on the main
// queue. Life-cycle changes are posted on the default notification centre
// on the calling thread, under the platform's names.

namespace host {

class ApplicationDelegate;

inline constexpr const char* kApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* kSystemTimeZoneDidChangeNotification =
    "NSSystemTimeZoneDidChangeNotification";

enum class ApplicationState : int { kActive = 0, kInactive = 1, kBackground = 2 };

using BackgroundTaskId = std::uint64_t;
inline constexpr BackgroundTaskId kInvalidBackgroundTask = 0;
// How long background tasks may run once the app is in the background,
// unless a test set another allowance.
inline constexpr Duration kBackgroundTimeAllowance = std::chrono::seconds(30);
// The time remaining while the app is in front: unbounded, as the system
// reports it.
inline constexpr Duration kUnboundedBackgroundTime = Duration::max();
// Background fetch intervals: as often as the system allows, and never (the
// value of a fresh application).
inline constexpr Duration kBackgroundFetchIntervalMinimum = Duration::zero();
inline constexpr Duration kBackgroundFetchIntervalNever = Duration::max();

// The address that opens this app's page in the system settings.
inline constexpr char kOpenSettingsURLString[] = "app-settings:";

// Lock order: the application's mutex only; handlers and observers run without it.
class Application {
public:
    static Application& Shared();

    // URLs: recorded; the answer is whether the scheme is openable.
    bool CanOpenURL(const std::string& url) const;
    // Records the URL and calls the completion (when given) on the calling
    // thread with whether it could be opened.
    void OpenURL(const std::string& url, const std::function<void(bool opened)>& completion = {});
    std::vector<std::string> OpenedURLs() const;
    // Schemes compare without case; the default set is http, https, mailto,
    // tel and the app-settings scheme of kOpenSettingsURLString.
    void SetOpenableSchemes(const std::set<std::string>& schemes);

    // Background tasks. Begin answers kInvalidBackgroundTask once the
    // background time of this stay in the background has run out.
    BackgroundTaskId BeginBackgroundTask(const std::string& name,
                                         std::function<void()> expirationHandler);
    void EndBackgroundTask(BackgroundTaskId id);
    std::size_t BackgroundTaskCount() const;
    // Names of tasks that were still running when their time ran out.
    std::vector<std::string> ExpiredBackgroundTasks() const;
    // Time left in the background; kUnboundedBackgroundTime while in front.
    Duration BackgroundTimeRemaining() const;
    // The allowance of the next stays in the background (Reset restores
    // kBackgroundTimeAllowance).
    void SetBackgroundTimeAllowance(Duration allowance);

    // The shortest time between background fetches the app asks for.
    void SetMinimumBackgroundFetchInterval(Duration interval);
    Duration MinimumBackgroundFetchInterval() const;

    void SetIconBadgeNumber(long number);
    long IconBadgeNumber() const;
    void SetIdleTimerDisabled(bool disabled);
    bool IdleTimerDisabled() const;
    void SetNetworkActivityIndicatorVisible(bool visible);
    bool NetworkActivityIndicatorVisible() const;

    // The app's delegate (kept for the process; ApplicationMain sets it).
    std::shared_ptr<ApplicationDelegate> Delegate() const;
    void SetDelegate(std::shared_ptr<ApplicationDelegate> delegate);

    ApplicationState State() const;
    // Life-cycle events, as the system drives them.
    void FinishLaunching();
    void BecomeActive();
    void ResignActive();
    void EnterBackground();
    void EnterForeground();
    void Terminate();
    void ReceiveMemoryWarning();
    void SystemTimeZoneChanged();

    // Back to a fresh, inactive application (tests).
    void Reset();

private:
    Application() = default;
    void Expire();
    void Post(const char* name);

    struct BackgroundTask {
        std::string name;
        std::function<void()> expirationHandler;
    };

    mutable std::mutex mutex_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::set<std::string> schemes_{"http", "https", "mailto", "tel", "app-settings"};
    std::vector<std::string> opened_;
    std::map<BackgroundTaskId, BackgroundTask> tasks_;
    BackgroundTaskId nextTask_ = 1;
    std::vector<std::string> expired_;
    bool backgroundTimeUsedUp_ = false;
    Clock::TimePoint backgroundDeadline_{};
    Duration backgroundAllowance_ = kBackgroundTimeAllowance;
    PerformToken expiry_;
    long badge_ = 0;
    Duration fetchInterval_ = kBackgroundFetchIntervalNever;
    bool idleTimerDisabled_ = false;
    bool networkActivity_ = false;
    ApplicationState state_ = ApplicationState::kInactive;
};

}  // namespace host
