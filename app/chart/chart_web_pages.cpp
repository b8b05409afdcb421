// Web pages over the chart and the first-run tutorials that point at its
// controls.

#include <mutex>
#include <utility>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/shell/chart_tutorial_calls.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/shell/tutorial_overlay.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/web_view_controller.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

using chart_internal::Localized;
using chart_internal::StatusSet;

// Appended directly to a site address, so the leading slash serves as the separator between the
// two.
constexpr const char* kLiveLayerPagePath = "/charts/features/fathomweave-live";
constexpr double kMapDetailsOffsetPt = 20;
// The map buttons a lesson hides while it points at one of them: all but the
// GPS and zoom buttons.
constexpr int kTutorialHiddenButtons = 1011;
// Close to zero but not zero: the balloon starts out too small to see, while its transform stays
// invertible, which a scale of 0 would not.
constexpr double kBalloonPopStartScale = 0.000001;

// Guards the value returned by Sites(). As a function-local static it is built on first use, so it
// is ready even for a call made during static initialisation.
std::mutex& SitesMutex() {
    static std::mutex mutex;
    return mutex;
}
// Hands out a reference to the one shared copy, so a caller must hold SitesMutex() for as long as
// it reads or writes through it.
ChartWebSites& Sites() {
    static ChartWebSites sites;
    return sites;
}

bool PadDevice() {
    return host::Device::Current().Profile().idiom == host::UserInterfaceIdiom::kPad;
}

// No reachability monitor counts as no network: nothing can say otherwise.
bool NetworkReachable() {
    const auto reachability = Quenmar::getReachability();
    return reachability && reachability->currentReachabilityStatus() != 0;
}

}  // namespace

// The chart screen as the lessons' delegate: a skipped lesson counts as
// completed.
struct ChartViewController::TutorialDelegate final : TutorialOverlayDelegate {
    void tutorialOverlayDidSkip(TutorialOverlay& overlay) override {
        ChartTutorialOverlayDidSkip(overlay.type);
    }
};

// Copies the shared settings under the lock, then fills each empty address from the bundle with
// the lock released. The fallback is applied to the copy alone and never stored: with site empty
// and testSite set, site comes from the bundle and testSite is kept. A key missing from the bundle
// leaves the address empty.
ChartWebSites GetChartWebSites() {
    ChartWebSites sites;
    {
        std::lock_guard lock(SitesMutex());
        sites = Sites();
    }
    if (sites.site.empty()) {
        sites.site = host::Bundle::Main().InfoValue("OrviMakerWebSiteUrl").value_or("");
    }
    if (sites.testSite.empty()) {
        sites.testSite = host::Bundle::Main().InfoValue("OrviMakerTestWebSiteUrl").value_or("");
    }
    return sites;
}

// Replaces the whole set, not single fields. An address passed as empty brings the bundle value
// back at the next GetChartWebSites().
void SetChartWebSites(ChartWebSites sites) {
    std::lock_guard lock(SitesMutex());
    Sites() = std::move(sites);
}

// Without a network no page is created: an alert appears instead, and its OK button pops the
// navigation stack. Otherwise the chart is tidied first and the page is presented inside its own
// navigation controller.
void ChartViewController::openWebPage(const std::string& url) {
    if (!NetworkReachable()) {
        auto alert = ORVIAlertController::alertControllerWithTitle(
            Localized("Connection failed"),
            Localized("Please check your connection and try again later"),
            host::AlertControllerStyle::Alert);
        const std::weak_ptr<ChartViewController> weak = weakSelf_;
        alert->addAction(
            ORVIAlertAction::actionWithTitle(Localized("OK"), [weak](ORVIAlertAction&) {
                const auto self = weak.lock();
                // The alert can outlive this screen or its place in a navigation stack, so both
                // are checked when the button is tapped.
                if (self && self->navigationController()) {
                    self->navigationController()->popViewController(true);
                }
            }));
        alert->showWithSender({}, nullptr, true);
        return;
    }
    if (PadDevice() && StatusSet(kStatusSearch)) {
        ApplicationStatus::defaultInstance().setStatus(kStatusSearch, false);
    }
    auto* container = dynamic_cast<OrviMainViewContainer*>(parent());
    // True only for a route with a non-zero mode that is in lateral editing; with no route it is
    // false. In that state the left bar stays open behind the page.
    const bool lateral = route_ && route_->routeMode() != 0 && route_->routeLateralEditing();
    if (container != nullptr && !lateral) container->closeLeftBarAnimated(true);
    auto page = std::make_shared<WebViewController>(url, false, std::string());
    auto navigation = std::make_shared<OrviUINavigationController>(page, true);
    navigation->setReturnToMap(true);
    present(navigation, true);
}

void ChartViewController::showShopifyWebPage() {
    const ChartWebSites sites = GetChartWebSites();
    openWebPage((sites.betaServer ? sites.testSite : sites.site) + kLiveLayerPagePath);
}

void ChartViewController::showTutorialZoomIn() {
    TutorialOverlayPresentation& tutorials = TutorialOverlayPresentation::sharedInstance();
    // The lesson is passed over if it was completed, if the tutorial status is set, if there is no
    // network, or if tile data is already present.
    if (tutorials.isTutorialCompletedWithType(kTutorialOverlayZoomIn) ||
        StatusSet(kStatusTutorial) || !NetworkReachable() || Quenmar::isTilesDataPresent()) {
        return;
    }
    hideMapButtons(kTutorialHiddenButtons);
    tutorials.showTutorialWithType(kTutorialOverlayZoomIn, *this, TutorialOverlayDelegateObject(),
                                   plusButton_, 0, MapButtonsVisibleAgain());
    bringButtonstoFront();
}

// Created on first request and then reused. One object can serve every lesson because it holds no
// state and reads the lesson type from the overlay that was skipped.
std::shared_ptr<TutorialOverlayDelegate> ChartViewController::TutorialOverlayDelegateObject() {
    if (!tutorialDelegate_) tutorialDelegate_ = std::make_shared<TutorialDelegate>();
    return tutorialDelegate_;
}

// The callback holds the controller weakly, so a lesson that keeps it does not keep the screen
// alive; once the screen is gone the call does nothing.
std::function<void()> ChartViewController::MapButtonsVisibleAgain() {
    return [weak = weakSelf_] {
        if (const auto self = weak.lock()) self->setMapButtonsVisible();
    };
}

void ChartViewController::showTutorialMapDetailsBindView(const std::shared_ptr<host::View>& view) {
    TutorialOverlayPresentation& tutorials = TutorialOverlayPresentation::sharedInstance();
    double offset = kMapDetailsOffsetPt;
    // On a pad the height of the bound view is added: a view 80 high gives 20 + 80 = 100. On other
    // devices, or with no view, the offset stays 20.
    if (PadDevice() && view) offset += view->bounds().height();
    if (tutorials.isTutorialCompletedWithType(kTutorialOverlayTapBanner)) return;
    // A lesson already showing is only moved to the new offset. Returning here keeps repeated
    // calls from raising the counter below.
    if (tutorials.isActiveWithType(kTutorialOverlayTapBanner)) {
        hideMapButtons(kTutorialHiddenButtons);
        tutorials.setTutorialImagePositionOffset(offset);
        return;
    }
    // Counts the showings across launches; checkAndDismissTutorialWithType() reads this to decide
    // when the lesson is finished.
    defaults_.SetInteger(kMapsDetailsTutorialCounterKey,
                         defaults_.Integer(kMapsDetailsTutorialCounterKey) + 1);
    (void)defaults_.Synchronize();
    // Reaching the map details also ends the zoom lesson, so showTutorialZoomIn() returns early
    // from here on.
    tutorials.setCompletedTutorialWithType(kTutorialOverlayZoomIn);
    hideMapButtons(kTutorialHiddenButtons);
    tutorials.showTutorialWithType(kTutorialOverlayTapBanner, *this,
                                   TutorialOverlayDelegateObject(), view, offset,
                                   MapButtonsVisibleAgain());
    bringButtonstoFront();
}

// Dismissing leaves a lesson free to appear again, while completing it ends it for good. The
// banner lesson is dismissed while its counter is 1 and completed once it reaches 2; the zoom
// lesson is only ever dismissed here.
void ChartViewController::checkAndDismissTutorialWithType(int type) {
    if (type == kTutorialOverlayZoomIn) {
        dismissTutorialWithType(type);
    } else if (type == kTutorialOverlayTapBanner) {
        // Prepared twice already: the user has seen enough of it.
        if (defaults_.Integer(kMapsDetailsTutorialCounterKey) < 2) {
            dismissTutorialWithType(type);
        } else {
            tutorialCompletedWithType(type, {});
        }
    } else {
        tutorialCompletedWithType(type, {});
    }
}

// The posted task captures just the type, so it remains valid if this controller is destroyed
// before it runs.
void ChartViewController::dismissTutorialWithType(int type) {
    host::main_queue::post(
        [type] { TutorialOverlayPresentation::sharedInstance().dismissTutorialWithType(type); });
}

// The completion runs on the main queue after the lesson is marked, so it already sees the new
// state. An empty function is accepted.
void ChartViewController::tutorialCompletedWithType(int type, std::function<void()> completion) {
    host::main_queue::post([type, completion = std::move(completion)] {
        TutorialOverlayPresentation::sharedInstance().setCompletedTutorialWithType(type);
        if (completion) completion();
    });
}

// --- the consoles' tutorial balloons

// The track console hint is the one hint the chart shows; the track actions
// place it.
void ChartViewController::showTutorialBalloonWithEvent(const std::string& hint) {
    if (isViewLoaded()) (void)showTrackConsoleHint(hint);
}

void ChartViewController::showTutorialBalloon() {
    if (!isViewLoaded()) return;
    host::View* balloon = view()->viewWithTag(kTutorialBalloonTag);
    if (balloon == nullptr) return;
    // A pop: from nothing past full size and back.
    const std::weak_ptr<host::View> weak =
        std::static_pointer_cast<host::View>(balloon->shared_from_this());
    balloon->setHidden(false);
    // Set outside any animation, so the first step below has this tiny size to grow from.
    balloon->setTransform(
        host::AffineTransform::scale(kBalloonPopStartScale, kBalloonPopStartScale));
    const auto step = [weak](double scale) {
        return [weak, scale] {
            if (const auto v = weak.lock())
                v->setTransform(host::AffineTransform::scale(scale, scale));
        };
    };
    // Each step starts in the completion of the one before: 1.2 after 0.2, 0.9 after another 0.1,
    // then 1.0 after the last 0.1, which leaves the balloon at its natural size. The finished flag
    // is ignored, so an interrupted step still leads on to the next.
    host::View::animate(0.2, step(1.2), [weak, step](bool) {
        host::View::animate(0.1, step(0.9), [step](bool) { host::View::animate(0.1, step(1.0)); });
    });
}

// The balloon is hidden but stays in the view tree, where showTutorialBalloon() can find it again
// by its tag.
void ChartViewController::hideTutorialBalloon() {
    if (!isViewLoaded()) return;
    if (host::View* balloon = view()->viewWithTag(kTutorialBalloonTag)) balloon->setHidden(true);
}

void ChartViewController::removeTutorialHint(const std::string& hint) {
    TutorialBalloonManager::defaultManager()->removeHint(hint, kChartScreenTutorialClass);
}

}  // namespace brisel
