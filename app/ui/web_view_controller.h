#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/controller/host_view_controller.h"
#include "host/web/host_web_view.h"

// The in-app web page: one web view with an optional toolbar (back, stop,
// reload, forward) and a spinner until the first load ends. Requests carry
// the app's client header and, for a signed-in user, the sign-on cookie, so
// the maker's pages open signed in. Mail links and links meant for a new
// window go to the system; a failed load shows the connection alert, whose
// button leaves the page; the page reloads when the connection returns.
// Each step is its own virtual operation so that a page kind can replace it.
class Reachability;

namespace host {
class ActivityIndicatorView;
class BarButtonItem;
class HttpSession;
struct Notification;
}  // namespace host

namespace brisel {

inline constexpr const char* kClientIdHeaderName = "X-Orvane-Client-Id";
inline constexpr const char* kClientIdHeaderValue = "ORVANE_MOBILE_APP";
inline constexpr const char* kSignOnCookieName = "ORV-DATA-ORVANE_ECOMMERCE";
inline constexpr const char* kViewportScript =
    "var meta = document.createElement('meta'); meta.setAttribute('name', 'viewport'); "
    "meta.setAttribute('content', 'width=device-width'); "
    "document.getElementsByTagName('head')[0].appendChild(meta);";
inline constexpr double kWebPageTimeoutS = 180;

struct WebPageServices {
    // The maker's web domain; the cookie covers it and every sub-domain.
    std::string cookieDomain = "orvane.com";
    host::HttpSession* session = nullptr;  // the shared client when none
    // The engine's connection monitor; the facade's when none is given.
    std::function<std::shared_ptr<Reachability>()> reachability;
};

class WebViewController : public host::ViewController, public host::WebNavigationDelegate {
public:
    explicit WebViewController(std::string urlAddress, WebPageServices services = {});
    WebViewController(std::string urlAddress, bool supportingDarkMode,
                      WebPageServices services = {});
    WebViewController(std::string urlAddress, bool bottomBarHidden, std::string title,
                      WebPageServices services = {});
    WebViewController(std::string urlAddress, bool bottomBarHidden, std::string title,
                      bool supportingDarkMode, WebPageServices services = {});
    ~WebViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(host::Size size) override;
    std::uint32_t supportedInterfaceOrientations() const override;
    bool shouldAutorotateToInterfaceOrientation() const;

    virtual void safeAreaAdjustment();
    virtual void loadWebRequest();
    // The sign-on cookie; none when nobody is signed in.
    virtual std::optional<host::HttpCookie> buildJWTWEBCookie() const;
    virtual void setTGTCookie(const host::HttpCookie& cookie);
    virtual void reloadCurrentPage();
    virtual void updateButtons();
    virtual void doneButton();
    void backPressed();
    void forwardPressed();
    void refreshPressed();
    void stopPressed();
    virtual void performOperationsFinishNavigation();
    virtual void manageWebViewFailWithError(const host::Error& error);
    virtual void connectionStatusChanged(const host::Notification& notification);

    void decidePolicy(host::WebView& view, const host::NavigationAction& action,
                      std::function<void(bool allow)> decide) override;
    void didStartProvisionalNavigation(host::WebView& view) override;
    void didFinishNavigation(host::WebView& view) override;
    void didFailNavigation(host::WebView& view, const host::Error& error) override;
    void didFailProvisionalNavigation(host::WebView& view, const host::Error& error) override;

    const std::string& URLAddress() const { return urlAddress_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    bool bottomBarHidden() const { return bottomBarHidden_; }
    bool supportingDarkMode() const { return supportingDarkMode_; }
    // Null before the view is loaded.
    host::WebView* webView() const { return webView_.get(); }
    // Null once the first load has ended.
    host::ActivityIndicatorView* indicator() const { return indicator_.get(); }
    const std::shared_ptr<host::BarButtonItem>& back() const { return back_; }
    const std::shared_ptr<host::BarButtonItem>& forward() const { return forward_; }
    const std::shared_ptr<host::BarButtonItem>& refresh() const { return refresh_; }
    const std::shared_ptr<host::BarButtonItem>& stop() const { return stop_; }

protected:
    const WebPageServices& services() const { return services_; }
    host::HttpRequest makeRequest(const std::string& url) const;
    void removeIndicator();

private:
    WebPageServices services_;
    std::shared_ptr<host::WebView> webView_;
    std::shared_ptr<host::BarButtonItem> back_, forward_, refresh_, stop_;
    std::shared_ptr<host::ActivityIndicatorView> indicator_;
    bool bottomBarHidden_ = true;
    bool supportingDarkMode_ = true;
    bool scalesPageToFit_ = true;
    std::string urlAddress_;
};

}  // namespace brisel
