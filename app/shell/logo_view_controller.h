#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/application_setup.h"
#include "app/shell/starting_page.h"
#include "host/controller/host_view_controller.h"

// The page a signed-in user sees while the app starts: the logo pulses, the
// three wordmarks fade in and a loading label shows three seconds after the
// page appeared. It starts the start-up chain when made and, once the chain
// has ended, leads the launch through the update check, a wait of at most
// 10 s for the login token, the consents (their refresh bounded by 5 s), the
// push-permission page and What's New to the root container. Everything runs
// on the main queue; four flags carry the state.
//
// The neighbours it asks (authentication, consents, What's New, the pages it
// shows) come in LaunchFlowServices; an absent one answers no, or shows
// nothing and lets the flow go on.
namespace host {
class ImageView;
class Label;
class SettingsStore;
class StackView;
class Window;
struct Notification;
}  // namespace host

namespace brisel {

inline constexpr const char* kNotifyApplicationDidEndSetup =
    StartingPageConstants::kNotifyApplicationDidEndSetup;
inline constexpr const char* kAuthenticationStatusChanged = "kAuthentication_Status_Changed";
inline constexpr const char* kTermsOfServiceConsentKey = "termsOfService_privacyPolicy";
inline constexpr const char* kMarketingConsentKey = "marketingConsent";
// The engine's authentication status for a refreshed login token.
inline constexpr std::int64_t kLoginTokenRefreshedStatus = 13;
inline constexpr double kLoadingRevealS = 3;
inline constexpr double kLoginTokenWaitS = 10;
inline constexpr double kConsentsTimeoutS = 5;

using PageFactory = std::function<std::shared_ptr<host::ViewController>()>;

struct LaunchFlowServices {
    host::SettingsStore* defaults = nullptr;  // the user defaults; not owned
    // Starts the start-up chain with the page as its delegate.
    std::function<void(std::weak_ptr<ApplicationSetupDelegate>)> startSetup;
    std::function<void()> enableSendingNetworkStatus;
    // 1 an update is required, 0 one is offered, anything else none.
    std::function<std::int64_t()> checkupdate;
    std::function<void()> openAppStorePage;
    std::function<bool()> userIsCorrectlyLogged;
    // Asks for the user's consents; the completion gets the outcome.
    std::function<void(std::function<void(bool success)>)> refreshConsents;
    std::function<std::set<std::string>()> getConsents;
    std::function<bool()> whatsNewShouldShow;
    PageFactory makeWhatsNewPage;
    // The consents page for the keys; continueBlock runs when the user goes on.
    std::function<std::shared_ptr<host::ViewController>(std::vector<std::string> keys,
                                                        std::function<void()> continueBlock)>
        makeConsentsPage;
    PageFactory makePushPermissionPage;
    PageFactory makeMainContainer;
    // The app's window, whose root the root container replaces.
    std::function<std::shared_ptr<host::Window>()> window;
};

class LogoViewController : public host::ViewController, public ApplicationSetupDelegate {
public:
    // Made through Create, which starts the chain once the page is shared.
    static std::shared_ptr<LogoViewController> Create(LaunchFlowServices services);
    ~LogoViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void traitCollectionDidChange(const host::TraitCollection& previous) override;

    void applicationDidEndSetup() override;

    // The flow's steps, in their order.
    void waitingForLoginToken();
    void authenticationStatusChanged(const host::Notification& notification);
    void continueProcedure();
    void checkConsents();
    void checkConsentsTimeOut();
    void showPermissionPageForKeys(std::vector<std::string> keys);
    void continueFlow();
    void showPushNotificationPagePermission();
    void lastChecks();
    void gotoMap();

    bool stopAnimation() const { return stopAnimation_; }
    bool continueProcedureCalled() const { return continuProcedureCalled_; }
    host::Label& loading() const { return *loading_; }
    host::StackView& stackViewContainer() const { return *stack_; }
    host::ImageView& logo() const { return *logo_; }

private:
    explicit LogoViewController(LaunchFlowServices services);
    void start();
    void animateText();
    void pulse();
    void checkAnimation();
    void consentsAnswered(bool success);
    void present(const std::shared_ptr<host::ViewController>& page);
    std::vector<std::string> dueTermsKeys() const;

    LaunchFlowServices services_;
    bool stopAnimation_ = false;
    bool checkConsentsResponseReceived_ = false;
    bool checkConsentTimedOut_ = false;
    bool continuProcedureCalled_ = false;
    std::shared_ptr<host::ImageView> logo_;
    std::shared_ptr<host::Label> loading_;
    std::shared_ptr<host::ImageView> keldraTextImage_;
    std::shared_ptr<host::ImageView> orvaneTextImage_;
    std::shared_ptr<host::ImageView> botingTextImage_;
    std::shared_ptr<host::StackView> stack_;
};

}  // namespace brisel
