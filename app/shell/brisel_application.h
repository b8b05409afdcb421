#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/orvane_mobile_app_delegate.h"
#include "host/device/host_application_main.h"

// Brisel's application delegate as the platform drives it: it takes the
// application's life-cycle notifications (the only route by which they reach
// it in the scene-based life cycle), applies the app's look at launch, names
// the one scene configuration whose delegate makes the app's window, and
// hands URLs, universal links, pushes and tokens to the app delegate.
namespace host {
class ViewController;
}

namespace brisel {

class BriselApplicationDelegate final : public host::ApplicationDelegate {
public:
    explicit BriselApplicationDelegate(AppDelegateServices services);
    ~BriselApplicationDelegate() override;
    BriselApplicationDelegate(const BriselApplicationDelegate&) = delete;
    BriselApplicationDelegate& operator=(const BriselApplicationDelegate&) = delete;

    OrvaneMobileAppDelegate& appDelegate() { return delegate_; }
    // The logo page the scene shows a signed-in user, with the launch flow
    // it runs; none: a logo page that shows and waits.
    void setLogoPageFactory(std::function<std::shared_ptr<host::ViewController>()> factory) {
        logoPageFactory_ = std::move(factory);
    }

    // The scene manifest: "Default Configuration" with the app's scene
    // delegate, which forwards to this delegate.
    static void RegisterSceneManifest();

    bool didFinishLaunching(const host::LaunchOptions& options) override;
    bool openURL(const std::string& url,
                 const std::map<std::string, std::string>& options) override;
    bool continueUserActivity(const host::UserActivity& activity,
                              std::function<void()> restore) override;
    void didReceiveNotificationResponse(const host::PushPayload& userInfo,
                                        std::function<void()> completion) override;
    void willPresentNotification(const host::PushPayload& userInfo,
                                 std::function<void(std::uint32_t options)> completion) override;
    void didReceiveRemoteNotification(
        const host::PushPayload& userInfo,
        std::function<void(host::BackgroundFetchResult)> completion) override;
    void didRegisterForRemoteNotifications(const std::vector<std::uint8_t>& token) override;
    void performFetch(std::function<void(host::BackgroundFetchResult)> completion) override;
    void handleEventsForBackgroundURLSession(const std::string& identifier,
                                             std::function<void()> completion) override;
    host::SceneConfiguration configurationForConnectingSceneSession(
        const host::SceneSession& session) override;
    std::uint32_t supportedInterfaceOrientationsForWindow(const host::Window*) override {
        return kAppSupportedInterfaceOrientations;
    }

private:
    OrvaneMobileAppDelegate delegate_;
    std::function<std::shared_ptr<host::ViewController>()> logoPageFactory_;
};

}  // namespace brisel
