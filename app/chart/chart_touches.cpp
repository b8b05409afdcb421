// Touches on the chart and the long press that starts a route.
#include <cmath>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/ui/orvi_ui_color.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {
using chart_internal::kHideCrossHair;
using chart_internal::kShowCrossHair;
using chart_internal::Localized;
using chart_internal::StatusSet;
namespace {

constexpr const char* kFloatingPanelTouchedOutside = "floatingPanelTouchedOutside";

// The notification carries only its name. A touch posts it either at once, from touchesBegan on a
// touched item, or on release, from touchesEnded.
void PostTouchedOutside() {
    host::NotificationCenter::defaultCenter().post(kFloatingPanelTouchedOutside);
}

// The first two touches of the event (or of the touches handed over).
const host::Touch* NthTouch(const host::TouchList& touches, const host::Event* event,
                            std::size_t n) {
    // When there is an event its own list counts, not the touches handed over, so a second finger
    // is seen even if the call was made for one. An index past the end gives null, which makes a
    // non-null touch 1 the test for two fingers.
    const host::TouchList& all = event != nullptr ? event->allTouches() : touches;
    return all.size() > n ? all[n] : nullptr;
}

}  // namespace

// A missing crosshair reads as alpha 0, so callers treat it like a fully faded one.
double ChartViewController::CrossHairAlpha() const { return crosshair_ ? crosshair_->alpha() : 0; }

void ChartViewController::ScheduleCrossHairShow() {
    // The request is identified by this object, the selector and the fade argument.
    // CancelCrossHairShow must pass the same three values, or the show still fires.
    host::performAfterDelay(this, kShowCrossHair, kCrossHairFadeS,
                            host::seconds(kCrossHairShowDelayS),
                            [this] { showCrossHairWithDuration(kCrossHairFadeS); });
}
void ChartViewController::CancelCrossHairShow() {
    host::cancelPreviousPerformRequests(this, kShowCrossHair, kCrossHairFadeS);
}
void ChartViewController::ScheduleCrossHairHide() {
    // Hiding has its own selector, so cancelling a pending show leaves a pending hide alone, and
    // the other way round.
    host::performAfterDelay(this, kHideCrossHair, kCrossHairFadeS,
                            host::seconds(kCrossHairHideDelayS),
                            [this] { hideCrossHairWithDuration(kCrossHairFadeS); });
}
void ChartViewController::CancelCrossHairHide() {
    host::cancelPreviousPerformRequests(this, kHideCrossHair, kCrossHairFadeS);
}

// Takes a point of the chart's view, converts it into the map container's coordinates and asks the
// container for the position. Without a manager, a container or a loaded view the result is a
// default-constructed point, and the caller gets no other sign of failure.
NMercatorPoint ChartViewController::GeoPointForChartPoint(host::Point p) const {
    const auto manager = mapManager();
    if (!manager || manager->containerView() == nullptr || !isViewLoaded()) return {};
    OrviContainerView* container = manager->containerView();
    const ::OrviMercatorPoint at =
        container->geoPointForViewPoint(viewIfLoaded()->convertPointTo(p, container));
    return NMercatorPoint(at.x, at.y);
}

NMercatorPoint ChartViewController::crossHairPoint() const {
    if (!crosshair_) return {};
    return GeoPointForChartPoint(crosshair_->center());
}

void ChartViewController::touchesBegan(const host::TouchList& touches, const host::Event* event) {
    // Both flags describe a single touch sequence, so each beginning resets them. Every early
    // return below therefore leaves the panel open on release, unless the single-tap branch has
    // set the flag again.
    shouldCloseFloatingPanel_ = false;
    heldByZoomGuard_ = false;
    // With the wind status on and at least one zoom button disabled, a touch inside either button
    // is held back. With plus disabled and minus enabled, for example, a touch on minus is held as
    // well. Only the front touch is tested.
    if (StatusSet(kStatusWind) && plusButton_ && minusButton_ &&
        (!plusButton_->isEnabled() || !minusButton_->isEnabled()) && !touches.empty()) {
        const host::Touch& any = *touches.front();
        if (minusButton_->bounds().contains(any.locationInView(minusButton_.get())) ||
            plusButton_->bounds().contains(any.locationInView(plusButton_.get()))) {
            // The rest of these touches stays away from the map too: a map
            // that hears moves or an end without their beginning would pan
            // or zoom all the same.
            heldByZoomGuard_ = true;
            return;
        }
    }
    if (OrviMapView* map = MapView()) map->touchesBegan(touches, event);
    // A touched waypoint, distance pin or warning item posts at once and skips the crosshair
    // logic. The close flag is still false here, so touchesEnded does not post a second time.
    if ((route_ && route_->touchedWaypoint()) || (distance_ && distance_->touchedDistancePin()) ||
        (warning_ && warning_->touchedWarningItem())) {
        PostTouchedOutside();
        return;
    }
    const host::Touch* first = NthTouch(touches, event, 0);
    // A second finger means no single tap: the pending crosshair is withdrawn, and the close flag
    // stays false, so a pinch does not close the panel.
    if (NthTouch(touches, event, 1) != nullptr) {
        CancelCrossHairShow();
        return;
    }
    if (first == nullptr) return;
    if (first->tapCount() == 1) {
        shouldCloseFloatingPanel_ = true;
        // touchesMoved measures the drift of the finger from this point, in the same view's
        // coordinates.
        lastTouchLocation_ = first->locationInView(viewIfLoaded().get());
        // The previous release may have left a hide pending, which would otherwise fade the
        // crosshair during this touch.
        CancelCrossHairHide();
        if (crosshair_ && CrossHairAlpha() == 1.0) {
            const host::Rect b = crosshair_->bounds();
            // This is a 44 by 44 square in the middle of the crosshair. With bounds of 200 by 200
            // it runs from 78 to 122 on both axes. A touch there on a fully opaque crosshair
            // schedules no new show, but the close flag is already set, so the release still
            // posts.
            const host::Rect centre(b.width() / 2 - 22, b.height() / 2 - 22, 44, 44);
            if (centre.contains(first->locationInView(crosshair_.get()))) return;
        }
        ScheduleCrossHairShow();
    } else {
        // The first tap of a double tap has scheduled a show, and the second withdraws it here.
        CancelCrossHairShow();
        userPannedMap_ = true;
    }
}

void ChartViewController::touchesMoved(const host::TouchList& touches, const host::Event* event) {
    // While the waypoint disc exists the finger drags the disc, so the map must not hear the moves
    // and pan beneath it.
    if (newWPtoAdd_ || heldByZoomGuard_) return;
    if (OrviMapView* map = MapView()) map->touchesMoved(touches, event);
    const host::Touch* first = NthTouch(touches, event, 0);
    if (first == nullptr) return;
    if (NthTouch(touches, event, 1) == nullptr && first->tapCount() == 1) {
        const host::Point p = first->locationInView(viewIfLoaded().get());
        const double dx = std::fabs(p.x - lastTouchLocation_.x);
        const double dy = std::fabs(p.y - lastTouchLocation_.y);
        // The drift is judged per axis, not as a distance. On a pad, more than 50 on either axis
        // withdraws the pending show if the crosshair is invisible. Elsewhere, more than 3 turns
        // the tap into a pan: from (100, 100), a move to (103, 103) still closes the panel on
        // release, while (104, 100) does not.
        if (host::Device::Current().IsPad()) {
            if ((dx > 50 || dy > 50) && CrossHairAlpha() == 0) CancelCrossHairShow();
        } else if (dx > 3 || dy > 3) {
            shouldCloseFloatingPanel_ = false;
        }
    }
    userPannedMap_ = true;
    RefreshCrossHairAt(crossHairPoint());
}

// The answer comes through a callback, so it holds only a weak pointer and does its work on the
// main queue. By then the screen or the crosshair may be gone, hence both checks. A null item is
// still passed to the crosshair, but only a live track item starts an image fetch.
void ChartViewController::RefreshCrossHairAt(const NMercatorPoint& point) {
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    SharedQuickInfoManager().getRealTimeInfoBoxItem(point, [weak](std::shared_ptr<OrviItem> item) {
        host::main_queue::post([weak, item] {
            const auto self = weak.lock();
            if (!self || !self->crosshair_) return;
            self->crosshair_->setQuicklyInfoWithGeopoint(item);
            if (item && item->itemType == kOrviItemLiveTrack)
                self->fetchLiveTrackImageIfNeeded(item);
        });
    });
}

void ChartViewController::touchesEnded(const host::TouchList& touches, const host::Event* event) {
    // The sequence was kept from the map at its beginning, so its end is kept back too. Clearing
    // the flag here ends the hold.
    if (heldByZoomGuard_) {
        heldByZoomGuard_ = false;
        return;
    }
    if (OrviMapView* map = MapView()) map->touchesEnded(touches, event);
    const host::Touch* first = NthTouch(touches, event, 0);
    if (first != nullptr && NthTouch(touches, event, 1) == nullptr) {
        if (first->tapCount() == 1) {
            if (host::Device::Current().IsPad() && crosshair_ && CrossHairAlpha() == 1.0) {
                // Just below 1.0 the crosshair looks the same but fails the exact comparison in
                // touchesBegan, so the next single tap schedules a show even from its centre.
                crosshair_->setAlpha(0.99);
            }
        } else {
            CancelCrossHairShow();
        }
    }
    // Every release that was not held back starts the hide delay, whatever the number of fingers.
    // The next single tap cancels it.
    ScheduleCrossHairHide();
    if (shouldCloseFloatingPanel_) PostTouchedOutside();
}

void ChartViewController::touchesCancelled(const host::TouchList& touches,
                                           const host::Event* event) {
    if (heldByZoomGuard_) {
        heldByZoomGuard_ = false;
        return;
    }
    // A cancelled sequence is passed to the map but neither schedules a hide nor posts the
    // notification, since it was not a completed tap.
    if (OrviMapView* map = MapView()) map->touchesCancelled(touches, event);
}

void ChartViewController::updateImageWithGuuid(const std::string& guid, const std::string&) {
    // A faded or missing crosshair has nothing to refresh, so the lookup is skipped.
    if (CrossHairAlpha() <= 0) return;
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    SharedQuickInfoManager().getRealTimeInfoBoxItem(
        crossHairPoint(), [weak, guid](std::shared_ptr<OrviItem> item) {
            host::main_queue::post([weak, item, guid] {
                const auto self = weak.lock();
                if (!self || !self->crosshair_ || !item) return;
                // The item is looked up afresh at the present crosshair position, which may have
                // changed since the image was requested. Only a live track with the same guid is
                // redrawn, so a late image cannot overwrite the info of another item.
                if (item->itemType == kOrviItemLiveTrack && item->uuid == guid) {
                    self->crosshair_->setQuicklyInfoWithGeopoint(item);
                }
            });
        });
}

// --- long press

void ChartViewController::handleLongPressGesture(host::GestureRecognizer& gesture) {
    if (StatusSet(kStatusTideCorrection)) return;
    host::View* root = viewIfLoaded().get();
    const host::Point p = gesture.locationInView(root);
    // Quick info is only asked for before the disc exists. Once it does, the press is already
    // placing a waypoint and must not be dropped because it passes over a route item.
    if (!newWPtoAdd_ && route_ && route_->quickInfoCheckAtPoint(GeoPointForChartPoint(p))) return;
    const int mode = route_ ? route_->routeMode() : kRouteModeNone;
    // Only no route, or a route being followed, lets the press go on. Any other mode removes the
    // disc and ends the handling here.
    if (mode != kRouteModeNone && (mode & (kRouteModeFollowing | kRouteModeFollowingMoved)) == 0) {
        longTapInProgress_ = false;
        cancelWPtoAdd();
        return;
    }
    CancelCrossHairShow();
    hideCrossHairWithDuration(0.1);
    switch (gesture.state()) {
        case host::GestureState::Began: {
            longTapInProgress_ = true;
            // Removes a ring left from an earlier press and detaches its delegate before a new one
            // takes its place.
            cancelCircularProgress();
            circularProgress_ = std::make_shared<WaypointCircularProgressBarView>(
                host::Rect(0, 0, kRingSide, kRingSide));
            circularProgress_->setCenter(p);
            circularProgress_->setCircleColor(OrviUIColor::magentaRouteColor());
            circularProgress_->setPercent(0);
            circularProgress_->setDelegate(this);
            root->addSubview(circularProgress_);
            // The ring runs for one second and progressDidEnd then creates the disc. If the finger
            // lifts sooner there is no disc, so the Ended case makes no route.
            circularProgress_->startProgressWithDuration(1.0);
            break;
        }
        case host::GestureState::Changed: {
            longTapInProgress_ = true;
            if (newWPtoAdd_) {
                newWPtoAdd_->setCenter(p);
            } else if (circularProgress_) {
                const auto manager = mapManager();
                const float mpu = manager ? manager->metersPerUnits() : 0;
                const ::OrviMercatorPoint from =
                    GeoPointForChartPoint(circularProgress_->center()).getPoint();
                const ::OrviMercatorPoint to = GeoPointForChartPoint(p).getPoint();
                // Dividing the map distance by metersPerUnits turns it into screen units: 300 at
                // 10 per unit is a drift of 30. The check on mpu avoids dividing by zero and skips
                // the limit when there is no manager. Once the ring is cancelled, no disc can
                // appear for this press.
                if (mpu > 0 && OrviMercatorPointDistance(from, to) / mpu > kLongPressMoveLimitPt) {
                    cancelCircularProgress();
                }
            }
            break;
        }
        case host::GestureState::Ended: {
            // The disc takes the final finger position first, because createRoute reads the target
            // from its centre.
            if (newWPtoAdd_) newWPtoAdd_->setCenter(p);
            if (circularProgress_) circularProgress_->setCenter(p);
            longTapInProgress_ = false;
            if (newWPtoAdd_) {
                if (StatusSet(kStatusChartDownload) || StatusSet(kStatusBasemapDownload)) {
                    showRouteBalloonWithString(Localized("Waiting for Map Download"));
                } else {
                    createRoute();
                    const auto container =
                        std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
                    if ((StatusSet(kStatusTide) || StatusSet(kStatusCurrent)) && container &&
                        container->isBottomContainerViewOpen()) {
                        container->dismissBottomControllerAnimated(true, {});
                    }
                }
            }
            // The disc is removed only after createRoute has used it.
            cancelWPtoAdd();
            cancelCircularProgress();
            // This uses the same selector and argument as ScheduleCrossHairShow, so
            // CancelCrossHairShow withdraws this request as well.
            host::performAfterDelay(this, kShowCrossHair, kCrossHairFadeS, host::seconds(0.25),
                                    [this] { showCrossHairWithDuration(kCrossHairFadeS); });
            break;
        }
        default:
            // A cancelled or failed press leaves nothing behind: a disc left
            // on screen would hold every later touch move away from the map.
            longTapInProgress_ = false;
            cancelWPtoAdd();
            cancelCircularProgress();
            break;
    }
}

void ChartViewController::progressDidEnd() {
    // The ring's centre is where the disc goes, so without a ring there is nothing to place. A
    // disc that already exists is kept as it is.
    if (!circularProgress_) return;
    if (!newWPtoAdd_) {
        newWPtoAdd_ = std::make_shared<host::View>(host::Rect(0, 0, kDiscSide, kDiscSide));
        newWPtoAdd_->setBackgroundColor(OrviUIColor::magentaRouteColor());
        newWPtoAdd_->layer().setCornerRadius(kDiscSide / 2);
        // The disc lies under the finger and must not take touches itself.
        newWPtoAdd_->setUserInteractionEnabled(false);
        viewIfLoaded()->addSubview(newWPtoAdd_);
        newWPtoAdd_->setCenter(circularProgress_->center());
    }
    circularProgress_->setPercent(1);
}

// The mode is read again here. Without a route a new one starts to the disc's position; with a
// followed route the position is added as a waypoint; in any other mode nothing happens.
void ChartViewController::createRoute() {
    if (!route_ || !newWPtoAdd_) return;
    const NMercatorPoint q = GeoPointForChartPoint(newWPtoAdd_->center());
    const int mode = route_->routeMode();
    if (mode == kRouteModeNone) {
        route_->startNewRouteToGeoPoint(q);
    } else if ((mode & (kRouteModeFollowing | kRouteModeFollowingMoved)) != 0) {
        route_->editCurrentRouteAndAddWaypointAtPosition(q);
    }
}

void ChartViewController::cancelCircularProgress() {
    if (!circularProgress_) return;
    // Detached first, so that the ring cannot report its end to this object after it has been
    // dropped.
    circularProgress_->setDelegate(nullptr);
    circularProgress_->removeFromSuperview();
    circularProgress_.reset();
}

void ChartViewController::cancelWPtoAdd() {
    if (!newWPtoAdd_) return;
    newWPtoAdd_->removeFromSuperview();
    newWPtoAdd_.reset();
}

bool ChartViewController::gestureRecognizerShouldReceiveTouch(host::GestureRecognizer& recognizer,
                                                              const host::Touch& touch) {
    // A long press must pass both the view test and the state test, while other recognizers only
    // need the state test.
    if (dynamic_cast<host::LongPressGestureRecognizer*>(&recognizer) != nullptr) {
        return isLongTapAllowedForView(touch.view().get()) && isOneClickRouteAllowed();
    }
    return isOneClickRouteAllowed();
}

bool ChartViewController::isLongTapAllowedForView(const host::View* view) const {
    const host::View* console = consoles_ ? consoles_->consoleContainer().get() : nullptr;
    const auto navigation = route_ ? route_->routeNavigationConsole() : nullptr;
    // Walks from the touched view up through its superviews, so a label inside a button is refused
    // just like the button. A null view skips the loop and is allowed.
    for (const host::View* v = view; v != nullptr; v = v->superview()) {
        if (dynamic_cast<const host::Button*>(v) != nullptr) return false;
        if (v == console || (navigation && v == navigation.get())) return false;
        if (v->accessibilityLabel() == "PopOverBalloonElement") return false;
    }
    return true;
}

// One blocking condition is enough to refuse: a visible balloon, any of the listed statuses, the
// wind overlay or the edit mode.
bool ChartViewController::isOneClickRouteAllowed() {
    if (balloon_ && balloon_->balloonIsOnView()) return false;
    for (StatusMask mask : {kStatusPlayBack, kStatusMapOptions, kStatusDownloadSquare, kStatusWind,
                            kStatusUGCMove, kStatusSearch, kStatusWeatherTide,
                            kStatusWeatherCurrent, kStatusWeatherBuoy, kStatusDistanceTool}) {
        if (StatusSet(mask)) return false;
    }
    if (isWindOverlayActive) return false;
    if (lsd_ && lsd_->lsdEditMode()) return false;
    return true;
}

}  // namespace brisel
