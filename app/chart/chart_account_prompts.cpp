// The chart screen's account prompts: the sign-in page, the user-data-sync
// consent, the stop of live sharing without its consent, and the alert that
// asks a user with a weak password to sign in again.
#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/chart/chart_account_prompts.h"
#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/objectinfo/check_list_alert_view_controler.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/starting_page.h"
#include "app/social/live_links.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"
#include "host/services/host_remote_config.h"
#include "host/window/host_screen_registry.h"
#include "host/window/host_window.h"

namespace brisel {
using chart_internal::Localized;

namespace {

// showUDSConsentsIfNeeded looks for the presence of this key, not its value, so a stored refusal
// ends the asking just as a stored consent does.
constexpr const char* kUdsConsent = "udsConsent";
// Here the value counts too: stopLiveTrackIfNeeded treats a missing entry and a stored false
// alike.
constexpr const char* kLiveTrackConsent = "marineLiveTrackConsent";

// One mutex guards both replaceable sources, the user-data counts and the network status. Hold it
// while touching the reference that CountsSource or NetworkStatusOverride returns.
std::mutex& CountsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<UserDataCounts()>& CountsSource() {
    static std::function<UserDataCounts()> source;
    return source;
}
// Copies the source under the lock and calls it after the lock is released. A source that itself
// calls SetUserDataCountsSource would otherwise deadlock, since the mutex is not recursive.
UserDataCounts CurrentCounts() {
    std::function<UserDataCounts()> source;
    {
        const std::lock_guard lock(CountsMutex());
        source = CountsSource();
    }
    return source ? source() : UserDataCounts{};
}

std::string Upper(std::string text) {
    // The cast to unsigned char is needed: std::toupper is undefined for negative values, which a
    // plain char holding a non-ASCII byte can have.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Walks from the main window's root along the chain of presented controllers to the last one, the
// one that can present something new. Returns null without a window or a root. The pointer is not
// owning, so use it at once and do not store it.
host::ViewController* TopMostController() {
    const std::shared_ptr<host::Window> window = MainWindow();
    host::ViewController* top = window ? window->rootViewController().get() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

std::function<int()>& NetworkStatusOverride() {
    static std::function<int()> source;
    return source;
}

}  // namespace

// A source set for tests wins over the engine. Without a reachability object the answer is 0,
// which the consent check reads as no connection. Like CurrentCounts, it calls the source outside
// the lock.
int ChartNetworkStatus() {
    std::function<int()> source;
    {
        const std::lock_guard lock(CountsMutex());
        source = NetworkStatusOverride();
    }
    if (source) return source();
    const auto reachability = Quenmar::getReachability();
    return reachability ? reachability->currentReachabilityStatus() : 0;
}

void SetChartNetworkStatusForTests(std::function<int()> source) {
    const std::lock_guard lock(CountsMutex());
    NetworkStatusOverride() = std::move(source);
}

void SetUserDataCountsSource(std::function<UserDataCounts()> source) {
    const std::lock_guard lock(CountsMutex());
    CountsSource() = std::move(source);
}

// --- sign-in page

void ChartViewController::showLoginPageWithFunctionality(
    const std::optional<std::string>& /*functionality*/) {
    // The page goes on top of whatever is presented now, which need not be the chart; without a
    // window nothing happens.
    host::ViewController* top = TopMostController();
    if (!top) return;
    // If the top controller is a navigation stack already showing the sign-in page, the call ends
    // here, so repeated requests do not pile up pages.
    if (auto* navigation = dynamic_cast<host::NavigationController*>(top)) {
        if (dynamic_cast<PreLoginViewController*>(navigation->topViewController())) return;
    }
    std::shared_ptr<host::ViewController> page =
        host::ScreenRegistry::shared().instantiate(kLoginStoryboard, kPreLoginPageIdentifier);
    // When the storyboard yields no page, one is built directly, so the user still gets a sign-in
    // page.
    if (!page) page = std::make_shared<PreLoginViewController>();
    top->present(std::make_shared<OrviUINavigationController>(page), true);
}

// --- data-sync consent

void ChartViewController::showUDSConsentsIfNeeded() {
    // The checks run on a background queue and may start after the screen has closed, so the task
    // holds the screen weakly and gives up if it is gone.
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::global_queue::async(host::QueuePriority::Default, [weak] {
        auto self = weak.lock();
        if (!self) return;
        AuthenticationManager& authentication =
            AuthenticationManager::defaultAuthenticationManager();
        const AuthenticationManager::Consents consents = authentication.getConsents();
        // The claim is only read here, as an early way out; the binding test is the exchange
        // further down.
        if (consents.contains(kUdsConsent) || self->udsConsentAlertClaimed_.load()) return;
        if (ChartNetworkStatus() == 0) return;
        if (!authentication.userIsCorrectlyLogged()) return;
        const UserDataCounts counts = CurrentCounts();
        // One item of one kind is enough: 0 routes, 0 markers and 1 track asks for consent, while
        // three zeros go on to the statistics request and leave the claim free for a later call.
        if (counts.routes > 0 || counts.standardMarkers > 0 || counts.tracks >= 1) {
            // The claim is taken here, not when the alert is on screen: a
            // second appearance before then must not schedule another one.
            bool expected = false;
            // Two background runs can both have passed the earlier read. The exchange lets just
            // one of them turn the flag from false to true; the other finds true and leaves.
            if (!self->udsConsentAlertClaimed_.compare_exchange_strong(expected, true)) return;
            // Alerts belong on the main queue. The screen is looked up again there, since it may
            // close between the two queues.
            host::main_queue::post([weak] {
                if (auto chart = weak.lock()) chart->showFirstUDSConsentsAlert();
            });
        } else if (self->udsManager_) {
            self->udsManager_->requestStats();
        }
    });
}

// Does not test the claim itself, because "Back" in the second alert calls it again while the
// claim is held.
void ChartViewController::showFirstUDSConsentsAlert() {
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    auto alert = ORVIAlertController::alertControllerWithTitle(
        Localized("UDSConsentFirstAlertTitle"), Localized("UDSConsentFirstAlertMessage"),
        host::AlertControllerStyle::Alert);
    // "Deny" stores nothing yet; it leads to the second alert, where the refusal is confirmed.
    alert->addAction(ORVIAlertAction::actionWithTitle(
        Upper(Localized("Deny")), ORVIAlertAction::Style::Default, [weak](ORVIAlertAction&) {
            if (auto self = weak.lock()) self->showSecondUDSConsentsAlert();
        }));
    // "Allow" captures no screen, so the consent is stored even if the chart has gone meanwhile.
    alert->addAsPreferredAction(ORVIAlertAction::actionWithTitle(
        Upper(Localized("Allow")), ORVIAlertAction::Style::Default, [](ORVIAlertAction&) {
            AuthenticationManager::defaultAuthenticationManager().setConsents(
                {{kUdsConsent, true}});
        }));
    // The flag is set from the completion passed along with the alert, not when the alert is
    // requested.
    alert->showWithSender({}, nullptr, true, [weak] {
        if (auto self = weak.lock()) self->UDSConsentsAlreadyPresent_ = true;
    });
}

void ChartViewController::showSecondUDSConsentsAlert() {
    // The refusal deletes the user's synchronised data, so the user ticks
    // each kind first; "Delete" stores it (twice, as the account service has
    // always been told), "Back" asks again.
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // Posted rather than run directly, as the method is called from inside the first alert's
    // button handler.
    host::main_queue::post([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto checkList = CheckListAlertViewControler::fromNib();
        checkList->setTitleString(Localized("UDSConsentSecondAlertTitle"));
        checkList->setDescriptionString(Localized("UDSConsentSecondAlertMessage"));
        // The three boxes start unticked, so the user has to pick each one by hand.
        checkList->setSelectionStrings({ChooserItem(Localized("RoutesCheckBox"), false),
                                        ChooserItem(Localized("MarkersCheckBox"), false),
                                        ChooserItem(Localized("TrackCheckBox"), false)});
        checkList->setPrimaryTextButton(Upper(Localized("Delete")));
        checkList->setCancelTextButton(Upper(Localized("Back")));
        // Going back leaves the consent unset and shows the first alert again, if the chart still
        // lives.
        checkList->setCancelBlock([weak] {
            if (auto chart = weak.lock()) chart->showFirstUDSConsentsAlert();
        });
        checkList->setDestroyBlock([] {
            AuthenticationManager& authentication =
                AuthenticationManager::defaultAuthenticationManager();
            // The second store is started from the first one's completion, so the two requests
            // follow one another instead of running side by side.
            authentication.setConsents({{kUdsConsent, false}}, [] {
                AuthenticationManager::defaultAuthenticationManager().setConsents(
                    {{kUdsConsent, false}});
            });
        });
        checkList->setModalPresentationStyle(host::ModalPresentationStyle::OverFullScreen);
        checkList->setModalTransitionStyle(host::ModalTransitionStyle::CrossDissolve);
        self->present(checkList, true);
    });
}

void ChartViewController::stopLiveTrackIfNeeded() {
    // Nothing of the screen is captured, so the check finishes even if the chart closes first.
    host::global_queue::async(host::QueuePriority::Default, [] {
        const AuthenticationManager::Consents consents =
            AuthenticationManager::defaultAuthenticationManager().getConsents();
        const auto found = consents.find(kLiveTrackConsent);
        // Only a stored true lets live sessions go on: no entry stops them, and so does an entry
        // of false.
        if (found == consents.end() || !found->second) {
            SharedLiveTrackController()->stopAllTrackSession(false);
        }
    });
}

// --- weak password

void ChartViewController::checkOfWeakPwd() {
    host::RemoteConfig& remote = host::RemoteConfig::Shared();
    // Two gates: the remote switch must be on, and this screen object must not have shown the
    // alert before.
    if (!remote.BoolValue("show_Weak_Passsword_Alert") || alertForWeakPwdAlredyShown_) return;
    AuthenticationManager& authentication = AuthenticationManager::defaultAuthenticationManager();
    if (!authentication.isWeakPassword()) return;
    const bool mandatory = remote.BoolValue("mandatory_Weak_Password_Handling");
    // Set before the alert goes up, so a further call during its presentation does not stack a
    // second one.
    alertForWeakPwdAlredyShown_ = true;
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    auto alert = ORVIAlertController::alertControllerWithTitle(
        Localized("New login required"),
        Localized("We activated new security tools. To make them effective, you need to log in "
                  "again."),
        host::AlertControllerStyle::Alert);
    // When handling is mandatory, "Not Now" is left out and "OK" is the one button offered.
    if (!mandatory) {
        alert->addAction(ORVIAlertAction::actionWithTitle(Localized("Not Now"),
                                                          ORVIAlertAction::Style::Cancel, nullptr));
    }
    alert->addAction(ORVIAlertAction::actionWithTitle(
        Localized("OK"), ORVIAlertAction::Style::Default, [weak](ORVIAlertAction&) {
            // Logging out comes first and does not depend on the chart; the sign-in page follows
            // if the screen still exists.
            AuthenticationManager::defaultAuthenticationManager().logout();
            if (auto self = weak.lock()) self->showLoginPageForWeakPwd();
        }));
    alert->showWithSender({}, this, true);
}

}  // namespace brisel
