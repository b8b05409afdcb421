// The cross-hair over a point of the chart and the quick information of the
// objects there.
#include <algorithm>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/objectinfo/quick_info_screens.h"
#include "app/panels/container_floating_view_controller.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_units_converter.h"
#include "app/weather/weather_locations_screen.h"
#include "engine/account/orvi_account_services.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/features/orvi_features_services.h"
#include "host/bundle/host_bundle.h"
#include "host/bundle/host_string_format.h"
#include "host/device/host_device.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_scene.h"

namespace brisel {
using chart_internal::kHideCrossHair;
using chart_internal::kShowCrossHair;
using chart_internal::Localized;
using chart_internal::StatusSet;
namespace {

// Shows the cross-hair over the chart and turns its icons into weather, an item's details or a
// list of the objects at the point. Showing it passes a check of the current modes, a load on
// first use, the choice of a position and a fade. Quick information then runs in stages:
// doQuickInfoAtGeoPoint starts the spinner, quickInfoLoad closes a running search, and
// quickInfoLoadAfterSearch asks for the items, opens a screen and stops the spinner. Pads mostly
// use the container's left panel and phones one shared floating panel, with modal screens for some
// kinds. Tapping a balloon's info button takes a separate path through quickObjectInfo.
constexpr const char* kQuickInfoLoad = "quickInfoLoad:";

// Starting from the current state lets a hide interrupt a show: a cross-hair that has reached an
// alpha of 0.4 fades from 0.4 to 0 instead of jumping to 1 first.
host::ViewAnimationOptions Fade(double seconds) {
    host::ViewAnimationOptions options;
    options.durationS = seconds;
    options.curve = host::TimingCurve::Linear;
    options.beginFromCurrentState = true;
    return options;
}

}  // namespace

bool ChartViewController::canShowCrossHair() {
    if (lsd_ && lsd_->lsdEditMode()) return false;
    // The route mode is a set of bits, so either editing flag alone is enough to refuse.
    if (route_ && (route_->routeMode() & (kRouteModeEditing | kRouteModeAutoEditing)) != 0) {
        return false;
    }
    if ((balloon_ && balloon_->balloonIsOnView()) || routeNameEditing) return false;
    // One set status refuses the cross-hair. Route navigation and track recording are not in the
    // list: it may appear during both, and showCrossHairWithDuration makes room for their
    // consoles.
    for (StatusMask mask : {kStatusPlayBack, kStatusMapOptions, kStatusSonarGraph, kStatusUGCMove,
                            kStatusTide, kStatusCurrent, kStatusSearch, kStatusWeatherTide,
                            kStatusWeatherCurrent, kStatusWeatherBuoy, kStatusTideCorrection,
                            kStatusQuickInfo, kStatusObjectInfo, kStatusMarkerInfo}) {
        if (StatusSet(mask)) return false;
    }
    if (isWindOverlayActive || longTapInProgress_) return false;
    return !StatusSet(kStatusTutorial);
}

void ChartViewController::LoadCrossHair() {
    // Makes the method cheap to call before each show. After a failed load the pointer is still
    // null, so the next call tries again.
    if (crosshair_) return;
    crosshair_ = ChartViewCrossHair::loadFromNib();
    if (!crosshair_) return;
    crosshair_->delegate = this;
    crosshair_->setExclusiveTouch(false);
    // Starts invisible, so that the first show has something to fade in and also sets the
    // position.
    crosshair_->setAlpha(0);
    view()->addSubview(crosshair_);
    // The map buttons stay over the cross-hair (their layout is the chart
    // layout's, which brings them to the front).
    for (const auto& button : std::vector<std::shared_ptr<host::View>>{
             searchButton_, plusButton_, minusButton_, gpsButton_, distanceButton_, addMarker_,
             mapOptionButton_, warningButtonContainer_}) {
        // Bringing to front works among the direct children of a view, so buttons that live in
        // another container are left alone.
        if (button && button->superview() == view().get())
            view()->bringSubviewToFront(button.get());
    }
}

void ChartViewController::showCrossHairWithDuration(double seconds) {
    if (!canShowCrossHair()) return;
    // The load comes before the buttons are raised, since a newly added view lies over those
    // already there.
    LoadCrossHair();
    bringButtonstoFront();
    if (!crosshair_) return;
    const host::View& chart = *view();
    const double W = chart.bounds().width();
    const double H = chart.bounds().height();
    const double halfW = crosshair_->bounds().width() / 2;
    const double halfH = crosshair_->bounds().height() / 2;
    host::Point p;
    if (host::Device::Current().IsPad()) {
        // On a pad the cross-hair goes to the last touch and is then pushed inside the edges, with
        // the container's handle as extra margin on the left. With a width of 1000, a half width
        // of 100 and a handle of 20, a touch at x = 50 moves to 120 and one at 950 moves to 900.
        p = lastTouchLocation_;
        const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
        const double handle = container ? container->getHandleWidth() : 0;
        if (p.x - halfW - handle <= 0) p.x = handle + halfW;
        if (p.x + halfW >= W) p.x = W - halfW;
        if (p.y - halfH <= 0) p.y = halfH;
        if (p.y + halfH >= H) p.y = H - halfH;
    } else {
        // On a phone the touch does not matter: the cross-hair stands in the middle of the chart.
        p = {W / 2, H / 2};
        const host::InterfaceOrientation o =
            host::WindowScene::foregroundActiveInterfaceOrientation();
        if (o == host::InterfaceOrientation::Portrait ||
            o == host::InterfaceOrientation::PortraitUpsideDown) {
            // In portrait the point moves down by half the console's height. With a chart 800 high
            // and a console of 200 it goes from 400 to 500, the middle of what is left below a
            // console at the top. The navigation console takes precedence when a track is being
            // recorded as well.
            if (StatusSet(kStatusRouteNavigation)) {
                if (const auto console = route_ ? route_->routeNavigationConsole() : nullptr) {
                    p.y += console->bounds().height() / 2;
                }
            } else if (StatusSet(kStatusTrackRecording) || StatusSet(kStatusTrackPaused)) {
                p.y += consoles_->consoleContainer()->bounds().height() / 2;
            }
        }
    }
    RefreshCrossHairAt(GeoPointForChartPoint(p));
    // A cross-hair that is already fully visible is not moved.
    if (crosshair_->alpha() != 1.0) crosshair_->setCenter(p);
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The balloon is hidden when the fade has ended. The chart may have gone by then, hence the
    // weak pointer in the completion.
    host::View::animate(
        Fade(seconds), [this] { crosshair_->setAlpha(1.0); },
        [weak](bool) {
            if (const auto self = weak.lock(); self && self->balloon_) {
                self->balloon_->hideBalloon();
            }
        });
}

// Just the alpha changes: the view stays loaded and in place, ready for the next show.
void ChartViewController::hideCrossHairWithDuration(double seconds) {
    if (!crosshair_) return;
    host::View::animate(Fade(seconds), [this] { crosshair_->setAlpha(0); });
}

void ChartViewController::fetchLiveTrackImageIfNeeded(const std::shared_ptr<OrviItem>& item) {
    if (!item || item->hasProfileImage()) return;
    const auto images = std::dynamic_pointer_cast<OrviMarineConnectionsImageController>(
        Quenmar::getMarineConnectionsImageControllerInstance());
    if (!images) return;
    // The image comes back through the delegate, so it is set before the fetch starts. It is
    // passed weakly and does not keep the chart alive.
    images->setMcUserImageDelegate(weakSelf_);
    images->fetchImage(item->uuid);
}

void ChartViewController::crossHairDidSelectRightIcon() {
    // The point is read after this call, inside quickInfoFromCrosshair, so hiding must not clear
    // it.
    hideCrossHairWithDuration(0.1);
    quickInfoFromCrosshair();
}

void ChartViewController::crossHairDidSelectLeftIcon() {
    const NMercatorPoint at = crossHairPoint();
    hideCrossHairWithDuration(0.1);
    if (balloon_) balloon_->hideBalloon();
    openWeather(at);
}

void ChartViewController::openWeather(const NMercatorPoint& point) {
    auto page = MakeWeatherLocationsScreen(point.getPoint());
    if (!page) return;
    page->setTitle("");
    auto navigation = std::make_shared<OrviUINavigationController>(page);
    navigation->setSelectorsEnabled(false);
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    // A pad without the main container falls through to the modal form used on phones, where the
    // screen is also told to return to the map.
    if (host::Device::Current().IsPad() && container) {
        container->presentLeftController(navigation, true, {});
    } else {
        navigation->setReturnToMap(true);
        present(navigation, true);
    }
}

namespace {

// A marker of this icon is another user's shared location.
constexpr std::int32_t kMarkerIconSharedLocation = 7;

std::shared_ptr<OrviUINavigationController> Navigation(
    const std::shared_ptr<host::ViewController>& screen, bool selectors) {
    auto navigation = std::make_shared<OrviUINavigationController>(screen);
    navigation->setSelectorsEnabled(selectors);
    return navigation;
}

// On a phone the screen goes into the one floating panel over the chart,
// unless the panel already shows something: then the request is dropped.
void PresentInFloatingPanel(ChartViewController& chart,
                            const std::shared_ptr<host::ViewController>& screen, int kind) {
    const auto panel = ContainerFloatingViewController::shared();
    if (panel->isContainerOnScreen()) return;
    // The content is loaded before the panel is presented, so the panel does not come up empty.
    panel->loadInViewController(screen, kind, true);
    // This style leaves the chart in place beneath the panel, so it can be seen around it.
    panel->setModalPresentationStyle(host::ModalPresentationStyle::OverCurrentContext);
    chart.present(panel, true);
}

void PresentAsLeftPanel(ChartViewController& chart,
                        const std::shared_ptr<host::ViewController>& controller) {
    // Unlike openWeather there is no modal fallback: without the main container nothing opens.
    if (const auto container =
            std::dynamic_pointer_cast<OrviMainViewContainer>(chart.getContainer())) {
        container->presentLeftController(controller, true, {});
    }
}

// The details screen of the item under the cross-hair, each kind where it
// belongs on a pad and on a phone.
void PresentDetailScreen(ChartViewController& chart, const OrviItem& item,
                         const std::shared_ptr<host::ViewController>& details) {
    const bool pad = host::Device::Current().IsPad();
    using Kind = QuickInfoDetailScreen;
    // The kind is taken from the screen that was built, not from the item's type, so the placement
    // follows what will be shown.
    const Kind kind = SharedQuickInfoScreens().detailScreenKind(*details);
    // Cases that return have placed their screen themselves, or have none to place; those that
    // break share the pad and phone handling below.
    switch (kind) {
        case Kind::ItemMediaZephPhoto: {
            auto navigation = Navigation(details, false);
            navigation->setToolbarHidden(true, false);
            navigation->setReturnToMap(false);
            navigation->setEnableAutoRotation(true);
            if (!pad)
                navigation->setModalTransitionStyle(host::ModalTransitionStyle::CrossDissolve);
            chart.present(navigation, true);
            return;
        }
        case Kind::MarkerInfo:
            // A shared location opens as a page sheet on pads and phones alike; other markers take
            // the common path.
            if (item.iconType == kMarkerIconSharedLocation) {
                auto navigation = Navigation(details, true);
                navigation->setModalPresentationStyle(host::ModalPresentationStyle::PageSheet);
                chart.present(navigation, true);
                return;
            }
            break;
        case Kind::TrackDetails:
        case Kind::RouteDetails:
            if (pad) {
                PresentAsLeftPanel(chart, Navigation(details, false));
            } else {
                chart.present(Navigation(details, true), true);
            }
            return;
        case Kind::HLCDetails:
        case Kind::ObjectDetails:
        case Kind::ObjectInfo:
            break;
        case Kind::None:
            return;
    }
    // Other markers, community points, AIS targets and chart objects.
    if (pad) {
        PresentAsLeftPanel(chart, Navigation(details, false));
        return;
    }
    // An ordinary marker gets the marker panel and a chart object the object panel; the two
    // remaining kinds that reach this point, HLCDetails and ObjectDetails, share the details
    // panel.
    const int panelKind = kind == Kind::MarkerInfo   ? kFloatingPanelMarker
                          : kind == Kind::ObjectInfo ? kFloatingPanelObjectInfo
                                                     : kFloatingPanelDetails;
    PresentInFloatingPanel(chart, details, panelKind);
}

}  // namespace

void ChartViewController::crossHairDidSelectUpIconReferredToItem(
    const std::shared_ptr<OrviItem>& item) {
    hideCrossHairWithDuration(0.1);
    // Tides and currents have their own view, so they leave before a details screen is asked for.
    if (item && item->itemType == kOrviItemTideCurrent) {
        showTCView(item, true);
        return;
    }
    const auto details =
        item ? SharedQuickInfoScreens().viewcontrollerForOrviItem(item, item->geoPoint) : nullptr;
    // A track whose details cannot be built gets a message instead of the list of nearby objects
    // that other items fall back to.
    if (item && item->itemType == kOrviItemTrack && !details) {
        auto alert = ORVIAlertController::alertControllerWithTitle(
            "", Localized("Track details are not available yet"),
            host::AlertControllerStyle::Alert);
        alert->addAction(
            ORVIAlertAction::actionWithTitle("OK", ORVIAlertAction::Style::Default, nullptr));
        alert->showWithSender({}, this, true);
        return;
    }
    // Reached with no item, or with one that has no details screen. Past this check the item is
    // certain to exist, because details are built just for a non-null item; the dereference below
    // relies on that.
    if (!details) {
        quickInfoFromCrosshair();
        return;
    }
    PresentDetailScreen(*this, *item, details);
}

void ChartViewController::quickInfoFromCrosshair() {
    // A show that is still pending would otherwise bring the cross-hair back over the quick
    // information.
    CancelCrossHairShow();
    doQuickInfoAtGeoPoint(std::make_shared<NMercatorPoint>(crossHairPoint()));
}

void ChartViewController::doQuickInfoAtGeoPoint(const std::shared_ptr<NMercatorPoint>& point) {
    hideCrossHairWithDuration(0.1);
    // During a track's playback a tap tells the track's top speed instead.
    if (maxSpeedBalloon && balloon_) {
        const std::string unit = UnitsConverter::getSpeedUnitString().value_or("");
        // One decimal and the unit: a converted value of 12.34 with the unit "kn" gives "12.3 kn",
        // which is then put into the localized sentence.
        const std::string speed = host::FormatString(
            "%.1f %@",
            {UnitsConverter::convertSpeedValue(static_cast<float>(maxSpeedPlayBackValue)), unit});
        // A made-up item that carries just the text and the position for the balloon; no objects
        // are looked up in this case.
        auto item = std::make_shared<OrviItem>();
        item->itemName = host::FormatString(Localized("Max Speed \n %@ "), {speed});
        if (point) item->geoPoint = point->getPoint();
        balloon_->showBalloonForItem(item);
        return;
    }
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::main_queue::post([weak, point] {
        const auto self = weak.lock();
        if (!self) return;
        // Without a point no load is scheduled, so the spinner must be stopped here.
        if (!point) {
            self->activityView_->stopAnimating();
            return;
        }
        if (const auto manager = self->mapManager(); manager && manager->containerView()) {
            OrviContainerView* container = manager->containerView();
            // The map gives the point in its own container's coordinates, while the spinner is
            // placed in the chart's view, hence the conversion.
            host::Point at = container->convertPointTo(
                container->viewPointForGeoPoint(point->getPoint()), self->view().get());
            // Keeps the spinner at least 60 below the top edge: a point at y = 20 shows it at 60,
            // one at 300 leaves it at 300.
            at.y = std::max(at.y, 60.0);
            self->activityView_->setCenter(at);
        }
        self->activityView_->startAnimating();
        // The lookup runs synchronously in quickInfoLoad. Scheduling it with no delay, instead of
        // calling it here, lets the run loop show the spinner first.
        host::performAfterDelay(self.get(), kQuickInfoLoad, {}, host::seconds(0), [weak, point] {
            if (const auto me = weak.lock()) me->quickInfoLoad(point);
        });
    });
}

void ChartViewController::quickInfoLoad(const std::shared_ptr<NMercatorPoint>& point) {
    // The search goes first: on a pad the list waits until it has gone.
    if (StatusSet(kStatusSearch)) {
        if (host::Device::Current().IsPad()) {
            std::weak_ptr<ChartViewController> weak = weakSelf_;
            // The rest of the work continues in the completion, so the return below must stay or
            // the list would be loaded twice. A phone does not wait: it closes the search and goes
            // straight on.
            dismissSearchWithCompletion([weak, point] {
                if (const auto self = weak.lock()) self->quickInfoLoadAfterSearch(point);
            });
            return;
        }
        dismissSearch();
    }
    quickInfoLoadAfterSearch(point);
}

void ChartViewController::quickInfoLoadAfterSearch(const std::shared_ptr<NMercatorPoint>& point) {
    // A missing point is replaced by a default-constructed one, so the lookup below has a position
    // to work with.
    const NMercatorPoint at = point ? *point : NMercatorPoint();
    const auto items = SharedQuickInfoManager().getQuickItemListAtGeoPoint(at);
    bool station = false;
    if (items) {
        for (const auto& item : *items) {
            // One station among the items is enough to suppress the list: with a buoy, a wreck and
            // a tide station at the point, just the tide view opens.
            if (item->itemType == kOrviItemTideCurrent) {
                showTCView(item, true);
                station = true;
            }
        }
    }
    if (!station) {
        // The list of items may be null here and is passed on as it is; when no screen comes back,
        // nothing is presented.
        if (auto list = SharedQuickInfoScreens().quickInfoViewController(items, at.getPoint())) {
            if (host::Device::Current().IsPad()) {
                auto navigation = Navigation(list, false);
                navigation->setReturnToMap(true);
                PresentAsLeftPanel(*this, navigation);
            } else {
                PresentInFloatingPanel(*this, list, kFloatingPanelQuickInfo);
            }
        }
    }
    if (balloon_) balloon_->hideBalloon();
    // Ends the spinner started in doQuickInfoAtGeoPoint. The method has no early return, so this
    // is reached whether or not a screen was opened; keep it so when adding cases.
    activityView_->stopAnimating();
}

namespace {

// The details of an item whose balloon's info button was tapped: modally in
// a page sheet that dissolves in, or on a phone for most kinds in the
// floating panel. Nothing opens for a kind without a details screen.
void PresentObjectInfo(ChartViewController& chart, const std::shared_ptr<OrviItem>& item) {
    const bool pad = host::Device::Current().IsPad();
    auto& screens = SharedQuickInfoScreens();
    // Takes the screen as the factories return it: null means there is nothing to show, and the
    // check here spares the callers their own.
    const auto pushAndPresent = [&chart](const std::shared_ptr<host::ViewController>& details,
                                         bool hidesBottomBar) {
        if (!details) return;
        if (hidesBottomBar) details->setHidesBottomBarWhenPushed(true);
        auto navigation = Navigation(details, true);
        navigation->setModalTransitionStyle(host::ModalTransitionStyle::CrossDissolve);
        navigation->setModalPresentationStyle(host::ModalPresentationStyle::PageSheet);
        navigation->setReturnToMap(true);
        chart.present(navigation, true);
    };
    // On a pad the screen is pushed and presented; on a phone it goes into
    // the floating panel of the given kind.
    const auto padOrPanel = [&](const std::shared_ptr<host::ViewController>& details,
                                bool padHidesBottomBar, int panelKind) {
        if (!details) return;
        if (pad) {
            pushAndPresent(details, padHidesBottomBar);
        } else {
            PresentInFloatingPanel(chart, details, panelKind);
        }
    };
    switch (item->itemType) {
        case kOrviItemMarker:
            // A shared location skips the floating panel, so it opens as a sheet on phones too.
            if (item->iconType == kMarkerIconSharedLocation) {
                pushAndPresent(screens.markerInfoForSharedLocation(item), true);
            } else {
                padOrPanel(screens.markerInfo(item), true, kFloatingPanelMarker);
            }
            return;
        case kOrviItemChartFeature:
            // A chart object without a name is treated as one that is gone: the user gets a
            // message and no details screen is built.
            if (item->itemName.empty()) {
                ORVIAlertController::presentDismissableAlertWithTitle(
                    "", Localized("The requested object does not exist anymore"), nullptr);
            } else if (item->featureId && OrviItemGeoStandard::isHarborlore(*item->featureId)) {
                padOrPanel(screens.communityDetails(item), false, kFloatingPanelDetails);
            } else {
                padOrPanel(screens.objectInfo(item), true, kFloatingPanelObjectInfo);
            }
            return;
        case kOrviItemAIS:
            padOrPanel(screens.aisDetails(item), false, kFloatingPanelDetails);
            return;
        case kOrviItemTideCurrent:
            chart.showTCView(item, true);
            return;
        case kOrviItemBuoy:
            // Built apart from pushAndPresent because a buoy's sheet differs: it sets no dissolve
            // and does not return to the map.
            if (auto details = MakeBuoyDetailsScreen(item, item->itemName)) {
                auto navigation = Navigation(details, true);
                navigation->setModalPresentationStyle(host::ModalPresentationStyle::PageSheet);
                navigation->setReturnToMap(false);
                chart.present(navigation, true);
            }
            return;
        default:
            return;
    }
}

}  // namespace

void ChartViewController::quickObjectInfo(const std::shared_ptr<OrviItem>& item) {
    if (!item) return;
    // Done before the details are checked, so the search closes even when just the alert follows.
    // For a buoy it stays open.
    if (item->itemType != kOrviItemBuoy) dismissSearch();
    // Without details the balloon is closed and an alert explains why nothing opens, so the tap
    // does not go unanswered.
    if (!item->hasDetails) {
        if (balloon_) balloon_->hideBalloon();
        ORVIAlertController::presentDismissableAlertWithTitle(
            "", Localized("It is not possible to recover the informations"), nullptr);
        return;
    }
    PresentObjectInfo(*this, item);
    // The balloon goes after the presentation was requested, also when the item's kind has no
    // details screen and nothing opened.
    if (balloon_) balloon_->hideBalloon();
}

}  // namespace brisel
