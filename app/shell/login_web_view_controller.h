#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/login_sign_on.h"
#include "host/controller/host_view_controller.h"
#include "host/web/host_web_view.h"

// The embedded sign-on page: clears every cookie and all website data, loads
// the account service's sign-on page (or the configured sign-in or
// registration address), covers it while a ticket is processed, and hands
// the service address and ticket of a finished page to the authentication
// manager. A ticket is taken only from a page of the sign-on service itself
// or of the configured address (scheme and host), and once per page, so a
// linked page cannot plant one. Failures end in an alert whose "OK" leaves
// the page.
namespace host {
class ActivityIndicatorView;
class HttpSession;
}  // namespace host

namespace brisel {

inline constexpr const char* kUserFailedLogin = "userFailedLogin";
inline constexpr const char* kLoginTokenFailed = "loginTokenFailed";
inline constexpr const char* kNetworkReachabilityChanged =
    "kNetworkReachabilityChangedNotification";
inline constexpr const char* kButtonStyleScript =
    "var style = document.createElement('style'); style.innerHTML = ' .k__sso__button { "
    "background-color: #1097FE;}'; document.head.appendChild(style);";
inline constexpr const char* kLoginFailedMessage =
    "We're sorry, an error occurred during login, please try again later";

struct LoginWebServices {
    SignOnHosts hosts;
    SignOnServerKind kind = SignOnServerKind::production;
    std::string loginUrl;         // the remote setting "sso_login_url"
    std::string registrationUrl;  // the remote setting "sso_registration_url"
    std::string preferredLanguage = "en";
    double probeTimeoutS = 5;              // the style-sheet probe's bound
    host::HttpSession* session = nullptr;  // the shared client when none
    std::function<void(const std::string& serviceUrl, const std::string& serviceTicket)>
        setServiceURL;  // the authentication manager's hand-over
    // The network status (0: none); nothing while no monitor exists.
    std::function<std::optional<int>()> reachabilityStatus;
};

class LoginWebViewController : public host::ViewController, public host::WebNavigationDelegate {
public:
    explicit LoginWebViewController(LoginWebServices services);
    ~LoginWebViewController() override;

    LoginMode presentationMode() const { return mode_; }
    // Any other number than 1 signs in.
    void setPresentationMode(int mode) {
        mode_ = mode == 1 ? LoginMode::registration : LoginMode::login;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void decidePolicy(host::WebView& view, const host::NavigationAction& action,
                      std::function<void(bool allow)> decide) override;
    void didFinishNavigation(host::WebView& view) override;
    void didFailNavigation(host::WebView& view, const host::Error& error) override;
    void didFailProvisionalNavigation(host::WebView& view, const host::Error& error) override;

    void loginFailed();
    void connectionStatusChanged();

    bool isValidCSS() const { return isValidCSS_; }
    const std::string& loadedAddress() const { return loadedAddress_; }
    host::WebView& webView() const { return *webView_; }
    host::View& waitingView() const { return *waitingView_; }
    host::ActivityIndicatorView& activity() const { return *activity_; }

private:
    void clearWebData();
    void probeStyleSheet(const std::string& address);
    void showAlert(const std::string& title, const std::string& message);
    void failedNavigation(const host::Error& error);
    void setWaiting(bool waiting);

    LoginWebServices services_;
    LoginMode mode_ = LoginMode::login;
    bool isValidCSS_ = true;
    bool handedOver_ = false;
    std::string loadedAddress_;
    std::string signOnOrigin_;
    std::shared_ptr<host::WebView> webView_;
    std::shared_ptr<host::View> containerView_;
    std::shared_ptr<host::View> waitingView_;
    std::shared_ptr<host::ActivityIndicatorView> activity_;
    std::shared_ptr<host::View> backgroundView_;
};

}  // namespace brisel
