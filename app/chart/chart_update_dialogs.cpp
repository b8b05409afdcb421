// Chart update dialogs over the chart and links to a connection's shared
// item.

#include <mutex>
#include <utility>

#include "app/chart/chart_banner_delegates.h"
#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/shell/brisel_application.h"
#include "app/shell/orvane_mobile_app_delegate.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/social/live_links.h"
#include "app/social/public_profile_table_view_controller.h"
#include "app/sync/invitation_dialog_creator.h"
#include "app/sync/invitation_dialog_presentation_manager.h"
#include "app/sync/tiles_manager.h"
#include "app/ui/invitation_dialog_controller.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_deep_links.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/account/orvi_account_services.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/services/host_analytics.h"

namespace brisel {
namespace {

using chart_internal::Localized;
using chart_internal::StatusSet;

constexpr const char* kDialogTypeKey = "dialogTypeKey";
constexpr const char* kCheckForUpdates = "DIALOG_TYPE_CHECK_FOR_UPDATES";
constexpr const char* kUpdatesAvailable = "DIALOG_TYPE_UPDATES_AVAILABLE";
// Button tags are read together with the dialog's type: 10 counts for the check-for-updates
// dialog, 124 for the shading dialog, 300 for both.
constexpr std::int64_t kUpdateTag = 10;
constexpr std::int64_t kShadingUpdateTag = 124;
constexpr std::int64_t kNotNowTag = 300;
constexpr int kCheckForUpdatesDialog = 0;
constexpr int kShadingDialog = 2;

std::shared_ptr<OrviMarineConnectionsController> Connections() {
    // The cast gives null when the engine holds no controller or one of another class, so test the
    // result before use.
    return std::dynamic_pointer_cast<OrviMarineConnectionsController>(
        Quenmar::getMarineConnectionControllerInstance());
}

// Both the engine's connections and the social screens' controller forget
// the chart as the link's delegate.
void StopDeepLinkDelegate() {
    if (const auto connections = Connections()) connections->setDeepLinkDelegate({});
    SharedMarineConnectionsController()->setDeepLinkDelegate({});
}

// The app delegate keeps the pending dynamic link; none before the app runs.
OrvaneMobileAppDelegate* AppDelegate() {
    auto* app =
        dynamic_cast<BriselApplicationDelegate*>(host::Application::Shared().Delegate().get());
    return app != nullptr ? &app->appDelegate() : nullptr;
}

// The download bar shows while a chart download by hand runs.
// A chart download is running (its bar shows while it does).
bool ChartDownloadRunning() { return StatusSet(kStatusChartDownload); }

}  // namespace

// A check-for-updates dialog that is already up is refreshed in place with the new info. Otherwise
// a dismissal is asked for first and the new dialog is built in its completion, so that it does
// not meet one that is still closing.
void ChartViewController::showUpdatesAvailableDialog(const host::UserInfo& info) {
    InvitationDialogController* shown =
        InvitationDialogPresentationManager::sharedManager().heldController();
    if (shown && shown->builder() && shown->builder()->type() == kCheckForUpdatesDialog) {
        shown->updateWithInfoDictionary(info);
        return;
    }
    const std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The completion may run after this method has returned and after the chart has gone: it keeps
    // its own copy of info and a weak handle to the chart.
    InvitationDialogController::dismissDiallogAnimated(false, [weak, info] {
        const auto self = weak.lock();
        if (!self) return;
        if (const auto dialog = InvitationDialogCreator::dialogWithType(
                kCheckForUpdatesDialog, self->BannerDelegates(), info)) {
            dialog->presentDialogWithAnimation(false);
        }
    });
}

// The dialog's type is matched first, then the kind string, then the tag. A missing builder gives
// type -1, which matches neither dialog, so the click changes nothing. The shading dialog is
// judged by its tag alone.
void ChartViewController::invitationDialogControllerClickedButton(
    InvitationDialogController& dialog, host::UserInfo& info, std::int64_t tag) {
    const int type = dialog.builder() ? dialog.builder()->type() : -1;
    const std::string kind = info.getString(kDialogTypeKey).value_or("");
    TilesManager& tiles = DefaultTilesManager();
    if (type == kCheckForUpdatesDialog && (kind == kCheckForUpdates || kind == kUpdatesAvailable)) {
        if (kind == kCheckForUpdates) {
            if (tag == kNotNowTag) tiles.cancelDownload();
        } else if (tag == kUpdateTag) {
            tiles.shouldPerformMapUpdate(true);
            tiles.updateMapsLaterOnNextTimeout();
            needToDisplayInterruptDownloadAlert_ = true;
            // Whatever the chart screen shows goes; inside the main container
            // its own presentedViewController() is always empty, so asking
            // that first never closed anything there.
            (void)dismiss(true);
        } else {
            // Any tag but 10 counts as a refusal here, not just 300. A running download is
            // cancelled before the refusal is handed to the tiles manager.
            if (ChartDownloadRunning()) tiles.cancelDownload();
            tiles.shouldPerformMapUpdate(false);
            tiles.updateMapsLaterOnNextTimeout();
        }
        // Reached after each of these answers, whichever tag came: a route in auto-editing mode
        // then shows its boat settings alert.
        if (route_ && route_->routeMode() == kRouteModeAutoEditing)
            route_->displayBoatSettingsAlert();
        return;
    }
    if (type != kShadingDialog) return;
    if (tag == kNotNowTag) {
        host::Analytics::Shared().LogEvent("layer_FWS_RFS_migration_not_now");
        return;
    }
    if (tag != kShadingUpdateTag) return;
    host::Analytics::Shared().LogEvent("layer_FWS_RFS_migration_update");
    const auto reachability = Quenmar::getReachability();
    // A missing reachability object is treated like status 0, as no connection; the alert is then
    // shown instead of closing the dialog.
    if (!reachability || reachability->currentReachabilityStatus() == 0) {
        // The dialog stays: the user may try again once online.
        ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(
            Localized("Connection failed"),
            Localized("Please check your connection and try again later"), nullptr);
        return;
    }
    InvitationDialogController::dismissDiallogAnimated(false, {});
}

// Follows the pending link once the connections are fetched: connection_id in its query leads to
// the guid of the user who shared the item, and so to that user's profile. An id without a guid
// leads to an alert. With connection_id=42 the lookup is made for "42".
void ChartViewController::fetchConnectionSuccess() {
    StopDeepLinkDelegate();
    OrvaneMobileAppDelegate* app = AppDelegate();
    const std::optional<std::string> link = app ? app->dynamicLinkURL() : std::nullopt;
    std::string connectionId;
    if (link) {
        const QueryDictionary query = DeepLinkDictionary(*link);
        const auto found = query.find("connection_id");
        if (found != query.end()) connectionId = found->second;
    }
    if (!connectionId.empty()) {
        const auto connections = Connections();
        const std::optional<std::string> guid =
            connections ? connections->getUserGuidFromConnectionId(connectionId) : std::nullopt;
        const std::weak_ptr<ChartViewController> weak = weakSelf_;
        std::function<void()> next;
        if (guid) {
            // The guid is copied into the closure and the chart is held weakly, because this step
            // may have to wait for an alert's dismissal.
            next = [weak, guid = *guid] {
                const auto self = weak.lock();
                if (!self) return;
                auto profile = std::make_shared<PublicProfileTableViewController>(guid);
                profile->setTitle(Localized("Profile"));
                auto navigation = std::make_shared<OrviUINavigationController>(profile, false);
                auto* container = dynamic_cast<OrviMainViewContainer*>(self->parent());
                // Both conditions are needed for the side panel: on a pad whose chart has another
                // parent, or none, the profile is presented over the chart as on a phone.
                if (host::Device::Current().Profile().idiom == host::UserInterfaceIdiom::kPad &&
                    container != nullptr) {
                    navigation->setReturnToMap(false);
                    container->presentLeftController(navigation, true);
                } else {
                    navigation->setSelectorsEnabled(true);
                    navigation->setReturnToMap(true);
                    self->present(navigation, true);
                }
            };
        } else {
            next = [] {
                auto alert = ORVIAlertController::alertControllerWithTitle(
                    Localized("This Item Isn't Available Anymore"),
                    Localized("You are no longer connected with the user who shared this item, so "
                              "you can't access it."),
                    host::AlertControllerStyle::Alert);
                alert->addAction(
                    ORVIAlertAction::actionWithTitle(Localized("OK"), ORVIAlertAction::Handler()));
                alert->showWithSender({}, nullptr, true);
            };
        }
        // The link is not cancelled through this call because it is cleared just below. The step
        // may run before or after that; it works from the copied guid and does not read the link
        // again.
        removeDeepLinkAlertAndCancelAction(false, std::move(next));
    }
    if (app) app->setDynamicLinkURL(std::nullopt);
}

// A failed fetch drops the link as well, so a later pass does not find it; the waiting alert
// closes with no step after it.
void ChartViewController::fetchConnectionError() {
    StopDeepLinkDelegate();
    if (OrvaneMobileAppDelegate* app = AppDelegate()) app->setDynamicLinkURL(std::nullopt);
    removeDeepLinkAlertAndCancelAction(false, {});
}

// Closes the alert shown while a link is resolved, then runs completion, which may be empty.
// Taking the alert out under the lock leaves it to one caller; the dismissal and completion run
// outside the lock, so completion may call this method again.
void ChartViewController::removeDeepLinkAlertAndCancelAction(bool cancel,
                                                             std::function<void()> completion) {
    std::shared_ptr<ORVIAlertController> alert;
    {
        // A second removal (a sign-out during the resolution) finds none.
        std::lock_guard lock(deepLinkAlertMutex_);
        alert = std::move(deepLinkForSharedItemAlert_);
        deepLinkForSharedItemAlert_.reset();
    }
    StopDeepLinkDelegate();
    if (cancel) {
        // The pending link goes where the chart's links are kept: the hook the
        // shell set, else the app's delegate.
        if (pendingLinks_.clearDynamicLinkURL) {
            pendingLinks_.clearDynamicLinkURL();
        } else if (OrvaneMobileAppDelegate* app = AppDelegate()) {
            app->setDynamicLinkURL(std::nullopt);
        }
    }
    // With a visible alert, completion waits for the end of the dismissal, so that what it
    // presents does not meet a closing alert. Otherwise it runs at once, before this method
    // returns.
    if (alert && alert->isVisible()) {
        alert->dismissAnimated(true, [completion = std::move(completion)] {
            if (completion) completion();
        });
        return;
    }
    if (completion) completion();
}

}  // namespace brisel
