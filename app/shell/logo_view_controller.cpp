#include "app/shell/logo_view_controller.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_common_utilities.h"
#include "app/ui/orvi_update_alerts.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/services/host_user_notifications.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/view/host_view.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

constexpr double kLandscapeSpacingPt = 9;
constexpr double kPortraitSpacingPt = 10;
constexpr int kPushSessionThreshold = 5;
constexpr std::int64_t kPushPageMaxShows = 3;

host::Duration Seconds(double s) {
    return std::chrono::duration_cast<host::Duration>(std::chrono::duration<double>(s));
}

// A delayed step that does nothing once the page has gone.
void After(double seconds, const std::weak_ptr<host::ViewController>& page,
           std::function<void(LogoViewController&)> step) {
    host::main_queue::postAfter(Seconds(seconds), [page, step = std::move(step)] {
        if (auto held = std::dynamic_pointer_cast<LogoViewController>(page.lock())) step(*held);
    });
}

std::function<void()> OrNothing(std::function<void()> action) {
    return action ? std::move(action) : [] {};
}

void OnMain(const std::weak_ptr<host::ViewController>& page,
            std::function<void(LogoViewController&)> step) {
    After(0, page, std::move(step));
}

}  // namespace

std::shared_ptr<LogoViewController> LogoViewController::Create(LaunchFlowServices services) {
    std::shared_ptr<LogoViewController> page(new LogoViewController(std::move(services)));
    page->start();
    return page;
}

LogoViewController::LogoViewController(LaunchFlowServices services)
    : services_(std::move(services)) {}

LogoViewController::~LogoViewController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

void LogoViewController::start() {
    // Observed from creation, so a refresh reported while the chain still
    // runs continues the flow at once.
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    host::NotificationCenter::defaultCenter().addObserver(
        this, kAuthenticationStatusChanged, nullptr, [weak](const host::Notification& note) {
            if (auto page = std::dynamic_pointer_cast<LogoViewController>(weak.lock())) {
                page->authenticationStatusChanged(note);
            }
        });
    stopAnimation_ = checkConsentsResponseReceived_ = checkConsentTimedOut_ = false;
    if (services_.startSetup) {
        services_.startSetup(std::static_pointer_cast<LogoViewController>(shared_from_this()));
    }
    continuProcedureCalled_ = false;
}

void LogoViewController::viewDidLoad() {
    host::ViewController::viewDidLoad();
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    const host::Rect bounds = view()->bounds();
    view()->setBackgroundColor(host::Color::whiteColor());
    logo_ = std::make_shared<host::ImageView>(
        host::Rect(bounds.width() / 2 - 60, bounds.height() / 2 - 140, 120, 120));
    logo_->setAccessibilityIdentifier("logo");
    // A round badge in the brand blue stands behind the logo picture.
    logo_->setBackgroundColor(lumetta::CommonPalette::blue());
    logo_->layer().setCornerRadius(60);
    view()->addSubview(logo_);
    stack_ = std::make_shared<host::StackView>();
    stack_->alignment = host::StackView::Alignment::Center;
    keldraTextImage_ = std::make_shared<host::ImageView>(host::Rect(0, 0, 120, 28));
    orvaneTextImage_ = std::make_shared<host::ImageView>(host::Rect(0, 0, 120, 28));
    botingTextImage_ = std::make_shared<host::ImageView>(host::Rect(0, 0, 120, 28));
    for (const auto& mark : {keldraTextImage_, orvaneTextImage_, botingTextImage_}) {
        mark->setAlpha(0);
        stack_->addArrangedSubview(mark);
    }
    view()->addSubview(stack_);
    loading_ = std::make_shared<host::Label>();
    loading_->setFont(lumetta::Typography::body());
    loading_->setText(host::Bundle::Main().LocalizedString("Loading") + "...");
    loading_->setHidden(true);
    view()->addSubview(loading_);
    viewWillLayoutSubviews();
}

void LogoViewController::viewWillLayoutSubviews() {
    if (!stack_) return;
    const auto orientation = host::Device::Current().Profile().orientation;
    const bool landscape = orientation == host::DeviceOrientation::kLandscapeLeft ||
                           orientation == host::DeviceOrientation::kLandscapeRight;
    stack_->axis = landscape ? host::StackView::Axis::Horizontal : host::StackView::Axis::Vertical;
    stack_->spacing = landscape ? kLandscapeSpacingPt : kPortraitSpacingPt;
    const host::Rect bounds = view()->bounds();
    const host::Size size = stack_->sizeThatFits({bounds.width(), bounds.height()});
    stack_->setFrame(host::Rect((bounds.width() - size.width) / 2, bounds.height() / 2, size.width,
                                size.height));
    loading_->sizeToFit();
    loading_->setCenter({bounds.width() / 2, bounds.height() * 0.8});
}

void LogoViewController::traitCollectionDidChange(const host::TraitCollection& previous) {
    host::ViewController::traitCollectionDidChange(previous);
    if (!stack_) return;
    const bool compact = traitCollection().horizontalSizeClass == host::SizeClass::Compact;
    stack_->axis = compact ? host::StackView::Axis::Vertical : host::StackView::Axis::Horizontal;
    stack_->spacing = compact ? kPortraitSpacingPt : kLandscapeSpacingPt;
}

void LogoViewController::viewDidAppear(bool animated) {
    host::ViewController::viewDidAppear(animated);
    animateText();
    pulse();
    // Revealed whatever the chain's progress.
    After(kLoadingRevealS, weak_from_this(), [](LogoViewController& page) {
        if (page.loading_) page.loading_->setHidden(false);
    });
}

void LogoViewController::animateText() {
    host::View::animate(
        1.0,
        [this] {
            for (const auto& mark : {keldraTextImage_, orvaneTextImage_, botingTextImage_}) {
                mark->setAlpha(1.0);
            }
        },
        [weak = weak_from_this()](bool) {
            auto page = std::dynamic_pointer_cast<LogoViewController>(weak.lock());
            if (!page) return;
            for (const auto& mark :
                 {page->keldraTextImage_, page->orvaneTextImage_, page->botingTextImage_}) {
                mark->layer().removeAllAnimations();
            }
        });
}

void LogoViewController::pulse() {
    host::ViewAnimationOptions options;
    options.durationS = 0.5;
    options.delayS = 0.1;
    options.repeatCount = host::kRepeatForever;
    options.autoreverses = true;
    host::View::animate(
        options, [this] { logo_->setTransform(host::AffineTransform::scale(1.04, 1.04)); },
        [weak = weak_from_this()](bool) {
            // Only when the pulse was taken off: settle back, then maybe again.
            auto page = std::dynamic_pointer_cast<LogoViewController>(weak.lock());
            if (!page) return;
            host::ViewAnimationOptions back;
            back.durationS = 0.5;
            back.delayS = 0.1;
            host::View::animate(
                back, [page] { page->logo_->setTransform(host::AffineTransform::identity()); },
                [weak](bool) {
                    if (auto again = std::dynamic_pointer_cast<LogoViewController>(weak.lock())) {
                        again->checkAnimation();
                    }
                });
        });
}

void LogoViewController::checkAnimation() {
    logo_->layer().removeAllAnimations();
    if (!stopAnimation_) pulse();
}

void LogoViewController::applicationDidEndSetup() {
    stopAnimation_ = true;
    if (services_.enableSendingNetworkStatus) services_.enableSendingNetworkStatus();
    const std::int64_t update = services_.checkupdate ? services_.checkupdate() : -1;
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    if (update == 1) {
        auto alert = BuildImmediateUpdateAlert(OrNothing(services_.openAppStorePage));
        if (alert) alert->showWithSender(std::monostate{}, this, true);
    } else if (update == 0) {
        auto alert = BuildFlexibleUpdateAlert(
            [weak] {
                if (auto page = std::dynamic_pointer_cast<LogoViewController>(weak.lock())) {
                    page->waitingForLoginToken();
                }
            },
            OrNothing(services_.openAppStorePage));
        if (alert) alert->showWithSender(std::monostate{}, this, true);
    } else {
        waitingForLoginToken();
    }
    host::NotificationCenter::defaultCenter().post(kNotifyApplicationDidEndSetup);
}

void LogoViewController::waitingForLoginToken() {
    After(kLoginTokenWaitS, weak_from_this(),
          [](LogoViewController& page) { page.continueProcedure(); });
}

void LogoViewController::authenticationStatusChanged(const host::Notification& notification) {
    if (notification.userInfo.getInt("status").value_or(-1) == kLoginTokenRefreshedStatus) {
        continueProcedure();
    }
}

void LogoViewController::continueProcedure() {
    if (continuProcedureCalled_) return;
    continuProcedureCalled_ = true;
    stopAnimation_ = true;
    host::NotificationCenter::defaultCenter().removeObserver(this);
    OnMain(weak_from_this(), [](LogoViewController& page) { page.checkConsents(); });
}

std::vector<std::string> LogoViewController::dueTermsKeys() const {
    if (services_.defaults != nullptr && ShouldShowTOS_PP(*services_.defaults)) {
        return {kTermsOfServiceConsentKey};
    }
    return {};
}

void LogoViewController::checkConsents() {
    if (services_.userIsCorrectlyLogged && services_.userIsCorrectlyLogged()) {
        std::weak_ptr<host::ViewController> weak = weak_from_this();
        After(kConsentsTimeoutS, weak,
              [](LogoViewController& page) { page.checkConsentsTimeOut(); });
        if (services_.refreshConsents) {
            services_.refreshConsents([weak](bool success) {
                OnMain(weak,
                       [success](LogoViewController& page) { page.consentsAnswered(success); });
            });
        }
        return;
    }
    auto keys = dueTermsKeys();
    if (!keys.empty()) {
        showPermissionPageForKeys(std::move(keys));
    } else {
        lastChecks();
    }
}

void LogoViewController::consentsAnswered(bool success) {
    // The time-out has already moved the flow on; going on again would show
    // the later pages twice.
    if (checkConsentTimedOut_) return;
    checkConsentsResponseReceived_ = true;
    std::vector<std::string> keys = dueTermsKeys();
    if (success) {
        const std::set<std::string> consents =
            services_.getConsents ? services_.getConsents() : std::set<std::string>{};
        keys.push_back(kMarketingConsentKey);
        if (!consents.empty()) {
            std::erase_if(keys, [&](const std::string& key) { return consents.count(key) != 0; });
        }
    }
    if (keys.empty()) {
        continueFlow();
    } else {
        showPermissionPageForKeys(std::move(keys));
    }
}

void LogoViewController::checkConsentsTimeOut() {
    if (checkConsentsResponseReceived_) return;
    checkConsentTimedOut_ = true;
    auto keys = dueTermsKeys();
    if (keys.empty()) {
        lastChecks();
    } else {
        showPermissionPageForKeys(std::move(keys));
    }
}

void LogoViewController::showPermissionPageForKeys(std::vector<std::string> keys) {
    OnMain(weak_from_this(), [keys = std::move(keys)](LogoViewController& page) {
        if (!page.services_.makeConsentsPage) {
            page.continueFlow();
            return;
        }
        std::weak_ptr<host::ViewController> weak = page.weak_from_this();
        page.present(page.services_.makeConsentsPage(keys, [weak] {
            if (auto held = std::dynamic_pointer_cast<LogoViewController>(weak.lock())) {
                held->continueFlow();
            }
        }));
    });
}

void LogoViewController::continueFlow() {
    const std::int64_t counter =
        services_.defaults ? PushNotificationSessionCounter(*services_.defaults) : 0;
    const std::int64_t shown =
        services_.defaults ? NumberOfTimePushPermissionPageWasShown(*services_.defaults) : 0;
    if ((counter >= kPushSessionThreshold && shown < kPushPageMaxShows) || shown == 0) {
        std::weak_ptr<host::ViewController> weak = weak_from_this();
        host::UserNotificationCenter::Shared().GetSettings(
            [weak](host::NotificationAuthorization status) {
                // The answer may come on a queue of the system.
                host::main_queue::post([weak, status] {
                    auto page = std::dynamic_pointer_cast<LogoViewController>(weak.lock());
                    if (!page) return;
                    if (status == host::NotificationAuthorization::kNotDetermined) {
                        page->showPushNotificationPagePermission();
                    } else {
                        page->lastChecks();
                    }
                });
            });
        return;
    }
    lastChecks();
}

void LogoViewController::showPushNotificationPagePermission() {
    OnMain(weak_from_this(), [](LogoViewController& page) {
        if (!page.services_.makePushPermissionPage) {
            page.lastChecks();
            return;
        }
        // That page installs the root container itself when it is done.
        page.present(page.services_.makePushPermissionPage());
    });
}

void LogoViewController::lastChecks() {
    if (services_.whatsNewShouldShow && services_.whatsNewShouldShow() &&
        services_.makeWhatsNewPage) {
        OnMain(weak_from_this(), [](LogoViewController& page) {
            auto whatsNew = page.services_.makeWhatsNewPage();
            whatsNew->setModalPresentationStyle(host::ModalPresentationStyle::FullScreen);
            page.present(whatsNew);
        });
        return;
    }
    gotoMap();
}

void LogoViewController::gotoMap() {
    OnMain(weak_from_this(), [](LogoViewController& page) {
        const auto window = page.services_.window ? page.services_.window() : nullptr;
        if (window == nullptr || !page.services_.makeMainContainer) return;
        // The logo page goes away with the old root.
        window->setRootViewController(page.services_.makeMainContainer());
        window->makeKeyAndVisible();
    });
}

void LogoViewController::present(const std::shared_ptr<host::ViewController>& page) {
    if (page == nullptr) return;
    // Presented over the page, or over whatever the page presents already.
    host::ViewController* presenter = this;
    if (auto* navigation = navigationController()) presenter = navigation;
    while (presenter->presentedViewController() != nullptr) {
        presenter = presenter->presentedViewController();
    }
    presenter->present(page, true);
}

}  // namespace brisel
