/*
 * Keeps one table of callables through which the chart code reaches tiles, banners, dialogs,
 * login, consent and the item stores. LeastCalls fills in a default for each of them, and the
 * table is built on first use. NeighbourCalls hands out a reference to it, and
 * SetChartNeighbourCallsForTests replaces its contents. A mutex covers the fetching and the
 * replacing but not the calls made through the reference, so the table should be replaced only
 * while no other thread is using it.
 */
#include "app/chart/chart_neighbour_calls.h"

#include <mutex>
#include <utility>

#include "app/chart/chart_view_controller.h"
#include "app/settings/authentication_manager.h"
#include "app/settings/orvi_service_hub.h"
#include "app/shell/tutorial_overlay.h"
#include "app/sync/invitation_dialog_creator.h"
#include "app/sync/update_map_message.h"
#include "app/ui/orvi_alert_controller.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "engine/products/orvi_products_services.h"
#include "host/bundle/host_app_home.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {
namespace {

// Each entry needs a callable, even one that does nothing, because callers such as addMarkerToGPS
// invoke the entries without testing them, and an empty std::function throws when called.
ChartNeighbourCalls LeastCalls() {
    ChartNeighbourCalls c;
    c.reachabilityStatus = [] {
        const std::shared_ptr<Reachability> reachability = Quenmar::getReachability();
        // A missing reachability object reads as 0, the value that the chart treats as no
        // connection. addMarkerToGPS then leaves out the consent question.
        return reachability ? reachability->currentReachabilityStatus() : 0;
    };
    c.uninstallByArea = [](::OrviMercatorPoint ll, ::OrviMercatorPoint ur, float,
                           std::function<void(std::int32_t)> completion) {
        // Both tile types of the area; the store tells only done or not.
        const bool done = Quenmar::uninstallTilesInArea(ll.x, ll.y, ur.x, ur.y, 2);
        // The tiles are removed before this point, but the completion always runs later from the
        // main queue, never inside the call. It receives 0 for done and 5 for anything else, and
        // an empty completion is allowed.
        host::main_queue::post([done, completion = std::move(completion)] {
            if (completion) completion(done ? 0 : 5);
        });
    };
    // This default and the next report zero, so without a replacement no layer counts as installed
    // and no overlay as eligible.
    c.tpgsInstalledInAllWorldForLayer = [](std::int32_t) { return 0u; };
    c.eligibleOverlay = [](std::int32_t, ::OrviMercatorPoint, ::OrviMercatorPoint) { return 0u; };
    c.resumeTiles = [] {
        if (const auto tiles = Quenmar::getTilesManagerIstance()) tiles->resume();
    };
    // Together with the next default, every point counts as lying inside a region and is its own
    // nearest centre.
    c.regionContains = [](::OrviMercatorPoint, std::int32_t) { return true; };
    c.centerForRegionNear = [](::OrviMercatorPoint p) { return p; };
    c.moveMapWithOffset = [](ChartViewController& chart, double offset, int direction) {
        chart.moveMapWithOffset(static_cast<float>(offset), direction);
    };
    // The banners and the updates dialog are the chart screen's own; before
    // it exists there is nothing to show them on.
    c.dismissBannerAndStopTimer = [](std::function<void()> completion) {
        if (const auto chart = ChartViewController::defaultController()) {
            chart->dismissBannerAndStopTimerWithCompletion(std::move(completion));
        } else if (completion) {
            // With no chart the completion runs at once, so a caller that waits for the banner to
            // go can still continue.
            completion();
        }
    };
    c.startBannerTimer = [] {
        const auto chart = ChartViewController::defaultController();
        // The banner manager is tested as well, since the chart can exist without one.
        if (chart && chart->bannerMgr()) chart->bannerMgr()->startTimer();
    };
    c.shouldShowBanners = [] {
        const auto chart = ChartViewController::defaultController();
        return chart && chart->shouldShowBanners();
    };
    c.isMapUpdateBannerVisible = [] {
        const auto chart = ChartViewController::defaultController();
        return chart && chart->isMapUpdateBannerVisible();
    };
    c.hideAndResetInvitationBanner = [] {
        if (const auto chart = ChartViewController::defaultController()) {
            chart->hideAndResetInvitationBanner();
        }
    };
    c.showBannerInvitation = [](const std::map<std::string, double>& values) {
        const auto chart = ChartViewController::defaultController();
        if (!chart) return;
        host::UserInfo info;
        for (const auto& [key, value] : values) {
            // The incoming values are all doubles, so this one key is turned into a flag: 0
            // becomes false, 3 becomes true. The other keys stay numbers.
            if (key == "updatesAvailable") {
                info.set(key, value != 0);
            } else {
                info.set(key, value);
            }
        }
        (void)chart->showBannerInvitationWithObjects({std::make_shared<UpdateMapMessage>(info)});
    };
    c.showUpdatesAvailableDialog = [](const ChartNeighbourCalls::UpdatesDialogInfo& values) {
        const auto chart = ChartViewController::defaultController();
        if (!chart) return;
        // Repacks the typed fields under the string keys of the UserInfo that the chart's dialog
        // method takes.
        host::UserInfo info;
        info.setString("dialogTypeKey", values.dialogType);
        info.set("updatesAvailable", values.updatesAvailable);
        info.set("totalSize", values.totalSize);
        info.set("errorHappened", values.errorHappened);
        chart->showUpdatesAvailableDialog(info);
    };
    c.presentCheckForUpdatesDialog = []() -> std::shared_ptr<host::ViewController> {
        host::UserInfo info;
        info.setString("dialogTypeKey", "DIALOG_TYPE_CHECK_FOR_UPDATES");
        auto dialog = InvitationDialogCreator::dialogWithType(0, nullptr, info);
        // The dialog is presented before it is returned. If none could be created, the caller gets
        // null.
        if (dialog) dialog->presentDialogWithAnimation(true);
        return dialog;
    };
    // These three shading defaults belong together: the invitation is never due, and showing it or
    // recording it does nothing.
    c.showShadingInvitation = [](const std::string&, const std::string&, const std::string&) {};
    c.shouldShowShadingInvitation = [](int) { return false; };
    c.shadingInvitationShown = [](int) {};
    c.isTutorialEnabled = [] {
        return TutorialOverlayPresentation::sharedInstance().isTutorialEnabled();
    };
    c.tutorialCompleted = [](int type) {
        if (const auto chart = ChartViewController::defaultController()) {
            chart->tutorialCompletedWithType(type, {});
        }
    };
    // The functionality's name is ignored, so a correct login is enough for each of them.
    c.userIsLoggedWithFunctionality = [](const std::string&) {
        return AuthenticationManager::defaultAuthenticationManager().userIsCorrectlyLogged();
    };
    c.showLoginPageWithFunctionality = [](ChartViewController&, const std::string&) {};
    // By default no answer is ever recorded and the alert below shows nothing, so an online
    // addMarkerToGPS reaches the alert call each time without any visible effect.
    c.hasUDSConsentAnswer = [] { return false; };
    c.showFirstUDSConsentsAlert = [](ChartViewController&) {};
    c.uploadItem = [](const std::shared_ptr<OrviItem>&) {};
    c.logEvent = [](const std::string& name, const std::map<std::string, std::string>& params) {
        OrviServiceHub::sharedInstance().logEventWithName(name, params);
    };
    c.markerIconName = [](std::int32_t type) { return "marker_" + std::to_string(type); };
    // This entry receives no screen to present on, so null is passed as the presenter; the "no
    // fix" alert below does the same.
    c.showAccuracyAuthorizationAlert = [] {
        ORVIAlertController::presentDismissableAlertWithTitle(
            "Precise Location", "Allow this app to use your precise location in Settings.",
            nullptr);
    };
    c.showNoLocationFixAlert = [] {
        ORVIAlertController::presentDismissableAlertWithTitle(
            "Gps", "The GPS has no position fix yet. Please try again in a few moments.", nullptr);
    };
    // The managers are looked up at each call and not stored, so one that is created later is
    // still found. Null is passed on, and the chart's marker and media code tests for it.
    c.markerManager = [] { return Quenmar::getMarkerManagerIstance(); };
    c.mediaManager = [] { return Quenmar::getMediaManagerIstance(); };
    c.documentsFolder = [] { return host::AppHome::Shared().documents(); };
    return c;
}

// A static inside a function is built on first use, and by one thread only, so code running during
// start-up can't meet an unbuilt mutex. The table in Calls relies on the same rule.
std::mutex& CallsMutex() {
    static std::mutex mutex;
    return mutex;
}
// To be called only with CallsMutex held, as both functions below do.
ChartNeighbourCalls& Calls() {
    static ChartNeighbourCalls calls = LeastCalls();
    return calls;
}

// Takes over a replacement only if it holds a callable; otherwise the default in target stays. The
// replacement is moved from, so it shouldn't be used again.
template <typename F>
void Keep(F& target, F& replacement) {
    if (replacement) target = std::move(replacement);
}

}  // namespace

// The reference points to the one static table and stays valid after a replacement, but then shows
// the new callables. The lock is released on return.
const ChartNeighbourCalls& NeighbourCalls() {
    const std::lock_guard lock(CallsMutex());
    return Calls();
}

void SetChartNeighbourCallsForTests(ChartNeighbourCalls r) {
    const std::lock_guard lock(CallsMutex());
    // Starts from fresh defaults and not from the current table, so earlier replacements are
    // dropped. Replacing only logEvent and then, in a second call, only uploadItem leaves logEvent
    // at its default. Passing an empty set restores all the defaults.
    ChartNeighbourCalls c = LeastCalls();
    // An entry added to the table needs a default in LeastCalls and a line in this list. Without
    // the line, its replacement would be dropped silently.
    Keep(c.reachabilityStatus, r.reachabilityStatus);
    Keep(c.uninstallByArea, r.uninstallByArea);
    Keep(c.tpgsInstalledInAllWorldForLayer, r.tpgsInstalledInAllWorldForLayer);
    Keep(c.eligibleOverlay, r.eligibleOverlay);
    Keep(c.resumeTiles, r.resumeTiles);
    Keep(c.regionContains, r.regionContains);
    Keep(c.centerForRegionNear, r.centerForRegionNear);
    Keep(c.moveMapWithOffset, r.moveMapWithOffset);
    Keep(c.dismissBannerAndStopTimer, r.dismissBannerAndStopTimer);
    Keep(c.startBannerTimer, r.startBannerTimer);
    Keep(c.shouldShowBanners, r.shouldShowBanners);
    Keep(c.isMapUpdateBannerVisible, r.isMapUpdateBannerVisible);
    Keep(c.hideAndResetInvitationBanner, r.hideAndResetInvitationBanner);
    Keep(c.showBannerInvitation, r.showBannerInvitation);
    Keep(c.showUpdatesAvailableDialog, r.showUpdatesAvailableDialog);
    Keep(c.presentCheckForUpdatesDialog, r.presentCheckForUpdatesDialog);
    Keep(c.showShadingInvitation, r.showShadingInvitation);
    Keep(c.shouldShowShadingInvitation, r.shouldShowShadingInvitation);
    Keep(c.shadingInvitationShown, r.shadingInvitationShown);
    Keep(c.isTutorialEnabled, r.isTutorialEnabled);
    Keep(c.tutorialCompleted, r.tutorialCompleted);
    Keep(c.userIsLoggedWithFunctionality, r.userIsLoggedWithFunctionality);
    Keep(c.showLoginPageWithFunctionality, r.showLoginPageWithFunctionality);
    Keep(c.hasUDSConsentAnswer, r.hasUDSConsentAnswer);
    Keep(c.showFirstUDSConsentsAlert, r.showFirstUDSConsentsAlert);
    Keep(c.uploadItem, r.uploadItem);
    Keep(c.logEvent, r.logEvent);
    Keep(c.markerIconName, r.markerIconName);
    Keep(c.showAccuracyAuthorizationAlert, r.showAccuracyAuthorizationAlert);
    Keep(c.showNoLocationFixAlert, r.showNoLocationFixAlert);
    Keep(c.markerManager, r.markerManager);
    Keep(c.mediaManager, r.mediaManager);
    Keep(c.documentsFolder, r.documentsFolder);
    // The finished table is moved in as the last step, so NeighbourCalls never hands out a
    // half-filled one.
    Calls() = std::move(c);
}

}  // namespace brisel
