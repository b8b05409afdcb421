/*
 * Connects the chart screen to the two kinds of tutorial: balloons from TutorialBalloonManager and
 * lessons from TutorialOverlayPresentation. The balloon is looked up, placed and added to the
 * chart view within the call, and the two lessons are likewise started directly. Skipping,
 * dismissing and completing are posted to the main queue instead, so their effect comes after the
 * function has returned. The functions keep no state of their own; what is completed or active
 * lives in the shared presentation.
 */
#include "app/shell/chart_tutorial_calls.h"

#include <cmath>
#include <utility>

#include "app/shell/pop_over_balloon_container_view.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/shell/tutorial_overlay.h"
#include "app/ui/orvi_small_views.h"
#include "host/controller/host_view_controller.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

constexpr double kPadConsoleInsetPt = 50;
constexpr double kMapDetailsOffsetPt = 20;

}  // namespace

std::shared_ptr<PopOverBalloonContainerView> ChartShowTutorialBalloonWithEvent(
    const std::string& hint, host::View& chartView, const ChartConsolePlace& place) {
    // Tested before the manager is touched, as is the anchor below, so a call that could not place
    // a balloon never asks for one.
    if (hint != kTrackConsoleHint || !place.consoleVisible) return nullptr;
    const bool pad = IsIPad();
    const std::optional<host::Rect> anchor = pad ? place.consoleContainer : place.tutorialCell;
    if (!anchor.has_value()) return nullptr;
    auto manager = TutorialBalloonManager::defaultManager();
    // The manager answers with the tutorial to use, and the balloon is fetched by that answer, not
    // by the hint passed in.
    const std::string chosen = manager->getTutorialForObject(kChartScreenTutorialClass, hint);
    auto balloon = manager->getTutorialBalloonForHint(chosen);
    if (balloon == nullptr) return nullptr;
    const host::Rect r = *anchor;
    if (pad) {
        // Its top left corner inside the container, at its own size.
        host::Rect placed = balloon->frame();
        // With a container 400 wide and 200 high at (0, 600), the balloon's corner lands at (350,
        // 650).
        placed.origin = {r.maxX() - kPadConsoleInsetPt, r.minY() + r.height() / 4};
        balloon->setFrame(placed);
        balloon->setAutoresizingMask(host::AutoresizingFlexibleRightMargin);
    } else {
        // The phone places the centre, not the corner: a cell 300 wide and 120 high at (0, 500)
        // gives (50, 600).
        balloon->setCenter({r.minX() + r.width() / 6, r.maxY() - r.height() / 6});
        balloon->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                     host::AutoresizingFlexibleRightMargin);
    }
    // Placing by centre or by fractions can leave part points: a balloon 99 wide centred at 50
    // starts at 0.5, which rounds to 1. This must follow the placement to have any effect on it.
    const host::Rect f = balloon->frame();
    balloon->setFrame({std::round(f.origin.x), std::round(f.origin.y), std::round(f.width()),
                       std::round(f.height())});
    chartView.addSubview(balloon);
    // A hidden balloon is still in the view and still returned, so a non-null result does not mean
    // it can be seen.
    if (!pad && place.landscape) balloon->setHidden(true);
    return balloon;
}

void ChartTutorialOverlayDidSkip(int type) {
    host::main_queue::post([type] {
        TutorialOverlayPresentation::sharedInstance().setCompletedTutorialWithType(type);
    });
}

void ChartCheckAndDismissTutorialWithType(int type) {
    host::main_queue::post(
        [type] { TutorialOverlayPresentation::sharedInstance().dismissTutorialWithType(type); });
}

// The completion runs in the same queued task, after the type is marked, so it already sees the
// tutorial as completed. An empty completion is allowed.
void ChartTutorialCompletedWithType(int type, std::function<void()> completion) {
    host::main_queue::post([type, completion = std::move(completion)] {
        TutorialOverlayPresentation::sharedInstance().setCompletedTutorialWithType(type);
        if (completion) completion();
    });
}

void ChartShowTutorialZoomIn(host::ViewController& chart,
                             const std::shared_ptr<TutorialOverlayDelegate>& delegate,
                             const std::shared_ptr<host::View>& plusButton, bool reachable,
                             bool mapTilesPresent) {
    TutorialOverlayPresentation& presentation = TutorialOverlayPresentation::sharedInstance();
    // The isActive test keeps this lesson from starting over one that is already up.
    if (presentation.isTutorialCompletedWithType(kTutorialOverlayZoomIn) ||
        presentation.isActive() || !reachable || mapTilesPresent) {
        return;
    }
    presentation.showTutorialWithType(kTutorialOverlayZoomIn, chart, delegate, plusButton, 0, {});
}

void ChartShowTutorialMapDetailsBindView(host::ViewController& chart,
                                         const std::shared_ptr<TutorialOverlayDelegate>& delegate,
                                         const std::shared_ptr<host::View>& banner,
                                         host::SettingsStore& defaults) {
    // Counted before the completed test, so the counter also rises on calls that show nothing. The
    // result of Synchronize is dropped because the lesson does not depend on it.
    defaults.SetInteger(kMapsDetailsTutorialCounterKey,
                        defaults.Integer(kMapsDetailsTutorialCounterKey) + 1);
    (void)defaults.Synchronize();
    TutorialOverlayPresentation& presentation = TutorialOverlayPresentation::sharedInstance();
    if (presentation.isTutorialCompletedWithType(kTutorialOverlayTapBanner)) return;
    double offset = kMapDetailsOffsetPt;
    // A banner 60 points high gives an offset of 80 on a pad and 20 on a phone; without a banner
    // it stays 20.
    if (IsIPad() && banner != nullptr) offset += banner->bounds().height();
    presentation.showTutorialWithType(kTutorialOverlayTapBanner, chart, delegate, banner, offset,
                                      {});
}

}  // namespace brisel
