/*
 * Decides whether the announcement is due and runs the page that shows it. Create builds the page
 * and hands it to the set-up, whose end may arrive before or after the view is loaded; the two
 * meet in checkApplicaitonIsReady, which sets the OK button and the indicator from
 * waitDidEndSetup_. Loading builds the layers, each appearance fills in texts and actions, and
 * confirming stores the feature version before the main container takes over.
 */
#include "app/shell/whats_new.h"

#include <utility>

#include "app/shell/logo_view_controller.h"
#include "app/shell/main_container_handover.h"
#include "app/shell/push_notification_permission_page.h"
#include "app/shell/small_shared_views.h"
#include "app/ui/app_images.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_system_utilities.h"
#include "app/ui/orvi_update_alerts.h"
#include "design/lumetta_button_variants.h"
#include "design/lumetta_option_views.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/text/host_attributed_string.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"
#include "host/view/host_layer.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

std::string Localized(const char* key) { return host::Bundle::Main().LocalizedString(key); }

// 30 is 2 + 4 + 8 + 16, so it includes the portrait bit 2 that phones are limited to.
constexpr std::uint32_t kAllOrientationsMask = 30;
constexpr std::uint32_t kPortraitMask = 2;
constexpr std::uint32_t kFlexibleSize =
    host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight;

}  // namespace

bool WhatsNew::shouldShow(host::SettingsStore& defaults, const std::string& appVersion) {
    // This runs before the version is looked at, so the old entry goes even when the answer is no.
    // The store is saved only if there was something to remove.
    if (defaults.Contains(kWhatsNewOldVersionCheckedKey)) {
        defaults.Remove(kWhatsNewOldVersionCheckedKey);
        (void)defaults.Synchronize();
    }
    // The announcement is for this one version: a later one (22.1, 22.0.1)
    // or a build label after it ("22.0 b") does not show it.
    const bool versionsMatch = CompareVersionStrings(kWhatsNewFeatureVersion, appVersion) == 0;
    // With app version 22.0, no stored entry gives true, a stored 21.0 compares as older (-1) and
    // gives true, and a stored 22.0 compares as equal and gives false. With app version 22.1 the
    // answer is false whatever is stored.
    const std::optional<std::string> confirmed = defaults.String(kWhatsNewVersionCheckedKey);
    if (!confirmed) return versionsMatch;
    return CompareVersionStrings(confirmed, kWhatsNewFeatureVersion) == -1 && versionsMatch;
}

void WhatsNew::currentVersionSaw(host::SettingsStore& defaults) {
    // The feature version is stored, not the app's own, because shouldShow compares this entry
    // with the same constant.
    defaults.SetString(kWhatsNewVersionCheckedKey, kWhatsNewFeatureVersion);
    (void)defaults.Synchronize();
}

std::shared_ptr<WhatsNewViewController> WhatsNewViewController::Create(WhatsNewServices services) {
    // The constructor is private, which rules out make_shared. The set-up is started only here,
    // since a weak pointer to the page can be had only once a shared one owns it.
    std::shared_ptr<WhatsNewViewController> page(new WhatsNewViewController(std::move(services)));
    // The set-up holds the page weakly: when the page goes, so does its
    // place as the set-up's delegate.
    if (page->services_.startSetup)
        page->services_.startSetup(std::weak_ptr<ApplicationSetupDelegate>(page));
    return page;
}

WhatsNewViewController::WhatsNewViewController(WhatsNewServices services)
    : services_(std::move(services)) {
    // Filled in once here, so openPrivacyPolicy can call it without a null check.
    if (!services_.reachability) services_.reachability = [] { return Quenmar::getReachability(); };
}

bool WhatsNewViewController::shouldAutorotate() const { return IsIPad(); }

std::uint32_t WhatsNewViewController::supportedInterfaceOrientations() const {
    return IsIPad() ? kAllOrientationsMask : kPortraitMask;
}

void WhatsNewViewController::viewDidLoad() {
    host::ViewController::viewDidLoad();
    // The bounds at load time are only a starting size; the flexible masks make all three layers
    // follow later changes such as a rotation. The order of adding is the drawing order: gradient,
    // picture, message.
    const host::Rect bounds = view()->bounds();
    gradientView_ = std::make_shared<GradientView>();
    gradientView_->setFrame(bounds);
    gradientView_->setStartColor(host::Color::rgba(10 / 255.0, 91 / 255.0, 153 / 255.0, 1));
    gradientView_->setEndColor(host::Color::rgba(0, 58 / 255.0, 93 / 255.0, 1));
    gradientView_->setAutoresizingMask(kFlexibleSize);
    view()->addSubview(gradientView_);

    backgroundImage_ = std::make_shared<host::ImageView>(bounds);
    backgroundImage_->setContentMode(host::ContentMode::ScaleAspectFill);
    backgroundImage_->setImage(AppImage("stand_chart_back_wht"));
    backgroundImage_->setAutoresizingMask(kFlexibleSize);
    view()->addSubview(backgroundImage_);
    // Starts faint; viewDidAppear fades it up to full opacity.
    backgroundImage_->setAlpha(0.2);

    twoOptionView_ = std::make_shared<lumetta::TwoOptionsFullScreenWithPlainButton>(bounds);
    twoOptionView_->setAutoresizingMask(kFlexibleSize);
    // The gradient and the picture show through the message.
    twoOptionView_->setBackgroundColor(host::Color::clearColor());
    // The content view has a background of its own, which would hide the layers below even with
    // the outer view clear.
    if (twoOptionView_->contentView)
        twoOptionView_->contentView->setBackgroundColor(host::Color::clearColor());
    view()->addSubview(twoOptionView_);
}

void WhatsNewViewController::viewWillAppear(bool animated) {
    host::ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    if (auto& label = twoOptionView_->messageText) {
        label->setTextColor(lumetta::Palette::white());
        label->setTextAlignment(host::TextAlignment::Left);
        label->setUserInteractionEnabled(true);
    }
    host::TextAttributes title;
    title.font = lumetta::Typography::largeTitle();
    title.color = lumetta::Palette::white();
    // Copied from the title, so the body keeps the white colour and only the font differs.
    host::TextAttributes body = title;
    body.font = lumetta::Typography::body();
    host::AttributedString message;
    message.append(Localized("What's new") + "\n\n", title);
    message.append(Localized("View seabed areas in an updated color palette and query details "
                             "about the nature of the sea floor.") +
                       "\n\n",
                   body);
    twoOptionView_->setMessageWithAttributedString(message);
    // The message view places its label by the text's height only when it
    // lays out: a new text asks for that again.
    if (twoOptionView_->contentView) twoOptionView_->contentView->setNeedsLayout();

    // The buttons belong to the page's own view tree, so a shared pointer in their actions would
    // form a cycle and keep the page alive.
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    if (auto& ok = twoOptionView_->mainActionButton) {
        ok->setTitle(Localized("OK"), host::ControlStateNormal);
        ok->addActionFor(host::ControlEventTouchUpInside, [weak] {
            // Confirming hands the screen over to another controller, so it waits for a later turn
            // of the main queue instead of running inside the button's touch handling. The page
            // may be gone by then, hence the second lock.
            host::main_queue::post([weak] {
                if (auto page = std::dynamic_pointer_cast<WhatsNewViewController>(weak.lock()))
                    page->confirm();
            });
        });
    }
    if (auto& privacy = twoOptionView_->secondaryActionButton) {
        host::TextAttributes link;
        link.font = lumetta::Typography::body();
        link.color = host::Color::whiteColor();
        link.underlineStyle = host::UnderlineStyleSingle;
        host::AttributedString text;
        text.append(Localized("Privacy Policy"), link);
        privacy->setAttributedTitle(text, host::ControlStateNormal);
        privacy->setTitleColor(host::Color::whiteColor(), host::ControlStateNormal);
        privacy->setTitleColor(host::Color::whiteColor(), host::ControlStateHighlighted);
        privacy->addActionFor(host::ControlEventTouchUpInside, [weak] {
            if (auto page = std::dynamic_pointer_cast<WhatsNewViewController>(weak.lock()))
                page->openPrivacyPolicy();
        });
    }
    checkApplicaitonIsReady();
}

void WhatsNewViewController::viewDidAppear(bool animated) {
    host::ViewController::viewDidAppear(animated);
    host::ViewAnimationOptions options;
    options.durationS = kWhatsNewBackgroundFadeS;
    options.curve = host::TimingCurve::Linear;
    // Held weakly so that a running fade does not prolong the picture's life; both blocks do
    // nothing once it is gone.
    std::weak_ptr<host::View> image = backgroundImage_;
    host::View::animate(
        options,
        [image] {
            if (auto held = image.lock()) held->setAlpha(1.0);
        },
        [image](bool) {
            if (auto held = image.lock()) held->layer().removeAllAnimations();
        });
    checkApplicaitonIsReady();
}

void WhatsNewViewController::checkApplicaitonIsReady() {
    // The set-up is started in Create, before the view is loaded, so its end can be reported while
    // there is no message view yet. viewWillAppear calls this again and applies the state then.
    if (!twoOptionView_) return;
    if (twoOptionView_->mainActionButton)
        twoOptionView_->mainActionButton->setHidden(waitDidEndSetup_);
    if (auto& indicator = twoOptionView_->activityIndicator) {
        if (waitDidEndSetup_)
            indicator->startAnimating();
        else
            indicator->stopAnimating();
    }
}

void WhatsNewViewController::confirm() {
    // The confirmation is saved before the hand-over. Without a store the page still moves on, but
    // nothing is recorded.
    if (services_.defaults != nullptr) WhatsNew::currentVersionSaw(*services_.defaults);
    HandOverToMainContainer(weak_from_this(), services_.window, services_.makeMainContainer);
}

void WhatsNewViewController::openPrivacyPolicy() {
    const std::shared_ptr<Reachability> monitor = services_.reachability();
    // Status 0 means not reachable. A null monitor does not block the page: the address is opened
    // as for any other status.
    if (monitor && monitor->currentReachabilityStatus() == 0) {
        ORVIAlertController::presentDismissableAlertWithTitle(
            Localized("Connection failed"),
            Localized("Please check your connection and try again later"), nullptr);
        return;
    }
    // The path begins with a slash, so the configured site must not end with one.
    host::Application::Shared().OpenURL(services_.makerWebSite + kPrivacyPolicyPath);
}

void WhatsNewViewController::applicationDidEndSetup() {
    waitDidEndSetup_ = false;
    // Without an update check the result is -1, which takes the last branch and shows no alert.
    const std::int64_t update = services_.checkupdate ? services_.checkupdate() : -1;
    // The closure holds its own copy of the function, so the alert does not depend on the page for
    // it, and a missing function makes the action do nothing.
    auto openStore = [open = services_.openAppStorePage] {
        if (open) open();
    };
    // A required update offers only the store action, and this branch does not refresh the OK
    // button or the indicator.
    if (update == 1) {
        BuildImmediateUpdateAlert(openStore)->showWithSender(std::monostate{}, this, true, {});
    } else if (update == 0) {
        // With an optional update the refresh is left to the alert's first callback, which finds
        // the page through a weak pointer in case it has gone.
        std::weak_ptr<host::ViewController> weak = weak_from_this();
        BuildFlexibleUpdateAlert(
            [weak] {
                if (auto page = std::dynamic_pointer_cast<WhatsNewViewController>(weak.lock()))
                    page->checkApplicaitonIsReady();
            },
            openStore)
            ->showWithSender(std::monostate{}, this, true, {});
    } else {
        checkApplicaitonIsReady();
    }
    // Posted after all three branches, so observers hear of the end of the set-up whatever the
    // update check answered.
    host::NotificationCenter::defaultCenter().post(kNotifyApplicationDidEndSetup);
}

}  // namespace brisel
