/*
 * Turns what the platform reports into calls on one OrvaneMobileAppDelegate held by value.
 * Life-cycle changes arrive as notifications subscribed to in the constructor, while launch,
 * links, pushes and background work arrive as method calls. Scene events take a longer path: the
 * registered scene delegate looks up the application's current delegate and comes back in through
 * the same link methods. The scene configuration has to be registered before a session connects,
 * since connecting sessions are answered with its name alone.
 */
#include "app/shell/brisel_application.h"

#include <utility>

#include "app/shell/scene_delegate.h"
#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/services/host_dynamic_links.h"
#include "host/services/host_push_messaging.h"

namespace brisel {

BriselApplicationDelegate::BriselApplicationDelegate(AppDelegateServices services)
    : delegate_(std::move(services)) {
    host::NotificationCenter& center = host::NotificationCenter::defaultCenter();
    // Pairs a notification name with a member function of the app delegate. The stored handler
    // outlives this constructor, so it copies the member pointer but keeps a raw pointer to this
    // object, which is why the destructor has to unsubscribe.
    const auto observe = [&](const char* name, void (OrvaneMobileAppDelegate::*entry)()) {
        center.addObserver(this, name, nullptr,
                           [this, entry](const host::Notification&) { (delegate_.*entry)(); });
    };
    observe(host::kApplicationDidBecomeActiveNotification,
            &OrvaneMobileAppDelegate::didBecomeActive);
    observe(host::kApplicationWillResignActiveNotification,
            &OrvaneMobileAppDelegate::willResignActive);
    observe(host::kApplicationDidEnterBackgroundNotification,
            &OrvaneMobileAppDelegate::didEnterBackground);
    observe(host::kApplicationWillEnterForegroundNotification,
            &OrvaneMobileAppDelegate::willEnterForeground);
    // This platform tells the end of the process only by its notification.
    observe(host::kApplicationWillTerminateNotification, &OrvaneMobileAppDelegate::willTerminate);
}

BriselApplicationDelegate::~BriselApplicationDelegate() {
    // Runs while delegate_ is still alive, as members are destroyed after this body. Without it
    // the shared center would keep handlers that point at a destroyed object.
    host::NotificationCenter::defaultCenter().removeObserver(this);
    host::PushMessaging::Shared().SetTokenHandler({});
}

void BriselApplicationDelegate::RegisterSceneManifest() {
    host::RegisterSceneConfiguration(kDefaultSceneConfiguration, [] {
        SceneForwarding forwarding;
        // The application's delegate when the scene hands something on: a
        // delegate of another kind has none of these entries.
        const auto ours = [] {
            // Looked up on each call instead of captured, so a scene that outlasts the delegate
            // gets null here and answers false or no page. The shared pointer returned keeps the
            // delegate alive until the forwarded call is over.
            return std::dynamic_pointer_cast<BriselApplicationDelegate>(
                host::Application::Shared().Delegate());
        };
        forwarding.openURL = [ours](const std::string& url) {
            const auto delegate = ours();
            return delegate != nullptr && delegate->openURL(url, {});
        };
        forwarding.continueUserActivity = [ours](const std::string& webpageURL) {
            const auto delegate = ours();
            return delegate != nullptr && delegate->continueUserActivity(
                                              {"NSUserActivityTypeBrowsingWeb", webpageURL}, [] {});
        };
        forwarding.userIsCorrectlyLogged = [ours] {
            const auto delegate = ours();
            return delegate != nullptr && delegate->appDelegate().userIsCorrectlyLogged();
        };
        forwarding.makeLogoPage = [ours]() -> std::shared_ptr<host::ViewController> {
            const auto delegate = ours();
            // The factory is read when the page is wanted, so it may be set after registration, as
            // RunBriselLaunch does. Calling an empty std::function would throw, hence the test.
            if (delegate == nullptr || !delegate->logoPageFactory_) return nullptr;
            return delegate->logoPageFactory_();
        };
        return std::make_shared<SceneDelegate>(std::move(forwarding));
    });
}

bool BriselApplicationDelegate::didFinishLaunching(const host::LaunchOptions& options) {
    return delegate_.didFinishLaunching(options.sourceApplication);
}

bool BriselApplicationDelegate::openURL(const std::string& url,
                                        const std::map<std::string, std::string>&) {
    // The link a custom-scheme URL carries, when it carries one.
    std::optional<std::string> target;
    // The handler writes to a local that the next statement reads, so it has to run before Resolve
    // returns. With no link resolved, target stays empty and the URL is still passed on.
    host::DynamicLinks::Shared().Resolve(
        url, [&target](const std::optional<std::string>& resolved) { target = resolved; });
    return delegate_.openURL(url, target);
}

bool BriselApplicationDelegate::continueUserActivity(const host::UserActivity& activity,
                                                     std::function<void()>) {
    // An activity without a web page is reported as not handled; the restore callback is not
    // called in either case.
    if (!activity.webpageURL) return false;
    return delegate_.continueUserActivity(*activity.webpageURL);
}

void BriselApplicationDelegate::didReceiveNotificationResponse(const host::PushPayload& userInfo,
                                                               std::function<void()> completion) {
    // The response is handled before completion tells the platform that the work is over.
    delegate_.didReceiveNotificationResponse(userInfo);
    if (completion) completion();
}

void BriselApplicationDelegate::willPresentNotification(
    const host::PushPayload&, std::function<void(std::uint32_t options)> completion) {
    // Completion goes on unchecked, so answering it is left to the app delegate.
    delegate_.willPresentNotification(completion);
}

void BriselApplicationDelegate::didReceiveRemoteNotification(
    const host::PushPayload&, std::function<void(host::BackgroundFetchResult)> completion) {
    // Answers at once with NewData, whatever the payload holds.
    if (completion) completion(host::BackgroundFetchResult::NewData);
}

void BriselApplicationDelegate::didRegisterForRemoteNotifications(
    const std::vector<std::uint8_t>& token) {
    host::PushMessaging::Shared().SetDeviceToken({token.begin(), token.end()});
}

void BriselApplicationDelegate::performFetch(
    std::function<void(host::BackgroundFetchResult)> completion) {
    delegate_.performBackgroundFetch(std::move(completion));
}

void BriselApplicationDelegate::handleEventsForBackgroundURLSession(
    const std::string& identifier, std::function<void()> completion) {
    delegate_.handleEventsForBackgroundURLSession(identifier, std::move(completion));
}

host::SceneConfiguration BriselApplicationDelegate::configurationForConnectingSceneSession(
    const host::SceneSession& session) {
    host::SceneConfiguration configuration;
    // Has to be the same constant that RegisterSceneManifest registers under, as the name is the
    // link between a session and its scene delegate.
    configuration.name = kDefaultSceneConfiguration;
    (void)session;  // every session of the app gets the one configuration
    return configuration;
}

}  // namespace brisel
