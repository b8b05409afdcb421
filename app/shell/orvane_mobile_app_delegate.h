#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/device/host_application.h"
#include "host/device/host_application_main.h"
#include "host/store/host_setting_value.h"

// The application's delegate: keeps the GPS running only while something
// needs positions in the background, saves the map state when the app goes
// to the background or ends, and routes the URLs and push taps the app is
// opened with to the chart screen. The screens and services it asks are
// reached through AppDelegateServices, whose members stand in for the chart
// screen, GPS manager, tracks module and the other neighbours until they
// exist (each answers "absent" or does nothing when not set).
namespace host {
class SettingsStore;
}

namespace brisel {

// The map state the chart screen holds, read on the main queue.
struct MapStateSnapshot {
    host::SettingValue::Dictionary parameters;  // the engine's parameter dictionary
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
    float metersPerUnit = 0.0f;
    bool gpsEnabled = false;
    std::int64_t fuelUnit = 0;
    bool isCentered = false;
    bool distanceToolEnabled = false;
    std::int32_t pin1X = 0, pin1Y = 0, pin2X = 0, pin2Y = 0;
};

class OrviKeychainValues;

struct AppDelegateServices {
    host::SettingsStore* defaults = nullptr;  // not owned
    OrviKeychainValues* keychain = nullptr;   // not owned; none: no session counter
    // The bundle's version and its "OrviAppNameSuffix" ("-CI": a test build).
    std::string bundleVersion;
    std::optional<std::string> appNameSuffix;
    // The chart screen's state; none while the chart screen does not exist.
    std::function<std::optional<MapStateSnapshot>()> readMapState;
    std::function<bool()> chartScreenExists;
    std::function<int()> userTrackStatus;       // 1: a track is recording
    std::function<int()> externalSourceStatus;  // 0: nothing connected
    std::function<bool()> liveTrackingInProgress;
    std::function<int()> routeMode;  // 1, 2: navigating
    std::function<bool()> aisDeviceConnected;
    std::function<void()> stopGps;
    std::function<void(int firstFixTimeoutS)> startGps;
    std::function<void()> abortCurrentDraw;
    // Writes Documents/routeTrackMarker (atomically).
    std::function<bool()> writeRouteTrackMarker;
    std::function<void(const std::string& name, const host::SettingValue& value)>
        setEngineParameter;
    std::function<bool()> userIsCorrectlyLogged;
    // Whether the window's root is the main container (alerts and live
    // tracking act only then).
    std::function<bool()> rootIsMainContainer;
    std::function<void()> fetchLiveTrackingSession;
    std::function<void()> pauseLiveTrackSharingAutozoom;
    // The dynamic-link resolver: a web link to its target, or an error.
    std::function<void(const std::string& webLink,
                       std::function<void(const std::optional<std::string>& target,
                                          const std::optional<std::string>& error)>)>
        resolveWebLink;
    // The background fetch handler's entries; absent: nothing new, done.
    std::function<void(std::function<void(host::BackgroundFetchResult)>)> performBackgroundFetch;
    std::function<void(const std::string& identifier, std::function<void()> completion)>
        handleEventsForBackgroundURLSession;
    // Shows an alert with one OK button; dismissOnLogout ties it to the session.
    std::function<void(const std::string& title, const std::string& message, bool dismissOnLogout)>
        showAlert;
};

inline constexpr const char* kDidBecomeActiveFromBackgroundNotification =
    "UIApplicationDidBecomeActiveFromBackgroundNotification";
inline constexpr const char* kDidReceiveDynamicLinkNotification =
    "kUIApplicationDidReceiveDynamicLinkNotification";
inline constexpr const char* kDidReceiveImportedLocationNotification =
    "kUIApplicationDidReceiveImportedLocationNotification";
inline constexpr const char* kShareExtensionScheme = "OrvZazuzovLocation";
inline constexpr const char* kRegistrationTokenNotification = "PMRToken";
inline constexpr const char* kDefaultSceneConfiguration = "Default Configuration";
inline constexpr const char* kExternalOpenEvent = "external_open";
inline constexpr const char* kAppTrackingPermissionEvent = "app_tracking_permission";
// Every window turns every way (the screens decide for themselves).
inline constexpr std::uint32_t kAppSupportedInterfaceOrientations = 30;
// Badge, sound and alert.
inline constexpr std::uint32_t kForegroundNotificationPresentation = 7;

class ApplicationConfigurator;

class OrvaneMobileAppDelegate {
public:
    // Before anything else runs: the configurator's fallbacks registered in
    // the user defaults, and, when none is kept yet, now as the date of the
    // first installation (UTC, ISO 8601).
    static void initialize(host::SettingsStore& defaults,
                           const ApplicationConfigurator& configurator,
                           OrviKeychainValues* keychain, std::chrono::system_clock::time_point now);

    // The analytics name of a tracking-authorisation status.
    static const char* TrackingStatusName(int status);

    explicit OrvaneMobileAppDelegate(AppDelegateServices services);
    ~OrvaneMobileAppDelegate();
    OrvaneMobileAppDelegate(const OrvaneMobileAppDelegate&) = delete;
    OrvaneMobileAppDelegate& operator=(const OrvaneMobileAppDelegate&) = delete;

    // Life cycle (main queue). sourceApplication: the application that
    // opened this one, when one did.
    bool didFinishLaunching(const std::optional<std::string>& sourceApplication = std::nullopt);
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
    void willTerminate();

    // url: the URL the app is opened with; resolvedTarget: the target of the
    // dynamic link found in it, if any. The answer tells the system whether
    // the app took the URL.
    bool openURL(const std::string& url, const std::optional<std::string>& resolvedTarget);
    // A universal link: the resolver's answer arrives later; a link that
    // does not resolve shows "Connection failed". Whether the app takes it.
    bool continueUserActivity(const std::string& webpageURL);
    // A notification arriving while the app is in front: shown whole
    // (badge, sound, alert), then the badge cleared.
    void willPresentNotification(const std::function<void(std::uint32_t options)>& completion);
    // The push-messaging service's (new) registration token, posted for
    // the messaging facade.
    void didReceiveRegistrationToken(const std::string& token);
    // A push notification tapped, with its payload's texts.
    void didReceiveNotificationResponse(
        const std::map<std::string, std::string, std::less<>>& userInfo);

    // Handed to the background fetch handler.
    void performBackgroundFetch(std::function<void(host::BackgroundFetchResult)> completion);
    void handleEventsForBackgroundURLSession(const std::string& identifier,
                                             std::function<void()> completion);
    bool userIsCorrectlyLogged() const;

    std::optional<std::string> importedGpxURL() const;
    std::optional<std::string> dynamicLinkURL() const;
    std::optional<std::string> acceptDestinationURL() const;
    void setDynamicLinkURL(std::optional<std::string> url);

    host::BackgroundTaskId backgroundTask() const;
    bool taskInBackgroundCompleted() const { return taskInBackgroundCompleted_.load(); }

    // Whether a URL comes from the boating-location share extension.
    static bool isUrlProvidedByShareExtension(const std::string& url);

    // --- the pending inputs the chart screen takes
    // The app delegate of the process (the last one made that still lives),
    // or none.
    static OrvaneMobileAppDelegate* sharedAppDelegate();
    void setImportedGpxURL(std::optional<std::string> url);
    void setAcceptDestinationURL(std::optional<std::string> url);

private:
    void SaveMapState(const MapStateSnapshot& state, bool terminating);
    // Returns whether the arrival was busy (the pending link kept).
    bool LinkArrived(const std::string& target);
    void ClassifyPendingLink(bool postAfterLiveTracking);
    bool SignInTail(bool busy);
    bool GpsNeededInBackground() const;

    AppDelegateServices services_;
    mutable std::mutex mutex_;  // guards the URLs and bgTask_
    std::optional<std::string> importedGpxURL_;
    std::optional<std::string> dynamicLinkURL_;
    std::optional<std::string> acceptDestinationURL_;
    host::BackgroundTaskId bgTask_ = host::kInvalidBackgroundTask;
    bool activeFromBackground_ = false;
    bool launched_ = false;  // the push client's token handler is ours
    std::atomic<bool> taskInBackgroundCompleted_{true};
};

}  // namespace brisel
