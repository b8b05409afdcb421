#include "app/shell/login_web_view_controller.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "app/ui/orvi_alert_controller.h"
#include "design/lumetta_palettes.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_navigation_controller.h"
#include "host/foundation/host_notification_center.h"
#include "host/net/host_http_session.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_value_controls.h"

namespace brisel {
namespace {

std::string Localized(const char* key) { return host::Bundle::Main().LocalizedString(key); }

constexpr double kPageTimeoutS = 60;

}  // namespace

LoginWebViewController::LoginWebViewController(LoginWebServices services)
    : services_(std::move(services)) {}

LoginWebViewController::~LoginWebViewController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

void LoginWebViewController::clearWebData() {
    host::HttpCookieStorage::Shared().removeCookiesSinceDate(
        std::chrono::system_clock::time_point::min());
    // Not awaited: the page loads meanwhile.
    host::WebsiteDataStore::Default().fetchDataRecords(
        [](std::vector<host::WebsiteDataRecord> records) {
            for (const auto& record : records) {
                host::WebsiteDataStore::Default().removeData(record.dataTypes, record);
            }
        });
}

void LoginWebViewController::probeStyleSheet(const std::string& address) {
    // Blocks the main thread on purpose (the page's look depends on the
    // answer), bounded by the request's time-out.
    struct Probe {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool valid = true;
    };
    auto probe = std::make_shared<Probe>();
    host::HttpRequest request;
    request.url = address;
    request.timeoutSeconds = services_.probeTimeoutS;
    request.cachePolicy = host::HttpCachePolicy::kReloadIgnoringLocalCacheData;
    host::HttpSession& session =
        services_.session != nullptr ? *services_.session : host::HttpSession::Shared();
    auto task = session.DataTask(
        request, [probe](const std::optional<host::HttpResponse>& response, const std::string&,
                         const std::optional<host::Error>& error) {
            const std::lock_guard lock(probe->mutex);
            probe->valid = !error && response && response->statusCode == 200;
            probe->finished = true;
            probe->done.notify_all();
        });
    task->Resume();
    std::unique_lock lock(probe->mutex);
    const auto bound = std::chrono::duration<double>(services_.probeTimeoutS + 1.0);
    if (!probe->done.wait_for(lock, bound, [&] { return probe->finished; })) {
        task->Cancel();
        probe->valid = false;
    }
    if (!probe->valid) isValidCSS_ = false;
}

void LoginWebViewController::viewDidLoad() {
    host::ViewController::viewDidLoad();
    clearWebData();
    const host::Rect bounds = view()->bounds();
    backgroundView_ = std::make_shared<host::View>(bounds);
    containerView_ = std::make_shared<host::View>(bounds);
    waitingView_ = std::make_shared<host::View>(bounds);
    activity_ =
        std::make_shared<host::ActivityIndicatorView>(host::ActivityIndicatorView::Style::Large);
    activity_->setCenter(bounds.center());
    webView_ = std::make_shared<host::WebView>(host::Rect(0, 0, bounds.width(), bounds.height()),
                                               services_.session);

    std::string configured = services_.loginUrl;
    const SignOnAddresses addresses = AddressesFor(services_.kind, services_.hosts);
    if (services_.kind != SignOnServerKind::production) probeStyleSheet(addresses.styleSheet);

    auto& center = host::NotificationCenter::defaultCenter();
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    auto onMain = [weak](void (LoginWebViewController::*step)()) {
        return [weak, step](const host::Notification&) {
            // The manager posts on the engine's thread.
            host::main_queue::post([weak, step] {
                if (auto page = std::dynamic_pointer_cast<LoginWebViewController>(weak.lock())) {
                    ((*page).*step)();
                }
            });
        };
    };
    center.addObserver(this, kUserFailedLogin, nullptr,
                       onMain(&LoginWebViewController::loginFailed));
    center.addObserver(this, kLoginTokenFailed, nullptr,
                       onMain(&LoginWebViewController::loginFailed));
    center.addObserver(this, kNetworkReachabilityChanged, nullptr,
                       onMain(&LoginWebViewController::connectionStatusChanged));

    if (mode_ == LoginMode::registration) configured = services_.registrationUrl;
    const std::string built =
        BuildSignOnAddress(mode_, services_.kind, services_.preferredLanguage, services_.hosts);
    signOnOrigin_ = OriginOf("https://" + addresses.signOnHost);

    waitingView_->setBackgroundColor(lumetta::CommonPalette::primary_background());
    setWaiting(true);
    containerView_->setBackgroundColor(lumetta::CommonPalette::primary_background());
    backgroundView_->setBackgroundColor(lumetta::CommonPalette::primary_background());
    webView_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                  host::AutoresizingFlexibleHeight);
    containerView_->addSubview(webView_);
    view()->addSubview(backgroundView_);
    view()->addSubview(containerView_);
    view()->addSubview(waitingView_);
    waitingView_->addSubview(activity_);
    webView_->setNavigationDelegate(
        std::dynamic_pointer_cast<LoginWebViewController>(shared_from_this()));

    host::HttpRequest request;
    request.url = configured.empty() ? built : configured;
    request.timeoutSeconds = kPageTimeoutS;
    loadedAddress_ = request.url;
    webView_->loadRequest(std::move(request));
    webView_->setOpaque(false);
}

void LoginWebViewController::viewWillAppear(bool animated) {
    host::ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    view()->setAccessibilityIdentifier("LoginPage");
}

void LoginWebViewController::setWaiting(bool waiting) {
    waitingView_->setHidden(!waiting);
    if (waiting) {
        activity_->startAnimating();
    } else {
        activity_->stopAnimating();
    }
}

void LoginWebViewController::decidePolicy(host::WebView&, const host::NavigationAction& action,
                                          std::function<void(bool)> decide) {
    const std::string& text = action.request.url;
    if (text.find("signin") != std::string::npos ||
        text.find("createNewAccount") != std::string::npos) {
        setWaiting(false);
    }
    if (text.find("ticket=") != std::string::npos) setWaiting(true);
    decide(true);
}

void LoginWebViewController::didFinishNavigation(host::WebView& view) {
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    const std::string pageOrigin = OriginOf(view.url());
    view.evaluateJavaScript(
        host::kBodyScript, [weak, pageOrigin](const std::optional<std::string>& result,
                                              const std::optional<host::Error>&) {
            auto page = std::dynamic_pointer_cast<LoginWebViewController>(weak.lock());
            if (!page || !result) return;
            const auto [serviceUrl, ticket] = ReadServiceTicket(*result);
            if (serviceUrl.empty() || ticket.empty()) return;
            // Only the sign-on service or the configured address may hand a
            // ticket over, and only once.
            const std::string configured = page->mode_ == LoginMode::registration
                                               ? page->services_.registrationUrl
                                               : page->services_.loginUrl;
            const bool trusted = !pageOrigin.empty() &&
                                 (pageOrigin == page->signOnOrigin_ ||
                                  (!configured.empty() && pageOrigin == OriginOf(configured)));
            if (!trusted || page->handedOver_) return;
            page->handedOver_ = true;
            if (page->services_.setServiceURL) page->services_.setServiceURL(serviceUrl, ticket);
        });
    if (!isValidCSS_) view.evaluateJavaScript(kButtonStyleScript);
}

void LoginWebViewController::failedNavigation(const host::Error& error) {
    if (error.domain == host::kUrlLoadingErrorDomain && error.code != host::kUrlLoadingCancelled) {
        loginFailed();
    }
}

void LoginWebViewController::didFailNavigation(host::WebView&, const host::Error& error) {
    failedNavigation(error);
}

void LoginWebViewController::didFailProvisionalNavigation(host::WebView&,
                                                          const host::Error& error) {
    failedNavigation(error);
}

void LoginWebViewController::loginFailed() {
    activity_->stopAnimating();
    showAlert("", Localized(kLoginFailedMessage));
}

void LoginWebViewController::connectionStatusChanged() {
    const std::optional<int> status =
        services_.reachabilityStatus ? services_.reachabilityStatus() : std::nullopt;
    if (!status || *status != 0) return;
    activity_->stopAnimating();
    showAlert(Localized("Connection failed"),
              Localized("Please check your connection and try again later"));
}

void LoginWebViewController::showAlert(const std::string& title, const std::string& message) {
    auto alert = ORVIAlertController::alertControllerWithTitle(title, message,
                                                               host::AlertControllerStyle::Alert);
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    alert->addAction(ORVIAlertAction::actionWithTitle(Localized("OK"), [weak](ORVIAlertAction&) {
        auto page = weak.lock();
        if (!page) return;
        if (auto* navigation = page->navigationController()) navigation->popViewController(true);
    }));
    alert->showWithSender(std::monostate{}, this, true);
}

}  // namespace brisel
