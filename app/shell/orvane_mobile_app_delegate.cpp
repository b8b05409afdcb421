/*
 * Turns life-cycle calls and incoming links into calls on the injected services, writes to the
 * settings store and posted notifications. GPX files, share-extension locations and dynamic links
 * wait as pending URLs under mutex_; LinkArrived and ClassifyPendingLink decide what happens to a
 * dynamic link, and SignInTail announces a pending one once the user is signed in. The mutex is
 * not recursive, so it is released before a service is called or another method that locks it
 * runs. Going to the background saves the map state under a background task, and
 * willEnterForeground has to come before didBecomeActive for the return to be announced.
 */
#include "app/shell/orvane_mobile_app_delegate.h"

#include <atomic>
#include <cctype>
#include <memory>
#include <string_view>
#include <utility>

#include "app/panels/invitation_to_update_relief_shading.h"
#include "app/settings/application_configurator.h"
#include "app/settings/orvi_service_hub.h"
#include "app/shell/auto_lock_manager.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/shell/orvi_crash_reporting.h"
#include "app/shell/orvi_uuid.h"
#include "app/shell/whats_new.h"
#include "app/sync/invitation_dialog_presentation_manager.h"
#include "app/tracks/gps_manager.h"
#include "app/ui/orvi_common_utilities.h"
#include "app/ui/orvi_deep_links.h"
#include "app/ui/orvi_keychain_values.h"
#include "app/ui/orvi_support_utilities.h"
#include "app/ui/orvi_system_utilities.h"
#include "app/ui/orvi_ui_appearance_config.h"
#include "engine/api/map/orvi_date_utilities.h"
#include "host/foundation/host_notification_center.h"
#include "host/net/host_url.h"
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"
#include "host/services/host_app_tracking.h"
#include "host/services/host_push_messaging.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

constexpr int kResumeGpsFirstFixTimeoutS = 30;
// The tracking authorisation is asked for from this system version on.
constexpr float kTrackingAuthorizationSystemVersion = 14.0f;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes outside ASCII.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The scheme, host and path extension of a URL the app is opened with; all
// empty for a text that is no URL.
struct OpenedUrl {
    std::string scheme;
    std::string host;
    std::string pathExtension;
};

// A missing scheme or host becomes an empty string, so callers compare plain text and need no
// separate test for a failed parse.
OpenedUrl ReadOpenedUrl(std::string_view url) {
    const std::optional<host::UrlComponents> components = host::UrlComponents::Parse(url);
    if (!components) return {};
    return {components->scheme().value_or(""), components->host().value_or(""),
            components->pathExtension()};
}

// The marker may stand anywhere in the host, and no URL at all counts as not being a sharing link.
// The arrival checks use this to see whether an import is already waiting.
bool IsSocialSharing(const std::optional<std::string>& url) {
    return url && UrlHost(*url).find("social-sharing") != std::string::npos;
}

// Calling an empty std::function throws, so each optional service is asked through here with the
// answer to assume when it is not set. For example, Ask(services_.routeMode, 0) gives 0 without a
// route service, which reads as not navigating.
template <class F, class... A>
auto Ask(const F& function, auto fallback, A&&... arguments) {
    return function ? function(std::forward<A>(arguments)...) : fallback;
}

}  // namespace

namespace {
// The static lives inside a function so that it is ready at first use, whatever the order in which
// other statics are initialised.
std::atomic<OrvaneMobileAppDelegate*>& SharedDelegate() {
    static std::atomic<OrvaneMobileAppDelegate*> shared{nullptr};
    return shared;
}
}  // namespace

OrvaneMobileAppDelegate::OrvaneMobileAppDelegate(AppDelegateServices services)
    : services_(std::move(services)) {
    // A later delegate replaces an earlier one here, so the shared pointer follows the newest
    // construction.
    SharedDelegate().store(this);
}

OrvaneMobileAppDelegate::~OrvaneMobileAppDelegate() {
    OrvaneMobileAppDelegate* self = this;
    // The pointer is cleared only if it still names this delegate. If A was made, then B,
    // destroying A finds B stored and leaves it in place.
    SharedDelegate().compare_exchange_strong(self, nullptr);
    host::NotificationCenter::defaultCenter().removeObserver(this);
    // The token handler captures this, so it must go before the object does. A delegate that never
    // launched installed no handler and must not remove one belonging to another.
    if (launched_) host::PushMessaging::Shared().SetTokenHandler({});
}

void OrvaneMobileAppDelegate::initialize(host::SettingsStore& defaults,
                                         const ApplicationConfigurator& configurator,
                                         OrviKeychainValues* keychain,
                                         std::chrono::system_clock::time_point now) {
    defaults.RegisterDefaults(configurator.getDefaultValues());
    // The date is written only when none can be read, so later launches keep the first one.
    // Without a keychain the step is skipped.
    if (keychain != nullptr && !keychain->getFirstUTCInstalDate()) {
        (void)keychain->setFirstUTCInstalDate(OrviDateUtilities::getUTCFormateDate(now));
    }
}

// The numbers are the integer values of host::TrackingAuthorization, which didBecomeActive casts
// before calling. A status of 3 gives "Authorized", and a value outside 0 to 3 gives "Unknown"
// instead of failing.
const char* OrvaneMobileAppDelegate::TrackingStatusName(int status) {
    switch (status) {
        case 0:
            return "Not Determined";
        case 1:
            return "Restricted";
        case 2:
            return "Denied";
        case 3:
            return "Authorized";
        default:
            return "Unknown";
    }
}

bool OrvaneMobileAppDelegate::isUrlProvidedByShareExtension(const std::string& url) {
    const std::string scheme = ReadOpenedUrl(url).scheme;
    return !scheme.empty() && scheme == kShareExtensionScheme;
}

// Prepares the process-wide services, then starts with no GPX file or dynamic link pending. It
// returns true on every path; without a settings store only the session count and the
// first-installation check are left out.
bool OrvaneMobileAppDelegate::didFinishLaunching(
    const std::optional<std::string>& sourceApplication) {
    // Made now so that it exists before any screen asks; positioning starts
    // when the app becomes active.
    (void)GpsManager::sharedInstance();
    host::Application::Shared().SetMinimumBackgroundFetchInterval(
        host::kBackgroundFetchIntervalMinimum);
    (void)ElapsedTime(true);
    OrviUIAppearanceConfig::configureUIAppearance();
    host::SettingsStore* defaults = services_.defaults;
    if (defaults != nullptr) {
        // Each launch adds one to the stored count, so a stored 4 becomes 5 before the screens can
        // read it.
        SetPushNotificationSessionCounter(*defaults, PushNotificationSessionCounter(*defaults) + 1);
        // A first installation has seen what is new in this version.
        if (!defaults->Contains("versionNumber")) WhatsNew::currentVersionSaw(*defaults);
    }
    InvitationToUpdateReliefFWSShadingLogicManager::UpdateForNewSession();
    // The chart screen's and the downloads screens' dialogs show through the
    // downloads screens' presentation manager.
    RegisterInvitationDialogServices();
    SetSupportMailSources(
        {[] { return OrviUUID::getUUID(); }, [] { return ChartViewControllerWrapper::view(); }});
    // The notification centre's answers reach this delegate through the
    // application's delegate, which the application main installed.
    if (services_.appNameSuffix == "-CI") (void)OrviCrashReporting::shared();
    OrviServiceHub& hub = OrviServiceHub::sharedInstance();
    // New registration tokens come through the handler; the current one is
    // asked for but not used here.
    host::PushMessaging& messaging = host::PushMessaging::Shared();
    messaging.SetTokenHandler(
        [this](const std::string& token) { didReceiveRegistrationToken(token); });
    // Set as soon as the handler is installed, because the destructor relies on it to know that
    // there is a handler to remove.
    launched_ = true;
    (void)messaging.RegistrationToken();
    if (sourceApplication)
        hub.logEventWithName(kExternalOpenEvent, {{"source", *sourceApplication}});
    // The delegate's own hold on the screen lock goes (the idle timer comes
    // back on unless a screen holds it).
    AutoLockManager::getInstance().enableAutoLock(
        AutoLockManager::Owner(static_cast<const void*>(this), [](const void*) {}));
    std::lock_guard lock(mutex_);
    importedGpxURL_.reset();
    dynamicLinkURL_.reset();
    return true;
}

// The first reason found decides, and the remaining services are then not asked. Without a chart
// screen the answer is false even if a track is recording. With one, track status 0, external
// source 0, no live tracking and route mode 2 still gives true, because modes 1 and 2 both count.
bool OrvaneMobileAppDelegate::GpsNeededInBackground() const {
    if (!Ask(services_.chartScreenExists, false)) return false;
    if (Ask(services_.userTrackStatus, 0) == 1) return true;
    if (Ask(services_.externalSourceStatus, 0) != 0) return true;
    if (Ask(services_.liveTrackingInProgress, false)) return true;
    const int mode = Ask(services_.routeMode, 0);
    if (mode == 1 || mode == 2) return true;
    return Ask(services_.aisDeviceConnected, false);
}

// Positioning is stopped here and not in didEnterBackground, so a mere interruption stops it too;
// didBecomeActive starts it again in either case.
void OrvaneMobileAppDelegate::willResignActive() {
    if (!GpsNeededInBackground() && services_.stopGps) services_.stopGps();
}

// Called from the global queue on entering the background and directly from willTerminate. It only
// sets values; both callers synchronize the store afterwards.
void OrvaneMobileAppDelegate::SaveMapState(const MapStateSnapshot& state, bool terminating) {
    host::SettingsStore* defaults = services_.defaults;
    if (defaults == nullptr) return;
    defaults->Set("QuenmarSettings", host::SettingValue::FromDictionary(state.parameters));
    // (0, 0) is what a map view that never drew answers: not a place to return to.
    if (state.centerX != 0 || state.centerY != 0) {
        defaults->SetInteger("Center-x", state.centerX);
        defaults->SetInteger("Center-y", state.centerY);
    }
    defaults->SetFloat("Zoom", state.metersPerUnit);
    defaults->SetBool("GPSEnabled", state.gpsEnabled);
    defaults->SetInteger("FuelUnit", state.fuelUnit);
    // Written only at termination, so a save on entering the background leaves the stored value as
    // it was.
    if (terminating) defaults->SetBool("isCentered", state.isCentered);
    // The key records that the line is hidden, hence the negation. With the tool off the pin keys
    // are not written, so the last pin positions remain stored.
    defaults->SetBool("orviLineHidden", !state.distanceToolEnabled);
    if (state.distanceToolEnabled) {
        defaults->SetInteger("Pin1Centerx", state.pin1X);
        defaults->SetInteger("Pin1Centery", state.pin1Y);
        defaults->SetInteger("Pin2Centerx", state.pin2X);
        defaults->SetInteger("Pin2Centery", state.pin2Y);
    }
}

// Saves in three stages: the state is read on the calling queue, written on the global queue, and
// the background task is ended on the main queue. The task asks the system for time to finish the
// writing after the app has left the screen.
void OrvaneMobileAppDelegate::didEnterBackground() {
    if (!Ask(services_.chartScreenExists, false)) return;
    if (services_.abortCurrentDraw) services_.abortCurrentDraw();
    {
        std::lock_guard lock(mutex_);
        // A save is still under way under an earlier task. Starting another would overwrite
        // bgTask_, and the earlier identifier could then no longer be ended.
        if (bgTask_ != host::kInvalidBackgroundTask) return;
    }
    // The chart screen's values are read here, on the main queue, where the
    // screen changes them; the job on the global queue only writes.
    const std::optional<MapStateSnapshot> state =
        services_.readMapState ? services_.readMapState() : std::nullopt;
    host::Application& application = host::Application::Shared();
    const host::BackgroundTaskId task = application.BeginBackgroundTask("map state", [this] {
        host::main_queue::post([this] {
            std::lock_guard lock(mutex_);
            // Expiry and normal completion both post a job like this one. Whichever runs first
            // ends the task and resets the identifier, and the other then finds it invalid and
            // returns, so the task is not ended twice.
            if (bgTask_ == host::kInvalidBackgroundTask) return;
            host::Application::Shared().EndBackgroundTask(bgTask_);
            bgTask_ = host::kInvalidBackgroundTask;
        });
    });
    {
        std::lock_guard lock(mutex_);
        bgTask_ = task;
    }
    // Cleared before the job is queued; done afterwards, it could overwrite the true that a fast
    // job had already stored.
    taskInBackgroundCompleted_ = false;
    // The snapshot is captured by value, so chart changes made after this point do not reach the
    // save. Without a snapshot the store is still synchronized and the route marker written.
    host::global_queue::async(host::QueuePriority::Default, [this, state] {
        if (state) SaveMapState(*state, false);
        if (services_.defaults != nullptr) (void)services_.defaults->Synchronize();
        if (services_.writeRouteTrackMarker) (void)services_.writeRouteTrackMarker();
        taskInBackgroundCompleted_ = true;
        host::main_queue::post([this] {
            std::lock_guard lock(mutex_);
            if (bgTask_ == host::kInvalidBackgroundTask) return;
            host::Application::Shared().EndBackgroundTask(bgTask_);
            bgTask_ = host::kInvalidBackgroundTask;
        });
    });
}

void OrvaneMobileAppDelegate::willEnterForeground() { activeFromBackground_ = true; }

// Runs at launch as well as on each return to the front. The session counter, GPS start, badge
// reset and tracking request happen each time, subject to their own conditions, while the
// notification and the map caching parameter belong to a return from the background.
void OrvaneMobileAppDelegate::didBecomeActive() {
    if (services_.keychain != nullptr) {
        (void)services_.keychain->setSessionCounter(services_.keychain->getSessionCounter() + 1);
    }
    if (activeFromBackground_) {
        // The flag is consumed here, so one willEnterForeground leads to one notification. An
        // activation after a mere interruption finds it false and skips this block.
        activeFromBackground_ = false;
        host::NotificationCenter::defaultCenter().post(kDidBecomeActiveFromBackgroundNotification);
        if (services_.setEngineParameter) {
            services_.setEngineParameter("enableMapCaching", host::SettingValue::Bool(true));
        }
    }
    if (services_.startGps) services_.startGps(kResumeGpsFirstFixTimeoutS);
    host::Application::Shared().SetIconBadgeNumber(0);
    if (SystemVersionNumber() >= kTrackingAuthorizationSystemVersion) {
        // Asked every time the app comes to the front; the answer may come on
        // any thread and is logged from a global queue.
        host::main_queue::post([] {
            host::AppTracking::Shared().RequestAuthorization(
                [](host::TrackingAuthorization status) {
                    host::global_queue::async(host::QueuePriority::Default, [status] {
                        OrviServiceHub::sharedInstance().logEventWithName(
                            kAppTrackingPermissionEvent,
                            {{"type", TrackingStatusName(static_cast<int>(status))}});
                    });
                });
        });
    }
}

// Everything runs synchronously on the calling thread, unlike the background save, because a
// queued job might not get its turn before the process ends.
void OrvaneMobileAppDelegate::willTerminate() {
    if (!Ask(services_.chartScreenExists, false)) return;
    if (services_.abortCurrentDraw) services_.abortCurrentDraw();
    if (services_.readMapState) {
        if (const auto state = services_.readMapState()) SaveMapState(*state, true);
    }
    // The process ends next: what is only in memory now would be lost.
    if (services_.defaults != nullptr) (void)services_.defaults->Synchronize();
}

// The forms are tried in a fixed order: deep-link host, share-extension scheme, GPX extension,
// then the resolved dynamic link. The first match decides, so a GPX URL is imported even when a
// resolved target came with it. A URL matching none of them is refused.
bool OrvaneMobileAppDelegate::openURL(const std::string& url,
                                      const std::optional<std::string>& resolvedTarget) {
    const OpenedUrl opened = ReadOpenedUrl(url);
    // Host names compare without case.
    if (Lower(opened.host) == Lower("deepLink")) {
        if (services_.defaults != nullptr) {
            // The URL is kept in the settings store, not in a pending member, and is flushed at
            // once so that it outlasts this process.
            services_.defaults->SetString("deepLinkURL", url);
            (void)services_.defaults->Synchronize();
        }
        return true;
    }
    if (isUrlProvidedByShareExtension(url)) {
        {
            std::lock_guard lock(mutex_);
            acceptDestinationURL_ = url;
        }
        host::NotificationCenter::defaultCenter().post(kDidReceiveImportedLocationNotification);
        return true;
    }
    // Lowering the extension lets "GPX" and "Gpx" match as well.
    if (Lower(opened.pathExtension) == "gpx") {
        bool busy = false;
        {
            std::lock_guard lock(mutex_);
            // The test and the assignment share one lock, so two arrivals cannot both find the
            // slot free. When busy, the earlier file stays pending and the new URL is dropped.
            busy = IsSocialSharing(dynamicLinkURL_) || importedGpxURL_.has_value();
            if (!busy) importedGpxURL_ = url;
        }
        // False can also mean that the user is not signed in. The file then stays pending in
        // importedGpxURL_ without being announced.
        return SignInTail(busy);
    }
    if (!resolvedTarget) return false;
    return SignInTail(LinkArrived(*resolvedTarget));
}

// True means only that a resolver took the link; its result comes through the callback and cannot
// change this answer.
bool OrvaneMobileAppDelegate::continueUserActivity(const std::string& webpageURL) {
    if (!services_.resolveWebLink) return false;
    services_.resolveWebLink(webpageURL, [this](const std::optional<std::string>& target,
                                                const std::optional<std::string>& error) {
        // An error counts as failure even when a target came with it, and so does a missing target
        // without an error.
        if (!target || error) {
            if (services_.showAlert) {
                services_.showAlert("Connection failed",
                                    "Please check your connection and try again later", false);
            }
            return;
        }
        (void)SignInTail(LinkArrived(*target));
    });
    return true;
}

void OrvaneMobileAppDelegate::willPresentNotification(
    const std::function<void(std::uint32_t options)>& completion) {
    if (completion) completion(kForegroundNotificationPresentation);
    host::Application::Shared().SetIconBadgeNumber(0);
}

// The token travels in the notification's user info under "token", so receivers need no access to
// the delegate.
void OrvaneMobileAppDelegate::didReceiveRegistrationToken(const std::string& token) {
    host::UserInfo info;
    info.setString("token", token);
    host::NotificationCenter::defaultCenter().post(kRegistrationTokenNotification, nullptr,
                                                   std::move(info));
}

// An arrival is busy only when an import is already waiting and the new link is a sharing link
// too. With a GPX file pending, a second shared file is refused, whereas a connection request
// still replaces dynamicLinkURL_.
bool OrvaneMobileAppDelegate::LinkArrived(const std::string& target) {
    bool busy = false;
    {
        std::lock_guard lock(mutex_);
        busy = (IsSocialSharing(dynamicLinkURL_) || importedGpxURL_.has_value()) &&
               IsSocialSharing(target);
        if (!busy) dynamicLinkURL_ = target;
    }
    // Called after the lock is released, because ClassifyPendingLink locks the same mutex. It runs
    // for a busy arrival too and then looks at the link that was kept.
    ClassifyPendingLink(false);
    return busy;
}

// Works on a copy of the pending link, so the services it calls may read or set the delegate's
// URLs without deadlock. A link of none of the three kinds is left pending untouched.
void OrvaneMobileAppDelegate::ClassifyPendingLink(bool postAfterLiveTracking) {
    std::optional<std::string> pending;
    {
        std::lock_guard lock(mutex_);
        pending = dynamicLinkURL_;
    }
    if (!pending) return;
    const bool container = Ask(services_.rootIsMainContainer, false);
    // The link is cleared before the alert shows, since the message itself is the whole response
    // and nothing should pick the link up later. Outside the main container this is not called, so
    // the link stays pending.
    const auto alert = [&](const char* title, const char* message) {
        {
            std::lock_guard lock(mutex_);
            dynamicLinkURL_.reset();
        }
        if (services_.showAlert) services_.showAlert(title, message, true);
    };
    if (IsDeepLinkForRequestCreation(*pending)) {
        if (container) {
            alert("You received a connection request", "To manage it, go to Menu>Connections.");
        }
    } else if (IsDeepLinkForSharedItem(*pending)) {
        if (container) {
            alert("You Received a Shared Item From a Connection",
                  "To see items shared by your connections, go to Menu > Connections, select your "
                  "friend profile, and check the \"Shared\" tab.");
        }
    } else if (IsDeepLinkForLiveTrackSharing(*pending)) {
        if (container) {
            if (services_.fetchLiveTrackingSession) services_.fetchLiveTrackingSession();
            // Set only for push taps. Links arriving by URL are announced by SignInTail after this
            // method returns, so posting here as well would announce them twice.
            if (postAfterLiveTracking) {
                host::NotificationCenter::defaultCenter().post(kDidReceiveDynamicLinkNotification);
            }
        } else if (!Ask(services_.userIsCorrectlyLogged, false) &&
                   services_.pauseLiveTrackSharingAutozoom) {
            services_.pauseLiveTrackSharingAutozoom();
        }
    }
}

// Sign-in is tested first, so a signed-out user gets false without the import alert, and whatever
// is pending stays for later. A true result means the notification was posted.
bool OrvaneMobileAppDelegate::SignInTail(bool busy) {
    if (!Ask(services_.userIsCorrectlyLogged, false)) return false;
    if (busy) {
        if (services_.showAlert) {
            services_.showAlert("Import error", "You can import only one file at a time.", false);
        }
        return false;
    }
    host::NotificationCenter::defaultCenter().post(kDidReceiveDynamicLinkNotification);
    return true;
}

// Builds a link from the payload and then treats it like a pending dynamic link, without the busy
// check of LinkArrived: a tapped push replaces what was waiting.
void OrvaneMobileAppDelegate::didReceiveNotificationResponse(
    const std::map<std::string, std::string, std::less<>>& userInfo) {
    // Push links are built with a host of our own configuration.
    static constexpr const char* kPushHost = "links.brisel.invalid";
    QueryDictionary payload(userInfo.begin(), userInfo.end());
    const auto type = payload.find("type");
    // A payload without "type" gives an empty kind, which matches none of the three names and so
    // builds no link.
    const std::string kind = type == payload.end() ? std::string() : type->second;
    std::optional<std::string> link;
    if (kind == "REQUEST_CREATED")
        link = ConnectionRequestLinkFromPushNotification(kPushHost, payload);
    if (kind == "TRACK_SESSION") link = TrackSessionLinkFromPushNotification(kPushHost, payload);
    if (kind == "SHARE_ITEM") link = UserConnectionIdLinkFromPushNotification(kPushHost, payload);
    if (link) {
        std::lock_guard lock(mutex_);
        dynamicLinkURL_ = link;
    }
    // Runs even when no link was built, in which case a link left pending from before is
    // classified again.
    ClassifyPendingLink(true);
}

void OrvaneMobileAppDelegate::performBackgroundFetch(
    std::function<void(host::BackgroundFetchResult)> completion) {
    if (services_.performBackgroundFetch) {
        services_.performBackgroundFetch(std::move(completion));
    } else if (completion) {
        // With no handler set, the completion must still be called, as the system waits for it to
        // learn that the fetch is over.
        completion(host::BackgroundFetchResult::NoData);
    }
}

void OrvaneMobileAppDelegate::handleEventsForBackgroundURLSession(
    const std::string& identifier, std::function<void()> completion) {
    if (services_.handleEventsForBackgroundURLSession) {
        services_.handleEventsForBackgroundURLSession(identifier, std::move(completion));
    } else if (completion) {
        completion();
    }
}

bool OrvaneMobileAppDelegate::userIsCorrectlyLogged() const {
    return Ask(services_.userIsCorrectlyLogged, false);
}

// The getters return copies made under the lock, so a caller's value does not change when another
// thread replaces the pending URL.
std::optional<std::string> OrvaneMobileAppDelegate::importedGpxURL() const {
    std::lock_guard lock(mutex_);
    return importedGpxURL_;
}

std::optional<std::string> OrvaneMobileAppDelegate::dynamicLinkURL() const {
    std::lock_guard lock(mutex_);
    return dynamicLinkURL_;
}

std::optional<std::string> OrvaneMobileAppDelegate::acceptDestinationURL() const {
    std::lock_guard lock(mutex_);
    return acceptDestinationURL_;
}

// Passing no value clears the pending link. Nothing is classified or announced from here.
void OrvaneMobileAppDelegate::setDynamicLinkURL(std::optional<std::string> url) {
    std::lock_guard lock(mutex_);
    dynamicLinkURL_ = std::move(url);
}

// Null before the first delegate is made and after the stored one is destroyed, so callers have to
// check.
OrvaneMobileAppDelegate* OrvaneMobileAppDelegate::sharedAppDelegate() {
    return SharedDelegate().load();
}

void OrvaneMobileAppDelegate::setImportedGpxURL(std::optional<std::string> url) {
    std::lock_guard lock(mutex_);
    importedGpxURL_ = std::move(url);
}

void OrvaneMobileAppDelegate::setAcceptDestinationURL(std::optional<std::string> url) {
    std::lock_guard lock(mutex_);
    acceptDestinationURL_ = std::move(url);
}

// Gives the invalid identifier when no save is under way, which is also what didEnterBackground
// tests before starting one.
host::BackgroundTaskId OrvaneMobileAppDelegate::backgroundTask() const {
    std::lock_guard lock(mutex_);
    return bgTask_;
}

}  // namespace brisel
