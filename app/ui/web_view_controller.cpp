/*
 * Shows one web address in a web view and keeps the bar buttons, spinner and title in step with
 * the load. The constructors all end in the longest one, which starts listening for connection
 * changes; loadView then makes the web view, and viewDidLoad makes the buttons, sets the page as
 * navigation delegate and sends the first request. From there the delegate callbacks drive the
 * page: a start, a finish or a failure each end in updateButtons, which reads the web view's state
 * afresh. The page must be owned by a shared_ptr before its view loads, because the wiring uses
 * shared_from_this.
 */
#include "app/ui/web_view_controller.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/settings/authentication_manager.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_system_utilities.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_services.h"
#include "engine/api/map/reachability.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_bar_items.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/ui/host_navigation_bar.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

std::string Localized(const char* key) { return host::Bundle::Main().LocalizedString(key); }

// The part before the first colon in lower case, so "MAILTO:x" gives "mailto"; an address without
// a colon gives an empty string. Characters pass through unsigned char because std::tolower is
// undefined for negative values.
std::string SchemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

}  // namespace

WebViewController::WebViewController(std::string urlAddress, WebPageServices services)
    : WebViewController(std::move(urlAddress), true, std::string(), true, std::move(services)) {}

WebViewController::WebViewController(std::string urlAddress, bool supportingDarkMode,
                                     WebPageServices services)
    : WebViewController(std::move(urlAddress), true, std::string(), supportingDarkMode,
                        std::move(services)) {}

WebViewController::WebViewController(std::string urlAddress, bool bottomBarHidden,
                                     std::string title, WebPageServices services)
    : WebViewController(std::move(urlAddress), bottomBarHidden, std::move(title), true,
                        std::move(services)) {}

WebViewController::WebViewController(std::string urlAddress, bool bottomBarHidden,
                                     std::string title, bool supportingDarkMode,
                                     WebPageServices services)
    : services_(std::move(services)),
      bottomBarHidden_(bottomBarHidden),
      supportingDarkMode_(supportingDarkMode),
      urlAddress_(std::move(urlAddress)) {
    // Filled in before the observer is added, since connectionStatusChanged calls the function
    // without testing it and an empty std::function throws.
    if (!services_.reachability) services_.reachability = [] { return Quenmar::getReachability(); };
    // An empty title stays unset, which lets performOperationsFinishNavigation take the title from
    // the loaded page.
    if (!title.empty()) setTitle(std::move(title));
    // The engine posts connection changes on the main queue.
    host::NotificationCenter::defaultCenter().addObserver(
        this, kInternetConnectionChangedNotification, nullptr,
        [this](const host::Notification& notification) { connectionStatusChanged(notification); });
}

WebViewController::~WebViewController() {
    // The observer's callback holds a bare `this`, so it has to be gone before the page is.
    host::NotificationCenter::defaultCenter().removeObserver(this);
    SetNetworkActivityIndicatorGlobal(false, this);
    if (webView_) {
        webView_->stopLoading();
        webView_->setNavigationDelegate(nullptr);
    }
}

void WebViewController::loadView() {
    host::ViewController::loadView();
    const host::Rect bounds = view()->bounds();
    webView_ = std::make_shared<host::WebView>(host::Rect(0, 0, bounds.width(), bounds.height()),
                                               services_.session);
    // The scaling flag is read here once, so setScalesPageToFit has an effect on the page only
    // when called before the view loads.
    if (scalesPageToFit_) webView_->addDocumentEndScript(kViewportScript);
    webView_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                  host::AutoresizingFlexibleHeight);
    view()->addSubview(webView_);
}

void WebViewController::viewDidLoad() {
    host::ViewController::viewDidLoad();
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    // Wraps a member function as a bar button action. The page owns the buttons, so a strong
    // pointer in the action would form a cycle and keep the page alive; the weak one is locked for
    // the length of a tap, and a tap after the page has gone does nothing.
    auto on = [weak](void (WebViewController::*step)()) {
        return [weak, step](host::BarButtonItem&) {
            if (auto page = std::dynamic_pointer_cast<WebViewController>(weak.lock())) {
                ((*page).*step)();
            }
        };
    };
    using Item = host::BarButtonItem::SystemItem;
    back_ =
        std::make_shared<host::BarButtonItem>(Item::Rewind, on(&WebViewController::backPressed));
    forward_ = std::make_shared<host::BarButtonItem>(Item::FastForward,
                                                     on(&WebViewController::forwardPressed));
    refresh_ = std::make_shared<host::BarButtonItem>(Item::Refresh,
                                                     on(&WebViewController::refreshPressed));
    stop_ = std::make_shared<host::BarButtonItem>(Item::Stop, on(&WebViewController::stopPressed));
    view()->setBackgroundColor(lumetta::CommonPalette::primary_background());

    if (!bottomBarHidden_) {
        auto space = [] {
            return std::make_shared<host::BarButtonItem>(Item::FlexibleSpace,
                                                         host::BarButtonItem::Action());
        };
        // The flexible spaces spread the four buttons evenly across the bar. The items are set
        // even without a navigation controller; showing and tinting the bar needs one.
        setToolbarItems({back_, space(), stop_, space(), refresh_, space(), forward_});
        if (auto* navigation = navigationController()) {
            navigation->setToolbarHidden(false, false);
            navigation->toolbar().setBarTintColor(lumetta::CommonPalette::primary_background());
        }
    }

    const host::Rect bounds = view()->bounds();
    webView_->setFrame(host::Rect(0, 0, bounds.width(), bounds.height()));
    webView_->setBackgroundColor(lumetta::CommonPalette::primary_background());
    // The page's own background shows through in dark mode.
    if (supportingDarkMode_) webView_->setOpaque(false);
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the page. The delegate is
    // set before the request at the end of this method so that the first load's callbacks reach
    // the page.
    webView_->setNavigationDelegate(
        std::dynamic_pointer_cast<WebViewController>(shared_from_this()));

    indicator_ =
        std::make_shared<host::ActivityIndicatorView>(host::ActivityIndicatorView::Style::Medium);
    // The web view sits at the origin of the same parent, so its frame's centre is also right for
    // the spinner. Flexible margins on all four sides keep it centred when the view changes size.
    indicator_->setCenter(webView_->frame().center());
    indicator_->setAutoresizingMask(
        host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleRightMargin |
        host::AutoresizingFlexibleTopMargin | host::AutoresizingFlexibleBottomMargin);
    indicator_->color = host::Color::blackColor();
    indicator_->startAnimating();
    view()->addSubview(indicator_);

    loadWebRequest();
}

void WebViewController::viewWillAppear(bool animated) {
    host::ViewController::viewWillAppear(animated);
    safeAreaAdjustment();
}

void WebViewController::viewWillDisappear(bool animated) {
    host::ViewController::viewWillDisappear(animated);
    // Leaving the page ends its network activity mark even while a load is still running.
    SetNetworkActivityIndicatorGlobal(false, this);
}

void WebViewController::viewWillTransitionToSize(host::Size size) {
    host::ViewController::viewWillTransitionToSize(size);
    safeAreaAdjustment();
}

std::uint32_t WebViewController::supportedInterfaceOrientations() const {
    return IsIPad() ? host::kInterfaceOrientationMaskAll : host::kInterfaceOrientationMaskPortrait;
}

bool WebViewController::shouldAutorotateToInterfaceOrientation() const { return IsIPad(); }

// Narrows the web view by the same inset on both sides so that it stays centred between the
// phone's cut-outs. The right inset wins when it is above 0, otherwise the left one is used, never
// below 0. With a right inset of 44 and a width of 844, the frame starts at x = 44 and is 844 - 88
// = 756 wide.
void WebViewController::safeAreaAdjustment() {
    if (!IsIPhone() || !webView_) return;
    const auto window = MainWindow();
    if (!window) return;
    const host::EdgeInsets insets = window->safeAreaInsets();
    const double inset = insets.right > 0 ? insets.right : std::max(0.0, insets.left);
    const host::Rect bounds = view()->bounds();
    webView_->setFrame(host::Rect(inset, 0, bounds.width() - 2 * inset, bounds.height()));
}

// The local cache is bypassed, so pages opened or reloaded through this request come fresh from
// the server.
host::HttpRequest WebViewController::makeRequest(const std::string& url) const {
    host::HttpRequest request(url);
    request.cachePolicy = host::HttpCachePolicy::kReloadIgnoringLocalCacheData;
    request.timeoutSeconds = kWebPageTimeoutS;
    return request;
}

void WebViewController::loadWebRequest() {
    host::HttpRequest request = makeRequest(urlAddress_);
    request.SetHeader(kClientIdHeaderName, kClientIdHeaderValue);
    // The cookie goes into the shared store and also onto this request as header fields, so the
    // first request doesn't depend on the store. A page kind that replaces buildJWTWEBCookie
    // changes both at once.
    if (const auto cookie = buildJWTWEBCookie()) {
        setTGTCookie(*cookie);
        for (const auto& [name, value] : host::HttpCookieStorage::RequestHeaderFields({*cookie})) {
            request.SetHeader(name, value);
        }
    }
    webView_->loadRequest(std::move(request));
}

std::optional<host::HttpCookie> WebViewController::buildJWTWEBCookie() const {
    const std::string token = AuthenticationManager::defaultAuthenticationManager().getTgtToken();
    // An empty token means no cookie, and loadWebRequest then sends the client header alone.
    if (token.empty()) return std::nullopt;
    host::HttpCookie cookie;
    cookie.name = kSignOnCookieName;
    cookie.value = token;
    cookie.domain = "." + services_.cookieDomain;
    cookie.path = "/";
    return cookie;
}

void WebViewController::setTGTCookie(const host::HttpCookie& cookie) {
    host::HttpCookieStorage::Shared().setCookie(cookie);
}

void WebViewController::reloadCurrentPage() {
    if (!webView_) return;
    // An empty address means that nothing has been opened yet, so the first request is made again
    // in full. Otherwise the current address is asked for, which keeps the user on the page that
    // links led to.
    if (webView_->url().empty()) {
        loadWebRequest();
    } else {
        webView_->loadRequest(makeRequest(webView_->url()));
    }
}

void WebViewController::updateButtons() {
    // The four buttons are made together in viewDidLoad, so testing one of them covers all.
    // Refresh and stop are opposites: exactly one of them is enabled at a time.
    if (!webView_ || !back_) return;
    back_->enabled = webView_->canGoBack();
    forward_->enabled = webView_->canGoForward();
    refresh_->enabled = !webView_->isLoading();
    stop_->enabled = webView_->isLoading();
    // The bar's buttons take the items' state when they are set.
    if (!bottomBarHidden_) setToolbarItems(std::vector(toolbarItems()));
}

void WebViewController::doneButton() {
    if (auto* navigation = navigationController()) navigation->dismiss(true);
}

void WebViewController::backPressed() {
    if (webView_ && webView_->canGoBack()) webView_->goBack();
}
void WebViewController::forwardPressed() {
    if (webView_) webView_->goForward();
}
void WebViewController::refreshPressed() {
    if (webView_) webView_->reload();
}
void WebViewController::stopPressed() {
    if (webView_) webView_->stopLoading();
}

// Runs at the end of every load, failed ones included. The reset makes later calls return at once,
// so the spinner doesn't come back for later pages.
void WebViewController::removeIndicator() {
    if (!indicator_) return;
    indicator_->stopAnimating();
    indicator_->removeFromSuperview();
    indicator_.reset();
}

void WebViewController::decidePolicy(host::WebView&, const host::NavigationAction& action,
                                     std::function<void(bool)> decide) {
    // A link for a new window has no frame here; it and mail links go to the system.
    if (SchemeOf(action.request.url) != "mailto" && action.mainFrame) {
        decide(true);
        return;
    }
    // The web view gets its answer before the system is asked to open the link; each path through
    // this method calls `decide` exactly once.
    decide(false);
    auto& application = host::Application::Shared();
    if (application.CanOpenURL(action.request.url)) application.OpenURL(action.request.url);
}

void WebViewController::didStartProvisionalNavigation(host::WebView&) {
    // Turned off again with the same `this` when the load finishes or fails, when the page
    // disappears and when it is destroyed.
    SetNetworkActivityIndicatorGlobal(true, this);
    updateButtons();
}

void WebViewController::performOperationsFinishNavigation() {
    removeIndicator();
    SetNetworkActivityIndicatorGlobal(false, this);
    updateButtons();
    // A title given at construction or taken from an earlier page is kept, so following links
    // doesn't rename the screen.
    if (title().empty() && webView_) setTitle(webView_->title());
}

void WebViewController::didFinishNavigation(host::WebView&) { performOperationsFinishNavigation(); }

void WebViewController::manageWebViewFailWithError(const host::Error& error) {
    removeIndicator();
    SetNetworkActivityIndicatorGlobal(false, this);
    updateButtons();
    // A cancelled load isn't reported to the user, but the spinner, the network mark and the
    // buttons have already been settled above, as for any other failure.
    if (error.code == host::kUrlLoadingCancelled) return;
    auto alert = ORVIAlertController::alertControllerWithTitle(
        Localized("Connection failed"),
        Localized("Please check your connection and try again later"),
        host::AlertControllerStyle::Alert);
    // The alert's action may run after the page has gone, so it holds the page weakly and then
    // does nothing.
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    alert->addAction(ORVIAlertAction::actionWithTitle(
        Localized("Dismiss"), ORVIAlertAction::Style::Default, [weak](ORVIAlertAction&) {
            auto page = weak.lock();
            if (!page) return;
            if (auto* navigation = page->navigationController())
                navigation->popViewController(true);
        }));
    alert->showWithSender(std::monostate{}, this, true);
}

void WebViewController::didFailNavigation(host::WebView&, const host::Error& error) {
    manageWebViewFailWithError(error);
}

void WebViewController::didFailProvisionalNavigation(host::WebView&, const host::Error& error) {
    manageWebViewFailWithError(error);
}

// Reloads after a connection change, once three tests pass: the notification comes from this
// page's own monitor, compared by address; the status isn't 0; and no load is under way, which a
// reload would interrupt. Before the view is loaded, reloadCurrentPage returns without doing
// anything.
void WebViewController::connectionStatusChanged(const host::Notification& notification) {
    const std::shared_ptr<Reachability> monitor = services_.reachability();
    if (!monitor || notification.object != monitor.get()) return;
    if (monitor->currentReachabilityStatus() == 0) return;
    if (webView_ && webView_->isLoading()) return;
    reloadCurrentPage();
}

}  // namespace brisel
