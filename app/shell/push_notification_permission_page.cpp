/*
 * Lays out a full-screen page with two buttons and carries the user's answer on to the next
 * screen. viewDidLoad counts the showing and builds the views, viewWillAppear fills in the texts,
 * and viewDidAppear fades the background in. Both buttons normally lead to continuation, which
 * picks What's New or the main container; the agree path gets there through the system's prompt
 * and a hop to the main queue, and a system error bypasses it. The buttons' interaction flags
 * record that a choice was made.
 */
#include "app/shell/push_notification_permission_page.h"

#include <utility>

#include "app/shell/main_container_handover.h"
#include "app/ui/orvi_accessibility.h"
#include "app/ui/orvi_common_utilities.h"
#include "app/ui/orvi_small_views.h"
#include "design/lumetta_button_variants.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_navigation_controller.h"
#include "host/runloop/host_main_queue.h"
#include "host/services/host_push_messaging.h"
#include "host/services/host_user_notifications.h"
#include "host/text/host_attributed_string.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

std::string Localized(const char* key) { return host::Bundle::Main().LocalizedString(key); }

// The masks hold one bit per orientation: 30 is 2 + 4 + 8 + 16, so it includes the portrait bit 2
// below.
constexpr unsigned kAllOrientationsMask = 30;
constexpr unsigned kPortraitMask = 2;

}  // namespace

PushNotificationPermissionPage::PushNotificationPermissionPage(OnboardingExits exits)
    : exits_(std::move(exits)) {
    // Full screen and not to be swiped away.
    setModalPresentationStyle(host::ModalPresentationStyle::FullScreen);
}

bool PushNotificationPermissionPage::shouldAutorotate() const { return IsIPad(); }

// Decided by the same test as shouldAutorotate, so the two answers agree: a device that does not
// rotate offers portrait only.
unsigned PushNotificationPermissionPage::supportedInterfaceOrientations() const {
    return IsIPad() ? kAllOrientationsMask : kPortraitMask;
}

void PushNotificationPermissionPage::viewDidLoad() {
    host::ViewController::viewDidLoad();
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
    // Without a settings store the page works as usual and just leaves the counting out. This runs
    // when the view loads, so a page that appears again with its view still loaded is not counted
    // twice.
    if (exits_.defaults != nullptr) {
        AddNumberOfTimePushNotificationPageWasShown(*exits_.defaults);
        SetPushNotificationSessionCounter(*exits_.defaults, 0);
    }
    // The frames are worked out once, from the bounds at load time. For a view 400 wide and 800
    // high, the image sits at x 160, y 144, the text runs from y 256 to 496 and is 352 wide, and
    // the buttons start at y 610 and 670, which leaves 12 points between them.
    const host::Rect bounds = view()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    // Subviews stack in the order they are added: the gradient lies at the bottom, the background
    // image over it, and the text and buttons on top.
    gradient_ = std::make_shared<GradientView>();
    gradient_->setFrame(bounds);
    gradient_->setStartColor(host::Color::rgba(10 / 255.0, 91 / 255.0, 153 / 255.0, 1));
    gradient_->setEndColor(host::Color::rgba(0, 58 / 255.0, 93 / 255.0, 1));
    view()->addSubview(gradient_);
    background_ = std::make_shared<host::ImageView>(bounds);
    // The starting point of the fade; viewDidAppear animates it up to 1.0.
    background_->setAlpha(0.2);
    view()->addSubview(background_);
    notificationImage_ =
        std::make_shared<host::ImageView>(host::Rect(w / 2 - 40, h * 0.18, 80, 80));
    view()->addSubview(notificationImage_);
    text_ = std::make_shared<host::Label>(host::Rect(24, h * 0.32, w - 48, h * 0.3));
    // Zero lifts the line limit, so the title and the wrapped body can share one label.
    text_->setNumberOfLines(0);
    view()->addSubview(text_);
    agree_ = lumetta::Buttons::decoded<lumetta::Primary>(host::Rect(24, h - 190, w - 48, 48));
    agree_->addTarget(
        this, [this](host::Control&, const host::Event*) { agreeAction(); },
        host::ControlEventTouchUpInside);
    view()->addSubview(agree_);
    notNow_ = lumetta::Buttons::decoded<lumetta::Text>(host::Rect(24, h - 130, w - 48, 48));
    notNow_->addTarget(
        this, [this](host::Control&, const host::Event*) { notNowAction(); },
        host::ControlEventTouchUpInside);
    view()->addSubview(notNow_);
}

void PushNotificationPermissionPage::viewWillAppear(bool animated) {
    host::ViewController::viewWillAppear(animated);
    text_->setTextColor(lumetta::Palette::white());
    text_->setTextAlignment(host::TextAlignment::Left);
    // The title (with its line break) in the large title, the body in body.
    host::TextAttributes title;
    title.font = lumetta::Typography::largeTitle();
    title.color = lumetta::Palette::white();
    // A copy of the title's attributes, so the body keeps the white colour and differs only in its
    // font.
    host::TextAttributes body = title;
    body.font = lumetta::Typography::body();
    host::AttributedString message;
    // The title ends with a line break and the body starts with another, which leaves one empty
    // line between them. The breaks are added after the lookup, so the localization keys must stay
    // without them.
    message.append(Localized("Don\u2019t miss a thing!") + "\n", title);
    message.append("\n" + Localized("Allow notifications to stay updated on new features, "
                                    "Connections requests, shared items from your friends, "
                                    "promotions and more."),
                   body);
    text_->setAttributedText(message);
    agree_->setTitle(Localized("Allow Notifications"), host::ControlStateNormal);
    // Half of the button's height of 48, which makes its ends fully round.
    agree_->layer().setCornerRadius(24);
    notNow_->setTitle(Localized("Not Now"), host::ControlStateNormal);
}

void PushNotificationPermissionPage::viewDidAppear(bool animated) {
    host::ViewController::viewDidAppear(animated);
    view()->setAccessibilityIdentifier("PushNotificationPermissionsPage");
    host::ViewAnimationOptions options;
    options.durationS = kBackgroundFadeS;
    options.curve = host::TimingCurve::Linear;
    // The completion holds the image weakly, since the page may be gone before the 1.5 seconds are
    // over.
    std::weak_ptr<host::View> image = background_;
    host::View::animate(
        options, [this] { background_->setAlpha(1.0); },
        [image](bool) {
            if (auto held = image.lock()) held->layer().removeAllAnimations();
        });
}

void PushNotificationPermissionPage::agreeAction() {
    // The buttons stay off for the rest of the page's life.
    agree_->setUserInteractionEnabled(false);
    notNow_->setUserInteractionEnabled(false);
    // The system's prompt can stay open for any length of time, so the request must not keep the
    // page alive.
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    host::UserNotificationCenter::Shared().RequestAuthorization(
        host::kNotificationOptionBadge | host::kNotificationOptionSound |
            host::kNotificationOptionAlert,
        [weak](bool /*granted*/, const std::optional<host::Error>& error) {
            // A denial goes on like a grant; only a system error skips What's New.
            const bool failed = error.has_value();
            host::main_queue::post([weak, failed] {
                auto page = std::dynamic_pointer_cast<PushNotificationPermissionPage>(weak.lock());
                // When the page is gone by now, neither the next screen nor the registration
                // follows.
                if (!page) return;
                if (failed) {
                    page->showMainContainer();
                    return;
                }
                // Going on may replace the window's root and so drop the page's other owners; the
                // local shared_ptr keeps it alive until this block ends.
                page->continuation();
                host::PushMessaging::Shared().RegisterForRemoteNotifications();
            });
        });
}

void PushNotificationPermissionPage::notNowAction() {
    // A direct call does not pass through the button's own interaction check, so the flag is
    // tested here. Once either choice has been made, further calls do nothing.
    if (!notNow_->isUserInteractionEnabled()) return;
    agree_->setUserInteractionEnabled(false);
    notNow_->setUserInteractionEnabled(false);
    continuation();
}

void PushNotificationPermissionPage::continuation() {
    // Calling an empty std::function throws, so each one is tested before use. makeWhatsNewPage is
    // tested here because showWhatsNew calls it without asking again; if either is unset, the main
    // container follows.
    if (exits_.whatsNewShouldShow && exits_.whatsNewShouldShow() && exits_.makeWhatsNewPage) {
        showWhatsNew();
    } else {
        showMainContainer();
    }
}

void PushNotificationPermissionPage::showWhatsNew() {
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    // The page is presented in a later turn of the main queue even when the caller is already on
    // the main thread, so What's New is not yet up when continuation returns.
    host::main_queue::post([weak] {
        auto page = std::dynamic_pointer_cast<PushNotificationPermissionPage>(weak.lock());
        if (!page) return;
        auto whatsNew = page->exits_.makeWhatsNewPage();
        whatsNew->setModalPresentationStyle(host::ModalPresentationStyle::FullScreen);
        page->present(whatsNew, true);
    });
}

void PushNotificationPermissionPage::showMainContainer() {
    HandOverToMainContainer(weak_from_this(), exits_.window, exits_.makeMainContainer);
}

}  // namespace brisel
